// SPDX-License-Identifier: MIT
// The check runner against the bare libtidy loop, the Tidy thread's stack per level of
// nesting, and a large configuration read once.
#include "bench/RunnerBench.h"

#include "bench/BenchSupport.h"
#include "core/FileIO.h"
#include "engine/CheckRunner.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "engine/TidyRun.h"
#include "engine/TidyThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

// Runs the program itself once per share: child k gets the number of processes and its own k, from
// which BareLoopChild works out its files.
double ParallelLoopMs(const QString& listFile, int processes)
{
    return TimeMs([&] {
        QList<QProcess*> children;
        for (int k = 0; k < processes; ++k) {
            auto* child = new QProcess;
            // Returns without waiting for the child to end, so the children run side by side.
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--bare-loop-child"), QString::number(processes), QString::number(k),
                          listFile});
            children << child;
        }
        for (QProcess* child : children) {
            // No time limit. Waiting in the order of starting does not lengthen the total, since
            // the loop ends when the slowest child has ended, whichever that is.
            child->waitForFinished(-1);
            delete child;
        }
    });
}

// Writes the format that BareLoopChild splits again, so a path must not contain a line break. An
// empty list writes 0 bytes and still counts as success.
bool WriteFileList(const QString& listFile, const QStringList& files)
{
    QFile list(listFile);
    return list.open(QIODevice::WriteOnly) && list.write(files.join(u'\n').toUtf8()) >= 0;
}

double RunnerMs(const QList<CCheckRequest>& requests, int workers)
{
    CCheckOptions options;
    options.workers = workers;
    QString notice;
    // The notice is only collected here and printed once the clock has stopped.
    const double ms = TimeMs([&] { CCheckRunner::RunAll(requests, options, &notice); });
    if (!notice.isEmpty())
        std::printf("warning: %s\n", qPrintable(notice));
    return ms;
}

namespace {

// How long Cancel takes to end a run that is under way, to its finished signal.
double CancelMs(const QList<CCheckRequest>& requests, int workers)
{
    // Lets a run get a quarter of the way, then times the span from Cancel to the finished signal.
    // Both waits process events, as the runner reports to this thread through its event loop.
    CCheckRunner runner;
    CCheckOptions options;
    options.workers = workers;
    bool finished = false;
    // Connected before Start, so that the signal cannot be missed.
    QObject::connect(&runner, &CCheckRunner::finished, [&finished] { finished = true; });
    runner.Start(requests, options);
    // Integer division: 10 requests wait for 2 to be done, and fewer than 4 cancel at once.
    while (runner.Done() < requests.size() / 4)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return TimeMs([&] {
        runner.Cancel();
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
}

struct CStackProbe
{
    QByteArray text;
    size_t used = 0;
};

// Entry of the probe thread. The run has to take place on this very stack, because StackUsed looks
// afterwards at which of its pages were touched.
void* ProbeStack(void* argument)
{
    auto* probe = static_cast<CStackProbe*>(argument);
    TidyTextHere(probe->text, CRunConfiguration(), true, false, nullptr, 0);
    return nullptr;
}

// The stack a run of text takes, from the pages of a fresh stack that it touched.
size_t StackUsed(const QByteArray& text)
{
    // 1 GiB of address space. An anonymous mapping gets memory only for pages that are touched, so
    // the size costs little and leaves room for deep nesting.
    const size_t size = size_t(1) << 30;
    void* stack =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stack == MAP_FAILED)
        return 0;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, size);
    CStackProbe probe{text};
    pthread_t thread;
    // Joined before anything is read, so the probe and the stack outlive the thread that uses
    // them.
    if (pthread_create(&thread, &attributes, &ProbeStack, &probe) == 0)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    // One entry per page: with pages of 4096 bytes, 262144 entries for the 1 GiB.
    std::vector<unsigned char> resident(size / page);
    ::mincore(stack, size, resident.data());
    // The stack grows downwards from the end of the mapping, so the first resident page from the
    // bottom marks the deepest point reached. Only the lowest bit of an entry tells whether the
    // page is resident.
    const auto lowest = std::find_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
    ::munmap(stack, size);
    // With pages of 4096 bytes and the first resident one at index 262044, 100 pages or 409600
    // bytes were used. If none is resident the result is 0. What the thread itself takes is
    // included; BenchStack cancels it by subtracting two runs.
    return size - size_t(lowest - resident.begin()) * page;
}

} // namespace

// Bytes of stack per level of nesting, from the difference of two depths.
void BenchStack()
{
    std::printf("Stack of a Tidy run per level of nesting (difference of 4000 and 8000 levels, output "
                "written):\n");
    double worst = 0;
    for (const char* level : {"<div>", "<b>", "<dl>", "<table><tr><td>", "<ul><li>", "<font><map>"}) {
        // The quadratic case gets 100 and 200 repetitions instead of 4000 and 8000, which keeps
        // its stack small enough to measure.
        const int low = QByteArray(level) == "<font><map>" ? 100 : 4000;
        const size_t a = StackUsed(QByteArray(level).repeated(low));
        const size_t b = StackUsed(QByteArray(level).repeated(low * 2));
        // The second text has exactly low repetitions more than the first: 2000000 bytes more at
        // low = 4000 is 500 bytes each. A repetition may open several elements, as the table one
        // does.
        const double perLevel = double(b - a) / low;
        // The quadratic case counts as 0 here, because its figure depends on the depth chosen and
        // would make the levels estimated below meaningless.
        worst = std::max(worst, QByteArray(level) == "<font><map>" ? 0 : perLevel);
        std::printf("  %-18s %8.1f bytes per repetition%s\n", level, perLevel,
                    QByteArray(level) == "<font><map>" ? " (quadratic: grows with the depth)" : "");
    }
    const qsizetype limit = TidyThread::StackLimit();
    std::printf("tidy-stack-bytes-per-level %.0f\n", worst);
    // The levels are the limit divided by the worst figure: 1 MiB at 512 bytes gives 2048. A worst
    // figure of 0 prints 0 instead of dividing by it.
    std::printf("tidy-thread-stack %lld MiB, limit %lld MiB (about %lld levels of the worst kind)\n",
                qlonglong(TidyThread::StackSize() >> 20), qlonglong(limit >> 20),
                qlonglong(worst > 0 ? double(limit) / worst : 0));
}

namespace {

// A configuration of 20 MB (comments and one option), read once per run: a file costs as
// much as without it.
void BenchConfigOnce(const QStringList& files)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("big.cfg"));
    QByteArray text = "wrap: 90\n";
    while (text.size() < 20 * 1024 * 1024)
        text += "// a comment line that TidyLib reads and passes over, again and again\n";
    int error = 0;
    WriteFileSafely(config, text, error);
    // At most 50 files, read into memory beforehand so that no disk reading enters either time.
    const QStringList some = files.mid(0, 50);
    QList<QByteArray> texts;
    for (const QString& path : some)
        texts << ReadWholeFile(path).bytes;
    TidyText(QByteArray(), config, false); // the first run reads it
    const double with = TimeMs([&] {
        for (const QByteArray& t : texts)
            TidyText(t, config, false);
    });
    const double without = TimeMs([&] {
        for (const QByteArray& t : texts)
            TidyText(t, QString(), false);
    });
    std::printf("config-20mb-per-file-ms %.2f (without a configuration %.2f)\n", with / double(texts.size()),
                without / double(texts.size()));
}

} // namespace

// Returns the exit status of the child: 0 after the loop, 2 for unusable arguments or a list that
// cannot be opened. A missing argument reads as an empty string and so as 0 processes, which is
// refused.
int BareLoopChild(const QStringList& args)
{
    const int processes = args.value(0).toInt();
    const int index = args.value(1).toInt();
    QFile list(args.value(2));
    if (processes <= 0 || !list.open(QIODevice::ReadOnly))
        return 2;
    const QStringList files = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QStringList mine;
    // With 10 files, 3 processes and index 1 this takes files 1, 4 and 7. The shares for all
    // indexes from 0 up to the number of processes cover the list without overlap.
    for (qsizetype i = index; i < files.size(); i += processes)
        mine << files[i];
    BareLoop(mine);
    return 0;
}

void BareLoop(const QStringList& files)
{
    for (const QString& path : files) {
        const CFileReadResult file = ReadWholeFile(path);
        CTidyBuffer report;
        CTidyDocument doc;
        // The options a run adds by default for pages of today's HTML (new-blocklevel-tags:
        // search, custom-tags: blocklevel): with them libtidy reads custom elements as
        // elements and says more about some pages, and the loop is to do the run's work.
        int status = tidySetErrorBuffer(doc.Get(), report.Get());
        if (status >= 0 && (!tidyOptParseValue(doc.Get(), "new-blocklevel-tags", "search") ||
                            !tidyOptParseValue(doc.Get(), "custom-tags", "blocklevel")))
            status = -1;
        // libtidy returns a negative status for a severe failure and 1 or 2 for a page with
        // warnings or errors, so faulty pages go on through every step and only a failure skips
        // the rest.
        if (status >= 0)
            status = tidyParseString(doc.Get(), file.bytes.constData());
        if (status >= 0)
            status = tidyCleanAndRepair(doc.Get());
        if (status >= 0)
            tidyRunDiagnostics(doc.Get());
    }
}

void BenchRunner(const QStringList& files, int rounds)
{
    // At least one worker, so that neither the process count nor the runner is given 0.
    const int n = std::max(1, QThread::idealThreadCount());
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("files.txt"));
    if (!WriteFileList(listFile, files))
        return;
    QList<CCheckRequest> requests;
    for (const QString& path : files)
        requests.append({path, std::nullopt, false});

    // A warm-up of each, then rounds in turn.
    BareLoop(files);
    ParallelLoopMs(listFile, n);
    RunnerMs(requests, 1);
    RunnerMs(requests, n);
    QList<double> serial, parallel, one, many;
    for (int round = 0; round < rounds; ++round) {
        // The four ways follow each other within every round, so a slow spell of the machine
        // touches all of them and not just one.
        serial << TimeMs([&] { BareLoop(files); });
        parallel << ParallelLoopMs(listFile, n);
        one << RunnerMs(requests, 1);
        many << RunnerMs(requests, n);
        std::printf(
            "  round %d: serial loop %.1f ms, %d-process loop %.1f ms, runner -j1 %.1f ms, -j%d %.1f ms\n",
            round + 1, serial.last(), n, parallel.last(), one.last(), n, many.last());
    }
    const double s = Median(serial), p = Median(parallel), r1 = Median(one), rn = Median(many);
    std::printf("check runner over %lld files, medians of %d rounds, N = %d:\n", qlonglong(files.size()),
                rounds, n);
    // With 4 processes, 0.250 would be a perfect split.
    std::printf("parallel-loop/serial-loop %.3f\n", p / s);
    // What the runner adds to the bare work: 1.050 means 5 percent more.
    std::printf("runner-j1/serial-loop %.3f\n", r1 / s);
    std::printf("runner-jN/parallel-loop %.3f\n", rn / p);
    std::printf("cancel-ms %.1f (a run of -j%d cancelled a quarter of the way)\n", CancelMs(requests, n), n);
    BenchConfigOnce(files);
    BenchStack();
}
