// SPDX-License-Identifier: MIT
#include "engine/CheckRunner.h"

#include "core/CpuCount.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "engine/CheckProtocol.h"
#include "engine/ConfigurationVetting.h"
#include "engine/TidyConfiguration.h"
#include "engine/TidyThread.h"
#include "resources/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstring>

namespace {

// Requests a worker holds at once: the one it is on and the next, so that it never waits
// for the runner between files; while many files are still to come, a few more, so that a
// worker on small files does not wait while the runner reads the others' results (6 000
// dense pages on 15 workers: 12 % sooner). Near the end two, so that no worker holds files
// that an idle one could take.
constexpr size_t kInFlight = 2;
constexpr size_t kInFlightWhileMany = 4;
constexpr int kMaxWorkers = 256;
const char* const kWorkerName = "quillmark-worker";

// How the worker ended, for the error result of the file it was on.
QString EndOf(const QProcess& process)
{
    if (process.exitStatus() == QProcess::CrashExit) {
        // On POSIX systems Qt gives the signal's number as the exit code of a crash.
        const char* name = ::strsignal(process.exitCode());
        return name ? QString::fromLocal8Bit(name) : process.errorString();
    }
    return FormatText(Str::CheckerExitCode, {QString::number(process.exitCode())});
}

// A worker that died of a fault of its own (a crash, an abort), not one killed or gone by itself.
bool DiedOfAFault(const QProcess& process)
{
    if (process.exitStatus() != QProcess::CrashExit)
        return false;
    const int signal = process.exitCode();
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGABRT;
}

} // namespace

struct CCheckRunner::CWorker
{
    QProcess* process = nullptr; // a child of the runner
    std::deque<qsizetype> inFlight;
    CheckProtocol::CFrameReader reader;
    bool configurationRead = false; // it has said what libtidy said of the configuration
    bool answered = false;          // it has sent a result: it did start
    QTimer* limit = nullptr;        // runs while it is on the first file in flight (a child of process)
    qsizetype timed = -1;           // the file the limit runs for
};

int DefaultWorkerCount()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("QUILLMARK_WORKERS", &ok);
    if (ok && set >= 0)
        return std::min(set, kMaxWorkers);
    return std::clamp(UsableCpuCount(), 1, kMaxWorkers);
}

QString WorkerProgram()
{
    QString named = qEnvironmentVariable("QUILLMARK_WORKER");
    if (!named.isEmpty())
        return named;
    QStringList places;
    if (QCoreApplication::instance()) {
        const QDir programs(QCoreApplication::applicationDirPath());
        places << programs.path();
#ifdef QUILLMARK_LIBEXEC_DIR
        places << programs.filePath(QStringLiteral(QUILLMARK_LIBEXEC_DIR)); // relative to the program
#endif
    }
    for (const QString& place : places) {
        QString path = QDir(place).filePath(QString::fromLatin1(kWorkerName));
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

CCheckRunner::CCheckRunner(QObject* parent) : QObject(parent)
{
    m_DeliveryTimer.setSingleShot(true);
    connect(&m_DeliveryTimer, &QTimer::timeout, this, &CCheckRunner::Deliver);
}

CCheckRunner::~CCheckRunner()
{
    ++m_Generation;
    StopWorkers();
    WaitForThisProcess();
}

bool CCheckRunner::Start(QList<CCheckRequest> requests, const CCheckOptions& options)
{
    if (m_Running)
        return false;
    WaitForThisProcess(); // a file of a cancelled run may still be on the Tidy thread
    // The run's one reading of its configuration. Workers kept idle by the last run serve
    // this one when they read the same.
    CRunConfiguration configuration = CRunConfiguration::Read(options.configFileName, options.htmlProfile);
    if (!options.keepWorkers || configuration.Identity() != m_Configuration.Identity())
        StopWorkers();
    m_Configuration = std::move(configuration);
    m_Requests = std::move(requests);
    const qsizetype count = m_Requests.size();
    m_Results.assign(size_t(count), std::nullopt);
    m_Pending.clear();
    for (qsizetype id = 0; id < count; ++id)
        m_Pending.push_back(id);
    m_Delivered = 0;
    m_Done = 0;
    m_Options = options;
    m_Running = true;
    m_Cancelled = false;
    m_InProcess = false;
    m_InProcessBusy = false;
    ++m_Generation;
    const int workers = options.workers < 0 ? DefaultWorkerCount() : std::min(options.workers, kMaxWorkers);
    m_WantedWorkers = int(std::min<qsizetype>(workers, count));
    if (count == 0) {
        ScheduleDelivery(0);
    } else if (m_WantedWorkers == 0) {
        StopWorkers();
        ForgetConfigurationMessages();
        m_InProcess = true;
        PostInProcess();
    } else {
        const QString program = WorkerProgram();
        if (program != m_Program)
            StopWorkers();
        m_Program = program;
        // Kept workers read the configuration already: what they heard of it holds for this run too.
        if (m_Workers.empty())
            ForgetConfigurationMessages();
        else if (m_ConfigurationKnown)
            emit configurationRead(m_ConfigurationMessages);
        if (m_Program.isEmpty()) {
            SwitchToThisProcess(QString::fromUtf8(Str::CheckerNotFound));
        } else {
            for (const std::unique_ptr<CWorker>& kept : m_Workers)
                Feed(*kept);
            for (int i = int(m_Workers.size()); i < m_WantedWorkers && !m_InProcess; ++i)
                StartWorker();
        }
    }
    return true;
}

void CCheckRunner::StartWorker()
{
    auto owned = std::make_unique<CWorker>();
    CWorker* worker = owned.get();
    worker->process = new QProcess(this);
    QProcess* process = worker->process;
    process->setProgram(m_Program);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker->limit = new QTimer(process);
    worker->limit->setSingleShot(true);
    connect(worker->limit, &QTimer::timeout, this, [this, worker] { OnWorkerTimedOut(worker); });
    connect(process, &QProcess::readyReadStandardOutput, this, [this, worker] { OnWorkerOutput(worker); });
    connect(process, &QProcess::finished, this, [this, worker] { OnWorkerEnded(worker); });
    connect(process, &QProcess::errorOccurred, this, [this, worker](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            OnWorkerFailedToStart(worker);
    });
    m_Workers.push_back(std::move(owned));
    process->start(QIODevice::ReadWrite);
    // A failure to start may have been reported, and the worker dropped, already.
    const bool present =
        std::any_of(m_Workers.begin(), m_Workers.end(),
                    [worker](const std::unique_ptr<CWorker>& w) { return w.get() == worker; });
    if (!present)
        return;
    process->write(CheckProtocol::EncodeConfiguration(m_Configuration));
    Feed(*worker);
}

void CCheckRunner::Feed(CWorker& worker)
{
    const size_t wanted =
        m_Pending.size() > kInFlightWhileMany * m_Workers.size() ? kInFlightWhileMany : kInFlight;
    while (worker.inFlight.size() < wanted && !m_Pending.empty()) {
        const qsizetype id = m_Pending.front();
        m_Pending.pop_front();
        worker.inFlight.push_back(id);
        worker.process->write(CheckProtocol::EncodeRequest(id, m_Requests[id]));
    }
    TimeFront(worker);
    // Nothing more for it: its end of input lets it finish, unless it is kept for the next run.
    if (worker.inFlight.empty() && m_Pending.empty() && !m_Options.keepWorkers)
        worker.process->closeWriteChannel();
}

void CCheckRunner::OnWorkerOutput(CWorker* worker)
{
    worker->reader.Append(worker->process->readAllStandardOutput());
    while (std::optional<QByteArray> frame = worker->reader.Next()) {
        if (!worker->configurationRead) {
            QStringList messages;
            if (!CheckProtocol::DecodeConfigurationRead(*frame, messages)) {
                worker->process->kill();
                return;
            }
            worker->configurationRead = true;
            ConfigurationVetting::Record(m_Configuration, true);
            TakeConfigurationMessages(messages);
            continue;
        }
        qint64 id = -1;
        CCheckResult result;
        if (!CheckProtocol::DecodeResult(*frame, id, result, &m_Texts) || worker->inFlight.empty() ||
            id != worker->inFlight.front()) {
            // Not our worker's answer: it is stopped, and what it held is checked again.
            worker->process->kill();
            return;
        }
        worker->inFlight.pop_front();
        worker->answered = true;
        TimeFront(*worker);
        Complete(qsizetype(id), std::move(result));
        if (!m_Running || m_InProcess)
            return;
        if (worker->process->state() == QProcess::Running)
            Feed(*worker);
    }
}

void CCheckRunner::OnWorkerEnded(CWorker* worker)
{
    OnWorkerOutput(worker); // the results it wrote before it ended
    QProcess& process = *worker->process;
    if (m_Running && !worker->configurationRead && DiedOfAFault(process)) {
        // libtidy died on the configuration itself: every file would cost a worker the same way.
        const QString why = EndOf(process);
        ConfigurationVetting::Record(m_Configuration, false, why);
        DropWorker(worker, true);
        RefuseTheConfiguration(why);
        return;
    }
    if (!worker->inFlight.empty()) {
        if (!worker->answered && process.exitStatus() == QProcess::NormalExit) {
            // It gave up before its first file: the program itself does not work here.
            const QString reason = EndOf(process);
            DropWorker(worker, true);
            if (m_Workers.empty())
                SwitchToThisProcess(reason);
            return;
        }
        // It was on the first file it had not answered: that file costs the error.
        const qsizetype culprit = worker->inFlight.front();
        worker->inFlight.pop_front();
        CCheckResult failed;
        failed.outcome = CCheckResult::Outcome::WorkerFailed;
        failed.failure = EndOf(process);
        Complete(culprit, std::move(failed));
    }
    DropWorker(worker, true);
    if (m_Running && !m_InProcess && !m_Pending.empty() && int(m_Workers.size()) < m_WantedWorkers)
        StartWorker();
}

void CCheckRunner::FailTheRun(CCheckResult::Outcome outcome, const QString& why, const QString& said)
{
    StopWorkers();
    m_Pending.clear();
    m_InProcessBusy = false;
    ++m_Generation; // nothing still on the Tidy thread comes back
    for (qsizetype id = m_Delivered; id < Total(); ++id) {
        if (m_Results[size_t(id)])
            continue;
        CCheckResult refused;
        refused.outcome = outcome;
        refused.failure = why;
        Complete(id, std::move(refused));
    }
    emit failed(said);
}

void CCheckRunner::RefuseTheConfiguration(const QString& why)
{
    FailTheRun(CCheckResult::Outcome::ConfigurationCrashed, why,
               FormatText(Str::ConfigurationCrashes, {DisplayPath(m_Configuration.fileName), why}));
}

void CCheckRunner::FailWithoutTidy()
{
    const QString why = TidyThread::Unavailable();
    FailTheRun(CCheckResult::Outcome::CannotRun, why, why);
}

// The limit runs for the file a worker is on, the first it holds, from when that became its
// first: the one after it waits until then.
void CCheckRunner::TimeFront(CWorker& worker)
{
    const qsizetype front = worker.inFlight.empty() ? -1 : worker.inFlight.front();
    if (front == worker.timed)
        return;
    worker.timed = front;
    if (front < 0 || m_Options.timeLimitMs <= 0)
        worker.limit->stop();
    else
        worker.limit->start(m_Options.timeLimitMs);
}

void CCheckRunner::OnWorkerTimedOut(CWorker* worker)
{
    if (worker->inFlight.empty())
        return;
    const qsizetype late = worker->inFlight.front();
    worker->inFlight.pop_front();
    DropWorker(worker, true); // stopped, stopped or busy; the file after it goes back to the queue
    CCheckResult result;
    result.outcome = CCheckResult::Outcome::TimedOut;
    result.failure = QString::number(m_Options.timeLimitMs / 1000.0);
    Complete(late, std::move(result));
    if (m_Running && !m_InProcess && !m_Pending.empty() && int(m_Workers.size()) < m_WantedWorkers)
        StartWorker();
}

void CCheckRunner::OnWorkerFailedToStart(CWorker* worker)
{
    const QString reason = worker->process->errorString();
    DropWorker(worker, true);
    if (m_Running && m_Workers.empty() && !m_InProcess)
        SwitchToThisProcess(reason);
}

void CCheckRunner::DropWorker(CWorker* worker, bool requeue)
{
    if (requeue)
        Requeue(worker->inFlight);
    QProcess* process = worker->process;
    worker->limit->stop();
    disconnect(worker->limit, nullptr, this, nullptr);
    disconnect(process, nullptr, this, nullptr);
    if (process->state() != QProcess::NotRunning) {
        // Killed, it ends at once; waiting reaps it, so that nothing is left running.
        process->kill();
        process->waitForFinished(1000);
    }
    process->deleteLater(); // it may be the sender of the signal being handled
    std::erase_if(m_Workers, [worker](const std::unique_ptr<CWorker>& w) { return w.get() == worker; });
}

void CCheckRunner::Requeue(std::deque<qsizetype>& ids)
{
    // Back to the front, in order: they were the next files.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        m_Pending.push_front(*it);
    ids.clear();
}

void CCheckRunner::SwitchToThisProcess(const QString& reason)
{
    const QString program = m_Program.isEmpty() ? QString::fromLatin1(kWorkerName) : m_Program;
    while (!m_Workers.empty())
        DropWorker(m_Workers.back().get(), true);
    m_InProcess = true;
    emit notice(FormatText(Str::CheckerUnavailable, {program, reason}));
    PostInProcess();
}

void CCheckRunner::ForgetConfigurationMessages()
{
    m_ConfigurationKnown = false;
    m_ConfigurationMessages.clear();
}

void CCheckRunner::TakeConfigurationMessages(const QStringList& messages)
{
    if (m_ConfigurationKnown)
        return; // every worker reads the same
    m_ConfigurationKnown = true;
    m_ConfigurationMessages = messages;
    emit configurationRead(messages);
}

void CCheckRunner::PostInProcess()
{
    if (!m_Running || m_InProcessBusy || m_Pending.empty())
        return;
    if (!m_ConfigurationKnown) {
        m_InProcessBusy = true;
        const quint64 generation = m_Generation;
        const bool posted = TidyThread::Post([this, generation, config = m_Configuration] {
            // This process loads only a configuration a worker has read (or could not tell of).
            QString why;
            const bool safe = ConfigurationVetting::LoadsSafely(config, &why);
            QStringList messages = safe ? ConfigurationFor(config).Messages() : QStringList();
            QMetaObject::invokeMethod(
                this,
                [this, generation, safe, why, messages = std::move(messages)] {
                    if (generation != m_Generation || !m_Running)
                        return;
                    m_InProcessBusy = false;
                    if (!safe) {
                        RefuseTheConfiguration(why);
                        return;
                    }
                    TakeConfigurationMessages(messages);
                    PostInProcess();
                },
                Qt::QueuedConnection);
        });
        if (!posted)
            FailWithoutTidy();
        return;
    }
    const qsizetype id = m_Pending.front();
    m_Pending.pop_front();
    m_InProcessBusy = true;
    const quint64 generation = m_Generation;
    // The runner outlives the job: its destructor waits for the Tidy thread (WaitForThisProcess).
    const bool posted =
        TidyThread::Post([this, generation, id, request = m_Requests[id], config = m_Configuration] {
            CCheckResult result = RunCheck(request, config);
            QMetaObject::invokeMethod(
                this,
                [this, generation, id, result = std::move(result)]() mutable {
                    OnInProcessResult(generation, id, std::move(result));
                },
                Qt::QueuedConnection);
        });
    if (!posted) {
        m_Pending.push_front(id);
        FailWithoutTidy();
    }
}

void CCheckRunner::OnInProcessResult(quint64 generation, qsizetype id, CCheckResult result)
{
    if (generation != m_Generation || !m_Running)
        return;
    m_InProcessBusy = false;
    Complete(id, std::move(result));
    PostInProcess();
}

void CCheckRunner::Complete(qsizetype id, CCheckResult result)
{
    if (id < 0 || id >= Total() || m_Results[size_t(id)] || id < m_Delivered)
        return;
    m_Results[size_t(id)] = std::move(result);
    ++m_Done;
    ScheduleDelivery(m_Done == Total() ? 0 : m_Options.batchMs);
}

void CCheckRunner::ScheduleDelivery(int delayMs)
{
    if (!m_DeliveryTimer.isActive() || (delayMs == 0 && m_DeliveryTimer.remainingTime() > 0))
        m_DeliveryTimer.start(std::max(delayMs, 0));
}

void CCheckRunner::Deliver()
{
    if (!m_Running)
        return;
    const qsizetype first = m_Delivered;
    QList<CCheckResult> batch;
    while (m_Delivered < Total() && m_Results[size_t(m_Delivered)]) {
        batch.append(std::move(*m_Results[size_t(m_Delivered)]));
        m_Results[size_t(m_Delivered)].reset();
        ++m_Delivered;
    }
    const quint64 generation = m_Generation;
    if (!batch.isEmpty())
        emit resultsReady(first, batch);
    // A receiver may have cancelled, or started again, meanwhile.
    if (generation != m_Generation || !m_Running || m_Delivered < Total())
        return;
    m_Running = false;
    if (!m_Options.keepWorkers)
        StopWorkers();
    emit finished();
}

void CCheckRunner::Cancel()
{
    if (!m_Running || m_Cancelled)
        return;
    m_Cancelled = true;
    ++m_Generation; // a file still on the Tidy thread comes back to nobody
    m_InProcessBusy = false;
    StopWorkers();
    m_Pending.clear();
    for (qsizetype id = m_Delivered; id < Total(); ++id)
        if (!m_Results[size_t(id)])
            m_Results[size_t(id)] = CCheckResult();
    m_DeliveryTimer.start(0);
}

void CCheckRunner::StopWorkers()
{
    // All killed first, so that they end together rather than one after another's reaping.
    for (const std::unique_ptr<CWorker>& worker : m_Workers) {
        disconnect(worker->process, nullptr, this, nullptr);
        if (worker->process->state() != QProcess::NotRunning)
            worker->process->kill();
    }
    while (!m_Workers.empty())
        DropWorker(m_Workers.back().get(), false);
}

void CCheckRunner::WaitForThisProcess()
{
    if (m_InProcess)
        TidyThread::Run([] {}); // the Tidy thread runs its jobs in order: ours are done after this
}

QList<CCheckResult> CCheckRunner::RunAll(const QList<CCheckRequest>& requests, const CCheckOptions& options,
                                         QString* notice, QStringList* configurationMessages)
{
    QList<CCheckResult> results(requests.size());
    CCheckRunner runner;
    QEventLoop loop;
    connect(&runner, &CCheckRunner::resultsReady, &loop,
            [&results](qsizetype first, const QList<CCheckResult>& batch) {
                for (qsizetype i = 0; i < batch.size(); ++i)
                    results[first + i] = batch[i];
            });
    for (auto signal : {&CCheckRunner::notice, &CCheckRunner::failed})
        connect(&runner, signal, &loop, [notice](const QString& text) {
            if (notice)
                *notice = text;
        });
    connect(&runner, &CCheckRunner::finished, &loop, &QEventLoop::quit);
    runner.Start(requests, options);
    if (runner.IsRunning())
        loop.exec();
    if (configurationMessages)
        *configurationMessages = runner.ConfigurationMessages();
    return results;
}
