// SPDX-License-Identifier: MIT
// The tree maintenance commands run in the real window over real files: expanding,
// collapsing, dropping clean files, clearing the list and deleting files and messages.
#include "app/MainDialog.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QFile>
#include <QStatusBar>
#include <QTest>

using Prompt::Answer;

namespace {
// Tests that need the Clean state do not rely on this text alone: they call FilterEveryMessage
// first and then tidy again.
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";
// An unknown element (an error) and an unclosed one (a warning).
const QByteArray kErrorAndWarning =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>a "
    "<b>b</p>\n<zzz>x</zzz>\n</body>\n</html>\n";

// Each test builds its own, so the window, the list, the files and the queued answers of one test
// do not leak into the next.
struct Fixture : CWindowFixture
{
    CResultsTree& Tree() const { return *window().Tree(); }
    // Writes the files, then adds them through the window's own command, with the paths queued
    // beforehand as the file prompt's answer. The nodes come back in the order of `names`. A path
    // that did not reach the store leaves the result shorter, which is why callers check size() or
    // take value(0), a null node when nothing was added.
    QList<CResultNode> Add(const QStringList& names, const QByteArray& bytes)
    {
        QStringList paths;
        for (const QString& name : names)
            paths << files.Write(name, bytes);
        prompts.QueueFiles(paths);
        window().OnAddFiles();
        FinishWork(window());
        QList<CResultNode> nodes;
        // The outer loop runs over the paths so that callers may index the result by name,
        // whatever order the store keeps. It compares each path with each file: 300 files make
        // 90,000 comparisons.
        for (const QString& path : paths) {
            for (CResultNode node : Store().FileNodesInOrder())
                if (Store().GetNodePath(node) == path)
                    nodes << node;
        }
        return nodes;
    }
    // Tidies everything, then filters every message found, so that the next run of these
    // files leaves them clean.
    void FilterEveryMessage()
    {
        // The run is needed first because the filters are made from the texts it finds. The files
        // keep their present messages and state until they are tidied again, so a caller has to
        // start that second run itself. Files added afterwards can still get messages whose texts
        // were not seen here.
        window().RunCommand(Cmd::TidyAll);
        FinishWork(window());
        for (CResultNode file : Store().FileNodesInOrder())
            for (int i = 0; i < window().Store().ChildCount(file); ++i)
                window().Filters().Add(Store().MessageOf(Store().Child(file, i)).Text, 1);
    }
    // Makes the node current before running the command, since these commands act on the current
    // node. A null node stands for no selection. It returns after the work has finished, so the
    // caller can check the store at once.
    void Run(int id, CResultNode selected)
    {
        Tree().SetCurrentNode(selected);
        window().RunCommand(id);
        FinishWork(window());
    }
    // Inserts at position 0, the start of the buffer, wherever the caret is. The text typed is
    // therefore a prefix of what a later save writes.
    void Type(const char* text)
    {
        window().Editor()->Send(SCI_INSERTTEXT, static_cast<unsigned long>(0), text);
        QCoreApplication::processEvents(); // in case the refresh after a change is queued
    }
};
} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data fills the
// rows for the slot of the same name without that ending, which then runs once for each row.
class TestTreeCommands : public QObject
{
    Q_OBJECT
private slots:
    // Clearing more checked files than a screen shows at once asks first; No keeps them.
    void clearFileListAsksBeforeManyCheckedFiles_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("answer"); // -1: not asked
        // The first two rows each miss one of the two conditions, many files and checked ones, so
        // a question that depended on only one of them would fail here.
        QTest::newRow("a few checked") << 3 << true << -1;
        QTest::newRow("many, none checked") << 300 << false << -1;
        QTest::newRow("many checked, kept") << 300 << true << int(Answer::No);
        QTest::newRow("many checked, cleared") << 300 << true << int(Answer::Yes);
    }

    void clearFileListAsksBeforeManyCheckedFiles()
    {
        QFETCH(int, files);
        QFETCH(bool, checked);
        QFETCH(int, answer);
        Fixture f;
        QStringList names;
        for (int i = 0; i < files; ++i)
            names << QStringLiteral("site/p%1.htm").arg(i);
        f.Add(names, kClean);
        if (checked) {
            f.window().RunCommand(Cmd::TidyAll);
            FinishWork(f.window());
        }
        // An answer is queued only where a question is expected. AllUsed() below then shows that
        // it was really taken.
        if (answer >= 0)
            f.prompts.QueueAnswer(Answer(answer));
        f.window().RunCommand(Cmd::ClearFileList);
        QCOMPARE(f.prompts.m_Messages.size(), answer >= 0 ? 1 : 0);
        QVERIFY(f.prompts.AllUsed());
        // Only No keeps the list: the "kept" row expects 300 files, the other three expect 0.
        QCOMPARE(f.Store().CountFiles(), answer == int(Answer::No) ? files : 0);
    }

    // A folder left without files, by dropping or deleting them, must not stop the walks
    // from reaching the folders after it.
    void emptiedFolderDoesNotStopTheWalks_data()
    {
        QTest::addColumn<bool>("byDrop");
        QTest::newRow("dropped") << true;
        QTest::newRow("deleted") << false;
    }

    void emptiedFolderDoesNotStopTheWalks()
    {
        QFETCH(bool, byDrop);
        Fixture f;
        const QList<CResultNode> clean = f.Add({"one/a.htm", "one/b.htm", "two/c.htm"}, kClean);
        // The folder nodes are fetched while the files are still listed, because afterwards there
        // is no file node left to ask for its parent.
        CResultNode one = f.Store().Parent(clean[0]);
        CResultNode two = f.Store().Parent(clean[2]);
        if (byDrop) {
            // The filters take effect only in the run that follows. Without it the files would
            // keep their messages and the drop would pass them by.
            f.FilterEveryMessage();
            f.window().RunCommand(Cmd::TidyAll);
            FinishWork(f.window());
            for (CResultNode node : clean)
                QCOMPARE(f.Store().GetNodeState(node), int(Kind::Clean));
            f.window().RunCommand(Cmd::DropCleanedFiles);
        } else {
            // The nodes were collected before the first deletion, so this also relies on the
            // remaining ones staying valid while their siblings go.
            for (CResultNode node : clean)
                f.Run(Cmd::DeleteFile, node);
        }
        // Both folders stay, empty.
        QCOMPARE(f.Store().CountFiles(), 0);
        QCOMPARE(f.Store().ChildCount(one), 0);
        QCOMPARE(f.Store().ChildCount(two), 0);
        // A shared parent shows that both folders still hang in the tree, which a child count of 0
        // alone would not.
        QCOMPARE(f.Store().Parent(one), f.Store().Parent(two));
        // The folders left over are still something to clear, so the command stays enabled with no
        // files in the list.
        QVERIFY(f.window().Action(Cmd::ClearFileList)->isEnabled());

        const QList<CResultNode> later = f.Add({"three/x.htm", "three/y.htm"}, kErrorAndWarning);
        QCOMPARE(later.size(), 2);
        CResultNode three = f.Store().Parent(later[0]);
        // The new folder is a sibling of the emptied ones, so a walk over the list has to get past
        // them to reach it.
        QCOMPARE(f.Store().Parent(three), f.Store().Parent(one));
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        for (CResultNode node : later)
            QCOMPARE(f.Store().GetNodeState(node), int(Kind::Error));

        // Expand All opens every node, files with their messages too.
        f.window().RunCommand(Cmd::ExpandAll);
        QVERIFY(f.window().Tree()->IsExpanded(three));
        for (CResultNode node : later)
            QVERIFY(f.window().Tree()->IsExpanded(node));
        // Collapsing first makes sure that the open state checked next comes from ExpandErrors and
        // is not left over from ExpandAll.
        f.window().RunCommand(Cmd::CollapseErrors);
        f.window().RunCommand(Cmd::ExpandErrors);
        for (CResultNode node : later)
            QVERIFY(f.window().Tree()->IsExpanded(node));
        f.window().RunCommand(Cmd::CollapseErrors);
        for (CResultNode node : later)
            QVERIFY(!f.window().Tree()->IsExpanded(node));
        // Collapsing the errors folds the files only; the folder around them stays open.
        QVERIFY(f.window().Tree()->IsExpanded(three));
        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Store().FileNodesInOrder(), later);
    }

    void expandErrorsOpensOnlyWhatHasChildren()
    {
        Fixture f;
        const QList<CResultNode> files = f.Add({"site/a.htm", "site/b.htm"}, kErrorAndWarning);
        f.window().RunCommand(Cmd::ExpandErrors); // not tidied yet: no messages
        // Climbs from the folder through its ancestors and ends at the null node above the topmost
        // one.
        for (CResultNode node = f.Store().Parent(files[0]); node; node = f.Store().Parent(node))
            QVERIFY(f.window().Tree()->IsExpanded(node));
        for (CResultNode node : files)
            QVERIFY(!f.window().Tree()->IsExpanded(node));
        // Nothing was expanded, so the messages of the next run stay folded away.
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        for (CResultNode node : files) {
            // Without messages the check below would prove nothing, as a file with no children is
            // not expanded anyway.
            QVERIFY(f.Store().ChildCount(node) > 0);
            QVERIFY(!f.window().Tree()->IsExpanded(node));
        }
    }

    void deleteMessageRecomputesTheFileState()
    {
        Fixture f;
        CResultNode file = f.Add({"a.htm"}, kErrorAndWarning).value(0);
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        // Looks the messages up afresh on each call and returns a list of its own, so a caller can
        // delete nodes while going through the result.
        auto messagesOf = [&](int kind) {
            QList<CResultNode> found;
            for (int i = 0; i < f.Store().ChildCount(file); ++i)
                if (f.Store().GetNodeState(f.Store().Child(file, i)) == kind)
                    found << f.Store().Child(file, i);
            return found;
        };
        QVERIFY(!messagesOf(Kind::Warning).isEmpty());
        QVERIFY(!messagesOf(Kind::Error).isEmpty());
        QCOMPARE(f.Store().GetNodeState(file), int(Kind::Error));

        // Commands on a node of the wrong kind, or on none, change nothing.
        const int count = f.Store().NodeCount();
        // DeleteMessage is tried on a file and a folder, DeleteFile on a message and a folder, and
        // both on no node. The node count covers messages, files and folders alike, so any removal
        // would show.
        f.Run(Cmd::DeleteMessage, file);
        f.Run(Cmd::DeleteMessage, f.Store().Parent(file));
        f.Run(Cmd::DeleteFile, f.Store().Child(file, 0));
        f.Run(Cmd::DeleteFile, f.Store().Parent(file));
        f.Run(Cmd::DeleteMessage, {});
        f.Run(Cmd::DeleteFile, {});
        QCOMPARE(f.Store().NodeCount(), count);

        // The list is made once, before the first deletion. With the errors gone, the warnings
        // that remain decide the file's state, with no new run.
        for (CResultNode error : messagesOf(Kind::Error))
            f.Run(Cmd::DeleteMessage, error);
        QCOMPARE(f.Store().GetNodeState(file), int(Kind::Warning));
        // Takes the first child each time because the indexes shift after a deletion. The loop
        // ends only if each command really removes a message.
        while (f.Store().ChildCount(file) > 0)
            f.Run(Cmd::DeleteMessage, f.Store().Child(file, 0));
        QCOMPARE(f.Store().GetNodeState(file), int(Kind::Clean));
        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Store().CountFiles(), 0);
    }

    // Dropping the file in the editor: an unmodified buffer lets it go and the editor hides;
    // unsaved edits keep their file, and only the link to the node goes.
    void dropCleanedWithTheFileInTheEditor_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("unmodified") << false;
        QTest::newRow("modified") << true;
    }

    void dropCleanedWithTheFileInTheEditor()
    {
        QFETCH(bool, modified);
        Fixture f;
        const QList<CResultNode> files = f.Add({"a.htm", "b.htm"}, kClean);
        const QString path = f.Store().GetNodePath(files[0]);
        f.FilterEveryMessage();
        // Tidying the single file also brings it into the editor, which the rest of the test
        // builds on.
        f.Run(Cmd::TidyThisFile, files[0]);
        QCOMPARE(f.window().EditedNode(), files[0]);
        QCOMPARE(f.Store().GetNodeState(files[0]), int(Kind::Clean));
        if (modified)
            f.Type("<!-- edit -->\n");
        // Taken after the edit, so the comparison below covers the unsaved text in the modified
        // row.
        const QByteArray text = EditorBytes(*f.window().Editor());
        // Added only after the filters were made; otherwise its messages would be filtered too and
        // it would be dropped with the others.
        f.Add({"w.htm"}, kErrorAndWarning);
        // This run is also what makes b.htm clean, since it was last tidied before the filters
        // existed.
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QCOMPARE(f.Store().CountFiles(), 3);

        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Store().CountFiles(), 1); // the file with errors stays
        QVERIFY(f.window().EditedNode().IsNull());
        QCOMPARE(EditorBytes(*f.window().Editor()), text); // neither saved nor cleared
        QCOMPARE(CTempFiles::Read(path), kClean);
        QVERIFY(f.prompts.m_Messages.isEmpty());
        // In the unmodified row the editor forgets the path as well, while its text is merely
        // hidden.
        QCOMPARE(f.window().EditedFile().Path, modified ? path : QString());
        QCOMPARE(f.window().Editor()->isHidden(), !modified);
        QCOMPARE(f.window().Action(Cmd::SaveCurrentFile)->isEnabled(), modified);

        // Another file's source: unsaved edits are asked about as usual, and kept on No.
        CResultNode other = f.Store().FileNodesInOrder().value(0);
        if (modified)
            f.prompts.QueueAnswer(Answer::No);
        // The command is run on a message, yet the node linked to the editor afterwards is the
        // message's file.
        f.Run(Cmd::ShowSource, f.Store().Child(other, 0));
        QCOMPARE(f.prompts.m_Messages.size(), modified ? 1 : 0);
        if (modified)
            QCOMPARE(f.prompts.m_Messages[0].text, QString::fromUtf8(Str::FileChanged));
        QCOMPARE(f.window().EditedNode(), other);
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    // The edited file still has its messages, so it is not clean: the drop leaves both the file
    // and its link to the editor alone, unsaved edits or not.
    void dropCleanedSparesTheEditedFileWithWarnings()
    {
        Fixture f;
        CResultNode file = f.Add({"a.htm"}, kErrorAndWarning).value(0);
        f.Run(Cmd::TidyThisFile, file);
        f.Type("x");
        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Store().CountFiles(), 1);
        QCOMPARE(f.window().EditedNode(), file);
        QCOMPARE(f.window().EditedFile().Path, f.Store().GetNodePath(file));
        QVERIFY(!f.window().Editor()->isHidden());
    }

    // Delete on a folder takes its files off the list (not off the disk) and says so; the file
    // in the editor keeps its text.
    void deleteOnAFolderRemovesItsFiles()
    {
        Fixture f;
        const QList<CResultNode> inner = f.Add({"site/a/x.htm", "site/a/y.htm"}, kClean);
        const QList<CResultNode> other = f.Add({"site/b/z.htm"}, kClean);
        const QString path = f.Store().GetNodePath(inner[0]);
        f.Run(Cmd::ShowSource, inner[0]);
        QCOMPARE(f.window().EditedNode(), inner[0]);
        // The key press below goes to the tree widget itself, so the window has to be on screen
        // and the tree focused first.
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        f.Tree().setFocus();
        f.Tree().SetCurrentNode(f.Store().Parent(inner[0]));
        // The selection was set directly, so the commands' enabled states are brought up to date
        // before the key is pressed.
        f.window().UpdateControls();
        QTest::keyClick(&f.Tree(), Qt::Key_Delete);
        QCOMPARE(f.Store().FileNodesInOrder(), other);
        QVERIFY(f.window().EditedNode().IsNull());
        QCOMPARE(f.window().EditedFile().Path, path);
        QVERIFY(QFile::exists(path));
        // Only the end of the message is compared. The count is 2, for x.htm and y.htm; z.htm lies
        // in the sibling folder.
        QVERIFY2(f.window().StatusBar()->currentMessage().endsWith(
                     QStringLiteral(": 2 files removed from the list")),
                 qPrintable(f.window().StatusBar()->currentMessage()));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void clearFileListLeavesTheEditorUsable()
    {
        Fixture f;
        CResultNode file = f.Add({"a.htm"}, kClean).value(0);
        const QString path = f.Store().GetNodePath(file);
        f.Run(Cmd::TidyThisFile, file);
        f.window().RunCommand(Cmd::ClearFileList);
        // Clearing removes the folders too, unlike dropping or deleting files, which leaves empty
        // ones behind. That is why ClearFileList is disabled below.
        QCOMPARE(f.Store().NodeCount(), 0);
        QVERIFY(f.Store().DirectoryIndex().isEmpty());
        QVERIFY(f.window().EditedNode().IsNull());
        for (int id : {Cmd::ClearFileList, Cmd::TidyAll, Cmd::ExpandAll})
            QVERIFY(!f.window().Action(id)->isEnabled());
        // The editor keeps its file and stays visible even though the buffer is unmodified,
        // whereas dropping a clean file hides it.
        QCOMPARE(f.window().EditedFile().Path, path);
        QVERIFY(!f.window().Editor()->isHidden());
        QVERIFY(f.window().Editor()->isEnabled());

        f.Type("<!-- kept -->\n");
        QVERIFY(f.window().Action(Cmd::SaveCurrentFile)->isEnabled());
        f.window().RunCommand(Cmd::SaveCurrentFile);
        // The path held by the editor is enough to save; no node in the list is needed.
        QCOMPARE(CTempFiles::Read(path), "<!-- kept -->\n" + kClean);
        QVERIFY(!f.window().IsModified());
        QVERIFY(f.prompts.m_Unexpected.isEmpty());

        // The same file added again is the buffer's file once more.
        CResultNode again = f.Add({"a.htm"}, "<!-- kept -->\n" + kClean).value(0);
        // The file was written again with the same bytes the save had left, so buffer and disk
        // agree and no question is expected. The editor is linked to the new node.
        f.Run(Cmd::TidyThisFile, again);
        QCOMPARE(f.window().EditedFile().Path, path);
        QCOMPARE(f.window().EditedNode(), again);
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included at the end, after the declaration.
QTEST_MAIN(TestTreeCommands)
#include "tst_treecommands.moc"
