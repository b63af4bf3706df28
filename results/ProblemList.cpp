#include "results/ProblemList.h"

#include "core/Collation.h"
#include "core/PathCodec.h"
#include "engine/TidyMessage.h"
#include "results/ResultsStore.h"

#include <QStringList>
#include <algorithm>
#include <numeric>

CProblemList::CProblemList(const CResultsStore& store) : m_Store(store) {}

void CProblemList::Rebuild()
{
    m_Rows.clear();
    QStringList paths;
    const QList<CResultNode> files = m_Store.FileNodesInOrder(&paths);
    m_Paths.assign(paths.begin(), paths.end());
    for (qsizetype rank = 0; rank < files.size(); ++rank) {
        const CResultNode file = files[rank];
        const int count = m_Store.ChildCount(file);
        for (int row = 0; row < count; ++row) {
            const CResultNode node = m_Store.Child(file, row);
            const CStoredMessage* message = m_Store.Message(node);
            if (message == nullptr)
                continue;
            m_Rows.push_back({file.node, node.MessageIndex(), uint32_t(rank), message->text, message->line,
                              message->column, message->key, message->kind});
        }
    }
    Order();
}

void CProblemList::Sort(int column, bool descending)
{
    if (column == m_SortColumn && descending == m_Descending)
        return;
    m_SortColumn = column >= 0 && column < ColumnCount ? column : -1;
    m_Descending = descending;
    Order();
}

void CProblemList::SetFilter(const CFilter& filter)
{
    if (filter == m_Filter)
        return;
    m_Filter = filter;
    Narrow();
}

std::vector<uint32_t> CProblemList::TextRanks() const
{
    const CTextPool& texts = m_Store.Texts();
    std::vector<uint32_t> ids(texts.Size());
    std::iota(ids.begin(), ids.end(), 0U);
    std::stable_sort(ids.begin(), ids.end(),
                     [&](uint32_t a, uint32_t b) { return NameLess(texts.Text(a), texts.Text(b)); });
    std::vector<uint32_t> ranks(ids.size());
    for (uint32_t i = 0; i < ids.size(); ++i)
        ranks[ids[i]] = i;
    return ranks;
}

QString CProblemList::KeyText(uint32_t key) const
{
    return key == 0 ? QString() : m_Store.Names().Text(key - 1);
}

std::vector<uint32_t> CProblemList::KeyRanks() const
{
    // The keys the rows have (the names hold the messages' arguments too, many more).
    std::vector<uint32_t> keys;
    std::vector<uint8_t> seen(m_Store.Names().Size() + 1, 0);
    for (const CRow& row : m_Rows) {
        if (!seen[row.key]) {
            seen[row.key] = 1;
            keys.push_back(row.key);
        }
    }
    std::sort(keys.begin(), keys.end(), [&](uint32_t a, uint32_t b) { return KeyText(a) < KeyText(b); });
    std::vector<uint32_t> ranks(seen.size(), 0);
    for (uint32_t i = 0; i < keys.size(); ++i)
        ranks[keys[i]] = i;
    return ranks;
}

void CProblemList::Order()
{
    const auto count = uint32_t(m_Rows.size());
    m_Order.resize(count);
    if (m_SortColumn < 0) {
        std::iota(m_Order.begin(), m_Order.end(), 0U);
        Narrow();
        return;
    }
    std::vector<uint32_t> ranks;
    if (m_SortColumn == TextColumn)
        ranks = TextRanks();
    else if (m_SortColumn == KeyColumn)
        ranks = KeyRanks();
    // One 64-bit number a row: the column's value above, the row's place in the tree's order
    // below, so that equal values keep that order whichever way the column is sorted.
    std::vector<uint64_t> keys(count);
    for (uint32_t i = 0; i < count; ++i) {
        const CRow& row = m_Rows[i];
        uint32_t value = 0;
        switch (m_SortColumn) {
        case FileColumn:
            value = row.fileRank;
            break;
        case LineColumn:
            value = uint32_t(row.line);
            break;
        case ColumnColumn:
            value = uint32_t(row.column);
            break;
        case KindColumn:
            value = row.kind;
            break;
        case KeyColumn:
            value = ranks[row.key];
            break;
        default:
            value = ranks[row.text];
            break;
        }
        if (m_Descending)
            value = ~value;
        keys[i] = (uint64_t(value) << 32) | i;
    }
    std::sort(keys.begin(), keys.end());
    for (uint32_t i = 0; i < count; ++i)
        m_Order[i] = uint32_t(keys[i]);
    Narrow();
}

void CProblemList::Narrow()
{
    // What the search matches is decided once a text, key and file, not once a row.
    const QString& needle = m_Filter.search;
    const bool search = !needle.isEmpty();
    const uint32_t names = m_Store.Names().Size() + 1;
    std::vector<uint8_t> textMatches;
    std::vector<int8_t> keyMatches; // -1: not looked at yet
    std::vector<uint8_t> fileMatches;
    if (search) {
        const CTextPool& texts = m_Store.Texts();
        textMatches.resize(texts.Size());
        for (uint32_t id = 0; id < texts.Size(); ++id)
            textMatches[id] = texts.Text(id).contains(needle, Qt::CaseInsensitive);
        keyMatches.assign(names, -1);
        keyMatches[0] = 0;
        fileMatches.resize(m_Paths.size());
        for (size_t rank = 0; rank < m_Paths.size(); ++rank)
            fileMatches[rank] = DisplayPath(m_Paths[rank]).contains(needle, Qt::CaseInsensitive);
    }
    int64_t keyId = -1; // with keyOnly: the key's id, or none of the store's
    if (m_Filter.keyOnly) {
        if (m_Filter.key.isEmpty())
            keyId = 0;
        else if (const std::optional<uint32_t> id = m_Store.Names().Find(QString::fromLatin1(m_Filter.key)))
            keyId = int64_t(*id) + 1;
    }
    m_View.clear();
    m_KindCounts.fill(0);
    std::vector<int> perKey(names, 0);
    for (uint32_t index : m_Order) {
        const CRow& row = m_Rows[index];
        if ((m_Filter.errorsOnly && row.kind != Kind::Error) ||
            (m_Filter.file != 0 && row.file != m_Filter.file) ||
            (m_Filter.keyOnly && int64_t(row.key) != keyId))
            continue;
        if (search && !textMatches[row.text] && !fileMatches[row.fileRank]) {
            int8_t& key = keyMatches[row.key];
            if (key < 0)
                key = KeyText(row.key).contains(needle, Qt::CaseInsensitive) ? 1 : 0;
            if (key == 0)
                continue;
        }
        m_View.push_back(index);
        ++m_KindCounts[std::min<size_t>(row.kind, m_KindCounts.size() - 1)];
        ++perKey[row.key];
    }
    m_KeyCounts.clear();
    for (uint32_t id = 0; id < perKey.size(); ++id)
        if (perKey[id] > 0)
            m_KeyCounts.emplace_back(KeyText(id).toLatin1(), perKey[id]);
    std::sort(m_KeyCounts.begin(), m_KeyCounts.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
}

const CProblemList::CRow* CProblemList::RowAt(int row) const
{
    return row >= 0 && row < int(m_View.size()) ? &m_Rows[m_View[row]] : nullptr;
}

CResultNode CProblemList::Node(int row) const
{
    const CRow* r = RowAt(row);
    return r ? CResultNode::OfMessage(r->file, r->message) : CResultNode();
}

CResultNode CProblemList::LiveNode(int row) const
{
    const CResultNode node = Node(row);
    const CStoredMessage* message = node ? m_Store.Message(node) : nullptr;
    const CRow* r = RowAt(row);
    if (message == nullptr || message->text != r->text || message->line != r->line ||
        message->column != r->column || message->kind != r->kind || !m_Store.IsShown(*message))
        return {};
    return node;
}

int CProblemList::RowOf(CResultNode message) const
{
    if (!message.IsMessage())
        return -1;
    for (size_t row = 0; row < m_View.size(); ++row) {
        const CRow& r = m_Rows[m_View[row]];
        if (r.file == message.node && r.message == message.MessageIndex())
            return int(row);
    }
    return -1;
}

const QString& CProblemList::FilePath(int row) const
{
    static const QString none;
    if (row < 0 || row >= int(m_View.size()))
        return none;
    return m_Paths[m_Rows[m_View[row]].fileRank];
}
