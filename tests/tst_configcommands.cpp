#include "core/RegistryString.h"
#include "config/ConfigCommands.h"
#include "config/Indentation.h"
#include "config/LineWrap.h"
#include "config/Tags.h"
#include "config/TidyPropertySheet.h"
#include "resources/Strings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include <sys/stat.h>

namespace {
// Drives the sheet in place of a person: shows it, lets the test act on it, then
// presses OK or Cancel.
class CDrivenCommands : public CConfigCommands
{
public:
    using CConfigCommands::CConfigCommands;
    std::function<void(CTidyPropertySheet&)> m_Act;
    bool m_PressOk = true;
    int m_SheetsShown = 0;

protected:
    bool RunSheet(CTidyPropertySheet& sheet) override
    {
        ++m_SheetsShown;
        sheet.show();
        if (m_Act)
            m_Act(sheet);
        sheet.Buttons().button(m_PressOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        return sheet.result() == QDialog::Accepted;
    }
};

QString StoredSetting()
{
    return CTestSettings::Stored(Str::ConfigurationValue);
}

void StoreSetting(const QString& text)
{
    CTestSettings::Store(Str::ConfigurationValue, text);
}

void UntickWrapAsp(CTidyPropertySheet& sheet)
{
    sheet.LineWrapPage().m_WrapAsp->setChecked(false);
}
} // namespace

class TestConfigCommands : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_Settings.emplace();
        m_Dir.emplace();
        m_Prompts.Clear();
    }

    void editWithNameWritesStraightToFile()
    {
        const QString path = m_Dir->filePath(QStringLiteral("site.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "wrap: 100\ntab-size: 4\n"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        QString name = path;
        commands.EditConfiguration(name);
        QCOMPARE(name, path);
        QVERIFY(m_Prompts.m_FileRequests.isEmpty());
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("tab-size: 4\nwrap-asp: no\nwrap: 100\n"));
        QCOMPARE(StoredSetting(), path);
    }

    void editCancelledWritesNothingAndAsksNothing()
    {
        const QString path = m_Dir->filePath(QStringLiteral("site.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "wrap: 100\n"));
        for (const QString& start : {QString(), path}) {
            CDrivenCommands commands(m_Prompts, nullptr);
            commands.m_PressOk = false;
            commands.m_Act = [](CTidyPropertySheet& sheet) {
                UntickWrapAsp(sheet);
                sheet.SetActivePage(1);
                sheet.IndentationPage().m_IndentCdata->setChecked(true);
                sheet.SetActivePage(3);
            };
            QString name = start;
            commands.EditConfiguration(name);
            QCOMPARE(name, start);
            QVERIFY(m_Prompts.m_FileRequests.isEmpty());
            QVERIFY(m_Prompts.m_Messages.isEmpty());
            QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("wrap: 100\n"));
            QCOMPARE(StoredSetting(), QStringLiteral("<unset>"));
        }
    }

    void noNameThenCancelThenYesDiscards()
    {
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        m_Prompts.QueueFile(QString());
        m_Prompts.QueueAnswer(Prompt::Answer::Yes);
        QString name;
        commands.EditConfiguration(name);
        QVERIFY(name.isEmpty());
        QVERIFY(m_Prompts.AllUsed());
        QVERIFY(m_Prompts.m_Unexpected.isEmpty());
        QCOMPARE(m_Prompts.m_FileRequests.size(), 1);
        const Prompt::FileRequest& request = m_Prompts.m_FileRequests.first();
        QCOMPARE(request.mode, Prompt::FileRequest::Mode::Save);
        QCOMPARE(request.fileName, QStringLiteral("config.cfg"));
        QCOMPARE(request.defaultSuffix, QStringLiteral(".cfg"));
        QCOMPARE(request.types.size(), 2);
        QCOMPARE(request.types.first().patterns, QStringList{"*.cfg"});
        QCOMPARE(m_Prompts.m_Messages.size(), 1);
        const CScriptedPrompts::Shown& shown = m_Prompts.m_Messages.first();
        QCOMPARE(shown.text, QString::fromUtf8(Str::ConfigNoFileName));
        QCOMPARE(shown.icon, Prompt::Icon::Error);
        QCOMPARE(shown.buttons, Prompt::Buttons::YesNo);
        QCOMPARE(shown.defaultAnswer, Prompt::Answer::No);
        QVERIFY(QDir(m_Dir->path()).isEmpty());
        QCOMPARE(StoredSetting(), QStringLiteral("<unset>"));
    }

    void noNameThenNoAsksAgain()
    {
        const QString path = m_Dir->filePath(QStringLiteral("chosen.cfg"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        m_Prompts.QueueFile(QString());
        m_Prompts.QueueAnswer(Prompt::Answer::No);
        m_Prompts.QueueFile(path);
        QString name;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.AllUsed());
        QCOMPARE(m_Prompts.m_FileRequests.size(), 2);
        QCOMPARE(name, path);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("wrap-asp: no\n"));
        QCOMPARE(StoredSetting(), path);
    }

    void unwritableTargetGives120_data()
    {
        QTest::addColumn<bool>("targetIsFolder");
        QTest::newRow("missing folder") << false;
        QTest::newRow("target is a folder") << true;
    }
    void unwritableTargetGives120()
    {
        QFETCH(bool, targetIsFolder);
        QString bad = m_Dir->filePath(QStringLiteral("missing/site.cfg"));
        if (targetIsFolder) {
            bad = m_Dir->filePath(QStringLiteral("folder.cfg"));
            QVERIFY(QDir(m_Dir->path()).mkdir(QStringLiteral("folder.cfg")));
        }
        StoreSetting(QStringLiteral("/earlier.cfg"));
        const QString good = m_Dir->filePath(QStringLiteral("good.cfg"));

        // No: the save dialog comes back with "config.cfg" and the second name is used.
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        m_Prompts.QueueAnswer(Prompt::Answer::No);
        m_Prompts.QueueFile(good);
        QString name = bad;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.AllUsed());
        QCOMPARE(m_Prompts.m_Messages.size(), 1);
        QCOMPARE(m_Prompts.m_Messages.first().text, QString::fromUtf8(Str::ConfigWriteError));
        QCOMPARE(m_Prompts.m_Messages.first().icon, Prompt::Icon::Error);
        QCOMPARE(m_Prompts.m_Messages.first().defaultAnswer, Prompt::Answer::No);
        QCOMPARE(m_Prompts.m_FileRequests.size(), 1);
        QCOMPARE(m_Prompts.m_FileRequests.first().fileName, QStringLiteral("config.cfg"));
        QCOMPARE(name, good);
        QCOMPARE(CTempFiles::ReadOr(good, "<missing>"), QByteArray("wrap-asp: no\n"));
        QCOMPARE(StoredSetting(), good);

        // Yes: nothing is written and the name stays as it was.
        m_Prompts.Clear();
        StoreSetting(QStringLiteral("/earlier.cfg"));
        m_Prompts.QueueAnswer(Prompt::Answer::Yes);
        name = bad;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.AllUsed());
        QCOMPARE(name, bad);
        QVERIFY(m_Prompts.m_FileRequests.isEmpty());
        QCOMPARE(StoredSetting(), QStringLiteral("/earlier.cfg"));
        QCOMPARE(QFileInfo(bad).isFile(), false);
    }

    // Write protection binds every user, the superuser too (CI runs as root).
    void readOnlyTargetGives120AndStaysWhole()
    {
        const QString path = m_Dir->filePath(QStringLiteral("locked.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "wrap: 100\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        StoreSetting(QStringLiteral("/earlier.cfg"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        m_Prompts.QueueAnswer(Prompt::Answer::Yes);
        QString name = path;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.AllUsed());
        QCOMPARE(m_Prompts.m_Messages.size(), 1);
        QCOMPARE(m_Prompts.m_Messages.first().text, QString::fromUtf8(Str::ConfigWriteError));
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("wrap: 100\n"));
        QCOMPARE(StoredSetting(), QStringLiteral("/earlier.cfg"));
    }

    void defaultsSaveAsEmptyFileThatSetAccepts()
    {
        const QString path = m_Dir->filePath(QStringLiteral("defaults.cfg"));
        CDrivenCommands commands(m_Prompts, nullptr);
        m_Prompts.QueueFile(path);
        QString name;
        commands.EditConfiguration(name);
        QCOMPARE(name, path);
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray());

        // Loading and saving it again keeps it empty.
        commands.m_Act = [](CTidyPropertySheet& sheet) { sheet.SetActivePage(1); };
        commands.EditConfiguration(name);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray());

        StoreSetting(QString());
        m_Prompts.Clear();
        m_Prompts.QueueFile(path);
        QString chosen;
        commands.SetConfigurationFileName(chosen);
        QCOMPARE(chosen, path);
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(StoredSetting(), path);
    }

    void setRequestsAFileThatNeedNotExist_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("initial");
        QTest::newRow("no name") << QString() << QStringLiteral("config.cfg");
        QTest::newRow("a name") << QStringLiteral("/etc/quill/site.cfg")
                                << QStringLiteral("/etc/quill/site.cfg");
    }
    void setRequestsAFileThatNeedNotExist()
    {
        QFETCH(QString, current);
        QFETCH(QString, initial);
        StoreSetting(QStringLiteral("/kept.cfg"));
        CConfigCommands commands(m_Prompts, nullptr);
        m_Prompts.QueueFile(QString()); // cancelled: nothing changes
        QString name = current;
        commands.SetConfigurationFileName(name);
        QCOMPARE(name, current);
        QCOMPARE(StoredSetting(), QStringLiteral("/kept.cfg"));
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(m_Prompts.m_FileRequests.size(), 1);
        const Prompt::FileRequest& request = m_Prompts.m_FileRequests.first();
        QCOMPARE(request.mode, Prompt::FileRequest::Mode::OpenOne);
        QCOMPARE(request.fileName, initial);
        QCOMPARE(request.mustExist, false);
        QCOMPARE(request.defaultSuffix, QStringLiteral(".cfg"));
        QCOMPARE(request.types.size(), 2);
    }

    void setMissingFileGives117AndClearsName_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a pipe") << "pipe"; // would wait for a writer for ever
    }

    void setMissingFileGives117AndClearsName()
    {
        QFETCH(QString, what);
        StoreSetting(QStringLiteral("/kept.cfg"));
        const QString missing = m_Dir->filePath(QStringLiteral("no such.cfg"));
        if (what == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(missing));
        if (what == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(missing).constData(), 0644) == 0);
        const bool folder = what != QLatin1String("missing");
        CConfigCommands commands(m_Prompts, nullptr);
        m_Prompts.QueueFile(missing);
        QString name = QStringLiteral("/kept.cfg");
        commands.SetConfigurationFileName(name);
        QVERIFY(name.isEmpty());
        QCOMPARE(m_Prompts.m_Messages.size(), 1);
        QCOMPARE(m_Prompts.m_Messages.first().text,
                 QStringLiteral("Configuration file\n%1\nis missing or contains errors. The default "
                                "configuration will be used. ")
                     .arg(missing));
        QCOMPARE(m_Prompts.m_Messages.first().icon, Prompt::Icon::Error);
        QCOMPARE(m_Prompts.m_Messages.first().buttons, Prompt::Buttons::Ok);
        QCOMPARE(StoredSetting(), QStringLiteral("/kept.cfg"));
        QCOMPARE(QFile::exists(missing), folder);
    }

    void setAcceptsFileWithUnknownOption()
    {
        const QString path = m_Dir->filePath(QStringLiteral("odd.cfg"));
        const QByteArray text = "no-such-option: 3\nwrap: 90\nindent: sideways\n";
        QVERIFY(CTempFiles::WriteTo(path, text));
        CConfigCommands commands(m_Prompts, nullptr);
        m_Prompts.QueueFile(path);
        QString name;
        commands.SetConfigurationFileName(name);
        QCOMPARE(name, path);
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(StoredSetting(), path);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), text);
    }

    void tagAddedOnTagsPageReachesFile()
    {
        const QString path = m_Dir->filePath(QStringLiteral("tags.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "new-empty-tags: spacer\n"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = [](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(2);
            CTags& tags = sheet.TagsPage();
            tags.m_NewTag->setText(QStringLiteral("wbr2"));
            tags.m_AddButtons[CTags::Empty]->click();
            tags.m_EncloseText->setChecked(true);
        };
        QString name = path;
        commands.EditConfiguration(name);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"),
                 QByteArray("new-empty-tags: spacer, wbr2\nenclose-text: yes\n"));
    }

    void indentationChangeSurvivesSwitchToMisc()
    {
        const QString path = m_Dir->filePath(QStringLiteral("indent.cfg"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = [](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(1);
            sheet.IndentationPage().m_IndentAttributes->setChecked(true);
            sheet.SetActivePage(3);
        };
        QString name = path;
        commands.EditConfiguration(name);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("indent-attributes: yes\n"));
    }

private:
    std::optional<CTestSettings> m_Settings;
    std::optional<QTemporaryDir> m_Dir;
    CScriptedPrompts m_Prompts;
};

QTEST_MAIN(TestConfigCommands)
#include "tst_configcommands.moc"
