// SPDX-License-Identifier: MIT
#include "bench/LossBench.h"

#include "bench/BenchSupport.h"
#include "bench/BulkBench.h"
#include "resources/CommandIds.h"
#include "tests/support/CheckerProcess.h"
#include "views/ResultsTree.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Tidy's cleaning of Python's pages drops their empty <span> anchors, list items and
// paragraphs; with these kept it leaves nothing out of any of them.
const QByteArray kKeepingConfiguration = "drop-empty-elements: no\ndrop-empty-paras: no\n";
// Replace runs on every few pages of the corpus: each is a synchronous command of the window.
constexpr int kReplaceEvery = 5;

// Totals of one pass over all listed pages. The time covers only the Replace commands; opening a
// page and showing its source stay outside it.
struct CReplaceRound
{
    double ms = 0;
    int replaced = 0;
    int asked = 0;
};

// Show Source on each page, then Replace, timed with the repaint after it.
CReplaceRound ReplaceAll(CShownWindow& shown, bool check)
{
    CMainDialog& window = shown.window;
    // The setting stays on the window after the pass, so each pass sets it anew and none depends
    // on the one before.
    window.SetCheckLossBeforeReplacing(check);
    CReplaceRound round;
    for (CResultNode node : window.Store().FileNodesInOrder()) {
        // Holds from the second page on when the page before was replaced, and also on the first
        // page of a later pass, because a pass ends with its last replacement still unsaved.
        if (window.IsModified())
            shown.prompts.QueueAnswer(Prompt::Answer::No); // the replaced text is not saved
        window.Tree()->SetCurrentNode(node);
        window.RunCommand(Cmd::ShowSource);
        // Counted after Show Source, so that only questions put by Replace itself enter the
        // difference taken below.
        const qsizetype questions = shown.prompts.m_Messages.size();
        shown.prompts.QueueAnswer(Prompt::Answer::Yes); // should Replace ask, it replaces
        round.ms += shown.Run([&] { window.RunCommand(Cmd::ReplaceWithTidied); });
        round.replaced += window.IsModified() ? 1 : 0;
        round.asked += int(shown.prompts.m_Messages.size() - questions);
        shown.prompts.Clear();
    }
    return round;
}

// Times one whole run of the checker, process start included. The caller passes a new output
// folder for each call.
double FixMs(const QStringList& files, const QString& config, const QString& out, bool check)
{
    QStringList arguments{QStringLiteral("--fix"), QStringLiteral("--output-dir"), out};
    if (!config.isEmpty())
        arguments << QStringLiteral("--config") << config;
    if (!check)
        arguments << QStringLiteral("--allow-loss");
    CCheckerRun run;
    const double ms = TimeMs([&] { run = RunChecker(arguments + files, QDir::currentPath()); });
    // Statuses 0 and 1 pass without a word. Any other is reported with at most 300 bytes of the
    // error output, but its time is still returned and enters the medians.
    if (run.status < 0 || run.status > 1)
        std::printf("warning: quillmark-check --fix ended with %d: %s\n", run.status,
                    run.err.left(300).constData());
    return ms;
}

// How many of the files --fix refused as losing content, with the configuration given.
int LossRefusals(const QStringList& files, const QString& config, const QString& out)
{
    QStringList arguments{QStringLiteral("--fix"), QStringLiteral("--format=json"),
                          QStringLiteral("--output-dir"), out};
    if (!config.isEmpty())
        arguments << QStringLiteral("--config") << config;
    const CCheckerRun run = RunChecker(arguments + files, QDir::currentPath());
    // Gives -1 when the output holds no such number, so that a failed run does not read as no
    // refusals.
    return run.Json()[QLatin1String("summary")][QLatin1String("lossRefused")].toInt(-1);
}

void BenchReplace(const QStringList& pages, const QString& config, int rounds)
{
    CShownWindow shown;
    shown.Add(pages);
    // The command asks for its file through the prompts, so the answer has to be queued before it
    // runs.
    shown.prompts.QueueFile(config);
    shown.window.OnSetConfigurationFile();
    ReplaceAll(shown, true); // warm-up of each
    ReplaceAll(shown, false);
    QList<double> with, without;
    for (int round = 0; round < rounds; ++round) {
        // Even rounds start with the comparison and odd rounds without it, so that a drift of the
        // machine's speed does not always fall on the same side.
        const bool checkFirst = round % 2 == 0;
        const CReplaceRound first = ReplaceAll(shown, checkFirst);
        const CReplaceRound second = ReplaceAll(shown, !checkFirst);
        // Sorts the two passes by their setting, not by their order: in round 1 checkFirst is
        // false, so the checked pass is the second.
        const CReplaceRound& checked = checkFirst ? first : second;
        const CReplaceRound& unchecked = checkFirst ? second : first;
        with << checked.ms;
        without << unchecked.ms;
        std::printf("  round %d: Replace on %lld pages %.1f ms with the comparison (%d replaced, %d asked), "
                    "%.1f ms without (%d replaced)\n",
                    round + 1, qlonglong(pages.size()), checked.ms, checked.replaced, checked.asked,
                    unchecked.ms, unchecked.replaced);
    }
    // With medians of 110 ms and 100 ms this prints 1.100, which just meets the target.
    std::printf("replace-check/replace %.3f (target <= 1.1)\n", Median(with) / Median(without));
}

void BenchFix(const QStringList& files, const QString& config, const QString& folder, int rounds)
{
    int run = 0;
    // Each call names another folder (out0, out1 and so on), so no run meets the copies of an
    // earlier one. The two calls inside the next printf may run in either order and still get
    // different folders.
    const auto out = [&] { return folder + QStringLiteral("/out%1").arg(run++); };
    std::printf("  with Tidy's defaults --fix refuses %d of %lld pages as losing content; with the keeping "
                "configuration %d\n",
                LossRefusals(files, QString(), out()), qlonglong(files.size()),
                LossRefusals(files, config, out()));
    FixMs(files, config, out(), true); // warm-up of each
    FixMs(files, config, out(), false);
    QList<double> with, without;
    for (int round = 0; round < rounds; ++round) {
        const bool checkFirst = round % 2 == 0;
        const double first = FixMs(files, config, out(), checkFirst);
        const double second = FixMs(files, config, out(), !checkFirst);
        // Puts each time in the list of its setting, whichever of the two ran first.
        with << (checkFirst ? first : second);
        without << (checkFirst ? second : first);
        std::printf("  round %d: --fix %.1f ms with the comparison, %.1f ms with --allow-loss\n", round + 1,
                    with.last(), without.last());
    }
    std::printf("fix-check/fix %.3f (target <= 1.1)\n", Median(with) / Median(without));
}

} // namespace

void BenchLossCheck(const QStringList& files, int rounds)
{
    // Holds the configuration and all the output folders, and removes them when this function
    // returns.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("keep.cfg"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(kKeepingConfiguration) != kKeepingConfiguration.size()) {
        std::printf("loss check: cannot write %s\n", qPrintable(config));
        return;
    }
    // Closing flushes the text to disk; the window and the checker processes read it by its path.
    file.close();
    QStringList pages;
    // Takes indexes 0, 5, 10 and so on: 12 files give 3 pages, and a list that is not empty gives
    // at least one.
    for (qsizetype i = 0; i < files.size(); i += kReplaceEvery)
        pages << files[i];
    std::printf("the comparison before cleaning over %lld pages (Replace) and %lld (--fix), medians of %d "
                "rounds:\n",
                qlonglong(pages.size()), qlonglong(files.size()), rounds);
    BenchReplace(pages, config, rounds);
    BenchFix(files, config, dir.path(), rounds);
}
