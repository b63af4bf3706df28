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
    home.moveToThread(&thread);
    thread.start();
    QEventLoop loop;
    std::unique_ptr<CCheckRunner> runner;
    // Made on its thread, so that its timers and processes belong there; the signals cross to
    // this thread queued, in the order they were sent (finished after the last results).
    QMetaObject::invokeMethod(
        &home,
        [&] {
            runner = std::make_unique<CCheckRunner>();
            QObject::connect(runner.get(), &CCheckRunner::resultsReady, &loop, handlers.results);
            QObject::connect(runner.get(), &CCheckRunner::notice, &loop, handlers.notice);
            QObject::connect(runner.get(), &CCheckRunner::configurationRead, &loop,
                             handlers.configurationRead);
            QObject::connect(runner.get(), &CCheckRunner::finished, &loop, &QEventLoop::quit);
            if (!runner->Start(requests, options))
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::BlockingQueuedConnection);
    loop.exec();
    QMetaObject::invokeMethod(
        &home, [&] { runner.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}
