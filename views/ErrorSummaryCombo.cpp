#include "views/ErrorSummaryCombo.h"

#include "core/Collation.h"
#include "core/IndexIterator.h"
#include "engine/TidyMessage.h"
#include "icons/Images.h"
#include "resources/Strings.h"
#include "views/ErrorSummaryDelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

CErrorSummaryCombo::CErrorSummaryCombo(QWidget* parent) : CSmartDropdown(parent)
{
    setEditable(false);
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

// Items are sorted ignoring case and no two are equal so, which makes that order total:
// the first item not before the text is the only one that can match it.
int CErrorSummaryCombo::LowerBound(const QString& text) const
{
    const auto found =
        std::lower_bound(CIndexIterator(0), CIndexIterator(count()), text,
                         [this](int i, const QString& t) { return FoldedLess(itemText(i), t); });
    return *found;
}

bool CErrorSummaryCombo::HoldsAt(int index, const QString& text) const
{
    return index < count() && CompareFolded(itemText(index), text) == 0;
}

int CErrorSummaryCombo::FindText(const QString& text) const
{
    const int index = LowerBound(text);
    return HoldsAt(index, text) ? index : -1;
}

int CErrorSummaryCombo::AddMessage(const CTidyMessage& message, int kind)
{
    const int index = LowerBound(message.Text);
    if (HoldsAt(index, message.Text))
        return index;
    // The icon serves the closed field, which the style paints; the list uses the delegate.
    insertItem(index, Images::StateImage(kind), message.Text, kind);
    return index;
}

void CErrorSummaryCombo::Include(const CTidyMessage& message, int kind)
{
    if (m_Known.contains(message.Text))
        return;
    AddMessage(message, kind);
    m_Known.insert(message.Text);
}

void CErrorSummaryCombo::Include(QStringView text, int kind)
{
    // A text met before is looked up through a view of it, without a copy.
    if (m_Known.contains(QString::fromRawData(text.data(), text.size())))
        return;
    CTidyMessage message;
    message.Text = text.toString();
    Include(message, kind);
}

void CErrorSummaryCombo::ResetWithHeader()
{
    clear();
    m_Known.clear();
    CTidyMessage header;
    header.Text = QString::fromUtf8(Str::SummaryHeader);
    AddMessage(header, Kind::None);
    setCurrentIndex(0);
}

bool CErrorSummaryCombo::RemoveText(const QString& text)
{
    const int found = FindText(text);
    if (found >= 0) {
        removeItem(found);
        m_Known.clear();
    }
    SelectFirst();
    return found >= 0;
}

bool CErrorSummaryCombo::ReplaceText(const QString& text, const QString& replacement, int kind)
{
    const int found = FindText(text);
    // The replacement must sort where the text did, as one equal to it but for case does.
    const bool replaced = found >= 0 && CompareFolded(replacement, text) == 0;
    if (replaced) {
        m_Known.clear();
        setItemText(found, replacement);
        setItemIcon(found, Images::StateImage(kind));
        setItemData(found, kind);
    }
    SelectFirst();
    return replaced;
}

QString CErrorSummaryCombo::SelectedText() const
{
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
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
    if (row <= 0)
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
