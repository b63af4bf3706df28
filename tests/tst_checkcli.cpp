// quillmark-check run as a real process over small trees of files: its report formats (read
// back with real parsers), exit statuses, inputs, --fix, workers, shards and merge.
#include "engine/TidyRun.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two warnings, an error and a warning at column 6, and the HTML5 note.
const QByteArray kBroken = "<p>hi<zzz>\n";
// Three warnings and no error, a count that exitStatus_data leans on: --max-warnings 3 lets the
// page pass and 2 does not. Changing the text may shift that boundary and the totals other tests
// expect.
const QByteArray kWarnings = "<p>x";
// Tidy's only message on this page is the note that it looks like HTML5. Its state is therefore
// "info" rather than free of messages, and a run over it alone exits 0.
const QByteArray kClean =
    "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n";
// Checked as XML by its name: one error.
const QByteArray kBadXml = "<?xml version=\"1.0\"?>\n<a><b></a>\n";

// A tree with each kind of finding, a file the window's names leave out, and a nested folder.
void WriteTree(CTempFiles& files)
{
    // The names matter as much as the bytes. notes.txt holds the broken text, so a walk that
    // wrongly took it in would add messages. d.HTML has its ending in capitals and must still be
    // found by the default names.
    files.Write(QStringLiteral("site/a.html"), kBroken);
    files.Write(QStringLiteral("site/b.htm"), kClean);
    files.Write(QStringLiteral("site/notes.txt"), kBroken);
    files.Write(QStringLiteral("site/sub/c.xml"), kBadXml);
    files.Write(QStringLiteral("site/sub/deeper/d.HTML"), kWarnings);
}

// Every file below folder with its bytes, to show that a run wrote nothing.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> snapshot;
    // Hidden files are included, so that a dot-named file left behind by a save would show up as a
    // difference too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The key is the full path as the iterator gives it, so two snapshots compare equal only
        // when taken of the same folder. The map is sorted by key, which makes the order of the
        // walk irrelevant.
        snapshot.insert(path, CTempFiles::Read(path));
    }
    return snapshot;
}

// Each line of a line-based format read with its pattern into "path|line|column|kind|text"
// (from the captures named so); a line the pattern does not read makes the whole answer
// that line, so that a comparison shows it.
QStringList LineMessages(const QByteArray& out, const QRegularExpression& line,
                         const std::function<QString(const QString&)>& decode = {})
{
    // Only the path and the text go through decode. Formats that escape nothing pass no function,
    // and the empty std::function then leaves the captured text as it is.
    const auto field = [&](const QRegularExpressionMatch& m, const char* name) {
        const QString text = m.captured(QLatin1String(name));
        return decode ? decode(text) : text;
    };
    // A message about a whole file has no position. Some formats leave the number out and others
    // write 0, so an absent capture becomes "0" and both come out alike.
    const auto number = [](const QRegularExpressionMatch& m, const char* name) {
        const QString text = m.captured(QLatin1String(name));
        return text.isEmpty() ? QStringLiteral("0") : text;
    };
    QStringList messages;
    for (const QByteArray& row : out.split('\n')) {
        // Output that ends with a line break splits into a last, empty row; it is no message and
        // must not count as an unreadable line.
        if (row.isEmpty())
            continue;
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(row));
        if (!m.hasMatch())
            return {QStringLiteral("unreadable line: ") + QString::fromUtf8(row)};
        // GitHub's word for the mildest kind is "notice"; it is turned back into "info" so that
        // the lists of all formats can be compared directly.
        const QString kind = m.captured(QStringLiteral("kind"));
        messages << QStringList{field(m, "path"), number(m, "line"), number(m, "column"),
                                kind == QLatin1String("notice") ? QStringLiteral("info") : kind,
                                field(m, "text")}
                        .join(u'|');
    }
    return messages;
}

// The messages of each format, read back with a parser of that format, as JsonMessages states them.
// The text format leaves out Tidy's kind word, which the line states already: it is put back.
QStringList TextMessages(const QByteArray& out)
{
    static const QRegularExpression line(QStringLiteral(
        "^(?<path>.*):(?<line>\\d+):(?<column>\\d+): (?<kind>info|warning|error): (?<text>.*)$"));
    QStringList messages = LineMessages(out, line);
    for (QString& message : messages) {
        QStringList fields = message.split(u'|');
        // The kind word is rebuilt from the fourth field: "error" gives "Error: " and the fifth
        // field becomes "Error: <zzz> is not recognized!". An "unreadable line" answer has no five
        // fields, so it stays as it is and reaches the comparison unchanged.
        if (fields.size() == 5)
            fields[4] = fields[3].left(1).toUpper() + fields[3].mid(1) + QStringLiteral(": ") + fields[4];
        message = fields.join(u'|');
    }
    return messages;
}

QStringList GithubMessages(const QByteArray& out)
{
    // The path ends at the first comma, so a comma within a name has to arrive percent-encoded.
    // Line and column are each optional, as a message about a whole file has neither.
    static const QRegularExpression line(
        QStringLiteral("^::(?<kind>notice|warning|error) file=(?<path>[^,]*)(?:,line=(?<line>\\d+))?"
                       "(?:,col=(?<column>\\d+))?::(?<text>.*)$"));
    // Decoding happens after the pattern has split the row; done before, a decoded comma or line
    // break in a name or a text would cut the fields in the wrong place.
    return LineMessages(out, line,
                        [](const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); });
}

// SARIF 2.1.0: checks the fields the standard requires on the way.
QStringList SarifMessages(const QByteArray& out)
{
    QStringList messages;
    // Output that is no JSON parses to an empty object, which then fails the version check below.
    // Broken output thus ends as a readable one-line answer, not as an empty list.
    const QJsonObject log = QJsonDocument::fromJson(out).object();
    if (log.value(QLatin1String("version")) != QLatin1String("2.1.0"))
        return {QStringLiteral("no version 2.1.0")};
    const QJsonArray runs = log.value(QLatin1String("runs")).toArray();
    if (runs.size() != 1)
        return {QStringLiteral("not one run")};
    // Indexing a QJsonValue by a key or position it lacks gives an undefined value, so the chained
    // lookups here and below need no check at each step; a missing part shows as empty text or an
    // empty object.
    const QJsonObject driver = runs[0][QLatin1String("tool")][QLatin1String("driver")].toObject();
    if (driver.value(QLatin1String("name")).toString().isEmpty())
        return {QStringLiteral("no tool.driver.name")};
    const QJsonArray rules = driver.value(QLatin1String("rules")).toArray();
    for (const QJsonValue& value : runs[0][QLatin1String("results")].toArray()) {
        const QJsonObject result = value.toObject();
        const QString text = result[QLatin1String("message")][QLatin1String("text")].toString();
        // The default of -1 tells a missing ruleIndex from a valid index 0.
        const int ruleIndex = result[QLatin1String("ruleIndex")].toInt(-1);
        // The range is tested before rules is indexed with it, and the order of the conditions
        // must stay so. The rule found by index must also carry the id that the result names, so
        // the two ways of pointing at a rule cannot drift apart.
        if (text.isEmpty() || ruleIndex < 0 || ruleIndex >= rules.size() ||
            rules[ruleIndex][QLatin1String("id")] != result[QLatin1String("ruleId")])
            return {QStringLiteral("a result without message text or a rule")};
        const QJsonObject location =
            result[QLatin1String("locations")][0][QLatin1String("physicalLocation")].toObject();
        const QJsonObject region = location.value(QLatin1String("region")).toObject();
        // A result about a whole file may have no region at all, and its line and column then read
        // as 0 below. When a region is present its lines count from 1, so a 0 or a missing
        // startLine is rejected.
        if (!region.isEmpty() && region.value(QLatin1String("startLine")).toInt() < 1)
            return {QStringLiteral("a region without a startLine")};
        const QString level = result[QLatin1String("level")].toString();
        // SARIF's level for the mildest kind is "note"; warning and error carry the same names as
        // in the JSON report.
        const QString kind = level == QLatin1String("note") ? QStringLiteral("info") : level;
        messages << QStringList{QUrl::fromPercentEncoding(
                                    location[QLatin1String("artifactLocation")][QLatin1String("uri")]
                                        .toString()
                                        .toUtf8()),
                                QString::number(region.value(QLatin1String("startLine")).toInt()),
                                QString::number(region.value(QLatin1String("startColumn")).toInt()), kind,
                                text}
                        .join(u'|');
    }
    return messages;
}

// One testcase element of the JUnit report, which stands for one file. A file with findings has
// failed set, one that could not be checked has error set, and a file with neither passed, even if
// it has notes.
struct CJUnitCase
{
    QString name;
    bool failed = false;
    bool error = false;
    // The text of the failure and system-out elements joined together, one message per line. The
    // content of an error element is not collected here.
    QString body;
};

// Reads the report as a stream into one case per testcase element, in document order. A parse
// error is put in problem, which is otherwise left alone, and the cases read up to then are still
// returned; callers have to look at problem before they trust the list.
QList<CJUnitCase> JUnitCases(const QByteArray& out, QString& problem)
{
    QList<CJUnitCase> cases;
    QXmlStreamReader xml(out);
    // Points at the body of the last case while the reader is inside failure or system-out, and is
    // null elsewhere. Every end element clears it. This must happen before the next testcase is
    // appended, because growing the list may move the cases and leave the pointer dangling.
    QString* text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("testcase")) {
            cases.append({xml.attributes().value(QLatin1String("name")).toString(), false, false, QString()});
        } else if (xml.isStartElement() && !cases.isEmpty() &&
                   (xml.name() == QLatin1String("failure") || xml.name() == QLatin1String("system-out"))) {
            // The old value is kept with an or, so a system-out element that follows a failure
            // does not turn the case back into a pass.
            cases.last().failed = cases.last().failed || xml.name() == QLatin1String("failure");
            text = &cases.last().body;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("error") && !cases.isEmpty()) {
            // text stays null here, so the characters inside the error element are dropped and
            // JUnitMessages gives no entry for a file that was not checked.
            cases.last().error = true;
        } else if (xml.isCharacters() && text) {
            *text += xml.text();
        } else if (xml.isEndElement()) {
            // Without this the white space between elements would be added to the body of the case
            // before it.
            text = nullptr;
        }
    }
    if (xml.hasError())
        problem = xml.errorString();
    return cases;
}

// Turns each body line into the common form, with the case name as the path. "1:6: error: Error:
// <zzz> is not recognized!" in site/a.html gives "site/a.html|1|6|error|Error: <zzz> is not
// recognized!"; a line without a position gets 0 and 0.
QStringList JUnitMessages(const QByteArray& out)
{
    QString problem;
    static const QRegularExpression line(QStringLiteral("^(?:(\\d+):(\\d+): )?(info|warning|error): (.*)$"));
    QStringList messages;
    for (const CJUnitCase& testCase : JUnitCases(out, problem)) {
        for (const QString& row : testCase.body.split(u'\n', Qt::SkipEmptyParts)) {
            // A row the pattern does not read is not skipped: its captures are empty, so it
            // becomes "name|0|0||", which matches no real message and makes the comparison fail.
            const QRegularExpressionMatch m = line.match(row);
            messages << QStringList{testCase.name,
                                    m.captured(1).isEmpty() ? QStringLiteral("0") : m.captured(1),
                                    m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2),
                                    m.captured(3), m.captured(4)}
                            .join(u'|');
        }
    }
    // A report that is not well-formed XML answers with the parser's error alone, so that a failed
    // comparison prints the reason.
    return problem.isEmpty() ? messages : QStringList{problem};
}

// Makes a whole run's report comparable with a merged one, which covers the same files but carries
// no "shard" entry. It works on a copy and does nothing if the key is absent.
QJsonObject WithoutShard(QJsonObject report)
{
    report.remove(QStringLiteral("shard"));
    return report;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name. Tests that need files make a CTempFiles of their own and start the
// checker with that folder as its working directory, which is why the expected paths are relative.
// No test relies on what another one left behind.
class TestCheckCli : public QObject
{
    Q_OBJECT

private slots:
    void formatsStateTheSameMessages_data();
    void formatsStateTheSameMessages();
    void jsonDocumentsTheWholeResult();
    void junitFailsTheFilesWithFindings();
    void exitStatus_data();
    void exitStatus();
    void usageErrors_data();
    void usageErrors();
    void standardInput();
    void filesThatCannotBeReadAreReportedAndTheRunGoesOn();
    void binaryAndHugeFiles();
    void namesThatAreNotUtf8();
    void walkFollowsTheWindowsNamesOrTheGlobs_data();
    void walkFollowsTheWindowsNamesOrTheGlobs();
    void configAndFiltersAsTheWindowReadsThem();
    void aConfigurationLineThatCrashedTidyIsLeftOut();
    void aStoppedWorkerDoesNotHoldTheRun();
    void noThreadForTidyIsTroubleAtOnce();
    void badFilterFileStopsTheRun();
    void storedSettingsAreNotRead();
    void summaryCountsTextsAndFiles();
    void fixWritesBackWithTheSafeSave();
    void fixWritesFilesWithErrorsAsTidyDoes_data();
    void fixWritesFilesWithErrorsAsTidyDoes();
    void fixRefusesWhatTidyWroteNoOutputFor();
    void profileLeavesOutWhatTheStandardAllows_data();
    void profileLeavesOutWhatTheStandardAllows();
    void inlineCommentsSilenceMessages();
    void fixRefusesWhatWouldLoseContent_data();
    void fixRefusesWhatWouldLoseContent();
    void outputDirMirrorsTheTree();
    void sameOutputForAnyNumberOfWorkers();
    void shardsMergedEqualTheWholeRun_data();
    void shardsMergedEqualTheWholeRun();
    void mergeRefusesAnIncompleteSet();
    void progressOnlyOnATerminal();
    void versionAndHelp();
    void aWorkerThatCannotStartIsToldAndTheRunGoesOn();
    void linksNoDisplayLibrary();
};

void TestCheckCli::formatsStateTheSameMessages_data()
{
    QTest::addColumn<QString>("format");
    // JSON is not a row: it is the reference that the other four are held against.
    for (const char* format : {"text", "github", "sarif", "junit"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

void TestCheckCli::formatsStateTheSameMessages()
{
    QFETCH(QString, format);
    CTempFiles files;
    WriteTree(files);
    const QString folder = files.PathOf(QString());
    // The two runs spell the option differently on purpose of coverage: "--format=json" here and
    // "--format", value as two arguments below, so both forms are exercised.
    const CCheckerRun json = RunChecker({QStringLiteral("--format=json"), QStringLiteral("site")}, folder);
    const QStringList expected = JsonMessages(json.Json());
    // A guard against an empty comparison: if the checker failed to start or found nothing, both
    // lists could be empty and equal. a.html alone gives six messages.
    QVERIFY2(expected.size() >= 10, json.err.constData());

    const CCheckerRun run = RunChecker({QStringLiteral("--format"), format, QStringLiteral("site")}, folder);
    QCOMPARE(run.status, json.status);
    QStringList stated;
    if (format == QLatin1String("text"))
        stated = TextMessages(run.out);
    else if (format == QLatin1String("github"))
        stated = GithubMessages(run.out);
    else if (format == QLatin1String("sarif"))
        stated = SarifMessages(run.out);
    else
        stated = JUnitMessages(run.out);
    // The lists are compared in order, so a format that states the right messages in another
    // sequence fails as well.
    QCOMPARE(stated, expected);
    QVERIFY(run.err.isEmpty());
}

void TestCheckCli::jsonDocumentsTheWholeResult()
{
    CTempFiles files;
    WriteTree(files);
    const CCheckerRun run =
        RunChecker({QStringLiteral("--format=json"), QStringLiteral("site"), QStringLiteral("gone.html")},
                   files.PathOf(QString()));
    // The tree's findings alone would give 1. A named file that cannot be read makes it 2, which
    // takes precedence over findings.
    QCOMPARE(run.status, 2);
    const QJsonObject report = run.Json();
    QCOMPARE(report.value(QLatin1String("format")).toString(), QStringLiteral("quillmark-check-report"));
    QCOMPARE(report.value(QLatin1String("formatVersion")).toInt(), 1);
    QCOMPARE(report.value(QLatin1String("exitStatus")).toInt(), 2);
    const QJsonArray list = report.value(QLatin1String("files")).toArray();
    QStringList paths, states;
    for (const QJsonValue& file : list) {
        paths << file[QLatin1String("path")].toString();
        states << file[QLatin1String("state")].toString();
    }
    // Argument order; within a folder, byte order of the names, depth first.
    QCOMPARE(paths, (QStringList{"site/a.html", "site/b.htm", "site/sub/c.xml", "site/sub/deeper/d.HTML",
                                 "gone.html"}));
    // A file's state is that of its worst message: a.html has warnings and a note besides its
    // error. b.htm has only the note, and a file that could not be read has the separate state
    // "unchecked".
    QCOMPARE(states, (QStringList{"error", "info", "error", "warning", "unchecked"}));
    QCOMPARE(list[4][QLatin1String("error")].toString(), QStringLiteral("No such file or directory"));
    // Messages keep Tidy's order, so the error is the third, after two warnings. Its column is 6
    // because "<p>hi" takes the first five columns of the line.
    const QJsonObject first = list[0][QLatin1String("messages")][2].toObject();
    QCOMPARE(first.value(QLatin1String("line")).toInt(), 1);
    QCOMPARE(first.value(QLatin1String("column")).toInt(), 6);
    QCOMPARE(first.value(QLatin1String("kind")).toString(), QStringLiteral("error"));
    QCOMPARE(first.value(QLatin1String("text")).toString(),
             QStringLiteral("Error: <zzz> is not recognized!"));

    const QJsonObject summary = report.value(QLatin1String("summary")).toObject();
    QCOMPARE(summary.value(QLatin1String("files")).toInt(), 5);
    QCOMPARE(summary.value(QLatin1String("unchecked")).toInt(), 1);
    // The errors are those of a.html and c.xml. gone.html counts under unchecked and not here. The
    // three notes come from a.html, b.htm and d.HTML, as the file checked as XML gets none.
    QCOMPARE(summary.value(QLatin1String("errors")).toInt(), 2);
    QCOMPARE(summary.value(QLatin1String("infos")).toInt(), 3);
    // The list of texts starts with the most frequent one. count is the number of messages and
    // files the number of files they are in; here both are 3, since the note appears once in a
    // file.
    const QJsonObject top = summary.value(QLatin1String("texts"))[0].toObject();
    QCOMPARE(top.value(QLatin1String("text")).toString(),
             QStringLiteral("Info: Document content looks like HTML5"));
    QCOMPARE(top.value(QLatin1String("count")).toInt(), 3);
    QCOMPARE(top.value(QLatin1String("files")).toInt(), 3);
}

void TestCheckCli::junitFailsTheFilesWithFindings()
{
    CTempFiles files;
    WriteTree(files);
    const CCheckerRun run =
        RunChecker({QStringLiteral("--format=junit"), QStringLiteral("site"), QStringLiteral("gone.html")},
                   files.PathOf(QString()));
    QString problem;
    const QList<CJUnitCase> cases = JUnitCases(run.out, problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Every file gets a case, including the one that passed and the one that could not be read, so
    // the number of cases equals the number of files.
    QCOMPARE(cases.size(), 5);
    QStringList outcome;
    // error is looked at before failed, so that a file that was not checked is never listed as
    // merely failed.
    for (const CJUnitCase& testCase : cases)
        outcome << testCase.name + (testCase.error ? " error" : testCase.failed ? " failed" : " passed");
    QCOMPARE(outcome, (QStringList{"site/a.html failed", "site/b.htm passed", "site/sub/c.xml failed",
                                   "site/sub/deeper/d.HTML failed", "gone.html error"}));
}

void TestCheckCli::exitStatus_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    const QStringList none;
    QTest::newRow("only the note") << kClean << none << 0;
    QTest::newRow("warnings") << kWarnings << none << 1;
    QTest::newRow("errors") << kBroken << none << 1;
    // The limit is inclusive. kWarnings has three warnings, so 3 passes and the next row, with 2,
    // fails.
    QTest::newRow("warnings within --max-warnings") << kWarnings << QStringList{"--max-warnings", "3"} << 0;
    QTest::newRow("warnings past --max-warnings") << kWarnings << QStringList{"--max-warnings", "2"} << 1;
    // --max-warnings excuses warnings only: one error fails the run however high the limit is.
    QTest::newRow("an error past --max-warnings") << kBroken << QStringList{"--max-warnings=100"} << 1;
    QTest::newRow("warnings with --errors-only") << kWarnings << QStringList{"--errors-only"} << 0;
    QTest::newRow("an error with --errors-only") << kBroken << QStringList{"--errors-only"} << 1;
}

void TestCheckCli::exitStatus()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    CTempFiles files;
    files.Write(QStringLiteral("x.html"), bytes);
    const CCheckerRun run =
        RunChecker(options + QStringList{"--format=json", "x.html"}, files.PathOf(QString()));
    QCOMPARE(run.status, status);
    // The status is stated twice, by the process and inside the report, and the two must agree for
    // those who only keep the report.
    QCOMPARE(run.Json().value(QLatin1String("exitStatus")).toInt(), status);
    // --errors-only must also take the other messages out of the report, not just out of the
    // verdict. For the page with warnings alone the list is empty and the loop has nothing to
    // test.
    if (options.contains(QStringLiteral("--errors-only"))) {
        for (const QString& message : JsonMessages(run.Json()))
            QVERIFY2(message.contains(QLatin1String("|error|")), qPrintable(message));
    }
}

void TestCheckCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("no path") << QStringList{} << "no PATH given";
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "x.html"} << "frobnicate";
    QTest::newRow("unknown format") << QStringList{"--format=xml", "x.html"} << "unknown --format";
    QTest::newRow("no workers") << QStringList{"-j", "0", "x.html"} << "-j";
    // Shards count from 1 up to their number, so both ends are tried: 4/3 lies past the end and
    // 0/3 before the start.
    QTest::newRow("shard past its count") << QStringList{"--shard", "4/3", "x.html"} << "--shard";
    QTest::newRow("shard from 0") << QStringList{"--shard=0/3", "x.html"} << "--shard";
    QTest::newRow("negative warnings") << QStringList{"--max-warnings=-1", "x.html"} << "--max-warnings";
    QTest::newRow("output folder without --fix")
        << QStringList{"--output-dir", "out", "x.html"} << "needs --fix";
    QTest::newRow("fix standard input") << QStringList{"--fix", "-"} << "standard input";
    QTest::newRow("unknown profile") << QStringList{"--profile=html5", "x.html"}
                                     << "--profile wants html or none";
    QTest::newRow("allow-loss without --fix")
        << QStringList{"--allow-loss", "x.html"} << "--allow-loss needs --fix";
    // Merging only reads finished reports, so an option that would change how pages are checked is
    // refused rather than ignored.
    QTest::newRow("merge with a config") << QStringList{"--merge", "--config=c.cfg", "r.json"} << "--config";
    QTest::newRow("missing config") << QStringList{"--config=missing.cfg", "x.html"} << "missing.cfg";
}

void TestCheckCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    CTempFiles files;
    // The page has findings, so a run that went ahead despite the bad arguments would print them
    // and exit 1. Status 2 with nothing on standard output shows that the checker stopped before
    // checking.
    files.Write(QStringLiteral("x.html"), kBroken);
    const CCheckerRun run = RunChecker(arguments, files.PathOf(QString()));
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
}

void TestCheckCli::standardInput()
{
    CTempFiles files;
    files.Write(QStringLiteral("x.html"), kClean);
    // "-" stands for standard input, which gets the broken page here, while the file named before
    // it is clean. The exit status of 1 and the error can therefore come only from the piped text,
    // which is listed under the path "-" in its place among the arguments.
    const CCheckerRun run = RunChecker({"--format=json", "x.html", "-"}, files.PathOf(QString()), kBroken);
    QCOMPARE(run.status, 1);
    const QJsonArray list = run.Json().value(QLatin1String("files")).toArray();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[1][QLatin1String("path")].toString(), QStringLiteral("-"));
    QCOMPARE(list[1][QLatin1String("state")].toString(), QStringLiteral("error"));
    QVERIFY(JsonMessages(run.Json()).contains(QStringLiteral("-|1|6|error|Error: <zzz> is not recognized!")));
}

void TestCheckCli::filesThatCannotBeReadAreReportedAndTheRunGoesOn()
{
    CTempFiles files;
    files.Write(QStringLiteral("site/a.html"), kClean);
    files.Write(QStringLiteral("site/z.html"), kClean);
    // A pipe would never end: a folder's walk passes over it, and one named is refused. A link
    // whose file went away has vanished since the tree was made.
    QCOMPARE(::mkfifo(QFile::encodeName(files.PathOf(QStringLiteral("site/pipe.html"))).constData(), 0644),
             0);
    // The link points at a name that does not exist, so the walk still lists it but opening it
    // fails.
    QVERIFY(QFile::link(files.PathOf(QStringLiteral("site/nothing")),
                        files.PathOf(QStringLiteral("site/gone.html"))));
    const CCheckerRun run = RunChecker({"site", "missing.html", "site/pipe.html"}, files.PathOf(QString()));
    QCOMPARE(run.status, 2);
    // The readable files have only notes, so status 2 is due to the unreadable ones. In byte order
    // site/pipe.html would stand between gone.html and z.html; its absence there shows that the
    // walk skipped it, and its line at the end comes from its being named. Trouble with a whole
    // file is given at position 0:0.
    QCOMPARE(run.out,
             QByteArray("site/a.html:0:0: info: Document content looks like HTML5\n"
                        "site/gone.html:0:0: error: No such file or directory\n"
                        "site/z.html:0:0: info: Document content looks like HTML5\n"
                        "missing.html:0:0: error: No such file or directory\n"
                        "site/pipe.html:0:0: error: Not a regular file (a pipe, a device or a socket)\n"));
}

void TestCheckCli::binaryAndHugeFiles()
{
    CTempFiles files;
    // Zero bytes and other control characters are dropped as Tidy reads: the text after them
    // is checked too.
    files.Write(QStringLiteral("image.html"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR<zzz>", 20));
    QByteArray huge = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
    for (int i = 0; i < 400000; ++i)
        huge += "<p>The quick brown fox jumps over the lazy dog.</p>\n";
    huge += "<zzz></zzz></body></html>\n";
    files.Write(QStringLiteral("huge.html"), huge);
    const CCheckerRun run = RunChecker({"--format=json", "image.html", "huge.html"}, files.PathOf(QString()));
    QCOMPARE(run.status, 1);
    const QStringList messages = JsonMessages(run.Json());
    QVERIFY(messages.contains(QStringLiteral("huge.html|400003|1|error|Error: <zzz> is not recognized!")));
    // Only the presence of a message about the element is asked for, not its position, since the
    // bytes before it are no ordinary text.
    QVERIFY2(!messages.filter(QStringLiteral("image.html|")).filter(QStringLiteral("<zzz>")).isEmpty(),
             qPrintable(messages.join(u'\n')));
}

void TestCheckCli::namesThatAreNotUtf8()
{
    CTempFiles files;
    QDir().mkpath(files.PathOf(QStringLiteral("site")));
    const QByteArray folder = QFile::encodeName(files.PathOf(QStringLiteral("site")));
    // The byte E9 followed by a full stop is not valid UTF-8. A QString cannot be relied on to
    // carry such a name to the disk, so the file is made below with the system calls and the raw
    // bytes.
    const QByteArray name = "caf\xe9.html";
    const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, kBroken.constData(), size_t(kBroken.size())), ssize_t(kBroken.size()));
    ::close(fd);
    const QString cwd = files.PathOf(QString());

    const CCheckerRun text = RunChecker({"site"}, cwd);
    QCOMPARE(text.status, 1);
    // The text format passes the name through byte for byte, so that its output can be used to
    // find the file again.
    QVERIFY2(text.out.startsWith("site/" + name + ":1:1: warning: "), text.out.constData());

    const CCheckerRun json = RunChecker({"--format=json", "site"}, cwd);
    const QJsonObject entry = json.Json().value(QLatin1String("files"))[0].toObject();
    // JSON strings are Unicode, so the bad byte is shown as U+FFFD. That loses the real name,
    // which is why the entry also has pathBytes, the exact bytes in Base64.
    QCOMPARE(entry.value(QLatin1String("path")).toString(), QStringLiteral("site/caf\uFFFD.html"));
    QCOMPARE(QByteArray::fromBase64(entry.value(QLatin1String("pathBytes")).toString().toLatin1()),
             "site/" + name);

    const CCheckerRun sarif = RunChecker({"--format=sarif", "site"}, cwd);
    // A URI can hold any byte in percent form, so SARIF needs no second field: E9 becomes %E9.
    QVERIFY2(sarif.out.contains("\"uri\":\"site/caf%E9.html\""), sarif.out.constData());

    // Read back by --merge, the name is the same bytes again.
    files.Write(QStringLiteral("whole.json"), json.out);
    const CCheckerRun merged = RunChecker({"--merge", "whole.json"}, cwd);
    ::unlink((folder + '/' + name).constData()); // Qt's own clean-up cannot name it
    // Had the merge used the readable path, the replacement character would appear here instead of
    // the byte. Equality with the direct run shows that pathBytes is what it went by.
    QCOMPARE(merged.out, text.out);
}

void TestCheckCli::walkFollowsTheWindowsNamesOrTheGlobs_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("the window's names")
        << QStringList{}
        << QStringList{"site/a.html", "site/b.htm", "site/sub/c.xml", "site/sub/deeper/d.HTML"};
    // --include replaces the default names instead of adding to them: notes.txt comes in and
    // a.html drops out. "*.htm" has to match the whole name, so it does not take a.html.
    QTest::newRow("include by name") << QStringList{"--include=*.txt", "--include", "*.htm"}
                                     << QStringList{"site/b.htm", "site/notes.txt"};
    QTest::newRow("include by path") << QStringList{"--include=sub/**"}
                                     << QStringList{"site/sub/c.xml", "site/sub/deeper/d.HTML"};
    // A pattern that matches a folder's name leaves out everything beneath it, so d.HTML goes
    // although its own name is not excluded.
    QTest::newRow("exclude a folder")
        << QStringList{"--exclude=deeper"} << QStringList{"site/a.html", "site/b.htm", "site/sub/c.xml"};
    QTest::newRow("exclude by path") << QStringList{"--exclude=**/c.xml", "--exclude=a.*"}
                                     << QStringList{"site/b.htm", "site/sub/deeper/d.HTML"};
}

void TestCheckCli::walkFollowsTheWindowsNamesOrTheGlobs()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, paths);
    CTempFiles files;
    WriteTree(files);
    const CCheckerRun run =
        RunChecker(options + QStringList{"--format=json", "site", "site/b.htm"}, files.PathOf(QString()));
    QStringList found;
    for (const QJsonValue& file : run.Json().value(QLatin1String("files")).toArray())
        found << file[QLatin1String("path")].toString();
    // A file named again is checked once, where it first came.
    if (!paths.contains(QStringLiteral("site/b.htm")))
        paths << QStringLiteral("site/b.htm");
    QCOMPARE(found, paths);
}

void TestCheckCli::configAndFiltersAsTheWindowReadsThem()
{
    CTempFiles files;
    files.Write(QStringLiteral("x.html"), kBroken);
    files.Write(QStringLiteral("quiet.cfg"), "show-warnings: no\nno-such-option: 1\n");
    // The leading digit is the filter's switch: the line with 1 hides its message and the line
    // with 0 is read but hides nothing, so the note has to stay in the filtered report.
    files.Write(QStringLiteral("f.flt"),
                "1,Error: <zzz> is not recognized!\r\n0,Info: Document content looks like HTML5\r\n");
    const QString cwd = files.PathOf(QString());
    const QStringList all = JsonMessages(RunChecker({"--format=json", "x.html"}, cwd).Json());
    // One error, four warnings and the note. The comparisons below take messages away from this
    // list, so its size is fixed first.
    QCOMPARE(all.size(), 6);

    const CCheckerRun quiet = RunChecker({"--format=json", "--config", "quiet.cfg", "x.html"}, cwd);
    // The configuration also holds an option libtidy does not know, and show-warnings must take
    // effect all the same. Joining the two filtered lists keeps the order only because the error
    // comes before the note in the report.
    QCOMPARE(JsonMessages(quiet.Json()),
             all.filter(QStringLiteral("|error|")) + all.filter(QStringLiteral("|info|")));
    // What libtidy says about the configuration is said once for the run, whatever the
    // number of files and workers, on standard error and in the report.
    files.Write(QStringLiteral("y.html"), kBroken);
    files.Write(QStringLiteral("z.html"), kBroken);
    // With one worker and with three: each process that reads the configuration could repeat the
    // complaint, and the exact comparison of standard error allows it once.
    for (const char* jobs : {"-j1", "-j3"}) {
        const CCheckerRun three =
            RunChecker({"--format=json", jobs, "--config", "quiet.cfg", "x.html", "y.html", "z.html"}, cwd);
        QCOMPARE(WithoutSanitizerNotices(three.err),
                 QByteArray("quillmark-check: quiet.cfg: Config: unknown option: no-such-option\n"));
        QCOMPARE(three.Json().value(QLatin1String("configurationMessages")).toArray(),
                 QJsonArray{QStringLiteral("Config: unknown option: no-such-option")});
    }
    // Without a configuration the key is still there, with an empty array, so that readers of the
    // report need not handle its absence.
    QCOMPARE(
        RunChecker({"--format=json", "x.html"}, cwd).Json().value(QLatin1String("configurationMessages")),
        QJsonValue(QJsonArray()));

    const CCheckerRun filtered = RunChecker({"--format=json", "--filters=f.flt", "x.html"}, cwd);
    QStringList expected = all;
    expected.removeAll(QStringLiteral("x.html|1|6|error|Error: <zzz> is not recognized!"));
    QCOMPARE(JsonMessages(filtered.Json()), expected);
    // Hiding the error does not make the page pass: its four warnings remain, and no
    // --max-warnings was given.
    QCOMPARE(filtered.status, 1);
}

// The fuzzer's find: libtidy drops 0x8F and reads "unknown!", its placeholder option, which
// it has no reader for. The rest of the file is read, in the workers and in this process.
void TestCheckCli::aConfigurationLineThatCrashedTidyIsLeftOut()
{
    CTempFiles files;
    files.Write(QStringLiteral("x.html"), kBroken);
    files.Write(QStringLiteral("crash.cfg"), "show-warnings: no\nunkno\x8fwn!:");
    const QString cwd = files.PathOf(QString());
    for (const char* jobs : {"-j1", "-j2"}) {
        const CCheckerRun run = RunChecker({"--format=json", jobs, "--config", "crash.cfg", "x.html"}, cwd);
        QCOMPARE(run.status, 1);
        const QStringList messages = JsonMessages(run.Json());
        QVERIFY(messages.contains(QStringLiteral("x.html|1|6|error|Error: <zzz> is not recognized!")));
        // The absence of warnings shows that the good line before the bad one was applied, so one
        // line is left out and not the whole configuration. The error checked above shows that the
        // page was really read.
        QVERIFY2(messages.filter(QStringLiteral("|warning|")).isEmpty(), qPrintable(messages.join(u'\n')));
    }
}

// quillmark-check -j2 with one of its workers stopped: the file that worker was on is not
// checked, past the time limit, and the run ends.
void TestCheckCli::aStoppedWorkerDoesNotHoldTheRun()
{
    // There have to be enough files for the run to be still under way when a worker has been found
    // and stopped.
    CTempFiles files;
    for (int i = 0; i < 4000; ++i)
        files.Write(QStringLiteral("site/p%1.html").arg(i), kBroken);
    // The process is driven by hand because the test has to act on its children while it is
    // running.
    QProcess checker;
    checker.setProgram(CheckerProgram());
    checker.setArguments({"-j2", "--timeout", "1", "site"});
    checker.setWorkingDirectory(files.PathOf(QString()));
    checker.start();
    QVERIFY(checker.waitForStarted());
    // One of its workers, as soon as one runs the worker program.
    QString worker;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Linux lists children under the thread that started them, so every thread of the
            // checker is looked at, not only the main one. The wait calls this again until a child
            // turns up.
            QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(checker.processId()),
                               QDir::Dirs | QDir::NoDotAndDotDot);
            while (tasks.hasNext() && worker.isEmpty()) {
                QFile children(tasks.next() + QStringLiteral("/children"));
                if (!children.open(QIODevice::ReadOnly))
                    continue;
                // The link to the running program tells a worker from a child that has been forked
                // but has not yet loaded the worker program.
                for (const QString& pid :
                     QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts))
                    if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))
                            .endsWith(QLatin1String("quillmark-worker")))
                        worker = pid;
            }
            return !worker.isEmpty();
        },
        10000));
    // A stopped process stays alive and keeps its pipes open, so the checker gets no sign of an
    // exit or a closed stream; only the time limit can free it. SIGSTOP cannot be caught or
    // ignored.
    QCOMPARE(::kill(pid_t(worker.toLongLong()), SIGSTOP), 0);
    QVERIFY2(checker.waitForFinished(60000), "the run waits for the stopped worker");
    const QByteArray report = checker.readAllStandardOutput();
    // Exactly one file is given up, and with the 3999 errors counted next that accounts for all
    // 4000 pages: the rest of the work went on and nothing was lost or checked twice.
    QCOMPARE(report.count("Not checked: Tidy took longer than 1 s on this file (the time limit)."), 1);
    QCOMPARE(report.count(": error: <zzz> is not recognized!"), 3999);
}

// Under an address-space limit that leaves the program room to start but none for Tidy's
// thread, in the worker and in the checker itself, the run says so and exits 2 at once.
void TestCheckCli::noThreadForTidyIsTroubleAtOnce()
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("the address sanitizer needs more address space than such limits leave");
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer needs more address space than such limits leave");
#endif
    CTempFiles files;
    files.Write(QStringLiteral("a.html"), kBroken);
    // Set once a limit has led to the expected refusal. At the others the program may fail to load
    // or run as usual, and neither says anything about the case under test.
    bool refused = false;
    // Which limit lets the program start but refuses the thread depends on the libraries:
    // each is tried, and none may keep the run waiting.
    for (int kib : {60000, 70000, 80000, 90000, 120000}) {
        QProcess shell;
        shell.setWorkingDirectory(files.PathOf(QString()));
        // ulimit -v counts in KiB and applies to the shell and what it becomes. exec puts the
        // checker in the shell's place, so the exit code seen is the checker's own. The program's
        // path is passed as $0, so it needs no quoting within the script.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("ulimit -v %1 && exec \"$0\" -j1 a.html").arg(kib),
                     CheckerProgram()});
        QVERIFY(shell.waitForStarted());
        QVERIFY2(shell.waitForFinished(60000),
                 qPrintable(QStringLiteral("waited for ever at %1 KiB").arg(kib)));
        const QByteArray err = shell.readAllStandardError();
        // Both the status and the words are asked for, since an exit code of 2 alone could stem
        // from some other trouble at a tight limit.
        if (shell.exitCode() == 2 && err.contains("HTML Tidy cannot run: the system refused it a thread")) {
            refused = true;
            QVERIFY(shell.readAllStandardOutput().contains("Not checked: HTML Tidy cannot run"));
        }
    }
    // Without this the test would pass even if no limit in the list had ever refused the thread.
    QVERIFY(refused);
}

void TestCheckCli::badFilterFileStopsTheRun()
{
    CTempFiles files;
    files.Write(QStringLiteral("x.html"), kBroken);
    files.Write(QStringLiteral("f.flt"), "1,Warning: a\r\n2,bad line\r\n");
    // The first filter line is sound and only the second is not. The run is still refused as a
    // whole, because a partly read filter file would report messages the user meant to hide. The
    // offending line is quoted on standard error.
    const CCheckerRun run = RunChecker({"--filters=f.flt", "x.html"}, files.PathOf(QString()));
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("Saved filter file has line with bad format\n2,bad line\n"),
             run.err.constData());
    QVERIFY(!run.err.contains("[Yes]"));
    QVERIFY(run.err.contains("nothing was checked"));

    // A filter file that is not there is treated the same way as a bad one and not as an empty
    // list of filters.
    const CCheckerRun missing = RunChecker({"--filters=none.flt", "x.html"}, files.PathOf(QString()));
    QCOMPARE(missing.status, 2);
    QVERIFY2(missing.err.contains("Unable to open file"), missing.err.constData());
}

void TestCheckCli::storedSettingsAreNotRead()
{
    CTempFiles files;
    files.Write(QStringLiteral("x.html"), kBroken);
    const QString config = files.Write(QStringLiteral("quiet.cfg"), "show-warnings: no\n");
    const QString filters = files.Write(QStringLiteral("f.flt"), "1,Error: <zzz> is not recognized!\r\n");
    // The window's store names both; the checker is started with that store as its own.
    CTestSettings settings;
    // Each stored setting would shorten the result if it were read: the configuration removes the
    // four warnings and the filter the error. All six messages at the end mean that neither was
    // used.
    CTestSettings::Store("Configuration File", config);
    CTestSettings::Store("Filters", filters);
    // Makes sure the settings have reached the disk. If they had not, the checker would find
    // nothing to read and the test would pass without proving anything.
    QVERIFY(QFile::exists(settings.StoreFile()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These two variables decide where Qt looks for a user's settings on Unix, so a checker that
    // did read settings would find exactly this store.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.Path());
    env.insert(QStringLiteral("HOME"), settings.Path());
    const CCheckerRun run = RunChecker({"--format=json", "x.html"}, files.PathOf(QString()), {}, env);
    QCOMPARE(JsonMessages(run.Json()).size(), 6);
}

void TestCheckCli::summaryCountsTextsAndFiles()
{
    CTempFiles files;
    // The broken text twice over is still one document: its error and the warning about discarding
    // the element come twice, while the other three warnings and the note come once. That gives 2
    // errors, 5 warnings and 1 note, and with b.html's 1, 4 and 1 the totals of 3, 9 and 2.
    files.Write(QStringLiteral("a.html"), kBroken + kBroken);
    files.Write(QStringLiteral("b.html"), kBroken);
    const CCheckerRun run = RunChecker({"--summary", "a.html", "b.html"}, files.PathOf(QString()));
    const QList<QByteArray> lines = run.out.split('\n');
    const qsizetype head =
        lines.indexOf(QByteArray("summary: 2 files, 0 not checked: 3 errors, 9 warnings, 2 infos"));
    QVERIFY2(head >= 0, run.out.constData());
    // The texts are listed by falling count. The first two both stand at 3, and there the error
    // comes before the warning; the note follows with 2.
    QCOMPARE(lines.mid(head + 1, 3),
             (QList<QByteArray>{"       3 in      2 files: Error: <zzz> is not recognized!",
                                "       3 in      2 files: Warning: discarding unexpected <zzz>",
                                "       2 in      2 files: Info: Document content looks like HTML5"}));
}

void TestCheckCli::fixWritesBackWithTheSafeSave()
{
    CTempFiles files;
    WriteTree(files);
    const QString cwd = files.PathOf(QString());
    const QMap<QString, QByteArray> before = Snapshot(cwd);
    // Without --fix, in every format, no file is written.
    for (const char* format : {"text", "json", "junit", "sarif", "github"})
        RunChecker({QStringLiteral("--format=") + QLatin1String(format), "--summary", "site", "-"}, cwd,
                   kBroken);
    QCOMPARE(Snapshot(cwd), before);

    const QString path = files.PathOf(QStringLiteral("site/a.html"));
    // The mode is set to one that a newly created file would not normally have, so that a save
    // which replaces the file without carrying its permissions over is noticed.
    QVERIFY(QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    // a.html has an error, which needs --force to be written, and --allow-loss keeps the check for
    // lost content from stepping in. What is tested here is the save alone.
    const CCheckerRun run =
        RunChecker({"--format=json", "--fix", "--allow-loss", "--force", "site/a.html", "site/b.htm"}, cwd);
    QCOMPARE(run.status, 1);
    // The expected bytes come from running the engine on the same text in this process, so the
    // test does not depend on the exact look of Tidy's output.
    QCOMPARE(CTempFiles::Read(path), TidyText(kBroken, QString(), true).output);
    // For a file that belongs to the current user Qt reports the User flags as well as the Owner
    // flags, so both sets are in the expected value although only the Owner ones were set.
    QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser |
                                           QFileDevice::ReadGroup);
    const QJsonArray list = run.Json().value(QLatin1String("files")).toArray();
    QCOMPARE(list[0][QLatin1String("fix")][QLatin1String("result")].toString(), QStringLiteral("written"));
    // The messages are those of the text as it was.
    QCOMPARE(list[0][QLatin1String("state")].toString(), QStringLiteral("error"));
    // Tidy's output of the clean file is itself, bar its own mark: either way it is no failure.
    QVERIFY(list[1][QLatin1String("fix")][QLatin1String("result")].toString() != QLatin1String("refused"));
}

// --fix writes a file in which Tidy found errors as tidy -m does: only with force-output: yes
// in the configuration, or --force; each file not written says why, in every format.
void TestCheckCli::fixWritesFilesWithErrorsAsTidyDoes_data()
{
    QTest::addColumn<QStringList>("options");
    // A null array means that no --config is passed at all, which is a different case from a
    // configuration that says force-output: no.
    QTest::addColumn<QByteArray>("config"); // none when null
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("written");
    const QByteArray widget = "<my-widget data-x=\"1\"><span>hi</span></my-widget>\n";
    QTest::newRow("errors") << QStringList() << QByteArray() << kBroken << false;
    QTest::newRow("errors, --force") << QStringList{"--force"} << QByteArray() << kBroken << true;
    QTest::newRow("errors, force-output: yes")
        << QStringList() << QByteArray("force-output: yes\n") << kBroken << true;
    QTest::newRow("errors, force-output: no")
        << QStringList() << QByteArray("force-output: no\n") << kBroken << false;
    // The command line wins over the configuration: --force writes the file even where
    // force-output says no.
    QTest::newRow("errors, force-output: no, --force")
        << QStringList{"--force"} << QByteArray("force-output: no\n") << kBroken << true;
    QTest::newRow("warnings only") << QStringList() << QByteArray() << kWarnings << true;
    // The same page with and without the profile. Tidy takes the unknown element for an error,
    // which blocks the write under --profile=none; in the default profile that error is left out
    // and no longer stands in the way.
    QTest::newRow("a custom element, no profile")
        << QStringList{"--profile=none"} << QByteArray() << widget << false;
    QTest::newRow("a custom element, the HTML profile") << QStringList() << QByteArray() << widget << true;
}

void TestCheckCli::fixWritesFilesWithErrorsAsTidyDoes()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, page);
    QFETCH(bool, written);
    CTempFiles files;
    const QString cwd = files.PathOf(QString());
    if (!config.isNull())
        options << QStringLiteral("--config=%1").arg(files.Write(QStringLiteral("c.cfg"), config));
    const QString why = QStringLiteral("Tidy found errors in it, and writes the cleaned text of such a file "
                                       "only with --force or force-output: yes");
    for (const char* format : {"json", "text"}) {
        // The page is written afresh for each format, because the round before may have replaced
        // it with its cleaned text.
        const QString path = files.Write(QStringLiteral("p.html"), page);
        const CCheckerRun run = RunChecker(QStringList{QStringLiteral("--format=") + QLatin1String(format),
                                                       "--fix", "--allow-loss", "p.html"} +
                                               options,
                                           cwd);
        // Whether the file was written is judged by its bytes having changed, which works because
        // Tidy's output differs from each of the pages in the table.
        QCOMPARE(CTempFiles::Read(path) != page, written);
        if (QLatin1String(format) == QLatin1String("json")) {
            const QJsonObject fix = run.Json()["files"][0]["fix"].toObject();
            QCOMPARE(fix["result"].toString(),
                     written ? QStringLiteral("written") : QStringLiteral("refused"));
            if (!written)
                QCOMPARE(fix["detail"].toString(), why);
        } else {
            // The reason has to be in the text report exactly when the file was not written; it
            // must not be printed for one that was.
            QCOMPARE(run.out.contains(why.toUtf8()), !written);
        }
    }
}

void TestCheckCli::fixRefusesWhatTidyWroteNoOutputFor()
{
    CTempFiles files;
    const QString path = files.Write(QStringLiteral("a.html"), kBroken);
    // With "markup: no" Tidy writes no document at all: that is no text to put in the file's place.
    files.Write(QStringLiteral("nomarkup.cfg"), "markup: no\n");
    const CCheckerRun run = RunChecker({"--fix", "--config=nomarkup.cfg", "a.html"}, files.PathOf(QString()));
    // This counts as trouble, with status 2, and not as a finding. The file must keep its bytes:
    // taking the missing output for an empty text would wipe the page.
    QCOMPARE(run.status, 2);
    QCOMPARE(CTempFiles::Read(path), kBroken);
    QVERIFY2(run.out.contains("a.html:0:0: error: not fixed: Tidy wrote no cleaned text for it"),
             run.out.constData());
}

// The HTML profile (the default) leaves out what the HTML Living Standard allows and counts
// it; --profile none, or the project file's, reports everything.
void TestCheckCli::profileLeavesOutWhatTheStandardAllows_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("project"); // .quillmark.ini; empty: none
    QTest::addColumn<int>("leftOut");
    QTest::newRow("default") << QStringList() << QByteArray() << 2;
    QTest::newRow("--profile html") << QStringList{"--profile=html"} << QByteArray() << 2;
    QTest::newRow("--profile none") << QStringList{"--profile=none"} << QByteArray() << 0;
    QTest::newRow("project file") << QStringList() << QByteArray("profile = none\n") << 0;
    // An option on the command line overrides the project file, so the profile is active again and
    // the two messages are left out.
    QTest::newRow("command line over project file")
        << QStringList{"--profile", "html"} << QByteArray("profile = none\n") << 2;
}

void TestCheckCli::profileLeavesOutWhatTheStandardAllows()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, project);
    QFETCH(int, leftOut);
    CTempFiles files;
    files.Write(
        QStringLiteral("page.html"),
        "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n<div popover id=\"m\">Menu</div>\n"
        "<button popovertarget=\"m\">Open</button>\n<span ping=\"/t\">wrong</span>\n</body></html>\n");
    if (!project.isEmpty())
        files.Write(QStringLiteral(".quillmark.ini"), project);
    const QString cwd = files.PathOf(QString());
    const CCheckerRun json = RunChecker(arguments + QStringList{"--format=json", "page.html"}, cwd);
    QCOMPARE(json.status, 1);
    QStringList expected{"page.html|5|1|warning|Warning: <span> proprietary attribute \"ping\""};
    if (leftOut == 0)
        expected << "page.html|3|1|warning|Warning: <div> proprietary attribute \"popover\""
                 << "page.html|4|1|warning|Warning: <button> proprietary attribute \"popovertarget\"";
    // Both lists are sorted because the expected one is put together in a different order from
    // that of the report.
    std::sort(expected.begin(), expected.end());
    QStringList messages = JsonMessages(json.Json());
    messages.removeIf([](const QString& m) { return m.contains(QLatin1String("|info|")); });
    std::sort(messages.begin(), messages.end());
    QCOMPARE(messages, expected);
    const QJsonObject report = json.Json();
    // With a single page, the count in the summary and the count at the file have to be the same
    // number.
    QCOMPARE(report[QLatin1String("summary")][QLatin1String("profileHidden")].toInt(), leftOut);
    const QJsonObject file = report[QLatin1String("files")].toArray().first().toObject();
    QCOMPARE(file.value(QLatin1String("profileHidden")).toInt(), leftOut);
    const CCheckerRun text = RunChecker(arguments + QStringList{"--summary", "page.html"}, cwd);
    // The remark belongs to the summary only when something was left out; with a count of 0
    // nothing is said.
    QCOMPARE(text.out.contains("; 2 left out by the HTML profile\n"), leftOut > 0);
}

// A comment in the page silences its messages in the report, counted per file and in all.
void TestCheckCli::inlineCommentsSilenceMessages()
{
    CTempFiles files;
    files.Write(QStringLiteral("page.html"),
                "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                "<!-- quillmark-disable-next-line PROPRIETARY_ATTRIBUTE -->\n"
                "<span ping=\"/t\">x</span>\n<span ping=\"/u\">y</span>\n</body></html>\n");
    const QString cwd = files.PathOf(QString());
    const CCheckerRun json = RunChecker({"--format=json", "-j2", "page.html"}, cwd);
    QCOMPARE(json.status, 1);
    QStringList messages = JsonMessages(json.Json());
    messages.removeIf([](const QString& m) { return m.contains(QLatin1String("|info|")); });
    QCOMPARE(messages, QStringList{"page.html|5|1|warning|Warning: <span> proprietary attribute \"ping\""});
    const QJsonObject report = json.Json();
    // What was silenced is still counted, in the summary and at the file, so a report shows that
    // messages were held back.
    QCOMPARE(report[QLatin1String("summary")][QLatin1String("inlineHidden")].toInt(), 1);
    QCOMPARE(report[QLatin1String("files")]
                 .toArray()
                 .first()
                 .toObject()
                 .value(QLatin1String("inlineHidden"))
                 .toInt(),
             1);
    const CCheckerRun text = RunChecker({"--summary", "page.html"}, cwd);
    QVERIFY2(text.out.contains("; 1 silenced by comments in the pages\n"), text.out.constData());
}

// A file whose cleaned text leaves content out, or cannot be compared, is not written: every
// format says why, and the run fails as for a finding, unless --allow-loss lets it through.
void TestCheckCli::fixRefusesWhatWouldLoseContent_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("reported"); // in the report, for the lossy page
    // The same bytes are looked for in every format. C3 97 is the multiplication sign in UTF-8 and
    // has to appear as itself, and the text stops after "empty " so that it does not depend on how
    // a format writes the rest.
    for (const char* format : {"text", "github", "junit", "sarif", "json"})
        QTest::newRow(format) << QString::fromLatin1(format)
                              << QByteArray("cleaned text leaves out: 1 \xc3\x97 empty ");
}

void TestCheckCli::fixRefusesWhatWouldLoseContent()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, reported);
    CTempFiles files;
    // The empty i element is an icon drawn by a style sheet. Tidy drops empty elements of this
    // kind, so the cleaned page would lose it without any error being found.
    const QByteArray lossy =
        "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p><i class=\"icon\"></i>"
        "Menu</p></body></html>\n";
    const QString lossyPath = files.Write(QStringLiteral("lossy.html"), lossy);
    const QString badPath = files.Write(QStringLiteral("bad.xml"), kBadXml);
    const QString cwd = files.PathOf(QString());
    // Tidy's warnings let pass, so that the status tells of the refusal alone.
    const QStringList common{"--fix", "--force", "--max-warnings=100", QStringLiteral("--format=") + format};
    // --force is among the options and yet the page is refused: it lets files with errors through,
    // not files that would lose content. With the warnings allowed, the status of 1 can only come
    // from the refusal.
    const CCheckerRun run = RunChecker(common + QStringList{"lossy.html"}, cwd);
    QCOMPARE(run.status, 1);
    QCOMPARE(CTempFiles::Read(lossyPath), lossy);
    QVERIFY2(run.out.contains(reported), run.out.constData());
    // This run has to come after the refused one, since it changes the file. The status falls to 0
    // because nothing is left that counts against the page.
    const CCheckerRun allowed = RunChecker(common + QStringList{"--allow-loss", "lossy.html"}, cwd);
    QCOMPARE(allowed.status, 0);
    QCOMPARE(CTempFiles::Read(lossyPath), TidyText(lossy, QString(), true).output);
    // Malformed XML cannot be compared: not written, and said so.
    const CCheckerRun bad = RunChecker(common + QStringList{"bad.xml"}, cwd);
    QCOMPARE(CTempFiles::Read(badPath), kBadXml);
    QVERIFY2(bad.out.contains("The page cannot be read as XML"), bad.out.constData());
    // The fields below exist only in the JSON report; the other formats have been tested in full
    // by now.
    if (format != QLatin1String("json"))
        return;
    const QJsonObject report = run.Json();
    const QJsonObject fix = report[QLatin1String("files")][0][QLatin1String("fix")].toObject();
    QCOMPARE(fix[QLatin1String("result")].toString(), QStringLiteral("refused"));
    // The loss is also given in parts, by kind, element and count, so that a reader of the report
    // need not take the sentence apart.
    const QJsonArray expected{QJsonObject{{"kind", "empty-element"}, {"element", "i"}, {"count", 1}}};
    QCOMPARE(fix[QLatin1String("losses")].toArray(), expected);
    QCOMPARE(report[QLatin1String("summary")][QLatin1String("lossRefused")].toInt(), 1);
    // A shard's refusal keeps its weight in the merged verdict.
    files.Write(QStringLiteral("shard.json"), run.out);
    // The limit for warnings is given again because the merge works out the verdict anew from the
    // reports. The status of 1 then shows that the refusal recorded in the file still counts.
    const CCheckerRun merged =
        RunChecker({"--merge", "--max-warnings=100", "--format=json", "shard.json"}, cwd);
    QCOMPARE(merged.status, 1);
    QCOMPARE(merged.Json()[QLatin1String("files")], report[QLatin1String("files")]);
}

void TestCheckCli::outputDirMirrorsTheTree()
{
    CTempFiles files;
    WriteTree(files);
    const QString cwd = files.PathOf(QString());
    // Only the source folder is recorded, as the output folder is made next to it and would
    // otherwise count as a change.
    const QMap<QString, QByteArray> before = Snapshot(files.PathOf(QStringLiteral("site")));
    const CCheckerRun run =
        RunChecker({"--fix", "--allow-loss", "--force", "--output-dir", "out", "site", "-"}, cwd, kWarnings);
    QCOMPARE(run.status, 1);
    QCOMPARE(Snapshot(files.PathOf(QStringLiteral("site"))), before);
    for (const char* name : {"a.html", "b.htm", "sub/c.xml", "sub/deeper/d.HTML"}) {
        const QByteArray source = before.value(files.PathOf(QStringLiteral("site/") + QLatin1String(name)));
        // The tree is laid out below the named folder, so the result is out/a.html and not
        // out/site/a.html. The file's name is passed to the engine because c.xml is treated as XML
        // on account of it.
        QCOMPARE(CTempFiles::Read(files.PathOf(QStringLiteral("out/") + QLatin1String(name))),
                 TidyText(source, QString(), true, QLatin1String(name)).output);
    }
    // Text from standard input has no name of its own, so its cleaned text goes to a file called
    // stdin in the output folder.
    QCOMPARE(CTempFiles::Read(files.PathOf(QStringLiteral("out/stdin"))),
             TidyText(kWarnings, QString(), true).output);
    QVERIFY(!QFile::exists(files.PathOf(QStringLiteral("out/notes.txt"))));
}

void TestCheckCli::sameOutputForAnyNumberOfWorkers()
{
    CTempFiles files;
    // Eight pages of each kind, the last being an empty file. They alternate, so that neighbouring
    // files differ and a result put in a neighbour's place would change the output.
    const QList<QByteArray> kinds{kBroken, kWarnings, kClean, QByteArray("<table><tr><td>x</table>"),
                                  QByteArray()};
    for (int i = 0; i < 40; ++i)
        files.Write(QStringLiteral("site/f%1.html").arg(i, 2, 10, QLatin1Char('0')), kinds[i % kinds.size()]);
    const QString cwd = files.PathOf(QString());
    for (const char* format : {"text", "json"}) {
        const QString option = QStringLiteral("--format=") + QLatin1String(format);
        const CCheckerRun one = RunChecker({option, "-j1", "site", "missing.html"}, cwd);
        // Guards against comparing outputs that are equal because both are empty or hold nothing
        // but an error.
        QVERIFY(one.out.size() > 1000);
        for (const char* jobs : {"-j3", "-j8", "--jobs=40"}) {
            const CCheckerRun many = RunChecker({option, QLatin1String(jobs), "site", "missing.html"}, cwd);
            QCOMPARE(many.status, one.status);
            // The bytes have to match, not just the set of messages: results are reported in the
            // order of the files and not in the order in which the workers finish.
            QCOMPARE(many.out, one.out);
        }
    }
}

void TestCheckCli::shardsMergedEqualTheWholeRun_data()
{
    QTest::addColumn<int>("count");
    for (int count : {1, 3, 7})
        QTest::newRow(qPrintable(QString::number(count))) << count;
}

void TestCheckCli::shardsMergedEqualTheWholeRun()
{
    QFETCH(int, count);
    CTempFiles files;
    WriteTree(files);
    // Every third page has an error: 10 of the 30 are broken and 20 have warnings only, so the
    // shards differ in what they find.
    for (int i = 0; i < 30; ++i)
        files.Write(QStringLiteral("site/more/p%1.html").arg(i), i % 3 ? kWarnings : kBroken);
    const QString cwd = files.PathOf(QString());
    // The missing file is part of every run, so that a file that was not checked, and the exit
    // status of 2 it causes, are carried through the shards and the merge too.
    const QStringList what{"--format=json", "site", "missing.html"};
    const CCheckerRun whole = RunChecker(what, cwd);

    // Each shard a process of its own, as the jobs of a scheduler would be.
    QStringList reports;
    QSet<QString> seen;
    for (int k = 1; k <= count; ++k) {
        const CCheckerRun shard =
            RunChecker(what + QStringList{QStringLiteral("--shard=%1/%2").arg(k).arg(count)}, cwd);
        const QString name = QStringLiteral("shard-%1.json").arg(k);
        files.Write(name, shard.out);
        reports.prepend(name); // in any order
        for (const QJsonValue& file : shard.Json().value(QLatin1String("files")).toArray()) {
            // No file may be in two shards. That none is left out either follows from the
            // comparison of the merged report with the whole run.
            QVERIFY2(!seen.contains(file[QLatin1String("path")].toString()), "a file in two shards");
            seen.insert(file[QLatin1String("path")].toString());
        }
    }
    // The reports are passed last shard first, yet the merged report has to list the files in the
    // order of a single run.
    const CCheckerRun merged = RunChecker(QStringList{"--merge", "--format=json"} + reports, cwd);
    QCOMPARE(merged.status, whole.status);
    QCOMPARE(merged.Json(), WithoutShard(whole.Json()));
    // The text summary made from the JSON reports has to equal that of a direct run, so the JSON
    // must carry everything the other formats need.
    const CCheckerRun mergedText = RunChecker(QStringList{"--merge", "--summary"} + reports, cwd);
    QCOMPARE(mergedText.out, RunChecker({"--summary", "site", "missing.html"}, cwd).out);
}

void TestCheckCli::mergeRefusesAnIncompleteSet()
{
    CTempFiles files;
    WriteTree(files);
    const QString cwd = files.PathOf(QString());
    for (int k = 1; k <= 3; ++k)
        files.Write(QStringLiteral("s%1.json").arg(k),
                    RunChecker({"--format=json", QStringLiteral("--shard=%1/3").arg(k), "site"}, cwd).out);
    files.Write(QStringLiteral("other.json"), RunChecker({"--format=json", "--shard=1/2", "site"}, cwd).out);
    files.Write(QStringLiteral("junk.json"), "{\"files\": []}");
    // Each case spoils the set in one way: a shard left out, one given twice, one from a split
    // into another number of parts, a JSON file that is no report, and a file that does not exist.
    // A merge that let one of them pass could show a verdict for files that nobody checked.
    const QList<QPair<QStringList, QByteArray>> cases{
        {{"s1.json", "s3.json"}, "shards missing: 2/3"},
        {{"s1.json", "s2.json", "s3.json", "s2.json"}, "given twice"},
        {{"s1.json", "s2.json", "other.json"}, "not a shard of the same run"},
        {{"s1.json", "junk.json"}, "not a JSON report"},
        {{"s1.json", "none.json"}, "No such file or directory"}};
    for (const auto& [reports, said] : cases) {
        const CCheckerRun run = RunChecker(QStringList{"--merge"} + reports, cwd);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(said), run.err.constData());
        // No partial report is printed, so a script that keeps standard output cannot take a
        // failed merge for a result.
        QVERIFY(run.out.isEmpty());
    }
}

void TestCheckCli::progressOnlyOnATerminal()
{
    CTempFiles files;
    WriteTree(files);
    const CCheckerRun piped = RunChecker({"site"}, files.PathOf(QString()));
    QVERIFY(piped.err.isEmpty());

    QByteArray terminal;
    // Only standard error is connected to a terminal here. That is the stream the progress goes
    // to, and the report on standard output has to stay free of it.
    const CCheckerRun shown =
        RunCheckerOnTerminal({"site"}, files.PathOf(QString()), STDERR_FILENO, terminal);
    QVERIFY2(terminal.contains("checked "), terminal.constData());
    QVERIFY(!shown.out.contains("checked "));
}

void TestCheckCli::versionAndHelp()
{
    const CCheckerRun version = RunChecker({"--version"}, QDir::tempPath());
    QCOMPARE(version.status, 0);
    // The version macro is a string literal joined to its neighbours at compile time. The version
    // of libtidy is written out, so building against another one fails here and makes the change
    // visible.
    QCOMPARE(version.out, QByteArray("quillmark-check " QUILLMARK_VERSION "\nlibtidy 5.8.0\n"));
    const CCheckerRun help = RunChecker({"--help"}, QDir::tempPath());
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: quillmark-check [options] PATH..."));
    for (const char* option :
         {"--config", "--filters", "--format", "--summary", "--errors-only", "--max-warnings", "--fix",
          "--output-dir", "--jobs", "--include", "--exclude", "--shard", "--merge"})
        QVERIFY2(help.out.contains(option), option);
}

void TestCheckCli::aWorkerThatCannotStartIsToldAndTheRunGoesOn()
{
    CTempFiles files;
    WriteTree(files);
    const QString cwd = files.PathOf(QString());
    const CCheckerRun normal = RunChecker({"-j2", "site"}, cwd);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable names the worker program to start; a path that does not exist makes every start
    // fail.
    env.insert(QStringLiteral("QUILLMARK_WORKER"), files.PathOf(QStringLiteral("no-such-worker")));
    const CCheckerRun fallback = RunChecker({"-j2", "site"}, cwd, {}, env);
    QCOMPARE(fallback.status, normal.status);
    // The files are still checked without the workers, with the same report and status. The
    // failure is told on standard error only, so it does not disturb the report.
    QCOMPARE(fallback.out, normal.out);
    QVERIFY2(fallback.err.contains("could not be started"), fallback.err.constData());
}

void TestCheckCli::linksNoDisplayLibrary()
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {CheckerProgram()});
    QVERIFY(ldd.waitForFinished());
    const QByteArray libraries = ldd.readAllStandardOutput();
    // First makes sure that ldd gave a real list. Empty output would contain none of the unwanted
    // names either, and the loop below would pass for no reason.
    QVERIFY2(libraries.contains("libQt6Core"), libraries.constData());
    for (const char* library :
         {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libQt6Core5Compat", "libGL", "libX11"})
        QVERIFY2(!libraries.contains(library), library);
}

// Uses a QCoreApplication without any GUI, so these tests run where there is no display, while the
// waits that need an event loop still work.
QTEST_GUILESS_MAIN(TestCheckCli)
#include "tst_checkcli.moc"
