#include "document/DrawingSuspension.h"

#include <Qsci/qsciscintilla.h>

CDrawingSuspension::CDrawingSuspension(QsciScintilla& editor) : m_Viewport(editor.viewport())
{
    if (m_Viewport) {
        m_WasEnabled = m_Viewport->updatesEnabled();
        m_Viewport->setUpdatesEnabled(false);
    }
}

CDrawingSuspension::~CDrawingSuspension()
{
    // Enabling updates again repaints the whole viewport once.
    if (m_Viewport)
        m_Viewport->setUpdatesEnabled(m_WasEnabled);
}
