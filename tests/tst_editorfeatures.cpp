// SPDX-License-Identifier: MIT
// The editor's and the window's own features beyond the menus of old: colouring by file
// kind, marks by kind, search and replace, go to line, message navigation, the comparison
// before a replacement, the second drop command and what the window remembers.
#include "app/MainDialog.h"
#include "dialogs/ExternalEditorDialog.h"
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
#include "editor/WindowStyler.h"
#include "engine/TidyMessage.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"
#include "views/TreeHelp.h"
#include "views/TreeSummary.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <SciLexer.h>
#include <memory>

namespace {
// Used wherever a test needs an error: zzz is no HTML element, so tidying reports it and may leave
// it out of the cleaned text. The word "one" stands in it once, which the replace test counts on,
// and its four line ends make five lines for the editor, the last one empty. Changing it moves the
// numbers in those tests.
const QByteArray kBroken =
    "<html><head><title>t</title></head><body>\n<zzz>x</zzz>\n<p>one</p>\n</body></html>\n";
// Complete enough that tidying it leaves a note and no error or warning, which the test of
// dropping files relies on.
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";

// Short forms over the shared window fixture, for tests that need a whole main window. A test
// makes its own, so no list, buffer or queued answer carries over from one test to the next.
struct Fixture : CWindowFixture
{
    // AddFiles answers with a list of nodes. With value(0) an empty list gives a default-made node
    // instead of an out-of-range access.
    CResultNode Add(const QString& name, const QByteArray& bytes)
    {
        return AddFiles({{name, bytes}}).value(0);
    }
    // Takes a file's node or a message's node below it. The current node is set first, so that the
    // tree and the editor agree on what is shown before a command runs.
    void Show(CResultNode node)
    {
        window().Tree()->SetCurrentNode(node);
        window().ShowNodeSource(node);
    }
    CSourceEditor& Editor() const { return *window().Editor(); }
    QByteArray Text() const { return EditorBytes(*window().Editor()); }
};
// Each row of a side of the comparison as "number|text|bytes marked as changed within it".
QStringList RowsShown(CSourceEditor& side)
{
    // Row numbers here count the rows on screen, gaps included, while the text in the margin holds
    // the line number within that side's own text.
    QStringList shown;
    // Stops one short of the line count: text ending in a line end has an empty last line in
    // Scintilla, which is no row of the comparison.
    for (int row = 0; row + 1 < side.Lines(); ++row) {
        // Scintilla's text messages are called twice: without a buffer they answer the length, and
        // the second call fills a buffer of that size. A gap row has no margin text, so its number
        // comes out empty.
        QByteArray number(int(side.Send(SCI_MARGINGETTEXT, uptr_t(row))), '\0');
        side.Send(SCI_MARGINGETTEXT, uptr_t(row), number.data());
        const qint64 start = side.Send(SCI_POSITIONFROMLINE, uptr_t(row));
        // The line's end position lies before its line end characters, so these don't get into the
        // text.
        const qint64 end = side.Send(SCI_GETLINEENDPOSITION, uptr_t(row));
        const QByteArray text(side.RangePointer(start, end - start), int(end - start));
        QByteArray marked;
        // Asks byte by byte, as the marked stretches may lie apart. They are joined without a
        // separator: two lone quotes and a closing tag come out as ""</p>.
        for (qint64 at = start; at < end; ++at) {
            if (side.Send(SCI_INDICATORVALUEAT, CCompareDialog::kWithinLineIndicator, at) != 0)
                marked += text[int(at - start)];
        }
        shown << QString::fromUtf8(number + '|' + text + '|' + marked);
    }
    return shown;
}
} // namespace

// Qt Test runs the private slots one after another. A slot whose name ends in _data isn't a test
// itself: it fills the table for the slot it is named after, which then runs once for each row and
// reads it with QFETCH. The tests make their editor or window in their own body, so one can be run
// alone.
class TestEditorFeatures : public QObject
{
    Q_OBJECT
private slots:
    // The rows are in the order of the decision: the name settles it where it can, then the
    // content, and what neither tells is plain.
    void sourceKindByNameThenContent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        // The words hold no markup, so the kind can come from the ending alone, and the capitals
        // show that case doesn't matter.
        QTest::newRow("html by name") << "a.HTM" << QByteArray("plain words") << int(SourceKind::Html);
        // Name and content disagree here, and the name wins.
        QTest::newRow("svg by name") << "a.svg" << QByteArray("<html>") << int(SourceKind::Xml);
        // No ending to go by. The three bytes of a UTF-8 byte order mark and two spaces stand
        // before the declaration and must be skipped to find it.
        QTest::newRow("xml by content")
            << "feed" << QByteArray("\xef\xbb\xbf  <?xml version=\"1.0\"?><a/>") << int(SourceKind::Xml);
        // The ending .txt doesn't settle the kind, so the content is still looked at.
        QTest::newRow("html by content")
            << "page.txt" << QByteArray("<!DOCTYPE html>\n<html>") << int(SourceKind::Html);
        // A lone "<" followed by a space isn't taken for markup.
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
        // Tidying runs on after this call, so FinishWork has to come before the messages are read:
        // until then the node has no child to show.
        f.window().OnTidyAll();
        FinishWork(f.window());
        // Shows the first message rather than the file itself: the editor opens the message's
        // file, with the marks for its messages.
        f.Show(f.Store().Child(node, 0));
        QVERIFY(f.window().Colouring().Active());
        QCOMPARE(f.Text(), kBroken);
        QVERIFY(!f.window().IsModified());
        // Taken while the colours are on, and compared at the end after they have been switched
        // off and on.
        const uint32_t checksum = f.window().EditedFile().Checksum;

        // The first line is 41 bytes and a line end, so this is byte 42, the start of the line
        // that Scintilla numbers 1.
        const int at = int(kBroken.indexOf("<zzz>"));
        const int error = CMessageMarks::IndicatorOf(Kind::Error);
        QVERIFY(f.Editor().Send(SCI_INDICATORVALUEAT, static_cast<unsigned long>(error), long(at)) != 0);
        const long line = f.Editor().Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(at));
        // SCI_MARKERGET answers a bit mask with one bit for each marker number, so the marker's
        // number is shifted into place before the test. Other markers on the same line don't
        // disturb it.
        QVERIFY(f.Editor().Send(SCI_MARKERGET, static_cast<unsigned long>(line)) &
                (1 << CMessageMarks::kErrorMarker));
        // The line goes in as Scintilla counts it, from 0. The tip must name the element, so that
        // it belongs to this error and not to another message.
        const QStringList tips = f.window().Marks().MessagesOnLine(int(line));
        QVERIFY2(!tips.isEmpty() && tips.join(u' ').contains(QStringLiteral("<zzz>")),
                 qPrintable(tips.join(u'|')));

        // The lexer's styles never count as a change; colouring off and on again neither.
        f.window().RunCommand(Cmd::SyntaxColouring);
        // Checks that the command really switched the colours off, since otherwise the second
        // command would turn them off and the comparisons below would prove less.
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
        // 12345 line ends make 12346 lines, so the margin must hold five digits.
        CResultNode node = f.Add("big.htm", QByteArray(12345, '\n'));
        f.Show(node);
        const int width = f.Editor().MarginWidth(CEditorMargins::kNumberMargin);
        // Measured in the margin's own style, as its font may differ from the text's. The margin
        // must be wider than the bare digits, which leaves room beside them.
        const int fiveDigits =
            int(f.Editor().Send(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER), "99999"));
        QVERIFY2(width > fiveDigits, qPrintable(QString::number(width)));
        // Zooming makes the digits wider without changing the line count, so the margin has to be
        // fitted again for this as well. Events are processed first, to let that happen.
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
        // The four are cat, Cat, the start of catalog, and CAT; cot doesn't match.
        QTest::newRow("plain, any case") << "cat" << false << false << false << 4;
        // The lower case cat by itself and the one that begins catalog.
        QTest::newRow("match case") << "cat" << true << false << false << 2;
        // Catalog drops out, as its match doesn't end at a word's end; cat, Cat and CAT stay.
        QTest::newRow("whole word") << "cat" << false << true << false << 3;
        // Also four, but other ones: cat, Cat, CAT and cot. The \b rules out catalog, and the
        // class takes the capital A because case isn't matched.
        QTest::newRow("regular expression") << "c[a-z]t\\b" << false << false << true << 4;
        // The open bracket is never closed, so the pattern can't be compiled. A count of -1 marks
        // the row as the one that must fail.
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
        // An empty list could mean no match or a bad pattern; the second argument tells the two
        // apart.
        const std::vector<CByteRange> found = search.FindAll(options, &result);
        // All three ways into the search must refuse the pattern: FindNext by its result,
        // ReplaceAll by -1 where 0 would mean nothing to replace, and the text must be left as it
        // was.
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
        // The loop searched once more than there are matches. With four matches the fifth search
        // has gone round the end, so the selection is back at the start of the first.
        QCOMPARE(int(editor.Send(SCI_GETSELECTIONSTART)), found[size_t(count > 1 ? 0 : 0)].start);
        // Replace All is one undo step.
        QCOMPARE(search.ReplaceAll(options, QStringLiteral("dog")), count);
        // A single undo has to bring all the replacements back. Were they separate steps, only the
        // last one would be undone here and the comparison would fail.
        editor.Send(SCI_UNDO);
        QCOMPARE(EditorBytes(editor), QByteArray("cat Cat catalog CAT cot\n"));
    }

    void rightAtTheEndOfAVeryLongLine()
    {
        // One line of 20 MB: every character keeps its own place on screen, so that the caret,
        // a click and a mark land on the character they are meant for, and the end is drawn.
        CSourceEditor editor;
        // A fixed-width font makes all characters here equally wide, so a place can be worked out
        // as a count times a width.
        editor.SetTextFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        editor.resize(600, 200);
        QByteArray text = QByteArray("0123456789abcdefghij").repeated(1024 * 1024);
        text += "ZZZ";
        SetEditorBytes(editor, text);
        CTextSearch search(editor);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Scrolls the view to the far right, which makes the place of the first character a large
        // negative number. The differences taken below don't depend on the scrolling.
        editor.Send(SCI_DOCUMENTEND);
        // The repeated part has no capital Z, so there is one match. FindAll also marks what it
        // finds, and that mark is looked for in the picture at the end.
        QCOMPARE(search.FindAll({QStringLiteral("ZZZ"), true, false, false}).size(), size_t(1));
        QCoreApplication::processEvents();
        const long end = long(text.size());
        const auto x = [&](long at) { return long(editor.Send(SCI_POINTXFROMPOSITION, 0, at)); };
        // Two pixels below the top of the line, so that the point lies within the line for both
        // the click and the pixel test.
        const long y = long(editor.Send(SCI_POINTYFROMPOSITION, 0, end)) + 2;
        // The width of one character, as the first half of the line has it; the second half
        // is as wide for as many characters (each end of it a pixel out at most, as Scintilla
        // answers whole pixels), and the end is in view.
        const long middle = end / 2;
        // An average over some ten million characters, so the rounding of the two ends to whole
        // pixels hardly counts. This gives the width to a fraction of a pixel, which a single
        // character could not.
        const double width = double(x(middle) - x(0)) / double(middle);
        QVERIFY(width > 1);
        QVERIFY(std::abs(double(x(end) - x(middle)) - width * double(end - middle)) <= 3.0);
        QVERIFY(x(end) > 0 && x(end) < editor.viewport()->width());
        // The last eight characters one by one: an even average could still hide characters that
        // share a place or leave a gap.
        for (long at = end - 8; at < end; ++at) {
            QVERIFY(std::abs(double(x(at + 1) - x(at)) - width) < 1.0);
            // Aims at the middle of the character, where half a pixel of rounding can't lead to
            // its neighbour. The CLOSE form answers -1 for a point that isn't at a character, so a
            // miss shows.
            QCOMPARE(long(editor.Send(SCI_CHARPOSITIONFROMPOINTCLOSE, uptr_t(x(at) + width / 2), y)), at);
        }
        // The mark of the last three characters is drawn there.
        const QImage shown = editor.viewport()->grab().toImage();
        bool marked = false;
        // Looks for a yellowish pixel, stopping at the first. A white background fails on its blue
        // of 255, and dark letters fail on red, so neither passes for the mark.
        for (long px = x(end - 3); px < x(end) && !marked; ++px) {
            const QColor pixel = shown.pixelColor(int(px), int(y));
            marked = pixel.red() > 200 && pixel.green() > 150 && pixel.blue() < 200 &&
                     pixel.blue() < pixel.green();
        }
        QVERIFY(marked);
    }

    void editsInALongLineKeepEveryPlace_data()
    {
        // The layout of a long line is moved along for a change in it: every place must be where
        // a fresh layout of the same text puts it.
        QTest::addColumn<QByteArray>("line");
        // Counted in bytes, as Scintilla counts positions; in the UTF-8 rows that is more than the
        // number of characters.
        QTest::addColumn<int>("at"); // where the change is made; negative: counted from the end
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("coloured"); // as a minified page is, around what is shown
        const QByteArray ascii = QByteArray("<p class=\"a\">The quick brown fox.</p>").repeated(2000);
        // The é takes two bytes and the € three, so bytes and places on screen run apart along the
        // line.
        const QByteArray utf8 = QByteArray("<p>caf\xc3\xa9 \xe2\x82\xac</p>").repeated(4000);
        QByteArray tabbed = ascii;
        // The tab stands 100 bytes after the place of the change. A tab reaches to the next tab
        // stop, so what follows it doesn't simply move by the width of what was typed.
        tabbed.insert(tabbed.size() / 2 + 100, '\t');
        QTest::newRow("typed in the middle")
            << ascii << int(ascii.size() / 2) << QByteArray("xyz") << 0 << false;
        // Takes out "<p cl", so what follows has to move to the left.
        QTest::newRow("deleted in the middle")
            << ascii << int(ascii.size() / 2) << QByteArray() << 5 << false;
        QTest::newRow("typed at the end") << ascii << -1 << QByteArray("x") << 0 << false;
        QTest::newRow("deleted at the start") << ascii << 0 << QByteArray() << 1 << false;
        QTest::newRow("wide characters after it")
            << utf8 << int(utf8.indexOf("caf", utf8.size() / 2)) << QByteArray("q") << 0 << false;
        // The search finds the first byte of a €, and all three bytes go at once. Deleting fewer
        // would leave broken UTF-8.
        QTest::newRow("a wide character deleted")
            << utf8 << int(utf8.indexOf("\xe2", utf8.size() / 2)) << QByteArray() << 3 << false;
        QTest::newRow("a tab after it") << tabbed << int(tabbed.size() / 2) << QByteArray("x") << 0 << false;
        QTest::newRow("not plain text typed")
            << ascii << int(ascii.size() / 2) << QByteArray("\xc3\xa9") << 0 << false;
        // Coloured again around the change: the layout takes the new colours over.
        QTest::newRow("typed into a tag, coloured")
            << ascii << int(ascii.indexOf("<p", ascii.size() / 2) + 1) << QByteArray("x") << 0 << true;
        // Leaves "lass" as the attribute's name, which must still be coloured as an attribute.
        QTest::newRow("deleted in a tag, coloured")
            << ascii << int(ascii.indexOf("class", ascii.size() / 2)) << QByteArray() << 1 << true;
        // The words after the change were text and now stand inside a tag, so colours change
        // beyond the three bytes typed.
        QTest::newRow("a tag opened, coloured")
            << ascii << int(ascii.indexOf("quick", ascii.size() / 2)) << QByteArray("<i ") << 0 << true;
    }
    void editsInALongLineKeepEveryPlace()
    {
        QFETCH(bool, coloured);
        QFETCH(QByteArray, line);
        QFETCH(int, at);
        QFETCH(QByteArray, typed);
        QFETCH(int, deleted);
        // The end of the line before the change, where the text is typed behind the last
        // character.
        if (at < 0)
            at = int(line.size());
        const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // Kept outside the lambda, so that a colouring is still there when the text is changed
        // later. The pointers let the vector grow without moving the colourings themselves.
        std::vector<std::unique_ptr<CSyntaxColouring>> colourings;
        // Both editors go through the same steps with the same font, size and caret place, so any
        // difference between them comes from how the text got there.
        const auto shown = [&](CSourceEditor& editor, const QByteArray& text) {
            editor.SetTextFont(font);
            if (coloured) {
                colourings.push_back(std::make_unique<CSyntaxColouring>(editor));
                colourings.back()->SetFont(font);
                colourings.back()->Apply(SourceKind::Html, text);
            }
            editor.resize(500, 120);
            SetEditorBytes(editor, text);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            // Brings the place of the change into view, as a long line is coloured around what is
            // shown.
            editor.Send(SCI_GOTOPOS, uptr_t(at));
            QCoreApplication::processEvents();
        };
        CSourceEditor edited;
        shown(edited, line);
        // Deleted first and typed after, both at the same place; the expected text is put together
        // in the same order.
        if (deleted > 0)
            edited.Send(SCI_DELETERANGE, uptr_t(at), deleted);
        if (!typed.isEmpty())
            edited.Send(SCI_INSERTTEXT, uptr_t(at), typed.constData());
        // Lets the editor paint and colour again after the change, before its places are asked
        // for.
        QCoreApplication::processEvents();
        QByteArray expected = line;
        expected.remove(at, deleted).insert(at, typed);
        // The bytes are compared first: if they differed, comparing places would say nothing about
        // the layout.
        QCOMPARE(EditorBytes(edited), expected);
        CSourceEditor fresh;
        shown(fresh, expected);
        // Measured from the line's start, which takes out the scrolling: the two views needn't be
        // scrolled alike.
        const auto x = [](CSourceEditor& editor, qsizetype position) {
            return editor.Send(SCI_POINTXFROMPOSITION, 0, position) -
                   editor.Send(SCI_POINTXFROMPOSITION, 0, 0);
        };
        // Before, at, just behind and a little after the change, then two places far from it, as a
        // layout that was moved wrongly may be right near the change and wrong at the end.
        for (const qsizetype position :
             {qsizetype(0), qsizetype(at), qsizetype(at + typed.size()), qsizetype(at + typed.size() + 7),
              expected.size() / 3, expected.size()}) {
            // Keeps the place within the text. With one byte typed at the end of 74000, the place
            // seven bytes on would be 74008 and is cut to 74001.
            const qsizetype place = std::min(position, expected.size());
            QCOMPARE(x(edited, place), x(fresh, place));
        }
        if (coloured) {
            // The rows with colours make their change near the middle of the line, so 20 bytes to
            // either side lie within the text.
            for (qsizetype place = at - 20; place < at + 20; ++place)
                QCOMPARE(edited.Send(SCI_GETSTYLEAT, uptr_t(place)),
                         fresh.Send(SCI_GETSTYLEAT, uptr_t(place)));
        }
    }

    void markupStylesOfAWindow_data()
    {
        // One character per byte: the style numbers of Lexilla's HTML lexer, as digits from '0'
        // (tag 1, attribute 3, "string" 6, 'string' 7, = 8, comment 9, entity 10 ':', value
        // 19 'C', declaration 21 'E', tag end 11 ';').
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("styles");
        QTest::newRow("tag and text") << QByteArray("<p>ab</p>") << QByteArray("111001111");
        // The spaces between attributes are 0, not part of the tag. The quotes belong to the
        // value, and a value without quotes has a style of its own.
        QTest::newRow("attributes") << QByteArray("<a href=\"x\" n='y' v=z>")
                                    << QByteArray("11033338666038777038C1");
        // "&x" has no closing semicolon, so it stays text, while the whole of "&amp;" is an
        // entity.
        QTest::newRow("entity") << QByteArray("a &amp; b &x") << QByteArray("00:::::00000");
        // The tag inside the comment is comment too, and the text starts again right behind "-->".
        QTest::newRow("comment") << QByteArray("<!-- <p> -->x") << QByteArray("9999999999990");
        // The declaration is styled as one piece up to its ">". For the empty tag, "/>" together
        // is the tag's end, where a plain ">" would be 1.
        QTest::newRow("declaration and empty tag")
            << QByteArray("<!DOCTYPE html><br/>") << QByteArray("EEEEEEEEEEEEEEE111;;");
        // Cut by the window's end: what there is is styled.
        QTest::newRow("tag cut") << QByteArray("<p class=\"ab") << QByteArray("110333338666");
    }
    void markupStylesOfAWindow()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, styles);
        QByteArray got;
        // The window is the whole text, so there must be one style for each byte; a missing or
        // extra one makes the strings differ in length.
        for (char style : MarkupStyles(text, 0, text.size()))
            got += char('0' + style);
        QCOMPARE(got, styles);
    }

    void veryLongLineColouredAroundWhatIsShown()
    {
        // A minified page of 2 MB: no lexer, the shown stretch coloured as the lexer would,
        // and the colours follow the view and a change; far from the view nothing is coloured.
        const QByteArray piece = "<p class=\"a\">The quick brown fox, <b>again</b>.</p>";
        // The piece is 51 bytes and goes 41120 times into 2 MB. With the opening and closing tags
        // the page is 2097146 bytes, all on one line.
        const QByteArray page =
            "<html><body>" + piece.repeated(2 * 1024 * 1024 / piece.size()) + "</body></html>";
        CSourceEditor editor;
        CSyntaxColouring colouring(editor);
        colouring.SetFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        colouring.Apply(SourceKind::Html, page);
        SetEditorBytes(editor, page);
        editor.resize(600, 200);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(colouring.Windowed() && colouring.Active() && !editor.HasLexer());
        const auto styleAt = [&](qsizetype at) { return int(editor.Send(SCI_GETSTYLEAT, uptr_t(at))); };
        // Gives the place of the "b" just after the "<". It searches the page as first set, not
        // the editor's text, so the places stay the same after something is typed.
        const auto tagAfter = [&](qsizetype at) { return page.indexOf("<b>", at) + 1; };
        QCoreApplication::processEvents();
        QCOMPARE(styleAt(tagAfter(0)), SCE_H_TAG);
        const qsizetype middle = page.size() / 2;
        // The middle is about a million bytes from what is shown, so it has no colour yet; the
        // same place is asked again once the view has moved there.
        QCOMPARE(styleAt(tagAfter(middle)), SCE_H_DEFAULT);
        // Moving the caret scrolls the view, and the colouring follows when events are processed.
        // Without that step the old styles would be read.
        editor.Send(SCI_GOTOPOS, uptr_t(tagAfter(middle)));
        QCoreApplication::processEvents();
        QCOMPARE(styleAt(tagAfter(middle)), SCE_H_TAG);
        QCOMPARE(styleAt(page.indexOf("class", middle)), SCE_H_ATTRIBUTE);
        // Another 200 KB further on lies outside the coloured stretch, which shows that the rest
        // of the line isn't coloured along with it.
        QCOMPARE(styleAt(tagAfter(middle + 200 * 1024)), SCE_H_DEFAULT);
        // Typed into the tag's name, it stays a tag.
        QTest::keyClick(&editor, Qt::Key_X);
        // The x went in between "<" and "b", so the tag now reads "<xb>" and the place asked about
        // holds the x itself.
        QCoreApplication::processEvents();
        QCOMPARE(styleAt(tagAfter(middle)), SCE_H_TAG);
        // An ordinary page keeps the lexer.
        colouring.Apply(SourceKind::Html, QByteArray("<p>short</p>\n").repeated(1000));
        // The choice is made from the bytes given to Apply: the editor still holds the long page
        // here, and the lexer comes back all the same.
        QVERIFY(!colouring.Windowed() && editor.HasLexer());
    }

    void findAllMarksGoWhenTheSearchChanges_data()
    {
        QTest::addColumn<QString>("change"); // the text looked for, or the option ticked
        QTest::newRow("other text") << QStringLiteral("dog");
        QTest::newRow("match case") << QString::fromUtf8(Str::MatchCase);
        QTest::newRow("whole word") << QString::fromUtf8(Str::WholeWord);
        QTest::newRow("regular expression") << QString::fromUtf8(Str::RegularExpression);
    }
    void findAllMarksGoWhenTheSearchChanges()
    {
        QFETCH(QString, change);
        CSourceEditor editor;
        SetEditorBytes(editor, "cat Cat dog\n");
        CTextSearch search(editor);
        CFindDialog dialog(search, nullptr);
        dialog.Start(QStringLiteral("cat"), false);
        dialog.FindAll();
        // Asks for the indicator itself and not for the list of matches, as the marks in the text
        // and the list must both go.
        const auto marked = [&](long at) {
            return editor.Send(SCI_INDICATORVALUEAT, CTextSearch::kFoundIndicator, at) != 0;
        };
        // Both cat and Cat are marked, as case isn't matched until the option is ticked.
        QVERIFY(marked(0) && marked(4));
        bool ticked = false;
        // The option is found by its label, so the row holds the same string as the dialog. A
        // change that fits no label is text to look for, and starts the search again below.
        for (QCheckBox* option : dialog.findChildren<QCheckBox*>()) {
            if (option->text() == change) {
                option->setChecked(true);
                ticked = true;
            }
        }
        if (!ticked)
            dialog.Start(change, false);
        QVERIFY(search.Found().empty());
        // With "match case" ticked, the cat at 0 would still match. Its mark goes too, because it
        // belongs to a search that is no longer the one set.
        QVERIFY(!marked(0) && !marked(4));
    }

    void replaceInTheWindowMarksTheBufferModified()
    {
        Fixture f;
        CResultNode node = f.Add("a.htm", kBroken);
        f.Show(node);
        QCOMPARE(f.window().Search().ReplaceAll({QStringLiteral("one"), true, false, false},
                                                QStringLiteral("two")),
                 1);
        // Lets the window take in the change before its marker and title are looked at.
        QCoreApplication::processEvents();
        QVERIFY(f.window().IsModified());
        QCOMPARE(f.window().ModifiedMarker()->text(), QStringLiteral("*"));
        QVERIFY(f.window().isWindowModified());
        // Back at the bytes of the file, the buffer counts as unmodified again.
        f.Editor().Send(SCI_UNDO);
        QCoreApplication::processEvents();
        QVERIFY(!f.window().IsModified());
    }

    void goToLineAsksThroughThePrompts()
    {
        Fixture f;
        CResultNode node = f.Add("a.htm", kBroken);
        f.Show(node);
        // Queued before the command runs, since the command asks through the prompts and waits for
        // the answer; the function plays the person at the dialog.
        f.prompts.QueueDialog([](QDialog& dialog) {
            auto& goTo = static_cast<CGoToLineDialog&>(dialog);
            // The four line ends of the text make five lines, and the field goes up to the last,
            // empty one.
            QCOMPARE(goTo.Field()->maximum(), 5);
            goTo.Field()->setValue(3);
            dialog.accept();
        });
        f.window().RunCommand(Cmd::GoToLine);
        QVERIFY(f.prompts.AllUsed());
        int line = 0, index = 0;
        f.Editor().CaretLineIndex(line, index);
        // The field counts lines from 1 and the caret's line is counted from 0, so 3 becomes 2.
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
        // Starts on the last message of the first file, so that the next one lies in another file
        // and the editor has to change files with it.
        f.window().Tree()->SetCurrentNode(f.Store().Child(a, f.Store().ChildCount(a) - 1));
        f.window().RunCommand(Cmd::NextMessage);
        QCOMPARE(f.window().Tree()->CurrentNode(), f.Store().Child(b, 0));
        QCOMPARE(f.window().EditedFile().Path, f.Store().GetNodePath(b));
        QVERIFY(f.Editor().Send(SCI_GETSELECTIONEND) > 0); // its place is selected
        f.window().RunCommand(Cmd::PreviousMessage);
        // Going back across the border lands on the last message of the file before, not on its
        // first.
        QCOMPARE(f.window().Tree()->CurrentNode(), f.Store().Child(a, f.Store().ChildCount(a) - 1));
        // Past the last message it starts again at the first.
        f.window().Tree()->SetCurrentNode(f.Store().Child(b, f.Store().ChildCount(b) - 1));
        f.window().RunCommand(Cmd::NextMessage);
        QCOMPARE(f.window().Tree()->CurrentNode(), f.Store().Child(a, 0));
    }

    // Undo, Redo, Cut, Copy, Paste and Select All are the editor's own, on when they apply;
    // their keys act in the editor only.
    void editCommandsActOnTheEditor()
    {
        Fixture f;
        // The clipboard is shared with whatever ran before. With text left in it Paste would be
        // on, and the first check would fail.
        QGuiApplication::clipboard()->clear();
        const QByteArray text = "<p>one</p>\n";
        f.Show(f.Add("a.htm", text));
        f.window().show();
        // Focus and keys reach the widgets only in an active window, so being exposed isn't enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));
        const auto enabled = [&](int id) {
            f.window().UpdateControls(); // as before the Edit menu opens
            return f.window().Action(id)->isEnabled();
        };
        // A freshly opened file has nothing to undo, nothing is selected and the clipboard is
        // empty.
        for (int id : {Cmd::Undo, Cmd::Redo, Cmd::Cut, Cmd::Copy, Cmd::Paste})
            QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
        QVERIFY(enabled(Cmd::SelectAll));

        f.window().RunCommand(Cmd::SelectAll);
        QVERIFY(enabled(Cmd::Copy) && enabled(Cmd::Cut));
        f.window().RunCommand(Cmd::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), text);
        QVERIFY(enabled(Cmd::Paste));
        f.window().RunCommand(Cmd::Cut);
        QCOMPARE(f.Text(), QByteArray());
        QVERIFY(f.window().IsModified());
        // The cut left nothing selected, so Cut is off again although the editor still has the
        // focus of the commands.
        QVERIFY(enabled(Cmd::Undo) && !enabled(Cmd::Cut));
        f.window().RunCommand(Cmd::Undo);
        QCOMPARE(f.Text(), text);
        QVERIFY(enabled(Cmd::Redo));
        f.window().RunCommand(Cmd::Redo);
        QCOMPARE(f.Text(), QByteArray());
        f.window().RunCommand(Cmd::Paste);
        QCOMPARE(f.Text(), text);
        // The text got here through a cut, an undo, a redo and a paste. That it counts as
        // unmodified shows that the state goes by the bytes and not by the number of edits.
        QVERIFY(!f.window().IsModified());

        // Ctrl+A in the tree is the tree's; in the editor, the editor's.
        f.window().Tree()->setFocus();
        QTest::keyClick(f.window().Tree(), Qt::Key_A, Qt::ControlModifier);
        // After the paste nothing is selected in the editor, and the key pressed in the tree must
        // leave it so.
        QVERIFY(f.Editor().Send(SCI_GETSELECTIONEMPTY) != 0);
        f.Editor().setFocus();
        QTest::keyClick(&f.Editor(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.Editor().Send(SCI_GETSELECTIONEND) - f.Editor().Send(SCI_GETSELECTIONSTART), text.size());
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
        // The Return key must go to the tree and not act on the window, for instance by closing
        // it.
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
        // The option is switched on by the command and then checked, as without it the replacement
        // would go ahead with no dialog.
        f.window().RunCommand(Cmd::CompareBeforeReplacing);
        QVERIFY(f.window().Action(Cmd::CompareBeforeReplacing)->isChecked());
        f.prompts.QueueDialog([accept](QDialog& dialog) {
            QVERIFY(static_cast<CCompareDialog&>(dialog).ChangedLines() > 0);
            accept ? dialog.accept() : dialog.reject();
        });
        // Queued for the accepting row alone: after Cancel no further question comes, and an
        // answer left over would fail the AllUsed check below.
        if (accept) // Tidy's cleaned text leaves out the unknown element, which is asked next
            f.prompts.QueueAnswer(Prompt::Answer::Yes);
        f.window().Tree()->SetCurrentNode(node);
        f.window().RunCommand(Cmd::ReplaceWithTidied);
        QVERIFY(f.prompts.AllUsed());
        // The text stays the same exactly when the dialog was cancelled, so one comparison serves
        // both rows.
        QCOMPARE(f.Text() == kBroken, !accept);
        QCOMPARE(f.window().IsModified(), accept);
    }

    void lineDiffMarksOnlyChangedLines()
    {
        const CLineDiff diff = CLineDiff::Compare("a\nb\nc\nd\n", "a\nB\nc\nd\ne\n");
        QCOMPARE(diff.changedLeft, (std::vector<bool>{false, true, false, false}));
        QCOMPARE(diff.changedRight, (std::vector<bool>{false, true, false, false, true}));
        // Lines are counted on both sides: b on the left, B and e on the right.
        QCOMPARE(diff.changedLines, 3);
        QCOMPARE(CLineDiff::Compare("x\n", "x\n").changedLines, 0);
    }

    // The two sides line up row by row, a gap facing a line only the other side has; within
    // a changed line beside its new form, only the bytes that changed are marked.
    void comparisonLinesTheSidesUp()
    {
        const QByteArray current = "<html>\n<p align=left>x\nold\n</html>\n";
        const QByteArray tidied = "<!DOCTYPE html>\n<html>\n<p align=\"left\">x</p>\n</html>\n";
        // The two texts have four lines each but make five rows: the declaration has no partner on
        // the left, and "old" has none on the right.
        CCompareDialog dialog(current, tidied, nullptr);
        QCOMPARE(RowsShown(*dialog.Left()),
                 (QStringList{"||", "1|<html>|", "2|<p align=left>x|", "3|old|", "4|</html>|"}));
        // In row three the two quotes and the closing tag are new. The left side of that row has
        // nothing marked, as all its bytes are still in the new form.
        QCOMPARE(RowsShown(*dialog.Right()),
                 (QStringList{"1|<!DOCTYPE html>|", "2|<html>|", "3|<p align=\"left\">x</p>|\"\"</p>", "||",
                              "4|</html>|"}));
        // Counted over both sides: the declaration and the new paragraph on the right, the old
        // paragraph and "old" on the left. A gap isn't a line and doesn't count.
        QCOMPARE(dialog.ChangedLines(), 4);
        // Scrolled on either side, the other follows.
        dialog.resize(400, 120);
        // Scrolling needs a window on screen that is too low for all five rows, which is why the
        // dialog was made small first.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.Right()->Send(SCI_SETFIRSTVISIBLELINE, 3);
        // Tried again for a while, as the other side may follow after the events have been
        // handled.
        QTRY_COMPARE(dialog.Left()->Send(SCI_GETFIRSTVISIBLELINE), sptr_t(3));
    }

    void dropFilesWithoutProblemsKeepsErrorsAndUntidied()
    {
        Fixture f;
        CResultNode clean = f.Add("site/clean.htm", kClean);
        f.Add("site/broken.htm", kBroken);
        f.window().OnTidyAll();
        FinishWork(f.window());
        // Added after the tidying is finished, so this file has no result. Its content is the same
        // as the clean file's, and the result is all that tells them apart.
        f.Add("site/later.htm", kClean);                          // not tidied yet
        QCOMPARE(f.Store().GetNodeState(clean), int(Kind::Info)); // the HTML5 note
        f.window().RunCommand(Cmd::DropCleanedFiles);
        QCOMPARE(f.Store().CountFiles(), 3); // notes only: not "cleaned"
        f.window().RunCommand(Cmd::DropWithoutProblems);
        QStringList left;
        for (CResultNode node : f.Store().FileNodesInOrder())
            left << f.Store().NodeText(node);
        // The file with notes only is gone. The one not yet tidied stays, because having no result
        // isn't the same as having no problems.
        QCOMPARE(left, (QStringList{"broken.htm", "later.htm"}));
    }

    void addedFilesShowAndTheStatusLineCounts()
    {
        Fixture f;
        // The window isn't shown in this test, so isVisible would be false either way; isVisibleTo
        // asks whether the hint would show if the tree did.
        QVERIFY(f.window().TreeHelp()->Hint()->isVisibleTo(f.window().Tree()->viewport()));
        CResultNode node = f.Add("deep/er/a.htm", kBroken);
        QVERIFY(!f.window().TreeHelp()->Hint()->isVisibleTo(f.window().Tree()->viewport()));
        // Climbs from the file to the top. Had one folder on the way stayed closed, the new file
        // would be hidden in the tree.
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
        // A search that finds nothing makes the dialog write a note to the status bar, which must
        // not push the counts away.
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
        // The name to save under is queued as the answer to the file question, so it has to be
        // there before the command runs.
        f.prompts.QueueFile(copy);
        f.window().RunCommand(Cmd::SaveCurrentFileAs);
        QCOMPARE(f.window().EditedFile().Path, copy);
        QVERIFY(f.window().EditedNode());
        QCOMPARE(f.Store().GetNodePath(f.window().EditedNode()), copy);
        // The copy is added beside the original, which stays in the list, and the editor goes on
        // with the copy.
        QCOMPARE(f.Store().CountFiles(), 2);
        QCOMPARE(CTempFiles::Read(copy), kBroken);
    }

    void sessionIsRememberedForTheNextStart()
    {
        // Outlives both windows, so that the second one reads what the first one stored.
        CTestSettings settings;
        CTempFiles files;
        const QString a = files.Write("site/a.htm", kClean);
        int treeWidth = 0;
        {
            // Made before the window that points to it and so destroyed after it, and both are
            // gone before the second start.
            CScriptedPrompts prompts;
            CMainDialog window(&prompts);
            prompts.QueueFiles({a});
            window.OnAddFiles();
            FinishWork(window);
            window.RunCommand(Cmd::SyntaxColouring); // off
            // The splitter has its real widths once the window is on screen, so they can't be
            // measured or dragged earlier.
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
        // No files are queued for this window, so what is in its list can only come from the
        // settings.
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

    // The files last opened in the editor and the folders last added come back in the File
    // menu, in the next run too; one gone since is said, forgotten and adds nothing.
    void recentFilesAndFolders()
    {
        CTestSettings settings;
        CTempFiles files;
        // The ampersand in the folder's name is there for the menu, where a single one would
        // underline the next letter instead of showing.
        const QString page = files.Write("site/R&D/a.htm", kClean);
        const QString gone = files.Write("site/b.htm", kBroken);
        const QString site = files.PathOf(QStringLiteral("site"));
        {
            CScriptedPrompts prompts;
            CMainDialog window(&prompts);
            QVERIFY(!window.Action(Cmd::RecentFiles)->isEnabled());
            prompts.QueueFile(site);
            window.RunCommand(Cmd::AddFolder);
            FinishWork(window);
            // The page is opened last and so comes first in the menu; the file to be removed is
            // second.
            for (const QString& path : {gone, page})
                window.ShowNodeSource(window.Store().AddFilePath(path));
            window.RunCommand(Cmd::Exit);
        }
        // Removed between the two runs, so the second window remembers a file that no longer
        // exists.
        QVERIFY(QFile::remove(gone));
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        // Empties the list the second window started with, so that the counts below show what the
        // menu entries add. The recent files must survive this.
        window.RunCommand(Cmd::ClearFileList);
        const auto entries = [&](int id) {
            QMenu* menu = window.Action(id)->menu<QMenu*>();
            // The signal Qt sends before a menu opens is sent by hand here, so that the entries
            // are brought up to date without showing the menu.
            emit menu->aboutToShow();
            return menu->actions();
        };
        QVERIFY(window.Action(Cmd::RecentFiles)->isEnabled());
        const QList<QAction*> recentFiles = entries(Cmd::RecentFiles);
        QCOMPARE(recentFiles.size(), 2);
        // The first nine letters of such an entry don't come from the file: "&1 " makes 1 the key
        // for it, and the folder R&D is written R&&D.
        QCOMPARE(recentFiles[0]->text(), QStringLiteral("&1 ") + QString(page).replace(u'&', "&&"));

        recentFiles[1]->trigger(); // the file gone
        QCOMPARE(prompts.m_Messages.size(), 1);
        QVERIFY(prompts.m_Messages[0].text.contains(gone));
        // The file gone must not leave a node behind in the list.
        QCOMPARE(window.Store().TopLevelCount(), 0);
        QCOMPARE(entries(Cmd::RecentFiles).size(), 1);

        // The entries are fetched again, as recentFiles holds the actions from before the missing
        // file was forgotten.
        entries(Cmd::RecentFiles)[0]->trigger();
        QCOMPARE(window.EditedFile().Path, page);
        QCOMPARE(window.Store().CountFiles(), 1);

        window.RunCommand(Cmd::ClearFileList);
        const QList<QAction*> recentFolders = entries(Cmd::RecentFolders);
        QCOMPARE(recentFolders.size(), 1);
        recentFolders[0]->trigger();
        FinishWork(window);
        QCOMPARE(window.Store().CountFiles(), 1); // a.htm; b.htm is gone
        // Still the one message from before: adding the folder again finds a.htm and has nothing
        // to complain about.
        QCOMPARE(prompts.m_Messages.size(), 1);
    }

    // The file in the editor opens in another program at the caret's place: the command line
    // is asked for the first time, each word reaches the program as one argument and nothing
    // of the file's name is read by a shell; unsaved changes are asked about first.
    void openInExternalEditorAtThisLine()
    {
        Fixture f;
        // The program writes its arguments one to a line into a file named after itself, so a name
        // split into two arguments would show as two lines.
        const QString program =
            f.files.Write("bin/record", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.txt\"\n");
        // A script needs both rights: execute to be started, and read for the shell that runs it.
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // A name with a space, a semicolon, a command in $( ) and one of the placeholders: each
        // would come out changed if the name were split, run or filled in a second time.
        const QString name = QStringLiteral("a b;$(touch pwned) $LINE.htm");
        CResultNode node = f.Add(name, "<p>one</p>\n<p>two words</p>\n");
        f.Show(node);
        // Three bytes into the second line. The x put in at the start of the text afterwards moves
        // the caret along with its line, so the place within the line stays the same.
        f.Editor().Send(SCI_GOTOPOS, f.Editor().Send(SCI_POSITIONFROMLINE, 1) + 3);
        f.Editor().Send(SCI_INSERTTEXT, 0, "x"); // unsaved: asked about, and left unsaved
        f.window().UpdateControls();

        f.QueueDialog<CExternalEditorDialog>([&](CExternalEditorDialog& dialog) {
            QVERIFY(dialog.Field()->text().isEmpty());
            // The program's path is quoted, as the folder may hold a space. One placeholder stands
            // alone and one within a word, and both must be filled in.
            dialog.Field()->setText(QStringLiteral("'%1' --line $LINE --column=$COLUMN $FILE").arg(program));
            dialog.accept();
        });
        f.prompts.QueueAnswer(Prompt::Answer::No);
        f.window().RunCommand(Cmd::OpenExternal);
        // The program runs on its own, so its file appears some time after the command is back.
        QTRY_VERIFY(QFile::exists(program + ".txt"));
        QTRY_COMPARE(CTempFiles::Read(program + ".txt"),
                     ("--line\n2\n--column=4\n" + f.window().EditedFile().Path + "\n").toUtf8());
        // The file that the command in the name would make if a shell had read it.
        QVERIFY(!QFile::exists(f.files.PathOf(QStringLiteral("pwned"))));
        QVERIFY(f.window().IsModified());
        // What is kept is the command line as typed, with its placeholders, so it can serve for
        // any file and place.
        QCOMPARE(CTestSettings::Stored(Str::ExternalEditorValue),
                 QStringLiteral("'%1' --line $LINE --column=$COLUMN $FILE").arg(program));

        // A program that cannot be started is said, with why.
        CTestSettings::Store(Str::ExternalEditorValue, f.files.PathOf(QStringLiteral("no such editor")));
        f.prompts.m_Messages.clear();
        f.prompts.QueueAnswer(Prompt::Answer::No);
        f.window().RunCommand(Cmd::OpenExternal);
        // The buffer is still modified from before, so the question about saving comes again ahead
        // of the error.
        QCOMPARE(f.prompts.m_Messages.size(), 2); // the question, then the error
        QVERIFY(f.prompts.m_Messages.last().text.startsWith(
            QStringLiteral("The external editor could not be started")));
        // No dialog asked for the command line this time, as one was already stored.
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    void shortcutsAreTheStandardOnes()
    {
        Fixture f;
        // The standard keys are compared by their role and not by letters, as Qt gives them the
        // keys of the platform it runs on.
        QCOMPARE(f.window().Action(Cmd::AddFiles)->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(f.window().Action(Cmd::SaveCurrentFile)->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(f.window().Action(Cmd::PrintHtml)->shortcut(), QKeySequence(QKeySequence::Print));
        QCOMPARE(f.window().Action(Cmd::Exit)->shortcut(), QKeySequence(QKeySequence::Quit));
        QCOMPARE(f.window().Action(Cmd::Find)->shortcut(), QKeySequence(QKeySequence::Find));
        // These last two are fixed keys, the same on all platforms.
        QCOMPARE(f.window().Action(Cmd::TidyAll)->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(f.window().Action(Cmd::GoToLine)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    }
};

// Makes the main function that runs the tests with a GUI application, which the widgets need. The
// class is declared in a source file, so the code moc makes for it is included after it.
QTEST_MAIN(TestEditorFeatures)
#include "tst_editorfeatures.moc"
