#include "database/CWorkerPool.h"

#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<CWorkerPool::CThreadSetup> g_threadSetup {nullptr};

} // namespace

void CWorkerPool::SetThreadSetup(CThreadSetup setup)
{
    g_threadSetup.store(setup);
}

void CWorkerPool::SetUpThisThread()
{
    if (const CThreadSetup setup = g_threadSetup.load())
        setup();
}

CWorkerPool::CWorkerPool(int nMaxThreads)
{
    m_pool.setMaxThreadCount(nMaxThreads > 0 ? nMaxThreads : std::max(1, QThread::idealThreadCount()));
}

CWorkerPool::~CWorkerPool()
{
    m_pool.waitForDone();
}

void CWorkerPool::Start(std::function<void()> task)
{
    // The pool's threads come and go as it pleases, so every task sets its thread up; only the first on
    // a thread costs anything.
    m_pool.start([task = std::move(task)] {
        SetUpThisThread();
        task();
    });
}

void CWorkerPool::StartShared(std::function<void()> task)
{
    QThreadPool::globalInstance()->start([task = std::move(task)] {
        SetUpThisThread();
        task();
    });
}

void CWorkerPool::WaitForDone()
{
    m_pool.waitForDone();
}
