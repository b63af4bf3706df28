// SPDX-License-Identifier: MIT
#include "dialogs/FiltersGrowth.h"

#include <algorithm>

QRect CFiltersGrowth::Apply(const QSize& current, const QRect& screen) const
{
    const int wanted =
        m_WidestText + m_BlankWidth + 2 * m_ScrollBarExtent + 2 * (m_FrameWidth + m_BorderWidth);
    const int width = std::max(current.width(), std::min(wanted, screen.width()));

    int height = current.height();
    const int needed = (m_ItemCount + 1) * m_ItemHeight;
    if (m_ListClientHeight < needed) {
        const int total = needed + m_ListTop + m_CaptionHeight + 2 * m_FrameWidth;
        height = std::max(current.height(), std::min(total, screen.height()));
    }
    // Whole pixels, remainder dropped.
    const int left = screen.left() + (screen.width() - width) / 2;
    const int top = screen.top() + (screen.height() - height) / 2;
    return QRect(left, top, width, height);
}
