// SPDX-License-Identifier: MIT
#include "check/RunnerThread.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

void RunOnRunnerThread(const QList<CCheckRequest>& requests, const CCheckOptions& options,
                       const CRunHandlers& handlers)
{
    QThread thread;
    thread.setObjectName(QStringLiteral("check runner"));
    QObject home; // the runner's thread's object, through which it is made, started and deleted
    thread.start();
    // Without its thread, a call queued to it would wait for ever: the runner stays here then.
    const bool apart = thread.isRunning();
    if (apart)
        home.moveToThread(&thread);
    const Qt::ConnectionType call = apart ? Qt::BlockingQueuedConnection : Qt::DirectConnection;
    QEventLoop loop;
    std::unique_ptr<CCheckRunner> runner;
    // Made on its thread, so that its timers and processes belong there; the signals cross to
    // this thread queued, in the order they were sent (finished after the last results).
    QMetaObject::invokeMethod(
        &home,
        [&] {
            runner = std::make_unique<CCheckRunner>();
            QObject::connect(runner.get(), &CCheckRunner::resultsReady, &loop, handlers.results,
                             Qt::QueuedConnection);
            QObject::connect(runner.get(), &CCheckRunner::notice, &loop, handlers.notice,
                             Qt::QueuedConnection);
            QObject::connect(runner.get(), &CCheckRunner::configurationRead, &loop,
                             handlers.configurationRead, Qt::QueuedConnection);
            QObject::connect(runner.get(), &CCheckRunner::failed, &loop, handlers.failed,
                             Qt::QueuedConnection);
            QObject::connect(runner.get(), &CCheckRunner::finished, &loop, &QEventLoop::quit,
                             Qt::QueuedConnection);
            if (!runner->Start(requests, options))
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        call);
    loop.exec();
    QMetaObject::invokeMethod(
        &home, [&] { runner.reset(); }, call);
    thread.quit();
    thread.wait();
}
