// SPDX-License-Identifier: MIT
// quillmark-check inside the tools CI users run: Vim's quickfix list and the shipped VS Code
// problem matcher read its text report, pre-commit runs the repository's hooks, and the shells
// complete its options from the scripts it prints. Each tool is the real program.
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QByteArray kBroken = "<p>hi<zzz>\n";
const QByteArray kClean =
    "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n";

QString SourceFile(const QString& name)
{
    return QStringLiteral(QUILLMARK_SOURCE_DIR "/") + name;
}

struct CToolRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

CToolRun RunTool(const QString& program, const QStringList& arguments, const QString& folder,
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(env);
    process.start();
    process.closeWriteChannel();
    CToolRun run;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    else
        process.kill();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A site with a message of every kind, a placeless one, a file that cannot be read, a name
// with a colon and blanks, and non-ASCII text before a message.
void WriteSite(CTempFiles& files)
{
    files.Write(QStringLiteral("site/a.html"), kBroken);
    files.Write(QStringLiteral("site/b.html"), kClean);
    files.Write(QStringLiteral("site/with blanks: and a colon.html"), "<p>x");
    files.Write(QStringLiteral("site/sub/c.xml"), "<?xml version=\"1.0\"?>\n<a><b></a>\n");
    files.Write(QStringLiteral("site/sub/\u00e9t\u00e9.html"), "<p>caf\u00e9 <zzz>\n\t\t<yyy>\n");
    QVERIFY(QFile::link(files.PathOf(QStringLiteral("site/nothing")),
                        files.PathOf(QStringLiteral("site/gone.html"))));
}

// "file|line|column|type|text" for each message of the JSON report, as an error parser is to
// read it from the text report: the character column, the type as its first letter, the text
// without Tidy's kind word, and each file that could not be checked as an error at line 0.
QStringList ExpectedEntries(const QJsonObject& report)
{
    QStringList entries;
    for (const QJsonValue& file : report.value(QLatin1String("files")).toArray()) {
        const QString path = file[QLatin1String("path")].toString();
        if (file[QLatin1String("state")] == QLatin1String("unchecked"))
            entries << QStringList{path, "0", "0", "e", file[QLatin1String("error")].toString()}.join(u'|');
        for (const QJsonValue& message : file[QLatin1String("messages")].toArray()) {
            const QString kind = message[QLatin1String("kind")].toString();
            QString text = message[QLatin1String("text")].toString();
            const QString word = kind.left(1).toUpper() + kind.mid(1) + QStringLiteral(": ");
            if (text.startsWith(word))
                text = text.mid(word.size());
            entries << QStringList{path, QString::number(message[QLatin1String("line")].toInt()),
                                   QString::number(message[QLatin1String("charColumn")].toInt()),
                                   kind.left(1), text}
                           .join(u'|');
        }
    }
    return entries;
}

// A tool the test needs that is not installed: CI installs it (scripts/deps.sh), so there
// it is a failure; elsewhere the test is skipped and says why.
#define REQUIRE_TOOL(name)                                                                                   \
    do {                                                                                                     \
        if (QStandardPaths::findExecutable(QStringLiteral(name)).isEmpty()) {                                \
            if (qEnvironmentVariableIsSet("CI"))                                                             \
                QFAIL(name " is not installed (scripts/deps.sh installs it)");                               \
            QSKIP(name " is not installed (scripts/deps.sh installs it)");                                   \
        }                                                                                                    \
    } while (false)

} // namespace

class TestCheckIntegrations : public QObject
{
    Q_OBJECT

private slots:
    void vimQuickfixReadsEveryLine();
    void vscodeMatcherReadsEveryLine();
    void preCommitRunsTheHooks();
    void githubActionStepsRun();
    void bashCompletesFromTheOptionTable_data();
    void bashCompletesFromTheOptionTable();
    void zshAndFishScriptsAreValid();
    void manPageNamesEveryOption();
};

// The errorformat the README gives, over a real report, through Vim's own :cgetfile.
void TestCheckIntegrations::vimQuickfixReadsEveryLine()
{
    REQUIRE_TOOL("vim");
    CTempFiles files;
    WriteSite(files);
    const QString cwd = files.PathOf(QString());
    const CCheckerRun text = RunChecker({"site"}, cwd);
    QCOMPARE(text.status, 2);
    files.Write(QStringLiteral("report.txt"), text.out);
    const QString dump = QStringLiteral(
        "call writefile([json_encode(map(getqflist(), {_, e -> {'file': bufname(e.bufnr), 'lnum': e.lnum, "
        "'col': e.col, 'type': e.type, 'text': e.text, 'valid': e.valid}}))], 'qf.json')");
    const CToolRun vim =
        RunTool(QStringLiteral("vim"),
                {"-es", "-u", "NONE", "-i", "NONE", "-N", "--cmd",
                 "set errorformat=%f:%l:%c:\\ %t%*[a-z]:\\ %m", "+cgetfile report.txt", "+" + dump, "+qa!"},
                cwd);
    QVERIFY2(vim.status == 0, vim.err.constData());
    QStringList read;
    for (const QJsonValue& entry :
         QJsonDocument::fromJson(CTempFiles::Read(files.PathOf("qf.json"))).array()) {
        QVERIFY2(entry[QLatin1String("valid")].toInt() == 1,
                 qPrintable(entry[QLatin1String("text")].toString()));
        read << QStringList{entry[QLatin1String("file")].toString(),
                            QString::number(entry[QLatin1String("lnum")].toInt()),
                            QString::number(entry[QLatin1String("col")].toInt()),
                            entry[QLatin1String("type")].toString(), entry[QLatin1String("text")].toString()}
                    .join(u'|');
    }
    const QStringList expected = ExpectedEntries(RunChecker({"--format=json", "site"}, cwd).Json());
    QVERIFY(expected.size() > 15);
    QCOMPARE(read, expected);
}

// The matcher of integrations/vscode/tasks.json, as VS Code applies it: its regular expression
// over each line, the groups it names.
void TestCheckIntegrations::vscodeMatcherReadsEveryLine()
{
    const QJsonObject task =
        QJsonDocument::fromJson(CTempFiles::Read(SourceFile("integrations/vscode/tasks.json")))
            .object()[QLatin1String("tasks")][0]
            .toObject();
    QCOMPARE(task[QLatin1String("command")].toString(), QStringLiteral("quillmark-check"));
    const QJsonObject pattern = task[QLatin1String("problemMatcher")][QLatin1String("pattern")].toObject();
    const QRegularExpression regexp(pattern[QLatin1String("regexp")].toString());
    QVERIFY2(regexp.isValid(), qPrintable(regexp.errorString()));
    const auto group = [&](const QRegularExpressionMatch& m, const char* name) {
        return m.captured(pattern[QLatin1String(name)].toInt());
    };

    CTempFiles files;
    WriteSite(files);
    const QString cwd = files.PathOf(QString());
    QStringList read;
    for (const QByteArray& line : RunChecker({"site"}, cwd).out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch m = regexp.match(QString::fromUtf8(line));
        QVERIFY2(m.hasMatch(), line.constData());
        read << QStringList{group(m, "file"), group(m, "line"), group(m, "column"),
                            group(m, "severity").left(1), group(m, "message")}
                    .join(u'|');
    }
    QCOMPARE(read, ExpectedEntries(RunChecker({"--format=json", "site"}, cwd).Json()));
}

// The repository's .pre-commit-hooks.yaml, taken by a project's .pre-commit-config.yaml from a
// repository of its own (a copy, so that the test reads the file as it is in the work tree).
void TestCheckIntegrations::preCommitRunsTheHooks()
{
    REQUIRE_TOOL("pre-commit");
    REQUIRE_TOOL("git");
    CTempFiles files;
    const QString hooks = files.PathOf(QStringLiteral("hooks"));
    QVERIFY(QDir().mkpath(hooks));
    QVERIFY(QFile::copy(SourceFile(".pre-commit-hooks.yaml"), hooks + "/.pre-commit-hooks.yaml"));
    const QStringList identity{"-c", "user.name=Test", "-c", "user.email=test@example.invalid"};
    for (const QStringList& command : {QStringList{"init", "-q"}, QStringList{"add", "."},
                                       identity + QStringList{"commit", "-q", "-m", "hooks"}})
        QCOMPARE(RunTool("git", command, hooks).status, 0);
    const QString rev = QString::fromLatin1(RunTool("git", {"rev-parse", "HEAD"}, hooks).out.trimmed());

    files.Write(QStringLiteral("project/a.html"), kBroken);
    files.Write(QStringLiteral("project/docs/b.htm"), kClean);
    files.Write(QStringLiteral("project/notes.txt"), kBroken);
    const QString project = files.PathOf(QStringLiteral("project"));
    const auto configure = [&](const char* id) {
        files.Write(QStringLiteral("project/.pre-commit-config.yaml"),
                    QStringLiteral("repos:\n  - repo: %1\n    rev: %2\n    hooks:\n      - id: %3\n")
                        .arg(hooks, rev, QLatin1String(id))
                        .toUtf8());
        QCOMPARE(RunTool("git", {"add", "."}, project).status, 0);
    };
    QCOMPARE(RunTool("git", {"init", "-q"}, project).status, 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PRE_COMMIT_HOME", files.PathOf(QStringLiteral("cache")));
    env.insert("HOME", files.PathOf(QString()));
    env.insert("PATH", QFileInfo(CheckerProgram()).absolutePath() + u':' + env.value("PATH"));

    configure("quillmark-check");
    const CToolRun failing = RunTool("pre-commit", {"run", "--all-files"}, project, env);
    QVERIFY2(failing.status == 1, failing.out + failing.err);
    QVERIFY2(failing.out.contains("a.html:1:6: error: <zzz> is not recognized!\n"), failing.out.constData());
    QVERIFY(!failing.out.contains("notes.txt"));
    QVERIFY(failing.out.contains("docs/b.htm:0:0: info: Document content looks like HTML5\n"));

    // The fixing hook writes Tidy's text (of a page it loses nothing of); pre-commit fails the
    // run that changed files, and the next one passes over the cleaned file.
    files.Write(QStringLiteral("project/a.html"), "<title>t</title><p>one<p>two");
    configure("quillmark-fix");
    const CToolRun fixing = RunTool("pre-commit", {"run", "--all-files"}, project, env);
    QVERIFY2(fixing.status == 1, fixing.out + fixing.err);
    QVERIFY2(CTempFiles::Read(files.PathOf(QStringLiteral("project/a.html"))).startsWith("<!DOCTYPE html>"),
             fixing.out.constData());
    files.Write(QStringLiteral("project/a.html"), kClean);
    configure("quillmark-check");
    const CToolRun passing = RunTool("pre-commit", {"run", "--all-files"}, project, env);
    QVERIFY2(passing.status == 0, passing.out + passing.err);
}

// The steps of action.yml that run on the runner, each with the environment the action gives it:
// the install finds the checker on the PATH and installs nothing; the check writes annotations
// and the SARIF report and says the status; the verdict fails the job by it.
void TestCheckIntegrations::githubActionStepsRun()
{
    REQUIRE_TOOL("python3");
    const CToolRun read = RunTool(
        "python3",
        {"-c",
         "import json, sys, yaml\n"
         "steps = yaml.safe_load(open(sys.argv[1]))['runs']['steps']\n"
         "print(json.dumps({s.get('id', s.get('name')): s.get('run', s.get('uses')) for s in steps}))",
         SourceFile("action.yml")},
        QDir::tempPath());
    QVERIFY2(read.status == 0, read.err.constData());
    const QJsonObject steps = QJsonDocument::fromJson(read.out).object();
    QVERIFY(steps["Upload the SARIF report"].toString().startsWith("github/codeql-action/upload-sarif@"));

    CTempFiles files;
    files.Write(QStringLiteral("site/a.html"), kBroken);
    files.Write(QStringLiteral("site/b.html"), kClean);
    const QString cwd = files.PathOf(QString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", QFileInfo(CheckerProgram()).absolutePath() + u':' + env.value("PATH"));
    env.insert("GITHUB_OUTPUT", files.PathOf(QStringLiteral("output")));
    env.insert("PACKAGE", QString());
    const auto step = [&](const char* id) {
        return RunTool("bash", {"-e", "-c", steps[QLatin1String(id)].toString()}, cwd, env);
    };
    const CToolRun install = step("install");
    QVERIFY2(install.status == 0, install.err.constData());
    QVERIFY(install.out.startsWith("quillmark-check "));

    env.insert("PATHS", QStringLiteral("site"));
    env.insert("ARGS", QStringLiteral("--max-warnings 100"));
    env.insert("SARIF_FILE", QStringLiteral("tidy.sarif"));
    const CToolRun check = step("check");
    QVERIFY2(check.status == 0, check.err.constData());
    QVERIFY2(check.out.contains("::error file=site/a.html,line=1,col=6::"), check.out.constData());
    QCOMPARE(CTempFiles::Read(files.PathOf(QStringLiteral("output"))), QByteArray("exit-status=1\n"));
    const QJsonObject sarif = QJsonDocument::fromJson(CTempFiles::Read(files.PathOf("tidy.sarif"))).object();
    QCOMPARE(sarif["version"].toString(), QStringLiteral("2.1.0"));

    env.insert("STATUS", QStringLiteral("1"));
    QCOMPARE(step("Verdict").status, 1);
    env.insert("STATUS", QStringLiteral("0"));
    QCOMPARE(step("Verdict").status, 0);
}

void TestCheckIntegrations::bashCompletesFromTheOptionTable_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("an option") << QStringList{"--form"} << QStringList{"--format"};
    QTest::newRow("options alike") << QStringList{"--out"} << QStringList{"--output", "--output-dir"};
    QTest::newRow("a format") << QStringList{"--format", "s"} << QStringList{"sarif"};
    QTest::newRow("after =") << QStringList{"--color", "=", ""} << QStringList{"auto", "always", "never"};
    QTest::newRow("a file") << QStringList{"--config", "ti"} << QStringList{"tidy.cfg"};
    QTest::newRow("a folder") << QStringList{"--output-dir", ""} << QStringList{"site"};
    QTest::newRow("a number") << QStringList{"-j", ""} << QStringList{};
    QTest::newRow("a path") << QStringList{"--summary", "s"} << QStringList{"site"};
}

// The script quillmark-check prints, sourced by a real bash and asked as readline asks it.
void TestCheckIntegrations::bashCompletesFromTheOptionTable()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    CTempFiles files;
    files.Write(QStringLiteral("tidy.cfg"), "");
    files.Write(QStringLiteral("site/a.html"), kClean);
    files.Write(QStringLiteral("completion.bash"),
                RunChecker({"--completion", "bash"}, QDir::tempPath()).out);
    QStringList quoted{"quillmark-check"};
    for (const QString& word : words)
        quoted << u'\'' + word + u'\'';
    const QString script = QStringLiteral("source ./completion.bash\n"
                                          "COMP_WORDS=(%1); COMP_CWORD=%2\n"
                                          "_quillmark_check\n"
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                               .arg(quoted.join(u' '))
                               .arg(words.size());
    const CToolRun bash = RunTool("bash", {"--norc", "-c", script}, files.PathOf(QString()));
    QVERIFY2(bash.status == 0, bash.err.constData());
    QStringList got = QString::fromUtf8(bash.out).split(u'\n', Qt::SkipEmptyParts);
    got.sort();
    offered.sort();
    QCOMPARE(got, offered);
}

// zsh and fish read their scripts without a complaint, and fish, which can be asked outright,
// offers what the table holds.
void TestCheckIntegrations::zshAndFishScriptsAreValid()
{
    REQUIRE_TOOL("zsh");
    REQUIRE_TOOL("fish");
    CTempFiles files;
    const QString zsh = files.Write(QStringLiteral("_quillmark-check"),
                                    RunChecker({"--completion", "zsh"}, QDir::tempPath()).out);
    const CToolRun zshCheck = RunTool("zsh", {"-n", zsh}, files.PathOf(QString()));
    QVERIFY2(zshCheck.status == 0, zshCheck.err.constData());
    // Loaded through compinit as an installed completion is, it defines its function cleanly.
    const CToolRun zshLoad =
        RunTool("zsh",
                {"-f", "-c",
                 QStringLiteral("fpath=(%1 $fpath); autoload -U compinit; compinit -u -D; "
                                "autoload -U +X _quillmark-check && print ok")
                     .arg(files.PathOf(QString()))},
                files.PathOf(QString()));
    QVERIFY2(zshLoad.out.trimmed() == "ok", zshLoad.out + zshLoad.err);

    const QString fish = files.Write(QStringLiteral("quillmark-check.fish"),
                                     RunChecker({"--completion", "fish"}, QDir::tempPath()).out);
    const CToolRun asked = RunTool("fish",
                                   {"--no-config", "-c",
                                    QStringLiteral("source %1; complete -C 'quillmark-check --form'; "
                                                   "complete -C 'quillmark-check --format '")
                                        .arg(fish)},
                                   files.PathOf(QString()));
    QVERIFY2(asked.status == 0, asked.err.constData());
    QVERIFY2(asked.out.startsWith("--format\t"), asked.out.constData());
    for (const char* format : {"text", "json", "junit", "sarif", "github", "codeclimate"})
        QVERIFY2(asked.out.contains(QByteArray("\n") + format + '\n') ||
                     asked.out.contains(QByteArray("\n") + format + '\t'),
                 asked.out.constData());
}

// The man page (roff writes "-" as "\-") documents every option --help lists.
void TestCheckIntegrations::manPageNamesEveryOption()
{
    const QByteArray page = CTempFiles::Read(SourceFile("packaging/man/quillmark-check.1"));
    const QByteArray help = RunChecker({"--help"}, QDir::tempPath()).out;
    static const QRegularExpression option(QStringLiteral("(?:^|, )(--?[a-z][a-z-]*)"));
    QStringList options;
    for (const QByteArray& line : help.split('\n')) {
        if (!line.startsWith("  -"))
            continue;
        for (const QRegularExpressionMatch& m : option.globalMatch(QString::fromUtf8(line.trimmed())))
            options << m.captured(1);
    }
    QVERIFY2(options.size() > 20, help.constData());
    for (const QString& name : options)
        QVERIFY2(page.contains(QString(name).replace(u'-', QLatin1String("\\-")).toUtf8()), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestCheckIntegrations)
#include "tst_checkintegrations.moc"
