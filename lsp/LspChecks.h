#pragma once

#include "engine/Check.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>

class CCheckRunner;

// The server's Tidy runs, each on a worker process of the check runner (engine/CheckRunner.h),
// so that a document that crashes Tidy costs a worker, not the server. Jobs are named by a key
// (a document's check, a formatting request): starting a key again stops its job still going,
// whose result then never comes. At most a few jobs run at once; the others wait their turn
// in the order they came.
class CLspChecks : public QObject
{
    Q_OBJECT
public:
    explicit CLspChecks(QObject* parent = nullptr);
    ~CLspChecks() override;

    void SetConfigFile(const QString& configFile) { m_ConfigFile = configFile; }
    void SetMaxRunning(int jobs) { m_MaxRunning = std::max(jobs, 1); }

    // Checks the request for key; version travels with the result.
    void Start(const QString& key, const CCheckRequest& request, int version);
    // Stops key's job, running or waiting; no result comes for it.
    void Stop(const QString& key);
    bool IsBusy(const QString& key) const;

signals:
    void done(const QString& key, int version, const CCheckResult& result);
    // What the check runner says once, such as that it checks in this process.
    void notice(const QString& text);

private:
    struct CJob
    {
        CCheckRequest request;
        int version = 0;
        std::unique_ptr<CCheckRunner> runner; // while it runs
    };

    void Run(const QString& key, CJob& job);
    void OnResults(const QString& key, CCheckRunner* runner, const QList<CCheckResult>& results);
    void StartWaiting();

    QString m_ConfigFile;
    int m_MaxRunning = 1;
    int m_Running = 0;
    QHash<QString, std::shared_ptr<CJob>> m_Jobs;
    std::deque<QString> m_Waiting;
};
