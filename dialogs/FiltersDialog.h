// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/FiltersGrowth.h"

#include <QDialog>

class CFilterList;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Lets the user tick, untick and delete filters. All changes stay in the check list
// until OK, which rebuilds the filter list in the check list's sorted order.
class CFiltersDialog : public QDialog
{
    Q_OBJECT
public:
    CFiltersDialog(CFilterList& filters, QWidget* parent);

    void accept() override;

    // The measures the opening growth was computed from, kept for tests.
    const CFiltersGrowth& Growth() const { return m_Growth; }

    QListWidget* CheckList() const { return m_CheckList; }
    QPushButton* EnableAllButton() const { return m_EnableAll; }
    QPushButton* DisableAllButton() const { return m_DisableAll; }
    QPushButton* DeleteButton() const { return m_Delete; }
    QPushButton* OkButton() const { return m_Ok; }
    QPushButton* CancelButton() const { return m_Cancel; }

private:
    void BuildControls();
    void FillCheckList();
    void GrowToFit();
    void UpdateButtons();
    void SetAllChecks(bool checked);
    void OnDelete();

    CFilterList& m_Filters;
    CFiltersGrowth m_Growth;
    QListWidget* m_CheckList = nullptr;
    QPushButton* m_EnableAll = nullptr;
    QPushButton* m_DisableAll = nullptr;
    QPushButton* m_Delete = nullptr;
    QPushButton* m_Ok = nullptr;
    QPushButton* m_Cancel = nullptr;
};
