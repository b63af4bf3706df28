// SPDX-License-Identifier: MIT
// Side-by-side measurements of the filter list, the error summary and the tree's lookups:
// Ignore All over a text met 100 000 times, Tidy All with many distinct texts and a long
// filter list, and loading a large filter file.
#include "bench/FilterBench.h"

#include "bench/BenchSupport.h"
#include "bench/BulkBench.h"
#include "bench/RunnerBench.h"

#include "app/MainDialog.h"
#include "filters/FilterList.h"
#include "resources/CommandIds.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

CResultNode FirstMessageWith(const CResultsStore& store, CResultNode file, const QString& text)
{
    for (int i = 0; i < store.ChildCount(file); ++i) {
        if (store.MessageOf(store.Child(file, i)).Text == text)
            return store.Child(file, i);
    }
    return {};
}

const QString kFoo = QStringLiteral("Warning: <p> proprietary attribute \"foo\"");

// One page whose paragraphs alternate between the attributes foo and bar: 100 000 times
// foo, 100 001 times bar.
QByteArray AlternatingPage()
{
    QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n";
    for (int i = 0; i < 100000; ++i)
        page += "<p foo=\"1\">x</p>\n<p bar=\"1\">x</p>\n";
    page += "<p bar=\"1\">x</p>\n</body>\n</html>\n";
    return page;
}

// The same deletion in a bare QTreeWidget, shown and expanded: one node after another.
double BareTreeDeletes(const QStringList& texts, const QString& doomed)
{
    QTreeWidget tree;
    tree.resize(600, 800);
    tree.show();
    if (!QTest::qWaitForWindowExposed(&tree))
        std::printf("warning: the bare tree was not exposed\n");
    auto* file = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("page.htm")});
    QList<QTreeWidgetItem*> children;
    for (const QString& text : texts)
        children << new QTreeWidgetItem(QStringList{text});
    file->addChildren(children);
    file->setExpanded(true);
    QCoreApplication::processEvents();
    return TimeMs([&] {
        for (int i = file->childCount() - 1; i >= 0; --i) {
            if (file->child(i)->text(0).endsWith(doomed))
                delete file->child(i);
        }
        QCoreApplication::processEvents();
    });
}

void BenchIgnoreAll()
{
    CTempFiles files;
    const QString page = files.Write(QStringLiteral("page.htm"), AlternatingPage());
    CShownWindow shown;
    CMainDialog& window = shown.window;
    shown.Add({page});
    const double tidy = shown.Run([&] {
        window.OnTidyAll();
        WaitForWork(window);
    });
    CResultsTree& tree = *window.Tree();
    CResultsStore& store = window.Store();
    const CResultNode file = store.FileNodesInOrder().value(0);
    if (file.IsNull())
        return;
    QStringList texts;
    int doomed = 0;
    for (int i = 0; i < store.ChildCount(file); ++i) {
        texts << store.NodeText(store.Child(file, i));
        doomed += store.MessageOf(store.Child(file, i)).Text == kFoo;
    }
    std::printf("one page, %d messages, %d of them \"%s\" (Tidy All with the window shown: %.0f ms)\n",
                store.ChildCount(file), doomed, qPrintable(kFoo), tidy);
    const double bare = BareTreeDeletes(texts, kFoo);

    // The summary built again from these messages, as a run does it.
    CErrorSummaryCombo& summary = *window.ErrorSummary();
    const double rebuild = shown.Run([&] {
        summary.ResetWithHeader();
        store.IncludeInSummary({file});
    });

    tree.SetExpanded(file, true);
    tree.SetCurrentNode(FirstMessageWith(store, file, kFoo));
    QCoreApplication::processEvents();
    const int before = store.ChildCount(file);
    const double ignoreAll = shown.Run([&] { window.RunCommand(Cmd::IgnoreAll); });
    std::printf("  bare QTreeWidget deleting them one by one: %.0f ms\n", bare);
    std::printf("ignore-all-100k-ms %.0f (%d messages deleted; target < 200)\n", ignoreAll,
                before - store.ChildCount(file));
    std::printf("summary-rebuild-100k-ms %.0f (%d messages; target < 200)\n", rebuild, before);

    // Ignore error from the summary: the same deletion, and the summary's item goes.
    window.Filters().RemoveAll();
    window.OnTidyAll();
    WaitForWork(window);
    tree.SetExpanded(file, true);
    const int again = store.ChildCount(file);
    summary.setCurrentIndex(summary.findText(kFoo));
    const double ignoreError = shown.Run([&] { window.RunCommand(Cmd::SummaryIgnoreError); });
    std::printf("ignore-error-100k-ms %.0f (%d messages deleted, the summary's item %s; target < 200)\n",
                ignoreError, again - store.ChildCount(file), summary.findText(kFoo) < 0 ? "gone" : "kept");
}

// A page of 20 paragraphs with one attribute of its own each, which Tidy reports as
// proprietary, after the HTML5 note: 21 messages. `first` numbers the attributes.
QByteArray AttributePage(int first, int distinct)
{
    QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n";
    for (int i = 0; i < 20; ++i)
        page += "<p a" + QByteArray::number((first + i) % distinct) + "=\"1\">x</p>\n";
    page += "</body>\n</html>\n";
    return page;
}

struct CRun
{
    double ms = 0;
    int summaryItems = 0;
};

CRun TidyAll(const QStringList& files, const CFilterList& filters)
{
    CShownWindow shown;
    shown.window.Filters() = filters;
    shown.Add(files);
    CRun run;
    run.ms = shown.Run([&] {
        shown.window.OnTidyAll();
        WaitForWork(shown.window);
    });
    run.summaryItems = shown.window.ErrorSummary()->count();
    return run;
}

void BenchDistinctTexts(int rounds)
{
    constexpr int kFiles = 5000;
    CTempFiles files;
    QStringList distinct;
    QStringList repeated;
    for (int i = 0; i < kFiles; ++i) {
        distinct << files.Write(QStringLiteral("distinct/%1.htm").arg(i), AttributePage(i * 20, 10000));
        repeated << files.Write(QStringLiteral("repeated/%1.htm").arg(i), AttributePage(0, 20));
    }
    // 10 000 entries that match none of the messages, so that both runs keep them all.
    CFilterList filters;
    for (int i = 0; i < 10000; ++i)
        filters.Add(QStringLiteral("Warning: <p> proprietary attribute \"z%1\"").arg(i), 1);

    // Warm-up of both sets, which also shows what they hold.
    const CRun first = TidyAll(distinct, filters);
    const CRun second = TidyAll(repeated, filters);
    {
        CShownWindow probe;
        probe.Add({distinct.first()});
        probe.window.OnTidyAll();
        WaitForWork(probe.window);
        std::printf("%d files of %d messages each, a 10 000-entry filter list on; summary items: distinct "
                    "%d, repeated %d\n",
                    kFiles, probe.window.Store().ChildCount(probe.window.Store().FileNodesInOrder().value(0)),
                    first.summaryItems, second.summaryItems);
    }
    QList<double> distinctMs, repeatedMs, bareMs;
    for (int round = 0; round < rounds; ++round) {
        const bool distinctFirst = round % 2 == 0;
        const double a = TidyAll(distinctFirst ? distinct : repeated, filters).ms;
        const double b = TidyAll(distinctFirst ? repeated : distinct, filters).ms;
        distinctMs << (distinctFirst ? a : b);
        repeatedMs << (distinctFirst ? b : a);
        bareMs << TimeMs([&] { BareLoop(distinct); });
        std::printf("  round %d: distinct %.0f ms, repeated %.0f ms, bare libtidy loop %.0f ms\n", round + 1,
                    distinctMs.last(), repeatedMs.last(), bareMs.last());
    }
    std::printf("distinct-10k/repeated %.3f (medians of %d rounds; target <= 1.2)\n",
                Median(distinctMs) / Median(repeatedMs), rounds);
}

// A filter file of `entries` lines of about 54 bytes, every text distinct.
QByteArray FilterFile(int entries)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(entries) * 56);
    for (int i = 0; i < entries; ++i)
        bytes += (i % 3 ? "1," : "0,") + QByteArray("Warning: <p> proprietary attribute \"a") +
                 QByteArray::number(i) + "\"\r\n";
    return bytes;
}

void BenchFilterLoad()
{
    CTempFiles files;
    QList<double> perEntry;
    for (const int entries : {925000, 3700000}) {
        QString path = files.Write(QStringLiteral("f%1.flt").arg(entries), FilterFile(entries));
        const qint64 size = QFileInfo(path).size();
        CScriptedPrompts prompts;
        auto list = std::make_unique<CFilterList>();
        const double ms = TimeMs([&] { list->LoadFile(path, prompts); });
        QStringList probes;
        for (int i = 0; i < 100000; ++i)
            probes << QStringLiteral("Warning: <p> proprietary attribute \"a%1\"").arg(i * 7);
        QElapsedTimer lookups;
        lookups.start();
        int hits = 0;
        for (const QString& probe : probes)
            hits += list->IsFiltered(probe);
        const double lookupNs = double(lookups.nsecsElapsed()) / double(probes.size());
        std::printf(
            "filter file of %d entries (%.0f MB): load %.0f ms (%.2f us per entry), IsFiltered %.0f ns "
            "(%d hits)\n",
            list->Count(), double(size) / 1e6, ms, ms * 1000 / entries, lookupNs, hits);
        perEntry << ms / entries;
    }
    std::printf("filter-load-3.7m/0.9m-per-entry %.2f (linear: about 1)\n", perEntry[1] / perEntry[0]);
}

} // namespace

void BenchFilters(int rounds, const QString& part)
{
    const auto wanted = [&](const char* name) { return part.isEmpty() || part == QLatin1String(name); };
    if (wanted("ignore-all"))
        BenchIgnoreAll();
    if (wanted("distinct-texts"))
        BenchDistinctTexts(std::max(3, rounds / 2));
    if (wanted("filter-load"))
        BenchFilterLoad();
}
