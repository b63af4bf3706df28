// Side-by-side measurements of Tidy All and of one keystroke in a large buffer.
#include "app/MainDialog.h"
#include "core/FileIO.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "results/ResultsTree.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace {

// The HTML pages of Python's documentation: `make bench` installs them when missing
// (scripts/deps.sh bench, which names the same folder).
const char* const kCorpusFolder = "/usr/share/doc/python3.11/html";
constexpr int kCorpusWanted = 300;
constexpr int kCorpusLimit = 600;

QStringList FindCorpus(const QStringList& roots)
{
    QStringList files;
    for (const QString& root : roots) {
        QDirIterator it(root, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && files.size() < kCorpusLimit) {
            const QString path = it.next();
            if (!files.contains(path) && QFileInfo(path).isReadable())
                files << path;
        }
    }
    return files;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double TimeMs(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

// What Tidy All does for each file, and nothing more: read it, then create, parse, clean,
// diagnose and release, with the report collected in a buffer (declared first, so that
// the document that points at it goes first, as in TidyText).
void BareLoop(const QStringList& files)
{
    for (const QString& path : files) {
        const CFileReadResult file = ReadWholeFile(path);
        CTidyBuffer report;
        CTidyDocument doc;
        int status = tidySetErrorBuffer(doc.Get(), report.Get());
        if (status >= 0)
            status = tidyParseString(doc.Get(), file.bytes.constData());
        if (status >= 0)
            status = tidyCleanAndRepair(doc.Get());
        if (status >= 0)
            tidyRunDiagnostics(doc.Get());
    }
}

void BenchTidyAll(const QStringList& roots, int rounds)
{
    const QStringList found = FindCorpus(roots);
    std::printf("corpus: %lld HTML files under %s%s\n", qlonglong(found.size()), qPrintable(roots.join(u' ')),
                found.size() < kCorpusWanted ? " (fewer than 300: run `bash scripts/deps.sh bench`)" : "");
    if (found.isEmpty())
        return;
    // A settings store of its own: no configuration file of the user's changes Tidy's work,
    // and the user's remembered folder is left alone.
    CTestSettings settings;
    CScriptedPrompts prompts;
    CMainDialog window(&prompts);
    prompts.QueueFiles(found);
    window.OnAddFiles();
    // The bare loop takes the files in the order Tidy All walks them.
    QStringList files;
    for (QTreeWidgetItem* node : window.Tree()->FileNodesInOrder())
        files << window.Tree()->GetNodePath(node);
    if (files.size() != found.size())
        std::printf("warning: the file list holds %lld of the files\n", qlonglong(files.size()));

    // A warm-up round of each (file cache, Tidy's first use), then rounds that alternate which
    // side goes first, so that neither gains from going second.
    BareLoop(files);
    window.OnTidyAll();
    QList<double> bare, all;
    const auto runBare = [&] { return TimeMs([&] { BareLoop(files); }); };
    const auto runAll = [&] { return TimeMs([&] { window.OnTidyAll(); }); };
    for (int round = 0; round < rounds; ++round) {
        double b = 0, a = 0;
        if (round % 2 == 0) {
            b = runBare();
            a = runAll();
        } else {
            a = runAll();
            b = runBare();
        }
        bare << b;
        all << a;
        std::printf("  round %d: bare %.1f ms, Tidy All %.1f ms, ratio %.3f\n", round + 1, b, a, a / b);
    }
    // Other programs only ever slow a round down, so the fastest rounds are a cross-check
    // on a busy machine.
    const double b = Median(bare), a = Median(all);
    const double bestBare = *std::min_element(bare.begin(), bare.end());
    const double bestAll = *std::min_element(all.begin(), all.end());
    std::printf(
        "bare libtidy loop: %.1f ms   Tidy All: %.1f ms   ratio %.3f (medians of %d rounds; target <= "
        "1.15); fastest rounds: ratio %.3f\n",
        b, a, a / b, rounds, bestAll / bestBare);
}

// The bare loop as count processes of this program, each over every count-th file, as a
// parallel run without the checker would be made; returns when all have ended.
void BareLoopInProcesses(const QStringList& files, int count, const QString& self, QTemporaryDir& lists)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int part = 0; part < count; ++part) {
        QStringList mine;
        for (qsizetype i = part; i < files.size(); i += count)
            mine << files[i];
        const QString list = lists.filePath(QStringLiteral("part-%1").arg(part));
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly) || file.write(mine.join(u'\n').toUtf8()) < 0)
            std::printf("warning: cannot write %s\n", qPrintable(list));
        file.close();
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(self, {QStringLiteral("--bare-loop"), list});
    }
    for (const auto& process : processes)
        process->waitForFinished(-1);
}

// quillmark-check over the files with the given workers, its report read and dropped.
void CheckFiles(const QStringList& files, int jobs)
{
    const CCheckerRun run =
        RunChecker(QStringList{QStringLiteral("-j%1").arg(jobs)} + files, QDir::currentPath());
    if (run.status < 0 || run.status > 1)
        std::printf("warning: quillmark-check ended with %d: %s\n", run.status, run.err.constData());
}

struct CPair
{
    QList<double> loop, check;
};

// Rounds of one side and the other, alternating which goes first.
CPair TimeAgainst(int rounds, const std::function<void()>& loop, const std::function<void()>& check)
{
    CPair times;
    loop();
    check();
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            times.loop << TimeMs(loop);
            times.check << TimeMs(check);
        } else {
            times.check << TimeMs(check);
            times.loop << TimeMs(loop);
        }
    }
    return times;
}

void PrintPair(const char* name, const char* loopName, const CPair& times)
{
    const double loop = Median(times.loop), check = Median(times.check);
    std::printf("  %s: %.1f ms, %s: %.1f ms (medians of %lld rounds; target <= 1.1)\n", loopName, loop, name,
                check, qlonglong(times.loop.size()));
    std::printf("%s/%s %.3f\n", name, loopName, check / loop);
}

// quillmark-check as CI meets it, a process over the files, against the bare libtidy loop:
// with one worker against the loop in this process, and with one worker per core against
// the loop in as many processes.
void BenchChecker(const QStringList& roots, int rounds, const QString& self)
{
    const QStringList files = FindCorpus(roots);
    if (files.isEmpty())
        return;
    const int cores = QThread::idealThreadCount();
    QTemporaryDir lists;
    std::printf("quillmark-check over the %lld files (%d cores):\n", qlonglong(files.size()), cores);
    PrintPair("check-j1", "serial-loop",
              TimeAgainst(
                  rounds, [&] { BareLoop(files); }, [&] { CheckFiles(files, 1); }));
    PrintPair("check-jN", "parallel-loop",
              TimeAgainst(
                  rounds, [&] { BareLoopInProcesses(files, cores, self, lists); },
                  [&] { CheckFiles(files, cores); }));
}

// A key pressed in the editor, then the event loop run once, as the window refreshes
// after the change.
double KeystrokeMs(QsciScintilla& editor, int key)
{
    return TimeMs([&] {
        QTest::keyClick(&editor, Qt::Key(key));
        QCoreApplication::processEvents();
    });
}

struct CKeystrokes
{
    double typing = 0;
    double deleting = 0;
};

// Typing a character at position at and deleting it again with Backspace, repeatedly.
CKeystrokes TypeAndDelete(CMainDialog& window, long at, int times)
{
    QsciScintilla& editor = *window.Editor();
    QList<double> typing, deleting;
    for (int i = 0; i < times; ++i) {
        editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
        typing << KeystrokeMs(editor, Qt::Key_X);
        deleting << KeystrokeMs(editor, Qt::Key_Backspace);
    }
    return {Median(typing), Median(deleting)};
}

void BenchKeystroke()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));
    QByteArray text = "<html><body>\n";
    const QByteArray line =
        "<p>The quick brown fox jumps over the lazy dog, again and again and again.</p>\n";
    while (text.size() < 20 * 1024 * 1024)
        text += line;
    text += "</body></html>\n";
    int error = 0;
    if (!WriteFileSafely(path, text, error)) {
        std::printf("keystroke: cannot write %s\n", qPrintable(path));
        return;
    }

    CTestSettings settings;
    CScriptedPrompts prompts;
    CMainDialog window(&prompts);
    window.LoadFileIntoBuffer(path, nullptr);
    window.UpdateControls();
    QsciScintilla& editor = *window.Editor();
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The middle of a line in the middle, and the very end.
    const long middle = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                             editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                                  static_cast<unsigned long>(length / 2))) +
                        20;
    constexpr int kTimes = 51;
    const CKeystrokes inMiddle = TypeAndDelete(window, middle, kTimes);
    const CKeystrokes atEnd = TypeAndDelete(window, length, kTimes);
    std::printf("20 MB buffer, one keystroke through the change notice and the window's refresh "
                "(median of %d; target < 15 ms):\n",
                kTimes);
    std::printf("  middle: typing %.3f ms, deleting %.3f ms\n", inMiddle.typing, inMiddle.deleting);
    std::printf("  end:    typing %.3f ms, deleting %.3f ms\n", atEnd.typing, atEnd.deleting);

    // The price of assistive technology: the editor then reports every change in full.
    QAccessible::setActive(true);
    const CKeystrokes withAccessibility = TypeAndDelete(window, middle, 11);
    QAccessible::setActive(false);
    std::printf("  middle, assistive technology active: typing %.3f ms, deleting %.3f ms (median of 11)\n",
                withAccessibility.typing, withAccessibility.deleting);
    if (window.IsModified())
        std::printf("warning: the buffer should be back to the text loaded\n");
}

} // namespace

int main(int argc, char** argv)
{
    // One part of the parallel bare loop: the files listed in the file named.
    if (argc == 3 && std::strcmp(argv[1], "--bare-loop") == 0) {
        QFile list(QString::fromLocal8Bit(argv[2]));
        if (!list.open(QIODevice::ReadOnly))
            return 1;
        BareLoop(QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts));
        return 0;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 7;
    if (args.size() >= 2 && args[0] == QLatin1String("--rounds")) {
        rounds = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    const QStringList roots = args.isEmpty() ? QStringList{QString::fromUtf8(kCorpusFolder)} : args;
    BenchTidyAll(roots, rounds);
    BenchChecker(roots, rounds, QCoreApplication::applicationFilePath());
    BenchKeystroke();
    return 0;
}
