#include "core/RegistryString.h"
#include "resources/Strings.h"
#include "tests/support/TestSettings.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void missingValuesReadEmpty()
    {
        CTestSettings settings;
        for (const char* name : {Str::PathValue, Str::FiltersValue, Str::ConfigurationValue}) {
            CRegistryString value(name);
            QVERIFY(!value.Load());
            QCOMPARE(value.m_Text, QString());
        }
        QVERIFY(!QFile::exists(settings.StoreFile()));
    }

    void storeCreatesAndLastStoreWins()
    {
        CTestSettings settings;
        CRegistryString first(Str::PathValue);
        first.m_Text = QStringLiteral("/home/u/web/");
        QVERIFY(first.Store());
        QVERIFY(QFile::exists(settings.StoreFile()));
        CRegistryString second(Str::PathValue);
        second.m_Text = QStringLiteral("C:\\web\\pages\\");
        QVERIFY(second.Store());
        CRegistryString read(Str::PathValue);
        QVERIFY(read.Load());
        QCOMPARE(read.m_Text, QStringLiteral("C:\\web\\pages\\"));
    }

    void emptyTextRoundTrips()
    {
        CTestSettings settings;
        CRegistryString value(Str::FiltersValue);
        QVERIFY(value.Store());
        CRegistryString read(Str::FiltersValue);
        read.m_Text = QStringLiteral("stale");
        QVERIFY(read.Load());
        QCOMPARE(read.m_Text, QString());
    }

    void nonStringValueReadsEmptyAndIsReplaced()
    {
        CTestSettings settings;
        {
            QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmark"));
            raw.setValue(QString::fromUtf8(Str::ConfigurationValue), 42);
        }
        CRegistryString value(Str::ConfigurationValue);
        QVERIFY(!value.Load());
        QCOMPARE(value.m_Text, QString());
        value.m_Text = QStringLiteral("/etc/tidy.cfg");
        QVERIFY(value.Store());
        CRegistryString read(Str::ConfigurationValue);
        QVERIFY(read.Load());
        QCOMPARE(read.m_Text, QStringLiteral("/etc/tidy.cfg"));
    }

    void defaultTextWhenMissing()
    {
        CTestSettings settings;
        CRegistryString value(Str::PathValue);
        QVERIFY(!value.Load(QStringLiteral("fallback")));
        QCOMPARE(value.m_Text, QStringLiteral("fallback"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings.moc"
