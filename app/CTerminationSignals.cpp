/*
 * Turns SIGTERM, SIGHUP and SIGINT into a Qt signal. The handler writes the signal number as one
 * byte into a non-blocking pipe. A socket notifier on the read end wakes the event loop, and Read
 * drains the pipe and emits Requested. The pipe is a file-scope global shared by the handler and
 * the installed object, so Install refuses while one is open.
 */
#include "app/CTerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};

void OnSignal(int nSignal)
{
    // write may change errno in the middle of code the signal interrupted, so the handler puts it
    // back.
    const int nSavedErrno = errno;
    const char cSignal = char(nSignal);
    // Full pipe: a request is waiting already.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &cSignal, 1);
    errno = nSavedErrno;
}

} // namespace

CTerminationSignals::CTerminationSignals(QObject* pParent)
    : QObject(pParent)
{ }

CTerminationSignals::~CTerminationSignals()
{
    if (!m_pNotifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Default handling comes back before the pipe is closed, so the handler never runs against a
    // closed descriptor.
    for (int nSignal : Signals)
        ::sigaction(nSignal, &action, nullptr);
    delete m_pNotifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool CTerminationSignals::Install()
{
    if (m_pNotifier || g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_pNotifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CTerminationSignals::Read);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int nSignal : Signals)
        ::sigaction(nSignal, &action, nullptr);
    return true;
}

void CTerminationSignals::Read()
{
    char buffer[16];
    ssize_t n = 0;
    int nSignal = 0;
    // Several signals may have queued up; only the last one counts. The loop ends when the
    // non-blocking read finds the pipe empty.
    while ((n = ::read(g_pipe[0], buffer, sizeof(buffer))) > 0)
        nSignal = buffer[n - 1];
    if (nSignal != 0)
        emit Requested(nSignal);
}
