#pragma once

#include <QRect>
#include <QSize>

// The geometry rules of the main window, as plain arithmetic over rectangles in the
// client area's coordinates, so that they are tested without a window.
struct CMainLayout
{
    QRect progress;
    QRect marker;
    QRect summary;
    QRect nameLine;
    QRect closeButton;
    QRect tree;
    QRect editor;
    QRect statusLine;

    // The template's places, in dialog units converted with the font's base units.
    static CMainLayout Initial(int baseUnitX, int baseUnitY);

    // A new client size: the tree keeps its width, the editor takes the rest.
    void Resize(const QSize& client);
    // The controls that follow the tree's and the editor's positions.
    void LayoutControls(const QSize& client);
    // Moves the boundary between tree and editor by dx.
    void MoveSplitter(int dx, const QSize& client);

    bool IsOverSplitter(const QPoint& p) const;
    // The smallest window client size for a caption height hc.
    QSize MinimumSize(int hc) const;
    // The horizontal band the pointer is kept in while dragging.
    static int DragMin(int hc) { return 3 * hc; }
    static int DragMax(int clientWidth, int hc) { return clientWidth - 3 * hc; }
};
