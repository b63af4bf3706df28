// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QAction;
class QWidget;

// Keeps the keys of one of the window's commands from a widget that would take them for
// itself (the editor takes Escape), while the command is enabled: the widget then leaves
// the key to the command's shortcut. Lives as long as the widget.
class CWindowKeys : public QObject
{
public:
    CWindowKeys(QWidget& widget, QAction& command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction& m_Command;
};
