// SPDX-License-Identifier: MIT
#pragma once

#include "engine/CheckRunner.h"
#include "results/FileResults.h"
#include "results/ResultsObserver.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <memory>

class CResultsStore;

// What a check said of a file, as every way of tidying shows it: all its messages (the store
// hides what the filters hide), or its error node when it could not be checked.
CFileResults ResultsOfCheck(const CCheckResult& result);

// The flow of Tidy All and Tidy this file: the files go to the check runner's workers, the
// results come back in the tree's order and go into the results store in short slices, so
// that the window paints, scrolls and opens menus between them; the counts say how far it is. Cancel stops
// the workers at once: the files done keep their results, the rest stay as they were.
// The runner lives on a thread of its own: it feeds the workers and reads their answers
// however long the window's turns take; the reports are read on a few others, each batch
// on one, and put back in order on the window's thread.
class CTidyRunFlow : public QObject
{
    Q_OBJECT
public:
    struct CProgress
    {
        qsizetype done = 0;
        qsizetype total = 0;
        std::array<qsizetype, Kind::Error + 1> perState{}; // files shown, by state image
    };

    // The store's files may not be deleted while a run is under way.
    explicit CTidyRunFlow(CResultsStore& store, QObject* parent = nullptr);
    ~CTidyRunFlow() override; // stops the workers

    // Checks the files of `nodes` as `requests` (one each, in order) ask. Does nothing while a
    // run is under way.
    void Start(QList<CResultNode> nodes, QList<CCheckRequest> requests, const CCheckOptions& options);
    void Cancel();
    bool IsRunning() const { return m_Running; }
    const CProgress& Progress() const { return m_Progress; }

    // What a result shows, read away from the window's thread.
    struct CShown
    {
        bool run = false; // false: cancelled before the file was done
        CFileResults results;
        QByteArray digest;
    };

    // The longest one slice of showing results may take before the window gets its turn.
    static constexpr int kSliceMs = 8;

signals:
    // A file's new messages are in the store; digest names the text they were found in.
    void messagesInTree(CResultNode fileNode, const QByteArray& digest);
    // What libtidy said about the run's configuration when it read it, once a run, before
    // its first messages.
    void configurationRead(const QStringList& messages);
    // The run could check none of its files (CCheckRunner::failed): why, once.
    void failed(const QString& why);
    // The run has ended: everything shown, or cancelled.
    void finished(bool cancelled);

private:
    void Dispatch(qsizetype first, const QList<CCheckResult>& results); // on the runner's thread
    void ReadResults(quint64 run, qsizetype first, const QList<CCheckResult>& results); // on a reader
    void OnResults(quint64 run, qsizetype first, QList<CShown> shown);
    void OnRunnerFinished(quint64 run, qsizetype results);
    void PostSlice();
    void ShowSlice();
    void ShowFront();
    void DropUnshown(); // after Cancel
    void ReturnShown();
    void End();

    CResultsStore& m_Store;
    QThread m_RunnerThread;
    std::unique_ptr<QObject> m_RunnerHome;  // on m_RunnerThread: calls to the runner go through it
    std::unique_ptr<CCheckRunner> m_Runner; // made, used and deleted on m_RunnerThread
    QThreadPool m_Readers;                  // where the reports are read
    QThread m_FreeThread;                   // where what was shown is freed
    std::unique_ptr<QObject> m_FreeHome;
    // On the runner's thread: the run its results belong to, and how many it has handed on.
    quint64 m_DispatchRun = 0;
    qsizetype m_Dispatched = 0;
    QList<CResultNode> m_Files;
    quint64 m_Run = 0;                          // the run under way, counted from 1
    std::map<qsizetype, QList<CShown>> m_Early; // read ahead of an earlier batch, by first
    std::deque<CShown> m_Results;               // received, in order, not yet shown
    std::vector<CShown> m_Shown;                // shown in this slice, to be freed
    qsizetype m_NextShown = 0;                  // index of the file m_Results.front() belongs to
    qsizetype m_RunnerResults = 0;              // how many the runner handed on, once done
    CProgress m_Progress;
    bool m_Running = false;
    bool m_RunnerDone = false;
    // Also read on the readers' threads: after Cancel the reports still queued there are not
    // read, so that the run ends as soon as the workers stop, however far behind it is.
    std::atomic<bool> m_Cancelled{false};
    QTimer m_SliceTimer;
};
