// SPDX-License-Identifier: MIT
#include "engine/TidyMessage.h"
#include "filters/FilterList.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "results/ResultsStore.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ErrorSummaryDelegate.h"
#include "views/ErrorSummaryModel.h"
#include "views/SmartDropdown.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Line and column default to 0 because most cases here compare only the text; the tests that count
// shown messages give positions as well.
CTidyMessage Message(const char* text, int line = 0, int column = 0)
{
    CTidyMessage message;
    message.Line = line;
    message.Column = column;
    message.Text = QString::fromUtf8(text);
    return message;
}

// Flattens the combo to one string per row, the item's data as a number and then its text, so one
// comparison covers order, kind and spelling. A warning "x" reads "4 x", an error "5 x", an info
// "3 x" and the header starts with 0.
QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << QString::number(combo.itemData(i).toInt()) + u' ' + combo.itemText(i);
    return items;
}

const QString Header = QString::fromUtf8(Str::SummaryHeader);

// Stands in for the person at the popup menu: records that it was shown and picks.
class CScriptedSummaryCombo : public CErrorSummaryCombo
{
public:
    explicit CScriptedSummaryCombo(CResultsStore& store) : CErrorSummaryCombo(store) {}
    int m_MenusShown = 0;
    // A test sets this before the click. Any command id is passed on through summaryCommand, while
    // 0 stands for a menu closed without a choice.
    int m_Pick = Cmd::SummaryIgnoreError;

protected:
    // Returns at once instead of opening a menu, which would wait for input and stall the test.
    // The count lets a test tell "no menu" from "menu without a choice".
    int RunSummaryMenu(const QPoint&) override
    {
        ++m_MenusShown;
        return m_Pick;
    }
};
// A shown window with the summary: the header, "Info: a" and "Warning: b".
struct CShownSummary
{
    // The store is declared before the window so that it is destroyed after it. The window deletes
    // the combo as its child, and the combo follows the store until then.
    CResultsStore store;
    QWidget window;
    CScriptedSummaryCombo* combo = new CScriptedSummaryCombo(store);

    CShownSummary()
    {
        // Hands the combo to the window, which deletes it from now on. It has to come before
        // show(), because a widget given a new parent is hidden and this one appears together with
        // the window.
        combo->setParent(&window);
        combo->setGeometry(10, 10, 200, 24);
        window.resize(400, 300);
        window.show();
        combo->ResetWithHeader();
        // Added in the opposite order to the one shown: sorting puts "Info: a" in row 1 and
        // "Warning: b" in row 2, under the header in row 0. Tests that use row numbers depend on
        // this.
        combo->AddMessage(Message("Warning: b"), Kind::Warning);
        combo->AddMessage(Message("Info: a"), Kind::Info);
    }
    // Drops the list down; nullptr when it did not show.
    QAbstractItemView* OpenList()
    {
        // The popup is placed from the combo's position on the screen, so the window has to be up
        // first.
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // The view sits inside a separate top-level popup, and view->window() is that popup.
        // Waiting on it means later clicks reach a list that is really on the screen.
        return QTest::qWaitForWindowExposed(list->window()) ? list : nullptr;
    }
};
} // namespace

// Each slot with a _data partner runs once per row of that partner's table. Tests of texts and
// order drive a combo that is never shown; tests of the popup and the mouse need an exposed
// window, since the list opens as a window of its own. Combos are built on a local store that is
// declared first and so outlives them.
class TestErrorSummary : public QObject
{
    Q_OBJECT
private slots:
    void listHeight_data()
    {
        // The expected heights follow (rows + 2) * 20, with at least two rows counted: 0 and 1
        // items both give 80, and 10 items give 240. Without a fixed count, -1, the result is held
        // to the larger of the spaces above and below the control.
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("expected");
        // item height 20, control 20 high, screen 1000 high
        QTest::newRow("no items: room for two") << 0 << 100 << -1 << 80;
        QTest::newRow("one item: room for two") << 1 << 100 << -1 << 80;
        QTest::newRow("ten items with room") << 10 << 100 << -1 << 240;
        // Below the control only 1000 - 920 = 80 is left, but above it there are 900, so the full
        // 240 is kept.
        QTest::newRow("near the bottom, fits above") << 10 << 900 << -1 << 240;
        QTest::newRow("200 items, more room below") << 200 << 300 << -1 << 680;
        // The space below is 1000 - 330 = 670, which is cut to 660, a multiple of the item height,
        // so that no item is shown in part.
        QTest::newRow("200 items, whole items only") << 200 << 310 << -1 << 660;
        // Above there are 700 and below only 1000 - 720 = 280, so the larger space decides.
        QTest::newRow("200 items, more room above") << 200 << 700 << -1 << 700;
        QTest::newRow("fixed count 5") << 200 << 300 << 5 << 140;
        // A fixed count replaces both the number of items and the screen limit: (5 + 2) * 20 =
        // 140, though the list holds one item and just 10 are left below.
        QTest::newRow("fixed count 5 past the screen") << 1 << 990 << 5 << 140;
        QTest::newRow("fixed count raised to 2") << 50 << 300 << 1 << 80;
        // A count of 0 takes the number of items with no limit at all: (200 + 2) * 20 = 4040, far
        // more than the screen.
        QTest::newRow("count 0: no screen limit") << 200 << 300 << 0 << 4040;
    }

    void listHeight()
    {
        QFETCH(int, items);
        QFETCH(int, top);
        QFETCH(int, visible);
        // The control's bottom is passed as top + 20, so the space below is 980 - top. QTEST
        // compares the result with the "expected" column of the current row.
        QTEST(DropdownListHeight(items, 20, top, top + 20, 1000, visible), "expected");
    }

    // With an item height of 0 there is no whole item to measure by, and the result is 0 whatever
    // the number of items and the space.
    void listHeightWithoutItemHeight() { QCOMPARE(DropdownListHeight(200, 0, 300, 320, 1000, -1), 0); }

    void popupSizedAndReachesWindowEdge()
    {
        CResultsStore store;
        QWidget window;
        window.setGeometry(100, 50, 600, 400);
        auto* combo = new CErrorSummaryCombo(store, &window);
        combo->setGeometry(20, 10, 150, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        combo->ResetWithHeader();
        // Eight different texts and the header make nine rows, the 9 in the height checked below.
        // Equal texts would fall together into one item.
        for (int i = 0; i < 8; ++i)
            combo->AddMessage(Message(qPrintable(QStringLiteral("Warning: %1").arg(i))), Kind::Warning);
        combo->showPopup();
        QWidget* popup = combo->view()->window();
        QVERIFY(popup->isVisible());
        const QPoint left = combo->mapToGlobal(QPoint(0, 0));
        QCOMPARE(popup->geometry().left(), left.x());
        // QRect::right() is the last column inside the rectangle, hence width() - 1. The popup is
        // wider than the combo's 150, as it runs from the combo's left edge to the window's right
        // edge.
        QCOMPARE(popup->geometry().right(), window.mapToGlobal(QPoint(window.width() - 1, 0)).x());
        const int itemHeight = combo->view()->sizeHintForRow(0);
        // The computed height counts the closed field as well, so the popup itself is that height
        // less the combo's own.
        QCOMPARE(popup->height(), (9 + 2) * itemHeight - combo->height());
        QCOMPARE(popup->geometry().top(), left.y() + combo->height());
        combo->hidePopup();
    }

    void oneItemPerText()
    {
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        combo.ResetWithHeader();
        const int first = combo.AddMessage(Message("Warning: x", 3, 1), Kind::Warning);
        QCOMPARE(combo.AddMessage(Message("Warning: x", 9, 4), Kind::Warning), first);
        QCOMPARE(combo.AddMessage(Message("Warning: x", 12, 7), Kind::Warning), first);
        QCOMPARE(Items(combo), (QStringList{"0 " + Header, "4 Warning: x"}));
        // Adding messages leaves the header selected, so the closed field goes on showing it while
        // results come in.
        QCOMPARE(combo.currentIndex(), 0);
        QCOMPARE(combo.SelectedText(), Header);
        QCOMPARE(combo.SelectedKind(), 0);
    }

    void firstTextAndImageKept()
    {
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        combo.ResetWithHeader();
        const int index = combo.AddMessage(Message("Error: a"), Kind::Error);
        // A text that differs only in case finds the item that is there, and that item keeps both
        // its spelling and its kind: it stays "Error: a" with 5, not 3.
        QCOMPARE(combo.AddMessage(Message("error: A"), Kind::Info), index);
        QCOMPARE(Items(combo), (QStringList{"0 " + Header, "5 Error: a"}));
    }

    // Once a text's item has gone or changed it is added again as any new text is.
    void aTextMetBeforeComesBackAfterItsItemGoes()
    {
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        combo.ResetWithHeader();
        combo.AddMessage(Message("Warning: x"), Kind::Warning);
        // This spelling is dropped because the item exists. Once the item is removed below, the
        // same call adds it with its own spelling and kind, so nothing of the earlier meeting may
        // be remembered.
        combo.AddMessage(Message("warning: X"), Kind::Info);
        QCOMPARE(Items(combo), (QStringList{"0 " + Header, "4 Warning: x"}));
        QVERIFY(combo.RemoveText(QStringLiteral("WARNING: x")));
        combo.AddMessage(Message("warning: X"), Kind::Info);
        QCOMPARE(Items(combo), (QStringList{"0 " + Header, "3 warning: X"}));
        // Replacing changes text and kind in one step. After the reset the text must be taken as
        // new again, with the kind given then: 5, not the 4 set here.
        QVERIFY(combo.ReplaceText(QStringLiteral("warning: X"), QStringLiteral("Warning: x"), Kind::Warning));
        combo.ResetWithHeader();
        combo.AddMessage(Message("Warning: x"), Kind::Error);
        QCOMPARE(Items(combo), (QStringList{"0 " + Header, "5 Warning: x"}));
    }

    void sortedWithoutRegardToCase()
    {
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        // An empty combo has no selection, which is reported as kind -1 and an empty text. The
        // header differs from that by its kind 0.
        QCOMPARE(combo.SelectedKind(), -1);
        QCOMPARE(combo.SelectedText(), QString());
        QCOMPARE(combo.AddMessage(Message("Warning: b"), Kind::Warning), 0);
        QCOMPARE(combo.AddMessage(Message("info: a"), Kind::Info), 0);
        QCOMPARE(combo.AddMessage(Message("Error: c"), Kind::Error), 0);
        // Lands between "info: a" in row 1 and "Warning: b", which moves to row 3. Sorting by
        // character code would put "info: a" last, since lower case letters follow the capitals
        // there.
        QCOMPARE(combo.AddMessage(Message("Warning: A"), Kind::Warning), 2);
        QCOMPARE(Items(combo), (QStringList{"5 Error: c", "3 info: a", "4 Warning: A", "4 Warning: b"}));
        // A later header sorts first.
        CTidyMessage header;
        header.Text = Header;
        QCOMPARE(combo.AddMessage(header, Kind::None), 0);

        // The reset also drops a header that was added as a message, so exactly one is left.
        combo.ResetWithHeader();
        QCOMPARE(Items(combo), QStringList{"0 " + Header});
    }

    // A text equal to an item but for case is that item, wherever it stands.
    void addFindsItsPlace_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("into none") << QStringList{} << "b" << 0 << true;
        QTest::newRow("before the first") << QStringList{"b", "c"} << "a" << 0 << true;
        QTest::newRow("after the last") << QStringList{"b", "c"} << "d" << 2 << true;
        // "C" goes between "b" and "d" only when case is ignored; by character code it would come
        // before both.
        QTest::newRow("between") << QStringList{"b", "d"} << "C" << 1 << true;
        QTest::newRow("the first in other case") << QStringList{"b", "c"} << "B" << 0 << false;
        QTest::newRow("the last in other case") << QStringList{"B", "c"} << "C" << 1 << false;
        QTest::newRow("lower case of upper") << QStringList{"A", "B"} << "b" << 1 << false;
        QTest::newRow("the same text") << QStringList{"a", "b", "c"} << "b" << 1 << false;
        QTest::newRow("empty text") << QStringList{"a"} << "" << 0 << true;
    }

    void addFindsItsPlace()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, added);
        QFETCH(int, index);
        QFETCH(bool, isNew);
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        // The texts in the table are already sorted, so row i of the combo is present[i]. The
        // check of the item's text below relies on that.
        for (const QString& text : present) {
            CTidyMessage message;
            message.Text = text;
            combo.AddMessage(message, Kind::Warning);
        }
        CTidyMessage message;
        message.Text = added;
        QCOMPARE(combo.AddMessage(message, Kind::Warning), index);
        QCOMPARE(combo.count(), present.size() + (isNew ? 1 : 0));
        // A new text is found as it was given, while a match keeps the spelling that was there:
        // adding "B" to b, c leaves "b" in row 0.
        QCOMPARE(combo.itemText(index), isNew ? added : present[index]);
        // Removing goes by the same search.
        QVERIFY(combo.RemoveText(added.toUpper()));
        // A new item is taken out again, which gives the starting count. A match takes one of the
        // original items away, so "B" on b, c leaves 1.
        QCOMPARE(combo.count(), present.size() - (isNew ? 0 : 1));
    }

    void removeText()
    {
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        combo.ResetWithHeader();
        combo.AddMessage(Message("Warning: a"), Kind::Warning);
        combo.AddMessage(Message("Error: b"), Kind::Error);
        // Selects the item about to go: the rows are the header, "Error: b" and "Warning: a".
        // Removing it must bring the selection back to the header.
        combo.setCurrentIndex(2);
        QVERIFY(combo.RemoveText("warning: A"));
        QCOMPARE(Items(combo), (QStringList{"0 " + Header, "5 Error: b"}));
        QCOMPARE(combo.currentIndex(), 0);
        combo.setCurrentIndex(1);
        // The text is already gone, so the call returns false and the list stays as it is, yet the
        // selection still goes back to item 0.
        QVERIFY(!combo.RemoveText("Warning: a"));
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.currentIndex(), 0);
    }

    void closingSelectsItemZero_data()
    {
        QTest::addColumn<bool>("withHeader");
        QTest::addColumn<bool>("byHidePopup");
        QTest::newRow("header, hidePopup") << true << true;
        QTest::newRow("header, list hidden by a click outside") << true << false;
        QTest::newRow("no header: first message") << false << true;
    }

    void closingSelectsItemZero()
    {
        QFETCH(bool, withHeader);
        QFETCH(bool, byHidePopup);
        CResultsStore store;
        QWidget window;
        auto* combo = new CErrorSummaryCombo(store, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (withHeader)
            combo->ResetWithHeader();
        combo->AddMessage(Message("Warning: b"), Kind::Warning);
        combo->AddMessage(Message("Info: a"), Kind::Info);
        combo->showPopup();
        // Moves the selection off item 0 while the list is open; otherwise the check at the end
        // would hold without any reset.
        combo->setCurrentIndex(combo->count() - 1);
        if (byHidePopup)
            combo->hidePopup();
        else
            combo->view()->window()->hide();
        QCOMPARE(combo->currentIndex(), 0);
        // Item 0 is simply the first in sorted order. Without a header that is "Info: a", which
        // comes before "Warning: b" though it was added later.
        QCOMPARE(combo->SelectedText(), withHeader ? Header : QStringLiteral("Info: a"));
    }

    // The toolkit closes the list first and only then selects the picked item.
    void pickingInListShowsItemZero_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("Return key") << false;
        QTest::newRow("click on the item") << true;
    }

    void pickingInListShowsItemZero()
    {
        QFETCH(bool, byClick);
        CShownSummary shown;
        CErrorSummaryCombo* combo = shown.combo;
        QAbstractItemView* list = shown.OpenList();
        QVERIFY(list);
        const QModelIndex last = list->model()->index(combo->count() - 1, 0);
        // Marks the row in the list alone, leaving the combo's own index as it is. The Return key
        // picks the row marked here.
        list->setCurrentIndex(last);
        if (byClick) {
            QTest::qWait(QApplication::doubleClickInterval() + 50); // a release that quick is ignored
            // Mouse events of an item view go to its viewport, and visualRect() is in the
            // viewport's coordinates, so the point needs no conversion.
            const QPoint at = list->visualRect(last).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(list, Qt::Key_Return);
        }
        QTRY_VERIFY(!list->window()->isVisible());
        // Runs what closing the list may have left in the queue, so the index is read after the
        // pick has been dealt with.
        QCoreApplication::processEvents();
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->SelectedText(), Header);
    }

    void rightButtonMenu()
    {
        CResultsStore store;
        QWidget window;
        auto* combo = new CScriptedSummaryCombo(store);
        auto* layout = new QVBoxLayout(&window);
        // Adding to the window's layout makes the window the combo's parent, so the window deletes
        // it before the store goes.
        layout->addWidget(combo);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy commands(combo, &CErrorSummaryCombo::summaryCommand);

        QTest::mouseClick(combo, Qt::RightButton); // empty: no selection
        combo->ResetWithHeader();
        combo->AddMessage(Message("Warning: a"), Kind::Warning);
        QTest::mouseClick(combo, Qt::RightButton); // the header
        // Covers both clicks above: neither an empty combo nor the header offers a menu.
        QCOMPARE(combo->m_MenusShown, 0);
        QVERIFY(!combo->view()->isVisible()); // the press was not passed on

        combo->setCurrentIndex(1);
        QTest::mouseClick(combo, Qt::RightButton);
        QCOMPARE(combo->m_MenusShown, 1);
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.at(0).at(0).toInt(), int(Cmd::SummaryIgnoreError));
        QVERIFY(!combo->view()->isVisible());

        // The menu is still shown, so its count goes up to 2, but the 0 is not sent on and the spy
        // stays at one command.
        combo->m_Pick = 0; // menu dismissed
        QTest::mouseClick(combo, Qt::RightButton);
        QCOMPARE(combo->m_MenusShown, 2);
        QCOMPARE(commands.size(), 1);
    }

    // The list's entries are where a person right-clicks: the popup opens for the entry
    // under the pointer, and the closed field shows item 0 again afterwards.
    void rightClickOnAnEntryOfTheOpenList_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("menus");
        QTest::newRow("a message") << 2 << 1;
        QTest::newRow("the header") << 0 << 0;
        QTest::newRow("the header of what the profile left out") << 3 << 0;
    }

    void rightClickOnAnEntryOfTheOpenList()
    {
        QFETCH(int, row);
        CShownSummary shown;
        CScriptedSummaryCombo* combo = shown.combo;
        CFileResults allowed;
        allowed.Add(Message("Warning: p", 1, 1), Kind::Warning);
        // Flags the message just added as one for the HTML profile. Setting these results gives
        // the summary a second header in row 3, after the three rows that were there.
        allowed.MarkLast(MessageFlag::Profile);
        shown.store.SetFileResults(shown.store.AddFilePath(QStringLiteral("/s/p.htm")), allowed);
        QCOMPARE(combo->itemText(3), QString::fromUtf8(Str::SummaryLeftOutHeader));
        QStringList chosenFor;
        // Text and kind are read while the signal is being sent. Afterwards item 0 is selected
        // again, and the entry the command was meant for could no longer be told.
        connect(combo, &CErrorSummaryCombo::summaryCommand, combo,
                [&] { chosenFor << combo->SelectedText() + u' ' + QString::number(combo->SelectedKind()); });
        QAbstractItemView* list = shown.OpenList();
        QVERIFY(list);
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
        QTRY_VERIFY(!list->window()->isVisible());
        QFETCH(int, menus);
        QTRY_COMPARE(combo->m_MenusShown, menus);
        // With 0 menus expected the check above passes at once. Should a menu still come from the
        // queue, its command would turn up in chosenFor.
        QCoreApplication::processEvents();
        QCOMPARE(chosenFor, menus > 0 ? QStringList{"Warning: b 4"} : QStringList());
        QCOMPARE(combo->currentIndex(), 0);
    }

    void painting_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("background"); // QPalette::ColorRole
        QTest::addColumn<bool>("drawn");
        const int enabled = QStyle::State_Enabled;
        QTest::newRow("plain") << enabled << int(QPalette::Base) << true;
        QTest::newRow("selected") << (enabled | int(QStyle::State_Selected)) << int(QPalette::Highlight)
                                  << true;
        QTest::newRow("disabled: background only") << int(QStyle::State_None) << int(QPalette::Base) << false;
    }

    void painting()
    {
        QFETCH(int, state);
        QFETCH(int, background);
        QFETCH(bool, drawn);
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        combo.AddMessage(Message("Error: WWWWWWWW"), Kind::Error);
        CErrorSummaryDelegate delegate;
        QStyleOptionViewItem option;
        // Brings the combo's font and palette into the option. It also sets state and rect, so the
        // test's own values have to be assigned after it.
        option.initFrom(&combo);
        option.state = QStyle::State(state);
        const QModelIndex index = combo.model()->index(0, 0);
        option.rect = QRect(QPoint(0, 0), QSize(300, delegate.sizeHint(option, index).height()));
        // The row is as high as the taller of the 16 pixel image and the font, so neither is cut
        // off.
        QCOMPARE(option.rect.height(), std::max(16, option.fontMetrics.height()));

        QImage image(option.rect.size(), QImage::Format_ARGB32);
        // Starts from transparent, so a pixel the delegate leaves alone cannot pass for the
        // background colour.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            delegate.paint(&painter, option, index);
        }
        const QRgb fill = option.palette.color(QPalette::ColorRole(background)).rgba();
        // The bottom right pixel lies clear of image and text, so it shows the plain background
        // and proves the fill reaches the corner.
        QCOMPARE(image.pixel(299, option.rect.height() - 1), fill);
        auto differs = [&](int fromX, int toX) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = fromX; x < toX; ++x)
                    if (image.pixel(x, y) != fill)
                        return true;
            return false;
        };
        // The text starts one space after the image's 16 pixels. The wide letters of the message
        // make sure that something is drawn in the 40 columns tested from here.
        const int textLeft = 16 + option.fontMetrics.horizontalAdvance(u' ');
        QCOMPARE(differs(0, 16), drawn);                   // the image
        QCOMPARE(differs(textLeft, textLeft + 40), drawn); // the text
    }

    // The counts beside each item follow what is shown: filters, Ignore All and the HTML profile
    // change them at once, and the model tells the list so; the header has none.
    void countsFollowTheShownMessages()
    {
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        const QAbstractItemModel& model = *combo.model();
        QSignalSpy told(&model, &QAbstractItemModel::dataChanged);
        combo.ResetWithHeader();
        const CResultNode a = store.AddFilePath(QStringLiteral("/s/a.htm"));
        const CResultNode b = store.AddFilePath(QStringLiteral("/s/b.htm"));
        CFileResults first;
        first.Add(Message("Warning: x", 1, 1), Kind::Warning);
        first.Add(Message("Warning: x", 2, 1), Kind::Warning);
        first.Add(Message("Warning: p", 3, 1), Kind::Warning);
        first.MarkLast(MessageFlag::Profile);
        store.SetFileResults(a, first);
        CFileResults second;
        // Counts toward the item "Warning: x" despite its case, which makes 3 messages in 2 files.
        second.Add(Message("warning: X", 1, 1), Kind::Warning);
        second.Add(Message("Info: y", 2, 1), Kind::Info);
        store.SetFileResults(b, second);
        // Looks the row up on each call, since rows move as items are added. A negative row means
        // the text has no item.
        const auto counts = [&](const char* text) {
            const int row = store.Summary().RowOf(QString::fromUtf8(text));
            return row < 0 ? QStringLiteral("no item")
                           : CErrorSummaryDelegate::CountText(model.index(row, 0));
        };
        QCOMPARE(CErrorSummaryDelegate::CountText(model.index(0, 0)), QString());
        QCOMPARE(counts("Warning: x"), QStringLiteral("3 in 2 files"));
        QCOMPARE(counts("Info: y"), QStringLiteral("1 in 1 file"));
        // While the profile is in use, a message flagged for it is not shown and has not been
        // given an item either.
        QCOMPARE(counts("Warning: p"), QStringLiteral("no item"));

        told.clear();
        store.SetFilters(CFilterList(), true); // nothing changes: nothing told
        CFilterList filters;
        // The filter heeds case where the summary does not: it hides the two "Warning: x" of the
        // first file and leaves "warning: X" of the second.
        filters.Add(QStringLiteral("Warning: x"), 1);
        store.SetFilters(filters, true);
        QCOMPARE(counts("Warning: x"), QStringLiteral("1 in 1 file")); // "warning: X" is another text
        // Waits, because the model may report the change only once control is back in the event
        // loop.
        QTRY_VERIFY(!told.isEmpty());
        QVERIFY(told.last().at(2).value<QList<int>>().contains(SummaryMessagesRole));

        store.IgnoreText(QStringLiteral("warning: X"));
        QCOMPARE(counts("Warning: x"), QStringLiteral("none shown")); // kept until the next Tidy All
        // Switching the filters off brings back the two messages of the first file. The one
        // ignored in the second stays out, hence 2 and not 3.
        store.SetFilters(filters, false);
        QCOMPARE(counts("Warning: x"), QStringLiteral("2 in 1 file"));

        store.SetUseProfile(false);
        QCOMPARE(counts("Warning: p"), QStringLiteral("1 in 1 file"));
        store.SetUseProfile(true);
        // Unlike at the start, the text now has an item, made while the profile was off. It stays
        // with nothing to count instead of going away.
        QCOMPARE(counts("Warning: p"), QStringLiteral("none shown"));
    }

    // The list shows the counts: an item as wide as its text and counts, and a long text
    // cut before them rather than over them.
    void countsShownBesideTheText()
    {
        CResultsStore store;
        CErrorSummaryCombo combo(store);
        const QString longText = QStringLiteral("Error: ") + QString(80, u'W');
        combo.AddMessage(Message("Error: short"), Kind::Error);
        CTidyMessage longMessage;
        longMessage.Text = longText;
        combo.AddMessage(longMessage, Kind::Error);
        CErrorSummaryDelegate delegate;
        QStyleOptionViewItem option;
        option.initFrom(&combo);
        option.state = QStyle::State_Enabled;
        const QModelIndex shortItem = combo.model()->index(store.Summary().RowOf("Error: short"), 0);
        const QFontMetrics& metrics = option.fontMetrics;
        // These texts were added to the combo and not through results in the store, so there is
        // nothing to count.
        QCOMPARE(CErrorSummaryDelegate::CountText(shortItem), QStringLiteral("none shown"));
        QVERIFY(delegate.sizeHint(option, shortItem).width() >
                16 + metrics.horizontalAdvance(QStringLiteral(" Error: short none shown")));

        const QModelIndex longItem = combo.model()->index(store.Summary().RowOf(longText), 0);
        // The model keeps the whole text; shortening is left to painting, so the lookup by text
        // still works.
        QCOMPARE(longItem.data().toString(), longText);
        option.rect = QRect(0, 0, 300, delegate.sizeHint(option, longItem).height());
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            delegate.paint(&painter, option, longItem);
        }
        // Between the cut text and the counts a gap of background stays.
        const int countLeft =
            300 - metrics.horizontalAdvance(u' ') - metrics.horizontalAdvance(QStringLiteral("none shown"));
        const QRgb fill = option.palette.color(QPalette::Base).rgba();
        bool gap = true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = countLeft - metrics.horizontalAdvance(u' '); x < countLeft - 1; ++x)
                gap = gap && image.pixel(x, y) == fill;
        QVERIFY(gap);
    }
};

// Widgets need a QApplication, which this macro creates. The .moc file is included after it
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestErrorSummary)
#include "tst_errorsummary.moc"
