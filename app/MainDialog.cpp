#include "app/MainDialog.h"

#include "app/ClientArea.h"
#include "app/DialogPrompts.h"
#include "app/MainMenus.h"
#include "config/ConfigCommands.h"
#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "document/EditorChangeNotifier.h"
#include "document/EditorText.h"
#include "document/MessagePosition.h"
#include "document/TextChecksum.h"
#include "engine/FileReport.h"
#include "engine/ReportParser.h"
#include "engine/TidyRun.h"
#include "filters/ErrorSummaryCombo.h"
#include "filters/FilterText.h"
#include "filters/FiltersDialog.h"
#include "printing/SourcePrinter.h"
#include "resources/CommandIds.h"
#include "resources/Images.h"
#include "resources/Strings.h"
#include "results/PathSplitter.h"
#include "results/ResultsTree.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

using Prompt::Answer;

CMainDialog::CMainDialog(IWindowPrompts* prompts, QWidget* parent)
    : QDialog(parent), m_OwnedPrompts(prompts ? nullptr : std::make_unique<CDialogPrompts>(this)),
      m_Prompts(prompts ? *prompts : *m_OwnedPrompts)
{
    setWindowTitle(QString::fromUtf8(Str::AppName));
    setWindowIcon(Images::AppIcon());
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    createMenus();
    createControls();
    placeControls();
    connectControls();
    OnInitDialog();
}

CMainDialog::~CMainDialog() = default;

void CMainDialog::createMenus()
{
    m_MenuBar = CMainMenus::CreateMenuBar(this, m_Actions);
    for (QAction* action : std::as_const(m_Actions)) {
        const int id = action->data().toInt();
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    for (QMenu* menu : m_MenuBar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &CMainDialog::UpdateControls);
}

void CMainDialog::createControls()
{
    m_Client = new CClientArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_MenuBar);
    layout->addWidget(m_Client);

    m_Progress = new QProgressBar(m_Client);
    m_Progress->setTextVisible(false);
    m_ModifiedMarker = new QLabel(m_Client);
    m_ModifiedMarker->setAlignment(Qt::AlignCenter);
    m_ErrorSummary = new CErrorSummaryCombo(m_Client);
    m_NameLine = new QLabel(m_Client);
    m_NameLine->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_NameLine->setTextFormat(Qt::PlainText);
    m_NameLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_CloseButton = new QPushButton(m_Client);
    m_CloseButton->setIcon(Images::CloseButton());
    m_CloseButton->setAccessibleName(QStringLiteral("X"));
    m_CloseButton->setAutoDefault(false);
    m_Tree = new CResultsTree(m_Client);
    createEditor();
    m_StatusLine = new QLabel(m_Client);
    m_StatusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_StatusLine->setTextFormat(Qt::PlainText);
    m_StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    for (QWidget* w : {static_cast<QWidget*>(m_Progress), static_cast<QWidget*>(m_ModifiedMarker),
                       static_cast<QWidget*>(m_NameLine), static_cast<QWidget*>(m_StatusLine)})
        w->setFocusPolicy(Qt::NoFocus);
    setTabOrder(m_Tree, m_Editor);
    setTabOrder(m_Editor, m_CloseButton);
    setTabOrder(m_CloseButton, m_ErrorSummary);
}

void CMainDialog::createEditor()
{
    m_Editor = new QsciScintilla(m_Client);
    m_Editor->setWrapMode(QsciScintilla::WrapNone);
    m_Editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // setFont sets only the plain and default styles; the marking style needs the same
    // face, or its bold is drawn in the default font without bold, on screen and paper.
    m_Editor->SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
}

void CMainDialog::placeControls()
{
    const QFontMetrics metrics(font());
    m_Layout = CMainLayout::Initial(metrics.averageCharWidth(), metrics.height());
    QSize client(m_Layout.progress.right() + 1, m_Layout.tree.bottom() + 1);
    // The template suits a small screen: on a larger one start at three quarters of it, the
    // tree taking the template's share of the width, so that messages can be read.
    if (const QScreen* display = screen()) {
        const QSize room = display->availableGeometry().size() * 3 / 4;
        const QSize larger = client.expandedTo(room);
        const int treeWidth = m_Layout.tree.width() * larger.width() / client.width();
        m_Layout.MoveSplitter(treeWidth - m_Layout.tree.width(), client);
        m_Layout.Resize(larger);
        client = larger;
    }
    applyLayout();
    resize(client.width(), client.height() + m_MenuBar->sizeHint().height());
    const int hc = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    setMinimumSize(m_Layout.MinimumSize(hc));
}

void CMainDialog::connectControls()
{
    connect(m_Client, &CClientArea::resized, this, &CMainDialog::OnClientResized);
    connect(m_Client, &CClientArea::mousePressed, this, &CMainDialog::OnSplitterPress);
    connect(m_Client, &CClientArea::mouseMoved, this, &CMainDialog::OnSplitterMove);
    connect(m_Client, &CClientArea::mouseReleased, this, &CMainDialog::OnSplitterRelease);
    connect(m_CloseButton, &QPushButton::clicked, this, &CMainDialog::OnCloseFile);
    // Not textChanged: the notifier turns off the reports it comes from, for speed in large files.
    connect(new CEditorChangeNotifier(*m_Editor), &CEditorChangeNotifier::changed, this,
            &CMainDialog::UpdateControls);
    m_Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_Tree, &QWidget::customContextMenuRequested, this, &CMainDialog::OnTreeContextMenu);
    connect(m_Tree, &QTreeWidget::itemDoubleClicked, this, &CMainDialog::OnTreeDoubleClicked);
    connect(m_ErrorSummary, &CErrorSummaryCombo::summaryCommand, this, &CMainDialog::RunCommand);
    connect(m_ErrorSummary, &CErrorSummaryCombo::summaryMenuAboutToShow, this, &CMainDialog::UpdateControls);
}

void CMainDialog::OnInitDialog()
{
    m_Progress->hide();
    m_StatusLine->clear();
    m_NameLine->clear();
    SetBufferText(QByteArray());
    m_ModifiedTracker.MarkSaved(*m_Editor, m_EditedFile.Checksum);

    // Bold Arial as tall as the name line allows.
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setBold(true);
    const int room = std::max(6, m_NameLine->contentsRect().height());
    nameFont.setPixelSize(room);
    while (nameFont.pixelSize() > 6 && QFontMetrics(nameFont).height() > room)
        nameFont.setPixelSize(nameFont.pixelSize() - 1);
    m_NameLine->setFont(nameFont);

    CRegistryString filters(Str::FiltersValue);
    filters.Load();
    if (!filters.m_Text.isEmpty())
        m_Filters.LoadFile(filters.m_Text, m_Prompts);
    CRegistryString config(Str::ConfigurationValue);
    config.Load();
    m_ConfigFileName = config.m_Text;
    UpdateControls();
}

void CMainDialog::RunCommand(int id)
{
    switch (id) {
    case Cmd::AddFiles:
        OnAddFiles();
        break;
    case Cmd::TidyAll:
        OnTidyAll();
        break;
    case Cmd::TidyThisFile:
    case Cmd::RetidyText:
        OnTidyThisFile();
        break;
    case Cmd::ExpandAll:
        OnExpandAll();
        break;
    case Cmd::ExpandErrors:
        OnExpandErrors();
        break;
    case Cmd::CollapseErrors:
        OnCollapseErrors();
        break;
    case Cmd::DropCleanedFiles:
        OnDropCleanedFiles();
        break;
    case Cmd::ClearFileList:
        OnClearFileList();
        break;
    case Cmd::DeleteFile:
        OnDeleteFile();
        break;
    case Cmd::DeleteMessage:
        OnDeleteMessage();
        break;
    case Cmd::EditFilterList:
        OnEditFilterList();
        break;
    case Cmd::UseFilterList:
        OnUseFilterList();
        break;
    case Cmd::SaveFilters:
        OnSaveFilters();
        break;
    case Cmd::SaveFiltersAs:
        OnSaveFiltersAs();
        break;
    case Cmd::LoadFilters:
        OnLoadFilters();
        break;
    case Cmd::AddToFilterList:
        OnAddToFilterList();
        break;
    case Cmd::IgnoreAll:
        OnIgnoreAll();
        break;
    case Cmd::SummaryAddToFilterList:
        OnSummaryAddToFilterList();
        break;
    case Cmd::SummaryIgnoreError:
        OnSummaryIgnoreError();
        break;
    case Cmd::SetConfigurationFile:
        OnSetConfigurationFile();
        break;
    case Cmd::EditConfiguration:
        OnEditConfiguration();
        break;
    case Cmd::SaveCurrentFile:
    case Cmd::SaveText:
        OnSaveCurrentFile();
        break;
    case Cmd::SaveCurrentFileAs:
    case Cmd::SaveTextAs:
        OnSaveCurrentFileAs();
        break;
    case Cmd::CloseFile:
        OnCloseFile();
        break;
    case Cmd::ReplaceWithTidied:
        OnReplaceWithTidiedText();
        break;
    case Cmd::ShowSource:
        OnShowSource();
        break;
    case Cmd::PrintHtml:
        OnPrintHtml();
        break;
    case Cmd::Exit:
        OnExit();
        break;
    case Cmd::About:
    case Cmd::SysAbout:
        OnAbout();
        break;
    default:
        break;
    }
    // Every command, from any menu, ends with the menus and controls in line with the state.
    UpdateControls();
}

void CMainDialog::UpdateControls()
{
    const bool hasNodes = m_Tree->topLevelItemCount() > 0;
    for (int id : {Cmd::ClearFileList, Cmd::TidyAll, Cmd::ExpandAll})
        m_Actions.value(id)->setEnabled(hasNodes);
    m_Actions.value(Cmd::UseFilterList)->setChecked(m_UseFilters != 0);
    m_MenuBar->update();

    const bool modified = IsModified();
    if (!modified)
        m_Editor->setModified(false);
    const bool loaded = !m_EditedFile.Path.isEmpty();
    m_Actions.value(Cmd::SaveCurrentFile)->setEnabled(loaded && modified);
    m_Actions.value(Cmd::SaveCurrentFileAs)->setEnabled(loaded);
    m_ModifiedMarker->setText(modified ? QStringLiteral("*") : QString());

    for (QWidget* w : {static_cast<QWidget*>(m_NameLine), static_cast<QWidget*>(m_CloseButton),
                       static_cast<QWidget*>(m_StatusLine), static_cast<QWidget*>(m_Editor)})
        w->setVisible(loaded);
    m_Editor->setEnabled(loaded);
    m_ErrorSummary->setVisible(m_ErrorSummary->count() >= 2);
}

// ---- Layout and splitter

void CMainDialog::applyLayout()
{
    m_Progress->setGeometry(m_Layout.progress);
    m_ModifiedMarker->setGeometry(m_Layout.marker);
    m_ErrorSummary->setGeometry(m_Layout.summary);
    m_NameLine->setGeometry(m_Layout.nameLine);
    m_CloseButton->setGeometry(m_Layout.closeButton);
    m_Tree->setGeometry(m_Layout.tree);
    m_Editor->setGeometry(m_Layout.editor);
    m_StatusLine->setGeometry(m_Layout.statusLine);
}

void CMainDialog::OnClientResized(const QSize& size)
{
    m_Layout.Resize(size);
    applyLayout();
}

void CMainDialog::OnSplitterPress(const QPoint& pos)
{
    if (!m_Layout.IsOverSplitter(pos))
        return;
    m_SplitterDragging = true;
    m_Client->setCursor(Qt::SplitHCursor); // even when no move came before the press
    m_SplitterLastX = pos.x();
    m_SplitterLastY = pos.y();
}

void CMainDialog::OnSplitterMove(const QPoint& pos)
{
    if (!m_SplitterDragging) {
        if (m_Layout.IsOverSplitter(pos))
            m_Client->setCursor(Qt::SplitHCursor);
        else
            m_Client->unsetCursor();
        return;
    }
    // The pointer cannot be confined on every platform: the boundary is kept in the band instead.
    const int hc = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int x = std::clamp(pos.x(), CMainLayout::DragMin(hc),
                             std::max(CMainLayout::DragMin(hc), CMainLayout::DragMax(m_Client->width(), hc)));
    m_Layout.MoveSplitter(x - m_SplitterLastX, m_Client->size());
    applyLayout();
    m_SplitterLastX = x;
    m_SplitterLastY = pos.y();
}

void CMainDialog::OnSplitterRelease(const QPoint& pos)
{
    m_SplitterDragging = false;
    if (!m_Layout.IsOverSplitter(pos))
        m_Client->unsetCursor();
}

// ---- Window

void CMainDialog::reject() {}

void CMainDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return; // neither key closes the window
    default:
        QDialog::keyPressEvent(event);
    }
}

void CMainDialog::closeEvent(QCloseEvent* event)
{
    if (!SettleChangesBeforeExit()) {
        event->ignore();
        return;
    }
    event->accept();
    setResult(QDialog::Accepted);
    QDialog::accept();
}

bool CMainDialog::SettleChangesBeforeExit()
{
    if (m_EditedFile.Path.isEmpty() || !IsModified())
        return true;
    switch (
        m_Prompts.Ask(QString::fromUtf8(Str::ExitWithChanges), Prompt::Buttons::YesNoCancel, Answer::Yes)) {
    case Answer::Yes:
        return SaveEditedFile(m_EditedFile);
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void CMainDialog::OnExit()
{
    if (SettleChangesBeforeExit())
        QDialog::accept();
}

void CMainDialog::OnAbout()
{
    m_Prompts.ShowAbout();
}

// ---- Tidy runs

CReportParser::HiddenTest CMainDialog::HiddenTest() const
{
    if (m_UseFilters == 0)
        return {};
    return [this](const QString& text) { return m_Filters.IsFiltered(text); };
}

CCheckResult CMainDialog::RunTidy(const QByteArray& text, QTreeWidgetItem* fileNode, bool replace)
{
    const CCheckResult result = RunCheck({m_Tree->GetNodePath(fileNode), text, replace}, m_ConfigFileName);
    ShowCheckResult(fileNode, result);
    if (replace && result.run.hasOutput)
        ReplaceEditorBytes(*m_Editor, result.run.output);
    return result;
}

// The file node's messages and state from a result, as every way of tidying shows them.
void CMainDialog::ShowCheckResult(QTreeWidgetItem* fileNode, const CCheckResult& result)
{
    const CFileReport report = FileReportOf(result, HiddenTest());
    m_Tree->ClearFileNode(fileNode);
    if (!report.errorText.isEmpty()) {
        // The file's error node: in the tree, not in the error summary.
        m_Tree->AddMessageNode(fileNode, report.errorText, Kind::Error);
        return;
    }
    for (const CReportedMessage& kept : report.messages) {
        m_Tree->AddMessageNode(fileNode, kept.displayText, kept.kind);
        m_ErrorSummary->AddMessage(kept.message, kept.kind);
    }
    m_Tree->SetNodeState(fileNode, report.state);
}

void CMainDialog::ParseReport(QTreeWidgetItem* fileNode, const QByteArray& report)
{
    CReportParser::ParseReport(
        report, HiddenTest(),
        [this, fileNode](const CTidyMessage& message, const QString& display, int kind) {
            m_Tree->AddMessageNode(fileNode, display, kind);
            m_ErrorSummary->AddMessage(message, kind);
        });
}

// The file in the editor is tidied from the buffer, unsaved edits and all, so that its
// messages describe the text they are shown on. False for any other file.
bool CMainDialog::TidyEditedText(QTreeWidgetItem* fileNode)
{
    if (m_Tree->GetNodePath(fileNode) != m_EditedFile.Path)
        return false;
    RelinkEditedNode(fileNode);
    RunTidy(EditorBytes(*m_Editor), fileNode, false);
    return true;
}

void CMainDialog::TidyNode(QTreeWidgetItem* fileNode)
{
    if (TidyEditedText(fileNode))
        return;
    if (!m_EditedFile.Path.isEmpty()) {
        const Answer answer = AskSaveChanges();
        if (answer == Answer::Cancel || (answer == Answer::Yes && !SaveEditedFile(m_EditedFile)))
            return;
    }
    TidyFileFromDisk(fileNode, true);
}

void CMainDialog::TidyFileFromDisk(QTreeWidgetItem* fileNode, bool load)
{
    const QString path = m_Tree->GetNodePath(fileNode);
    const CFileReadResult file = ReadWholeFile(path);
    if (!file.ok) {
        // Shown in the tree, not in a box, so that a walk over many files goes on.
        m_Tree->ClearFileNode(fileNode);
        m_Tree->AddErrorNode(fileNode, file.error);
        return;
    }
    if (load)
        TakeIntoBuffer(path, fileNode, file);
    RunTidy(file.bytes, fileNode, false);
}

// The buffer's file was added again after its node went: the new node becomes its node,
// so that printing and show source mark its messages.
void CMainDialog::RelinkEditedNode(QTreeWidgetItem* fileNode)
{
    if (!m_EditedNode)
        m_EditedNode = fileNode;
}

void CMainDialog::OnTidyThisFile()
{
    QTreeWidgetItem* node = m_Tree->currentItem();
    if (m_Tree->GetNodeKind(node) != NodeKind::File)
        return;
    TidyNode(node);
    UpdateControls();
}

void CMainDialog::OnTidyAll()
{
    m_ErrorSummary->ResetWithHeader();
    const QList<QTreeWidgetItem*> files = m_Tree->FileNodesInOrder();
    ShowProgress(int(files.size()));
    for (QTreeWidgetItem* node : files) {
        StepProgress();
        if (!TidyEditedText(node))
            TidyFileFromDisk(node, false);
    }
    m_Progress->hide();
    UpdateControls();
}

void CMainDialog::OnAddFiles()
{
    CRegistryString folder(Str::PathValue);
    folder.Load();
    Prompt::FileRequest request;
    request.mode = Prompt::FileRequest::Mode::OpenMany;
    request.directory = folder.m_Text;
    request.types = Prompt::ParseFileTypes(Str::AddFileTypes);
    request.defaultSuffix = QStringLiteral(".htm;.html");
    const QStringList paths = m_Prompts.ChooseFiles(request);
    if (paths.isEmpty()) {
        UpdateControls();
        return;
    }
    ShowProgress(int(paths.size()));
    for (const QString& path : paths) {
        folder.m_Text = JoinDriveDirectory(SplitPath(path));
        m_Tree->AddFilePath(path);
        StepProgress();
    }
    // One write for the whole selection: the folder of the last file is what remains either way.
    folder.Store();
    m_Progress->hide();
    m_Tree->repaint();
    UpdateControls();
}

void CMainDialog::ShowProgress(int count)
{
    m_Progress->setRange(0, std::max(count, 1));
    m_Progress->setValue(0);
    m_Progress->show();
    m_Progress->repaint();
}

void CMainDialog::StepProgress()
{
    m_Progress->setValue(m_Progress->value() + 1);
    m_Progress->repaint();
}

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

Answer CMainDialog::AskSaveChanges()
{
    if (!IsModified())
        return Answer::No;
    return m_Prompts.Ask(QString::fromUtf8(Str::FileChanged), Prompt::Buttons::YesNoCancel, Answer::Yes);
}

bool CMainDialog::SaveEditedFile(CEditedFile& file)
{
    CFileStatus agreed;
    if (!ConfirmOverwrite(file, agreed))
        return false;
    const CFileWriteResult written = WriteFileSafely(file.Path, EditorBytes(*m_Editor), agreed);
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
    m_EditedFile.Path = path;
    m_EditedFile.Status = fresh.Status;
    m_NameLine->setText(DisplayPath(path));
    UpdateControls();
    return true;
}

bool CMainDialog::CloseEditedFile()
{
    const Answer answer = AskSaveChanges();
    if (answer == Answer::Cancel || (answer == Answer::Yes && !SaveEditedFile(m_EditedFile)))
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
    SetEditorBytes(*m_Editor, bytes);
}

bool CMainDialog::OpenNodeFile(QTreeWidgetItem* node, QTreeWidgetItem*& fileNode)
{
    const int kind = m_Tree->GetNodeKind(node);
    if (kind != NodeKind::File && kind != NodeKind::Message)
        return false;
    fileNode = kind == NodeKind::File ? node : node->parent();
    const QString path = m_Tree->GetNodePath(fileNode);
    if (path == m_EditedFile.Path) {
        RelinkEditedNode(fileNode);
        // Any other version on disk, the same test as before a save.
        const CFileStatus disk = ReadFileStatus(path);
        if (CompareWithDisk(m_EditedFile.Status, disk) == EDiskChange::None)
            return true;
        const QString question =
            FormatText(Str::LoadNewerCopy, {DisplayPath(path), FormatFileTime(disk.modified),
                                            FormatFileTime(m_EditedFile.Status.modified)});
        if (m_Prompts.Ask(question, Prompt::Buttons::YesNo, Answer::Yes) != Answer::Yes)
            return false;
    }
    const Answer answer = AskSaveChanges();
    if (answer == Answer::Cancel || (answer == Answer::Yes && !SaveEditedFile(m_EditedFile)))
        return false;
    return LoadFileIntoBuffer(path, fileNode);
}

bool CMainDialog::LoadFileIntoBuffer(const QString& path, QTreeWidgetItem* fileNode)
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
void CMainDialog::TakeIntoBuffer(const QString& path, QTreeWidgetItem* fileNode, const CFileReadResult& file)
{
    m_NameLine->setText(DisplayPath(path));
    SetBufferText(file.bytes);
    m_EditedFile.Path = path;
    m_EditedNode = fileNode;
    m_EditedFile.Status = file.status;
    m_ModifiedTracker.MarkSaved(*m_Editor, m_EditedFile.Checksum);
}

// Asks before a save writes over anything but the version the buffer represents; false when
// the person says No. agreed is the version on disk the save may then write over.
bool CMainDialog::ConfirmOverwrite(const CEditedFile& file, CFileStatus& agreed)
{
    if (file.Path.isEmpty() || !file.Status.valid)
        return true;
    agreed = ReadFileStatus(file.Path);
    QString question;
    switch (CompareWithDisk(file.Status, agreed)) {
    case EDiskChange::None:
        return true;
    case EDiskChange::Rewritten:
        question = FormatText(Str::NewerOnDisk, {DisplayPath(file.Path), FormatFileTime(agreed.modified),
                                                 FormatFileTime(file.Status.modified)});
        break;
    case EDiskChange::OtherFile:
        question = FormatText(Str::OtherFileOnDisk,
                              {DisplayPath(file.Path), DisplayPath(DecodePath(agreed.target))});
        break;
    }
    return m_Prompts.Ask(question, Prompt::Buttons::YesNo, Answer::No) == Answer::Yes;
}

void CMainDialog::ReplaceWithTidiedText()
{
    QTreeWidgetItem* node = m_Tree->currentItem();
    // Only the file in the editor: its text is what the run replaces.
    if (m_Tree->GetNodeKind(node) != NodeKind::File || m_Tree->GetNodePath(node) != m_EditedFile.Path)
        return;
    const QByteArray text = EditorBytes(*m_Editor);
    const CCheckResult run = RunTidy(text, node, true);
    // Tidy's output stands for the whole text only when Tidy read the whole text.
    if (run.outcome == CCheckResult::Outcome::Checked && run.run.checkedBytes < run.textBytes) {
        m_Prompts.Error(FormatText(Str::ReplacePartlyChecked,
                                   {QString::number(run.run.checkedBytes), QString::number(run.textBytes)}));
        UpdateControls();
        return;
    }
    RunTidy(EditorBytes(*m_Editor), node, false);
    UpdateControls();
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

// ---- Show source

void CMainDialog::ShowNodeSource(QTreeWidgetItem* node)
{
    QTreeWidgetItem* fileNode = nullptr;
    if (!node || !OpenNodeFile(node, fileNode))
        return;
    HighlightMessages(fileNode, QColor(255, 0, 0));
    const CTidyMessage message = ParseMessagePosition(node);
    m_StatusLine->setText(message.Text);
    UpdateControls();
}

CTidyMessage CMainDialog::ParseMessagePosition(QTreeWidgetItem* node)
{
    CTidyMessage message = ParseMessageHead(m_Tree->NodeText(node));
    if (message.Line != 0 || message.Column != 0) {
        const CByteRange range =
            MessageRange(*m_Editor, message.Line, message.Column, ConfiguredTabSize(m_ConfigFileName));
        message.Start = range.start;
        message.End = range.end;
    }
    m_Editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, message.Start, message.End);
    return message;
}

void CMainDialog::HighlightMessages(QTreeWidgetItem* fileNode, const QColor& colour)
{
    if (!fileNode)
        return;
    const int tabSize = ConfiguredTabSize(m_ConfigFileName);
    std::vector<CByteRange> ranges;
    for (int i = 0; i < fileNode->childCount(); ++i) {
        const CTidyMessage message = ParseMessageHead(m_Tree->NodeText(fileNode->child(i)));
        if (message.Line != 0 || message.Column != 0)
            ranges.push_back(MessageRange(*m_Editor, message.Line, message.Column, tabSize));
    }
    m_Marker.SetColour(*m_Editor, colour);
    m_Marker.MarkRanges(*m_Editor, ranges);
}

void CMainDialog::OnShowSource()
{
    ShowNodeSource(m_Tree->currentItem());
}

void CMainDialog::OnTreeDoubleClicked(QTreeWidgetItem*)
{
    ShowNodeSource(m_Tree->currentItem());
}

// ---- Popups

std::unique_ptr<QMenu> CMainDialog::CreateNodePopup(QTreeWidgetItem* node)
{
    const int kind = m_Tree->GetNodeKind(node);
    if (kind == NodeKind::Message)
        return CMainMenus::CreateMessagePopup();
    if (kind != NodeKind::File)
        return nullptr;
    const bool loaded = !m_EditedFile.Path.isEmpty();
    const bool same = loaded && m_Tree->GetNodePath(node) == m_EditedFile.Path;
    const bool modified = IsModified();
    std::unique_ptr<QMenu> menu = CMainMenus::CreateFilePopup();
    CMainMenus::Find(*menu, Cmd::SaveText)->setEnabled(same && modified);
    CMainMenus::Find(*menu, Cmd::SaveTextAs)->setEnabled(same);
    CMainMenus::Find(*menu, Cmd::ReplaceWithTidied)->setEnabled(same);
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
    if (!node)
        return;
    std::unique_ptr<QMenu> menu = CreateNodePopup(node);
    if (!menu)
        return;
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
    m_Tree->DropCleanedFiles([this](QTreeWidgetItem* node) {
        if (node != m_EditedNode)
            return;
        // Unsaved edits keep their file; only the link to the node goes.
        if (!IsModified())
            m_EditedFile.Path.clear();
        m_EditedNode = nullptr;
    });
    UpdateControls();
}

void CMainDialog::OnClearFileList()
{
    m_Tree->ClearFileList();
    m_EditedNode = nullptr;
    UpdateControls();
}

void CMainDialog::OnDeleteFile()
{
    QTreeWidgetItem* node = m_Tree->currentItem();
    if (m_Tree->GetNodeKind(node) != NodeKind::File)
        return;
    if (node == m_EditedNode)
        m_EditedNode = nullptr;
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

void CMainDialog::IgnoreText(const QString& text)
{
    for (QTreeWidgetItem* file : m_Tree->FileNodesInOrder()) {
        for (int i = file->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* message = file->child(i);
            if (FilterTextOf(m_Tree->NodeText(message)) == text)
                m_Tree->DeleteMessageNode(message);
        }
    }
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
    IgnoreText(text);
    m_ErrorSummary->RemoveText(text);
    UpdateControls();
}

void CMainDialog::OnEditFilterList()
{
    {
        CFiltersDialog dialog(m_Filters, this);
        m_Prompts.RunDialog(dialog);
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

// ---- Printing

void CMainDialog::OnPrintHtml()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_Prompts.ChoosePrinter(printer))
        return;
    if (!m_PrintFont)
        m_PrintFont = m_Editor->font();
    const int pages = PrintSource(printer, *m_Editor, m_EditedFile.Path, *m_PrintFont,
                                  [this](const QColor& colour) { HighlightMessages(m_EditedNode, colour); });
    if (pages < 0)
        m_Prompts.Error(QString::fromUtf8(Str::PrintFailed));
}
