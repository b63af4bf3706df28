// SPDX-License-Identifier: MIT
#pragma once

#include "views/SmartDropdown.h"

#include <functional>
#include <memory>

class CResultsStore;
struct CTidyMessage;
class QMenu;

// The drop-down above the results tree that shows the results store's error summary: every
// distinct message text once, sorted without regard to case, each with the image of the kind
// it was first met with. Closed, it shows item 0, which after a full run is the summary header.
class CErrorSummaryCombo : public CSmartDropdown
{
    Q_OBJECT
public:
    explicit CErrorSummaryCombo(CResultsStore& store, QWidget* parent = nullptr);

    // The index of the item holding the message's text, added at its sorted place with
    // the kind as its image when no item matches it ignoring case.
    int AddMessage(const CTidyMessage& message, int kind);
    // Empties the list, adds the header with image 0 and selects it.
    void ResetWithHeader();
    // Removes the item with that text (case ignored); true when one was removed. Item 0
    // is selected afterwards.
    bool RemoveText(const QString& text);
    // The item holding the text (case ignored) takes `replacement`, a message text equal to it
    // but for case, with the kind's image; false when there is none. Item 0 is selected afterwards.
    bool ReplaceText(const QString& text, const QString& replacement, int kind);

    QString SelectedText() const; // empty when nothing is selected
    // Whether the selected row is a text met, which the summary's commands act on (not a
    // header nor a text the HTML profile left out).
    bool SelectedIsItem() const;
    int SelectedKind() const; // -1 when nothing is selected

    void hidePopup() override;

    // Makes the "Error Summary Popup" afresh for each right-click; each action's data is
    // its command id. Without one no popup opens.
    using MenuMaker = std::function<std::unique_ptr<QMenu>()>;
    void SetMenuMaker(MenuMaker maker) { m_MenuMaker = std::move(maker); }

signals:
    void summaryCommand(int commandId);
    // Just before the popup opens, so that its owner can bring its state up to date.
    void summaryMenuAboutToShow();

protected:
    int DropdownWidth(int suggested) const override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows the popup at the pointer and returns the chosen command id, 0 for none.
    virtual int RunSummaryMenu(const QPoint& globalPos);

private:
    void SelectFirst();
    void OnListRightPress(int row, const QPoint& globalPos);
    void OpenSummaryMenu(const QPoint& globalPos);
    void SelectFirstAfterClose();

    CResultsStore& m_Store;
    QWidget* m_Popup = nullptr; // the dropped list's window
    MenuMaker m_MenuMaker;
};
