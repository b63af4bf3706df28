// SPDX-License-Identifier: MIT
#include "app/WindowKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

CWindowKeys::CWindowKeys(QWidget& widget, QAction& command) : QObject(&widget), m_Command(command)
{
    widget.installEventFilter(this);
}

bool CWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !m_Command.isEnabled())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QKeySequence& shortcut : m_Command.shortcuts()) {
        // Swallowed, not accepted: the widget does not claim the key, so the shortcut runs.
        if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
