// SPDX-License-Identifier: MIT
#include "views/ResultsTree.h"

#include "core/FolderWalk.h"
#include "results/ResultsStore.h"
#include "views/StateImageDelegate.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

CResultsTree::CResultsTree(CResultsStore& store, QWidget* parent)
    : QTreeView(parent), m_Store(store), m_Model(new CResultsModel(store, this))
{
    setModel(m_Model);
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
    // A double-click shows a node's place; the view opens or closes it too, as trees do.
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit nodeDoubleClicked(m_Model->NodeOf(index)); });

    // The selected node stays marked while the editor has the focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

CResultNode CResultsTree::CurrentNode() const
{
    return m_Model->NodeOf(currentIndex());
}

void CResultsTree::SetCurrentNode(CResultNode node)
{
    setCurrentIndex(m_Model->IndexOf(node));
}

CResultNode CResultsTree::NodeAt(const QPoint& viewportPos) const
{
    return m_Model->NodeOf(indexAt(viewportPos));
}

bool CResultsTree::IsExpanded(CResultNode node) const
{
    return isExpanded(m_Model->IndexOf(node));
}

void CResultsTree::SetExpanded(CResultNode node, bool expanded)
{
    setExpanded(m_Model->IndexOf(node), expanded);
}

void CResultsTree::ScrollToNode(CResultNode node)
{
    scrollTo(m_Model->IndexOf(node));
}

QRect CResultsTree::NodeRect(CResultNode node) const
{
    return visualRect(m_Model->IndexOf(node));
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

// A node without rows has nothing to expand. The view would still mark it expanded, and rows
// added to it later, such as a file's messages after the next run, would show at once.
void CResultsTree::ExpandWhere(bool expand, const std::function<bool(CResultNode)>& open)
{
    const CColumnFitHold hold(*this);
    // With a layout pending the view only notes each node, instead of laying out the rows
    // below it there and then.
    scheduleDelayedItemsLayout();
    std::vector<CResultNode> stack{CResultNode()};
    while (!stack.empty()) {
        const CResultNode node = stack.back();
        stack.pop_back();
        for (int row = 0; row < m_Store.ChildCount(node); ++row) {
            const CResultNode child = m_Store.Child(node, row);
            if (child.IsMessage())
                break; // a file's rows: nothing below them
            if (m_Store.ChildCount(child) == 0)
                continue;
            if (open(child))
                setExpanded(m_Model->IndexOf(child), expand);
            stack.push_back(child);
        }
    }
}

void CResultsTree::ExpandAll()
{
    ExpandWhere(true, [](CResultNode) { return true; });
}

void CResultsTree::ExpandFoldersOf(const QList<CResultNode>& nodes)
{
    const CColumnFitHold hold(*this); // else measured again for every folder opened
    scheduleDelayedItemsLayout();
    for (CResultNode node : nodes) {
        for (CResultNode parent = m_Store.Parent(node); !parent.IsNull() && !IsExpanded(parent);
             parent = m_Store.Parent(parent))
            SetExpanded(parent, true);
    }
}

void CResultsTree::ExpandErrors()
{
    ExpandWhere(true, [](CResultNode) { return true; });
}

void CResultsTree::CollapseErrors()
{
    ExpandWhere(false, [this](CResultNode node) { return m_Store.GetNodeKind(node) == NodeKind::File; });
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

void CResultsTree::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    // One node's state or text, or rows of a folded file: the rows in view are painted at the
    // next turn. The view would first look for the rows' places among all the rows shown, a
    // search of thousands of rows for every file a run shows (and of all of them for rows it
    // does not show), and with the column sized to its contents measure up to a thousand.
    const bool folded = topLeft.parent().isValid() && !isExpanded(topLeft.parent());
    if (((topLeft == bottomRight && topLeft.isValid()) || folded) && !QAccessible::isActive()) {
        if (!folded)
            viewport()->update();
        return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void CResultsTree::changeEvent(QEvent* event)
{
    // A style sheet can change the rows' margins with nothing else the delegate sees.
    const auto* delegate = qobject_cast<CStateImageDelegate*>(itemDelegate());
    if (delegate && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        delegate->ForgetSizes();
    QTreeView::changeEvent(event);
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
    QTreeView::drawBranches(painter, rect, index);
}
