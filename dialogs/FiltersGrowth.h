// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

// How far the Filters dialog grows when it opens: wide enough for the widest filter on
// one line and tall enough for every filter plus one, each limited by the screen and
// never smaller than the dialog already is. Sizes are the dialog's outer size (its
// caption included); all numbers are pixels, so the rule is tested without widgets.
struct CFiltersGrowth
{
    int m_WidestText = 0;      // widest filter text in the list's font
    int m_BlankWidth = 0;      // one blank in the list's font
    int m_ScrollBarExtent = 0; // QStyle::PM_ScrollBarExtent
    int m_FrameWidth = 0;      // QStyle::PM_DefaultFrameWidth
    int m_BorderWidth = 1;     // the window's own one-pixel border
    int m_ItemCount = 0;
    int m_ItemHeight = 0;
    int m_ListClientHeight = 0; // the check list's viewport height as laid out now
    int m_ListTop = 0;          // the check list's top in the dialog's client area
    int m_CaptionHeight = 0;    // QStyle::PM_TitleBarHeight

    // The outer rectangle to give the dialog, centred on the screen.
    QRect Apply(const QSize& current, const QRect& screen) const;
};
