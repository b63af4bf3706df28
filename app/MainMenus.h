// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Builds the window's actions, the menu bar and the popups from the table of commands
// (CommandTable.h). Every action carries its command id as data; the main window runs the
// command behind a chosen action.
class CMainMenus
{
public:
    // One action per command, its keys taking effect where its row says: in the window,
    // or in the tree only. Their enabled and checked states are the window's to set.
    static QHash<int, QAction*> CreateActions(QWidget& window, QWidget& tree, QWidget& editor);
    // The bar, made of those actions.
    static QMenuBar* CreateMenuBar(QWidget* parent, const QHash<int, QAction*>& actions);
    // The "Message Right-Click popup", the "File Popup Menu" and the "Error Summary Popup",
    // made afresh for each use so that no enabled state or removed entry carries over.
    static std::unique_ptr<QMenu> CreateMessagePopup();
    static std::unique_ptr<QMenu> CreateFilePopup();
    static std::unique_ptr<QMenu> CreateSummaryPopup();
    // Where no node has a popup of its own (a drive, a folder, empty space): adding a folder.
    static std::unique_ptr<QMenu> CreateTreePopup();
    // The action of a menu with that id, or null.
    static QAction* Find(QMenu& menu, int id);
    // The command's first key as the menus show it; empty for a command without one.
    static QString ShortcutText(int id);
};
