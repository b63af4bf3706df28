// The editor's and the window's own features beyond the menus of old: colouring by file
// kind, marks by kind, search and replace, go to line, message navigation, the comparison
// before a replacement, the second drop command and what the window remembers.
#include "app/MainDialog.h"
#include "editor/CompareDialog.h"
#include "editor/EditorMargins.h"
#include "editor/EditorText.h"
#include "editor/FindDialog.h"
#include "editor/GoToLineDialog.h"
#include "editor/LineDiff.h"
#include "editor/MessageMarks.h"
#include "editor/SourceEditor.h"
#include "editor/SourceKind.h"
#include "editor/SyntaxColouring.h"
#include "editor/TextSearch.h"
#include "engine/TidyMessage.h"
#include "resources/CommandIds.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"
#include "views/TreeHelp.h"
#include "views/TreeSummary.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

namespace {
const QByteArray kBroken =
    "<html><head><title>t</title></head><body>\n<zzz>x</zzz>\n<p>one</p>\n</body></html>\n";
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";

struct Fixture : CWindowFixture
{
    CResultNode Add(const QString& name, const QByteArray& bytes)
    {
        return AddFiles({{name, bytes}}).value(0);
    }
    void Show(CResultNode node)
    {
        window().Tree()->SetCurrentNode(node);
        window().ShowNodeSource(node);
    }
    CSourceEditor& Editor() const { return *window().Editor(); }
    QByteArray Text() const { return EditorBytes(*window().Editor()); }
};
} // namespace

class TestEditorFeatures : public QObject
{
    Q_OBJECT
private slots:
    void sourceKindByNameThenContent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("html by name") << "a.HTM" << QByteArray("plain words") << int(SourceKind::Html);
        QTest::newRow("svg by name") << "a.svg" << QByteArray("<html>") << int(SourceKind::Xml);
        QTest::newRow("xml by content")
            << "feed" << QByteArray("\xef\xbb\xbf  <?xml version=\"1.0\"?><a/>") << int(SourceKind::Xml);
        QTest::newRow("html by content")
            << "page.txt" << QByteArray("<!DOCTYPE html>\n<html>") << int(SourceKind::Html);
        QTest::newRow("plain") << "notes.txt" << QByteArray("nothing < here") << int(SourceKind::Plain);
        QTest::newRow("empty") << "x" << QByteArray() << int(SourceKind::Plain);
    }
    void sourceKindByNameThenContent()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QCOMPARE(int(DetectSourceKind(path, bytes)), kind);
    }

    // Colouring and marks are formatting only: the bytes, the checksum and the modified
    // state stay what they were, and the errors are marked by kind over the lexer.
    void colouringKeepsTheBytesAndMarksByKind()
    {
        Fixture f;
        CResultNode node = f.Add("site/a.htm", kBroken);
        f.window().OnTidyAll();
        FinishWork(f.window());
        f.Show(f.Store().Child(node, 0));
        QVERIFY(f.window().Colouring().Active());
        QCOMPARE(f.Text(), kBroken);
        QVERIFY(!f.window().IsModified());
        const uint32_t checksum = f.window().EditedFile().Checksum;

        const int at = int(kBroken.indexOf("<zzz>"));
        const int error = CMessageMarks::IndicatorOf(Kind::Error);
        QVERIFY(f.Editor().Send(SCI_INDICATORVALUEAT, static_cast<unsigned long>(error), long(at)) != 0);
        const long line = f.Editor().Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(at));
        QVERIFY(f.Editor().Send(SCI_MARKERGET, static_cast<unsigned long>(line)) &
                (1 << CMessageMarks::kErrorMarker));
        const QStringList tips = f.window().Marks().MessagesOnLine(int(line));
        QVERIFY2(!tips.isEmpty() && tips.join(u' ').contains(QStringLiteral("<zzz>")),
                 qPrintable(tips.join(u'|')));

        // The lexer's styles never count as a change; colouring off and on again neither.
        f.window().RunCommand(Cmd::SyntaxColouring);
        QVERIFY(!f.window().Colouring().Active());
        f.window().RunCommand(Cmd::SyntaxColouring);
        QVERIFY(f.window().Colouring().Active());
        QCOMPARE(f.Text(), kBroken);
        QVERIFY(!f.window().IsModified());
        QCOMPARE(f.window().EditedFile().Checksum, checksum);
        QVERIFY(f.window().windowTitle().startsWith(QStringLiteral("a.htm")));
        QVERIFY(!f.window().isWindowModified());
    }

    void numberMarginFitsTheLineCount()
    {
        Fixture f;
        CResultNode node = f.Add("big.htm", QByteArray(12345, '\n'));
        f.Show(node);
        const int width = f.Editor().MarginWidth(CEditorMargins::kNumberMargin);
        const int fiveDigits =
            int(f.Editor().Send(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER), "99999"));
        QVERIFY2(width > fiveDigits, qPrintable(QString::number(width)));
        f.Editor().ZoomIn(4);
        QCoreApplication::processEvents();
        QVERIFY(f.Editor().MarginWidth(CEditorMargins::kNumberMargin) > width);
    }

    void searchFindsReplacesAndReportsBadPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<int>("count");
        QTest::newRow("plain, any case") << "cat" << false << false << false << 4;
        QTest::newRow("match case") << "cat" << true << false << false << 2;
        QTest::newRow("whole word") << "cat" << false << true << false << 3;
        QTest::newRow("regular expression") << "c[a-z]t\\b" << false << false << true << 4;
        QTest::newRow("bad pattern") << "c(" << false << false << true << -1;
    }
    void searchFindsReplacesAndReportsBadPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, regex);
        QFETCH(int, count);
        CSourceEditor editor;
        SetEditorBytes(editor, "cat Cat catalog CAT cot\n");
        CTextSearch search(editor);
        const CSearchOptions options{pattern, matchCase, wholeWord, regex};
        CTextSearch::Result result = CTextSearch::Result::NotFound;
        const std::vector<CByteRange> found = search.FindAll(options, &result);
        if (count < 0) {
            QCOMPARE(result, CTextSearch::Result::BadPattern);
            QCOMPARE(search.FindNext(options, true), CTextSearch::Result::BadPattern);
            QCOMPARE(search.ReplaceAll(options, QStringLiteral("x")), -1);
            QCOMPARE(EditorBytes(editor), QByteArray("cat Cat catalog CAT cot\n"));
            return;
        }
        QCOMPARE(int(found.size()), count);
        // Find Next walks the same matches and wraps round.
        for (int i = 0; i <= count; ++i)
            QCOMPARE(search.FindNext(options, true), CTextSearch::Result::Found);
        QCOMPARE(int(editor.Send(SCI_GETSELECTIONSTART)), found[size_t(count > 1 ? 0 : 0)].start);
        // Replace All is one undo step.
        QCOMPARE(search.ReplaceAll(options, QStringLiteral("dog")), count);
        editor.Send(SCI_UNDO);
        QCOMPARE(EditorBytes(editor), QByteArray("cat Cat catalog CAT cot\n"));
    }

    void replaceInTheWindowMarksTheBufferModified()
    {
        Fixture f;
        CResultNode node = f.Add("a.htm", kBroken);
        f.Show(node);
        QCOMPARE(f.window().Search().ReplaceAll({QStringLiteral("one"), true, false, false},
                                                QStringLiteral("two")),
                 1);
        QCoreApplication::processEvents();
        QVERIFY(f.window().IsModified());
        QCOMPARE(f.window().ModifiedMarker()->text(), QStringLiteral("*"));
        QVERIFY(f.window().isWindowModified());
        f.Editor().Send(SCI_UNDO);
        QCoreApplication::processEvents();
        QVERIFY(!f.window().IsModified());
    }

    void goToLineAsksThroughThePrompts()
    {
        Fixture f;
        CResultNode node = f.Add("a.htm", kBroken);
        f.Show(node);
        f.prompts.QueueDialog([](QDialog& dialog) {
            auto& goTo = static_cast<CGoToLineDialog&>(dialog);
            QCOMPARE(goTo.Field()->maximum(), 5);
            goTo.Field()->setValue(3);
            dialog.accept();
        });
        f.window().RunCommand(Cmd::GoToLine);
        QVERIFY(f.prompts.AllUsed());
        int line = 0, index = 0;
        f.Editor().CaretLineIndex(line, index);
        QCOMPARE(line, 2);
    }

    void nextAndPreviousMessageWalkTheTree()
    {
        Fixture f;
        CResultNode a = f.Add("site/a.htm", kBroken);
        CResultNode b = f.Add("site/b.htm", kBroken);
        f.window().OnTidyAll();
        FinishWork(f.window());
        QVERIFY(f.Store().ChildCount(a) > 0 && f.Store().ChildCount(b) > 0);
        f.window().Tree()->SetCurrentNode(f.Store().Child(a, f.Store().ChildCount(a) - 1));
        f.window().RunCommand(Cmd::NextMessage);
        QCOMPARE(f.window().Tree()->CurrentNode(), f.Store().Child(b, 0));
        QCOMPARE(f.window().EditedFile().Path, f.Store().GetNodePath(b));
        QVERIFY(f.Editor().Send(SCI_GETSELECTIONEND) > 0); // its place is selected
        f.window().RunCommand(Cmd::PreviousMessage);
        QCOMPARE(f.window().Tree()->CurrentNode(), f.Store().Child(a, f.Store().ChildCount(a) - 1));
        // Past the last message it starts again at the first.
        f.window().Tree()->SetCurrentNode(f.Store().Child(b, f.Store().ChildCount(b) - 1));
        f.window().RunCommand(Cmd::NextMessage);
        QCOMPARE(f.window().Tree()->CurrentNode(), f.Store().Child(a, 0));
    }

    void enterOnAMessageShowsItsSource()
    {
        Fixture f;
        CResultNode node = f.Add("a.htm", kBroken);
        f.window().OnTidyAll();
        FinishWork(f.window());
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        f.window().Tree()->setFocus();
        f.window().Tree()->SetCurrentNode(f.Store().Child(node, 0));
        QTest::keyClick(f.window().Tree(), Qt::Key_Return);
        QVERIFY(f.window().isVisible());
        QCOMPARE(f.window().EditedFile().Path, f.Store().GetNodePath(node));
    }

    // The comparison is a person's answer: Cancel leaves the buffer, Replace replaces.
    void comparisonBeforeReplacing_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancel") << false;
        QTest::newRow("replace") << true;
    }
    void comparisonBeforeReplacing()
    {
        QFETCH(bool, accept);
        Fixture f;
        CResultNode node = f.Add("a.htm", kBroken);
        f.Show(node);
        f.window().RunCommand(Cmd::CompareBeforeReplacing);
        QVERIFY(f.window().Action(Cmd::CompareBeforeReplacing)->isChecked());
        f.prompts.QueueDialog([accept](QDialog& dialog) {
            QVERIFY(static_cast<CCompareDialog&>(dialog).ChangedLines() > 0);
            accept ? dialog.accept() : dialog.reject();
        });
        f.window().Tree()->SetCurrentNode(node);
        f.window().RunCommand(Cmd::ReplaceWithTidied);
        QVERIFY(f.prompts.AllUsed());
        QCOMPARE(f.Text() == kBroken, !accept);
        QCOMPARE(f.window().IsModified(), accept);
    }

    void lineDiffMarksOnlyChangedLines()
    {
        const CLineDiff diff = CLineDiff::Compare("a\nb\nc\nd\n", "a\nB\nc\nd\ne\n");
        QCOMPARE(diff.changedLeft, (std::vector<bool>{false, true, false, false}));
        QCOMPARE(diff.changedRight, (std::vector<bool>{false, true, false, false, true}));
        QCOMPARE(diff.changedLines, 3);
        QCOMPARE(CLineDiff::Compare("x\n", "x\n").changedLines, 0);
    }

    void dropFilesWithoutProblemsKeepsErrorsAndUntidied()
    {
        Fixture f;
        CResultNode clean = f.Add("site/clean.htm", kClean);
        f.Add("site/broken.htm", kBroken);
        f.window().OnTidyAll();
        FinishWork(f.window());
        f.Add("site/later.htm", kClean);                          // not tidied yet
        QCOMPARE(f.Store().GetNodeState(clean), int(Kind::Info)); // the HTML5 note
        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Store().CountFiles(), 3); // notes only: not "cleaned"
        f.window().RunCommand(Cmd::DropWithoutProblems);
        QStringList left;
        for (CResultNode node : f.Store().FileNodesInOrder())
            left << f.Store().NodeText(node);
        QCOMPARE(left, (QStringList{"broken.htm", "later.htm"}));
    }

    void addedFilesShowAndTheStatusLineCounts()
    {
        Fixture f;
        QVERIFY(f.window().TreeHelp()->Hint()->isVisibleTo(f.window().Tree()->viewport()));
        CResultNode node = f.Add("deep/er/a.htm", kBroken);
        QVERIFY(!f.window().TreeHelp()->Hint()->isVisibleTo(f.window().Tree()->viewport()));
        for (CResultNode parent = f.Store().Parent(node); parent; parent = f.Store().Parent(parent))
            QVERIFY(f.window().Tree()->IsExpanded(parent));
        f.window().OnTidyAll();
        FinishWork(f.window());
        QCoreApplication::processEvents();
        const CResultCounts counts = f.Store().Counts();
        QCOMPARE(counts.files, 1);
        QCOMPARE(counts.FilesWithErrors(), 1);
        QVERIFY(counts.Errors() >= 1);
        QCOMPARE(f.window().Counts()->text(), counts.Text());
        // A note from a command shows beside the counts, not instead of them.
        f.window().ShowNodeSource(node);
        f.window().FindDialog()->Start(QStringLiteral("no such text"), false);
        f.window().FindDialog()->FindNext(true);
        QCOMPARE(f.window().StatusBar()->currentMessage(), f.window().FindDialog()->StatusText());
        QVERIFY(!f.window().Counts()->isHidden());
        QCOMPARE(f.window().Counts()->text(), counts.Text());
    }

    void saveAsAddsTheNewFileToTheList()
    {
        Fixture f;
        CResultNode node = f.Add("a.htm", kBroken);
        f.Show(node);
        const QString copy = f.files.PathOf(QStringLiteral("copy.htm"));
        f.prompts.QueueFile(copy);
        f.window().RunCommand(Cmd::SaveCurrentFileAs);
        QCOMPARE(f.window().EditedFile().Path, copy);
        QVERIFY(f.window().EditedNode());
        QCOMPARE(f.Store().GetNodePath(f.window().EditedNode()), copy);
        QCOMPARE(f.Store().CountFiles(), 2);
        QCOMPARE(CTempFiles::Read(copy), kBroken);
    }

    void sessionIsRememberedForTheNextStart()
    {
        CTestSettings settings;
        CTempFiles files;
        const QString a = files.Write("site/a.htm", kClean);
        int treeWidth = 0;
        {
            CScriptedPrompts prompts;
            CMainDialog window(&prompts);
            prompts.QueueFiles({a});
            window.OnAddFiles();
            FinishWork(window);
            window.RunCommand(Cmd::SyntaxColouring); // off
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const int before = TreeSideWidth(window);
            DragSplitter(window, 40);
            treeWidth = TreeSideWidth(window);
            QCOMPARE(treeWidth, before + 40);
            window.RunCommand(Cmd::Exit);
        }
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        QStringList paths;
        for (CResultNode node : window.Store().FileNodesInOrder())
            paths << window.Store().GetNodePath(node);
        QCOMPARE(paths, QStringList{a});
        QVERIFY(!window.Colouring().Enabled());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(TreeSideWidth(window), treeWidth);
        // The three values of old keep their names and meaning.
        QCOMPARE(CTestSettings::Stored("Path"), files.PathOf(QStringLiteral("site/")));
    }

    void shortcutsAreTheStandardOnes()
    {
        Fixture f;
        QCOMPARE(f.window().Action(Cmd::AddFiles)->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(f.window().Action(Cmd::SaveCurrentFile)->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(f.window().Action(Cmd::PrintHtml)->shortcut(), QKeySequence(QKeySequence::Print));
        QCOMPARE(f.window().Action(Cmd::Exit)->shortcut(), QKeySequence(QKeySequence::Quit));
        QCOMPARE(f.window().Action(Cmd::Find)->shortcut(), QKeySequence(QKeySequence::Find));
        QCOMPARE(f.window().Action(Cmd::TidyAll)->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(f.window().Action(Cmd::GoToLine)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    }
};

QTEST_MAIN(TestEditorFeatures)
#include "tst_editorfeatures.moc"
