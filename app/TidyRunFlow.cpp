#include "app/TidyRunFlow.h"

#include "core/TextDigest.h"
#include "filters/ErrorSummaryCombo.h"
#include "results/ResultsTree.h"

#include <QTimer>

namespace {
// Messages shown between two looks at the clock, for a file with very many.
constexpr qsizetype kMessagesPerLook = 512;

// The file's messages go into the tree in one step; the summary takes them one by one.
void AddToTree(CResultsTree& tree, QTreeWidgetItem* fileNode, const CFileReport& report)
{
    QList<CResultsTree::NewMessage> messages;
    messages.reserve(report.messages.size());
    for (const CReportedMessage& kept : report.messages)
        messages.append({kept.displayText, kept.kind});
    tree.AddMessageNodes(fileNode, messages);
}

void AddToSummary(CErrorSummaryCombo& summary, const CFileReport& report, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        summary.AddMessage(report.messages[i].message, report.messages[i].kind);
}
} // namespace

void ShowFileReport(CResultsTree& tree, CErrorSummaryCombo& summary, QTreeWidgetItem* fileNode,
                    const CFileReport& report)
{
    tree.ClearFileNode(fileNode);
    if (!report.errorText.isEmpty()) {
        // The file's error node: in the tree, not in the error summary.
        tree.AddMessageNode(fileNode, report.errorText, Kind::Error);
        return;
    }
    AddToTree(tree, fileNode, report);
    AddToSummary(summary, report, 0, report.messages.size());
    tree.SetNodeState(fileNode, report.state);
}

CTidyRunFlow::CTidyRunFlow(CResultsTree& tree, CErrorSummaryCombo& summary, QObject* parent)
    : QObject(parent), m_Tree(tree), m_Summary(summary)
{
    connect(&m_Runner, &CCheckRunner::resultsReady, this, &CTidyRunFlow::OnResults);
    connect(&m_Runner, &CCheckRunner::finished, this, &CTidyRunFlow::OnRunnerFinished);
}

void CTidyRunFlow::Start(const QList<CFile>& files, const CCheckOptions& options,
                         CReportParser::HiddenTest isHidden)
{
    if (m_Running || m_Runner.IsRunning())
        return;
    m_Files = files;
    m_IsHidden = std::move(isHidden);
    m_Results.clear();
    m_NextShown = 0;
    m_Front.reset();
    m_MessagesShown = 0;
    m_Progress = CProgress();
    m_Progress.total = files.size();
    m_Running = true;
    m_RunnerDone = false;
    m_Cancelled = false;
    QList<CCheckRequest> requests;
    requests.reserve(files.size());
    for (const CFile& file : files)
        requests.append(file.request);
    if (files.isEmpty() || !m_Runner.Start(requests, options)) {
        m_RunnerDone = true;
        PostSlice();
    }
}

void CTidyRunFlow::Cancel()
{
    if (!m_Running || m_Cancelled)
        return;
    m_Cancelled = true;
    m_Runner.Cancel(); // its last results, the files it had done, still come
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
        End();
}

bool CTidyRunFlow::ShowFront(const QElapsedTimer& clock)
{
    QTreeWidgetItem* node = m_Files[m_NextShown].node;
    if (m_Results.front().outcome != CCheckResult::Outcome::NotRun) {
        if (!m_Front) {
            m_Front = FileReportOf(m_Results.front(), m_IsHidden);
            m_Tree.ClearFileNode(node);
            if (m_Front->errorText.isEmpty())
                AddToTree(m_Tree, node, *m_Front);
        }
        const CFileReport& report = *m_Front;
        if (!report.errorText.isEmpty()) {
            ShowFileReport(m_Tree, m_Summary, node, report);
        } else {
            // A file with very many messages gives the summary its texts over several turns.
            const qsizetype count = report.messages.size();
            while (m_MessagesShown < count) {
                const qsizetype to = std::min(count, m_MessagesShown + kMessagesPerLook);
                AddToSummary(m_Summary, report, m_MessagesShown, to);
                m_MessagesShown = to;
                if (m_MessagesShown < count && clock.elapsed() >= kSliceMs)
                    return false;
            }
            m_Tree.SetNodeState(node, report.state);
        }
        ++m_Progress.perState[std::clamp(report.state, 0, int(Kind::Error))];
        ++m_Progress.done;
        const QByteArray& digest = m_Results.front().textDigest;
        emit fileShown(node, digest.isEmpty() ? TextDigest({}) : digest); // a failed worker read nothing
    }
    ++m_NextShown;
    m_Front.reset();
    m_MessagesShown = 0;
    m_Results.pop_front();
    return true;
}

void CTidyRunFlow::End()
{
    m_Running = false;
    m_Results.clear();
    m_Files.clear();
    m_Front.reset();
    emit finished(m_Cancelled);
}
