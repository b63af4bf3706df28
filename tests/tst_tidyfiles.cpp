// Adding files, tidying one or all of them, and showing a message's place in the text.
#include "app/MainDialog.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "document/EditorText.h"
#include "filters/ErrorSummaryCombo.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "results/ResultsTree.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>

using Prompt::Answer;

namespace {
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";
const QByteArray kBroken = "<html><head><title>t</title></head><body>\n<zzz>x</zzz>\n</body></html>\n";

QTreeWidgetItem* FindFile(const CResultsTree& tree, const QString& path)
{
    for (QTreeWidgetItem* node : tree.FileNodesInOrder()) {
        if (tree.GetNodePath(node) == path)
            return node;
    }
    return nullptr;
}

struct Fixture
{
    CTestSettings settings;
    CTempFiles files;
    CScriptedPrompts prompts;
    CMainDialog window{&prompts};

    QTreeWidgetItem* Add(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.Write(name, bytes);
        prompts.QueueFiles({path});
        window.OnAddFiles();
        return FindFile(*window.Tree(), path);
    }
    QStringList Messages(QTreeWidgetItem* node) const
    {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << window.Tree()->NodeText(node->child(i));
        return texts;
    }
    void Select(QTreeWidgetItem* node) { window.Tree()->setCurrentItem(node); }
    QByteArray Text() const { return EditorBytes(*window.Editor()); }
    int SelectionStart() const
    {
        return int(window.Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    }
    int SelectionEnd() const
    {
        return int(window.Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    }
};
} // namespace

class TestTidyFiles : public QObject
{
    Q_OBJECT
private slots:
    void addingFilesPlacesThemAndRemembersTheFolder()
    {
        Fixture f;
        const QStringList paths = {f.files.Write("site/a.htm", kClean), f.files.Write("site/b.htm", kClean),
                                   f.files.Write("other/c.htm", kClean)};
        f.prompts.QueueFiles(paths);
        f.window.OnAddFiles();
        QCOMPARE(f.window.Tree()->CountFiles(), 3);
        for (const QString& path : paths) {
            QTreeWidgetItem* node = FindFile(*f.window.Tree(), path);
            QVERIFY(node);
            QCOMPARE(f.window.Tree()->GetNodePath(node), path);
            QCOMPARE(f.window.Tree()->GetNodeState(node), 0);
        }
        QVERIFY(f.window.Progress()->isHidden());
        CRegistryString folder(Str::PathValue);
        folder.Load();
        QCOMPARE(folder.m_Text, f.files.PathOf("other/"));
        QVERIFY(f.window.Action(Cmd::TidyAll)->isEnabled());
        // Cancelling adds nothing.
        f.prompts.QueueFiles({});
        f.window.OnAddFiles();
        QCOMPARE(f.window.Tree()->CountFiles(), 3);
        QCOMPARE(f.prompts.m_FileRequests.last().directory, f.files.PathOf("other/"));
    }

    void tidyThisFileUsesTheUnsavedText()
    {
        Fixture f;
        QTreeWidgetItem* node = f.Add("a.htm", kClean);
        f.Select(node);
        f.window.RunCommand(Cmd::TidyThisFile);
        QCOMPARE(f.window.EditedFile().Path, f.window.Tree()->GetNodePath(node));
        QCOMPARE(f.window.Tree()->GetNodeState(node), 3);
        f.window.Editor()->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(0),
                                         "<zzz>");
        f.window.RunCommand(Cmd::RetidyText);
        QCOMPARE(f.window.Tree()->GetNodeState(node), 5);
        QVERIFY(f.window.IsModified());
        QCOMPARE(CTempFiles::Read(f.window.EditedFile().Path), kClean);
    }

    void tidyAnotherFileSettlesTheBuffer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("loadsOther");
        QTest::addColumn<bool>("firstSaved");
        QTest::newRow("cancel") << int(Answer::Cancel) << false << false;
        QTest::newRow("no") << int(Answer::No) << true << false;
        QTest::newRow("yes") << int(Answer::Yes) << true << true;
    }

    void tidyAnotherFileSettlesTheBuffer()
    {
        QFETCH(int, answer);
        QFETCH(bool, loadsOther);
        QFETCH(bool, firstSaved);
        Fixture f;
        QTreeWidgetItem* first = f.Add("a.htm", kClean);
        QTreeWidgetItem* second = f.Add("b.htm", kBroken);
        f.Select(first);
        f.window.RunCommand(Cmd::TidyThisFile);
        f.window.Editor()->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(0),
                                         "X");
        f.prompts.QueueAnswer(Answer(answer));
        f.Select(second);
        f.window.RunCommand(Cmd::TidyThisFile);
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QCOMPARE(f.prompts.m_Messages[0].text, QString::fromUtf8(Str::FileChanged));
        const QString secondPath = f.window.Tree()->GetNodePath(second);
        QCOMPARE(f.window.EditedFile().Path == secondPath, loadsOther);
        QCOMPARE(f.window.Tree()->GetNodeState(second), loadsOther ? 5 : 0);
        QCOMPARE(CTempFiles::Read(f.window.Tree()->GetNodePath(first)) == QByteArray("X") + kClean,
                 firstSaved);
        if (loadsOther)
            QVERIFY(!f.window.IsModified());
    }

    void aDeletedFileGetsAnErrorNode()
    {
        Fixture f;
        QTreeWidgetItem* kept = f.Add("kept.htm", kClean);
        QTreeWidgetItem* gone = f.Add("gone.htm", kClean);
        f.Select(kept);
        f.window.RunCommand(Cmd::TidyThisFile);
        QFile::remove(f.window.Tree()->GetNodePath(gone));
        f.Select(gone);
        f.window.RunCommand(Cmd::TidyThisFile);
        QCOMPARE(f.Messages(gone), QStringList{ErrorText(ENOENT)});
        QCOMPARE(f.window.Tree()->GetNodeState(gone), 5);
        QCOMPARE(f.window.EditedFile().Path, f.window.Tree()->GetNodePath(kept));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void tidyAllWalksEveryFileAndTidiesTheBuffersText()
    {
        Fixture f;
        QTreeWidgetItem* b = f.Add("z/b.htm", kBroken);
        QTreeWidgetItem* a = f.Add("a/a.htm", kClean);
        QTreeWidgetItem* c = f.Add("a/deep/c.htm", kBroken);
        f.Select(a);
        f.window.RunCommand(Cmd::TidyThisFile);
        f.window.Editor()->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(0),
                                         "<zzz>");
        const QByteArray edited = f.Text();
        f.window.RunCommand(Cmd::TidyAll);
        // The edited text, not the copy on disk: the messages must fit the text they are shown on.
        QCOMPARE(f.window.Tree()->GetNodeState(a), 5);
        QVERIFY(f.Messages(a).contains(QStringLiteral("[001,001] Error: <zzz> is not recognized!")));
        QCOMPARE(f.window.Tree()->GetNodeState(b), 5);
        QCOMPARE(f.window.Tree()->GetNodeState(c), 5);
        QCOMPARE(f.Text(), edited);
        QVERIFY(f.window.IsModified());
        QVERIFY(f.window.Progress()->isHidden());
        QCOMPARE(f.window.ErrorSummary()->itemText(0), QString::fromUtf8(Str::SummaryHeader));
        QVERIFY(f.window.ErrorSummary()->count() > 2);
        QVERIFY(!f.window.ErrorSummary()->isHidden());
    }

    void showSourceSelectsTheMessagesPlace_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const QByteArray lines = "one\ntwo\nthree\n";
        QTest::newRow("line 2 column 2") << lines << "[002,002] Warning: x" << 5 << 8;
        QTest::newRow("last line without break")
            << QByteArray("one\ntwo") << "[002,001] Warning: x" << 4 << 7;
        QTest::newRow("past the end") << lines << "[009,001] Warning: x" << 14 << 14;
        QTest::newRow("column past its line") << lines << "[001,006] Warning: x" << 5 << 4;
        QTest::newRow("tabs count to tab stops")
            << QByteArray("a\n\t\t<b>\n") << "[002,017] Warning: x" << 4 << 8;
        QTest::newRow("utf-8 before the column")
            << QByteArray("\xc3\xa9\xc3\xa9<b>\n") << "[001,003] Warning: x" << 4 << 8;
        QTest::newRow("no position") << lines << "Info: y" << 0 << 0;
    }

    void showSourceSelectsTheMessagesPlace()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QFETCH(int, start);
        QFETCH(int, end);
        Fixture f;
        QTreeWidgetItem* file = f.Add("s.htm", text);
        QTreeWidgetItem* node = f.window.Tree()->AddMessageNode(file, message, MessageKind(message));
        f.Select(node);
        f.window.RunCommand(Cmd::ShowSource);
        QCOMPARE(f.window.EditedFile().Path, f.window.Tree()->GetNodePath(file));
        QCOMPARE(f.SelectionStart(), std::min(start, end));
        QCOMPARE(f.SelectionEnd(), std::max(start, end));
        const QString expected = message.contains(u']') ? message.mid(message.indexOf(u']') + 2) : message;
        QCOMPARE(f.window.StatusLine()->text(), expected);
    }

    void showSourceOnTheLoadedFileKeepsItsEdits()
    {
        Fixture f;
        QTreeWidgetItem* file = f.Add("s.htm", "one\ntwo\n");
        QTreeWidgetItem* node =
            f.window.Tree()->AddMessageNode(file, QStringLiteral("[002,001] Warning: x"), 4);
        f.Select(node);
        f.window.RunCommand(Cmd::ShowSource);
        f.window.Editor()->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(0),
                                         "zero\n");
        f.window.RunCommand(Cmd::ShowSource);
        QCOMPARE(f.Text(), QByteArray("zero\none\ntwo\n"));
        QCOMPARE(f.SelectionStart(), 5);
        QVERIFY(f.prompts.m_Messages.isEmpty());
        // A newer copy on disk is offered; No changes nothing.
        CTempFiles::Touch(f.window.EditedFile().Path, 30);
        f.prompts.QueueAnswer(Answer::No);
        f.window.RunCommand(Cmd::ShowSource);
        QVERIFY(f.prompts.m_Messages.last().text.startsWith(QStringLiteral("File\n")));
        QCOMPARE(f.Text(), QByteArray("zero\none\ntwo\n"));
    }
};

QTEST_MAIN(TestTidyFiles)
#include "tst_tidyfiles.moc"
