// SPDX-License-Identifier: MIT
#include "app/MainDialog.h"

#include "app/BusyProgress.h"
#include "app/DialogPrompts.h"
#include "app/MainMenus.h"
#include "app/MainSplitter.h"
#include "app/TidyRunFlow.h"
#include "app/WindowKeys.h"
#include "app/WindowSession.h"
#include "core/PathCodec.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "editor/EditorChangeNotifier.h"
#include "editor/EditorKeys.h"
#include "editor/EditorMargins.h"
#include "editor/MessageMarks.h"
#include "editor/SourceEditor.h"
#include "editor/SyntaxColouring.h"
#include "editor/TextSearch.h"
#include "icons/Images.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "resources/Strings.h"
#include "results/DiskWatch.h"
#include "results/ReportLoader.h"
#include "results/ResultsCache.h"
#include "views/ErrorSummaryCombo.h"
#include "views/FileAdder.h"
#include "views/ResultsTree.h"
#include "views/TreeHelp.h"
#include "views/TreeSummary.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

CMainDialog::CMainDialog(IWindowPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), m_OwnedPrompts(prompts ? nullptr : std::make_unique<CDialogPrompts>(this)),
      m_Prompts(prompts ? *prompts : *m_OwnedPrompts)
{
    setWindowTitle(QString::fromUtf8(Str::AppName));
    setWindowIcon(Images::AppIcon());
    createControls();
    createMenus();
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
    disconnect(m_ProblemsDock, nullptr, this, nullptr);
    m_Adder->Stop();
    // The views of the store go before it does (the window's children outlive its members).
    delete m_Tree;
    delete m_ErrorSummary;
    delete m_ProblemsDock;
    delete m_DiskWatch;
    delete m_Cache;
    delete m_ReportLoader;
}

void CMainDialog::createMenus()
{
    m_Actions = CMainMenus::CreateActions(*this, *m_Tree, *m_Editor);
    for (QAction* action : std::as_const(m_Actions)) {
        const int id = action->data().toInt();
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    m_MenuBar = CMainMenus::CreateMenuBar(this, m_Actions);
    setMenuBar(m_MenuBar);
    m_ErrorSummary->SetMenuMaker([this] {
        std::unique_ptr<QMenu> menu = CMainMenus::CreateSummaryPopup();
        EnableEntries(*menu, CommandState(m_Tree->CurrentNode()));
        return menu;
    });
    createRecentMenus();
    for (QMenu* menu : m_MenuBar->findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToShow, this, &CMainDialog::UpdateControls);
        connect(menu, &QMenu::hovered, this, &CMainDialog::ShowStatusTip);
    }
}

void CMainDialog::createKeys()
{
    new CEditorKeys(*m_Editor);
    // The editor takes Escape for itself; while work is under way Cancel takes it first.
    new CWindowKeys(*m_Editor, *m_Actions.value(Cmd::CancelWork));
}

void CMainDialog::createControls()
{
    m_Progress = new QProgressBar(this);
    m_Progress->setTextVisible(false);
    m_CancelButton = new QPushButton(QString::fromUtf8(Str::CancelWork), this);
    m_CancelButton->setAutoDefault(false);
    m_CancelButton->setFocusPolicy(Qt::NoFocus);
    m_Busy = new CBusyProgress(*m_Progress, *m_CancelButton, this);
    m_ModifiedMarker = new QLabel(this);
    m_ModifiedMarker->setAlignment(Qt::AlignCenter);
    m_ErrorSummary = new CErrorSummaryCombo(m_Store, this);
    m_NameLine = new QLabel(this);
    m_NameLine->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_NameLine->setTextFormat(Qt::PlainText);
    m_NameLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_CloseButton = new QPushButton(this);
    m_CloseButton->setIcon(Images::CloseButton());
    m_CloseButton->setAccessibleName(QStringLiteral("X"));
    m_CloseButton->setAutoDefault(false);
    m_Tree = new CResultsTree(m_Store, this);
    m_Adder = new CFileAdder(m_Store, this);
    m_Run = new CTidyRunFlow(m_Store, this);
    m_TreeHelp = new CTreeHelp(*m_Tree, QString::fromUtf8(Str::EmptyTreeHint)
                                            .arg(CMainMenus::ShortcutText(Cmd::AddFiles),
                                                 CMainMenus::ShortcutText(Cmd::AddFolder),
                                                 CMainMenus::ShortcutText(Cmd::TidyAll)));
    createEditor();
    m_StatusLine = new QLabel(this);
    m_StatusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_StatusLine->setTextFormat(Qt::PlainText);
    m_StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    for (QWidget* w : {static_cast<QWidget*>(m_Progress), static_cast<QWidget*>(m_ModifiedMarker),
                       static_cast<QWidget*>(m_NameLine), static_cast<QWidget*>(m_StatusLine)})
        w->setFocusPolicy(Qt::NoFocus);
    setTabOrder(m_Tree, m_Editor);
    setTabOrder(m_Editor, m_CloseButton);
    setTabOrder(m_CloseButton, m_ErrorSummary);
    createFrame();
    createWorkbench();
}

void CMainDialog::createEditor()
{
    m_Editor = new CSourceEditor(this);
    m_Editor->SetTextFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_Colouring = std::make_unique<CSyntaxColouring>(*m_Editor);
    m_Colouring->SetFont(m_Editor->font());
    m_Marks = std::make_unique<CMessageMarks>(*m_Editor);
    m_Margins = new CEditorMargins(*m_Editor, CMessageMarks::kMarkerMargin,
                                   [this](int line) { return m_Marks->MessagesOnLine(line); });
    m_Search = std::make_unique<CTextSearch>(*m_Editor);
}

void CMainDialog::connectControls()
{
    connect(m_CloseButton, &QPushButton::clicked, this, &CMainDialog::OnCloseFile);
    connect(m_CancelButton, &QPushButton::clicked, this, [this] { RunCommand(Cmd::CancelWork); });
    connect(m_Adder, &CFileAdder::finished, this, &CMainDialog::OnAddFinished);
    connect(m_Run, &CTidyRunFlow::finished, this, &CMainDialog::OnRunFinished);
    connect(m_Run, &CTidyRunFlow::messagesInTree, this, &CMainDialog::NoteCheckedDigest);
    connect(m_Run, &CTidyRunFlow::configurationRead, this, &CMainDialog::ShowConfigurationMessages);
    // Each file says so in the tree; the person is told once, at once.
    connect(m_Run, &CTidyRunFlow::failed, this, [this](const QString& why) { m_Prompts.Error(why); });
    connect(m_Tree, &CResultsTree::pathsDropped, this, &CMainDialog::AddPaths);
    // Not textChanged: the notifier turns off the reports it comes from, for speed in large files.
    auto* notifier = new CEditorChangeNotifier(*m_Editor);
    connect(notifier, &CEditorChangeNotifier::changed, this, &CMainDialog::UpdateControls);
    connect(notifier, &CEditorChangeNotifier::changed, m_Margins, &CEditorMargins::Update);
    connect(notifier, &CEditorChangeNotifier::changed, this, [this] { m_Marks->TextChanged(); });
    m_Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_Tree, &QWidget::customContextMenuRequested, this, &CMainDialog::OnTreeContextMenu);
    connect(m_Tree, &CResultsTree::nodeDoubleClicked, this, &CMainDialog::OnTreeDoubleClicked);
    connect(m_Tree, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { PreviewNode(m_Tree->Model().NodeOf(index)); });
    // The popups' commands and their keys act on the current node.
    connect(m_Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CMainDialog::UpdateControls);
    connect(m_ErrorSummary, &CErrorSummaryCombo::summaryCommand, this, &CMainDialog::RunCommand);
    connect(m_ErrorSummary, &CErrorSummaryCombo::summaryMenuAboutToShow, this, &CMainDialog::UpdateControls);
    auto* summary = new CTreeSummary(m_Store, m_Tree);
    connect(summary, &CTreeSummary::changed, this, &CMainDialog::ShowCounts);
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
    FiltersChanged();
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
    m_Store.SetUseProfile(session.htmlProfile);
    if (!session.geometry.isEmpty())
        restoreGeometry(session.geometry);
    if (session.treeWidth > 0)
        SetTreeSideWidth(session.treeWidth);
    QList<CResultNode> files;
    for (const QString& path : session.files)
        if (!path.isEmpty())
            files << m_Store.AddFilePath(path);
    ShowNewFiles(files);
    LoadRememberedResults(files);
}

void CMainDialog::StoreSession()
{
    CWindowSession session;
    session.geometry = saveGeometry();
    session.treeWidth = m_Splitter->sizes().value(0);
    for (CResultNode node : m_Store.FileNodesInOrder())
        session.files << m_Store.GetNodePath(node);
    session.colouring = m_Colouring->Enabled();
    session.compareBeforeReplacing = m_CompareBeforeReplacing;
    session.htmlProfile = m_Store.UseProfile();
    session.Store();
    SaveRememberedResults();
}

void CMainDialog::ShowNewFiles(const QList<CResultNode>& files)
{
    // Their folders open, so that what was added shows without Expand All.
    m_Tree->ExpandFoldersOf(files);
    if (!files.isEmpty() && files.last())
        m_Tree->ScrollToNode(files.last());
}

void CMainDialog::ShowStatusTip(const QAction* action)
{
    if (action && !action->statusTip().isEmpty())
        m_StatusBar->showMessage(action->statusTip(), 5000);
}

void CMainDialog::ShowCounts(const QString& text)
{
    m_Counts->setText(text);
    // Whether the tree holds messages may have changed with them.
    UpdateControls();
}

// Said where it stays while the status line changes, until a run reads the configuration again.
void CMainDialog::ShowConfigurationMessages(const QStringList& messages)
{
    m_ConfigurationNote->setVisible(!messages.isEmpty());
    if (messages.isEmpty())
        return;
    m_ConfigurationNote->setText(
        messages.size() == 1
            ? messages.first()
            : FormatText(Str::ConfigurationMore, {messages.first(), QString::number(messages.size() - 1)}));
    m_ConfigurationNote->setToolTip(FormatText(Str::ConfigurationSaid, {DisplayPath(m_ConfigFileName)}) +
                                    u'\n' + messages.join(u'\n'));
}

void CMainDialog::RunCommand(int id)
{
    // A menu opened before the state changed (the work began, the file went) still offers
    // the command: its rule is asked again now.
    const CCommand* command = Commands::Find(id);
    if (command && Commands::IsEnabled(*command, CommandState(m_Tree->CurrentNode()))) {
        command->run(*this);
        emit commandRun(id);
    }
    // Every command, from any menu, ends with the menus and controls in line with the state.
    UpdateControls();
}

CCommandState CMainDialog::CommandState(CResultNode current) const
{
    CCommandState state;
    state.nodes = m_Store.TopLevelCount() > 0;
    state.messages = HasMessages(m_Store);
    state.editorFile = !m_EditedFile.Path.isEmpty();
    state.modified = IsModified();
    state.busy = IsBusy();
    state.currentKind = m_Store.GetNodeKind(current);
    state.currentIsEditorFile = state.currentKind == NodeKind::File && state.editorFile &&
                                m_Store.GetNodePath(current) == m_EditedFile.Path;
    ReadEditState(state);
    state.recentFiles = !m_RecentFiles.isEmpty();
    state.recentFolders = !m_RecentFolders.isEmpty();
    state.staleFiles = m_Store.CountStale() > 0;
    state.summaryItem = m_ErrorSummary->SelectedIsItem();
    return state;
}

bool CMainDialog::SyntaxColouring() const
{
    return m_Colouring->Enabled();
}

void CMainDialog::UpdateControls()
{
    const CCommandState state = CommandState(m_Tree->CurrentNode());
    for (const CCommand& command : Commands::All()) {
        QAction* action = m_Actions.value(command.id);
        action->setEnabled(Commands::IsEnabled(command, state));
        if (command.checked)
            action->setChecked(command.checked(*this));
    }
    m_Tree->SetBusy(state.busy);
    m_MenuBar->update();

    const bool modified = state.modified;
    if (!modified)
        m_Editor->SetSavePoint();
    const bool loaded = state.editorFile;
    m_ModifiedMarker->setText(modified ? QStringLiteral("*") : QString());
    // The file's name first, as a window list shows it, with the modified mark beside it.
    const QString app = QString::fromUtf8(Str::AppName);
    setWindowTitle(loaded ? DisplayPath(FileNameOf(m_EditedFile.Path)) + QStringLiteral("[*] - ") + app
                          : app);
    setWindowModified(loaded && modified);

    for (QWidget* w : {static_cast<QWidget*>(m_NameLine), static_cast<QWidget*>(m_CloseButton),
                       static_cast<QWidget*>(m_StatusLine), static_cast<QWidget*>(m_Editor)})
        w->setVisible(loaded);
    m_Editor->setEnabled(loaded);
    m_ErrorSummary->setVisible(m_ErrorSummary->count() >= 2);
}

// ---- Window

void CMainDialog::closeEvent(QCloseEvent* event)
{
    if (!SettleChangesBeforeExit()) {
        event->ignore();
        return;
    }
    StoreSession();
    event->accept();
}

bool CMainDialog::SettleChangesBeforeExit()
{
    return m_EditedFile.Path.isEmpty() || SaveChangesFirst(Str::ExitWithChanges);
}

void CMainDialog::OnExit()
{
    // As the window's close button: the same questions, the same end.
    close();
}

void CMainDialog::OnAbout()
{
    m_Prompts.ShowAbout();
}
