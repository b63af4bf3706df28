#pragma once

// Command ids of the menu bar and the popups, kept as the resource file numbered them
// so that every command has one stable name.
namespace Cmd {
enum Id : int
{
    SysAbout = 16,
    Exit = 32771,
    About = 32773,
    AddFiles = 32772,
    TidyAll = 32774,
    ClearFileList = 32775,
    DeleteMessage = 32776,
    ShowSource = 32777,
    IgnoreAll = 32778,
    SaveCurrentFile = 32779,
    AddToFilterList = 32780,
    EditFilterList = 32781,
    UseFilterList = 32782,
    ExpandAll = 32783,
    DeleteFile = 32784,
    RetidyText = 32785,
    ReplaceWithTidied = 32786,
    SaveCurrentFileAs = 32789,
    CloseFile = 32790,
    SaveText = 32791,
    SaveTextAs = 32792,
    TidyThisFile = 32793,
    SaveFilters = 32794,
    SummaryAddToFilterList = 32795,
    SummaryIgnoreError = 32796,
    ExpandErrors = 32797,
    DropCleanedFiles = 32798,
    CollapseErrors = 32799,
    PrintHtml = 32800,
    LoadFilters = 32801,
    EditConfiguration = 32802,
    SetConfigurationFile = 32804,
    SaveFiltersAs = 32805,
    AddFolder = 32806,
};
} // namespace Cmd
