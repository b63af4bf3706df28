#include "app/MainMenus.h"

#include "resources/CommandIds.h"
#include "resources/Strings.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {
struct Item
{
    int id; // 0: separator
    const char* text;
    const char* shortcut = nullptr;
};

void AddItems(QMenu& menu, std::initializer_list<Item> items, QHash<int, QAction*>* actions)
{
    for (const Item& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        if (item.shortcut)
            action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
        if (actions)
            actions->insert(item.id, action);
    }
}

std::unique_ptr<QMenu> Popup(const char* title, std::initializer_list<Item> items)
{
    auto menu = std::make_unique<QMenu>(QString::fromUtf8(title));
    AddItems(*menu, items, nullptr);
    return menu;
}
} // namespace

QMenuBar* CMainMenus::CreateMenuBar(QWidget* parent, QHash<int, QAction*>& actions)
{
    auto* bar = new QMenuBar(parent);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuFile)),
             {{Cmd::AddFiles, Str::MenuAddFiles},
              {Cmd::AddFolder, Str::MenuAddFolder, Str::MenuAddFolderShortcut},
              {Cmd::CloseFile, Str::MenuCloseFile},
              {Cmd::SaveCurrentFile, Str::MenuSaveCurrentFile},
              {Cmd::SaveCurrentFileAs, Str::MenuSaveCurrentFileAs},
              {0, nullptr},
              {Cmd::PrintHtml, Str::MenuPrintHtml},
              {0, nullptr},
              {Cmd::Exit, Str::MenuExit}},
             &actions);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuFilters)),
             {{Cmd::EditFilterList, Str::MenuEditFilterList},
              {Cmd::UseFilterList, Str::MenuUseFilterList},
              {0, nullptr},
              {Cmd::SaveFilters, Str::MenuSaveFilters},
              {Cmd::SaveFiltersAs, Str::MenuSaveFiltersAs},
              {Cmd::LoadFilters, Str::MenuLoadFilters}},
             &actions);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuConfiguration)),
             {{Cmd::SetConfigurationFile, Str::MenuSetConfigurationFile},
              {Cmd::EditConfiguration, Str::MenuEditConfiguration}},
             &actions);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuTree)),
             {{Cmd::ExpandAll, Str::MenuExpandAll},
              {Cmd::ExpandErrors, Str::MenuExpandErrors},
              {Cmd::CollapseErrors, Str::MenuCollapseErrors},
              {0, nullptr},
              {Cmd::DropCleanedFiles, Str::MenuDropCleanedFiles},
              {Cmd::ClearFileList, Str::MenuClearFileList}},
             &actions);
    // A command placed directly on the bar.
    QAction* tidyAll = bar->addAction(QString::fromUtf8(Str::MenuTidyAll));
    tidyAll->setData(int(Cmd::TidyAll));
    actions.insert(Cmd::TidyAll, tidyAll);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuHelp)), {{Cmd::About, Str::MenuAbout}}, &actions);
    actions.value(Cmd::UseFilterList)->setCheckable(true);
    return bar;
}

std::unique_ptr<QMenu> CMainMenus::CreateMessagePopup()
{
    return Popup(Str::MessagePopup, {{Cmd::ShowSource, Str::MenuShowSource},
                                     {Cmd::AddToFilterList, Str::MenuAddToFilterList},
                                     {Cmd::IgnoreAll, Str::MenuIgnoreAll},
                                     {0, nullptr},
                                     {Cmd::DeleteMessage, Str::MenuDeleteMessage}});
}

std::unique_ptr<QMenu> CMainMenus::CreateFilePopup()
{
    return Popup(Str::FilePopup, {{Cmd::DeleteFile, Str::MenuDeleteFile},
                                  {Cmd::RetidyText, Str::MenuRetidyText},
                                  {Cmd::TidyThisFile, Str::MenuTidyThisFile},
                                  {Cmd::ReplaceWithTidied, Str::MenuReplaceWithTidied},
                                  {Cmd::SaveText, Str::MenuSaveText},
                                  {Cmd::SaveTextAs, Str::MenuSaveTextAs}});
}

std::unique_ptr<QMenu> CMainMenus::CreateTreePopup()
{
    return Popup(Str::TreePopup, {{Cmd::AddFolder, Str::MenuAddFolder}});
}

QAction* CMainMenus::Find(QMenu& menu, int id)
{
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    }
    return nullptr;
}
