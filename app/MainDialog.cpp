#include "app/MainDialog.h"

#include "app/BusyProgress.h"
#include "app/ClientArea.h"
#include "app/DialogPrompts.h"
#include "app/MainMenus.h"
#include "app/TidyRunFlow.h"
#include "app/WindowKeys.h"
#include "app/WindowSession.h"
#include "core/RegistryString.h"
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
#include "views/ErrorSummaryCombo.h"
#include "views/FileAdder.h"
#include "views/ResultsTree.h"
#include "views/TreeHelp.h"
#include "views/TreeSummary.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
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
    : QDialog(parent), m_OwnedPrompts(prompts ? nullptr : std::make_unique<CDialogPrompts>(this)),
      m_Prompts(prompts ? *prompts : *m_OwnedPrompts)
{
    setWindowTitle(QString::fromUtf8(Str::AppName));
    setWindowIcon(Images::AppIcon());
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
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
    m_Adder->Stop();
    // The views of the store go before it does (the window's children outlive its members).
    delete m_Tree;
    delete m_ErrorSummary;
}

void CMainDialog::createMenus()
{
    m_Actions = CMainMenus::CreateActions(*this, *m_Tree);
    for (QAction* action : std::as_const(m_Actions)) {
        const int id = action->data().toInt();
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    m_MenuBar = CMainMenus::CreateMenuBar(this, m_Actions);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(m_MenuBar);
    m_ErrorSummary->SetMenuMaker(&CMainMenus::CreateSummaryPopup);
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

// The client area with the menu bar above it and the status bar below.
void CMainDialog::createFrame()
{
    m_Client = new CClientArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_Client, 1);
    // Below the client area: the tree's figures, always, and the menus' tips and the
    // commands' notes for a while beside them.
    m_StatusBar = new QStatusBar(this);
    m_StatusBar->setSizeGripEnabled(false);
    m_StatusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_Counts = new QLabel(m_StatusBar);
    m_Counts->setTextFormat(Qt::PlainText);
    m_StatusBar->addPermanentWidget(m_Counts);
    layout->addWidget(m_StatusBar);
}

void CMainDialog::createControls()
{
    createFrame();
    m_Progress = new QProgressBar(m_Client);
    m_Progress->setTextVisible(false);
    m_CancelButton = new QPushButton(QString::fromUtf8(Str::CancelWork), m_Client);
    m_CancelButton->setAutoDefault(false);
    m_CancelButton->setFocusPolicy(Qt::NoFocus);
    m_Busy = new CBusyProgress(*m_Progress, *m_CancelButton, this);
    m_ModifiedMarker = new QLabel(m_Client);
    m_ModifiedMarker->setAlignment(Qt::AlignCenter);
    m_ErrorSummary = new CErrorSummaryCombo(m_Store, m_Client);
    m_NameLine = new QLabel(m_Client);
    m_NameLine->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_NameLine->setTextFormat(Qt::PlainText);
    m_NameLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_CloseButton = new QPushButton(m_Client);
    m_CloseButton->setIcon(Images::CloseButton());
    m_CloseButton->setAccessibleName(QStringLiteral("X"));
    m_CloseButton->setAutoDefault(false);
    m_Tree = new CResultsTree(m_Store, m_Client);
    m_Adder = new CFileAdder(m_Store, this);
    m_Run = new CTidyRunFlow(m_Store, this);
    m_TreeHelp = new CTreeHelp(*m_Tree, QString::fromUtf8(Str::EmptyTreeHint)
                                            .arg(CMainMenus::ShortcutText(Cmd::AddFiles),
                                                 CMainMenus::ShortcutText(Cmd::AddFolder),
                                                 CMainMenus::ShortcutText(Cmd::TidyAll)));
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
    m_Editor = new CSourceEditor(m_Client);
    m_Editor->SetTextFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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
    connect(m_CancelButton, &QPushButton::clicked, this, [this] { RunCommand(Cmd::CancelWork); });
    connect(m_Adder, &CFileAdder::finished, this, &CMainDialog::OnAddFinished);
    connect(m_Run, &CTidyRunFlow::finished, this, &CMainDialog::OnRunFinished);
    connect(m_Run, &CTidyRunFlow::messagesInTree, this, &CMainDialog::NoteCheckedDigest);
    connect(m_Tree, &CResultsTree::pathsDropped, this, &CMainDialog::AddPaths);
    // Not textChanged: the notifier turns off the reports it comes from, for speed in large files.
    auto* notifier = new CEditorChangeNotifier(*m_Editor);
    connect(notifier, &CEditorChangeNotifier::changed, this, &CMainDialog::UpdateControls);
    connect(notifier, &CEditorChangeNotifier::changed, m_Margins, &CEditorMargins::Update);
    connect(notifier, &CEditorChangeNotifier::changed, this, [this] { m_Marks->TextChanged(); });
    m_Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_Tree, &QWidget::customContextMenuRequested, this, &CMainDialog::OnTreeContextMenu);
    connect(m_Tree, &CResultsTree::nodeDoubleClicked, this, &CMainDialog::OnTreeDoubleClicked);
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
    if (!session.geometry.isEmpty())
        restoreGeometry(session.geometry);
    if (session.treeWidth > 0) {
        m_Layout.MoveSplitter(session.treeWidth - m_Layout.tree.width(), m_Client->size());
        applyLayout();
    }
    QList<CResultNode> files;
    for (const QString& path : session.files)
        if (!path.isEmpty())
            files << m_Store.AddFilePath(path);
    ShowNewFiles(files);
}

void CMainDialog::StoreSession()
{
    CWindowSession session;
    session.geometry = saveGeometry();
    session.treeWidth = m_Layout.tree.width();
    for (CResultNode node : m_Store.FileNodesInOrder())
        session.files << m_Store.GetNodePath(node);
    session.colouring = m_Colouring->Enabled();
    session.compareBeforeReplacing = m_CompareBeforeReplacing;
    session.Store();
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
    setWindowTitle(loaded ? QFileInfo(m_EditedFile.Path).fileName() + QStringLiteral("[*] - ") + app : app);
    setWindowModified(loaded && modified);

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
    case Qt::Key_Escape: // while work is under way Cancel takes it
    case Qt::Key_Return: // on a node of the tree Show Source takes it
    case Qt::Key_Enter:
        event->accept(); // it never closes the window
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
