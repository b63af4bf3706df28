// SPDX-License-Identifier: MIT
#include "editor/CompareDialog.h"

#include "editor/EditorText.h"
#include "editor/LineDiff.h"
#include "editor/SourceEditor.h"
#include "resources/EditorStrings.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr int kChangedMarker = 0;
constexpr int kGapMarker = 1;

// One side as shown: its lines, row by row beside the other side's, with gaps where the other
// side has lines this one has not.
struct CSide
{
    QByteArray text;
    QList<int> numbers;                        // the line number of each row, 0 for a gap
    std::vector<bool> changed;                 // per row
    std::vector<std::pair<qint64, int>> marks; // bytes changed within a line: start and length
};

void AddRow(CSide& side, const QList<QByteArray>& lines, int line, bool changed,
            const std::vector<std::pair<int, int>>& within)
{
    const qint64 start = side.text.size();
    if (line >= 0)
        side.text += lines[line];
    side.text += '\n';
    side.numbers << line + 1;
    side.changed.push_back(changed);
    for (const auto& [from, to] : within)
        side.marks.emplace_back(start + from, to - from);
}

void BuildSides(const QByteArray& current, const QByteArray& tidied, const CLineDiff& diff, CSide& left,
                CSide& right)
{
    const QList<QByteArray> a = CLineDiff::Lines(current);
    const QList<QByteArray> b = CLineDiff::Lines(tidied);
    for (const CLineDiff::CRow& row : diff.rows) {
        // A changed line beside one shows what changed within it.
        const CInlineDiff within = row.changed && row.left >= 0 && row.right >= 0
                                       ? CInlineDiff::Compare(a[row.left], b[row.right])
                                       : CInlineDiff();
        AddRow(left, a, row.left, row.changed, within.left);
        AddRow(right, b, row.right, row.changed, within.right);
    }
}

void ShowLineNumbers(CSourceEditor& view, const CSide& side)
{
    view.Send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_RTEXT);
    view.SetMarginWidth(0, int(view.Send(SCI_TEXTWIDTH, STYLE_LINENUMBER, "_99999")));
    for (qsizetype row = 0; row < side.numbers.size(); ++row) {
        if (side.numbers[row] > 0) {
            view.Send(SCI_MARGINSETSTYLE, uptr_t(row), STYLE_LINENUMBER);
            view.Send(SCI_MARGINSETTEXT, uptr_t(row), QByteArray::number(side.numbers[row]).constData());
        }
    }
}

CSourceEditor* SideView(const CSide& side, QWidget* parent)
{
    auto* view = new CSourceEditor(parent);
    view->SetTextFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SetEditorBytes(*view, side.text);
    view->SetReadOnly(true);
    ShowLineNumbers(*view, side);
    view->Send(SCI_MARKERDEFINE, kChangedMarker, SC_MARK_BACKGROUND);
    view->Send(SCI_MARKERSETBACK, kChangedMarker, CSourceEditor::Bgr(QColor(255, 236, 200)));
    view->Send(SCI_MARKERDEFINE, kGapMarker, SC_MARK_BACKGROUND);
    view->Send(SCI_MARKERSETBACK, kGapMarker, CSourceEditor::Bgr(QColor(232, 232, 232)));
    for (size_t row = 0; row < side.changed.size(); ++row) {
        if (side.numbers[qsizetype(row)] == 0)
            view->Send(SCI_MARKERADD, row, kGapMarker);
        else if (side.changed[row])
            view->Send(SCI_MARKERADD, row, kChangedMarker);
    }
    view->Send(SCI_INDICSETSTYLE, CCompareDialog::kWithinLineIndicator, INDIC_FULLBOX);
    view->Send(SCI_INDICSETFORE, CCompareDialog::kWithinLineIndicator,
               CSourceEditor::Bgr(QColor(230, 140, 30)));
    view->Send(SCI_INDICSETALPHA, CCompareDialog::kWithinLineIndicator, 110);
    view->Send(SCI_INDICSETUNDER, CCompareDialog::kWithinLineIndicator, 1);
    view->Send(SCI_SETINDICATORCURRENT, CCompareDialog::kWithinLineIndicator);
    for (const auto& [start, length] : side.marks)
        view->Send(SCI_INDICATORFILLRANGE, uptr_t(start), length);
    return view;
}

// Scrolling either side scrolls the other, so that the rows beside each other stay in view.
void ScrollTogether(CSourceEditor& from, CSourceEditor& to, QObject* context)
{
    QObject::connect(&from, &CSourceEditor::updateUi, context, [&from, &to] {
        const sptr_t first = from.Send(SCI_GETFIRSTVISIBLELINE);
        if (to.Send(SCI_GETFIRSTVISIBLELINE) != first)
            to.Send(SCI_SETFIRSTVISIBLELINE, uptr_t(first));
        const sptr_t x = from.Send(SCI_GETXOFFSET);
        if (to.Send(SCI_GETXOFFSET) != x)
            to.Send(SCI_SETXOFFSET, uptr_t(x));
    });
}
} // namespace

CCompareDialog::CCompareDialog(const QByteArray& current, const QByteArray& tidied, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(Str::CompareCaption));
    const CLineDiff diff = CLineDiff::Compare(current, tidied);
    m_Changed = diff.changedLines;
    CSide left;
    CSide right;
    BuildSides(current, tidied, diff, left, right);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QString::fromUtf8(Str::CompareCurrent), this), 0, 0);
    grid->addWidget(new QLabel(QString::fromUtf8(Str::CompareTidied), this), 0, 1);
    m_Left = SideView(left, this);
    m_Right = SideView(right, this);
    grid->addWidget(m_Left, 1, 0);
    grid->addWidget(m_Right, 1, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(Str::CompareSummary).arg(m_Changed), this), 2, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* replace =
        buttons->addButton(QString::fromUtf8(Str::CompareReplace), QDialogButtonBox::AcceptRole);
    replace->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 3, 0, 1, 2);
    ScrollTogether(*m_Left, *m_Right, this);
    ScrollTogether(*m_Right, *m_Left, this);
    if (parent && parent->screen())
        resize(parent->screen()->availableGeometry().size() * 3 / 4);
}
