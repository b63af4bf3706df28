// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Check.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>
#include <vector>

class CCheckRunner;

// The server's Tidy runs, each on a worker process of the check runner (engine/CheckRunner.h),
// so that a document that crashes Tidy costs a worker, not the server. Jobs are named by a key
// (a document's check, a formatting request): starting a key again stops its job still going,
// whose result then never comes. At most a few jobs run at once; the others wait their turn
// in the order they came. The runners keep their workers between jobs, so that a keystroke's
// check meets a warm process; after a while without checks they let them go.
class CLspChecks : public QObject
{
    Q_OBJECT
public:
    explicit CLspChecks(QObject* parent = nullptr);
    ~CLspChecks() override;

    void SetConfigFile(const QString& configFile) { m_ConfigFile = configFile; }
    // Whether Tidy is told of HTML's newer and custom elements (the profile "none": not).
    void SetHtmlProfile(bool on) { m_HtmlProfile = on; }
    void SetMaxRunning(int jobs) { m_MaxRunning = std::max(jobs, 1); }
    // A job still running after this long is stopped, its worker with it, and comes back as a
    // check that could not be made; 0: no limit.
    void SetTimeLimit(int ms) { m_TimeLimitMs = std::max(ms, 0); }

    // Checks the request for key; version travels with the result.
    void Start(const QString& key, const CCheckRequest& request, int version);
    // Stops key's job, running or waiting; no result comes for it.
    void Stop(const QString& key);
    bool IsBusy(const QString& key) const;
    // The worker processes kept or working now.
    int WorkerCount() const;

signals:
    void done(const QString& key, int version, const CCheckResult& result);
    // What the check runner says once, such as that it checks in this process.
    void notice(const QString& text);
    // What libtidy said of the configuration file as a job's worker read it.
    void configurationRead(const QStringList& messages);

private:
    struct CJob
    {
        CCheckRequest request;
        int version = 0;
        CCheckRunner* runner = nullptr; // while it runs
        QTimer limit;
    };

    bool Run(const QString& key, CJob& job);
    CCheckRunner* IdleRunner();
    void OnResults(CCheckRunner* runner, const QList<CCheckResult>& results);
    void OnTimeLimit(const QString& key);
    void OnFinished(CCheckRunner* runner);
    void DropRunner(CCheckRunner* runner);
    void DropIdle();
    void StartWaiting();

    QString m_ConfigFile;
    bool m_HtmlProfile = true;
    int m_MaxRunning = 1;
    int m_TimeLimitMs = 0;
    QHash<QString, std::shared_ptr<CJob>> m_Jobs;
    std::deque<QString> m_Waiting;
    std::vector<std::unique_ptr<CCheckRunner>> m_Runners; // every one, working or idle
    std::vector<CCheckRunner*> m_Idle;                    // the ones free for a job, last used last
    QHash<CCheckRunner*, QString> m_Working;              // the job each working runner is on
    QTimer m_IdleTimer;
};
