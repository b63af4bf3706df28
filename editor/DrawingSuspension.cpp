// SPDX-License-Identifier: MIT
#include "editor/DrawingSuspension.h"

CDrawingSuspension::CDrawingSuspension(QWidget& widget) : m_Widget(&widget)
{
    // updatesEnabled() is also false while only a parent holds back; giving that back
    // would hold this widget back for good once the parent lets go.
    m_WasHeld = widget.testAttribute(Qt::WA_ForceUpdatesDisabled);
    widget.setUpdatesEnabled(false);
}

CDrawingSuspension::~CDrawingSuspension()
{
    // Enabling updates again repaints the whole widget once.
    if (m_Widget)
        m_Widget->setUpdatesEnabled(!m_WasHeld);
}
