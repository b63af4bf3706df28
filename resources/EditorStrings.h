#pragma once

// Texts of the editor's and the window's own commands and dialogs, beside the string
// table of resources/Strings.h. "%1".. are filled with QString::arg.
namespace Str {
// The Edit and View menus, and the Tree menu's second drop command.
inline constexpr const char* MenuEdit = "&Edit";
inline constexpr const char* MenuRecentFiles = "&Recent Files";
inline constexpr const char* MenuRecentFolders = "Recent Fold&ers";
inline constexpr const char* MenuOpenExternal = "&Open in External Editor at This Line";
inline constexpr const char* MenuSetExternalEditor = "E&xternal Editor...";
inline constexpr const char* MenuUndo = "&Undo";
inline constexpr const char* MenuRedo = "Re&do";
inline constexpr const char* MenuCut = "Cu&t";
inline constexpr const char* MenuCopy = "Cop&y";
inline constexpr const char* MenuPaste = "Pa&ste";
inline constexpr const char* MenuSelectAll = "Select &All";
inline constexpr const char* MenuFind = "&Find...";
inline constexpr const char* MenuFindNext = "Find &Next";
inline constexpr const char* MenuFindPrevious = "Find &Previous";
inline constexpr const char* MenuReplace = "&Replace...";
inline constexpr const char* MenuGoToLine = "&Go to Line...";
inline constexpr const char* MenuNextMessage = "Ne&xt Message";
inline constexpr const char* MenuPreviousMessage = "Pre&vious Message";
inline constexpr const char* MenuCompareBeforeReplacing = "&Compare before replacing with tidied text";
inline constexpr const char* MenuView = "&View";
inline constexpr const char* MenuZoomIn = "Zoom &In";
inline constexpr const char* MenuZoomOut = "Zoom &Out";
inline constexpr const char* MenuZoomReset = "&Reset Zoom";
inline constexpr const char* MenuSyntaxColouring = "&Syntax Colouring";
inline constexpr const char* MenuHtmlProfile = "&HTML Living Standard profile";
inline constexpr const char* MenuDropWithoutProblems = "Drop files without errors or warnings";
inline constexpr const char* DeleteFileTip =
    "Removes the file from the list only; the file on disk is not touched.";

// The window's hints and status line.
inline constexpr const char* EmptyTreeHint =
    "No files yet.\n\nAdd HTML and XML files with\nFile > Add Files "
    "to List... (%1)\nor File > Add Folder... (%2),\ndrop them here,\n"
    "then check them with Tidy All! (%3).";
inline constexpr const char* TreeCounts =
    "%1 files: %2 with errors, %3 with warnings, %4 with notes, %5 clean, %6 not tidied  |  "
    "messages: %7 errors, %8 warnings, %9 notes";
inline constexpr const char* ProfileCount = "  |  %1 left out by the HTML profile";
inline constexpr const char* ProfileNextRun =
    "Tidy is told of <search> and of custom elements, or not, from its next run (Tidy All).";
inline constexpr const char* FoundCount = "%1 matches of \"%2\"";
inline constexpr const char* NotFound = "\"%1\" was not found";
inline constexpr const char* ReplacedCount = "%1 replaced";
inline constexpr const char* BadPattern = "The regular expression \"%1\" is not valid.";
inline constexpr const char* AboutTidyVersion = "HTML Tidy library (libtidy) version %1";

// The Find and Replace dialog.
inline constexpr const char* FindCaption = "Find and Replace";
inline constexpr const char* FindWhat = "Fi&nd what:";
inline constexpr const char* ReplaceWith = "Re&place with:";
inline constexpr const char* MatchCase = "Match &case";
inline constexpr const char* WholeWord = "&Whole word";
inline constexpr const char* RegularExpression = "Regular e&xpression";
inline constexpr const char* FindNextButton = "Find &Next";
inline constexpr const char* FindPreviousButton = "Find &Previous";
inline constexpr const char* FindAllButton = "Find &All";
inline constexpr const char* ReplaceButton = "&Replace";
inline constexpr const char* ReplaceAllButton = "Replace A&ll";
inline constexpr const char* CloseButtonText = "Close";

// Go to line.
inline constexpr const char* GoToLineCaption = "Go to Line";
inline constexpr const char* GoToLineLabel = "&Line number (1 - %1):";

// The comparison shown before Replace with tidied text.
inline constexpr const char* CompareCaption = "Replace with tidied text";
inline constexpr const char* CompareCurrent = "Text in the editor";
inline constexpr const char* CompareTidied = "Tidy's output";
inline constexpr const char* CompareSummary =
    "%1 lines differ. Replace the editor's text with Tidy's output?";
inline constexpr const char* CompareReplace = "&Replace";

// Opening the file in the editor in another program.
inline constexpr const char* ExternalEditorCaption = "External Editor";
inline constexpr const char* ExternalEditorLabel =
    "&Command line of the program that opens a file. $FILE, $LINE and $COLUMN stand for the file's path "
    "and the place (from 1); without $FILE the path comes last. The program is started directly, not "
    "through a shell.";
inline constexpr const char* ExternalEditorExample = "kate --line $LINE --column $COLUMN $FILE";
inline constexpr const char* ExternalEditorNotStarted = "The external editor could not be started:\n%1\n%2";
inline constexpr const char* ExternalEditorNoProgram = "The command line names no program.";
inline constexpr const char* ExternalEditorNameRefused =
    "The name of\n%1\nis not UTF-8, so it cannot be handed to another program exactly. Nothing was "
    "started.";
inline constexpr const char* SaveBeforeExternal =
    "File has changed!\n[Yes] Save current changes and open the file in the external editor\n[No] Open "
    "the file as it is on disk\n[Cancel] Do nothing.";

// Values remembered beside the three of the string table.
inline constexpr const char* WindowGeometryValue = "Window Geometry";
inline constexpr const char* SplitterValue = "Splitter";
inline constexpr const char* FileListValue = "File List";
inline constexpr const char* SyntaxColouringValue = "Syntax Colouring";
inline constexpr const char* CompareValue = "Compare Before Replacing";
inline constexpr const char* HtmlProfileValue = "HTML Profile";
// The files last opened in the editor and the folders last added, most recent first.
inline constexpr const char* RecentFilesValue = "Recent Files";
inline constexpr const char* RecentFoldersValue = "Recent Folders";
inline constexpr const char* ExternalEditorValue = "External Editor";
} // namespace Str
