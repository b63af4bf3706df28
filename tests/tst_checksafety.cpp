// quillmark-check over trees someone else wrote (a pull request's checkout, run by CI): what
// it walks, what it writes, what its exit status and reports tell, and what it refuses. The
// real program over real files in temporary folders.
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Three warnings and the HTML5 note.
const QByteArray kWarnings = "<p>x";
// An error and two warnings.
const QByteArray kBroken = "<p>hi<zzz>\n";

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
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("testsuite"))
            return {xml.attributes().value(QLatin1String("failures")).toInt(),
                    xml.attributes().value(QLatin1String("errors")).toInt()};
        if (xml.name() != QLatin1String("testsuites"))
            xml.skipCurrentElement();
    }
    return {-1, -1};
}

} // namespace

class TestCheckSafety : public QObject
{
    Q_OBJECT

private slots:
    void junitCountsFollowTheExitStatus_data();
    void junitCountsFollowTheExitStatus();
    void mergeWithErrorsOnlyDropsWarnings();
    void walkRules_data();
    void walkRules();
    void invalidGlobsAreUsageErrors_data();
    void invalidGlobsAreUsageErrors();
    void noFilesToCheckFailsTheRun();
};

void TestCheckSafety::junitCountsFollowTheExitStatus_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failures");
    QTest::newRow("any warning fails") << QStringList{} << 1 << 2;
    QTest::newRow("warnings past --max-warnings") << QStringList{"--max-warnings=5"} << 1 << 2;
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
    QCOMPARE(JUnitCounts(run.out), qMakePair(failures, 0));
}

void TestCheckSafety::mergeWithErrorsOnlyDropsWarnings()
{
    CTempFiles files;
    files.Write(QStringLiteral("a.html"), kBroken);
    files.Write(QStringLiteral("b.html"), kWarnings);
    const QString cwd = files.PathOf(QString());
    files.Write(QStringLiteral("whole.json"), RunChecker({"--format=json", "a.html", "b.html"}, cwd).out);
    const CCheckerRun merged = RunChecker({"--merge", "--errors-only", "--format=json", "whole.json"}, cwd);
    QCOMPARE(merged.status, 1);
    QCOMPARE(JsonMessages(merged.Json()), QStringList{"a.html|1|6|error|Error: <zzz> is not recognized!"});
    const QJsonArray list = merged.Json().value(QLatin1String("files")).toArray();
    QCOMPARE(list[1][QLatin1String("state")].toString(), QStringLiteral("clean"));
    QCOMPARE(RunChecker({"--merge", "--errors-only", "whole.json"}, cwd).out,
             RunChecker({"--errors-only", "a.html", "b.html"}, cwd).out);
}

void TestCheckSafety::walkRules_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QByteArray>("said");
    const QStringList all{"site/b.html", "site/sub/c.html", "site/sub/D.HTML"};
    QTest::newRow("by default") << QStringList{} << all << QByteArray();
    QTest::newRow("exclude by the path as given")
        << QStringList{"--exclude", "site/sub"} << QStringList{"site/b.html"} << QByteArray();
    QTest::newRow("exclude by the path below the folder")
        << QStringList{"--exclude=sub/*.html"} << QStringList{"site/b.html"} << QByteArray();
    QTest::newRow("a glob that matched nothing is told")
        << QStringList{"--exclude=sub/x", "--include=*.html", "--include=*.xhtml"} << all
        << QByteArray("quillmark-check: --include *.xhtml matched no file or folder\n"
                      "quillmark-check: --exclude sub/x matched no file or folder\n");
    QTest::newRow("globs ignore letter case, as the window's names do")
        << QStringList{"--include=*.HTML", "--exclude=C.*"} << QStringList{"site/b.html", "site/sub/D.HTML"}
        << QByteArray();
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
    for (const char* name : {"site/b.html", "site/sub/c.html", "site/sub/D.HTML", "site/.git/hook.html",
                             "site/node_modules/pkg/doc.html", "site/sub/.svn/x.htm"})
        files.Write(QLatin1String(name), kWarnings);
    const CCheckerRun run =
        RunChecker(options + QStringList{"--format=json", "site"}, files.PathOf(QString()));
    QCOMPARE(run.status, 1);
    QCOMPARE(JsonPaths(run), paths);
    QCOMPARE(run.err, said);
}

void TestCheckSafety::invalidGlobsAreUsageErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("said");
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
    files.Write(QStringLiteral("site/a.html"), kWarnings);
    const CCheckerRun run = RunChecker(options + QStringList{"site"}, files.PathOf(QString()));
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(said), run.err.constData());
}

// Nothing checked proves nothing: a wrong path or glob must not pass a CI job.
void TestCheckSafety::noFilesToCheckFailsTheRun()
{
    CTempFiles files;
    files.Write(QStringLiteral("empty/notes.txt"), kWarnings);
    files.Write(QStringLiteral("site/a.html"), kWarnings);
    const QString cwd = files.PathOf(QString());
    const CCheckerRun text = RunChecker({"empty"}, cwd);
    QCOMPARE(text.status, 2);
    QCOMPARE(text.err, QByteArray("quillmark-check: no files to check\n"));
    const CCheckerRun json = RunChecker({"--format=json", "empty"}, cwd);
    QCOMPARE(json.status, 2);
    QCOMPARE(json.Json().value(QLatin1String("exitStatus")).toInt(), 2);
    // A shard of a run with files may get none of them: that part passes.
    for (const char* shard : {"--shard=1/2", "--shard=2/2"}) {
        const CCheckerRun part = RunChecker({QLatin1String(shard), "--format=json", "site"}, cwd);
        QCOMPARE(part.status, JsonPaths(part).isEmpty() ? 0 : 1);
    }
    files.Write(QStringLiteral("none.json"), json.out);
    const CCheckerRun merged = RunChecker({"--merge", "none.json"}, cwd);
    QCOMPARE(merged.status, 2);
    QVERIFY2(merged.err.contains("no files to check"), merged.err.constData());
}

QTEST_GUILESS_MAIN(TestCheckSafety)
#include "tst_checksafety.moc"
