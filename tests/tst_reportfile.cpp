// SPDX-License-Identifier: MIT
// quillmark-check's JSON report read back for the window, from the real checker's output (a
// whole run and a merge of shards): the files below a chosen folder with the digests of their
// texts and their messages; and reports that cannot be taken refused with why, nothing read.
#include "core/TextDigest.h"
#include "engine/TidyMessage.h"
#include "results/ReportFile.h"
#include "results/ResultsStore.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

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
};

QTEST_MAIN(TestReportFile)
#include "tst_reportfile.moc"
