// SPDX-License-Identifier: MIT
#include "results/ResultsStore.h"

#include "filters/FilterList.h"
#include "results/ResultsStoreNodes.h"

#include <algorithm>

CResultsStore::CResultsStore() : m_Summary(m_Texts, m_Observers)
{
    m_Nodes.push_back(std::make_unique<CNode>()); // the root
    m_Filters = std::make_unique<CFilterList>();
}

CResultsStore::~CResultsStore() = default;

void CResultsStore::AddObserver(IResultsObserver* observer)
{
    m_Observers.push_back(observer);
}

void CResultsStore::RemoveObserver(IResultsObserver* observer)
{
    std::erase(m_Observers, observer);
}

CResultsStore::CNode* CResultsStore::NodeOf(NodeId id) const
{
    return id < m_Nodes.size() ? m_Nodes[id].get() : nullptr;
}

CResultsStore::CFile* CResultsStore::FileOf(CResultNode node) const
{
    const CNode* n = node.node != 0 ? NodeOf(node.node) : nullptr;
    return n ? n->file.get() : nullptr;
}

// ---- Reading the tree

int CResultsStore::GetNodeKind(CResultNode node) const
{
    if (node.IsMessage())
        return Message(node) ? NodeKind::Message : 0;
    const CNode* n = node.node != 0 ? NodeOf(node.node) : nullptr;
    return n ? n->kind : 0;
}

const CStoredMessage* CResultsStore::Message(CResultNode node) const
{
    const CFile* file = node.IsMessage() ? FileOf(node) : nullptr;
    if (file == nullptr || node.MessageIndex() >= file->messages.size())
        return nullptr;
    return &file->messages[node.MessageIndex()];
}

CTidyMessage CResultsStore::MessageOf(CResultNode node) const
{
    CTidyMessage message;
    if (const CStoredMessage* m = Message(node)) {
        message.Line = m->line;
        message.Column = m->column;
        message.Text = TextOf(*m);
    }
    return message;
}

QString CResultsStore::NodeText(CResultNode node) const
{
    if (node.IsMessage()) {
        const CStoredMessage* m = Message(node);
        return m ? MessageOf(node).DisplayText() : QString();
    }
    const CNode* n = node.node != 0 ? NodeOf(node.node) : nullptr;
    return n ? n->text : QString();
}

QString CResultsStore::Label(CResultNode node) const
{
    const CNode* n = node.IsMessage() || node.node == 0 ? nullptr : NodeOf(node.node);
    if (n && !n->label.isNull())
        return n->label;
    return NodeText(node);
}

int CResultsStore::GetNodeState(CResultNode node) const
{
    if (node.IsMessage()) {
        const CStoredMessage* m = Message(node);
        return m ? m->kind : 0;
    }
    const CNode* n = node.node != 0 ? NodeOf(node.node) : nullptr;
    if (n == nullptr)
        return 0;
    if (n->kind == NodeKind::Message)
        return Kind::Error; // a folder's error
    return n->file ? n->file->state : 0;
}

bool CResultsStore::IsErrorNode(CResultNode node) const
{
    if (node.IsMessage()) {
        const CStoredMessage* m = Message(node);
        return m && (m->flags & MessageFlag::ErrorNode);
    }
    return GetNodeKind(node) == NodeKind::Message;
}

CResultNode CResultsStore::Parent(CResultNode node) const
{
    if (node.IsMessage())
        return Message(node) ? CResultNode{node.node} : CResultNode{};
    const CNode* n = node.node != 0 ? NodeOf(node.node) : nullptr;
    return n ? CResultNode{n->parent} : CResultNode{};
}

int CResultsStore::ChildCount(CResultNode node) const
{
    if (node.IsMessage())
        return 0;
    const CNode* n = NodeOf(node.node);
    if (n == nullptr)
        return 0;
    return n->file ? int(n->file->shown.size()) : int(n->children.size());
}

CResultNode CResultsStore::Child(CResultNode node, int row) const
{
    const CNode* n = node.IsMessage() ? nullptr : NodeOf(node.node);
    if (n == nullptr || row < 0)
        return {};
    if (n->file)
        return row < int(n->file->shown.size()) ? CResultNode::OfMessage(node.node, n->file->shown[row])
                                                : CResultNode{};
    if (row >= int(n->children.size()))
        return {};
    m_Nodes[n->children[row]]->rowHint = row;
    return {n->children[row]};
}

int CResultsStore::NodeRow(NodeId id) const
{
    const CNode* n = NodeOf(id);
    if (n == nullptr || id == 0)
        return -1;
    const std::vector<NodeId>& siblings = m_Nodes[n->parent]->children;
    if (n->rowHint < int(siblings.size()) && siblings[n->rowHint] == id)
        return n->rowHint;
    // Siblings are sorted by text: the node is among those of its text.
    for (int row = ChildBound(n->parent, n->text, false); row < int(siblings.size()); ++row) {
        if (siblings[row] == id) {
            n->rowHint = row;
            return row;
        }
    }
    return -1;
}

int CResultsStore::RowOf(CResultNode node) const
{
    if (!node.IsMessage())
        return NodeRow(node.node);
    const CFile* file = FileOf(node);
    if (file == nullptr)
        return -1;
    const auto found = std::lower_bound(file->shown.begin(), file->shown.end(), node.MessageIndex());
    return found != file->shown.end() && *found == node.MessageIndex() ? int(found - file->shown.begin())
                                                                       : -1;
}

const std::vector<CStoredMessage>& CResultsStore::MessagesOf(CResultNode file) const
{
    static const std::vector<CStoredMessage> none;
    const CFile* f = file.IsMessage() ? nullptr : FileOf(file);
    return f ? f->messages : none;
}

QByteArray CResultsStore::KeyOf(const CStoredMessage& message) const
{
    return message.key == 0 ? QByteArray() : m_Names.Text(message.key - 1).toLatin1();
}

QStringList CResultsStore::ArgumentsOf(const CStoredMessage& message) const
{
    return message.arguments == 0 ? QStringList()
                                  : m_Names.Text(message.arguments - 1).split(kArgumentSeparator);
}

bool CResultsStore::IsShown(const CStoredMessage& message) const
{
    if (message.flags & (MessageFlag::Deleted | MessageFlag::HiddenByRun))
        return false;
    if (m_UseProfile && (message.flags & MessageFlag::Profile))
        return false;
    return (message.flags & MessageFlag::ErrorNode) || !m_Filtered[message.text];
}

int CResultsStore::NodeCount() const
{
    int count = 0;
    for (const auto& node : m_Nodes) {
        if (node)
            count += node->file ? int(node->file->shown.size()) : int(node->children.size());
    }
    return count;
}

QByteArray CResultsStore::CheckedDigest(CResultNode file) const
{
    const CFile* f = file.IsMessage() ? nullptr : FileOf(file);
    return f ? f->checked : QByteArray();
}

void CResultsStore::SetCheckedDigest(CResultNode file, const QByteArray& digest)
{
    if (CFile* f = file.IsMessage() ? nullptr : FileOf(file))
        f->checked = digest;
}

bool CResultsStore::IsStale(CResultNode file) const
{
    const CFile* f = file.IsMessage() ? nullptr : FileOf(file);
    return f && f->stale;
}

int CResultsStore::Origin(CResultNode file) const
{
    const CFile* f = file.IsMessage() ? nullptr : FileOf(file);
    return f ? int(f->origin) : int(FileOrigin::Checked);
}

void CResultsStore::NoteFileMarks(NodeId id, CFile& file, bool stale, int origin)
{
    if (file.stale == stale && file.origin == origin)
        return;
    if (stale)
        m_Stale.insert(id);
    else
        m_Stale.erase(id);
    file.stale = stale;
    file.origin = uint8_t(origin);
    Notify([id](IResultsObserver& o) { o.FileMarksChanged(id); });
    TellCounts();
}

void CResultsStore::SetStale(CResultNode file, bool stale)
{
    if (CFile* f = file.IsMessage() ? nullptr : FileOf(file))
        NoteFileMarks(file.node, *f, stale, f->origin);
}

void CResultsStore::SetOrigin(CResultNode file, int origin)
{
    if (CFile* f = file.IsMessage() ? nullptr : FileOf(file))
        NoteFileMarks(file.node, *f, f->stale, origin);
}

QList<CResultNode> CResultsStore::StaleFiles() const
{
    // Each placed by its rows from the top: walking every file of a long list for the few
    // changed would cost more than the rest of re-checking them.
    std::vector<std::pair<std::vector<int>, NodeId>> placed;
    placed.reserve(m_Stale.size());
    for (NodeId id : m_Stale) {
        std::vector<int> rows;
        for (NodeId n = id; n != 0; n = m_Nodes[n]->parent)
            rows.push_back(NodeRow(n));
        std::reverse(rows.begin(), rows.end());
        placed.emplace_back(std::move(rows), id);
    }
    std::sort(placed.begin(), placed.end());
    QList<CResultNode> stale;
    stale.reserve(qsizetype(placed.size()));
    for (const auto& [rows, id] : placed)
        stale << CResultNode{id};
    return stale;
}

// ---- Messages

uint32_t CResultsStore::Intern(const QString& text)
{
    const uint32_t id = m_Texts.Intern(text);
    if (id >= m_Filtered.size())
        m_Filtered.push_back(m_UseFilters && m_Filters->IsFiltered(text) ? 1 : 0);
    const size_t groups = m_Texts.GroupCount();
    if (m_GroupMessages.size() < groups) {
        m_GroupMessages.resize(groups, 0);
        m_GroupFiles.resize(groups, 0);
        m_GroupStamp.resize(groups, 0);
        m_LeftOutMessages.resize(groups, 0);
        m_LeftOutFiles.resize(groups, 0);
        m_LeftOutStamp.resize(groups, 0);
    }
    return id;
}

void CResultsStore::TakeResults(CFileResults& results, std::vector<CStoredMessage>& into)
{
    results.Finish();
    // The texts the messages show, interned once each; a key's or an argument's only when a
    // message shows it as its text too.
    std::vector<uint32_t> ids(results.TextCount(), 0);
    std::vector<bool> shownText(results.TextCount(), false);
    for (const CStoredMessage& message : results.m_Messages)
        shownText[message.text] = true;
    for (uint32_t local = 0; local < ids.size(); ++local) {
        if (shownText[local])
            ids[local] = Intern(results.TextAt(local));
    }
    // Keys and arguments (ids from 1 into the same list) go to a pool of their own, which no
    // filter or summary looks at.
    std::vector<uint32_t> names(results.TextCount(), 0);
    const auto name = [&](uint32_t local) {
        if (local == 0)
            return 0U;
        uint32_t& id = names[local - 1];
        if (id == 0)
            id = m_Names.Intern(results.TextAt(local - 1)) + 1;
        return id;
    };
    into = std::move(results.m_Messages);
    for (CStoredMessage& message : into) {
        message.text = ids[message.text];
        message.key = name(message.key);
        message.arguments = name(message.arguments);
    }
}

std::vector<uint32_t> CResultsStore::ShownOf(const std::vector<CStoredMessage>& messages) const
{
    std::vector<uint32_t> shown;
    shown.reserve(messages.size());
    for (uint32_t i = 0; i < messages.size(); ++i) {
        if (IsShown(messages[i]))
            shown.push_back(i);
    }
    return shown;
}

int CResultsStore::StateOf(const CFile& file) const
{
    if (!file.checkedOnce)
        return 0;
    int state = Kind::Clean;
    for (uint32_t i : file.shown)
        state = std::max(state, int(file.messages[i].kind));
    return state;
}

// Adds (sign 1) or takes away (-1) what the file counts for: itself by its state, its shown
// messages by kind and by summary group, the rest as hidden.
void CResultsStore::Count(const CFile& file, int sign)
{
    m_Counts.files += sign;
    m_Counts.filesInState[std::clamp(file.state, 0, 5)] += sign;
    ++m_Stamp;
    for (uint32_t i : file.shown) {
        const CStoredMessage& m = file.messages[i];
        m_Counts.messagesOfKind[std::clamp(int(m.kind), 0, 5)] += sign;
        if (m.flags & MessageFlag::ErrorNode)
            continue;
        const uint32_t group = m_Texts.Group(m.text);
        m_GroupMessages[group] += sign;
        if (m_GroupStamp[group] != m_Stamp) {
            m_GroupStamp[group] = m_Stamp;
            m_GroupFiles[group] += sign;
        }
    }
    const auto alive = std::count_if(file.messages.begin(), file.messages.end(), [](const CStoredMessage& m) {
        return !(m.flags & MessageFlag::Deleted);
    });
    m_Counts.hiddenMessages += sign * int(alive - qsizetype(file.shown.size()));
    for (const CStoredMessage& m : file.messages) {
        if ((m.flags & (MessageFlag::Profile | MessageFlag::Deleted)) != MessageFlag::Profile)
            continue;
        m_Counts.profileMessages += sign;
        const uint32_t group = m_Texts.Group(m.text);
        const int before = m_LeftOutMessages[group];
        m_LeftOutMessages[group] += sign;
        if (m_LeftOutStamp[group] != m_Stamp) {
            m_LeftOutStamp[group] = m_Stamp;
            m_LeftOutFiles[group] += sign;
        }
        if ((before == 0) != (m_LeftOutMessages[group] == 0))
            m_LeftOutChanges.push_back({m.text, m.kind});
    }
}

// Settled once a change is whole: a file checked again takes away its messages before it
// counts them again, which would otherwise take the rows away and bring them back.
void CResultsStore::SettleLeftOut()
{
    for (const CLeftOutChange& change : m_LeftOutChanges) {
        const uint32_t group = m_Texts.Group(change.text);
        if (m_LeftOutMessages[group] > 0)
            m_Summary.IncludeLeftOut(change.text, change.kind);
        else
            m_Summary.RemoveLeftOut(group);
    }
    m_LeftOutChanges.clear();
}

void CResultsStore::TellCounts()
{
    SettleLeftOut();
    Notify([](IResultsObserver& o) { o.CountsChanged(); });
}

void CResultsStore::IncludeShown(const std::vector<CStoredMessage>& messages,
                                 const std::vector<uint32_t>& order)
{
    const auto include = [&](const CStoredMessage& m) {
        if (!(m.flags & MessageFlag::ErrorNode) && IsShown(m))
            m_Summary.Include(m.text, m.kind);
    };
    if (order.size() != messages.size()) {
        for (const CStoredMessage& m : messages)
            include(m);
        return;
    }
    for (uint32_t i : order)
        include(messages[i]);
}

// The shown rows follow the messages' flags, as `change` leaves them, and the filters. Told as
// rows removed, then rows inserted, unless many files change at once (a layout change around
// all of them).
void CResultsStore::Reshow(NodeId id, CFile& file, bool notify, const std::function<void()>& change)
{
    Count(file, -1); // what it counted for before the change
    if (change)
        change();
    std::vector<uint32_t> shown = ShownOf(file.messages);
    if (notify) {
        RemoveRowsNotIn(id, file, shown);
        InsertRowsOf(id, file, shown);
    } else {
        file.shown = std::move(shown);
    }
    const int state = file.state;
    file.state = StateOf(file);
    Count(file, 1);
    if (notify && state != file.state)
        Notify([id](IResultsObserver& o) { o.NodeChanged(id); });
}

// The rows not in shown go, a run at a time from the last.
void CResultsStore::RemoveRowsNotIn(NodeId id, CFile& file, const std::vector<uint32_t>& shown)
{
    std::vector<bool> stays(file.shown.size(), false);
    for (size_t i = 0, j = 0; i < file.shown.size(); ++i) {
        while (j < shown.size() && shown[j] < file.shown[i])
            ++j;
        stays[i] = j < shown.size() && shown[j] == file.shown[i];
    }
    for (int last = int(stays.size()) - 1; last >= 0;) {
        if (stays[last]) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !stays[first - 1])
            --first;
        Notify([&](IResultsObserver& o) { o.RowsAboutToBeRemoved(id, first, last); });
        file.shown.erase(file.shown.begin() + first, file.shown.begin() + last + 1);
        Notify([](IResultsObserver& o) { o.RowsRemoved(); });
        last = first - 1;
    }
}

// The rows of shown that are not there come in, a run at a time; those there are a part of
// shown, in order.
void CResultsStore::InsertRowsOf(NodeId id, CFile& file, const std::vector<uint32_t>& shown)
{
    for (size_t i = 0; i < shown.size();) {
        if (i < file.shown.size() && file.shown[i] == shown[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < shown.size() && (i >= file.shown.size() || file.shown[i] != shown[end]))
            ++end;
        Notify([&](IResultsObserver& o) { o.RowsAboutToBeInserted(id, int(i), int(end) - 1); });
        file.shown.insert(file.shown.begin() + qsizetype(i), shown.begin() + qsizetype(i),
                          shown.begin() + qsizetype(end));
        Notify([](IResultsObserver& o) { o.RowsInserted(); });
        i = end;
    }
}

// The rows a file shows as far as there are as many before and after stay and change;
// only the rest are removed or inserted. A new check of a file usually finds as many messages
// as the last, and a view lays out all its rows again after any removal.
void CResultsStore::ReplaceMessages(NodeId id, CFile& file, std::vector<CStoredMessage> messages)
{
    Count(file, -1);
    const std::vector<uint32_t> shown = ShownOf(messages);
    const int before = int(file.shown.size());
    const int after = int(shown.size());
    if (before > after) {
        Notify([&](IResultsObserver& o) { o.RowsAboutToBeRemoved(id, after, before - 1); });
        file.shown.resize(size_t(after));
        Notify([](IResultsObserver& o) { o.RowsRemoved(); });
    }
    file.messages = std::move(messages);
    const int kept = std::min(before, after);
    file.shown.assign(shown.begin(), shown.begin() + kept);
    if (kept > 0)
        Notify([&](IResultsObserver& o) { o.RowsChanged(id, 0, kept - 1); });
    if (after > before) {
        Notify([&](IResultsObserver& o) { o.RowsAboutToBeInserted(id, before, after - 1); });
        file.shown = shown;
        Notify([](IResultsObserver& o) { o.RowsInserted(); });
    }
    const int state = file.state;
    file.state = StateOf(file);
    Count(file, 1);
    if (state != file.state)
        Notify([id](IResultsObserver& o) { o.NodeChanged(id); });
    TellCounts();
}

void CResultsStore::SetFileResults(CResultNode file, CFileResults& results)
{
    CFile* f = file.IsMessage() ? nullptr : FileOf(file);
    if (f == nullptr)
        return;
    std::vector<CStoredMessage> messages;
    TakeResults(results, messages);
    f->checkedOnce = true;
    ReplaceMessages(file.node, *f, std::move(messages));
    IncludeShown(f->messages, results.m_ReportOrder);
    NoteFileMarks(file.node, *f, false, FileOrigin::Checked);
}

void CResultsStore::AddFileResults(CResultNode file, CFileResults results)
{
    CFile* f = file.IsMessage() ? nullptr : FileOf(file);
    if (f == nullptr)
        return;
    std::vector<CStoredMessage> added;
    TakeResults(results, added);
    IncludeShown(added, results.m_ReportOrder);
    // Those it had first among equals, as adding each at its sorted place after its equals does.
    std::vector<CStoredMessage> merged;
    merged.reserve(f->messages.size() + added.size());
    std::merge(f->messages.begin(), f->messages.end(), added.begin(), added.end(), std::back_inserter(merged),
               [this](const CStoredMessage& a, const CStoredMessage& b) {
                   return CompareDisplayed(a, TextOf(a), b, TextOf(b)) < 0;
               });
    f->checkedOnce = true;
    ReplaceMessages(file.node, *f, std::move(merged));
}

void CResultsStore::SetFileError(CResultNode file, const QString& text)
{
    CFileResults results;
    results.SetError(text);
    SetFileResults(file, std::move(results));
}

void CResultsStore::ClearFileNode(CResultNode file)
{
    CFile* f = file.IsMessage() ? nullptr : FileOf(file);
    if (f == nullptr)
        return;
    f->checkedOnce = false;
    ReplaceMessages(file.node, *f, {});
    NoteFileMarks(file.node, *f, false, FileOrigin::Checked);
}

void CResultsStore::IncludeText(const QString& text, int kind)
{
    m_Summary.Include(Intern(text), kind);
}

void CResultsStore::IncludeInSummary(const QList<CResultNode>& files)
{
    for (CResultNode file : files) {
        if (const CFile* f = file.IsMessage() ? nullptr : FileOf(file)) {
            for (uint32_t i : f->shown) {
                const CStoredMessage& m = f->messages[i];
                if (!(m.flags & MessageFlag::ErrorNode))
                    m_Summary.Include(m.text, m.kind);
            }
        }
    }
}

// ---- Maintenance

template <class Change> void CResultsStore::ChangeManyFiles(Change change)
{
    Notify([](IResultsObserver& o) { o.LayoutAboutToChange(); });
    change();
    Notify([](IResultsObserver& o) { o.LayoutChanged(); });
    TellCounts();
}

void CResultsStore::Release(NodeId id, const std::function<void(CResultNode)>& removing)
{
    CNode& node = *m_Nodes[id];
    for (NodeId child : node.children)
        Release(child, removing);
    if (node.file) {
        if (removing)
            removing({id});
        Count(*node.file, -1);
        m_Stale.erase(id);
    }
    m_Nodes[id].reset();
}

void CResultsStore::RemoveNode(NodeId id, bool notify, const std::function<void(CResultNode)>& removing)
{
    const NodeId parent = m_Nodes[id]->parent;
    const int row = NodeRow(id);
    if (notify)
        Notify([&](IResultsObserver& o) { o.RowsAboutToBeRemoved(parent, row, row); });
    std::vector<NodeId>& siblings = m_Nodes[parent]->children;
    siblings.erase(siblings.begin() + row);
    Release(id, removing);
    if (notify)
        Notify([](IResultsObserver& o) { o.RowsRemoved(); });
}

void CResultsStore::DropFilesInStates(std::initializer_list<int> states,
                                      const std::function<void(CResultNode)>& removing)
{
    const QList<CResultNode> files = FileNodesInOrder();
    const auto doomed = [&](CResultNode file) {
        return std::find(states.begin(), states.end(), FileOf(file)->state) != states.end();
    };
    if (std::none_of(files.begin(), files.end(), doomed))
        return;
    ChangeManyFiles([&] {
        for (CResultNode file : files) {
            if (doomed(file))
                RemoveNode(file.node, false, removing);
        }
    });
}

void CResultsStore::ClearFileList()
{
    Notify([](IResultsObserver& o) { o.AboutToReset(); });
    // Ids are not given again: one kept from before names no node rather than another one.
    for (size_t id = 1; id < m_Nodes.size(); ++id)
        m_Nodes[id].reset();
    m_Nodes[0]->children.clear();
    m_DirectoryIndex.clear();
    m_Counts = CResultCounts();
    m_Counts.profileOn = m_UseProfile;
    m_Stale.clear();
    std::fill(m_GroupMessages.begin(), m_GroupMessages.end(), 0);
    std::fill(m_GroupFiles.begin(), m_GroupFiles.end(), 0);
    std::fill(m_LeftOutMessages.begin(), m_LeftOutMessages.end(), 0);
    std::fill(m_LeftOutFiles.begin(), m_LeftOutFiles.end(), 0);
    m_LeftOutChanges.clear();
    m_Summary.ClearLeftOut();
    Notify([](IResultsObserver& o) { o.Reset(); });
    TellCounts();
}

bool CResultsStore::DeleteFileNode(CResultNode file)
{
    if (GetNodeKind(file) != NodeKind::File)
        return false;
    RemoveNode(file.node, true);
    m_DirectoryIndex.clear(); // later additions find the folders again by their names
    TellCounts();
    return true;
}

int CResultsStore::DeleteFolderNode(CResultNode folder, const std::function<void(CResultNode)>& removing)
{
    const int kind = GetNodeKind(folder);
    if (kind != NodeKind::Drive && kind != NodeKind::Directory)
        return -1;
    const int files = m_Counts.files;
    ChangeManyFiles([&] { RemoveNode(folder.node, false, removing); });
    m_DirectoryIndex.clear();
    return files - m_Counts.files;
}

bool CResultsStore::DeleteMessageNode(CResultNode message)
{
    CFile* file = message.IsMessage() ? FileOf(message) : nullptr;
    if (file == nullptr || message.MessageIndex() >= file->messages.size()) {
        // A folder's error is a node of its own.
        if (GetNodeKind(message) != NodeKind::Message)
            return false;
        RemoveNode(message.node, true);
        return true;
    }
    Reshow(message.node, *file, true,
           [&] { file->messages[message.MessageIndex()].flags |= MessageFlag::Deleted; });
    TellCounts();
    return true;
}

CResultNode CResultsStore::IgnoreText(const QString& text)
{
    const std::optional<uint32_t> id = m_Texts.Find(text);
    const std::optional<uint32_t> group = m_Texts.FindGroup(text);
    if (!group)
        return {};
    const QList<CResultNode> files = FileNodesInOrder();
    CResultNode sameButCase;
    const auto change = [&] {
        for (CResultNode node : files) {
            CFile& file = *FileOf(node);
            bool any = false;
            for (uint32_t i : file.shown) {
                const CStoredMessage& m = file.messages[i];
                if (m.flags & MessageFlag::ErrorNode)
                    continue;
                if (id && m.text == *id)
                    any = true;
                else if (sameButCase.IsNull() && m_Texts.Group(m.text) == *group)
                    sameButCase = CResultNode::OfMessage(node.node, i);
            }
            if (!any)
                continue;
            Reshow(node.node, file, false, [&] {
                for (uint32_t i : file.shown) {
                    CStoredMessage& m = file.messages[i];
                    if (m.text == *id && !(m.flags & MessageFlag::ErrorNode))
                        m.flags |= MessageFlag::Deleted;
                }
            });
        }
    };
    if (id)
        ChangeManyFiles(change);
    else
        change(); // nothing to delete: only the look for the same text in another case
    return sameButCase;
}

// ---- Filters

void CResultsStore::SetFilters(const CFilterList& filters, bool use)
{
    *m_Filters = filters;
    m_UseFilters = use;
    std::vector<uint8_t> changed(m_Filtered.size(), 0);
    bool any = false;
    for (uint32_t text = 0; text < m_Filtered.size(); ++text) {
        const uint8_t filtered = use && m_Filters->IsFiltered(m_Texts.Text(text)) ? 1 : 0;
        if (filtered != m_Filtered[text]) {
            m_Filtered[text] = filtered;
            changed[text] = 1;
            any = true;
        }
    }
    if (!any)
        return;
    const QList<CResultNode> files = FileNodesInOrder();
    ChangeManyFiles([&] {
        for (CResultNode node : files) {
            CFile& file = *FileOf(node);
            const bool touched = std::any_of(file.messages.begin(), file.messages.end(),
                                             [&](const CStoredMessage& m) { return changed[m.text] != 0; });
            if (!touched)
                continue;
            const std::vector<uint32_t> before = file.shown;
            Reshow(node.node, file, false);
            // Messages shown again are met again: their texts join the summary.
            for (uint32_t i : file.shown) {
                const CStoredMessage& m = file.messages[i];
                if (changed[m.text] && !(m.flags & MessageFlag::ErrorNode) &&
                    !std::binary_search(before.begin(), before.end(), i))
                    m_Summary.Include(m.text, m.kind);
            }
        }
    });
}

void CResultsStore::SetUseProfile(bool use)
{
    if (use == m_UseProfile)
        return;
    const QList<CResultNode> files = FileNodesInOrder();
    ChangeManyFiles([&] {
        m_UseProfile = use;
        m_Counts.profileOn = use;
        m_Summary.ShowLeftOut(use);
        for (CResultNode node : files) {
            CFile& file = *FileOf(node);
            const auto allowed = [](const CStoredMessage& m) {
                return (m.flags & MessageFlag::Profile) != 0;
            };
            if (!std::any_of(file.messages.begin(), file.messages.end(), allowed))
                continue;
            const std::vector<uint32_t> before = file.shown;
            Reshow(node.node, file, false);
            // Messages shown again are met again: their texts join the summary.
            for (uint32_t i : file.shown)
                if (allowed(file.messages[i]) && !std::binary_search(before.begin(), before.end(), i))
                    m_Summary.Include(file.messages[i].text, file.messages[i].kind);
        }
    });
}

qint64 CResultsStore::MessageBytes() const
{
    qint64 bytes = 0;
    for (const auto& node : m_Nodes) {
        if (node && node->file)
            bytes += qint64(sizeof(CFile) + node->file->messages.capacity() * sizeof(CStoredMessage) +
                            node->file->shown.capacity() * sizeof(uint32_t));
    }
    for (uint32_t text = 0; text < m_Texts.Size(); ++text)
        bytes += qint64(sizeof(QString) * 2 + 32 + m_Texts.Text(text).size() * 3 * qint64(sizeof(QChar)));
    bytes += qint64(m_Filtered.size() +
                    (m_GroupMessages.size() + m_GroupFiles.size() + m_GroupStamp.size()) * 4 * 2);
    return bytes;
}
