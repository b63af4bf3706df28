#include "lsp/LspChecks.h"

#include "engine/CheckRunner.h"

CLspChecks::CLspChecks(QObject* parent) : QObject(parent), m_MaxRunning(std::max(DefaultWorkerCount(), 1)) {}

CLspChecks::~CLspChecks() = default;

void CLspChecks::Start(const QString& key, const CCheckRequest& request, int version)
{
    Stop(key);
    auto job = std::make_shared<CJob>();
    job->request = request;
    job->version = version;
    m_Jobs.insert(key, job);
    if (m_Running < m_MaxRunning)
        Run(key, *job);
    else
        m_Waiting.push_back(key);
}

void CLspChecks::Run(const QString& key, CJob& job)
{
    job.runner = std::make_unique<CCheckRunner>();
    CCheckRunner* runner = job.runner.get();
    connect(runner, &CCheckRunner::notice, this, &CLspChecks::notice);
    connect(runner, &CCheckRunner::resultsReady, this,
            [this, key, runner](qsizetype, const QList<CCheckResult>& results) {
                OnResults(key, runner, results);
            });
    CCheckOptions options;
    options.configFileName = m_ConfigFile;
    options.workers = 1;
    options.batchMs = 0;
    ++m_Running;
    runner->Start({job.request}, options);
}

void CLspChecks::OnResults(const QString& key, CCheckRunner* runner, const QList<CCheckResult>& results)
{
    const auto it = m_Jobs.find(key);
    if (it == m_Jobs.end() || (*it)->runner.get() != runner || results.isEmpty())
        return;
    const std::shared_ptr<CJob> job = std::move(*it);
    m_Jobs.erase(it);
    --m_Running;
    // The runner is the sender: it goes once it has finished handing over.
    job->runner.release()->deleteLater();
    emit done(key, job->version, results.first());
    StartWaiting();
}

void CLspChecks::Stop(const QString& key)
{
    const auto it = m_Jobs.find(key);
    if (it == m_Jobs.end())
        return;
    if ((*it)->runner) {
        --m_Running;
        (*it)->runner.reset(); // stops its worker; its result is never handed over
    } else {
        std::erase(m_Waiting, key);
    }
    m_Jobs.erase(it);
    StartWaiting();
}

bool CLspChecks::IsBusy(const QString& key) const
{
    return m_Jobs.contains(key);
}

void CLspChecks::StartWaiting()
{
    while (m_Running < m_MaxRunning && !m_Waiting.empty()) {
        const QString key = m_Waiting.front();
        m_Waiting.pop_front();
        if (const auto it = m_Jobs.constFind(key); it != m_Jobs.constEnd())
            Run(key, **it);
    }
}
