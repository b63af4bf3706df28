#pragma once

#include <QPointer>
#include <QWidget>

class QsciScintilla;

// Holds back the editor's repaints while it lives, so that marking many ranges costs one
// repaint at the end instead of one per range.
class CDrawingSuspension
{
public:
    explicit CDrawingSuspension(QsciScintilla& editor);
    ~CDrawingSuspension();
    CDrawingSuspension(const CDrawingSuspension&) = delete;
    CDrawingSuspension& operator=(const CDrawingSuspension&) = delete;

private:
    QPointer<QWidget> m_Viewport;
    bool m_WasEnabled = true;
};
