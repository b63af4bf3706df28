// SPDX-License-Identifier: MIT
#pragma once

// The string table. Texts are shown exactly as they stand; "&" marks access keys and
// "%s" / "%d" are filled by FormatText (core/TextFormat.h).
namespace Str {
inline constexpr const char* AboutMenu = "&About Quillmark...";          // 101
inline constexpr const char* PathValue = "Path";                         // 102
inline constexpr const char* SettingsKey = "Software\\Quillmark";        // 103
inline constexpr const char* UnknownError = "Unknown error %d (0x%08x)"; // 104
inline constexpr const char* FileChanged =                               // 105
    "File has changed!\n[Yes] Save current changes and load new file\n[No] Discard changes and load new "
    "file\n[Cancel] Keep current file; do not load new one.";
inline constexpr const char* UnableToOpenFile = "Unable to open file\n%s\n%s"; // 106
inline constexpr const char* SourceFileTypes =                                 // 107
    "HTML files(*.htm;*.html)|*.htm;*.html|XML Files (*.xml,*.xsl)|*.xml;*.xsl|All files (*.*)|*.*||";
inline constexpr const char* FilterFileTypes = "Filter files(*.flt)|*.flt|All files (*.*)|*.*||"; // 108
inline constexpr const char* BadFilterLine =                                                      // 109
    "Saved filter file has line with bad format\n%s\n[Yes] Continue reading lines\n[No] Stop reading lines "
    "(filter list may be incomplete)";
// Saving the filter file over a version another program (or window) wrote since it was read.
inline constexpr const char* FiltersMerged =
    "The filter file\n%s\nwas changed by another program since it was read.\nIts new entries were kept and "
    "saved beside yours.";
inline constexpr const char* FiltersChangedUnreadable =
    "The filter file\n%s\nwas changed by another program and now holds lines in a form this program "
    "cannot read.\nIt was not written, so that nothing of it is lost.";
inline constexpr const char* FiltersValue = "Filters";           // 110
inline constexpr const char* SummaryHeader = " * Error Summary"; // 111
// The error summary's rows of the texts the HTML profile hides follow this one.
inline constexpr const char* SummaryLeftOutHeader = " * Left out by the HTML profile";
// Beside each item of the error summary: its messages shown and the files showing them.
inline constexpr const char* SummaryCounts = "%1 in %2 files";
inline constexpr const char* SummaryCountsOneFile = "%1 in 1 file";
inline constexpr const char* SummaryNoneShown = "none shown";
// The Filters dialog (134) and the "Error Summary Popup" of menu 136.
inline constexpr const char* FiltersCaption = "Filters";
inline constexpr const char* FiltersEnableAll = "&Enable All";
inline constexpr const char* FiltersDisableAll = "&Disable All";
inline constexpr const char* FiltersDelete = "Dele&te";
inline constexpr const char* FiltersOk = "OK";
inline constexpr const char* FiltersCancel = "Cancel";
inline constexpr const char* SummaryPopup = "Error Summary Popup";
inline constexpr const char* SummaryAddToFilterList = "Add to filter list";
inline constexpr const char* SummaryIgnoreError = "&Ignore error";
// The menu bar (129), the "Message Right-Click popup" (132) and the "File Popup Menu" (135).
inline constexpr const char* MenuFile = "&File";
inline constexpr const char* MenuAddFiles = "&Add Files to List...";
inline constexpr const char* MenuCloseFile = "Cl&ose file";
inline constexpr const char* MenuSaveCurrentFile = "&Save current file";
inline constexpr const char* MenuSaveCurrentFileAs = "Save current &file as...";
inline constexpr const char* MenuPrintHtml = "Print &HTML...";
inline constexpr const char* MenuExit = "E&xit";
inline constexpr const char* MenuFilters = "Fil&ters";
inline constexpr const char* MenuEditFilterList = "&Edit Filter List...";
inline constexpr const char* MenuUseFilterList = "&Use Filter List";
inline constexpr const char* MenuSaveFilters = "&Save Filters";
inline constexpr const char* MenuSaveFiltersAs = "Save Filters &As...";
inline constexpr const char* MenuLoadFilters = "&Load filters...";
inline constexpr const char* MenuConfiguration = "&Configuration";
inline constexpr const char* MenuSetConfigurationFile = "&Set configuration file name";
inline constexpr const char* MenuEditConfiguration = "&Edit configuration...";
inline constexpr const char* MenuTree = "T&ree";
inline constexpr const char* MenuExpandAll = "E&xpand All";
inline constexpr const char* MenuExpandErrors = "Expand &Errors";
inline constexpr const char* MenuCollapseErrors = "&Collapse Errors";
inline constexpr const char* MenuDropCleanedFiles = "&Drop cleaned files";
inline constexpr const char* MenuClearFileList = "Clear File &List";
inline constexpr const char* MenuTidyAll = "Tidy &All!";
inline constexpr const char* MenuHelp = "&Help";
inline constexpr const char* MenuAbout = "&About...";
inline constexpr const char* MessagePopup = "Message Right-Click popup";
inline constexpr const char* MenuShowSource = "&Show Source";
inline constexpr const char* MenuAddToFilterList = "&Add to filter list";
inline constexpr const char* MenuIgnoreAll = "&Ignore All";
inline constexpr const char* MenuDeleteMessage = "&Delete Message";
inline constexpr const char* FilePopup = "File Popup Menu";
inline constexpr const char* MenuDeleteFile = "&Delete file from set of files";
inline constexpr const char* MenuDeleteFolder = "Delete folder from the list";
inline constexpr const char* MenuRetidyText = "Re-&tidy text";
inline constexpr const char* MenuTidyThisFile = "Tidy this &file";
inline constexpr const char* MenuReplaceWithTidied = "&Replace with tidied text";
inline constexpr const char* MenuSaveText = "&Save text";
inline constexpr const char* MenuSaveTextAs = "Save text &as...";
inline constexpr const char* NewerOnDisk = // 112
    "File %s\non disk was written at\n%s\nThe contents of the buffer represent the file at an earlier "
    "time\n%s\nIf you write this buffer back you will overwrite a newer version of the file\n[Yes] "
    "Overwrite the on-disk contents\n[No] Do not save. Use Save As... to save the contents and try again";
inline constexpr const char* LoadNewerCopy = // 113
    "File\n%s\non disk written at\n%s\nis newer than contents of buffer, representing file written "
    "at\n%s\nLoad new contents?\n[Yes] Load new file (if buffer has changes, you will be asked if you want "
    "to save them)\n[No] Leave buffer untouched, ignore new copy on disk";
inline constexpr const char* FileLastModified = "File last modified: %s"; // 114
inline constexpr const char* ConfigurationCaption = "Configuration";      // 115
inline constexpr const char* ConfigurationValue = "Configuration File";   // 116
inline constexpr const char* ConfigurationBroken =                        // 117
    "Configuration file\n%s\nis missing or contains errors. The default configuration will be used. ";
inline constexpr const char* ConfigFileTypes =
    "Configuration files (*.cfg)|*.cfg|All files (*.*)|*.*||"; // 118
inline constexpr const char* ConfigNoFileName =                // 119
    "If you do not provide a filename, the changes you have made in the configuration will be "
    "discarded.\n[Yes] discard changes\n[No] try another filename";
inline constexpr const char* ConfigWriteError = // 120
    "Error writing configuration file. Select\n[Yes] to discard changes and use the default settings\n[No] "
    "to try a different filename";
inline constexpr const char* ExitWithChanges =
    "File has changed!\n[Yes] Save current changes and exit\n[No] Discard changes and exit\n[Cancel] Keep "
    "working.";

// Reading and saving the user's files.
inline constexpr const char* NotRegularFile = "Not a regular file (a pipe, a device or a socket)";
inline constexpr const char* ChangedWhileSaving =
    "The file on disk changed while it was being saved; nothing was written. Save again to be asked "
    "about the copy now on disk.";
inline constexpr const char* EarlierContentsKept =
    "The save failed part way; the file's earlier contents are kept in\n%s";
inline constexpr const char* GoneFromDisk =
    "File\n%s\nis no longer on disk: it was deleted or moved away since it was loaded.\nIf you write this "
    "buffer back you will create the file again\n[Yes] Create it again\n[No] Do not save. Use Save As... to "
    "save the contents elsewhere";
inline constexpr const char* OtherFileOnDisk =
    "File\n%s\nno longer leads to the file that was loaded: it now leads to\n%s\nIf you write this buffer "
    "back you will overwrite that file\n[Yes] Overwrite it\n[No] Do not save. Use Save As... to save the "
    "contents and try again";
inline constexpr const char* AmbiguousFileName =
    "File\n%s\ncannot be told apart from another file in its folder: their names differ only in bytes "
    "that are not UTF-8, which the file dialog shows alike. Nothing was done with it; rename one of the "
    "files and choose again.";
// Checking files: what a file that Tidy could not check shows instead of its messages.
inline constexpr const char* NestedTooDeeply =
    "Not checked: this file is nested too deeply for Tidy (its elements go deeper than Tidy can follow).";
inline constexpr const char* CheckerStopped =
    "Not checked: Tidy's checker process ended while on this file (%s).";
inline constexpr const char* CheckerExitCode = "exit code %s";
inline constexpr const char* CheckerUnavailable =
    "The checker program %s could not be started (%s). Files are checked one at a time in this process.";
inline constexpr const char* CheckerNotFound = "quillmark-worker was not found";
// Nothing can be checked in a process whose thread for Tidy the system refused.
inline constexpr const char* TidyThreadRefused =
    "HTML Tidy cannot run: the system refused it a thread (a limit on memory or on threads is too low).";
inline constexpr const char* NotCheckedBecause = "Not checked: %s";
// A file whose check took longer than the time limit (in seconds): its worker was stopped.
inline constexpr const char* TookTooLong =
    "Not checked: Tidy took longer than %s s on this file (the time limit).";
// libtidy died on reading the configuration file, in a worker: a run's files, and the message
// that says so once for the run and for the window's own uses of the file.
inline constexpr const char* ConfigurationCrashedFile =
    "Not checked: HTML Tidy crashed on reading the configuration file (%s).";
inline constexpr const char* ConfigurationCrashes =
    "HTML Tidy crashes on reading the configuration file %s (%s), so it is not used. Correct or choose "
    "another configuration file.";
// What libtidy said about the configuration file when a run read it, in the status bar: the
// first of its messages, how many more, and all of them in the tip.
inline constexpr const char* ConfigurationMore = "%s (and %s more)";
inline constexpr const char* ConfigurationSaid = "What HTML Tidy said about the configuration file %s:";
// The message added for a text of which Tidy read only a part.
inline constexpr const char* PartlyChecked =
    "Warning: only the first %s of the %s bytes of this text were checked";
inline constexpr const char* ReplacePartlyChecked =
    "Tidy read only the first %s of the %s bytes of this text, so its output would drop the rest.\nThe text "
    "is left as it is.";

// What Tidy's cleaned text leaves out of a page, before Replace and --fix write it.
inline constexpr const char* LossIntro = "Tidy's cleaned text leaves out: %s";
inline constexpr const char* LossElements = "%s × <%s>";
inline constexpr const char* LossEmptyElements = "%s × empty <%s>";
inline constexpr const char* LossAttribute = "the attribute %s on <%s>";
inline constexpr const char* LossAttributes = "the attribute %s on %s × <%s>";
inline constexpr const char* LossText = "%s characters of text (“%s”)";
inline constexpr const char* LossTextOne = "1 character of text (“%s”)";
inline constexpr const char* LossMore = "and %s more";
inline constexpr const char* LossPageUnreadable =
    "The page cannot be read as %s (%s), so what Tidy's cleaned text would leave out of it is not known.";
inline constexpr const char* LossCleanedUnreadable =
    "Tidy's cleaned text cannot be read as %s (%s), so what it leaves out of the page is not known.";
inline constexpr const char* LossQuestion = "%s\n\nReplace the text with Tidy's cleaned text all the same?";

inline constexpr const char* PrintFailed =
    "Printing failed: the printer could not be opened or the text could not be printed to its end.";
// The configuration sheet's pages: tab captions, group boxes, labels and controls.
inline constexpr const char* PageLineWrap = "Line &Wrap";
inline constexpr const char* PageIndentation = "&Indentation";
inline constexpr const char* PageTags = "&Tags";
inline constexpr const char* PageMisc = "&Misc";
inline constexpr const char* IndentationGroup = "Indentation";
inline constexpr const char* BlockLevelTagsGroup = "Block-Level Tags";
inline constexpr const char* IndentYes = "&Yes";
inline constexpr const char* IndentNo = "&No";
inline constexpr const char* IndentAuto = "&Auto";
inline constexpr const char* IndentAttributes = "Indent a&ttributes";
inline constexpr const char* IndentCdata = "Indent &CDATA";
inline constexpr const char* IndentSpacesLabel = "In&dentation";
inline constexpr const char* LineWrapGroup = "Line Wrap";
inline constexpr const char* WrapMarginLabel = "Wrap &margin";
inline constexpr const char* WrapAttributes = "&Wrap attribute values";
inline constexpr const char* WrapScriptLiterals = "Wrap &script literals";
inline constexpr const char* BreakBeforeBr = "&Break before <br>";
inline constexpr const char* WrapAsp = "Wrap lines in AS&P elements (<%...%>)";
inline constexpr const char* WrapJste = "Wrap lines in &JSTE elements (<#...#>)";
inline constexpr const char* WrapSections = "Wrap lines in s&ection tags  (<![...]>)";
inline constexpr const char* WrapPhp = "Wrap lines in P&HP elements";
inline constexpr const char* ShowWarnings = "Show &warnings";
inline constexpr const char* TidyMark = "Add &Tidy meta element";
inline constexpr const char* ReplaceColor = "&Replace hex color codes by names";
inline constexpr const char* EncloseBodyText = "Enclose body &text in <p>";
inline constexpr const char* EncloseBlockText = "Enclose text in &blocks in <p> tags";
inline constexpr const char* NewTagLabel = "&New tag";
inline constexpr const char* EmptyTagsLabel = "&Empty tags";
inline constexpr const char* InlineTagsLabel = "&Inline tags";
inline constexpr const char* BlockTagsLabel = "Bloc&k tags";
inline constexpr const char* PreTagsLabel = "&Pre tags";
inline constexpr const char* TagAddButton = "+";
inline constexpr const char* TagRemoveButton = "x";
// The All options page: every option libtidy has.
inline constexpr const char* PageAllOptions = "&All options";
inline constexpr const char* OptionSearchLabel = "&Search";
inline constexpr const char* OptionSearchHint = "Name or description of an option";
inline constexpr const char* OptionColumnName = "Option";
inline constexpr const char* OptionColumnType = "Type";
inline constexpr const char* OptionColumnValue = "Value";
inline constexpr const char* OptionColumnDefault = "Default";
inline constexpr const char* OptionTypeBoolean = "Yes or no";
inline constexpr const char* OptionTypeNumber = "Number";
inline constexpr const char* OptionTypeChoice = "Choice";
inline constexpr const char* OptionTypeText = "Text";
inline constexpr const char* OptionTypeList = "List of names";
inline constexpr const char* OptionRefused = "Tidy does not accept \"%s\" as the value of %s.";
inline constexpr const char* OptionWritesFiles =
    "Quillmark never lets Tidy write files of its own: this option is kept in the configuration, "
    "but has no effect on Quillmark's runs.";
inline constexpr const char* OptionUndescribed = "Tidy gives no description of this option.";
inline constexpr const char* OptionReadOnly = "Tidy derives this option from others; it cannot be set.";

// Adding whole folders and running over many files.
inline constexpr const char* MenuAddFolder = "Add Fol&der...";
inline constexpr const char* TreePopup = "Tree Popup";
inline constexpr const char* ProgressAdding = "%s files added";
inline constexpr const char* ProgressTidying = "%s / %s files: %s clean, %s info, %s warnings, %s errors";
inline constexpr const char* CancelWork = "Cancel";
// The Delete key on a folder or drive: its files leave the list (the disk is not touched).
inline constexpr const char* FolderFilesRemoved = "%s: %s files removed from the list";
// Said in the status bar when the person stopped the work.
inline constexpr const char* TidyingCancelled = "Tidy cancelled: %s of %s files checked";
inline constexpr const char* AddingCancelled = "Adding cancelled: %s files added";
inline constexpr const char* ClearCheckedFiles =
    "Clear File List takes %s checked files and their messages out of the list (the files on disk are not "
    "touched).\n[Yes] Clear the list\n[No] Keep it";
inline constexpr const char* PathsNotAdded = "Not added, because they could not be found or read:\n%s";
inline constexpr const char* PathNotAddedLine = "%s: %s";
// After adding folders: the links out of them and the other file systems the walk kept out of.
inline constexpr const char* PathsNotFollowed =
    "Not followed, so that the files added stay within the folders chosen:\n%s";
inline constexpr const char* LinkLeadsOutside = "%s: a link that leads out of the folder";
inline constexpr const char* OnOtherFileSystem = "%s: on another disk or file system";
inline constexpr const char* AndMorePaths = "and %s more";
inline constexpr const char* PathsArgument = "Files, and folders of HTML and XML files, to add to the list.";
// Add Folder over a folder with a project file (.quillmark.ini in it or above it) that names
// other configuration or filter files than the window's.
inline constexpr const char* ProjectFileOffer =
    "The folder's project file %s names\n%s\nUse it in this window?";
inline constexpr const char* ProjectConfigLine = "the configuration file %s";
inline constexpr const char* ProjectFiltersLine = "the filter file %s";
inline constexpr const char* ProjectFileBroken = "The folder's project file was not used:\n%s";
// The setting and the environment variable for the number of Tidy workers.
inline constexpr const char* WorkersValue = "Workers";
// The setting of how many seconds a worker may take on one file (0: no limit); 60 without it.
inline constexpr const char* TimeLimitValue = "Tidy Time Limit";
inline constexpr int DefaultTimeLimitSeconds = 60;
inline constexpr const char* WorkersVariable = "QUILLMARK_WORKERS";

// The file types of the "Add Files" dialog.
inline constexpr const char* AddFileTypes =
    "HTML files (*.htm;*.html)|*.htm;*.html|XML files (*.xml)|*.xml|All files (*.*)|*.*||";

// The status line of Show Source for a message whose place is no longer in the text: text
// typed over it, a Replace undone, or another copy of the file loaded.
inline constexpr const char* MessagePlaceGone =
    "%s   (its place has changed since Tidy read the text: Re-tidy text to find it)";

inline constexpr const char* AppName = "Quillmark";
inline constexpr const char* AboutCaption = "About Quillmark";
inline constexpr const char* AboutVersion = "Quillmark Version " QUILLMARK_VERSION;
inline constexpr const char* AboutLicence =
    "Copyright (C) 2026 the Quillmark developers. Free software under the MIT licence; "
    "it comes with no warranty.";
inline constexpr const char* AboutCredit =
    "Quillmark builds on the HTML Tidy library (TidyLib), by the HTML Tidy Advocacy Community Group.";
} // namespace Str
