// SPDX-License-Identifier: MIT
// The configuration commands through the main window: what the sheet saves reaches the
// next Tidy run, and setting the file name keeps or clears the name as Tidy can read it.
#include "app/MainDialog.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "engine/TidyRun.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "sheet/Indentation.h"
#include "sheet/Misc.h"
#include "sheet/Tags.h"
#include "sheet/TidyPropertySheet.h"
#include "tests/support/BareTidy.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <memory>

using Prompt::Answer;

namespace {
// Warnings (no doctype) and an error (an unknown tag).
const QByteArray kBroken = "<html><head><title>t</title></head><body>\n<zzz>x</zzz>\n</body></html>\n";
const QString kUnknownTag = QStringLiteral("Error: <zzz> is not recognized!");

QString StoredSetting()
{
    return CTestSettings::Stored(Str::ConfigurationValue);
}

void StoreSetting(const QString& text)
{
    CTestSettings::Store(Str::ConfigurationValue, text);
}

enum Page
{
    LineWrapTab,
    IndentationTab,
    TagsTab,
    MiscTab
};

struct Fixture : CWindowFixture
{
    using Action = std::function<void(CTidyPropertySheet&)>;
    CResultNode node;

    void Add(const QByteArray& bytes)
    {
        prompts.QueueFiles({files.Write(QStringLiteral("page.htm"), bytes)});
        window().OnAddFiles();
        FinishWork(window());
        node = window().Store().FileNodesInOrder().value(0);
    }
    // The message texts of the file after a "Tidy All".
    QStringList TidyAll()
    {
        window().RunCommand(Cmd::TidyAll);
        FinishWork(window());
        QStringList texts;
        for (int i = 0; node && i < window().Store().ChildCount(node); ++i)
            texts << window().Store().NodeText(window().Store().Child(node, i));
        return texts;
    }
    // Acts on the sheet the command opens, then presses OK or Cancel; false when no sheet opened.
    bool Edit(Action act, bool pressOk = true)
    {
        bool driven = false;
        QueueDialog<CTidyPropertySheet>([&](CTidyPropertySheet& sheet) {
            driven = true;
            if (act)
                act(sheet);
            sheet.Buttons().button(pressOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        window().RunCommand(Cmd::EditConfiguration);
        return driven;
    }
    void SetName(const QString& path)
    {
        prompts.QueueFile(path);
        window().RunCommand(Cmd::SetConfigurationFile);
    }
};

bool AnyContains(const QStringList& texts, const QString& part)
{
    for (const QString& text : texts)
        if (text.contains(part))
            return true;
    return false;
}
} // namespace

class TestConfigFlow : public QObject
{
    Q_OBJECT
private slots:
    // What libtidy says about the configuration shows in the status bar after a run, stays
    // while the status line changes, and goes with a run whose configuration it likes.
    void whatTidySaysOfTheConfigurationIsShown()
    {
        Fixture f;
        f.Add(kBroken);
        const QString bad = f.files.Write(QStringLiteral("bad.cfg"), "bogus-option: 1\nwrap: abc\n");
        f.SetName(bad);
        QCOMPARE(f.window().ConfigFileName(), bad);
        QVERIFY(!f.window().ConfigurationNote()->isVisibleTo(&f.window()));
        QVERIFY(AnyContains(f.TidyAll(), kUnknownTag));
        QLabel* note = f.window().ConfigurationNote();
        QVERIFY(note->isVisibleTo(&f.window()));
        QCOMPARE(note->text(), QStringLiteral("Config: unknown option: bogus-option (and 1 more)"));
        QVERIFY(note->toolTip().endsWith(QStringLiteral("\nConfig: unknown option: bogus-option\nConfig: "
                                                        "missing or malformed argument for option: wrap")));
        f.window().StatusBar()->showMessage(QStringLiteral("something else"));
        QVERIFY(note->isVisibleTo(&f.window()));
        // Not among the file's messages.
        QVERIFY(!AnyContains(f.TidyAll(), QStringLiteral("Config:")));

        f.files.Write(QStringLiteral("bad.cfg"), "wrap: 40\n");
        f.TidyAll();
        QVERIFY(!note->isVisibleTo(&f.window()));
    }

    void savedConfigurationReachesTheNextRun()
    {
        Fixture f;
        f.Add(kBroken);
        QVERIFY(AnyContains(f.TidyAll(), QStringLiteral("Warning:")));

        // Cancel keeps everything as it was, even with the box unticked.
        const auto quiet = [](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(MiscTab);
            sheet.MiscPage().m_ShowWarnings->setChecked(false);
        };
        QVERIFY(f.Edit(quiet, false));
        QVERIFY(f.window().ConfigFileName().isEmpty());
        QVERIFY(AnyContains(f.TidyAll(), QStringLiteral("Warning:")));

        // OK with no name set asks for one, saves there and remembers it.
        const QString path = f.files.PathOf(QStringLiteral("site.cfg"));
        f.prompts.QueueFile(path);
        QVERIFY(f.Edit(quiet));
        QCOMPARE(f.window().ConfigFileName(), path);
        QCOMPARE(StoredSetting(), path);
        QCOMPARE(CTempFiles::Read(path), QByteArray("show-warnings: no\n"));
        const QStringList quietRun = f.TidyAll();
        QVERIFY(!AnyContains(quietRun, QStringLiteral("Warning:")));
        QVERIFY(quietRun.contains(QStringLiteral("[002,001] ") + kUnknownTag));

        // The next edit starts from the saved file and writes straight back to it.
        QVERIFY(f.Edit([](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(MiscTab);
            QVERIFY(!sheet.MiscPage().m_ShowWarnings->isChecked());
            sheet.MiscPage().m_ShowWarnings->setChecked(true);
        }));
        // Only the changed option's line is rewritten, to the value now chosen.
        QCOMPARE(CTempFiles::Read(path), QByteArray("show-warnings: yes\n"));
        QVERIFY(AnyContains(f.TidyAll(), QStringLiteral("Warning:")));
        QCOMPARE(f.prompts.m_FileRequests.size(), 2); // the add and the one save dialog
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
        QVERIFY(f.prompts.AllUsed());
    }

    void tagAddedOnTheTagsPageIsRecognised_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("inline") << int(CTags::Inline) << QByteArray("new-inline-tags: zzz\n");
        QTest::newRow("block") << int(CTags::Block) << QByteArray("new-blocklevel-tags: zzz\n");
        QTest::newRow("empty") << int(CTags::Empty) << QByteArray("new-empty-tags: zzz\n");
        QTest::newRow("pre") << int(CTags::Pre) << QByteArray("new-pre-tags: zzz\n");
    }

    void tagAddedOnTheTagsPageIsRecognised()
    {
        QFETCH(int, list);
        QFETCH(QByteArray, saved);
        Fixture f;
        f.Add(kBroken);
        const QString path = f.files.Write(QStringLiteral("tags.cfg"), QByteArray());
        f.SetName(path);
        QVERIFY(f.TidyAll().contains(QStringLiteral("[002,001] ") + kUnknownTag));

        QVERIFY(f.Edit([list](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(TagsTab);
            CTags& tags = sheet.TagsPage();
            QTest::keyClicks(tags.m_NewTag, QStringLiteral("zzz"));
            tags.m_AddButtons[list]->click();
            QCOMPARE(tags.Tags(CTags::List(list)), QStringList{QStringLiteral("zzz")});
        }));
        QCOMPARE(CTempFiles::Read(path), saved);
        QVERIFY(!AnyContains(f.TidyAll(), QStringLiteral("is not recognized")));

        // Shown again on the next edit, and removing it brings the error back.
        QVERIFY(f.Edit([list](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(TagsTab);
            CTags& tags = sheet.TagsPage();
            QCOMPARE(tags.Tags(CTags::List(list)), QStringList{QStringLiteral("zzz")});
            tags.m_Lists[list]->setCurrentIndex(0);
            tags.m_RemoveButtons[list]->click();
        }));
        QCOMPARE(CTempFiles::Read(path), QByteArray(saved).replace("zzz", ""));
        QVERIFY(f.TidyAll().contains(QStringLiteral("[002,001] ") + kUnknownTag));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void setConfigurationFileName_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<none>": no such file
        QTest::addColumn<bool>("accepted");
        QTest::newRow("missing file") << QByteArray("<none>") << false;
        QTest::newRow("readable file") << QByteArray("show-warnings: no\n") << true;
        QTest::newRow("unknown option") << QByteArray("bogus-option: 1\nshow-warnings: no\n") << true;
        QTest::newRow("empty file") << QByteArray() << true;
    }

    void setConfigurationFileName()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        Fixture f;
        // Start from a quiet configuration that the window took from the setting.
        const QString before = f.files.Write(QStringLiteral("before.cfg"), "show-warnings: no\n");
        StoreSetting(before);
        f.Restart();
        QCOMPARE(f.window().ConfigFileName(), before);
        f.Add(kBroken);
        QVERIFY(!AnyContains(f.TidyAll(), QStringLiteral("Warning:")));

        const QString path = content == "<none>" ? f.files.PathOf(QStringLiteral("missing.cfg"))
                                                 : f.files.Write(QStringLiteral("chosen.cfg"), content);
        f.prompts.m_FileRequests.clear();
        f.SetName(path);
        QCOMPARE(f.prompts.m_FileRequests.size(), 1);
        const Prompt::FileRequest request = f.prompts.m_FileRequests.first();
        QCOMPARE(request.fileName, before);
        QCOMPARE(request.defaultSuffix, QStringLiteral(".cfg"));
        QVERIFY(!request.mustExist);
        QCOMPARE(request.types.value(0).patterns, QStringList{QStringLiteral("*.cfg")});

        if (accepted) {
            QVERIFY(f.prompts.m_Messages.isEmpty());
            QCOMPARE(f.window().ConfigFileName(), path);
            QCOMPARE(StoredSetting(), path);
            QCOMPARE(CTempFiles::Read(path), content); // reading it changes nothing
        } else {
            QCOMPARE(f.prompts.m_Messages.size(), 1);
            QCOMPARE(f.prompts.m_Messages.first().text, FormatText(Str::ConfigurationBroken, {path}));
            QCOMPARE(f.prompts.m_Messages.first().icon, Prompt::Icon::Error);
            QCOMPARE(f.prompts.m_Messages.first().buttons, Prompt::Buttons::Ok);
            QVERIFY(f.window().ConfigFileName().isEmpty());
            QCOMPARE(StoredSetting(), before);
            QVERIFY(!QFile::exists(path));
        }
        // The next run uses what the name now says: the chosen file, or Tidy's defaults.
        const bool quiet = accepted && content.contains("show-warnings: no");
        QCOMPARE(AnyContains(f.TidyAll(), QStringLiteral("Warning:")), !quiet);

        // Cancelling the dialog changes nothing.
        const QString now = f.window().ConfigFileName();
        f.SetName(QString());
        QCOMPARE(f.window().ConfigFileName(), now);
        QCOMPARE(StoredSetting(), accepted ? path : before);
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    // The sheet shows the file's own spacing whether indenting is on or off (libtidy 5.6
    // zeroed it on loading while indent was off), and an OK keeps the file as it was.
    void indentSpacesSurviveAnEdit_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("defaults") << QByteArray() << 2 << QByteArray();
        QTest::newRow("spacing 4, indent off")
            << QByteArray("indent-spaces: 4\n") << 4 << QByteArray("indent-spaces: 4\n");
        QTest::newRow("spacing 0, indent off")
            << QByteArray("indent-spaces: 0\n") << 0 << QByteArray("indent-spaces: 0\n");
        QTest::newRow("spacing 4, indent auto") << QByteArray("indent: auto\nindent-spaces: 4\n") << 4
                                                << QByteArray("indent: auto\nindent-spaces: 4\n");
        QTest::newRow("spacing 4, explicit indent no") << QByteArray("indent: no\nindent-spaces: 4\n") << 4
                                                       << QByteArray("indent: no\nindent-spaces: 4\n");
    }

    void indentSpacesSurviveAnEdit()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, shown);
        QFETCH(QByteArray, saved);
        Fixture f;
        const QString path = f.files.Write(QStringLiteral("indent.cfg"), config);
        f.SetName(path);
        int seen = -1;
        QVERIFY(f.Edit([&seen](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(IndentationTab);
            seen = sheet.IndentationPage().m_IndentSpaces->value();
        }));
        QCOMPARE(seen, shown);
        QCOMPARE(CTempFiles::Read(path), saved);
    }

    // A run loads its configuration through the same function as the sheet; what Tidy then
    // reports and writes is what it gives on loading the file itself.
    void loadingAsTidyLibDoes_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("defaults") << QByteArray();
        QTest::newRow("spacing, indent off")
            << QByteArray("indent-spaces: 5\nindent-attributes: yes\nwrap: 20\n");
        QTest::newRow("explicit indent no")
            << QByteArray("indent: no\nindent-spaces: 7\nindent-cdata: yes\n");
        QTest::newRow("indent auto") << QByteArray("indent: auto\nindent-spaces: 3\n");
        QTest::newRow("xml") << QByteArray("input-xml: yes\nindent-spaces: 4\nshow-warnings: no\n");
    }

    void loadingAsTidyLibDoes()
    {
        QFETCH(QByteArray, config);
        CTempFiles files;
        const QString path = files.Write(QStringLiteral("run.cfg"), config);
        const QByteArray text =
            "<html><body>\n<div><p class=a id=b title=c lang=en>x<table><tr><td>y</td></tr>"
            "</table></div><pre>\n  a</pre>\n<zzz>x</zzz>\n</body></html>\n";
        // The same run twice: loaded by TidyLib itself, and through LoadConfiguration.
        const auto run = [&](bool corrected, QByteArray& output) {
            CTidyBuffer report, out;
            CTidyDocument doc;
            if (corrected)
                LoadConfiguration(doc.Get(), path);
            else
                tidyLoadConfig(doc.Get(), QFile::encodeName(path).constData());
            tidySetErrorBuffer(doc.Get(), report.Get());
            tidyParseString(doc.Get(), text.constData());
            tidyCleanAndRepair(doc.Get());
            tidyRunDiagnostics(doc.Get());
            tidyOptSetBool(doc.Get(), TidyForceOutput, yes);
            tidySaveBuffer(doc.Get(), out.Get());
            output = out.ToByteArray();
            return report.ToByteArray();
        };
        QByteArray plainOutput, correctedOutput;
        const QByteArray plain = run(false, plainOutput);
        QCOMPARE(run(true, correctedOutput), plain);
        QCOMPARE(correctedOutput, plainOutput);
        QVERIFY(!plain.isEmpty() && !plainOutput.isEmpty());
        // And what the window's run reports is that same report.
        QCOMPARE(Kept(TidyText(text, path, false)), KeptOfReport(plain));
    }
};

QTEST_MAIN(TestConfigFlow)
#include "tst_configflow.moc"
