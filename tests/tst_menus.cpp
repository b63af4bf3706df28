// The menu bar, the tree's popups, and how UpdateControls keeps menus and controls in
// line with the window's state.
#include "app/CommandTable.h"
#include "app/MainDialog.h"
#include "app/MainMenus.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"
#include "resources/CommandIds.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WindowFixture.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// Tidying this page still gives at least one message, and summaryStaysHiddenWithOnlyItsHeader
// needs that: it expects two or more summary entries before it filters them away.
const QByteArray kClean =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";
// The unknown element and the absent doctype are there to produce messages.
// popupCommandsReachTheirHandlers needs more than one, so that deleting the first leaves others
// behind.
const QByteArray kBroken = "<html><head><title>t</title></head><body>\n<zzz>x</zzz>\n</body></html>\n";

// A menu as its entries read: "-" for a separator, a greyed entry in parentheses.
QStringList Entries(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        // Separators are tested first: they have no text of their own and would otherwise read as
        // a blank entry.
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else
            entries << (action->isEnabled() ? action->text()
                                            : QLatin1Char('(') + action->text() + QLatin1Char(')'));
    }
    return entries;
}

// Finds a top-level menu by its exact title, ampersand included, as in "T&ree". Gives null when no
// title matches, and also when the entry is a bare command without a menu, so callers check the
// result before use.
QMenu* BarMenu(CMainDialog& window, const QString& title)
{
    for (QAction* entry : window.findChild<QMenuBar*>()->actions()) {
        if (entry->text() == title)
            return entry->menu();
    }
    return nullptr;
}

// What the popup that opens during `open` shows; empty when none opens. The popup is
// closed without a choice, or `choose` is chosen in it.
QStringList PopupDuring(const std::function<void()>& open, const QString& choose = QString(),
                        const std::function<void()>& inspect = {})
{
    // Shared between this function and the timer's lambda, so the list still exists if the timer
    // should fire after the function has returned.
    auto seen = std::make_shared<QStringList>();
    // Must be started before open(): a popup run with exec() blocks there in its own event loop,
    // and that loop is what fires this timer while the menu is showing.
    QTimer::singleShot(0, [seen, choose, inspect] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        *seen = Entries(*menu);
        // Runs while the popup is still open and before a choice is made, so a test can tell what
        // was refreshed before opening from what a command's end refreshed later.
        if (inspect)
            inspect();
        for (QAction* action : menu->actions()) {
            if (!choose.isEmpty() && action->text() == choose) {
                // The choice goes through the menu's own key handling, as a user's would. Return
                // closes the menu, so the lambda leaves at once and does not go on to close().
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // Reached when no choice was asked for, or when no entry has the text of `choose`. Without
        // it a popup run with exec() would keep open() from returning and the test would hang.
        menu->close();
    });
    open();
    QCoreApplication::processEvents(); // no popup opened: the timer runs now
    return *seen;
}

// How far the fixture's constructor goes before it stops. The order matters:
// controlsFollowTheState takes `setup >= Loaded` to mean that a file is in the editor, so a state
// without one belongs before Loaded.
enum Setup
{
    Empty,
    Added,
    Loaded,
    Modified,
    FiltersOff
};
// The node a data row is about, named rather than held, because the nodes exist only once the
// row's Fixture has been built. Fixture::Node turns the name into a node.
enum Target
{
    NoNode,
    FileA,
    FileB,
    MessageOfA,
    FolderOfA,
    Drive
};

// A window brought to one of the Setup states through the same calls and commands a user's actions
// reach, with scripted answers in place of dialogs. The nodes a and b stay null under Empty.
struct Fixture : CWindowFixture
{
    CResultNode a; // has errors; the file loaded into the editor
    CResultNode b; // never loaded

    explicit Fixture(Setup setup)
    {
        // Text left on the clipboard by another test or program would enable Paste, which the
        // expected lists count as greyed.
        QGuiApplication::clipboard()->clear();
        if (setup == Empty)
            return;
        const QString pathA = files.Write("site/a.htm", kBroken);
        const QString pathB = files.Write("site/b.htm", kClean);
        // The answer has to be queued before OnAddFiles asks for it; an unscripted dialog ends up
        // in prompts.m_Unexpected.
        prompts.QueueFiles({pathA, pathB});
        window().OnAddFiles();
        FinishWork(window());
        // Read after FinishWork, when the files are in the store. The test relies on a.htm coming
        // before b.htm here; value() gives a null node instead of asserting if the list is
        // shorter.
        const QList<CResultNode> nodes = window().Store().FileNodesInOrder();
        a = nodes.value(0);
        b = nodes.value(1);
        if (setup == Added)
            return;
        // TidyThisFile works on the tree's current node, so a has to be selected first. Tidying it
        // is also what loads it into the editor.
        window().Tree()->SetCurrentNode(a);
        window().RunCommand(Cmd::TidyThisFile);
        FinishWork(window());
        // One typed character is enough to set the modified marker and to enable Undo and Save.
        if (setup == Modified)
            Type("x");
        // The command toggles, and the filters are on in a new window, so running it once turns
        // them off.
        if (setup == FiltersOff)
            window().RunCommand(Cmd::UseFilterList);
    }
    void Type(const char* text)
    {
        // Inserts at position 0, the start of the document. Inserting this way selects nothing, so
        // Cut and Copy stay greyed in the Modified rows.
        window().Editor()->Send(SCI_INSERTTEXT, static_cast<unsigned long>(0), text);
        QCoreApplication::processEvents(); // in case the refresh after a change is queued
    }
    CResultNode Node(Target target) const
    {
        // The message and the folder are looked up from a, so they are null when a is. The drive
        // is the first child of the null node, which stands for the tree's root; NoNode falls to
        // the default and gives a null node.
        switch (target) {
        case FileA:
            return a;
        case FileB:
            return b;
        case MessageOfA:
            return a ? window().Store().Child(a, 0) : CResultNode();
        case FolderOfA:
            return a ? window().Store().Parent(a) : CResultNode();
        case Drive:
            return window().Store().Child({}, 0);
        default:
            return {};
        }
    }
    // Shows the window so that right-clicks land on real rows.
    QWidget* ShowTree()
    {
        // Tall enough that the expanded rows of two files leave a free strip at the bottom, where
        // controlsFollowTheState clicks on empty space. The rows are expanded so that messages
        // have a place to be clicked.
        window().resize(900, 700);
        window().show();
        window().Tree()->ExpandAll();
        return window().Tree()->viewport();
    }
    QStringList RightClick(const QPoint& pos, const QString& choose = QString(),
                           const std::function<void()>& inspect = {})
    {
        QWidget* viewport = window().Tree()->viewport();
        return PopupDuring(
            [&] {
                // The position is in the viewport's coordinates, the same as RowOf gives, with its
                // global counterpart beside it. sendEvent delivers the event directly, so a popup
                // run from the handler opens and closes inside this call.
                QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
                QApplication::sendEvent(viewport, &event);
            },
            choose, inspect);
    }
    // Meaningful only for a row that is laid out: call ShowTree first, and ScrollToNode if the row
    // may be out of view.
    QPoint RowOf(CResultNode node) const { return window().Tree()->NodeRect(node).center(); }
};

// The bar's commands that have nothing to act on without files in the tree, a file in the
// editor, or messages.
const QList<int> kTreeCommands = {Cmd::ClearFileList,      Cmd::TidyAll,        Cmd::ExpandAll,
                                  Cmd::ExpandErrors,       Cmd::CollapseErrors, Cmd::DropCleanedFiles,
                                  Cmd::DropWithoutProblems};
// Greyed as a group until a file is loaded. Saving the current file is not among them, since it
// also depends on whether the text was modified.
const QList<int> kEditorCommands = {
    Cmd::CloseFile, Cmd::SaveCurrentFileAs, Cmd::PrintHtml,    Cmd::Find,   Cmd::FindNext, Cmd::FindPrevious,
    Cmd::Replace,   Cmd::GoToLine,          Cmd::OpenExternal, Cmd::ZoomIn, Cmd::ZoomOut,  Cmd::ZoomReset};
const QList<int> kMessageCommands = {Cmd::NextMessage, Cmd::PreviousMessage};
// The editor's edits that need an edit to undo or redo, a selection, or a clipboard's text,
// and the folders added before (none of which the fixtures make).
const QList<int> kEditsWithout = {Cmd::Undo, Cmd::Redo, Cmd::Cut, Cmd::Copy, Cmd::Paste, Cmd::RecentFolders};
// The popup of a file that is not in the editor. The last three entries act on the editor's text,
// so they are greyed here even while another file is loaded.
const QStringList kTidyThisFile = {"&Delete file from set of files", "Tidy this &file",
                                   "(&Replace with tidied text)", "(&Save text)", "(Save text &as...)"};
// The popup of the file in the editor before it is edited: plain saving is greyed, since nothing
// has changed, while saving under another name is offered.
const QStringList kRetidyUnmodified = {"&Delete file from set of files", "Re-&tidy text",
                                       "&Replace with tidied text", "(&Save text)", "Save text &as..."};
// Differs from kRetidyUnmodified in one entry: the edit makes "&Save text" available.
const QStringList kRetidyModified = {"&Delete file from set of files", "Re-&tidy text",
                                     "&Replace with tidied text", "&Save text", "Save text &as..."};
const QStringList kMessagePopup = {"&Show Source", "&Add to filter list", "&Ignore All", "-",
                                   "&Delete Message"};
// Where no node has a popup of its own.
const QStringList kTreePopup = {"Add Fol&der..."};
} // namespace

// Lets QTest carry a QList<int> in a data column, as controlsFollowTheState does with `greyed`.
Q_DECLARE_METATYPE(QList<int>)

class TestMenus : public QObject
{
    Q_OBJECT
private slots:
    // A command without a handler would do nothing at all when chosen.
    void everyCommandHasAHandler()
    {
        Fixture f(Empty);
        QList<QAction*> actions = f.window().findChildren<QAction*>();
        // Popups are made on demand and are not children of the window, so findChildren misses
        // them. The vector keeps them alive while `actions` points to the actions they own.
        std::vector<std::unique_ptr<QMenu>> popups;
        popups.push_back(CMainMenus::CreateMessagePopup());
        popups.push_back(CMainMenus::CreateFilePopup());
        popups.push_back(CMainMenus::CreateTreePopup());
        popups.push_back(CMainMenus::CreateSummaryPopup());
        for (const std::unique_ptr<QMenu>& popup : popups)
            actions << popup->actions();
        int commands = 0;
        for (const QAction* action : std::as_const(actions)) {
            // An action without data gives 0 here, so 0 serves as "no command". The last check of
            // this test holds the command table to that: an entry with id 0 would be skipped by
            // this loop.
            const int id = action->data().toInt();
            if (id == 0)
                continue; // separators, submenus, the window's own keys
            ++commands;
            const CCommand* command = Commands::Find(id);
            QVERIFY2(command && command->run, qPrintable(action->text()));
        }
        // Guards against passing with nothing checked, for example if the actions stopped carrying
        // their ids.
        QVERIFY(commands > 0);
        QVERIFY(!Commands::Find(0));
    }

    void menuBarHoldsItsCommands()
    {
        CTestSettings settings;
        // Declared before the window, which holds a pointer to it, so that it is destroyed after
        // the window.
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        QStringList bar;
        for (QAction* entry : window.findChild<QMenuBar*>()->actions()) {
            bar << entry->text();
            if (entry->menu()) {
                for (const QAction* action : entry->menu()->actions())
                    bar << (action->isSeparator()
                                ? QStringLiteral("  -")
                                : QStringLiteral("  %1 %2").arg(action->data().toInt()).arg(action->text()));
            } else {
                // An entry without a menu is a command in the bar itself; its id goes after its
                // own text, as in "Tidy &All! 32774".
                bar.last() += QStringLiteral(" %1").arg(entry->data().toInt());
            }
        }
        // The ids are written as numbers instead of Cmd constants, so renumbering a constant fails
        // here as surely as moving or renaming an entry. A new bar command needs its line added in
        // the right place.
        const QStringList expected = {"&File",
                                      "  32772 &Add Files to List...",
                                      "  32806 Add Fol&der...",
                                      "  33021 &Recent Files",
                                      "  33022 Recent Fold&ers",
                                      "  33062 Open &Report...",
                                      "  32790 Cl&ose file",
                                      "  32779 &Save current file",
                                      "  32789 Save current &file as...",
                                      "  -",
                                      "  32800 Print &HTML...",
                                      "  -",
                                      "  32771 E&xit",
                                      "&Edit",
                                      "  33015 &Undo",
                                      "  33016 Re&do",
                                      "  -",
                                      "  33017 Cu&t",
                                      "  33018 Cop&y",
                                      "  33019 Pa&ste",
                                      "  -",
                                      "  33020 Select &All",
                                      "  -",
                                      "  33001 &Find...",
                                      "  33002 Find &Next",
                                      "  33003 Find &Previous",
                                      "  33004 &Replace...",
                                      "  -",
                                      "  33005 &Go to Line...",
                                      "  33023 &Open in External Editor at This Line",
                                      "  -",
                                      "  33006 Ne&xt Message",
                                      "  33007 Pre&vious Message",
                                      "  -",
                                      "  33012 &Compare before replacing with tidied text",
                                      "&View",
                                      "  33008 Zoom &In",
                                      "  33009 Zoom &Out",
                                      "  33010 &Reset Zoom",
                                      "  -",
                                      "  33011 &Syntax Colouring",
                                      "  33025 &HTML Living Standard profile",
                                      "  -",
                                      "  33060 &Problems",
                                      "Fil&ters",
                                      "  32781 &Edit Filter List...",
                                      "  32782 &Use Filter List",
                                      "  -",
                                      "  32794 &Save Filters",
                                      "  32805 Save Filters &As...",
                                      "  32801 &Load filters...",
                                      "&Configuration",
                                      "  32804 &Set configuration file name",
                                      "  32802 &Edit configuration...",
                                      "  -",
                                      "  33024 E&xternal Editor...",
                                      "T&ree",
                                      "  32783 E&xpand All",
                                      "  32797 Expand &Errors",
                                      "  32799 &Collapse Errors",
                                      "  -",
                                      "  33061 Tidy C&hanged Files",
                                      "  -",
                                      "  32798 &Drop cleaned files",
                                      "  33013 Drop files without errors or warnings",
                                      "  32775 Clear File &List",
                                      "Tidy &All! 32774",
                                      "&Help",
                                      "  32773 &About..."};
        QCOMPARE(bar, expected);
        QVERIFY(window.Action(Cmd::UseFilterList)->isCheckable());
        QCOMPARE(window.Action(Cmd::AddFolder)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        QCOMPARE(CMainMenus::CreateMessagePopup()->title(), QStringLiteral("Message Right-Click popup"));
        QCOMPARE(CMainMenus::CreateFilePopup()->title(), QStringLiteral("File Popup Menu"));
        const std::unique_ptr<QMenu> summary = CMainMenus::CreateSummaryPopup();
        QCOMPARE(summary->title(), QStringLiteral("Error Summary Popup"));
        QStringList entries;
        for (const QAction* action : summary->actions())
            entries << QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text());
        // The first text has no ampersand, unlike the "&Add to filter list" of the message popup;
        // the two menus are spelled separately.
        QCOMPARE(entries, (QStringList{"32795 Add to filter list", "32796 &Ignore error"}));
    }

    // Each row: a real state, then the bar's enabling, the marker, the editor's controls, and
    // the popup for one node, both as CreateNodePopup builds it and as a real right-click shows it.
    void controlsFollowTheState_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("onEmptySpace");
        QTest::addColumn<QList<int>>("greyed");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("filtersChecked");
        QTest::addColumn<QStringList>("popup");

        // No file has changed on disk in any of them.
        const QList<int> all =
            kTreeCommands + kEditorCommands + kMessageCommands + kEditsWithout +
            QList<int>{Cmd::SaveCurrentFile, Cmd::SelectAll, Cmd::RecentFiles, Cmd::TidyStale};
        // The same as `all` without kTreeCommands: having files in the tree enables those and
        // nothing else.
        const QList<int> saves =
            kEditorCommands + kMessageCommands + kEditsWithout +
            QList<int>{Cmd::SaveCurrentFile, Cmd::SelectAll, Cmd::RecentFiles, Cmd::TidyStale};
        // With a file loaded but not edited, the editor's and the message commands become
        // available, and so do Select All and Recent Files, which now has an entry.
        const QList<int> save = kEditsWithout + QList<int>{Cmd::SaveCurrentFile, Cmd::TidyStale};
        // What `save` holds, less Undo and SaveCurrentFile: the typed character can be undone and
        // saved, but there is still nothing to redo, cut or copy.
        const QList<int> typed = {Cmd::Redo,  Cmd::Cut,           Cmd::Copy,
                                  Cmd::Paste, Cmd::RecentFolders, Cmd::TidyStale};
        // There is no row to click in an empty tree, so the click goes to empty space and the node
        // stays null.
        QTest::newRow("empty tree") << int(Empty) << int(NoNode) << true << all << false << true
                                    << kTreePopup;
        QTest::newRow("added, nothing in the editor")
            << int(Added) << int(FileA) << false << saves << false << true << kTidyThisFile;
        QTest::newRow("loaded, the loaded file")
            << int(Loaded) << int(FileA) << false << save << false << true << kRetidyUnmodified;
        QTest::newRow("loaded, another file")
            << int(Loaded) << int(FileB) << false << save << false << true << kTidyThisFile;
        QTest::newRow("modified, the loaded file")
            << int(Modified) << int(FileA) << false << typed << true << true << kRetidyModified;
        // The marker and the bar follow the editor's text, whichever node is clicked, while the
        // popup follows the node: b is not in the editor, so it is offered for tidying.
        QTest::newRow("modified, another file")
            << int(Modified) << int(FileB) << false << typed << true << true << kTidyThisFile;
        QTest::newRow("message") << int(Loaded) << int(MessageOfA) << false << save << false << true
                                 << kMessagePopup;
        // A click below the rows leaves the selection alone and opens the popup of the selected
        // node, here the message's.
        QTest::newRow("empty space, message selected")
            << int(Loaded) << int(MessageOfA) << true << save << false << true << kMessagePopup;
        QTest::newRow("directory") << int(Loaded) << int(FolderOfA) << false << save << false << true
                                   << kTreePopup;
        QTest::newRow("drive") << int(Loaded) << int(Drive) << false << save << false << true << kTreePopup;
        QTest::newRow("filters off") << int(FiltersOff) << int(FileA) << false << save << false << false
                                     << kRetidyUnmodified;
    }

    void controlsFollowTheState()
    {
        QFETCH(int, setup);
        QFETCH(int, target);
        QFETCH(bool, onEmptySpace);
        QFETCH(QList<int>, greyed);
        QFETCH(bool, modified);
        QFETCH(bool, filtersChecked);
        QFETCH(QStringList, popup);
        Fixture f{Setup(setup)};
        CMainDialog& window = f.window();

        for (QAction* entry : window.findChild<QMenuBar*>()->actions()) {
            // A bar entry without a menu is wrapped in a list of its own, so that Tidy All is
            // checked along with the menus' entries.
            for (QAction* action : entry->menu() ? entry->menu()->actions() : QList<QAction*>{entry}) {
                const int id = action->data().toInt();
                if (id != 0)
                    QVERIFY2(action->isEnabled() == !greyed.contains(id), qPrintable(action->text()));
            }
        }
        QCOMPARE(window.Action(Cmd::UseFilterList)->isChecked(), filtersChecked);
        QCOMPARE(window.ModifiedMarker()->text(), modified ? QStringLiteral("*") : QString());
        const bool loaded = setup >= Loaded;
        // isHidden() gives a widget's own state whether or not the window is on screen;
        // isVisible() would be false for children of a window not yet shown.
        for (QWidget* w :
             {static_cast<QWidget*>(window.Editor()), static_cast<QWidget*>(window.NameLine()),
              static_cast<QWidget*>(window.StatusLine()), static_cast<QWidget*>(window.CloseButton())})
            QCOMPARE(!w->isHidden(), loaded);
        QCOMPARE(window.Editor()->isEnabled(), loaded);
        // The header is the first entry, so a count of 1 means there is nothing to summarise and
        // the box is hidden; from 2 on it shows.
        QCOMPARE(window.ErrorSummary()->isHidden(), window.ErrorSummary()->count() < 2);

        CResultNode node = f.Node(Target(target));
        if (node) {
            std::unique_ptr<QMenu> built = window.CreateNodePopup(node);
            QCOMPARE(built ? Entries(*built) : QStringList(), popup);
        }

        f.ShowTree();
        // Selects something other than the target, so that the right-click itself has to move the
        // selection: the drive as a rule, or a's folder when the target is the drive. A click on
        // empty space must keep the selection, so there the target is selected beforehand.
        CResultNode other = f.Node(Drive) == node ? f.Node(FolderOfA) : f.Node(Drive);
        window.Tree()->SetCurrentNode(onEmptySpace ? node : other);
        QPoint at;
        if (onEmptySpace) {
            at = QPoint(4, window.Tree()->viewport()->height() - 4);
            // If this fails, the rows have grown down to the bottom edge and the window in
            // ShowTree needs more height.
            QVERIFY(!window.Tree()->NodeAt(at));
        } else {
            // The rectangle is read after scrolling, since scrolling moves the row.
            window.Tree()->ScrollToNode(node);
            at = f.RowOf(node);
        }
        QCOMPARE(f.RightClick(at), popup);
        QCOMPARE(window.Tree()->CurrentNode(), node); // the node clicked is the selected node
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    void summaryStaysHiddenWithOnlyItsHeader()
    {
        Fixture f{Empty};
        const QString path = f.files.Write("c.htm", kClean);
        f.prompts.QueueFiles({path});
        f.window().OnAddFiles();
        FinishWork(f.window());
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QVERIFY(f.window().ErrorSummary()->count() >= 2);
        QVERIFY(!f.window().ErrorSummary()->isHidden());
        CResultNode file = f.Store().FileNodesInOrder().value(0);
        // Filters out the text of every message the file got, so that the next run has nothing
        // left to list below the header.
        for (int i = 0; i < f.Store().ChildCount(file); ++i)
            f.window().Filters().Add(f.Store().MessageOf(f.Store().Child(file, i)).Text, 1);
        // Tidied again so that the messages are produced anew with the filters in place.
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QCOMPARE(f.window().ErrorSummary()->count(), 1);
        QVERIFY(f.window().ErrorSummary()->isHidden());
    }

    // The state changes behind the window's back; the refresh comes before any menu opens
    // and after any command.
    void menusAreRefreshedBeforeTheyOpenAndAfterCommands()
    {
        Fixture f{Empty};
        CMainDialog& window = f.window();
        const QString path = f.files.Write("a.htm", kBroken);
        window.Store().AddFilePath(path);
        // Shows that adding to the store directly leaves the controls stale, so the enabling found
        // further down can only come from opening the menu.
        QVERIFY(!window.Action(Cmd::ClearFileList)->isEnabled());
        QMenu* treeMenu = BarMenu(window, QStringLiteral("T&ree"));
        QVERIFY(treeMenu);
        // exec() blocks until PopupDuring's timer closes the menu, by which time the refresh tied
        // to its opening has run.
        PopupDuring([&] { treeMenu->exec(QPoint(10, 10)); });
        for (int id : {Cmd::ClearFileList, Cmd::TidyAll, Cmd::ExpandAll})
            QVERIFY(window.Action(id)->isEnabled());

        window.Store().ClearFileList();         // behind the window's back
        window.RunCommand(Cmd::CollapseErrors); // its handler leaves the refresh to the command's end
        QVERIFY(!window.Action(Cmd::ClearFileList)->isEnabled());

        // The tree's popup.
        f.prompts.QueueFiles({path});
        window.OnAddFiles();
        FinishWork(window);
        window.RunCommand(Cmd::TidyAll);
        FinishWork(window);
        QVERIFY(!window.ErrorSummary()->isHidden());
        // Cuts the summary down to its header without a refresh by the window. The box being
        // hidden inside the popup then shows that the refresh came first.
        window.ErrorSummary()->ResetWithHeader();
        f.ShowTree();
        CResultNode file = window.Store().FileNodesInOrder().value(0);
        // Noted while the popup is open: a look after it closed could not tell a refresh before
        // opening from one after.
        bool hiddenWhileOpen = false;
        QVERIFY(!f.RightClick(f.RowOf(file), QString(), [&] {
                      hiddenWhileOpen = window.ErrorSummary()->isHidden();
                  }).isEmpty());
        QVERIFY(hiddenWhileOpen);

        // The error summary's popup.
        window.RunCommand(Cmd::TidyAll);
        FinishWork(window);
        // Index 0 is the header; 1 is the first real entry, one the popup's commands can apply to.
        window.ErrorSummary()->setCurrentIndex(1);
        window.Store().ClearFileList(); // behind the window's back
        bool greyedWhileOpen = false;
        const QStringList summary = PopupDuring(
            [&] { QTest::mouseClick(window.ErrorSummary(), Qt::RightButton, {}, QPoint(5, 5)); }, QString(),
            [&] { greyedWhileOpen = !window.Action(Cmd::ClearFileList)->isEnabled(); });
        QCOMPARE(summary, (QStringList{"Add to filter list", "&Ignore error"}));
        QVERIFY(greyedWhileOpen);
    }

    void popupCommandsReachTheirHandlers()
    {
        Fixture f{Loaded};
        CMainDialog& window = f.window();
        f.ShowTree();
        // Built afresh: the loaded file's entries do not carry over to another file's popup.
        QCOMPARE(f.RightClick(f.RowOf(f.a)), kRetidyUnmodified);
        QCOMPARE(f.RightClick(f.RowOf(f.b)), kTidyThisFile);
        QCOMPARE(f.RightClick(f.RowOf(f.a)), kRetidyUnmodified);

        // Needs at least two, so that the file still has messages after one is deleted.
        const int messages = f.Store().ChildCount(f.a);
        QVERIFY(messages > 1);
        f.RightClick(f.RowOf(f.Store().Child(f.a, 0)), QStringLiteral("&Delete Message"));
        QCOMPARE(f.Store().ChildCount(f.a), messages - 1);

        f.RightClick(f.RowOf(f.b), QStringLiteral("Tidy this &file"));
        FinishWork(window);
        // Tidying b brings it into the editor in place of a, so both the edited path and the
        // edited node must move over.
        QCOMPARE(window.EditedFile().Path, window.Store().GetNodePath(f.b));
        QCOMPARE(window.EditedNode(), f.b);

        f.RightClick(f.RowOf(f.b), QStringLiteral("&Delete file from set of files"));
        // Two files were added, so one left means that b alone went.
        QCOMPARE(window.Store().CountFiles(), 1);
        QVERIFY(window.EditedNode().IsNull());
        QVERIFY(!window.EditedFile().Path.isEmpty()); // the buffer keeps its file
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    // The keys act where their commands' rows say, on the node they are meant for: Delete
    // in the tree removes the current file or message (and is the editor's own there), F9
    // tidies the current node's file, Ctrl+Shift+S saves as.
    void keysReachTheirCommands_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<int>("current");
        // Must match, letter for letter, a text that keysReachTheirCommands adds to `seen`, or the
        // entry the scripted prompts log for an unscripted dialog, such as "file dialog". Empty
        // means that nothing may happen.
        QTest::addColumn<QString>("effect");
        const int none = Qt::NoModifier;
        QTest::newRow("Delete on a file")
            << int(Qt::Key_Delete) << none << false << int(FileB) << "file gone";
        QTest::newRow("Delete on a message")
            << int(Qt::Key_Delete) << none << false << int(MessageOfA) << "message gone";
        QTest::newRow("Delete in the editor")
            << int(Qt::Key_Delete) << none << true << int(FileB) << "character gone";
        QTest::newRow("F9 on a message") << int(Qt::Key_F9) << none << false << int(MessageOfA) << "a tidied";
        // The editor has the focus and shows a, yet F9 goes by the tree's current node, so b is
        // the one tidied.
        QTest::newRow("F9 in the editor") << int(Qt::Key_F9) << none << true << int(FileB) << "b tidied";
        QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << true << int(FileB) << "file dialog";
        QTest::newRow("Escape with nothing under way")
            << int(Qt::Key_Escape) << none << true << int(FileA) << "";
    }

    void keysReachTheirCommands()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, inEditor);
        QFETCH(int, current);
        QFETCH(QString, effect);
        Fixture f{Loaded};
        CMainDialog& window = f.window();
        f.ShowTree();
        // Key shortcuts and focusWidget() depend on the window being active, which the window
        // system grants some time after show().
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Tree()->SetCurrentNode(f.Node(Target(current)));
        QWidget* focus = inEditor ? static_cast<QWidget*>(window.Editor()) : window.Tree();
        focus->setFocus();
        QCOMPARE(QApplication::focusWidget(), focus);
        if (current == MessageOfA) // a's messages, for F9 to tidy a anew
            window.CloseEditedFile();
        // The counts and the text are taken after the editor may have been closed above, so that
        // closing it does not pass for an effect of the key.
        const int files = window.Store().CountFiles();
        const int messages = f.Store().ChildCount(f.a);
        const QByteArray text = EditorBytes(*window.Editor());
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        FinishWork(window);

        QStringList seen = f.prompts.m_Unexpected;
        if (window.Store().CountFiles() < files)
            seen << QStringLiteral("file gone");
        // The check that a is still listed comes first, so the children of a removed file are not
        // asked for.
        if (f.a && window.Store().FileNodesInOrder().contains(f.a) && f.Store().ChildCount(f.a) < messages)
            seen << QStringLiteral("message gone");
        // Compares sizes only. Switching from a to b does not count as a loss because kClean is
        // longer than kBroken, 87 bytes against 70; keep it so if either text changes.
        if (EditorBytes(*window.Editor()).size() < text.size())
            seen << QStringLiteral("character gone");
        // With two files, an edited node that is not a must be b. As a is loaded from the start in
        // most rows, finding it there says something only after F9, hence the test of the key in
        // the other branch.
        if (window.EditedNode() && window.EditedNode() != f.a)
            seen << QStringLiteral("b tidied");
        else if (key == Qt::Key_F9 && window.EditedNode() == f.a)
            seen << QStringLiteral("a tidied");
        // The whole list is compared, so a key that has a second effect besides the expected one
        // fails too.
        QCOMPARE(seen, effect.isEmpty() ? QStringList() : QStringList{effect});
    }

    void barCommandsReachTheirHandlers_data()
    {
        QTest::addColumn<int>("id");
        // What the command should bring up: the prompts' entry for a dialog, "about" for the About
        // box, or empty for no dialog.
        QTest::addColumn<QString>("asked");
        QTest::newRow("add files") << int(Cmd::AddFiles) << "file dialog";
        QTest::newRow("add folder") << int(Cmd::AddFolder) << "file dialog";
        QTest::newRow("print, with nothing to print") << int(Cmd::PrintHtml) << "";
        QTest::newRow("save filters as") << int(Cmd::SaveFiltersAs) << "file dialog";
        QTest::newRow("load filters") << int(Cmd::LoadFilters) << "file dialog";
        QTest::newRow("configuration file") << int(Cmd::SetConfigurationFile) << "file dialog";
        QTest::newRow("about") << int(Cmd::About) << "about";
        QTest::newRow("use filter list") << int(Cmd::UseFilterList) << "";
        QTest::newRow("exit") << int(Cmd::Exit) << "";
    }

    void barCommandsReachTheirHandlers()
    {
        QFETCH(int, id);
        QFETCH(QString, asked);
        Fixture f{Empty};
        // Shown first, because a window that was never shown already counts as hidden and the
        // check for Exit would prove nothing.
        f.window().show();
        // Triggers the action itself, not RunCommand, so the link from the menu entry to its
        // command is tested as well.
        f.window().Action(id)->trigger();
        QStringList seen = f.prompts.m_Unexpected; // nothing is scripted: every dialog shows here
        // The About box has a counter of its own and is added to the list by hand.
        if (f.prompts.m_AboutShown > 0)
            seen << QStringLiteral("about");
        QCOMPARE(seen, asked.isEmpty() ? QStringList() : QStringList{asked});
        // Filtering starts switched on, so one trigger must turn it off, both in the window's
        // state and in the entry's check mark.
        if (id == Cmd::UseFilterList)
            QVERIFY(!f.window().UseFilters() && !f.window().Action(id)->isChecked());
        if (id == Cmd::Exit)
            QVERIFY(f.window().isHidden());
    }
};

// Supplies main() with a QApplication, which the widgets need. A test with a _data partner is run
// once per row, with a new Fixture each time.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
