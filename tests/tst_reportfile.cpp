// SPDX-License-Identifier: MIT
// quillmark-check's JSON report read back for the window, from the real checker's output (a
// whole run and a merge of shards): the files below a chosen folder with the digests of their
// texts and their messages; and reports that cannot be taken refused with why, nothing read.
#include "core/PathCodec.h"
#include "core/TextDigest.h"
#include "core/TextFormat.h"
#include "engine/TidyMessage.h"
#include "results/ReportFile.h"
#include "results/ResultsCache.h"
#include "results/ResultsStore.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>
#include <cerrno>

namespace {
const QByteArray kBroken = "<!DOCTYPE html>\n<html><head><title>t</title></head>\n<body>\n<zzz>x</zzz>\n"
                           "<p>a <b>b</p>\n</body></html>\n";
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";

// Each file as "path|digest matches|line:column KEY text;...", the path below folder.
QStringList Summaries(const std::vector<CReportedFile>& files, const QString& folder)
{
    QStringList out;
    for (const CReportedFile& file : files) {
        QStringList messages;
        for (const CStoredMessage& m : file.results.Messages())
            messages << QStringLiteral("%1:%2 %3").arg(m.line).arg(m.column).arg(file.results.TextAt(m.text));
        const QByteArray bytes = CTempFiles::ReadOr(file.path, "missing");
        out << QStringLiteral("%1|%2|%3")
                   .arg(file.path.mid(folder.size() + 1),
                        file.digest == TextDigest(bytes) ? QStringLiteral("same") : QStringLiteral("other"),
                        messages.join(u';'));
    }
    return out;
}

QByteArray Report(const QJsonArray& files, int version = 1)
{
    return QJsonDocument(QJsonObject{{"format", "quillmark-check-report"},
                                     {"formatVersion", version},
                                     {"files", files}})
        .toJson();
}

CFileResults Results(int line, const char* key, const char* text)
{
    CFileResults results;
    CMessageRecord record;
    record.message.Line = line;
    record.message.Column = 3;
    record.charColumn = 2;
    record.message.Text = QString::fromUtf8(text);
    record.kind = Kind::Warning;
    record.key = key;
    results.Add(record);
    return results;
}

// A store of checked files in a folder: a.html with an error, a name that is not UTF-8
// with another, clean.html without any, gone.html that could not be read.
struct CChecked
{
    CTempFiles files;
    CResultsStore store;
    QList<CResultNode> nodes;
    QStringList paths;
    CChecked()
    {
        paths << files.Write(QStringLiteral("a.html"), kBroken);
        const QByteArray odd = files.NativePathOf("caf\xe9.html");
        CTempFiles::WriteNative(odd, kClean);
        paths << DecodePath(odd) << files.Write(QStringLiteral("clean.html"), kClean)
              << files.PathOf(QStringLiteral("gone.html"));
        store.AddFilePaths(paths, nodes);
        // a.html's second message was deleted by the person: it is not remembered.
        CFileResults first = Results(4, "UNKNOWN_ELEMENT", "Error: <zzz> is not recognized!");
        CMessageRecord deleted;
        deleted.message = {9, 1, 0, 0, QStringLiteral("Warning: deleted since")};
        deleted.kind = Kind::Warning;
        first.Add(deleted);
        store.SetFileResults(nodes[0], first);
        store.DeleteMessageNode(store.Child(nodes[0], 1));
        store.SetFileResults(nodes[1], Results(7, "", "Warning: something of ours"));
        store.SetFileResults(nodes[2], CFileResults());
        CFileResults error;
        error.SetError(QStringLiteral("No such file or directory"));
        store.SetFileResults(nodes[3], error);
        for (int i = 0; i < 3; ++i)
            store.SetCheckedDigest(nodes[i], TextDigest(i == 0 ? kBroken : kClean));
    }
};

// Each file of a store as "path|state|digest|line:column/charColumn key text;...".
QStringList Contents(const CResultsStore& store)
{
    QStringList out;
    QStringList paths;
    const QList<CResultNode> nodes = store.FileNodesInOrder(&paths);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        QStringList messages;
        for (const CStoredMessage& m : store.MessagesOf(nodes[i]))
            if (!(m.flags & MessageFlag::Deleted))
                messages << QStringLiteral("%1:%2/%3 %4 %5")
                                .arg(m.line)
                                .arg(m.column)
                                .arg(m.charColumn)
                                .arg(QString::fromLatin1(store.KeyOf(m)), store.TextOf(m));
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(paths[i])
                   .arg(store.GetNodeState(nodes[i]))
                   .arg(QString::fromLatin1(store.CheckedDigest(nodes[i]).toHex().left(8)),
                        messages.join(u';'));
    }
    return out;
}

QHash<QString, CResultNode> Listed(CResultsStore& store, const QStringList& paths)
{
    QHash<QString, CResultNode> listed;
    for (const QString& path : paths)
        listed.insert(path, store.AddFilePath(path));
    return listed;
}

QJsonObject Entry(const QString& path)
{
    return {{"index", 0}, {"path", path}, {"state", "clean"}, {"messages", QJsonArray()}};
}
} // namespace

class TestReportFile : public QObject
{
    Q_OBJECT
private slots:
    // The checker's report, whole and merged from shards, gives every file its digest and
    // messages, the paths taken below the folder chosen (not where the checker ran).
    void readsTheCheckersReport()
    {
        CTempFiles files;
        files.Write(QStringLiteral("site/a.html"), kBroken);
        files.Write(QStringLiteral("site/b.html"), kClean);
        files.Write(QStringLiteral("site/sub/c.html"), kBroken);
        const QString cwd = files.PathOf(QString());
        const CCheckerRun whole = RunChecker({"--format=json", "site"}, cwd);
        QCOMPARE(whole.status, 1);
        QStringList shards;
        for (int k = 1; k <= 2; ++k) {
            const QString name = files.Write(
                QStringLiteral("shard-%1.json").arg(k),
                RunChecker({"--format=json", QStringLiteral("--shard=%1/2").arg(k), "site"}, cwd).out);
            shards << name;
        }
        const CCheckerRun merged = RunChecker(QStringList{"--merge", "--format=json"} + shards, cwd);

        // The report's files keep the text they were checked in; here one changed since.
        QVERIFY(CTempFiles::WriteTo(files.PathOf(QStringLiteral("site/b.html")), kBroken));
        for (const QByteArray& report : {whole.out, merged.out}) {
            std::vector<CReportedFile> read;
            QString error;
            QVERIFY2(ReportFile::Read(report, cwd, read, error), qPrintable(error));
            const QStringList got = Summaries(read, cwd);
            QCOMPARE(got.size(), 3);
            QVERIFY2(got[0].startsWith("site/a.html|same|4:1 Error: <zzz> is not recognized!;"),
                     qPrintable(got[0]));
            QVERIFY2(got[1].startsWith("site/b.html|other|"), qPrintable(got[1]));
            QVERIFY2(got[2].startsWith("site/sub/c.html|same|4:1"), qPrintable(got[2]));
            // Tidy's keys come along for the Problems view.
            QVERIFY(read[0].results.Messages()[0].key != 0);
        }

        // In the store, as a run here would show them, marked as a report's.
        std::vector<CReportedFile> read;
        QString error;
        QVERIFY(ReportFile::Read(whole.out, cwd, read, error));
        CResultsStore store;
        const QList<CResultNode> nodes = ReportFile::AddToStore(store, read, FileOrigin::Report);
        QCOMPARE(nodes.size(), 3);
        QCOMPARE(store.GetNodeState(nodes[0]), int(Kind::Error));
        QCOMPARE(store.GetNodeState(nodes[1]), int(Kind::Info));
        QCOMPARE(store.Origin(nodes[2]), int(FileOrigin::Report));
        QCOMPARE(store.CheckedDigest(nodes[0]), TextDigest(kBroken));
        QCOMPARE(store.KeyOf(store.MessagesOf(nodes[0])[0]), QByteArray("UNKNOWN_ELEMENT"));
    }

    void refusesWhatIsNoReport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "it is not JSON";
        QTest::newRow("an array") << QByteArray("[]") << "it is not JSON";
        QTest::newRow("another format")
            << QByteArray(R"({"format": "sarif", "formatVersion": 1, "files": []})")
            << "not a quillmark-check report";
        QTest::newRow("a later version") << Report({}, 2) << "format version 2; this program reads version 1";
        QTest::newRow("no files") << QByteArray(R"({"format": "quillmark-check-report", "formatVersion": 1})")
                                  << "without a valid index or path";
        QTest::newRow("a path climbing out")
            << Report({Entry("site/../../etc/passwd")}) << "lies outside the folder";
        QTest::newRow("an absolute path elsewhere")
            << Report({Entry("/etc/passwd")}) << "lies outside the folder";
        QTest::newRow("the folder itself") << Report({Entry(".")}) << "lies outside the folder";
        QJsonObject badDigest = Entry("a.html");
        badDigest.insert("textDigest", "md5:0123");
        QTest::newRow("a digest of another kind") << Report({badDigest}) << "the field textDigest";
        QJsonObject badMessage = Entry("a.html");
        badMessage.insert("messages", QJsonArray{QJsonObject{
                                          {"line", -1}, {"column", 1}, {"kind", "error"}, {"text", "x"}}});
        QTest::newRow("a message out of range")
            << Report({Entry("b.html"), badMessage}) << "the field messages";
    }
    // Nothing of a report that cannot be taken is read: the files given stay as they were.
    void refusesWhatIsNoReport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        std::vector<CReportedFile> files(1);
        files[0].path = QStringLiteral("/kept");
        QString error;
        QVERIFY(!ReportFile::Read(bytes, QStringLiteral("/work/site"), files, error));
        QVERIFY2(error.contains(why), qPrintable(error));
        QCOMPARE(files.size(), size_t(1));
        QCOMPARE(files[0].path, QStringLiteral("/kept"));
    }

    // Paths below the folder are taken, "." and ".." worked out; absolute ones inside it too.
    void takesPathsBelowTheFolder()
    {
        std::vector<CReportedFile> files;
        QString error;
        QVERIFY2(ReportFile::Read(Report({Entry("./site/x/../a.html"), Entry("/work/site/b.html")}),
                                  QStringLiteral("/work/site/"), files, error),
                 qPrintable(error));
        QCOMPARE(files.size(), size_t(2));
        QCOMPARE(files[0].path, QStringLiteral("/work/site/site/a.html"));
        QCOMPARE(files[1].path, QStringLiteral("/work/site/b.html"));
    }

    // A report past the bound is refused before it is read.
    void refusesAHugeFile()
    {
        CTempFiles files;
        const QString path = files.Write(QStringLiteral("huge.json"), "{");
        QFile file(path);
        QVERIFY(file.resize(ReportFile::kMaxBytes + 1)); // sparse: no disk taken
        std::vector<CReportedFile> read;
        QString error;
        QVERIFY(!ReportFile::ReadFile(path, files.PathOf(QString()), read, error));
        QVERIFY2(error.contains("larger than 256 MiB"), qPrintable(error));
    }

    // What a store held comes back in another, as from the last run: messages with their
    // places and keys, errors, digests; a file checked in the meantime keeps its own.
    void resultsComeBackAfterAStart()
    {
        CChecked checked;
        CResultsCache cache(checked.store);
        cache.SetPath(checked.files.PathOf(QStringLiteral("cache/results.json")));
        QString error;
        QVERIFY2(cache.Save(error), qPrintable(error));

        CResultsStore store;
        CResultsCache again(store);
        again.SetPath(cache.Path());
        again.SetSliceFiles(1);
        QSignalSpy loaded(&again, &CResultsCache::loaded);
        const QHash<QString, CResultNode> listed = Listed(store, checked.paths);
        again.Load(listed);
        QVERIFY(again.IsLoading());
        store.SetFileResults(listed.value(checked.paths[2]), Results(1, "", "Info: checked since"));
        QVERIFY(loaded.wait());
        QStringList expected = Contents(checked.store);
        expected[2] = Contents(store)[2];
        QCOMPARE(Contents(store), expected);
        QCOMPARE(loaded[0][0].value<QList<CResultNode>>().size(), 3);
        QCOMPARE(store.Origin(listed.value(checked.paths[0])), int(FileOrigin::LastRun));
        QCOMPARE(store.Origin(listed.value(checked.paths[2])), int(FileOrigin::Checked));

        // Only the files listed now take results; the rest of the cache is left.
        CResultsStore fewer;
        CResultsCache third(fewer);
        third.SetPath(cache.Path());
        third.Load(Listed(fewer, {checked.paths[1]}));
        third.Finish();
        QCOMPARE(Contents(fewer), QStringList{Contents(checked.store)[1]});
    }

    // The cache holds whole files up to its bound, the first of the tree's order.
    void theCacheIsBounded()
    {
        CChecked checked;
        const QByteArray all = ReportFile::Write(checked.store, QStringLiteral("quillmark"), INT64_MAX);
        int written = 0;
        const QByteArray some =
            ReportFile::Write(checked.store, QStringLiteral("quillmark"), all.size() - 200, &written);
        QVERIFY(some.size() <= all.size() - 200);
        QVERIFY(written >= 1 && written < 4);
        std::vector<CReportedFile> read;
        QString error;
        QVERIFY2(ReportFile::Read(some, QStringLiteral("/"), read, error), qPrintable(error));
        QCOMPARE(int(read.size()), written);
    }

    void aBrokenCacheIsLeftOut_data()
    {
        CChecked checked;
        const QByteArray good = ReportFile::Write(checked.store, QStringLiteral("quillmark"), INT64_MAX);
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("truncated") << good.left(good.size() / 2) << "it is not JSON";
        QTest::newRow("empty") << QByteArray() << "it is not JSON";
        QByteArray later = good;
        later.replace("\"formatVersion\":1", "\"formatVersion\":7");
        QTest::newRow("another version") << later << "format version 7";
        QByteArray garbage(4096, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919) >> 3);
        QTest::newRow("garbage") << garbage << "it is not JSON";
        QByteArray raw = good;
        raw.replace("a.html", "a\xff.html"); // not UTF-8 where JSON must be
        QTest::newRow("a path not UTF-8") << raw << "it is not JSON";
        QByteArray badBytes = good;
        badBytes.replace("\"pathBytes\":\"", "\"pathBytes\":\"*");
        QTest::newRow("its bytes not base64") << badBytes << "without a valid index or path";
        QByteArray relative = good;
        relative.replace(checked.files.PathOf(QString()).toUtf8() + '/', "../");
        QTest::newRow("a relative path") << relative << "lies outside the folder";
    }
    // A cache that cannot be read is left out with a note; the store stays as it was.
    void aBrokenCacheIsLeftOut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        CTempFiles files;
        CResultsStore store;
        CResultsCache cache(store);
        cache.SetPath(files.Write(QStringLiteral("results.json"), bytes));
        QSignalSpy unreadable(&cache, &CResultsCache::unreadable);
        QSignalSpy loaded(&cache, &CResultsCache::loaded);
        const QString path = files.Write(QStringLiteral("a.html"), kBroken);
        cache.Load(Listed(store, {path}));
        QVERIFY(unreadable.wait());
        QVERIFY2(unreadable[0][0].toString().contains(why), qPrintable(unreadable[0][0].toString()));
        QCOMPARE(loaded.size(), 0);
        QVERIFY(!cache.IsLoading());
        QCOMPARE(Contents(store), QStringList{path + QStringLiteral("|0||")});
    }

    // A cache that cannot be written says why, and what is there stays.
    void aFailedSaveSaysWhy()
    {
        CChecked checked;
        CResultsCache cache(checked.store);
        checked.files.Write(QStringLiteral("cache/results.json/kept"), "old");
        cache.SetPath(checked.files.PathOf(QStringLiteral("cache/results.json")));
        QString error;
        QVERIFY(!cache.Save(error));
        QCOMPARE(error, ErrorText(EISDIR));
        QCOMPARE(CTempFiles::Read(checked.files.PathOf(QStringLiteral("cache/results.json/kept"))), "old");
    }
};

QTEST_MAIN(TestReportFile)
#include "tst_reportfile.moc"
