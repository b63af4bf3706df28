// SPDX-License-Identifier: MIT
// The commands of the tree and its popups, the filters and the configuration.
#include "app/MainDialog.h"

#include "app/CommandTable.h"
#include "app/MainMenus.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "dialogs/FiltersDialog.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "sheet/ConfigCommands.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QMenu>
#include <QScreen>

// ---- Popups

std::unique_ptr<QMenu> CMainDialog::CreateNodePopup(CResultNode node)
{
    std::unique_ptr<QMenu> menu = CreateKindPopup(node);
    EnableEntries(*menu, CommandState(node));
    return menu;
}

void CMainDialog::EnableEntries(QMenu& menu, const CCommandState& state)
{
    for (QAction* action : menu.actions()) {
        if (const CCommand* command = Commands::Find(action->data().toInt()))
            action->setEnabled(Commands::IsEnabled(*command, state));
    }
}

std::unique_ptr<QMenu> CMainDialog::CreateKindPopup(CResultNode node)
{
    const int kind = m_Store.GetNodeKind(node);
    if (kind == NodeKind::Message)
        return CMainMenus::CreateMessagePopup();
    if (kind != NodeKind::File)
        return CMainMenus::CreateTreePopup();
    // The file in the editor is offered Re-tidy text, any other Tidy this file.
    const bool same = CommandState(node).currentIsEditorFile;
    std::unique_ptr<QMenu> menu = CMainMenus::CreateFilePopup();
    menu->removeAction(CMainMenus::Find(*menu, same ? Cmd::TidyThisFile : Cmd::RetidyText));
    return menu;
}

void CMainDialog::OnTreeContextMenu(const QPoint& pos)
{
    CResultNode node = m_Tree->NodeAt(pos);
    if (node)
        m_Tree->SetCurrentNode(node);
    else
        node = m_Tree->CurrentNode();
    // Where no node has a popup of its own, the tree offers to add a folder.
    std::unique_ptr<QMenu> menu = CreateNodePopup(node);
    connect(menu.get(), &QMenu::aboutToShow, this, &CMainDialog::UpdateControls);
    const QAction* chosen = menu->exec(m_Tree->viewport()->mapToGlobal(pos));
    const int id = chosen ? chosen->data().toInt() : 0;
    menu.reset(); // gone when tracking ends, chosen or not
    if (id != 0)
        RunCommand(id);
}

// ---- Tree maintenance

void CMainDialog::OnExpandAll()
{
    m_Tree->ExpandAll();
}

void CMainDialog::OnExpandErrors()
{
    m_Tree->ExpandErrors();
}

void CMainDialog::OnCollapseErrors()
{
    m_Tree->CollapseErrors();
}

void CMainDialog::OnDropCleanedFiles()
{
    m_Store.DropFilesInStates({Kind::Clean}, [this](CResultNode node) { ForgetDroppedNode(node); });
    UpdateControls();
}

void CMainDialog::ForgetDroppedNode(CResultNode node)
{
    if (node != m_EditedNode)
        return;
    // Unsaved edits keep their file; only the link to the node goes.
    if (!IsModified())
        m_EditedFile.Path.clear();
    SetEditedNode({});
}

// More checked files than a screen shows at once are more results than a slip of the hand
// should throw away unasked.
bool CMainDialog::ConfirmClearFileList()
{
    const QList<CResultNode> files = m_Store.FileNodesInOrder();
    const auto checked = std::count_if(files.begin(), files.end(),
                                       [this](CResultNode file) { return m_Store.GetNodeState(file) != 0; });
    const int rowHeight = std::max(1, m_Tree->fontMetrics().height());
    const int screenful = screen() ? screen()->availableGeometry().height() / rowHeight : 0;
    if (checked <= screenful)
        return true;
    const QString question = FormatText(Str::ClearCheckedFiles, {QString::number(checked)});
    return m_Prompts.Ask(question, Prompt::Buttons::YesNo, Prompt::Answer::No) == Prompt::Answer::Yes;
}

void CMainDialog::OnClearFileList()
{
    if (!ConfirmClearFileList())
        return;
    m_Store.ClearFileList();
    SetEditedNode({});
    UpdateControls();
}

void CMainDialog::OnDeleteFile()
{
    const CResultNode node = m_Tree->CurrentNode();
    if (m_Store.GetNodeKind(node) != NodeKind::File)
        return;
    if (node == m_EditedNode)
        SetEditedNode({});
    m_Store.DeleteFileNode(node);
    UpdateControls();
}

void CMainDialog::OnDeleteMessage()
{
    const CResultNode node = m_Tree->CurrentNode();
    // Only a message (a file's error node among them) is deleted here, not a folder's error.
    if (node.IsMessage() && m_Store.DeleteMessageNode(node))
        UpdateControls();
}

// ---- Filters

void CMainDialog::FiltersChanged()
{
    m_Store.SetFilters(m_Filters, m_UseFilters != 0);
}

void CMainDialog::OnUseFilterList()
{
    m_UseFilters = m_UseFilters ? 0 : 1;
    FiltersChanged();
    UpdateControls();
}

namespace {
// The text a message row's filter entry holds; empty for any other row (a file's error node
// names no Tidy message).
QString FilterTextOfNode(const CResultsStore& store, CResultNode node)
{
    if (!node.IsMessage() || store.IsErrorNode(node))
        return QString();
    return store.MessageOf(node).Text;
}
} // namespace

void CMainDialog::OnAddToFilterList()
{
    const QString text = FilterTextOfNode(m_Store, m_Tree->CurrentNode());
    if (text.isEmpty())
        return;
    m_Filters.Add(text, 1);
    FiltersChanged();
}

void CMainDialog::OnIgnoreAll()
{
    const QString text = FilterTextOfNode(m_Store, m_Tree->CurrentNode());
    if (text.isEmpty())
        return;
    m_Filters.Add(text, 1);
    m_Store.IgnoreText(text);
    FiltersChanged();
    UpdateControls();
}

void CMainDialog::OnSummaryAddToFilterList()
{
    if (!m_ErrorSummary->SelectedIsItem())
        return;
    m_Filters.Add(m_ErrorSummary->SelectedText(), 1);
    FiltersChanged();
}

void CMainDialog::OnSummaryIgnoreError()
{
    if (!m_ErrorSummary->SelectedIsItem())
        return;
    const QString text = m_ErrorSummary->SelectedText();
    m_Filters.Add(text, 1);
    // The filter hides this exact text only, so the item stays while messages that differ
    // from it only in case remain: it then stands for the first of them.
    const CResultNode remaining = m_Store.IgnoreText(text);
    FiltersChanged();
    if (remaining)
        m_ErrorSummary->ReplaceText(text, m_Store.MessageOf(remaining).Text, m_Store.GetNodeState(remaining));
    else
        m_ErrorSummary->RemoveText(text);
    UpdateControls();
}

void CMainDialog::OnEditFilterList()
{
    {
        // Cancel leaves the list as it was, and so the file: nothing is written.
        CFiltersDialog dialog(m_Filters, this);
        if (m_Prompts.RunDialog(dialog) != QDialog::Accepted)
            return;
    }
    FiltersChanged();
    CRegistryString current(Str::FiltersValue);
    current.Load();
    if (!current.m_Text.isEmpty())
        m_Filters.SaveFile(current.m_Text, m_Prompts);
}

void CMainDialog::OnSaveFilters()
{
    CRegistryString current(Str::FiltersValue);
    current.Load();
    // The name is remembered only after a successful save, so a cancelled or failed one leaves the
    // stored name as it was. An empty name makes SaveFile ask for one.
    if (m_Filters.SaveFile(current.m_Text, m_Prompts))
        current.Store();
}

void CMainDialog::OnSaveFiltersAs()
{
    CRegistryString current(Str::FiltersValue); // not read: always ask
    if (m_Filters.SaveFile(current.m_Text, m_Prompts))
        current.Store();
}

void CMainDialog::OnLoadFilters()
{
    CRegistryString current(Str::FiltersValue); // not read: always ask
    if (m_Filters.LoadFile(current.m_Text, m_Prompts))
        current.Store();
    FiltersChanged(); // a load cut short by a bad line holds what was read up to it
}

// ---- Configuration

CConfigCommands CMainDialog::ConfigCommands()
{
    // Made afresh for each command and used up within it. The callback sends its dialogs through
    // m_Prompts, so whoever answers the window's other dialogs answers these too.
    return CConfigCommands(m_Prompts, this, [this](QDialog& sheet) { return m_Prompts.RunDialog(sheet); });
}

void CMainDialog::OnSetConfigurationFile()
{
    ConfigCommands().SetConfigurationFileName(m_ConfigFileName);
    UpdateControls();
}

void CMainDialog::OnEditConfiguration()
{
    ConfigCommands().EditConfiguration(m_ConfigFileName);
    UpdateControls();
}
