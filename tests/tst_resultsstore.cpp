// SPDX-License-Identifier: MIT
// The results store as the window's views and commands meet it: messages in the tree's
// order, states, filters applied live, Ignore All, the summary, and counts and row signals
// that stay true through any sequence of changes.
#include "core/Collation.h"
#include "engine/Check.h"
#include "engine/FileReport.h"
#include "filters/FilterList.h"
#include "resources/Strings.h"
#include "results/ResultsStore.h"

#include <QRandomGenerator>
#include <QtTest>
#include <map>

namespace {
CTidyMessage Located(int line, int column, const QString& text)
{
    CTidyMessage message;
    message.Line = line;
    message.Column = column;
    message.Text = text;
    return message;
}

// The kind is worked out from the text, as for a real report. Tests that need a kind at odds with
// the text, or a flag, fill a CFileResults themselves.
CFileResults Results(const QList<CTidyMessage>& messages)
{
    CFileResults results;
    for (const CTidyMessage& message : messages)
        results.Add(message, MessageKind(message.Text));
    return results;
}

// Goes through ChildCount and Child, so it sees the rows a view would see, in tree order. Messages
// that are stored but hidden do not appear.
QStringList RowTexts(const CResultsStore& store, CResultNode node)
{
    QStringList texts;
    for (int row = 0; row < store.ChildCount(node); ++row)
        texts << store.NodeText(store.Child(node, row));
    return texts;
}

// Builds a list in which every entry is switched on. An empty input gives a list that hides
// nothing. Whether the list is used at all is the second argument of SetFilters.
CFilterList Filters(const QStringList& enabled)
{
    CFilterList filters;
    for (const QString& text : enabled)
        filters.Add(text, 1);
    return filters;
}

// Rows as a view keeps them, built from nothing but the store's signals.
class CShadowRows : public IResultsObserver
{
public:
    // Takes over the rows the store has already, but does not register itself. The store must not
    // change between this call and AddObserver, or the copy starts out of step.
    explicit CShadowRows(CResultsStore& store) : m_Store(store) { Rebuild(); }
    void RowsAboutToBeInserted(NodeId parent, int first, int last) override
    {
        // The range is only noted here, because the new rows can be read from the store once
        // RowsInserted arrives.
        m_Pending = {parent, first, last};
    }
    void RowsInserted() override
    {
        auto& rows = m_Rows[m_Pending.parent];
        // A range may start one past the last row, which appends. With two rows, first 2 and last
        // 3 pass this check and become rows 2 and 3. Anything further would put the iterator past
        // the end.
        QVERIFY(m_Pending.first <= int(rows.size()));
        // Going upwards puts each node at its final index. Just the nodes themselves are added, so
        // rows below a new folder have to be announced by signals of their own.
        for (int row = m_Pending.first; row <= m_Pending.last; ++row)
            rows.insert(rows.begin() + row, m_Store.Child({m_Pending.parent}, row));
    }
    void RowsAboutToBeRemoved(NodeId parent, int first, int last) override
    {
        auto& rows = m_Rows[parent];
        // Both ends of a range are inclusive, so last must be an existing row.
        QVERIFY(last < int(rows.size()));
        for (int row = first; row <= last; ++row)
            QVERIFY(rows[row] == m_Store.Child({parent}, row)); // still there while it is told
        m_Pending = {parent, first, last};
    }
    void RowsRemoved() override
    {
        auto& rows = m_Rows[m_Pending.parent];
        // Copied before the erase, since Forget needs the nodes afterwards. The + 1 turns the
        // inclusive last row into an end iterator: first 1 and last 2 give two nodes.
        const std::vector<CResultNode> gone(rows.begin() + m_Pending.first,
                                            rows.begin() + m_Pending.last + 1);
        rows.erase(rows.begin() + m_Pending.first, rows.begin() + m_Pending.last + 1);
        // Entries of whole subtrees go with their top node. Otherwise rows of a removed folder
        // would stay in the shadow and differ from what the store reports.
        for (CResultNode node : gone)
            Forget(node);
    }
    void RowsChanged(NodeId parent, int first, int last) override
    {
        auto& rows = m_Rows[parent];
        QVERIFY(last < int(rows.size()));
        // The number of rows stays the same, but the node at a row may be another one, so each is
        // read again.
        for (int row = first; row <= last; ++row)
            rows[row] = m_Store.Child({parent}, row);
    }
    // The shadow holds which nodes stand where, not their texts or states, so a change within a
    // node does not concern it.
    void NodeChanged(NodeId) override {}
    void LayoutAboutToChange() override {}
    // This signal names no rows, so everything is read anew, as after Reset. Errors made before it
    // are wiped out here, which is why the test compares after every step.
    void LayoutChanged() override { Rebuild(); }
    void AboutToReset() override {}
    void Reset() override { Rebuild(); }

    // The rows under every node as the store has them now.
    std::map<NodeId, std::vector<CResultNode>> Actual() const
    {
        std::map<NodeId, std::vector<CResultNode>> rows;
        Collect({}, rows);
        return rows;
    }
    std::map<NodeId, std::vector<CResultNode>> Shadow() const
    {
        auto rows = m_Rows;
        // An entry outlives its last row as an empty vector, while Collect creates entries just
        // for nodes with children. Without this step equal trees would compare as different.
        std::erase_if(rows, [](const auto& entry) { return entry.second.empty(); });
        return rows;
    }

private:
    struct CPending
    {
        // The range last announced, both ends inclusive. There is room for one, so an announced
        // change must be completed before the next is announced.
        NodeId parent = 0;
        int first = 0;
        int last = 0;
    };
    // Walks the tree depth first from the given node. On the way it checks that RowOf and Parent
    // undo Child, which views depend on when they map a node back to its row.
    void Collect(CResultNode node, std::map<NodeId, std::vector<CResultNode>>& rows) const
    {
        for (int row = 0; row < m_Store.ChildCount(node); ++row) {
            const CResultNode child = m_Store.Child(node, row);
            QCOMPARE(m_Store.RowOf(child), row);
            QCOMPARE(m_Store.Parent(child), node);
            rows[node.node].push_back(child);
            // Messages are leaves, while files and folders can have rows of their own.
            if (!child.IsMessage())
                Collect(child, rows);
        }
    }
    void Forget(CResultNode node)
    {
        if (node.IsMessage())
            return;
        // Children go first, because the loop reads the entry that is erased after it. The
        // recursion may add or erase other entries meanwhile, which leaves references into a
        // std::map valid.
        for (CResultNode child : m_Rows[node.node])
            Forget(child);
        m_Rows.erase(node.node);
    }
    void Rebuild()
    {
        // Collect appends, so old rows have to go first or they would be listed twice.
        m_Rows.clear();
        Collect({}, m_Rows);
    }

    CResultsStore& m_Store;
    std::map<NodeId, std::vector<CResultNode>> m_Rows;
    CPending m_Pending;
};

// The error summary's row texts as a view keeps them, from the store's signals alone.
class CShadowSummary : public IResultsObserver
{
public:
    explicit CShadowSummary(const CResultsStore& store) : m_Store(store) { SummaryReset(); }
    void SummaryAboutToInsert(int first, int last) override { m_Pending = {first, last}; }
    void SummaryInserted() override
    {
        // The texts are read after the insertion, when the row numbers fit the new state. The
        // position is clamped to the end of the list, so a range too far down shows up as a
        // difference in the comparison and not as an invalid insert.
        for (int row = m_Pending.first; row <= m_Pending.second; ++row)
            m_Rows.insert(std::min(qsizetype(row), m_Rows.size()), m_Store.Summary().Text(row));
    }
    void SummaryAboutToRemove(int first, int last) override { m_Pending = {first, last}; }
    void SummaryRemoved() override
    {
        // Both ends are clamped to the rows present. With four rows, removing 1 to 2 gives first 1
        // and a count of 3 - 1 = 2, while a range of 5 to 6 gives 4 and a count of 0.
        const qsizetype first = std::min(qsizetype(m_Pending.first), m_Rows.size());
        m_Rows.remove(first, std::min(qsizetype(m_Pending.second) + 1, m_Rows.size()) - first);
    }
    void SummaryReset() override
    {
        m_Rows.clear();
        for (int row = 0; row < m_Store.Summary().Count(); ++row)
            m_Rows << m_Store.Summary().Text(row);
    }
    const QStringList& Rows() const { return m_Rows; }

private:
    const CResultsStore& m_Store;
    QStringList m_Rows;
    std::pair<int, int> m_Pending;
};

// Per summary group, messages and files as a walk over every file finds them.
struct CGroupCounts
{
    // All vectors are indexed by group number. A file adds at most one to a group here, however
    // many messages of that group it has.
    std::vector<int> messages;
    std::vector<int> files;
    std::vector<int> leftOutMessages; // allowed by the HTML profile, not deleted
    std::vector<int> leftOutFiles;
    // Spellings that differ in case share a group, so the folded form is kept. It does not matter
    // which message of the group wrote it last.
    std::vector<QString> leftOutText; // folded
};

// The counts as a walk over every file finds them.
CResultCounts Recount(const CResultsStore& store, CGroupCounts& groups)
{
    CResultCounts counts;
    // The result is compared as a whole with the store's own counts, so the setting has to be
    // carried over too.
    counts.profileOn = store.UseProfile();
    std::vector<int>& groupMessages = groups.messages;
    std::vector<int>& groupFiles = groups.files;
    // Sized anew on every call, as the number of groups grows when new texts are met. Groups that
    // no message uses now must still read 0.
    for (std::vector<int>* each :
         {&groups.messages, &groups.files, &groups.leftOutMessages, &groups.leftOutFiles})
        each->assign(store.Texts().GroupCount(), 0);
    groups.leftOutText.assign(store.Texts().GroupCount(), QString());
    for (CResultNode file : store.FileNodesInOrder()) {
        ++counts.files;
        int state = store.GetNodeState(file);
        ++counts.filesInState[state];
        std::vector<bool> met(groupMessages.size(), false);
        int worst = 0;
        // The first walk takes the rows of the tree, which are the shown messages. The second,
        // below, takes everything stored for the file.
        for (int row = 0; row < store.ChildCount(file); ++row) {
            const CStoredMessage& m = *store.Message(store.Child(file, row));
            ++counts.messagesOfKind[m.kind];
            // worst
            worst = std::max(worst, int(m.kind));
            // An error node has been counted by kind and raises the file's state, but its text
            // belongs to no summary group.
            if (m.flags & MessageFlag::ErrorNode)
                continue;
            const uint32_t group = store.Texts().Group(m.text);
            ++groupMessages[group];
            if (!met[group])
                ++groupFiles[group];
            met[group] = true;
        }
        std::vector<bool> leftOut(groupMessages.size(), false);
        for (const CStoredMessage& m : store.MessagesOf(file)) {
            // Hidden means stored, not deleted and not shown, whether a filter or the profile is
            // the reason.
            counts.hiddenMessages += !(m.flags & MessageFlag::Deleted) && !store.IsShown(m) ? 1 : 0;
            // The mask tests two flags at once. The result equals Profile when that flag is set
            // and Deleted is not, and differs when both or neither are set. Whether the profile is
            // on plays no part, so these counts hold in either setting.
            if ((m.flags & (MessageFlag::Profile | MessageFlag::Deleted)) != MessageFlag::Profile)
                continue;
            const uint32_t group = store.Texts().Group(m.text);
            ++counts.profileMessages;
            ++groups.leftOutMessages[group];
            groups.leftOutText[group] = FoldedText(store.TextOf(m));
            if (!leftOut[group])
                ++groups.leftOutFiles[group];
            leftOut[group] = true;
        }
        // State 0 stands for a file not checked and is passed over. Otherwise the state has to be
        // the highest kind among the rows, or Clean when there are none. For an info (3) and a
        // warning (4) that is 4.
        if (state != 0 && state != std::max(worst, int(Kind::Clean)))
            qWarning("file state %d, its messages say %d", state, worst);
    }
    return counts;
}
} // namespace

class TestResultsStore : public QObject
{
    Q_OBJECT
private slots:
    void messagesFollowTheDisplayOrder_data()
    {
        QTest::addColumn<QStringList>("displayed"); // in the order they are reported
        QTest::newRow("lines and columns")
            << QStringList{"[012,005] Warning: b", "[002,001] Error: a", "[012,004] Info: c"};
        // From 1000 on the padded numbers differ in width, so an order by number could part from
        // the order of the displayed texts. The latter is what the test asks for.
        QTest::newRow("past line 999")
            << QStringList{"[999,001] Warning: x", "[1000,001] Warning: x", "[001,1000] Error: y"};
        // A text without a location has no bracket, so its first letter is compared with the
        // brackets of the others.
        QTest::newRow("unlocated among located")
            << QStringList{"Warning: z", "[001,001] Error: a", "Error: b"};
        QTest::newRow("case and repeats") << QStringList{"[001,001] Warning: b", "[001,001] warning: B",
                                                         "[001,001] Warning: b", "[001,001] Warning: a"};
    }

    void messagesFollowTheDisplayOrder()
    {
        QFETCH(QStringList, displayed);
        CResultsStore store;
        const CResultNode file = store.AddFilePath(QStringLiteral("/site/a.htm"));
        QList<CTidyMessage> messages;
        for (const QString& text : displayed) {
            CTidyMessage m;
            // For "[012,005] Warning: b" the closing bracket is at 8. The seven characters after
            // the first split into 12 and 5, and the text starts at 10, past the bracket and its
            // blank.
            const qsizetype head = text.startsWith(u'[') ? text.indexOf(u']') : -1;
            if (head > 0) {
                const QStringList numbers = text.mid(1, head - 1).split(u',');
                m = Located(numbers[0].toInt(), numbers[1].toInt(), text.mid(head + 2));
            } else {
                m.Text = text;
            }
            // Makes sure that the message taken apart displays as the text it came from. Otherwise
            // the expected order would be built from other strings than the store sorts.
            QCOMPARE(m.DisplayText(), text);
            messages << m;
        }
        store.SetFileResults(file, Results(messages));
        QStringList expected = displayed;
        // A stable sort keeps texts that NameLess holds equal in the order they were reported, and
        // the store has to do the same.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& a, const QString& b) { return NameLess(a, b); });
        QCOMPARE(RowTexts(store, file), expected);
    }

    void stateFollowsTheShownMessages()
    {
        CResultsStore store;
        const CResultNode file = store.AddFilePath(QStringLiteral("C:\\a\\x.htm"));
        // State 0 is a file that has not been checked, which differs from Clean further down.
        QCOMPARE(store.GetNodeState(file), 0);
        store.SetFileResults(file, Results({Located(1, 1, "Info: i"), Located(2, 1, "Warning: w")}));
        QCOMPARE(store.GetNodeState(file), int(Kind::Warning));
        // AddFileResults keeps the two messages already there, so three rows follow.
        // SetFileResults would have replaced them.
        store.AddFileResults(file, Results({Located(3, 1, "Error: e")}));
        QCOMPARE(store.GetNodeState(file), int(Kind::Error));
        QCOMPARE(store.ChildCount(file), 3);
        QVERIFY(store.DeleteMessageNode(store.Child(file, 2)));
        QCOMPARE(store.GetNodeState(file), int(Kind::Warning));
        store.SetFilters(Filters({"Warning: w"}), true);
        QCOMPARE(store.GetNodeState(file), int(Kind::Info));
        store.SetFilters(Filters({"Warning: w", "Info: i"}), true);
        QCOMPARE(store.GetNodeState(file), int(Kind::Clean)); // checked, nothing shown
        // Empty results still mean that the file was checked, so the state is Clean and not 0.
        store.SetFileResults(file, CFileResults());
        QCOMPARE(store.GetNodeState(file), int(Kind::Clean));

        // A file that could not be read: its error node, never filtered, not in the summary.
        store.SetFileError(file, QStringLiteral("No such file or directory"));
        QCOMPARE(RowTexts(store, file), QStringList{"No such file or directory"});
        QVERIFY(store.IsErrorNode(store.Child(file, 0)));
        QCOMPARE(store.GetNodeState(file), int(Kind::Error));
        // The filter names the exact text of the error node and still must not hide it.
        store.SetFilters(Filters({"No such file or directory"}), true);
        QCOMPARE(store.ChildCount(file), 1);
        QCOMPARE(store.Summary().Count(), 3); // the texts met before, no error text
        // Clearing takes the file back to unchecked, with state 0, and removes its error node too.
        store.ClearFileNode(file);
        QCOMPARE(store.ChildCount(file), 0);
        QCOMPARE(store.GetNodeState(file), 0);
        // Folders carry no state and take no messages.
        store.SetFileResults(store.Parent(file), Results({Located(1, 1, "Error: e")}));
        QCOMPARE(store.GetNodeState(store.Parent(file)), 0);
        QCOMPARE(store.ChildCount(store.Parent(file)), 1);
    }

    // Ticking hides at once, un-ticking brings back exactly what was there, turning the
    // list's use off shows everything; the summary lists what is shown again.
    void filtersApplyLive()
    {
        CResultsStore store;
        const CResultNode a = store.AddFilePath(QStringLiteral("/s/a.htm"));
        const CResultNode b = store.AddFilePath(QStringLiteral("/s/b.htm"));
        // Set before any results arrive, so the messages have to be filtered on their way in, not
        // just when the list changes.
        store.SetFilters(Filters({"Warning: hidden"}), true);
        store.Summary().ResetWithHeader();
        store.SetFileResults(a, Results({Located(1, 1, "Warning: hidden"), Located(2, 1, "Error: e"),
                                         Located(3, 1, "Warning: hidden")}));
        store.SetFileResults(b, Results({Located(1, 1, "Warning: hidden")}));
        QCOMPARE(RowTexts(store, a), QStringList{"[002,001] Error: e"});
        QCOMPARE(store.GetNodeState(b), int(Kind::Clean));
        // Two messages in the first file and one in the second.
        QCOMPARE(store.Counts().hiddenMessages, 3);
        QCOMPARE(store.Summary().Count(), 2); // the header and "Error: e"

        // The same list with its use switched off. The hidden messages were kept in the store, so
        // they return to their places by line.
        store.SetFilters(Filters({"Warning: hidden"}), false);
        QCOMPARE(RowTexts(store, a), (QStringList{"[001,001] Warning: hidden", "[002,001] Error: e",
                                                  "[003,001] Warning: hidden"}));
        QCOMPARE(store.GetNodeState(b), int(Kind::Warning));
        QCOMPARE(store.Counts().hiddenMessages, 0);
        QCOMPARE(store.Summary().Count(), 3);
        // Row 0 is the header, so a text that was found lies above 0. The row number is used again
        // below, which works because hiding a text does not take its row out of the summary.
        const int row = store.Summary().RowOf("Warning: hidden");
        QVERIFY(row > 0);
        QCOMPARE(store.GroupMessages(store.Summary().GroupAt(row)), 3);
        QCOMPARE(store.GroupFiles(store.Summary().GroupAt(row)), 2);

        // Hidden again: the summary keeps the text it met, counted as shown nowhere.
        store.SetFilters(Filters({"Warning: hidden", "Error: e"}), true);
        QCOMPARE(store.ChildCount(a), 0);
        QCOMPARE(store.GetNodeState(a), int(Kind::Clean));
        QCOMPARE(store.Summary().Count(), 3);
        QCOMPARE(store.GroupMessages(store.Summary().GroupAt(row)), 0);
        QCOMPARE(store.GroupFiles(store.Summary().GroupAt(row)), 0);
    }

    void ignoreTextDeletesThatTextOnly()
    {
        CResultsStore store;
        const CResultNode a = store.AddFilePath(QStringLiteral("/s/a.htm"));
        const CResultNode b = store.AddFilePath(QStringLiteral("/s/b.htm"));
        store.SetFileResults(a, Results({Located(1, 1, "Error: x"), Located(2, 1, "Warning: w")}));
        store.SetFileResults(b, Results({Located(1, 1, "Error: x"), Located(2, 1, "error: X")}));
        const int items = store.Summary().Count();
        // Deletion goes by the exact spelling, so "error: X" stays although the summary treats
        // both spellings as one text.
        const CResultNode left = store.IgnoreText(QStringLiteral("Error: x"));
        QCOMPARE(RowTexts(store, a), QStringList{"[002,001] Warning: w"});
        QCOMPARE(RowTexts(store, b), QStringList{"[002,001] error: X"});
        // The node returned is one that still exists, here the row that moved up into the deleted
        // one's place in the second file.
        QCOMPARE(store.NodeText(left), QStringLiteral("[002,001] error: X"));
        QCOMPARE(store.GetNodeState(a), int(Kind::Warning));
        QCOMPARE(store.Summary().Count(), items);
        // Deleted messages stay gone whatever the filters do.
        store.SetFilters(Filters({"Warning: w"}), true);
        store.SetFilters(Filters({}), true);
        QCOMPARE(RowTexts(store, a), QStringList{"[002,001] Warning: w"});
        // A text the store has not met deletes nothing and gives a null node.
        QVERIFY(store.IgnoreText(QStringLiteral("Info: never met")).IsNull());
    }

    void summaryListsEachTextOnceWithItsFirstKind()
    {
        CResultsStore store;
        const CResultNode a = store.AddFilePath(QStringLiteral("/s/a.htm"));
        store.SetFileResults(a, Results({Located(2, 1, "Warning: b"), Located(1, 1, "Error: a Info")}));
        // Before any Tidy All there is no header: the first text is row 0.
        QCOMPARE(store.Summary().Text(0), QStringLiteral("Error: a Info"));
        // Only the header is left, although the file still holds its messages. The summary fills
        // again as results come in.
        store.Summary().ResetWithHeader();
        QCOMPARE(store.Summary().Count(), 1);
        QCOMPARE(store.Summary().Text(0), QString::fromUtf8(Str::SummaryHeader));
        // Met in the report's order: the first of the two spellings wins, with its kind.
        CFileResults results;
        // The kinds are given by hand and differ, so that the checks below can tell which of the
        // two messages set the row's kind.
        results.Add(Located(9, 1, "error: A Info"), Kind::Error);
        results.Add(Located(1, 1, "Error: a Info"), Kind::Info);
        store.SetFileResults(a, std::move(results));
        QCOMPARE(store.Summary().Count(), 2);
        QCOMPARE(store.Summary().Text(1), QStringLiteral("error: A Info"));
        QCOMPARE(store.Summary().Kind(1), int(Kind::Error));
        // Both spellings count towards the one group, although the row shows just one of them.
        QCOMPARE(store.GroupMessages(store.Summary().GroupAt(1)), 2);
        // The row is found whatever the case of the text, and takes over the spelling of the
        // stored text passed second. Find can be dereferenced because that spelling was stored
        // with the results above.
        QVERIFY(store.Summary().Replace("ERROR: a info", *store.Texts().Find(QStringLiteral("Error: a Info")),
                                        Kind::Info));
        QCOMPARE(store.Summary().Text(1), QStringLiteral("Error: a Info"));
        QVERIFY(store.Summary().Remove(QStringLiteral("error: a info")));
        QCOMPARE(store.Summary().Count(), 1);
    }

    // A real run's records keep, in the store, libtidy's key, the arguments and the bytes of
    // the text checked that show source marks: from the message's column to the next line.
    void recordsKeepTheirKeyAndPlace()
    {
        const QByteArray text = "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n"
                                "<p\tfoo=\"1\">x</p>\n</body>\n</html>\n";
        const CCheckResult result = RunCheck({QStringLiteral("page.html"), text, false}, QString());
        CResultsStore store;
        const CResultNode file = store.AddFilePath(QStringLiteral("/s/page.html"));
        // The result passes through the report form first, so key, arguments and range have to
        // survive both conversions.
        store.SetFileResults(file, FileResultsOf(FileReportOf(result, {})));
        CResultNode foo;
        for (int row = 0; row < store.ChildCount(file); ++row) {
            // Looked up by the quoted attribute name, because the page may give other messages and
            // their number is not fixed here.
            if (store.MessageOf(store.Child(file, row)).Text.contains(QStringLiteral("\"foo\"")))
                foo = store.Child(file, row);
        }
        // Stops the test before a null node is used to fetch a message.
        QVERIFY(foo);
        const CStoredMessage& message = *store.Message(foo);
        QCOMPARE(store.KeyOf(message), QByteArray("PROPRIETARY_ATTRIBUTE"));
        QVERIFY(store.ArgumentsOf(message).contains(QStringLiteral("foo")));
        QVERIFY(message.HasRange());
        const qsizetype line = text.indexOf("<p\t");
        // charColumn counts from 1, hence the - 1 to get a byte offset from the start of the line.
        QCOMPARE(qsizetype(message.start), line + message.charColumn - 1);
        QCOMPARE(qsizetype(message.end), text.indexOf('\n', line) + 1);
    }

    // Random changes of every kind: the signals keep a view's rows equal to the store's, and
    // the counts kept along the way (and the stale files, in the tree's order) equal a count
    // from scratch.
    void countsAndRowsStayTrue()
    {
        CResultsStore store;
        CShadowRows shadow(store);
        store.AddObserver(&shadow);
        CShadowSummary summary(store);
        store.AddObserver(&summary);
        // A fixed seed makes every run take the same steps, so the step number printed on failure
        // can be reached again.
        QRandomGenerator random(22);
        // Two of the texts differ in case alone, so they share a group while filters and Ignore
        // All treat them apart. The paths cover several roots and a nested folder.
        const QStringList texts{"Warning: a", "Error: b", "Info: c", "warning: A", "Error: d"};
        const QStringList names{"/s/a.htm", "/s/b.htm", "/s/t/c.htm", "/u/d.htm", "C:\\w\\e.htm"};
        for (int step = 0; step < 400; ++step) {
            const QList<CResultNode> files = store.FileNodesInOrder();
            const CResultNode file =
                files.isEmpty() ? CResultNode() : files[random.bounded(int(files.size()))];
            // Without files the one choice is 0, which adds a path. All other operations need a
            // file. With files the range is 0 to 10, and 10 falls to the default case.
            const int op = random.bounded(files.isEmpty() ? 1 : 11);
            switch (op) {
            case 0:
                store.AddFilePath(names[random.bounded(int(names.size()))]);
                break;
            case 1:
            case 2: {
                CFileResults results;
                for (int i = random.bounded(6); i > 0; --i) {
                    const QString& text = texts[random.bounded(int(texts.size()))];
                    // Line numbers run from 0 to 3, so places often coincide and the order among
                    // equal ones gets tested too.
                    results.Add(Located(random.bounded(4), 1, text), MessageKind(text));
                    if (random.bounded(3) == 0)
                        results.MarkLast(MessageFlag::Profile);
                }
                // The results are copied in one branch and moved in the other. They are not used
                // after either.
                if (random.bounded(2))
                    store.SetFileResults(file, results);
                else
                    store.AddFileResults(file, std::move(results));
                break;
            }
            case 3:
                if (store.ChildCount(file) > 0)
                    store.DeleteMessageNode(store.Child(file, random.bounded(store.ChildCount(file))));
                break;
            case 4: {
                QStringList filtered;
                for (const QString& text : texts) {
                    if (random.bounded(3) == 0)
                        filtered << text;
                }
                // In about one step of four the list is set but not used, so its entries must hide
                // nothing.
                store.SetFilters(Filters(filtered), random.bounded(4) != 0);
                break;
            }
            case 5:
                store.IgnoreText(texts[random.bounded(int(texts.size()))]);
                break;
            case 6:
                if (random.bounded(4) == 0)
                    store.DropFilesInStates({Kind::Clean, Kind::Info}, {});
                else
                    store.DeleteFileNode(file);
                break;
            case 7:
                // Clearing everything is kept rare, so that the store has time to grow between
                // such steps.
                if (random.bounded(8) == 0)
                    store.ClearFileList();
                else if (random.bounded(2))
                    store.DeleteFolderNode(store.Parent(file), {});
                else
                    store.SetFileError(file, QStringLiteral("Permission denied"));
                break;
            case 8:
                if (random.bounded(3) == 0)
                    store.Summary().ResetWithHeader(); // Tidy All
                else
                    store.SetUseProfile(!store.UseProfile());
                break;
            case 9:
                // The flag is set twice as often as it is cleared, so there are usually some stale
                // files to compare.
                store.SetStale(file, random.bounded(3) != 0);
                break;
            default:
                store.ClearFileNode(file);
                break;
            }
            // Compared after every step, so a wrong signal is tied to the operation that sent it.
            QVERIFY2(shadow.Shadow() == shadow.Actual(), qPrintable(QString::number(step)));
            // The files in tree order, filtered by their flag, serve as reference. The store's own
            // list must match in order as well as in content.
            QList<CResultNode> stale = store.FileNodesInOrder();
            stale.removeIf([&store](CResultNode f) { return !store.IsStale(f); });
            QCOMPARE(store.StaleFiles(), stale);
            QCOMPARE(store.CountStale(), stale.size());
            QStringList summaryRows;
            for (int row = 0; row < store.Summary().Count(); ++row)
                summaryRows << store.Summary().Text(row);
            QCOMPARE(summary.Rows(), summaryRows);
            CGroupCounts groups;
            const CResultCounts recounted = Recount(store, groups);
            const std::vector<int>& groupMessages = groups.messages;
            const std::vector<int>& groupFiles = groups.files;
            // The whole struct is compared, while the message prints both sides, with the hidden
            // counts apart.
            QVERIFY2(recounted == store.Counts(),
                     qPrintable(QStringLiteral("step %1: %2 hidden %3, kept %4 hidden %5")
                                    .arg(step)
                                    .arg(recounted.Text())
                                    .arg(recounted.hiddenMessages)
                                    .arg(store.Counts().Text())
                                    .arg(store.Counts().hiddenMessages)));
            for (uint32_t group = 0; group < groupMessages.size(); ++group) {
                QCOMPARE(store.GroupMessages(group), groupMessages[group]);
                QCOMPARE(store.GroupFiles(group), groupFiles[group]);
                QCOMPARE(store.LeftOutMessages(group), groups.leftOutMessages[group]);
                QCOMPARE(store.LeftOutFiles(group), groups.leftOutFiles[group]);
            }
            // The profile's section: each group it hides messages of, once, sorted, after its
            // header; none while it is off or before Tidy All.
            QStringList leftOut;
            for (uint32_t group = 0; group < groupMessages.size(); ++group) {
                if (groups.leftOutMessages[group] > 0 && store.UseProfile() && store.Summary().HasHeader())
                    leftOut << groups.leftOutText[group];
            }
            QStringList listed;
            QStringList listedAsShown;
            // This is -1 when the section is absent. The header itself counts as a left-out row,
            // so the loop skips it by its index.
            const qsizetype at = summaryRows.indexOf(QString::fromUtf8(Str::SummaryLeftOutHeader));
            for (int row = 0; row < store.Summary().Count(); ++row) {
                if (store.Summary().IsLeftOut(row) && row != at) {
                    QVERIFY(store.Summary().LeftOutGroupAt(row) >= 0);
                    QVERIFY(!store.Summary().IsItem(row));
                    // Compared folded, because the row may show another spelling than the one the
                    // recount met last.
                    listed << FoldedText(store.Summary().Text(row));
                    listedAsShown << store.Summary().Text(row);
                }
            }
            // The header must be there exactly when there is at least one group to list.
            QCOMPARE(at < 0, leftOut.isEmpty());
            // The order is checked on the rows as shown, before anything is sorted. The two sorts
            // below just line up lists gathered in different orders. As lists they also reveal a
            // group shown twice.
            QVERIFY(std::is_sorted(listedAsShown.begin(), listedAsShown.end(), FoldedLess));
            std::sort(listed.begin(), listed.end());
            std::sort(leftOut.begin(), leftOut.end());
            QCOMPARE(listed, leftOut);
        }
        // Both observers are destroyed before the store, since they were declared after it. Taking
        // them out first leaves the store no pointer to an object that is gone.
        store.RemoveObserver(&summary);
        store.RemoveObserver(&shadow);
    }
};

// Gives the tests a QCoreApplication but no GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestResultsStore)
#include "tst_resultsstore.moc"
