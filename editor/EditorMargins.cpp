// SPDX-License-Identifier: MIT
#include "editor/EditorMargins.h"

#include "editor/SourceEditor.h"

#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>

namespace {
// Colours of Scintilla's elements carry an alpha byte.
constexpr sptr_t kOpaque = sptr_t(0xff) << 24;

int Digits(long lines)
{
    int digits = 1;
    for (long n = lines; n >= 10; n /= 10)
        ++digits;
    return digits;
}
} // namespace

CEditorMargins::CEditorMargins(CSourceEditor& editor, int markerMargin, MessagesOnLine messagesOnLine)
    : QObject(&editor), m_Editor(editor), m_MarkerMargin(markerMargin),
      m_MessagesOnLine(std::move(messagesOnLine))
{
    m_Editor.Send(SCI_SETMARGINTYPEN, kNumberMargin, SC_MARGIN_NUMBER);
    m_Editor.Send(SCI_SETCARETLINEVISIBLE, 1);
    m_Editor.Send(SCI_SETCARETLINEVISIBLEALWAYS, 1);
    m_Editor.Send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK,
                  CSourceEditor::Bgr(QColor(232, 242, 254)) | kOpaque);
    m_Editor.viewport()->installEventFilter(this);
    connect(&m_Editor, &CSourceEditor::zoom, this, &CEditorMargins::Update);
    Update();
}

int CEditorMargins::NumberMarginWidth(long lines) const
{
    const int digits = Digits(lines);
    // One digit more than needed, for the margin's own padding.
    const QByteArray sample = "_" + QByteArray(digits, '9');
    return int(
        m_Editor.Send(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER), sample.constData()));
}

void CEditorMargins::Update()
{
    if (m_Printing)
        return;
    const long lines = m_Editor.Send(SCI_GETLINECOUNT);
    const int digits = Digits(lines);
    const int zoom = int(m_Editor.Send(SCI_GETZOOM));
    if (digits == m_Digits && zoom == m_Zoom)
        return;
    m_Digits = digits;
    m_Zoom = zoom;
    m_Editor.SetMarginWidth(kNumberMargin, NumberMarginWidth(lines));
}

void CEditorMargins::SetPrinting(bool printing)
{
    m_Printing = printing;
    if (printing) {
        m_Editor.SetMarginWidth(kNumberMargin, 0);
        m_Digits = 0;
    }
    Update();
}

bool CEditorMargins::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != m_Editor.viewport())
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    int left = 0;
    for (int margin = 0; margin < m_MarkerMargin; ++margin)
        left += m_Editor.MarginWidth(margin);
    const int right = left + m_Editor.MarginWidth(m_MarkerMargin);
    if (help->pos().x() < left || help->pos().x() >= right) {
        QToolTip::hideText();
        return false;
    }
    const long position =
        m_Editor.Send(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(right), long(help->pos().y()));
    const int line = int(m_Editor.Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    const QStringList texts = m_MessagesOnLine ? m_MessagesOnLine(line) : QStringList();
    if (texts.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), texts.join(u'\n'), m_Editor.viewport());
    return true;
}
