// The HTML profile over real libtidy: pages the HTML Living Standard allows, one per feature,
// show no error or warning with it, and pages that are really wrong keep every message.
#include "cleaning/HtmlProfile.h"
#include "engine/Check.h"
#include "engine/FileReport.h"
#include "engine/TidyConfiguration.h"

#include <QtTest>

namespace {

// Puts the markup into a complete page with a doctype, language, character set and title. Messages
// about a missing frame would otherwise mix with those about the feature being tried, and no page
// could come out empty.
QByteArray Page(const QByteArray& head, const QByteArray& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>t</title>\n" +
           head + "\n</head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

// The warnings and errors shown of the page, with the profile or without.
QStringList Problems(const QByteArray& page, bool profile)
{
    // As the profile's runs are: Tidy told of <search> and of custom elements.
    const CCheckResult result =
        RunCheck({QStringLiteral("page.html"), page, false}, CurrentRunConfiguration(QString(), profile));
    // The profile acts at two points: in the configuration the check runs with and here, where
    // messages are hidden. Both follow the same flag, and a null pointer means that nothing is
    // hidden on the profile's account.
    const CFileReport report =
        FileReportOf(result, {}, DisplayTexts::Made, profile ? &CHtmlProfile::Standard() : nullptr);
    QStringList problems;
    // Hidden messages remain in the report, so they are skipped here. The comparison relies on the
    // kinds below Warning being the milder ones.
    for (const CReportedMessage& message : report.messages)
        if (message.IsShown() && message.kind >= Kind::Warning)
            problems << message.message.Text;
    return problems;
}

} // namespace

// Two groups of pages keep the profile from being too strict or too loose. Each page is checked by
// Problems with and without the profile: allowed pages must go from some messages to none, wrong
// ones must keep the same list. The last tests look at the profile's own parts, the rule for
// custom element names and the reading of its list. Qt Test feeds each test from the slot of the
// same name ending in _data.
class TestHtmlProfile : public QObject
{
    Q_OBJECT

private slots:
    void allowedPagesAreClean_data();
    void allowedPagesAreClean();
    void wrongPagesKeepEveryMessage_data();
    void wrongPagesKeepEveryMessage();
    void customElementNames_data();
    void customElementNames();
    void badLinesOfTheListAreNamed();
};

void TestHtmlProfile::allowedPagesAreClean_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    // Head and body are separate, as some features belong to elements such as link and meta that
    // stand in the head.
    const auto row = [](const char* name, const char* head, const char* body) {
        QTest::newRow(name) << QByteArray(head) << QByteArray(body);
    };
    row("popover", "",
        R"(<div popover id="m">Menu</div><button popovertarget="m" popovertargetaction="toggle">Open</button>)");
    // The same attribute as in the row before on another element: the list allows an attribute per
    // element, so each needs its own page.
    row("popover from input", "",
        R"(<input type="button" value="Open" popovertarget="m"><div id="m" popover="manual">M</div>)");
    row("inert", "", R"(<div inert><p>Later</p></div>)");
    // One row for three elements: link, img and script. If the profile missed one of them, its
    // message would be left and the row would fail.
    row("fetchpriority", R"(<link rel="preload" href="a.css" as="style" fetchpriority="high">)",
        R"(<img src="a.png" alt="a" fetchpriority="high"><script src="a.js" fetchpriority="low"></script>)");
    row("referrerpolicy", R"(<link rel="stylesheet" href="a.css" referrerpolicy="no-referrer">)",
        R"(<a href="https://example.com/" referrerpolicy="no-referrer">x</a><img src="a.png" alt="" referrerpolicy="origin"><iframe src="f.html" title="f" referrerpolicy="no-referrer"></iframe>)");
    // Covers both elements that may carry ping, a and area. The image, the map and the alt texts
    // are there to make the area valid.
    row("ping", "",
        R"(<a href="/x" ping="/track">x</a><img src="m.png" alt="m" usemap="#m"><map name="m"><area shape="rect" coords="0,0,1,1" href="/a" alt="a" ping="/p"></map>)");
    row("imagesrcset",
        R"(<link rel="preload" as="image" href="a.png" imagesrcset="a.png 1x, b.png 2x" imagesizes="100vw">)",
        "<p>x</p>");
    row("blocking",
        R"(<link rel="stylesheet" href="a.css" blocking="render"><script src="a.js" blocking="render"></script><style blocking="render">p { color: red }</style>)",
        "<p>x</p>");
    row("shadowrootmode", "",
        R"(<div><template shadowrootmode="open" shadowrootdelegatesfocus><p>x</p></template></div>)");
    row("inputmode", "",
        R"(<input name="q" inputmode="numeric"><div contenteditable inputmode="text">x</div>)");
    row("enterkeyhint", "",
        R"(<input name="q" enterkeyhint="search"><textarea name="t" enterkeyhint="send"></textarea>)");
    row("nomodule", "", R"(<script nomodule src="legacy.js"></script>)");
    row("decoding", "", R"(<img src="a.png" alt="" decoding="async">)");
    row("autocapitalize", "", R"(<input name="q" autocapitalize="words" autocorrect="off">)");
    // Allowed on details only because of the element; the wrong pages hold the same attribute on a
    // span.
    row("name on details", "", R"(<details name="faq"><summary>Q</summary><p>A</p></details>)");
    // The method dialog is a value that passes, against the method dance among the wrong pages. So
    // the profile has to judge values as well as attribute names.
    row("dialog form", "",
        R"(<dialog open closedby="any"><form method="dialog"><button>Close</button></form></dialog>)");
    row("command", "",
        R"(<button commandfor="d" command="show-modal">Open</button><dialog id="d"><p>x</p></dialog>)");
    // Hiding messages is not enough for a new element, as Tidy has to know it to parse what it
    // contains. This row and the next depend on the run configuration as well.
    row("search", "", R"(<search><form action="/s"><input name="q"></form></search>)");
    row("custom element", "",
        R"(<user-card data-id="1" class="c">Ann <span slot="title">Ann</span></user-card>)");
    row("nonce", "", R"(<script nonce="abc">var a = 1;</script>)");
    row("writingsuggestions", "", R"(<textarea name="t" writingsuggestions="false"></textarea>)");
    row("allow", "", R"(<iframe src="f.html" title="f" allow="fullscreen"></iframe>)");
    // The raw string has the delimiter x because the media query ends in a bracket followed by a
    // quote, which would close a string without one.
    row("media on meta",
        R"x(<meta name="theme-color" content="#fff" media="(prefers-color-scheme: light)">)x", "<p>x</p>");
}

void TestHtmlProfile::allowedPagesAreClean()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    const QByteArray page = Page(head, body);
    // A page on which libtidy has no complaint would pass below whatever the profile does. Failing
    // here points out a row that has stopped testing anything, for instance after libtidy has
    // learned the feature.
    QVERIFY2(!Problems(page, false).isEmpty(), "libtidy finds nothing here: the page tries no rule");
    const QStringList left = Problems(page, true);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
}

void TestHtmlProfile::wrongPagesKeepEveryMessage_data()
{
    QTest::addColumn<QByteArray>("body");
    // Right on a button or an input, as the allowed pages show, but not here. The profile must not
    // let the attribute through everywhere.
    QTest::newRow("popovertarget on a div") << QByteArray(R"(<div popovertarget="m">x</div><p id="m">m</p>)");
    QTest::newRow("ping on a span") << QByteArray(R"(<span ping="/t">x</span>)");
    QTest::newRow("name on a span") << QByteArray(R"(<span name="x">x</span>)");
    QTest::newRow("another form method")
        << QByteArray(R"(<form method="dance" action="/x"><input name="a"></form>)");
    QTest::newRow("obsolete align") << QByteArray(
        R"(<p align="center">x</p><table border="1"><tr><td valign="top">x</td></tr></table>)");
    // Neither name has a hyphen, so neither can pass as a custom element.
    QTest::newRow("unknown element") << QByteArray(R"(<zzz>x</zzz><blink>y</blink>)");
    QTest::newRow("unclosed and misnested") << QByteArray(R"(<p><b><i>x</b></i><div>y)");
    QTest::newRow("missing alt") << QByteArray(R"(<img src="a.png">)");
}

void TestHtmlProfile::wrongPagesKeepEveryMessage()
{
    QFETCH(QByteArray, body);
    const QByteArray page = Page(QByteArray(), body);
    const QStringList without = Problems(page, false);
    QVERIFY(!without.isEmpty());
    // Compares texts and order, so a message that is reworded or replaced by another is noticed,
    // not just one that is missing.
    QCOMPARE(Problems(page, true), without);
}

void TestHtmlProfile::customElementNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("custom");
    QTest::newRow("hyphen") << "user-card" << true;
    // Digits, dots and underscores may follow the first letter; the hyphen is what makes the name
    // custom.
    QTest::newRow("digits and dots") << "x-1.2_b" << true;
    QTest::newRow("past ASCII") << QString::fromUtf8("emotion-\u00e9") << true;
    QTest::newRow("no hyphen") << "usercard" << false;
    QTest::newRow("digit first") << "1-card" << false;
    QTest::newRow("upper case") << "User-card" << false;
    // This name and the next have the right form, a small letter first and a hyphen, and are
    // refused only because SVG and MathML already use them. A test of the form alone would let
    // them in.
    QTest::newRow("taken by SVG") << "font-face" << false;
    QTest::newRow("taken by MathML") << "annotation-xml" << false;
}

void TestHtmlProfile::customElementNames()
{
    QFETCH(QString, name);
    QFETCH(bool, custom);
    QCOMPARE(CHtmlProfile::IsCustomElementName(name), custom);
}

void TestHtmlProfile::badLinesOfTheListAreNamed()
{
    QStringList errors;
    // One good rule among three bad ones: a value rule without its value, an element rule without
    // a name, and an unknown word.
    const CHtmlProfile profile =
        CHtmlProfile::FromText("# rules\nattribute div x\nvalue form method\nelement\nsearch\n", &errors);
    QCOMPARE(errors, (QStringList{"line 3: value form method", "line 4: element", "line 5: search"}));
    // The good rule works in spite of the errors. It was written as div and x and matches <div>
    // and X, so angle brackets and case make no difference, while another element still does.
    QVERIFY(profile.Allows("PROPRIETARY_ATTRIBUTE", {"<div>", "X"}));
    QVERIFY(!profile.Allows("PROPRIETARY_ATTRIBUTE", {"<span>", "x"}));
}

QTEST_GUILESS_MAIN(TestHtmlProfile)
#include "tst_htmlprofile.moc"
