#include "app/MainMenus.h"

#include "resources/CommandIds.h"

#include <QMenu>
#include <QMenuBar>

namespace {
struct Item
{
    int id; // 0: separator
    const char* text;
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
    AddItems(*bar->addMenu(QStringLiteral("&File")),
             {{Cmd::AddFiles, "&Add Files to List..."},
              {Cmd::CloseFile, "Cl&ose file"},
              {Cmd::SaveCurrentFile, "&Save current file"},
              {Cmd::SaveCurrentFileAs, "Save current &file as..."},
              {0, nullptr},
              {Cmd::PrintHtml, "Print &HTML..."},
              {0, nullptr},
              {Cmd::Exit, "E&xit"}},
             &actions);
    AddItems(*bar->addMenu(QStringLiteral("Fil&ters")),
             {{Cmd::EditFilterList, "&Edit Filter List..."},
              {Cmd::UseFilterList, "&Use Filter List"},
              {0, nullptr},
              {Cmd::SaveFilters, "&Save Filters"},
              {Cmd::SaveFiltersAs, "Save Filters &As..."},
              {Cmd::LoadFilters, "&Load filters..."}},
             &actions);
    AddItems(*bar->addMenu(QStringLiteral("&Configuration")),
             {{Cmd::SetConfigurationFile, "&Set configuration file name"},
              {Cmd::EditConfiguration, "&Edit configuration..."}},
             &actions);
    AddItems(*bar->addMenu(QStringLiteral("T&ree")),
             {{Cmd::ExpandAll, "E&xpand All"},
              {Cmd::ExpandErrors, "Expand &Errors"},
              {Cmd::CollapseErrors, "&Collapse Errors"},
              {0, nullptr},
              {Cmd::DropCleanedFiles, "&Drop cleaned files"},
              {Cmd::ClearFileList, "Clear File &List"}},
             &actions);
    QAction* tidyAll = bar->addAction(QStringLiteral("Tidy &All!"));
    tidyAll->setData(int(Cmd::TidyAll));
    actions.insert(Cmd::TidyAll, tidyAll);
    AddItems(*bar->addMenu(QStringLiteral("&Help")), {{Cmd::About, "&About..."}}, &actions);
    actions.value(Cmd::UseFilterList)->setCheckable(true);
    return bar;
}

std::unique_ptr<QMenu> CMainMenus::CreateMessagePopup()
{
    return Popup("Message Right-Click popup", {{Cmd::ShowSource, "&Show Source"},
                                               {Cmd::AddToFilterList, "&Add to filter list"},
                                               {Cmd::IgnoreAll, "&Ignore All"},
                                               {0, nullptr},
                                               {Cmd::DeleteMessage, "&Delete Message"}});
}

std::unique_ptr<QMenu> CMainMenus::CreateFilePopup()
{
    return Popup("File Popup Menu", {{Cmd::DeleteFile, "&Delete file from set of files"},
                                     {Cmd::RetidyText, "Re-&tidy text"},
                                     {Cmd::TidyThisFile, "Tidy this &file"},
                                     {Cmd::ReplaceWithTidied, "&Replace with tidied text"},
                                     {Cmd::SaveText, "&Save text"},
                                     {Cmd::SaveTextAs, "Save text &as..."}});
}

std::unique_ptr<QMenu> CMainMenus::CreateSummaryPopup()
{
    return Popup("Error Summary Popup",
                 {{Cmd::SummaryAddToFilterList, "Add to filter list"}, {Cmd::SummaryIgnoreError, "&Ignore error"}});
}

QAction* CMainMenus::Find(QMenu& menu, int id)
{
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == id)
            return action;
    }
    return nullptr;
}
