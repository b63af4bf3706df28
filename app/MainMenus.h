#pragma once

#include <QHash>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Builds the menu bar and the tree's two popups from their tables. Every action carries
// its command id as data; the main window runs the command behind a chosen action. The
// error summary's popup belongs to its drop-down (CErrorSummaryCombo::BuildSummaryMenu).
class CMainMenus
{
public:
    // The bar, with every action entered in `actions` by id.
    static QMenuBar* CreateMenuBar(QWidget* parent, QHash<int, QAction*>& actions);
    // The "Message Right-Click popup" and the "File Popup Menu", made afresh for each use
    // so that no enabled state or removed entry carries over.
    static std::unique_ptr<QMenu> CreateMessagePopup();
    static std::unique_ptr<QMenu> CreateFilePopup();
    // Where no node has a popup of its own (a drive, a folder, empty space): adding a folder.
    static std::unique_ptr<QMenu> CreateTreePopup();
    // The action of a menu with that id, or null.
    static QAction* Find(QMenu& menu, int id);
    // The command's first key as the menus show it; empty for a command without one.
    static QString ShortcutText(int id);
};
