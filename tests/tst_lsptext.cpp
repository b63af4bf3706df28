// SPDX-License-Identifier: MIT
#include "engine/Check.h"
#include "lsp/JsonRpc.h"
#include "lsp/LspDiagnostics.h"
#include "lsp/LspText.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// The protocol's view of a text, kept as UTF-16 the way an editor keeps it: where its lines
// start (after "\n", "\r\n" or a lone "\r").
QList<qsizetype> LineStarts(const QString& text)
{
    // Offset 0 is there from the outset, so an empty text has one line and a text that ends in a
    // break has an empty last line. In "a\r\nb" the "\r" is passed over because "\n" follows, and
    // the "\n" adds 3, giving {0, 3}.
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            starts << i + 1;
    }
    return starts;
}

// A position that lands on a character of the reference text (never inside a surrogate pair).
CLspPosition RandomPosition(const QString& text, QRandomGenerator& random, qsizetype* index)
{
    const QList<qsizetype> starts = LineStarts(text);
    const int line = int(random.bounded(qsizetype(starts.size())));
    // The end excludes the line's own break, so no position falls between "\r" and "\n". The loop
    // below takes off both characters of a "\r\n" and stops at the line's start.
    qsizetype end = line + 1 < starts.size() ? starts[line + 1] : text.size();
    while (end > starts[line] && (text[end - 1] == u'\n' || text[end - 1] == u'\r'))
        --end;
    // The + 1 lets the end of the line be drawn too, and keeps the bound at 1 on an empty line.
    qsizetype at = starts[line] + random.bounded(end - starts[line] + 1);
    // A low surrogate means the draw fell in the middle of a pair, so it steps back to the pair's
    // first half. The test against end comes first because at may equal the text's size, where
    // there is no character to read.
    if (at < end && at > starts[line] && text[at].isLowSurrogate())
        --at;
    *index = at;
    return {line, int(at - starts[line])};
}

CLspPosition PositionJsonValue(const QJsonObject& range, const char* which)
{
    bool ok = false;
    return PositionFromJson(range.value(QLatin1String(which)), &ok);
}

} // namespace

// Qt Test runs each slot once for every row that the slot of the same name ending in _data adds,
// so the column names in the two must agree.
class TestLspText : public QObject
{
    Q_OBJECT
private slots:
    void positions_data();
    void positions();
    void edits();
    void recordRanges_data();
    void recordRanges();
    void messageRanges_data();
    void messageRanges();
    void messageStream_data();
    void messageStream();
};

void TestLspText::positions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("backLine"); // the position the offset gives back
    QTest::addColumn<int>("backCharacter");
    // By bytes: a 0, the two-byte letter 1, the astral character 3, z 7, "\r\n" 8, x 10, "\r" 11,
    // y 12, "\n" 13, size 14. In UTF-16 units the first line has a 0, the letter 1, the astral
    // pair 2 and 3, z 4, and ends at 5.
    const QByteArray mixed = "a\xc3\xa9\xf0\x9f\x98\x80z\r\nx\ry\n";
    QTest::newRow("ascii") << mixed << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("after two-byte") << mixed << 0 << 2 << 3 << 0 << 2;
    QTest::newRow("after astral") << mixed << 0 << 4 << 7 << 0 << 4;
    // Character 3 is the second half of the pair. It goes down to the start of the character, byte
    // 3, which reads back as character 2.
    QTest::newRow("inside astral") << mixed << 0 << 3 << 3 << 0 << 2;
    // A character beyond the line stops before its break, at byte 8, and does not run on into the
    // next line.
    QTest::newRow("past line end") << mixed << 0 << 99 << 8 << 0 << 5;
    QTest::newRow("after crlf") << mixed << 1 << 0 << 10 << 1 << 0;
    QTest::newRow("after lone cr") << mixed << 2 << 1 << 13 << 2 << 1;
    QTest::newRow("empty last line") << mixed << 3 << 0 << 14 << 3 << 0;
    // A line beyond the last gives the end of the text, whatever the character.
    QTest::newRow("line past end") << mixed << 7 << 3 << 14 << 3 << 0;
}

void TestLspText::positions()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, character);
    QFETCH(int, offset);
    QFETCH(int, backLine);
    QFETCH(int, backCharacter);
    const CLspText lsp(text);
    // Three breaks make four lines, the last one empty; "\r\n" counts once.
    QCOMPARE(lsp.LineCount(), 4);
    QCOMPARE(lsp.OffsetOf({line, character}), offset);
    QCOMPARE(lsp.PositionOf(offset), (CLspPosition{backLine, backCharacter}));
}

// Incremental changes against an editor's own UTF-16 text, line breaks made and split at
// every place (a "\r" typed before a "\n", a "\n" deleted after a "\r").
void TestLspText::edits()
{
    // The lone "\r" and "\n" can join with a neighbour into one break or split one apart.
    static const QStringList pieces = {"a",  "\n", "\r", "\r\n", "\xc3\xa9", "\xf0\x9f\x98\x80",
                                       "\t", "",   "xy"};
    // The fixed seed makes each run draw the same edits, so a failure can be repeated.
    QRandomGenerator random(26);
    for (int round = 0; round < 200; ++round) {
        QString reference = QStringLiteral("<p>\r\nx\ry\n");
        CLspText text(reference.toUtf8());
        for (int step = 0; step < 40; ++step) {
            qsizetype fromIndex = 0;
            qsizetype toIndex = 0;
            CLspPosition from = RandomPosition(reference, random, &fromIndex);
            CLspPosition to = RandomPosition(reference, random, &toIndex);
            // The two ends are drawn independently, while Replace refuses a range whose start is
            // after its end, as the last check of this test shows.
            if (fromIndex > toIndex) {
                std::swap(from, to);
                std::swap(fromIndex, toIndex);
            }
            QString inserted;
            // Between zero and two pieces are inserted; with none the step is a plain deletion, or
            // no change at all when both ends are equal.
            for (int i = int(random.bounded(3)); i > 0; --i)
                inserted += pieces[random.bounded(pieces.size())];
            QVERIFY(text.Replace(from, to, inserted.toUtf8()));
            // Both positions were taken from the reference before this step, so it changes only
            // after Replace has used them.
            reference.replace(fromIndex, toIndex - fromIndex, inserted);
            QCOMPARE(text.Bytes(), reference.toUtf8());
            const QList<qsizetype> starts = LineStarts(reference);
            QCOMPARE(text.LineCount(), starts.size());
            // The expected byte offset is the UTF-8 size of everything before the line. Cutting
            // there cannot split a surrogate pair, because a line starts at 0 or just after a
            // break.
            for (int line = 0; line < starts.size(); ++line)
                QCOMPARE(text.OffsetOf({line, 0}), reference.left(starts[line]).toUtf8().size());
            QCOMPARE(text.End(),
                     (CLspPosition{int(starts.size()) - 1, int(reference.size() - starts.last())}));
            // Many offsets at once, in any order, inside characters and outside the text, as
            // one at a time.
            std::vector<qsizetype> offsets;
            // The offsets run from -1 to one past the text's size, so both sides outside the text
            // are drawn as well.
            for (int i = 0; i < 8; ++i)
                offsets.push_back(qsizetype(random.bounded(text.Bytes().size() + 3)) - 1);
            const std::vector<CLspPosition> positions = text.PositionsOf(offsets);
            for (size_t i = 0; i < offsets.size(); ++i)
                QCOMPARE(positions[i], text.PositionOf(offsets[i]));
        }
    }
    // A reversed range is refused and must leave the text as it was.
    CLspText text("abc");
    QVERIFY(!text.Replace({0, 2}, {0, 1}, "x"));
    QCOMPARE(text.Bytes(), QByteArray("abc"));
}

void TestLspText::recordRanges_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("start"); // the record's bytes
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<int>>("range"); // line, character, line, character
    QTest::newRow("to the next line") << QByteArray("ab\ncd") << 1 << 3 << QList<int>{0, 1, 1, 0};
    QTest::newRow("past the line's end") << QByteArray("ab\ncd") << 4 << 3 << QList<int>{0, 2, 1, 0};
    // Four bytes before the tag are two UTF-16 units, so bytes 4 to 7 become characters 2 to 5.
    QTest::newRow("astral before") << QByteArray("\xf0\x9f\x98\x80<b>") << 4 << 7 << QList<int>{0, 2, 0, 5};
    QTest::newRow("after crlf") << QByteArray("ab\r\ncd") << 5 << 6 << QList<int>{1, 1, 1, 2};
    // A record with -1 for both ends gets an empty range at the start of the text.
    QTest::newRow("no place") << QByteArray("ab") << -1 << -1 << QList<int>{0, 0, 0, 0};
}

void TestLspText::recordRanges()
{
    QFETCH(QByteArray, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QList<int>, range);
    CMessageRecord record;
    record.start = start;
    record.end = end;
    // The second message starts at byte 0, before the record in every row that has a place, so the
    // report's offsets are not in ascending order.
    CReportedMessage second;
    second.start = 0;
    second.end = 1;
    CFileReport report;
    report.messages = {CReportedMessage(), second};
    // The cast assigns only the CMessageRecord part and leaves the rest of the reported message at
    // its defaults.
    static_cast<CMessageRecord&>(report.messages[0]) = record;
    // The record alone, and among others as a report's diagnostics are made.
    const QJsonObject ranges[] = {
        MessageRange(record, CLspText(text)),
        DiagnosticsOf(report, CLspText(text))[0][QLatin1String("range")].toObject()};
    for (const QJsonObject& found : ranges) {
        QCOMPARE(PositionJsonValue(found, "start"), (CLspPosition{range[0], range[1]}));
        QCOMPARE(PositionJsonValue(found, "end"), (CLspPosition{range[2], range[3]}));
    }
}

// Real Tidy runs: each message's range starts where the text has what it names and runs to
// the start of the next line.
void TestLspText::messageRanges_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("endLine");
    QTest::addColumn<int>("endCharacter");
    // The tab counts as one character: "<p>" takes 0 to 2, the tab 3, the two-byte letter 4 and
    // the astral pair 5 and 6, so the tag starts at 7.
    QTest::newRow("tab, two-byte and astral")
        << QByteArray("<p>\t\xc3\xa9\xf0\x9f\x98\x80<zzz>x\n") << 0 << 7 << 1 << 0;
    QTest::newRow("crlf lines") << QByteArray("<p>a</p>\r\n<p>\xc3\xa9<zzz></p>\r\n") << 1 << 4 << 2 << 0;
    // With no next line to run to, the range stops at the end of the text: the pair, a space and
    // five characters of tag make 8.
    QTest::newRow("last line without a break")
        << QByteArray("<p>\n\xf0\x9f\x98\x80 <zzz>") << 1 << 3 << 1 << 8;
}

void TestLspText::messageRanges()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, character);
    QFETCH(int, endLine);
    QFETCH(int, endCharacter);
    const CCheckResult result = RunCheck({QStringLiteral("page.html"), text, false}, QString());
    const CLspText lsp(text);
    const QJsonArray diagnostics = DiagnosticsOf(FileReportOf(result, {}), lsp);
    // The run may report other things about the same text, so the diagnostic is picked by its
    // message and not by its index.
    QJsonObject found;
    for (const QJsonValue& diagnostic : diagnostics)
        if (diagnostic[QLatin1String("message")].toString().contains(
                QLatin1String("<zzz> is not recognized")))
            found = diagnostic.toObject();
    QVERIFY2(!found.isEmpty(), qPrintable(QString::number(diagnostics.size())));
    // Severity 1 is Error in the Language Server Protocol.
    QCOMPARE(found.value(QLatin1String("severity")).toInt(), 1);
    QCOMPARE(found.value(QLatin1String("source")).toString(), QStringLiteral("tidy"));
    QCOMPARE(found.value(QLatin1String("code")).toString(), QStringLiteral("UNKNOWN_ELEMENT"));
    const QJsonObject range = found.value(QLatin1String("range")).toObject();
    QCOMPARE(PositionJsonValue(range, "start"), (CLspPosition{line, character}));
    QCOMPARE(PositionJsonValue(range, "end"), (CLspPosition{endLine, endCharacter}));
}

void TestLspText::messageStream_data()
{
    QTest::addColumn<int>("chunk"); // the bytes each read brings
    // One byte per read cuts the stream at every place, 70001 is just more than the 70000-byte
    // body, and 1 << 20 is more than the whole stream, which then comes in one read.
    for (int chunk : {1, 7, 4096, 70001, 1 << 20})
        QTest::newRow(qPrintable(QString::number(chunk))) << chunk;
}

// Messages small and large, a bad header block among them, however the reads cut the stream.
void TestLspText::messageStream()
{
    QFETCH(int, chunk);
    // The bodies of x and y are not JSON; the reader is only asked to cut frames by length, not to
    // parse them.
    const QList<QByteArray> bodies = {"{}", QByteArray(70000, 'x'), "[1]", QByteArray(200000, 'y'),
                                      "{\"a\":2}"};
    QByteArray stream;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        if (i == 2)
            stream += "Content-Type: text\r\n\r\n"; // no length: reported, then the next is read
        stream += "Content-Length: " + QByteArray::number(bodies[i].size()) + "\r\n\r\n" + bodies[i];
    }
    JsonRpc::CMessageReader reader;
    QList<QByteArray> read;
    int errors = 0;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        // The last piece is shortened to what is left, since sliced must not reach past the end.
        reader.Append(QByteArrayView(stream).sliced(at, std::min<qsizetype>(chunk, stream.size() - at)));
        // One read can complete several messages, so the reader is drained before more is
        // appended; an empty result means it needs more bytes.
        while (std::optional<JsonRpc::CFrame> frame = reader.Next()) {
            if (frame->error.isEmpty())
                read << frame->body;
            else
                ++errors;
        }
    }
    QCOMPARE(errors, 1);
    QCOMPARE(read, bodies);
}

// Nothing here needs a window, so the tests run with a core application only.
QTEST_GUILESS_MAIN(TestLspText)
#include "tst_lsptext.moc"
