// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

#include <QLabel>
class QTreeView;

// What the tree says beside its nodes: a node's whole text as its tooltip (messages are
// often wider than the tree), and, while it is empty, how to begin.
class CTreeHelp : public QObject
{
    Q_OBJECT
public:
    CTreeHelp(QTreeView& tree, const QString& emptyHint);
    // Shows the hint while the tree has no node.
    void Update();
    QLabel* Hint() const { return m_Hint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeView& m_Tree;
    QPointer<QLabel> m_Hint; // the viewport may go first when the tree is destroyed
};
