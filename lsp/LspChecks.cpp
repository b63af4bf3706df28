// SPDX-License-Identifier: MIT
#include "lsp/LspChecks.h"

#include "engine/CheckRunner.h"
#include "resources/LspStrings.h"

namespace {

// How long idle workers are kept: long enough for the pauses of typing, short enough that a
// server left open in an editor gives them back.
constexpr int kKeepIdleMs = 30000;

} // namespace

CLspChecks::CLspChecks(QObject* parent) : QObject(parent), m_MaxRunning(std::max(DefaultWorkerCount(), 1))
{
    m_IdleTimer.setSingleShot(true);
    connect(&m_IdleTimer, &QTimer::timeout, this, &CLspChecks::DropIdle);
}

CLspChecks::~CLspChecks() = default;

void CLspChecks::Start(const QString& key, const CCheckRequest& request, int version)
{
    Stop(key);
    auto job = std::make_shared<CJob>();
    job->request = request;
    job->version = version;
    m_Jobs.insert(key, job);
    if (!Run(key, *job))
        m_Waiting.push_back(key);
}

CCheckRunner* CLspChecks::IdleRunner()
{
    if (!m_Idle.empty()) {
        CCheckRunner* runner = m_Idle.back();
        m_Idle.pop_back();
        return runner;
    }
    if (int(m_Runners.size()) >= m_MaxRunning)
        return nullptr;
    m_Runners.push_back(std::make_unique<CCheckRunner>());
    CCheckRunner* runner = m_Runners.back().get();
    connect(runner, &CCheckRunner::notice, this, &CLspChecks::notice);
    connect(runner, &CCheckRunner::configurationRead, this, &CLspChecks::configurationRead);
    connect(runner, &CCheckRunner::resultsReady, this,
            [this, runner](qsizetype, const QList<CCheckResult>& results) { OnResults(runner, results); });
    // Once it has finished handing over, not while it is still in its own signal.
    connect(
        runner, &CCheckRunner::finished, this, [this, runner] { OnFinished(runner); }, Qt::QueuedConnection);
    return runner;
}

bool CLspChecks::Run(const QString& key, CJob& job)
{
    CCheckRunner* runner = IdleRunner();
    if (!runner)
        return false;
    CCheckOptions options;
    options.configFileName = m_ConfigFile;
    options.workers = 1;
    options.batchMs = 0;
    options.keepWorkers = true;
    options.htmlProfile = m_HtmlProfile;
    job.runner = runner;
    m_Working.insert(runner, key);
    if (m_TimeLimitMs > 0) {
        job.limit.setSingleShot(true);
        connect(&job.limit, &QTimer::timeout, this, [this, key] { OnTimeLimit(key); });
        job.limit.start(m_TimeLimitMs);
    }
    runner->Start({job.request}, options);
    return true;
}

void CLspChecks::OnResults(CCheckRunner* runner, const QList<CCheckResult>& results)
{
    const QString key = m_Working.value(runner);
    const auto it = m_Jobs.find(key);
    if (it == m_Jobs.end() || (*it)->runner != runner || results.isEmpty())
        return;
    const std::shared_ptr<CJob> job = std::move(*it);
    m_Jobs.erase(it);
    emit done(key, job->version, results.first());
}

void CLspChecks::OnTimeLimit(const QString& key)
{
    const auto it = m_Jobs.find(key);
    if (it == m_Jobs.end() || !(*it)->runner)
        return;
    const std::shared_ptr<CJob> job = *it;
    Stop(key);
    CCheckResult stopped;
    stopped.outcome = CCheckResult::Outcome::WorkerFailed;
    stopped.failure = QString::fromUtf8(Str::LspTimeLimit).arg(m_TimeLimitMs / 1000.0);
    emit done(key, job->version, stopped);
}

void CLspChecks::OnFinished(CCheckRunner* runner)
{
    if (!m_Working.remove(runner))
        return; // dropped meanwhile
    m_Idle.push_back(runner);
    m_IdleTimer.start(kKeepIdleMs);
    StartWaiting();
}

void CLspChecks::Stop(const QString& key)
{
    const auto it = m_Jobs.find(key);
    if (it == m_Jobs.end())
        return;
    CCheckRunner* runner = (*it)->runner;
    m_Jobs.erase(it);
    if (runner)
        DropRunner(runner); // its worker is busy with the old text: it goes with the runner
    else
        std::erase(m_Waiting, key);
    StartWaiting();
}

void CLspChecks::DropRunner(CCheckRunner* runner)
{
    m_Working.remove(runner);
    std::erase(m_Idle, runner);
    std::erase_if(m_Runners, [runner](const std::unique_ptr<CCheckRunner>& r) { return r.get() == runner; });
}

void CLspChecks::DropIdle()
{
    while (!m_Idle.empty())
        DropRunner(m_Idle.back());
}

bool CLspChecks::IsBusy(const QString& key) const
{
    return m_Jobs.contains(key);
}

int CLspChecks::WorkerCount() const
{
    int count = 0;
    for (const std::unique_ptr<CCheckRunner>& runner : m_Runners)
        count += runner->WorkerCount();
    return count;
}

void CLspChecks::StartWaiting()
{
    while (!m_Waiting.empty()) {
        const auto it = m_Jobs.constFind(m_Waiting.front());
        if (it != m_Jobs.constEnd() && !Run(it.key(), **it))
            return;
        m_Waiting.pop_front();
    }
}
