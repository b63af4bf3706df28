// SPDX-License-Identifier: MIT
#include "engine/DepthGuard.h"
#include "engine/FileReport.h"
#include "engine/ReportParser.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyConfiguration.h"
#include "engine/TidyDocument.h"
#include "engine/TidyOptions.h"
#include "engine/TidyRun.h"
#include "engine/TidyThread.h"
#include "tests/support/BareTidy.h"
#include "tests/support/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

const QByteArray ValidHtml5 = "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n"
                              "<p>x</p>\n</body>\n</html>\n";
// Two warnings on line 1 and an unknown element (an error) at column 6.
const QByteArray Broken = "<p>hi<zzz>\n";

QSet<int> Kinds(const CTidyRunResult& run)
{
    QSet<int> kinds;
    for (const CMessageRecord& record : run.messages)
        kinds.insert(record.kind);
    return kinds;
}

bool Says(const CTidyRunResult& run, QStringView part)
{
    return std::any_of(run.messages.begin(), run.messages.end(),
                       [part](const CMessageRecord& record) { return record.message.Text.contains(part); });
}

// Collects what is written to stderr while it lives (TidyLib's default message sink).
class CStderrCapture
{
public:
    CStderrCapture()
    {
        std::fflush(stderr);
        m_Saved = ::dup(STDERR_FILENO);
        if (m_File.open())
            ::dup2(m_File.handle(), STDERR_FILENO);
    }
    ~CStderrCapture() { Finish(); }
    QByteArray Finish()
    {
        if (m_Saved < 0)
            return m_Text;
        std::fflush(stderr);
        ::dup2(m_Saved, STDERR_FILENO);
        ::close(m_Saved);
        m_Saved = -1;
        m_File.seek(0);
        m_Text = m_File.readAll();
        return m_Text;
    }

private:
    QTemporaryFile m_File;
    int m_Saved = -1;
    QByteArray m_Text;
};

class CConfigFolder
{
public:
    QString Write(const QString& name, const QByteArray& contents)
    {
        const QString path = m_Dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return QString();
        return path;
    }
    QString Path(const QString& name) const { return m_Dir.filePath(name); }
    QStringList Entries() const
    {
        return QDir(m_Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }

private:
    QTemporaryDir m_Dir;
};

// A value other than libtidy's default for option, as a configuration line names it: the
// last other choice of a pick list, a larger number, and for the lists several items over
// continuation lines and a second entry, which libtidy adds to the first. Empty for the
// options no run may have: read-only ones, and those by which libtidy would write files.
QByteArray ChangedEntry(TidyOptionId option, bool otherCase)
{
    CTidyDocument doc;
    const TidyOption opt = tidyGetOption(doc.Get(), option);
    if (tidyOptIsReadOnly(opt) || std::find(std::begin(FileWritingOptions), std::end(FileWritingOptions),
                                            option) != std::end(FileWritingOptions))
        return {};
    QByteArray name = tidyOptGetName(opt);
    if (otherCase)
        name = name.toUpper();
    const QByteArray head = name + ": ";
    if (TidyIterator picks = tidyOptGetPickList(opt)) {
        const QByteArray current = tidyOptGetCurrPick(doc.Get(), option);
        QByteArray chosen;
        while (picks) {
            const QByteArray pick = tidyOptGetNextPick(opt, &picks);
            if (pick != current)
                chosen = pick;
        }
        return head + chosen + '\n';
    }
    if (tidyOptGetType(opt) == TidyInteger)
        return head + QByteArray::number(qulonglong(tidyOptGetDefaultInt(opt) + 3)) + '\n';
    switch (option) {
    case TidyMuteReports:
        return head + "MISSING_DOCTYPE,\n  INSERTING_TAG\n" + head + "PROPRIETARY_ATTRIBUTE\n";
    case TidyPriorityAttributes:
        return head + "title,\n\tid\n" + head + "class\n";
    case TidyInlineTags:
    case TidyBlockTags:
    case TidyEmptyTags:
    case TidyPreTags:
    case TidyCustomTags: {
        const QByteArray tag = "x-" + QByteArray::number(int(option));
        return head + tag + "a,\n  " + tag + "b " + tag + "c\n" + head + tag + "d\n";
    }
    case TidyDoctype:
        return head + "strict\n";
    default:
        return head + "q" + QByteArray::number(int(option)) + '\n';
    }
}

// Markup that many options act on.
QByteArray OptionsPage()
{
    QByteArray page = "<html><head><title>t</title><style>p{}</style></head>\n<body bgcolor=\"#FF0000\">\n"
                      "<center><font color=red>x</font></center><p class=a id=b title=c style=\"x:y\" foo=1>"
                      "caf\xc3\xa9 &nbsp; \"q\" &amp; <b><i>bi</b></i><br>\n\t<img src=a.png>\n"
                      "<table><tr><td>t</td></tr></table><pre>\n  pre\n</pre><![CDATA[x]]><!-- c -- d -->\n";
    for (int option = 0; option < int(N_TIDY_OPTIONS); ++option) {
        const QByteArray tag = "x-" + QByteArray::number(option);
        page += "<" + tag + "a>a</" + tag + "a><" + tag + "b>b</" + tag + "b><" + tag + "d>d\n";
    }
    return page + "<u>u<s>s</p><?php echo 1; ?><% asp %><script>var a = '<b>' + \"x\";</script></body>";
}

} // namespace

class TestTidyRun : public QObject
{
    Q_OBJECT
private slots:
    // The pages and configurations of libtidy's own regression tests (hundreds of real
    // and hostile pages): each run's records are exactly the messages the report parser
    // keeps of libtidy's report, text for text and kind for kind, in order, with the
    // accessibility messages it dropped now kept as warnings, their text unchanged; and the
    // cleaned output is libtidy's own.
    void recordsAreTheReportsMessages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("config");
        const QDir cases(
            QStringLiteral(QUILLMARK_SOURCE_DIR "/third_party/tidy-html5/regression_testing/cases"));
        for (const QString& folder : cases.entryList({QStringLiteral("*-cases")}, QDir::Dirs)) {
            const QDir dir(cases.filePath(folder));
            for (const QString& name : dir.entryList(
                     {QStringLiteral("*.html"), QStringLiteral("*.xhtml"), QStringLiteral("*.xml")})) {
                const QString own = dir.filePath(name.section(u'@', 0, 0) + QStringLiteral(".conf"));
                const QString config =
                    QFile::exists(own) ? own : dir.filePath(QStringLiteral("config_default.conf"));
                QTest::newRow(qPrintable(folder + u'/' + name)) << dir.filePath(name) << config;
            }
        }
        QVERIFY(QTest::currentTestFunction() != nullptr);
    }

    void recordsAreTheReportsMessages()
    {
        QFETCH(QString, page);
        QFETCH(QString, config);
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Read up to a zero byte as the bare run reads it.
        const QByteArray read = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
        const CTidyRunResult run = TidyText(read, config, true);
        const CBareRun bare = BareTidy(read, config);
        QCOMPARE(Kept(run), RecordsOfReport(bare.report));
        // What the report parser dropped is only the accessibility messages.
        QStringList old = Kept(run);
        old.removeIf([](const QString& kept) { return kept.contains(QLatin1String("Access: ")); });
        QCOMPARE(old, KeptOfReport(bare.report));
        QCOMPARE(run.status, bare.status);
        QCOMPARE(run.output, bare.output);
    }

    // With accessibility checks on, libtidy says "Access:" where it said "<img> lacks alt":
    // those lines are warnings, shown as they are, and a filter hides them as any other.
    void accessibilityMessagesAreWarnings_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("priority 1") << 1;
        QTest::newRow("priority 2") << 2;
        QTest::newRow("priority 3") << 3;
    }

    void accessibilityMessagesAreWarnings()
    {
        QFETCH(int, level);
        CConfigFolder folder;
        const QString config =
            folder.Write("a.cfg", "accessibility-check: " + QByteArray::number(level) + "\n");
        const QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head>\n"
                                "<body><img src=\"a.png\"></body></html>\n";
        const QString missingAlt = QStringLiteral("Access: [1.1.1.1]: <img> missing 'alt' text.");
        CCheckResult result;
        result.outcome = CCheckResult::Outcome::Checked;
        result.run = TidyText(page, config, false);
        const CFileReport shown = FileReportOf(result, {});
        QCOMPARE(shown.state, int(Kind::Warning));
        const auto it = std::find_if(shown.messages.begin(), shown.messages.end(),
                                     [&](const CReportedMessage& m) { return m.message.Text == missingAlt; });
        QVERIFY2(it != shown.messages.end(), qPrintable(Kept(result.run).join(u'\n')));
        QCOMPARE(it->kind, int(Kind::Warning));
        QCOMPARE(it->key, QByteArray("IMG_MISSING_ALT"));
        QCOMPARE(it->displayText, QStringLiteral("[003,007] ") + missingAlt);
        QCOMPARE(it->start, page.indexOf("<img"));

        const CFileReport filtered = FileReportOf(
            result, [&](const QString& text) { return text.startsWith(QLatin1String("Access:")); });
        QCOMPARE(filtered.messages.size(), shown.messages.size()); // kept, hidden
        QVERIFY(filtered.HiddenCount(HiddenBy::FilterList) >= 3);
        QCOMPARE(filtered.state, int(Kind::Info));
    }

    // Whatever a configuration sets, a run has the options libtidy gives on loading the file
    // itself, fresh for the run: each option alone set to another value than its default,
    // and all of them at once, names in other letter case among them.
    void everyOptionAsLibTidyReadsIt_data()
    {
        QTest::addColumn<QByteArray>("config");
        QByteArray all;
        for (TidyOptionId option : TidyOptions::All()) {
            const QByteArray entry = ChangedEntry(option, false);
            if (entry.isEmpty())
                continue;
            QTest::newRow(entry.left(entry.indexOf(':')).constData()) << entry;
            all += ChangedEntry(option, all.count('\n') % 3 == 0);
        }
        QTest::newRow("all at once") << all;
        QByteArray lists;
        for (TidyOptionId option : TidyOptions::All())
            if (tidyOptionIsList(tidyGetOption(CTidyDocument().Get(), option)))
                lists += ChangedEntry(option, true);
        QTest::newRow("every list") << lists;
    }

    void everyOptionAsLibTidyReadsIt()
    {
        QFETCH(QByteArray, config);
        CConfigFolder folder;
        const QString name = folder.Write("c.cfg", config);
        const QList<QByteArray> texts = {OptionsPage(), Broken, ValidHtml5};
        for (const QByteArray& text : texts) {
            const CTidyRunResult run = TidyText(text, name, true);
            const CBareRun bare = BareTidy(text, name);
            QCOMPARE(Kept(run), RecordsOfReport(bare.report));
            QCOMPARE(run.status, bare.status);
            QCOMPARE(run.hasOutput, bare.hasOutput);
            QCOMPARE(run.output, bare.output);
        }
    }

    // The HTML profile tells Tidy of <search> and of custom elements, so that neither is an
    // error nor dropped from the cleaned text; where the configuration names either option
    // itself, the configuration's word stands. Off, a run is exactly the bare library's.
    void theProfileTellsTidyOfNewerElements_data()
    {
        QTest::addColumn<QByteArray>("config"); // none when null
        QTest::addColumn<bool>("profile");
        QTest::addColumn<bool>("searchKnown");
        QTest::addColumn<bool>("customKnown");
        QTest::newRow("off") << QByteArray() << false << false << false;
        QTest::newRow("on") << QByteArray() << true << true << true;
        QTest::newRow("on, other options") << QByteArray("wrap: 40\n") << true << true << true;
        QTest::newRow("on, a text without a last line end") << QByteArray("wrap: 40") << true << true << true;
        QTest::newRow("blocklevel tags of its own")
            << QByteArray("new-blocklevel-tags: x-y\n") << true << false << true;
        QTest::newRow("custom tags of its own") << QByteArray("Custom-Tags: no\n") << true << true << false;
        QTest::newRow("both of its own")
            << QByteArray("new-blocklevel-tags: search\ncustom-tags: inline\n") << true << true << true;
    }

    void theProfileTellsTidyOfNewerElements()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, profile);
        QFETCH(bool, searchKnown);
        QFETCH(bool, customKnown);
        CConfigFolder folder;
        CRunConfiguration configuration;
        configuration.htmlProfile = profile;
        if (!config.isNull())
            configuration.text = config;
        const QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body>\n"
                                "<search><form><input name=\"q\"></form></search>\n"
                                "<user-card name=\"x\"><span>hi</span></user-card>\n</body></html>\n";
        const CTidyRunResult run = TidyText(page, configuration, true);
        QCOMPARE(!Says(run, u"<search> is not recognized!"), searchKnown);
        QCOMPARE(run.output.contains("<search>"), searchKnown);
        QCOMPARE(!Says(run, u"<user-card> is not recognized!"), customKnown);
        QCOMPARE(run.output.contains("<user-card name=\"x\">"), customKnown);
        if (!profile) {
            const CBareRun bare = BareTidy(page, QString());
            QCOMPARE(Kept(run), RecordsOfReport(bare.report));
            QCOMPARE(run.output, bare.output);
        }
    }

    void warningsAndErrors()
    {
        const CTidyRunResult result = TidyText(Broken, QString(), false);
        QCOMPARE(result.status, 2);
        QCOMPARE(Kinds(result), (QSet<int>{Kind::Info, Kind::Warning, Kind::Error}));
        QVERIFY(Kept(result).contains(QStringLiteral("5 [001,006] Error: <zzz> is not recognized!")));
        QVERIFY(Kept(result).contains(QStringLiteral("4 [001,001] Warning: missing <!DOCTYPE> declaration")));
        QVERIFY(!result.hasOutput);
        QVERIFY(result.output.isEmpty());
    }

    void informationalOnly()
    {
        const CTidyRunResult result = TidyText(ValidHtml5, QString(), false);
        QCOMPARE(result.status, 0);
        QCOMPARE(Kept(result), QStringList{QStringLiteral("3 Info: Document content looks like HTML5")});
    }

    // 5.6 always says which HTML version it saw; only a configuration that hides
    // informational messages leaves a report with nothing to keep.
    void cleanWithInfoHidden()
    {
        CConfigFolder folder;
        const CTidyRunResult result = TidyText(ValidHtml5, folder.Write("c.cfg", "show-info: no\n"), false);
        QCOMPARE(result.status, 0);
        QCOMPARE(Kept(result), QStringList());
    }

    // Tidy reads past a zero byte (and drops it, as it drops every control character),
    // so that its output never stands for only a part of the text.
    void theWholeTextIsCheckedPastAZeroByte()
    {
        QByteArray text = "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>before";
        text.append('\0').append("after<zzz></p>\n</body>\n</html>\n");
        const CTidyRunResult result = TidyText(text, QString(), true);
        QCOMPARE(result.status, 2);
        QVERIFY(Kept(result).contains(QStringLiteral("5 [007,015] Error: <zzz> is not recognized!")));
        QCOMPARE(result.checkedBytes, text.size());
        QVERIFY(result.output.contains("<p>beforeafter</p>"));
    }

    void missingConfigActsAsNone()
    {
        CConfigFolder folder;
        const CTidyRunResult none = TidyText(Broken, QString(), true);
        const CTidyRunResult missing = TidyText(Broken, folder.Path("missing.cfg"), true);
        QCOMPARE(missing.status, none.status);
        QCOMPARE(Kept(missing), Kept(none));
        QCOMPARE(missing.output, none.output);
    }

    void badConfigLinesStayOutOfReport()
    {
        CConfigFolder folder;
        const QString config = folder.Write("bad.cfg", "bogus-option: 1\nwrap: abc\nshow-warnings: no\n");
        CStderrCapture capture;
        const CTidyRunResult result = TidyText(Broken, config, false);
        QCOMPARE(ConfiguredTabSize(config), 8);
        TidyText(Broken, folder.Path("missing.cfg"), false);
        QCOMPARE(capture.Finish(), QByteArray());
        QVERIFY(!Says(result, u"Config"));
        QVERIFY(!Says(result, u"bogus"));
        // The line it could read is in force.
        QVERIFY(!Kinds(result).contains(Kind::Warning));
        QVERIFY(Kinds(result).contains(Kind::Error));
    }

    void outputDespiteErrors()
    {
        const CTidyRunResult result = TidyText(Broken, QString(), true);
        QCOMPARE(result.status, 2);
        QVERIFY(result.hasOutput);
        QVERIFY(result.output.contains("<p>hi</p>"));
        QVERIFY(Kinds(result).contains(Kind::Error));
    }

    void emptyText()
    {
        const CTidyRunResult result = TidyText(QByteArray(), QString(), true);
        QVERIFY(result.status >= 0);
        QVERIFY(result.hasOutput);
        QVERIFY(result.output.contains("<html>"));
        QVERIFY(Kinds(result).contains(Kind::Warning));
    }

    // "markup: no" writes no document; the caller must not take that for an empty one.
    void noMarkupIsNoOutput()
    {
        CConfigFolder folder;
        const CTidyRunResult result = TidyText(Broken, folder.Write("m.cfg", "markup: no\n"), true);
        QCOMPARE(result.status, 2);
        QVERIFY(!result.hasOutput);
        QVERIFY(Kinds(result).contains(Kind::Error));
    }

    void configCannotWriteFiles()
    {
        CConfigFolder folder;
        const QByteArray config = "error-file: " + QFile::encodeName(folder.Path("errors.txt")) +
                                  "\noutput-file: " + QFile::encodeName(folder.Path("output.html")) +
                                  "\nwrite-back: yes\nkeep-time: yes\n";
        const QString name = folder.Write("files.cfg", config);
        const CTidyRunResult result = TidyText(Broken, name, true);
        QCOMPARE(result.status, 2);
        QVERIFY(result.hasOutput);
        QVERIFY(Kinds(result).contains(Kind::Error));
        QCOMPARE(folder.Entries(), QStringList{QStringLiteral("files.cfg")});
        QCOMPARE(ConfiguredTabSize(name), 8);
        QCOMPARE(folder.Entries(), QStringList{QStringLiteral("files.cfg")});

        // libtidy 5.6 leaves these options to its command-line program, so also check
        // that they are gone from the document in case a later release acts on them.
        CTidyDocument document;
        QVERIFY(LoadConfiguration(document.Get(), name));
        QVERIFY(tidyOptGetBool(document.Get(), TidyWriteBack));
        ConfineToBuffers(document.Get());
        for (TidyOptionId option : {TidyErrFile, TidyOutFile, TidyEmacsFile})
            QCOMPARE(QByteArray(tidyOptGetValue(document.Get(), option)), QByteArray());
        QVERIFY(!tidyOptGetBool(document.Get(), TidyWriteBack));
        QVERIFY(!tidyOptGetBool(document.Get(), TidyKeepFileTimes));
    }

    void configDoesNotReachNextRun()
    {
        CConfigFolder folder;
        const QString config = folder.Write("quiet.cfg", "show-warnings: no\nshow-info: no\nindent: yes\n");
        const CTidyRunResult configured = TidyText(Broken, config, true);
        QCOMPARE(Kinds(configured), QSet<int>{Kind::Error});
        const CTidyRunResult plain = TidyText(Broken, QString(), true);
        QCOMPARE(Kinds(plain), (QSet<int>{Kind::Info, Kind::Warning, Kind::Error}));
        QVERIFY(plain.output != configured.output);
        QCOMPARE(plain.output, TidyText(Broken, QString(), true).output);
    }

    // TidyLib takes the report's encoding and line end from the output options; the
    // report must read the same whatever the configuration asks of the document.
    void reportReadableWhateverOutputOptions_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("newline CR") << QByteArray("newline: CR\n") << QByteArray("\r");
        QTest::newRow("newline CRLF") << QByteArray("newline: CRLF\n") << QByteArray("\r\n");
        QTest::newRow("utf16 output") << QByteArray("output-encoding: utf16\n") << QByteArray("\0\n", 2);
        // The file name is for TidyLib's command-line program; with it the lines lose "line %d column %d".
        QTest::newRow("gnu-emacs file")
            << QByteArray("gnu-emacs: yes\ngnu-emacs-file: x.html\n") << QByteArray("\n");
    }

    void reportReadableWhateverOutputOptions()
    {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, lineEnd);
        CConfigFolder folder;
        const CTidyRunResult configured = TidyText(Broken, folder.Write("o.cfg", config), true);
        const CTidyRunResult plain = TidyText(Broken, QString(), false);
        QCOMPARE(Kept(configured), Kept(plain));
        // The document itself still follows the configuration.
        QVERIFY(configured.output.contains(lineEnd));
    }

    void tabSize_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("tabSize");
        QTest::addColumn<int>("column");
        QTest::newRow("no config") << QByteArray() << 8 << 17;
        QTest::newRow("tab-size 4") << QByteArray("tab-size: 4\n") << 4 << 9;
        QTest::newRow("tab-size 0 counts a tab as one column") << QByteArray("tab-size: 0\n") << 1 << 3;
        QTest::newRow("other options only") << QByteArray("wrap: 40\n") << 8 << 17;
    }

    void tabSize()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, tabSize);
        QFETCH(int, column);
        CConfigFolder folder;
        const QString name = config.isEmpty() ? QString() : folder.Write("t.cfg", config);
        QCOMPARE(ConfiguredTabSize(name), tabSize);
        // Tidy's columns agree with the size read back.
        const CTidyRunResult result = TidyText("\t\t<zzz>\n", name, false);
        QVERIFY(Kept(result).contains(QStringLiteral("5 [001,%1] Error: <zzz> is not recognized!")
                                          .arg(column, 3, 10, QLatin1Char('0'))));
    }

    void missingConfigTabSize()
    {
        CConfigFolder folder;
        QCOMPARE(ConfiguredTabSize(folder.Path("missing.cfg")), 8);
    }

    // The options copied from a configuration read once give the very report and output
    // that reading the file for each run gave.
    void aConfigurationReadOnceGivesTheSameRuns_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("indent with spacing") << QByteArray("indent: auto\nindent-spaces: 4\nwrap: 30\n");
        QTest::newRow("indent off keeps its spacing") << QByteArray("indent: no\nindent-spaces: 6\n");
        QTest::newRow("declared tags") << QByteArray("new-blocklevel-tags: foo, bar\nnew-inline-tags: baz\n");
        QTest::newRow("encodings") << QByteArray("char-encoding: latin1\nnewline: CRLF\n");
        QTest::newRow("xhtml and clean") << QByteArray("output-xhtml: yes\nclean: yes\nword-2000: yes\n");
        QTest::newRow("no wrap, tabs") << QByteArray("wrap: 0\ntab-size: 4\nindent-with-tabs: yes\n");
        QTest::newRow("xml") << QByteArray("input-xml: yes\n");
        QTest::newRow("bad lines") << QByteArray("bogus: 1\nwrap: x\nshow-info: no\n");
    }

    void aConfigurationReadOnceGivesTheSameRuns()
    {
        QFETCH(QByteArray, config);
        CConfigFolder folder;
        const QString name = config.isEmpty() ? QString() : folder.Write("c.cfg", config);
        const QList<QByteArray> texts = {Broken, ValidHtml5, "<foo><baz>x</baz></foo>\n<bar>\t\ty</bar>",
                                         "<p>caf\xe9 <b>x<i>y</b></i>\n<table><td>z</table>",
                                         "<?xml version=\"1.0\"?><root><a>x</root>"};
        for (int round = 0; round < 2; ++round) {
            for (const QByteArray& text : texts) {
                const CTidyRunResult once = TidyText(text, name, true);
                const CBareRun every = BareTidy(text, name);
                QCOMPARE(Kept(once), KeptOfReport(every.report));
                QCOMPARE(once.status, every.status);
                QCOMPARE(once.hasOutput, every.hasOutput);
                QCOMPARE(once.output, every.output);
            }
        }
    }

    // A configuration is read once, but again as soon as it changes, even to the same size
    // within the same second.
    void aChangedConfigurationIsReadAgain()
    {
        CConfigFolder folder;
        const QString name = folder.Write("c.cfg", "show-info: no\n");
        QVERIFY(!Kinds(TidyText(ValidHtml5, name, false)).contains(Kind::Info));
        folder.Write("c.cfg", "show-info: on\n");
        QVERIFY(Kinds(TidyText(ValidHtml5, name, false)).contains(Kind::Info));
        QFile::remove(name);
        QVERIFY(Kinds(TidyText(ValidHtml5, name, false)).contains(Kind::Info));
        QCOMPARE(ConfiguredTabSize(folder.Write("c.cfg", "tab-size: 3\n")), 3);
    }

    // XML files are read as XML unless the configuration says "input-xml: no".
    void xmlByTheFilesName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("asXml");
        QTest::newRow("xml") << "data.xml" << QByteArray() << true;
        for (const char* name : {"s.XSL", "s.xslt", "i.svg", "f.rss", "f.atom"})
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray() << true;
        QTest::newRow("html") << "page.html" << QByteArray() << false;
        QTest::newRow("no name") << QString() << QByteArray() << false;
        QTest::newRow("configured off") << "data.xml" << QByteArray("input-xml: no\n") << false;
        QTest::newRow("named otherwise") << "data.xml" << QByteArray("# input-xml: no\nwrap: 40\n") << true;
        QTest::newRow("configured on") << "page.htm" << QByteArray("Input-XML: yes\n") << true;
    }

    void xmlByTheFilesName()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, config);
        QFETCH(bool, asXml);
        CConfigFolder folder;
        const QString name = config.isEmpty() ? QString() : folder.Write("c.cfg", config);
        const QByteArray text = "<?xml version=\"1.0\"?>\n<root><item>x</item></root>\n";
        const CTidyRunResult result = TidyText(text, name, true, fileName);
        QCOMPARE(result.asXml, asXml);
        QCOMPARE(Says(result, u"<root> is not recognized!"), !asXml);
        if (asXml)
            QVERIFY(result.output.contains("<root>\n<item>x</item>\n</root>"));
    }

    // UTF-16 with a byte-order mark is read whole (it used to end at its first zero byte).
    void utf16WithAByteOrderMarkIsReadWhole()
    {
        QByteArray text("\xff\xfe");
        for (char c : QByteArray("<p>one</p><p>two<zzz></p>"))
            text.append(c).append('\0');
        const CTidyRunResult result = TidyText(text, QString(), true);
        QVERIFY(Kept(result).contains(QStringLiteral("5 [001,017] Error: <zzz> is not recognized!")));
        QVERIFY(result.output.contains("<p>two</p>"));
    }

    // Past the most a run reads, the run says how much it read and gives no output.
    void aTextLongerThanTidyReadsGivesNoOutput()
    {
        SetTidyTextLimit(12);
        const CTidyRunResult result = TidyText("<p>x</p><p>y<zzz></p>", QString(), true);
        SetTidyTextLimit(0);
        QCOMPARE(result.checkedBytes, 12);
        QVERIFY(!Says(result, u"zzz"));
        QVERIFY(!result.hasOutput);
        QVERIFY(result.output.isEmpty());
    }

    // libtidy follows <font> into <map> quadratically: 600 of them take about 12 MB of
    // stack, which overflowed the 8 MB of the thread that used to run Tidy.
    void deepNestingIsFollowedOnTheTidyThread()
    {
        const CTidyRunResult result = TidyText(QByteArray("<font><map>").repeated(600), QString(), false);
        QVERIFY(!result.tooDeep);
        QCOMPARE(result.status, 1);
        QVERIFY(TidyThread::StackLimit() >= qsizetype(128) << 20);
    }

    // Short of its limit the depth guard changes nothing: a run whose every allocation goes
    // through it and is checked against a limit gives the report and output of libtidy's
    // own allocator, for nesting, long texts that grow libtidy's buffers, and copies of
    // inline elements.
    void theDepthGuardChangesNothingShortOfItsLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("nested divs") << QByteArray("<div>x").repeated(4000);
        QTest::newRow("nested tables") << QByteArray("<table><tr><td>x").repeated(600);
        QTest::newRow("font into map") << QByteArray("<font><map>").repeated(60);
        QTest::newRow("inline elements copied") << QByteArray("<b a=1 b=2 c=3><i d=4><p>x").repeated(300);
        QTest::newRow("long, on one line")
            << "<p>" + QByteArray("word <b>x</b> <zzz> &bogus ").repeated(40000);
    }

    void theDepthGuardChangesNothingShortOfItsLimit()
    {
        QFETCH(QByteArray, text);
        TidyThread::SetStackLimit(8 << 20);
        const CTidyRunResult guarded = TidyText(text, QString(), true);
        TidyThread::SetStackLimit(0);
        const CBareRun bare = BareTidy(text, QString());
        QVERIFY(!guarded.tooDeep);
        QCOMPARE(guarded.status, bare.status);
        QVERIFY(Kept(guarded) == KeptOfReport(bare.report));
        QCOMPARE(guarded.hasOutput, bare.hasOutput);
        QVERIFY(guarded.output == bare.output);
    }

    // The guard's own blocks: each keeps its bytes through the others' allocations, frees and
    // moves, small and large, and begins aligned as malloc's.
    void theDepthGuardsBlocksKeepTheirBytes()
    {
        struct CKept
        {
            char* bytes;
            size_t size;
            char seed;
        };
        const auto fill = [](CKept& block) {
            for (size_t i = 0; i < block.size; ++i)
                block.bytes[i] = char(block.seed + char(i % 251));
        };
        const auto holds = [](const CKept& block, size_t size) {
            for (size_t i = 0; i < size; ++i)
                if (block.bytes[i] != char(block.seed + char(i % 251)))
                    return false;
            return true;
        };
        CDepthGuard guard(nullptr, 0);
        TidyAllocator* allocator = guard.Allocator();
        std::vector<CKept> blocks;
        std::mt19937 random(26);
        for (int step = 0; step < 20000; ++step) {
            // Mostly around the largest size kept in the guard's chunks, now and then far past it.
            const size_t size = random() % 8 ? random() % 700 : random() % 20000;
            const size_t pick = blocks.empty() ? 0 : random() % blocks.size();
            switch (blocks.empty() ? 0 : random() % 3) {
            case 0: {
                CKept block{static_cast<char*>(allocator->vtbl->alloc(allocator, size)), size, char(step)};
                QCOMPARE(quintptr(block.bytes) % alignof(std::max_align_t), quintptr(0));
                fill(block);
                blocks.push_back(block);
                break;
            }
            case 1: {
                CKept& block = blocks[pick];
                block.bytes = static_cast<char*>(allocator->vtbl->realloc(allocator, block.bytes, size));
                QCOMPARE(quintptr(block.bytes) % alignof(std::max_align_t), quintptr(0));
                QVERIFY(holds(block, std::min(size, block.size)));
                block.size = size;
                fill(block);
                break;
            }
            default:
                QVERIFY(holds(blocks[pick], blocks[pick].size));
                allocator->vtbl->free(allocator, blocks[pick].bytes);
                blocks[pick] = blocks.back();
                blocks.pop_back();
            }
        }
        QCOMPARE(guard.Allocated(), qsizetype(blocks.size()));
        for (const CKept& block : blocks)
            QVERIFY(holds(block, block.size));
        // The rest goes with the guard.
    }

    // A configuration whose name is not UTF-8 is read from its own file, not from the one
    // beside it whose name spells U+FFFD.
    void configurationNamedInBytes()
    {
        CTempFiles files;
        QVERIFY(CTempFiles::WriteNative(files.NativePathOf("caf\xe9.cfg"), "wrap: 33\n"));
        QVERIFY(CTempFiles::WriteNative(files.NativePathOf("caf\xef\xbf\xbd.cfg"), "wrap: 99\n"));
        const QString path = files.PathOf(QStringLiteral("caf")) + QChar(0xDCE9) + QStringLiteral(".cfg");
        CTidyDocument doc;
        QVERIFY(LoadConfiguration(doc.Get(), path));
        QCOMPARE(tidyOptGetInt(doc.Get(), TidyWrapLen), 33ul);
    }

    void loadConfigurationResult()
    {
        CConfigFolder folder;
        CTidyDocument missing;
        QVERIFY(!LoadConfiguration(missing.Get(), folder.Path("missing.cfg")));
        CTidyDocument badLines;
        QVERIFY(LoadConfiguration(badLines.Get(), folder.Write("bad.cfg", "bogus: 1\nwrap: 40\n")));
        QCOMPARE(tidyOptGetInt(badLines.Get(), TidyWrapLen), 40ul);
    }

    // libtidy 5.6 crashes on an entry naming an option it cannot read; the rest of such a
    // file is in force, in every run and in the configuration commands' loads.
    void entriesTidyCannotReadAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("doctype-mode") << QByteArray("doctype-mode: strict\n");
        QTest::newRow("unknown!") << QByteArray("unknown!: x\n");
        QTest::newRow("continued") << QByteArray("Doctype-Mode: strict\n  more\n");
        // libtidy reads the bytes 0x80 to 0x9F as Windows-1252: five undefined ones it drops,
        // the others leave the low byte of their character in the name (0x87, U+2021: '!').
        QTest::newRow("the fuzzer's find") << QByteArray("unkno\x8fwn!:\n");
        QTest::newRow("a character read as !") << QByteArray("unknown\x87: x\n");
        QTest::newRow("a dropped byte before the name") << QByteArray("\x9d\x81"
                                                                      "doctype-mode: x\n");
        QTest::newRow("a dropped byte in the name") << QByteArray("doctype\x90-mode: x\n");
    }

    void entriesTidyCannotReadAreLeftOut()
    {
        QFETCH(QByteArray, entry);
        CConfigFolder folder;
        const QString config = folder.Write("crash.cfg", "wrap: 40\n" + entry + "show-warnings: no\n");
        const CTidyRunResult result = TidyText(Broken, config, false);
        QVERIFY(!Kinds(result).contains(Kind::Warning));
        QVERIFY(Kinds(result).contains(Kind::Error));
        CTidyDocument doc;
        QVERIFY(LoadConfiguration(doc.Get(), config));
        QCOMPARE(tidyOptGetInt(doc.Get(), TidyWrapLen), 40ul);
        QCOMPARE(tidyOptGetBool(doc.Get(), TidyShowWarnings), no);
    }
};

QTEST_APPLESS_MAIN(TestTidyRun)
#include "tst_tidyrun.moc"
