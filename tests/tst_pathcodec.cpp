// SPDX-License-Identifier: MIT
// File names carried exactly: the lossless codec, names from Qt's file dialog resolved
// against their folder, and the file functions reaching the very file named.
#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "tests/support/TempFiles.h"

#include <QDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

namespace {
// A Latin-1 name, and one whose UTF-8 really spells U+FFFD: Qt shows both as "caf\uFFFD.html".
const QByteArray Latin1Name = "caf\xe9.html";
const QByteArray LookAlikeName = "caf\xef\xbf\xbd.html";

quint64 InodeOf(const QByteArray& native)
{
    struct stat status;
    return ::stat(native.constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}
} // namespace

class TestPathCodec : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("plain");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("ASCII") << QByteArray("/home/u/web/page.htm") << true;
        QTest::newRow("two to four bytes")
            << QByteArray("/caf\xc3\xa9/\xe2\x82\xac\xf0\x9f\x98\x80.htm") << true;
        QTest::newRow("U+FFFD itself") << LookAlikeName << true;
        QTest::newRow("Latin-1") << Latin1Name << false;
        QTest::newRow("every high byte alone") << QByteArray("\x80\x9f\xa0\xbf\xc0\xc1\xf5\xff") << false;
        QTest::newRow("overlong") << QByteArray("a\xc0\xaf/\xe0\x80\xaf") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80x") << false;
        // The UTF-8 form of an escape character is no escape: its bytes are escaped one by one.
        QTest::newRow("UTF-8 form of U+DCE9") << QByteArray("\xed\xb3\xa9") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("cut short") << QByteArray("ok\xe2\x82") << false;
        QTest::newRow("valid after invalid") << QByteArray("\xe9\xc3\xa9\xe9") << false;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, plain);
        const QString path = DecodePath(bytes);
        bool encodable = false;
        QCOMPARE(EncodePath(path, &encodable), bytes);
        QVERIFY(encodable);
        QCOMPARE(IsPlainPath(path), plain);
        if (plain)
            QCOMPARE(path, QString::fromUtf8(bytes));
        QCOMPARE(DisplayPath(path), QString::fromUtf8(bytes));
    }

    void lookAlikesStayApart()
    {
        const QString latin1 = DecodePath(Latin1Name);
        const QString lookAlike = DecodePath(LookAlikeName);
        QVERIFY(latin1 != lookAlike);
        QCOMPARE(DisplayPath(latin1), DisplayPath(lookAlike));
        QCOMPARE(EncodePath(latin1), Latin1Name);
    }

    void textNoNameHolds()
    {
        bool encodable = true;
        QVERIFY(EncodePath(QString(QChar(0xD800)) + QStringLiteral("x"), &encodable).isEmpty());
        QVERIFY(!encodable);
        QVERIFY(EncodePath(QString(QChar(0xDC41)), &encodable).isEmpty()); // no byte below 0x80 is escaped
        QVERIFY(!encodable);
        QCOMPARE(EncodePath(QString::fromUtf8("\xf0\x9f\x98\x80"), &encodable),
                 QByteArray("\xf0\x9f\x98\x80"));
        QVERIFY(encodable);
    }

    // Names as Qt's dialog shows them are resolved against the folder's real entries.
    void dialogNamesResolve_data()
    {
        QTest::addColumn<QList<QByteArray>>("present");
        QTest::addColumn<QByteArray>("chosen");   // the entry clicked, which the dialog shows lossily
        QTest::addColumn<QByteArray>("expected"); // the entry resolved; empty when ambiguous
        QTest::newRow("plain name") << QList<QByteArray>{"page.htm"} << QByteArray("page.htm")
                                    << QByteArray("page.htm");
        QTest::newRow("Latin-1 name alone")
            << QList<QByteArray>{Latin1Name, "page.htm"} << Latin1Name << Latin1Name;
        QTest::newRow("look-alike alone")
            << QList<QByteArray>{LookAlikeName} << LookAlikeName << LookAlikeName;
        QTest::newRow("both") << QList<QByteArray>{Latin1Name, LookAlikeName} << Latin1Name << QByteArray();
        QTest::newRow("two Latin-1 names")
            << QList<QByteArray>{"a\xe9.htm", "a\xe8.htm"} << QByteArray("a\xe8.htm") << QByteArray();
        // A new name typed with U+FFFD in it is that character.
        QTest::newRow("new name") << QList<QByteArray>{} << Latin1Name << LookAlikeName;
        QTest::newRow("folder not UTF-8")
            << QList<QByteArray>{"d\xe9/page.htm", "d\xe9/caf\xe9.htm"} << QByteArray("d\xe9/caf\xe9.htm")
            << QByteArray("d\xe9/caf\xe9.htm");
    }
    void dialogNamesResolve()
    {
        QFETCH(QList<QByteArray>, present);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, expected);
        CTempFiles files;
        for (const QByteArray& name : present) {
            if (name.contains('/'))
                QVERIFY(::mkdir(files.NativePathOf(name.left(name.indexOf('/'))).constData(), 0755) == 0 ||
                        errno == EEXIST);
            QVERIFY(CTempFiles::WriteNative(files.NativePathOf(name), name));
        }
        const QString shown = QString::fromUtf8(files.NativePathOf(chosen));
        bool ambiguous = false;
        const QString resolved = ResolveDialogPath(shown, ambiguous);
        QCOMPARE(ambiguous, expected.isEmpty());
        QCOMPARE(EncodePath(resolved), expected.isEmpty() ? EncodePath(shown) : files.NativePathOf(expected));
    }

    // Reading, looking at and saving reach the file named, not its look-alike.
    void fileFunctionsReachTheNamedFile_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("other");
        QTest::newRow("Latin-1") << Latin1Name << LookAlikeName;
        QTest::newRow("look-alike") << LookAlikeName << Latin1Name;
    }
    void fileFunctionsReachTheNamedFile()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, other);
        CTempFiles files;
        const QByteArray native = files.NativePathOf(name);
        QVERIFY(CTempFiles::WriteNative(native, "mine"));
        QVERIFY(CTempFiles::WriteNative(files.NativePathOf(other), "other"));
        const QString path = DecodePath(native);

        const CFileReadResult read = ReadWholeFile(path);
        QVERIFY(read.ok);
        QCOMPARE(read.bytes, QByteArray("mine"));
        QCOMPARE(read.status.inode, InodeOf(native));
        QCOMPARE(read.status.target, native);
        QCOMPARE(ReadFileStatus(path).inode, InodeOf(native));
        QCOMPARE(CheckRegularFile(path), 0);
        int error = -1;
        QVERIFY(WriteFileSafely(path, "saved", error));
        QCOMPARE(CTempFiles::ReadNativeOr(native, "<missing>"), QByteArray("saved"));
        QCOMPARE(CTempFiles::ReadNativeOr(files.NativePathOf(other), "<missing>"), QByteArray("other"));
        QCOMPARE(CTempFiles::ListNative(files.NativePathOf("")).size(), 2); // nothing left aside
    }

    void pathNamingNoFileIsRefused()
    {
        const QString path = QStringLiteral("/tmp/") + QChar(0xD800) + QStringLiteral(".htm");
        QCOMPARE(ReadWholeFile(path).error, EILSEQ);
        QVERIFY(!ReadFileStatus(path).valid);
        int error = 0;
        QVERIFY(!WriteFileSafely(path, "x", error));
        QCOMPARE(error, EILSEQ);
    }
};

QTEST_APPLESS_MAIN(TestPathCodec)
#include "tst_pathcodec.moc"
