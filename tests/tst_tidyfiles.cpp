// SPDX-License-Identifier: MIT
// Adding files, tidying one or all of them, and showing a message's place in the text.
#include "app/MainDialog.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "editor/EditorText.h"
#include "editor/MessageMarks.h"
#include "editor/SourceEditor.h"
#include "engine/TidyRun.h"
#include "engine/TidyThread.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/StoreNodes.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WindowFixture.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

using Prompt::Answer;

namespace {
// A page that ends in state 3 when tidied, where the pages with an unknown tag end in state 5. The
// tests tell the outcomes apart by these numbers; 0 is a file not tidied yet.
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";
// Images without alt text on lines 3 and 5.
const QByteArray kImages =
    "<title>t</title>\n<p>words</p>\n<p><img src=\"a.png\"></p>\n\n<p><img src=\"b.png\"></p>\n";
const QByteArray kBroken = "<html><head><title>t</title></head><body>\n<zzz>x</zzz>\n</body></html>\n";

// Short forms for what the tests do again and again: add a file, select its node, read the editor
// through Scintilla messages. Positions are byte offsets into the text, not characters.
struct Fixture : CWindowFixture
{
    CResultNode Add(const QString& name, const QByteArray& bytes)
    {
        // An empty list gives a default node, which tests as false.
        return AddFiles({{name, bytes}}).value(0);
    }
    QStringList Messages(CResultNode node) const { return MessageTexts(node); }
    // The first image's message whose text starts with head.
    CResultNode MessageStarting(CResultNode file, const char* head) const
    {
        // Takes the first child in tree order that fits. The head "[" accepts any message with a
        // position, "[005,004]" just the one at that place. Without a match the returned node
        // tests as false.
        for (int i = 0; i < window().Store().ChildCount(file); ++i) {
            const QString text = window().Store().NodeText(window().Store().Child(file, i));
            if (text.startsWith(QLatin1String(head)) && text.contains(QStringLiteral("<img>")))
                return window().Store().Child(file, i);
        }
        return {};
    }
    void Select(CResultNode node) { window().Tree()->SetCurrentNode(node); }
    QByteArray Text() const { return EditorBytes(*window().Editor()); }
    // Scintilla gives the smaller end of the selection here and the larger one in SelectionEnd,
    // wherever the caret is.
    int SelectionStart() const { return int(window().Editor()->Send(SCI_GETSELECTIONSTART)); }
    // The kind of the message mark at a position, 0 when none.
    int KindMarkedAt(int position) const
    {
        // Each kind has an indicator of its own. Errors are asked first, so where marks overlap
        // the gravest kind is the answer.
        for (int kind : {Kind::Error, Kind::Warning, Kind::Info}) {
            if (window().Editor()->Send(SCI_INDICATORVALUEAT, CMessageMarks::IndicatorOf(kind),
                                        static_cast<long>(position)))
                return kind;
        }
        return 0;
    }
    QString StatusLine() const { return window().StatusLine()->text(); }
    int SelectionEnd() const { return int(window().Editor()->Send(SCI_GETSELECTIONEND)); }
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
        // Prompts are scripted: the answer has to be queued before the command that asks for it.
        f.prompts.QueueFiles(paths);
        f.window().OnAddFiles();
        // Commands may leave work running, so the tests let it finish before they look at the tree
        // or the text.
        FinishWork(f.window());
        QCOMPARE(f.Store().CountFiles(), 3);
        for (const QString& path : paths) {
            CResultNode node = f.FileNode(path);
            QVERIFY(node);
            QCOMPARE(f.Store().GetNodePath(node), path);
            QCOMPARE(f.Store().GetNodeState(node), 0);
        }
        QVERIFY(f.window().Progress()->isHidden());
        // Loaded afresh from the settings, so this sees what was stored and not merely what the
        // window holds. The folder expected is that of the last path in the list.
        CRegistryString folder(Str::PathValue);
        folder.Load();
        QCOMPARE(folder.m_Text, f.files.PathOf("other/"));
        QVERIFY(f.window().Action(Cmd::TidyAll)->isEnabled());
        // Cancelling adds nothing.
        f.prompts.QueueFiles({});
        f.window().OnAddFiles();
        FinishWork(f.window());
        QCOMPARE(f.Store().CountFiles(), 3);
        // The second request opened in the folder that the first one left behind.
        QCOMPARE(f.prompts.m_FileRequests.last().directory, f.files.PathOf("other/"));
    }

    void tidyThisFileUsesTheUnsavedText()
    {
        Fixture f;
        CResultNode node = f.Add("a.htm", kClean);
        f.Select(node);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        QCOMPARE(f.window().EditedFile().Path, f.Store().GetNodePath(node));
        QCOMPARE(f.Store().GetNodeState(node), 3);
        // The tag goes into the editor alone. State 5 after the re-tidy therefore proves that the
        // buffer was read, since the file on disk is still the clean page compared at the end.
        f.window().Editor()->Send(SCI_INSERTTEXT, static_cast<unsigned long>(0), "<zzz>");
        f.window().RunCommand(Cmd::RetidyText);
        FinishWork(f.window());
        QCOMPARE(f.Store().GetNodeState(node), 5);
        QVERIFY(f.window().IsModified());
        QCOMPARE(CTempFiles::Read(f.window().EditedFile().Path), kClean);
    }

    // Qt Test runs this first and then the test once for each row. Cancel keeps the first file in
    // the editor and leaves the second untidied. No loads the second and drops the edit. Yes saves
    // the edit and then loads the second.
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
        CResultNode first = f.Add("a.htm", kClean);
        CResultNode second = f.Add("b.htm", kBroken);
        f.Select(first);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        // Without this edit there would be nothing to settle and no question.
        f.window().Editor()->Send(SCI_INSERTTEXT, static_cast<unsigned long>(0), "X");
        f.prompts.QueueAnswer(Answer(answer));
        f.Select(second);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QCOMPARE(f.prompts.m_Messages[0].text, QString::fromUtf8(Str::FileChanged));
        const QString secondPath = f.Store().GetNodePath(second);
        QCOMPARE(f.window().EditedFile().Path == secondPath, loadsOther);
        // The second page has the unknown tag, so tidying it gives 5; after Cancel it is still at
        // 0.
        QCOMPARE(f.Store().GetNodeState(second), loadsOther ? 5 : 0);
        // The first file on disk has the added X in front just when the answer was Yes.
        QCOMPARE(CTempFiles::Read(f.Store().GetNodePath(first)) == QByteArray("X") + kClean, firstSaved);
        if (loadsOther)
            QVERIFY(!f.window().IsModified());
    }

    void aDeletedFileGetsAnErrorNode()
    {
        Fixture f;
        // Loaded first, so that the test can tell whether the failed load of the other file
        // disturbs the editor.
        CResultNode kept = f.Add("kept.htm", kClean);
        CResultNode gone = f.Add("gone.htm", kClean);
        f.Select(kept);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        // Removed after it was added: the node exists, but reading its file fails with ENOENT.
        QFile::remove(f.Store().GetNodePath(gone));
        f.Select(gone);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        QCOMPARE(f.Messages(gone), QStringList{ErrorText(ENOENT)});
        QCOMPARE(f.Store().GetNodeState(gone), 5);
        // The editor still holds the earlier file, and the failure is told in the tree without a
        // message box.
        QCOMPARE(f.window().EditedFile().Path, f.Store().GetNodePath(kept));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void tidyAllWalksEveryFileAndTidiesTheBuffersText()
    {
        Fixture f;
        // Added out of order and at different depths, so the walk has to go through sibling
        // folders and down into a nested one.
        CResultNode b = f.Add("z/b.htm", kBroken);
        CResultNode a = f.Add("a/a.htm", kClean);
        CResultNode c = f.Add("a/deep/c.htm", kBroken);
        f.Select(a);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        f.window().Editor()->Send(SCI_INSERTTEXT, static_cast<unsigned long>(0), "<zzz>");
        const QByteArray edited = f.Text();
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        // The edited text, not the copy on disk: the messages must fit the text they are shown on.
        QCOMPARE(f.Store().GetNodeState(a), 5);
        QVERIFY(f.Messages(a).contains(QStringLiteral("[001,001] Error: <zzz> is not recognized!")));
        QCOMPARE(f.Store().GetNodeState(b), 5);
        QCOMPARE(f.Store().GetNodeState(c), 5);
        // Tidy All reads the buffer but neither changes nor saves it.
        QCOMPARE(f.Text(), edited);
        QVERIFY(f.window().IsModified());
        QVERIFY(f.window().Progress()->isHidden());
        QCOMPARE(f.window().ErrorSummary()->itemText(0), QString::fromUtf8(Str::SummaryHeader));
        // The header is the first item, so more than two means at least two entries below it.
        QVERIFY(f.window().ErrorSummary()->count() > 2);
        QVERIFY(!f.window().ErrorSummary()->isHidden());
    }

    // A page nested deeper than the Tidy thread may go is reported as nested too deeply,
    // and Tidy All goes on with the next file. (The limit is lowered for a small page, in
    // this process: the run is set to check here, not on worker processes.)
    void deepNestingDoesNotStopTidyAll()
    {
        Fixture f;
        CRegistryString workers(Str::WorkersValue);
        // Stored before the command runs, since the limit set below holds for this process alone.
        workers.m_Text = QStringLiteral("0");
        QVERIFY(workers.Store());
        // 20000 open tags of five bytes each, 100000 bytes, and none of them closed.
        CResultNode deep = f.Add("a/deep.htm", QByteArray("<div>").repeated(20000));
        CResultNode next = f.Add("b/next.htm", kBroken);
        TidyThread::SetStackLimit(1 << 20);
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        // Reset before the comparisons: a failing QCOMPARE returns from the test at once and would
        // leave the low limit to those after it.
        TidyThread::SetStackLimit(0);
        QCOMPARE(f.Messages(deep), QStringList{QString::fromUtf8(Str::NestedTooDeeply)});
        QCOMPARE(f.Store().GetNodeState(deep), 5);
        QCOMPARE(f.Store().GetNodeState(next), 5);
        QVERIFY(f.Messages(next).contains(QStringLiteral("[002,001] Error: <zzz> is not recognized!")));
    }

    // Replace puts in Tidy's output of the whole text, a zero byte or UTF-16 notwithstanding.
    void replaceTakesTheWholeText_data()
    {
        // The kept text stands at the end of each page, so finding it shows that reading did not
        // stop early.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("kept");
        // The length is given because a C string would end at the zero byte, after 9 of the 32
        // bytes. The last paragraph comes after that byte.
        QTest::newRow("zero byte") << QByteArray("<p>before\0after</p>\n<p>last</p>\n", 32)
                                   << QByteArray("last");
        // The byte-order mark FE FF announces big-endian, so each ASCII letter follows a zero
        // byte: "<" becomes 00 3C. Here too the length is explicit.
        QByteArray utf16("\xfe\xff", 2);
        for (char c : QByteArray("<p>first</p><p>second</p>"))
            utf16.append('\0').append(c);
        QTest::newRow("UTF-16 with a byte-order mark") << utf16 << QByteArray("second");
    }

    void replaceTakesTheWholeText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, kept);
        Fixture f;
        CResultNode node = f.Add("z.htm", text);
        f.Select(node);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        // The editor holds the file's bytes unconverted, zero bytes included.
        QCOMPARE(f.Text(), text);
        f.window().RunCommand(Cmd::ReplaceWithTidied);
        // Searched as plain bytes, so for the UTF-16 page this also shows that the new text no
        // longer has a zero before each letter.
        QVERIFY(f.Text().contains(kept));
        // Neither page has this end tag; it comes from Tidy's output.
        QVERIFY(f.Text().contains("</html>"));
    }

    // Replace asks before it drops content, and only then; No leaves the buffer as it was.
    void replaceAsksBeforeLeavingContentOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("question"); // empty: none asked
        QTest::addColumn<bool>("agree");
        // The expected question is built from the same template as the real one, with the loss
        // filled in.
        const QString lossQuestion = FormatText(
            Str::LossQuestion, {QString::fromUtf8("Tidy's cleaned text leaves out: 1 \u00d7 <zzz>")});
        QTest::newRow("lossy, No") << "a.htm" << kBroken << lossQuestion << false;
        QTest::newRow("lossy, Yes") << "a.htm" << kBroken << lossQuestion << true;
        // Two unclosed paragraphs gain tags but lose nothing. No question is due, yet the text
        // still changes, which is why agree is true.
        QTest::newRow("nothing lost")
            << "a.htm" << QByteArray("<title>t</title><p>one<p>two") << QString() << true;
        QTest::newRow("cannot be read, No")
            << "a.xml" << QByteArray("<a><b></a>\n")
            << FormatText(Str::LossQuestion, {QStringLiteral("The page cannot be read as XML")}) << false;
    }
    void replaceAsksBeforeLeavingContentOut()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, question);
        QFETCH(bool, agree);
        Fixture f;
        CResultNode node = f.Add(name, text);
        f.Select(node);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        // Kept for the last check: a refused Replace must not leave the messages of its own trial
        // run on the node.
        const QStringList messages = f.Messages(node);
        // An answer is queued just for the rows that expect a question; AllUsed then shows that it
        // was really asked for.
        if (!question.isEmpty())
            f.prompts.QueueAnswer(agree ? Prompt::Answer::Yes : Prompt::Answer::No);
        f.window().RunCommand(Cmd::ReplaceWithTidied);
        QVERIFY(f.prompts.AllUsed());
        QCOMPARE(f.prompts.m_Messages.size(), question.isEmpty() ? 0 : 1);
        if (!question.isEmpty()) {
            const QString asked = f.prompts.m_Messages.first().text;
            // Compared in two parts, the first line and the rest, so the real question may carry
            // more detail at the end of its first line.
            const QString tail = question.mid(question.indexOf(u'\n'));
            QVERIFY2(asked.startsWith(question.left(question.indexOf(u'\n'))) && asked.endsWith(tail),
                     qPrintable(asked));
            // With No as the default, a hasty Enter key drops no content.
            QCOMPARE(f.prompts.m_Messages.first().defaultAnswer, Prompt::Answer::No);
        }
        // Text and modified flag go together: both change after a Yes or when nothing is lost,
        // neither after a No.
        QCOMPARE(f.Text() != text, agree);
        QCOMPARE(f.window().IsModified(), agree);
        if (!agree) // the node still shows the text's own messages
            QCOMPARE(f.Messages(node), messages);
    }

    // A text Tidy reads only in part is not replaced, and its messages say how much was read.
    void replaceRefusesATextReadInPart()
    {
        Fixture f;
        CResultNode node = f.Add("z.htm", kBroken);
        f.Select(node);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        // Lowered after the first tidying, which read the whole page. The page has 70 bytes, so
        // Replace gets to read 20 of them, and both messages below name 20 and 70.
        SetTidyTextLimit(20);
        f.window().RunCommand(Cmd::ReplaceWithTidied);
        // Back to 0 before any comparison can end the test early.
        SetTidyTextLimit(0);
        QCOMPARE(f.Text(), kBroken);
        QVERIFY(!f.window().IsModified());
        const QString size = QString::number(kBroken.size());
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QCOMPARE(f.prompts.m_Messages.first().text, FormatText(Str::ReplacePartlyChecked, {"20", size}));
        QVERIFY(f.Messages(node).contains(FormatText(Str::PartlyChecked, {"20", size})));
    }

    void showSourceSelectsTheMessagesPlace_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const QByteArray lines = "one\ntwo\nthree\n";
        QTest::newRow("line 2 column 2") << lines << "[002,002] Warning: x" << 5 << 8;
        // No next line here, so the selection stops at the end of the text, 7.
        QTest::newRow("last line without break")
            << QByteArray("one\ntwo") << "[002,001] Warning: x" << 4 << 7;
        QTest::newRow("past the end") << lines << "[009,001] Warning: x" << 14 << 14;
        QTest::newRow("column past its line") << lines << "[001,006] Warning: x" << 5 << 4;
        // With tab stops 8 apart, the two tabs fill columns 1 to 16. Column 17 is the "<" at byte
        // 4, two bytes after the line's start at 2.
        QTest::newRow("tabs count to tab stops")
            << QByteArray("a\n\t\t<b>\n") << "[002,017] Warning: x" << 4 << 8;
        // Columns count characters: two letters of two bytes each come first, so column 3 is byte
        // 4.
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
        CResultNode file = f.Add("s.htm", text);
        // Put into the tree directly, without a Tidy run, so each row can choose any position,
        // even an impossible one.
        CResultNode node = AddShownMessage(f.Store(), file, message, MessageKind(message));
        f.Select(node);
        f.window().RunCommand(Cmd::ShowSource);
        QCOMPARE(f.window().EditedFile().Path, f.Store().GetNodePath(file));
        QCOMPARE(f.SelectionStart(), std::min(start, end));
        QCOMPARE(f.SelectionEnd(), std::max(start, end));
        // The status line shows a message without its position. In "[002,002] Warning: x" the
        // bracket closes at index 8, and from 10 on remains "Warning: x".
        const QString expected = message.contains(u']') ? message.mid(message.indexOf(u']') + 2) : message;
        QCOMPARE(f.window().StatusLine()->text(), expected);
    }

    // A message whose place left the text is shown as such, never at another place: its
    // text typed over, a Replace undone, or the file on disk rewritten since Tidy All.
    void showSourceNeverSelectsAPlaceThatWent_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("its text typed over") << "typed over";
        QTest::newRow("Replace undone") << "replace undone";
        QTest::newRow("file rewritten after Tidy All") << "rewritten";
    }

    void showSourceNeverSelectsAPlaceThatWent()
    {
        QFETCH(QString, change);
        Fixture f;
        CResultNode file = f.Add("p.htm", kImages);
        f.Select(file);
        if (change == "rewritten") {
            // Tidy All leaves this file out of the editor, so the later Show Source loads the
            // rewritten copy.
            f.window().RunCommand(Cmd::TidyAll);
            FinishWork(f.window());
            // The added first line moves both images down by one; the old line numbers would now
            // select the wrong text.
            QVERIFY(CTempFiles::WriteTo(f.Store().GetNodePath(file), "<p>first</p>\n" + kImages));
        } else {
            f.window().RunCommand(Cmd::TidyThisFile);
            FinishWork(f.window());
            if (change == "typed over") {
                // The first image tag starts at byte 33. Bytes 33 to 37 hold the "<img" that is
                // typed over.
                const auto at = static_cast<unsigned long>(kImages.indexOf("<img"));
                f.window().Editor()->Send(SCI_SETSEL, at, long(at + 4));
                f.window().Editor()->Send(SCI_REPLACESEL, 0UL, "<span");
            } else {
                f.window().RunCommand(Cmd::ReplaceWithTidied);
                QVERIFY(f.Text() != kImages);
                // Undo brings back the same bytes, but the place went when the whole text was
                // replaced and does not return with them.
                f.window().Editor()->Send(SCI_UNDO);
                QCOMPARE(f.Text(), kImages);
            }
        }
        CResultNode message = f.MessageStarting(file, "[");
        QVERIFY(message);
        f.Select(message);
        f.window().RunCommand(Cmd::ShowSource);
        // A selection made by hand after the file is loaded. The second Show Source has to leave
        // it alone, which tells a place that is gone from one that happens to be selected already.
        f.window().Editor()->Send(SCI_SETSEL, 2UL, 3L);
        f.window().RunCommand(Cmd::ShowSource);
        QCOMPARE(f.SelectionStart(), 2);
        QCOMPARE(f.SelectionEnd(), 3);
        QCOMPARE(
            f.window().StatusLine()->text(),
            FormatText(Str::MessagePlaceGone, {QStringLiteral("Warning: <img> lacks \"alt\" attribute")}));
        // Tidied again, the messages describe the text as it is and have their places.
        f.Select(file);
        f.window().RunCommand(Cmd::RetidyText);
        FinishWork(f.window());
        f.Select(f.MessageStarting(file, "["));
        f.window().RunCommand(Cmd::ShowSource);
        // The re-tidy gave the message a new place that really starts at an image tag.
        QCOMPARE(f.Text().mid(f.SelectionStart(), 4), QByteArray("<img"));
    }

    // Text inserted or deleted before a message moves its place along: Show Source finds
    // what the message is about, and its marks cover the same text.
    void editsBeforeAMessageMoveItsPlace()
    {
        Fixture f;
        CResultNode file = f.Add("p.htm", kImages);
        f.Select(file);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        CSourceEditor& editor = *f.window().Editor();
        editor.Send(SCI_INSERTTEXT, 0UL, "<!-- one -->\n<!-- two -->\n");
        editor.Send(SCI_DELETERANGE, static_cast<unsigned long>(f.Text().indexOf("<p>")), 3L);
        // Found by its old numbers: the message keeps its text while its place moves with the
        // edits.
        CResultNode second = f.MessageStarting(file, "[005,004]");
        f.Select(second);
        f.window().RunCommand(Cmd::ShowSource);
        const QByteArray text = f.Text();
        QCOMPARE(f.SelectionStart(), int(text.lastIndexOf("<img")));
        QCOMPARE(f.SelectionEnd(), int(text.size())); // the start of the next line: the text's end
        QCOMPARE(f.StatusLine(), QStringLiteral("Warning: <img> lacks \"alt\" attribute"));
        QCOMPARE(f.KindMarkedAt(int(text.indexOf("<img"))), int(Kind::Warning));
        // The new text in front has not taken over a mark from what stood there before.
        QCOMPARE(f.KindMarkedAt(int(text.indexOf("<!-- one"))), 0);
    }

    // After a re-tidy the marks are those of the messages now in the tree.
    void retidyRedrawsTheMarks()
    {
        Fixture f;
        CResultNode file = f.Add("p.htm", kImages);
        f.Select(file);
        f.window().RunCommand(Cmd::TidyThisFile);
        FinishWork(f.window());
        // Loads nothing new here; the marks are looked at in the text as tidied, with the images
        // at bytes 33 and 59.
        f.window().RunCommand(Cmd::ShowSource);
        const int first = int(kImages.indexOf("<img"));
        const int second = int(kImages.lastIndexOf("<img"));
        QCOMPARE(f.KindMarkedAt(first), int(Kind::Warning));
        QCOMPARE(f.KindMarkedAt(second), int(Kind::Warning));
        // The first image gets its alt text; a re-tidy no longer finds it.
        f.window().Editor()->Send(SCI_INSERTTEXT, static_cast<unsigned long>(first + 4), " alt=\"\"");
        f.window().RunCommand(Cmd::RetidyText);
        FinishWork(f.window());
        QVERIFY(
            !f.Messages(file).contains(QStringLiteral("[004,004] Warning: <img> lacks \"alt\" attribute")));
        // The first image still starts at 33, as the insertion came behind that point, but it has
        // lost its mark.
        QCOMPARE(f.KindMarkedAt(first), 0);
        // 59 + 8 is 67, the second byte of the moved image tag and so inside its mark.
        QCOMPARE(f.KindMarkedAt(second + 8), int(Kind::Warning));
    }

    // Only a message node's text is read as a message head: a file may be named like one.
    void showSourceOnAFileNamedLikeAMessage()
    {
        Fixture f;
        CResultNode file = f.Add("[1,1] x.htm", "one\ntwo\n");
        QCOMPARE(f.Store().NodeText(file), QStringLiteral("[1,1] x.htm"));
        f.Select(file);
        f.window().RunCommand(Cmd::ShowSource);
        QCOMPARE(f.window().EditedFile().Path, f.Store().GetNodePath(file));
        QCOMPARE(f.window().StatusLine()->text(), QStringLiteral("[1,1] x.htm"));
        QCOMPARE(f.SelectionStart(), 0);
        QCOMPARE(f.SelectionEnd(), 0);
    }

    void showSourceOnTheLoadedFileKeepsItsEdits()
    {
        Fixture f;
        CResultNode file = f.Add("s.htm", "one\ntwo\n");
        CResultNode node = AddShownMessage(f.Store(), file, QStringLiteral("[002,001] Warning: x"), 4);
        // The first Show Source loads the file; the second must find it loaded and not read it
        // again, or the edit between them would be lost.
        f.Select(node);
        f.window().RunCommand(Cmd::ShowSource);
        f.window().Editor()->Send(SCI_INSERTTEXT, static_cast<unsigned long>(0), "zero\n");
        f.window().RunCommand(Cmd::ShowSource);
        QCOMPARE(f.Text(), QByteArray("zero\none\ntwo\n"));
        QCOMPARE(f.SelectionStart(), 5);
        QVERIFY(f.prompts.m_Messages.isEmpty());
        // A newer copy on disk is offered; No changes nothing.
        CTempFiles::Touch(f.window().EditedFile().Path, 30);
        f.prompts.QueueAnswer(Answer::No);
        f.window().RunCommand(Cmd::ShowSource);
        QVERIFY(f.prompts.m_Messages.last().text.startsWith(QStringLiteral("File\n")));
        QCOMPARE(f.Text(), QByteArray("zero\none\ntwo\n"));
    }
};

// Unlike a test without windows, this one needs the application object for widgets, as each test
// opens the main window.
QTEST_MAIN(TestTidyFiles)
#include "tst_tidyfiles.moc"
