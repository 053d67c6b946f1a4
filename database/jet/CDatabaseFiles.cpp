/*
 * Keeps a process-wide list of open database files keyed by device and inode, each with the path
 * to show and an open count. Add and AddOpenIn count files in, and Remove counts them out. Of, At
 * and AtEntry turn a file's identity into the recorded path. Every read and change of the list
 * holds the registry mutex.
 */
#include "database/jet/CDatabaseFiles.h"

#include "database/jet/NativePath.h"
#include "resources/CStringTable.h"
#include "resources/OutputTextIds.h"

#include <QList>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SId
{
    dev_t nDev = 0;
    ino_t nIno = 0;
    bool operator==(const SId&) const = default;
};

struct SOpen
{
    SId id;
    QString strPath;
    int nCount = 0;
};

// A handful of databases at most: a list is the quickest to look through.
struct SRegistry
{
    std::mutex mutex;
    QList<SOpen> open;
};

// A function-local static is built on first use, and the language makes that thread-safe, so no
// order of static initialisation matters.
SRegistry& Registry()
{
    static SRegistry s_registry;
    return s_registry;
}

// A further open of the same file only raises the count. The path recorded by the first open
// stays, even when the later one came through another link.
void Count(const SId& id, const QString& strPath)
{
    SRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    for (SOpen& open : registry.open) {
        if (open.id == id) {
            ++open.nCount;
            return;
        }
    }
    registry.open.append({id, strPath, 1});
}

// Whether the first bytes are those of a Jet 4.0 or ACE file header, as the reader checks them.
bool IsDatabaseHeader(const char* p, qsizetype n)
{
    // Needs 19 bytes: four fixed bytes, then a 15-byte signature. A short or failed read (nRead of
    // -1) fails the size test before anything is compared.
    return n >= 19 && p[0] == 0 && p[1] == 1 && p[2] == 0 && p[3] == 0
        && (std::memcmp(p + 4, "Standard Jet DB", 15) == 0 || std::memcmp(p + 4, "Standard ACE DB", 15) == 0);
}

} // namespace

void CDatabaseFiles::Add(int nFd, const QString& strPath)
{
    struct stat st = {};
    // A negative descriptor or a failing fstat counts nothing; a later Remove for it fails the
    // same way and changes nothing.
    if (nFd >= 0 && ::fstat(nFd, &st) == 0)
        Count({st.st_dev, st.st_ino}, NativePath::Absolute(strPath));
}

void CDatabaseFiles::Remove(int nFd)
{
    struct stat st = {};
    if (nFd < 0 || ::fstat(nFd, &st) != 0)
        return;
    const SId id {st.st_dev, st.st_ino};
    SRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    for (qsizetype i = 0; i < registry.open.size(); ++i) {
        if (registry.open[i].id == id) {
            // The entry goes when its last opener removes it. A Remove with no matching entry
            // changes nothing.
            if (--registry.open[i].nCount == 0)
                registry.open.remove(i);
            return;
        }
    }
}

void CDatabaseFiles::AddOpenIn(qint64 nPid)
{
    const QByteArray baFolder = "/proc/" + QByteArray::number(nPid) + "/fd";
    DIR* pDir = ::opendir(baFolder.constData());
    if (!pDir)
        return;
    while (const dirent* pItem = ::readdir(pDir)) {
        // Only numeric names are descriptors; this skips "." and "..".
        if (pItem->d_name[0] < '0' || pItem->d_name[0] > '9')
            continue;
        const QByteArray baLink = baFolder + '/' + pItem->d_name;
        struct stat st = {};
        // stat follows the descriptor link to the file itself, so pipes, sockets and devices are
        // skipped before anything is opened.
        if (::stat(baLink.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Opened anew for reading, as the program itself opened it: only the header is looked at.
        const int nFd = ::open(baLink.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (nFd < 0)
            continue;
        char header[19];
        const ssize_t nRead = ::pread(nFd, header, sizeof header, 0);
        struct stat opened = {};
        // The other process can close and reuse its descriptor between the stat and the open, so
        // the header only counts when the opened file has the identity that was stat'ed.
        const bool bSame = ::fstat(nFd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
        ::close(nFd);
        if (!bSame || !IsDatabaseHeader(header, nRead))
            continue;
        char target[4096];
        // readlink writes no terminator, so its length builds the byte array. When it fails, the
        // /proc link path itself is recorded.
        const ssize_t nTarget = ::readlink(baLink.constData(), target, sizeof target);
        Count({st.st_dev, st.st_ino},
              nTarget > 0 ? NativePath::Decode(QByteArray(target, nTarget)) : NativePath::Decode(baLink));
    }
    ::closedir(pDir);
}

QString CDatabaseFiles::Of(const struct stat& st)
{
    const SId id {st.st_dev, st.st_ino};
    SRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    for (const SOpen& open : std::as_const(registry.open)) {
        if (open.id == id)
            return open.strPath;
    }
    return {};
}

QString CDatabaseFiles::At(const QString& strPath)
{
    struct stat st = {};
    if (::stat(NativePath::Encode(strPath).constData(), &st) != 0)
        return {};
    return Of(st);
}

QString CDatabaseFiles::AtEntry(int nDir, const char* pName)
{
    struct stat st = {};
    // With AT_SYMLINK_NOFOLLOW a link entry is looked up by its own identity, not by its target's.
    if (::fstatat(nDir, pName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return Of(st);
}

QString CDatabaseFiles::RefusalText(const QString& strDatabase)
{
    return CStringTable::LoadString(OutputTextId::ReplacesDatabase).arg(NativePath::ForDisplay(strDatabase));
}
