// The window program as the tests of the crash reporter need it: the same start-up as zettra-reader,
// with the reporter answering headless into the file that ZETTRA_CRASH_TEST_RECORD names (the reporter
// is this program started again, and inherits the environment), and with a fault of its own once the
// main window is up, chosen by a first argument --fault=KIND:
//   terminate        an exception escapes the message loop (std::terminate)
//   null-worker      a write through a null pointer on a worker thread
//   overflow-main    the main thread's stack overflows
//   overflow-worker  a worker thread's stack overflows
// Without --fault it runs until a signal from outside ends it.

#include "app/CReaderStartup.h"
#include "database/CWorkerPool.h"
#include "extras/crash/CCrashReportDlg.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include <sys/resource.h>

namespace {

// Read at run time, so that the compiler can see neither the null pointer nor the endless recursion.
int* volatile g_pNull = nullptr;
volatile int g_nNeverDepth = -1;

int Recurse(int nDepth)
{
    volatile char frame[1024];
    frame[0] = char(nDepth);
    if (nDepth == g_nNeverDepth)
        return 0;
    return Recurse(nDepth + 1) + frame[0];
}

void Overflow()
{
    Recurse(0);
}

void WriteThroughNull()
{
    *g_pNull = 1;
}

// On a worker, started as the program starts its workers. The pool outlives the main thread's part;
// the fault ends the process.
void OnWorker(void (*pFault)())
{
    static CWorkerPool pool(1);
    pool.Start(pFault);
}

void WriteThroughNullOnWorker()
{
    OnWorker(WriteThroughNull);
}

void OverflowOnWorker()
{
    OnWorker(Overflow);
}

void Terminate()
{
    throw std::runtime_error("exception escaping the message loop");
}

struct SFault
{
    const char* pszKind;
    void (*pMake)();
};

const SFault Faults[] = {
    {"terminate", Terminate},
    {"null-worker", WriteThroughNullOnWorker},
    {"overflow-main", Overflow},
    {"overflow-worker", OverflowOnWorker},
};

// An unlimited stack would let the main thread's overflow eat the memory first.
void LimitStack()
{
    constexpr rlim_t Limit = 8 * 1024 * 1024;
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_STACK, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > Limit)) {
        limit.rlim_cur = Limit;
        ::setrlimit(RLIMIT_STACK, &limit);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    CCrashReportDlg::SetHeadlessRecord(qEnvironmentVariable("ZETTRA_CRASH_TEST_RECORD"));

    constexpr const char* FaultOption = "--fault=";
    if (argc >= 2 && std::strncmp(argv[1], FaultOption, std::strlen(FaultOption)) == 0) {
        const char* pszKind = argv[1] + std::strlen(FaultOption);
        const auto pFault = std::find_if(std::begin(Faults), std::end(Faults),
                                         [&](const SFault& fault) { return std::strcmp(fault.pszKind, pszKind) == 0; });
        if (pFault == std::end(Faults)) {
            std::fprintf(stderr, "unknown fault: %s\n", pszKind);
            return 2;
        }
        for (int i = 1; i < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
        LimitStack();
        CReaderStartup::SetStartedHook(
            [pMake = pFault->pMake](QWidget* pMainWindow) { QTimer::singleShot(0, pMainWindow, pMake); });
    }
    return CReaderStartup::Run(argc, argv);
}
