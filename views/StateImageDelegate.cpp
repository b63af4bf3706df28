// SPDX-License-Identifier: MIT
#include "views/StateImageDelegate.h"

#include "icons/Images.h"
#include "views/ResultsTree.h"

#include <QPainter>
#include <QPixmap>

namespace {
QPixmap RowPixmap(const QPixmap& state, const QPixmap& node, int scale)
{
    const int size = CStateImageDelegate::ImageSize * scale;
    QPixmap row(2 * size + CStateImageDelegate::Gap * scale, size);
    row.fill(Qt::transparent);
    QPainter painter(&row);
    painter.drawPixmap(QRect(0, 0, size, size), state);
    painter.drawPixmap(QRect(size + CStateImageDelegate::Gap * scale, 0, size, size), node);
    return row;
}
} // namespace

CStateImageDelegate::CStateImageDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QIcon CStateImageDelegate::RowIcon(int state, const QIcon& nodeIcon) const
{
    const QPair<qint64, int> key(nodeIcon.cacheKey(), state);
    auto cached = m_RowIcons.constFind(key);
    if (cached != m_RowIcons.constEnd())
        return *cached;
    QIcon row;
    for (int scale : {1, 2}) {
        const int size = ImageSize * scale;
        const QPixmap statePixmap = Images::StateImage(state).pixmap(size);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected})
            row.addPixmap(RowPixmap(statePixmap, nodeIcon.pixmap(QSize(size, size), mode), scale), mode);
    }
    m_RowIcons.insert(key, row);
    return row;
}

void CStateImageDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->icon = RowIcon(index.data(NodeStateRole).toInt(), option->icon);
    option->decorationSize = QSize(2 * ImageSize + Gap, ImageSize);
    option->features |= QStyleOptionViewItem::HasDecoration;
}
