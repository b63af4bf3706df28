// SPDX-License-Identifier: MIT
// Tidy All over many files on the workers: the same end as a serial run, the window alive
// meanwhile, Cancel and Escape, the commands that are off while it runs, quitting.
#include "app/CommandTable.h"
#include "app/MainDialog.h"
#include "app/MainMenus.h"
#include "app/TidyRunFlow.h"
#include "core/RecentPaths.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "editor/MessagePosition.h"
#include "editor/SourceEditor.h"
#include "engine/Check.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "resources/Strings.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/WindowFixture.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Pages of many kinds, spread over folders so that the tree's order is not the order they
// were written in: clean and broken pages, distinct texts, XML, empty files, a zero byte.
QStringList WriteSite(CTempFiles& files, int count, int padding = 0)
{
    const QByteArray filler = QByteArray("<p>filler text for a longer page</p>\n").repeated(padding);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("site/%1/%2").arg(QChar(u'z' - i % 5)).arg(i % 3);
        QByteArray text;
        QString name = QStringLiteral("page%1.html").arg(count - i);
        switch (i % 7) {
        case 0:
            text = "<!DOCTYPE html><html><head><title>t</title></head><body><p>x</p></body></html>\n";
            break;
        case 1:
            text = "<html><body>\n<zz" + QByteArray::number(i % 11) + ">x</zz" + QByteArray::number(i % 11) +
                   ">\n";
            break;
        case 2:
            text = "<p align=left align=right>duplicate <b>bold";
            break;
        case 3:
            text = "<?xml version=\"1.0\"?>\n<root><a>x</b></root>\n";
            name = QStringLiteral("data%1.xml").arg(i);
            break;
        case 4:
            text = "";
            break;
        case 5:
            text = QByteArray("<p>before\0after</p>", 19);
            break;
        default:
            text = "<table><tr><td>cell</table>\n<img src=x>\n";
            break;
        }
        paths << files.Write(folder + u'/' + name, text + filler);
    }
    return paths;
}

// Every node below the roots, depth first: depth, state and text, as the person sees them.
QStringList TreeDump(const CResultsStore& store)
{
    QStringList lines;
    std::function<void(CResultNode, int)> visit = [&](CResultNode node, int depth) {
        lines << QStringLiteral("%1%2 %3")
                     .arg(QString(depth, u' '))
                     .arg(store.GetNodeState(node))
                     .arg(store.NodeText(node));
        for (int i = 0; i < store.ChildCount(node); ++i)
            visit(store.Child(node, i), depth + 1);
    };
    for (int i = 0; i < store.TopLevelCount(); ++i)
        visit(store.Child({}, i), 0);
    return lines;
}

QStringList SubtreeDump(const CResultsStore& store, CResultNode file)
{
    QStringList lines{QString::number(store.GetNodeState(file))};
    for (int i = 0; i < store.ChildCount(file); ++i)
        lines << store.NodeText(store.Child(file, i));
    return lines;
}

void SetWorkers(const QString& count)
{
    CRegistryString workers(Str::WorkersValue);
    workers.m_Text = count;
    workers.Store();
}

struct Fixture : CWindowFixture
{
    CResultsTree& Tree() const { return *window().Tree(); }

    void AddSite(int count, int padding = 0)
    {
        prompts.QueueFiles(WriteSite(files, count, padding));
        window().OnAddFiles();
        FinishWork(window());
    }

    // What Tidy All did before it ran on workers: each file in the tree's order, one after
    // the other, in this process.
    void SerialTidyAll()
    {
        window().ErrorSummary()->ResetWithHeader();
        for (CResultNode node : Store().FileNodesInOrder())
            window().ShowCheckResult(
                node, RunCheck({Store().GetNodePath(node), std::nullopt, false}, window().ConfigFileName()));
        window().UpdateControls();
    }

    // Starts Tidy All and lets the event loop run until `done` files are shown.
    bool StartAndWaitFor(qsizetype done)
    {
        window().RunCommand(Cmd::TidyAll);
        return QTest::qWaitFor(
            [&] { return window().RunFlow().Progress().done >= done || !window().IsBusy(); });
    }
};

} // namespace

class TestBulkRun : public QObject
{
    Q_OBJECT
private slots:
    // The tree and the error summary end exactly as a serial run leaves them, whatever
    // the number of workers, filters on.
    void endsAsASerialRun_data()
    {
        QTest::addColumn<QString>("workers");
        QTest::newRow("in this process") << "0";
        QTest::newRow("one worker") << "1";
        QTest::newRow("four workers") << "4";
        QTest::newRow("one per core") << "";
    }

    void endsAsASerialRun()
    {
        QFETCH(QString, workers);
        Fixture f;
        SetWorkers(workers);
        f.AddSite(700);
        f.window().Filters().Add(QStringLiteral("Warning: missing <!DOCTYPE> declaration"), 1);
        f.window().Filters().Add(QStringLiteral("Warning: <img> lacks \"alt\" attribute"), 1);
        f.SerialTidyAll();
        const QStringList serialTree = TreeDump(f.Store());
        const QStringList serialSummary = f.SummaryTexts();
        QVERIFY(serialSummary.size() > 10);

        for (int round = 0; round < 2; ++round) {
            f.window().RunCommand(Cmd::TidyAll);
            QVERIFY(f.window().IsBusy());
            QVERIFY(FinishWork(f.window()));
            QCOMPARE(TreeDump(f.Store()), serialTree);
            QCOMPARE(f.SummaryTexts(), serialSummary);
        }
        const CTidyRunFlow::CProgress& progress = f.window().RunFlow().Progress();
        QCOMPARE(progress.done, qsizetype(700));
        qsizetype errors = 0;
        for (CResultNode node : f.Store().FileNodesInOrder())
            errors += f.Store().GetNodeState(node) == Kind::Error;
        QCOMPARE(progress.perState[Kind::Error], errors);
        QCOMPARE(progress.perState[Kind::Clean] + progress.perState[Kind::Info] +
                     progress.perState[Kind::Warning] + errors,
                 progress.total);
    }

    // The reports are read on several threads: a page with many messages, read while the
    // small pages after it are read on the others, still leaves every file with its own.
    void aLongReportKeepsEveryFileInItsPlace()
    {
        Fixture f;
        SetWorkers(QStringLiteral("4"));
        QStringList paths{
            f.files.Write(QStringLiteral("site/a/many.html"), QByteArray("a&b\n").repeated(60000))};
        for (int i = 0; i < 300; ++i)
            paths << f.files.Write(QStringLiteral("site/b/page%1.html").arg(i, 3, 10, QChar(u'0')),
                                   "<p align=x" + QByteArray::number(i) + ">page " + QByteArray::number(i));
        f.prompts.QueueFiles(paths);
        f.window().OnAddFiles();
        QVERIFY(FinishWork(f.window()));
        f.SerialTidyAll();
        const QStringList serialTree = TreeDump(f.Store());
        for (int round = 0; round < 3; ++round) {
            f.window().RunCommand(Cmd::TidyAll);
            QVERIFY(FinishWork(f.window()));
            QCOMPARE(TreeDump(f.Store()), serialTree);
        }
    }

    // While the run goes on the event loop keeps turning: timers fire, the tree already
    // shows the files done and the progress bar says how far it is.
    void theWindowStaysAliveDuringARun()
    {
        Fixture f;
        SetWorkers(QStringLiteral("2"));
        f.AddSite(300, 200);
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        int turns = 0;
        bool seenPartly = false;
        QString shownText;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!f.window().IsBusy())
                return;
            ++turns;
            const CTidyRunFlow::CProgress& progress = f.window().RunFlow().Progress();
            if (progress.done > 0 && progress.done < progress.total && !f.window().Progress()->isHidden()) {
                seenPartly = true;
                shownText = f.window().Progress()->text();
            }
        });
        probe.start();
        f.window().RunCommand(Cmd::TidyAll);
        QVERIFY(FinishWork(f.window()));
        QVERIFY2(turns > 3, qPrintable(QString::number(turns)));
        QVERIFY(seenPartly);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^\\d+ / 300 files: \\d+ clean, \\d+ info, \\d+ warnings, \\d+ errors$"))
                     .match(shownText)
                     .hasMatch(),
                 qPrintable(shownText));
        QVERIFY(f.window().Progress()->isHidden());
        QVERIFY(f.window().CancelButton()->isHidden());
    }

    // Cancel (the button, or Escape wherever the focus is) stops the run: every file shows
    // either its whole result or what it had before, never part of one; the status bar
    // says how far it got; the commands come back.
    void cancelKeepsTheFilesDone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Escape in the tree") << "tree";
        QTest::newRow("Escape in the editor") << "editor";
    }

    void cancelKeepsTheFilesDone()
    {
        QFETCH(QString, how);
        Fixture f;
        SetWorkers(QStringLiteral("2"));
        f.AddSite(300, 200);
        f.SerialTidyAll();
        QHash<CResultNode, QStringList> expected;
        for (CResultNode node : f.Store().FileNodesInOrder()) {
            expected.insert(node, SubtreeDump(f.Store(), node));
            f.Store().ClearFileNode(node);
        }
        CResultNode first = f.Store().FileNodesInOrder().first();
        QVERIFY(f.window().LoadFileIntoBuffer(f.Store().GetNodePath(first), first));
        f.window().UpdateControls();
        f.window().show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));
        QWidget* focus = how == u"editor" ? static_cast<QWidget*>(f.window().Editor()) : f.window().Tree();
        focus->setFocus();
        QVERIFY(f.StartAndWaitFor(20));
        QVERIFY(f.window().IsBusy());
        QCOMPARE(QApplication::focusWidget(), focus);
        if (how == u"button")
            QTest::mouseClick(f.window().CancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(FinishWork(f.window()));
        const CTidyRunFlow::CProgress& progress = f.window().RunFlow().Progress();
        QCOMPARE(f.window().StatusBar()->currentMessage(),
                 QStringLiteral("Tidy cancelled: %1 of 300 files checked").arg(progress.done));
        int done = 0;
        int untouched = 0;
        for (CResultNode node : f.Store().FileNodesInOrder()) {
            const QStringList now = SubtreeDump(f.Store(), node);
            if (now == QStringList{QStringLiteral("0")})
                ++untouched;
            else if (QTest::qCompare(now, expected.value(node), "now", "expected", __FILE__, __LINE__))
                ++done;
            else
                return;
        }
        QVERIFY(done >= 20);
        QVERIFY2(untouched > 0, "the run ended before it was cancelled");
        QVERIFY(f.window().isVisible());
        QVERIFY(f.window().Progress()->isHidden());
        QVERIFY(f.window().Action(Cmd::TidyAll)->isEnabled());
        QVERIFY(f.window().Action(Cmd::ClearFileList)->isEnabled());
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    // The files a cancelled run did not reach keep their earlier messages, and the error
    // summary lists their texts as after a whole run; a file's error node is no Tidy message
    // and stays out of it.
    void aCancelledRunsSummaryMatchesTheTree()
    {
        Fixture f;
        SetWorkers(QStringLiteral("2"));
        f.AddSite(300, 200);
        CResultNode vanished = f.Store().FileNodesInOrder().last();
        QVERIFY(QFile::remove(f.Store().GetNodePath(vanished)));
        f.SerialTidyAll();
        const QStringList serialTree = TreeDump(f.Store());
        const QStringList serialSummary = f.SummaryTexts();
        QCOMPARE(f.MessageTexts(vanished), QStringList{ErrorText(ENOENT)});
        f.window().show();
        QVERIFY(f.StartAndWaitFor(20));
        QVERIFY(f.window().IsBusy());
        f.window().CancelWork();
        QVERIFY(FinishWork(f.window()));
        QVERIFY2(f.window().RunFlow().Progress().done < 300, "the run ended before it was cancelled");
        QCOMPARE(TreeDump(f.Store()), serialTree);
        QCOMPARE(f.SummaryTexts(), serialSummary);
    }

    // While files are tidied only the commands whose row allows it may run: every other one
    // is off, and does nothing when reached anyway (a menu opened before, a key, a popup);
    // all are back afterwards.
    void onlyCommandsMeantForItRunDuringARun_data()
    {
        QTest::addColumn<int>("id");
        for (const CCommand& command : Commands::All()) {
            if (!command.whileBusy)
                QTest::newRow(command.text) << command.id;
        }
    }

    void onlyCommandsMeantForItRunDuringARun()
    {
        QFETCH(int, id);
        Fixture f;
        SetWorkers(QStringLiteral("1"));
        CRecentPaths(Str::RecentFoldersValue).Add(f.files.PathOf(QStringLiteral("site")));
        f.Restart();
        f.AddSite(200, 400);
        f.SerialTidyAll();
        // The node the command acts on, in the editor: a file, or its first message.
        CResultNode file;
        for (CResultNode node : f.Store().FileNodesInOrder()) {
            if (!file && f.Store().ChildCount(node) > 0)
                file = node;
        }
        QVERIFY(f.window().LoadFileIntoBuffer(f.Store().GetNodePath(file), file));
        const CCommand* command = Commands::Find(id);
        f.Tree().SetCurrentNode(command->needs == CNeeds::CurrentMessage  ? f.Store().Child(file, 0)
                                : command->needs == CNeeds::CurrentFolder ? f.Store().Parent(file)
                                                                          : file);
        if (command->needs == CNeeds::StaleFiles)
            f.Store().SetStale(file, true);
        if (command->needs == CNeeds::SummaryItem)
            f.window().ErrorSummary()->setCurrentIndex(1);
        f.window().UpdateControls();
        QVERIFY(f.window().Action(id)->isEnabled()); // it has something to act on
        QVERIFY(f.StartAndWaitFor(1));
        QVERIFY(f.window().IsBusy());
        f.window().UpdateControls(); // as before a menu opens
        QVERIFY(!f.window().Action(id)->isEnabled());
        // Still usable: saving, printing, the tree's view.
        for (int free : {Cmd::ExpandAll, Cmd::CollapseErrors, Cmd::PrintHtml, Cmd::SaveCurrentFileAs,
                         Cmd::About, Cmd::Exit, Cmd::CancelWork})
            QVERIFY(f.window().Action(free)->isEnabled());
        const std::unique_ptr<QMenu> popup = f.window().CreateNodePopup(f.Tree().CurrentNode());
        if (QAction* entry = CMainMenus::Find(*popup, id))
            QVERIFY(!entry->isEnabled());

        QSignalSpy ran(&f.window(), &CMainDialog::commandRun);
        const bool useFilters = f.window().UseFilters();
        f.window().RunCommand(id);
        f.window().Action(id)->trigger();
        QCOMPARE(ran.count(), 0);
        QVERIFY(f.prompts.m_Unexpected.isEmpty()); // no dialog opened
        QCOMPARE(f.window().UseFilters(), useFilters);
        QCOMPARE(f.Store().CountFiles(), 200);
        QVERIFY(f.window().IsBusy());
        QVERIFY(FinishWork(f.window()));
        // The run made the file's messages anew (and so of its text on disk).
        f.Tree().SetCurrentNode(command->needs == CNeeds::CurrentMessage  ? f.Store().Child(file, 0)
                                : command->needs == CNeeds::CurrentFolder ? f.Store().Parent(file)
                                                                          : file);
        if (command->needs == CNeeds::StaleFiles) {
            QVERIFY(!f.Store().IsStale(file));
            f.Store().SetStale(file, true);
        }
        if (command->needs == CNeeds::SummaryItem)
            f.window().ErrorSummary()->setCurrentIndex(1);
        f.window().UpdateControls();
        QVERIFY(f.window().Action(id)->isEnabled());
    }

    // Files that vanish, turn into folders or lose their bytes while the run is under way:
    // each gets its error node (or the messages of what it holds then), the run goes on.
    void filesThatChangeDuringARunGetErrorNodes()
    {
        Fixture f;
        SetWorkers(QStringLiteral("1"));
        f.AddSite(200, 200);
        const QList<CResultNode> nodes = f.Store().FileNodesInOrder();
        CResultNode vanished = nodes[nodes.size() - 1];
        CResultNode folder = nodes[nodes.size() - 2];
        CResultNode emptied = nodes[nodes.size() - 3];
        QVERIFY(f.StartAndWaitFor(5));
        QVERIFY(f.window().IsBusy());
        QVERIFY(QFile::remove(f.Store().GetNodePath(vanished)));
        QVERIFY(QFile::remove(f.Store().GetNodePath(folder)));
        QVERIFY(QDir().mkdir(f.Store().GetNodePath(folder)));
        QVERIFY(CTempFiles::WriteTo(f.Store().GetNodePath(emptied), QByteArray()));
        QVERIFY(FinishWork(f.window()));
        QCOMPARE(f.window().RunFlow().Progress().done, qsizetype(200));
        QCOMPARE(f.MessageTexts(vanished), QStringList{ErrorText(ENOENT)});
        QCOMPARE(f.MessageTexts(folder), QStringList{ErrorText(EISDIR)});
        QVERIFY(!f.MessageTexts(emptied).isEmpty()); // the empty text's own messages
        QCOMPARE(f.Store().GetNodeState(vanished), int(Kind::Error));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    // A file's new messages go into the tree in one step, with the text they were found in: a
    // message of a run over the edited buffer goes to its own place in the text, not to where
    // an older message of the same line and column has moved since.
    void aMessageOfANewRunGoesToItsPlace()
    {
        Fixture f;
        SetWorkers(QStringLiteral("1"));
        CResultNode node =
            f.AddFiles({{QStringLiteral("many.htm"), QByteArray("a&b\n").repeated(20000)}}).first();
        f.window().TidyNode(node); // loaded and checked: its messages' places are followed
        QVERIFY(FinishWork(f.window()));
        QVERIFY(f.window().EditedNode() == node);
        // A line above them all: every old place moves down one line.
        f.window().Editor()->Send(SCI_INSERTTEXT, 0, "\n");
        const auto messageAt = [&](int line) -> CResultNode {
            for (int i = 0; i < f.Store().ChildCount(node); ++i)
                if (f.Store().MessageOf(f.Store().Child(node, i)).Line == line)
                    return f.Store().Child(node, i);
            return {};
        };
        QVERIFY(messageAt(1));
        f.window().RunCommand(Cmd::TidyAll);
        QVERIFY(FinishWork(f.window()));
        QVERIFY(!messageAt(1) && messageAt(2)); // the new messages begin on line 2
        f.window().ShowNodeSource(messageAt(100));
        const auto start = f.window().Editor()->Send(SCI_GETSELECTIONSTART);
        QCOMPARE(int(f.window().Editor()->Send(SCI_LINEFROMPOSITION, start)), 99);
    }

    // Closing the window during a run asks nothing more than it would otherwise, and the
    // workers end with it.
    void quittingDuringARunStopsTheWorkers()
    {
        auto f = std::make_unique<Fixture>();
        SetWorkers(QStringLiteral("3"));
        f->AddSite(300, 400);
        f->window().show();
        // Closed as soon as the workers run: they may be done with every file long before
        // the window has shown the first results.
        f->window().RunCommand(Cmd::TidyAll);
        QVERIFY(QTest::qWaitFor([] { return !ChildProcesses().isEmpty(); }));
        QVERIFY(f->window().IsBusy());
        f->window().RunCommand(Cmd::Exit);
        QVERIFY(f->window().isHidden());
        QVERIFY(f->prompts.m_Messages.isEmpty());
        f.reset();
        QCOMPARE(ChildProcesses(), QStringList()); // no worker is left behind
    }
};

QTEST_MAIN(TestBulkRun)
#include "tst_bulkrun.moc"
