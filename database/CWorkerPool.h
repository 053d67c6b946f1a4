#pragma once

#include <QThreadPool>

#include <functional>

// The one way the program runs work on threads of its own: a pool of worker threads, each of which
// first runs the thread set-up of the program (SetThreadSetup) before any task of its own. The crash
// reporter, which sits far above the core, gives every thread its own stack for the fault handler that
// way; a thread started past this class would die of a stack overflow without a report
// (scripts/check-layers refuses one).
class CWorkerPool
{
public:
    // Runs on a worker thread before each of its tasks; it must be cheap when the thread is already set
    // up. A plain function, so that it can be swapped while workers run.
    using CThreadSetup = void (*)();
    // nullptr for none (the command-line tool and most tests).
    static void SetThreadSetup(CThreadSetup setup);
    // Runs the set-up on the calling thread, as a worker does before each task.
    static void SetUpThisThread();

    // At most nMaxThreads workers; 0 or less for one per processor.
    explicit CWorkerPool(int nMaxThreads = 0);
    // Waits for every task.
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    int MaxThreadCount() const { return m_pool.maxThreadCount(); }
    // Queues the task; a worker runs it as soon as one is free.
    void Start(std::function<void()> task);
    // Queues the task on the pool the whole program shares (Qt's global one), which the application
    // waits for at its end: for work nothing waits on, such as freeing a big structure.
    static void StartShared(std::function<void()> task);
    void WaitForDone();

private:
    QThreadPool m_pool;
};
