#pragma once

#include "results/ResultsObserver.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <vector>

class CResultsStore;

// Item data roles of a row besides its displayed text.
enum NodeDataRole : int
{
    NodeKindRole = Qt::UserRole, // NodeKind
    NodeTextRole,                // the text paths are rebuilt from (may differ from the label)
    NodeStateRole,               // state image index: 0 none, 2 clean, 3 info, 4 warning, 5 error
    NodeImageRole,               // normal image index
    NodeSelectedImageRole,       // selected image index
    NodeErrorRole,               // true on a file's or folder's error, which is no Tidy message
};

// The results store as an item model: one column, a row per shown node. Rows are made as
// the view asks for them: a message's index carries its file and its place in the file,
// nothing is kept per row. Every change of the store reaches the views as the model's
// signals; a change of many files at once as one layout change.
class CResultsModel : public QAbstractItemModel, private IResultsObserver
{
    Q_OBJECT
public:
    explicit CResultsModel(CResultsStore& store, QObject* parent = nullptr);
    ~CResultsModel() override;

    CResultsStore& Store() const { return m_Store; }
    CResultNode NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(CResultNode node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void RowsAboutToBeInserted(NodeId parent, int first, int last) override;
    void RowsInserted() override;
    void RowsAboutToBeRemoved(NodeId parent, int first, int last) override;
    void RowsRemoved() override;
    void RowsChanged(NodeId parent, int first, int last) override;
    void NodeChanged(NodeId node) override;
    void LayoutAboutToChange() override;
    void LayoutChanged() override;
    void AboutToReset() override;
    void Reset() override;
    void FileMarksChanged(NodeId file) override;
    // A file's note beside its label: stale, or where its messages came from; empty when none.
    QString FileNote(CResultNode file) const;

    QIcon NodeIcon(int kind) const;

    // A persistent index of a message row taken before a layout change: where it may go.
    struct CHeldMessage
    {
        QModelIndex index;
        std::vector<uint32_t> siblings; // its file's shown messages then
        size_t row = 0;
    };

    CResultsStore& m_Store;
    QModelIndexList m_HeldIndexes;
    std::vector<CHeldMessage> m_HeldMessages;
    mutable QHash<int, QIcon> m_Icons; // one per kind
};
