// SPDX-License-Identifier: MIT
#include "views/SmartDropdown.h"

#include <QAbstractItemView>
#include <QScreen>

#include <algorithm>

int DropdownListHeight(int itemCount, int itemHeight, int top, int bottom, int screenHeight,
                       int visibleItemCount)
{
    int count = std::max(itemCount, 2);
    if (visibleItemCount > 0)
        count = std::max(visibleItemCount, 2);
    int height = (count + 2) * itemHeight;
    if (visibleItemCount < 0 && itemHeight > 0) {
        const bool fitsAbove = top - height >= 0;
        const bool fitsBelow = bottom + height <= screenHeight;
        if (!fitsAbove || !fitsBelow) {
            const int fit = std::max(top / itemHeight, (screenHeight - bottom) / itemHeight);
            if (fit * itemHeight < height)
                height = fit * itemHeight;
        }
    }
    return height;
}

CSmartDropdown::CSmartDropdown(QWidget* parent) : QComboBox(parent) {}

int CSmartDropdown::ItemHeight() const
{
    const int height = count() > 0 ? view()->sizeHintForRow(0) : -1;
    return height > 0 ? height : fontMetrics().height();
}

void CSmartDropdown::showPopup()
{
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (popup == window() || !popup->isVisible())
        return;
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int top = origin.y() - area.top();
    const int bottom = top + height();
    const int total =
        DropdownListHeight(count(), ItemHeight(), top, bottom, area.height(), m_VisibleItemCount);

    // The total counts the closed field, as a platform combo box's own height does; the
    // list below or above the field gets the rest, never more than the screen holds.
    const int listHeight = std::clamp(total - height(), 1, area.height());
    QRect placed = popup->geometry();
    placed.setWidth(std::clamp(DropdownWidth(placed.width()), 1, area.width()));
    placed.setHeight(listHeight);
    const bool fitsBelow = bottom + listHeight <= area.height();
    const bool fitsAbove = top - listHeight >= 0;
    if (fitsBelow || (!fitsAbove && area.height() - bottom >= top))
        placed.moveTop(origin.y() + height());
    else
        placed.moveBottom(origin.y() - 1);
    // Kept on the screen whatever side it opened to.
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1));
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    popup->setGeometry(placed);
}
