// SPDX-License-Identifier: MIT
#include "bench/WorkbenchBench.h"

#include "bench/BenchSupport.h"
#include "bench/BulkBench.h"
#include "core/TextDigest.h"
#include "resources/CommandIds.h"
#include "results/DiskWatch.h"
#include "results/ProblemList.h"
#include "results/ResultsCache.h"
#include "results/ResultsStore.h"
#include "views/ProblemsModel.h"
#include "views/ProblemsView.h"

#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <memory>

namespace {
constexpr int kListed = 20000;
// The changed pages lie kListed / kChanged = 400 apart in the list, so the recheck has to find
// them all over it and not in one block.
constexpr int kChanged = 50;

// Runs the loop until done() holds; false when it did not within the time.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 600000)
{
    // A condition that already holds returns at once, without processing events. The limit, ten
    // minutes by default, is looked at only between batches of events, so one long handler can
    // overrun it.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // The work waited for reports through this thread's event loop; without this call the
        // condition could never come true.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The command only starts the run, so the time also takes in the wait for the work and for the
// window to settle after it.
double TidyAllMs(CMainDialog& window)
{
    return TimeMs([&] {
        window.RunCommand(Cmd::TidyAll);
        WaitForWork(window);
        Settle();
    });
}

// Changes each page a little, as an edit would, and has the window see it.
bool ChangePages(CShownWindow& shown, const QStringList& paths, int round)
{
    QList<CResultNode> nodes;
    const QList<CResultNode> all = shown.window.Store().FileNodesInOrder();
    QStringList allPaths;
    // The second call fills in the paths in the same order as the nodes, so the index of a path is
    // also the index of its node.
    shown.window.Store().FileNodesInOrder(&allPaths);
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::Append))
            return false;
        // The page grows with every round, so its size changes as well as its time. The file
        // closes at the end of each pass of the loop, which puts the text on disk before the check
        // below.
        file.write("<!-- edit " + QByteArray::number(round) + " -->\n");
        nodes << all.value(allPaths.indexOf(path));
    }
    shown.window.DiskWatch().Verify(nodes);
    // Waits for the exact number, so no other file may be stale when this is called; the recheck
    // of the round before has to have cleared its own.
    return WaitUntil([&] { return shown.window.Store().CountStale() == paths.size(); });
}
} // namespace

void BenchStaleRecheck(int rounds)
{
    QTemporaryDir dir;
    const QStringList paths = WriteSite(dir.path(), kListed, false);
    QStringList changed;
    // Picks pages 7, 407, 807 and so on up to 49 * 400 + 7 = 19607, all within the list.
    for (int i = 0; i < kChanged; ++i)
        changed << paths[i * (kListed / kChanged) + 7];
    CShownWindow whole;
    whole.Add(paths);
    const double first = TidyAllMs(whole.window);
    // Lists the same files on disk as the large window, so both check the same edited texts in
    // each round.
    CShownWindow alone;
    alone.Add(changed);
    TidyAllMs(alone.window); // warm-up, as Tidy Changed Files has one in the first Tidy All
    QList<double> recheck, own, ratios;
    for (int round = 0; round < rounds; ++round) {
        if (!ChangePages(whole, changed, round)) {
            std::printf("warning: the changed pages were not marked stale\n");
            return;
        }
        // Times the same three steps as TidyAllMs, but with the command for changed files, so the
        // two figures compare like with like.
        const auto recheckOnce = [&] {
            const double ms = TimeMs([&] {
                whole.window.RunCommand(Cmd::TidyStale);
                WaitForWork(whole.window);
                Settle();
            });
            if (whole.window.Store().CountStale() != 0)
                std::printf("warning: stale files left after Tidy Changed Files\n");
            return ms;
        };
        double a = 0, b = 0;
        // The order changes from round to round, so neither window always comes second, when the
        // files have just been read.
        if (round % 2 == 0) {
            a = recheckOnce();
            b = TidyAllMs(alone.window);
        } else {
            b = TidyAllMs(alone.window);
            a = recheckOnce();
        }
        recheck << a;
        own << b;
        // The ratio is taken within each round and the median of the ratios is printed. Rounds of
        // 120/100, 300/200 and 150/150 give 1.2, while the ratio of the two medians would be 1.0.
        ratios << a / b;
    }
    std::printf("Tidy All over %d pages first: %.1f s\n", kListed, first / 1000);
    std::printf(
        "stale-50-of-20000/alone %.2f (Tidy Changed Files over %d changed pages of %d: %.1f ms; the same "
        "%d pages alone in a window: %.1f ms; medians of %d rounds; goal <= 1.2)\n",
        Median(ratios), kChanged, kListed, Median(recheck), kChanged, Median(own), rounds);
}

void BenchRememberedStart(int rounds)
{
    QTemporaryDir dir;
    const QStringList paths = WriteSite(dir.path(), kListed, false);
    CTestSettings settings; // the session and the cache folder of these windows
    CScriptedPrompts prompts;
    qsizetype messages = 0;
    double closeMs = 0;
    {
        // Lives in its own block, so that it is gone before the first start is timed.
        CMainDialog window(&prompts);
        window.show();
        prompts.QueueFiles(paths);
        window.RunCommand(Cmd::AddFiles);
        WaitForWork(window);
        TidyAllMs(window);
        // Read while the window is still there; the total is only reported in the result line.
        const CResultCounts& counts = window.Store().Counts();
        messages = counts.Errors() + counts.Warnings() + counts.Notes();
        closeMs = TimeMs([&] { window.close(); }); // the list and the results are kept
    }
    // Taken after the window has closed, as closing is what writes the cache.
    const qint64 cacheBytes = QFileInfo(CResultsCache::DefaultPath()).size();
    QList<double> live, allIn, stalls;
    int remembered = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        // Starts before the window is built. The same clock runs on through the loading, so the
        // later figure includes the time to the first painting.
        clock.start();
        auto window = std::make_unique<CMainDialog>(&prompts);
        window->resize(1200, 800);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            std::printf("warning: the window was not shown\n");
        Settle();
        live << double(clock.nsecsElapsed()) / 1e6;
        int loaded = 0;
        // With the window as context the connection ends when the window is reset, before the
        // local it writes to goes out of scope.
        QObject::connect(&window->ResultsCache(), &CResultsCache::loaded, window.get(),
                         [&loaded](const QList<CResultNode>& files) { loaded = int(files.size()); });
        // Begins once the window is painted, so building the window does not count as a stall.
        const CStallProbe stall;
        if (!WaitUntil([&] { return !window->ResultsCache().IsLoading(); }))
            std::printf("warning: the remembered results did not come in\n");
        Settle();
        allIn << double(clock.nsecsElapsed()) / 1e6;
        stalls << stall.LongestMs();
        // Overwritten each round, so the result line shows the count of the last start.
        remembered = loaded;
        window.reset(); // no close: the cache stays as the first window wrote it
    }
    std::printf(
        "start-20000-remembered-ms %.1f (%d files listed, %d with remembered results, %lld messages, a "
        "cache of %.1f MiB written on closing in %.1f ms: to the window shown and painted; every result in "
        "after %.1f ms, the longest "
        "stall meanwhile %.1f ms; medians of %d starts; goal <= 300)\n",
        Median(live), kListed, remembered, qlonglong(messages), double(cacheBytes) / (1 << 20), closeMs,
        Median(allIn), Median(stalls), rounds);
}

void BenchProblems(int rounds)
{
    // 50 000 files of 20 messages, put into the store as a run would; the files exist, so that
    // nothing is marked changed on disk meanwhile.
    constexpr int kFiles = 50000;
    QTemporaryDir dir;
    const QStringList paths =
        WritePagesInFolders(dir.path(), kFiles, [](int) { return QByteArray("<p>x</p>\n"); });
    CShownWindow shown;
    shown.Add(paths);
    CResultsStore& store = shown.window.Store();
    const QList<CResultNode> nodes = store.FileNodesInOrder();
    static const char* const kKeys[] = {"PROPRIETARY_ATTRIBUTE", "MISSING_ENDTAG_BEFORE",
                                        "TRIM_EMPTY_ELEMENT", "UNKNOWN_ELEMENT"};
    // Fills 50000 files with 20 messages each, 1000000 in all. The values are computed from f and
    // m, so every run of the bench sorts and searches the same data.
    for (int f = 0; f < int(nodes.size()); ++f) {
        CFileResults results;
        for (int m = 0; m < 20; ++m) {
            CMessageRecord record;
            record.message.Line = 1 + (f * 7 + m * 13) % 400;
            record.message.Column = 1 + (f + m * 31) % 80;
            record.charColumn = record.message.Column;
            // Messages 0, 5, 10 and 15 are errors, so each file has 4 errors and 16 warnings.
            record.kind = m % 5 == 0 ? Kind::Error : Kind::Warning;
            // Each of the four keys comes 5 times per file, and starting at f makes neighbouring
            // files begin with different keys.
            record.key = kKeys[(f + m) % 4];
            // File 3, message 7 reads: Warning: <p> attribute "data-x7" of page 3. The page number
            // repeats every 1000 files, so 50 files share each one.
            record.message.Text = QStringLiteral("%1: <%2> attribute \"data-x%3\" of page %4")
                                      .arg(m % 5 == 0 ? QStringLiteral("Error") : QStringLiteral("Warning"))
                                      .arg(QStringLiteral("div,span,p,a,td").section(u',', m % 5, m % 5))
                                      .arg(m)
                                      .arg(f % 1000);
            results.Add(record);
        }
        store.SetFileResults(nodes[f], std::move(results));
    }
    // Only errors and warnings were made above, so the two counts add up to all messages.
    const qsizetype messages = store.Counts().Errors() + store.Counts().Warnings();
    Settle();
    const double show = shown.Run([&] { shown.window.RunCommand(Cmd::ShowProblems); });
    CProblemsView& view = *shown.window.ProblemsView();
    // The figures are worth something only if the view is visible and holds every message, so
    // anything else ends the bench here.
    if (!shown.window.ProblemsDock()->isVisible() || view.Model().rowCount() != messages) {
        std::printf("warning: the Problems view shows %d rows of %lld\n", view.Model().rowCount(),
                    qlonglong(messages));
        return;
    }
    QList<double> sorts;
    double worstSort = 0;
    const int columns = view.Model().columnCount();
    for (int round = 0; round < rounds; ++round) {
        for (int column = 0; column < columns; ++column) {
            // Even rounds sort ascending and odd rounds descending, so both ways are measured only
            // from two rounds on.
            const Qt::SortOrder order = round % 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
            const double ms = shown.Run([&] { view.List()->sortByColumn(column, order); });
            sorts << ms;
            worstSort = std::max(worstSort, ms);
        }
    }
    // The hits differ widely: data-x17 stands in one message of every file (50000), MISSING_ENDTAG
    // in the keys of a quarter of all messages (250000), and page 999 in the texts of 50 files
    // (1000).
    static const char* const kQueries[] = {"data-x17", "MISSING_ENDTAG", "page 999", "f049/page4", "no such"};
    QList<double> searches;
    double worstSearch = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const char* query : kQueries) {
            const double ms = shown.Run([&] { view.SearchField()->setText(QString::fromUtf8(query)); });
            searches << ms;
            worstSearch = std::max(worstSearch, ms);
            // Emptied outside the recorded time, so that each search starts from the full list and
            // not from the rows the last one left.
            shown.Run([&] { view.SearchField()->clear(); });
        }
    }
    // The goal is held against the slowest single sort, not the median, and the search figure
    // below is judged the same way.
    std::printf("problems-sort-1m-ms %.1f (the Problems view over %lld messages sorted by each of its %d "
                "columns, either way, with the repaint: the slowest; median %.1f; shown first in %.1f ms; "
                "goal < 500)\n",
                worstSort, qlonglong(messages), columns, Median(sorts), show);
    std::printf(
        "problems-search-1m-ms %.1f (a search typed over %lld messages, to the rows shown: the slowest "
        "of %lld; median %.1f; goal < 100)\n",
        worstSearch, qlonglong(messages), qlonglong(searches.size()), Median(searches));
}
