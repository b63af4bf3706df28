// SPDX-License-Identifier: MIT
// The engine's own cost per Tidy run, against the bare libtidy loop over the same bytes.
#include "bench/EngineBench.h"

#include "core/FileIO.h"
#include "engine/Check.h"
#include "engine/DepthGuard.h"
#include "engine/ReportParser.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "engine/TidyRun.h"
#include "engine/TidyThread.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numeric>
#include <sys/resource.h>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

struct CText
{
    QString path;
    QByteArray bytes;
};

QList<CText> ReadAll(const QStringList& files)
{
    QList<CText> texts;
    for (const QString& path : files)
        texts.append({path, ReadWholeFile(path).bytes});
    return texts;
}

// The bare loop of the benchmark (BareLoop) on bytes already read; a document made with
// allocator when one is given, its options copied from prototype when one is given. The
// report.
QByteArray BareRun(const QByteArray& bytes, TidyAllocator* allocator, TidyDoc prototype)
{
    CTidyBuffer report;
    CTidyDocument doc = allocator ? CTidyDocument(allocator) : CTidyDocument();
    if (prototype)
        tidyOptCopyConfig(doc.Get(), prototype);
    int status = tidySetErrorBuffer(doc.Get(), report.Get());
    if (status >= 0)
        status = tidyParseString(doc.Get(), bytes.constData());
    if (status >= 0)
        status = tidyCleanAndRepair(doc.Get());
    if (status >= 0)
        tidyRunDiagnostics(doc.Get());
    return report.ToByteArray();
}

// The messages a report parser keeps of the bare loop's report, and those of a run's records,
// each as its kind and display text.
QStringList KeptOfReport(const QByteArray& report)
{
    QStringList kept;
    CReportParser::ParseReport(report, {}, [&kept](const CTidyMessage&, const QString& display, int kind) {
        kept << QString::number(kind) + u' ' + display;
    });
    return kept;
}

QStringList KeptOfRecords(const QList<CMessageRecord>& records)
{
    QStringList kept;
    for (const CMessageRecord& record : records)
        kept << QString::number(record.kind) + u' ' + record.message.DisplayText();
    return kept;
}

// How many texts TidyText and a worker's loop give the very messages of the bare loop's report for.
void CompareReports(const QList<CText>& texts)
{
    qsizetype same = 0, sameOnThread = 0;
    for (const CText& t : texts) {
        const QStringList bare = KeptOfReport(BareRun(t.bytes, nullptr, nullptr));
        same += KeptOfRecords(TidyText(t.bytes, QString(), false, t.path).messages) == bare;
        QList<CMessageRecord> onThread;
        TidyThread::Run([&] { onThread = RunCheck({t.path, t.bytes, false}, QString()).run.messages; });
        sameOnThread += KeptOfRecords(onThread) == bare;
    }
    std::printf("messages exactly those of the bare loop's report: TidyText %lld of %lld, RunCheck on the "
                "Tidy thread %lld of %lld\n",
                qlonglong(same), qlonglong(texts.size()), qlonglong(sameOnThread), qlonglong(texts.size()));
}

// Half of the main thread's 8 MiB, as the Tidy thread allows half of its own.
constexpr qsizetype kHereLimit = qsizetype(4) << 20;

using CPass = std::function<void(const QList<CText>&)>;

CPass PassOf(const QString& mode)
{
    if (mode == QLatin1String("bare"))
        return [](const QList<CText>& texts) {
            for (const CText& t : texts)
                BareRun(t.bytes, nullptr, nullptr);
        };
    if (mode == QLatin1String("bare-guard"))
        return [](const QList<CText>& texts) {
            for (const CText& t : texts) {
                CDepthGuard guard(CDepthGuard::StackPosition(), kHereLimit);
                BareRun(t.bytes, guard.Allocator(), nullptr);
            }
        };
    if (mode == QLatin1String("bare-copy"))
        return [](const QList<CText>& texts) {
            const CTidyDocument prototype;
            for (const CText& t : texts)
                BareRun(t.bytes, nullptr, prototype.Get());
        };
    if (mode == QLatin1String("here"))
        return [](const QList<CText>& texts) {
            for (const CText& t : texts)
                TidyTextHere(t.bytes, CRunConfiguration(), false, false, CDepthGuard::StackPosition(),
                             kHereLimit);
        };
    if (mode == QLatin1String("text"))
        return [](const QList<CText>& texts) {
            for (const CText& t : texts)
                TidyText(t.bytes, QString(), false, t.path);
        };
    if (mode == QLatin1String("text-on-thread"))
        return [](const QList<CText>& texts) {
            TidyThread::Run([&texts] {
                for (const CText& t : texts)
                    TidyText(t.bytes, QString(), false, t.path);
            });
        };
    if (mode == QLatin1String("check"))
        return [](const QList<CText>& texts) {
            for (const CText& t : texts)
                RunCheck({t.path, t.bytes, false}, QString());
        };
    return {};
}

// Texts per timed pass in BenchEngine.
constexpr qsizetype kChunkFiles = 25;

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double TimeMs(const CPass& pass, const QList<CText>& texts)
{
    QElapsedTimer timer;
    timer.start();
    pass(texts);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time of the whole process (every thread), in ms: less disturbed by other
// programs than the time on the clock.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Pages first touched (or touched again after the heap gave them back): each costs the
// kernel a fault.
long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

QStringList EngineModes()
{
    return {QStringLiteral("bare"), QStringLiteral("bare-guard"), QStringLiteral("bare-copy"),
            QStringLiteral("here"), QStringLiteral("text"),       QStringLiteral("text-on-thread"),
            QStringLiteral("check")};
}

int EngineOnce(const QString& mode, const QStringList& files)
{
    const CPass pass = PassOf(mode);
    if (!pass) {
        std::fprintf(stderr, "unknown mode %s; one of %s\n", qPrintable(mode),
                     qPrintable(EngineModes().join(u' ')));
        return 1;
    }
    const QList<CText> texts = ReadAll(files);
    // Libtidy's first use and the Tidy thread's start stay out of the count.
    PassOf(QStringLiteral("text"))(texts.mid(0, 1));
    CALLGRIND_ZERO_STATS;
    const double cpu = CpuMs();
    const long faults = PageFaults();
    const double ms = TimeMs(pass, texts);
    const double cpuMs = CpuMs() - cpu;
    CALLGRIND_DUMP_STATS_AT("engine-once");
    std::printf("engine-once %s: %lld files, %.1f ms, processor %.1f ms, %ld page faults\n", qPrintable(mode),
                qlonglong(texts.size()), ms, cpuMs, PageFaults() - faults);
    return 0;
}

QStringList DefaultEngineModes()
{
    return {QStringLiteral("bare"), QStringLiteral("text"), QStringLiteral("check"),
            QStringLiteral("text-on-thread")};
}

void BenchEngine(const QStringList& files, int rounds, const QStringList& modes)
{
    QList<CPass> passes;
    for (const QString& mode : modes) {
        passes << PassOf(mode);
        if (!passes.last()) {
            std::printf("unknown mode %s; one of %s\n", qPrintable(mode),
                        qPrintable(EngineModes().join(u' ')));
            return;
        }
    }
    const QList<CText> texts = ReadAll(files);
    const qsizetype m = passes.size();
    // Short passes in turn, each mode going first as often as the others: a burst of other
    // work on the machine then slows every mode alike, and a chunk's fastest pass is one
    // that nothing disturbed.
    QList<QList<CText>> chunks;
    for (qsizetype first = 0; first < texts.size(); first += kChunkFiles)
        chunks << texts.mid(first, kChunkFiles);
    CompareReports(texts);
    for (const CPass& pass : passes)
        pass(texts);
    // per mode: per round the total, per chunk the fastest
    QList<QList<double>> totals(m);
    QList<QList<double>> fastest(m, QList<double>(chunks.size(), 1e300));
    for (int round = 0; round < rounds; ++round) {
        QList<double> total(m, 0.0);
        for (qsizetype c = 0; c < chunks.size(); ++c) {
            for (qsizetype k = 0; k < m; ++k) {
                const qsizetype mode = (k + round + c) % m;
                const double ms = TimeMs(passes[mode], chunks[c]);
                total[mode] += ms;
                fastest[mode][c] = std::min(fastest[mode][c], ms);
            }
        }
        QString line;
        for (qsizetype k = 0; k < m; ++k) {
            totals[k] << total[k];
            line += QStringLiteral("%1%2 %3 ms")
                        .arg(k ? QStringLiteral(", ") : QString(), modes[k])
                        .arg(total[k], 0, 'f', 1);
        }
        std::printf("  round %d: %s\n", round + 1, qPrintable(line));
    }
    std::printf(
        "engine over %lld texts read beforehand, in passes of %lld files, %d rounds (mode/%s: median of "
        "the rounds; sum of each pass's fastest):\n",
        qlonglong(texts.size()), qlonglong(kChunkFiles), rounds, qPrintable(modes[0]));
    const double base = Median(totals[0]);
    const double baseFloor = std::accumulate(fastest[0].begin(), fastest[0].end(), 0.0);
    for (qsizetype k = 1; k < m; ++k) {
        const double floor = std::accumulate(fastest[k].begin(), fastest[k].end(), 0.0);
        std::printf("engine-%s/%s %.3f; fastest %.3f (%.1f ms against %.1f ms)\n", qPrintable(modes[k]),
                    qPrintable(modes[0]), Median(totals[k]) / base, floor / baseFloor, floor, baseFloor);
    }
}
