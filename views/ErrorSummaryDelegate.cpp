// SPDX-License-Identifier: MIT
#include "views/ErrorSummaryDelegate.h"

#include "icons/Images.h"
#include "resources/Strings.h"
#include "views/ErrorSummaryModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

QString CErrorSummaryDelegate::CountText(const QModelIndex& index)
{
    const QVariant messages = index.data(SummaryMessagesRole);
    const QVariant files = index.data(SummaryFilesRole);
    if (!messages.isValid() || !files.isValid())
        return {};
    if (messages.toInt() == 0)
        return QString::fromUtf8(Str::SummaryNoneShown);
    if (files.toInt() == 1)
        return QString::fromUtf8(Str::SummaryCountsOneFile).arg(messages.toInt());
    return QString::fromUtf8(Str::SummaryCounts).arg(messages.toInt()).arg(files.toInt());
}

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
        const int space = option.fontMetrics.horizontalAdvance(u' ');
        area.setLeft(area.left() + ImageSize + space);
        painter->setFont(option.font);
        const QString counts = CountText(index);
        QRect textArea = area;
        if (!counts.isEmpty()) {
            // The counts keep their place at the right; a long text gives way to them.
            const QRect countArea = area.adjusted(0, 0, -space, 0);
            painter->setPen(selected ? text : palette.color(QPalette::PlaceholderText));
            painter->drawText(countArea, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, counts);
            textArea.setRight(countArea.right() - option.fontMetrics.horizontalAdvance(counts) - 2 * space);
        }
        painter->setPen(text);
        painter->drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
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

// Items are of one fixed height: the image or a line of text, whichever is taller; wide enough
// for the text and its counts.
QSize CErrorSummaryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics& metrics = option.fontMetrics;
    const int space = metrics.horizontalAdvance(u' ');
    int width = ImageSize + space + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const QString counts = CountText(index);
    if (!counts.isEmpty())
        width += 3 * space + metrics.horizontalAdvance(counts);
    return QSize(width, std::max(ImageSize, metrics.height()));
}
