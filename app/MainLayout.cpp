/*
 * Converts the window's template to pixels, then refits the rectangles as the client area or
 * splitter changes. Resize and MoveSplitter set the tree's and editor's sizes first, and
 * LayoutControls derives the other controls from them.
 */
#include "app/MainLayout.h"

namespace {
// Multiplies before dividing, so truncation costs less than a pixel: 11 units at bx 7 give 77 / 4
// = 19, whereas dividing first would give 11.
QRect Du(int x, int y, int w, int h, int bx, int by)
{
    return QRect(x * bx / 4, y * by / 8, w * bx / 4, h * by / 8);
}
} // namespace

CMainLayout CMainLayout::Initial(int bx, int by)
{
    CMainLayout l;
    l.progress = Du(1, 0, 319, 9, bx, by);
    l.marker = Du(3, 10, 11, 14, bx, by);
    l.summary = Du(17, 10, 102, 12, bx, by);
    l.nameLine = Du(122, 10, 182, 15, bx, by);
    l.closeButton = Du(304, 10, 15, 15, bx, by);
    l.tree = Du(1, 26, 119, 188, bx, by);
    l.editor = Du(122, 26, 197, 172, bx, by);
    l.statusLine = Du(122, 199, 197, 14, bx, by);
    return l;
}

void CMainLayout::Resize(const QSize& client)
{
    tree.setHeight(client.height() - tree.top());
    editor.setWidth(client.width() - editor.left());
    editor.setHeight(client.height() - statusLine.height() - editor.top());
    progress.setWidth(client.width() - progress.left());
    LayoutControls(client);
}

void CMainLayout::LayoutControls(const QSize& client)
{
    const int right = client.width();
    const int bottom = client.height();
    statusLine =
        QRect(editor.left(), bottom - statusLine.height(), right - editor.left(), statusLine.height());
    closeButton.moveLeft(right - closeButton.width());
    nameLine =
        QRect(editor.left(), nameLine.top(), right - closeButton.width() - editor.left(), nameLine.height());
    // QRect's right() is left + width - 1, hence the + 1.
    summary.setWidth(tree.right() + 1 - tree.left() - summary.left());
}

void CMainLayout::MoveSplitter(int dx, const QSize& client)
{
    tree.setWidth(tree.width() + dx);
    // setLeft keeps the right edge, so the editor shrinks by dx and the gap stays equally wide. dx
    // is not limited here.
    editor.setLeft(editor.left() + dx);
    LayoutControls(client);
}

bool CMainLayout::IsOverSplitter(const QPoint& p) const
{
    // Between the tree's right edge and the editor's left edge, strictly inside the tree's height.
    return p.x() >= tree.left() + tree.width() && p.x() < editor.left() && p.y() > tree.top() &&
           p.y() < tree.top() + tree.height();
}

QSize CMainLayout::MinimumSize(int hc) const
{
    return QSize(tree.left() + 3 * hc, 5 * hc);
}
