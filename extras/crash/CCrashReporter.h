#pragma once

#include <QByteArray>
#include <QString>

#include <csignal>

// Catches the faults that nothing handles (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and std::terminate)
// for the whole process, from Install() on. The faulting process does only what is safe inside a
// signal handler: it writes a crash record into an anonymous in-memory file made at installation (so
// nothing lands on disk unless the user saves it), starts the program itself again as the reporter
// (ReportArgument, the file's descriptor and the signal number), waits for it, and ends with the
// original signal, so that the exit status and any core dump stay what the system makes of the fault.
// The handlers are removed first thing when a fault arrives: a fault while reporting takes the system's
// own way. The handler runs on a stack of its own in every thread, so that a stack overflow is reported
// too: the installing thread gets one at Install, every worker of a CWorkerPool before its first task,
// each given back when its thread ends.
//
// The crash record is text, one "name: value" line each, then the faulting thread's backtrace and the
// loaded modules:
//
//   Zettra crash record 1
//   product: <product name of the program file>
//   version: <product version>
//   qt: <Qt version the program runs with>
//   system: <kernel name, release, version and machine>
//   process: <process id>
//   signal: <number> <name, e.g. SIGSEGV>
//   code: <si_code of the signal, signed>
//   address: <si_addr, the faulting address, in hexadecimal>
//   sender: <process id of the sender>           only for a signal sent by a process (kill, abort)
//   reason: std::terminate[: <what()>]           only when std::terminate ended the program
//   backtrace:
//   <one line per frame, as backtrace_symbols_fd writes them>
//   modules:
//   <the process's /proc/self/maps>
class CCrashReporter
{
public:
    // The option that starts the program as reporter: --crash-report <descriptor> <signal>.
    static constexpr const char* ReportArgument = "--crash-report";
    // The least stack the handler has in each thread, a stack the thread had before included.
    static constexpr size_t HandlerStackSize = 256 * 1024;

    struct CProduct
    {
        QString strProduct;
        QString strVersion;
    };

    // Installs the handlers and prepares everything the handler needs (record file, reporter command
    // line, the header lines). Idempotent; false when the in-memory file cannot be had, in which case
    // the handlers still run the reporter, without a record.
    static bool Install(const CProduct& product);
    // Puts back the handling there was before and closes the record file. Workers set up meanwhile keep
    // their stacks until they end.
    static void Uninstall();
    static bool IsInstalled();

    // A file the program made that a crash should not leave behind (the single-instance socket); it is
    // removed before the reporter starts. Empty for none.
    static void RemoveOnCrash(const QByteArray& baPath);

    // Writes a crash record for signal nSignal to the descriptor, from its start, exactly as the
    // handler does (used by the handler, and by tests on a file of their own). Safe in a signal handler.
    static void WriteRecord(int nFd, int nSignal, const siginfo_t* pInfo);

    // The record the faulting process left in descriptor nFd, read from its start; empty when there is
    // none.
    static QByteArray ReadRecord(int nFd);
    // The value of a "name: value" line of a record's header; empty when absent.
    static QByteArray RecordValue(const QByteArray& baRecord, const QByteArray& baName);
    // "SIGSEGV" for SIGSEGV and so on, for the caught signals; "signal" otherwise.
    static const char* SignalName(int nSignal);
};
