/*
 * Measures memory through /proc and the process's address-space limit. OnParagraph and OnText feed
 * units into Count, which calls Check about every CheckEvery units. The first check that can read
 * the address space in use fixes the start size and a budget of a quarter of Available(); each
 * later check throws std::bad_alloc once growth since then passes that budget. The test hooks are
 * static, so they hold for every guard until reset.
 */
#include "database/rtf/CRtfMemoryGuard.h"

#include <QFile>

#include <algorithm>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

qint64 CRtfMemoryGuard::s_nFailAfter = 0;
qint64 CRtfMemoryGuard::s_nAvailableForTest = -1;

namespace {

// Bytes of address space the process uses (VmSize); -1 when unknown.
qint64 AddressSpaceInUse()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray baLine = file.readLine(64);
    bool bOk = false;
    // The first field of statm is the program's size in pages, and the page size turns it into
    // bytes.
    const qint64 nPages = baLine.left(baLine.indexOf(' ')).toLongLong(&bOk);
    return bOk ? nPages * sysconf(_SC_PAGESIZE) : -1;
}

// Bytes of memory the system can still give (MemAvailable); -1 when unknown.
qint64 AvailableMemory()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    while (!file.atEnd()) {
        const QByteArray baLine = file.readLine(128);
        if (!baLine.startsWith("MemAvailable:"))
            continue;
        bool bOk = false;
        // Skips the 13 characters of the key and reads KiB: "MemAvailable:   8000000 kB" yields
        // 8192000000 bytes.
        const qint64 nKiB = baLine.mid(13).trimmed().split(' ').value(0).toLongLong(&bOk);
        return bOk ? nKiB * 1024 : -1;
    }
    return -1;
}

} // namespace

void CRtfMemoryGuard::FailAfterParagraphs(qint64 nParagraphs)
{
    s_nFailAfter = std::max<qint64>(nParagraphs, 0);
}

void CRtfMemoryGuard::SetAvailableForTest(qint64 nBytes)
{
    s_nAvailableForTest = nBytes;
}

qint64 CRtfMemoryGuard::Available()
{
    if (s_nAvailableForTest >= 0)
        return s_nAvailableForTest;
    qint64 nLeft = AvailableMemory();
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const qint64 nInUse = AddressSpaceInUse();
        if (nInUse >= 0) {
            // Example: a limit of 4 GiB with 1 GiB in use leaves 3 GiB, so 2 GiB of free memory
            // gives 2 GiB; unknown free memory leaves the 3 GiB.
            const qint64 nSpace = std::max<qint64>(qint64(limit.rlim_cur) - nInUse, 0);
            nLeft = nLeft < 0 ? nSpace : std::min(nLeft, nSpace);
        }
    }
    return nLeft;
}

void CRtfMemoryGuard::Check()
{
    if (s_nFailAfter > 0 && m_nParagraphs > s_nFailAfter)
        throw std::bad_alloc();
    m_nNextCheck = m_nUnits + CheckEvery;
    const qint64 nInUse = AddressSpaceInUse();
    // When statm cannot be read, m_nStartSize stays -1 and the next check tries the first look
    // again.
    if (nInUse < 0)
        return;
    if (m_nStartSize < 0) {
        // The first look, a megabyte into the card: what is left now sets the budget of the whole card.
        m_nStartSize = nInUse;
        const qint64 nLeft = Available();
        m_nBudget = nLeft < 0 ? -1 : nLeft / 4; // -1: nothing known, nothing checked
        return;
    }
    if (m_nBudget >= 0 && nInUse - m_nStartSize > m_nBudget)
        throw std::bad_alloc();
}
