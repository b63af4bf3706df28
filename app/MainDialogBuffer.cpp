// The file in the editor: loading, saving, closing and replacing its text.
#include "app/MainDialog.h"

#include "app/DiskQuestions.h"
#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "document/TextChecksum.h"
#include "editor/CompareDialog.h"
#include "editor/EditorMargins.h"
#include "editor/EditorText.h"
#include "editor/MessageMarks.h"
#include "editor/SyntaxColouring.h"
#include "engine/ConfigurationVetting.h"
#include "engine/TidyConfiguration.h"
#include "engine/TidyRun.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "results/PathSplitter.h"
#include "views/ResultsTree.h"

#include <QLabel>
#include <future>

using Prompt::Answer;

// ---- The editor buffer

uint32_t CMainDialog::TextChecksum() const
{
    const QByteArrayView text = EditorBytesInPlace(*m_Editor);
    return ::TextChecksum(text.data(), size_t(text.size()));
}

bool CMainDialog::IsModified() const
{
    return m_ModifiedTracker.IsModified(*m_Editor, m_EditedFile.Checksum);
}

bool CMainDialog::SaveChangesFirst(const char* question)
{
    if (!IsModified())
        return true;
    switch (m_Prompts.Ask(QString::fromUtf8(question), Prompt::Buttons::YesNoCancel, Answer::Yes)) {
    case Answer::Yes:
        return SaveEditedFile(m_EditedFile);
    case Answer::No:
        return true;
    default:
        return false;
    }
}

bool CMainDialog::SaveEditedFile(CEditedFile& file)
{
    CFileStatus agreed;
    if (!ConfirmOverwrite(file, agreed))
        return false;
    // A file deleted since it was loaded, and agreed to be made again, gets back its mode.
    const int mode = !agreed.valid && file.Status.valid ? int(file.Status.mode & 0777) : -1;
    const CFileWriteResult written = WriteFileSafely(file.Path, EditorBytes(*m_Editor), agreed, mode);
    if (written.error != 0) {
        m_Prompts.Error(FileErrorText(file.Path, written.error, written.keptCopy));
        return false;
    }
    // The version just written, as the save left it: writing changed its times too.
    file.Status = written.status;
    m_ModifiedTracker.MarkSaved(*m_Editor, m_EditedFile.Checksum);
    UpdateControls();
    return true;
}

bool CMainDialog::SaveEditedFileAs()
{
    const QString extension = SplitPath(m_EditedFile.Path).extension;
    Prompt::FileRequest request;
    request.mode = Prompt::FileRequest::Mode::Save;
    request.fileName = m_EditedFile.Path;
    request.types = Prompt::ParseFileTypes(Str::SourceFileTypes);
    request.defaultSuffix = extension.isEmpty() ? QStringLiteral(".htm") : extension;
    const QString path = m_Prompts.ChooseFile(request);
    if (path.isEmpty())
        return false;
    CEditedFile fresh;
    fresh.Path = path;
    if (!SaveEditedFile(fresh))
        return false;
    // The new file joins the list; the old file's node keeps the old file's messages.
    const CResultNode node = m_Store.AddFilePath(path);
    NameBufferFile(path, fresh.Status, node);
    ShowNewFiles({node});
    UpdateControls();
    return true;
}

bool CMainDialog::CloseEditedFile()
{
    if (!SaveChangesFirst(Str::FileChanged))
        return false;
    EmptyBuffer();
    UpdateControls();
    return true;
}

void CMainDialog::EmptyBuffer()
{
    SetBufferText(QByteArray());
    m_EditedFile.Path.clear();
    m_ModifiedTracker.MarkSaved(*m_Editor, m_EditedFile.Checksum);
}

void CMainDialog::SetBufferText(const QByteArray& bytes)
{
    m_Marks->Clear();
    SetEditorBytes(*m_Editor, bytes);
    m_Margins->Update();
    // A new text: no place is known in it, and its marks went with the old one.
    m_Places.Forget();
    m_MarksShown = false;
}

void CMainDialog::SetFileText(const QString& path, const QByteArray& bytes)
{
    // The lexer is chosen while the editor is empty: it then has nothing to colour yet.
    SetBufferText(QByteArray());
    m_Colouring->Apply(DetectSourceKind(path, bytes), bytes);
    SetBufferText(bytes);
}

bool CMainDialog::OpenNodeFile(CResultNode node, CResultNode& fileNode)
{
    const int kind = m_Store.GetNodeKind(node);
    if (kind != NodeKind::File && kind != NodeKind::Message)
        return false;
    fileNode = kind == NodeKind::File ? node : m_Store.Parent(node);
    if (m_Store.GetNodeKind(fileNode) != NodeKind::File)
        return false; // the error of a folder that could not be read: no file to show
    const QString path = m_Store.GetNodePath(fileNode);
    if (path == m_EditedFile.Path) {
        RelinkEditedNode(fileNode);
        const QString question = DiskQuestions::BeforeReload(m_EditedFile, ReadFileStatus(path));
        if (question.isEmpty())
            return true;
        if (m_Prompts.Ask(question, Prompt::Buttons::YesNo, Answer::Yes) != Answer::Yes)
            return false;
    }
    if (!SaveChangesFirst(Str::FileChanged))
        return false;
    return LoadFileIntoBuffer(path, fileNode);
}

bool CMainDialog::LoadFileIntoBuffer(const QString& path, CResultNode fileNode)
{
    EmptyBuffer();
    const CFileReadResult file = ReadWholeFile(path);
    if (!file.ok) {
        m_Prompts.Error(FileErrorText(path, file.error));
        UpdateControls();
        return false;
    }
    TakeIntoBuffer(path, fileNode, file);
    return true;
}

// The status comes from the file the bytes were read from, taken before reading: a change
// while reading then shows as another version later.
void CMainDialog::TakeIntoBuffer(const QString& path, CResultNode fileNode, const CFileReadResult& file)
{
    SetFileText(path, file.bytes);
    NameBufferFile(path, file.status, fileNode);
    m_ModifiedTracker.MarkSaved(*m_Editor, m_EditedFile.Checksum);
}

void CMainDialog::NameBufferFile(const QString& path, const CFileStatus& status, CResultNode fileNode)
{
    m_NameLine->setText(DisplayPath(path));
    m_EditedFile.Path = path;
    m_EditedFile.Status = status;
    SetEditedNode(fileNode);
    RememberRecent(Cmd::RecentFiles, path);
}

// Asks before a save writes over anything but the version the buffer represents; false when
// the person says No. agreed is the version on disk the save may then write over.
bool CMainDialog::ConfirmOverwrite(const CEditedFile& file, CFileStatus& agreed)
{
    if (file.Path.isEmpty() || !file.Status.valid)
        return true;
    agreed = ReadFileStatus(file.Path);
    const QString question = DiskQuestions::BeforeSave(file, agreed);
    return question.isEmpty() || m_Prompts.Ask(question, Prompt::Buttons::YesNo, Answer::No) == Answer::Yes;
}

void CMainDialog::ReplaceWithTidiedText()
{
    const CResultNode node = m_Tree->CurrentNode();
    // Only the file in the editor: its text is what the run replaces.
    if (m_Store.GetNodeKind(node) != NodeKind::File || m_Store.GetNodePath(node) != m_EditedFile.Path)
        return;
    // Replace runs Tidy in this process: only on a configuration a worker has read.
    QString why;
    if (!ConfigurationVetting::LoadsSafely(CurrentRunConfiguration(m_ConfigFileName, HtmlProfileOn()),
                                           &why)) {
        m_Prompts.Error(FormatText(Str::ConfigurationCrashes, {DisplayPath(m_ConfigFileName), why}));
        return;
    }
    if (!AcceptTidiedText(node))
        return;
    const QString path = m_Store.GetNodePath(node);
    const QByteArray text = EditorBytes(*m_Editor);
    // The page is read for the comparison while Tidy runs.
    std::optional<CLossCheck> loss;
    if (m_CheckLossBeforeReplacing)
        loss.emplace(text, IsXmlFileName(path));
    const CCheckResult run =
        RunCheck({path, text, true}, CurrentRunConfiguration(m_ConfigFileName, HtmlProfileOn()));
    ShowCheckResult(node, run);
    NoteCheckedText(node, text);
    // Tidy's output stands for the whole text only when Tidy read the whole text.
    if (run.outcome == CCheckResult::Outcome::Checked && run.run.checkedBytes < run.textBytes)
        m_Prompts.Error(FormatText(Str::ReplacePartlyChecked,
                                   {QString::number(run.run.checkedBytes), QString::number(run.textBytes)}));
    else if (run.run.hasOutput)
        ReplaceAsAgreed(node, run.run, loss);
    UpdateControls();
}

// Puts Tidy's cleaned text in the editor's place, asking first what it would leave out of
// the page (nothing is asked when nothing is), and shows the messages of the new text. Those
// are checked while the cleaned text is compared, as they are all but always wanted.
void CMainDialog::ReplaceAsAgreed(CResultNode node, const CTidyRunResult& run,
                                  std::optional<CLossCheck>& loss)
{
    const QString path = m_Store.GetNodePath(node);
    const CRunConfiguration config = CurrentRunConfiguration(m_ConfigFileName, HtmlProfileOn());
    const QByteArray cleaned = run.output;
    std::future<CCheckResult> next = std::async(std::launch::async, [path, config, cleaned] {
        return RunCheck({path, cleaned, false}, config);
    });
    const CLossReport lost = loss ? loss->Finish(cleaned, run.asXml) : CLossReport();
    const bool agreed =
        !lost.LosesContent() || m_Prompts.Ask(FormatText(Str::LossQuestion, {lost.Sentence()}),
                                              Prompt::Buttons::YesNo, Answer::No) == Answer::Yes;
    CCheckResult checked = next.get();
    if (!agreed)
        return;
    ReplaceEditorBytes(*m_Editor, cleaned);
    const QByteArray now = EditorBytes(*m_Editor);
    if (now != cleaned)
        checked = RunCheck({path, now, false}, config);
    ShowCheckResult(node, checked);
    NoteCheckedText(node, now);
}

bool CMainDialog::AcceptTidiedText(CResultNode node)
{
    if (!m_CompareBeforeReplacing)
        return true;
    // A run that gives no output replaces nothing, and an unchanged text needs no question.
    const QByteArray text = EditorBytes(*m_Editor);
    // Run as Replace runs it: the file's name decides XML.
    const CTidyRunResult run = TidyText(text, CurrentRunConfiguration(m_ConfigFileName, HtmlProfileOn()),
                                        true, m_Store.GetNodePath(node));
    if (!run.hasOutput || run.output == text)
        return true;
    CCompareDialog dialog(text, run.output, this);
    return m_Prompts.RunDialog(dialog) == QDialog::Accepted;
}

void CMainDialog::OnSaveCurrentFile()
{
    if (!m_EditedFile.Path.isEmpty())
        SaveEditedFile(m_EditedFile);
}

void CMainDialog::OnSaveCurrentFileAs()
{
    if (!m_EditedFile.Path.isEmpty())
        SaveEditedFileAs();
}

void CMainDialog::OnCloseFile()
{
    CloseEditedFile();
}

void CMainDialog::OnReplaceWithTidiedText()
{
    ReplaceWithTidiedText();
}
