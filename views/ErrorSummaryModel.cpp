// SPDX-License-Identifier: MIT
#include "views/ErrorSummaryModel.h"

#include "icons/Images.h"
#include "results/ResultsStore.h"

CErrorSummaryModel::CErrorSummaryModel(CResultsStore& store, QObject* parent)
    : QAbstractListModel(parent), m_Store(store)
{
    m_Store.AddObserver(this);
}

CErrorSummaryModel::~CErrorSummaryModel()
{
    m_Store.RemoveObserver(this);
}

int CErrorSummaryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_Store.Summary().Count();
}

QVariant CErrorSummaryModel::data(const QModelIndex& index, int role) const
{
    const CErrorSummary& summary = m_Store.Summary();
    const int row = index.row();
    if (!index.isValid() || row >= summary.Count())
        return {};
    const int group = summary.GroupAt(row);
    const int leftOut = summary.LeftOutGroupAt(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return summary.Text(row);
    case Qt::DecorationRole:
        // The icon serves the closed field, which the style paints; the list uses the delegate.
        return Images::StateImage(summary.Kind(row));
    case Qt::UserRole:
        return summary.Kind(row);
    case SummaryMessagesRole:
        if (leftOut >= 0)
            return m_Store.LeftOutMessages(uint32_t(leftOut));
        return group < 0 ? QVariant() : QVariant(m_Store.GroupMessages(uint32_t(group)));
    case SummaryFilesRole:
        if (leftOut >= 0)
            return m_Store.LeftOutFiles(uint32_t(leftOut));
        return group < 0 ? QVariant() : QVariant(m_Store.GroupFiles(uint32_t(group)));
    default:
        return {};
    }
}

void CErrorSummaryModel::SummaryAboutToInsert(int first, int last)
{
    beginInsertRows({}, first, last);
}

void CErrorSummaryModel::SummaryInserted()
{
    endInsertRows();
}

void CErrorSummaryModel::SummaryAboutToRemove(int first, int last)
{
    beginRemoveRows({}, first, last);
}

void CErrorSummaryModel::SummaryRemoved()
{
    endRemoveRows();
}

void CErrorSummaryModel::SummaryRowChanged(int row)
{
    emit dataChanged(index(row), index(row));
}

void CErrorSummaryModel::SummaryAboutToReset()
{
    beginResetModel();
}

void CErrorSummaryModel::SummaryReset()
{
    endResetModel();
}

// A run changes the counts with every file: they are told once the window's turn comes.
void CErrorSummaryModel::CountsChanged()
{
    if (m_CountsPending)
        return;
    m_CountsPending = true;
    QMetaObject::invokeMethod(this, &CErrorSummaryModel::TellCounts, Qt::QueuedConnection);
}

void CErrorSummaryModel::TellCounts()
{
    m_CountsPending = false;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {SummaryMessagesRole, SummaryFilesRole});
}
