#pragma once

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

// The largest file a process may write: a write beyond it fails with EFBIG, as at a full disk, instead of
// ending the process by SIGXFSZ. For this process while the object lives, or for a child from its start.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t nBytes)
    {
        m_pOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_bSet = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        m_bSet = m_bSet && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~CFileSizeLimit()
    {
        if (m_bSet)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_pOldHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

    bool IsSet() const { return m_bSet; }

    // The same for the program the process starts next; only calls that are safe between fork and exec.
    static void ForChild(QProcess& process, rlim_t nBytes)
    {
        process.setChildProcessModifier([nBytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = nBytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }

private:
    rlimit m_old = {};
    bool m_bSet = false;
    void (*m_pOldHandler)(int) = nullptr;
};
