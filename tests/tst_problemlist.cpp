// SPDX-License-Identifier: MIT
// The Problems view's rows over the results store: every shown message once, sorted by any
// column (equal values in the tree's order, either way), narrowed by a search, by kind, file
// and key, with counts that follow the narrowing, and rows that know when the store moved on.
#include "engine/TidyMessage.h"
#include "filters/FilterList.h"
#include "results/ProblemList.h"
#include "results/ResultsStore.h"

#include <QtTest>

namespace {
struct CSample
{
    int line;
    int column;
    int kind;
    const char* key;
    const char* text;
};

CFileResults Results(const QList<CSample>& samples)
{
    CFileResults results;
    for (const CSample& sample : samples) {
        CMessageRecord record;
        record.message.Line = sample.line;
        record.message.Column = sample.column;
        record.message.Text = QString::fromUtf8(sample.text);
        record.kind = sample.kind;
        record.key = QByteArray(sample.key);
        results.Add(record);
    }
    return results;
}

// Each row as "file:line:column key text", the file by its name alone.
QStringList Rows(const CProblemList& list)
{
    QStringList rows;
    for (int row = 0; row < list.Count(); ++row) {
        const CProblemList::CRow& r = *list.RowAt(row);
        rows << QStringLiteral("%1:%2:%3 %4")
                    .arg(list.FilePath(row).section(u'/', -1))
                    .arg(r.line)
                    .arg(r.column)
                    .arg(QString::fromUtf8(QByteArray::number(r.kind)));
    }
    return rows;
}

struct CSite
{
    CResultsStore store;
    CResultNode a, b, c;
    CSite()
    {
        a = store.AddFilePath(QStringLiteral("/site/a.html"));
        b = store.AddFilePath(QStringLiteral("/site/b.html"));
        c = store.AddFilePath(QStringLiteral("/site/c.html"));
        store.SetFileResults(
            a, Results({{3, 1, Kind::Warning, "MISSING_ENDTAG_FOR", "Warning: missing </b>"},
                        {1, 7, Kind::Error, "UNKNOWN_ELEMENT", "Error: <zzz> is not recognized!"},
                        {0, 0, Kind::Info, "", "Info: Document content looks like HTML5"}}));
        store.SetFileResults(
            b, Results({{2, 4, Kind::Error, "UNKNOWN_ELEMENT", "Error: <qqq> is not recognized!"},
                        {2, 1, Kind::Warning, "PROPRIETARY_ATTRIBUTE",
                         "Warning: <p> proprietary attribute \"x\""}}));
        store.SetFileError(c, QStringLiteral("No such file or directory"));
    }
};
} // namespace

class TestProblemList : public QObject
{
    Q_OBJECT
private slots:
    void everyShownMessageIsARowInTheTreesOrder()
    {
        CSite site;
        CProblemList list(site.store);
        list.Rebuild();
        // The file's error node is an error row; the message without a place comes last, as the
        // tree puts it.
        QCOMPARE(Rows(list), (QStringList{"a.html:1:7 5", "a.html:3:1 4", "a.html:0:0 3", "b.html:2:1 4",
                                          "b.html:2:4 5", "c.html:0:0 5"}));
        QCOMPARE(list.Total(), 6);
        for (int row = 0; row < list.Count(); ++row)
            QCOMPARE(site.store.Message(list.Node(row))->line, list.RowAt(row)->line);
        QCOMPARE(list.RowOf(list.Node(4)), 4);
    }

    void sortsByEveryColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("line") << int(CProblemList::LineColumn) << false
                              << QStringList{"a.html:0:0 3", "c.html:0:0 5", "a.html:1:7 5",
                                             "b.html:2:1 4", "b.html:2:4 5", "a.html:3:1 4"};
        // Equal lines keep the tree's order when the column runs the other way too.
        QTest::newRow("line, descending") << int(CProblemList::LineColumn) << true
                                          << QStringList{"a.html:3:1 4", "b.html:2:1 4", "b.html:2:4 5",
                                                         "a.html:1:7 5", "a.html:0:0 3", "c.html:0:0 5"};
        QTest::newRow("column") << int(CProblemList::ColumnColumn) << false
                                << QStringList{"a.html:0:0 3", "c.html:0:0 5", "a.html:3:1 4",
                                               "b.html:2:1 4", "b.html:2:4 5", "a.html:1:7 5"};
        QTest::newRow("kind, descending") << int(CProblemList::KindColumn) << true
                                          << QStringList{"a.html:1:7 5", "b.html:2:4 5", "c.html:0:0 5",
                                                         "a.html:3:1 4", "b.html:2:1 4", "a.html:0:0 3"};
        // Without a key first, then MISSING_ENDTAG_FOR, PROPRIETARY_ATTRIBUTE, UNKNOWN_ELEMENT.
        QTest::newRow("key") << int(CProblemList::KeyColumn) << false
                             << QStringList{"a.html:0:0 3", "c.html:0:0 5", "a.html:3:1 4",
                                            "b.html:2:1 4", "a.html:1:7 5", "b.html:2:4 5"};
        // Error: <qqq>, Error: <zzz>, Info, No such file, Warning: <p>, Warning: missing.
        QTest::newRow("text") << int(CProblemList::TextColumn) << false
                              << QStringList{"b.html:2:4 5", "a.html:1:7 5", "a.html:0:0 3",
                                             "c.html:0:0 5", "b.html:2:1 4", "a.html:3:1 4"};
        QTest::newRow("file, descending") << int(CProblemList::FileColumn) << true
                                          << QStringList{"c.html:0:0 5", "b.html:2:1 4", "b.html:2:4 5",
                                                         "a.html:1:7 5", "a.html:3:1 4", "a.html:0:0 3"};
    }

    void sortsByEveryColumn()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QStringList, rows);
        CSite site;
        CProblemList list(site.store);
        list.Rebuild();
        list.Sort(column, descending);
        QCOMPARE(Rows(list), rows);
        // A rebuild keeps the sort.
        list.Rebuild();
        QCOMPARE(Rows(list), rows);
    }

    void narrowsAndCounts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("errorsOnly");
        QTest::addColumn<bool>("fileB");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("kinds"); // errors, warnings, notes
        QTest::addColumn<QString>("keys");
        QTest::newRow("everything")
            << QString() << false << false << QByteArray("*")
            << QStringList{"a.html:1:7 5", "a.html:3:1 4", "a.html:0:0 3",
                           "b.html:2:1 4", "b.html:2:4 5", "c.html:0:0 5"}
            << QList<int>{3, 2, 1} << "- 2, UNKNOWN_ELEMENT 2, MISSING_ENDTAG_FOR 1, PROPRIETARY_ATTRIBUTE 1";
        QTest::newRow("text, any case")
            << QStringLiteral("IS NOT recog") << false << false << QByteArray("*")
            << QStringList{"a.html:1:7 5", "b.html:2:4 5"} << QList<int>{2, 0, 0} << "UNKNOWN_ELEMENT 2";
        QTest::newRow("key") << QStringLiteral("proprietary_attr") << false << false << QByteArray("*")
                             << QStringList{"b.html:2:1 4"} << QList<int>{0, 1, 0}
                             << "PROPRIETARY_ATTRIBUTE 1";
        QTest::newRow("path") << QStringLiteral("c.htm") << false << false << QByteArray("*")
                              << QStringList{"c.html:0:0 5"} << QList<int>{1, 0, 0} << "- 1";
        QTest::newRow("errors only") << QString() << true << false << QByteArray("*")
                                     << QStringList{"a.html:1:7 5", "b.html:2:4 5", "c.html:0:0 5"}
                                     << QList<int>{3, 0, 0} << "UNKNOWN_ELEMENT 2, - 1";
        QTest::newRow("this file") << QString() << false << true << QByteArray("*")
                                   << QStringList{"b.html:2:1 4", "b.html:2:4 5"} << QList<int>{1, 1, 0}
                                   << "PROPRIETARY_ATTRIBUTE 1, UNKNOWN_ELEMENT 1";
        QTest::newRow("this key") << QString() << false << false << QByteArray("UNKNOWN_ELEMENT")
                                  << QStringList{"a.html:1:7 5", "b.html:2:4 5"} << QList<int>{2, 0, 0}
                                  << "UNKNOWN_ELEMENT 2";
        QTest::newRow("without a key")
            << QString() << false << false << QByteArray() << QStringList{"a.html:0:0 3", "c.html:0:0 5"}
            << QList<int>{1, 0, 1} << "- 2";
        QTest::newRow("a key no file has") << QString() << false << false << QByteArray("NOPE")
                                           << QStringList() << QList<int>{0, 0, 0} << "";
        QTest::newRow("all of them") << QStringLiteral("recognized") << true << true
                                     << QByteArray("UNKNOWN_ELEMENT") << QStringList{"b.html:2:4 5"}
                                     << QList<int>{1, 0, 0} << "UNKNOWN_ELEMENT 1";
    }

    void narrowsAndCounts()
    {
        QFETCH(QString, search);
        QFETCH(bool, errorsOnly);
        QFETCH(bool, fileB);
        QFETCH(QByteArray, key);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, kinds);
        QFETCH(QString, keys);
        CSite site;
        CProblemList list(site.store);
        list.Rebuild();
        CProblemList::CFilter filter;
        filter.search = search;
        filter.errorsOnly = errorsOnly;
        filter.file = fileB ? site.b.node : 0;
        filter.keyOnly = key != "*";
        filter.key = filter.keyOnly ? key : QByteArray();
        list.SetFilter(filter);
        QCOMPARE(Rows(list), rows);
        QCOMPARE((QList<int>{list.KindCounts()[Kind::Error], list.KindCounts()[Kind::Warning],
                             list.KindCounts()[Kind::Info]}),
                 kinds);
        QStringList keyCounts;
        for (const auto& [name, count] : list.KeyCounts())
            keyCounts << (name.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(name)) + u' ' +
                             QString::number(count);
        QCOMPARE(keyCounts.join(QStringLiteral(", ")), keys);
        QCOMPARE(list.Total(), 6);
    }

    // Rows keep what they showed while the store moves on, and say so: a row whose message was
    // replaced, hidden or dropped names no node until the next rebuild.
    void rowsKnowWhenTheStoreMovedOn()
    {
        CSite site;
        CProblemList list(site.store);
        list.Rebuild();
        QVERIFY(list.LiveNode(3));
        site.store.SetFileResults(site.b, Results({{2, 1, Kind::Warning, "PROPRIETARY_ATTRIBUTE",
                                                    "Warning: <p> proprietary attribute \"y\""}}));
        QCOMPARE(list.RowAt(3)->line, 2); // shown as it was
        QVERIFY(!list.LiveNode(3));       // the text differs now
        QVERIFY(!list.LiveNode(4));       // index past the file's messages
        QVERIFY(list.LiveNode(0));
        CFilterList filters;
        filters.Add(QStringLiteral("Error: <zzz> is not recognized!"), 1);
        site.store.SetFilters(filters, true);
        QVERIFY(!list.LiveNode(0)); // hidden now
        QVERIFY(list.LiveNode(1));
        site.store.DeleteFileNode(site.a);
        QVERIFY(!list.LiveNode(1));
        list.Rebuild();
        QCOMPARE(Rows(list), (QStringList{"b.html:2:1 4", "c.html:0:0 5"}));
    }
};

QTEST_GUILESS_MAIN(TestProblemList)
#include "tst_problemlist.moc"
