#pragma once

#include "results/ProblemList.h"
#include "results/ResultsObserver.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>

class CResultsStore;

// The Problems view's rows as a table model: a column each for the file, line, column, kind,
// message key and text, sorted by the view's header through the list (never row by row in
// a proxy). Rows show what the store held at the last rebuild; a change of the store
// rebuilds them soon after, while the model is live (its view shown), no more often than
// the rebuilds leave the window most of its time.
class CProblemsModel : public QAbstractTableModel, private IResultsObserver
{
    Q_OBJECT
public:
    // Item data roles besides the display, the colour, the tip and the kind's image.
    enum Role : int
    {
        KindRole = Qt::UserRole, // Kind of the message
        StaleRole,               // its file changed on disk since it was checked
    };

    explicit CProblemsModel(CResultsStore& store, QObject* parent = nullptr);
    ~CProblemsModel() override;

    const CProblemList& List() const { return m_List; }
    void SetFilter(const CProblemList::CFilter& filter);
    // While not live the rows are left as they are; made live they are rebuilt if the store
    // changed meanwhile.
    void SetLive(bool live);
    bool IsLive() const { return m_Live; }
    // The rows as the store is now, at once.
    void Rebuild();
    bool IsPending() const { return m_Dirty; }

    // The message a row stands for while the store still holds it as shown; null otherwise.
    CResultNode NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(CResultNode message) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The rows or their counts are new.
    void rowsRebuilt();

private:
    void Changed();
    void RowsAboutToBeInserted(NodeId, int, int) override { Changed(); }
    void RowsAboutToBeRemoved(NodeId, int, int) override { Changed(); }
    void LayoutAboutToChange() override { Changed(); }
    void AboutToReset() override { Changed(); }
    void NodeChanged(NodeId) override { Changed(); }
    void FileMarksChanged(NodeId) override;

    CResultsStore& m_Store;
    CProblemList m_List;
    QTimer m_Timer;
    bool m_Live = false;
    bool m_Dirty = true;
    qint64 m_LastCostMs = 0;
};
