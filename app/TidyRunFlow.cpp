#include "app/TidyRunFlow.h"

#include "core/TextDigest.h"
#include "filters/FilterText.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QTimer>
#include <tuple>

namespace {
// Messages shown between two looks at the clock, for a file with very many.
constexpr qsizetype kMessagesPerLook = 512;

// The file's messages go into the tree in one step; the summary takes them one by one.
void AddToTree(CResultsTree& tree, QTreeWidgetItem* fileNode, const CFileReport& report)
{
    QList<CResultsTree::NewMessage> messages;
    messages.reserve(report.messages.size());
    for (const CReportedMessage& kept : report.messages)
        if (kept.IsShown())
            messages.append({kept.displayText, kept.kind});
    tree.AddMessageNodes(fileNode, messages);
}

void AddToSummary(CErrorSummaryCombo& summary, const CFileReport& report, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        if (report.messages[i].IsShown())
            summary.Include(report.messages[i].message, report.messages[i].kind);
}
} // namespace

void ShowFileReport(CResultsTree& tree, CErrorSummaryCombo& summary, QTreeWidgetItem* fileNode,
                    const CFileReport& report)
{
    tree.ClearFileNode(fileNode);
    if (!report.errorText.isEmpty()) {
        // The file's error node: in the tree, not in the error summary.
        tree.AddErrorNode(fileNode, report.errorText);
        return;
    }
    AddToTree(tree, fileNode, report);
    AddToSummary(summary, report, 0, report.messages.size());
    tree.SetNodeState(fileNode, report.state);
}

CTidyRunFlow::CTidyRunFlow(CResultsTree& tree, CErrorSummaryCombo& summary, QObject* parent)
    : QObject(parent), m_Tree(tree), m_Summary(summary)
{
    m_SliceTimer.setSingleShot(true);
    m_SliceTimer.setInterval(0);
    connect(&m_SliceTimer, &QTimer::timeout, this, &CTidyRunFlow::ShowSlice);
    for (auto [thread, home, name] : {std::tuple{&m_RunnerThread, &m_RunnerHome, "check runner"},
                                      std::tuple{&m_ReaderThread, &m_ReaderHome, "report reader"}}) {
        *home = std::make_unique<QObject>();
        (*home)->moveToThread(thread);
        thread->setObjectName(QString::fromLatin1(name));
        thread->start();
    }
    // Made on its thread, so that its timers and processes belong there. Its results are
    // read on a thread of their own (while the runner's thread read them, the workers would
    // wait for their next files), and its end goes the same way, so that it comes after them.
    QMetaObject::invokeMethod(
        m_RunnerHome.get(),
        [this] {
            m_Runner = std::make_unique<CCheckRunner>();
            connect(
                m_Runner.get(), &CCheckRunner::resultsReady, m_ReaderHome.get(),
                [this](qsizetype first, const QList<CCheckResult>& results) { ReadResults(first, results); });
            // Through the reader's thread too, so that it comes before the first results.
            connect(m_Runner.get(), &CCheckRunner::configurationRead, m_ReaderHome.get(),
                    [this](const QStringList& messages) {
                        QMetaObject::invokeMethod(this, [this, messages] {
                            if (m_Running && !m_Cancelled)
                                emit configurationRead(messages);
                        });
                    });
            connect(m_Runner.get(), &CCheckRunner::finished, m_ReaderHome.get(),
                    [this] { QMetaObject::invokeMethod(this, &CTidyRunFlow::OnRunnerFinished); });
        },
        Qt::BlockingQueuedConnection);
}

CTidyRunFlow::~CTidyRunFlow()
{
    QMetaObject::invokeMethod(
        m_RunnerHome.get(), [this] { m_Runner.reset(); }, Qt::BlockingQueuedConnection);
    for (QThread* thread : {&m_RunnerThread, &m_ReaderThread}) {
        thread->quit(); // what the reader still had goes to nobody
        thread->wait();
    }
    m_RunnerHome.reset();
    m_ReaderHome.reset();
}

void CTidyRunFlow::Start(const QList<CFile>& files, const CCheckOptions& options,
                         CReportParser::HiddenTest isHidden)
{
    if (m_Running) // until the runner has said it finished, the last run is under way
        return;
    m_Files = files;
    m_IsHidden = std::move(isHidden);
    m_Results.clear();
    m_NextShown = 0;
    m_MessagesShown = -1;
    m_Progress = CProgress();
    m_Progress.total = files.size();
    m_Running = true;
    m_RunnerDone = false;
    m_Cancelled = false;
    QList<CCheckRequest> requests;
    requests.reserve(files.size());
    for (const CFile& file : files)
        requests.append(file.request);
    if (files.isEmpty()) {
        m_RunnerDone = true;
        PostSlice();
        return;
    }
    QMetaObject::invokeMethod(m_RunnerHome.get(), [this, requests, options] {
        if (!m_Runner->Start(requests, options))
            QMetaObject::invokeMethod(this, &CTidyRunFlow::OnRunnerFinished); // refused: nothing comes
    });
}

void CTidyRunFlow::Cancel()
{
    if (!m_Running || m_Cancelled)
        return;
    m_Cancelled = true;
    QMetaObject::invokeMethod(m_RunnerHome.get(), [this] { m_Runner->Cancel(); });
    // The window may be far behind the workers: the files it has shown are the ones done,
    // the rest stay as they were, and the run ends as soon as the workers have stopped.
    DropUnshown();
    PostSlice();
}

// Reading the reports is half of what showing them costs: the reader's thread does it, so
// that the window's turns go to the tree.
void CTidyRunFlow::ReadResults(qsizetype first, const QList<CCheckResult>& results)
{
    if (m_Cancelled)
        return; // after Cancel nothing more is shown
    QList<CShown> shown;
    shown.reserve(results.size());
    for (const CCheckResult& result : results) {
        const bool run = result.outcome != CCheckResult::Outcome::NotRun;
        // A failed worker read nothing: its file's messages belong to no text.
        shown.append({run, run ? FileReportOf(result, m_IsHidden) : CFileReport(),
                      result.textDigest.isEmpty() ? TextDigest({}) : result.textDigest});
    }
    QMetaObject::invokeMethod(this, [this, first, shown] { OnResults(first, shown); });
}

void CTidyRunFlow::OnResults(qsizetype first, const QList<CShown>& shown)
{
    if (!m_Running || m_Cancelled)
        return; // after Cancel only what is shown counts as done
    Q_ASSERT(first == m_NextShown + qsizetype(m_Results.size()));
    Q_UNUSED(first);
    m_Results.insert(m_Results.end(), shown.begin(), shown.end());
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
    // A timer, not a posted call: posted calls made while posted calls are sent run in the
    // same pass, so slices would follow each other with no paint or timer between them.
    if (!m_SliceTimer.isActive())
        m_SliceTimer.start();
}

void CTidyRunFlow::ShowSlice()
{
    if (!m_Running)
        return;
    QElapsedTimer clock;
    clock.start();
    if (m_Cancelled)
        DropUnshown();
    while (!m_Results.empty() && clock.elapsed() < kSliceMs) {
        if (!ShowFront(clock))
            break;
    }
    if (!m_Results.empty())
        PostSlice();
    else if (m_RunnerDone)
        End();
}

void CTidyRunFlow::DropUnshown()
{
    // A file part-way shown has its messages in the tree already: only its summary is
    // finished, in the slices to come.
    m_Results.erase(m_Results.begin() + (m_MessagesShown >= 0 && !m_Results.empty() ? 1 : 0),
                    m_Results.end());
}

bool CTidyRunFlow::ShowFront(const QElapsedTimer& clock)
{
    QTreeWidgetItem* node = m_Files[m_NextShown].node;
    const CShown& front = m_Results.front();
    if (front.run) {
        const CFileReport& report = front.report;
        if (m_MessagesShown < 0) {
            m_Tree.ClearFileNode(node);
            if (!report.errorText.isEmpty()) {
                ShowFileReport(m_Tree, m_Summary, node, report);
                m_MessagesShown = report.messages.size();
            } else {
                AddToTree(m_Tree, node, report);
                m_MessagesShown = 0;
            }
            // Said now, not once the summary has them too: from here on the node's messages
            // are the new ones, and a place looked up for them must be one of their text.
            emit messagesInTree(node, front.digest);
        }
        // A file with very many messages gives the summary its texts over several turns.
        const qsizetype count = report.errorText.isEmpty() ? report.messages.size() : 0;
        while (m_MessagesShown < count) {
            const qsizetype to = std::min(count, m_MessagesShown + kMessagesPerLook);
            AddToSummary(m_Summary, report, m_MessagesShown, to);
            m_MessagesShown = to;
            if (m_MessagesShown < count && clock.elapsed() >= kSliceMs)
                return false;
        }
        if (report.errorText.isEmpty())
            m_Tree.SetNodeState(node, report.state);
        ++m_Progress.perState[std::clamp(report.state, 0, int(Kind::Error))];
        ++m_Progress.done;
    }
    ++m_NextShown;
    m_MessagesShown = -1;
    m_Results.pop_front();
    return true;
}

// The files a cancelled run did not reach keep the messages they had; the summary, emptied
// when Tidy All began, lists their texts again, in the tree's order as a run meets them.
void CTidyRunFlow::KeepUnreachedInSummary()
{
    for (qsizetype i = m_NextShown; i < m_Files.size(); ++i) {
        const QTreeWidgetItem* node = m_Files[i].node;
        for (int child = 0; child < node->childCount(); ++child) {
            const QTreeWidgetItem* message = node->child(child);
            if (CResultsTree::IsErrorNode(message))
                continue;
            const QString nodeText = m_Tree.NodeText(message);
            m_Summary.Include(FilterTextView(nodeText), m_Tree.GetNodeState(message));
        }
    }
}

void CTidyRunFlow::End()
{
    if (m_Cancelled)
        KeepUnreachedInSummary();
    m_Running = false;
    m_Results.clear();
    m_Files.clear();
    emit finished(m_Cancelled);
}
