// SPDX-License-Identifier: MIT
// .quillmark.ini: read as an INI file (config/ProjectFile.h), found from a folder upward, and
// applied by quillmark-check under what its command line says.
#include "config/ProjectFile.h"
#include "core/PathCodec.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QJsonArray>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The unclosed <p> gives warnings, and the unknown <zzz> gives an error that stays even where a
// configuration turns warnings off.
const QByteArray kBroken = "<p>hi<zzz>\n"; // an error, warnings and the HTML5 note
const QByteArray kWarnings = "<p>x";       // warnings and the note

} // namespace

// The reading half calls ReadProjectFile and FindProjectFile directly and looks at the settings
// they return; the other half starts the checker as a process and judges its exit status, output
// and error text. Each test builds its own temporary tree, so none depends on another having run.
class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void readsTheKeys_data();
    void readsTheKeys();
    void foundFromAFolderUpward();
    void checkerTakesWhatItsCommandLineLeavesOpen();
    void badProjectFileStopsTheRun_data();
    void badProjectFileStopsTheRun();
};

void TestProjectFile::readsTheKeys_data()
{
    QTest::addColumn<QByteArray>("ini");
    // A leading "P" stands for the folder that holds the file, and -1 is the threshold when the
    // key is not given, which keeps it apart from a real 0.
    QTest::addColumn<QStringList>("expected"); // config|filters|profile|include|exclude|max-warnings
    QTest::addColumn<QString>("note");
    // A relative name is taken from the project file's folder, so tidy.cfg becomes P/tidy.cfg,
    // while /etc/site.flt stays as written. Lists split at commas and lose the spaces around their
    // items.
    QTest::newRow("top keys") << QByteArray(
                                     "config = tidy.cfg\nfilters = /etc/site.flt\nprofile = html5\n"
                                     "include = *.html, *.xhtml\nexclude = drafts\nmax-warnings = 10\n")
                              << QStringList{"P/tidy.cfg",     "/etc/site.flt", "html5",
                                             "*.html,*.xhtml", "drafts",        "10"}
                              << QString();
    QTest::newRow("a [quillmark] section, comments, quotes")
        << QByteArray(
               "; a comment\n[quillmark]\nconfig = \"sub dir/tidy.cfg\"\n# another\nexclude = a, b/**\n")
        << QStringList{"P/sub dir/tidy.cfg", "", "", "", "a,b/**", "-1"} << QString();
    QTest::newRow("an empty file") << QByteArray() << QStringList{"", "", "", "", "", "-1"} << QString();
    QTest::newRow("an unknown key is noted")
        << QByteArray("confg = tidy.cfg\n") << QStringList{"", "", "", "", "", "-1"}
        << "unknown key \"confg\"";
    // The config key below the unknown header must not be taken, so its field stays empty.
    QTest::newRow("an unknown section is noted")
        << QByteArray("[check]\nconfig = tidy.cfg\n") << QStringList{"", "", "", "", "", "-1"}
        << "unknown section [check]";
}

void TestProjectFile::readsTheKeys()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, expected);
    QFETCH(QString, note);
    CTempFiles files;
    const QString path = files.Write(QStringLiteral("p/.quillmark.ini"), ini);
    const CProjectFileRead read = ReadProjectFile(path);
    // The rows with a note pass through here too: an unknown key or section is no failure to read.
    QVERIFY(read.found);
    QVERIFY2(read.ok, qPrintable(read.error));
    const QString folder = files.PathOf(QStringLiteral("p"));
    // The temporary folder differs from run to run, so its path is replaced by P before comparing
    // with the fixed table.
    const auto shown = [&](const QString& name) {
        return QString(name).replace(folder, QStringLiteral("P"));
    };
    const CProjectSettings& s = read.settings;
    QCOMPARE((QStringList{shown(s.config), shown(s.filters), s.profile, s.include.join(u','),
                          s.exclude.join(u','), QString::number(s.maxWarnings)}),
             expected);
    // A row without a note demands that there are none at all, so a known key wrongly reported as
    // unknown fails it.
    if (note.isEmpty())
        QVERIFY2(read.notes.isEmpty(), qPrintable(read.notes.join(u'\n')));
    else
        QVERIFY2(read.notes.join(u'\n').contains(note), qPrintable(read.notes.join(u'\n')));
}

// The nearest one up from the folder, by exact bytes: a folder whose name is not UTF-8 keeps its
// bytes in the names the file gives.
void TestProjectFile::foundFromAFolderUpward()
{
    CTempFiles files;
    // The lone byte E9 is not valid UTF-8, so this folder is made and written through native byte
    // calls instead of QString paths.
    const QByteArray top = files.NativePathOf("caf\xe9");
    QVERIFY(QDir().mkpath(files.PathOf(QStringLiteral("plain/a/b"))));
    QVERIFY(::mkdir(top.constData(), 0755) == 0);
    QVERIFY(CTempFiles::WriteNative(top + "/.quillmark.ini", "config = tidy.cfg\n"));
    QVERIFY(::mkdir((top + "/deep").constData(), 0755) == 0);
    QVERIFY(::mkdir((top + "/deep/er").constData(), 0755) == 0);
    // The search starts two folders below the file, from a path ending in a slash.
    const CProjectFileRead read = FindProjectFile(DecodePath(top + "/deep/er/"));
    QVERIFY(read.found && read.ok);
    // Compared as bytes after encoding, since a replacement character slipped in while decoding
    // would lose the E9.
    QCOMPARE(EncodePath(read.settings.config), top + "/tidy.cfg");
    QCOMPARE(EncodePath(read.settings.path), top + "/.quillmark.ini");

    // With a file at two levels, plain/a/b must get "inner" from plain/a, and plain must get its
    // own "outer": the search looks in the starting folder first and never below it.
    files.Write(QStringLiteral("plain/.quillmark.ini"), "profile = outer\n");
    files.Write(QStringLiteral("plain/a/.quillmark.ini"), "profile = inner\n");
    QCOMPARE(FindProjectFile(files.PathOf(QStringLiteral("plain/a/b"))).settings.profile,
             QStringLiteral("inner"));
    QCOMPARE(FindProjectFile(files.PathOf(QStringLiteral("plain"))).settings.profile,
             QStringLiteral("outer"));
    // A temporary folder has none above it (the test machine's / and /tmp hold none).
    QVERIFY(!FindProjectFile(files.PathOf(QStringLiteral("caf"))).found);
}

void TestProjectFile::checkerTakesWhatItsCommandLineLeavesOpen()
{
    CTempFiles files;
    // Each key gets an effect that can be seen from outside: warnings vanish, the note vanishes,
    // drafts is skipped, and a single warning is enough for status 1.
    files.Write(QStringLiteral("site/.quillmark.ini"), "config = tidy/quiet.cfg\n"
                                                       "filters = site.flt\n"
                                                       "exclude = drafts\n"
                                                       "max-warnings = 0\n");
    files.Write(QStringLiteral("site/tidy/quiet.cfg"), "show-warnings: no\n");
    files.Write(QStringLiteral("site/site.flt"), "1,Info: Document content looks like HTML5\r\n");
    files.Write(QStringLiteral("site/pages/a.html"), kWarnings);
    files.Write(QStringLiteral("site/drafts/b.html"), kBroken);
    files.Write(QStringLiteral("site/loud.cfg"), "show-warnings: yes\n");
    // Run from a folder below the project file, as a person in the site's tree would.
    const QString cwd = files.PathOf(QStringLiteral("site/pages"));
    // Gives the exit status at [0] and the joined messages at [1]; the "." makes site/pages the
    // folder checked.
    const auto run = [&](const QStringList& options) {
        const CCheckerRun result = RunChecker(options + QStringList{"--format=json", "."}, cwd);
        return QStringList{QString::number(result.status), JsonMessages(result.Json()).join(u'\n')};
    };
    // Its configuration (no warnings), its filters (no note), its exclude (nothing from drafts/ when
    // the site is checked from its top).
    QCOMPARE(run({}), (QStringList{"0", QString()}));
    // The error in drafts/b.html would show even with warnings off, so an empty list proves the
    // exclusion.
    QCOMPARE(JsonMessages(RunChecker({"--format=json", ".."}, cwd).Json()), QStringList{});
    // Each option given wins over its key.
    const QStringList loud = run({"--config=../loud.cfg"});
    QCOMPARE(loud[0], QStringLiteral("1")); // max-warnings = 0 still holds
    QVERIFY(loud[1].contains(QLatin1String("|warning|Warning: missing <!DOCTYPE> declaration")));
    // Only the configuration was replaced; the filters key still applies.
    QVERIFY(!loud[1].contains(QLatin1String("looks like HTML5")));
    QCOMPARE(run({"--config=../loud.cfg", "--max-warnings=10"})[0], QStringLiteral("0"));
    // The option replaces the key's list instead of adding to it, so drafts is checked again.
    QVERIFY(RunChecker({"--format=json", "--exclude=nothing", ".."}, cwd).out.contains("drafts/b.html"));
    // --no-project-file: Tidy's defaults, every message, the default threshold.
    const QStringList plain = run({"--no-project-file"});
    QCOMPARE(plain[0], QStringLiteral("1"));
    QVERIFY(plain[1].contains(QLatin1String("looks like HTML5")));
    // --merge takes the threshold from it as well.
    files.Write(QStringLiteral("site/whole.json"),
                RunChecker({"--no-project-file", "--format=json", "."}, cwd).out);
    // The report was made without the project file and so holds the warnings; merging it exceeds
    // the threshold of 0. With the same report and the key raised to 10, the status below becomes
    // 0.
    QCOMPARE(RunChecker({"--merge", "../whole.json"}, cwd).status, 1);
    files.Write(QStringLiteral("site/.quillmark.ini"), "max-warnings = 10\n");
    QCOMPARE(RunChecker({"--merge", "../whole.json"}, cwd).status, 0);
}

void TestProjectFile::badProjectFileStopsTheRun_data()
{
    QTest::addColumn<QByteArray>("ini");
    // True makes a folder named .quillmark.ini in place of the file; ini is then not used.
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("a bad number") << QByteArray("max-warnings = many\n") << false << 2
                                  << "max-warnings wants a number of 0 or more, not \"many\"";
    QTest::newRow("a bad glob") << QByteArray("exclude = [z-a]*\n") << false << 2 << "is not a valid glob";
    // The project file itself reads well; it is the configuration it names that does not exist.
    QTest::newRow("a missing configuration") << QByteArray("config = none.cfg\n") << false << 2 << "none.cfg";
    QTest::newRow("not a file") << QByteArray() << true << 2 << "cannot be read: Is a directory";
    // Status 1 comes from the error in the page, which is still checked.
    QTest::newRow("an unknown key") << QByteArray("colour = red\n") << false << 1 << "unknown key \"colour\"";
}

// What is wrong with it is said, and nothing is checked against settings half read; an unknown
// key is only said.
void TestProjectFile::badProjectFileStopsTheRun()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, folder);
    QFETCH(int, status);
    QFETCH(QString, said);
    CTempFiles files;
    if (folder)
        QVERIFY(QDir().mkpath(files.PathOf(QStringLiteral(".quillmark.ini"))));
    else
        files.Write(QStringLiteral(".quillmark.ini"), ini);
    files.Write(QStringLiteral("a.html"), kBroken);
    const CCheckerRun run = RunChecker({"a.html"}, files.PathOf(QString()));
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    // One line for both outcomes: with status 2 nothing may be reported, with status 1 there must
    // be a report.
    QCOMPARE(run.out.isEmpty(), status == 2);
    // The same page without the project file gives 1 in every row, so a 2 above can only come from
    // the project file.
    QCOMPARE(RunChecker({"--no-project-file", "a.html"}, files.PathOf(QString())).status, 1);
}

// Without a GUI application the test needs no display; it only reads files and starts processes.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
