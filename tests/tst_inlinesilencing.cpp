// Comments that silence messages: which messages they name and where, read from the page, over
// real libtidy, and through the worker processes that find them.
#include "cleaning/InlineDirectives.h"
#include "engine/Check.h"
#include "engine/CheckRunner.h"
#include "engine/FileReport.h"

#include <QtTest>

// The first test asks the directives directly: each row is a page, a message key and a line, and
// the answer is whether that message is silenced. The second follows one page through libtidy and
// the report, both from a worker process and from this one, to show that the directives survive
// the way back from the worker.
class TestInlineSilencing : public QObject
{
    Q_OBJECT

private slots:
    void directives_data();
    void directives();
    void overRealTidy();
};

void TestInlineSilencing::directives_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("silenced");

    const QByteArray file = "<!-- quillmark-disable PROPRIETARY_ATTRIBUTE -->\n<p>\n";
    QTest::newRow("file: its key, any line") << file << QByteArray("PROPRIETARY_ATTRIBUTE") << 7 << true;
    QTest::newRow("file: no line") << file << QByteArray("PROPRIETARY_ATTRIBUTE") << 0 << true;
    QTest::newRow("file: another key") << file << QByteArray("MISSING_ATTRIBUTE") << 2 << false;
    // Spacing and case vary on purpose: no space after the opening, two before the first key, one
    // before a comma, and the last key right against the end.
    const QByteArray several = "<!--quillmark-disable  missing_attribute,TRIM_EMPTY_ELEMENT ,x-->";
    QTest::newRow("several keys, any case") << several << QByteArray("TRIM_EMPTY_ELEMENT") << 1 << true;
    QTest::newRow("several keys, the first") << several << QByteArray("MISSING_ATTRIBUTE") << 1 << true;
    QTest::newRow("no key: every message")
        << QByteArray("<!-- quillmark-disable -->") << QByteArray("ANY") << 3 << true;
    // An empty key marks a message that is not libtidy's. Even a directive without keys, which
    // silences every keyed message, leaves it alone.
    QTest::newRow("Quillmark's own never")
        << QByteArray("<!-- quillmark-disable -->") << QByteArray() << 3 << false;
    const QByteArray next = "<p>\n<!-- quillmark-disable-next-line UNKNOWN_ELEMENT -->\n<zzz>\n<zzz>\n";
    QTest::newRow("next line") << next << QByteArray("UNKNOWN_ELEMENT") << 3 << true;
    QTest::newRow("next line: its own line") << next << QByteArray("UNKNOWN_ELEMENT") << 2 << false;
    QTest::newRow("next line: the one after") << next << QByteArray("UNKNOWN_ELEMENT") << 4 << false;
    QTest::newRow("next line: no line") << next << QByteArray("UNKNOWN_ELEMENT") << 0 << false;
    QTest::newRow("next line after a comment of two lines")
        << QByteArray("<!-- quillmark-disable-next-line\n  UNKNOWN_ELEMENT -->\n<zzz>")
        << QByteArray("UNKNOWN_ELEMENT") << 3 << true;
    QTest::newRow("CR LF and CR end lines")
        << QByteArray("a\r\nb\rc\r\n<!-- quillmark-disable-next-line K -->\r\nd") << QByteArray("K") << 5
        << true;
    QTest::newRow("a longer word is no directive")
        << QByteArray("<!-- quillmark-disabled K -->") << QByteArray("K") << 1 << false;
    QTest::newRow("an unclosed comment")
        << QByteArray("<!-- quillmark-disable K") << QByteArray("K") << 1 << false;
    // The empty comment has to end at its own closing mark; a search that runs past it would
    // swallow the directive that follows.
    QTest::newRow("other comments first")
        << QByteArray("<!-- a --><!----><!-- quillmark-disable K -->") << QByteArray("K") << 1 << true;
}

void TestInlineSilencing::directives()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, key);
    QFETCH(int, line);
    QFETCH(bool, silenced);
    QCOMPARE(CInlineDirectives::Find(text).Silences(key, line), silenced);
}

// The comments hide libtidy's messages in the report of a file, counted as hidden, on a worker
// as in this process.
void TestInlineSilencing::overRealTidy()
{
    const QByteArray page = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                            "<!-- quillmark-disable-next-line PROPRIETARY_ATTRIBUTE -->\n"
                            "<div foo=\"1\">a</div>\n<div bar=\"1\">b</div>\n</body></html>\n";
    CCheckOptions options;
    options.workers = 1;
    QString notice;
    const QList<CCheckResult> results =
        CCheckRunner::RunAll({{QStringLiteral("page.html"), page, false}}, options, &notice);
    QVERIFY2(notice.isEmpty(), qPrintable(notice));
    // The same page from the worker and from a check in this process must give the same report. If
    // the worker returned nothing, value(0) gives an empty result and the comparison fails without
    // reading past the list.
    for (const CCheckResult& result :
         {results.value(0), RunCheck({QStringLiteral("page.html"), page, false}, QString())}) {
        const CFileReport report = FileReportOf(result, {});
        QStringList shown;
        for (const CReportedMessage& message : report.messages)
            if (message.IsShown() && message.kind == Kind::Warning)
                shown << message.message.Text;
        QCOMPARE(shown, QStringList{QStringLiteral("Warning: <div> proprietary attribute \"bar\"")});
        // The silenced warning is counted as hidden by a comment, so it is kept in the report and
        // not dropped.
        QCOMPARE(report.HiddenCount(HiddenBy::Inline), 1);
    }
}

QTEST_GUILESS_MAIN(TestInlineSilencing)
#include "tst_inlinesilencing.moc"
