// SPDX-License-Identifier: MIT
#include "views/TreeSummary.h"

#include "results/ResultsStore.h"

CTreeSummary::CTreeSummary(CResultsStore& store, QObject* parent) : QObject(parent), m_Store(store)
{
    m_Store.AddObserver(this);
}

CTreeSummary::~CTreeSummary()
{
    m_Store.RemoveObserver(this);
}

void CTreeSummary::CountsChanged()
{
    if (m_Pending)
        return;
    m_Pending = true;
    QMetaObject::invokeMethod(this, &CTreeSummary::Refresh, Qt::QueuedConnection);
}

void CTreeSummary::Refresh()
{
    m_Pending = false;
    emit changed(m_Store.Counts().Text());
}

CResultNode NeighbourMessage(const CResultsStore& store, CResultNode from, bool forward)
{
    const QList<CResultNode> files = store.FileNodesInOrder();
    const qsizetype count = files.size();
    if (count == 0)
        return {};
    // Where the walk starts: the file of `from` (a file's own first message is the next
    // after it), or before the first file when `from` is no file or message.
    const CResultNode fileOfFrom = from.IsMessage() ? store.Parent(from) : from;
    qsizetype at = files.indexOf(fileOfFrom);
    int row = -1;
    if (at >= 0 && from.IsMessage())
        row = store.RowOf(from);
    else if (at >= 0)
        row = forward ? -1 : 0;
    else
        at = forward ? -1 : count;
    // Over every file once, and the starting one again for a wrap within it.
    for (qsizetype step = 0; step <= count; ++step) {
        if (at >= 0 && at < count) {
            const int rows = store.ChildCount(files[at]);
            const int next = row + (forward ? 1 : -1);
            if (next >= 0 && next < rows)
                return store.Child(files[at], next);
        }
        at = forward ? (at + 1) % count : (at - 1 + count) % count;
        row = forward ? -1 : store.ChildCount(files[at]);
    }
    return {};
}

bool HasMessages(const CResultsStore& store)
{
    const CResultCounts& counts = store.Counts();
    return counts.Errors() + counts.Warnings() + counts.Notes() > 0;
}
