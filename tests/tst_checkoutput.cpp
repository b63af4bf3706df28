// Where quillmark-check's reports go and what they hold: several formats in one run, report
// files written whole, --quiet, colour, standard input's name and the cleaned text on standard
// output. The real program over real files.
#include "engine/TidyRun.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QUrl>
#include <QtTest>
#include <unistd.h>

namespace {

// The unknown element starts at column 6: <p> takes 1 to 3 and hi takes 4 and 5. The expected
// place 1:6 in the tests below rests on this, so a change to the text moves it.
const QByteArray kBroken = "<p>hi<zzz>\n";
// A whole document that must give neither errors nor warnings: the quiet test expects exit status
// 0 and the state "clean" for it.
const QByteArray kClean =
    "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n";

// One page with an error, one clean page and one without an error of its own: with --errors-only
// the folder gives a single line, the one for a.html.
void WriteSite(CTempFiles& files)
{
    files.Write(QStringLiteral("site/a.html"), kBroken);
    files.Write(QStringLiteral("site/b.html"), kClean);
    files.Write(QStringLiteral("site/c.html"), "<p>x");
}

// The checker with its standard output on a terminal; what the terminal showed.
QByteArray OnTerminal(const QStringList& arguments, const QString& folder, const QProcessEnvironment& env)
{
    // Filled by the helper through its reference parameter. The exit status is dropped here, so a
    // test that needs it has to call the helper itself.
    QByteArray shown;
    RunCheckerOnTerminal(arguments, folder, STDOUT_FILENO, shown, env);
    return shown;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data only supplies the rows for
// the one it is named after. The tests make their own temporary folder and start the program in
// it, so they share nothing but the constants above and can run alone or in any order.
class TestCheckOutput : public QObject
{
    Q_OBJECT

private slots:
    void severalFormatsInOneRun();
    void reportFileIsReplacedOnlyWhenWhole();
    void usageErrors_data();
    void usageErrors();
    void quietReportsOnlyWhatFails();
    void colourOnATerminal_data();
    void colourOnATerminal();
    void standardInputTakesTheNameGiven();
    void fixToStandardOutput();
    void columnsAsEditorsCount_data();
    void columnsAsEditorsCount();
    void sarifForCodeScanning();
    void codeclimateForGitLab();
};

// Each report equals the one a run of that format alone writes.
void TestCheckOutput::severalFormatsInOneRun()
{
    CTempFiles files;
    WriteSite(files);
    const QString cwd = files.PathOf(QString());
    // Both spellings of the option are mixed on purpose, "--format X" and "--format=X". Only
    // github names no file, so it alone goes to standard output.
    const CCheckerRun all =
        RunChecker({"--format", "json=out/report.json", "--format=github", "--format", "sarif=report.sarif",
                    "--format=codeclimate=cc.json", "--summary", "site"},
                   cwd);
    // The page's error alone would give 1, as the second run shows. A report that cannot be
    // written outranks it and gives 2.
    QVERIFY2(all.status == 2, all.err.constData()); // out/ does not exist
    QVERIFY2(all.err.contains("out/report.json could not be written: No such file or directory"),
             all.err.constData());
    // The folder is the only thing that changes between the two runs, so the second one's success
    // is due to it.
    QVERIFY(QDir().mkpath(files.PathOf(QStringLiteral("out"))));
    const CCheckerRun again =
        RunChecker({"--format", "json=out/report.json", "--format=github", "--format", "sarif=report.sarif",
                    "--format=codeclimate=cc.json", "--summary", "site"},
                   cwd);
    QCOMPARE(again.status, 1);
    QVERIFY(again.err.isEmpty());
    // The single runs for github and JSON get --summary too, as the combined run had it. SARIF and
    // Code Climate are compared with runs without it, which also requires that the option changes
    // nothing in those two.
    QCOMPARE(again.out, RunChecker({"--format=github", "--summary", "site"}, cwd).out);
    QCOMPARE(CTempFiles::Read(files.PathOf("out/report.json")),
             RunChecker({"--format=json", "--summary", "site"}, cwd).out);
    QCOMPARE(CTempFiles::Read(files.PathOf("report.sarif")), RunChecker({"--format=sarif", "site"}, cwd).out);
    QCOMPARE(CTempFiles::Read(files.PathOf("cc.json")),
             RunChecker({"--format=codeclimate", "site"}, cwd).out);

    // --output takes the report that has no file of its own.
    const CCheckerRun output =
        RunChecker({"--format=json=r.json", "--format=text", "--output", "r.txt", "site"}, cwd);
    // JSON has its own file and text has none, so r.txt must hold the text report and nothing is
    // left for standard output.
    QCOMPARE(output.status, 1);
    QVERIFY(output.out.isEmpty());
    QCOMPARE(CTempFiles::Read(files.PathOf("r.txt")), RunChecker({"site"}, cwd).out);
}

// A report that cannot be written leaves the earlier one as it was and fails the run; one
// that would go over a file being checked is refused before anything is checked.
void TestCheckOutput::reportFileIsReplacedOnlyWhenWhole()
{
    CTempFiles files;
    WriteSite(files);
    const QString cwd = files.PathOf(QString());
    // A file without write permission is refused by the safe save, even for root.
    const QString report = files.Write(QStringLiteral("r.txt"), "the last run's report\n");
    // Read permission alone makes the file one that must not be replaced, while the test can still
    // read it back afterwards.
    QVERIFY(QFile::setPermissions(report, QFileDevice::ReadOwner));
    const CCheckerRun denied = RunChecker({"--output", "r.txt", "site"}, cwd);
    QCOMPARE(denied.status, 2);
    QVERIFY2(denied.err.contains("the report r.txt could not be written"), denied.err.constData());
    // The old bytes must still be there in full: neither emptied nor partly overwritten by the
    // attempt.
    QCOMPARE(CTempFiles::Read(report), QByteArray("the last run's report\n"));

    // Taken before the runs, to show afterwards that the refusal left the page as it was.
    const QByteArray page = CTempFiles::Read(files.PathOf("site/a.html"));
    // The second spelling leads to the same file by a detour. Comparing the two paths as plain
    // strings would miss it, so the check has to work on resolved paths.
    for (const char* over : {"site/a.html", "site/../site/a.html"}) {
        const CCheckerRun refused = RunChecker({"--format=json=" + QString::fromLatin1(over), "site"}, cwd);
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains("would be written over"), refused.err.constData());
        QCOMPARE(CTempFiles::Read(files.PathOf("site/a.html")), page);
    }
}

void TestCheckOutput::usageErrors_data()
{
    // Each row holds a command line and a part of the message that must appear on standard error.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("two to standard output")
        << QStringList{"--format=json", "--format=text", "x.html"} << "2 reports would go to one stream";
    // "r" and "./r" are one file in two spellings, so the second report would replace the first.
    QTest::newRow("one file twice") << QStringList{"--format=json=r", "--format=sarif=./r", "x.html"}
                                    << "two reports would be written to";
    QTest::newRow("no file after =") << QStringList{"--format=json=", "x.html"} << "names no file";
    // The JSON report already has r.json, which leaves no report for --output to take.
    QTest::newRow("--output with every report named")
        << QStringList{"--format=json=r.json", "--output=o", "x.html"} << "--output has no report";
    QTest::newRow("unknown colour") << QStringList{"--color=sometimes", "x.html"} << "--color wants";
    QTest::newRow("--stdout without --fix") << QStringList{"--stdout", "x.html"} << "--stdout needs --fix";
    QTest::newRow("--stdout and --output-dir")
        << QStringList{"--fix", "--stdout", "--output-dir=o", "x.html"} << "give one";
    // This one cannot be told from the options alone: the files have to be found first, hence the
    // count in the message. Both pages are written by the test.
    QTest::newRow("--stdout over two files") << QStringList{"--fix", "--stdout", "x.html", "y.html"}
                                             << "--stdout prints the cleaned text of one file; 2 were found";
    QTest::newRow("a name without standard input")
        << QStringList{"--stdin-filename=a.html", "x.html"} << "no PATH is -";
    QTest::newRow("an unknown shell") << QStringList{"--completion=tcsh"} << "--completion wants";
}

void TestCheckOutput::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    CTempFiles files;
    files.Write(QStringLiteral("x.html"), kBroken);
    files.Write(QStringLiteral("y.html"), kBroken);
    // x.html is the file the rows with --fix would change, so its bytes are compared after the
    // run.
    const QByteArray before = CTempFiles::Read(files.PathOf("x.html"));
    const CCheckerRun run = RunChecker(arguments, files.PathOf(QString()));
    QCOMPARE(run.status, 2);
    // Usage messages go to standard error only. A program reading the report from a pipe must not
    // get them as data.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QCOMPARE(CTempFiles::Read(files.PathOf("x.html")), before);
    // Just the two pages are there: no report such as r or r.json was begun before the refusal.
    // entryList sorts by name, so the order of the expected list matters.
    QCOMPARE(QDir(files.PathOf(QString())).entryList(QDir::Files), (QStringList{"x.html", "y.html"}));
}

// Notes never fail a run: --quiet leaves them out, and a run with nothing else says nothing.
void TestCheckOutput::quietReportsOnlyWhatFails()
{
    CTempFiles files;
    WriteSite(files);
    const QString cwd = files.PathOf(QString());
    // The full report serves as the model: the quiet one must be the same text with its info lines
    // taken out, with the same exit status.
    const CCheckerRun loud = RunChecker({"site"}, cwd);
    const CCheckerRun quiet = RunChecker({"-q", "site"}, cwd);
    QCOMPARE(quiet.status, loud.status);
    QByteArray expected;
    // The report ends in a newline, so split gives an empty last piece. It is skipped, or the
    // expected text would end in one newline too many.
    for (const QByteArray& line : loud.out.split('\n'))
        if (!line.isEmpty() && !line.contains(": info: "))
            expected += line + '\n';
    // Makes sure at least one info line was dropped. Without one the comparison below would hold
    // even if --quiet did nothing.
    QVERIFY(expected.size() < loud.out.size());
    QCOMPARE(quiet.out, expected);

    const CCheckerRun clean = RunChecker({"--quiet", "--format=json", "site/b.html"}, cwd);
    QCOMPARE(clean.status, 0);
    // JSON still lists a clean file under --quiet, while the text report of the same file is
    // empty.
    QCOMPARE(clean.Json()["files"][0]["state"].toString(), QStringLiteral("clean"));
    QVERIFY(RunChecker({"--quiet", "site/b.html"}, cwd).out.isEmpty());
    // With warnings left out as well, one line remains for the whole folder.
    QCOMPARE(RunChecker({"--quiet", "--errors-only", "site"}, cwd).out,
             QByteArray("site/a.html:1:6: error: <zzz> is not recognized!\n"));
}

void TestCheckOutput::colourOnATerminal_data()
{
    QTest::addColumn<QStringList>("options");
    // A null string means the variable is not set, an empty one that it is set to nothing. The two
    // are separate cases below.
    QTest::addColumn<QString>("noColor");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("auto") << QStringList{} << QString() << true;
    QTest::newRow("auto, NO_COLOR") << QStringList{} << "1" << false;
    // Set but empty counts as not set, so colour stays on.
    QTest::newRow("auto, NO_COLOR empty") << QStringList{} << "" << true;
    // An explicit request on the command line goes before the variable.
    QTest::newRow("always, NO_COLOR") << QStringList{"--color=always"} << "1" << true;
    QTest::newRow("never") << QStringList{"--color=never"} << QString() << false;
    QTest::newRow("json") << QStringList{"--format=json"} << QString() << false;
}

void TestCheckOutput::colourOnATerminal()
{
    QFETCH(QStringList, options);
    QFETCH(QString, noColor);
    QFETCH(bool, coloured);
    CTempFiles files;
    WriteSite(files);
    const QString cwd = files.PathOf(QString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is taken out of the inherited environment and TERM is fixed, so the result does
    // not depend on the shell the tests are started from.
    env.remove(QStringLiteral("NO_COLOR"));
    env.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
    // Tests for null and not for empty, or the row with the empty variable would run without it.
    if (!noColor.isNull())
        env.insert(QStringLiteral("NO_COLOR"), noColor);
    const QByteArray shown = OnTerminal(options + QStringList{"site"}, cwd, env);
    // Escape followed by a bracket opens a terminal colour sequence, so its presence alone tells
    // whether the output is coloured.
    QCOMPARE(shown.contains("\x1b["), coloured);
    // The place ends with a reset, then the severity alone is set in bold red (1;31) and reset
    // again, so the message text keeps the terminal's own colour. The JSON row is checked only for
    // the absence of escapes.
    if (coloured)
        QVERIFY2(shown.contains("site/a.html:1:6: \x1b[0m\x1b[1;31merror:\x1b[0m <zzz> is not recognized!"),
                 shown.constData());
    // Without colour the terminal gets what a pipe gets.
    else if (options.isEmpty() || options.first() != QLatin1String("--format=json"))
        QCOMPARE(shown, RunChecker(options + QStringList{"site"}, cwd).out);
    // A pipe never gets colour unless it is asked for.
    QVERIFY(!RunChecker({"site"}, cwd, {}, env).out.contains("\x1b["));
}

// Standard input under a name: reported so, checked as XML by it, and written below
// --output-dir under it.
void TestCheckOutput::standardInputTakesTheNameGiven()
{
    CTempFiles files;
    const QString cwd = files.PathOf(QString());
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<a><b></a>\n";
    // There is no docs folder and no page.xml on disk: the name only labels the bytes piped in.
    // The output folder is not made by the test either.
    const CCheckerRun run = RunChecker({"--stdin-filename", "docs/page.xml", "--format=json", "--fix",
                                        "--allow-loss", "--force", "--output-dir=out", "-"},
                                       cwd, xml);
    QCOMPARE(run.status, 1);
    const QJsonObject file = run.Json()["files"][0].toObject();
    QCOMPARE(file["path"].toString(), QStringLiteral("docs/page.xml"));
    // The list must match as a whole, so the mismatched tag is the only message. Read as HTML, the
    // text would not give this one alone.
    QCOMPARE(JsonMessages(run.Json()), QStringList{"docs/page.xml|2|7|error|Error: unexpected </a> in <b>"});
    // Only the last part of the given name is kept below the output folder: docs/page.xml becomes
    // out/page.xml. The expected text is made in this process under a different .xml name, so the
    // rest of the name must not affect the cleaned text.
    QCOMPARE(CTempFiles::Read(files.PathOf("out/page.xml")), TidyText(xml, QString(), true, "x.xml").output);
}

// As tidy does by default: the cleaned text on standard output, the report on standard error,
// the file as it was; what --fix refuses prints nothing.
void TestCheckOutput::fixToStandardOutput()
{
    CTempFiles files;
    const QString page = files.Write(QStringLiteral("a.html"), kBroken);
    // With markup set to no, Tidy prints no cleaned text at all, which is the refusal tried last
    // in this test.
    files.Write(QStringLiteral("nomarkup.cfg"), "markup: no\n");
    const QString cwd = files.PathOf(QString());
    const CCheckerRun run = RunChecker({"--fix", "--allow-loss", "--force", "--stdout", "a.html"}, cwd);
    // Printing the cleaned text does not settle the error found in the input, so the status is
    // still that of a plain check.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, TidyText(kBroken, QString(), true).output);
    // The report is byte for byte the one a plain check prints, only on the other stream, so the
    // cleaned text can be piped on without it.
    QCOMPARE(run.err, RunChecker({"a.html"}, cwd).out);
    // What leaves content out is kept from the stream as from the file.
    const CCheckerRun lossy = RunChecker({"--fix", "--force", "--stdout", "a.html"}, cwd);
    // Only --allow-loss is missing against the first run. Tidy drops the unknown element, so the
    // text is withheld and nothing at all is printed in its place.
    QVERIFY(lossy.out.isEmpty());
    QVERIFY2(lossy.err.contains(
                 "a.html:0:0: error: not fixed: Tidy's cleaned text leaves out: 1 \xc3\x97 empty <zzz>"),
             lossy.err.constData());
    // Read after both runs, as --fix without --stdout would have written to this file.
    QCOMPARE(CTempFiles::Read(page), kBroken);

    // The same bytes through standard input must give the same cleaned text, and the report must
    // carry the name given instead of a dash.
    const CCheckerRun piped = RunChecker(
        {"--fix", "--allow-loss", "--force", "--stdout", "--stdin-filename=x.html", "-"}, cwd, kBroken);
    QCOMPARE(piped.out, run.out);
    QVERIFY(piped.err.startsWith("x.html:1:1: warning: "));

    const CCheckerRun refused = RunChecker({"--fix", "--stdout", "--config=nomarkup.cfg", "a.html"}, cwd);
    QCOMPARE(refused.status, 2);
    // Empty output must come with status 2 and a message, so that a script does not take it for
    // the cleaned page.
    QVERIFY(refused.out.isEmpty());
    QVERIFY2(refused.err.contains("a.html:0:0: error: not fixed: Tidy wrote no cleaned text for it"),
             refused.err.constData());
    QCOMPARE(CTempFiles::Read(page), kBroken);
}

void TestCheckOutput::columnsAsEditorsCount_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("charColumn");
    QTest::addColumn<int>("tidyColumn");
    // The tab is one character, so the element is the second. For Tidy the tab fills columns 1 to
    // 8 and the element starts at 9.
    QTest::newRow("a tab") << QByteArray("\t<zzz>") << 2 << 9;
    QTest::newRow("two tabs") << QByteArray("\t\t<zzz>") << 3 << 17;
    // Here a and b take two columns and the tab only fills up to 8, so Tidy's column is 9 again
    // and not 11, while the character count gives 4.
    QTest::newRow("a tab after text") << QByteArray("ab\t<zzz>") << 4 << 9;
    // Two characters in four bytes: a column counted in bytes would be 5 instead of 3.
    QTest::newRow("two-byte characters") << QByteArray("\xc3\xa9\xc3\xa9<zzz>") << 3 << 3;
    // One character in four UTF-8 bytes, or two UTF-16 units. A count of QString positions would
    // give 3 instead of 2, which the other rows would not show.
    QTest::newRow("a character beyond the BMP") << QByteArray("\xf0\x9f\x98\x80<zzz>") << 2 << 2;
}

// The unknown element's column as each format states it: the character column (a tab one)
// everywhere but JSON's "column", which stays Tidy's (tabs expanded).
void TestCheckOutput::columnsAsEditorsCount()
{
    QFETCH(QByteArray, line);
    QFETCH(int, charColumn);
    QFETCH(int, tidyColumn);
    CTempFiles files;
    files.Write(QStringLiteral("a.html"),
                "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n" + line + "\n</body></html>\n");
    const QString cwd = files.PathOf(QString());
    // Each call starts the program again with one format. The page stays as it is, so the reports
    // describe the same message.
    const auto out = [&](const char* format) {
        return RunChecker({QStringLiteral("--format=") + format, "a.html"}, cwd).out;
    };
    const QJsonObject json = RunChecker({"--format=json", "a.html"}, cwd).Json();
    // Stays empty when no message has the key. Its line then reads as 0 and the first comparison
    // fails.
    QJsonObject message;
    for (const QJsonValue& value : json["files"][0]["messages"].toArray())
        if (value["key"] == QLatin1String("UNKNOWN_ELEMENT"))
            message = value.toObject();
    QCOMPARE(message["line"].toInt(), 3);
    QCOMPARE(message["charColumn"].toInt(), charColumn);
    QCOMPARE(message["column"].toInt(), tidyColumn);
    const QByteArray col = QByteArray::number(charColumn);
    QVERIFY2(out("text").contains("a.html:3:" + col + ": error: <zzz> is not recognized!\n"),
             out("text").constData());
    QVERIFY2(out("github").contains("::error file=a.html,line=3,col=" + col + "::"),
             out("github").constData());
    // JUnit reports are XML, so the angle brackets of the message appear as entities.
    QVERIFY2(out("junit").contains("3:" + col + ": error: Error: &lt;zzz&gt;"), out("junit").constData());
    const QJsonObject sarif = QJsonDocument::fromJson(out("sarif")).object();
    // This tells a SARIF reader how to count startColumn. It has to agree with the numbers
    // written: in UTF-16 units the last row would be 3, not 2.
    QCOMPARE(sarif["runs"][0]["columnKind"].toString(), QStringLiteral("unicodeCodePoints"));
    // Without the flag a report with no such result would pass, since the loop would compare
    // nothing.
    bool found = false;
    for (const QJsonValue& result : sarif["runs"][0]["results"].toArray())
        if (result["ruleId"] == QLatin1String("UNKNOWN_ELEMENT")) {
            found = true;
            QCOMPARE(result["locations"][0]["physicalLocation"]["region"]["startColumn"].toInt(), charColumn);
        }
    QVERIFY(found);
}

// What code-scanning services need of SARIF 2.1.0: every result names a rule of the run by its
// id and index, the rule's id is Tidy's message key, every rule has short and full descriptions
// and help in text and Markdown, a message without a place is about its whole file (no region),
// and a file that could not be checked is a notification of the run, not a result.
void TestCheckOutput::sarifForCodeScanning()
{
    CTempFiles files;
    WriteSite(files);
    const QString cwd = files.PathOf(QString());
    // gone.html is never written. It brings the status to 2 and should appear among the
    // notifications only.
    const CCheckerRun run = RunChecker({"--format=sarif", "site", "gone.html"}, cwd);
    QCOMPARE(run.status, 2);
    QJsonParseError error;
    const QJsonObject log = QJsonDocument::fromJson(run.out, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(log["version"].toString(), QStringLiteral("2.1.0"));
    QVERIFY(log["$schema"].toString().startsWith(QLatin1String("https://")));
    const QJsonObject runObject = log["runs"][0].toObject();
    const QJsonObject driver = runObject["tool"]["driver"].toObject();
    QCOMPARE(driver["name"].toString(), QStringLiteral("quillmark-check"));
    QVERIFY(QUrl(driver["informationUri"].toString()).isValid());
    const QJsonArray rules = driver["rules"].toArray();
    // Collects the ids seen so far. A repeated id would make it unclear which rule a result refers
    // to.
    QSet<QString> ids;
    for (const QJsonValue& rule : rules) {
        const QString id = rule["id"].toString();
        QVERIFY2(!id.isEmpty() && !ids.contains(id), qPrintable(id));
        ids.insert(id);
        for (const char* part : {"shortDescription", "fullDescription"})
            QVERIFY2(!rule[QLatin1String(part)]["text"].toString().isEmpty(), part);
        QVERIFY2(!rule["help"]["text"].toString().isEmpty() &&
                     rule["help"]["markdown"].toString().contains(id),
                 qPrintable(id));
        // SARIF also knows the level "none". It is not accepted here, so a rule has to state a
        // severity.
        QVERIFY(QStringList({"note", "warning", "error"})
                    .contains(rule["defaultConfiguration"]["level"].toString()));
    }
    // Both come from the pages of WriteSite: the unknown element in a.html and the missing doctype
    // in a.html and c.html.
    QVERIFY(ids.contains(QStringLiteral("UNKNOWN_ELEMENT")) &&
            ids.contains(QStringLiteral("MISSING_DOCTYPE")));
    // The results against the JSON report's messages, one for one.
    QStringList keys, places;
    for (const QJsonValue& result : runObject["results"].toArray()) {
        // The default of -1 makes a missing index fail the range check. A default of 0 would pass
        // it as a reference to the first rule.
        const int index = result["ruleIndex"].toInt(-1);
        QVERIFY(index >= 0 && index < rules.size());
        QCOMPARE(result["ruleId"], rules[index]["id"]);
        keys << result["ruleId"].toString();
        const QJsonObject location = result["locations"][0]["physicalLocation"].toObject();
        places << (location.contains(QLatin1String("region")) ? QStringLiteral("region")
                                                              : QStringLiteral("file"));
    }
    QStringList expectedKeys, expectedPlaces;
    // A JSON run over the same arguments gives the expected list. Keys and places are compared in
    // order, so a result left out, added or moved is noticed.
    for (const QJsonValue& file :
         RunChecker({"--format=json", "site", "gone.html"}, cwd).Json()["files"].toArray())
        for (const QJsonValue& message : file["messages"].toArray()) {
            expectedKeys << message["key"].toString();
            expectedPlaces << (message["line"].toInt() > 0 ? QStringLiteral("region")
                                                           : QStringLiteral("file"));
        }
    QCOMPARE(keys, expectedKeys);
    QCOMPARE(places, expectedPlaces);
    // Makes sure the case of a message about a whole file really occurred in this input.
    QVERIFY(places.contains(QStringLiteral("file")));
    const QJsonObject invocation = runObject["invocations"][0].toObject();
    // The exit code in the log must be the one the process itself returned above.
    QCOMPARE(invocation["exitCode"].toInt(), 2);
    QCOMPARE(invocation["executionSuccessful"].toBool(), false);
    const QJsonArray notes = invocation["toolExecutionNotifications"].toArray();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes[0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].toString(),
             QStringLiteral("gone.html"));
}

// GitLab's Code Quality fields on every issue, and fingerprints that are unique in a report and
// stay the same from run to run and when lines above a message move: a new blank line on top
// keeps every issue's fingerprint, a second copy of a fault gets a fingerprint of its own.
void TestCheckOutput::codeclimateForGitLab()
{
    CTempFiles files;
    WriteSite(files);
    const QString cwd = files.PathOf(QString());
    // Runs the program over the folder as it is at the time of the call, so the tests can change
    // a.html in between. Output that is not valid JSON becomes an empty list, which fails the
    // checks on the result.
    const auto issues = [&] {
        QJsonParseError error;
        const QJsonArray list =
            QJsonDocument::fromJson(RunChecker({"--format=codeclimate", "site", "gone.html"}, cwd).out,
                                    &error)
                .array();
        return error.error == QJsonParseError::NoError ? list : QJsonArray();
    };
    const QJsonArray first = issues();
    // Guards against an empty or nearly empty report, for which the loop below would prove little.
    QVERIFY(first.size() > 10);
    QMap<QString, QString> byFingerprint; // fingerprint -> path|check|description
    for (const QJsonValue& issue : first) {
        QCOMPARE(issue["type"].toString(), QStringLiteral("issue"));
        QVERIFY(!issue["description"].toString().isEmpty() && !issue["check_name"].toString().isEmpty());
        QVERIFY(QStringList({"info", "minor", "major", "critical", "blocker"})
                    .contains(issue["severity"].toString()));
        QVERIFY(!issue["location"]["path"].toString().isEmpty());
        // An issue must have a line, so even messages without a place and the file that could not
        // be read need one of at least 1.
        QVERIFY(issue["location"]["lines"]["begin"].toInt() >= 1);
        const QString fingerprint = issue["fingerprint"].toString();
        // With one fingerprint on two issues they could not be told apart, and the map below would
        // keep only the later one.
        QVERIFY2(!byFingerprint.contains(fingerprint), qPrintable(fingerprint));
        byFingerprint.insert(fingerprint, issue["location"]["path"].toString() + u'|' +
                                              issue["check_name"].toString() + u'|' +
                                              issue["description"].toString());
    }
    QVERIFY(byFingerprint.values().contains(
        QStringLiteral("site/a.html|UNKNOWN_ELEMENT|Error: <zzz> is not recognized!")));
    // Unlike in SARIF, a file that could not be checked is an issue here, under a check name that
    // is not a message key.
    QVERIFY(byFingerprint.values().contains(QStringLiteral("gone.html|unchecked|No such file or directory")));
    QCOMPARE(issues(), first);

    files.Write(QStringLiteral("site/a.html"), "\n" + kBroken);
    QMap<QString, QString> moved;
    for (const QJsonValue& issue : issues())
        moved.insert(issue["fingerprint"].toString(), issue["location"]["path"].toString() + u'|' +
                                                          issue["check_name"].toString() + u'|' +
                                                          issue["description"].toString());
    QCOMPARE(moved, byFingerprint);

    // Both elements have the same path, key and description, so a fingerprint made of these three
    // alone would be the same for the two.
    files.Write(QStringLiteral("site/a.html"), "<p>hi<zzz>\n<p>again<zzz>\n");
    QSet<QString> unknown;
    for (const QJsonValue& issue : issues())
        if (issue["check_name"] == QLatin1String("UNKNOWN_ELEMENT") &&
            issue["location"]["path"] == QLatin1String("site/a.html"))
            unknown.insert(issue["fingerprint"].toString());
    // The set keeps equal fingerprints once, so 2 means the copies got different ones.
    QCOMPARE(unknown.size(), 2);
}

// Runs without a graphical session. The include after it brings in the meta-object code, needed
// here because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCheckOutput)
#include "tst_checkoutput.moc"
