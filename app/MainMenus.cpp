/*
 * Builds the window's actions, menu bar and popups from the command table, so that text, keys and
 * id come from one place. CreateActions runs first: its hash, from command id to action, is what
 * CreateMenuBar fills the menus from, so the bar shares the window's actions. The popups instead
 * make fresh actions on each call, which carry the id as data; the caller maps a chosen action
 * back to its command through that id.
 */
#include "app/MainMenus.h"

#include "app/CommandTable.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "resources/Strings.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {
// No command may have the id 0: it would be drawn as a separator here, and OnTreeContextMenu takes
// 0 to mean that nothing was chosen.
constexpr int kSeparator = 0;

// The initializer_list only refers to its ids. Their array lives as long as the object it was
// initialized with, here a namespace-scope constant; a copy taken from a temporary layout would be
// left dangling.
struct CMenuLayout
{
    const char* title;
    std::initializer_list<int> ids; // kSeparator between groups
};

// The bar's menus in their order; "Tidy &All!" stands on the bar itself, before Help.
const CMenuLayout kBarMenus[] = {
    {Str::MenuFile,
     {
         Cmd::AddFiles,
         Cmd::AddFolder,
         Cmd::RecentFiles,
         Cmd::RecentFolders,
         Cmd::OpenReport,
         Cmd::CloseFile,
         Cmd::SaveCurrentFile,
         Cmd::SaveCurrentFileAs,
         kSeparator,
         Cmd::PrintHtml,
         kSeparator,
         Cmd::Exit,
     }},
    {Str::MenuEdit,
     {
         Cmd::Undo,
         Cmd::Redo,
         kSeparator,
         Cmd::Cut,
         Cmd::Copy,
         Cmd::Paste,
         kSeparator,
         Cmd::SelectAll,
         kSeparator,
         Cmd::Find,
         Cmd::FindNext,
         Cmd::FindPrevious,
         Cmd::Replace,
         kSeparator,
         Cmd::GoToLine,
         Cmd::OpenExternal,
         kSeparator,
         Cmd::NextMessage,
         Cmd::PreviousMessage,
         kSeparator,
         Cmd::CompareBeforeReplacing,
     }},
    {Str::MenuView,
     {
         Cmd::ZoomIn,
         Cmd::ZoomOut,
         Cmd::ZoomReset,
         kSeparator,
         Cmd::SyntaxColouring,
         Cmd::HtmlProfile,
         kSeparator,
         Cmd::ShowProblems,
     }},
    {Str::MenuFilters,
     {
         Cmd::EditFilterList,
         Cmd::UseFilterList,
         kSeparator,
         Cmd::SaveFilters,
         Cmd::SaveFiltersAs,
         Cmd::LoadFilters,
     }},
    {Str::MenuConfiguration,
     {
         Cmd::SetConfigurationFile,
         Cmd::EditConfiguration,
         kSeparator,
         Cmd::SetExternalEditor,
     }},
    {Str::MenuTree,
     {
         Cmd::ExpandAll,
         Cmd::ExpandErrors,
         Cmd::CollapseErrors,
         kSeparator,
         Cmd::TidyStale,
         kSeparator,
         Cmd::DropCleanedFiles,
         Cmd::DropWithoutProblems,
         Cmd::ClearFileList,
     }},
};
const CMenuLayout kHelpMenu = {Str::MenuHelp, {Cmd::About}};

// An action showing the command's text and keys, its id as data.
QAction* MakeAction(const CCommand& command, QObject* parent)
{
    auto* action = new QAction(QString::fromUtf8(command.text), parent);
    action->setData(command.id);
    action->setShortcuts(command.keys);
    // Only makes the action checkable, where the command has something in checked; whether it is
    // ticked is not set here.
    action->setCheckable(bool(command.checked));
    if (command.id == Cmd::DeleteFile) {
        // The menu text stays as it always was; what it does to the disk is said beside it.
        action->setToolTip(QString::fromUtf8(Str::DeleteFileTip));
        action->setStatusTip(QString::fromUtf8(Str::DeleteFileTip));
    }
    return action;
}

// The menu does not take ownership: the actions stay with the widget CreateActions gave them to.
// Each id other than kSeparator must be in the hash, as value() yields null for a missing one.
void AddEntries(QMenu& menu, std::initializer_list<int> ids, const QHash<int, QAction*>& actions)
{
    for (int id : ids) {
        if (id == kSeparator)
            menu.addSeparator();
        else
            menu.addAction(actions.value(id));
    }
}

std::unique_ptr<QMenu> Popup(const char* title, std::initializer_list<int> ids)
{
    auto menu = std::make_unique<QMenu>(QString::fromUtf8(title));
    // QMenu shows no tooltips by default, so without this the tip MakeAction sets on DeleteFile
    // would not appear.
    menu->setToolTipsVisible(true);
    for (int id : ids) {
        if (id == kSeparator) {
            menu->addSeparator();
            continue;
        }
        // Find's result is dereferenced at once, so each id given must be in the command table.
        // The menu owns the action, so its data must be read before the menu is destroyed.
        QAction* action = MakeAction(*Commands::Find(id), menu.get());
        // A popup only shows its keys; the window's own actions take them.
        action->setShortcutContext(Qt::WidgetShortcut);
        menu->addAction(action);
    }
    return menu;
}
} // namespace

QHash<int, QAction*> CMainMenus::CreateActions(QWidget& window, QWidget& tree, QWidget& editor)
{
    QHash<int, QAction*> actions;
    for (const CCommand& command : Commands::All()) {
        QWidget* home = &window;
        if (command.scope == CKeyScope::Tree)
            home = &tree;
        else if (command.scope == CKeyScope::Editor)
            home = &editor;
        QAction* action = MakeAction(command, home);
        // The window's action gives up its keys and cannot be triggered by them; popups and
        // ShortcutText read the table and still show them.
        if (command.scope == CKeyScope::Shown)
            action->setShortcuts({});
        // A tree or editor key works only while that widget has the focus, so the two can use the
        // same key for different commands; a window key works wherever the focus is in the window.
        action->setShortcutContext(home == &window ? Qt::WindowShortcut : Qt::WidgetShortcut);
        // Being the action's parent is not enough: a shortcut is matched through the widgets the
        // action has been added to.
        home->addAction(action);
        actions.insert(command.id, action);
    }
    return actions;
}

QMenuBar* CMainMenus::CreateMenuBar(QWidget* parent, const QHash<int, QAction*>& actions)
{
    // The bar is also made parent of the two recent menus, because setMenu does not take
    // ownership.
    auto* bar = new QMenuBar(parent);
    // Filled by the window each time they open.
    for (int id : {Cmd::RecentFiles, Cmd::RecentFolders})
        actions.value(id)->setMenu(new QMenu(bar));
    for (const CMenuLayout& layout : kBarMenus)
        AddEntries(*bar->addMenu(QString::fromUtf8(layout.title)), layout.ids, actions);
    bar->addAction(actions.value(Cmd::TidyAll));
    AddEntries(*bar->addMenu(QString::fromUtf8(kHelpMenu.title)), kHelpMenu.ids, actions);
    return bar;
}

std::unique_ptr<QMenu> CMainMenus::CreateMessagePopup()
{
    return Popup(Str::MessagePopup,
                 {Cmd::ShowSource, Cmd::AddToFilterList, Cmd::IgnoreAll, kSeparator, Cmd::DeleteMessage});
}

// Holds both RetidyText and TidyThisFile; CreateKindPopup removes the one that does not suit the
// node.
std::unique_ptr<QMenu> CMainMenus::CreateFilePopup()
{
    return Popup(Str::FilePopup, {Cmd::DeleteFile, Cmd::RetidyText, Cmd::TidyThisFile, Cmd::ReplaceWithTidied,
                                  Cmd::SaveText, Cmd::SaveTextAs});
}

std::unique_ptr<QMenu> CMainMenus::CreateSummaryPopup()
{
    return Popup(Str::SummaryPopup, {Cmd::SummaryAddToFilterList, Cmd::SummaryIgnoreError});
}

std::unique_ptr<QMenu> CMainMenus::CreateTreePopup()
{
    return Popup(Str::TreePopup, {Cmd::AddFolder});
}

QAction* CMainMenus::Find(QMenu& menu, int id)
{
    for (QAction* action : menu.actions()) {
        // A separator's empty data also converts to 0, so without the first test a search for 0
        // would return a separator.
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    }
    return nullptr;
}

QString CMainMenus::ShortcutText(int id)
{
    const CCommand* command = Commands::Find(id);
    // Only the first of several keys is given, in the platform's own notation: Ctrl+S reads as ⌘S
    // on macOS. An unknown id and a command without keys both give an empty string.
    return !command || command->keys.isEmpty() ? QString()
                                               : command->keys.first().toString(QKeySequence::NativeText);
}
