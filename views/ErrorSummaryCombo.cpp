// SPDX-License-Identifier: MIT
#include "views/ErrorSummaryCombo.h"

#include "engine/TidyMessage.h"
#include "resources/Strings.h"
#include "results/ResultsStore.h"
#include "views/ErrorSummaryDelegate.h"
#include "views/ErrorSummaryModel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

CErrorSummaryCombo::CErrorSummaryCombo(CResultsStore& store, QWidget* parent)
    : CSmartDropdown(parent), m_Store(store)
{
    setEditable(false);
    setModel(new CErrorSummaryModel(store, this));
    setItemDelegate(new CErrorSummaryDelegate(this));
    setIconSize(QSize(CErrorSummaryDelegate::ImageSize, CErrorSummaryDelegate::ImageSize));
    setFocusPolicy(Qt::StrongFocus);
    // The list can also close without hidePopup (a click outside it).
    m_Popup = view()->window();
    if (m_Popup != this)
        m_Popup->installEventFilter(this);
    // Right-clicks on the dropped list's entries.
    view()->viewport()->installEventFilter(this);
}

int CErrorSummaryCombo::AddMessage(const CTidyMessage& message, int kind)
{
    m_Store.IncludeText(message.Text, kind);
    return m_Store.Summary().RowOf(message.Text);
}

void CErrorSummaryCombo::ResetWithHeader()
{
    m_Store.Summary().ResetWithHeader();
    setCurrentIndex(0);
}

bool CErrorSummaryCombo::RemoveText(const QString& text)
{
    const bool removed = m_Store.Summary().Remove(text);
    SelectFirst();
    return removed;
}

bool CErrorSummaryCombo::ReplaceText(const QString& text, const QString& replacement, int kind)
{
    const std::optional<uint32_t> id = m_Store.Texts().Find(replacement);
    const bool replaced = id && m_Store.Summary().Replace(text, *id, kind);
    SelectFirst();
    return replaced;
}

QString CErrorSummaryCombo::SelectedText() const
{
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

bool CErrorSummaryCombo::SelectedIsItem() const
{
    return m_Store.Summary().IsItem(currentIndex());
}

int CErrorSummaryCombo::SelectedKind() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()).toInt() : -1;
}

void CErrorSummaryCombo::SelectFirst()
{
    if (count() > 0)
        setCurrentIndex(0);
}

// The toolkit closes the list before it selects the item that was picked there, so
// item 0 is selected again once that has happened too.
void CErrorSummaryCombo::SelectFirstAfterClose()
{
    SelectFirst();
    QMetaObject::invokeMethod(this, &CErrorSummaryCombo::SelectFirst, Qt::QueuedConnection);
}

void CErrorSummaryCombo::hidePopup()
{
    CSmartDropdown::hidePopup();
    SelectFirstAfterClose();
}

// The list reaches the right edge of the window, across the editor.
int CErrorSummaryCombo::DropdownWidth(int suggested) const
{
    const QWidget* top = window();
    const int right = top->mapToGlobal(QPoint(top->rect().right() + 1, 0)).x();
    const int width = right - mapToGlobal(QPoint(0, 0)).x();
    return width > 0 ? width : suggested;
}

bool CErrorSummaryCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_Popup && m_Popup != this && event->type() == QEvent::Hide)
        SelectFirstAfterClose();
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            OnListRightPress(view()->indexAt(mouse->position().toPoint()).row(),
                             mouse->globalPosition().toPoint());
            return true; // not a pick
        }
    }
    return CSmartDropdown::eventFilter(watched, event);
}

void CErrorSummaryCombo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        CSmartDropdown::mousePressEvent(event);
        return;
    }
    event->accept(); // the right button is not passed on
    if (currentIndex() <= 0)
        return;
    OpenSummaryMenu(event->globalPosition().toPoint());
}

// A right-click on an entry of the dropped list closes the list, as a pick does, and opens
// the popup for that entry; item 0 is shown again once the menu is done.
void CErrorSummaryCombo::OnListRightPress(int row, const QPoint& globalPos)
{
    hidePopup();
    // A header has no popup; a text the profile left out shows it, its commands disabled.
    const CErrorSummary& summary = m_Store.Summary();
    if (row <= 0 || !(summary.IsItem(row) || summary.LeftOutGroupAt(row) >= 0))
        return;
    // Queued after the selection of item 0 that closing the list has queued.
    QMetaObject::invokeMethod(
        this,
        [this, row, globalPos] {
            if (row >= count())
                return;
            setCurrentIndex(row);
            OpenSummaryMenu(globalPos);
            SelectFirst();
        },
        Qt::QueuedConnection);
}

void CErrorSummaryCombo::OpenSummaryMenu(const QPoint& globalPos)
{
    const int command = RunSummaryMenu(globalPos);
    if (command != 0)
        emit summaryCommand(command);
}

int CErrorSummaryCombo::RunSummaryMenu(const QPoint& globalPos)
{
    if (!m_MenuMaker)
        return 0;
    // Built afresh for every click and gone when it closes.
    const std::unique_ptr<QMenu> menu = m_MenuMaker();
    connect(menu.get(), &QMenu::aboutToShow, this, &CErrorSummaryCombo::summaryMenuAboutToShow);
    const QAction* chosen = menu->exec(globalPos);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}
