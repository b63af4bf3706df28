// SPDX-License-Identifier: MIT
#pragma once

#include "results/ResultsObserver.h"
#include "views/ResultsModel.h"

#include <QList>
#include <QStringList>
#include <QTreeView>
#include <functional>

class CResultsStore;

// The tree of drives, directories, files and their messages: a view of the results store,
// whose rows are made only as they are shown. Adds to the view what the window does with
// nodes: expanding and collapsing by kind, the current node, files dropped on it.
class CResultsTree : public QTreeView
{
    Q_OBJECT
public:
    explicit CResultsTree(CResultsStore& store, QWidget* parent = nullptr);

    CResultsStore& Store() const { return m_Store; }
    CResultsModel& Model() const { return *m_Model; }

    CResultNode CurrentNode() const;
    void SetCurrentNode(CResultNode node);
    CResultNode NodeAt(const QPoint& viewportPos) const;
    bool IsExpanded(CResultNode node) const;
    void SetExpanded(CResultNode node, bool expanded);
    void ScrollToNode(CResultNode node);
    QRect NodeRect(CResultNode node) const;

    // Every drive, folder and file opened: every message in view.
    void ExpandAll();
    // Opens the folders above each of the nodes; the column is measured once, after all.
    void ExpandFoldersOf(const QList<CResultNode>& nodes);
    void ExpandErrors();
    void CollapseErrors();

    // While held (CColumnFitHold), the column keeps its width; the last release fits it to
    // its contents once.
    void HoldColumnFit();
    void ReleaseColumnFit();

    // While files are added or tidied: drops are not taken (the window is busy), and the
    // column's fitting is held (CColumnFitHold) until the end, since measuring a thousand
    // rows after every file would take most of the window's time.
    void SetBusy(bool busy);

signals:
    // The local paths dropped, exact; `refused` names those that cannot be carried exactly.
    void pathsDropped(const QStringList& paths, const QStringList& refused);
    // A node was double-clicked (or activated so).
    void nodeDoubleClicked(CResultNode node);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void changeEvent(QEvent* event) override;

private:
    // Expands (or collapses) every node with rows for which `open` says so, in one step for
    // the view.
    void ExpandWhere(bool expand, const std::function<bool(CResultNode)>& open);

    CResultsStore& m_Store;
    CResultsModel* m_Model = nullptr;
    bool m_Busy = false;
    int m_ColumnFitHolds = 0;
};

// Holds the results tree's column fitting for a change of many nodes, such as a run over
// every file.
class CColumnFitHold
{
public:
    explicit CColumnFitHold(CResultsTree& tree) : m_Tree(tree) { m_Tree.HoldColumnFit(); }
    ~CColumnFitHold() { m_Tree.ReleaseColumnFit(); }
    CColumnFitHold(const CColumnFitHold&) = delete;
    CColumnFitHold& operator=(const CColumnFitHold&) = delete;

private:
    CResultsTree& m_Tree;
};
