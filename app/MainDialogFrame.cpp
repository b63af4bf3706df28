// SPDX-License-Identifier: MIT
// The layout of the window's parts: a row for the progress bar across the top, below it the
// tree's side and the editor's side of the splitter, the status bar at the bottom. Sizes are
// dialog units of the window's font, so that the parts keep their proportions at any font.
#include "app/MainDialog.h"

#include "app/MainSplitter.h"
#include "editor/SourceEditor.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// A dialog unit is a quarter of the font's average character width across and an eighth of
// its height down.
struct CDialogUnits
{
    int bx = 0;
    int by = 0;

    explicit CDialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        bx = metrics.averageCharWidth();
        by = metrics.height();
    }
    int X(int units) const { return units * bx / 4; }
    int Y(int units) const { return units * by / 8; }
};

// The first size of the window's client area, and where the tree's side ends in it.
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 214;
constexpr int kTreeSideWidth = 120; // from the left edge to the gap between tree and editor
constexpr int kTreeLeft = 1;
constexpr int kHeaderHeight = 15; // the row above the tree and the editor
constexpr int kRowGap = 1;

// A row of a fixed height; the widget `wide` takes the width the others leave.
QWidget* Row(const QList<QWidget*>& widgets, const QWidget* wide, const QMargins& margins, int spacing,
             int height)
{
    auto* row = new QWidget;
    row->setFixedHeight(height);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, widget == wide ? 1 : 0);
    return row;
}
} // namespace

void CMainDialog::createFrame()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createProgressRow());
    auto* frame = new CSplitterFrame(central);
    m_Splitter = &frame->Splitter();
    m_Splitter->setHandleWidth(CDialogUnits(font()).X(2));
    m_Splitter->addWidget(createTreeSide());
    m_Splitter->addWidget(createEditorSide());
    m_Splitter->setStretchFactor(0, 0);
    m_Splitter->setStretchFactor(1, 1);
    column->addWidget(frame, 1);
    setCentralWidget(central);

    // Below: the tree's figures, always, and the menus' tips and the commands' notes for a
    // while beside them.
    m_StatusBar = new QStatusBar(this);
    m_StatusBar->setSizeGripEnabled(false);
    m_ConfigurationNote = new QLabel(m_StatusBar);
    m_ConfigurationNote->setTextFormat(Qt::PlainText);
    m_ConfigurationNote->hide();
    m_StatusBar->addPermanentWidget(m_ConfigurationNote);
    m_Counts = new QLabel(m_StatusBar);
    m_Counts->setTextFormat(Qt::PlainText);
    m_StatusBar->addPermanentWidget(m_Counts);
    setStatusBar(m_StatusBar);
}

QWidget* CMainDialog::createProgressRow()
{
    const CDialogUnits du(font());
    // The row keeps its height while its bar and button are hidden, so that nothing below
    // moves when work starts; while work is under way the Cancel button takes its right end.
    return Row({m_Progress, m_CancelButton}, m_Progress, QMargins(du.X(kTreeLeft), 0, 0, du.Y(kRowGap)), 0,
               du.Y(9 + kRowGap));
}

QWidget* CMainDialog::createTreeSide()
{
    const CDialogUnits du(font());
    m_ModifiedMarker->setFixedWidth(du.X(11));
    auto* side = new QWidget;
    side->setMinimumWidth(1); // the drag's band is its limit
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(du.X(kTreeLeft), 0, 0, 0);
    layout->setSpacing(du.Y(kRowGap));
    layout->addWidget(Row({m_ModifiedMarker, m_ErrorSummary}, m_ErrorSummary,
                          QMargins(du.X(2), 0, du.X(1), 0), du.X(3), du.Y(kHeaderHeight)));
    layout->addWidget(m_Tree, 1);
    return side;
}

QWidget* CMainDialog::createEditorSide()
{
    const CDialogUnits du(font());
    m_CloseButton->setFixedSize(du.X(15), du.Y(15));
    m_NameLine->setFixedHeight(du.Y(15));
    m_StatusLine->setFixedHeight(du.Y(14));
    auto* side = new QWidget;
    // The window squeezes it to no width at all rather than take width from the tree.
    side->setMinimumWidth(1);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Row({m_NameLine, m_CloseButton}, m_NameLine, QMargins(), 0, du.Y(kHeaderHeight)));
    layout->addSpacing(du.Y(kRowGap));
    layout->addWidget(m_Editor, 1);
    layout->addWidget(m_StatusLine);
    return side;
}

void CMainDialog::placeControls()
{
    const CDialogUnits du(font());
    QSize client(du.X(kClientWidth), du.Y(kClientHeight));
    int treeSide = du.X(kTreeSideWidth);
    // Those figures suit a small screen: on a larger one start at three quarters of it, the
    // tree's side taking the same share of the width, so that messages can be read.
    if (const QScreen* display = screen()) {
        const QSize larger = client.expandedTo(display->availableGeometry().size() * 3 / 4);
        treeSide = treeSide * larger.width() / client.width();
        client = larger;
    }
    resize(client.width(),
           client.height() + m_MenuBar->sizeHint().height() + m_StatusBar->sizeHint().height());
    m_Splitter->setSizes({treeSide, client.width() - treeSide - m_Splitter->handleWidth()});
    const int hc = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    m_Splitter->SetBand(3 * hc);
    setMinimumSize(du.X(kTreeLeft) + 3 * hc, 5 * hc);
}

void CMainDialog::SetTreeSideWidth(int width)
{
    const QList<int> sizes = m_Splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    m_Splitter->setSizes({width, std::max(0, total - width)});
}
