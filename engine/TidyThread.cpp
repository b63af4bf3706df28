// SPDX-License-Identifier: MIT
#include "engine/TidyThread.h"

#include "engine/DepthGuard.h"
#include "resources/Strings.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

namespace {

// Reserved address space, not memory: only the pages a deep page reaches are touched.
// Smaller sizes are tried when the system refuses one (a strict overcommit policy).
constexpr qsizetype kStackSizes[] = {qsizetype(512) << 20, qsizetype(128) << 20, qsizetype(32) << 20};

thread_local const void* t_StackTop = nullptr;
std::atomic<qsizetype> g_StackLimit{0};

class CTidyThread : public QThread
{
public:
    CTidyThread()
    {
        setObjectName(QStringLiteral("Tidy"));
        for (const qsizetype size : kStackSizes) {
            setStackSize(uint(size));
            start();
            if (isRunning()) {
                m_StackSize = size;
                break;
            }
        }
    }

    bool Started() const { return m_StackSize > 0; }

    ~CTidyThread() override
    {
        {
            const std::lock_guard lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        wait();
    }

    void Post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_Mutex);
            m_Jobs.push_back(std::move(job));
        }
        m_Wake.notify_one();
    }

    qsizetype StackSize() const { return m_StackSize; }

protected:
    void run() override
    {
        t_StackTop = CDepthGuard::StackPosition();
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_Mutex);
                m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
                if (m_Jobs.empty())
                    return;
                job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
            }
            job();
        }
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Stopping = false;
    qsizetype m_StackSize = 0;
};

CTidyThread& Instance()
{
    // Made on first use and stopped at exit, after the jobs queued by then have run.
    static CTidyThread thread;
    return thread;
}

} // namespace

namespace TidyThread {

bool IsCurrent()
{
    return QThread::currentThread() == &Instance();
}

bool Run(const std::function<void()>& job)
{
    if (IsCurrent()) {
        job();
        return true;
    }
    if (!Instance().Started())
        return false; // nobody would ever run it
    std::promise<void> done;
    Instance().Post([&job, &done] {
        job();
        done.set_value();
    });
    done.get_future().wait();
    return true;
}

bool Post(std::function<void()> job)
{
    if (!Instance().Started())
        return false;
    Instance().Post(std::move(job));
    return true;
}

QString Unavailable()
{
    return Instance().Started() ? QString() : QString::fromUtf8(Str::TidyThreadRefused);
}

qsizetype StackSize()
{
    return Instance().StackSize();
}

const void* StackTop()
{
    return t_StackTop;
}

qsizetype StackLimit()
{
    const qsizetype set = g_StackLimit.load();
    return set > 0 ? set : StackSize() / 2;
}

void SetStackLimit(qsizetype bytes)
{
    g_StackLimit.store(bytes > 0 ? bytes : 0);
}

} // namespace TidyThread
