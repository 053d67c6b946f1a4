#include "extras/crash/CCrashReporter.h"

#include "database/CWorkerPool.h"

#include <QFile>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int SignalCount = int(sizeof(FatalSignals) / sizeof(FatalSignals[0]));
constexpr int MaxFrames = 128;
// More than any record holds; a descriptor that offers more is not ours.
constexpr qint64 MaxRecordSize = 64 * 1024 * 1024;

// Everything the handler touches is prepared at installation and lives in static storage: the handler
// allocates nothing and takes no lock.
struct CHandlerState
{
    bool bInstalled;
    int nRecordFd;
    char szHeader[2048];
    size_t nHeader;
    // Written by the terminate handler before it aborts, read by the SIGABRT handler that follows.
    char szReason[1024];
    std::atomic<size_t> nReason;
    char szRemovePath[4096];
    char szProgram[4096];
    char szFdArg[24];
    char szSignalArg[24];
    char* argv[5];
    struct sigaction previous[SignalCount];
    std::terminate_handler pPreviousTerminate;
};

CHandlerState g_state = {};
std::atomic_flag g_bReporting = ATOMIC_FLAG_INIT;

// The stack the handler runs on, one per thread (a thread's own stack is of no use once it overflowed,
// and a new thread starts without one). Made when the thread is first set up, given back when the
// thread ends. A stack that someone else gave the thread stays, when it is large enough.
class CAltStack
{
public:
    CAltStack() = default;
    CAltStack(const CAltStack&) = delete;
    CAltStack& operator=(const CAltStack&) = delete;
    ~CAltStack() { Release(); }

    void Arm()
    {
        if (m_bArmed)
            return;
        stack_t current = {};
        if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)
            && current.ss_size >= CCrashReporter::HandlerStackSize) {
            m_bArmed = true;
            return;
        }
        void* pStack = std::malloc(CCrashReporter::HandlerStackSize);
        if (!pStack)
            return;
        stack_t stack = {};
        stack.ss_sp = pStack;
        stack.ss_size = CCrashReporter::HandlerStackSize;
        if (::sigaltstack(&stack, &m_previous) != 0) {
            std::free(pStack);
            return;
        }
        m_pStack = pStack;
        m_bArmed = true;
    }

    // Puts back what the thread had before.
    void Release()
    {
        if (m_pStack) {
            m_previous.ss_flags &= SS_DISABLE;
            ::sigaltstack(&m_previous, nullptr);
            std::free(m_pStack);
            m_pStack = nullptr;
        }
        m_bArmed = false;
    }

private:
    bool m_bArmed = false;
    void* m_pStack = nullptr;
    stack_t m_previous = {};
};

thread_local CAltStack t_altStack;

void ArmThisThread()
{
    t_altStack.Arm();
}

void WriteAll(int nFd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t nWritten = ::write(nFd, p, n);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += nWritten;
        n -= size_t(nWritten);
    }
}

void WriteText(int nFd, const char* psz)
{
    WriteAll(nFd, psz, ::strlen(psz));
}

// Digits of n in base 10 or 16 (lower case), at least nMinDigits of them, NUL-terminated into psz
// (room for 24 characters).
void FormatNumber(char* psz, unsigned long long n, unsigned nBase, int nMinDigits = 1)
{
    char digits[24];
    int nCount = 0;
    do {
        digits[nCount++] = "0123456789abcdef"[n % nBase];
        n /= nBase;
    } while (n != 0 && nCount < 23);
    while (nCount < nMinDigits && nCount < 23)
        digits[nCount++] = '0';
    for (int i = 0; i < nCount; ++i)
        psz[i] = digits[nCount - 1 - i];
    psz[nCount] = '\0';
}

void WriteLine(int nFd, const char* pszName, const char* pszValue)
{
    WriteText(nFd, pszName);
    WriteText(nFd, ": ");
    WriteText(nFd, pszValue);
    WriteText(nFd, "\n");
}

void WriteSignedLine(int nFd, const char* pszName, long long n)
{
    char sz[26];
    sz[0] = '-';
    FormatNumber(n < 0 ? sz + 1 : sz, n < 0 ? 0ULL - (unsigned long long)n : (unsigned long long)n, 10);
    WriteLine(nFd, pszName, sz);
}

void CopyModules(int nFd)
{
    const int nMaps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (nMaps < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t nRead = ::read(nMaps, buffer, sizeof(buffer));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            break;
        WriteAll(nFd, buffer, size_t(nRead));
    }
    ::close(nMaps);
}

void CopyString(char* pszTo, size_t nSize, const QByteArray& baFrom)
{
    const size_t n = std::min(nSize - 1, size_t(baFrom.size()));
    ::memcpy(pszTo, baFrom.constData(), n);
    pszTo[n] = '\0';
}

void AppendReason(const char* psz)
{
    size_t n = g_state.nReason.load();
    while (*psz && n + 1 < sizeof(g_state.szReason)) {
        // One line: a line break in what() would pass for a line of the record.
        g_state.szReason[n++] = (*psz == '\n' || *psz == '\r') ? ' ' : *psz;
        ++psz;
    }
    g_state.szReason[n] = '\0';
    g_state.nReason.store(n);
}

void RestoreDefaultHandlers()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int nSignal : FatalSignals)
        ::sigaction(nSignal, &action, nullptr);
}

// Starts the reporter and waits until the user has closed it. _Fork, unlike fork, runs no fork
// handlers and may be called here.
void RunReporter(int nSignal)
{
    FormatNumber(g_state.szSignalArg, (unsigned long long)nSignal, 10);
    const pid_t nChild = ::_Fork();
    if (nChild == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The record file is closed on exec everywhere else; the reporter is the one to inherit it.
        if (g_state.nRecordFd >= 0) {
            const int nFlags = ::fcntl(g_state.nRecordFd, F_GETFD);
            if (nFlags >= 0)
                ::fcntl(g_state.nRecordFd, F_SETFD, nFlags & ~FD_CLOEXEC);
        }
        ::execve("/proc/self/exe", g_state.argv, environ);
        ::_exit(127);
    }
    if (nChild < 0)
        return;
    int nStatus = 0;
    while (::waitpid(nChild, &nStatus, 0) < 0 && errno == EINTR) { }
}

void OnFatalSignal(int nSignal, siginfo_t* pInfo, void*)
{
    // A second fault, here or on another thread, takes the system's way.
    RestoreDefaultHandlers();
    if (!g_bReporting.test_and_set()) {
        if (g_state.nRecordFd >= 0)
            CCrashReporter::WriteRecord(g_state.nRecordFd, nSignal, pInfo);
        if (g_state.szRemovePath[0] != '\0')
            ::unlink(g_state.szRemovePath);
        RunReporter(nSignal);
    }
    // A fault of the processor comes back when the faulting instruction runs again, now to the default
    // action and with the thread's own state in the core dump. A signal that a process sent (kill,
    // raise, abort) is sent again; it arrives as soon as the handler returns.
    if (!pInfo || pInfo->si_code <= 0)
        ::raise(nSignal);
}

[[noreturn]] void OnTerminate()
{
    AppendReason("std::terminate");
    if (const std::exception_ptr pException = std::current_exception()) {
        try {
            std::rethrow_exception(pException);
        } catch (const std::exception& e) {
            AppendReason(": ");
            AppendReason(e.what());
        } catch (...) { }
    }
    std::abort();
}

} // namespace

bool CCrashReporter::Install(const CProduct& product)
{
    if (g_state.bInstalled)
        return g_state.nRecordFd >= 0;

    // backtrace() loads the unwinder on its first call; that must not happen inside the handler.
    void* frames[2];
    ::backtrace(frames, 2);

    QByteArray baHeader = "Zettra crash record 1\nproduct: " + product.strProduct.toUtf8()
        + "\nversion: " + product.strVersion.toUtf8() + "\nqt: " + qVersion() + "\nsystem: ";
    struct utsname system = {};
    if (::uname(&system) == 0) {
        // The fields are arrays: as such the string builder would take all of each, NULs and all.
        baHeader += QByteArray(system.sysname) + ' ' + QByteArray(system.release) + ' ' + QByteArray(system.version)
            + ' ' + QByteArray(system.machine);
    }
    baHeader += '\n';
    CopyString(g_state.szHeader, sizeof(g_state.szHeader), baHeader);
    g_state.nHeader = ::strlen(g_state.szHeader);

    g_state.nRecordFd = ::memfd_create("zettra-crash-record", MFD_CLOEXEC);
    FormatNumber(g_state.szFdArg, g_state.nRecordFd >= 0 ? (unsigned long long)g_state.nRecordFd : 0ULL, 10);
    if (g_state.nRecordFd < 0)
        CopyString(g_state.szFdArg, sizeof(g_state.szFdArg), "-1");

    QByteArray baProgram = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    if (baProgram.isEmpty())
        baProgram = "zettra-reader";
    CopyString(g_state.szProgram, sizeof(g_state.szProgram), baProgram);
    g_state.argv[0] = g_state.szProgram;
    g_state.argv[1] = const_cast<char*>(ReportArgument);
    g_state.argv[2] = g_state.szFdArg;
    g_state.argv[3] = g_state.szSignalArg;
    g_state.argv[4] = nullptr;

    // This thread now, every worker as it starts its first task.
    ArmThisThread();
    CWorkerPool::SetThreadSetup(ArmThisThread);

    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < SignalCount; ++i)
        ::sigaction(FatalSignals[i], &action, &g_state.previous[i]);
    g_state.pPreviousTerminate = std::set_terminate(OnTerminate);
    g_state.bInstalled = true;
    return g_state.nRecordFd >= 0;
}

void CCrashReporter::Uninstall()
{
    if (!g_state.bInstalled)
        return;
    for (int i = 0; i < SignalCount; ++i)
        ::sigaction(FatalSignals[i], &g_state.previous[i], nullptr);
    std::set_terminate(g_state.pPreviousTerminate);
    // The workers keep theirs until they end.
    CWorkerPool::SetThreadSetup(nullptr);
    t_altStack.Release();
    if (g_state.nRecordFd >= 0)
        ::close(g_state.nRecordFd);
    g_state.nRecordFd = -1;
    g_state.szRemovePath[0] = '\0';
    g_state.bInstalled = false;
}

bool CCrashReporter::IsInstalled()
{
    return g_state.bInstalled;
}

void CCrashReporter::RemoveOnCrash(const QByteArray& baPath)
{
    CopyString(g_state.szRemovePath, sizeof(g_state.szRemovePath), baPath);
}

void CCrashReporter::WriteRecord(int nFd, int nSignal, const siginfo_t* pInfo)
{
    ::ftruncate(nFd, 0);
    ::lseek(nFd, 0, SEEK_SET);
    if (g_state.nHeader > 0)
        WriteAll(nFd, g_state.szHeader, g_state.nHeader);
    else
        WriteText(nFd, "Zettra crash record 1\n");
    WriteSignedLine(nFd, "process", ::getpid());

    char szNumber[24];
    FormatNumber(szNumber, (unsigned long long)nSignal, 10);
    WriteText(nFd, "signal: ");
    WriteText(nFd, szNumber);
    WriteText(nFd, " ");
    WriteText(nFd, SignalName(nSignal));
    WriteText(nFd, "\n");
    if (pInfo) {
        WriteSignedLine(nFd, "code", pInfo->si_code);
        FormatNumber(szNumber, (unsigned long long)(quintptr)pInfo->si_addr, 16, int(2 * sizeof(void*)));
        WriteText(nFd, "address: 0x");
        WriteText(nFd, szNumber);
        WriteText(nFd, "\n");
        if (pInfo->si_code <= 0)
            WriteSignedLine(nFd, "sender", pInfo->si_pid);
    }
    if (g_state.nReason.load() > 0)
        WriteLine(nFd, "reason", g_state.szReason);

    WriteText(nFd, "backtrace:\n");
    void* frames[MaxFrames];
    const int nFrames = ::backtrace(frames, MaxFrames);
    ::backtrace_symbols_fd(frames, nFrames, nFd);
    WriteText(nFd, "modules:\n");
    CopyModules(nFd);
}

QByteArray CCrashReporter::ReadRecord(int nFd)
{
    struct stat info = {};
    if (nFd < 0 || ::fstat(nFd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxRecordSize)
        return {};
    QByteArray baRecord(qsizetype(info.st_size), '\0');
    qsizetype nDone = 0;
    while (nDone < baRecord.size()) {
        const ssize_t nRead = ::pread(nFd, baRecord.data() + nDone, size_t(baRecord.size() - nDone), off_t(nDone));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            break;
        nDone += nRead;
    }
    baRecord.truncate(nDone);
    return baRecord;
}

QByteArray CCrashReporter::RecordValue(const QByteArray& baRecord, const QByteArray& baName)
{
    const QByteArray baPrefix = baName + ": ";
    for (const QByteArray& baLine : baRecord.split('\n')) {
        // The header ends where the backtrace starts; its frames and the modules are no values.
        if (baLine == "backtrace:")
            break;
        if (baLine.startsWith(baPrefix))
            return baLine.mid(baPrefix.size());
    }
    return {};
}

const char* CCrashReporter::SignalName(int nSignal)
{
    switch (nSignal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}
