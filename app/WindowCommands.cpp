#include "app/WindowCommands.h"

#include "app/MainDialog.h"
#include "resources/CommandIds.h"

#include <QHash>

namespace WindowCommands {

namespace {
// The popups' commands that act on the editor's text share the handlers of the menus'.
QHash<int, Handler> MakeHandlers()
{
    using W = CMainDialog;
    return {
        {Cmd::AddFiles, &W::OnAddFiles},
        {Cmd::AddFolder, &W::OnAddFolder},
        {Cmd::TidyAll, &W::OnTidyAll},
        {Cmd::TidyThisFile, &W::OnTidyThisFile},
        {Cmd::RetidyText, &W::OnTidyThisFile},
        {Cmd::ExpandAll, &W::OnExpandAll},
        {Cmd::ExpandErrors, &W::OnExpandErrors},
        {Cmd::CollapseErrors, &W::OnCollapseErrors},
        {Cmd::DropCleanedFiles, &W::OnDropCleanedFiles},
        {Cmd::DropWithoutProblems, &W::OnDropFilesWithoutProblems},
        {Cmd::ClearFileList, &W::OnClearFileList},
        {Cmd::DeleteFile, &W::OnDeleteFile},
        {Cmd::DeleteMessage, &W::OnDeleteMessage},
        {Cmd::EditFilterList, &W::OnEditFilterList},
        {Cmd::UseFilterList, &W::OnUseFilterList},
        {Cmd::SaveFilters, &W::OnSaveFilters},
        {Cmd::SaveFiltersAs, &W::OnSaveFiltersAs},
        {Cmd::LoadFilters, &W::OnLoadFilters},
        {Cmd::AddToFilterList, &W::OnAddToFilterList},
        {Cmd::IgnoreAll, &W::OnIgnoreAll},
        {Cmd::SummaryAddToFilterList, &W::OnSummaryAddToFilterList},
        {Cmd::SummaryIgnoreError, &W::OnSummaryIgnoreError},
        {Cmd::SetConfigurationFile, &W::OnSetConfigurationFile},
        {Cmd::EditConfiguration, &W::OnEditConfiguration},
        {Cmd::SaveCurrentFile, &W::OnSaveCurrentFile},
        {Cmd::SaveText, &W::OnSaveCurrentFile},
        {Cmd::SaveCurrentFileAs, &W::OnSaveCurrentFileAs},
        {Cmd::SaveTextAs, &W::OnSaveCurrentFileAs},
        {Cmd::CloseFile, &W::OnCloseFile},
        {Cmd::ReplaceWithTidied, &W::OnReplaceWithTidiedText},
        {Cmd::ShowSource, &W::OnShowSource},
        {Cmd::PrintHtml, &W::OnPrintHtml},
        {Cmd::Exit, &W::OnExit},
        {Cmd::About, &W::OnAbout},
        {Cmd::SysAbout, &W::OnAbout},
        {Cmd::Find, [](W& w) { w.OnFind(false); }},
        {Cmd::Replace, [](W& w) { w.OnFind(true); }},
        {Cmd::FindNext, [](W& w) { w.OnFindNext(true); }},
        {Cmd::FindPrevious, [](W& w) { w.OnFindNext(false); }},
        {Cmd::GoToLine, &W::OnGoToLine},
        {Cmd::NextMessage, [](W& w) { w.OnNeighbourMessage(true); }},
        {Cmd::PreviousMessage, [](W& w) { w.OnNeighbourMessage(false); }},
        {Cmd::ZoomIn, [](W& w) { w.OnZoom(1); }},
        {Cmd::ZoomOut, [](W& w) { w.OnZoom(-1); }},
        {Cmd::ZoomReset, [](W& w) { w.OnZoom(0); }},
        {Cmd::SyntaxColouring, &W::OnSyntaxColouring},
        {Cmd::CompareBeforeReplacing, &W::OnCompareBeforeReplacing},
    };
}
} // namespace

const Handler* HandlerOf(int id)
{
    static const QHash<int, Handler> handlers = MakeHandlers();
    const auto found = handlers.constFind(id);
    return found == handlers.constEnd() ? nullptr : &found.value();
}

bool ChangesState(int id)
{
    switch (id) {
    case Cmd::AddFiles:
    case Cmd::AddFolder:
    case Cmd::TidyAll:
    case Cmd::TidyThisFile:
    case Cmd::RetidyText:
    case Cmd::DropCleanedFiles:
    case Cmd::DropWithoutProblems:
    case Cmd::ClearFileList:
    case Cmd::DeleteFile:
    case Cmd::DeleteMessage:
    case Cmd::ReplaceWithTidied:
    case Cmd::EditFilterList:
    case Cmd::UseFilterList:
    case Cmd::LoadFilters:
    case Cmd::AddToFilterList:
    case Cmd::IgnoreAll:
    case Cmd::SummaryAddToFilterList:
    case Cmd::SummaryIgnoreError:
    case Cmd::SetConfigurationFile:
    case Cmd::EditConfiguration:
        return true;
    default:
        return false;
    }
}

bool NeedsFiles(int id)
{
    return id == Cmd::ClearFileList || id == Cmd::TidyAll || id == Cmd::ExpandAll;
}

} // namespace WindowCommands
