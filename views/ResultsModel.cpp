#include "views/ResultsModel.h"

#include "icons/Images.h"
#include "resources/WorkbenchStrings.h"
#include "results/ResultsStore.h"
#include "views/StateImageDelegate.h"

#include <QPalette>

namespace {
// A message row's id holds its file and its index; a node's its id alone.
constexpr int kMessageShift = 32;

quintptr IdOf(CResultNode node)
{
    return quintptr(node.node) | (quintptr(node.message) << kMessageShift);
}

CResultNode NodeOfId(quintptr id)
{
    return {NodeId(id & 0xffffffffU), uint32_t(id >> kMessageShift)};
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
} // namespace

static_assert(sizeof(quintptr) >= 8, "a message row's id holds two 32-bit numbers");

CResultsModel::CResultsModel(CResultsStore& store, QObject* parent)
    : QAbstractItemModel(parent), m_Store(store)
{
    m_Store.AddObserver(this);
}

CResultsModel::~CResultsModel()
{
    m_Store.RemoveObserver(this);
}

CResultNode CResultsModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? NodeOfId(index.internalId()) : CResultNode();
}

QModelIndex CResultsModel::IndexOf(CResultNode node) const
{
    const int row = node.IsNull() ? -1 : m_Store.RowOf(node);
    return row >= 0 ? createIndex(row, 0, IdOf(node)) : QModelIndex();
}

QModelIndex CResultsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0)
        return {};
    const CResultNode child = m_Store.Child(NodeOf(parent), row);
    return child.IsNull() ? QModelIndex() : createIndex(row, 0, IdOf(child));
}

QModelIndex CResultsModel::parent(const QModelIndex& child) const
{
    return IndexOf(m_Store.Parent(NodeOf(child)));
}

int CResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : m_Store.ChildCount(NodeOf(parent));
}

int CResultsModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool CResultsModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QIcon CResultsModel::NodeIcon(int kind) const
{
    auto cached = m_Icons.constFind(kind);
    if (cached != m_Icons.constEnd())
        return *cached;
    const CKindImages images = ImagesOf(kind);
    QIcon icon;
    for (int size : {CStateImageDelegate::ImageSize, 2 * CStateImageDelegate::ImageSize}) {
        icon.addPixmap(Images::NodeImage(images.image).pixmap(size), QIcon::Normal);
        icon.addPixmap(Images::NodeImage(images.selectedImage).pixmap(size), QIcon::Selected);
    }
    return *m_Icons.insert(kind, icon);
}

QVariant CResultsModel::data(const QModelIndex& index, int role) const
{
    const CResultNode node = NodeOf(index);
    if (node.IsNull())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_Store.Label(node);
    case Qt::ToolTipRole: {
        const QString note = FileNote({node.node});
        return note.isEmpty() ? m_Store.Label(node)
                              : m_Store.Label(node) + QStringLiteral("\n(") + note + u')';
    }
    case Qt::ForegroundRole:
        // A stale file's messages stay, dimmed, until it is checked again.
        return m_Store.IsStale({node.node}) ? QVariant(QPalette().brush(QPalette::Disabled, QPalette::Text))
                                            : QVariant();
    case Qt::DecorationRole:
        return NodeIcon(m_Store.GetNodeKind(node));
    case NodeKindRole:
        return m_Store.GetNodeKind(node);
    case NodeTextRole:
        return m_Store.NodeText(node);
    case NodeStateRole:
        return m_Store.GetNodeState(node);
    case NodeImageRole:
        return ImagesOf(m_Store.GetNodeKind(node)).image;
    case NodeSelectedImageRole:
        return ImagesOf(m_Store.GetNodeKind(node)).selectedImage;
    case NodeErrorRole:
        return m_Store.IsErrorNode(node);
    default:
        return {};
    }
}

Qt::ItemFlags CResultsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- What the store tells

void CResultsModel::RowsAboutToBeInserted(NodeId parent, int first, int last)
{
    beginInsertRows(IndexOf({parent}), first, last);
}

void CResultsModel::RowsInserted()
{
    endInsertRows();
}

void CResultsModel::RowsAboutToBeRemoved(NodeId parent, int first, int last)
{
    beginRemoveRows(IndexOf({parent}), first, last);
}

void CResultsModel::RowsRemoved()
{
    endRemoveRows();
}

void CResultsModel::RowsChanged(NodeId parent, int first, int last)
{
    // A kept index of one of these rows now stands for the row's new message.
    for (const QModelIndex& index : persistentIndexList()) {
        const CResultNode node = NodeOf(index);
        if (node.IsMessage() && node.node == parent && index.row() >= first && index.row() <= last)
            changePersistentIndex(index,
                                  createIndex(index.row(), 0, IdOf(m_Store.Child({parent}, index.row()))));
    }
    const QModelIndex parentIndex = IndexOf({parent});
    emit dataChanged(index(first, 0, parentIndex), index(last, 0, parentIndex));
}

void CResultsModel::NodeChanged(NodeId node)
{
    const QModelIndex index = IndexOf({node});
    if (index.isValid())
        emit dataChanged(index, index);
}

void CResultsModel::LayoutAboutToChange()
{
    emit layoutAboutToBeChanged();
    m_HeldIndexes = persistentIndexList();
    m_HeldMessages.clear();
    for (const QModelIndex& index : std::as_const(m_HeldIndexes)) {
        const CResultNode node = NodeOf(index);
        if (!node.IsMessage())
            continue;
        CHeldMessage held{index, {}, size_t(index.row())};
        for (int row = 0; row < m_Store.ChildCount({node.node}); ++row)
            held.siblings.push_back(m_Store.Child({node.node}, row).MessageIndex());
        m_HeldMessages.push_back(std::move(held));
    }
}

void CResultsModel::LayoutChanged()
{
    // Every index kept is placed anew by what it stands for. A message row that went is
    // replaced as the view replaces a removed current row: by the next row of its file still
    // shown, else the one before, else its file; a node that went by nothing.
    QModelIndexList moved;
    moved.reserve(m_HeldIndexes.size());
    for (const QModelIndex& index : std::as_const(m_HeldIndexes))
        moved.append(IndexOf(NodeOf(index)));
    for (const CHeldMessage& held : m_HeldMessages) {
        const auto at = m_HeldIndexes.indexOf(held.index);
        if (at < 0 || moved[at].isValid())
            continue;
        const NodeId file = NodeOf(held.index).node;
        QModelIndex replacement;
        for (size_t i = held.row + 1; i < held.siblings.size() && !replacement.isValid(); ++i)
            replacement = IndexOf(CResultNode::OfMessage(file, held.siblings[i]));
        for (size_t i = held.row; i > 0 && !replacement.isValid(); --i)
            replacement = IndexOf(CResultNode::OfMessage(file, held.siblings[i - 1]));
        moved[at] = replacement.isValid() ? replacement : IndexOf({file});
    }
    changePersistentIndexList(m_HeldIndexes, moved);
    m_HeldIndexes.clear();
    m_HeldMessages.clear();
    emit layoutChanged();
}

QString CResultsModel::FileNote(CResultNode file) const
{
    if (m_Store.GetNodeKind(file) != NodeKind::File)
        return {};
    if (m_Store.IsStale(file))
        return QString::fromUtf8(Str::ChangedOnDisk);
    switch (m_Store.Origin(file)) {
    case FileOrigin::LastRun:
        return QString::fromUtf8(Str::FromLastRun);
    case FileOrigin::Report:
        return QString::fromUtf8(Str::FromReport);
    default:
        return {};
    }
}

void CResultsModel::FileMarksChanged(NodeId file)
{
    const QModelIndex index = IndexOf({file});
    if (!index.isValid())
        return;
    // The file's row: the tree paints its rows in view anew, its messages' among them.
    emit dataChanged(index, index, {Qt::ForegroundRole, Qt::ToolTipRole});
}

void CResultsModel::AboutToReset()
{
    beginResetModel();
}

void CResultsModel::Reset()
{
    endResetModel();
}
