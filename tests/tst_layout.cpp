// The main window's geometry: how its controls follow a change of size, the smallest size
// it takes, and the splitter between tree and editor, on the real widgets.
#include "app/ClientArea.h"
#include "app/MainDialog.h"
#include "app/MainLayout.h"
#include "editor/SourceEditor.h"
#include "tests/support/WindowFixture.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {
// The controls' rectangles in the client area's coordinates, as the widgets hold them.
struct Geometry
{
    QSize client;
    QRect progress, marker, summary, nameLine, closeButton, tree, editor, statusLine;

    explicit Geometry(const CMainDialog& w)
        : client(w.ClientArea()->size()), progress(w.Progress()->geometry()),
          marker(w.ModifiedMarker()->geometry()), summary(w.ErrorSummary()->geometry()),
          nameLine(w.NameLine()->geometry()), closeButton(w.CloseButton()->geometry()),
          tree(w.Tree()->geometry()), editor(w.Editor()->geometry()), statusLine(w.StatusLine()->geometry())
    {
    }
    // Right and bottom edges as the first pixel past the control.
    static int Right(const QRect& r) { return r.x() + r.width(); }
    static int Bottom(const QRect& r) { return r.y() + r.height(); }
    int GapMiddle() const { return (Right(tree) + editor.x()) / 2; }
    int MiddleY() const { return tree.y() + tree.height() / 2; }
};

// The rules that hold at any size that leaves the editor some width.
void VerifyRules(const Geometry& g)
{
    QCOMPARE(Geometry::Bottom(g.tree), g.client.height());
    QCOMPARE(Geometry::Right(g.editor), g.client.width());
    QCOMPARE(Geometry::Bottom(g.editor), g.statusLine.y());
    QCOMPARE(Geometry::Bottom(g.statusLine), g.client.height());
    QCOMPARE(g.statusLine.x(), g.editor.x());
    QCOMPARE(g.statusLine.width(), g.editor.width());
    QCOMPARE(Geometry::Right(g.closeButton), g.client.width());
    QCOMPARE(g.nameLine.x(), g.editor.x());
    QCOMPARE(Geometry::Right(g.nameLine), g.closeButton.x());
    QCOMPARE(g.summary.width(), g.tree.width() - g.summary.x());
    QCOMPARE(Geometry::Right(g.progress), g.client.width());
    QVERIFY(Geometry::Right(g.tree) < g.editor.x()); // the gap between them is the splitter
}

struct Fixture : CWindowFixture
{
    int hc = 0;

    Fixture()
    {
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        hc = window().style()->pixelMetric(QStyle::PM_TitleBarHeight);
    }
    QWidget* Client() const { return window().ClientArea(); }
    void Resize(int width, int height)
    {
        window().resize(width, height);
        QCoreApplication::processEvents();
    }
    // The cursor shown at a point of the client area: that of the control under it, which
    // shows its parent's cursor unless it has one of its own.
    Qt::CursorShape CursorAt(const QPoint& p)
    {
        QTest::mouseMove(Client(), p);
        QWidget* under = Client()->childAt(p);
        return (under ? under : Client())->cursor().shape();
    }
};
} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void startsInTheTemplatesArrangement()
    {
        Fixture f;
        const Geometry g(f.window());
        VerifyRules(g);
        // Left column: marker, drop-down and tree; right column: name line, editor, status line.
        QVERIFY(Geometry::Right(g.marker) <= g.summary.x());
        QVERIFY(Geometry::Right(g.summary) <= g.tree.width());
        QVERIFY(Geometry::Bottom(g.summary) <= g.tree.y());
        QVERIFY(Geometry::Bottom(g.nameLine) <= g.editor.y());
        QCOMPARE(g.editor.y(), g.tree.y());
        QVERIFY(g.tree.width() < g.editor.width());
        QVERIFY(f.window().Progress()->isHidden());
    }

    void controlsFollowTheWindowSize_data()
    {
        QTest::addColumn<int>("dw");
        QTest::addColumn<int>("dh");
        QTest::newRow("wider") << 250 << 0;
        QTest::newRow("taller") << 0 << 180;
        QTest::newRow("both") << 120 << 90;
        QTest::newRow("narrower and lower") << -120 << -60;
    }

    void controlsFollowTheWindowSize()
    {
        QFETCH(int, dw);
        QFETCH(int, dh);
        Fixture f;
        const Geometry before(f.window());
        f.Resize(f.window().width() + dw, f.window().height() + dh);
        const Geometry after(f.window());
        QCOMPARE(after.client, before.client + QSize(dw, dh));
        VerifyRules(after);
        // The left column keeps its widths; the right one takes the change.
        QCOMPARE(after.tree.width(), before.tree.width());
        QCOMPARE(after.marker, before.marker);
        QCOMPARE(after.summary, before.summary);
        QCOMPARE(after.tree.height(), before.tree.height() + dh);
        QCOMPARE(after.editor.x(), before.editor.x());
        QCOMPARE(after.editor.width(), before.editor.width() + dw);
        QCOMPARE(after.editor.height(), before.editor.height() + dh);
        QCOMPARE(after.nameLine.width(), before.nameLine.width() + dw);
        QCOMPARE(after.statusLine.width(), before.statusLine.width() + dw);
        QCOMPARE(after.statusLine.height(), before.statusLine.height());
        QCOMPARE(after.closeButton.size(), before.closeButton.size());
        QCOMPARE(after.closeButton.y(), before.closeButton.y());
    }

    void windowHasAMinimumSize()
    {
        Fixture f;
        const Geometry g(f.window());
        const QSize minimum(g.tree.x() + 3 * f.hc, 5 * f.hc);
        QCOMPARE(f.window().minimumSize(), minimum);
        QCOMPARE(f.window().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        f.Resize(1, 1);
        QCOMPARE(f.window().size(), minimum);
        // Narrower than the tree: the tree keeps its width, the editor has none.
        const Geometry narrow(f.window());
        QCOMPARE(narrow.tree.width(), g.tree.width());
        QCOMPARE(narrow.editor.width(), 0);
        QCOMPARE(Geometry::Bottom(narrow.tree), narrow.client.height());
        // Back to a size with room: every rule holds again.
        f.Resize(900, 600);
        VerifyRules(Geometry(f.window()));
    }

    void splitCursorShowsOverTheGapOnly()
    {
        Fixture f;
        const Geometry g(f.window());
        const int gap = g.GapMiddle();
        QCOMPARE(f.CursorAt({gap, g.MiddleY()}), Qt::SplitHCursor);
        // Straight from the gap into the controls beside it: theirs, not the gap's.
        QCOMPARE(f.CursorAt({Geometry::Right(g.tree) - 3, g.MiddleY()}), Qt::ArrowCursor);
        QCOMPARE(f.CursorAt({gap, g.MiddleY()}), Qt::SplitHCursor);
        QVERIFY(f.CursorAt({g.editor.x() + 3, g.MiddleY()}) != Qt::SplitHCursor);
        QCOMPARE(f.CursorAt({gap, g.MiddleY()}), Qt::SplitHCursor);
        QCOMPARE(f.CursorAt({g.nameLine.x() + 5, g.nameLine.y() + 3}), Qt::ArrowCursor);
        // At the gap's x, but level with the tree's top edge or above it.
        QCOMPARE(f.CursorAt({gap, g.tree.y()}), Qt::ArrowCursor);
        QCOMPARE(f.CursorAt({gap, g.tree.y() - 2}), Qt::ArrowCursor);
    }

    void splitterRules()
    {
        // Both vertical bounds are exclusive, the left one of the gap inclusive.
        CMainLayout l;
        l.tree = QRect(2, 40, 100, 200);
        l.editor = QRect(105, 40, 300, 180);
        QVERIFY(l.IsOverSplitter({102, 41}));
        QVERIFY(l.IsOverSplitter({104, 239}));
        QVERIFY(!l.IsOverSplitter({101, 100}));
        QVERIFY(!l.IsOverSplitter({105, 100}));
        QVERIFY(!l.IsOverSplitter({103, 40}));
        QVERIFY(!l.IsOverSplitter({103, 240}));
    }

    // Dragging moves the boundary live, kept three caption heights from either edge.
    void draggingMovesTheBoundary_data()
    {
        QTest::addColumn<int>("to"); // where the pointer goes, as an offset from the gap
        QTest::addColumn<bool>("farLeft");
        QTest::addColumn<bool>("farRight");
        QTest::newRow("right") << 60 << false << false;
        QTest::newRow("left") << -40 << false << false;
        QTest::newRow("past the left edge") << -2000 << true << false;
        QTest::newRow("past the right edge") << 4000 << false << true;
    }

    void draggingMovesTheBoundary()
    {
        QFETCH(int, to);
        QFETCH(bool, farLeft);
        QFETCH(bool, farRight);
        Fixture f;
        f.Resize(900, 600);
        QWidget* client = f.Client();
        const Geometry before(f.window());
        const QPoint press(before.GapMiddle(), before.MiddleY());
        int x = press.x() + to;
        if (farLeft)
            x = 3 * f.hc;
        if (farRight)
            x = before.client.width() - 3 * f.hc;
        const int d = x - press.x();

        QTest::mousePress(client, Qt::LeftButton, {}, press);
        QTest::mouseMove(client, QPoint(press.x() + to / 2, press.y() + 7));
        QTest::mouseMove(client, QPoint(press.x() + to, press.y() + 11));
        const Geometry during(f.window());
        QCOMPARE(during.tree.width(), before.tree.width() + d);
        QCOMPARE(during.tree.x(), before.tree.x());
        QCOMPARE(during.tree.height(), before.tree.height());
        QCOMPARE(during.editor.x(), before.editor.x() + d);
        QCOMPARE(Geometry::Right(during.editor), Geometry::Right(before.editor));
        QCOMPARE(during.editor.height(), before.editor.height());
        VerifyRules(during);
        QCOMPARE(client->cursor().shape(), Qt::SplitHCursor);
        QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(press.x() + to, press.y()));
        // Released over the gap it has followed, or beyond the band, away from it.
        QCOMPARE(client->cursor().shape(), farLeft || farRight ? Qt::ArrowCursor : Qt::SplitHCursor);

        // Released: the pointer moves freely again, the boundary stays.
        QTest::mouseMove(client, QPoint(press.x(), press.y()));
        QCOMPARE(Geometry(f.window()).tree, during.tree);
        // The width set by dragging survives a change of the window's size.
        f.Resize(1000, 700);
        const Geometry resized(f.window());
        QCOMPARE(resized.tree.width(), during.tree.width());
        QCOMPARE(resized.editor.x(), during.editor.x());
        VerifyRules(resized);
    }

    void pressAwayFromTheGapDragsNothing()
    {
        Fixture f;
        const Geometry before(f.window());
        QWidget* client = f.Client();
        const QPoint above(before.GapMiddle(), before.tree.y() - 2);
        QTest::mousePress(client, Qt::LeftButton, {}, above);
        QTest::mouseMove(client, above + QPoint(50, 0));
        QTest::mouseRelease(client, Qt::LeftButton, {}, above + QPoint(50, 0));
        QCOMPARE(Geometry(f.window()).tree, before.tree);
        QCOMPARE(Geometry(f.window()).editor, before.editor);
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
