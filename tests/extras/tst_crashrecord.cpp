// The crash record as the fault handler writes it: the header values, the signal's details by how the
// signal came, the backtrace and the modules; that the handler has a stack of its own on every thread
// the program starts; and that installing and removing the handlers leaves the process as it was.

#include "database/CWorkerPool.h"
#include "extras/crash/CCrashReporter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <exception>
#include <latch>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void NoTerminate()
{
    std::abort();
}

// The lines of a record's section (after "backtrace:" up to "modules:", or after "modules:").
QList<QByteArray> Section(const QByteArray& baRecord, const QByteArray& baName)
{
    QList<QByteArray> lines;
    bool bIn = false;
    for (const QByteArray& baLine : baRecord.split('\n')) {
        if (baLine == "backtrace:" || baLine == "modules:") {
            bIn = baLine == baName + ':';
            continue;
        }
        if (bIn && !baLine.isEmpty())
            lines.append(baLine);
    }
    return lines;
}

} // namespace

class TestCrashRecord : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(CCrashReporter::Install({u"Zettra Reader® Test"_s, u"9.8.7"_s})); }
    void cleanup() { CCrashReporter::Uninstall(); }

    void recordOfASignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("code");
        QTest::addColumn<quintptr>("address");
        QTest::addColumn<QByteArray>("signalLine");
        QTest::addColumn<QByteArray>("addressLine");
        QTest::addColumn<bool>("sent"); // by a process: the record names the sender
        QTest::newRow("access violation") << SIGSEGV << int(SEGV_MAPERR) << quintptr(0x10) << QByteArray("11 SIGSEGV")
                                          << QByteArray("0x0000000000000010") << false;
        QTest::newRow("bus error, high address") << SIGBUS << int(BUS_ADRERR) << quintptr(0xfedcba9876543210ULL)
                                                 << QByteArray("7 SIGBUS") << QByteArray("0xfedcba9876543210") << false;
        QTest::newRow("division by zero") << SIGFPE << int(FPE_INTDIV) << quintptr(0x401a2b) << QByteArray("8 SIGFPE")
                                          << QByteArray("0x0000000000401a2b") << false;
        QTest::newRow("kill") << SIGSEGV << int(SI_USER) << quintptr(0) << QByteArray("11 SIGSEGV") << QByteArray()
                              << true;
        QTest::newRow("abort") << SIGABRT << int(SI_TKILL) << quintptr(0) << QByteArray("6 SIGABRT") << QByteArray()
                               << true;
    }

    void recordOfASignal()
    {
        QFETCH(int, signal);
        QFETCH(int, code);
        QFETCH(quintptr, address);
        QFETCH(QByteArray, signalLine);
        QFETCH(QByteArray, addressLine);
        QFETCH(bool, sent);

        const int nFd = ::memfd_create("test-record", MFD_CLOEXEC);
        QVERIFY(nFd >= 0);
        // A record replaces whatever the file held before.
        const QByteArray baOld(5000, 'X');
        QCOMPARE(::write(nFd, baOld.constData(), size_t(baOld.size())), ssize_t(baOld.size()));

        siginfo_t info;
        std::memset(&info, 0, sizeof(info));
        info.si_signo = signal;
        info.si_code = code;
        if (sent)
            info.si_pid = 4321;
        else
            info.si_addr = reinterpret_cast<void*>(address);
        CCrashReporter::WriteRecord(nFd, signal, &info);
        const QByteArray baRecord = CCrashReporter::ReadRecord(nFd);
        ::close(nFd);

        QVERIFY(baRecord.startsWith("Zettra crash record 1\n"));
        QVERIFY(!baRecord.contains("XXX"));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "product"), u"Zettra Reader® Test"_s.toUtf8());
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "version"), QByteArray("9.8.7"));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "qt"), QByteArray(qVersion()));
        QVERIFY(CCrashReporter::RecordValue(baRecord, "system").startsWith("Linux "));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "process"), QByteArray::number(::getpid()));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "signal"), signalLine);
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "code"), QByteArray::number(code));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "sender"), sent ? QByteArray("4321") : QByteArray());
        if (!sent)
            QCOMPARE(CCrashReporter::RecordValue(baRecord, "address"), addressLine);
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "reason"), QByteArray());

        // The backtrace starts in the writer and passes through this test function's program.
        const QByteArray baProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
        const QList<QByteArray> frames = Section(baRecord, "backtrace");
        QVERIFY(frames.size() >= 3);
        QVERIFY(std::any_of(frames.begin(), frames.end(), [&](const QByteArray& b) { return b.contains(baProgram); }));
        // The modules are the process's mappings: the program and the Qt library among them.
        const QList<QByteArray> modules = Section(baRecord, "modules");
        QVERIFY(
            std::any_of(modules.begin(), modules.end(), [&](const QByteArray& b) { return b.endsWith(baProgram); }));
        QVERIFY(
            std::any_of(modules.begin(), modules.end(), [](const QByteArray& b) { return b.contains("libQt6Core"); }));
    }

    void valuesComeFromTheHeaderOnly()
    {
        const QByteArray baRecord = "Zettra crash record 1\nversion: 1.0\nsignal: 11 SIGSEGV\nbacktrace:\n"
                                    "signal: 6 SIGABRT\nmodules:\nproduct: /usr/lib/evil.so\n";
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "signal"), QByteArray("11 SIGSEGV"));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "product"), QByteArray());
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "version"), QByteArray("1.0"));
    }

    void readsOnlyARegularFile()
    {
        int pipeEnds[2];
        QCOMPARE(::pipe(pipeEnds), 0);
        QCOMPARE(::write(pipeEnds[1], "Zettra crash record 1\n", 22), ssize_t(22));
        QCOMPARE(CCrashReporter::ReadRecord(pipeEnds[0]), QByteArray());
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        QCOMPARE(CCrashReporter::ReadRecord(-1), QByteArray());
    }

    // A stack overflow on a thread without a stack for the handler ends the process without a report.
    void everyThreadHasAStackForTheHandler()
    {
        stack_t own = {};
        QCOMPARE(::sigaltstack(nullptr, &own), 0);
        QVERIFY(!(own.ss_flags & SS_DISABLE));
        QVERIFY(own.ss_size >= CCrashReporter::HandlerStackSize);

        // Each task waits for all the others: every one of them has a worker thread of its own.
        constexpr int Workers = 4;
        std::latch allThere(Workers);
        QMutex mutex;
        QSet<Qt::HANDLE> threads;
        QList<stack_t> stacks;
        {
            CWorkerPool pool(Workers);
            for (int i = 0; i < Workers; ++i) {
                pool.Start([&] {
                    stack_t stack = {};
                    ::sigaltstack(nullptr, &stack);
                    allThere.arrive_and_wait();
                    QMutexLocker lock(&mutex);
                    threads.insert(QThread::currentThreadId());
                    stacks.append(stack);
                });
            }
        }
        QCOMPARE(threads.size(), Workers);
        QVERIFY(!threads.contains(QThread::currentThreadId()));
        QSet<void*> distinct;
        for (const stack_t& stack : stacks) {
            QVERIFY(!(stack.ss_flags & SS_DISABLE));
            QVERIFY(stack.ss_size >= CCrashReporter::HandlerStackSize);
            distinct.insert(stack.ss_sp);
        }
        distinct.insert(own.ss_sp);
        QCOMPARE(distinct.size(), Workers + 1);
    }

    // The installing thread's stack for the handler: one that the thread had and that is large enough
    // serves, a smaller one is replaced; either way Uninstall leaves the thread's own.
    void installingThreadsStack_data()
    {
        QTest::addColumn<size_t>("ownSize"); // 0: the thread had none
        QTest::newRow("none") << size_t(0);
        QTest::newRow("too small") << size_t(16 * 1024);
        QTest::newRow("large enough") << 2 * CCrashReporter::HandlerStackSize;
    }

    void installingThreadsStack()
    {
        QFETCH(size_t, ownSize);
        CCrashReporter::Uninstall();
        // In place of the test framework's own stack, which comes back at the end.
        stack_t framework = {};
        QByteArray baOwn(qsizetype(ownSize), '\0');
        stack_t own = {};
        own.ss_flags = SS_DISABLE;
        if (ownSize > 0) {
            own.ss_sp = baOwn.data();
            own.ss_size = ownSize;
            own.ss_flags = 0;
        }
        QCOMPARE(::sigaltstack(&own, &framework), 0);
        framework.ss_flags &= SS_DISABLE;
        const auto restore = qScopeGuard([&] { ::sigaltstack(&framework, nullptr); });

        QVERIFY(CCrashReporter::Install({u"P"_s, u"1"_s}));
        stack_t now = {};
        QCOMPARE(::sigaltstack(nullptr, &now), 0);
        QVERIFY(!(now.ss_flags & SS_DISABLE));
        QVERIFY(now.ss_size >= CCrashReporter::HandlerStackSize);
        QCOMPARE(now.ss_sp == own.ss_sp, ownSize >= CCrashReporter::HandlerStackSize);

        CCrashReporter::Uninstall();
        QCOMPARE(::sigaltstack(nullptr, &now), 0);
        QCOMPARE(now.ss_flags, own.ss_flags);
        if (ownSize > 0) {
            QCOMPARE(now.ss_sp, own.ss_sp);
            QCOMPARE(now.ss_size, own.ss_size);
        }
    }

    void uninstallPutsBackWhatWasThere()
    {
        CCrashReporter::Uninstall();
        // What the test framework installed for itself, and a handler of our own.
        struct sigaction before = {};
        QCOMPARE(::sigaction(SIGSEGV, nullptr, &before), 0);
        struct sigaction own = {};
        own.sa_handler = SIG_IGN;
        sigemptyset(&own.sa_mask);
        QCOMPARE(::sigaction(SIGFPE, &own, nullptr), 0);
        const std::terminate_handler pOwnTerminate = std::set_terminate(NoTerminate);

        QVERIFY(CCrashReporter::Install({u"P"_s, u"1"_s}));
        QVERIFY(CCrashReporter::IsInstalled());
        // One handler for all five, on a stack of its own.
        struct sigaction handler = {};
        QCOMPARE(::sigaction(SIGFPE, nullptr, &handler), 0);
        QVERIFY(handler.sa_flags & SA_SIGINFO);
        for (int nSignal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
            struct sigaction now = {};
            QCOMPARE(::sigaction(nSignal, nullptr, &now), 0);
            QVERIFY2(now.sa_sigaction == handler.sa_sigaction, CCrashReporter::SignalName(nSignal));
            QVERIFY(now.sa_flags & SA_ONSTACK);
        }
        QVERIFY(std::get_terminate() != NoTerminate);

        CCrashReporter::Uninstall();
        QVERIFY(!CCrashReporter::IsInstalled());
        struct sigaction now = {};
        QCOMPARE(::sigaction(SIGFPE, nullptr, &now), 0);
        QVERIFY(!(now.sa_flags & SA_SIGINFO));
        QVERIFY(now.sa_handler == SIG_IGN);
        QCOMPARE(::sigaction(SIGSEGV, nullptr, &now), 0);
        QVERIFY(now.sa_handler == before.sa_handler);
        QCOMPARE(now.sa_flags, before.sa_flags);
        QVERIFY(std::get_terminate() == NoTerminate);

        std::set_terminate(pOwnTerminate);
        own.sa_handler = SIG_DFL;
        ::sigaction(SIGFPE, &own, nullptr);
    }
};

QTEST_GUILESS_MAIN(TestCrashRecord)
#include "tst_crashrecord.moc"
