// SPDX-License-Identifier: MIT
// The filter commands of the main window, the error summary's own commands, and how
// filtering shows in the tree and the summary after real Tidy runs.
#include "app/MainDialog.h"
#include "app/MainMenus.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "dialogs/FiltersDialog.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/FilterEntries.h"
#include "tests/support/WindowFixture.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using Prompt::Answer;

namespace {
// Two unknown tags: the same error and warnings at several places, and a missing doctype.
const QByteArray kTwoUnknown = "<html><head><title>t</title></head><body>\n<zzz>x</zzz>\n<p>a <b>b\n"
                               "<zzz>y</zzz>\n</body></html>\n";
// One unknown tag in an otherwise sound HTML5 document.
const QByteArray kOneUnknown = "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n"
                               "<p>x <zzz>y</zzz>\n</body>\n</html>\n";
// Only Tidy's HTML5 note.
const QByteArray kInfoOnly =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";

// The texts carry the "Error: " or "Warning: " prefix because the filter list, the summary and
// MessagesWith all compare the whole message text, and they must match what Tidy reports to the
// letter.
const QString kUnknownError = QStringLiteral("Error: <zzz> is not recognized!");
const QString kDiscarding = QStringLiteral("Warning: discarding unexpected <zzz>");
const QString kHtml5 = QStringLiteral("Info: Document content looks like HTML5");

// Reads the stored setting afresh on each call, so a test sees what the window has saved and not
// what it merely holds in memory. An empty string means that no filter file is remembered.
QString FiltersValue()
{
    CRegistryString value(Str::FiltersValue);
    value.Load();
    return value.m_Text;
}

// Changes the stored path alone. A window reads that file while it is made, so a test that needs
// the entries loaded calls this first and then Restart, or makes its window afterwards.
void SetFiltersValue(const QString& path)
{
    CRegistryString value(Str::FiltersValue);
    value.m_Text = path;
    QVERIFY(value.Store());
}

// Gives the start of the message, up to the line break after the path. Callers compare with
// startsWith, so the reason that follows is left open.
QString UnableToOpen(const QString& path)
{
    return QStringLiteral("Unable to open file\n") + QDir::toNativeSeparators(path) + u'\n';
}

// Adds the sample files and the lookups the tests share. Nodes are found by path or by message
// text at each call, so a test does not hold on to a message node across a run that rebuilds the
// tree.
struct Fixture : CWindowFixture
{
    // Adds the three sample files and tidies them all.
    void TidyAllSamples()
    {
        // The choice has to be queued before OnAddFiles, which takes its files from the scripted
        // prompts in place of a file dialog.
        prompts.QueueFiles({files.Write("two.htm", kTwoUnknown), files.Write("one.htm", kOneUnknown),
                            files.Write("info.htm", kInfoOnly)});
        window().OnAddFiles();
        FinishWork(window());
        window().RunCommand(Cmd::TidyAll);
        FinishWork(window());
    }
    CResultNode Two() const { return FileNode(files.PathOf("two.htm")); }
    CResultNode One() const { return FileNode(files.PathOf("one.htm")); }
    CResultNode Info() const { return FileNode(files.PathOf("info.htm")); }
    // The number follows the worst message still shown under the file: 2 is clean, 3 has notes
    // only, 4 has warnings, 5 has errors. A file with an error, a warning and a note gives 5, and
    // 4 once the error is filtered.
    int State(CResultNode node) const { return window().Store().GetNodeState(node); }

    // Message nodes in every file whose message text is `text`.
    QList<CResultNode> MessagesWith(const QString& text) const
    {
        // Walks the children of each file in store order and compares the bare message text, case
        // included. The node's displayed text would not do, since it starts with a position in
        // brackets.
        QList<CResultNode> found;
        for (CResultNode file : window().Store().FileNodesInOrder()) {
            for (int i = 0; i < window().Store().ChildCount(file); ++i) {
                if (Store().MessageOf(Store().Child(file, i)).Text == text)
                    found << window().Store().Child(file, i);
            }
        }
        return found;
    }
    void SelectSummary(const QString& text)
    {
        // Item 0 is the header and indexOf gives -1 for a text that is not there, so the test for
        // an index above 0 rejects both. A failed check returns from this helper only, not from
        // the test that called it.
        const int index = int(SummaryTexts().indexOf(text));
        QVERIFY(index > 0);
        window().ErrorSummary()->setCurrentIndex(index);
    }
    // Runs a command of the message popup on `node`, as a right-click would.
    void RunMessagePopup(CResultNode node, int id)
    {
        // The commands act on the tree's current node, so the node is selected before the popup is
        // made. The popup serves to prove that the command is offered for this node; the command
        // itself then goes through RunCommand and the menu is never opened.
        window().Tree()->SetCurrentNode(node);
        std::unique_ptr<QMenu> menu = window().CreateNodePopup(node);
        QVERIFY(menu);
        QVERIFY(CMainMenus::Find(*menu, id));
        window().RunCommand(id);
    }
};
} // namespace

// Each test makes its own window, settings and folder, so none depends on what another left
// behind. The slots ending in _data supply the rows of the test whose name they share.
class TestFilterCommands : public QObject
{
    Q_OBJECT
private slots:
    void useFilterListHidesAndShowsAtOnce()
    {
        Fixture f;
        // Both entries are in the list before the first run, so this part checks filtering while
        // reports come in. The later parts check filtering of messages already in the tree.
        f.window().Filters().Add(kHtml5, 1);
        f.window().Filters().Add(kUnknownError, 0); // a disabled entry filters nothing
        f.TidyAllSamples();
        QVERIFY(f.window().Action(Cmd::UseFilterList)->isChecked());
        QVERIFY(f.MessagesWith(kHtml5).isEmpty());
        QVERIFY(!f.SummaryTexts().contains(kHtml5));
        // Two of the three come from two.htm and one from one.htm. They all stay because their
        // entry is disabled.
        QCOMPARE(f.MessagesWith(kUnknownError).size(), 3);
        QCOMPARE(f.State(f.Info()), 2); // its only message filtered: clean
        QCOMPARE(f.Store().ChildCount(f.Info()), 0);

        // Off: the hidden messages show at once, and their texts join the summary.
        f.window().RunCommand(Cmd::UseFilterList);
        QVERIFY(!f.window().UseFilters());
        QVERIFY(!f.window().Action(Cmd::UseFilterList)->isChecked());
        QCOMPARE(f.MessagesWith(kHtml5).size(), 3);
        QVERIFY(f.SummaryTexts().contains(kHtml5));
        QCOMPARE(f.State(f.Info()), 3);
        // The summary as it grew when the filter went off is compared, order included, with the
        // one built by a full run without filters. Appending the shown texts must therefore give
        // the same list as starting over.
        const QStringList summary = f.SummaryTexts();
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QCOMPARE(f.MessagesWith(kHtml5).size(), 3);
        QCOMPARE(f.SummaryTexts(), summary);

        // On again: hidden at once; the summary keeps what it met until the next Tidy All.
        f.window().RunCommand(Cmd::UseFilterList);
        QVERIFY(f.window().Action(Cmd::UseFilterList)->isChecked());
        QVERIFY(f.MessagesWith(kHtml5).isEmpty());
        QCOMPARE(f.State(f.Info()), 2);
        QCOMPARE(f.SummaryTexts(), summary);
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        // A run builds the summary anew and a filtered text does not enter it, so the item that
        // outlived the switch above goes now.
        QVERIFY(!f.SummaryTexts().contains(kHtml5));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void summaryListsEachTextOnceAndShowsFromTwoItems()
    {
        Fixture f;
        f.TidyAllSamples();
        const QStringList texts = f.SummaryTexts();
        QCOMPARE(texts.value(0), QString::fromUtf8(Str::SummaryHeader));
        QCOMPARE(f.MessagesWith(kUnknownError).size(), 3);
        // Three messages share this text, yet the summary holds one item for it.
        QCOMPARE(texts.count(kUnknownError), 1);
        QCOMPARE(texts.count(kDiscarding), 1);
        // The item's data is its image number, on the same scale as the file states: 4 for a
        // warning.
        QCOMPARE(f.window().ErrorSummary()->itemData(int(texts.indexOf(kDiscarding))).toInt(), 4);
        QVERIFY(f.window().ErrorSummary()->isVisibleTo(&f.window()));

        // A text met again in another case keeps the first item and its image.
        const QByteArray report = "line 1 column 1 - Error: a Info\nline 2 column 1 - error: A Info\n";
        // The report is parsed into a file that already has messages, and they stay: the HTML5
        // note and the two new lines make the three children expected next.
        f.window().ParseReport(f.Info(), report);
        QCOMPARE(f.Store().ChildCount(f.Info()), 3); // the tree shows both
        QCOMPARE(f.SummaryTexts().count(QStringLiteral("Error: a Info")), 1);
        QVERIFY(!f.SummaryTexts().contains(QStringLiteral("error: A Info")));
        const int item = int(f.SummaryTexts().indexOf(QStringLiteral("Error: a Info")));
        // The image is that of an error, 5, taken from the "Error:" prefix. The word "Info" later
        // in the text must not sway it.
        QCOMPARE(f.window().ErrorSummary()->itemData(item).toInt(), 5);

        // Every message filtered: the header alone, hidden.
        for (const QString& text : f.SummaryTexts().mid(1))
            f.window().Filters().Add(text, 1);
        // The loop above puts the texts straight into the list, past the window's commands, and
        // skips item 0 because the header is no message. This run applies them and rebuilds the
        // summary.
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QCOMPARE(f.SummaryTexts(), QStringList{QString::fromUtf8(Str::SummaryHeader)});
        QVERIFY(!f.window().ErrorSummary()->isVisibleTo(&f.window()));
        for (CResultNode file : {f.Two(), f.One(), f.Info()})
            QCOMPARE(f.State(file), 2);
    }

    void addToFilterListHidesTheTextAtOnce()
    {
        Fixture f;
        f.TidyAllSamples();
        QList<CResultNode> nodes = f.MessagesWith(kDiscarding);
        QCOMPARE(nodes.size(), 3);
        // The tree shows the position in front of the text. The entry expected after the command
        // lacks it, because a filter that kept the position would match one place and not the same
        // message elsewhere.
        QVERIFY(f.Store().NodeText(nodes[0]).startsWith(u'['));
        f.RunMessagePopup(nodes[0], Cmd::AddToFilterList);
        QCOMPARE(FilterEntries(f.window().Filters()), QStringList{"1," + kDiscarding});
        // Hidden everywhere at once; the summary keeps the text until the next Tidy All, and
        // the filter file is not written.
        QVERIFY(f.MessagesWith(kDiscarding).isEmpty());
        // Hiding messages in the tree and building the summary are separate steps: the command
        // does the first, and a run does the second.
        QVERIFY(f.SummaryTexts().contains(kDiscarding));
        QVERIFY(!QFile::exists(f.files.PathOf("Filters.flt")));

        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QVERIFY(f.MessagesWith(kDiscarding).isEmpty());
        QVERIFY(!f.SummaryTexts().contains(kDiscarding));
        QCOMPARE(f.MessagesWith(kUnknownError).size(), 3);

        // A text already listed but disabled becomes enabled; no second entry.
        f.window().Filters().Add(kHtml5, 0);
        // The entry is disabled, so the HTML5 messages are still in the tree and there is a node
        // to open the popup on.
        f.RunMessagePopup(f.MessagesWith(kHtml5).value(0), Cmd::AddToFilterList);
        // The second entry keeps its place and only its flag changes, from 0 to 1.
        QCOMPARE(FilterEntries(f.window().Filters()), (QStringList{"1," + kDiscarding, "1," + kHtml5}));

        // On a file node the command does nothing.
        f.window().Tree()->SetCurrentNode(f.Two());
        f.window().RunCommand(Cmd::AddToFilterList);
        f.window().RunCommand(Cmd::IgnoreAll);
        // The count is still the two entries from before: a file node has no message text to list,
        // and neither command may add an empty entry or ask anything.
        QCOMPARE(f.window().Filters().Count(), 2);
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void ignoreAllRemovesTheTextEverywhereAtOnce()
    {
        Fixture f;
        f.TidyAllSamples();
        QCOMPARE(f.State(f.Two()), 5);
        QCOMPARE(f.State(f.One()), 5);
        const QStringList summary = f.SummaryTexts();
        // Taken before the command, so that the check below can count what left this one file.
        const int twoCount = f.Store().ChildCount(f.Two());

        // The second match is taken on purpose: whichever occurrence is clicked, the text must go
        // from all files. If there were no such node, value would give a default one and the popup
        // check would fail.
        f.RunMessagePopup(f.MessagesWith(kUnknownError).value(1), Cmd::IgnoreAll);
        QCOMPARE(FilterEntries(f.window().Filters()), QStringList{"1," + kUnknownError});
        QVERIFY(f.MessagesWith(kUnknownError).isEmpty());
        // This file holds the unknown tag twice, so it loses exactly two children.
        QCOMPARE(f.Store().ChildCount(f.Two()), twoCount - 2);
        QCOMPARE(f.State(f.Two()), 4); // warnings remain
        QCOMPARE(f.State(f.One()), 4);
        QCOMPARE(f.State(f.Info()), 3);
        QCOMPARE(f.SummaryTexts(), summary); // the summary keeps its items

        // The last message of a file: the file becomes clean.
        f.RunMessagePopup(f.MessagesWith(kHtml5).value(0), Cmd::IgnoreAll);
        QCOMPARE(f.State(f.Info()), 2);
        // This file lost its HTML5 note too, but its warnings still set the state.
        QCOMPARE(f.State(f.One()), 4);
        QVERIFY(f.MessagesWith(kHtml5).isEmpty());
        QCOMPARE(f.window().Filters().Count(), 2);

        // The next run keeps them away.
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QVERIFY(f.MessagesWith(kUnknownError).isEmpty());
        // The report of the new run contains the note again, so a state of 2 shows that the filter
        // was applied while parsing.
        QCOMPARE(f.State(f.Info()), 2);
    }

    void summaryAddToFilterListListsTheSelectedText()
    {
        Fixture f;
        f.TidyAllSamples();
        const QStringList summary = f.SummaryTexts();
        // With the header selected the command does nothing.
        f.window().RunCommand(Cmd::SummaryAddToFilterList);
        QCOMPARE(f.window().Filters().Count(), 0);

        // The text is listed but disabled, so its messages are still shown and its item can be
        // selected. The command has to enable this entry and not add a second one.
        f.window().Filters().Add(kDiscarding, 0);
        f.SelectSummary(kDiscarding);
        f.window().RunCommand(Cmd::SummaryAddToFilterList);
        QCOMPARE(FilterEntries(f.window().Filters()), QStringList{"1," + kDiscarding});
        // Unlike the ignore command of the summary, this one leaves the item in the list until the
        // next run.
        QCOMPARE(f.SummaryTexts(), summary);
        QVERIFY(f.MessagesWith(kDiscarding).isEmpty()); // hidden at once

        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QVERIFY(f.MessagesWith(kDiscarding).isEmpty());
        QVERIFY(!f.SummaryTexts().contains(kDiscarding));
    }

    void summaryIgnoreErrorRemovesTheItemAndItsMessages()
    {
        Fixture f;
        f.TidyAllSamples();
        const int items = f.window().ErrorSummary()->count();
        f.SelectSummary(kUnknownError);
        f.window().RunCommand(Cmd::SummaryIgnoreError);
        QCOMPARE(FilterEntries(f.window().Filters()), QStringList{"1," + kUnknownError});
        QVERIFY(!f.SummaryTexts().contains(kUnknownError));
        // Exactly one item goes, and the selection falls back to the header, so that a second run
        // of the command cannot hit the item that moved up.
        QCOMPARE(f.window().ErrorSummary()->count(), items - 1);
        QCOMPARE(f.window().ErrorSummary()->currentIndex(), 0);
        QVERIFY(f.MessagesWith(kUnknownError).isEmpty());
        QCOMPARE(f.State(f.Two()), 4);
        QCOMPARE(f.State(f.One()), 4);

        // Ignoring every text leaves the header alone, and the summary hides.
        while (f.window().ErrorSummary()->count() > 1) {
            // Item 1 is the first text after the header. Each pass ignores it and the command
            // removes it, so the count falls by one until the header is alone; the loop relies on
            // that to end.
            f.window().ErrorSummary()->setCurrentIndex(1);
            f.window().RunCommand(Cmd::SummaryIgnoreError);
        }
        QVERIFY(!f.window().ErrorSummary()->isVisibleTo(&f.window()));
        for (CResultNode file : {f.Two(), f.One(), f.Info()}) {
            QCOMPARE(f.Store().ChildCount(file), 0);
            QCOMPARE(f.State(file), 2);
        }
        // With only the header left the command does nothing.
        const int count = f.window().Filters().Count();
        // The header is now the current item, and its text must not become a filter entry.
        f.window().RunCommand(Cmd::SummaryIgnoreError);
        QCOMPARE(f.window().Filters().Count(), count);
    }

    // The filter takes the exact text: a message equal to it but for case stays in the
    // tree, and so it stays in the summary, now under its own text.
    void summaryIgnoreErrorKeepsTextsThatDifferInCase()
    {
        Fixture f;
        f.TidyAllSamples();
        const QString first = QStringLiteral("Warning: Case x");
        const QString second = QStringLiteral("Warning: case X");
        // Both lines go into the tree. The summary compares without regard to case, so the second
        // text finds the first one's item and adds none of its own.
        f.window().ParseReport(f.Info(), "line 1 column 1 - " + first.toUtf8() + "\nline 2 column 1 - " +
                                             second.toUtf8() + "\n");
        QVERIFY(f.SummaryTexts().contains(first));
        QVERIFY(!f.SummaryTexts().contains(second));
        const int items = f.window().ErrorSummary()->count();

        // Selecting relies on the exact text of the item, which is the spelling met first.
        f.SelectSummary(first);
        f.window().RunCommand(Cmd::SummaryIgnoreError);
        QCOMPARE(FilterEntries(f.window().Filters()), QStringList{"1," + first});
        QVERIFY(f.MessagesWith(first).isEmpty());
        QCOMPARE(f.MessagesWith(second).size(), 1);
        // One item left and one took its place, so the count is the same as before: the text in
        // the other case was held back by the first and now needs an item of its own.
        QCOMPARE(f.window().ErrorSummary()->count(), items);
        QVERIFY(!f.SummaryTexts().contains(first));
        const int item = int(f.SummaryTexts().indexOf(second));
        QVERIFY(item > 0);
        // The new item must also carry the image of its own message.
        QCOMPARE(f.window().ErrorSummary()->itemData(item).toInt(), int(Kind::Warning));
        QCOMPARE(f.window().ErrorSummary()->currentIndex(), 0);

        f.SelectSummary(second);
        f.window().RunCommand(Cmd::SummaryIgnoreError);
        QCOMPARE(FilterEntries(f.window().Filters()), (QStringList{"1," + first, "1," + second}));
        QVERIFY(f.MessagesWith(second).isEmpty());
        // No other spelling is left in the tree this time, so nothing replaces the item and the
        // count drops by one.
        QCOMPARE(f.window().ErrorSummary()->count(), items - 1);
    }

    void summaryRightClickRunsTheChosenCommand_data()
    {
        // The right-click has two routes to the same menu: on the closed field it means the entry
        // shown there, on the open list the entry under the pointer.
        QTest::addColumn<bool>("inOpenList");
        QTest::newRow("closed field showing the entry") << false;
        QTest::newRow("entry of the open list") << true;
    }

    void summaryRightClickRunsTheChosenCommand()
    {
        QFETCH(bool, inOpenList);
        Fixture f;
        f.TidyAllSamples();
        // The other tests leave the window hidden. Here it must be on screen, because real mouse
        // events and popups are used.
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        bool chosen = false;
        // Returns false while no menu is up, so that the timer tries again. The open list of the
        // summary is a popup as well, but not a QMenu, so the cast gives null for it and the
        // search goes on.
        auto pick = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return false;
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == Cmd::SummaryIgnoreError) {
                    // The flag is set before the key is sent, since the command runs inside that
                    // key press. Making the action active is what lets Return pick it.
                    chosen = true;
                    menu->setActiveAction(action);
                }
            }
            if (chosen)
                QTest::keyClick(menu, Qt::Key_Return); // as a person picks it
            else
                menu->close();
            // True also when the command was not in the menu: the menu is closed so that its event
            // loop ends, and the check of the flag further down then fails the test instead of
            // leaving it hanging.
            return true;
        };
        // The menu runs its own event loop: it is looked for from a timer.
        QTimer poll;
        // The timer is declared after the flag and the function its slot uses, so it is destroyed
        // before them and cannot fire into locals that are gone.
        connect(&poll, &QTimer::timeout, [&] {
            if (pick())
                poll.stop();
        });
        // Started before the click, because the code after the click may not run until the menu
        // has closed.
        poll.start(20);
        CErrorSummaryCombo* summary = f.window().ErrorSummary();
        if (inOpenList) {
            summary->showPopup();
            QAbstractItemView* list = summary->view();
            QVERIFY(QTest::qWaitForWindowExposed(list->window()));
            // The rows of the open list are those of the summary, header included, so the index of
            // the text is the row to click.
            const int row = int(f.SummaryTexts().indexOf(kDiscarding));
            const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
            // The events go to the viewport, which is the widget that receives the mouse in an
            // item view, at the centre of the row in its coordinates.
            QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
        } else {
            // The field must show the entry first, as a click on the closed field carries no row
            // of its own.
            f.SelectSummary(kDiscarding);
            QTest::mouseClick(summary, Qt::RightButton);
        }
        // Runs the event loop until the timer has met the menu and stopped, so the checks below
        // come after the choice.
        QTRY_VERIFY(!poll.isActive());
        QVERIFY(chosen);
        QVERIFY(!f.SummaryTexts().contains(kDiscarding));
        QVERIFY(f.MessagesWith(kDiscarding).isEmpty());
        QCOMPARE(FilterEntries(f.window().Filters()), QStringList{"1," + kDiscarding});
        QCOMPARE(summary->currentIndex(), 0);
    }

    void editFilterListWritesTheCurrentFile_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("written");
        // OK rebuilds the list in sorted order without the deleted item and writes it; Cancel
        // keeps the list and writes nothing.
        QTest::newRow("ok") << true << QByteArray("1,A\r\n0,c\r\n");
        QTest::newRow("cancel") << false << QByteArray("0,old\r\n");
    }

    void editFilterListWritesTheCurrentFile()
    {
        QFETCH(bool, ok);
        QFETCH(QByteArray, written);
        Fixture f;
        const QString path = f.files.Write("current.flt", "0,old\r\n");
        SetFiltersValue(path);
        // The new window takes the path as its current file and loads the one entry in it.
        f.Restart();
        CMainDialog& window = f.window();
        // Empties the list in memory but not the file. That is why Cancel is expected to leave
        // "0,old" on disk, while OK must overwrite it.
        window.Filters().RemoveAll();
        // Each string is a flag, a comma and the text: for "0,c" the text starts two characters
        // in, giving "c", and the first character makes the entry disabled. They are added
        // unsorted so that the dialog's order can be told from this one.
        for (const char* entry : {"1,b", "1,A", "0,c"})
            window.Filters().Add(QString::fromUtf8(entry + 2), entry[0] == '1');
        // The function runs while RunCommand has the dialog open, so it may refer to the locals of
        // the test.
        f.QueueDialog<CFiltersDialog>([&](CFiltersDialog& dialog) {
            dialog.CheckList()->setCurrentRow(1); // "b", in the sorted list
            QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
            QTest::mouseClick(ok ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        });
        window.RunCommand(Cmd::EditFilterList);
        QVERIFY(f.prompts.AllUsed());
        // After OK the line "0,old" is gone for good. The window had read it itself, so it does
        // not count as an addition by someone else that a save would merge back.
        QCOMPARE(CTempFiles::Read(path), written);
        QCOMPARE(FiltersValue(), path);
        QVERIFY(f.prompts.m_FileRequests.isEmpty());
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void editFilterListWithoutAFileChangesMemoryOnly()
    {
        // No filter path is stored, so the window has no current file to write to.
        Fixture f;
        f.window().Filters().Add(QStringLiteral("Warning: x"), 1);
        f.window().Filters().Add(QStringLiteral("Warning: y"), 1);
        f.QueueDialog<CFiltersDialog>([](CFiltersDialog& dialog) {
            // Row 0 is "Warning: x". Once it is deleted, Disable All meets the other entry alone,
            // which leaves "0,Warning: y".
            dialog.CheckList()->setCurrentRow(0);
            QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
            QTest::mouseClick(dialog.DisableAllButton(), Qt::LeftButton);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        f.window().RunCommand(Cmd::EditFilterList);
        QVERIFY(f.prompts.AllUsed());
        QCOMPARE(FilterEntries(f.window().Filters()), QStringList{"0,Warning: y"});
        QVERIFY(f.prompts.m_FileRequests.isEmpty());
        QVERIFY(f.prompts.m_Messages.isEmpty());
        // Editing without a file must neither ask for one nor remember one.
        QCOMPARE(FiltersValue(), QString());
    }

    void editFilterListReportsAnUnwritableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("missing folder") << "missing/f.flt" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("no write bits") << "locked.flt" << true;
        // Never replaced by a plain file: with the real /dev/null that would replace it for
        // the whole system.
        QTest::newRow("pipe") << "pipe" << false;
        QTest::newRow("copy of /dev/null") << "null" << false;
    }

    void editFilterListReportsAnUnwritableFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, readOnlyFile);
        Fixture f;
        QString path = f.files.PathOf(name);
        const QByteArray before = "1,kept\r\n";
        // Here the path itself is made a folder, so the name exists but cannot be written as a
        // file.
        if (name == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        if (name == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0666) == 0);
        if (name == QLatin1String("null")) {
            if (::geteuid() != 0)
                QSKIP("making a device node needs root");
            QVERIFY(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        }
        if (readOnlyFile) {
            path = f.files.Write(name, before);
            // The write bits are taken away after the content is in place, so the window can still
            // load the entry at start and fails only when it saves. They do not stop root by
            // themselves, so as root this row also needs the save to respect them.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        SetFiltersValue(path);
        f.Restart();
        if (readOnlyFile)
            QCOMPARE(FilterEntries(f.window().Filters()), QStringList{"1,kept"});
        f.window().Filters().Add(QStringLiteral("Warning: new"), 1);
        // Apart from the read-only file, the path cannot be loaded either, and the window reports
        // that at start. Those messages are dropped so that the count below is of the save alone.
        f.prompts.Clear();
        // A value no message count can have, so the check for 0 also fails if the dialog never
        // opened.
        int shownWhileOpen = -1;
        f.QueueDialog<CFiltersDialog>([&](CFiltersDialog& dialog) {
            // Nothing may be reported while the dialog is still up: the failure belongs to the
            // write that follows OK.
            shownWhileOpen = int(f.prompts.m_Messages.size());
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        f.window().RunCommand(Cmd::EditFilterList);
        QVERIFY(f.prompts.AllUsed());
        QCOMPARE(shownWhileOpen, 0);
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QVERIFY2(f.prompts.m_Messages[0].text.startsWith(UnableToOpen(path)),
                 qPrintable(f.prompts.m_Messages[0].text));
        QCOMPARE(f.prompts.m_Messages[0].icon, Prompt::Icon::Error);
        // A failed write does not make the window forget its current file.
        QCOMPARE(FiltersValue(), path);
        if (readOnlyFile)
            QCOMPARE(CTempFiles::Read(path), before);
        else
            QVERIFY(!QFileInfo(path).isFile());
        struct stat status = {};
        if (name == QLatin1String("pipe") || name == QLatin1String("null")) {
            // Not being a plain file would also hold if the node had been deleted, so its type is
            // checked as well. lstat looks at the name without opening it, which for a pipe could
            // wait.
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &status) == 0);
            QVERIFY(name == QLatin1String("pipe") ? S_ISFIFO(status.st_mode) : S_ISCHR(status.st_mode));
        }
        QVERIFY(f.prompts.m_FileRequests.isEmpty());

        // Save Filters refuses it just the same.
        f.prompts.Clear();
        f.window().RunCommand(Cmd::SaveFilters);
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QVERIFY(f.prompts.m_Messages[0].text.startsWith(UnableToOpen(path)));
        if (readOnlyFile)
            QCOMPARE(CTempFiles::Read(path), before);
        else
            QVERIFY(!QFileInfo(path).isFile());
    }

    // A filter file read at start-up and written back by Edit Filter List: every line keeps
    // its bytes and its flag, and a text listed twice as disabled hides nothing.
    void editFilterListKeepsEachLine_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("written");
        // The text is one the samples really produce, so a disabled line taken for an enabled one
        // would show as missing messages.
        const QByteArray discarding = "0,Warning: discarding unexpected <zzz>\r\n";
        // The byte E9 followed by a line end is not valid UTF-8. It must come back as that one
        // byte, not as a replacement character.
        const QByteArray latin1 = "1,Info: caf\xe9\r\n";
        QTest::newRow("cancel") << false << discarding + latin1 + discarding;
        // "Info" sorts before "Warning", so the second line of the file comes first, and the
        // repeated line is kept twice.
        QTest::newRow("ok: sorted") << true << latin1 + discarding + discarding;
    }

    void editFilterListKeepsEachLine()
    {
        QFETCH(bool, ok);
        QFETCH(QByteArray, written);
        Fixture f;
        const QByteArray discarding = "0,Warning: discarding unexpected <zzz>\r\n";
        const QString path = f.files.Write("current.flt", discarding + "1,Info: caf\xe9\r\n" + discarding);
        SetFiltersValue(path);
        f.Restart();
        f.TidyAllSamples();
        // Two disabled entries for one text must not add up to an enabled one.
        QCOMPARE(f.MessagesWith(kDiscarding).size(), 3);
        QVERIFY(f.SummaryTexts().contains(kDiscarding));

        f.QueueDialog<CFiltersDialog>([&](CFiltersDialog& dialog) {
            QTest::mouseClick(ok ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        });
        f.window().RunCommand(Cmd::EditFilterList);
        QVERIFY(f.prompts.AllUsed());
        // Cancel must leave the file in its first order, which is neither sorted nor rid of the
        // duplicate.
        QCOMPARE(CTempFiles::Read(path), written);
        f.window().RunCommand(Cmd::TidyAll);
        QCOMPARE(f.MessagesWith(kDiscarding).size(), 3);
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void saveFiltersAsksOnlyWithoutACurrentFile()
    {
        Fixture f;
        f.window().Filters().Add(QStringLiteral("Warning: x"), 1);
        // Cancelled: nothing written, nothing remembered, no message.
        f.prompts.QueueFile(QString());
        f.window().RunCommand(Cmd::SaveFilters);
        // An empty path from the prompt stands for a cancelled dialog. The requests are not
        // cleared in this test, so the counts below add up: one here, two after the next save.
        QCOMPARE(f.prompts.m_FileRequests.size(), 1);
        QCOMPARE(FiltersValue(), QString());

        const QString path = f.files.PathOf("chosen.flt");
        f.prompts.QueueFile(path);
        f.window().RunCommand(Cmd::SaveFilters);
        QCOMPARE(f.prompts.m_FileRequests.size(), 2);
        // This refers to an element of the prompts' own list, so it is used before another command
        // can add to that list.
        const Prompt::FileRequest& request = f.prompts.m_FileRequests.last();
        QCOMPARE(request.mode, Prompt::FileRequest::Mode::Save);
        QCOMPARE(request.fileName, QStringLiteral("Filters.flt"));
        QCOMPARE(FiltersValue(), path);
        QCOMPARE(CTempFiles::Read(path), QByteArray("1,Warning: x\r\n"));

        // Now the current file is written without asking.
        f.window().Filters().Add(QStringLiteral("Info: y"), 0);
        f.window().RunCommand(Cmd::SaveFilters);
        QCOMPARE(f.prompts.m_FileRequests.size(), 2);
        // Saving writes the entries in the order they were added; it is the edit dialog that sorts
        // them.
        QCOMPARE(CTempFiles::Read(path), QByteArray("1,Warning: x\r\n0,Info: y\r\n"));
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QVERIFY(f.prompts.m_Unexpected.isEmpty());
    }

    // Another window, or another program, wrote the filter file since it was read: Save
    // Filters keeps its new entries and says so.
    void saveFiltersKeepsWhatAnotherWindowAdded()
    {
        Fixture f;
        const QString path = f.files.Write("shared.flt", "1,Warning: old\r\n");
        SetFiltersValue(path);
        f.Restart();
        // The file changes after the window has read it, so the line "theirs" is known to the disk
        // alone and "mine" to the window alone.
        QVERIFY(CTempFiles::WriteTo(path, "1,Warning: old\r\n1,Warning: theirs\r\n"));
        f.window().Filters().Add(QStringLiteral("Warning: mine"), 1);
        f.prompts.Clear();
        f.window().RunCommand(Cmd::SaveFilters);
        // The window's own entries come first, in their order, and the line found on disk is added
        // after them. The shared "old" line is not doubled.
        QCOMPARE(CTempFiles::Read(path),
                 QByteArray("1,Warning: old\r\n1,Warning: mine\r\n1,Warning: theirs\r\n"));
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QCOMPARE(f.prompts.m_Messages[0].text, FormatText(Str::FiltersMerged, {path}));
        // The merge reaches the list in memory too, so the other window's entry filters here from
        // now on.
        QVERIFY(f.window().Filters().IsFiltered(QStringLiteral("Warning: theirs")));
    }

    void saveFiltersAsAlwaysAsksAndRemembersTheNewFile()
    {
        Fixture f;
        const QString current = f.files.Write("current.flt", "1,old\r\n");
        // The window is not restarted, so it does not load "old" and its list holds just the entry
        // added next. That is all the new file is expected to contain.
        SetFiltersValue(current);
        f.window().Filters().Add(QStringLiteral("Warning: x"), 1);

        f.prompts.QueueFile(QString());
        f.window().RunCommand(Cmd::SaveFiltersAs);
        QCOMPARE(f.prompts.m_FileRequests.size(), 1);
        QCOMPARE(f.prompts.m_FileRequests[0].mode, Prompt::FileRequest::Mode::Save);
        QCOMPARE(f.prompts.m_FileRequests[0].fileName, QStringLiteral("Filters.flt"));
        QCOMPARE(FiltersValue(), current);

        const QString other = f.files.PathOf("other.flt");
        f.prompts.QueueFile(other);
        f.window().RunCommand(Cmd::SaveFiltersAs);
        QCOMPARE(FiltersValue(), other);
        QCOMPARE(CTempFiles::Read(other), QByteArray("1,Warning: x\r\n"));
        // Saving under another name leaves the earlier current file untouched.
        QCOMPARE(CTempFiles::Read(current), QByteArray("1,old\r\n"));

        // A failed save leaves the remembered file as it was.
        const QString bad = f.files.PathOf("missing/f.flt");
        f.prompts.QueueFile(bad);
        f.window().RunCommand(Cmd::SaveFiltersAs);
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QVERIFY(f.prompts.m_Messages[0].text.startsWith(UnableToOpen(bad)));
        // The path is remembered after a successful write and not when it is chosen.
        QCOMPARE(FiltersValue(), other);
        QVERIFY(f.prompts.AllUsed());
    }

    void loadFiltersAlwaysAsks()
    {
        Fixture f;
        const QString current = f.files.Write("current.flt", "1,old\r\n");
        const QString other = f.files.Write("other.flt", "0,Warning: a\r\n1,Info: b\r\n");
        SetFiltersValue(current);
        f.Restart();
        CMainDialog& window = f.window();
        QCOMPARE(FilterEntries(window.Filters()), QStringList{"1,old"});

        f.prompts.QueueFile(QString());
        window.RunCommand(Cmd::LoadFilters);
        QCOMPARE(f.prompts.m_FileRequests.size(), 1);
        QCOMPARE(f.prompts.m_FileRequests[0].mode, Prompt::FileRequest::Mode::OpenOne);
        QCOMPARE(f.prompts.m_FileRequests[0].fileName, QStringLiteral("Filters.flt"));
        // A cancelled dialog leaves both the entries in memory and the remembered path alone.
        QCOMPARE(FilterEntries(window.Filters()), QStringList{"1,old"});
        QCOMPARE(FiltersValue(), current);

        f.prompts.QueueFile(other);
        window.RunCommand(Cmd::LoadFilters);
        QCOMPARE(f.prompts.m_FileRequests.size(), 2);
        // Loading replaces the list and does not merge into it: "1,old" is gone.
        QCOMPARE(FilterEntries(window.Filters()), (QStringList{"0,Warning: a", "1,Info: b"}));
        QCOMPARE(FiltersValue(), other);

        // A load stopped at a bad line keeps the old current file.
        const QString bad = f.files.Write("bad.flt", "1,Warning: c\r\n2,x\r\n");
        f.prompts.QueueFile(bad);
        // The second line has the flag 2, which is neither 0 nor 1, so the load asks whether to go
        // on, and this answer stops it.
        f.prompts.QueueAnswer(Answer::No);
        window.RunCommand(Cmd::LoadFilters);
        QCOMPARE(FiltersValue(), other);
        // The line read before the bad one stays in the list and the earlier entries are gone,
        // even though the remembered path is still that of the previous file.
        QCOMPARE(FilterEntries(window.Filters()), QStringList{"1,Warning: c"});
        QVERIFY(f.prompts.AllUsed());
    }

    void startupLoadsTheCurrentFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("reported");
        QTest::newRow("good file") << "f.flt" << QByteArray("1,Warning: a\r\n0,Info: b\r\n")
                                   << QStringList{"1,Warning: a", "0,Info: b"} << false;
        QTest::newRow("deleted file") << "gone.flt" << QByteArray() << QStringList() << true;
        QTest::newRow("folder") << "folder" << QByteArray() << QStringList() << true;
        // Opening a pipe would wait for a writer at every start.
        QTest::newRow("pipe") << "pipe" << QByteArray() << QStringList() << true;
    }

    void startupLoadsTheCurrentFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QFETCH(bool, reported);
        // The shared fixture is not used here, as the path and the odd file must be in place
        // before the window exists. The settings come first so that they outlive the window.
        CTestSettings settings;
        CTempFiles files;
        QString path = files.PathOf(name);
        if (!bytes.isEmpty())
            path = files.Write(name, bytes);
        if (name == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        if (name == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        // Must come before the window is made, since the path is read then.
        SetFiltersValue(path);
        CScriptedPrompts prompts;
        CMainDialog window(&prompts); // the message comes while the window is made
        QCOMPARE(FilterEntries(window.Filters()), entries);
        QCOMPARE(prompts.m_Messages.size(), reported ? 1 : 0);
        if (reported) {
            QVERIFY(prompts.m_Messages[0].text.startsWith(UnableToOpen(path)));
            QCOMPARE(prompts.m_Messages[0].icon, Prompt::Icon::Error);
        }
        QVERIFY(prompts.m_FileRequests.isEmpty());
        // A file that cannot be read at start stays the current one, so the person's choice
        // survives a file that is missing for a while.
        QCOMPARE(FiltersValue(), path);
    }
};

// The tests use widgets, and this macro makes a main with the application object they need. The
// generated file is included after it because the Q_OBJECT class is defined in this source and
// must be complete there.
QTEST_MAIN(TestFilterCommands)
#include "tst_filtercommands.moc"
