// SPDX-License-Identifier: MIT
#include "views/ErrorSummaryDelegate.h"

#include "icons/Images.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

void CErrorSummaryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const QPalette& palette = option.palette;
    const QColor background = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    QColor text = palette.color(QPalette::Text);
    if (selected)
        text = palette.color(QPalette::HighlightedText);
    else if (!enabled)
        text = palette.color(QPalette::Disabled, QPalette::Text);

    painter->save();
    painter->fillRect(option.rect, background);
    QRect area = option.rect;
    if (index.isValid() && enabled) {
        const int kind = index.data(Qt::UserRole).toInt();
        const QRect image(area.topLeft(), QSize(ImageSize, ImageSize));
        Images::StateImage(kind).paint(painter, image);
        area.setLeft(area.left() + ImageSize + option.fontMetrics.horizontalAdvance(u' '));
        painter->setFont(option.font);
        painter->setPen(text);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }
    painter->restore();

    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = area;
        focus.backgroundColor = background;
        const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

// Items are of one fixed height: the image or a line of text, whichever is taller.
QSize CErrorSummaryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics& metrics = option.fontMetrics;
    const QString text = index.data(Qt::DisplayRole).toString();
    const int width = ImageSize + metrics.horizontalAdvance(u' ') + metrics.horizontalAdvance(text);
    return QSize(width, std::max(ImageSize, metrics.height()));
}
