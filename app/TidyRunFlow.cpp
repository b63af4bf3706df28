// SPDX-License-Identifier: MIT
#include "app/TidyRunFlow.h"

#include "cleaning/HtmlProfile.h"
#include "core/TextDigest.h"
#include "engine/FileReport.h"
#include "results/ResultsStore.h"

#include <QTimer>
#include <algorithm>
#include <tuple>

CFileResults ResultsOfCheck(const CCheckResult& result)
{
    // Nothing hidden here: the store hides what the filters and the HTML profile hide, and
    // shows it again when they change. The store makes display forms only to show them.
    return FileResultsOf(FileReportOf(result, {}, DisplayTexts::Left, &CHtmlProfile::Standard()));
}

namespace {
// Reading a batch's reports costs about half a microsecond a message, more than the window's
// turn with them: a few threads read batches side by side, beside the workers' processes.
int ReaderThreads()
{
    return std::clamp(QThread::idealThreadCount() / 4, 1, 4);
}
} // namespace

CTidyRunFlow::CTidyRunFlow(CResultsStore& store, QObject* parent) : QObject(parent), m_Store(store)
{
    m_SliceTimer.setSingleShot(true);
    m_SliceTimer.setInterval(0);
    connect(&m_SliceTimer, &QTimer::timeout, this, &CTidyRunFlow::ShowSlice);
    m_Readers.setMaxThreadCount(ReaderThreads());
    m_Readers.setObjectName(QStringLiteral("report reader"));
    for (auto [thread, home, name] : {std::tuple{&m_RunnerThread, &m_RunnerHome, "check runner"},
                                      std::tuple{&m_FreeThread, &m_FreeHome, "results freed"}}) {
        *home = std::make_unique<QObject>();
        (*home)->moveToThread(thread);
        thread->setObjectName(QString::fromLatin1(name));
        thread->start();
    }
    // Made on its thread, so that its timers and processes belong there. Its results are
    // read on the readers' threads (while the runner's thread read them, the workers would
    // wait for their next files). Everything it says is posted to the window's thread from
    // its own, after the results before it have gone to the readers: its end carries how
    // many results came, so that the window waits for the last of them.
    QMetaObject::invokeMethod(
        m_RunnerHome.get(),
        [this] {
            m_Runner = std::make_unique<CCheckRunner>();
            QObject* home = m_RunnerHome.get();
            connect(
                m_Runner.get(), &CCheckRunner::resultsReady, home,
                [this](qsizetype first, const QList<CCheckResult>& results) { Dispatch(first, results); });
            connect(m_Runner.get(), &CCheckRunner::configurationRead, home,
                    [this](const QStringList& messages) {
                        QMetaObject::invokeMethod(this, [this, messages] {
                            if (m_Running && !m_Cancelled)
                                emit configurationRead(messages);
                        });
                    });
            connect(m_Runner.get(), &CCheckRunner::failed, home, [this](const QString& why) {
                QMetaObject::invokeMethod(this, [this, why] { emit failed(why); });
            });
            connect(m_Runner.get(), &CCheckRunner::finished, home, [this] {
                QMetaObject::invokeMethod(this, [this, run = m_DispatchRun, results = m_Dispatched] {
                    OnRunnerFinished(run, results);
                });
            });
        },
        Qt::BlockingQueuedConnection);
}

CTidyRunFlow::~CTidyRunFlow()
{
    QMetaObject::invokeMethod(
        m_RunnerHome.get(), [this] { m_Runner.reset(); }, Qt::BlockingQueuedConnection);
    m_Cancelled = true; // what the readers still had goes to nobody
    m_Readers.clear();
    m_Readers.waitForDone();
    for (QThread* thread : {&m_RunnerThread, &m_FreeThread}) {
        thread->quit();
        thread->wait();
    }
    m_RunnerHome.reset();
    m_FreeHome.reset();
}

void CTidyRunFlow::Start(QList<CResultNode> nodes, QList<CCheckRequest> requests,
                         const CCheckOptions& options)
{
    if (m_Running) // until the runner has said it finished, the last run is under way
        return;
    m_Files = std::move(nodes);
    m_Early.clear();
    m_Results.clear();
    m_NextShown = 0;
    m_RunnerResults = 0;
    m_Progress = CProgress();
    m_Progress.total = m_Files.size();
    m_Running = true;
    m_RunnerDone = false;
    m_Cancelled = false;
    const quint64 run = ++m_Run;
    if (m_Files.isEmpty()) {
        m_RunnerDone = true;
        PostSlice();
        return;
    }
    QMetaObject::invokeMethod(m_RunnerHome.get(), [this, run, requests = std::move(requests), options] {
        m_DispatchRun = run;
        m_Dispatched = 0;
        if (!m_Runner->Start(requests, options)) // refused: nothing comes
            QMetaObject::invokeMethod(this, [this, run] { OnRunnerFinished(run, 0); });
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

// The runner hands on what is done in order, often hundreds of files at once: read in pieces,
// a batch is read side by side, and the last of a run does not keep its end waiting.
void CTidyRunFlow::Dispatch(qsizetype first, const QList<CCheckResult>& results)
{
    constexpr qsizetype kPiece = 64;
    m_Dispatched = first + results.size();
    for (qsizetype at = 0; at < results.size(); at += kPiece) {
        m_Readers.start([this, run = m_DispatchRun, first = first + at,
                         piece = results.mid(at, std::min(kPiece, results.size() - at))] {
            ReadResults(run, first, piece);
        });
    }
}

// Reading the reports and putting their messages in the tree's order is most of what showing
// them costs: the readers' threads do it, so that the window's turns go to the store.
void CTidyRunFlow::ReadResults(quint64 run, qsizetype first, const QList<CCheckResult>& results)
{
    if (m_Cancelled)
        return; // after Cancel nothing more is shown
    QList<CShown> shown;
    shown.reserve(results.size());
    for (const CCheckResult& result : results) {
        const bool checked = result.outcome != CCheckResult::Outcome::NotRun;
        CFileResults results;
        if (checked) {
            results = ResultsOfCheck(result);
            results.Finish();
        }
        // A failed worker read nothing: its file's messages belong to no text.
        shown.append(
            {checked, std::move(results), result.textDigest.isEmpty() ? TextDigest({}) : result.textDigest});
    }
    QMetaObject::invokeMethod(this, [this, run, first, shown = std::move(shown)]() mutable {
        OnResults(run, first, std::move(shown));
    });
}

void CTidyRunFlow::OnResults(quint64 run, qsizetype first, QList<CShown> shown)
{
    if (run != m_Run || !m_Running || m_Cancelled)
        return; // after Cancel only what is shown counts as done
    m_Early.emplace(first, std::move(shown));
    // The batches in order from the next file on; one read sooner than the batch before it
    // waits for that one.
    for (auto next = m_Early.begin();
         next != m_Early.end() && next->first == m_NextShown + qsizetype(m_Results.size());
         next = m_Early.erase(next))
        m_Results.insert(m_Results.end(), std::make_move_iterator(next->second.begin()),
                         std::make_move_iterator(next->second.end()));
    PostSlice();
}

void CTidyRunFlow::OnRunnerFinished(quint64 run, qsizetype results)
{
    if (run != m_Run || !m_Running)
        return;
    m_RunnerDone = true;
    m_RunnerResults = results;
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
    else if (m_RunnerDone && (m_Cancelled || m_NextShown >= m_RunnerResults))
        End(); // else the last batches are still being read: their arrival posts the next slice
}

void CTidyRunFlow::DropUnshown()
{
    m_Early.clear();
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

// What is left of the results shown is freed on a thread of its own: most of it was
// allocated on the readers' threads, and the window's thread freeing it would wait for their
// allocators, busy with the next reports.
void CTidyRunFlow::ReturnShown()
{
    if (m_Shown.empty())
        return;
    QMetaObject::invokeMethod(m_FreeHome.get(), [shown = std::move(m_Shown)] {});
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
    m_Early.clear();
    m_Results.clear();
    m_Files.clear();
    emit finished(m_Cancelled);
}
