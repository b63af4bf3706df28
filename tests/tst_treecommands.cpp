// The tree maintenance commands run in the real window over real files: expanding,
// collapsing, dropping clean files, clearing the list and deleting files and messages.
#include "app/MainDialog.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"
#include "filters/FilterText.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QTest>

using Prompt::Answer;

namespace {
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";
// An unknown element (an error) and an unclosed one (a warning).
const QByteArray kErrorAndWarning =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>a "
    "<b>b</p>\n<zzz>x</zzz>\n</body>\n</html>\n";

struct Fixture : CWindowFixture
{
    CResultsTree& Tree() const { return *window().Tree(); }
    QList<QTreeWidgetItem*> Add(const QStringList& names, const QByteArray& bytes)
    {
        QStringList paths;
        for (const QString& name : names)
            paths << files.Write(name, bytes);
        prompts.QueueFiles(paths);
        window().OnAddFiles();
        FinishWork(window());
        QList<QTreeWidgetItem*> nodes;
        for (const QString& path : paths) {
            for (QTreeWidgetItem* node : Tree().FileNodesInOrder())
                if (Tree().GetNodePath(node) == path)
                    nodes << node;
        }
        return nodes;
    }
    // Tidies everything, then filters every message found, so that the next run of these
    // files leaves them clean.
    void FilterEveryMessage()
    {
        window().RunCommand(Cmd::TidyAll);
        FinishWork(window());
        for (QTreeWidgetItem* file : Tree().FileNodesInOrder())
            for (int i = 0; i < file->childCount(); ++i)
                window().Filters().Add(FilterTextOf(Tree().NodeText(file->child(i))), 1);
    }
    void Run(int id, QTreeWidgetItem* selected)
    {
        Tree().setCurrentItem(selected);
        window().RunCommand(id);
        FinishWork(window());
    }
    void Type(const char* text)
    {
        window().Editor()->Send(SCI_INSERTTEXT, static_cast<unsigned long>(0), text);
        QCoreApplication::processEvents(); // in case the refresh after a change is queued
    }
};
} // namespace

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
        if (answer >= 0)
            f.prompts.QueueAnswer(Answer(answer));
        f.window().RunCommand(Cmd::ClearFileList);
        QCOMPARE(f.prompts.m_Messages.size(), answer >= 0 ? 1 : 0);
        QVERIFY(f.prompts.AllUsed());
        QCOMPARE(f.Tree().CountFiles(), answer == int(Answer::No) ? files : 0);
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
        const QList<QTreeWidgetItem*> clean = f.Add({"one/a.htm", "one/b.htm", "two/c.htm"}, kClean);
        QTreeWidgetItem* one = clean[0]->parent();
        QTreeWidgetItem* two = clean[2]->parent();
        if (byDrop) {
            f.FilterEveryMessage();
            f.window().RunCommand(Cmd::TidyAll);
            FinishWork(f.window());
            for (QTreeWidgetItem* node : clean)
                QCOMPARE(f.Tree().GetNodeState(node), int(Kind::Clean));
            f.window().RunCommand(Cmd::DropCleanedFiles);
        } else {
            for (QTreeWidgetItem* node : clean)
                f.Run(Cmd::DeleteFile, node);
        }
        // Both folders stay, empty.
        QCOMPARE(f.Tree().CountFiles(), 0);
        QCOMPARE(one->childCount(), 0);
        QCOMPARE(two->childCount(), 0);
        QCOMPARE(one->parent(), two->parent());
        QVERIFY(f.window().Action(Cmd::ClearFileList)->isEnabled());

        const QList<QTreeWidgetItem*> later = f.Add({"three/x.htm", "three/y.htm"}, kErrorAndWarning);
        QCOMPARE(later.size(), 2);
        QTreeWidgetItem* three = later[0]->parent();
        QCOMPARE(three->parent(), one->parent());
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        for (QTreeWidgetItem* node : later)
            QCOMPARE(f.Tree().GetNodeState(node), int(Kind::Error));

        f.window().RunCommand(Cmd::ExpandAll);
        QVERIFY(three->isExpanded());
        for (QTreeWidgetItem* node : later)
            QVERIFY(!node->isExpanded());
        f.window().RunCommand(Cmd::ExpandErrors);
        for (QTreeWidgetItem* node : later)
            QVERIFY(node->isExpanded());
        f.window().RunCommand(Cmd::CollapseErrors);
        for (QTreeWidgetItem* node : later)
            QVERIFY(!node->isExpanded());
        QVERIFY(three->isExpanded());
        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Tree().FileNodesInOrder(), later);
    }

    void expandErrorsOpensOnlyWhatHasChildren()
    {
        Fixture f;
        const QList<QTreeWidgetItem*> files = f.Add({"site/a.htm", "site/b.htm"}, kErrorAndWarning);
        f.window().RunCommand(Cmd::ExpandErrors); // not tidied yet: no messages
        for (QTreeWidgetItem* node = files[0]->parent(); node; node = node->parent())
            QVERIFY(node->isExpanded());
        for (QTreeWidgetItem* node : files)
            QVERIFY(!node->isExpanded());
        // Nothing was expanded, so the messages of the next run stay folded away.
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        for (QTreeWidgetItem* node : files) {
            QVERIFY(node->childCount() > 0);
            QVERIFY(!node->isExpanded());
        }
    }

    void deleteMessageRecomputesTheFileState()
    {
        Fixture f;
        QTreeWidgetItem* file = f.Add({"a.htm"}, kErrorAndWarning).value(0);
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        auto messagesOf = [&](int kind) {
            QList<QTreeWidgetItem*> found;
            for (int i = 0; i < file->childCount(); ++i)
                if (f.Tree().GetNodeState(file->child(i)) == kind)
                    found << file->child(i);
            return found;
        };
        QVERIFY(!messagesOf(Kind::Warning).isEmpty());
        QVERIFY(!messagesOf(Kind::Error).isEmpty());
        QCOMPARE(f.Tree().GetNodeState(file), int(Kind::Error));

        // Commands on a node of the wrong kind, or on none, change nothing.
        const int count = f.Tree().NodeCount();
        f.Run(Cmd::DeleteMessage, file);
        f.Run(Cmd::DeleteMessage, file->parent());
        f.Run(Cmd::DeleteFile, file->child(0));
        f.Run(Cmd::DeleteFile, file->parent());
        f.Run(Cmd::DeleteMessage, nullptr);
        f.Run(Cmd::DeleteFile, nullptr);
        QCOMPARE(f.Tree().NodeCount(), count);

        for (QTreeWidgetItem* error : messagesOf(Kind::Error))
            f.Run(Cmd::DeleteMessage, error);
        QCOMPARE(f.Tree().GetNodeState(file), int(Kind::Warning));
        while (file->childCount() > 0)
            f.Run(Cmd::DeleteMessage, file->child(0));
        QCOMPARE(f.Tree().GetNodeState(file), int(Kind::Clean));
        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Tree().CountFiles(), 0);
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
        const QList<QTreeWidgetItem*> files = f.Add({"a.htm", "b.htm"}, kClean);
        const QString path = f.Tree().GetNodePath(files[0]);
        f.FilterEveryMessage();
        f.Run(Cmd::TidyThisFile, files[0]);
        QCOMPARE(f.window().EditedNode(), files[0]);
        QCOMPARE(f.Tree().GetNodeState(files[0]), int(Kind::Clean));
        if (modified)
            f.Type("<!-- edit -->\n");
        const QByteArray text = EditorBytes(*f.window().Editor());
        f.Add({"w.htm"}, kErrorAndWarning);
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QCOMPARE(f.Tree().CountFiles(), 3);

        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Tree().CountFiles(), 1); // the file with errors stays
        QCOMPARE(f.window().EditedNode(), nullptr);
        QCOMPARE(EditorBytes(*f.window().Editor()), text); // neither saved nor cleared
        QCOMPARE(CTempFiles::Read(path), kClean);
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QCOMPARE(f.window().EditedFile().Path, modified ? path : QString());
        QCOMPARE(f.window().Editor()->isHidden(), !modified);
        QCOMPARE(f.window().Action(Cmd::SaveCurrentFile)->isEnabled(), modified);

        // Another file's source: unsaved edits are asked about as usual, and kept on No.
        QTreeWidgetItem* other = f.Tree().FileNodesInOrder().value(0);
        if (modified)
            f.prompts.QueueAnswer(Answer::No);
        f.Run(Cmd::ShowSource, other->child(0));
        QCOMPARE(f.prompts.m_Messages.size(), modified ? 1 : 0);
        if (modified)
            QCOMPARE(f.prompts.m_Messages[0].text, QString::fromUtf8(Str::FileChanged));
        QCOMPARE(f.window().EditedNode(), other);
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    void dropCleanedSparesTheEditedFileWithWarnings()
    {
        Fixture f;
        QTreeWidgetItem* file = f.Add({"a.htm"}, kErrorAndWarning).value(0);
        f.Run(Cmd::TidyThisFile, file);
        f.Type("x");
        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Tree().CountFiles(), 1);
        QCOMPARE(f.window().EditedNode(), file);
        QCOMPARE(f.window().EditedFile().Path, f.Tree().GetNodePath(file));
        QVERIFY(!f.window().Editor()->isHidden());
    }

    void clearFileListLeavesTheEditorUsable()
    {
        Fixture f;
        QTreeWidgetItem* file = f.Add({"a.htm"}, kClean).value(0);
        const QString path = f.Tree().GetNodePath(file);
        f.Run(Cmd::TidyThisFile, file);
        f.window().RunCommand(Cmd::ClearFileList);
        QCOMPARE(f.Tree().NodeCount(), 0);
        QVERIFY(f.Tree().DirectoryIndex().isEmpty());
        QCOMPARE(f.window().EditedNode(), nullptr);
        for (int id : {Cmd::ClearFileList, Cmd::TidyAll, Cmd::ExpandAll})
            QVERIFY(!f.window().Action(id)->isEnabled());
        QCOMPARE(f.window().EditedFile().Path, path);
        QVERIFY(!f.window().Editor()->isHidden());
        QVERIFY(f.window().Editor()->isEnabled());

        f.Type("<!-- kept -->\n");
        QVERIFY(f.window().Action(Cmd::SaveCurrentFile)->isEnabled());
        f.window().RunCommand(Cmd::SaveCurrentFile);
        QCOMPARE(CTempFiles::Read(path), "<!-- kept -->\n" + kClean);
        QVERIFY(!f.window().IsModified());
        QVERIFY(f.prompts.m_Unexpected.isEmpty());

        // The same file added again is the buffer's file once more.
        QTreeWidgetItem* again = f.Add({"a.htm"}, "<!-- kept -->\n" + kClean).value(0);
        f.Run(Cmd::TidyThisFile, again);
        QCOMPARE(f.window().EditedFile().Path, path);
        QCOMPARE(f.window().EditedNode(), again);
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }
};

QTEST_MAIN(TestTreeCommands)
#include "tst_treecommands.moc"
