// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractItemDelegate>

// Paints one item of the error summary: its kind's state image, then its text, on the
// highlight colours when selected; a disabled item shows only its background.
class CErrorSummaryDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    static constexpr int ImageSize = 16;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
