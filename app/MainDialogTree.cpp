// The commands of the tree and its popups, the filters and the configuration.
#include "app/MainDialog.h"

#include "app/CommandTable.h"
#include "app/MainMenus.h"
#include "core/Collation.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "dialogs/FiltersDialog.h"
#include "filters/FilterText.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "sheet/ConfigCommands.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QMenu>
#include <QScreen>

// ---- Popups

std::unique_ptr<QMenu> CMainDialog::CreateNodePopup(QTreeWidgetItem* node)
{
    std::unique_ptr<QMenu> menu = CreateKindPopup(node);
    const CCommandState state = CommandState(node);
    for (QAction* action : menu->actions()) {
        if (const CCommand* command = Commands::Find(action->data().toInt()))
            action->setEnabled(Commands::IsEnabled(*command, state));
    }
    return menu;
}

std::unique_ptr<QMenu> CMainDialog::CreateKindPopup(QTreeWidgetItem* node)
{
    const int kind = m_Tree->GetNodeKind(node);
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
    QTreeWidgetItem* node = m_Tree->itemAt(pos);
    if (node)
        m_Tree->setCurrentItem(node);
    else
        node = m_Tree->currentItem();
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
    m_Tree->DropCleanedFiles([this](QTreeWidgetItem* node) { ForgetDroppedNode(node); });
    UpdateControls();
}

void CMainDialog::ForgetDroppedNode(QTreeWidgetItem* node)
{
    if (node != m_EditedNode)
        return;
    // Unsaved edits keep their file; only the link to the node goes.
    if (!IsModified())
        m_EditedFile.Path.clear();
    SetEditedNode(nullptr);
}

// More checked files than a screen shows at once are more results than a slip of the hand
// should throw away unasked.
bool CMainDialog::ConfirmClearFileList()
{
    const QList<QTreeWidgetItem*> files = m_Tree->FileNodesInOrder();
    const auto checked = std::count_if(files.begin(), files.end(), [this](QTreeWidgetItem* file) {
        return m_Tree->GetNodeState(file) != 0;
    });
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
    m_Tree->ClearFileList();
    SetEditedNode(nullptr);
    UpdateControls();
}

void CMainDialog::OnDeleteFile()
{
    QTreeWidgetItem* node = m_Tree->currentItem();
    if (m_Tree->GetNodeKind(node) != NodeKind::File)
        return;
    if (node == m_EditedNode)
        SetEditedNode(nullptr);
    m_Tree->DeleteFileNode(node);
    UpdateControls();
}

void CMainDialog::OnDeleteMessage()
{
    if (m_Tree->DeleteMessageNode(m_Tree->currentItem()))
        UpdateControls();
}

// ---- Filters

void CMainDialog::OnUseFilterList()
{
    m_UseFilters = m_UseFilters ? 0 : 1;
    UpdateControls();
}

void CMainDialog::OnAddToFilterList()
{
    QTreeWidgetItem* node = m_Tree->currentItem();
    if (m_Tree->GetNodeKind(node) == NodeKind::Message)
        m_Filters.Add(FilterTextOf(m_Tree->NodeText(node)), 1);
}

void CMainDialog::OnIgnoreAll()
{
    QTreeWidgetItem* node = m_Tree->currentItem();
    if (m_Tree->GetNodeKind(node) != NodeKind::Message)
        return;
    const QString text = FilterTextOf(m_Tree->NodeText(node));
    m_Filters.Add(text, 1);
    IgnoreText(text);
    UpdateControls();
}

QTreeWidgetItem* CMainDialog::IgnoreText(const QString& text)
{
    QTreeWidgetItem* sameButCase = nullptr;
    m_Tree->DeleteMessages([&](QTreeWidgetItem* message) {
        const QString nodeText = m_Tree->NodeText(message);
        const QStringView messageText = FilterTextView(nodeText);
        if (messageText == text)
            return true;
        if (sameButCase == nullptr && CompareFolded(messageText, text) == 0)
            sameButCase = message;
        return false;
    });
    return sameButCase;
}

void CMainDialog::OnSummaryAddToFilterList()
{
    if (m_ErrorSummary->currentIndex() > 0)
        m_Filters.Add(m_ErrorSummary->SelectedText(), 1);
}

void CMainDialog::OnSummaryIgnoreError()
{
    if (m_ErrorSummary->currentIndex() <= 0)
        return;
    const QString text = m_ErrorSummary->SelectedText();
    m_Filters.Add(text, 1);
    // The filter hides this exact text only, so the item stays while messages that differ
    // from it only in case remain: it then stands for the first of them.
    if (const QTreeWidgetItem* remaining = IgnoreText(text))
        m_ErrorSummary->ReplaceText(text, FilterTextOf(m_Tree->NodeText(remaining)),
                                    m_Tree->GetNodeState(remaining));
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
    CRegistryString current(Str::FiltersValue);
    current.Load();
    if (!current.m_Text.isEmpty())
        m_Filters.SaveFile(current.m_Text, m_Prompts);
}

void CMainDialog::OnSaveFilters()
{
    CRegistryString current(Str::FiltersValue);
    current.Load();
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
}

// ---- Configuration

CConfigCommands CMainDialog::ConfigCommands()
{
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
