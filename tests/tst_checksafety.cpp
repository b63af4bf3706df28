// quillmark-check over trees someone else wrote (a pull request's checkout, run by CI): what
// it walks, what it writes, what its exit status and reports tell, and what it refuses. The
// real program over real files in temporary folders.
#include "core/PathCodec.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>
#include <unistd.h>

namespace {

// Three warnings and the HTML5 note.
const QByteArray kWarnings = "<p>x";
// An error and two warnings.
const QByteArray kBroken = "<p>hi<zzz>\n";

// Paths come back in the report's own order, and callers compare whole lists, so they pin the
// order of the walk as well as its contents. A report without a "files" array gives an empty list
// rather than a failure, so an empty result alone does not prove that a report was written.
QStringList JsonPaths(const CCheckerRun& run)
{
    QStringList paths;
    for (const QJsonValue& file : run.Json().value(QLatin1String("files")).toArray())
        paths << file[QLatin1String("path")].toString();
    return paths;
}

// The "failures" and "errors" of the JUnit report's first test suite.
QPair<int, int> JUnitCounts(const QByteArray& out)
{
    QXmlStreamReader xml(out);
    // The first call lands on the root element and later calls on its children, so the loop works
    // whether the root is a testsuite itself or a testsuites that holds one.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("testsuite"))
            return {xml.attributes().value(QLatin1String("failures")).toInt(),
                    xml.attributes().value(QLatin1String("errors")).toInt()};
        // The wrapping testsuites element must be entered, not skipped, since a skip would pass
        // over the suites inside it. Other elements are skipped whole, so a testsuite nested in
        // one of them is not found.
        if (xml.name() != QLatin1String("testsuites"))
            xml.skipCurrentElement();
    }
    // No expected count is negative, so output without a suite, or output that is not XML, fails
    // the comparison even in the rows that expect 0 failures.
    return {-1, -1};
}

} // namespace

// The slots share no state, so they can run alone or in any order; those that need files build
// them in a temporary folder of their own. Across them the exit status has one meaning: 0 for a
// pass, 1 when findings fail the run, and 2 when the run was refused, had nothing to check or
// could not write a fix.
class TestCheckSafety : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by the _data suffix and runs the slot once for each row.
    // Renaming one without the other leaves QFETCH without its columns.
    void junitCountsFollowTheExitStatus_data();
    void junitCountsFollowTheExitStatus();
    void mergeWithErrorsOnlyDropsWarnings();
    void walkRules_data();
    void walkRules();
    void invalidGlobsAreUsageErrors_data();
    void invalidGlobsAreUsageErrors();
    void noFilesToCheckFailsTheRun();
    void namesCannotForgeLines();
    void mergeRefusesValuesNoRunMakes_data();
    void mergeRefusesValuesNoRunMakes();
    void fixDetailKeepsTheExactName();
    void linksOutAreNotFollowedNorWritten();
    void procEndsWithoutWalkingTheDisk();
    void copiesKeepDistinctPlaces();
    void outputDirWritesOnlyNewFiles();
    void outputDirInsideTheTreeIsNotWalked();
    void outputDirWithANameThatIsNotUtf8();
    void twoFixRunsNeverBothWriteOneFile();
    void mergeRefusesReportsOfAnotherRun_data();
    void mergeRefusesReportsOfAnotherRun();
};

void TestCheckSafety::junitCountsFollowTheExitStatus_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failures");
    // The failures column counts test cases, one for each file, not messages: six warnings in two
    // files give 2.
    QTest::newRow("any warning fails") << QStringList{} << 1 << 2;
    // The limit is on the whole run. Each file has three warnings, below 5, but together they make
    // 6, and then both files count as failed.
    QTest::newRow("warnings past --max-warnings") << QStringList{"--max-warnings=5"} << 1 << 2;
    // The limit is inclusive: six warnings against a limit of six still pass, and no test case is
    // marked as failed although the warnings exist.
    QTest::newRow("warnings within --max-warnings") << QStringList{"--max-warnings=6"} << 0 << 0;
    QTest::newRow("--errors-only") << QStringList{"--errors-only"} << 0 << 0;
}

// Two files of three warnings each: the test cases that fail are those that fail the run.
void TestCheckSafety::junitCountsFollowTheExitStatus()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(int, failures);
    CTempFiles files;
    files.Write(QStringLiteral("a.html"), kWarnings);
    files.Write(QStringLiteral("b.html"), kWarnings);
    const CCheckerRun run =
        RunChecker(options + QStringList{"--format=junit", "a.html", "b.html"}, files.PathOf(QString()));
    QCOMPARE(run.status, status);
    // The second number stays 0 in each row: a file with findings is a JUnit failure, not a JUnit
    // error.
    QCOMPARE(JUnitCounts(run.out), qMakePair(failures, 0));
}

void TestCheckSafety::mergeWithErrorsOnlyDropsWarnings()
{
    CTempFiles files;
    files.Write(QStringLiteral("a.html"), kBroken);
    files.Write(QStringLiteral("b.html"), kWarnings);
    const QString cwd = files.PathOf(QString());
    // The stored report comes from a run without --errors-only, so it holds the warnings of both
    // files and the merge itself has to drop them.
    files.Write(QStringLiteral("whole.json"), RunChecker({"--format=json", "a.html", "b.html"}, cwd).out);
    const CCheckerRun merged = RunChecker({"--merge", "--errors-only", "--format=json", "whole.json"}, cwd);
    QCOMPARE(merged.status, 1);
    QCOMPARE(JsonMessages(merged.Json()), QStringList{"a.html|1|6|error|Error: <zzz> is not recognized!"});
    const QJsonArray list = merged.Json().value(QLatin1String("files")).toArray();
    // The state is worked out again after the warnings are dropped. b.html had nothing but
    // warnings and a note, so it must turn "clean" instead of keeping the state stored in the
    // report.
    QCOMPARE(list[1][QLatin1String("state")].toString(), QStringLiteral("clean"));
    // Filtering at merge time and filtering at check time must give the same text, byte for byte.
    QCOMPARE(RunChecker({"--merge", "--errors-only", "whole.json"}, cwd).out,
             RunChecker({"--errors-only", "a.html", "b.html"}, cwd).out);
}

void TestCheckSafety::walkRules_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QByteArray>("said");
    // This order is part of the expectation: c.html comes before D.HTML, which a plain byte
    // comparison would reverse, since "D" is 0x44 and "c" is 0x63. D.HTML also shows that the
    // extension is matched without regard to case.
    const QStringList all{"site/b.html", "site/sub/c.html", "site/sub/D.HTML"};
    QTest::newRow("by default") << QStringList{} << all << QByteArray();
    // The glob matches the folder, not the files in it, and one match on a folder drops all that
    // lies below it.
    QTest::newRow("exclude by the path as given")
        << QStringList{"--exclude", "site/sub"} << QStringList{"site/b.html"} << QByteArray();
    // Here the pattern is held against "sub/c.html" and "sub/D.HTML", the paths without the
    // leading "site/". The second goes too, because case is ignored.
    QTest::newRow("exclude by the path below the folder")
        << QStringList{"--exclude=sub/*.html"} << QStringList{"site/b.html"} << QByteArray();
    // --include=*.html matched and is not mentioned; only the two idle globs are. They are told
    // includes first, although --exclude stands first on the command line, and the run goes on as
    // usual.
    QTest::newRow("a glob that matched nothing is told")
        << QStringList{"--exclude=sub/x", "--include=*.html", "--include=*.xhtml"} << all
        << QByteArray("quillmark-check: --include *.xhtml matched no file or folder\n"
                      "quillmark-check: --exclude sub/x matched no file or folder\n");
    QTest::newRow("globs ignore letter case, as the window's names do")
        << QStringList{"--include=*.HTML", "--exclude=C.*"} << QStringList{"site/b.html", "site/sub/D.HTML"}
        << QByteArray();
    // Files and folders are sorted together by name, so .git comes before b.html and node_modules
    // between b.html and sub. The .svn entry lies one level down, which shows that the default
    // exclusions hold at each depth and not just at the top.
    QTest::newRow("version control and packages walked when asked")
        << QStringList{"--no-default-excludes"}
        << QStringList{"site/.git/hook.html", "site/b.html",     "site/node_modules/pkg/doc.html",
                       "site/sub/.svn/x.htm", "site/sub/c.html", "site/sub/D.HTML"}
        << QByteArray();
}

void TestCheckSafety::walkRules()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, paths);
    QFETCH(QByteArray, said);
    CTempFiles files;
    // The same six files serve every row. Three of them lie in folders skipped by default, so the
    // rows without --no-default-excludes also prove that those stay out.
    for (const char* name : {"site/b.html", "site/sub/c.html", "site/sub/D.HTML", "site/.git/hook.html",
                             "site/node_modules/pkg/doc.html", "site/sub/.svn/x.htm"})
        files.Write(QLatin1String(name), kWarnings);
    const CCheckerRun run =
        RunChecker(options + QStringList{"--format=json", "site"}, files.PathOf(QString()));
    // Each row leaves at least one page with warnings, so the status is 1 throughout; a message
    // about an idle glob does not raise it to 2.
    QCOMPARE(run.status, 1);
    QCOMPARE(JsonPaths(run), paths);
    // The comparison is exact, so a row with an empty expectation also demands that nothing at all
    // is written to standard error.
    QCOMPARE(run.err, said);
}

void TestCheckSafety::invalidGlobsAreUsageErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("said");
    // This row gives the value as a separate argument and the next one joins it with "=", so both
    // ways of passing a glob reach the check.
    QTest::newRow("a range out of order")
        << QStringList{"--include", "[z-a]*"} << QByteArray("--include \"[z-a]*\" is not a valid glob");
    QTest::newRow("an empty exclusion")
        << QStringList{"--exclude="} << QByteArray("--exclude \"\" is not a valid glob");
}

void TestCheckSafety::invalidGlobsAreUsageErrors()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, said);
    CTempFiles files;
    // The folder holds a page that could be checked, so status 2 below cannot come from a run that
    // found no files.
    files.Write(QStringLiteral("site/a.html"), kWarnings);
    const CCheckerRun run = RunChecker(options + QStringList{"site"}, files.PathOf(QString()));
    QCOMPARE(run.status, 2);
    // A bad glob stops the run before any report is begun, so a script that reads standard output
    // gets nothing rather than half a result.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(said), run.err.constData());
}

// Nothing checked proves nothing: a wrong path or glob must not pass a CI job.
void TestCheckSafety::noFilesToCheckFailsTheRun()
{
    CTempFiles files;
    // The text is the same markup as in a.html, but the walk picks files by name and passes over
    // .txt, so this folder counts as having nothing to check.
    files.Write(QStringLiteral("empty/notes.txt"), kWarnings);
    files.Write(QStringLiteral("site/a.html"), kWarnings);
    const QString cwd = files.PathOf(QString());
    const CCheckerRun text = RunChecker({"empty"}, cwd);
    QCOMPARE(text.status, 2);
    QCOMPARE(text.err, QByteArray("quillmark-check: no files to check\n"));
    // With --format=json the report is still written when nothing was found, and it carries the
    // failing status inside, so a later merge can see it.
    const CCheckerRun json = RunChecker({"--format=json", "empty"}, cwd);
    QCOMPARE(json.status, 2);
    QCOMPARE(json.Json().value(QLatin1String("exitStatus")).toInt(), 2);
    // A shard of a run with files may get none of them: that part passes.
    for (const char* shard : {"--shard=1/2", "--shard=2/2"}) {
        // One file is split over two shards, so one shard reports it with status 1 and the other
        // has an empty list with status 0. The check derives the expected status from the list, so
        // it does not depend on which shard gets the file.
        const CCheckerRun part = RunChecker({QLatin1String(shard), "--format=json", "site"}, cwd);
        QCOMPARE(part.status, JsonPaths(part).isEmpty() ? 0 : 1);
    }
    // Merging must not turn the empty run into a pass: the stored report has no files and the
    // merge ends with 2 again.
    files.Write(QStringLiteral("none.json"), json.out);
    const CCheckerRun merged = RunChecker({"--merge", "none.json"}, cwd);
    QCOMPARE(merged.status, 2);
    QVERIFY2(merged.err.contains("no files to check"), merged.err.constData());
}

// A name is the tree author's to choose: in a CI log a line of its own starting with "::" is
// a workflow command, and escape bytes act on a terminal.
void TestCheckSafety::namesCannotForgeLines()
{
    CTempFiles files;
    // Between them the names hold a line feed, ESC, BEL, a carriage return, DEL, 0x01, a
    // backslash, a quote and a lone 0xE9. A C++ hex escape takes in every hex digit that follows,
    // so keep a character such as "." or "]" right after each one when editing these.
    const QList<QByteArray> names{"a\n::error file=x,line=1::forged.html", "b\x1b]0;title\x07.html",
                                  "c\r::add-mask::x.html", "d\x7f\x01\\\".html", "e\xe9.html"};
    QVERIFY(QDir().mkpath(files.PathOf(QStringLiteral("site"))));
    // A lone 0xE9 is not valid UTF-8, so the names go to the disk as bytes instead of through a
    // QString.
    for (const QByteArray& name : names)
        QVERIFY(CTempFiles::WriteNative(files.NativePathOf("site/" + name), kWarnings));
    const QString cwd = files.PathOf(QString());
    for (const char* format : {"--format=text", "--format=github"}) {
        const CCheckerRun run =
            RunChecker({QLatin1String(format), "--summary", "--exclude=nothing", "site"}, cwd);
        QCOMPARE(run.status, 1);
        const bool github = QByteArray(format).endsWith("github");
        for (const QByteArray& line : run.out.split('\n')) {
            // The cast to uchar matters: where char is signed, 0xE9 is negative and would count as
            // below 0x20, so the fifth name would fail although its byte may be printed as it is.
            // Tabs are let through, and line feeds are already gone with the split.
            QVERIFY2(std::none_of(line.begin(), line.end(),
                                  [](char c) { return (uchar(c) < 0x20 && c != '\t') || c == 0x7f; }),
                     line.constData());
            // Only known line starts are accepted here. The pages give warnings and a note but no
            // errors, so a line starting with "::error" could come only from the first name.
            if (github)
                QVERIFY2(line.isEmpty() || line.startsWith("::warning file=") ||
                             line.startsWith("::notice file=") || line.startsWith("summary: ") ||
                             line.startsWith(' '),
                         line.constData());
            else
                QVERIFY2(!line.startsWith("::"), line.constData());
        }
    }
    // The quoting is git's: C escapes in double quotes, only for names that need them; other
    // bytes, UTF-8 or not, as they are.
    const QByteArray text = RunChecker({"site"}, cwd).out;
    // ESC becomes \033, BEL \a, DEL \177 and 0x01 \001, while the backslash and the quote each get
    // a backslash in front. The last entry begins with a line feed to show that site/e starts its
    // line, with no opening quote before it.
    for (const QByteArray& quoted :
         {QByteArray("\"site/a\\n::error file=x,line=1::forged.html\":1:1: warning: "),
          QByteArray("\"site/b\\033]0;title\\a.html\":1:1: "),
          QByteArray("\"site/c\\r::add-mask::x.html\":1:1: "),
          QByteArray("\"site/d\\177\\001\\\\\\\".html\":1:1: "), QByteArray("\nsite/e\xe9.html:1:1: ")})
        QVERIFY2(text.contains(quoted), quoted.constData());
    // Two layers apply in this order: the name is quoted first, which turns the line feed into a
    // backslash and an n, and then ":" becomes %3A and "," becomes %2C. Left bare, the comma would
    // begin another property of the command and "::" would end the properties early.
    QVERIFY2(
        RunChecker({"--format=github", "site"}, cwd)
            .out.contains(
                "::warning file=\"site/a\\n%3A%3Aerror file=x%2Cline=1%3A%3Aforged.html\",line=1,col=1::"),
        "github");
}

void TestCheckSafety::mergeRefusesValuesNoRunMakes_data()
{
    QTest::addColumn<QString>("field"); // in the first file, or its first message
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QByteArray>("said");
    // An index can be refused for two reasons with different messages: the value cannot be an
    // index at all, or it is a proper number that does not fit a run of this size.
    const QByteArray index = "holds file number";
    const QByteArray entry = "a file entry without a valid index or path";
    const QByteArray message = "a message without line, column, kind or text";
    QTest::newRow("index past any run") << "index" << QJsonValue(1e15) << entry;
    // Two files have the indexes 0 and 1, so 2 is the smallest value that is well formed and still
    // wrong. It is the one row that reaches the message about file numbers.
    QTest::newRow("index just past the run") << "index" << QJsonValue(2) << index;
    QTest::newRow("negative index") << "index" << QJsonValue(-1) << entry;
    // Cut to an integer, 0.5 would become 0, the index this entry really has, and the damage would
    // go unnoticed.
    QTest::newRow("fractional index") << "index" << QJsonValue(0.5) << entry;
    QTest::newRow("index as text") << "index" << QJsonValue("0") << entry;
    QTest::newRow("negative line") << "line" << QJsonValue(-1) << message;
    // This is far beyond any integer type, and converting such a double to an integer is undefined
    // in C++, so the range has to be tested while the value is still a double.
    QTest::newRow("huge line") << "line" << QJsonValue(1e300) << message;
    // This is 2 to the power of 32, plus 1. Kept to 32 bits it would wrap to 1, a believable line
    // number, so the range has to be checked before any narrowing.
    QTest::newRow("line past 32 bits") << "line" << QJsonValue(4294967297.0) << message;
    QTest::newRow("fractional column") << "column" << QJsonValue(1.5) << message;
}

// A report may be made by hand or damaged on its way: what no run can write is refused.
void TestCheckSafety::mergeRefusesValuesNoRunMakes()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QByteArray, said);
    CTempFiles files;
    files.Write(QStringLiteral("a.html"), kBroken);
    files.Write(QStringLiteral("b.html"), kWarnings);
    const QString cwd = files.PathOf(QString());
    // The starting point is a report the program has just written, and one field of it is changed,
    // so a refusal can be put down to that value alone.
    QJsonObject report = RunChecker({"--format=json", "a.html", "b.html"}, cwd).Json();
    QJsonArray list = report.value(QLatin1String("files")).toArray();
    QJsonObject first = list[0].toObject();
    if (field == QLatin1String("index")) {
        first.insert(field, value);
    } else {
        // Qt's JSON classes are values: toArray() and toObject() return copies. Each changed level
        // must therefore be put back into the one above, from message to list to file to report,
        // or the edit is lost and the merge sees an intact report.
        QJsonArray messages = first.value(QLatin1String("messages")).toArray();
        QJsonObject edited = messages[0].toObject();
        edited.insert(field, value);
        messages[0] = edited;
        first.insert(QStringLiteral("messages"), messages);
    }
    list[0] = first;
    report.insert(QStringLiteral("files"), list);
    files.Write(QStringLiteral("r.json"), QJsonDocument(report).toJson());
    const CCheckerRun merged = RunChecker({"--merge", "r.json"}, cwd);
    QCOMPARE(merged.status, 2);
    // A refused report leaves no partial result: the good entry for b.html is not printed either.
    QVERIFY(merged.out.isEmpty());
    QVERIFY2(merged.err.contains(said), merged.err.constData());
}

// A JSON string cannot hold bytes that are not UTF-8: the detail of --fix shows U+FFFD and
// keeps the exact bytes beside it, as the path does; a strict reader takes the report.
void TestCheckSafety::fixDetailKeepsTheExactName()
{
    CTempFiles files;
    QVERIFY(CTempFiles::WriteNative(files.NativePathOf("caf\xe9.html"), kBroken));
    const QString cwd = files.PathOf(QString());
    const CCheckerRun run = RunChecker({"--fix", "--allow-loss", "--force", "--format=json", "."}, cwd);
    // The file is rewritten, yet the status is 1: the error and warnings found in the text still
    // count, so a successful fix does not make the run pass.
    QCOMPARE(run.status, 1);
    QVERIFY2(!run.out.contains("\\ud") && !run.out.contains("\\uD"), run.out.constData());
    // The round trip finds raw bytes that are not UTF-8: each would decode to U+FFFD and come back
    // as the three bytes EF BF BD, so the two sides would differ.
    QVERIFY(QString::fromUtf8(run.out).toUtf8() == run.out);
    const QJsonObject fix = run.Json().value(QLatin1String("files"))[0][QLatin1String("fix")].toObject();
    QCOMPARE(fix.value(QLatin1String("result")).toString(), QStringLiteral("written"));
    QCOMPARE(fix.value(QLatin1String("detail")).toString(), QStringLiteral("./caf\uFFFD.html"));
    QCOMPARE(QByteArray::fromBase64(fix.value(QLatin1String("detailBytes")).toString().toLatin1()),
             QByteArray("./caf\xe9.html"));
    files.Write(QStringLiteral("r.json"), run.out);
    const CCheckerRun merged = RunChecker({"--merge", "--format=json", "r.json"}, cwd);
    QCOMPARE(merged.status, 1);
    // The merge hands the file entries on unchanged, so detailBytes, the only exact form of this
    // name, survives it.
    QCOMPARE(merged.Json().value(QLatin1String("files")), run.Json().value(QLatin1String("files")));
}

// A checkout can link to anywhere: `--fix repo` must not rewrite what lies outside it.
void TestCheckSafety::linksOutAreNotFollowedNorWritten()
{
    CTempFiles files;
    files.Write(QStringLiteral("repo/a.html"), kBroken);
    const QString conf = files.Write(QStringLiteral("outside/conf.xml"), kBroken);
    const QString page = files.Write(QStringLiteral("outside/page.html"), kBroken);
    // A relative link target is resolved from the folder that holds the link, here repo, so
    // "../outside" reaches the sibling folder. One link leads to a folder and the other to a
    // single file, since a walk meets the two in different ways.
    QCOMPARE(
        ::symlink("../outside", QFile::encodeName(files.PathOf(QStringLiteral("repo/docs"))).constData()), 0);
    QCOMPARE(::symlink("../outside/page.html",
                       QFile::encodeName(files.PathOf(QStringLiteral("repo/p.html"))).constData()),
             0);
    const QString cwd = files.PathOf(QString());
    const CCheckerRun fix = RunChecker({"--fix", "--allow-loss", "--force", "--format=json", "repo"}, cwd);
    QCOMPARE(fix.status, 1);
    QCOMPARE(JsonPaths(fix), QStringList{"repo/a.html"});
    QCOMPARE(CTempFiles::Read(conf), kBroken);
    QCOMPARE(CTempFiles::Read(page), kBroken);
    // This shows that --fix did write in this run; without it, the two untouched files outside
    // would prove little.
    QVERIFY(CTempFiles::Read(files.PathOf(QStringLiteral("repo/a.html"))) != kBroken);
    QCOMPARE(fix.err, QByteArray("quillmark-check: not followed: repo/docs: a link that leads out of repo "
                                 "(--follow-links follows it)\n"
                                 "quillmark-check: not followed: repo/p.html: a link that leads out of repo "
                                 "(--follow-links follows it)\n"));
    // This run has no --fix, so it only reads through the links. It lists conf.xml, which shows
    // that the walk takes .xml names and that the first run spared the file because of the link,
    // not because of its extension.
    const CCheckerRun followed = RunChecker({"--follow-links", "--format=json", "repo"}, cwd);
    QCOMPARE(JsonPaths(followed),
             (QStringList{"repo/a.html", "repo/docs/conf.xml", "repo/docs/page.html", "repo/p.html"}));
    QVERIFY(followed.err.isEmpty());
}

// /proc/PID/root leads to the whole disk, and back into /proc: the run must end.
void TestCheckSafety::procEndsWithoutWalkingTheDisk()
{
    const CCheckerRun run = RunChecker({"--format=json", "/proc/self"}, QDir::tempPath());
    // What lies below /proc/self differs between machines, so both a pass and a run with nothing
    // to check are accepted. Status 1 would mean findings in some page.
    QVERIFY2(run.status == 0 || run.status == 2, run.err.constData());
    QVERIFY2(run.err.contains(
                 "quillmark-check: not followed: /proc/self/root: a link that leads out of /proc/self"),
             run.err.constData());
}

// Two files of one name in different folders: each copy keeps its own path below the
// arguments' common folder.
void TestCheckSafety::copiesKeepDistinctPlaces()
{
    CTempFiles files;
    files.Write(QStringLiteral("site/sub/b.html"), kBroken);
    files.Write(QStringLiteral("site/b.html"), kWarnings);
    files.Write(QStringLiteral("other/c.html"), kWarnings);
    const QString cwd = files.PathOf(QString());
    // The common folder of the two named files is site, so their copies go to out/sub/b.html and
    // out/b.html. The "-" argument reads kBroken from standard input, which has no path, and its
    // copy is named stdin.
    const CCheckerRun run = RunChecker(
        {"--fix", "--allow-loss", "--force", "--output-dir", "out", "site/sub/b.html", "site/b.html", "-"},
        cwd, kBroken);
    QCOMPARE(run.status, 1);
    // Both inputs have the text of kBroken, so equal copies show that neither was overwritten by
    // the copy of the other b.html.
    QCOMPARE(CTempFiles::Read(files.PathOf(QStringLiteral("out/sub/b.html"))),
             CTempFiles::Read(files.PathOf(QStringLiteral("out/stdin"))));
    // The closed paragraph around "x" can only come from site/b.html, since the other two inputs
    // say "hi".
    QVERIFY(CTempFiles::Read(files.PathOf(QStringLiteral("out/b.html"))).contains("<p>x</p>"));
    // Two folders: each under its own name.
    const CCheckerRun folders =
        RunChecker({"--fix", "--allow-loss", "--force", "--output-dir", "out2", "site", "other"}, cwd);
    // The common folder of site and other is the working folder, so the copies keep the folder
    // names in their paths. out2 is a new folder, because copies are not written over those
    // already in out.
    QCOMPARE(folders.status, 1);
    for (const char* copy : {"out2/site/sub/b.html", "out2/site/b.html", "out2/other/c.html"})
        QVERIFY2(QFile::exists(files.PathOf(QLatin1String(copy))), copy);
}

// A copy is always a new file: never an input, never what a person keeps in the output
// folder, never through a link planted there.
void TestCheckSafety::outputDirWritesOnlyNewFiles()
{
    CTempFiles files;
    const QString inner = files.Write(QStringLiteral("site/sub/b.html"), kBroken);
    const QString outer = files.Write(QStringLiteral("site/b.html"), kWarnings);
    // This stands exactly where the copy of site/b.html would go.
    const QString kept = files.Write(QStringLiteral("out/b.html"), "kept");
    files.Write(QStringLiteral("site/deep/d.html"), kBroken);
    QVERIFY(QDir().mkpath(files.PathOf(QStringLiteral("elsewhere"))));
    // out/deep is where the folder for the copy of d.html would be made, so writing through it
    // would land in elsewhere.
    QCOMPARE(
        ::symlink("../elsewhere", QFile::encodeName(files.PathOf(QStringLiteral("out/deep"))).constData()),
        0);
    const QString cwd = files.PathOf(QString());

    // The output folder is the inputs' own: each copy would land on an input.
    const CCheckerRun over = RunChecker({"--fix", "--allow-loss", "--force", "--format=json", "--output-dir",
                                         "site", "site/sub/b.html", "site/b.html"},
                                        cwd);
    // The common folder of the two inputs is again site, so with site as the output folder each
    // copy would have its own input's path.
    QCOMPARE(over.status, 2);
    QCOMPARE(CTempFiles::Read(inner), kBroken);
    QCOMPARE(CTempFiles::Read(outer), kWarnings);
    for (const QJsonValue& file : over.Json().value(QLatin1String("files")).toArray()) {
        const QJsonObject fix = file[QLatin1String("fix")].toObject();
        QCOMPARE(fix.value(QLatin1String("result")).toString(), QStringLiteral("refused"));
        QVERIFY2(fix.value(QLatin1String("detail"))
                     .toString()
                     .endsWith(QLatin1String("exists already: --output-dir writes only new files")),
                 qPrintable(fix.value(QLatin1String("detail")).toString()));
    }

    const CCheckerRun run =
        RunChecker({"--fix", "--allow-loss", "--force", "--output-dir", "out", "site"}, cwd);
    // One run has three outcomes: sub/b.html is written, b.html is refused for the file already
    // there and deep/d.html for the link. Two refusals make the status 2, but they do not hold
    // back the copy that can be made.
    QCOMPARE(run.status, 2);
    QCOMPARE(CTempFiles::Read(kept), QByteArray("kept"));
    QVERIFY(QFile::exists(files.PathOf(QStringLiteral("out/sub/b.html"))));
    // A copy made through the link would appear here, so the folder must stay empty.
    QVERIFY(QDir(files.PathOf(QStringLiteral("elsewhere"))).isEmpty());
    QVERIFY2(run.out.contains("error: not fixed: out/b.html exists already"), run.out.constData());
    QVERIFY2(run.out.contains("error: not fixed: a link or a file stands where a folder of "
                              "out/deep/d.html would be made"),
             run.out.constData());
}

// Run after run into a folder inside the tree: its copies are not checked as the site.
void TestCheckSafety::outputDirInsideTheTreeIsNotWalked()
{
    CTempFiles files;
    files.Write(QStringLiteral("site/a.html"), kBroken);
    // This is a broken page left by an earlier run. If the walk entered the output folder, it
    // would add a second path to the report.
    files.Write(QStringLiteral("site/cleaned/old.html"), kBroken);
    const CCheckerRun run = RunChecker(
        {"--fix", "--allow-loss", "--force", "--format=json", "--output-dir", "site/cleaned", "site"},
        files.PathOf(QString()));
    QCOMPARE(run.status, 1);
    QCOMPARE(JsonPaths(run), QStringList{"site/a.html"});
    QVERIFY(QFile::exists(files.PathOf(QStringLiteral("site/cleaned/a.html"))));
}

void TestCheckSafety::outputDirWithANameThatIsNotUtf8()
{
    CTempFiles files;
    files.Write(QStringLiteral("site/sub/a.html"), kBroken);
    // The folder's name as bytes on the command line: a shell makes them, as a script would.
    QProcess shell;
    shell.setWorkingDirectory(files.PathOf(QString()));
    // The first argument after the -c script becomes $0, so the program's path needs no quoting
    // inside the script. exec replaces the shell, so the exit code below is the checker's own.
    // Octal 351 is 3*64 + 5*8 + 1 = 233, the byte 0xE9.
    shell.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" --fix --allow-loss --force --output-dir \"$(printf 'out\\351')\" site"),
         CheckerProgram()});
    QVERIFY(shell.waitForFinished(300000));
    QCOMPARE(shell.exitCode(), 1);
    // The complete listing is compared: a name changed by decoding would add a folder spelled
    // otherwise or stand in place of the right one.
    QCOMPARE(CTempFiles::ListNative(files.NativePathOf(QByteArray())),
             (QList<QByteArray>{"out\xe9", "site"}));
    QVERIFY(CTempFiles::ReadNativeOr(files.NativePathOf("out\xe9/sub/a.html"), QByteArray()).contains("<p>"));
}

// Two CI jobs, or --fix beside a window, over one tree: no run says "written" for a text that
// is then lost. Each run leaves a mark the other keeps (one adds alt texts, the other a charset
// declaration), so the file shows which writes it holds: a run's mark is there exactly when it
// says "written". Runs that do not overlap on a file both write it, one over the other's text;
// runs that read the same text must not both.
void TestCheckSafety::twoFixRunsNeverBothWriteOneFile()
{
    CTempFiles files;
    files.Write(QStringLiteral("alt.cfg"), "alt-text: AAA\n");
    files.Write(QStringLiteral("charset.cfg"), "add-meta-charset: yes\n");
    const QString cwd = files.PathOf(QString());
    // The index k ties four arrays together: the mark, the configuration, the process and the
    // report of one run. Their entries have to stay in the same order.
    const QByteArray marks[2] = {"alt=\"AAA\"", "<meta charset="};
    constexpr int kFiles = 200;
    // A few rounds: before saves were kept apart, every round lost some files' texts.
    for (int round = 0; round < 3; ++round) {
        // Each round writes plain texts again, so no mark from the round before can be taken for a
        // new write. The number in the text makes every file's content different.
        for (int i = 0; i < kFiles; ++i)
            files.Write(QStringLiteral("site/f%1.html").arg(i),
                        QByteArray("<p>x ") + QByteArray::number(i) + " <img src=a>");
        QProcess runs[2];
        const char* configs[2] = {"--config=alt.cfg", "--config=charset.cfg"};
        // Both processes are started before either is waited for; waiting inside this loop would
        // run them one after the other, and they would no longer compete for the files.
        for (int k = 0; k < 2; ++k) {
            runs[k].setWorkingDirectory(cwd);
            runs[k].start(CheckerProgram(),
                          {"--fix", "--format=json", "-j2", QLatin1String(configs[k]), "site"});
        }
        QJsonArray reports[2];
        for (int k = 0; k < 2; ++k) {
            QVERIFY(runs[k].waitForFinished(300000));
            reports[k] = QJsonDocument::fromJson(runs[k].readAllStandardOutput())
                             .object()
                             .value(QLatin1String("files"))
                             .toArray();
            // This guards the indexing below and also fails the test when a run ended without a
            // usable report.
            QCOMPARE(reports[k].size(), kFiles);
        }
        for (int i = 0; i < kFiles; ++i) {
            // Both runs walk the same tree in the same order, so entry i is the same file in both
            // reports and the path is taken from the first.
            const QString path = reports[0][i][QLatin1String("path")].toString();
            const QByteArray text = CTempFiles::Read(files.PathOf(path));
            bool anyWritten = false;
            for (int k = 0; k < 2; ++k) {
                const bool written =
                    reports[k][i][QLatin1String("fix")][QLatin1String("result")].toString() ==
                    QLatin1String("written");
                anyWritten = anyWritten || written;
                // Suppose both runs read the plain text and both save: the later save lacks the
                // other's mark, yet the other run says "written", so this fails. If one run reads
                // only after the other has saved, it keeps the first mark and adds its own, and
                // both claims hold.
                QVERIFY2(
                    text.contains(marks[k]) == written,
                    qPrintable(QStringLiteral("run %1, %2: %3").arg(k).arg(path, QString::fromUtf8(text))));
            }
            // Without this, two runs that refused every file would pass, as no marks and no
            // "written" agree with each other.
            QVERIFY2(anyWritten, qPrintable(path));
        }
    }
}

void TestCheckSafety::mergeRefusesReportsOfAnotherRun_data()
{
    QTest::addColumn<QStringList>("other"); // the second shard's arguments in place of the first's
    QTest::addColumn<QString>("edit");      // a field of its "run" changed by hand
    QTest::addColumn<QByteArray>("said");
    // These are the first shard's arguments. Each row changes one thing about the second shard, so
    // the message can name exactly what differs.
    const QStringList same{"--config=a.cfg", "--filters=a.flt", "site"};
    QTest::newRow("another tree") << QStringList{"--config=a.cfg", "--filters=a.flt", "other"} << QString()
                                  << QByteArray("they differ in their roots");
    QTest::newRow("another configuration") << QStringList{"--config=b.cfg", "--filters=a.flt", "site"}
                                           << QString() << QByteArray("they differ in their config");
    QTest::newRow("another filter file") << QStringList{"--config=a.cfg", "--filters=b.flt", "site"}
                                         << QString() << QByteArray("they differ in their filters");
    QTest::newRow("another exclusion")
        << same + QStringList{"--exclude=b.html"} << QString() << QByteArray("they differ in their options");
    QTest::newRow("errors only") << same + QStringList{"--errors-only"} << QString()
                                 << QByteArray("they differ in their options");
    QTest::newRow("another program") << same << "tool" << QByteArray("they differ in their tool");
    QTest::newRow("no run named") << same << "run" << QByteArray("it names no run");
}

// Shards of other runs must not pass for the missing parts of this one.
void TestCheckSafety::mergeRefusesReportsOfAnotherRun()
{
    QFETCH(QStringList, other);
    QFETCH(QString, edit);
    QFETCH(QByteArray, said);
    CTempFiles files;
    // The two trees have the same file names and the same number of files, so in the row for
    // another tree the roots alone tell the shards apart.
    for (const char* name :
         {"site/a.html", "site/b.html", "site/c.html", "other/a.html", "other/b.html", "other/c.html"})
        files.Write(QLatin1String(name), kWarnings);
    files.Write(QStringLiteral("a.cfg"), "indent: yes\n");
    files.Write(QStringLiteral("b.cfg"), "indent: no\n");
    files.Write(QStringLiteral("a.flt"), "1,Info: Document content looks like HTML5\r\n");
    files.Write(QStringLiteral("b.flt"), "0,Info: Document content looks like HTML5\r\n");
    const QString cwd = files.PathOf(QString());
    const QStringList json{"--format=json"};
    files.Write(
        QStringLiteral("1.json"),
        RunChecker(json + QStringList{"--config=a.cfg", "--filters=a.flt", "site", "--shard=1/2"}, cwd).out);
    QJsonObject second = RunChecker(json + other + QStringList{"--shard=2/2"}, cwd).Json();
    // The column has three uses: "run" removes the whole object, another name replaces that field
    // inside it, and an empty string leaves the report as the program wrote it.
    if (edit == QLatin1String("run")) {
        second.remove(edit);
    } else if (!edit.isEmpty()) {
        QJsonObject run = second.value(QLatin1String("run")).toObject();
        run.insert(edit, QStringLiteral("quillmark-check 0.9, libtidy 5.6.0"));
        second.insert(QStringLiteral("run"), run);
    }
    files.Write(QStringLiteral("2.json"), QJsonDocument(second).toJson());
    const CCheckerRun merged = RunChecker({"--merge", "1.json", "2.json"}, cwd);
    QCOMPARE(merged.status, 2);
    QVERIFY(merged.out.isEmpty());
    QVERIFY2(merged.err.contains(said), merged.err.constData());
    // The same run's parts join.
    files.Write(
        QStringLiteral("2.json"),
        RunChecker(json + QStringList{"--config=a.cfg", "--filters=a.flt", "site", "--shard=2/2"}, cwd).out);
    // The same 1.json is accepted once its partner fits, so the refusal above was due to the
    // second report. Status 1 is the usual result for pages with warnings.
    QCOMPARE(RunChecker({"--merge", "1.json", "2.json"}, cwd).status, 1);
}

// The guiless main creates a QCoreApplication, so the test runs on machines without a display. The
// class is declared in this .cpp, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestCheckSafety)
#include "tst_checksafety.moc"
