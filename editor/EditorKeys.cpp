// SPDX-License-Identifier: MIT
#include "editor/EditorKeys.h"

#include "editor/SourceEditor.h"

#include <QKeyEvent>

CEditorKeys::CEditorKeys(CSourceEditor& editor) : QObject(&editor), m_Editor(editor)
{
    editor.installEventFilter(this);
}

bool CEditorKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_Editor ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (!ctrl || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key comes to us, not to a shortcut
        return true;
    }
    QWidget* window = m_Editor.window();
    const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    QWidget* next = backward ? m_Editor.previousInFocusChain() : m_Editor.nextInFocusChain();
    while (next && next != &m_Editor &&
           (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(window) || !next->isEnabled() ||
            next->window() != window))
        next = backward ? next->previousInFocusChain() : next->nextInFocusChain();
    if (next && next != &m_Editor)
        next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}
