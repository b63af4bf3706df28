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

CSourceEditor* SideView(const QByteArray& text, const std::vector<bool>& changed, QWidget* parent)
{
    auto* view = new CSourceEditor(parent);
    view->SetTextFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->Send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    view->SetMarginWidth(0, int(view->Send(SCI_TEXTWIDTH, STYLE_LINENUMBER, "_99999")));
    SetEditorBytes(*view, text);
    view->SetReadOnly(true);
    view->Send(SCI_MARKERDEFINE, kChangedMarker, SC_MARK_BACKGROUND);
    view->Send(SCI_MARKERSETBACK, kChangedMarker, CSourceEditor::Bgr(QColor(255, 228, 180)));
    for (size_t line = 0; line < changed.size(); ++line)
        if (changed[line])
            view->Send(SCI_MARKERADD, line, kChangedMarker);
    return view;
}
} // namespace

CCompareDialog::CCompareDialog(const QByteArray& current, const QByteArray& tidied, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(Str::CompareCaption));
    const CLineDiff diff = CLineDiff::Compare(current, tidied);
    m_Changed = diff.changedLines;
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QString::fromUtf8(Str::CompareCurrent), this), 0, 0);
    grid->addWidget(new QLabel(QString::fromUtf8(Str::CompareTidied), this), 0, 1);
    m_Left = SideView(current, diff.changedLeft, this);
    m_Right = SideView(tidied, diff.changedRight, this);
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
    // Scroll together, so that the same stretch of both texts stays in view.
    connect(m_Left, &CSourceEditor::updateUi, this,
            [this] { m_Right->Send(SCI_SETFIRSTVISIBLELINE, m_Left->Send(SCI_GETFIRSTVISIBLELINE)); });
    if (parent && parent->screen())
        resize(parent->screen()->availableGeometry().size() * 3 / 4);
}
