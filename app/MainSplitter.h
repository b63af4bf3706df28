// SPDX-License-Identifier: MIT
#pragma once

#include <QSplitter>
#include <QSplitterHandle>

// The boundary between the tree's side of the window and the editor's. The tree's side keeps
// its width when the window's size changes and the editor's side takes the change, down to
// no width at all; dragged, the boundary stays at least Band() pixels from either edge of
// the frame it is shown in.
class CMainSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit CMainSplitter(QWidget* parent = nullptr);
    void SetBand(int band) { m_Band = band; }
    int Band() const { return m_Band; }
    // The width it is seen in: that of its frame, which may be narrower than it.
    int VisibleWidth() const;

protected:
    QSplitterHandle* createHandle() override;

private:
    int m_Band = 0;
};

// Holds the splitter at its own height. Narrower than the tree's side, it lets the splitter
// run on past its right edge: the tree keeps its width and the editor goes out of view.
class CSplitterFrame : public QWidget
{
    Q_OBJECT
public:
    explicit CSplitterFrame(QWidget* parent = nullptr);
    CMainSplitter& Splitter() const { return *m_Splitter; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CMainSplitter* m_Splitter = nullptr;
};

// The handle between the two sides: it follows the pointer, kept in the band.
class CMainSplitterHandle : public QSplitterHandle
{
    Q_OBJECT
public:
    explicit CMainSplitterHandle(CMainSplitter& splitter);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CMainSplitter& m_Splitter;
    int m_Offset = 0; // from the gap's left edge to the pointer, at the press
};
