// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QIcon>
#include <QPair>
#include <QStyledItemDelegate>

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

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    mutable QHash<QPair<qint64, int>, QIcon> m_RowIcons;
};
