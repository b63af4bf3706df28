// SPDX-License-Identifier: MIT
#include "core/FolderWalk.h"
#include "core/PathCodec.h"
#include "tests/support/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const CNamePatterns kSitePatterns({QStringLiteral("*.htm"), QStringLiteral("*.html"),
                                   QStringLiteral("*.xml")});

CWalkRules SiteRules()
{
    CWalkRules rules;
    rules.takeFile = [](const QString&, QStringView name) { return kSitePatterns.Matches(name); };
    return rules;
}

// What a walk found, as "kind path" lines with the folder's own prefix cut off, so that
// tables read as the tree would show them.
QStringList Walk(const QStringList& roots, const QString& base, const CWalkRules& rules = SiteRules())
{
    QStringList lines;
    WalkPaths(roots, rules, [&](const CFoundPath& found) {
        static const char* const kinds[] = {"file", "folder", "error", "missing"};
        QString path = found.path;
        if (path.startsWith(base))
            path = path.mid(base.size());
        lines << QString::fromLatin1(kinds[int(found.kind)]) + u' ' + path +
                     (found.error ? u' ' + QString::number(found.error) : QString());
        return true;
    });
    return lines;
}

void Link(const QString& target, const QString& link)
{
    QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0);
}

} // namespace

class TestFolderWalk : public QObject
{
    Q_OBJECT
private slots:
    void patterns_data()
    {
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        const QStringList site{"*.htm", "*.html", "*.xml"};
        QTest::newRow("html") << site << "index.html" << true;
        QTest::newRow("upper case") << site << "INDEX.HTM" << true;
        QTest::newRow("other type") << site << "style.css" << false;
        QTest::newRow("suffix alone") << site << ".html" << false;
        QTest::newRow("longer suffix") << site << "page.html5" << false;
        QTest::newRow("question mark") << QStringList{"page?.xml"} << "Page1.XML" << true;
        QTest::newRow("question mark, two") << QStringList{"page?.xml"} << "page12.xml" << false;
        QTest::newRow("all files") << QStringList{"*.*"} << "README" << true;
        QTest::newRow("none") << QStringList{} << "index.html" << false;
    }

    void patterns()
    {
        QFETCH(QStringList, patterns);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(CNamePatterns(patterns).Matches(name), matches);
    }

    // Depth first, each folder's entries in the tree's order (case folded, folders and
    // files together), only the wanted names, every folder announced before its files.
    void walksInTheTreesOrder()
    {
        CTempFiles files;
        for (const char* name : {"site/b.html", "site/A.htm", "site/a.htm", "site/c/z.xml", "site/C.html",
                                 "site/c/deep/x.htm", "site/notes.txt", "site/d/readme.md"})
            files.Write(QString::fromUtf8(name), "<p>x</p>");
        const QString base = files.PathOf(QString()) + u'/';
        const QStringList expected{
            "folder site",      "file site/A.htm",    "file site/a.htm",        "file site/b.html",
            "folder site/c",    "folder site/c/deep", "file site/c/deep/x.htm", "file site/c/z.xml",
            "file site/C.html", "folder site/d"};
        QCOMPARE(Walk({files.PathOf("site")}, base), expected);
        // A trailing separator names the same folder.
        QCOMPARE(Walk({files.PathOf("site") + u'/'}, base), expected);
    }

    // A root that is a file is taken whatever its name; a missing root says why.
    void rootsAreTakenAsNamed()
    {
        CTempFiles files;
        const QString notes = files.Write("notes.txt", "x");
        const QString base = files.PathOf(QString()) + u'/';
        QCOMPARE(Walk({notes, files.PathOf("gone.html")}, base),
                 (QStringList{"file notes.txt", QStringLiteral("missing gone.html %1").arg(ENOENT)}));
    }

    // A link back up ends; a folder reached twice is walked once, by the first way in.
    void linkedFoldersAreWalkedOnce()
    {
        CTempFiles files;
        files.Write("site/real/page.html", "x");
        Link(files.PathOf("site"), files.PathOf("site/real/up"));
        Link(files.PathOf("site/real"), files.PathOf("site/also"));
        const QString base = files.PathOf(QString()) + u'/';
        QCOMPARE(Walk({files.PathOf("site")}, base),
                 (QStringList{"folder site", "folder site/also", "file site/also/page.html"}));
    }

    // By default the walk keeps to the folder it was given and its file system: a link out
    // (to a folder or a file) and a mount point are found as skipped, and only those the
    // rules would take; each is followed when the rules allow it.
    void linksOutAndOtherFileSystemsAreSkipped_data()
    {
        QTest::addColumn<bool>("followLinksOut");
        QTest::addColumn<bool>("crossFileSystems");
        QTest::addColumn<QStringList>("found");
        const QStringList within{"folder site", "file site/a.html"};
        const QStringList inside{"folder site/inside", "file site/inside/b.html"};
        const QStringList docs{"folder site/docs", "file site/docs/conf.xml", "file site/docs/page.html"};
        QTest::newRow("by default") << false << false
                                    << within + QStringList{"skipped site/docs link out"} + inside +
                                           QStringList{"skipped site/page.html link out",
                                                       "skipped site/shm link out"};
        QTest::newRow("links followed")
            << true << false
            << within + docs + inside +
                   QStringList{"file site/page.html", "skipped site/shm other file system"};
        QTest::newRow("links and file systems crossed")
            << true << true
            << within + docs + inside +
                   QStringList{"file site/page.html", "folder site/shm", "file site/shm/c.html"};
    }

    void linksOutAndOtherFileSystemsAreSkipped()
    {
        QFETCH(bool, followLinksOut);
        QFETCH(bool, crossFileSystems);
        QFETCH(QStringList, found);
        CTempFiles files;
        // Another file system to link to: a folder in shared memory, when that is one.
        QTemporaryDir shm(QStringLiteral("/dev/shm/quillmark-walk-XXXXXX"));
        struct stat here, there;
        if (!shm.isValid() || ::stat(QFile::encodeName(shm.path()).constData(), &there) != 0 ||
            ::stat(QFile::encodeName(files.PathOf(QString())).constData(), &here) != 0 ||
            here.st_dev == there.st_dev)
            QSKIP("no second file system to link to");
        CTempFiles::WriteTo(shm.filePath(QStringLiteral("c.html")), "x");
        files.Write("site/a.html", "x");
        files.Write("site/inside/b.html", "x");
        files.Write("outside/conf.xml", "x");
        files.Write("outside/page.html", "x");
        files.Write("outside/notes.txt", "x");
        Link(QStringLiteral("../outside"), files.PathOf("site/docs"));
        Link(QStringLiteral("../outside/page.html"), files.PathOf("site/page.html"));
        Link(QStringLiteral("../outside/notes.txt"), files.PathOf("site/notes.txt")); // no page: not told
        Link(QStringLiteral("inside"), files.PathOf("site/same")); // within: followed, once
        Link(shm.path(), files.PathOf("site/shm"));
        CWalkRules rules = SiteRules();
        rules.followLinksOut = followLinksOut;
        rules.crossFileSystems = crossFileSystems;
        QStringList lines;
        const QString base = files.PathOf(QString()) + u'/';
        WalkPaths({files.PathOf("site")}, rules, [&](const CFoundPath& path) {
            static const char* const kinds[] = {"file", "folder", "error", "missing", "skipped"};
            QString line = QString::fromLatin1(kinds[int(path.kind)]) + u' ' + path.path.mid(base.size());
            if (path.skip != CFoundPath::Skip::None)
                line += path.skip == CFoundPath::Skip::LinkOutside ? QStringLiteral(" link out")
                                                                   : QStringLiteral(" other file system");
            lines << line;
            return true;
        });
        QCOMPARE(lines, found);
    }

    // Pipes and devices are not files to read, even with a page's name.
    void passesOverPipes()
    {
        CTempFiles files;
        files.Write("site/page.html", "x");
        QVERIFY(::mkfifo(QFile::encodeName(files.PathOf("site/pipe.html")).constData(), 0600) == 0);
        Link(files.PathOf("site/missing.html"), files.PathOf("site/dangling.html"));
        const QString base = files.PathOf(QString()) + u'/';
        QCOMPARE(Walk({files.PathOf("site")}, base),
                 (QStringList{"folder site", "file site/dangling.html", "file site/page.html"}));
    }

    void unreadableFolderIsReportedAndTheWalkGoesOn_data()
    {
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("no permission") << false;
        QTest::newRow("path too long") << true;
    }

    void unreadableFolderIsReportedAndTheWalkGoesOn()
    {
        QFETCH(bool, tooLong);
        CTempFiles files;
        files.Write("site/a/page.html", "x");
        files.Write("site/c/page.html", "x");
        QString blocked = files.PathOf("site/b");
        QVERIFY(QDir().mkpath(blocked));
        int expectedError = EACCES;
        if (tooLong) {
            blocked = files.NestPastPathLimit(blocked);
            expectedError = ENAMETOOLONG;
        } else {
            QVERIFY(::chmod(QFile::encodeName(blocked).constData(), 0) == 0);
            if (::access(QFile::encodeName(blocked).constData(), R_OK) == 0) {
                ::chmod(QFile::encodeName(blocked).constData(), 0700);
                QSKIP("this user reads folders without read permission (root): nothing to check");
            }
        }
        const QString base = files.PathOf(QString()) + u'/';
        const QStringList found = Walk({files.PathOf("site")}, base);
        ::chmod(QFile::encodeName(blocked).constData(), 0700);
        QCOMPARE(found.first(), QStringLiteral("folder site"));
        QVERIFY(found.contains("file site/a/page.html"));
        QVERIFY(found.contains("file site/c/page.html"));
        const QString error = QStringLiteral("error %1 %2").arg(blocked.mid(base.size())).arg(expectedError);
        QVERIFY2(found.contains(error), qPrintable(found.join(u'\n')));
    }

    // A file name is bytes: one that is not UTF-8 is found with its exact bytes, beside the
    // name Qt would turn it into, and never taken for it.
    void namesThatAreNotUtf8AreFoundExactly()
    {
        CTempFiles files;
        files.Write("site/page.html", "x");
        const QByteArray folder = QFile::encodeName(files.PathOf("site"));
        const QByteArray latin = folder + "/caf\xe9.html";
        const QByteArray replaced = folder + "/caf\xef\xbf\xbd.html"; // what Qt shows for the first
        for (const QByteArray& raw : {latin, replaced})
            QVERIFY(CTempFiles::WriteNative(raw, "x"));
        QList<QByteArray> found;
        int errors = 0;
        WalkPaths({files.PathOf("site")}, SiteRules(), [&](const CFoundPath& path) {
            if (path.kind == CFoundPath::Kind::File)
                found << EncodePath(path.path);
            errors += path.error != 0;
            return true;
        });
        QCOMPARE(errors, 0);
        QCOMPARE(found.size(), 3);
        QVERIFY(found.contains(latin));
        QVERIFY(found.contains(replaced));
    }

    // The caller stops the walk: nothing more is found.
    void stopsWhenAsked()
    {
        CTempFiles files;
        for (int i = 0; i < 5; ++i)
            files.Write(QStringLiteral("site/%1.html").arg(i), "x");
        int calls = 0;
        const bool finished = WalkPaths({files.PathOf("site"), files.PathOf("site")}, SiteRules(),
                                        [&](const CFoundPath& found) {
                                            ++calls;
                                            return found.kind != CFoundPath::Kind::File;
                                        });
        QVERIFY(!finished);
        QCOMPARE(calls, 2); // the folder, then the first file
    }

    // Folders can be left out by the caller's rule (the checker's exclusions).
    void foldersCanBeLeftOut()
    {
        CTempFiles files;
        files.Write("site/a.html", "x");
        files.Write("site/vendor/b.html", "x");
        CWalkRules rules = SiteRules();
        rules.enterFolder = [](const QString& path) { return !path.endsWith(u"/vendor"); };
        const QString base = files.PathOf(QString()) + u'/';
        QCOMPARE(Walk({files.PathOf("site")}, base, rules), (QStringList{"folder site", "file site/a.html"}));
    }
};

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
