// SPDX-License-Identifier: MIT
#include "views/TreeHelp.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

CTreeHelp::CTreeHelp(QTreeView& tree, const QString& emptyHint) : QObject(&tree), m_Tree(tree)
{
    m_Hint = new QLabel(emptyHint, tree.viewport());
    m_Hint->setTextFormat(Qt::PlainText);
    m_Hint->setAlignment(Qt::AlignCenter);
    m_Hint->setWordWrap(true);
    m_Hint->setEnabled(false); // drawn greyed, as a hint
    m_Hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(tree.viewport());
    layout->addWidget(m_Hint);
    tree.viewport()->installEventFilter(this);
    QAbstractItemModel* model = tree.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &CTreeHelp::Update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CTreeHelp::Update);
    connect(model, &QAbstractItemModel::modelReset, this, &CTreeHelp::Update);
    Update();
}

void CTreeHelp::Update()
{
    if (m_Hint)
        m_Hint->setVisible(m_Tree.model()->rowCount() == 0);
}

bool CTreeHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != m_Tree.viewport())
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = m_Tree.indexAt(help->pos());
    if (index.isValid())
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), m_Tree.viewport());
    else
        QToolTip::hideText();
    return true;
}
