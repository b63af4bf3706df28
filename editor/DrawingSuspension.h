// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

// Holds back a widget's repaints while it lives (the editor's viewport while many ranges
// are marked, the whole editor while it prints), so that the work costs one repaint at
// the end instead of one per step. Holds nest: each gives back the widget's own setting as
// it found it, whatever its parents hold back meanwhile.
class CDrawingSuspension
{
public:
    explicit CDrawingSuspension(QWidget& widget);
    ~CDrawingSuspension();
    CDrawingSuspension(const CDrawingSuspension&) = delete;
    CDrawingSuspension& operator=(const CDrawingSuspension&) = delete;

private:
    QPointer<QWidget> m_Widget;
    bool m_WasHeld = false;
};
