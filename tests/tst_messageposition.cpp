// SPDX-License-Identifier: MIT
#include "document/TextChecksum.h"
#include "editor/EditorText.h"
#include "editor/MessagePlaces.h"
#include "editor/MessagePosition.h"
#include "editor/SourceEditor.h"
#include "engine/TextPlaces.h"

#include <QRegularExpression>
#include <QtTest>

#include <limits>
#include <memory>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

// Checks where a message's line and column, as Tidy counts them, fall in the bytes an editor
// holds. Functions ending in _data fill a table, and the test of the same name runs once for each
// row. Fixed ranges and a real Tidy report pin down single placements; placing many at once is
// then compared with StepToColumn, and placing without an editor with the editor's answer. The
// last two tests turn to CMessagePlaces, which keeps places across edits and ties them to a digest
// of the checked text. Each test builds its own editor, so no state passes between rows.
class TestMessagePosition : public QObject
{
    Q_OBJECT
private slots:
    void range_data();
    void range();
    void rangeOfRealTidyMessage_data();
    void rangeOfRealTidyMessage();
    void rangesOfManyMessagesAtOnce_data();
    void rangesOfManyMessagesAtOnce();
    void placesFoundWithoutTheEditorAreTheEditors_data();
    void placesFoundWithoutTheEditorAreTheEditors();
    void placesFollowEdits_data();
    void placesFollowEdits();
    void placesComeOnlyFromTheCheckedText();
};

namespace {
// The place of one message found as the editor steps, one character per call: the
// reference for the walk that places many messages at once.
int StepToColumn(CSourceEditor& editor, int line, int column, int tabSize)
{
    const long length = editor.Send(SCI_GETLENGTH);
    // Lines count from 1 here and from 0 in Scintilla. The caller must pass a line the text has;
    // the tests give lines outside it the text's end without coming here.
    long position = editor.Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    const long lineEnd = editor.Send(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
    // Columns count from 1 too, so a column of 1 or less skips the loop and yields the line's
    // start.
    int at = 1;
    while (at < column && position < length) {
        // Tabs widen only within the asked line. Once the walk has run past the line's end, a tab
        // on a later line counts as one column.
        const bool isTab =
            position < lineEnd && editor.Send(SCI_GETCHARAT, static_cast<unsigned long>(position)) == '\t';
        // A tab leads to the column after the next multiple of tabSize: from column 3 with size 8
        // it is 2 / 8 * 8 + 8 + 1 = 9. The division needs a tabSize above 0.
        const int next = isTab ? (at - 1) / tabSize * tabSize + tabSize + 1 : at + 1;
        // A column that falls inside a tab belongs to that tab, so the position stays in front of
        // it.
        if (next > column)
            break;
        at = next;
        // Moves by a whole character, so a multi-byte UTF-8 character takes one column, and so
        // does a CRLF pair.
        position = editor.Send(SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    }
    return int(position);
}
} // namespace

void TestMessagePosition::range_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("tabSize");
    // The range is in bytes: start is the message's place, end the start of the next line or, on
    // the last line, the text's end.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QByteArray thirteen;
    for (int i = 1; i <= 13; ++i)
        thirteen += "line" + QByteArray::number(i).rightJustified(2, '0') + " text\n"; // 12 bytes a line
    QTest::newRow("[012,005]") << thirteen << 12 << 5 << 8 << 11 * 12 + 4 << 12 * 12;
    QTest::newRow("first line, first column") << thirteen << 1 << 1 << 8 << 0 << 12;
    QTest::newRow("last line without final break") << QByteArray("a\nbcdef") << 2 << 3 << 8 << 4 << 7;
    // A line the text doesn't have, whether too large, 0 or negative, gives an empty range at the
    // text's end.
    QTest::newRow("line past the end") << QByteArray("a\nb") << 5 << 1 << 8 << 3 << 3;
    QTest::newRow("empty line after final break") << QByteArray("a\nb\n") << 3 << 4 << 8 << 4 << 4;
    QTest::newRow("line 0") << QByteArray("abc\ndef") << 0 << 5 << 8 << 7 << 7;
    QTest::newRow("negative line") << QByteArray("abc\ndef") << -2 << 1 << 8 << 7 << 7;
    // Column 0 is taken as column 1.
    QTest::newRow("column 0") << QByteArray("abc\ndef") << 2 << 0 << 8 << 4 << 7;
    QTest::newRow("column past its line") << QByteArray("ab\ncd\nef") << 1 << 6 << 8 << 5 << 3;
    QTest::newRow("column past the text") << QByteArray("ab") << 1 << 10 << 8 << 2 << 2;
    QTest::newRow("empty text") << QByteArray() << 1 << 1 << 8 << 0 << 0;
    // Columns go 1, 9, 17 over the two tabs, which puts column 17 at byte 4, just after them.
    QTest::newRow("two tabs, tab-size 8") << QByteArray("x\n\t\t<b>y</b>\n") << 2 << 17 << 8 << 4 << 13;
    QTest::newRow("two tabs, tab-size 4") << QByteArray("\t\t<b>y</b>\n") << 1 << 9 << 4 << 2 << 11;
    QTest::newRow("four tabs, tab-size 4") << QByteArray("\t\t\t\t<b>\n") << 1 << 17 << 4 << 4 << 8;
    // The tab starts in column 3, not at a tab stop, and still ends at column 9.
    QTest::newRow("tab after text") << QByteArray("ab\tc\n") << 1 << 9 << 8 << 3 << 5;
    QTest::newRow("column inside a tab") << QByteArray("\t<b>\n") << 1 << 5 << 8 << 0 << 5;
    QTest::newRow("tab past the line's end") << QByteArray("a\n\tb") << 1 << 4 << 8 << 3 << 2;
    // Three characters of 2, 3 and 1 bytes come before column 4, hence byte 6.
    QTest::newRow("UTF-8 before the column")
        << QByteArray("\xc3\xa9\xe2\x82\xacx<b>\n") << 1 << 4 << 8 << 6 << 10;
    // Bytes that form no valid UTF-8 count one column each.
    QTest::newRow("Latin-1 before the column") << QByteArray("\xe9\xe9<b>\n") << 1 << 3 << 8 << 2 << 6;
    QTest::newRow("CRLF lines") << QByteArray("a\r\nbc\r\nd") << 2 << 2 << 8 << 4 << 7;
    QTest::newRow("CRLF last line") << QByteArray("a\r\nbc\r\nd") << 3 << 1 << 8 << 7 << 8;
    QTest::newRow("CRLF is one column past the end") << QByteArray("a\r\nbc\r\nd") << 1 << 4 << 8 << 4 << 3;
    QTest::newRow("CR alone ends a line") << QByteArray("a\rb\nc") << 2 << 1 << 8 << 2 << 4;
    // The length is given because the constructor taking a bare literal would stop at the zero
    // byte.
    QTest::newRow("zero byte is one column") << QByteArray("a\0b<\n", 5) << 1 << 4 << 8 << 3 << 5;
}

void TestMessagePosition::range()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, tabSize);
    QFETCH(int, start);
    QFETCH(int, end);
    CSourceEditor editor;
    SetEditorBytes(editor, bytes);
    const CByteRange range = MessageRange(editor, line, column, tabSize);
    QCOMPARE(range.start, start);
    QCOMPARE(range.end, end);
}

void TestMessagePosition::rangeOfRealTidyMessage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tabSize");
    QTest::newRow("tabs, default tab-size") << QByteArray("<p>x\n\t\t<foo>y</foo>\n") << 8;
    QTest::newRow("tabs, tab-size 4") << QByteArray("<p>x\n\t\t<foo>y</foo>\n") << 4;
    // The tab follows two letters, so Tidy and MessageRange must agree on a tab that is narrower
    // than its full size.
    QTest::newRow("tab after text, CRLF") << QByteArray("<p>x\r\nab\t<foo>y</foo>\r\n") << 8;
    QTest::newRow("UTF-8 before the tag") << QByteArray("<p>x\n\xc3\xa9\xe2\x82\xac<foo>y</foo>\n") << 8;
}

void TestMessagePosition::rangeOfRealTidyMessage()
{
    // Tidy's own column of an unknown tag must land on that tag's "<".
    QFETCH(QByteArray, bytes);
    QFETCH(int, tabSize);
    // QVERIFY and QCOMPARE return from the function when they fail, so the document and the buffer
    // below are released by destructors and not by calls at the end.
    const std::unique_ptr<std::remove_pointer_t<TidyDoc>, decltype(&tidyRelease)> doc(tidyCreate(),
                                                                                      &tidyRelease);
    struct CBuffer
    {
        TidyBuffer buffer{};
        CBuffer() { tidyBufInit(&buffer); }
        ~CBuffer() { tidyBufFree(&buffer); }
    } errors;
    // Tidy widens tabs by this option when it counts columns, so it must be the size later passed
    // to MessageRange.
    QVERIFY(tidyOptSetInt(doc.get(), TidyTabSize, static_cast<ulong>(tabSize)));
    // Makes Tidy decode the input as UTF-8, so that its columns count characters and not bytes:
    // the tag behind two characters is in column 3, though it is at byte 5 of its line.
    QVERIFY(tidyOptSetValue(doc.get(), TidyInCharEncoding, "utf8"));
    // Set before parsing, since messages are written to the buffer as the parser meets them.
    QCOMPARE(tidySetErrorBuffer(doc.get(), &errors.buffer), 0);
    // Warnings and errors give 1 and 2, and an unknown tag is meant to be an error; a negative
    // result alone means that parsing broke down.
    QVERIFY(tidyParseString(doc.get(), bytes.constData()) >= 0);
    const QString report =
        QString::fromUtf8(reinterpret_cast<const char*>(errors.buffer.bp), errors.buffer.size);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("line (\\d+) column (\\d+) - Error: <foo>")).match(report);
    QVERIFY2(match.hasMatch(), qPrintable(report));
    CSourceEditor editor;
    SetEditorBytes(editor, bytes);
    const CByteRange range =
        MessageRange(editor, match.captured(1).toInt(), match.captured(2).toInt(), tabSize);
    QCOMPARE(range.start, int(bytes.indexOf("<foo>")));
    // In each row the tag is on the last line with content, so the range runs to the end of the
    // bytes, line break included.
    QCOMPARE(range.end, int(bytes.size()));
}

void TestMessagePosition::rangesOfManyMessagesAtOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8"); // the editor's code page, whatever the bytes
    QTest::addColumn<int>("tabSize");
    QTest::newRow("tabs and CRLF") << QByteArray("a\tb\t\tc\r\n\t x\ty\r\n\r\nlast") << false << 4;
    QTest::newRow("CR and LF alone") << QByteArray("ab\rc\td\ne\r\rf") << false << 8;
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9\t\xe2\x82\xac<b>\xf0\x9f\x98\x80\t\xe4\xb8\xad\n\xc3\xa9x")
                           << true << 8;
    // Holds sequences cut short, stray continuation bytes, an overlong form, an encoded surrogate,
    // a value past U+10FFFF, and a lead byte parted from its continuation by a line break.
    QTest::newRow("broken UTF-8 in a UTF-8 editor")
        << QByteArray("\xe2\x82x\x80\x80\xc0\x80\xed\xa0\x80\xef\xbf\xbe\xf4\x90\x80\x80\xc3\n\xa9\t\xe2")
        << true << 8;
    QTest::newRow("Latin-1") << QByteArray("\xe9\t\xe9\xe9<b>\r\n\xff\t\xfe") << false << 8;
    QTest::newRow("zero bytes") << QByteArray("a\0\tb\0\n\0c", 8) << false << 8;
    // Ten bytes repeated 300 times after the first three make one line of 3003 bytes, asked for at
    // every column.
    QTest::newRow("one long line") << QByteArray("<p>").append(QByteArray("<b>\xc3\xa9</b>\t").repeated(300))
                                   << true << 3;
}

void TestMessagePosition::rangesOfManyMessagesAtOnce()
{
    // Every line and column of the text (and beyond it), asked for at once in a scrambled
    // order with repeats, lands where the editor's own stepping lands for each alone.
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(int, tabSize);
    CSourceEditor editor;
    SetEditorBytes(editor, bytes);
    // Set after the text is loaded, so that the row decides how bytes group into characters, for
    // the reference and for the tested code alike.
    editor.Send(SCI_SETCODEPAGE, utf8 ? static_cast<unsigned long>(SC_CP_UTF8) : 0UL);
    const int lines = int(editor.Send(SCI_GETLINECOUNT));
    std::vector<CLineColumn> places;
    for (int line = -1; line <= lines + 1; ++line)
        for (int column = -1; column <= int(bytes.size()) + 2; ++column)
            places.push_back({line, column});
    // A fixed scramble, so that a failure repeats; every tenth place twice.
    for (size_t i = 0; i < places.size(); i += 10)
        places.push_back(places[i]);
    // The factor is fixed, so the order is the same in each run. Swapping neither drops nor adds a
    // place, so the coverage stays whole.
    for (size_t i = 0; i < places.size(); ++i)
        std::swap(places[i], places[(i * 7919) % places.size()]);

    // Results come back in the order of the request, not sorted by place, so ranges[i] answers
    // places[i].
    const std::vector<CByteRange> ranges = MessageRanges(editor, places, tabSize);
    QCOMPARE(ranges.size(), places.size());
    const int length = int(bytes.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const auto [line, column] = places[i];
        const bool inText = line >= 1 && line <= lines;
        const int start = inText ? StepToColumn(editor, line, column, tabSize) : length;
        // SCI_POSITIONFROMLINE counts from 0, so passing the 1-based line gives the start of the
        // line after it. The last line has none and ends with the text.
        const int end = inText && line < lines
                            ? int(editor.Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)))
                            : length;
        const QByteArray where = "line " + QByteArray::number(line) + " column " + QByteArray::number(column);
        QVERIFY2(ranges[i].start == start && ranges[i].end == end, where.constData());
        // The call for a single message has to give the same range as the batch.
        const CByteRange alone = MessageRange(editor, line, column, tabSize);
        QVERIFY2(alone.start == start && alone.end == end, where.constData());
    }
}

void TestMessagePosition::placesFoundWithoutTheEditorAreTheEditors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tabSize");
    QTest::newRow("tabs and CRLF") << QByteArray("a\tb\t\tc\r\n\t x\ty\r\n\r\nlast") << 4;
    QTest::newRow("CR and LF alone") << QByteArray("ab\rc\td\ne\r\rf\n") << 8;
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9\t\xe2\x82\xac<b>\xf0\x9f\x98\x80\t\xe4\xb8\xad\n\xc3\xa9x")
                           << 8;
    QTest::newRow("broken UTF-8") << QByteArray(
                                         "\xe2\x82x\x80\x80\xc0\x80\xed\xa0\x80\xef\xbf\xbe\xc3\n\xa9\t\xe2")
                                  << 8;
    QTest::newRow("Latin-1") << QByteArray("\xe9\t\xe9\xe9<b>\r\n\xff\t\xfe") << 8;
    QTest::newRow("zero bytes") << QByteArray("a\0\tb\0\n\0c", 8) << 8;
    QTest::newRow("empty") << QByteArray() << 8;
    // A size of 0 can be tested here because StepToColumn, which divides by the size, takes no
    // part; the two results are held against each other.
    QTest::newRow("tab-size 0") << QByteArray("\t\tx\n") << 0;
    QTest::newRow("one long line") << QByteArray("<p>").append(QByteArray("<b>\xc3\xa9</b>\t").repeated(200))
                                   << 3;
}

void TestMessagePosition::placesFoundWithoutTheEditorAreTheEditors()
{
    // Where a worker places a message in the bytes Tidy read is where the editor, holding
    // those bytes, places it: for every line and column, in and beyond the text.
    QFETCH(QByteArray, bytes);
    QFETCH(int, tabSize);
    CSourceEditor editor;
    SetEditorBytes(editor, bytes);
    const int lines = int(editor.Send(SCI_GETLINECOUNT));
    std::vector<CLineAndColumn> places;
    std::vector<CLineColumn> editorPlaces;
    for (int line = -1; line <= lines + 1; ++line)
        for (int column = 0; column <= int(bytes.size()) + 2; ++column) {
            // The two calls take different types for the same pair. Filling both lists together
            // keeps one index valid for places, found and shown.
            places.push_back({line, column});
            editorPlaces.push_back({line, column});
        }
    const std::vector<CTextPlace> found = TextPlaces(bytes, places, tabSize);
    const std::vector<CByteRange> shown = MessageRanges(editor, editorPlaces, tabSize);
    for (size_t i = 0; i < places.size(); ++i) {
        const QByteArray where =
            "line " + QByteArray::number(places[i].line) + " column " + QByteArray::number(places[i].column);
        QVERIFY2(found[i].start == shown[i].start && found[i].end == shown[i].end, where.constData());
        const int line = places[i].line;
        // Outside the text there is no character to count, so charColumn is 0, which no real
        // column has.
        if (line < 1 || line > lines) {
            QVERIFY2(found[i].charColumn == 0, where.constData());
            continue;
        }
        // Characters as the editor counts them, from the line's start.
        const auto lineStart = editor.Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
        const auto characters =
            editor.Send(SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), long(found[i].start));
        // charColumn counts a tab as one character, unlike Tidy's column. In "a\tb" with tab-size
        // 4, Tidy's column 5 is byte 2, and charColumn is 3.
        QVERIFY2(found[i].charColumn == characters + 1, where.constData());
    }
}

void TestMessagePosition::placesFollowEdits_data()
{
    // The message at line 2, column 1 of "ab\ncd\nef\n" has the range [3, 6). An edit
    // inserts text (length < 0: deletes -length bytes) at a position; start -1: the place went.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::newRow("typed before") << 0 << 2 << 5 << 8;
    // Text inserted exactly at the start pushes the place along, so the range keeps its bytes and
    // becomes [4, 7).
    QTest::newRow("typed at its start") << 3 << 1 << 4 << 7;
    QTest::newRow("typed inside") << 4 << 1 << 3 << 7;
    // The end is exclusive: an insertion at 6 belongs to the next line and doesn't widen the
    // range.
    QTest::newRow("typed at the next line's start") << 6 << 1 << 3 << 6;
    QTest::newRow("typed after") << 7 << 3 << 3 << 6;
    QTest::newRow("deleted before") << 0 << -1 << 2 << 5;
    QTest::newRow("line break before deleted") << 2 << -1 << 2 << 5;
    // A place lives as long as its first byte does; losing later bytes merely shortens the range.
    QTest::newRow("its first byte deleted") << 3 << -1 << -1 << -1;
    QTest::newRow("deleted across its start") << 1 << -3 << -1 << -1;
    QTest::newRow("deleted inside") << 4 << -1 << 3 << 5;
    // Bytes 5 and 6 go, of which just byte 5 was in [3, 6), so the end moves to 5.
    QTest::newRow("deleted across its end") << 5 << -2 << 3 << 5;
    QTest::newRow("deleted after") << 6 << -2 << 3 << 6;
}

void TestMessagePosition::placesFollowEdits()
{
    QFETCH(int, at);
    QFETCH(int, length);
    QFETCH(int, start);
    QFETCH(int, end);
    CSourceEditor editor;
    SetEditorBytes(editor, "ab\ncd\nef\n");
    CMessagePlaces places;
    // One place is given twice and one is on a line the text lacks; neither may upset the others.
    places.Take(editor, {{2, 1}, {9, 1}, {2, 1}}, 8);
    QVERIFY(places.Holds());
    QVERIFY(!places.Find({2, 2})); // never taken
    if (length > 0)
        editor.Send(SCI_INSERTTEXT, static_cast<unsigned long>(at), QByteArray(length, 'x').constData());
    else
        editor.Send(SCI_DELETERANGE, static_cast<unsigned long>(at), long(-length));
    // No call tells the places about the edit: they have to learn of it from the editor. The key
    // is still the line and column first taken.
    const std::optional<CByteRange> range = places.Find({2, 1});
    if (start < 0) {
        QVERIFY(!range);
    } else {
        QVERIFY(range);
        QCOMPARE(range->start, start);
        QCOMPARE(range->end, end);
    }
    // The place past the text stays at its end, empty.
    const int textEnd = int(editor.Send(SCI_GETLENGTH));
    QCOMPARE(places.Find({9, 1})->start, textEnd);
    QCOMPARE(places.Find({9, 1})->end, textEnd);
    // An edit the places did not see leaves them no place they could trust.
    editor.Send(SCI_SETMODEVENTMASK, 0UL);
    // With the event mask at 0 Scintilla reports no modification, and restoring the mask doesn't
    // report it afterwards.
    editor.Send(SCI_INSERTTEXT, 0UL, "y");
    editor.Send(SCI_SETMODEVENTMASK, static_cast<unsigned long>(SC_MODEVENTMASKALL));
    QVERIFY(!places.Holds());
    QVERIFY(!places.Find({9, 1}));
}

void TestMessagePosition::placesComeOnlyFromTheCheckedText()
{
    const QByteArray checked = "ab\ncd\n";
    CSourceEditor editor;
    SetEditorBytes(editor, "xx\nab\ncd\n");
    CMessagePlaces places;
    int asked = 0;
    // Hands over all the file's messages and counts how often it is asked, which shows when Locate
    // needs the full list.
    const auto all = [&asked] {
        ++asked;
        return std::vector<CLineColumn>{{1, 2}, {2, 1}};
    };
    // Asks for a single message, so front() is its place, or no value when it has none.
    const auto locate = [&](const QByteArray& digest) {
        return places.Locate(editor, digest, {{2, 1}}, all, 8);
    };
    // Of no known text: read on the text as it is, nothing followed.
    QCOMPARE(locate(QByteArray()).front()->start, 3);
    QVERIFY(!places.Holds());
    // Another text than the one checked: no place.
    const QByteArray digest = TextDigest(checked);
    QVERIFY(!locate(digest).front());
    QVERIFY(!places.Holds());
    // The checked text: every message of the file is placed, and followed from then on.
    SetEditorBytes(editor, checked);
    QCOMPARE(locate(digest).front()->start, 3);
    // Three calls so far have needed the full list once: it isn't fetched when no places are to be
    // followed.
    QCOMPARE(asked, 1);
    editor.Send(SCI_INSERTTEXT, 0UL, "new\n");
    // The text no longer matches the digest after the edit, but the followed place still answers:
    // 3 plus the 4 inserted bytes is 7.
    QCOMPARE(locate(digest).front()->start, 7);
    // This message was not in the request. It was placed along with the rest from the full list,
    // at byte 1, and has moved by 4.
    QCOMPARE(places.Find({1, 2})->start, 5);
    QCOMPARE(asked, 1);
}

QTEST_MAIN(TestMessagePosition)
#include "tst_messageposition.moc"
