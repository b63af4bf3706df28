// SPDX-License-Identifier: MIT
#pragma once

#include "results/ResultsObserver.h"

#include <QAbstractListModel>

class CResultsStore;

// Roles of the error summary's rows besides the text, its image (Qt::DecorationRole) and
// its kind (Qt::UserRole, the image index).
enum SummaryDataRole : int
{
    // Messages shown with this text (any case), and files showing it; on a row of the HTML
    // profile's section, the messages it hides and their files; none on a header.
    SummaryMessagesRole = Qt::UserRole + 1,
    SummaryFilesRole,
};

// The results store's error summary as a list model for the drop-down.
class CErrorSummaryModel : public QAbstractListModel, private IResultsObserver
{
    Q_OBJECT
public:
    explicit CErrorSummaryModel(CResultsStore& store, QObject* parent = nullptr);
    ~CErrorSummaryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void SummaryAboutToInsert(int first, int last) override;
    void SummaryInserted() override;
    void SummaryAboutToRemove(int first, int last) override;
    void SummaryRemoved() override;
    void SummaryRowChanged(int row) override;
    void SummaryAboutToReset() override;
    void SummaryReset() override;
    void CountsChanged() override;
    void TellCounts();

    CResultsStore& m_Store;
    bool m_CountsPending = false;
};
