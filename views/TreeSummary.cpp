#include "views/TreeSummary.h"

#include "engine/TidyMessage.h"
#include "resources/EditorStrings.h"
#include "views/ResultsTree.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <algorithm>

CTreeCounts CTreeCounts::Of(const CResultsTree& tree)
{
    CTreeCounts counts;
    for (QTreeWidgetItem* file : tree.FileNodesInOrder()) {
        ++counts.files;
        switch (tree.GetNodeState(file)) {
        case Kind::Error:
            ++counts.filesWithErrors;
            break;
        case Kind::Warning:
            ++counts.filesWithWarnings;
            break;
        case Kind::Info:
            ++counts.filesWithNotes;
            break;
        case Kind::Clean:
            ++counts.cleanFiles;
            break;
        default:
            ++counts.untidiedFiles;
            break;
        }
        for (int i = 0; i < file->childCount(); ++i) {
            switch (tree.GetNodeState(file->child(i))) {
            case Kind::Error:
                ++counts.errors;
                break;
            case Kind::Warning:
                ++counts.warnings;
                break;
            default:
                ++counts.notes;
                break;
            }
        }
    }
    return counts;
}

QString CTreeCounts::Text() const
{
    return QString::fromUtf8(Str::TreeCounts)
        .arg(files)
        .arg(filesWithErrors)
        .arg(filesWithWarnings)
        .arg(filesWithNotes)
        .arg(cleanFiles)
        .arg(untidiedFiles)
        .arg(errors)
        .arg(warnings)
        .arg(notes);
}

CTreeSummary::CTreeSummary(CResultsTree& tree) : QObject(&tree), m_Tree(tree)
{
    QAbstractItemModel* model = tree.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &CTreeSummary::Schedule);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CTreeSummary::Schedule);
    connect(model, &QAbstractItemModel::dataChanged, this, &CTreeSummary::Schedule);
    connect(model, &QAbstractItemModel::modelReset, this, &CTreeSummary::Schedule);
}

void CTreeSummary::Schedule()
{
    if (m_Pending)
        return;
    m_Pending = true;
    // A count walks the whole tree. A small one is counted at once; a large one, that a run
    // fills file by file, at most so often that counting takes a twentieth of the time.
    const qint64 since = m_LastRefresh.isValid() ? m_LastRefresh.elapsed() : 0;
    const qint64 wait = std::clamp<qint64>(m_LastCostMs * 20 - since, 0, 500);
    if (wait <= 0)
        QMetaObject::invokeMethod(this, &CTreeSummary::Refresh, Qt::QueuedConnection);
    else
        QTimer::singleShot(int(wait), this, &CTreeSummary::Refresh);
}

void CTreeSummary::Refresh()
{
    m_Pending = false;
    m_LastRefresh.start();
    emit changed(CTreeCounts::Of(m_Tree).Text());
    m_LastCostMs = m_LastRefresh.elapsed();
}

QTreeWidgetItem* NeighbourMessage(const CResultsTree& tree, QTreeWidgetItem* from, bool forward)
{
    QList<QTreeWidgetItem*> messages;
    qsizetype here = -1;
    for (QTreeWidgetItem* file : tree.FileNodesInOrder()) {
        if (file == from)
            here = messages.size() - (forward ? 1 : 0); // the file's first message is next
        for (int i = 0; i < file->childCount(); ++i) {
            if (file->child(i) == from)
                here = messages.size();
            messages << file->child(i);
        }
    }
    if (messages.isEmpty())
        return nullptr;
    const qsizetype n = messages.size();
    if (here < 0)
        return forward ? messages.first() : messages.last();
    return messages[((here + (forward ? 1 : -1)) % n + n) % n];
}

bool HasMessages(const CResultsTree& tree)
{
    const QList<QTreeWidgetItem*> files = tree.FileNodesInOrder();
    return std::any_of(files.begin(), files.end(),
                       [](const QTreeWidgetItem* file) { return file->childCount() > 0; });
}
