#include "app/TidyRunFlow.h"

#include "filters/ErrorSummaryCombo.h"
#include "results/ResultsTree.h"

#include <QTimer>

namespace {
// Messages shown between two looks at the clock, for a file with very many.
constexpr qsizetype kMessagesPerLook = 512;

// The state a file ends in once its messages are shown.
void SettleState(CResultsTree& tree, QTreeWidgetItem* fileNode)
{
    if (tree.GetNodeState(fileNode) == Kind::None)
        tree.SetNodeState(fileNode, Kind::Clean);
}
} // namespace

void AddCheckMessages(CResultsTree& tree, CErrorSummaryCombo& summary, QTreeWidgetItem* fileNode,
                      const CCheckResult& result, qsizetype from, qsizetype to)
{
    const qsizetype end = to < 0 ? result.messages.size() : to;
    for (qsizetype i = from; i < end; ++i) {
        const CFileMessage& m = result.messages[i];
        tree.AddMessageNode(fileNode, m.display, m.kind);
        summary.AddMessage(m.message, m.kind);
    }
}

void ShowCheckResult(CResultsTree& tree, CErrorSummaryCombo& summary, QTreeWidgetItem* fileNode,
                     const CCheckResult& result)
{
    tree.ClearFileNode(fileNode);
    if (result.error != 0) {
        tree.AddErrorNode(fileNode, result.error);
        return;
    }
    AddCheckMessages(tree, summary, fileNode, result);
    SettleState(tree, fileNode);
}

CTidyRunFlow::CTidyRunFlow(CResultsTree& tree, CErrorSummaryCombo& summary, ICheckRunner& runner,
                           QObject* parent)
    : QObject(parent), m_Tree(tree), m_Summary(summary), m_Runner(runner)
{
    connect(&m_Runner, &ICheckRunner::resultsReady, this, &CTidyRunFlow::OnResults);
    connect(&m_Runner, &ICheckRunner::finished, this, &CTidyRunFlow::OnRunnerFinished);
}

CTidyRunFlow::~CTidyRunFlow()
{
    if (m_Running)
        m_Runner.Cancel();
}

void CTidyRunFlow::Start(const QList<CFile>& files, const CCheckOptions& options)
{
    if (m_Running)
        return;
    m_Files = files;
    m_Results.clear();
    m_NextShown = 0;
    m_MessagesShown = 0;
    m_Progress = CProgress();
    m_Progress.total = files.size();
    m_Running = true;
    m_RunnerDone = false;
    if (files.isEmpty()) {
        QTimer::singleShot(0, this, [this] { End(false); });
        return;
    }
    QList<CCheckJob> jobs;
    jobs.reserve(files.size());
    for (const CFile& file : files)
        jobs.append(file.job);
    m_Runner.Start(jobs, options);
}

void CTidyRunFlow::Cancel()
{
    if (!m_Running)
        return;
    m_Runner.Cancel();
    // A file shown in part has lost its old messages: it is left untidied, not half shown.
    if (m_MessagesShown > 0)
        m_Tree.ClearFileNode(m_Files[m_NextShown].node);
    End(true);
}

void CTidyRunFlow::OnResults(qsizetype first, const QList<CCheckResult>& results)
{
    if (!m_Running)
        return;
    Q_ASSERT(first == m_NextShown + qsizetype(m_Results.size()));
    Q_UNUSED(first);
    m_Results.insert(m_Results.end(), results.begin(), results.end());
    PostSlice();
}

void CTidyRunFlow::OnRunnerFinished()
{
    if (!m_Running)
        return;
    m_RunnerDone = true;
    PostSlice();
}

void CTidyRunFlow::PostSlice()
{
    if (m_SlicePosted)
        return;
    m_SlicePosted = true;
    QTimer::singleShot(0, this, &CTidyRunFlow::ShowSlice);
}

void CTidyRunFlow::ShowSlice()
{
    m_SlicePosted = false;
    if (!m_Running)
        return;
    QElapsedTimer clock;
    clock.start();
    while (!m_Results.empty() && clock.elapsed() < kSliceMs) {
        if (!ShowFront(clock))
            break;
    }
    if (!m_Results.empty())
        PostSlice();
    else if (m_RunnerDone)
        End(m_NextShown < m_Files.size());
}

bool CTidyRunFlow::ShowFront(const QElapsedTimer& clock)
{
    const CCheckResult& result = m_Results.front();
    QTreeWidgetItem* node = m_Files[m_NextShown].node;
    if (result.error != 0) {
        ShowCheckResult(m_Tree, m_Summary, node, result);
    } else {
        if (m_MessagesShown == 0)
            m_Tree.ClearFileNode(node);
        const qsizetype count = result.messages.size();
        while (m_MessagesShown < count) {
            const qsizetype to = std::min(count, m_MessagesShown + kMessagesPerLook);
            AddCheckMessages(m_Tree, m_Summary, node, result, m_MessagesShown, to);
            m_MessagesShown = to;
            if (m_MessagesShown < count && clock.elapsed() >= kSliceMs)
                return false;
        }
        SettleState(m_Tree, node);
    }
    ++m_Progress.perState[std::clamp(m_Tree.GetNodeState(node), 0, int(Kind::Error))];
    ++m_Progress.done;
    ++m_NextShown;
    m_MessagesShown = 0;
    m_Results.pop_front();
    return true;
}

void CTidyRunFlow::End(bool cancelled)
{
    m_Running = false;
    m_Results.clear();
    m_Files.clear();
    emit finished(cancelled);
}
