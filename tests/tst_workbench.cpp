// SPDX-License-Identifier: MIT
// The window as a workbench, over real files and the real Tidy: the Problems view beside the
// tree, a single click that shows a message's place when that asks nothing, and files that
// change on disk marked as stale, checked again on their own, and offered to the editor.
#include "app/MainDialog.h"
#include "app/TidyRunFlow.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "resources/WorkbenchStrings.h"
#include "results/DiskWatch.h"
#include "results/ReportLoader.h"
#include "results/ResultsCache.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/WindowFixture.h"
#include "views/ProblemsModel.h"
#include "views/ProblemsView.h"
#include "views/ResultsTree.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

using Prompt::Answer;

namespace {
// An unknown element (an error) and an unclosed one (a warning) on lines 7 and 8.
const QByteArray kErrorAndWarning =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>a "
    "<b>b</p>\n<zzz>x</zzz>\n</body>\n</html>\n";
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";

struct Fixture : CWindowFixture
{
    QList<CResultNode> nodes;

    explicit Fixture(int files = 2)
    {
        QList<QPair<QString, QByteArray>> named;
        for (int i = 0; i < files; ++i)
            named.append({QStringLiteral("p%1.html").arg(i), i == files - 1 ? kClean : kErrorAndWarning});
        nodes = AddFiles(named);
        window().RunCommand(Cmd::TidyAll);
        FinishWork(window());
        window().DiskWatch().Follow(); // at once, not once the list has settled
    }
    QString PathOf(int i) const { return Store().GetNodePath(nodes[i]); }
    CProblemsView& Problems() const { return *window().ProblemsView(); }
    CProblemsModel& Model() const { return Problems().Model(); }
    void ShowProblems()
    {
        window().show();
        window().RunCommand(Cmd::ShowProblems);
        QVERIFY(window().ProblemsDock()->isVisible());
    }
    // The row of the first message of a file whose text holds `part`.
    QModelIndex RowOf(const QString& part) const
    {
        for (int row = 0; row < Model().rowCount(); ++row)
            if (Model().index(row, CProblemList::TextColumn).data().toString().contains(part))
                return Model().index(row, CProblemList::TextColumn);
        return {};
    }
    qint64 SelectionLine() const
    {
        return window().Editor()->Send(SCI_LINEFROMPOSITION, window().Editor()->Send(SCI_GETSELECTIONSTART)) +
               1;
    }
};
} // namespace

class TestWorkbench : public QObject
{
    Q_OBJECT
private slots:
    // A second view of the store: its rows, counts and narrowing follow the tree's messages,
    // live while it is shown.
    void problemsViewFollowsTheStore()
    {
        Fixture f;
        QVERIFY(!f.window().ProblemsShown());
        f.ShowProblems();
        QVERIFY(f.window().Action(Cmd::ShowProblems)->isChecked());
        int shown = 0;
        for (CResultNode file : f.Store().FileNodesInOrder())
            shown += f.Store().ChildCount(file);
        QCOMPARE(f.Model().rowCount(), shown);
        const CResultCounts& counts = f.Store().Counts();
        QCOMPARE(f.Problems().Counts()->text(), QStringLiteral("%1 errors, %2 warnings, %3 notes (%4 of %4)")
                                                    .arg(counts.Errors())
                                                    .arg(counts.Warnings())
                                                    .arg(counts.Notes())
                                                    .arg(shown));
        const QModelIndex key = f.Model().index(0, CProblemList::KeyColumn);
        QVERIFY(!key.data().toString().isEmpty());
        QCOMPARE(key.data().toString().toLatin1(),
                 f.Store().KeyOf(*f.Store().Message(f.Model().NodeOf(key))));
        f.Problems().List()->sortByColumn(CProblemList::KindColumn, Qt::DescendingOrder);
        QCOMPARE(f.Model().index(0, CProblemList::KindColumn).data(CProblemsModel::KindRole).toInt(),
                 int(Kind::Error));
        QTest::keyClicks(f.Problems().SearchField(), QStringLiteral("ZZZ"));
        QVERIFY(f.Model().rowCount() > 0 && f.Model().rowCount() < shown);
        for (int row = 0; row < f.Model().rowCount(); ++row)
            QVERIFY(f.Model()
                        .index(row, CProblemList::TextColumn)
                        .data()
                        .toString()
                        .contains(QStringLiteral("zzz")));
        f.Problems().SearchField()->clear();
        f.Problems().ErrorsOnly()->setChecked(true);
        QCOMPARE(f.Problems().Counts()->text(),
                 QStringLiteral("%1 errors, 0 warnings, 0 notes (%1 of %2)").arg(counts.Errors()).arg(shown));
        f.Problems().ErrorsOnly()->setChecked(false);
        // A change of the store reaches the rows soon after.
        f.window().Tree()->SetCurrentNode(f.Store().Child(f.nodes[0], 0));
        f.window().RunCommand(Cmd::DeleteMessage);
        QTRY_COMPARE(f.Model().rowCount(), shown - 1);
        // Hidden, it is left alone; shown again, it is made anew.
        f.window().RunCommand(Cmd::ShowProblems);
        f.window().RunCommand(Cmd::ClearFileList);
        QVERIFY(f.Model().IsPending());
        f.window().RunCommand(Cmd::ShowProblems);
        QCOMPARE(f.Model().rowCount(), 0);
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    // Choosing a row shows its place when that asks nothing; anything that would ask is
    // left to Enter and double-click, which ask as before.
    void choosingARowShowsItsPlaceWhenThatAsksNothing_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("buffer unchanged") << false;
        QTest::newRow("buffer modified") << true;
    }

    void choosingARowShowsItsPlaceWhenThatAsksNothing()
    {
        QFETCH(bool, modified);
        Fixture f(3);
        QVERIFY(f.window().LoadFileIntoBuffer(f.PathOf(2), f.nodes[2]));
        if (modified)
            f.window().Editor()->Send(SCI_INSERTTEXT, 0, "x");
        f.ShowProblems();
        const QModelIndex zzz = f.RowOf(QStringLiteral("<zzz>"));
        f.Problems().List()->setCurrentIndex(zzz);
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QCOMPARE(f.window().EditedFile().Path,
                 modified ? f.PathOf(2) : f.Store().GetNodePath({f.Model().NodeOf(zzz).node}));
        if (!modified)
            QCOMPARE(f.SelectionLine(), 8);
        // Enter asks what it always asked.
        if (modified)
            f.prompts.QueueAnswer(Answer::No);
        f.Problems().List()->setFocus();
        QTest::keyClick(f.Problems().List(), Qt::Key_Return);
        QCOMPARE(f.prompts.m_Messages.size(), modified ? 1 : 0);
        QCOMPARE(f.SelectionLine(), 8);
        QCOMPARE(f.window().Tree()->CurrentNode(), f.Model().NodeOf(f.Problems().List()->currentIndex()));
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    void aClickInTheTreePreviewsToo()
    {
        Fixture f;
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        CResultsTree& tree = *f.window().Tree();
        tree.ExpandAll();
        const CResultNode message = f.Store().Child(f.nodes[0], 1);
        tree.ScrollToNode(message);
        const QPoint on = tree.NodeRect(message).topLeft() + QPoint(30, 5); // on its text
        QVERIFY(tree.viewport()->rect().contains(on));
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, on);
        QCOMPARE(f.window().EditedFile().Path, f.PathOf(0));
        QCOMPARE(f.SelectionLine(), f.Store().Message(message)->line);
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    // Whether by the system's watcher or by the poll, a file whose text changes is stale
    // (its messages kept, dimmed, and said so), and fresh again when its text comes back.
    void filesChangedOnDiskAreStale_data()
    {
        QTest::addColumn<bool>("polled");
        QTest::newRow("watched") << false;
        QTest::newRow("polled") << true;
    }

    void filesChangedOnDiskAreStale()
    {
        QFETCH(bool, polled);
        Fixture f;
        if (polled) {
            f.window().DiskWatch().SetWatchLimit(0);
            f.window().DiskWatch().SetPoll(20, 10);
            f.window().DiskWatch().Follow();
            QCOMPARE(f.window().DiskWatch().PolledCount(), 2);
            QTest::qWait(100); // the poll learns the files' versions first
        }
        const int messages = f.Store().ChildCount(f.nodes[0]);
        QVERIFY(CTempFiles::WriteTo(f.PathOf(0), kClean));
        CTempFiles::Touch(f.PathOf(0), 5);
        QTRY_VERIFY(f.Store().IsStale(f.nodes[0]));
        QVERIFY(!f.Store().IsStale(f.nodes[1]));
        QCOMPARE(f.Store().ChildCount(f.nodes[0]), messages);
        const QModelIndex file = f.window().Tree()->Model().IndexOf(f.nodes[0]);
        QVERIFY(file.data(Qt::ToolTipRole).toString().contains(QString::fromUtf8(Str::ChangedOnDisk)));
        QVERIFY(file.data(Qt::ForegroundRole).isValid());
        QTRY_VERIFY(f.window()
                        .Action(Cmd::TidyStale)
                        ->isEnabled()); // the enabled states follow the counts soon after
        QVERIFY(CTempFiles::WriteTo(f.PathOf(0), kErrorAndWarning));
        CTempFiles::Touch(f.PathOf(0), 10);
        QTRY_VERIFY(!f.Store().IsStale(f.nodes[0]));
        QVERIFY(!file.data(Qt::ForegroundRole).isValid());
        // Deleted: what the messages describe is no longer there.
        QVERIFY(QFile::remove(f.PathOf(1)));
        QTRY_VERIFY(f.Store().IsStale(f.nodes[1]));
    }

    // One command checks the stale files again, and only them.
    void tidyChangedFilesChecksOnlyThem()
    {
        Fixture f(4);
        QVERIFY(CTempFiles::WriteTo(f.PathOf(1), kClean));
        QTRY_VERIFY(f.Store().IsStale(f.nodes[1]));
        f.window().RunCommand(Cmd::TidyStale);
        QCOMPARE(f.window().RunFlow().Progress().total, 1);
        QVERIFY(FinishWork(f.window()));
        QVERIFY(!f.Store().IsStale(f.nodes[1]));
        QCOMPARE(f.window().Tree()->Model().IndexOf(f.nodes[1]).data(NodeStateRole),
                 f.window().Tree()->Model().IndexOf(f.nodes[3]).data(NodeStateRole)); // as the clean page
        QCOMPARE(f.Store().GetNodeState(f.nodes[0]), int(Kind::Error));
        QVERIFY(!f.window().Action(Cmd::TidyStale)->isEnabled());
    }

    // The editor's file, changed on disk, is offered at once with the question opening its
    // node would ask; No is the answer for that version of it.
    void theEditorsFileOffersItsNewerCopyAtOnce()
    {
        Fixture f;
        QVERIFY(f.window().LoadFileIntoBuffer(f.PathOf(0), f.nodes[0]));
        f.prompts.QueueAnswer(Answer::No);
        QVERIFY(CTempFiles::WriteTo(f.PathOf(0), "<p>one</p>\n"));
        CTempFiles::Touch(f.PathOf(0), 5);
        QTRY_COMPARE(f.prompts.m_Messages.size(), 1);
        QVERIFY(f.prompts.m_Messages[0].text.contains(QStringLiteral("is newer than contents of buffer")));
        QCOMPARE(EditorBytes(*f.window().Editor()), kErrorAndWarning);
        QTest::qWait(200);
        QCOMPARE(f.prompts.m_Messages.size(), 1); // that version is not asked about again
        f.prompts.QueueAnswer(Answer::Yes);
        QVERIFY(CTempFiles::WriteTo(f.PathOf(0), "<p>two</p>\n"));
        CTempFiles::Touch(f.PathOf(0), 10);
        QTRY_COMPARE(EditorBytes(*f.window().Editor()), QByteArray("<p>two</p>\n"));
        QCOMPARE(f.prompts.m_Messages.size(), 2);
        QVERIFY(!f.window().IsModified());
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    // A CI job's report, checked in another checkout, shown over the person's own: every file
    // below the folder picked, with the job's messages, and the one edited since marked so.
    void openReportShowsACheckersReport()
    {
        CWindowFixture f;
        for (const QString& side : {QStringLiteral("ci"), QStringLiteral("mine")}) {
            f.files.Write(side + QStringLiteral("/site/a.html"), kErrorAndWarning);
            f.files.Write(side + QStringLiteral("/site/b.html"), kClean);
        }
        QVERIFY(CTempFiles::WriteTo(f.files.PathOf(QStringLiteral("mine/site/b.html")), kErrorAndWarning));
        const CCheckerRun run = RunChecker({"--format=json", "site"}, f.files.PathOf(QStringLiteral("ci")));
        const QString report = f.files.Write(QStringLiteral("report.json"), run.out);
        const QString mine = f.files.PathOf(QStringLiteral("mine"));
        f.prompts.QueueFile(report);
        f.prompts.QueueFile(mine);
        f.window().RunCommand(Cmd::OpenReport);
        QTRY_VERIFY(!f.window().ReportLoader().IsLoading());
        QCOMPARE(f.prompts.m_FileRequests.size(), 2);
        QCOMPARE(f.prompts.m_FileRequests[1].mode, Prompt::FileRequest::Mode::OpenFolder);
        const CResultNode a = f.FileNode(mine + QStringLiteral("/site/a.html"));
        const CResultNode b = f.FileNode(mine + QStringLiteral("/site/b.html"));
        QVERIFY(a && b);
        QCOMPARE(f.Store().CountFiles(), 2);
        QCOMPARE(f.Store().GetNodeState(a), int(Kind::Error));
        QVERIFY(f.MessageTexts(a).join(u'\n').contains(QStringLiteral("<zzz> is not recognized!")));
        QCOMPARE(f.Store().Origin(b), int(FileOrigin::Report));
        QTRY_VERIFY(f.Store().IsStale(b));
        QVERIFY(!f.Store().IsStale(a));
        QTRY_COMPARE(f.window().statusBar()->currentMessage(),
                     QStringLiteral("2 files from the report, 1 of them changed on disk since."));
        const QModelIndex node = f.window().Tree()->Model().IndexOf(a);
        QVERIFY(node.data(Qt::ToolTipRole).toString().contains(QString::fromUtf8(Str::FromReport)));
        // Checked here, the file's messages are its own again.
        f.window().RunCommand(Cmd::TidyStale);
        QVERIFY(FinishWork(f.window()));
        QVERIFY(!f.Store().IsStale(b));
        QCOMPARE(f.Store().Origin(b), int(FileOrigin::Checked));
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    // A report that cannot be taken is named with why, and the list stays as it was.
    void openReportRefusesABrokenOne()
    {
        Fixture f;
        const QString report = f.files.Write(QStringLiteral("report.json"), "{\"format\": \"sarif\"}");
        f.prompts.QueueFile(report);
        f.prompts.QueueFile(f.files.PathOf(QString()));
        const QStringList before = f.MessageTexts(f.nodes[0]);
        f.window().RunCommand(Cmd::OpenReport);
        QTRY_COMPARE(f.prompts.m_Messages.size(), 1);
        QCOMPARE(f.prompts.m_Messages[0].text,
                 QStringLiteral("The report\n%1\ncould not be read:\nit is not a quillmark-check report")
                     .arg(report));
        QCOMPARE(f.Store().CountFiles(), 2);
        QCOMPARE(f.MessageTexts(f.nodes[0]), before);
        // Cancelled at the folder: nothing read, nothing said.
        f.prompts.m_Messages.clear();
        f.prompts.QueueFile(report);
        f.prompts.QueueFile(QString());
        f.window().RunCommand(Cmd::OpenReport);
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QVERIFY(f.prompts.AllUsed());
    }

    // The next start shows the last run's results at once, marked so, and the files edited
    // in between as changed on disk.
    void resultsOfTheLastRunComeBack()
    {
        Fixture f;
        const QStringList before = f.MessageTexts(f.nodes[0]);
        QVERIFY(f.window().close());
        QVERIFY(CTempFiles::WriteTo(f.PathOf(1), kErrorAndWarning));
        f.Restart();
        QCOMPARE(f.Store().CountFiles(), 2);
        QTRY_VERIFY(!f.window().ResultsCache().IsLoading());
        const CResultNode first = f.FileNode(f.files.PathOf(QStringLiteral("p0.html")));
        const CResultNode second = f.FileNode(f.files.PathOf(QStringLiteral("p1.html")));
        QCOMPARE(f.MessageTexts(first), before);
        QCOMPARE(f.Store().Origin(first), int(FileOrigin::LastRun));
        QVERIFY(f.window()
                    .Tree()
                    ->Model()
                    .IndexOf(first)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QString::fromUtf8(Str::FromLastRun)));
        QTRY_VERIFY(f.Store().IsStale(second));
        QVERIFY(!f.Store().IsStale(first));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    // A cache that cannot be read is left out with a note in the status line.
    void anUnreadableCacheIsNoted()
    {
        Fixture f;
        QVERIFY(f.window().close());
        const QString cache = f.window().ResultsCache().Path();
        QVERIFY(CTempFiles::WriteTo(cache, CTempFiles::Read(cache).left(100)));
        f.Restart();
        QTRY_VERIFY(f.window().statusBar()->currentMessage().startsWith(
            QStringLiteral("The results of the last run could not be read (it is not JSON")));
        QCOMPARE(f.Store().CountFiles(), 2);
        QCOMPARE(f.Store().GetNodeState(f.FileNode(f.PathOf(0))), 0);
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }
};

QTEST_MAIN(TestWorkbench)
#include "tst_workbench.moc"
