// SPDX-License-Identifier: MIT
#include "bench/CheckerBench.h"

#include "bench/BenchSupport.h"
#include "bench/BulkBench.h"
#include "bench/RunnerBench.h"
#include "tests/support/CheckerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

// The checker over the files with the given workers and options, its report on standard output
// read and dropped.
double CheckerMs(const QStringList& files, int workers, const QStringList& options = {})
{
    CCheckerRun run;
    const double ms = TimeMs([&] {
        run =
            RunChecker(QStringList{QStringLiteral("-j%1").arg(workers), QStringLiteral("--no-project-file")} +
                           options + files,
                       QDir::currentPath());
    });
    if (run.status < 0 || run.status > 1 || !run.err.isEmpty())
        std::printf("warning: quillmark-check ended with %d: %s\n", run.status, run.err.constData());
    return ms;
}

void BenchCheckerOn(const QString& label, const QStringList& files, int rounds)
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
    std::printf("quillmark-check over %s (%lld files), medians of %d rounds, N = %d (targets: -j1 <= 1.05, "
                "-jN <= 1.1):\n",
                qPrintable(label), qlonglong(files.size()), rounds, n);
    std::printf("check-j1/serial-loop %.3f (%s)\n", Median(one) / Median(serial), qPrintable(label));
    std::printf("check-jN/parallel-loop %.3f (%s)\n", Median(many) / Median(parallel), qPrintable(label));
}

// What writing a SARIF or codeclimate report adds to a run that writes the text report: each
// run writes its report to a file, so that only the formats differ.
void BenchFormats(const QStringList& files, int rounds)
{
    const int n = std::max(1, QThread::idealThreadCount());
    QTemporaryDir dir;
    const auto run = [&](const char* format) {
        return CheckerMs(files, n,
                         {QStringLiteral("--format=%1=%2").arg(QLatin1String(format), dir.filePath("r"))});
    };
    run("text");
    QList<double> text, sarif, codeclimate;
    for (int round = 0; round < rounds; ++round) {
        text << run("text");
        sarif << run("sarif");
        codeclimate << run("codeclimate");
    }
    std::printf("report formats over %lld files, -j%d, medians of %d rounds: text %.1f ms, sarif %.1f ms, "
                "codeclimate %.1f ms (target: each at most 5 %% more than text)\n",
                qlonglong(files.size()), n, rounds, Median(text), Median(sarif), Median(codeclimate));
    std::printf("sarif-writing-share %.1f %%\n", 100.0 * (Median(sarif) - Median(text)) / Median(text));
    std::printf("codeclimate-writing-share %.1f %%\n",
                100.0 * (Median(codeclimate) - Median(text)) / Median(text));
}

} // namespace

void BenchChecker(const QStringList& files, int rounds)
{
    BenchCheckerOn(QStringLiteral("Python's documentation"), files, rounds);
    BenchFormats(files, rounds);
    // Where every file brings tens of messages, the checker's own side is what takes the time.
    QTemporaryDir dense;
    BenchCheckerOn(QStringLiteral("6000 dense pages"), WriteSite(dense.path(), 6000, true), rounds);
}
