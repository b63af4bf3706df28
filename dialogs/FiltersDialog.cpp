// SPDX-License-Identifier: MIT
#include "dialogs/FiltersDialog.h"

#include "core/Collation.h"
#include "filters/FilterList.h"
#include "resources/Strings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The dialog was laid out in dialog units of its font: a quarter of the average
// character width across, an eighth of the character height down.
int DluX(const QWidget& widget, int units)
{
    return units * widget.fontMetrics().averageCharWidth() / 4;
}

int DluY(const QWidget& widget, int units)
{
    return units * widget.fontMetrics().height() / 8;
}
} // namespace

CFiltersDialog::CFiltersDialog(CFilterList& filters, QWidget* parent) : QDialog(parent), m_Filters(filters)
{
    setWindowTitle(QString::fromUtf8(Str::FiltersCaption));
    setSizeGripEnabled(false);
    BuildControls();
    resize(DluX(*this, 186), DluY(*this, 211));
    FillCheckList();
    GrowToFit();
    UpdateButtons();
}

void CFiltersDialog::BuildControls()
{
    auto button = [this](const char* text) {
        auto* pushButton = new QPushButton(QString::fromUtf8(text), this);
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    m_EnableAll = button(Str::FiltersEnableAll);
    m_DisableAll = button(Str::FiltersDisableAll);
    m_Delete = button(Str::FiltersDelete);
    m_Ok = button(Str::FiltersOk);
    m_Cancel = button(Str::FiltersCancel);
    m_Ok->setDefault(true);
    // One width for all, at least 50 dialog units, and fixed: a button that could grow would
    // change its size, and move its neighbours, whenever the dialog does.
    const QList<QPushButton*> all{m_EnableAll, m_DisableAll, m_Delete, m_Ok, m_Cancel};
    int width = DluX(*this, 50);
    for (const QPushButton* pushButton : all)
        width = std::max(width, pushButton->sizeHint().width());
    for (QPushButton* pushButton : all)
        pushButton->setFixedWidth(width);

    // Two columns of buttons and Delete between them, at fixed places. Whatever
    // room a resize gives or takes lies to their right, so that they never move.
    auto column = [this](QPushButton* top, QPushButton* below) {
        auto* layout = new QVBoxLayout;
        layout->setSpacing(DluY(*this, 3));
        layout->addWidget(top);
        if (below != nullptr)
            layout->addWidget(below);
        else
            layout->addStretch(1);
        return layout;
    };
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(DluX(*this, 7), DluY(*this, 7), DluX(*this, 8), DluY(*this, 3));
    buttons->setSpacing(0);
    buttons->addLayout(column(m_EnableAll, m_DisableAll));
    buttons->addSpacing(DluX(*this, 10));
    buttons->addLayout(column(m_Delete, nullptr));
    buttons->addSpacing(DluX(*this, 11));
    buttons->addLayout(column(m_Ok, m_Cancel));
    buttons->addStretch(1);

    m_CheckList = new QListWidget(this);
    m_CheckList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_CheckList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_CheckList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_CheckList->setTextElideMode(Qt::ElideNone); // long texts are cut at the edge
    m_CheckList->setWordWrap(false);

    // The check list fills the width and reaches the bottom whatever the dialog's size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(m_CheckList, 1);

    connect(m_EnableAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(m_DisableAll, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(m_Delete, &QPushButton::clicked, this, &CFiltersDialog::OnDelete);
    connect(m_Ok, &QPushButton::clicked, this, &CFiltersDialog::accept);
    connect(m_Cancel, &QPushButton::clicked, this, &CFiltersDialog::reject);
    connect(m_CheckList, &QListWidget::itemSelectionChanged, this, &CFiltersDialog::UpdateButtons);
}

void CFiltersDialog::FillCheckList()
{
    // Sorted once, then added in order: inserting each at its place costs a move of the
    // items after it, which a long list cannot afford. Equal texts keep the list's order.
    QList<CMessageFilter> entries;
    entries.reserve(m_Filters.Count());
    for (int i = 0; i < m_Filters.Count(); ++i)
        entries.append(m_Filters.At(i));
    std::stable_sort(entries.begin(), entries.end(), [](const CMessageFilter& a, const CMessageFilter& b) {
        return NameLess(a.m_Text, b.m_Text);
    });
    const QFontMetrics metrics = m_CheckList->fontMetrics();
    m_Growth.m_WidestText = 0;
    for (const CMessageFilter& entry : entries) {
        m_Growth.m_WidestText = std::max(m_Growth.m_WidestText, metrics.horizontalAdvance(entry.m_Text));
        auto* item = new QListWidgetItem(entry.m_Text, m_CheckList);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.m_Enabled != 0 ? Qt::Checked : Qt::Unchecked);
    }
}

void CFiltersDialog::GrowToFit()
{
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    layout()->activate();
    const QStyle* style = this->style();
    const QFontMetrics metrics = m_CheckList->fontMetrics();
    m_Growth.m_BlankWidth = metrics.horizontalAdvance(u' ');
    m_Growth.m_ScrollBarExtent = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_CheckList);
    m_Growth.m_FrameWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_CheckList);
    m_Growth.m_ItemCount = m_CheckList->count();
    m_Growth.m_ItemHeight = m_CheckList->count() > 0 ? m_CheckList->sizeHintForRow(0) : metrics.height();
    m_Growth.m_ListClientHeight = m_CheckList->height() - 2 * m_CheckList->frameWidth();
    m_Growth.m_ListTop = m_CheckList->geometry().top();
    m_Growth.m_CaptionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);

    // The rule works on the outer size; the caption is what lies above the client area.
    const int caption = m_Growth.m_CaptionHeight;
    const QRect outer = m_Growth.Apply(size() + QSize(0, caption), screen->availableGeometry());
    setGeometry(outer.adjusted(0, caption, 0, 0));
}

void CFiltersDialog::UpdateButtons()
{
    const bool any = m_CheckList->count() > 0;
    m_EnableAll->setEnabled(any);
    m_DisableAll->setEnabled(any);
    m_Delete->setEnabled(!m_CheckList->selectedItems().isEmpty());
}

void CFiltersDialog::SetAllChecks(bool checked)
{
    for (int i = 0; i < m_CheckList->count(); ++i)
        m_CheckList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CFiltersDialog::OnDelete()
{
    const QList<QListWidgetItem*> selected = m_CheckList->selectedItems();
    if (selected.isEmpty())
        return;
    delete m_CheckList->takeItem(m_CheckList->row(selected.first()));
    m_CheckList->clearSelection();
    UpdateButtons();
}

void CFiltersDialog::accept()
{
    // Each item keeps its own tick: a text the list holds twice stays twice, as it was.
    QList<CMessageFilter> entries;
    entries.reserve(m_CheckList->count());
    for (int i = 0; i < m_CheckList->count(); ++i) {
        const QListWidgetItem* item = m_CheckList->item(i);
        entries.append(CMessageFilter(item->text(), item->checkState() == Qt::Checked ? 1 : 0));
    }
    m_Filters.Assign(entries);
    QDialog::accept();
}
