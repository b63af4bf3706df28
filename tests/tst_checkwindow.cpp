// SPDX-License-Identifier: MIT
// The window and quillmark-check over the same files with the same configuration and filters
// give the same messages and the same states.
#include "core/Collation.h"
#include "engine/TidyMessage.h"
#include "resources/Strings.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Runs one set of documents through the main window and through the checker program, reduces each
// result to a state and a list of display texts per file, and compares them file by file. Each
// data row supplies a configuration and a filter list, which reach the window through stored
// settings and the checker as options. The window's half is read from its results tree once its
// work has finished, the checker's half from its JSON output. Both halves must be sorted the same
// way before they are compared.
struct CFileFindings
{
    int state = 0;
    QStringList messages; // display texts, sorted as the tree sorts them
    bool operator==(const CFileFindings&) const = default;
};

// QCOMPARE finds this overload through the argument's namespace and prints its text when two
// findings differ. The returned buffer is allocated, and QTest frees it.
char* toString(const CFileFindings& findings)
{
    return QTest::toString(QString::number(findings.state) + u' ' +
                           findings.messages.join(QStringLiteral(" / ")));
}

// Turns the checker's state word into the Kind number that the window's store gives for a node. A
// file that could not be checked counts as an error. An unlisted word gives -1, because a plain
// lookup would return 0, the same as an untouched CFileFindings.
int StateKind(const QString& state)
{
    static const QHash<QString, int> kinds{{QStringLiteral("clean"), Kind::Clean},
                                           {QStringLiteral("info"), Kind::Info},
                                           {QStringLiteral("warning"), Kind::Warning},
                                           {QStringLiteral("error"), Kind::Error},
                                           {QStringLiteral("unchecked"), Kind::Error}};
    return kinds.value(state, -1);
}

// Sorts its own copy with NameLess. The checker lists messages in its own order, so without this
// step equal sets of texts could compare unequal.
QStringList TreeSorted(QStringList texts)
{
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return NameLess(a, b); });
    return texts;
}

} // namespace

class TestCheckWindow : public QObject
{
    Q_OBJECT

private slots:
    void sameMessagesAsTheWindow_data();
    void sameMessagesAsTheWindow();
};

void TestCheckWindow::sameMessagesAsTheWindow_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("filters");
    // An empty array means the setting is not given at all: the test then writes no file and
    // passes no option.
    QTest::newRow("defaults") << QByteArray() << QByteArray();
    QTest::newRow("configured") << QByteArray("show-warnings: no\ntab-size: 4\n") << QByteArray();
    QTest::newRow("filtered") << QByteArray("indent: yes\n")
                              << QByteArray("1,Warning: missing <!DOCTYPE> declaration\r\n"
                                            "0,Warning: inserting implicit <body>\r\n"
                                            "1,Info: Document content looks like HTML5\r\n");
}

void TestCheckWindow::sameMessagesAsTheWindow()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, filters);
    CWindowFixture fixture;
    // The document with a NUL byte needs its length spelt out, 3 + 6 + 1 + 5 + 4 = 19, since a
    // plain literal would be cut off after "before".
    const QList<QPair<QString, QByteArray>> named{
        {QStringLiteral("site/a.html"), "<p>hi<zzz>\n\t\t<b>x</i>\n"},
        {QStringLiteral("site/b.htm"),
         "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n"},
        {QStringLiteral("site/sub/c.xml"), "<?xml version=\"1.0\"?>\n<a><b></a>\n"},
        {QStringLiteral("site/sub/d.html"), "<table><tr><td>x</table>\n<img src=x>\n"},
        {QStringLiteral("site/sub/e.html"), QByteArray("<p>before\0after</p>", 19)},
        {QStringLiteral("site/empty.html"), QByteArray()}};
    fixture.AddFiles(named);
    QStringList options{QStringLiteral("--format=json"), QStringLiteral("site")};
    if (!config.isEmpty()) {
        const QString path = fixture.files.Write(QStringLiteral("tidy.cfg"), config);
        CTestSettings::Store(Str::ConfigurationValue, path);
        options << QStringLiteral("--config") << path;
    }
    if (!filters.isEmpty()) {
        const QString path = fixture.files.Write(QStringLiteral("f.flt"), filters);
        CTestSettings::Store(Str::FiltersValue, path);
        options << QStringLiteral("--filters") << path;
    }
    // The fixture was built before the settings were stored, so it restarts here; the checks on
    // the filter count and the configuration name below confirm that the window took them up.
    fixture.Restart();
    fixture.AddFiles(named);
    // A file that went away after it was added: the window shows the system's text under it.
    const QString gone = fixture.AddFiles({{QStringLiteral("site/gone.html"), "<p>"}}).isEmpty()
                             ? QString()
                             : fixture.files.PathOf(QStringLiteral("site/gone.html"));
    // Has to come after the file was added and before the run. If adding failed, the path is
    // empty, the removal fails and the test stops here.
    QVERIFY(QFile::remove(gone));
    // Named on its own because a search of the folder can no longer find it.
    options << QStringLiteral("site/gone.html");
    QVERIFY(fixture.window().UseFilters()); // on from the start, as the window keeps it
    QCOMPARE(fixture.window().Filters().Count(), filters.isEmpty() ? 0 : 3);
    QCOMPARE(fixture.window().ConfigFileName().isEmpty(), config.isEmpty());
    fixture.window().OnTidyAll();
    FinishWork(fixture.window());

    const CCheckerRun run = RunChecker(options, fixture.files.PathOf(QString()));
    QVERIFY2(run.status == 2, run.err.constData());
    const QJsonArray files = run.Json().value(QLatin1String("files")).toArray();
    // Six documents and the removed one make seven. Without this check an empty list would skip
    // the loop and pass.
    QCOMPARE(files.size(), named.size() + 1);
    for (const QJsonValue& file : files) {
        CFileFindings checked;
        checked.state = StateKind(file[QLatin1String("state")].toString());
        if (file[QLatin1String("state")] == QLatin1String("unchecked"))
            checked.messages << file[QLatin1String("error")].toString();
        for (const QJsonValue& value : file[QLatin1String("messages")].toArray()) {
            // Formatting goes through CTidyMessage itself, so the test holds no second copy of the
            // display format.
            CTidyMessage message;
            message.Line = value[QLatin1String("line")].toInt();
            message.Column = value[QLatin1String("column")].toInt();
            message.Text = value[QLatin1String("text")].toString();
            checked.messages << message.DisplayText();
        }
        checked.messages = TreeSorted(checked.messages);
        // The checker reports paths relative to the fixture's folder, while the tree is searched
        // by full path.
        CResultNode node = fixture.FileNode(fixture.files.PathOf(file[QLatin1String("path")].toString()));
        QVERIFY(node);
        const CFileFindings shown{fixture.window().Store().GetNodeState(node), fixture.MessageTexts(node)};
        QCOMPARE(checked, shown);
    }
}

QTEST_MAIN(TestCheckWindow)
#include "tst_checkwindow.moc"
