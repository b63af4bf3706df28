// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractItemDelegate>

// Paints one item of the error summary: its kind's state image, then its text, and at the
// right, dimmed, how many messages show it in how many files; on the highlight colours when
// selected; a disabled item shows only its background.
class CErrorSummaryDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    static constexpr int ImageSize = 16;

    // "12 in 3 files" from the item's count roles; empty on a row without counts (a header).
    static QString CountText(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
