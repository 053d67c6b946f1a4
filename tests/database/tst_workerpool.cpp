// The worker pool: whatever the program set up for its threads has run on a worker before any task of
// it runs, on every worker, and a set-up removed again is no longer run.

#include "database/CWorkerPool.h"

#include <QMutex>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <latch>

namespace {

thread_local bool t_bSetUp = false;
std::atomic<int> g_nSetUps {0};

void SetUp()
{
    t_bSetUp = true;
    ++g_nSetUps;
}

} // namespace

class TestWorkerPool : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { CWorkerPool::SetThreadSetup(nullptr); }

    void workersAreSetUpBeforeTheirTasks_data()
    {
        QTest::addColumn<bool>("setUp");
        QTest::newRow("set-up") << true;
        QTest::newRow("set-up removed") << false;
    }

    void workersAreSetUpBeforeTheirTasks()
    {
        QFETCH(bool, setUp);
        CWorkerPool::SetThreadSetup(SetUp);
        if (!setUp)
            CWorkerPool::SetThreadSetup(nullptr);
        g_nSetUps = 0;

        // The first tasks wait for one another, so that each has a worker of its own; the rest run on
        // whichever worker is free.
        constexpr int Workers = 3;
        std::latch allThere(Workers);
        QMutex mutex;
        QSet<Qt::HANDLE> threads;
        int nTasks = 0;
        int nTasksSetUp = 0;
        {
            CWorkerPool pool(Workers);
            QCOMPARE(pool.MaxThreadCount(), Workers);
            for (int i = 0; i < 4 * Workers; ++i) {
                pool.Start([&, bWait = i < Workers] {
                    const bool bSetUp = t_bSetUp;
                    if (bWait)
                        allThere.arrive_and_wait();
                    QMutexLocker lock(&mutex);
                    threads.insert(QThread::currentThreadId());
                    ++nTasks;
                    nTasksSetUp += bSetUp ? 1 : 0;
                });
            }
        }
        QCOMPARE(nTasks, 4 * Workers);
        QCOMPARE(threads.size(), Workers);
        QVERIFY(!threads.contains(QThread::currentThreadId()));
        QCOMPARE(nTasksSetUp, setUp ? nTasks : 0);
        // The main thread was never set up on the way.
        QVERIFY(!t_bSetUp);
        QCOMPARE(g_nSetUps.load() >= Workers, setUp);
    }
};

QTEST_GUILESS_MAIN(TestWorkerPool)
#include "tst_workerpool.moc"
