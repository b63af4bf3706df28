// SPDX-License-Identifier: MIT
#include "cleaning/ContentLoss.h"
#include "cleaning/LostText.h"
#include "cleaning/PageOutline.h"
#include "engine/TidyRun.h"
#include "tests/support/TempFiles.h"

#include <QDataStream>
#include <QStringDecoder>
#include <QtTest>

namespace {

// Tidy's cleaned text of a page, as Replace and --fix take it.
QByteArray Cleaned(const QByteArray& page, bool asXml, const QByteArray& configuration = QByteArray())
{
    CTempFiles files;
    const QString config = configuration.isEmpty() ? QString() : files.Write("tidy.cfg", configuration);
    const CTidyRunResult run = TidyText(page, config, true, asXml ? "page.xml" : "page.html");
    return run.output;
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestContentLoss : public QObject
{
    Q_OBJECT

private slots:
    void cleanedByTidy_data();
    void cleanedByTidy();
    void rewritten_data();
    void rewritten();
    void lostText_data();
    void lostText();
    void unreadablePagesAreNeverLossless_data();
    void unreadablePagesAreNeverLossless();
    void longSentencesCountTheRest();
    void travelsIntact();

    void cleanup() { SetParseLimits(0, 0); }
};

// What the real libtidy's cleaning leaves out, and what it changes without loss.
void TestContentLoss::cleanedByTidy_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("configuration");
    QTest::addColumn<QString>("sentence"); // empty: nothing lost

    const QByteArray head = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
    const QByteArray tail = "\n</body></html>\n";
    // Losses.
    QTest::newRow("custom elements") << head + "<my-card>a</my-card><my-card>b</my-card>" + tail
                                     << QByteArray() << Utf8("Tidy's cleaned text leaves out: 2 × <my-card>");
    QTest::newRow("empty icon") << head + "<p><i class=\"icon\"></i>Menu</p>" + tail << QByteArray()
                                << Utf8("Tidy's cleaned text leaves out: 1 × empty <i>");
    QTest::newRow("search element") << head + "<search><form><input name=q></form></search>" + tail
                                    << QByteArray() << Utf8("Tidy's cleaned text leaves out: 1 × <search>");
    QTest::newRow("dropped attribute")
        << head + "<div popover id=\"m\">menu</div>" + tail
        << QByteArray("drop-proprietary-attributes: yes\n")
        << Utf8("Tidy's cleaned text leaves out: the attribute popover on <div>");
    // Harmless: case, quotes, white space, indentation, end tags, <tbody>, the html, head,
    // body and generator meta Tidy adds, entities.
    QTest::newRow("case and quotes") << head + "<DIV CLASS=a Title='b'>x</DIV>" + tail << QByteArray()
                                     << QString();
    QTest::newRow("indented") << head + "<ul><li>a</li><li>b</li></ul>" + tail << QByteArray("indent: yes\n")
                              << QString();
    QTest::newRow("end tags added") << head + "<p>one<p>two<ul><li>a<li>b</ul>" + tail << QByteArray()
                                    << QString();
    QTest::newRow("table") << head + "<table><tr><td>x</td></tr></table>" + tail << QByteArray() << QString();
    QTest::newRow("fragment completed") << QByteArray("<p>Just a line</p>") << QByteArray() << QString();
    QTest::newRow("style moved to the head")
        << head + "<p>x</p><style>p { color: red }</style><p>y</p>" + tail << QByteArray() << QString();
    QTest::newRow("entities") << head + "<p>caf&eacute; &amp; &lt;tea&gt;&nbsp;&#x263A;</p>" + tail
                              << QByteArray("numeric-entities: yes\n") << QString();
    QTest::newRow("wrapped") << head + "<p>" + QByteArray("word ").repeated(100) + "</p>" + tail
                             << QByteArray("wrap: 20\n") << QString();
}

void TestContentLoss::cleanedByTidy()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, configuration);
    QFETCH(QString, sentence);
    const QByteArray cleaned = Cleaned(page, false, configuration);
    QVERIFY(!cleaned.isEmpty());
    const CLossReport report = FindContentLoss(page, cleaned, false);
    QCOMPARE(report.Sentence(), sentence);
    QCOMPARE(report.LosesContent(), !sentence.isEmpty());
}

// Rewrites Tidy makes only with some configurations, given as the text it would write.
void TestContentLoss::rewritten_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("cleaned");
    QTest::addColumn<bool>("asXml");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("words") << QByteArray("<p>Hello brave new world</p>") << QByteArray("<p>Hello world</p>")
                           << false
                           << Utf8("Tidy's cleaned text leaves out: 8 characters of text (“brave new”)");
    QTest::newRow("one character") << QByteArray("<p>a “quote”</p>") << QByteArray("<p>a \"quote”</p>")
                                   << false
                                   << Utf8("Tidy's cleaned text leaves out: 1 character of text (““”)");
    QTest::newRow("several kinds")
        << QByteArray("<div popover data-x=1><my-card>a</my-card><my-card>b</my-card><i></i></div>")
        << QByteArray("<div data-x=1>ab</div>") << false
        << Utf8("Tidy's cleaned text leaves out: 2 × <my-card>, 1 × empty <i>, the attribute popover on "
                "<div>");
    QTest::newRow("attributes of lost elements go with them")
        << QByteArray("<div class=a><div class=b>x</div></div>") << QByteArray("<div class=\"a b\">x</div>")
        << false << Utf8("Tidy's cleaned text leaves out: 1 × <div>");
    QTest::newRow("attribute on several")
        << QByteArray("<p inert>a</p><p inert>b</p><p inert>c</p>")
        << QByteArray("<p inert>a</p><p>b</p><p>c</p>") << false
        << Utf8("Tidy's cleaned text leaves out: the attribute inert on 2 × <p>");
    QTest::newRow("text added") << QByteArray("<script>if (a) b();</script>")
                                << QByteArray("<script>\n//<![CDATA[\nif (a) b();\n//]]>\n</script>") << false
                                << QString();
    QTest::newRow("not UTF-8 on one side")
        << QByteArray("<p>caf\xE9 ol\xE9</p>") << QByteArray("<p>café olé</p>") << false << QString();
    QTest::newRow("nbsp is white space")
        << QByteArray("<p>a&nbsp;b</p>") << QByteArray("<p>a b</p>") << false << QString();
    QTest::newRow("xml lossless")
        << QByteArray("<?xml version='1.0'?><r><a x='1'/><b>t &amp; u</b></r>")
        << QByteArray("<?xml version=\"1.0\"?>\n<r>\n  <a x=\"1\"></a>\n  <b>t &amp; u</b>\n</r>\n") << true
        << QString();
    QTest::newRow("xml losses")
        << QByteArray("<r><a x='1'>t</a><b/><C>Keep</C></r>") << QByteArray("<r><a>t</a><c>Keep</c></r>")
        << true << Utf8("Tidy's cleaned text leaves out: 1 × <C>, 1 × empty <b>, the attribute x on <a>");
}

void TestContentLoss::rewritten()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, cleaned);
    QFETCH(bool, asXml);
    QFETCH(QString, sentence);
    QCOMPARE(FindContentLoss(original, cleaned, asXml).Sentence(), sentence);
}

void TestContentLoss::lostText_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<QByteArray>("first");

    const QByteArray long1 = QByteArray("abcdefghijklmnopqrstuvwxyz").repeated(4000);
    QTest::newRow("same") << long1 << long1 << qsizetype(0) << QByteArray();
    QTest::newRow("start") << "XYZ" + long1 << long1 << qsizetype(3) << QByteArray("XYZ");
    QTest::newRow("end") << long1 + "XYZ" << long1 << qsizetype(3) << QByteArray("XYZ");
    QTest::newRow("middle") << long1 + "XYZ" + long1 << long1 + long1 << qsizetype(3) << QByteArray("XYZ");
    QTest::newRow("added only") << long1 + long1 << long1 + "<\\/" + long1 << qsizetype(0) << QByteArray();
    QTest::newRow("multi-byte") << QByteArray("naïve café") << QByteArray("naïvecafé") << qsizetype(1)
                                << QByteArray(" ");
    QTest::newRow("one for another") << QByteArray("xé") << QByteArray("xè") << qsizetype(1)
                                     << QByteArray("é");
    QTest::newRow("all of it") << QByteArray("hello") << QByteArray() << qsizetype(5) << QByteArray("hello");
    QTest::newRow("moved far ahead") << long1 + "MovedPieceOfText" + long1
                                     << "MovedPieceOfText" + long1 + long1 << qsizetype(0) << QByteArray();
    QTest::newRow("moved, and some lost")
        << long1 + "MovedPieceOfText" + long1 + "Gone"
        << "MovedPieceOfText" + long1 + long1 << qsizetype(4) << QByteArray("Gone");
    QTest::newRow("lost far from the rest") << long1 + QByteArray(200000, 'Q') + long1 << long1 + long1
                                            << qsizetype(200000) << QByteArray(200000, 'Q');
}

void TestContentLoss::lostText()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(qsizetype, characters);
    QFETCH(QByteArray, first);
    const CLostText lost = FindLostText(a, b);
    QCOMPARE(lost.characters, characters);
    if (characters > 0)
        QCOMPARE(a.mid(lost.firstBegin, lost.firstEnd - lost.firstBegin), first);
}

// A page the parser cannot read, or reads past its bounds, never passes as lossless.
void TestContentLoss::unreadablePagesAreNeverLossless_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("cleaned");
    QTest::addColumn<bool>("asXml");
    QTest::addColumn<qsizetype>("memoryLimit");
    QTest::addColumn<qint64>("timeLimitMs");
    QTest::addColumn<QString>("begins"); // the sentence; the parser's own words may differ by version

    QTest::newRow("malformed XML") << QByteArray("<r><a></r>") << QByteArray("<r><a/></r>") << true
                                   << qsizetype(0) << qint64(0)
                                   << Utf8("The page cannot be read as XML (line 1: ");
    QTest::newRow("cleaned XML malformed")
        << QByteArray("<r/>") << QByteArray("<r>") << true << qsizetype(0) << qint64(0)
        << Utf8("Tidy's cleaned text cannot be read as XML (line 1: ");
    const QByteArray big = "<p>" + QByteArray("<b>x</b> ").repeated(100000) + "</p>";
    QTest::newRow("past the memory bound") << big << big + " " << false << qsizetype(1) << qint64(0)
                                           << Utf8("The page cannot be read as HTML (its parse needs more "
                                                   "than 0 MiB), so what Tidy's cleaned text "
                                                   "would leave out of it is not known.");
    // gumbo's time grows with the square of the depth: 30 000 levels take about a second.
    const QByteArray deep = QByteArray("<div>").repeated(30000) + "x";
    QTest::newRow("past the time bound") << deep << deep + " " << false << qsizetype(0) << qint64(50)
                                         << Utf8("The page cannot be read as HTML (its parse takes longer "
                                                 "than 0.05 s), so what Tidy's cleaned text "
                                                 "would leave out of it is not known.");
}

void TestContentLoss::unreadablePagesAreNeverLossless()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, cleaned);
    QFETCH(bool, asXml);
    QFETCH(qsizetype, memoryLimit);
    QFETCH(qint64, timeLimitMs);
    QFETCH(QString, begins);
    SetParseLimits(memoryLimit, timeLimitMs);
    const CLossReport report = FindContentLoss(original, cleaned, asXml);
    QVERIFY(report.LosesContent());
    QVERIFY(report.losses.isEmpty());
    QVERIFY2(report.Sentence().startsWith(begins), qPrintable(report.Sentence()));
}

void TestContentLoss::longSentencesCountTheRest()
{
    QByteArray page;
    for (int i = 0; i < 12; ++i)
        page += "<x-" + QByteArray::number(i) + ">t</x-" + QByteArray::number(i) + ">";
    const CLossReport report = FindContentLoss(page, "<p>tttttttttttt</p>", false);
    QCOMPARE(report.losses.size(), 12);
    QVERIFY2(report.Sentence().endsWith(Utf8("1 × <x-5>, and 4 more")), qPrintable(report.Sentence()));
}

// The report crosses from a worker to the program that shows it unchanged.
void TestContentLoss::travelsIntact()
{
    const CLossReport sent = FindContentLoss("<div popover><my-a></my-a>gone</div>", "<div></div>", false);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << sent;
    }
    CLossReport received;
    QDataStream in(bytes);
    in >> received;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(received.losses, sent.losses);
    QCOMPARE(received.Sentence(), sent.Sentence());
    QVERIFY(received.LosesContent());
}

QTEST_GUILESS_MAIN(TestContentLoss)
#include "tst_contentloss.moc"
