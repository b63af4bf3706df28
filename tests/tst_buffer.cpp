// SPDX-License-Identifier: MIT
// The file in the editor: modified state, saving with the newer-on-disk guard, byte-exact
// round trips, closing and exiting with unsaved changes.
#include "app/MainDialog.h"
#include "core/TextFormat.h"
#include "document/TextChecksum.h"
#include "editor/EditorChangeNotifier.h"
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
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

using Prompt::Answer;

namespace {
void Type(CSourceEditor& editor, int at, const char* text)
{
    editor.Send(SCI_INSERTTEXT, static_cast<unsigned long>(at), text);
}

void Erase(CSourceEditor& editor, int at, int length)
{
    editor.Send(SCI_DELETERANGE, static_cast<unsigned long>(at), static_cast<long>(length));
}

struct Loaded : CWindowFixture
{
    QString path;
    CResultNode node;

    explicit Loaded(const QByteArray& bytes = "<p>hello</p>\n",
                    const QString& name = QStringLiteral("page.htm"))
    {
        path = files.Write(name, bytes);
        node = window().Store().AddFilePath(path);
        window().LoadFileIntoBuffer(path, node);
        window().UpdateControls();
    }
    // The window refreshes after a change once the event loop runs, as after a keystroke.
    bool Marked() const
    {
        QCoreApplication::processEvents();
        return window().ModifiedMarker()->text() == QLatin1String("*");
    }
    bool CanSave() const
    {
        QCoreApplication::processEvents();
        return window().Action(Cmd::SaveCurrentFile)->isEnabled();
    }
};
} // namespace

class TestBuffer : public QObject
{
    Q_OBJECT
private slots:
    void markerFollowsTheText()
    {
        Loaded f;
        CSourceEditor& editor = *f.window().Editor();
        QVERIFY(!f.Marked() && !f.CanSave());
        QVERIFY(f.window().Action(Cmd::SaveCurrentFileAs)->isEnabled());
        Type(editor, 3, "x");
        QVERIFY(f.Marked() && f.CanSave());
        Erase(editor, 3, 1);
        QVERIFY(!f.Marked() && !f.CanSave());
        Type(editor, 0, "abc");
        QVERIFY(f.Marked());
        editor.Send(SCI_UNDO);
        QVERIFY(!f.Marked());
        // Same length, other text: only the checksum can tell.
        Erase(editor, 1, 1);
        Type(editor, 1, "q");
        QVERIFY(f.Marked());
        Erase(editor, 1, 1);
        Type(editor, 1, "p");
        QVERIFY(!f.Marked());
    }

    void editKeepingTheChecksumIsNotLost()
    {
        // Typed over in place so that length and 32-bit checksum stay those of the file.
        const QByteArray saved = "<p>27178</p>\n<p>S18 x</p>\n";
        Loaded f(saved);
        CSourceEditor& editor = *f.window().Editor();
        const auto at = static_cast<unsigned long>(saved.indexOf("S18 "));
        editor.Send(SCI_SETSEL, at, long(at + 4));
        QTest::keyClicks(&editor, QStringLiteral("||U+"));
        const QByteArray edited = EditorBytes(editor);
        QCOMPARE(edited, QByteArray("<p>27178</p>\n<p>||U+x</p>\n"));
        QCOMPARE(TextChecksum(edited.constData(), size_t(edited.size())),
                 TextChecksum(saved.constData(), size_t(saved.size())));
        QVERIFY(f.Marked() && f.CanSave());
        QVERIFY(editor.Send(SCI_GETMODIFY) != 0); // the editor's own flag stays set
        f.prompts.QueueAnswer(Answer::Cancel);
        QVERIFY(!f.window().CloseEditedFile());
        QCOMPARE(f.prompts.m_Messages.last().text, QString::fromUtf8(Str::FileChanged));
        f.window().RunCommand(Cmd::SaveCurrentFile);
        QCOMPARE(CTempFiles::Read(f.path), edited);
        QVERIFY(!f.Marked() && !f.CanSave());
    }

    void keystrokesRefreshTheWindow()
    {
        // The editor reports only the notices before a change, which keeps a keystroke in a
        // large file cheap; the window still follows every keystroke.
        Loaded f;
        CSourceEditor& editor = *f.window().Editor();
        QCOMPARE(editor.Send(SCI_GETMODEVENTMASK), long(CEditorChangeNotifier::EventMask(false)));
        editor.Send(SCI_GOTOPOS, 5UL);
        QTest::keyClick(&editor, 'x');
        QVERIFY(f.window().IsModified()); // current before the event loop runs
        QVERIFY(f.Marked() && f.CanSave());
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QVERIFY(!f.Marked() && !f.CanSave());
        QTest::keyClick(&editor, Qt::Key_Delete);
        QVERIFY(f.Marked());
        QTest::keySequence(&editor, QKeySequence::Undo);
        QVERIFY(!f.Marked());
        QCOMPARE(EditorBytes(editor), QByteArray("<p>hello</p>\n"));
    }

    void bytesSurviveLoadAndSave_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd\r\n");
        QTest::newRow("latin-1") << QByteArray("<p>caf\xe9</p>\n");
        QTest::newRow("invalid utf-8") << QByteArray("<p>\xc3\x28 \xff\xfe</p>\n");
        QTest::newRow("zero byte") << QByteArray("<p>before\0after</p>\n", 20);
        QTest::newRow("utf-8") << QByteArray("<p>\xe2\x82\xac \xc3\xa9</p>\r\n");
        QTest::newRow("empty") << QByteArray();
    }

    void bytesSurviveLoadAndSave()
    {
        QFETCH(QByteArray, bytes);
        Loaded f(bytes);
        QCOMPARE(EditorBytes(*f.window().Editor()), bytes);
        QVERIFY(!f.window().IsModified());
        Type(*f.window().Editor(), 0, "X");
        f.window().RunCommand(Cmd::SaveCurrentFile);
        QCOMPARE(CTempFiles::Read(f.path), QByteArray("X") + bytes);
        QVERIFY(!f.window().IsModified());
    }

    void newerCopyOnDiskIsAskedAbout()
    {
        Loaded f;
        Type(*f.window().Editor(), 0, "X");
        const QByteArray other = "<p>written by someone else</p>\n";
        QFile::remove(f.path);
        f.files.Write("page.htm", other);
        CTempFiles::Touch(f.path, 30);
        f.prompts.QueueAnswer(Answer::No);
        f.window().RunCommand(Cmd::SaveCurrentFile);
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        const QString question = f.prompts.m_Messages[0].text;
        QVERIFY(question.startsWith(QStringLiteral("File ") + f.path +
                                    QStringLiteral("\non disk was written at\n")));
        QCOMPARE(question.count(
                     QRegularExpression(QStringLiteral("\\d{4} [A-Z][a-z]{2} \\d\\d \\d\\d:\\d\\d:\\d\\d"))),
                 2);
        QCOMPARE(CTempFiles::Read(f.path), other);
        QVERIFY(f.Marked());
        f.prompts.QueueAnswer(Answer::Yes);
        f.window().RunCommand(Cmd::SaveCurrentFile);
        QCOMPARE(CTempFiles::Read(f.path), QByteArray("X<p>hello</p>\n"));
        QVERIFY(!f.Marked());
        // The time just written is remembered: the next save asks nothing.
        Type(*f.window().Editor(), 0, "Y");
        f.window().RunCommand(Cmd::SaveCurrentFile);
        QCOMPARE(f.prompts.m_Messages.size(), 2);
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    void aFailedSaveKeepsTheBufferModified()
    {
        Loaded f;
        Type(*f.window().Editor(), 0, "X");
        f.prompts.QueueFile(f.files.PathOf("no/such/folder/page.htm"));
        QVERIFY(!f.window().SaveEditedFileAs());
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QVERIFY(f.prompts.m_Messages[0].text.startsWith(QStringLiteral("Unable to open file\n")));
        QCOMPARE(f.window().EditedFile().Path, f.path);
        QVERIFY(f.Marked());
    }

    void saveAsMakesTheNewFileTheBuffersFile()
    {
        Loaded f;
        Type(*f.window().Editor(), 0, "X");
        const QString target = f.files.PathOf("copy.html");
        f.prompts.QueueFile(target);
        f.window().RunCommand(Cmd::SaveCurrentFileAs);
        QCOMPARE(f.prompts.m_FileRequests.size(), 1);
        QCOMPARE(f.prompts.m_FileRequests[0].defaultSuffix, QStringLiteral(".htm"));
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QCOMPARE(f.window().EditedFile().Path, target);
        QCOMPARE(f.window().NameLine()->text(), target);
        QCOMPARE(CTempFiles::Read(target), QByteArray("X<p>hello</p>\n"));
        QCOMPARE(CTempFiles::Read(f.path), QByteArray("<p>hello</p>\n"));
        Type(*f.window().Editor(), 0, "Y");
        f.window().RunCommand(Cmd::SaveCurrentFile);
        QCOMPARE(CTempFiles::Read(target), QByteArray("YX<p>hello</p>\n"));
    }

    void closeSettlesChanges()
    {
        Loaded f;
        Type(*f.window().Editor(), 0, "X");
        f.prompts.QueueAnswer(Answer::Cancel);
        QVERIFY(!f.window().CloseEditedFile());
        QCOMPARE(f.prompts.m_Messages.last().text, QString::fromUtf8(Str::FileChanged));
        QVERIFY(!f.window().Editor()->isHidden());
        f.prompts.QueueAnswer(Answer::No);
        QVERIFY(f.window().CloseEditedFile());
        QCOMPARE(f.window().EditedFile().Path, QString());
        QVERIFY(f.window().Editor()->isHidden());
        QCOMPARE(CTempFiles::Read(f.path), QByteArray("<p>hello</p>\n"));
    }

    void exitAsksAboutUnsavedChanges()
    {
        Loaded f;
        f.window().show();
        Type(*f.window().Editor(), 0, "X");
        f.prompts.QueueAnswer(Answer::Cancel);
        f.window().close();
        QVERIFY(f.window().isVisible());
        QCOMPARE(f.prompts.m_Messages.last().text, QString::fromUtf8(Str::ExitWithChanges));
        f.prompts.QueueAnswer(Answer::Yes);
        f.window().RunCommand(Cmd::Exit);
        QVERIFY(!f.window().isVisible());
        QCOMPARE(CTempFiles::Read(f.path), QByteArray("X<p>hello</p>\n"));
    }

    // Every way of leaving a changed buffer asks first; it goes on only when nothing is lost.
    void leavingChangesAsksFirst_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("goesOn");
        for (const char* flow : {"close", "show other", "tidy other", "exit"}) {
            QTest::addRow("%s, yes", flow) << flow << int(Answer::Yes) << false << true;
            QTest::addRow("%s, no", flow) << flow << int(Answer::No) << false << true;
            QTest::addRow("%s, cancel", flow) << flow << int(Answer::Cancel) << false << false;
            QTest::addRow("%s, yes, save fails", flow) << flow << int(Answer::Yes) << true << false;
        }
    }

    void leavingChangesAsksFirst()
    {
        QFETCH(QString, flow);
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, goesOn);
        const QByteArray old = "<p>hello</p>\n";
        Loaded f(old, QStringLiteral("site/page.htm"));
        CResultNode other = f.window().Store().AddFilePath(f.files.Write("other/b.htm", "<p>b</p>\n"));
        f.window().show();
        Type(*f.window().Editor(), 0, "X");
        if (saveFails) // the file's folder goes: the save can only fail
            QVERIFY(QDir(f.files.PathOf("site")).removeRecursively());
        f.prompts.QueueAnswer(Answer(answer));
        if (saveFails) // asked whether to make the file again: yes, but its folder is gone too
            f.prompts.QueueAnswer(Answer::Yes);
        if (flow == "close") {
            f.window().RunCommand(Cmd::CloseFile);
        } else if (flow == "show other") {
            f.window().ShowNodeSource(other);
        } else if (flow == "tidy other") {
            f.window().Tree()->SetCurrentNode(other);
            f.window().RunCommand(Cmd::TidyThisFile);
            FinishWork(f.window());
        } else {
            f.window().RunCommand(Cmd::Exit);
        }
        QCOMPARE(f.prompts.m_Messages.size(), saveFails ? 3 : 1);
        QCOMPARE(f.prompts.m_Messages[0].text,
                 QString::fromUtf8(flow == "exit" ? Str::ExitWithChanges : Str::FileChanged));
        if (saveFails) {
            QCOMPARE(f.prompts.m_Messages[1].text, FormatText(Str::GoneFromDisk, {f.path}));
            QCOMPARE(f.prompts.m_Messages[2].text,
                     FormatText(Str::UnableToOpenFile, {f.path, ErrorText(ENOENT)}));
        }
        const bool left = flow == "exit" ? !f.window().isVisible() : f.window().EditedFile().Path != f.path;
        QCOMPARE(left, goesOn);
        if (!goesOn) {
            QCOMPARE(EditorBytes(*f.window().Editor()), QByteArray("X") + old);
            QVERIFY(f.window().IsModified());
        }
        if (!saveFails)
            QCOMPARE(CTempFiles::Read(f.path), answer == int(Answer::Yes) ? QByteArray("X") + old : old);
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    void exitWithoutChangesEndsAtOnce()
    {
        Loaded f;
        f.window().show();
        f.window().close();
        QVERIFY(!f.window().isVisible());
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }
};

QTEST_MAIN(TestBuffer)
#include "tst_buffer.moc"
