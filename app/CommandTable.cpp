// SPDX-License-Identifier: MIT
#include "app/CommandTable.h"

#include "app/MainDialog.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "resources/Strings.h"
#include "resources/WorkbenchStrings.h"
#include "views/ResultsTree.h"

#include <Scintilla.h>

#include <QHash>

namespace Commands {

namespace {
using W = CMainDialog;
using Keys = QList<QKeySequence>;

Keys Standard(QKeySequence::StandardKey key)
{
    return QKeySequence::keyBindings(key);
}

Keys Key(QKeyCombination key)
{
    return {QKeySequence(key)};
}

// While work is under way a command may run only when its row says so: one that would
// change the tree, the filters or the configuration may not.
constexpr bool kBusyToo = true;

// The commands of the menu bar, the popups and the window's keys. The popups' commands
// that act on the editor's text share the handlers of the menus'.
std::vector<CCommand> FileRows()
{
    return {
        {Cmd::AddFiles, Str::MenuAddFiles, Standard(QKeySequence::Open), CKeyScope::Window, &W::OnAddFiles},
        {Cmd::AddFolder, Str::MenuAddFolder, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_O), CKeyScope::Window,
         &W::OnAddFolder},
        // Each entry of their submenus runs the command with its path.
        {Cmd::RecentFiles, Str::MenuRecentFiles, Keys(), CKeyScope::Window, &W::OnOpenRecentFile,
         CNeeds::RecentFiles},
        {Cmd::RecentFolders, Str::MenuRecentFolders, Keys(), CKeyScope::Window, &W::OnOpenRecentFolder,
         CNeeds::RecentFolders},
        {Cmd::CloseFile, Str::MenuCloseFile, Keys(), CKeyScope::Window, &W::OnCloseFile, CNeeds::EditorFile,
         kBusyToo},
        {Cmd::SaveCurrentFile, Str::MenuSaveCurrentFile, Standard(QKeySequence::Save), CKeyScope::Window,
         &W::OnSaveCurrentFile, CNeeds::ModifiedFile, kBusyToo},
        // Not QKeySequence::SaveAs: some desktops give it no key.
        {Cmd::SaveCurrentFileAs, Str::MenuSaveCurrentFileAs, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         CKeyScope::Window, &W::OnSaveCurrentFileAs, CNeeds::EditorFile, kBusyToo},
        {Cmd::PrintHtml, Str::MenuPrintHtml, Standard(QKeySequence::Print), CKeyScope::Window,
         &W::OnPrintHtml, CNeeds::EditorFile, kBusyToo},
        {Cmd::Exit, Str::MenuExit, Standard(QKeySequence::Quit), CKeyScope::Window, &W::OnExit,
         CNeeds::Nothing, kBusyToo},
    };
}

// The editor's own edits; their keys are the editor's only, so that the tree keeps its own.
std::vector<CCommand> EditorRows()
{
    return {
        {Cmd::Undo, Str::MenuUndo, Standard(QKeySequence::Undo), CKeyScope::Editor,
         [](W& w) { w.OnEdit(SCI_UNDO); }, CNeeds::CanUndo, kBusyToo},
        {Cmd::Redo, Str::MenuRedo, Standard(QKeySequence::Redo), CKeyScope::Editor,
         [](W& w) { w.OnEdit(SCI_REDO); }, CNeeds::CanRedo, kBusyToo},
        {Cmd::Cut, Str::MenuCut, Standard(QKeySequence::Cut), CKeyScope::Editor,
         [](W& w) { w.OnEdit(SCI_CUT); }, CNeeds::Selection, kBusyToo},
        {Cmd::Copy, Str::MenuCopy, Standard(QKeySequence::Copy), CKeyScope::Editor,
         [](W& w) { w.OnEdit(SCI_COPY); }, CNeeds::Selection, kBusyToo},
        {Cmd::Paste, Str::MenuPaste, Standard(QKeySequence::Paste), CKeyScope::Editor,
         [](W& w) { w.OnEdit(SCI_PASTE); }, CNeeds::CanPaste, kBusyToo},
        {Cmd::SelectAll, Str::MenuSelectAll, Standard(QKeySequence::SelectAll), CKeyScope::Editor,
         [](W& w) { w.OnEdit(SCI_SELECTALL); }, CNeeds::EditorFile, kBusyToo},
    };
}

std::vector<CCommand> EditRows()
{
    return {
        {Cmd::Find, Str::MenuFind, Standard(QKeySequence::Find), CKeyScope::Window,
         [](W& w) { w.OnFind(false); }, CNeeds::EditorFile, kBusyToo},
        {Cmd::FindNext, Str::MenuFindNext, Key(Qt::Key_F3), CKeyScope::Window,
         [](W& w) { w.OnFindNext(true); }, CNeeds::EditorFile, kBusyToo},
        {Cmd::FindPrevious, Str::MenuFindPrevious, Key(Qt::SHIFT | Qt::Key_F3), CKeyScope::Window,
         [](W& w) { w.OnFindNext(false); }, CNeeds::EditorFile, kBusyToo},
        {Cmd::Replace, Str::MenuReplace, Key(Qt::CTRL | Qt::Key_H), CKeyScope::Window,
         [](W& w) { w.OnFind(true); }, CNeeds::EditorFile, kBusyToo},
        {Cmd::GoToLine, Str::MenuGoToLine, Key(Qt::CTRL | Qt::Key_G), CKeyScope::Window, &W::OnGoToLine,
         CNeeds::EditorFile, kBusyToo},
        {Cmd::OpenExternal, Str::MenuOpenExternal, Keys(), CKeyScope::Window, &W::OnOpenInExternalEditor,
         CNeeds::EditorFile, kBusyToo},
        {Cmd::NextMessage, Str::MenuNextMessage, Key(Qt::Key_F8), CKeyScope::Window,
         [](W& w) { w.OnNeighbourMessage(true); }, CNeeds::Messages, kBusyToo},
        {Cmd::PreviousMessage, Str::MenuPreviousMessage, Key(Qt::SHIFT | Qt::Key_F8), CKeyScope::Window,
         [](W& w) { w.OnNeighbourMessage(false); }, CNeeds::Messages, kBusyToo},
        {Cmd::CompareBeforeReplacing,
         Str::MenuCompareBeforeReplacing,
         {},
         CKeyScope::Window,
         &W::OnCompareBeforeReplacing,
         CNeeds::Nothing,
         kBusyToo,
         &W::CompareBeforeReplacing},
    };
}

std::vector<CCommand> ViewRows()
{
    return {
        {Cmd::ZoomIn,
         Str::MenuZoomIn,
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         CKeyScope::Window,
         [](W& w) { w.OnZoom(1); },
         CNeeds::EditorFile,
         kBusyToo},
        {Cmd::ZoomOut, Str::MenuZoomOut, Key(Qt::CTRL | Qt::Key_Minus), CKeyScope::Window,
         [](W& w) { w.OnZoom(-1); }, CNeeds::EditorFile, kBusyToo},
        {Cmd::ZoomReset, Str::MenuZoomReset, Key(Qt::CTRL | Qt::Key_0), CKeyScope::Window,
         [](W& w) { w.OnZoom(0); }, CNeeds::EditorFile, kBusyToo},
        {Cmd::SyntaxColouring,
         Str::MenuSyntaxColouring,
         {},
         CKeyScope::Window,
         &W::OnSyntaxColouring,
         CNeeds::Nothing,
         kBusyToo,
         &W::SyntaxColouring},
        // Changes which messages show, as the filter list does: not while a run is under way.
        {Cmd::HtmlProfile,
         Str::MenuHtmlProfile,
         {},
         CKeyScope::Window,
         &W::OnHtmlProfile,
         CNeeds::Nothing,
         !kBusyToo,
         &W::HtmlProfileOn},
    };
}

std::vector<CCommand> FilterAndConfigurationRows()
{
    return {
        {Cmd::EditFilterList, Str::MenuEditFilterList, Keys(), CKeyScope::Window, &W::OnEditFilterList},
        {Cmd::UseFilterList,
         Str::MenuUseFilterList,
         {},
         CKeyScope::Window,
         &W::OnUseFilterList,
         CNeeds::Nothing,
         false,
         &W::UseFilters},
        {Cmd::SaveFilters,
         Str::MenuSaveFilters,
         {},
         CKeyScope::Window,
         &W::OnSaveFilters,
         CNeeds::Nothing,
         kBusyToo},
        {Cmd::SaveFiltersAs,
         Str::MenuSaveFiltersAs,
         {},
         CKeyScope::Window,
         &W::OnSaveFiltersAs,
         CNeeds::Nothing,
         kBusyToo},
        {Cmd::LoadFilters, Str::MenuLoadFilters, Keys(), CKeyScope::Window, &W::OnLoadFilters},
        {Cmd::SetConfigurationFile,
         Str::MenuSetConfigurationFile,
         {},
         CKeyScope::Window,
         &W::OnSetConfigurationFile},
        {Cmd::EditConfiguration, Str::MenuEditConfiguration, Keys(), CKeyScope::Window,
         &W::OnEditConfiguration},
        {Cmd::SetExternalEditor, Str::MenuSetExternalEditor, Keys(), CKeyScope::Window,
         &W::OnSetExternalEditor, CNeeds::Nothing, kBusyToo},
    };
}

std::vector<CCommand> TreeRows()
{
    return {
        {Cmd::ExpandAll, Str::MenuExpandAll, Keys(), CKeyScope::Window, &W::OnExpandAll, CNeeds::Nodes,
         kBusyToo},
        {Cmd::ExpandErrors,
         Str::MenuExpandErrors,
         {},
         CKeyScope::Window,
         &W::OnExpandErrors,
         CNeeds::Nodes,
         kBusyToo},
        {Cmd::CollapseErrors,
         Str::MenuCollapseErrors,
         {},
         CKeyScope::Window,
         &W::OnCollapseErrors,
         CNeeds::Nodes,
         kBusyToo},
        {Cmd::DropCleanedFiles,
         Str::MenuDropCleanedFiles,
         {},
         CKeyScope::Window,
         &W::OnDropCleanedFiles,
         CNeeds::Nodes},
        {Cmd::DropWithoutProblems,
         Str::MenuDropWithoutProblems,
         {},
         CKeyScope::Window,
         &W::OnDropFilesWithoutProblems,
         CNeeds::Nodes},
        {Cmd::ClearFileList,
         Str::MenuClearFileList,
         {},
         CKeyScope::Window,
         &W::OnClearFileList,
         CNeeds::Nodes},
        {Cmd::TidyAll, Str::MenuTidyAll, Key(Qt::Key_F5), CKeyScope::Window, &W::OnTidyAll, CNeeds::Nodes},
        {Cmd::About, Str::MenuAbout, Keys(), CKeyScope::Window, &W::OnAbout, CNeeds::Nothing, kBusyToo},
        {Cmd::SysAbout, Str::AboutMenu, Keys(), CKeyScope::Window, &W::OnAbout, CNeeds::Nothing, kBusyToo},
        // Escape stops the work wherever the focus is.
        {Cmd::CancelWork, Str::CancelWork, Key(Qt::Key_Escape), CKeyScope::Window, &W::CancelWork,
         CNeeds::Work, kBusyToo},
    };
}

// The popups' commands act on the tree's current node: a right-click makes the node it
// is on the current one.
std::vector<CCommand> PopupRows()
{
    const Keys enter{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    const Keys remove = Standard(QKeySequence::Delete);
    return {
        {Cmd::ShowSource, Str::MenuShowSource, enter, CKeyScope::Tree, &W::OnShowSource,
         CNeeds::CurrentFileOrMessage, kBusyToo},
        {Cmd::AddToFilterList,
         Str::MenuAddToFilterList,
         {},
         CKeyScope::Window,
         &W::OnAddToFilterList,
         CNeeds::CurrentMessage},
        {Cmd::IgnoreAll, Str::MenuIgnoreAll, Keys(), CKeyScope::Window, &W::OnIgnoreAll,
         CNeeds::CurrentMessage},
        {Cmd::DeleteMessage, Str::MenuDeleteMessage, remove, CKeyScope::Tree, &W::OnDeleteMessage,
         CNeeds::CurrentMessage},
        {Cmd::DeleteFile, Str::MenuDeleteFile, remove, CKeyScope::Tree, &W::OnDeleteFile,
         CNeeds::CurrentFile},
        // Delete on a folder: its files leave the list; no popup offers it.
        {Cmd::DeleteFolder, Str::MenuDeleteFolder, remove, CKeyScope::Tree, &W::OnDeleteFolder,
         CNeeds::CurrentFolder},
        // F9 tidies the current node's file, whichever of the two the popup offers.
        {Cmd::RetidyText, Str::MenuRetidyText, Key(Qt::Key_F9), CKeyScope::Shown, &W::OnTidyThisFile,
         CNeeds::CurrentEditorFile},
        {Cmd::TidyThisFile, Str::MenuTidyThisFile, Key(Qt::Key_F9), CKeyScope::Window, &W::OnTidyThisFile,
         CNeeds::CurrentFileOrMessage},
        {Cmd::ReplaceWithTidied,
         Str::MenuReplaceWithTidied,
         {},
         CKeyScope::Window,
         &W::OnReplaceWithTidiedText,
         CNeeds::CurrentEditorFile},
        {Cmd::SaveText,
         Str::MenuSaveText,
         {},
         CKeyScope::Window,
         &W::OnSaveCurrentFile,
         CNeeds::CurrentModifiedFile,
         kBusyToo},
        {Cmd::SaveTextAs,
         Str::MenuSaveTextAs,
         {},
         CKeyScope::Window,
         &W::OnSaveCurrentFileAs,
         CNeeds::CurrentEditorFile,
         kBusyToo},
        {Cmd::SummaryAddToFilterList,
         Str::SummaryAddToFilterList,
         {},
         CKeyScope::Window,
         &W::OnSummaryAddToFilterList,
         CNeeds::SummaryItem},
        {Cmd::SummaryIgnoreError, Str::SummaryIgnoreError, Keys(), CKeyScope::Window,
         &W::OnSummaryIgnoreError, CNeeds::SummaryItem},
    };
}

// The Problems view, files changed on disk and reports from elsewhere.
std::vector<CCommand> WorkbenchRows()
{
    return {
        {Cmd::ShowProblems, Str::MenuShowProblems, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_M), CKeyScope::Window,
         &W::OnShowProblems, CNeeds::Nothing, kBusyToo, &W::ProblemsShown},
        {Cmd::TidyStale, Str::MenuTidyStale, Key(Qt::SHIFT | Qt::Key_F5), CKeyScope::Window, &W::OnTidyStale,
         CNeeds::StaleFiles},
        {Cmd::OpenReport, Str::MenuOpenReport, Keys(), CKeyScope::Window, &W::OnOpenReport},
    };
}

std::vector<CCommand> MakeAll()
{
    std::vector<CCommand> all;
    for (auto rows : {FileRows, EditorRows, EditRows, ViewRows, FilterAndConfigurationRows, TreeRows,
                      PopupRows, WorkbenchRows}) {
        std::vector<CCommand> part = rows();
        all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return all;
}
} // namespace

const std::vector<CCommand>& All()
{
    static const std::vector<CCommand> all = MakeAll();
    return all;
}

const CCommand* Find(int id)
{
    static const QHash<int, const CCommand*> index = [] {
        QHash<int, const CCommand*> byId;
        for (const CCommand& command : All())
            byId.insert(command.id, &command);
        return byId;
    }();
    return index.value(id, nullptr);
}

bool IsEnabled(const CCommand& command, const CCommandState& state)
{
    if (state.busy && !command.whileBusy)
        return false;
    const bool message = state.currentKind == NodeKind::Message;
    switch (command.needs) {
    case CNeeds::Nothing:
        return true;
    case CNeeds::Nodes:
        return state.nodes;
    case CNeeds::Messages:
        return state.messages;
    case CNeeds::EditorFile:
        return state.editorFile;
    case CNeeds::ModifiedFile:
        return state.editorFile && state.modified;
    case CNeeds::CurrentFile:
        return state.currentKind == NodeKind::File;
    case CNeeds::CurrentFileOrMessage:
        return state.currentKind == NodeKind::File || message;
    case CNeeds::CurrentMessage:
        return message;
    case CNeeds::CurrentFolder:
        return state.currentKind == NodeKind::Drive || state.currentKind == NodeKind::Directory;
    case CNeeds::CurrentEditorFile:
        return state.currentIsEditorFile;
    case CNeeds::CurrentModifiedFile:
        return state.currentIsEditorFile && state.modified;
    case CNeeds::Work:
        return state.busy;
    case CNeeds::CanUndo:
        return state.editorFile && state.canUndo;
    case CNeeds::CanRedo:
        return state.editorFile && state.canRedo;
    case CNeeds::Selection:
        return state.editorFile && state.selection;
    case CNeeds::CanPaste:
        return state.editorFile && state.canPaste;
    case CNeeds::RecentFiles:
        return state.recentFiles;
    case CNeeds::RecentFolders:
        return state.recentFolders;
    case CNeeds::StaleFiles:
        return state.staleFiles;
    case CNeeds::SummaryItem:
        return state.summaryItem;
    }
    return false;
}

} // namespace Commands
