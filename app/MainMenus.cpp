#include "app/MainMenus.h"

#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "resources/Strings.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {
struct Item
{
    int id; // 0: separator
    const char* text;
};

// The keys of the commands that have one; shown in every menu that offers the command.
QList<QKeySequence> ShortcutsOf(int id)
{
    switch (id) {
    case Cmd::AddFiles:
        return QKeySequence::keyBindings(QKeySequence::Open);
    case Cmd::AddFolder:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)};
    case Cmd::SaveCurrentFile:
        return QKeySequence::keyBindings(QKeySequence::Save);
    case Cmd::SaveCurrentFileAs:
        return QKeySequence::keyBindings(QKeySequence::SaveAs);
    case Cmd::PrintHtml:
        return QKeySequence::keyBindings(QKeySequence::Print);
    case Cmd::Exit:
        return QKeySequence::keyBindings(QKeySequence::Quit);
    case Cmd::Find:
        return QKeySequence::keyBindings(QKeySequence::Find);
    case Cmd::FindNext:
        return {QKeySequence(Qt::Key_F3)};
    case Cmd::FindPrevious:
        return {QKeySequence(Qt::SHIFT | Qt::Key_F3)};
    case Cmd::Replace:
        return {QKeySequence(Qt::CTRL | Qt::Key_H)};
    case Cmd::GoToLine:
        return {QKeySequence(Qt::CTRL | Qt::Key_G)};
    case Cmd::NextMessage:
        return {QKeySequence(Qt::Key_F8)};
    case Cmd::PreviousMessage:
        return {QKeySequence(Qt::SHIFT | Qt::Key_F8)};
    case Cmd::ZoomIn:
        return {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)};
    case Cmd::ZoomOut:
        return {QKeySequence(Qt::CTRL | Qt::Key_Minus)};
    case Cmd::ZoomReset:
        return {QKeySequence(Qt::CTRL | Qt::Key_0)};
    case Cmd::TidyAll:
        return {QKeySequence(Qt::Key_F5)};
    case Cmd::TidyThisFile:
    case Cmd::RetidyText:
        return {QKeySequence(Qt::Key_F9)};
    case Cmd::DeleteFile:
    case Cmd::DeleteMessage:
        return {QKeySequence(QKeySequence::Delete)};
    default:
        return {};
    }
}

void AddItems(QMenu& menu, std::initializer_list<Item> items, QHash<int, QAction*>* actions)
{
    for (const Item& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        action->setShortcuts(ShortcutsOf(item.id));
        if (item.id == Cmd::DeleteFile) {
            // The menu text stays as it always was; what it does to the disk is said beside it.
            action->setToolTip(QString::fromUtf8(Str::DeleteFileTip));
            action->setStatusTip(QString::fromUtf8(Str::DeleteFileTip));
        }
        if (actions)
            actions->insert(item.id, action);
    }
}

std::unique_ptr<QMenu> Popup(const char* title, std::initializer_list<Item> items)
{
    auto menu = std::make_unique<QMenu>(QString::fromUtf8(title));
    menu->setToolTipsVisible(true);
    AddItems(*menu, items, nullptr);
    // A popup only shows its keys; the window's own actions take them.
    for (QAction* action : menu->actions())
        action->setShortcutContext(Qt::WidgetShortcut);
    return menu;
}
} // namespace

QMenuBar* CMainMenus::CreateMenuBar(QWidget* parent, QHash<int, QAction*>& actions)
{
    auto* bar = new QMenuBar(parent);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuFile)),
             {{Cmd::AddFiles, Str::MenuAddFiles},
              {Cmd::AddFolder, Str::MenuAddFolder},
              {Cmd::CloseFile, Str::MenuCloseFile},
              {Cmd::SaveCurrentFile, Str::MenuSaveCurrentFile},
              {Cmd::SaveCurrentFileAs, Str::MenuSaveCurrentFileAs},
              {0, nullptr},
              {Cmd::PrintHtml, Str::MenuPrintHtml},
              {0, nullptr},
              {Cmd::Exit, Str::MenuExit}},
             &actions);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuEdit)),
             {{Cmd::Find, Str::MenuFind},
              {Cmd::FindNext, Str::MenuFindNext},
              {Cmd::FindPrevious, Str::MenuFindPrevious},
              {Cmd::Replace, Str::MenuReplace},
              {0, nullptr},
              {Cmd::GoToLine, Str::MenuGoToLine},
              {0, nullptr},
              {Cmd::NextMessage, Str::MenuNextMessage},
              {Cmd::PreviousMessage, Str::MenuPreviousMessage},
              {0, nullptr},
              {Cmd::CompareBeforeReplacing, Str::MenuCompareBeforeReplacing}},
             &actions);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuView)),
             {{Cmd::ZoomIn, Str::MenuZoomIn},
              {Cmd::ZoomOut, Str::MenuZoomOut},
              {Cmd::ZoomReset, Str::MenuZoomReset},
              {0, nullptr},
              {Cmd::SyntaxColouring, Str::MenuSyntaxColouring}},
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
              {Cmd::DropWithoutProblems, Str::MenuDropWithoutProblems},
              {Cmd::ClearFileList, Str::MenuClearFileList}},
             &actions);
    // A command placed directly on the bar.
    QAction* tidyAll = bar->addAction(QString::fromUtf8(Str::MenuTidyAll));
    tidyAll->setData(int(Cmd::TidyAll));
    tidyAll->setShortcuts(ShortcutsOf(Cmd::TidyAll));
    actions.insert(Cmd::TidyAll, tidyAll);
    AddItems(*bar->addMenu(QString::fromUtf8(Str::MenuHelp)), {{Cmd::About, Str::MenuAbout}}, &actions);
    for (int id : {Cmd::UseFilterList, Cmd::SyntaxColouring, Cmd::CompareBeforeReplacing})
        actions.value(id)->setCheckable(true);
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

QString CMainMenus::ShortcutText(int id)
{
    const QList<QKeySequence> keys = ShortcutsOf(id);
    return keys.isEmpty() ? QString() : keys.first().toString(QKeySequence::NativeText);
}
