#pragma once

#include <QHash>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Builds the menu bar and the three popups from their tables. Every action carries its
// command id as data; the main window runs the command behind a chosen action.
class CMainMenus
{
public:
    // The bar, with every action entered in `actions` by id.
    static QMenuBar* CreateMenuBar(QWidget* parent, QHash<int, QAction*>& actions);
    // The "Message Right-Click popup", the "File Popup Menu" and the "Error Summary Popup",
    // made afresh for each use.
    static std::unique_ptr<QMenu> CreateMessagePopup();
    static std::unique_ptr<QMenu> CreateFilePopup();
    static std::unique_ptr<QMenu> CreateSummaryPopup();
    // The action of a popup with that id, or null.
    static QAction* Find(QMenu& menu, int id);
};
