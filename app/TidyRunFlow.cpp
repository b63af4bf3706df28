// SPDX-License-Identifier: MIT
#include "app/TidyRunFlow.h"

#include "cleaning/HtmlProfile.h"
#include "core/TextDigest.h"
#include "engine/FileReport.h"
#include "results/ResultsStore.h"

#include <QTimer>
#include <tuple>

CFileResults ResultsOfCheck(const CCheckResult& result)
{
    // Nothing hidden here: the store hides what the filters and the HTML profile hide, and
    // shows it again when they change. The store makes display forms only to show them.
    return FileResultsOf(FileReportOf(result, {}, DisplayTexts::Left, &CHtmlProfile::Standard()));
}

CTidyRunFlow::CTidyRunFlow(CResultsStore& store, QObject* parent) : QObject(parent), m_Store(store)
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
            connect(m_Runner.get(), &CCheckRunner::failed, m_ReaderHome.get(), [this](const QString& why) {
                QMetaObject::invokeMethod(this, [this, why] { emit failed(why); });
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

void CTidyRunFlow::Start(QList<CResultNode> nodes, QList<CCheckRequest> requests,
                         const CCheckOptions& options)
{
    if (m_Running) // until the runner has said it finished, the last run is under way
        return;
    m_Files = std::move(nodes);
    m_Results.clear();
    m_NextShown = 0;
    m_Progress = CProgress();
    m_Progress.total = m_Files.size();
    m_Running = true;
    m_RunnerDone = false;
    m_Cancelled = false;
    if (m_Files.isEmpty()) {
        m_RunnerDone = true;
        PostSlice();
        return;
    }
    QMetaObject::invokeMethod(m_RunnerHome.get(), [this, requests = std::move(requests), options] {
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

// Reading the reports and putting their messages in the tree's order is most of what showing
// them costs: the reader's thread does it, so that the window's turns go to the store.
void CTidyRunFlow::ReadResults(qsizetype first, const QList<CCheckResult>& results)
{
    if (m_Cancelled)
        return; // after Cancel nothing more is shown
    QList<CShown> shown;
    shown.reserve(results.size());
    for (const CCheckResult& result : results) {
        const bool run = result.outcome != CCheckResult::Outcome::NotRun;
        CFileResults results;
        if (run) {
            results = ResultsOfCheck(result);
            results.Finish();
        }
        // A failed worker read nothing: its file's messages belong to no text.
        shown.append(
            {run, std::move(results), result.textDigest.isEmpty() ? TextDigest({}) : result.textDigest});
    }
    QMetaObject::invokeMethod(
        this, [this, first, shown = std::move(shown)]() mutable { OnResults(first, std::move(shown)); });
}

void CTidyRunFlow::OnResults(qsizetype first, QList<CShown> shown)
{
    if (!m_Running || m_Cancelled)
        return; // after Cancel only what is shown counts as done
    Q_ASSERT(first == m_NextShown + qsizetype(m_Results.size()));
    Q_UNUSED(first);
    m_Results.insert(m_Results.end(), std::make_move_iterator(shown.begin()),
                     std::make_move_iterator(shown.end()));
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
    while (!m_Results.empty() && clock.elapsed() < kSliceMs)
        ShowFront();
    ReturnShown();
    if (!m_Results.empty())
        PostSlice();
    else if (m_RunnerDone)
        End();
}

void CTidyRunFlow::DropUnshown()
{
    m_Results.clear();
}

void CTidyRunFlow::ShowFront()
{
    const CResultNode node = m_Files[m_NextShown];
    CShown& front = m_Results.front();
    if (front.run) {
        m_Store.SetFileResults(node, front.results);
        // From here on the node's messages are the new ones, and a place looked up for them
        // must be one of their text.
        emit messagesInTree(node, front.digest);
        ++m_Progress.perState[std::clamp(m_Store.GetNodeState(node), 0, int(Kind::Error))];
        ++m_Progress.done;
    }
    ++m_NextShown;
    m_Shown.push_back(std::move(front));
    m_Results.pop_front();
}

// What is left of the results shown goes back to the reader's thread to be freed there: most
// of it was allocated there, and the window's thread freeing it would wait for the reader's
// allocator, busy with the next reports.
void CTidyRunFlow::ReturnShown()
{
    if (m_Shown.empty())
        return;
    QMetaObject::invokeMethod(m_ReaderHome.get(), [shown = std::move(m_Shown)] {});
    m_Shown.clear();
}

void CTidyRunFlow::End()
{
    // The files a cancelled run did not reach keep the messages they had; the summary,
    // emptied when Tidy All began, lists their texts again, in the tree's order.
    if (m_Cancelled) {
        QList<CResultNode> unreached;
        unreached.reserve(m_Files.size() - m_NextShown);
        for (qsizetype i = m_NextShown; i < m_Files.size(); ++i)
            unreached.append(m_Files[i]);
        m_Store.IncludeInSummary(unreached);
    }
    m_Running = false;
    m_Results.clear();
    m_Files.clear();
    emit finished(m_Cancelled);
}
