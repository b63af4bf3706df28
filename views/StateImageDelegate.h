// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPair>
#include <QStyledItemDelegate>

class QStyle;

// Draws a results tree row as [state image][node image] text: the state image sits in front
// of the item's own icon, the way a tree view with a state image list shows it.
class CStateImageDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int ImageSize = 16;
    static constexpr int Gap = 2;

    explicit CStateImageDelegate(QObject* parent = nullptr);

    // The state image, a gap and the node's icon side by side, in the icon's normal and
    // selected modes.
    QIcon RowIcon(int state, const QIcon& nodeIcon) const;

    // A row's size, laid out once per display text: the tree fits its column to up to a
    // thousand rows after every change, and a row that did not change then costs a look-up.
    // Every other thing a row's size follows is the same for all rows, and a change of it
    // (the font, the style, the icon size) forgets the sizes known.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void ForgetSizes() const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // What the sizes known were measured with.
    struct CSizeContext
    {
        QFont font;
        const QStyle* style = nullptr;
        QSize decorationSize;
        QStyleOptionViewItem::Position decorationPosition = QStyleOptionViewItem::Left;
        Qt::LayoutDirection direction = Qt::LeftToRight;

        bool operator==(const CSizeContext&) const = default;
    };
    static CSizeContext ContextOf(const QStyleOptionViewItem& option);

    mutable QHash<QPair<qint64, int>, QIcon> m_RowIcons;
    mutable QHash<QString, QSize> m_Sizes;
    mutable CSizeContext m_SizeContext;
};
