#include "views/ResultsTree.h"

#include "core/Collation.h"
#include "core/FolderWalk.h"
#include "core/IndexIterator.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "engine/TidyMessage.h"
#include "icons/Images.h"
#include "results/PathSplitter.h"
#include "views/StateImageDelegate.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <memory>

namespace {
constexpr QChar WindowsSeparator = u'\\';
constexpr QChar PosixSeparator = u'/';

int ChildCount(const QTreeWidget* tree, const QTreeWidgetItem* parent)
{
    return parent ? parent->childCount() : tree->topLevelItemCount();
}

QTreeWidgetItem* ChildAt(const QTreeWidget* tree, const QTreeWidgetItem* parent, int i)
{
    return parent ? parent->child(i) : tree->topLevelItem(i);
}

struct CKindImages
{
    int image = 0;
    int selectedImage = 0;
};

CKindImages ImagesOf(int kind)
{
    switch (kind) {
    case NodeKind::Drive:
        return {3, 4};
    case NodeKind::Directory:
        return {1, 2};
    case NodeKind::File:
        return {5, 6};
    default:
        return {0, 0};
    }
}

// A node keeps its kind, text, label, state and icon in members, not in the item's list of
// roles: reading them is the tree's most frequent step, and filling a node so costs no
// variant bookkeeping (adding thousands of files paid mostly for that).
class CNode : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    CNode(const QString& text, int kind, const QIcon& icon)
        : QTreeWidgetItem(Type), m_Text(text), m_Kind(kind), m_Icon(icon)
    {
        // A name's bytes that are not UTF-8 are shown as the dialogs show them.
        if (!IsPlainPath(text))
            m_Label = DisplayPath(text);
    }

    const QString& Text() const { return m_Text; }
    int Kind() const { return m_Kind; }
    int State() const { return m_State; }

    void SetKind(int kind, const QIcon& icon)
    {
        m_Kind = kind;
        m_Icon = icon;
        Changed();
    }

    QVariant data(int column, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_Label.isNull() ? m_Text : m_Label;
        case Qt::DecorationRole:
            return m_Icon;
        case NodeKindRole:
            return m_Kind;
        case NodeTextRole:
            return m_Text;
        case NodeStateRole:
            return m_State;
        case NodeImageRole:
            return ImagesOf(m_Kind).image;
        case NodeSelectedImageRole:
            return ImagesOf(m_Kind).selectedImage;
        case NodeCheckedTextRole:
            return m_Checked;
        default:
            return QTreeWidgetItem::data(column, role);
        }
    }

    void setData(int column, int role, const QVariant& value) override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            m_Label = value.toString();
            break;
        case NodeStateRole:
            m_State = value.toInt();
            break;
        case NodeCheckedTextRole:
            m_Checked = value.toByteArray(); // not shown: the view need not hear of it
            return;
        case Qt::DecorationRole:
        case NodeKindRole:
        case NodeTextRole:
        case NodeImageRole:
        case NodeSelectedImageRole:
            return; // set through the tree only
        default:
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        Changed();
    }

private:
    void Changed()
    {
        if (treeWidget())
            emitDataChanged();
    }

    QString m_Text;
    QString m_Label; // null: the text is the label
    int m_Kind = 0;
    int m_State = 0;
    QIcon m_Icon;
    QByteArray m_Checked;
};

// dynamic_cast, not a cast by type(): the view's signals can reach the window while a node is
// being destroyed, when it is no longer a CNode although its type() still says so.
const CNode* AsNode(const QTreeWidgetItem* item)
{
    return item && item->type() == CNode::Type ? dynamic_cast<const CNode*>(item) : nullptr;
}
} // namespace

CResultsTree::CResultsTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // Message texts are long: the column takes its contents' width and the tree scrolls
    // sideways instead of cutting them off.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // Nodes are not dragged; files and folders from outside are dropped onto the tree.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::StyledPanel);
    setUniformRowHeights(true);
    setIconSize(QSize(CStateImageDelegate::ImageSize, CStateImageDelegate::ImageSize));
    setItemDelegate(new CStateImageDelegate(this));

    // The selected node stays marked while the editor has the focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

// The header fits the column at every change of a shown node, measuring up to a thousand
// rows each time; a change of many nodes holds that and fits once at its end.
void CResultsTree::HoldColumnFit()
{
    if (m_ColumnFitHolds++ == 0)
        header()->setSectionResizeMode(0, QHeaderView::Interactive);
}

void CResultsTree::ReleaseColumnFit()
{
    if (--m_ColumnFitHolds == 0)
        header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

int CResultsTree::GetNodeKind(const QTreeWidgetItem* node) const
{
    const CNode* n = AsNode(node);
    return n ? n->Kind() : 0;
}

QString CResultsTree::NodeText(const QTreeWidgetItem* node) const
{
    const CNode* n = AsNode(node);
    return n ? n->Text() : QString();
}

int CResultsTree::GetNodeState(const QTreeWidgetItem* node) const
{
    const CNode* n = AsNode(node);
    return n ? n->State() : 0;
}

int CResultsTree::ChildBound(const QTreeWidgetItem* parent, const QString& text, bool afterEqual) const
{
    // Siblings are always kept in sorted order. Files added in the tree's order go after the
    // last sibling: that is looked at first.
    const auto textAt = [&](int i) { return NodeText(ChildAt(this, parent, i)); };
    const CIndexIterator first(0);
    const CIndexIterator last(ChildCount(this, parent));
    if (first == last)
        return 0;
    const QString lastText = textAt(*last - 1);
    if (afterEqual ? !NameLess(text, lastText) : NameLess(lastText, text))
        return *last;
    if (afterEqual)
        return *std::upper_bound(first, last, text,
                                 [&](const QString& t, int i) { return NameLess(t, textAt(i)); });
    return *std::lower_bound(first, last, text,
                             [&](int i, const QString& t) { return NameLess(textAt(i), t); });
}

QTreeWidgetItem* CResultsTree::FindChild(QTreeWidgetItem* parent, const QString& text) const
{
    QTreeWidgetItem* found = ChildAt(this, parent, ChildBound(parent, text, false));
    return found && NodeText(found) == text ? found : nullptr;
}

QTreeWidgetItem* CResultsTree::FindOrAddChild(QTreeWidgetItem* parent, const QString& text)
{
    QTreeWidgetItem* node = FindChild(parent, text);
    return node ? node : InsertSorted(parent, text, 0);
}

QTreeWidgetItem* CResultsTree::FindChildOfKind(QTreeWidgetItem* parent, const QString& text, int kind) const
{
    // A file and a directory of the same name are two nodes: taking one for the other would
    // turn a folder of files into a file. A node not yet given a kind takes this one.
    const int count = ChildCount(this, parent);
    for (int i = ChildBound(parent, text, false); i < count; ++i) {
        QTreeWidgetItem* candidate = ChildAt(this, parent, i);
        if (NodeText(candidate) != text)
            break;
        const int candidateKind = GetNodeKind(candidate);
        if (candidateKind == kind || candidateKind == 0)
            return candidate;
    }
    return nullptr;
}

QTreeWidgetItem* CResultsTree::FindOrAddChildOfKind(QTreeWidgetItem* parent, const QString& text, int kind)
{
    QTreeWidgetItem* node = FindChildOfKind(parent, text, kind);
    if (node == nullptr)
        return InsertSorted(parent, text, kind);
    if (GetNodeKind(node) == 0)
        SetNodeKind(node, kind);
    return node;
}

QTreeWidgetItem* CResultsTree::InsertSorted(QTreeWidgetItem* parent, const QString& text, int kind)
{
    // After every equal text, so that repeated messages keep the order they were reported in.
    const int low = ChildBound(parent, text, true);
    // The node is made whole before it joins the tree: every change to a node in the tree
    // is a signal to the view, and adding thousands of files would pay for each.
    const CKindImages images = ImagesOf(kind);
    auto node = std::make_unique<CNode>(text, kind, NodeIcon(images.image, images.selectedImage));
    QTreeWidgetItem* inserted = node.get();
    if (parent)
        parent->insertChild(low, node.release());
    else
        insertTopLevelItem(low, node.release());
    return inserted;
}

QIcon CResultsTree::NodeIcon(int image, int selectedImage)
{
    const int key = image * 16 + selectedImage;
    auto cached = m_NodeIcons.constFind(key);
    if (cached != m_NodeIcons.constEnd())
        return *cached;
    QIcon icon;
    for (int size : {CStateImageDelegate::ImageSize, 2 * CStateImageDelegate::ImageSize}) {
        icon.addPixmap(Images::NodeImage(image).pixmap(size), QIcon::Normal);
        icon.addPixmap(Images::NodeImage(selectedImage).pixmap(size), QIcon::Selected);
    }
    m_NodeIcons.insert(key, icon);
    return icon;
}

void CResultsTree::SetNodeKind(QTreeWidgetItem* node, int kind)
{
    const CKindImages images = ImagesOf(kind);
    static_cast<CNode*>(node)->SetKind(kind, NodeIcon(images.image, images.selectedImage));
}

QTreeWidgetItem* CResultsTree::FindDrive(const QString& drive, QChar separator) const
{
    // A POSIX root and a network drive both have empty text; the separator tells them apart.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = topLevelItem(i);
        if (NodeText(node) == drive && node->data(0, NodeSeparatorRole).value<QChar>() == separator)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* CResultsTree::FindOrAddDrive(const QString& drive, QChar separator)
{
    if (QTreeWidgetItem* found = FindDrive(drive, separator))
        return found;
    QTreeWidgetItem* node = InsertSorted(nullptr, drive, NodeKind::Drive);
    node->setData(0, NodeSeparatorRole, separator);
    if (drive.isEmpty() && separator == PosixSeparator)
        node->setText(0, QString(PosixSeparator));
    return node;
}

QTreeWidgetItem* CResultsTree::AddFilePath(const QString& path)
{
    const CPathParts parts = SplitPath(path);
    const QString fileName = parts.name + parts.extension;
    if (fileName.isEmpty())
        return nullptr; // a folder, not a file: nothing to place
    return FindOrAddChildOfKind(AddFolderOf(parts), fileName, NodeKind::File);
}

void CResultsTree::AddFilePaths(const QStringList& paths, QList<QTreeWidgetItem*>& nodes)
{
    QString lastFolder;
    QChar separator;
    QTreeWidgetItem* folderNode = nullptr;
    for (const QString& path : paths) {
        // The parts are a function of the text alone, so a path that is the last folder and a
        // name without a separator goes into the same node, without being split again.
        if (folderNode && !lastFolder.isEmpty() && path.size() > lastFolder.size() &&
            path.startsWith(lastFolder)) {
            const QStringView name = QStringView(path).mid(lastFolder.size());
            if (std::none_of(name.begin(), name.end(),
                             [separator](QChar c) { return IsPathSeparator(c, separator); })) {
                nodes << FindOrAddChildOfKind(folderNode, name.toString(), NodeKind::File);
                continue;
            }
        }
        const CPathParts parts = SplitPath(path);
        const QString fileName = parts.name + parts.extension;
        if (fileName.isEmpty())
            continue;
        folderNode = AddFolderOf(parts);
        lastFolder = JoinDriveDirectory(parts);
        separator = parts.separator;
        nodes << FindOrAddChildOfKind(folderNode, fileName, NodeKind::File);
    }
}

QTreeWidgetItem* CResultsTree::AddFolderOf(const CPathParts& parts)
{
    QTreeWidgetItem* drive = FindOrAddDrive(parts.drive, parts.separator);
    QString directory = parts.directory;
    if (!directory.isEmpty() && IsPathSeparator(directory.front(), parts.separator))
        directory.remove(0, 1);
    return AddDirectoryPath(drive, directory);
}

QTreeWidgetItem* CResultsTree::FolderNode(const QString& folderPath, bool add)
{
    // Where a file of that folder would go: a file at the root of a drive sits under an
    // empty directory node, any other folder is the node of its own name.
    const CPathParts parts = SplitPath(folderPath + u'/');
    if (add)
        return AddFolderOf(parts);
    QTreeWidgetItem* node = FindDrive(parts.drive, parts.separator);
    QStringList names = parts.directory.split(u'/');
    if (parts.separator == WindowsSeparator)
        names = QString(parts.directory).replace(WindowsSeparator, PosixSeparator).split(u'/');
    names.removeFirst(); // before the leading separator
    names.removeLast();  // after the trailing one
    if (names.isEmpty())
        names << QString();
    for (const QString& name : std::as_const(names)) {
        if (node == nullptr)
            break;
        node = FindChildOfKind(node, name, NodeKind::Directory);
    }
    return node;
}

QTreeWidgetItem* CResultsTree::AddFolderErrorNode(const QString& folderPath, int errorCode)
{
    QTreeWidgetItem* folder = FolderNode(folderPath, true);
    ClearFolderErrors(folderPath);
    QTreeWidgetItem* node = InsertSorted(folder, ErrorText(errorCode), NodeKind::Message);
    node->setData(0, NodeStateRole, Kind::Error);
    return node;
}

void CResultsTree::ClearFolderErrors(const QString& folderPath)
{
    QTreeWidgetItem* folder = FolderNode(folderPath, false);
    for (int i = folder ? folder->childCount() - 1 : -1; i >= 0; --i) {
        if (GetNodeKind(folder->child(i)) == NodeKind::Message)
            delete folder->takeChild(i);
    }
}

QTreeWidgetItem* CResultsTree::LookUpDirectory(const QString& key) const
{
    return m_DirectoryIndex.value(key, nullptr);
}

QTreeWidgetItem* CResultsTree::AddDirectoryPath(QTreeWidgetItem* driveNode, const QString& directory)
{
    const QChar separator = PathSeparator(driveNode);
    QString path = directory;
    if (separator == WindowsSeparator)
        path.replace(PosixSeparator, WindowsSeparator); // one spelling for the index keys
    if (path.endsWith(separator))
        path.chop(1);
    const CPathParts parts = SplitPathAs(path, separator);
    QTreeWidgetItem* parent = driveNode;
    if (!parts.directory.isEmpty()) {
        const QString key = NodeText(driveNode) + separator + parts.directory;
        parent = LookUpDirectory(key);
        if (parent == nullptr) {
            parent = AddDirectoryPath(driveNode, parts.directory);
            m_DirectoryIndex.insert(key, parent);
        }
    }
    return FindOrAddChildOfKind(parent, parts.name + parts.extension, NodeKind::Directory);
}

QChar CResultsTree::PathSeparator(const QTreeWidgetItem* node) const
{
    while (node && node->parent())
        node = node->parent();
    const QVariant separator = node ? node->data(0, NodeSeparatorRole) : QVariant();
    return separator.isValid() ? separator.value<QChar>() : WindowsSeparator;
}

bool CResultsTree::AddsNoSeparator(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* child) const
{
    // The empty directory node of a drive's root directory holding files: its separator and the
    // drive's are one, or 'C:\x.htm' would come back as 'C:\\x.htm'. A network drive's empty
    // node is the second backslash of '\\srv' and stays.
    const QTreeWidgetItem* drive = ancestor->parent();
    if (GetNodeKind(child) != NodeKind::File || GetNodeKind(ancestor) != NodeKind::Directory ||
        !NodeText(ancestor).isEmpty() || GetNodeKind(drive) != NodeKind::Drive)
        return false;
    return !NodeText(drive).isEmpty() || PathSeparator(drive) == PosixSeparator;
}

QString CResultsTree::GetNodePath(const QTreeWidgetItem* node) const
{
    if (node == nullptr)
        return QString();
    const QChar separator = PathSeparator(node);
    QString path = NodeText(node);
    const QTreeWidgetItem* child = node;
    for (const QTreeWidgetItem* ancestor = node->parent(); ancestor;
         child = ancestor, ancestor = ancestor->parent())
        if (!AddsNoSeparator(ancestor, child))
            path.prepend(NodeText(ancestor) + separator);
    return path;
}

void CResultsTree::ClearFileNode(QTreeWidgetItem* fileNode)
{
    if (GetNodeKind(fileNode) != NodeKind::File)
        return;
    // In one step: taken one by one, each removal of the selected message would move the
    // selection to the next one, and the view would lay the file out again every time.
    qDeleteAll(fileNode->takeChildren());
    fileNode->setData(0, NodeStateRole, 0);
}

void CResultsTree::SetNodeState(QTreeWidgetItem* node, int index)
{
    switch (GetNodeKind(node)) {
    case NodeKind::File:
        node->setData(0, NodeStateRole, index);
        break;
    case NodeKind::Message:
        node->setData(0, NodeStateRole, index);
        RaiseNodeState(node->parent(), index);
        break;
    default:
        break; // drives and directories carry no state
    }
}

void CResultsTree::RaiseNodeState(QTreeWidgetItem* node, int index)
{
    const int kind = GetNodeKind(node);
    if ((kind == NodeKind::File || kind == NodeKind::Message) && index > GetNodeState(node))
        node->setData(0, NodeStateRole, index);
}

QTreeWidgetItem* CResultsTree::AddMessageNode(QTreeWidgetItem* fileNode, const QString& displayText, int kind)
{
    if (GetNodeKind(fileNode) != NodeKind::File)
        return nullptr;
    QTreeWidgetItem* node = InsertSorted(fileNode, displayText, NodeKind::Message);
    SetNodeState(node, kind);
    return node;
}

void CResultsTree::AddMessageNodes(QTreeWidgetItem* fileNode, const QList<NewMessage>& messages)
{
    if (GetNodeKind(fileNode) != NodeKind::File)
        return;
    if (fileNode->childCount() > 0) {
        for (const NewMessage& message : messages)
            AddMessageNode(fileNode, message.displayText, message.kind);
        return;
    }
    // Into an empty file the nodes go in one step, in the order that adding them one after
    // the other at their sorted places gives: sorted, equal texts in the order given.
    // Inserted one by one, each would move the nodes after it.
    QList<const NewMessage*> order;
    order.reserve(messages.size());
    for (const NewMessage& message : messages)
        order.append(&message);
    std::stable_sort(order.begin(), order.end(), [](const NewMessage* a, const NewMessage* b) {
        return NameLess(a->displayText, b->displayText);
    });
    const CKindImages images = ImagesOf(NodeKind::Message);
    const QIcon icon = NodeIcon(images.image, images.selectedImage);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(order.size());
    int state = GetNodeState(fileNode);
    for (const NewMessage* message : order) {
        auto node = std::make_unique<CNode>(message->displayText, NodeKind::Message, icon);
        node->setData(0, NodeStateRole, message->kind);
        state = std::max(state, message->kind);
        nodes.append(node.release());
    }
    fileNode->addChildren(nodes);
    RaiseNodeState(fileNode, state);
}

QTreeWidgetItem* CResultsTree::AddErrorNode(QTreeWidgetItem* fileNode, const QString& text)
{
    QTreeWidgetItem* node = AddMessageNode(fileNode, text, Kind::Error);
    if (node)
        node->setData(0, NodeErrorRole, true);
    return node;
}

QTreeWidgetItem* CResultsTree::AddErrorNode(QTreeWidgetItem* fileNode, int errorCode)
{
    return AddErrorNode(fileNode, ErrorText(errorCode));
}

bool CResultsTree::IsErrorNode(const QTreeWidgetItem* node)
{
    return node->data(0, NodeErrorRole).toBool();
}

int CResultsTree::CountFiles() const
{
    return int(FileNodesInOrder().size());
}

QList<QTreeWidgetItem*> CResultsTree::FileNodesInOrder() const
{
    QList<QTreeWidgetItem*> files;
    // Depth first in display order, without a look at the messages below the files; the
    // walk only reads, so a const view is fine.
    const_cast<CResultsTree*>(this)->Walk(nullptr, [&](QTreeWidgetItem* node) {
        if (GetNodeKind(node) == NodeKind::File)
            files.append(node);
    });
    return files;
}

int CResultsTree::NodeCount() const
{
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<CResultsTree*>(this)); *it; ++it)
        ++count;
    return count;
}

void CResultsTree::Walk(QTreeWidgetItem* parent, const std::function<void(QTreeWidgetItem*)>& act)
{
    // The level is listed before anything is acted on, so deleting a file node never loses
    // its siblings.
    QList<QTreeWidgetItem*> level;
    for (int i = 0; i < ChildCount(this, parent); ++i)
        level.append(ChildAt(this, parent, i));
    for (QTreeWidgetItem* node : level) {
        switch (GetNodeKind(node)) {
        case NodeKind::Drive:
        case NodeKind::Directory:
            act(node);
            if (node->childCount() > 0)
                Walk(node, act);
            break;
        case NodeKind::File:
            act(node);
            break;
        default:
            break;
        }
    }
}

// A node without children has nothing to expand. The widget would still mark it expanded,
// and children added to it later, such as a file's messages after the next run, would show
// at once.
void CResultsTree::ExpandAll()
{
    Walk(nullptr, [this](QTreeWidgetItem* node) {
        if (GetNodeKind(node) != NodeKind::File && node->childCount() > 0)
            node->setExpanded(true);
    });
}

void CResultsTree::ExpandFoldersOf(const QList<QTreeWidgetItem*>& nodes)
{
    const CColumnFitHold hold(*this); // else measured again for every folder opened
    for (QTreeWidgetItem* node : nodes) {
        for (QTreeWidgetItem* parent = node ? node->parent() : nullptr; parent && !parent->isExpanded();
             parent = parent->parent())
            parent->setExpanded(true);
    }
}

void CResultsTree::ExpandErrors()
{
    Walk(nullptr, [](QTreeWidgetItem* node) {
        if (node->childCount() > 0)
            node->setExpanded(true);
    });
}

void CResultsTree::CollapseErrors()
{
    Walk(nullptr, [this](QTreeWidgetItem* node) {
        if (GetNodeKind(node) == NodeKind::File)
            node->setExpanded(false);
    });
}

void CResultsTree::DropCleanedFiles(const std::function<void(QTreeWidgetItem*)>& aboutToDelete)
{
    DropFilesInStates({Kind::Clean}, aboutToDelete);
}

void CResultsTree::DropFilesInStates(std::initializer_list<int> states,
                                     const std::function<void(QTreeWidgetItem*)>& aboutToDelete)
{
    Walk(nullptr, [&](QTreeWidgetItem* node) {
        if (GetNodeKind(node) != NodeKind::File ||
            std::find(states.begin(), states.end(), GetNodeState(node)) == states.end())
            return;
        if (aboutToDelete)
            aboutToDelete(node);
        delete node;
    });
}

void CResultsTree::ClearFileList()
{
    clear();
    m_DirectoryIndex.clear();
}

bool CResultsTree::DeleteFileNode(QTreeWidgetItem* node)
{
    if (GetNodeKind(node) != NodeKind::File)
        return false;
    delete node;
    m_DirectoryIndex.clear();
    return true;
}

bool CResultsTree::DeleteMessageNode(QTreeWidgetItem* node)
{
    if (GetNodeKind(node) != NodeKind::Message)
        return false;
    QTreeWidgetItem* fileNode = node->parent();
    delete node;
    RecomputeFileState(fileNode);
    return true;
}

namespace {
bool HasLocalFiles(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}
} // namespace

void CResultsTree::SetBusy(bool busy)
{
    if (busy == m_Busy)
        return;
    m_Busy = busy;
    if (busy)
        HoldColumnFit();
    else
        ReleaseColumnFit();
}

void CResultsTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_Busy && HasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CResultsTree::dragMoveEvent(QDragMoveEvent* event)
{
    // Anywhere on the tree: the files find their own places.
    if (!m_Busy && HasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CResultsTree::dropEvent(QDropEvent* event)
{
    if (m_Busy || !HasLocalFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    QStringList paths;
    QStringList refused;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        if (const std::optional<QString> path = LocalPathOfUrl(url))
            paths << *path;
        else
            refused << url.toDisplayString(QUrl::PreferLocalFile);
    }
    event->acceptProposedAction();
    emit pathsDropped(paths, refused);
}

// Clean, raised by every message left: the highest of their kinds.
void CResultsTree::RecomputeFileState(QTreeWidgetItem* fileNode)
{
    int state = Kind::Clean;
    for (int i = 0; fileNode && i < fileNode->childCount() && state < Kind::Error; ++i)
        state = std::max(state, GetNodeState(fileNode->child(i)));
    SetNodeState(fileNode, state);
}

void CResultsTree::DeleteMessages(const std::function<bool(QTreeWidgetItem*)>& doomed)
{
    const CColumnFitHold hold(*this);
    for (QTreeWidgetItem* file : FileNodesInOrder())
        DeleteMessagesOf(file, doomed);
}

// The node that deleting the doomed messages one by one, from the last up, leaves current
// when the current node is one of them: the widget moves the current node to the next
// sibling, else to the previous one, else to the parent.
QTreeWidgetItem* CResultsTree::CurrentAfterDeleting(QTreeWidgetItem* fileNode, int currentRow,
                                                    const QList<bool>& gone) const
{
    for (qsizetype i = currentRow + 1; i < gone.size(); ++i) {
        if (!gone[i])
            return fileNode->child(int(i));
    }
    for (qsizetype i = currentRow - 1; i >= 0; --i) {
        if (!gone[i])
            return fileNode->child(int(i));
    }
    return fileNode;
}

void CResultsTree::DeleteMessagesOf(QTreeWidgetItem* fileNode,
                                    const std::function<bool(QTreeWidgetItem*)>& doomed)
{
    const int count = fileNode->childCount();
    QList<bool> gone(count, false);
    bool any = false;
    int state = Kind::Clean; // raised by every message that stays, as DeleteMessageNode does
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* message = fileNode->child(i);
        gone[i] = doomed(message);
        any = any || gone[i];
        if (!gone[i])
            state = std::max(state, GetNodeState(message));
    }
    if (!any)
        return;
    QTreeWidgetItem* current = currentItem();
    const int currentRow = current && current->parent() == fileNode ? fileNode->indexOfChild(current) : -1;
    if (currentRow >= 0 && gone[currentRow])
        current = CurrentAfterDeleting(fileNode, currentRow, gone);
    // Taken out and the rest put back in two steps: deleting nodes one by one costs a
    // search of their siblings and a new layout of the view for each.
    QList<QTreeWidgetItem*> children = fileNode->takeChildren();
    QList<QTreeWidgetItem*> kept;
    kept.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (gone[i])
            delete children[i];
        else
            kept.append(children[i]);
    }
    fileNode->addChildren(kept);
    SetNodeState(fileNode, state);
    if (currentRow >= 0)
        setCurrentItem(current);
}

void CResultsTree::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    // One node's state or text: the rows in view are painted at the next turn. The widget
    // would first look for the row's place among all the rows shown, a search of thousands
    // of rows for every file a run shows, and with the column sized to its contents measure
    // up to a thousand of them.
    if (topLeft == bottomRight && topLeft.isValid() && !QAccessible::isActive()) {
        viewport()->update();
        return;
    }
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
}

void CResultsTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    // Dotted lines join each node to its parent and to its next sibling; the style then draws
    // the expand buttons over them.
    if (!isRightToLeft()) {
        painter->save();
        painter->setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        const int indent = indentation();
        const int middleY = rect.center().y();
        QRect cell(rect.right() + 1 - indent, rect.top(), indent, rect.height());
        const int middleX = cell.center().x();
        const bool hasNext = index.sibling(index.row() + 1, 0).isValid();
        painter->drawLine(middleX, cell.top(), middleX, hasNext ? cell.bottom() : middleY);
        painter->drawLine(middleX, middleY, cell.right(), middleY);
        for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
            cell.translate(-indent, 0);
            if (ancestor.sibling(ancestor.row() + 1, 0).isValid())
                painter->drawLine(cell.center().x(), cell.top(), cell.center().x(), cell.bottom());
        }
        painter->restore();
    }
    QTreeWidget::drawBranches(painter, rect, index);
}
