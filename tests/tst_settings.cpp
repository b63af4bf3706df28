// SPDX-License-Identifier: MIT
#include "core/RecentPaths.h"
#include "core/RegistryString.h"
#include "resources/EditorStrings.h"
#include "resources/Strings.h"
#include "tests/support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

// Checks that text values, paths and recent-path lists written to the settings store read back as
// expected, and what loading yields when a value is missing or of another type. Each test that
// touches the store first creates a CTestSettings, then works through CRegistryString,
// CRecentPaths or the fixture's own Store and Stored. Qt Test runs the private slots one by one,
// and the tests share no members. Two tests imitate a restart by copying the store file's bytes
// into a second fixture's file.
class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void missingValuesReadEmpty()
    {
        CTestSettings settings;
        for (const char* name : {Str::PathValue, Str::FiltersValue, Str::ConfigurationValue}) {
            CRegistryString value(name);
            // False is how Load reports a missing value; the text alone could not tell it from a
            // stored empty one.
            QVERIFY(!value.Load());
            QCOMPARE(value.m_Text, QString());
        }
        // Reading must leave no trace: the file appears only once something is stored.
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
        // Backslashes also exercise escaping, since the backslash is the escape character in INI
        // text.
        second.m_Text = QStringLiteral("C:\\web\\pages\\");
        QVERIFY(second.Store());
        // A fresh object, so the text can only come from the store and not from the member set
        // above.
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
        // Preset so that the comparison fails if Load returns true without overwriting the member.
        read.m_Text = QStringLiteral("stale");
        QVERIFY(read.Load());
        QCOMPARE(read.m_Text, QString());
    }

    void nonStringValueReadsEmptyAndIsReplaced()
    {
        CTestSettings settings;
        {
            // The inner block ends this object's life before the value is loaded; the QSettings
            // destructor writes out pending changes.
            QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmark"));
            raw.setValue(QString::fromUtf8(Str::ConfigurationValue), 42);
        }
        CRegistryString value(Str::ConfigurationValue);
        // An integer under the name counts as no value: Load returns false and doesn't convert it
        // to "42".
        QVERIFY(!value.Load());
        QCOMPARE(value.m_Text, QString());
        value.m_Text = QStringLiteral("/etc/tidy.cfg");
        QVERIFY(value.Store());
        CRegistryString read(Str::ConfigurationValue);
        QVERIFY(read.Load());
        QCOMPARE(read.m_Text, QStringLiteral("/etc/tidy.cfg"));
    }

    // A path whose name is not UTF-8 comes back as the same bytes in the next run (the store
    // itself writes text as UTF-8, which would make U+FFFD of them); a plain one stays text.
    void pathsComeBackExact_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("asText");
        // U+DCE9 (0xDC00 + 0xE9) is a lone low surrogate, which valid UTF-8 cannot encode, so this
        // row needs the byte form.
        QTest::newRow("not UTF-8") << QStringLiteral("/srv/caf") + QChar(0xDCE9) +
                                          QStringLiteral("/filters.flt")
                                   << false;
        QTest::newRow("UTF-8") << QString::fromUtf8("/srv/caf\xc3\xa9/filters.flt") << true;
    }
    void pathsComeBackExact()
    {
        QFETCH(QString, path);
        QFETCH(bool, asText);
        QByteArray store;
        {
            CTestSettings settings;
            CTestSettings::Store(Str::FiltersValue, path);
            QFile file(settings.StoreFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Read while the fixture is still alive and straight after Store, so Store must
            // already have put the value on disk.
            store = file.readAll();
        }
        // The next run reads the file afresh: another store with the same contents.
        CTestSettings next;
        // Opening a file for writing doesn't create its parent directories.
        QVERIFY(QDir().mkpath(QFileInfo(next.StoreFile()).absolutePath()));
        QFile file(next.StoreFile());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(store) == store.size());
        file.close();
        QCOMPARE(CTestSettings::Stored(Str::FiltersValue), path);
        // QSettings marks byte arrays with @ByteArray in INI text, so the marker must appear for
        // the non-UTF-8 row and be absent for the plain one.
        QCOMPARE(store.contains("@ByteArray"), !asText);
    }

    // Recent paths: most recent first, each once, at most ten; they read back exactly in the
    // next run, one alone, names with commas or quotes and names that are not UTF-8 too.
    void recentPathsComeBackInOrder()
    {
        QByteArray store;
        // Commas separate list entries in INI text and quotes delimit them, so one path covers
        // both along with the undecodable character.
        const QString odd = QStringLiteral("/srv/caf") + QChar(0xDCE9) + QStringLiteral("/a, \"b\".htm");
        {
            CTestSettings settings;
            const CRecentPaths recent(Str::RecentFilesValue);
            QCOMPARE(recent.Load(), QStringList());
            QVERIFY(recent.Add(odd));
            {
                // Copied before the loop below, while the odd path is the only entry; later
                // additions push it out.
                QFile file(settings.StoreFile());
                QVERIFY(file.open(QIODevice::ReadOnly));
                store = file.readAll();
            }
            // With the odd path this makes 13 additions, so the ten kept are 11 down to 2. Adding
            // 5 again moves it to the front: 5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
            for (int i = 0; i < 12; ++i)
                QVERIFY(recent.Add(QStringLiteral("/p/%1.htm").arg(i)));
            QVERIFY(recent.Add(QStringLiteral("/p/5.htm")));
            const QStringList paths = recent.Load();
            QCOMPARE(paths.size(), CRecentPaths::kMost);
            QCOMPARE(paths.first(), QStringLiteral("/p/5.htm"));
            QCOMPARE(paths.count(QStringLiteral("/p/5.htm")), 1);
            QCOMPARE(paths.at(1), QStringLiteral("/p/11.htm"));
            QVERIFY(!paths.contains(odd)); // the oldest went
            QVERIFY(recent.Remove(QStringLiteral("/p/11.htm")));
            // With 11 removed, 10 moves up to second place behind 5.
            QCOMPARE(recent.Load().at(1), QStringLiteral("/p/10.htm"));
            // Files and folders are kept under separate names, so additions to one don't show up
            // in the other.
            QVERIFY(CRecentPaths(Str::RecentFoldersValue).Load().isEmpty());
        }
        // The next run reads the store written with the one odd path in it.
        CTestSettings next;
        QVERIFY(QDir().mkpath(QFileInfo(next.StoreFile()).absolutePath()));
        QFile file(next.StoreFile());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(store) == store.size());
        // Closing flushes the buffered bytes, which must be on disk before the first load from
        // this store.
        file.close();
        QCOMPARE(CRecentPaths(Str::RecentFilesValue).Load(), QStringList{odd});
        // A value of another kind reads as none.
        CTestSettings::Store(Str::RecentFilesValue, QString());
        QCOMPARE(CRecentPaths(Str::RecentFilesValue).Load(), QStringList());
    }

    void defaultTextWhenMissing()
    {
        CTestSettings settings;
        CRegistryString value(Str::PathValue);
        // The result still says the value is missing although the text is filled in, so callers
        // can tell a default from a stored value.
        QVERIFY(!value.Load(QStringLiteral("fallback")));
        QCOMPARE(value.m_Text, QStringLiteral("fallback"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings.moc"
