// SPDX-License-Identifier: MIT
#include "dialogs/FiltersDialog.h"
#include "dialogs/FiltersGrowth.h"
#include "filters/FilterList.h"
#include "tests/support/FilterEntries.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Gives the rows in the same "flag,text" form that Fill takes and FilterEntries returns, so dialog
// and list can be compared with the same literals. Only a fully checked row counts as 1.
QStringList Shown(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << QString(list.item(i)->checkState() == Qt::Checked ? "1," : "0,") + list.item(i)->text();
    return items;
}

// The first character is the flag and mid(2) skips it and the comma, so "1,b" adds "b" enabled. An
// entry that starts with anything but 1 is added disabled.
void Fill(CFilterList& list, const QStringList& entries)
{
    for (const QString& entry : entries)
        list.Add(entry.mid(2), entry.startsWith(u'1') ? 1 : 0);
}

// Asks the widget's own style, since the title bar height varies between styles and a widget's
// height() leaves it out.
int Caption(const QWidget& widget)
{
    return widget.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &widget);
}
} // namespace

// Lets QTest::addColumn and QFETCH carry the struct in a QVariant. It has to stand at global
// scope, ahead of the growthRule tests.
Q_DECLARE_METATYPE(CFiltersGrowth)

class TestFiltersDialog : public QObject
{
    Q_OBJECT
private slots:
    // The entries go in unsorted so that a sorted result can only come from the dialog. Flags must
    // travel with their texts: b is first and enabled on the way in, third and still enabled on
    // the way out.
    void okRebuildsInSortedOrder()
    {
        CFilterList filters;
        Fill(filters, {"1,b", "0,A", "1,c", "0,a"});
        CFiltersDialog dialog(filters, nullptr);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Filters"));
        QCOMPARE(Shown(*dialog.CheckList()), (QStringList{"0,A", "0,a", "1,b", "1,c"}));
        QCOMPARE(FilterEntries(filters), (QStringList{"1,b", "0,A", "1,c", "0,a"})); // nothing before OK
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(FilterEntries(filters), (QStringList{"0,A", "0,a", "1,b", "1,c"}));

        // The next save writes the new order.
        QTemporaryDir dir;
        QString name = dir.filePath("f.flt");
        CScriptedPrompts prompts;
        QVERIFY(filters.SaveFile(name, prompts));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file was opened without QIODevice::Text, so the carriage returns are compared as
        // written. The last entry ends in CR LF too.
        QCOMPARE(file.readAll(), QByteArray("0,A\r\n0,a\r\n1,b\r\n1,c\r\n"));
    }

    void editsAreAppliedOnOk()
    {
        CFilterList filters;
        Fill(filters, {"1,b", "0,A", "1,c"});
        CFiltersDialog dialog(filters, nullptr);
        dialog.show();
        // Rows follow the sorted view A, b, c and not the order of Fill, where b came first. Once
        // b is gone, c moves up to row 1, which is why item(1) is c below.
        dialog.CheckList()->setCurrentRow(1); // b
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        dialog.CheckList()->item(0)->setCheckState(Qt::Checked);   // A
        dialog.CheckList()->item(1)->setCheckState(Qt::Unchecked); // c
        // Calls accept() without the button, so the edits must be applied by accepting itself and
        // not just by a click on OK.
        dialog.accept();
        QCOMPARE(FilterEntries(filters), (QStringList{"1,A", "0,c"}));
    }

    // A text the file lists twice, disabled both times, is shown twice and stays so on OK:
    // no entry is merged into another and none becomes enabled.
    void okKeepsEachEntrysFlag()
    {
        CTempFiles files;
        QString name = files.Write("Filters.flt", "1,b\r\n0,a\r\n0,a\r\n");
        CFilterList filters;
        CScriptedPrompts prompts;
        QVERIFY(filters.LoadFile(name, prompts));
        CFiltersDialog dialog(filters, nullptr);
        dialog.show();
        QCOMPARE(Shown(*dialog.CheckList()), (QStringList{"0,a", "0,a", "1,b"}));
        dialog.accept();
        QCOMPARE(FilterEntries(filters), (QStringList{"0,a", "0,a", "1,b"}));
        // Would fail if either copy of "a" had come back enabled, as a disabled entry filters
        // nothing.
        QVERIFY(!filters.IsFiltered("a"));
        QVERIFY(filters.IsFiltered("b"));
    }

    void cancelLeavesListAsItWas_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Escape key") << "escape";
        QTest::newRow("close box") << "close";
        QTest::newRow("reject") << "reject";
    }

    // Makes the same edits for each row of the table, then leaves the dialog in the way that row
    // names. The four entries must come back in their first order with their first flags.
    void cancelLeavesListAsItWas()
    {
        QFETCH(QString, how);
        CFilterList filters;
        Fill(filters, {"1,b", "0,A", "1,c", "1,d"});
        CFiltersDialog dialog(filters, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget* list = dialog.CheckList();
        // The view starts as A, b, c, d. Deleting row 0 leaves b, c, d, so row 2 is then d; b and
        // c remain. Unchecking b gives Enable All something to turn back on.
        list->setCurrentRow(0);
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        list->setCurrentRow(2);
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        list->item(0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dialog.EnableAllButton(), Qt::LeftButton);
        // Proves that the edits did reach the view; without this the final comparison could pass
        // because nothing had been changed.
        QCOMPARE(Shown(*list), (QStringList{"1,b", "1,c"}));
        // Any value of "how" not named here ends in reject(), so a new table row needs a branch of
        // its own.
        if (how == "button")
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (how == "close")
            dialog.close();
        else
            dialog.reject();
        // The result alone would not show that the dialog closed, because a QDialog's result is
        // already Rejected before it finishes.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(FilterEntries(filters), (QStringList{"1,b", "0,A", "1,c", "1,d"}));
    }

    void buttonsFollowContentAndSelection()
    {
        CFilterList empty;
        {
            // Starts with no filters: there is nothing to enable, disable or delete, and accepting
            // must leave the list empty.
            CFiltersDialog dialog(empty, nullptr);
            dialog.show();
            QVERIFY(!dialog.EnableAllButton()->isEnabled());
            QVERIFY(!dialog.DisableAllButton()->isEnabled());
            QVERIFY(!dialog.DeleteButton()->isEnabled());
            QVERIFY(dialog.OkButton()->isDefault());
            dialog.accept();
            QCOMPARE(empty.Count(), 0);
        }

        CFilterList filters;
        Fill(filters, {"1,x", "0,y"});
        CFiltersDialog dialog(filters, nullptr);
        dialog.show();
        QVERIFY(dialog.EnableAllButton()->isEnabled());
        QVERIFY(dialog.DisableAllButton()->isEnabled());
        // Rows exist but none is selected at opening, so Delete stays off until the click below.
        QVERIFY(!dialog.DeleteButton()->isEnabled());
        QListWidget* list = dialog.CheckList();
        // visualItemRect is in viewport coordinates and an item view takes its mouse input there,
        // so the click goes to the viewport and not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(dialog.DeleteButton()->isEnabled());

        QTest::mouseClick(dialog.DisableAllButton(), Qt::LeftButton);
        QCOMPARE(Shown(*list), (QStringList{"0,x", "0,y"}));
        QCOMPARE(list->currentRow(), 1); // the selection stays
        QTest::mouseClick(dialog.EnableAllButton(), Qt::LeftButton);
        QCOMPARE(Shown(*list), (QStringList{"1,x", "1,y"}));

        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        QCOMPARE(Shown(*list), QStringList{"1,x"});
        // Deleting does not pass the selection on to the remaining row, so a row has to be picked
        // again before the next delete.
        QVERIFY(!dialog.DeleteButton()->isEnabled());
        list->setCurrentRow(0);
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        QCOMPARE(list->count(), 0);
        QVERIFY(!dialog.EnableAllButton()->isEnabled());
        QVERIFY(!dialog.DisableAllButton()->isEnabled());
        QVERIFY(!dialog.DeleteButton()->isEnabled());
        dialog.accept();
        QCOMPARE(filters.Count(), 0);
    }

    void growthRule_data()
    {
        // widest text, blank, scroll bar, frame; items, item height, list client height,
        // list top, caption; current size; screen
        QTest::addColumn<CFiltersGrowth>("growth");
        QTest::addColumn<QSize>("current");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1000, 800);
        // Only the three values that the cases vary are parameters. The rest are fixed, so each
        // expected rectangle can be worked out by hand from the two formulas below.
        auto growth = [](int widest, int items, int clientHeight) {
            CFiltersGrowth g;
            g.m_WidestText = widest;
            g.m_BlankWidth = 4;
            g.m_ScrollBarExtent = 16;
            g.m_FrameWidth = 2;
            g.m_BorderWidth = 1;
            g.m_ItemCount = items;
            g.m_ItemHeight = 20;
            g.m_ListClientHeight = clientHeight;
            g.m_ListTop = 60;
            g.m_CaptionHeight = 24;
            return g;
        };
        // W = widest + 4 + 32 + 6; T = (items + 1) * 20 + 60 + 24 + 4
        QTest::newRow("fits: first size, centred")
            << growth(100, 3, 80) << QSize(300, 400) << screen << QRect(350, 200, 300, 400);
        // W = 458 + 42 = 500, and x = (1000 - 500) / 2 = 250. The rows need (3 + 1) * 20 = 80,
        // which the client height just covers, so the height stays 400.
        QTest::newRow("wider text grows the width")
            << growth(458, 3, 80) << QSize(300, 400) << screen << QRect(250, 200, 500, 400);
        // W = 5042 is cut to the screen's 1000, which puts x at 0.
        QTest::newRow("text wider than the screen")
            << growth(5000, 3, 80) << QSize(300, 400) << screen << QRect(0, 200, 1000, 400);
        // (19 + 1) * 20 = 400 equals the client height, and equal is enough. W = 52 is below the
        // current 300, so the width stays as well.
        QTest::newRow("client just tall enough keeps the height")
            << growth(10, 19, 400) << QSize(300, 400) << screen << QRect(350, 200, 300, 400);
        // 21 * 20 = 420 exceeds 400, so T = 420 + 88 = 508 and y = (800 - 508) / 2 = 146.
        QTest::newRow("one row short grows")
            << growth(10, 20, 400) << QSize(300, 400) << screen << QRect(350, 146, 300, 508);
        // T = 501 * 20 + 88 = 10108 is cut to the screen's 800, which puts y at 0.
        QTest::newRow("more rows than the screen holds")
            << growth(10, 500, 400) << QSize(300, 400) << screen << QRect(350, 0, 300, 800);
        // T = 508 is less than the current 900. The screen limits growth, not the size already
        // there, so centring gives negative positions: (1000 - 1200) / 2 = -100 and (800 - 900) /
        // 2 = -50.
        QTest::newRow("never shrinks a larger dialog")
            << growth(10, 20, 100) << QSize(1200, 900) << screen << QRect(-100, -50, 1200, 900);
        // (1000 - 301) / 2 drops to 349, plus the screen's left 100 is 449; (800 - 401) / 2 drops
        // to 199, plus its top 50 is 249.
        QTest::newRow("remainder dropped, screen offset")
            << growth(10, 3, 80) << QSize(301, 401) << QRect(100, 50, 1000, 800) << QRect(449, 249, 301, 401);
    }

    void growthRule()
    {
        QFETCH(CFiltersGrowth, growth);
        QFETCH(QSize, current);
        QFETCH(QRect, screen);
        QTEST(growth.Apply(current, screen), "expected");
    }

    // The two flags tell which dimension should reach the screen's; the other one must keep the
    // first size.
    void growsAtOpening_data()
    {
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("screenWide");
        QTest::addColumn<bool>("screenTall");
        QTest::newRow("few short filters keep the first size") << 5 << 3 << false << false;
        QTest::newRow("a text wider than the screen") << 2000 << 1 << true << false;
        QTest::newRow("more filters than fit on the screen") << 5 << 400 << false << true;
    }

    void growsAtOpening()
    {
        QFETCH(int, textLength);
        QFETCH(int, items);
        CFilterList none;
        // An empty list gives nothing to grow for, so this dialog supplies the first size to
        // compare with, whatever the style and font.
        CFiltersDialog plain(none, nullptr);
        const QSize firstSize = plain.size();

        CFilterList filters;
        for (int i = 0; i < items; ++i)
            filters.Add(QString::number(i) + QString(textLength, u'W'), 1);
        CFiltersDialog dialog(filters, nullptr);
        // Size and position are read before show(), so the constructor must already have set them.
        const QRect screen = dialog.screen()->availableGeometry();
        const int caption = Caption(dialog);
        QFETCH(bool, screenWide);
        QFETCH(bool, screenTall);
        QCOMPARE(dialog.width(), screenWide ? screen.width() : firstSize.width());
        // The title bar counts towards the screen height: a full dialog's own height is the
        // screen's less the caption.
        QCOMPARE(dialog.height() + caption, screenTall ? screen.height() : firstSize.height() + caption);
        QVERIFY(dialog.width() >= firstSize.width());
        QVERIFY(dialog.height() >= firstSize.height());
        QCOMPARE(dialog.x(), screen.left() + (screen.width() - dialog.width()) / 2);
        // Centring covers the caption too. With a caption of 24 and a height of 376 on an 800
        // screen, the caption starts at 200 and y is 224.
        QCOMPARE(dialog.y() - caption, screen.top() + (screen.height() - dialog.height() - caption) / 2);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // QRect::right() is left + width - 1, so this means that the list reaches the dialog's
        // edge exactly; the same goes for bottom().
        QCOMPARE(dialog.CheckList()->geometry().right(), dialog.width() - 1);
        QCOMPARE(dialog.CheckList()->geometry().bottom(), dialog.height() - 1);
        if (screenTall)
            QVERIFY(dialog.CheckList()->verticalScrollBar()->isVisible());
    }

    // The buttons keep their places whatever the size: when the dialog is resized, and
    // when it grows at opening for a long filter.
    void buttonsStayWhereTheyAre()
    {
        auto places = [](const CFiltersDialog& dialog) {
            QList<QRect> rects;
            for (const QPushButton* button :
                 {dialog.EnableAllButton(), dialog.DisableAllButton(), dialog.DeleteButton(),
                  dialog.OkButton(), dialog.CancelButton()})
                rects << button->geometry();
            return rects;
        };
        CFilterList filters;
        Fill(filters, {"1,a"});
        CFiltersDialog dialog(filters, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<QRect> opened = places(dialog);
        for (const QSize size : {QSize(900, 600), dialog.minimumSize(), QSize(500, 700)}) {
            dialog.resize(size);
            // Lets pending resize and layout events run before the geometry is read.
            QApplication::processEvents();
            QCOMPARE(places(dialog), opened);
        }

        CFilterList wide;
        Fill(wide, {"1," + QString(200, u'W')});
        CFiltersDialog grown(wide, nullptr);
        grown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grown));
        // Makes sure the long text really widened the dialog; otherwise the comparison of places
        // would show nothing.
        QVERIFY(grown.width() > dialog.minimumSize().width() + 100);
        QCOMPARE(places(grown), opened);
    }

    void checkListFollowsResizing()
    {
        CFilterList filters;
        Fill(filters, {"1,a"});
        CFiltersDialog dialog(filters, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int top = dialog.CheckList()->geometry().top();
        for (const QSize size : {QSize(600, 500), QSize(350, 300)}) {
            dialog.resize(size);
            QApplication::processEvents();
            // The list keeps its top and takes all the space below it at full width: with a top of
            // 60, a 600 by 500 dialog gives a list of 600 by 440.
            QCOMPARE(dialog.CheckList()->geometry(), QRect(0, top, dialog.width(), dialog.height() - top));
        }
    }
};

QTEST_MAIN(TestFiltersDialog)
#include "tst_filtersdialog.moc"
