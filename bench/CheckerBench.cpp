#include "bench/CheckerBench.h"

#include "bench/BenchSupport.h"
#include "bench/RunnerBench.h"
#include "tests/support/CheckerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

// The checker over the files with the given workers, its text report read and dropped.
double CheckerMs(const QStringList& files, int workers)
{
    CCheckerRun run;
    const double ms = TimeMs([&] {
        run = RunChecker(QStringList{QStringLiteral("-j%1").arg(workers)} + files, QDir::currentPath());
    });
    if (run.status < 0 || run.status > 1 || !run.err.isEmpty())
        std::printf("warning: quillmark-check ended with %d: %s\n", run.status, run.err.constData());
    return ms;
}

} // namespace

void BenchChecker(const QStringList& files, int rounds)
{
    const int n = std::max(1, QThread::idealThreadCount());
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("files.txt"));
    if (!WriteFileList(listFile, files))
        return;

    // A warm-up of each, then rounds in turn.
    BareLoop(files);
    ParallelLoopMs(listFile, n);
    CheckerMs(files, 1);
    CheckerMs(files, n);
    QList<double> serial, parallel, one, many;
    for (int round = 0; round < rounds; ++round) {
        serial << TimeMs([&] { BareLoop(files); });
        one << CheckerMs(files, 1);
        parallel << ParallelLoopMs(listFile, n);
        many << CheckerMs(files, n);
        std::printf("  round %d: serial loop %.1f ms, quillmark-check -j1 %.1f ms; %d-process loop %.1f ms, "
                    "-j%d %.1f ms\n",
                    round + 1, serial.last(), one.last(), n, parallel.last(), n, many.last());
    }
    std::printf("quillmark-check over %lld files, medians of %d rounds, N = %d (target <= 1.1):\n",
                qlonglong(files.size()), rounds, n);
    std::printf("check-j1/serial-loop %.3f\n", Median(one) / Median(serial));
    std::printf("check-jN/parallel-loop %.3f\n", Median(many) / Median(parallel));
}
