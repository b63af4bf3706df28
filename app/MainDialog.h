// SPDX-License-Identifier: MIT
#pragma once

#include "app/CommandTable.h"
#include "app/WindowPrompts.h"
#include "cleaning/ContentLoss.h"
#include "document/EditedFile.h"
#include "editor/MessageMarker.h"
#include "editor/MessagePlaces.h"
#include "editor/ModifiedTracker.h"
#include "engine/Check.h"
#include "engine/ReportParser.h"
#include "engine/TidyMessage.h"
#include "filters/FilterList.h"
#include "results/ResultsStore.h"

#include <QHash>
#include <QMainWindow>
#include <memory>
#include <optional>

class CBusyProgress;
class CDiskWatch;
class CResultsCache;
class CReportLoader;
class CProblemsView;
class QDockWidget;
class CConfigCommands;
class CEditorMargins;
class CErrorSummaryCombo;
class CFileAdder;
class CFindDialog;
class CMainSplitter;
class CMessageMarks;
class CSyntaxColouring;
class CTextSearch;
class CTreeHelp;
class QStatusBar;
class CResultsTree;
class CTidyRunFlow;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class CSourceEditor;

// The main window: owns every control and the state the commands share, and handles
// every command. The logic that needs no widget lives in the plain classes it uses
// (CommandTable, WorkTexts, DiskQuestions and those of the lower layers). The handlers
// sit in files by group: MainDialogWork (tidying, adding), MainDialogBuffer (the edited
// file), MainDialogSource (a message's place, marks, printing), MainDialogTree (tree,
// filters, configuration), MainDialogEditor (the editor's own commands), MainDialogFrame (the
// layout of the window's parts).
class CMainDialog : public QMainWindow
{
    Q_OBJECT
public:
    // prompts: who answers questions and dialogs; null for the real dialogs.
    explicit CMainDialog(IWindowPrompts* prompts = nullptr, QWidget* parent = nullptr);
    ~CMainDialog() override;

    // Runs the command behind a menu, popup or key, when its row lets it run now.
    void RunCommand(int id);
    void UpdateControls();
    // What the commands' enabled rules read, for the tree's node `current`.
    CCommandState CommandState(CResultNode current) const;

    // Tidy runs. Tidy All and Tidy this file run on the workers, away from the window;
    // RunTidy (Replace) runs at once.
    CCheckResult RunTidy(const QByteArray& text, CResultNode fileNode, bool replace);
    void ShowCheckResult(CResultNode fileNode, const CCheckResult& result);
    void ParseReport(CResultNode fileNode, const QByteArray& report);
    void TidyNode(CResultNode fileNode);
    void TidyFileFromDisk(CResultNode fileNode, bool load);

    // Adds files and folders (folders with their HTML and XML files, recursively) as Add
    // Folder, a drop and the command line do; the tree fills while the window goes on.
    void AddPaths(const QStringList& paths, const QStringList& refused = {});
    // The files the Add dialog chose, each taken as the file it names.
    void AddFilePaths(const QStringList& paths);
    // While files are added or tidied the commands that would change the tree, the filters
    // or the configuration are off.
    bool IsBusy() const;
    // Stops the adding or the run under way (the Cancel button, Escape).
    void CancelWork();
    // The number of Tidy workers: the environment variable, else the setting, else one per
    // core (0: checked in this process).
    static int WorkerCount();
    static int TimeLimitMs(); // the setting "Tidy Time Limit", in seconds, 60 without it

    // The editor buffer.
    uint32_t TextChecksum() const;
    bool IsModified() const;
    // Asks the question when the buffer holds unsaved changes: Yes saves them first, No
    // drops them. True when the caller may go on (no changes, No, or Yes and saved).
    bool SaveChangesFirst(const char* question);
    bool SaveEditedFile(CEditedFile& file);
    bool SaveEditedFileAs();
    bool CloseEditedFile();
    bool OpenNodeFile(CResultNode node, CResultNode& fileNode);
    bool LoadFileIntoBuffer(const QString& path, CResultNode fileNode);
    void ReplaceWithTidiedText();

    // Show source.
    void ShowNodeSource(CResultNode node);
    CTidyMessage ParseMessagePosition(CResultNode node);
    void HighlightMessages(CResultNode fileNode, const QColor& colour);

    // The editor's colouring and marks by kind.
    CSyntaxColouring& Colouring() const { return *m_Colouring; }
    CMessageMarks& Marks() const { return *m_Marks; }
    CTextSearch& Search() const { return *m_Search; }
    CFindDialog* FindDialog(); // made on first use
    QStatusBar* StatusBar() const { return m_StatusBar; }
    QLabel* Counts() const { return m_Counts; }
    QLabel* ConfigurationNote() const { return m_ConfigurationNote; }
    CTreeHelp* TreeHelp() const { return m_TreeHelp; }

    // Popups of the tree: the menu a right-click on `node` (null: empty space, nothing
    // selected) would show, with its enabling set. Tests inspect it; the right-click shows it.
    std::unique_ptr<QMenu> CreateNodePopup(CResultNode node);

    // What tests and the commands read.
    CResultsStore& Store() { return m_Store; }
    const CResultsStore& Store() const { return m_Store; }
    CResultsTree* Tree() const { return m_Tree; }
    CSourceEditor* Editor() const { return m_Editor; }
    CErrorSummaryCombo* ErrorSummary() const { return m_ErrorSummary; }
    QLabel* NameLine() const { return m_NameLine; }
    QLabel* StatusLine() const { return m_StatusLine; }
    QLabel* ModifiedMarker() const { return m_ModifiedMarker; }
    QPushButton* CloseButton() const { return m_CloseButton; }
    QProgressBar* Progress() const { return m_Progress; }
    QPushButton* CancelButton() const { return m_CancelButton; }
    CTidyRunFlow& RunFlow() const { return *m_Run; }
    CFileAdder& Adder() const { return *m_Adder; }
    CMainSplitter* Splitter() const { return m_Splitter; }
    QAction* Action(int id) const { return m_Actions.value(id); }
    CFilterList& Filters() { return m_Filters; }
    bool UseFilters() const { return m_UseFilters != 0; }
    bool SyntaxColouring() const;
    bool CompareBeforeReplacing() const { return m_CompareBeforeReplacing; }
    bool HtmlProfileOn() const;
    // Replace asks first when Tidy's cleaned text leaves out content; always on for people,
    // off only where the benchmark measures what the comparison costs.
    void SetCheckLossBeforeReplacing(bool check) { m_CheckLossBeforeReplacing = check; }
    const QString& ConfigFileName() const { return m_ConfigFileName; }
    const CEditedFile& EditedFile() const { return m_EditedFile; }
    CResultNode EditedNode() const { return m_EditedNode; }

    // Commands.
    void OnAddFiles();
    void OnAddFolder();
    void OfferProjectFile(const QString& folder);
    void OnOpenRecentFile();
    void OnOpenRecentFolder();
    void OnTidyAll();
    void OnTidyThisFile();
    void OnExpandAll();
    void OnExpandErrors();
    void OnCollapseErrors();
    void OnDropCleanedFiles();
    void OnClearFileList();
    void OnDeleteFile();
    void OnDeleteMessage();
    void OnEditFilterList();
    void OnUseFilterList();
    void OnSaveFilters();
    void OnSaveFiltersAs();
    void OnLoadFilters();
    void OnAddToFilterList();
    void OnIgnoreAll();
    void OnSummaryAddToFilterList();
    void OnSummaryIgnoreError();
    void OnSetConfigurationFile();
    void OnEditConfiguration();
    void OnSaveCurrentFile();
    void OnSaveCurrentFileAs();
    void OnCloseFile();
    void OnReplaceWithTidiedText();
    void OnShowSource();
    void OnPrintHtml();
    void OnExit();
    void OnAbout();
    void OnFind(bool replace);
    void OnFindNext(bool forward);
    void OnGoToLine();
    void OnOpenInExternalEditor();
    void OnSetExternalEditor();
    void OnNeighbourMessage(bool forward);
    void OnZoom(int step); // 0: back to the normal size
    void OnSyntaxColouring();
    void OnHtmlProfile();
    void OnCompareBeforeReplacing();
    // One of the editor's own edits (SCI_UNDO, SCI_CUT, ...).
    void OnEdit(int message);
    void OnDropFilesWithoutProblems();
    // Delete on a drive or folder node: its files leave the list.
    void OnDeleteFolder();
    // What the window remembers for the next start (also stored when it closes).
    void StoreSession();

    // The workbench (MainDialogWorkbench): the Problems view, files changed on disk, reports.
    CProblemsView* ProblemsView() const { return m_Problems; }
    QDockWidget* ProblemsDock() const { return m_ProblemsDock; }
    CDiskWatch& DiskWatch() const { return *m_DiskWatch; }
    CResultsCache& ResultsCache() const { return *m_Cache; }
    CReportLoader& ReportLoader() const { return *m_ReportLoader; }
    bool ProblemsShown() const;
    void OnShowProblems();
    void OnTidyStale();
    void OnOpenReport();
    // The results of the last run for the files listed at the start; saved at the end.
    void LoadRememberedResults(const QList<CResultNode>& files);
    void SaveRememberedResults();
    void OnReportLoaded(const QList<CResultNode>& files);
    // Shows a message's place when that needs no question (a single click on it).
    void PreviewNode(CResultNode node);

signals:
    // Adding or tidying has ended (done, or cancelled); IsBusy is false again.
    void workEnded();
    // A command's handler has run.
    void commandRun(int id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createFrame();
    void createControls();
    void createEditor();
    QWidget* createProgressRow();
    QWidget* createTreeSide();
    QWidget* createEditorSide();
    void placeControls();
    // The tree's side of the splitter takes that width, the editor's the rest.
    void SetTreeSideWidth(int width);
    void connectControls();
    void OnInitDialog();
    void OnTreeContextMenu(const QPoint& pos);
    std::unique_ptr<QMenu> CreateKindPopup(CResultNode node);
    // Each entry of a popup made afresh is enabled as its command's rule says.
    static void EnableEntries(QMenu& menu, const CCommandState& state);
    void OnTreeDoubleClicked(CResultNode node);
    void createKeys();
    void createWorkbench();
    void OnFileChangedOnDisk(const QString& path, CResultNode file);
    void ShowCounts(const QString& text);
    bool ConfirmClearFileList();
    // Asks for the external editor's command line and stores it; false when cancelled.
    bool ChooseExternalEditor(QString& commandLine);
    void ShowConfigurationMessages(const QStringList& messages);
    void createRecentMenus();
    void FillRecentMenu(QMenu& menu, int id);
    QStringList& RecentList(int id); // Cmd::RecentFiles or Cmd::RecentFolders
    void RememberRecent(int id, const QString& path);
    void ForgetRecent(int id, const QString& path);
    void ReadEditState(CCommandState& state) const;
    void RestoreSession();
    void ShowNewFiles(const QList<CResultNode>& files);
    // A dropped file node: the buffer forgets it (and its path, when nothing is unsaved).
    void ForgetDroppedNode(CResultNode node);
    void ShowStatusTip(const QAction* action);
    // True when the person accepts Tidy's output for the editor's text (or is not asked).
    bool AcceptTidiedText(CResultNode fileNode);
    void ReplaceAsAgreed(CResultNode fileNode, const CTidyRunResult& run, std::optional<CLossCheck>& loss);
    bool SettleChangesBeforeExit();
    void EmptyBuffer();
    void RelinkEditedNode(CResultNode fileNode);
    void SetEditedNode(CResultNode fileNode);
    void NoteCheckedText(CResultNode fileNode, QByteArrayView text);
    void NoteCheckedDigest(CResultNode fileNode, const QByteArray& digest);
    std::vector<CLineColumn> MessagePlacesOf(CResultNode fileNode) const;
    // The byte ranges the run found for them, in their order; empty when not all are known.
    std::vector<CByteRange> MessageRangesOf(CResultNode fileNode) const;
    // Where fileNode's messages at places lie in the editor's text now (CMessagePlaces::Locate).
    std::vector<std::optional<CByteRange>> LocateMessages(CResultNode fileNode,
                                                          const std::vector<CLineColumn>& places);
    void SetBufferText(const QByteArray& bytes);
    // The text of the file at path, coloured as its kind asks.
    void SetFileText(const QString& path, const QByteArray& bytes);
    // A file read from disk becomes the buffer's text and file, unmodified.
    void TakeIntoBuffer(const QString& path, CResultNode fileNode, const CFileReadResult& file);
    // The buffer now stands for the file at path, in the version status, shown by fileNode.
    void NameBufferFile(const QString& path, const CFileStatus& status, CResultNode fileNode);
    bool ConfirmOverwrite(const CEditedFile& file, CFileStatus& agreed);
    // The filter list and its use as they are now: the store shows and hides at once.
    void FiltersChanged();
    CConfigCommands ConfigCommands();
    // bufferForEdited: the file in the editor is checked as the buffer holds it. paths: the
    // files' paths when known (else each is made from its node).
    void StartRun(const QList<CResultNode>& files, bool bufferForEdited, const QStringList& paths = {});
    void StartAdd(const QStringList& roots, bool walkFolders);
    void OnRunFinished(bool cancelled);
    void OnAddFinished();
    void FinishAdding(bool cancelled);

    std::unique_ptr<IWindowPrompts> m_OwnedPrompts;
    IWindowPrompts& m_Prompts;
    // The files and what Tidy said of them; the tree and the error summary show it.
    CResultsStore m_Store;

    QMenuBar* m_MenuBar = nullptr;
    QHash<int, QAction*> m_Actions;
    CMainSplitter* m_Splitter = nullptr;
    QProgressBar* m_Progress = nullptr;
    QPushButton* m_CancelButton = nullptr;
    CBusyProgress* m_Busy = nullptr;
    CFileAdder* m_Adder = nullptr;
    CTidyRunFlow* m_Run = nullptr;
    QStringList m_RecentFiles; // as the settings hold them, most recent first
    QStringList m_RecentFolders;
    QString m_RecentChoice; // the path of the Recent entry chosen, for its command
    QStringList m_Refused;  // dropped paths that cannot be carried exactly, for the message at the end
    QLabel* m_ModifiedMarker = nullptr;
    CErrorSummaryCombo* m_ErrorSummary = nullptr;
    QLabel* m_NameLine = nullptr;
    QPushButton* m_CloseButton = nullptr;
    CResultsTree* m_Tree = nullptr;
    CSourceEditor* m_Editor = nullptr;
    QLabel* m_StatusLine = nullptr;

    CEditedFile m_EditedFile;
    CResultNode m_EditedNode;
    CModifiedTracker m_ModifiedTracker;
    CMessageMarker m_Marker;
    std::unique_ptr<CSyntaxColouring> m_Colouring;
    std::unique_ptr<CMessageMarks> m_Marks;
    CEditorMargins* m_Margins = nullptr;
    std::unique_ptr<CTextSearch> m_Search;
    CFindDialog* m_FindDialog = nullptr;
    CTreeHelp* m_TreeHelp = nullptr;
    QStatusBar* m_StatusBar = nullptr;
    QLabel* m_Counts = nullptr; // the tree's figures, always shown in the status bar
    // What libtidy said about the configuration when the last run read it; hidden when nothing.
    QLabel* m_ConfigurationNote = nullptr;
    bool m_CompareBeforeReplacing = false;
    bool m_CheckLossBeforeReplacing = true;
    CMessagePlaces m_Places;   // of m_EditedNode's messages in the editor's text
    bool m_MarksShown = false; // the editor shows the marks of m_EditedNode's messages
    QString m_ConfigFileName;
    int32_t m_UseFilters = 1;
    CFilterList m_Filters;
    std::optional<QFont> m_PrintFont;

    CProblemsView* m_Problems = nullptr;
    QDockWidget* m_ProblemsDock = nullptr;
    CDiskWatch* m_DiskWatch = nullptr;
    CResultsCache* m_Cache = nullptr;
    CReportLoader* m_ReportLoader = nullptr;
    QString m_ReportPath; // the report being read
    bool m_AskingAboutDisk = false;
    CFileStatus m_DeclinedDisk; // the version on disk the person chose not to load
};
