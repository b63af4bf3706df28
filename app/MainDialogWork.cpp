// Tidying and adding files: Tidy All, Tidy this file and the adding go on away from the
// window, which shows their progress; Replace runs at once.
#include "app/MainDialog.h"

#include "app/BusyProgress.h"
#include "app/TidyRunFlow.h"
#include "app/WorkTexts.h"
#include "config/ProjectFile.h"
#include "core/FileIO.h"
#include "core/FolderWalk.h"
#include "core/PathCodec.h"
#include "core/RegistryString.h"
#include "core/TextDigest.h"
#include "core/TextFormat.h"
#include "editor/EditorText.h"
#include "editor/SyntaxColouring.h"
#include "engine/ReportParser.h"
#include "engine/TidyRun.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "results/PathSplitter.h"
#include "sheet/ConfigCommands.h"
#include "views/ErrorSummaryCombo.h"
#include "views/FileAdder.h"
#include "views/ResultsTree.h"

#include <QStatusBar>
#include <algorithm>
#include <climits>

// ---- Tidy runs

CCheckResult CMainDialog::RunTidy(const QByteArray& text, CResultNode fileNode, bool replace)
{
    CCheckResult result = RunCheck({m_Store.GetNodePath(fileNode), text, replace},
                                   CurrentRunConfiguration(m_ConfigFileName, HtmlProfileOn()));
    ShowCheckResult(fileNode, result);
    if (replace && result.run.hasOutput) {
        // Tidy's output may have long lines where the text had none, or none where it had.
        m_Colouring->Apply(m_Colouring->Kind(), result.run.output);
        ReplaceEditorBytes(*m_Editor, result.run.output);
    }
    NoteCheckedText(fileNode, text);
    return result;
}

// The file node's messages and state from a result, as every way of tidying shows them.
void CMainDialog::ShowCheckResult(CResultNode fileNode, const CCheckResult& result)
{
    FiltersChanged();
    m_Store.SetFileResults(fileNode, ResultsOfCheck(result));
}

// fileNode's messages were found in text now. For the file in the editor, their places are
// taken when the editor holds that text, and marks shown of the messages before are redrawn.
void CMainDialog::NoteCheckedText(CResultNode fileNode, QByteArrayView text)
{
    NoteCheckedDigest(fileNode, TextDigest(text));
}

// The same for a text known by its digest, as the workers report the texts they read.
void CMainDialog::NoteCheckedDigest(CResultNode fileNode, const QByteArray& digest)
{
    m_Store.SetCheckedDigest(fileNode, digest);
    if (fileNode != m_EditedNode)
        return;
    if (digest == TextDigest(EditorBytesInPlace(*m_Editor))) {
        const std::vector<CLineColumn> places = MessagePlacesOf(fileNode);
        const std::vector<CByteRange> ranges = MessageRangesOf(fileNode);
        if (!ranges.empty() && ranges.size() == places.size())
            m_Places.Take(*m_Editor, places, ranges); // as the run found them in this very text
        else
            m_Places.Take(*m_Editor, places, ConfiguredTabSize(m_ConfigFileName));
    } else
        m_Places.Forget();
    if (m_MarksShown)
        HighlightMessages(fileNode, QColor(255, 0, 0));
}

void CMainDialog::ParseReport(CResultNode fileNode, const QByteArray& report)
{
    CFileResults results;
    CReportParser::ParseReport(report, {}, [&](const CTidyMessage& message, const QString&, int kind) {
        results.Add(message, kind);
    });
    m_Store.AddFileResults(fileNode, std::move(results));
}

void CMainDialog::TidyNode(CResultNode fileNode)
{
    if (m_Store.GetNodePath(fileNode) == m_EditedFile.Path) {
        StartRun({fileNode}, true); // the buffer's text, unsaved edits and all
        return;
    }
    if (!m_EditedFile.Path.isEmpty() && !SaveChangesFirst(Str::FileChanged))
        return;
    TidyFileFromDisk(fileNode, true);
}

void CMainDialog::TidyFileFromDisk(CResultNode fileNode, bool load)
{
    const QString path = m_Store.GetNodePath(fileNode);
    const CFileReadResult file = ReadWholeFile(path);
    if (!file.ok) {
        // Shown in the tree, not in a box, so that a walk over many files goes on.
        m_Store.SetFileError(fileNode, ErrorText(file.error));
        NoteCheckedText(fileNode, {}); // a message of no place: the marks of the messages before go
        return;
    }
    if (load)
        TakeIntoBuffer(path, fileNode, file);
    StartRun({fileNode}, load);
}

// The buffer's file was added again after its node went: the new node becomes its node,
// so that printing and show source mark its messages.
void CMainDialog::RelinkEditedNode(CResultNode fileNode)
{
    if (!m_EditedNode)
        SetEditedNode(fileNode);
}

void CMainDialog::SetEditedNode(CResultNode fileNode)
{
    // The places followed are those of the node's messages.
    if (fileNode != m_EditedNode)
        m_Places.Forget();
    m_EditedNode = fileNode;
}

void CMainDialog::OnTidyThisFile()
{
    // On a message (F9) its file is tidied, and becomes the current node.
    CResultNode node = m_Tree->CurrentNode();
    if (node.IsMessage())
        node = m_Store.Parent(node);
    if (m_Store.GetNodeKind(node) != NodeKind::File)
        return;
    m_Tree->SetCurrentNode(node);
    TidyNode(node);
    UpdateControls();
}

void CMainDialog::OnTidyAll()
{
    m_ErrorSummary->ResetWithHeader();
    QStringList paths;
    const QList<CResultNode> files = m_Store.FileNodesInOrder(&paths);
    StartRun(files, true, paths);
}

int CMainDialog::WorkerCount()
{
    // The environment variable wins; the check runner reads it itself.
    if (qEnvironmentVariableIsSet(Str::WorkersVariable))
        return DefaultWorkerCount();
    CRegistryString setting(Str::WorkersValue);
    setting.Load();
    bool number = false;
    const int count = setting.m_Text.toInt(&number);
    return number && count >= 0 ? count : DefaultWorkerCount();
}

int CMainDialog::TimeLimitMs()
{
    CRegistryString setting(Str::TimeLimitValue);
    setting.Load();
    bool number = false;
    const int seconds = setting.m_Text.toInt(&number);
    return (number && seconds >= 0 ? std::min(seconds, INT_MAX / 1000) : Str::DefaultTimeLimitSeconds) * 1000;
}

void CMainDialog::StartRun(const QList<CResultNode>& files, bool bufferForEdited, const QStringList& paths)
{
    // The store hides what the list holds now, whatever changed it since.
    FiltersChanged();
    QList<CCheckRequest> requests;
    requests.reserve(files.size());
    const bool useBuffer = bufferForEdited && !m_EditedFile.Path.isEmpty();
    for (qsizetype i = 0; i < files.size(); ++i) {
        CCheckRequest request{i < paths.size() ? paths[i] : m_Store.GetNodePath(files[i]), std::nullopt,
                              false};
        if (useBuffer && request.path == m_EditedFile.Path) {
            RelinkEditedNode(files[i]);
            request.text = EditorBytes(*m_Editor);
        }
        requests.append(std::move(request));
    }
    CCheckOptions options;
    options.configFileName = m_ConfigFileName;
    options.htmlProfile = HtmlProfileOn();
    options.workers = WorkerCount();
    options.timeLimitMs = TimeLimitMs();
    m_Run->Start(files, std::move(requests), options);
    m_Busy->Start([this] {
        const CTidyRunFlow::CProgress& p = m_Run->Progress();
        return CBusyProgress::CState{p.done, p.total, WorkTexts::Tidying(p)};
    });
    UpdateControls();
}

void CMainDialog::OnRunFinished(bool cancelled)
{
    m_Busy->Stop();
    UpdateControls();
    if (cancelled)
        m_StatusBar->showMessage(WorkTexts::TidyingCancelled(m_Run->Progress()));
    emit workEnded();
}

namespace {
// The folder the Add dialogs open in: where the user last added from.
QString RememberedFolder()
{
    CRegistryString folder(Str::PathValue);
    folder.Load();
    return folder.m_Text;
}

void RememberFolder(const QString& path)
{
    CRegistryString folder(Str::PathValue);
    folder.m_Text = path;
    folder.Store();
}
} // namespace

void CMainDialog::OnAddFiles()
{
    Prompt::FileRequest request;
    request.mode = Prompt::FileRequest::Mode::OpenMany;
    request.directory = RememberedFolder();
    request.types = Prompt::ParseFileTypes(Str::AddFileTypes);
    request.defaultSuffix = QStringLiteral(".htm;.html");
    const QStringList paths = m_Prompts.ChooseFiles(request);
    if (paths.isEmpty()) {
        UpdateControls();
        return;
    }
    // The folder of the last file is what remains of the selection.
    RememberFolder(JoinDriveDirectory(SplitPath(paths.last())));
    AddFilePaths(paths);
}

void CMainDialog::OnAddFolder()
{
    Prompt::FileRequest request;
    request.mode = Prompt::FileRequest::Mode::OpenFolder;
    request.directory = RememberedFolder();
    const QString chosen = m_Prompts.ChooseFile(request);
    if (chosen.isEmpty()) {
        UpdateControls();
        return;
    }
    RememberFolder(chosen.endsWith(u'/') ? chosen : chosen + u'/');
    RememberRecent(Cmd::RecentFolders, chosen);
    OfferProjectFile(chosen);
    AddPaths({chosen});
}

// A site's project file names the configuration and filter files it is checked with: the
// window offers to use them when they are not the ones it uses already.
void CMainDialog::OfferProjectFile(const QString& folder)
{
    const CProjectFileRead read = FindProjectFile(folder);
    if (!read.found)
        return;
    if (!read.ok) {
        m_Prompts.Error(FormatText(Str::ProjectFileBroken, {read.error}));
        return;
    }
    const CProjectSettings& project = read.settings;
    CRegistryString filters(Str::FiltersValue);
    filters.Load();
    const bool config = !project.config.isEmpty() && project.config != m_ConfigFileName;
    const bool filterFile = !project.filters.isEmpty() && project.filters != filters.m_Text;
    if (!config && !filterFile)
        return;
    QStringList named;
    if (config)
        named << FormatText(Str::ProjectConfigLine, {DisplayPath(project.config)});
    if (filterFile)
        named << FormatText(Str::ProjectFiltersLine, {DisplayPath(project.filters)});
    const QString question =
        FormatText(Str::ProjectFileOffer, {DisplayPath(project.path), named.join(QLatin1Char('\n'))});
    if (m_Prompts.Ask(question, Prompt::Buttons::YesNo, Prompt::Answer::Yes) != Prompt::Answer::Yes)
        return;
    if (config)
        ConfigCommands().UseConfigurationFile(m_ConfigFileName, project.config);
    if (filterFile) {
        filters.m_Text = project.filters;
        if (m_Filters.LoadFile(filters.m_Text, m_Prompts))
            filters.Store();
    }
}

void CMainDialog::AddPaths(const QStringList& paths, const QStringList& refused)
{
    if (IsBusy())
        return;
    m_Refused = refused;
    QStringList roots;
    for (const QString& path : paths)
        roots << AbsoluteRoot(path);
    StartAdd(roots, true);
}

void CMainDialog::AddFilePaths(const QStringList& paths)
{
    if (!IsBusy())
        StartAdd(paths, false);
}

void CMainDialog::StartAdd(const QStringList& roots, bool walkFolders)
{
    m_Adder->Start(roots, CNamePatterns::PageTypes(), walkFolders);
    m_Busy->Start([this] {
        return CBusyProgress::CState{m_Adder->AddedFiles(), m_Adder->FoundFiles(),
                                     WorkTexts::Adding(m_Adder->AddedFiles())};
    });
    UpdateControls();
}

void CMainDialog::OnAddFinished()
{
    FinishAdding(false);
}

void CMainDialog::FinishAdding(bool cancelled)
{
    m_Busy->Stop();
    ShowNewFiles(m_Adder->Added());
    // One message for everything that could not be added, not a box per path.
    const QString notAdded = WorkTexts::PathsNotAdded(m_Adder->Missing(), m_Refused);
    for (const CFoundPath& missing : m_Adder->Missing())
        ForgetRecent(Cmd::RecentFolders, missing.path);
    const QString notFollowed = WorkTexts::PathsNotFollowed(m_Adder->Skipped());
    m_Refused.clear();
    UpdateControls();
    if (cancelled)
        m_StatusBar->showMessage(WorkTexts::AddingCancelled(m_Adder->AddedFiles()));
    if (!notAdded.isEmpty())
        m_Prompts.Error(notAdded);
    if (!notFollowed.isEmpty())
        m_Prompts.Message(notFollowed, Prompt::Icon::Information, Prompt::Buttons::Ok, Prompt::Answer::Ok);
    emit workEnded();
}

bool CMainDialog::IsBusy() const
{
    return m_Adder->IsRunning() || m_Run->IsRunning();
}

void CMainDialog::CancelWork()
{
    if (m_Adder->IsRunning()) {
        m_Adder->Stop();
        FinishAdding(true);
    }
    if (m_Run->IsRunning())
        m_Run->Cancel();
}
