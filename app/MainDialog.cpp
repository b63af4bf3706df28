#include "app/MainDialog.h"

#include "app/BusyProgress.h"
#include "app/ClientArea.h"
#include "app/DialogPrompts.h"
#include "app/MainMenus.h"
#include "app/TidyRunFlow.h"
#include "app/WindowSession.h"
#include "config/ConfigCommands.h"
#include "core/FileIO.h"
#include "core/FolderWalk.h"
#include "core/PathCodec.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "document/EditorChangeNotifier.h"
#include "document/EditorText.h"
#include "document/MessagePosition.h"
#include "document/TextChecksum.h"
#include "editor/CompareDialog.h"
#include "editor/EditorKeys.h"
#include "editor/EditorMargins.h"
#include "editor/FindDialog.h"
#include "editor/GoToLineDialog.h"
#include "editor/MessageMarks.h"
#include "editor/SyntaxColouring.h"
#include "editor/TextSearch.h"
#include "engine/FileReport.h"
#include "engine/ReportParser.h"
#include "engine/TidyRun.h"
#include "filters/ErrorSummaryCombo.h"
#include "filters/FilterText.h"
#include "filters/FiltersDialog.h"
#include "printing/SourcePrinter.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "resources/Images.h"
#include "resources/Strings.h"
#include "results/FileAdder.h"
#include "results/PathSplitter.h"
#include "results/ResultsTree.h"
#include "results/TreeHelp.h"
#include "results/TreeSummary.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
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
    createKeys();
    OnInitDialog();
}

CMainDialog::~CMainDialog()
{
    // The work stops before the runner and the tree go; nothing of it reaches the window now.
    disconnect(m_Adder, nullptr, this, nullptr);
    disconnect(m_Run, nullptr, this, nullptr);
    m_Adder->Stop();
}

void CMainDialog::createMenus()
{
    m_MenuBar = CMainMenus::CreateMenuBar(this, m_Actions);
    for (QAction* action : std::as_const(m_Actions)) {
        const int id = action->data().toInt();
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    for (QMenu* menu : m_MenuBar->findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToShow, this, &CMainDialog::UpdateControls);
        connect(menu, &QMenu::hovered, this, &CMainDialog::ShowStatusTip);
    }
}

void CMainDialog::createKeys()
{
    // Keys of the popups' commands, taken by the window: F9 anywhere, Delete in the tree.
    auto* tidy = new QAction(this);
    tidy->setShortcut(Qt::Key_F9);
    connect(tidy, &QAction::triggered, this, &CMainDialog::OnTidyNodeKey);
    addAction(tidy);
    auto* remove = new QAction(m_Tree);
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &CMainDialog::OnDeleteNodeKey);
    m_Tree->addAction(remove);
    new CEditorKeys(*m_Editor);
}

void CMainDialog::createControls()
{
    m_Client = new CClientArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_MenuBar);
    layout->addWidget(m_Client, 1);
    // Below the client area, whose layout stays the template's: the tree's figures and
    // the menus' status tips.
    m_StatusBar = new QStatusBar(this);
    m_StatusBar->setSizeGripEnabled(false);
    m_StatusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_StatusBar);

    m_Progress = new QProgressBar(m_Client);
    m_Progress->setTextVisible(false);
    m_CancelButton = new QPushButton(QString::fromUtf8(Str::CancelWork), m_Client);
    m_CancelButton->setAutoDefault(false);
    m_CancelButton->setFocusPolicy(Qt::NoFocus);
    m_Busy = new CBusyProgress(*m_Progress, *m_CancelButton, this);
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
    m_Adder = new CFileAdder(*m_Tree, this);
    m_Run = new CTidyRunFlow(*m_Tree, *m_ErrorSummary, this);
    m_TreeHelp =
        new CTreeHelp(*m_Tree, QString::fromUtf8(Str::EmptyTreeHint)
                                   .arg(QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText),
                                        QKeySequence(Qt::Key_F5).toString(QKeySequence::NativeText)));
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
    m_Colouring = std::make_unique<CSyntaxColouring>(*m_Editor);
    m_Colouring->SetFont(m_Editor->font());
    m_Marks = std::make_unique<CMessageMarks>(*m_Editor);
    m_Margins = new CEditorMargins(*m_Editor, CMessageMarks::kMarkerMargin,
                                   [this](int line) { return m_Marks->MessagesOnLine(line); });
    m_Search = std::make_unique<CTextSearch>(*m_Editor);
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
    resize(client.width(),
           client.height() + m_MenuBar->sizeHint().height() + m_StatusBar->sizeHint().height());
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
    connect(m_CancelButton, &QPushButton::clicked, this, &CMainDialog::CancelWork);
    connect(m_Adder, &CFileAdder::finished, this, &CMainDialog::OnAddFinished);
    connect(m_Run, &CTidyRunFlow::finished, this, &CMainDialog::OnRunFinished);
    connect(m_Run, &CTidyRunFlow::fileShown, this, &CMainDialog::NoteCheckedDigest);
    connect(m_Tree, &CResultsTree::pathsDropped, this, &CMainDialog::AddPaths);
    // Not textChanged: the notifier turns off the reports it comes from, for speed in large files.
    auto* notifier = new CEditorChangeNotifier(*m_Editor);
    connect(notifier, &CEditorChangeNotifier::changed, this, &CMainDialog::UpdateControls);
    connect(notifier, &CEditorChangeNotifier::changed, m_Margins, &CEditorMargins::Update);
    connect(notifier, &CEditorChangeNotifier::changed, this, [this] { m_Marks->TextChanged(); });
    m_Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_Tree, &QWidget::customContextMenuRequested, this, &CMainDialog::OnTreeContextMenu);
    connect(m_Tree, &QTreeWidget::itemDoubleClicked, this, &CMainDialog::OnTreeDoubleClicked);
    connect(m_ErrorSummary, &CErrorSummaryCombo::summaryCommand, this, &CMainDialog::RunCommand);
    connect(m_ErrorSummary, &CErrorSummaryCombo::summaryMenuAboutToShow, this, &CMainDialog::UpdateControls);
    auto* summary = new CTreeSummary(*m_Tree);
    connect(summary, &CTreeSummary::changed, m_StatusBar,
            [this](const QString& text) { m_StatusBar->showMessage(text); });
    summary->Refresh();
}

void CMainDialog::OnInitDialog()
{
    m_Progress->hide();
    m_CancelButton->hide();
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
    RestoreSession();
    UpdateControls();
}

void CMainDialog::RestoreSession()
{
    const CWindowSession session = CWindowSession::Load();
    m_Colouring->SetEnabled(session.colouring);
    m_CompareBeforeReplacing = session.compareBeforeReplacing;
    if (!session.geometry.isEmpty())
        restoreGeometry(session.geometry);
    if (session.treeWidth > 0) {
        m_Layout.MoveSplitter(session.treeWidth - m_Layout.tree.width(), m_Client->size());
        applyLayout();
    }
    QList<QTreeWidgetItem*> files;
    for (const QString& path : session.files)
        if (!path.isEmpty())
            files << m_Tree->AddFilePath(path);
    ShowNewFiles(files);
}

void CMainDialog::StoreSession()
{
    CWindowSession session;
    session.geometry = saveGeometry();
    session.treeWidth = m_Layout.tree.width();
    for (QTreeWidgetItem* node : m_Tree->FileNodesInOrder())
        session.files << m_Tree->GetNodePath(node);
    session.colouring = m_Colouring->Enabled();
    session.compareBeforeReplacing = m_CompareBeforeReplacing;
    session.Store();
}

void CMainDialog::ShowNewFiles(const QList<QTreeWidgetItem*>& files)
{
    // Their folders open, so that what was added shows without Expand All.
    m_Tree->ExpandFoldersOf(files);
    if (!files.isEmpty() && files.last())
        m_Tree->scrollToItem(files.last());
}

void CMainDialog::ShowStatusTip(const QAction* action)
{
    if (action && !action->statusTip().isEmpty())
        m_StatusBar->showMessage(action->statusTip(), 5000);
}

bool CMainDialog::ChangesState(int id)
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

void CMainDialog::RunCommand(int id)
{
    // A menu opened before the work began, or a shortcut, still offers them.
    if (IsBusy() && ChangesState(id))
        return;
    switch (id) {
    case Cmd::AddFiles:
        OnAddFiles();
        break;
    case Cmd::AddFolder:
        OnAddFolder();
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
        RunWindowCommand(id);
        break;
    }
    // Every command, from any menu, ends with the menus and controls in line with the state.
    UpdateControls();
}

void CMainDialog::UpdateControls()
{
    const bool hasNodes = m_Tree->topLevelItemCount() > 0;
    const bool busy = IsBusy();
    for (QAction* action : std::as_const(m_Actions)) {
        const int id = action->data().toInt();
        const bool needsNodes = id == Cmd::ClearFileList || id == Cmd::TidyAll || id == Cmd::ExpandAll;
        action->setEnabled((hasNodes || !needsNodes) && !(busy && ChangesState(id)));
    }
    m_Tree->SetBusy(busy);
    m_Actions.value(Cmd::UseFilterList)->setChecked(m_UseFilters != 0);
    m_MenuBar->update();

    const bool modified = IsModified();
    if (!modified)
        m_Editor->setModified(false);
    const bool loaded = !m_EditedFile.Path.isEmpty();
    m_Actions.value(Cmd::SaveCurrentFile)->setEnabled(loaded && modified);
    m_Actions.value(Cmd::SaveCurrentFileAs)->setEnabled(loaded);
    m_ModifiedMarker->setText(modified ? QStringLiteral("*") : QString());
    // The file's name first, as a window list shows it, with the modified mark beside it.
    const QString app = QString::fromUtf8(Str::AppName);
    setWindowTitle(loaded ? QFileInfo(m_EditedFile.Path).fileName() + QStringLiteral("[*] - ") + app : app);
    setWindowModified(loaded && modified);
    m_Actions.value(Cmd::SyntaxColouring)->setChecked(m_Colouring->Enabled());
    m_Actions.value(Cmd::CompareBeforeReplacing)->setChecked(m_CompareBeforeReplacing);

    for (QWidget* w : {static_cast<QWidget*>(m_NameLine), static_cast<QWidget*>(m_CloseButton),
                       static_cast<QWidget*>(m_StatusLine), static_cast<QWidget*>(m_Editor)})
        w->setVisible(loaded);
    m_Editor->setEnabled(loaded);
    m_ErrorSummary->setVisible(m_ErrorSummary->count() >= 2);
}

// ---- Layout and splitter

void CMainDialog::applyLayout()
{
    // While work is under way its Cancel button takes the right end of the progress bar's row.
    QRect progress = m_Layout.progress;
    const int buttonWidth = std::min(m_CancelButton->sizeHint().width(), progress.width() / 2);
    m_CancelButton->setGeometry(progress.right() + 1 - buttonWidth, progress.top(), buttonWidth,
                                progress.height());
    if (m_Busy->IsShown())
        progress.setRight(progress.right() - buttonWidth);
    m_Progress->setGeometry(progress);
    m_ModifiedMarker->setGeometry(m_Layout.marker);
    m_ErrorSummary->setGeometry(m_Layout.summary);
    m_NameLine->setGeometry(m_Layout.nameLine);
    m_CloseButton->setGeometry(m_Layout.closeButton);
    m_Tree->setGeometry(m_Layout.tree);
    m_Editor->setGeometry(m_Layout.editor);
    m_StatusLine->setGeometry(m_Layout.statusLine);
    m_Client->SetSplitter(QRect(QPoint(m_Layout.tree.right() + 1, m_Layout.tree.top()),
                                QPoint(m_Layout.editor.left() - 1, m_Layout.tree.bottom())));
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
    case Qt::Key_Escape:
        event->accept(); // it never closes the window; it stops work under way
        CancelWork();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a message shows its place, as a double-click does; it never closes the window.
        if (m_Tree->hasFocus() && m_Tree->GetNodeKind(m_Tree->currentItem()) == NodeKind::Message)
            ShowNodeSource(m_Tree->currentItem());
        event->accept();
        return;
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
    StoreSession();
    event->accept();
    setResult(QDialog::Accepted);
    QDialog::accept();
}

bool CMainDialog::SettleChangesBeforeExit()
{
    return m_EditedFile.Path.isEmpty() || SaveChangesFirst(Str::ExitWithChanges);
}

void CMainDialog::OnExit()
{
    if (!SettleChangesBeforeExit())
        return;
    StoreSession();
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
    CCheckResult result = RunCheck({m_Tree->GetNodePath(fileNode), text, replace}, m_ConfigFileName);
    ShowCheckResult(fileNode, result);
    if (replace && result.run.hasOutput)
        ReplaceEditorBytes(*m_Editor, result.run.output);
    NoteCheckedText(fileNode, text);
    return result;
}

// The file node's messages and state from a result, as every way of tidying shows them.
void CMainDialog::ShowCheckResult(QTreeWidgetItem* fileNode, const CCheckResult& result)
{
    ::ShowFileReport(*m_Tree, *m_ErrorSummary, fileNode, FileReportOf(result, HiddenTest()));
}

// fileNode's messages were found in text now. For the file in the editor, their places are
// taken when the editor holds that text, and marks shown of the messages before are redrawn.
void CMainDialog::NoteCheckedText(QTreeWidgetItem* fileNode, QByteArrayView text)
{
    NoteCheckedDigest(fileNode, TextDigest(text));
}

// The same for a text known by its digest, as the workers report the texts they read.
void CMainDialog::NoteCheckedDigest(QTreeWidgetItem* fileNode, const QByteArray& digest)
{
    fileNode->setData(0, NodeCheckedTextRole, digest);
    if (fileNode != m_EditedNode)
        return;
    if (digest == TextDigest(EditorBytesInPlace(*m_Editor)))
        m_Places.Take(*m_Editor, MessagePlacesOf(fileNode), ConfiguredTabSize(m_ConfigFileName));
    else
        m_Places.Forget();
    if (m_MarksShown)
        HighlightMessages(fileNode, QColor(255, 0, 0));
}

void CMainDialog::ParseReport(QTreeWidgetItem* fileNode, const QByteArray& report)
{
    QList<CResultsTree::NewMessage> messages;
    CReportParser::ParseReport(report, HiddenTest(),
                               [&](const CTidyMessage& message, const QString& display, int kind) {
                                   messages.append({display, kind});
                                   m_ErrorSummary->AddMessage(message, kind);
                               });
    m_Tree->AddMessageNodes(fileNode, messages);
}

void CMainDialog::TidyNode(QTreeWidgetItem* fileNode)
{
    if (m_Tree->GetNodePath(fileNode) == m_EditedFile.Path) {
        StartRun({fileNode}, true); // the buffer's text, unsaved edits and all
        return;
    }
    if (!m_EditedFile.Path.isEmpty() && !SaveChangesFirst(Str::FileChanged))
        return;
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
        NoteCheckedText(fileNode, {}); // a message of no place: the marks of the messages before go
        return;
    }
    if (load)
        TakeIntoBuffer(path, fileNode, file);
    StartRun({fileNode}, load);
}

// The buffer's file was added again after its node went: the new node becomes its node,
// so that printing and show source mark its messages.
void CMainDialog::RelinkEditedNode(QTreeWidgetItem* fileNode)
{
    if (!m_EditedNode)
        SetEditedNode(fileNode);
}

void CMainDialog::SetEditedNode(QTreeWidgetItem* fileNode)
{
    // The places followed are those of the node's messages.
    if (fileNode != m_EditedNode)
        m_Places.Forget();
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
    StartRun(m_Tree->FileNodesInOrder(), true);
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

void CMainDialog::StartRun(const QList<QTreeWidgetItem*>& files, bool bufferForEdited)
{
    QList<CTidyRunFlow::CFile> jobs;
    jobs.reserve(files.size());
    const bool useBuffer = bufferForEdited && !m_EditedFile.Path.isEmpty();
    for (QTreeWidgetItem* node : files) {
        CTidyRunFlow::CFile file{node, {m_Tree->GetNodePath(node), std::nullopt, false}};
        if (useBuffer && file.request.path == m_EditedFile.Path) {
            RelinkEditedNode(node);
            file.request.text = EditorBytes(*m_Editor);
        }
        jobs.append(std::move(file));
    }
    CCheckOptions options;
    options.configFileName = m_ConfigFileName;
    options.workers = WorkerCount();
    // The reports are read on another thread: it asks a copy of the filter list.
    CReportParser::HiddenTest isHidden;
    if (m_UseFilters != 0)
        isHidden = [filters = m_Filters](const QString& text) { return filters.IsFiltered(text); };
    m_Run->Start(jobs, options, isHidden);
    m_Busy->Start([this] {
        const CTidyRunFlow::CProgress& p = m_Run->Progress();
        const auto n = [](qsizetype count) { return QString::number(count); };
        return CBusyProgress::CState{
            p.done, p.total,
            FormatText(Str::ProgressTidying,
                       {n(p.done), n(p.total), n(p.perState[Kind::Clean]), n(p.perState[Kind::Info]),
                        n(p.perState[Kind::Warning]), n(p.perState[Kind::Error])})};
    });
    applyLayout();
    UpdateControls();
}

void CMainDialog::OnRunFinished()
{
    m_Busy->Stop();
    applyLayout();
    UpdateControls();
    emit workEnded();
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
    // The folder of the last file is what remains of the selection.
    folder.m_Text = JoinDriveDirectory(SplitPath(paths.last()));
    folder.Store();
    AddFilePaths(paths);
}

void CMainDialog::OnAddFolder()
{
    CRegistryString folder(Str::PathValue);
    folder.Load();
    Prompt::FileRequest request;
    request.mode = Prompt::FileRequest::Mode::OpenFolder;
    request.directory = folder.m_Text;
    const QString chosen = m_Prompts.ChooseFile(request);
    if (chosen.isEmpty()) {
        UpdateControls();
        return;
    }
    folder.m_Text = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    folder.Store();
    AddPaths({chosen});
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
        return CBusyProgress::CState{
            m_Adder->AddedFiles(), m_Adder->FoundFiles(),
            FormatText(Str::ProgressAdding, {QString::number(m_Adder->AddedFiles())})};
    });
    applyLayout();
    UpdateControls();
}

void CMainDialog::OnAddFinished()
{
    m_Busy->Stop();
    applyLayout();
    ShowNewFiles(m_Adder->Added());
    // One message for everything that could not be added, not a box per path.
    QStringList lines;
    for (const CFoundPath& missing : m_Adder->Missing())
        lines << FormatText(Str::PathNotAddedLine, {DisplayPath(missing.path), ErrorText(missing.error)});
    for (const QString& path : std::as_const(m_Refused))
        lines << FormatText(Str::PathNotAddedLine, {path, ErrorText(EILSEQ)});
    m_Refused.clear();
    UpdateControls();
    if (!lines.isEmpty())
        m_Prompts.Error(FormatText(Str::PathsNotAdded, {lines.join(u'\n')}));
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
        OnAddFinished();
    }
    if (m_Run->IsRunning())
        m_Run->Cancel();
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
    // The new file joins the list; the old file's node keeps the old file's messages.
    QTreeWidgetItem* node = m_Tree->AddFilePath(path);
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
    m_Colouring->Apply(DetectSourceKind(path, bytes));
    SetBufferText(bytes);
}

bool CMainDialog::OpenNodeFile(QTreeWidgetItem* node, QTreeWidgetItem*& fileNode)
{
    const int kind = m_Tree->GetNodeKind(node);
    if (kind != NodeKind::File && kind != NodeKind::Message)
        return false;
    fileNode = kind == NodeKind::File ? node : node->parent();
    if (m_Tree->GetNodeKind(fileNode) != NodeKind::File)
        return false; // the error of a folder that could not be read: no file to show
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
    if (!SaveChangesFirst(Str::FileChanged))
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
    SetFileText(path, file.bytes);
    NameBufferFile(path, file.status, fileNode);
    m_ModifiedTracker.MarkSaved(*m_Editor, m_EditedFile.Checksum);
}

void CMainDialog::NameBufferFile(const QString& path, const CFileStatus& status, QTreeWidgetItem* fileNode)
{
    m_NameLine->setText(DisplayPath(path));
    m_EditedFile.Path = path;
    m_EditedFile.Status = status;
    SetEditedNode(fileNode);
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
    if (!AcceptTidiedText(node))
        return;
    const CCheckResult run = RunTidy(EditorBytes(*m_Editor), node, true);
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

bool CMainDialog::AcceptTidiedText(QTreeWidgetItem* node)
{
    if (!m_CompareBeforeReplacing)
        return true;
    // A run that gives no output replaces nothing, and an unchanged text needs no question.
    const QByteArray text = EditorBytes(*m_Editor);
    // Run as Replace runs it: the file's name decides XML.
    const CTidyRunResult run = TidyText(text, m_ConfigFileName, true, m_Tree->GetNodePath(node));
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

// ---- Show source

void CMainDialog::ShowNodeSource(QTreeWidgetItem* node)
{
    QTreeWidgetItem* fileNode = nullptr;
    if (!node || !OpenNodeFile(node, fileNode))
        return;
    // The editor is shown before it is marked and scrolled: coming into view it lays its
    // lines out anew, and the one line of a minified page takes long to lay out.
    UpdateControls();
    HighlightMessages(fileNode, QColor(255, 0, 0));
    const CTidyMessage message = ParseMessagePosition(node);
    m_StatusLine->setText(message.Text);
    UpdateControls();
}

CTidyMessage CMainDialog::ParseMessagePosition(QTreeWidgetItem* node)
{
    // Only a message's text has a head: a file may be named like one.
    CTidyMessage message;
    message.Text = m_Tree->NodeText(node);
    if (m_Tree->GetNodeKind(node) == NodeKind::Message)
        message = ParseMessageHead(message.Text);
    if (message.Line != 0 || message.Column != 0) {
        const std::optional<CByteRange> range =
            LocateMessages(node->parent(), {{message.Line, message.Column}}).front();
        if (!range) {
            // Its place is no longer in the text: the selection stays rather than show a wrong one.
            message.Start = int(m_Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
            message.End = int(m_Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
            message.Text = FormatText(Str::MessagePlaceGone, {message.Text});
            return message;
        }
        message.Start = range->start;
        message.End = range->end;
    }
    m_Editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, message.Start, message.End);
    return message;
}

void CMainDialog::HighlightMessages(QTreeWidgetItem* fileNode, const QColor& colour)
{
    if (!fileNode)
        return;
    const std::vector<std::optional<CByteRange>> located =
        LocateMessages(fileNode, MessagePlacesOf(fileNode));
    std::vector<CByteRange> errors;
    std::vector<CMarkedMessage> marked;
    size_t next = 0; // located follows the children that name a place, in order
    for (int i = 0; i < fileNode->childCount(); ++i) {
        QTreeWidgetItem* child = fileNode->child(i);
        if (!ParseMessageHead(m_Tree->NodeText(child)).HasLocation())
            continue;
        const std::optional<CByteRange>& range = located[next++];
        if (!range)
            continue;
        const int kind = m_Tree->GetNodeState(child);
        marked.push_back({*range, kind, m_Tree->NodeText(child)});
        if (kind == Kind::Error)
            errors.push_back(*range);
    }
    m_Marks->Show(marked);
    m_MarksShown = true;
    // Errors keep their bold red style where no lexer owns the styles.
    if (m_Colouring->Active())
        return;
    // Marks made before go: they may be of messages that a later run no longer found.
    m_Marker.ClearAll(*m_Editor);
    m_Marker.SetColour(*m_Editor, colour);
    m_Marker.MarkRanges(*m_Editor, errors);
}

std::vector<CLineColumn> CMainDialog::MessagePlacesOf(QTreeWidgetItem* fileNode) const
{
    std::vector<CLineColumn> places;
    for (int i = 0; i < fileNode->childCount(); ++i) {
        const CTidyMessage message = ParseMessageHead(m_Tree->NodeText(fileNode->child(i)));
        if (message.HasLocation())
            places.push_back({message.Line, message.Column});
    }
    return places;
}

std::vector<std::optional<CByteRange>> CMainDialog::LocateMessages(QTreeWidgetItem* fileNode,
                                                                   const std::vector<CLineColumn>& places)
{
    // Only the places of the file in the editor are followed through edits; another node
    // (none reaches here) is placed afresh.
    CMessagePlaces fresh;
    CMessagePlaces& known = fileNode == m_EditedNode ? m_Places : fresh;
    return known.Locate(
        *m_Editor, fileNode->data(0, NodeCheckedTextRole).toByteArray(), places,
        [&] { return MessagePlacesOf(fileNode); }, ConfiguredTabSize(m_ConfigFileName));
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
    std::unique_ptr<QMenu> menu = CreateKindPopup(node);
    // While work is under way nothing that would change the tree or the filters is offered.
    for (QAction* action : IsBusy() ? menu->actions() : QList<QAction*>()) {
        if (ChangesState(action->data().toInt()))
            action->setEnabled(false);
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

void CMainDialog::OnClearFileList()
{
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
        if (sameButCase == nullptr && messageText.compare(text, Qt::CaseInsensitive) == 0)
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
    // The name a printout to a file is offered under; the job itself is named as the program.
    printer.setDocName(QFileInfo(m_EditedFile.Path).fileName());
    if (!m_Prompts.ChoosePrinter(printer))
        return;
    if (!m_PrintFont)
        m_PrintFont = m_Editor->font();
    // Called twice: the paper's colour first, then the screen's again.
    bool forPaper = true;
    const int pages = PrintSource(printer, *m_Editor, m_EditedFile.Path, *m_PrintFont,
                                  [this, &forPaper](const QColor& colour) {
                                      if (forPaper)
                                          m_Marks->UsePaperColours(colour != QColor(0, 0, 0));
                                      else
                                          m_Marks->UseScreenColours();
                                      m_Margins->SetPrinting(forPaper);
                                      forPaper = false;
                                      HighlightMessages(m_EditedNode, colour);
                                  });
    if (pages < 0)
        m_Prompts.Error(QString::fromUtf8(Str::PrintFailed));
}

// ---- Editor commands

void CMainDialog::RunWindowCommand(int id)
{
    switch (id) {
    case Cmd::Find:
        OnFind(false);
        break;
    case Cmd::Replace:
        OnFind(true);
        break;
    case Cmd::FindNext:
        OnFindNext(true);
        break;
    case Cmd::FindPrevious:
        OnFindNext(false);
        break;
    case Cmd::GoToLine:
        OnGoToLine();
        break;
    case Cmd::NextMessage:
        OnNeighbourMessage(true);
        break;
    case Cmd::PreviousMessage:
        OnNeighbourMessage(false);
        break;
    case Cmd::ZoomIn:
        OnZoom(1);
        break;
    case Cmd::ZoomOut:
        OnZoom(-1);
        break;
    case Cmd::ZoomReset:
        OnZoom(0);
        break;
    case Cmd::SyntaxColouring:
        OnSyntaxColouring();
        break;
    case Cmd::CompareBeforeReplacing:
        OnCompareBeforeReplacing();
        break;
    case Cmd::DropWithoutProblems:
        OnDropFilesWithoutProblems();
        break;
    default:
        break;
    }
}

CFindDialog* CMainDialog::FindDialog()
{
    if (!m_FindDialog) {
        m_FindDialog = new CFindDialog(*m_Search, this);
        connect(m_FindDialog, &CFindDialog::status, m_StatusBar,
                [this](const QString& text) { m_StatusBar->showMessage(text, 5000); });
    }
    return m_FindDialog;
}

void CMainDialog::OnFind(bool replace)
{
    // A selection within one line is what the person wants to look for.
    const QString selected = m_Editor->selectedText();
    FindDialog()->Start(selected.contains(u'\n') || selected.contains(u'\r') ? QString() : selected, replace);
}

void CMainDialog::OnFindNext(bool forward)
{
    if (FindDialog()->Options().text.isEmpty())
        OnFind(false);
    else if (!m_EditedFile.Path.isEmpty())
        FindDialog()->FindNext(forward);
}

void CMainDialog::OnGoToLine()
{
    if (m_EditedFile.Path.isEmpty())
        return;
    int line = 0, index = 0;
    m_Editor->getCursorPosition(&line, &index);
    CGoToLineDialog dialog(m_Editor->lines(), line + 1, this);
    if (m_Prompts.RunDialog(dialog) != QDialog::Accepted)
        return;
    const unsigned long target = static_cast<unsigned long>(dialog.Line() - 1);
    m_Editor->SendScintilla(QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, target);
    m_Editor->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, target);
    m_Editor->setFocus();
}

void CMainDialog::OnNeighbourMessage(bool forward)
{
    QTreeWidgetItem* next = NeighbourMessage(*m_Tree, m_Tree->currentItem(), forward);
    if (!next)
        return;
    m_Tree->setCurrentItem(next);
    m_Tree->scrollToItem(next);
    ShowNodeSource(next);
}

void CMainDialog::OnZoom(int step)
{
    if (step > 0)
        m_Editor->zoomIn();
    else if (step < 0)
        m_Editor->zoomOut();
    else
        m_Editor->zoomTo(0);
}

void CMainDialog::OnSyntaxColouring()
{
    m_Colouring->SetEnabled(!m_Colouring->Enabled());
    // The marks are made again for the styles as they now are.
    if (!m_EditedFile.Path.isEmpty() && m_EditedNode)
        HighlightMessages(m_EditedNode, QColor(255, 0, 0));
}

void CMainDialog::OnCompareBeforeReplacing()
{
    m_CompareBeforeReplacing = !m_CompareBeforeReplacing;
}

void CMainDialog::OnDropFilesWithoutProblems()
{
    // Notes alone (Tidy 5.6 gives nearly every page one) count as no problem.
    m_Tree->DropFilesInStates({Kind::Clean, Kind::Info},
                              [this](QTreeWidgetItem* node) { ForgetDroppedNode(node); });
    UpdateControls();
}

void CMainDialog::OnTidyNodeKey()
{
    QTreeWidgetItem* node = m_Tree->currentItem();
    if (m_Tree->GetNodeKind(node) == NodeKind::Message)
        node = node->parent();
    if (m_Tree->GetNodeKind(node) != NodeKind::File)
        return;
    m_Tree->setCurrentItem(node);
    RunCommand(Cmd::TidyThisFile);
}

void CMainDialog::OnDeleteNodeKey()
{
    const int kind = m_Tree->GetNodeKind(m_Tree->currentItem());
    if (kind == NodeKind::File)
        RunCommand(Cmd::DeleteFile);
    else if (kind == NodeKind::Message)
        RunCommand(Cmd::DeleteMessage);
}
