// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Check.h"
#include "engine/CheckProtocol.h"
#include "engine/TidyConfiguration.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// Checks many files on as many worker processes as asked and hands the results back in
// the order asked. libtidy is not safe on two threads of one process, so each worker
// is a process of its own (quillmark-worker), fed over its standard input and answering
// on its standard output, one file at a time; the workers start with the run and end with
// it. Nothing here knows of a tree: requests are paths (or texts) and results are what
// Tidy said (CCheckResult); FileReportOf (engine/FileReport.h) reads them.
//
// How it is used:
// - The window's Tidy All: Start from the GUI thread, whose event loop keeps running (all
//   of this works through QProcess's signals and never blocks). resultsReady hands over
//   the next results in request order, a batch at a time; Done and Total give the
//   progress; Cancel stops the workers at once: files already done keep their results and
//   the rest come back as NotRun, in the last batch before finished. The file open in the
//   editor goes as a request with its text, so that the buffer is checked, not the disk.
// - The command line: RunAll from a QCoreApplication gives every result in order; the
//   results do not depend on the number of workers. wantOutput asks for Tidy's cleaned
//   document (--fix); standard input is a request with a text.
// - Tests and the benchmark: either of the two, with workers = 0 for a run in this
//   process to compare against.
//
// A worker that dies (a hostile file, a crash, a kill) costs the file it was on an error
// result (WorkerFailed) and the run goes on: the files queued behind it go to a new
// worker. When the worker program cannot be started at all, notice says so once and the
// files are checked one at a time on the Tidy thread of this process instead. A worker that
// dies on reading the configuration itself ends the run: every file comes back as
// ConfigurationCrashed, failed says why, and this process never loads that text
// (engine/ConfigurationVetting.h). A worker past the time limit on a file is stopped
// (TimedOut). Nothing waits for ever but a run in this process on a file libtidy never
// finishes: it cannot be stopped, which is why runs use workers.
struct CCheckOptions
{
    QString configFileName; // read once when the run starts: every file and worker of it uses that text
    // Tidy is told of HTML's newer elements and of custom elements (CRunConfiguration::htmlProfile).
    bool htmlProfile = true;
    int workers = -1; // worker processes; 0 checks in this process; below 0: DefaultWorkerCount()
    int batchMs = 20; // how long ready results wait for others to be handed over with them
    // How long a worker may take on one file: past it the worker is stopped, the file comes
    // back as TimedOut and the run goes on with a new worker. 0: no limit. A run in this
    // process (workers 0) cannot be stopped and has none.
    int timeLimitMs = 60000;
    // The workers stay, idle, when the run ends, and the next Start with the same configuration
    // hands them its files: an editor's checks one after another, each of which would otherwise
    // pay for a new process and a cold heap. Cancel and the runner's end stop them.
    bool keepWorkers = false;
};

// QUILLMARK_WORKERS when it holds a number (0 for this process only), else one per CPU the
// process may use (UsableCpuCount: its affinity and its cgroup's quota).
int DefaultWorkerCount();

// The worker program: the one QUILLMARK_WORKER names, else quillmark-worker beside the
// running program, else the installed one. Empty when none of them is there.
QString WorkerProgram();

class CCheckRunner : public QObject
{
    Q_OBJECT
public:
    explicit CCheckRunner(QObject* parent = nullptr);
    ~CCheckRunner() override; // stops a run still going, without handing over its results

    // Starts checking; false (and nothing starts) while a run is still going.
    bool Start(QList<CCheckRequest> requests, const CCheckOptions& options);
    // Stops the run within milliseconds; its last results and finished follow from the
    // event loop.
    void Cancel();

    bool IsRunning() const { return m_Running; }
    bool WasCancelled() const { return m_Cancelled; }
    qsizetype Total() const { return qsizetype(m_Results.size()); }
    qsizetype Done() const { return m_Done; }
    // Worker processes now running; 0 when the run checks in this process.
    int WorkerCount() const { return int(m_Workers.size()); }
    bool InProcess() const { return m_InProcess; }
    // What libtidy said about the run's configuration when it read it ("Config: unknown
    // option: x"), once for the whole run: every file of it is checked with that reading.
    // Known from configurationRead on, which comes before the first results.
    const QStringList& ConfigurationMessages() const { return m_ConfigurationMessages; }

    // Runs the whole list from an event loop of its own and returns every result in order.
    // notice, when given, receives what the notice signal said (empty when nothing).
    static QList<CCheckResult> RunAll(const QList<CCheckRequest>& requests, const CCheckOptions& options,
                                      QString* notice = nullptr,
                                      QStringList* configurationMessages = nullptr);

signals:
    // The results of requests first, first + 1, ... in order; every request gets its result
    // exactly once, and the batches come in request order.
    void resultsReady(qsizetype first, const QList<CCheckResult>& results);
    void notice(const QString& text);
    // Once a run, before its first results (a run of no files has none).
    void configurationRead(const QStringList& messages);
    // The run can check none of its files: libtidy dies on its configuration, or this process
    // has no Tidy thread (and no worker could check them). Every file comes back saying so;
    // this says why, once.
    void failed(const QString& why);
    void finished();

private:
    struct CWorker;

    void StartWorker();
    void Feed(CWorker& worker);
    void OnWorkerOutput(CWorker* worker);
    void OnWorkerEnded(CWorker* worker);
    void OnWorkerFailedToStart(CWorker* worker);
    void OnWorkerTimedOut(CWorker* worker);
    void TimeFront(CWorker& worker);
    void DropWorker(CWorker* worker, bool requeue);
    void Requeue(std::deque<qsizetype>& ids);
    void SwitchToThisProcess(const QString& reason);
    void TakeConfigurationMessages(const QStringList& messages);
    void ForgetConfigurationMessages();
    void FailTheRun(CCheckResult::Outcome outcome, const QString& why, const QString& said);
    void RefuseTheConfiguration(const QString& why);
    void FailWithoutTidy();
    void PostInProcess();
    void OnInProcessResult(quint64 generation, qsizetype id, CCheckResult result);
    void Complete(qsizetype id, CCheckResult result);
    void ScheduleDelivery(int delayMs);
    void Deliver();
    void StopWorkers();
    void WaitForThisProcess();

    QList<CCheckRequest> m_Requests;
    std::vector<std::optional<CCheckResult>> m_Results;
    std::deque<qsizetype> m_Pending; // not yet sent, in request order
    qsizetype m_Delivered = 0;
    qsizetype m_Done = 0;
    CCheckOptions m_Options;
    CRunConfiguration m_Configuration; // as the run read it at its start
    QString m_Program;
    int m_WantedWorkers = 0;
    std::vector<std::unique_ptr<CWorker>> m_Workers;
    bool m_Running = false;
    bool m_Cancelled = false;
    bool m_InProcess = false;
    bool m_InProcessBusy = false;
    quint64 m_Generation = 0;
    bool m_ConfigurationKnown = false;
    QStringList m_ConfigurationMessages;
    QTimer m_DeliveryTimer;
    CheckProtocol::CTextCache m_Texts; // shared by the results of every worker
};
