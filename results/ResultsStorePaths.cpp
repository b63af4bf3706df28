// SPDX-License-Identifier: MIT
// Placing paths in the results store's tree, and rebuilding them from it.
#include "results/ResultsStore.h"

#include "core/Collation.h"
#include "core/PathCodec.h"
#include "results/PathSplitter.h"
#include "results/ResultsStoreNodes.h"

#include <algorithm>

namespace {
constexpr QChar WindowsSeparator = u'\\';
constexpr QChar PosixSeparator = u'/';
} // namespace

// ---- Placing paths

int CResultsStore::ChildBound(NodeId parent, QStringView text, bool afterEqual) const
{
    // Files added in the tree's order go after the last sibling: that is looked at first.
    const std::vector<NodeId>& children = m_Nodes[parent]->children;
    if (children.empty())
        return 0;
    const QString& lastText = m_Nodes[children.back()]->text;
    if (afterEqual ? !NameLess(text, lastText) : NameLess(lastText, text))
        return int(children.size());
    const auto less = [this](NodeId id, QStringView t) { return NameLess(m_Nodes[id]->text, t); };
    if (afterEqual)
        return int(
            std::upper_bound(children.begin(), children.end(), text,
                             [this](QStringView t, NodeId id) { return NameLess(t, m_Nodes[id]->text); }) -
            children.begin());
    return int(std::lower_bound(children.begin(), children.end(), text, less) - children.begin());
}

CResultNode CResultsStore::FindChild(CResultNode parent, QStringView text) const
{
    const CNode* p = parent.IsMessage() ? nullptr : NodeOf(parent.node);
    if (p == nullptr)
        return {};
    if (p->file) {
        for (int row = 0; row < int(p->file->shown.size()); ++row) {
            const CResultNode message = CResultNode::OfMessage(parent.node, p->file->shown[row]);
            if (NodeText(message) == text)
                return message;
        }
        return {};
    }
    const int row = ChildBound(parent.node, text, false);
    if (row < int(p->children.size()) && m_Nodes[p->children[row]]->text == text)
        return {p->children[row]};
    return {};
}

NodeId CResultsStore::FindChildOfKind(NodeId parent, const QString& text, int kind) const
{
    // A file and a directory of the same name are two nodes: taking one for the other would
    // turn a folder of files into a file.
    const std::vector<NodeId>& children = m_Nodes[parent]->children;
    for (int i = ChildBound(parent, text, false); i < int(children.size()); ++i) {
        const CNode& candidate = *m_Nodes[children[i]];
        if (candidate.text != text)
            break;
        if (candidate.kind == kind)
            return children[i];
    }
    return 0;
}

NodeId CResultsStore::FindOrAddChildOfKind(NodeId parent, const QString& text, int kind)
{
    const NodeId found = FindChildOfKind(parent, text, kind);
    return found != 0 ? found : InsertSorted(parent, text, kind);
}

NodeId CResultsStore::InsertSorted(NodeId parent, const QString& text, int kind)
{
    // After every equal text, so that equal texts keep the order they came in.
    const int row = ChildBound(parent, text, true);
    auto node = std::make_unique<CNode>();
    node->text = text;
    node->parent = parent;
    node->kind = kind;
    node->rowHint = row;
    // A name's bytes that are not UTF-8 are shown as the dialogs show them.
    if (!IsPlainPath(text))
        node->label = DisplayPath(text);
    if (kind == NodeKind::File) {
        node->file = std::make_unique<CFile>();
        ++m_Counts.files;
        ++m_Counts.filesInState[0];
    }
    const auto id = NodeId(m_Nodes.size());
    Notify([&](IResultsObserver& o) { o.RowsAboutToBeInserted(parent, row, row); });
    m_Nodes.push_back(std::move(node));
    std::vector<NodeId>& children = m_Nodes[parent]->children;
    children.insert(children.begin() + row, id);
    Notify([](IResultsObserver& o) { o.RowsInserted(); });
    return id;
}

NodeId CResultsStore::FindDrive(const QString& drive, QChar separator) const
{
    // A POSIX root and a network drive both have empty text; the separator tells them apart.
    for (NodeId id : m_Nodes[0]->children) {
        const CNode& node = *m_Nodes[id];
        if (node.kind == NodeKind::Drive && node.text == drive && node.separator == separator)
            return id;
    }
    return 0;
}

NodeId CResultsStore::FindOrAddDrive(const QString& drive, QChar separator)
{
    if (const NodeId found = FindDrive(drive, separator))
        return found;
    // Made whole before the views hear of it.
    const int row = ChildBound(0, drive, true);
    auto node = std::make_unique<CNode>();
    node->text = drive;
    node->kind = NodeKind::Drive;
    node->separator = separator;
    node->rowHint = row;
    if (drive.isEmpty() && separator == PosixSeparator)
        node->label = QString(PosixSeparator);
    const auto id = NodeId(m_Nodes.size());
    Notify([&](IResultsObserver& o) { o.RowsAboutToBeInserted(0, row, row); });
    m_Nodes.push_back(std::move(node));
    m_Nodes[0]->children.insert(m_Nodes[0]->children.begin() + row, id);
    Notify([](IResultsObserver& o) { o.RowsInserted(); });
    return id;
}

CResultNode CResultsStore::AddFilePath(const QString& path)
{
    const CPathParts parts = SplitPath(path);
    const QString fileName = parts.name + parts.extension;
    if (fileName.isEmpty())
        return {}; // a folder, not a file: nothing to place
    const NodeId file = FindOrAddChildOfKind(AddFolderOf(parts), fileName, NodeKind::File);
    Notify([](IResultsObserver& o) { o.CountsChanged(); });
    return {file};
}

void CResultsStore::AddFilePaths(const QStringList& paths, QList<CResultNode>& files)
{
    QString lastFolder;
    QChar separator;
    NodeId folder = 0;
    for (const QString& path : paths) {
        // The parts are a function of the text alone, so a path that is the last folder and a
        // name without a separator goes into the same node, without being split again.
        if (folder != 0 && !lastFolder.isEmpty() && path.size() > lastFolder.size() &&
            path.startsWith(lastFolder)) {
            const QStringView name = QStringView(path).mid(lastFolder.size());
            if (std::none_of(name.begin(), name.end(),
                             [separator](QChar c) { return IsPathSeparator(c, separator); })) {
                files << CResultNode{FindOrAddChildOfKind(folder, name.toString(), NodeKind::File)};
                continue;
            }
        }
        const CPathParts parts = SplitPath(path);
        const QString fileName = parts.name + parts.extension;
        if (fileName.isEmpty())
            continue;
        folder = AddFolderOf(parts);
        lastFolder = JoinDriveDirectory(parts);
        separator = parts.separator;
        files << CResultNode{FindOrAddChildOfKind(folder, fileName, NodeKind::File)};
    }
    Notify([](IResultsObserver& o) { o.CountsChanged(); });
}

NodeId CResultsStore::AddFolderOf(const CPathParts& parts)
{
    const NodeId drive = FindOrAddDrive(parts.drive, parts.separator);
    QString directory = parts.directory;
    if (!directory.isEmpty() && IsPathSeparator(directory.front(), parts.separator))
        directory.remove(0, 1);
    return AddDirectoryPath(drive, directory);
}

NodeId CResultsStore::AddDirectoryPath(NodeId drive, const QString& directory)
{
    const QChar separator = PathSeparator(drive);
    QString path = directory;
    if (separator == WindowsSeparator)
        path.replace(PosixSeparator, WindowsSeparator); // one spelling for the index keys
    if (path.endsWith(separator))
        path.chop(1);
    const CPathParts parts = SplitPathAs(path, separator);
    NodeId parent = drive;
    if (!parts.directory.isEmpty()) {
        const QString key = m_Nodes[drive]->text + separator + parts.directory;
        parent = m_DirectoryIndex.value(key, 0);
        if (parent == 0) {
            parent = AddDirectoryPath(drive, parts.directory);
            m_DirectoryIndex.insert(key, parent);
        }
    }
    return FindOrAddChildOfKind(parent, parts.name + parts.extension, NodeKind::Directory);
}

NodeId CResultsStore::FolderNode(const QString& folderPath, bool add)
{
    // Where a file of that folder would go: a file at the root of a drive sits under an
    // empty directory node, any other folder is the node of its own name.
    const CPathParts parts = SplitPath(folderPath + u'/');
    if (add)
        return AddFolderOf(parts);
    NodeId node = FindDrive(parts.drive, parts.separator);
    QString directory = parts.directory;
    if (parts.separator == WindowsSeparator)
        directory.replace(WindowsSeparator, PosixSeparator);
    QStringList names = directory.split(u'/');
    names.removeFirst(); // before the leading separator
    names.removeLast();  // after the trailing one
    if (names.isEmpty())
        names << QString();
    for (const QString& name : std::as_const(names)) {
        if (node == 0)
            break;
        node = FindChildOfKind(node, name, NodeKind::Directory);
    }
    return node;
}

CResultNode CResultsStore::AddFolderErrorNode(const QString& folderPath, const QString& text)
{
    const NodeId folder = FolderNode(folderPath, true);
    ClearFolderErrors(folderPath);
    return {InsertSorted(folder, text, NodeKind::Message)};
}

void CResultsStore::ClearFolderErrors(const QString& folderPath)
{
    const NodeId folder = FolderNode(folderPath, false);
    if (folder == 0)
        return;
    const std::vector<NodeId> children = m_Nodes[folder]->children;
    for (NodeId child : children) {
        if (m_Nodes[child]->kind == NodeKind::Message)
            RemoveNode(child, true);
    }
}

QChar CResultsStore::PathSeparator(NodeId node) const
{
    while (node != 0 && m_Nodes[node]->parent != 0)
        node = m_Nodes[node]->parent;
    return node != 0 ? m_Nodes[node]->separator : WindowsSeparator;
}

bool CResultsStore::AddsNoSeparator(NodeId ancestor, NodeId child) const
{
    // The empty directory node of a drive's root directory holding files: its separator and the
    // drive's are one, or 'C:\x.htm' would come back as 'C:\\x.htm'. A network drive's empty
    // node is the second backslash of '\\srv' and stays.
    const CNode& a = *m_Nodes[ancestor];
    const CNode& drive = *m_Nodes[a.parent];
    if (m_Nodes[child]->kind != NodeKind::File || a.kind != NodeKind::Directory || !a.text.isEmpty() ||
        drive.kind != NodeKind::Drive)
        return false;
    return !drive.text.isEmpty() || drive.separator == PosixSeparator;
}

QString CResultsStore::GetNodePath(CResultNode node) const
{
    const CNode* n = node.IsMessage() ? nullptr : NodeOf(node.node);
    if (n == nullptr || node.node == 0)
        return QString();
    const QChar separator = PathSeparator(node.node);
    QString path = n->text;
    NodeId child = node.node;
    for (NodeId ancestor = n->parent; ancestor != 0; child = ancestor, ancestor = m_Nodes[ancestor]->parent) {
        if (!AddsNoSeparator(ancestor, child))
            path.prepend(m_Nodes[ancestor]->text + separator);
    }
    return path;
}

QList<CResultNode> CResultsStore::FileNodesInOrder(QStringList* paths) const
{
    QList<CResultNode> files;
    files.reserve(m_Counts.files);
    if (paths)
        paths->reserve(m_Counts.files);
    // Depth first over the containers, each with its path; a file's messages are not looked at.
    struct CLevel
    {
        NodeId id;
        size_t next;
        QString path;
        QChar separator;
    };
    std::vector<CLevel> stack{{0, 0, QString(), QChar()}};
    while (!stack.empty()) {
        CLevel& level = stack.back();
        const CNode& node = *m_Nodes[level.id];
        if (level.next >= node.children.size()) {
            stack.pop_back();
            continue;
        }
        const NodeId child = node.children[level.next++];
        const CNode& c = *m_Nodes[child];
        if (c.kind == NodeKind::File) {
            files.append(CResultNode{child});
            if (paths) {
                // As GetNodePath: a drive's root folder adds no separator of its own.
                const bool rootFolder = AddsNoSeparator(level.id, child);
                const QString& base = rootFolder ? stack[stack.size() - 2].path : level.path;
                *paths << base + level.separator + c.text;
            }
        } else if (!c.children.empty()) {
            const bool drive = level.id == 0;
            const QChar separator = drive ? c.separator : level.separator;
            QString path = drive || !paths ? c.text : level.path + separator + c.text;
            stack.push_back({child, 0, std::move(path), separator});
        }
    }
    return files;
}
