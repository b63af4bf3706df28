// SPDX-License-Identifier: MIT
#include "results/PathSplitter.h"

#include <QtTest>

class TestPathSplitter : public QObject
{
    Q_OBJECT
private slots:
    void splits_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QChar>("separator");
        const QChar win = u'\\';
        const QChar posix = u'/';
        // clang-format off
        QTest::newRow("drive")          << "C:\\a\\b\\x.htm"      << "C:" << "\\a\\b\\"         << "x"        << ".htm" << win;
        QTest::newRow("lower drive")    << "d:\\x.htm"            << "d:" << "\\"               << "x"        << ".htm" << win;
        QTest::newRow("drive slashes")  << "C:/a/b\\x.htm"        << "C:" << "/a/b\\"           << "x"        << ".htm" << win;
        QTest::newRow("drive relative") << "C:x.htm"              << "C:" << ""                 << "x"        << ".htm" << win;
        QTest::newRow("unc")            << "\\\\srv\\share\\x.htm" << ""  << "\\\\srv\\share\\" << "x"        << ".htm" << win;
        QTest::newRow("unc slash")      << "\\\\srv\\share/d/x"   << ""   << "\\\\srv\\share/d/" << "x"       << ""     << win;
        QTest::newRow("posix")          << "/home/u/x.htm"        << ""   << "/home/u/"         << "x"        << ".htm" << posix;
        QTest::newRow("posix root")     << "/x.htm"               << ""   << "/"                << "x"        << ".htm" << posix;
        QTest::newRow("backslash name") << "/home/a\\b.htm"       << ""   << "/home/"           << "a\\b"     << ".htm" << posix;
        QTest::newRow("colon in posix") << "/C:/x.htm"            << ""   << "/C:/"             << "x"        << ".htm" << posix;
        QTest::newRow("digit colon")    << "1:\\x.htm"            << ""   << ""                 << "1:\\x"    << ".htm" << posix;
        QTest::newRow("hidden file")    << "/home/u/.htaccess"    << ""   << "/home/u/"         << ".htaccess" << ""    << posix;
        QTest::newRow("hidden ext")     << "/home/u/.site.cfg"    << ""   << "/home/u/"         << ".site"    << ".cfg" << posix;
        QTest::newRow("two dots")       << "C:\\a\\x.tar.gz"      << "C:" << "\\a\\"            << "x.tar"    << ".gz"  << win;
        QTest::newRow("dotted folder")  << "/home/u.d/readme"     << ""   << "/home/u.d/"       << "readme"   << ""     << posix;
        QTest::newRow("dotted folder w") << "C:\\v1.2\\readme"    << "C:" << "\\v1.2\\"         << "readme"   << ""     << win;
        QTest::newRow("trailing dot")   << "C:\\a\\x."            << "C:" << "\\a\\"            << "x"        << "."    << win;
        QTest::newRow("folder only")    << "/home/u/"             << ""   << "/home/u/"         << ""         << ""     << posix;
        QTest::newRow("bare name")      << "x.htm"                << ""   << ""                 << "x"        << ".htm" << posix;
        QTest::newRow("empty")          << ""                     << ""   << ""                 << ""         << ""     << posix;
        // clang-format on
    }

    void splits()
    {
        QFETCH(QString, path);
        QFETCH(QString, drive);
        QFETCH(QString, directory);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QChar, separator);
        const CPathParts parts = SplitPath(path);
        QCOMPARE(parts.drive, drive);
        QCOMPARE(parts.directory, directory);
        QCOMPARE(parts.name, name);
        QCOMPARE(parts.extension, extension);
        QCOMPARE(parts.separator, separator);
        // The parts always add up to the path again.
        QCOMPARE(parts.drive + parts.directory + parts.name + parts.extension, path);
    }

    void joinsDriveAndDirectory()
    {
        QCOMPARE(JoinDriveDirectory(SplitPath(QStringLiteral("C:\\web\\x.htm"))),
                 QStringLiteral("C:\\web\\"));
        QCOMPARE(JoinDriveDirectory(SplitPath(QStringLiteral("\\\\srv\\share\\x.htm"))),
                 QStringLiteral("\\\\srv\\share\\"));
        QCOMPARE(JoinDriveDirectory(SplitPath(QStringLiteral("/home/u/x.htm"))), QStringLiteral("/home/u/"));
    }

    void splitsInAGivenForm()
    {
        // Directories below a drive are split in the drive's form, even when they look like another.
        CPathParts parts = SplitPathAs(QStringLiteral("a\\b"), u'\\');
        QCOMPARE(parts.directory, QStringLiteral("a\\"));
        QCOMPARE(parts.name + parts.extension, QStringLiteral("b"));
        parts = SplitPathAs(QStringLiteral("a\\b"), u'/');
        QCOMPARE(parts.directory, QString());
        QCOMPARE(parts.name, QStringLiteral("a\\b"));
        parts = SplitPathAs(QStringLiteral("C:"), u'/');
        QCOMPARE(parts.drive, QString());
        QCOMPARE(parts.name, QStringLiteral("C:"));
    }
};

QTEST_GUILESS_MAIN(TestPathSplitter)
#include "tst_pathsplitter.moc"
