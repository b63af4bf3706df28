#include "app/MainDialog.h"

#include "app/BusyProgress.h"
#include "app/ClientArea.h"
#include "app/DialogPrompts.h"
#include "app/MainMenus.h"
#include "app/TidyRunFlow.h"
#include "app/WindowCommands.h"
#include "app/WindowSession.h"
#include "core/RegistryString.h"
#include "editor/EditorChangeNotifier.h"
#include "editor/EditorKeys.h"
#include "editor/EditorMargins.h"
#include "editor/MessageMarks.h"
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
#include <Qsci/qsciscintilla.h>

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
    // The views of the store go before it does (the window's children outlive its members).
    delete m_Tree;
    delete m_ErrorSummary;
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

// The client area with the menu bar above it and the status bar below.
void CMainDialog::createFrame()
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
    connect(m_ErrorSummary, &CErrorSummaryCombo::summaryCommand, this, &CMainDialog::RunCommand);
    connect(m_ErrorSummary, &CErrorSummaryCombo::summaryMenuAboutToShow, this, &CMainDialog::UpdateControls);
    auto* summary = new CTreeSummary(m_Store, m_Tree);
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

void CMainDialog::RunCommand(int id)
{
    // A menu opened before the work began, or a shortcut, still offers them.
    if (IsBusy() && WindowCommands::ChangesState(id))
        return;
    if (const WindowCommands::Handler* handler = WindowCommands::HandlerOf(id))
        (*handler)(*this);
    // Every command, from any menu, ends with the menus and controls in line with the state.
    UpdateControls();
}

void CMainDialog::UpdateControls()
{
    const bool hasNodes = m_Store.TopLevelCount() > 0;
    const bool busy = IsBusy();
    for (QAction* action : std::as_const(m_Actions)) {
        const int id = action->data().toInt();
        action->setEnabled((hasNodes || !WindowCommands::NeedsFiles(id)) &&
                           !(busy && WindowCommands::ChangesState(id)));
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
        if (m_Tree->hasFocus() && m_Store.GetNodeKind(m_Tree->CurrentNode()) == NodeKind::Message)
            ShowNodeSource(m_Tree->CurrentNode());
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
