// SPDX-License-Identifier: MIT
#include "views/StateImageDelegate.h"

#include "icons/Images.h"
#include "views/ResultsTree.h"

#include <QApplication>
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

CStateImageDelegate::CSizeContext CStateImageDelegate::ContextOf(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    return {option.font, style, option.decorationSize, option.decorationPosition, option.direction};
}

QSize CStateImageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A row's own font or size hint, or text wrapped to the row's width, would make its size
    // more than its text's.
    if ((option.features & QStyleOptionViewItem::WrapText) || index.data(Qt::FontRole).isValid() ||
        index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    CSizeContext context = ContextOf(option);
    if (!(context == m_SizeContext)) {
        m_Sizes.clear();
        m_SizeContext = std::move(context);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const auto known = m_Sizes.constFind(text);
    if (known != m_Sizes.constEnd())
        return *known;
    // Bounded: the texts of rows long gone are forgotten with the others now and then.
    constexpr qsizetype kMaxSizes = 20000;
    if (m_Sizes.size() >= kMaxSizes)
        m_Sizes.clear();
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    m_Sizes.insert(text, size);
    return size;
}

void CStateImageDelegate::ForgetSizes() const
{
    m_Sizes.clear();
}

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
