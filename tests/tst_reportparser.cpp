// SPDX-License-Identifier: MIT
#include "engine/ReportParser.h"
#include "filters/FilterList.h"

#include <QtTest>

namespace {

// One kept message as "line,column,kind|text|display".
QString Describe(const CTidyMessage& message, const QString& display, int kind)
{
    // The text and its display form go in through one arg call, which fills %4 and %5 in a single
    // pass. With two chained calls the text would be scanned again, and a message holding a
    // sequence such as %5 would get the display form pasted into it.
    return QStringLiteral("%1,%2,%3|%4|%5")
        .arg(message.Line)
        .arg(message.Column)
        .arg(kind)
        .arg(message.Text, display);
}

// Both lambdas hold references to locals of this function, which works because the parser has
// finished calling them by the time the list is returned. The rows depend on the order in which
// messages reach the sink.
QStringList Parse(const QByteArray& report, bool useFilters)
{
    CFilterList filters;
    // Flag 1 makes the entry hide its text, while flag 0 on the next entry leaves it listed but
    // without effect. The rows about filters rely on exactly these two texts.
    filters.Add(QStringLiteral("Warning: hidden"), 1);
    filters.Add(QStringLiteral("Warning: shown"), 0);
    QStringList kept;
    const auto hidden = [&filters](const QString& text) { return filters.IsFiltered(text); };
    // Without filters the parser gets an empty HiddenTest, so a default-constructed test must mean
    // that nothing is hidden and must not be called.
    CReportParser::ParseReport(report,
                               useFilters ? CReportParser::HiddenTest(hidden) : CReportParser::HiddenTest(),
                               [&kept](const CTidyMessage& message, const QString& display, int kind) {
                                   kept << Describe(message, display, kind);
                               });
    return kept;
}

} // namespace

// Qt Test runs a slot once for every row of the function with the same name plus _data, so a new
// case is a new row. Nothing is shared between rows.
class TestReportParser : public QObject
{
    Q_OBJECT
private slots:
    void parseReport_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("useFilters");
        QTest::addColumn<QStringList>("kept");

        // Line and column are read as 12 and 5, and the text starts after the dash and its blank.
        // The display form pads both numbers to three digits, and kind 5 is an error, 4 a warning,
        // 3 an info.
        QTest::newRow("located error")
            << QByteArray("line 12 column 5 - Error: missing </table>\n") << true
            << QStringList{"12,5,5|Error: missing </table>|[012,005] Error: missing </table>"};
        QTest::newRow("located warning")
            << QByteArray("line 1 column 1 - Warning: missing <!DOCTYPE> declaration\n") << true
            << QStringList{"1,1,4|Warning: missing <!DOCTYPE> declaration|"
                           "[001,001] Warning: missing <!DOCTYPE> declaration"};
        // The number is taken as a location and no text remains, so there is nothing to report.
        QTest::newRow("line number only") << QByteArray("line 12\n") << true << QStringList{};
        QTest::newRow("column word without number") << QByteArray("line 12 column") << true << QStringList{};
        // The word after the number is not "column", so the text starts right behind the 7 and
        // keeps its dash. A line number alone is enough for the bracketed prefix, with the column
        // shown as 000.
        QTest::newRow("line without column") << QByteArray("line 7 - Warning: x") << true
                                             << QStringList{"7,0,4|- Warning: x|[007,000] - Warning: x"};
        // A column of 0 does not count as a location to skip, so the text begins at the 0 itself.
        // The line number is still kept.
        QTest::newRow("column 0") << QByteArray("line 5 column 0 - Warning: x") << true
                                  << QStringList{"5,0,4|0 - Warning: x|[005,000] 0 - Warning: x"};
        // With both numbers at 0 the display form has no prefix and equals the text.
        QTest::newRow("line 0 column 0") << QByteArray("line 0 column 0 - Warning: x") << true
                                         << QStringList{"0,0,4|0 - Warning: x|0 - Warning: x"};
        // The dash is what confirms a location. Without it the 3 and the 4 already read are set
        // back to 0, and the text starts at the column's number.
        QTest::newRow("no dash resets location") << QByteArray("line 3 column 4 Warning: x") << true
                                                 << QStringList{"0,0,4|4 Warning: x|4 Warning: x"};
        QTest::newRow("line not a number") << QByteArray("line x column 3 - Warning: y") << true
                                           << QStringList{"0,3,4|3 - Warning: y|[000,003] 3 - Warning: y"};
        // The value does not fit an int and reads as 0. It is neither cut to 32 bits nor clamped
        // to the largest int.
        QTest::newRow("line number too large reads 0")
            << QByteArray("line 99999999999 column 2 - Warning: y") << true
            << QStringList{"0,2,4|2 - Warning: y|[000,002] 2 - Warning: y"};
        // Signs are accepted. A column of -2 is not above 0, so it stays in the text, and the
        // padding to three places counts the sign, which gives -02.
        QTest::newRow("signed numbers") << QByteArray("line +7 column -2 - Warning: y") << true
                                        << QStringList{"7,-2,4|-2 - Warning: y|[007,-02] -2 - Warning: y"};
        // Three digits are a minimum width: 56 becomes 056, but 1234 is shown whole.
        QTest::newRow("line 1234 widens") << QByteArray("line 1234 column 56 - Warning: x") << true
                                          << QStringList{"1234,56,4|Warning: x|[1234,056] Warning: x"};
        QTest::newRow("unlocated warning") << QByteArray("Warning: something") << true
                                           << QStringList{"0,0,4|Warning: something|Warning: something"};
        QTest::newRow("first word not line, kept untrimmed")
            << QByteArray("lines 3 column 4 - Warning: x\n  Warning: indented\n") << true
            << QStringList{"0,0,4|lines 3 column 4 - Warning: x|lines 3 column 4 - Warning: x",
                           "0,0,4|  Warning: indented|  Warning: indented"};
        // The kind goes by a fixed order of tests and not by which word comes first. Warning is
        // tried before Error, so the first line is kind 4, and Error before Info, so the second is
        // kind 5.
        QTest::newRow("warning before error")
            << QByteArray("line 2 column 3 - Error: a Warning: b\nError: c Info d\n") << true
            << QStringList{"2,3,4|Error: a Warning: b|[002,003] Error: a Warning: b",
                           "0,0,5|Error: c Info d|Error: c Info d"};
        // Info needs no colon after it, so "Information only" counts as kind 3 as well.
        QTest::newRow("info and information")
            << QByteArray("Info: Document content looks like HTML5\nInformation only\n") << true
            << QStringList{
                   "0,0,3|Info: Document content looks like HTML5|Info: Document content looks like HTML5",
                   "0,0,3|Information only|Information only"};
        // None of these six lines gives a message, although several hold "warning" or "error" in
        // lower case, and the Access line has a valid location.
        QTest::newRow("count lines, access, config, fatal")
            << QByteArray(
                   "2 warnings, 0 errors were found!\nNo warnings or errors were found.\n"
                   "Tidy found 3 warnings and 1 error!\nline 4 column 1 - Access: [1.1.1.1]: <img> missing\n"
                   "Config: unknown option: x\nFatal error: out of memory\n")
            << true << QStringList{};
        // A line without any blank is dropped, even when it holds a word that would give it a
        // kind.
        QTest::newRow("no blank") << QByteArray("Warning:x\nline\n") << true << QStringList{};
        // The last line has a location and the word Warning, and is dropped all the same. The
        // advice is therefore recognized inside a line, not just at its start.
        QTest::newRow("closing advice") << QByteArray("This document has errors that must be fixed before\n"
                                                      "using HTML Tidy to generate a tidied up version.\n"
                                                      "line 1 column 1 - Warning: This document has errors\n")
                                        << true << QStringList{};
        QTest::newRow("crlf report, no empty last line")
            << QByteArray("line 1 column 1 - Warning: a\r\nInfo: b\r\n") << true
            << QStringList{"1,1,4|Warning: a|[001,001] Warning: a", "0,0,3|Info: b|Info: b"};
        QTest::newRow("empty lines and last line without line feed")
            << QByteArray("\n\nWarning: a\n\n\nWarning: last") << true
            << QStringList{"0,0,4|Warning: a|Warning: a", "0,0,4|Warning: last|Warning: last"};
        QTest::newRow("filtered text, flag on")
            << QByteArray("line 1 column 1 - Warning: hidden\n") << true << QStringList{};
        // The report of the row above, run with an empty HiddenTest, shows that the filter alone
        // removed the message.
        QTest::newRow("filtered text, flag off")
            << QByteArray("line 1 column 1 - Warning: hidden\n") << false
            << QStringList{"1,1,4|Warning: hidden|[001,001] Warning: hidden"};
        // One trailing blank or one capital letter is enough to escape the filter, so texts must
        // not be trimmed or folded before they are looked up.
        QTest::newRow("filter matches the text exactly")
            << QByteArray("Warning: hidden \nWarning: Hidden\n") << true
            << QStringList{"0,0,4|Warning: hidden |Warning: hidden ",
                           "0,0,4|Warning: Hidden|Warning: Hidden"};
        QTest::newRow("disabled filter entry")
            << QByteArray("line 2 column 9 - Warning: shown\n") << true
            << QStringList{"2,9,4|Warning: shown|[002,009] Warning: shown"};
        QTest::newRow("utf-8 text") << QByteArray("line 1 column 2 - Warning: <\xc3\xa9> unknown\n") << true
                                    << QStringList{
                                           QString::fromUtf8("1,2,4|Warning: <\xc3\xa9> unknown|"
                                                             "[001,002] Warning: <\xc3\xa9> unknown")};
        QTest::newRow("empty report") << QByteArray() << true << QStringList{};
    }

    void parseReport()
    {
        QFETCH(QByteArray, report);
        QFETCH(bool, useFilters);
        QFETCH(QStringList, kept);
        QCOMPARE(Parse(report, useFilters), kept);
    }

    // A line can be read and still carry no kind; only the sink step drops it.
    void parseMessageLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("text");

        // In this table the text column has a meaning only where read is true.
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("cut after line number") << QStringLiteral("line 12") << false << QString();
        // Unlike 12 in the row above, 0 is not taken as a location. It stays behind as the text,
        // so the line counts as read.
        QTest::newRow("line 0 alone") << QStringLiteral("line 0") << true << QStringLiteral("0");
        QTest::newRow("count line") << QStringLiteral("2 warnings, 0 errors were found!") << true
                                    << QStringLiteral("2 warnings, 0 errors were found!");
        QTest::newRow("closing advice")
            << QStringLiteral("using HTML Tidy to generate") << false << QString();
    }

    void parseMessageLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, read);
        QFETCH(QString, text);
        const std::optional<CTidyMessage> message = CReportParser::ParseMessageLine(line);
        QCOMPARE(message.has_value(), read);
        // An empty optional has no message to look at, so rows that are not read end with the
        // check above.
        if (message) {
            QCOMPARE(message->Text, text);
            // A report line tells a line and a column but no byte range, so both ends keep 0.
            QCOMPARE(message->Start, 0);
            QCOMPARE(message->End, 0);
        }
    }
    // Reports are read as bytes; each line must come out as its decoded text reads.
    void byteLinesReadAsText_data()
    {
        // There is no column for expected values: the overload that takes decoded text supplies
        // them for the one that takes bytes.
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("located") << QByteArray("line 12 column 5 - Warning: <p> proprietary attribute \"x\"");
        QTest::newRow("text past ASCII")
            << QByteArray("line 3 column 9 - Warning: <b> \xc3\xa4rger \xe2\x80\x94");
        // The literal is split because a hex escape runs on over every hex digit that follows, and
        // would swallow the 4. The next row splits before "column" for the same reason, as c is a
        // hex digit.
        QTest::newRow("no-break space after line") << QByteArray("line\xc2\xa0"
                                                                 "4 column 2 - Warning: x");
        QTest::newRow("ideographic space before column") << QByteArray("line 4 \xe3\x80\x80"
                                                                       "column 2 - Warning: x");
        QTest::newRow("no-break space after dash") << QByteArray("line 4 column 2 -\xc2\xa0Warning: x");
        // The counterpart to the row above: a character past ASCII that is no space must stay at
        // the start of the text.
        QTest::newRow("not a space past ASCII after dash") << QByteArray("line 4 column 2 - \xc3\xa4 x");
        // Carriage returns are dropped wherever they stand, so the split word must still read as
        // "column".
        QTest::newRow("carriage return") << QByteArray("line 4 col\rumn 2 - Warning: x\r");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfline 4 column 2 - Warning: x");
        // Bad bytes must decode to the same characters on both paths, also for a sequence cut off
        // by the end of the line.
        QTest::newRow("malformed UTF-8") << QByteArray("line 4 column 2 - \xff\xfe Warning: \xc3");
        QTest::newRow("malformed UTF-8 before the text") << QByteArray("line \xc3 4 column 2 - x");
        QTest::newRow("number past 32 bits") << QByteArray("line 99999999999 column 2 - Warning: x");
        QTest::newRow("signs") << QByteArray("line +5 column -3 - Warning: x");
        QTest::newRow("no dash") << QByteArray("line 5 column 3 Warning: x");
        QTest::newRow("tab and form feed") << QByteArray("line\t5 column \f3 -\vWarning: x");
        QTest::newRow("unlocated") << QByteArray("Info: Document content looks like HTML5");
        // Once the carriage return is gone, this is an empty line.
        QTest::newRow("only a carriage return") << QByteArray("\r");
        QTest::newRow("closing advice") << QByteArray("This document has errors that must be fixed");
    }

    void byteLinesReadAsText()
    {
        QFETCH(QByteArray, line);
        QString text = QString::fromUtf8(line);
        // The text overload is given a line already free of carriage returns, while the byte
        // overload gets them as they are and has to skip them itself.
        text.remove(u'\r');
        const std::optional<CTidyMessage> fromText = CReportParser::ParseMessageLine(text);
        const std::optional<CTidyMessage> fromBytes = CReportParser::ParseMessageLine(QByteArrayView(line));
        // QCOMPARE leaves the function on a mismatch, so past this point both optionals are filled
        // or both are empty, and testing one of them covers both.
        QCOMPARE(fromBytes.has_value(), fromText.has_value());
        if (fromText) {
            QCOMPARE(fromBytes->Line, fromText->Line);
            QCOMPARE(fromBytes->Column, fromText->Column);
            QCOMPARE(fromBytes->Text, fromText->Text);
        }
    }
};

QTEST_APPLESS_MAIN(TestReportParser)
#include "tst_reportparser.moc"
