// SPDX-License-Identifier: MIT
// Thousands of files: Tidy All on the workers in a shown window, and adding them to the tree.
#include "bench/BulkBench.h"

#include "app/MainDialog.h"
#include "app/TidyRunFlow.h"
#include "bench/BenchSupport.h"
#include "bench/RunnerBench.h"
#include "resources/CommandIds.h"
#include "tests/support/ChildProcesses.h"
#include "views/ResultsTree.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <thread>
#include <unistd.h>

namespace {

double MsSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The memory of one side of a comparison as its processes' proportional set size (each page
// they share split among them), summed over the side's processes, whole: the window's own
// process and its workers, or the bare loop's processes without the benchmark that waits for
// them. Sampled every few milliseconds on a thread of its own. A child is counted once it runs
// its own program: between fork and exec it is a copy of this process, whose pages it shares.
// This process is sampled by its resident size, which costs nothing, and its PSS taken once at
// the end: reading its PSS walks its page tables with its memory map locked, and its window's
// thread would wait for that at every sample.
class CMemorySampler
{
public:
    explicit CMemorySampler(bool withSelf)
        : m_WithSelf(withSelf), m_SelfCommand(CommandLine(QStringLiteral("self")))
    {
        m_Thread = std::thread([this] {
            while (!m_Stop) {
                Sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~CMemorySampler() { Stop(); }
    // The peaks so far; call when the measured work is over.
    double PeakMiB()
    {
        Stop();
        // The peak of this process's resident size, as PSS: less what it shares as it is now.
        const qint64 selfCorrection = m_WithSelf ? PssKiB(QStringLiteral("self")) - ResidentKiB() : 0;
        return double(m_Peak + selfCorrection) / 1024.0;
    }
    double PeakChildMiB() const { return double(m_PeakChild) / 1024.0; } // the largest one process's

    static qint64 PssKiB(const QString& pid) { return RollupKiB(pid, "Pss:"); }
    // What the process has written to and shares with no other: its heap among them. Unlike
    // its PSS, this does not move as other processes map or unmap the libraries it maps.
    static qint64 PrivateDirtyKiB(const QString& pid) { return RollupKiB(pid, "Private_Dirty:"); }

private:
    static qint64 RollupKiB(const QString& pid, QByteArrayView field)
    {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

    static QByteArray CommandLine(const QString& pid)
    {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // This process's resident size from its counters, without a walk of its pages.
    static qint64 ResidentKiB()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        return statm.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
    }

    void Stop()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Sample()
    {
        qint64 total = m_WithSelf ? ResidentKiB() : 0;
        for (const QString& child : ChildProcesses()) {
            if (CommandLine(child) == m_SelfCommand)
                continue; // not yet its own program
            const qint64 pss = PssKiB(child);
            total += pss;
            m_PeakChild = std::max(m_PeakChild.load(), pss);
        }
        m_Peak = std::max(m_Peak.load(), total);
    }

    bool m_WithSelf = false;
    QByteArray m_SelfCommand;
    std::atomic<qint64> m_Peak{0};
    std::atomic<qint64> m_PeakChild{0};
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// From Cancel, a quarter of the way through Tidy All, to the end of the window's work.
double CancelMs(CMainDialog& window)
{
    window.RunCommand(Cmd::TidyAll);
    const qsizetype quarter = window.RunFlow().Progress().total / 4;
    while (window.IsBusy() && window.RunFlow().Progress().done < quarter)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QElapsedTimer clock;
    clock.start();
    window.CancelWork();
    WaitForWork(window);
    return MsSince(clock);
}

// The CPU time the calling thread has used, in milliseconds.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct CRound
{
    double ms = 0;
    double windowCpuMs = 0; // the window's thread's own work meanwhile
    double stallMs = 0;
    double peakMiB = 0;
    double workerMiB = 0; // the largest one worker's
};

// One Tidy All, timed from the command to the end of its work and the repaint after it, as
// the person waits for it.
CRound TidyAllOnce(CMainDialog& window)
{
    CRound round;
    CMemorySampler memory(true);
    const CStallProbe probe;
    QElapsedTimer clock;
    clock.start();
    const double cpu = ThreadCpuMs();
    window.RunCommand(Cmd::TidyAll);
    WaitForWork(window);
    Settle();
    round.ms = MsSince(clock);
    round.windowCpuMs = ThreadCpuMs() - cpu;
    round.stallMs = probe.LongestMs();
    round.peakMiB = memory.PeakMiB();
    round.workerMiB = memory.PeakChildMiB();
    return round;
}

CRound ParallelLoopOnce(const QString& listFile, int processes)
{
    CRound round;
    CMemorySampler memory(false);
    round.ms = ParallelLoopMs(listFile, processes);
    round.peakMiB = memory.PeakMiB();
    return round;
}

// The window's own memory (what it alone has written to, freed memory given back first), in
// KiB.
qint64 HeldKiB()
{
    malloc_trim(0);
    return CMemorySampler::PrivateDirtyKiB(QStringLiteral("self"));
}

// Every message the window holds, shown or hidden.
qsizetype MessagesHeld(const CMainDialog& window)
{
    const CResultCounts& counts = window.Store().Counts();
    return counts.Errors() + counts.Warnings() + counts.Notes() + counts.hiddenMessages;
}

// What the window holds for each message: its memory with the messages less without them.
void PrintBytesPerMessage(const QString& label, const CMainDialog& window, qint64 withKiB, qint64 withoutKiB)
{
    const qsizetype messages = MessagesHeld(window);
    if (messages == 0) {
        std::printf("warning: %s: no messages held\n", qPrintable(label));
        return;
    }
    const double held = double(withKiB - withoutKiB) * 1024.0 / double(messages);
    std::printf("bytes-per-message %.0f (%s: %lld messages; the window's memory with them less without; the "
                "store's own count %.0f; goal <= 200)\n",
                held, qPrintable(label), qlonglong(messages),
                double(window.Store().MessageBytes()) / double(messages));
}

void WriteEmptyFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// `count` empty pages in folders of 100 under root; their paths in the tree's order.
QStringList WriteFolders(const QString& root, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/folder%2").arg(root).arg(i / 100, 3, 10, QChar(u'0'));
        if (i % 100 == 0)
            QDir().mkpath(folder);
        paths << QStringLiteral("%1/page%2.html").arg(folder).arg(i % 100, 3, 10, QChar(u'0'));
        WriteEmptyFile(QFile::encodeName(paths.last()));
    }
    return paths;
}

// The same nodes in a bare QTreeWidget: a root, the folders of the path, the files, the
// folders open at the end as the window opens those of the files added.
double BareTreeMs(const QStringList& paths)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(1200, 800);
    tree.show();
    if (!QTest::qWaitForWindowExposed(&tree))
        std::printf("warning: the tree was not shown\n");
    QElapsedTimer clock;
    clock.start();
    auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("/")});
    tree.addTopLevelItem(root);
    QHash<QString, QTreeWidgetItem*> folders;
    for (const QString& path : paths) {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = path.left(slash);
        QTreeWidgetItem*& node = folders[folder];
        if (node == nullptr) {
            QTreeWidgetItem* parent = root;
            QString sofar;
            for (const QString& name : folder.mid(1).split(u'/')) {
                sofar += u'/' + name;
                QTreeWidgetItem*& known = folders[sofar];
                if (known == nullptr) {
                    known = new QTreeWidgetItem(QStringList{name});
                    parent->addChild(known);
                }
                parent = known;
            }
            node = parent;
        }
        node->addChild(new QTreeWidgetItem(QStringList{path.mid(slash + 1)}));
    }
    // Shown as the window shows what was added: the folders open.
    tree.expandAll();
    Settle();
    return MsSince(clock);
}

double AddMs(const QStringList& paths, const QString& folder)
{
    CShownWindow shown;
    QElapsedTimer clock;
    clock.start();
    if (folder.isEmpty()) {
        shown.Add(paths);
    } else {
        shown.window.AddPaths({folder});
        WaitForWork(shown.window);
        Settle();
    }
    const double ms = MsSince(clock);
    if (shown.window.Store().CountFiles() != paths.size())
        std::printf("warning: %d of %lld files added\n", shown.window.Store().CountFiles(),
                    qlonglong(paths.size()));
    return ms;
}

} // namespace

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

CShownWindow::CShownWindow()
{
    window.resize(1200, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("warning: the window was not shown\n");
}

void CShownWindow::Add(const QStringList& paths)
{
    prompts.QueueFiles(paths);
    window.RunCommand(Cmd::AddFiles);
    WaitForWork(window);
    Settle();
}

double CShownWindow::Run(const std::function<void()>& command)
{
    return TimeMs([&] {
        command();
        QCoreApplication::processEvents();
    });
}

void WaitForWork(CMainDialog& window)
{
    if (!window.IsBusy())
        return;
    QEventLoop loop;
    QObject::connect(&window, &CMainDialog::workEnded, &loop, &QEventLoop::quit);
    loop.exec();
}

QStringList WriteSite(const QString& folder, int count, bool dense)
{
    // A site's page: a head, navigation, paragraphs of text and a footer, about 10 KB, with a
    // few faults here and there; dense pages are short and have a fault in every line or two.
    const QByteArray nav = "<div class=\"nav\"><ul><li><a href=\"/\">Home</a></li><li><a href=\"/docs/\">"
                           "Documentation</a></li><li><a href=\"/about/\">About</a></li></ul></div>\n";
    const QByteArray prose = "<p>Ordinary text of a page, a sentence or two of it, with <em>some</em> markup "
                             "and a <a href=\"other.html\">link</a> to another page of the site.</p>\n";
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString sub = QStringLiteral("%1/section%2/part%3").arg(folder).arg(i % 20).arg(i % 7);
        if (i < 140)
            QDir().mkpath(sub);
        QByteArray text = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Page " +
                          QByteArray::number(i) + "</title></head><body>\n" + (dense ? QByteArray() : nav);
        const int blocks = dense ? 20 + i % 30 : 40 + i % 40;
        for (int p = 0; p < blocks; ++p) {
            const int fault = dense ? (i + p) % 6 : ((i * 7 + p) % 23 == 0 ? 1 + (i + p) % 4 : 0);
            switch (fault) {
            case 1:
                text += "<p><img src=\"a.png\"> <b>bold <i>crossed</b></i></p>\n";
                break;
            case 2:
                text += "<table><tr><td>cell<td>cell</table>\n";
                break;
            case 3:
                text += "<ul><li>one<li>two</ul><font color=red>old</font>\n";
                break;
            case 4:
                text += "<p>unknown <x-tag" + QByteArray::number(i % 50) + ">tag</x-tag></p>\n";
                break;
            default:
                text += dense ? QByteArray("<div><a href=\"#\">link</a><span>text</span></div>\n") : prose;
                break;
            }
        }
        text += "<div class=\"footer\">&copy; the site's people</div></body></html>\n";
        paths << QStringLiteral("%1/page%2.html").arg(sub).arg(i);
        QFile file(paths.last());
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    return paths;
}

// The window's memory with the same files listed and no messages, after a run: what a run
// leaves behind that is not its messages (the workers' pipes, the Tidy thread, caches of
// glyphs and texts) is on both sides of the difference.
qint64 WithoutMessagesKiB(CShownWindow& shown, const QStringList& paths)
{
    shown.prompts.QueueAnswer(Prompt::Answer::Yes); // should clearing ask, it clears
    shown.window.RunCommand(Cmd::ClearFileList);
    shown.prompts.Clear();
    shown.Add(paths);
    shown.window.RunCommand(Cmd::ExpandAll);
    Settle();
    if (MessagesHeld(shown.window) != 0 || shown.window.Store().FileNodesInOrder().size() != paths.size())
        std::printf("warning: the file list was not listed again without messages\n");
    return HeldKiB();
}

void BenchParallelTidyAll(const QString& label, const QStringList& paths, int rounds)
{
    const int n = std::max(1, QThread::idealThreadCount());
    CShownWindow shown;
    shown.Add(paths);
    shown.window.RunCommand(Cmd::ExpandAll);
    Settle();
    // The loops take the files in the order Tidy All walks them.
    QStringList files;
    for (CResultNode node : shown.window.Store().FileNodesInOrder())
        files << shown.window.Store().GetNodePath(node);
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("files.txt"));
    WriteFileList(listFile, files);

    // A warm-up of each, then rounds that alternate which goes first. The serial loop too runs
    // in a process of its own: in this one its heap would be the window's.
    ParallelLoopMs(listFile, 1);
    ParallelLoopOnce(listFile, n);
    TidyAllOnce(shown.window);
    const qint64 withoutMessages = WithoutMessagesKiB(shown, paths);
    // Twice: the first run after the list is made again fills it, the second is the first to
    // replace its messages, as every round does.
    TidyAllOnce(shown.window);
    TidyAllOnce(shown.window);
    QList<double> serial, parallel, all, stalls, parallelMiB, allMiB, workerMiB;
    for (int round = 0; round < rounds; ++round) {
        serial << ParallelLoopMs(listFile, 1);
        CRound p, a;
        if (round % 2 == 0) {
            p = ParallelLoopOnce(listFile, n);
            a = TidyAllOnce(shown.window);
        } else {
            a = TidyAllOnce(shown.window);
            p = ParallelLoopOnce(listFile, n);
        }
        parallel << p.ms;
        parallelMiB << p.peakMiB;
        all << a.ms;
        stalls << a.stallMs;
        allMiB << a.peakMiB;
        workerMiB << a.workerMiB;
        std::printf("  round %d: serial loop %.1f ms, %d-process loop %.1f ms (%.0f MiB), Tidy All %.1f ms "
                    "(%.0f MiB, longest stall %.1f ms, the window's thread busy %.0f ms)\n",
                    round + 1, serial.last(), n, p.ms, p.peakMiB, a.ms, a.peakMiB, a.stallMs, a.windowCpuMs);
    }
    // Before the check runner's rounds below, whose results are this process's too.
    const qint64 withMessages = HeldKiB();
    const double s = Median(serial), p = Median(parallel), a = Median(all);
    const double stall = *std::max_element(stalls.begin(), stalls.end());
    // The check runner alone over the same files, as the window's run uses it: what is left
    // of Tidy All's time over the loop's that is not the window's.
    QList<CCheckRequest> requests;
    for (const QString& file : std::as_const(files))
        requests.append({file, std::nullopt, false});
    QList<double> runner;
    for (int round = 0; round < std::min(rounds, 3); ++round)
        runner << RunnerMs(requests, n);
    const qsizetype messages = MessagesHeld(shown.window);
    std::printf(
        "Tidy All on %d workers in a shown window, %s: %lld files, %lld messages, medians of %d rounds\n", n,
        qPrintable(label), qlonglong(files.size()), qlonglong(messages), rounds);
    std::printf("tidy-all/parallel-loop %.3f (%s; goal <= 1.2)\n", a / p, qPrintable(label));
    std::printf("parallel-loop/serial-loop %.3f (%s)\n", p / s, qPrintable(label));
    std::printf(
        "runner-alone/parallel-loop %.3f (%s: the check runner over the same files without the window, "
        "median of %lld)\n",
        Median(runner) / p, qPrintable(label), qlonglong(runner.size()));
    std::printf("max-stall-ms %.1f (%s, the longest of all rounds; goal <= 30)\n", stall, qPrintable(label));
    std::printf(
        "peak-memory-mib tidy-all %.0f parallel-loop %.0f (%s: PSS summed over each side's processes, "
        "the window's and its workers' against the loop's)\n",
        Median(allMiB), Median(parallelMiB), qPrintable(label));
    std::printf("worker-pss-mib %.1f (%s: the largest worker's peak)\n", Median(workerMiB),
                qPrintable(label));
    PrintBytesPerMessage(label, shown.window, withMessages, withoutMessages);
    std::printf(
        "window-cancel-ms %.1f (%s: Cancel a quarter of the way, to the end of the run; goal <= 50)\n",
        CancelMs(shown.window), qPrintable(label));
}

void BenchAdding(int rounds)
{
    QTemporaryDir dir;
    struct CSet
    {
        int count;
        QStringList paths;
        QString folder;
    };
    QList<CSet> sets;
    for (int count : {5000, 20000, 40000}) {
        const QString folder = dir.filePath(QStringLiteral("set%1").arg(count));
        sets.append({count, WriteFolders(folder, count), folder});
    }
    std::printf("Adding files in folders of 100 to a shown window, medians of %d rounds:\n", rounds);
    double listAt20000 = 0, folderAt20000 = 0, bareAt20000 = 0;
    for (const CSet& set : sets) {
        QList<double> list, folder, bare;
        for (int round = 0; round < rounds; ++round) {
            bare << BareTreeMs(set.paths);
            list << AddMs(set.paths, QString());
            folder << AddMs(set.paths, set.folder);
        }
        const double l = Median(list), f = Median(folder), b = Median(bare);
        std::printf(
            "  %d files: Add dialog's list %.1f ms (%.2f us a file), Add Folder %.1f ms (%.2f us a file), "
            "bare QTreeWidget %.1f ms\n",
            set.count, l, 1000 * l / set.count, f, 1000 * f / set.count, b);
        if (set.count == 20000) {
            listAt20000 = l;
            folderAt20000 = f;
            bareAt20000 = b;
        }
    }
    std::printf("add-20000-ms %.1f (goal < 1000)\n", listAt20000);
    std::printf("add-20000/bare-tree %.3f (goal <= 2)\n", listAt20000 / bareAt20000);
    std::printf("add-folder-20000/bare-tree %.3f (the walk of the disk included)\n",
                folderAt20000 / bareAt20000);
}

void BenchBigFile(const QStringList& paths)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.html"));
    {
        QFile file(big);
        if (!file.open(QIODevice::WriteOnly))
            return;
        const QByteArray line = "<p>The quick brown fox jumps over the lazy dog, again and again.</p>\n";
        const QByteArray block = line.repeated(1 << 14);
        file.write("<html><body>\n");
        while (file.size() < 200LL * 1024 * 1024)
            file.write(block);
        file.write("</body></html>\n");
    }
    CShownWindow shown;
    shown.Add(paths + QStringList{big});
    const CRound round = TidyAllOnce(shown.window);
    std::printf(
        "big-file-max-stall-ms %.1f (Tidy All over %lld files with a 200 MB page among them, %.1f s; goal "
        "<= 50)\n",
        round.stallMs, qlonglong(paths.size() + 1), round.ms / 1000);
}

namespace {
// A page whose 20 messages are Tidy's HTML5 note, 10 times the one proprietary attribute
// and 9 times another.
QByteArray TwentyMessagePage(int i)
{
    QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n<title>Page " + QByteArray::number(i) +
                      "</title>\n</head>\n<body>\n";
    for (int p = 0; p < 10; ++p)
        page += "<p foo=\"1\">x</p>\n";
    for (int p = 0; p < 9; ++p)
        page += "<p bar=\"1\">x</p>\n";
    return page + "</body>\n</html>\n";
}

const QString kFooText = QStringLiteral("Warning: <p> proprietary attribute \"foo\"");

CResultNode FirstMessageOf(const CResultsStore& store, const QString& text)
{
    for (CResultNode file : store.FileNodesInOrder()) {
        for (int row = 0; row < store.ChildCount(file); ++row) {
            if (store.MessageOf(store.Child(file, row)).Text == text)
                return store.Child(file, row);
        }
    }
    return {};
}

// A command on a node, timed with the repaint after it.
double TimedCommand(CShownWindow& shown, CResultNode node, int id)
{
    shown.window.Tree()->SetCurrentNode(node);
    Settle();
    return shown.Run([&] {
        shown.window.RunCommand(id);
        Settle();
    });
}
} // namespace

QStringList WritePagesInFolders(const QString& folder, int count, const std::function<QByteArray(int)>& text)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString sub = QStringLiteral("%1/f%2").arg(folder).arg(i / 500, 3, 10, QChar(u'0'));
        if (i % 500 == 0)
            QDir().mkpath(sub);
        paths << QStringLiteral("%1/page%2.html").arg(sub).arg(i % 500, 3, 10, QChar(u'0'));
        QFile file(paths.last());
        if (file.open(QIODevice::WriteOnly))
            file.write(text(i));
    }
    return paths;
}

void BenchMillion()
{
    constexpr int kFiles = 50000;
    QTemporaryDir dir;
    const QStringList paths = WritePagesInFolders(dir.path(), kFiles, TwentyMessagePage);
    CShownWindow shown;
    shown.Add(paths);
    const qint64 withoutMessages = HeldKiB();
    const CRound run = TidyAllOnce(shown.window);
    const qsizetype messages = MessagesHeld(shown.window);
    std::printf("A run of %lld messages in %d files (shown window): Tidy All %.1f s\n", qlonglong(messages),
                kFiles, run.ms / 1000);
    std::printf("million-max-stall-ms %.1f (goal <= 50)\n", run.stallMs);
    PrintBytesPerMessage(QStringLiteral("1 000 000 messages"), shown.window, HeldKiB(), withoutMessages);

    CResultsStore& store = shown.window.Store();
    const CResultNode foo = FirstMessageOf(store, kFooText);
    if (foo.IsNull()) {
        std::printf("warning: no message \"%s\"\n", qPrintable(kFooText));
        return;
    }
    const int hiddenBefore = store.Counts().hiddenMessages;
    // Ticked: the list gains the text and its 500 000 messages go; un-ticked (Use Filter List
    // off, which shows everything the list hides): they come back.
    const double tick = TimedCommand(shown, foo, Cmd::AddToFilterList);
    const int hidden = store.Counts().hiddenMessages - hiddenBefore;
    const double untick = TimedCommand(shown, store.FileNodesInOrder().value(0), Cmd::UseFilterList);
    std::printf(
        "filter-toggle-500k-ms %.1f (un-ticking shows %d messages again; ticking hid them in %.1f ms; "
        "goal < 200)\n",
        untick, hidden, tick);
    const double ignore = TimedCommand(shown, FirstMessageOf(store, kFooText), Cmd::IgnoreAll);
    std::printf("ignore-all-500k-ms %.1f (%lld messages deleted; goal < 200)\n", ignore,
                qlonglong(messages - MessagesHeld(shown.window)));
}
