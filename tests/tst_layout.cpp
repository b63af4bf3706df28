// SPDX-License-Identifier: MIT
// The main window's parts as a person sees them: where they stand, how they follow a change
// of the window's size, the smallest size it takes, and the boundary between tree and editor.
#include "app/MainDialog.h"
#include "app/MainSplitter.h"
#include "editor/SourceEditor.h"
#include "engine/TidyMessage.h"
#include "tests/support/WindowFixture.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {
// The parts' rectangles in the window's client area (below the menu bar).
struct Geometry
{
    QSize client;
    QRect progress, marker, summary, nameLine, closeButton, tree, editor, statusLine;

    explicit Geometry(const CMainDialog& w)
        : client(w.centralWidget()->size()), progress(Of(w, w.Progress())), marker(Of(w, w.ModifiedMarker())),
          summary(Of(w, w.ErrorSummary())), nameLine(Of(w, w.NameLine())),
          closeButton(Of(w, w.CloseButton())), tree(Of(w, w.Tree())), editor(Of(w, w.Editor())),
          statusLine(Of(w, w.StatusLine()))
    {
    }
    static QRect Of(const CMainDialog& w, const QWidget* part)
    {
        return QRect(part->mapTo(w.centralWidget(), QPoint(0, 0)), part->size());
    }
    // Right and bottom edges as the first pixel past the widget.
    static int Right(const QRect& r) { return r.x() + r.width(); }
    static int Bottom(const QRect& r) { return r.y() + r.height(); }
};

// What holds at any size that leaves the editor some width.
void VerifyArrangement(const Geometry& g)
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
    QCOMPARE(g.editor.y(), g.tree.y());
    // Left column: marker, drop-down and tree; the gap between tree and editor is the splitter's.
    QVERIFY(Geometry::Right(g.marker) <= g.summary.x());
    QVERIFY(Geometry::Right(g.summary) <= Geometry::Right(g.tree));
    QVERIFY(Geometry::Bottom(g.summary) <= g.tree.y());
    QVERIFY(Geometry::Bottom(g.nameLine) <= g.editor.y());
    QVERIFY(Geometry::Right(g.tree) < g.editor.x());
}

struct Fixture : CWindowFixture
{
    int hc = 0;

    Fixture()
    {
        // A file in the editor, so that its parts show.
        const QList<CResultNode> nodes = AddFiles({{"a.htm", "<p>x</p>\n"}});
        window().ShowNodeSource(nodes.value(0));
        window().ErrorSummary()->ResetWithHeader();
        CTidyMessage message;
        message.Text = QStringLiteral("Info: x");
        window().ErrorSummary()->AddMessage(message, 3);
        window().UpdateControls();
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        hc = window().style()->pixelMetric(QStyle::PM_TitleBarHeight);
    }
    void Resize(int width, int height)
    {
        window().resize(width, height);
        QTest::qWait(1);
        QCoreApplication::processEvents();
    }
};
} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    // The tree takes somewhat more than a third of the width, as the window's first figures
    // (a tree's side of 120 of 320), the editor the rest.
    void startsInItsArrangement()
    {
        Fixture f;
        const Geometry g(f.window());
        VerifyArrangement(g);
        QVERIFY(!g.editor.isEmpty() && !g.summary.isEmpty() && !g.nameLine.isEmpty());
        const double share = double(Geometry::Right(g.tree)) / g.client.width();
        QVERIFY2(share > 0.35 && share < 0.40, qPrintable(QString::number(share)));
        QVERIFY(f.window().Progress()->isHidden());
    }

    // Work under way shows its progress across the top without moving anything below.
    void progressMovesNothing()
    {
        Fixture f;
        const Geometry before(f.window());
        f.window().Progress()->show();
        f.window().CancelButton()->show();
        QCoreApplication::processEvents();
        const Geometry during(f.window());
        QCOMPARE(during.tree, before.tree);
        QCOMPARE(during.editor, before.editor);
        QCOMPARE(during.summary, before.summary);
        QVERIFY(Geometry::Bottom(during.progress) <= during.summary.y());
        QCOMPARE(Geometry::Right(Geometry::Of(f.window(), f.window().CancelButton())), during.client.width());
    }

    void partsFollowTheWindowSize_data()
    {
        QTest::addColumn<int>("dw");
        QTest::addColumn<int>("dh");
        QTest::newRow("wider") << 250 << 0;
        QTest::newRow("taller") << 0 << 180;
        QTest::newRow("both") << 120 << 90;
        QTest::newRow("narrower and lower") << -120 << -60;
    }

    void partsFollowTheWindowSize()
    {
        QFETCH(int, dw);
        QFETCH(int, dh);
        Fixture f;
        const Geometry before(f.window());
        f.Resize(f.window().width() + dw, f.window().height() + dh);
        const Geometry after(f.window());
        QCOMPARE(after.client, before.client + QSize(dw, dh));
        VerifyArrangement(after);
        // The left column keeps its widths; the right one takes the change.
        QCOMPARE(after.tree.width(), before.tree.width());
        QCOMPARE(after.marker, before.marker);
        QCOMPARE(after.summary, before.summary);
        QCOMPARE(after.tree.height(), before.tree.height() + dh);
        QCOMPARE(after.editor.x(), before.editor.x());
        QCOMPARE(after.editor.width(), before.editor.width() + dw);
        QCOMPARE(after.editor.height(), before.editor.height() + dh);
        QCOMPARE(after.nameLine.width(), before.nameLine.width() + dw);
        QCOMPARE(after.statusLine.height(), before.statusLine.height());
        QCOMPARE(after.closeButton.size(), before.closeButton.size());
    }

    // The smallest window is three caption heights wider than the tree's left edge and five
    // high; narrower than the tree, the tree keeps its width and the editor has none.
    void windowHasAMinimumSize()
    {
        Fixture f;
        const Geometry g(f.window());
        const QSize minimum(g.tree.x() + 3 * f.hc, 5 * f.hc);
        QCOMPARE(f.window().minimumSize(), minimum);
        QCOMPARE(f.window().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        f.Resize(1, 1);
        QCOMPARE(f.window().size(), minimum);
        const Geometry narrow(f.window());
        QCOMPARE(narrow.tree.width(), g.tree.width());
        QVERIFY2(narrow.editor.x() >= narrow.client.width(), "the editor still shows");
        // Back to a size with room: the arrangement holds again, the tree as wide as before.
        f.Resize(900, 600);
        const Geometry again(f.window());
        VerifyArrangement(again);
        QCOMPARE(again.tree.width(), g.tree.width());
    }

    void splitCursorShowsOverTheGapOnly()
    {
        Fixture f;
        QSplitterHandle* handle = f.window().Splitter()->handle(1);
        QCOMPARE(handle->cursor().shape(), Qt::SplitHCursor);
        const Geometry g(f.window());
        const QRect gap = Geometry::Of(f.window(), handle) - handle->contentsMargins();
        QCOMPARE(gap.x(), Geometry::Right(g.tree));
        QCOMPARE(Geometry::Right(gap), g.editor.x());
        QVERIFY(f.window().Tree()->viewport()->cursor().shape() != Qt::SplitHCursor);
        QVERIFY(f.window().Editor()->cursor().shape() != Qt::SplitHCursor);
    }

    // Dragging moves the boundary live, kept three caption heights from either edge; the
    // width it leaves the tree survives a change of the window's size.
    void draggingMovesTheBoundary_data()
    {
        QTest::addColumn<int>("dx");
        QTest::newRow("right") << 60;
        QTest::newRow("left") << -40;
        QTest::newRow("past the left edge") << -2000;
        QTest::newRow("past the right edge") << 4000;
    }

    void draggingMovesTheBoundary()
    {
        QFETCH(int, dx);
        Fixture f;
        f.Resize(900, 600);
        const Geometry before(f.window());
        const int grip = Geometry::Of(f.window(), f.window().Splitter()->handle(1)).center().x();
        const int band = 3 * f.hc;
        const int to = std::clamp(grip + dx, band, before.client.width() - band);
        DragSplitter(f.window(), dx);
        const Geometry after(f.window());
        QCOMPARE(after.tree.width(), before.tree.width() + (to - grip));
        QCOMPARE(after.tree.x(), before.tree.x());
        QCOMPARE(after.tree.height(), before.tree.height());
        QCOMPARE(after.editor.x(), before.editor.x() + (to - grip));
        QCOMPARE(Geometry::Right(after.editor), Geometry::Right(before.editor));
        QCOMPARE(after.summary.width(), before.summary.width() + (to - grip));
        VerifyArrangement(after);

        f.Resize(1000, 700);
        const Geometry resized(f.window());
        QCOMPARE(resized.tree.width(), after.tree.width());
        QCOMPARE(resized.editor.x(), after.editor.x());
        VerifyArrangement(resized);
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
