/*
 * Opens the output folder of an export once, then creates folders and writes files beneath it only
 * through descriptors opened relative to that folder, never through a symbolic link: one openat2
 * with RESOLVE_BENEATH where the system allows it, else one openat per component. Folders made by
 * MakeFolder stay open in a hash-keyed multimap under a shared mutex, as far as the raised limit
 * of open files allows, and each thread also remembers the last folder it wrote into, so most
 * files cost a single open. Open must come first: it sets the root, gives the target a fresh id
 * that keeps thread-local caches of an earlier opening from matching, and raises the process-wide
 * file limit, which the last target's destructor sets back. Files go through COutputFile, whole by
 * WriteFile or in pieces by CFile, and are put in place only on commit.
 */
#include "extras/export/core/CExportTarget.h"

#include "database/jet/CDatabaseFiles.h"
#include "database/jet/NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString SystemError(int nError)
{
    return QString::fromLocal8Bit(std::strerror(nError));
}

// A name that stands for exactly one entry inside its folder: not empty, not '.' or '..', no
// separator, and no NUL, which would cut the encoded name short at the system call.
bool IsPlainName(const QString& str)
{
    return !str.isEmpty() && str != u"."_s && str != u".."_s && !str.contains(u'/') && !str.contains(QChar(0));
}

// Descriptors left to the rest of the program (and to the files being written) however many folders
// are kept open.
constexpr qint64 FilesInReserve = 256;

// -1 means no cap; read only by RaiseFileLimit, so a change reaches only targets opened after it.
std::atomic<int> s_nOpenFoldersForTests {-1};

// The limit of open files belongs to the process: the first target raises it, the last one sets it back,
// unless someone changed it meanwhile.
struct SFileLimit
{
    std::mutex mutex;
    // Targets holding the raised limit: the first one raises it, and only when the count falls
    // back to zero is it restored.
    int nTargets = 0;
    // The soft limit before it was raised, and after; -1: not raised.
    qint64 nOld = -1;
    qint64 nRaised = -1;
};

SFileLimit& FileLimit()
{
    // Shared by every target; the language makes its initialisation happen once even when threads
    // race to it.
    static SFileLimit s_limit;
    return s_limit;
}

// Ids start at 1, so no opened target shares the id 0 of a thread's untouched SLastFolder.
std::atomic<quint64> s_nTargets {0};

// The kept folder of the last file this thread wrote: files mostly come a folder at a time, and the
// components of their paths are then the very same strings, which are told apart without reading them.
struct SLastFolder
{
    quint64 nTarget = 0;
    QStringList dir;
    int nFd = -1;
};
// One per thread across all targets; nFd is a kept folder owned by the target named by nTarget, so
// it is never closed through here.
thread_local SLastFolder t_last;

// Whether dir is the first nDirs components of path.
bool IsStartOf(const QStringList& dir, const QStringList& path, qsizetype nDirs)
{
    // Only the exact folder matches: a kept {"a"} is not the start of {"a","b","p.html"} for nDirs
    // 2, while {"a","b"} is.
    if (dir.size() != nDirs)
        return false;
    // Shared list data: the first nDirs elements are then the very same strings.
    if (dir.constData() == path.constData())
        return true;
    for (qsizetype i = 0; i < nDirs; ++i) {
        const QString& strA = dir[i];
        const QString& strB = path[i];
        // Same data pointer and size mean one shared string; only otherwise are the characters
        // compared.
        if ((strA.constData() != strB.constData() || strA.size() != strB.size()) && strA != strB)
            return false;
    }
    return true;
}

// The hash of the folder made of the first nDirs components.
size_t FolderHash(const QStringList& path, qsizetype nDirs)
{
    // Seeded with the count and chained component by component, so order and depth both change the
    // hash; collisions are settled later by IsStartOf.
    size_t nHash = size_t(nDirs);
    for (qsizetype i = 0; i < nDirs; ++i)
        nHash = qHash(path[i], nHash);
    return nHash;
}

} // namespace

CExportTarget::~CExportTarget()
{
    // Closes every descriptor the target owns: per-thread parents, kept folders and the root;
    // t_last entries only point at kept ones.
    for (const auto& [id, parent] : m_parents) {
        if (parent.nFd >= 0)
            ::close(parent.nFd);
    }
    for (const auto& [nHash, kept] : m_folders)
        ::close(kept.nFd);
    if (m_nRoot >= 0)
        ::close(m_nRoot);
    if (m_bHoldsFileLimit) {
        SFileLimit& shared = FileLimit();
        const std::lock_guard lock(shared.mutex);
        rlimit limit = {};
        // Restores the old soft limit only when this is the last target and the current limit is
        // still the one raised to, so a change made meanwhile by other code stands.
        if (--shared.nTargets == 0 && shared.nOld >= 0 && ::getrlimit(RLIMIT_NOFILE, &limit) == 0
            && qint64(limit.rlim_cur) == shared.nRaised) {
            limit.rlim_cur = rlim_t(shared.nOld);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        // Reset whenever the count reaches zero, restored or not, so the next first target records
        // fresh values.
        if (shared.nTargets == 0)
            shared.nOld = shared.nRaised = -1;
    }
}

void CExportTarget::LimitOpenFoldersForTests(int nFolders)
{
    s_nOpenFoldersForTests = nFolders;
}

void CExportTarget::RaiseFileLimit()
{
    // Counted once per target even when Open runs again; the old and raised values are recorded
    // only when setrlimit succeeds.
    if (!m_bHoldsFileLimit) {
        SFileLimit& shared = FileLimit();
        const std::lock_guard lock(shared.mutex);
        m_bHoldsFileLimit = true;
        rlimit limit = {};
        if (shared.nTargets++ == 0 && ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            const rlim_t nOld = limit.rlim_cur;
            limit.rlim_cur = limit.rlim_max;
            if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) {
                shared.nOld = qint64(nOld);
                shared.nRaised = qint64(limit.rlim_cur);
            }
        }
    }
    // Whatever the shared state, the room for kept folders is worked out from the limit in force
    // now.
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        m_nFoldersLeft = 0;
        return;
    }
    // The descriptors are numbered from the lowest free one: the root's number tells roughly how many
    // the program holds already.
    const qint64 nLimit =
        limit.rlim_cur == RLIM_INFINITY ? qint64(1) << 20 : std::min(qint64(limit.rlim_cur), qint64(1) << 20);
    // Example: a limit of 1024 and a root numbered 10 leave 1024 - 256 - 10 = 758 folders to keep;
    // an unlimited limit counts as 2^20.
    m_nFoldersLeft = std::max<qint64>(0, nLimit - FilesInReserve - m_nRoot);
    if (const int nTest = s_nOpenFoldersForTests; nTest >= 0)
        m_nFoldersLeft = std::min<qint64>(m_nFoldersLeft, nTest);
}

int CExportTarget::KeptFolder(const QStringList& path, qsizetype nDirs)
{
    // The top folder is the root itself, which is never in the map.
    if (nDirs == 0)
        return m_nRoot;
    const size_t nHash = FolderHash(path, nDirs);
    // A shared lock, so many writers look up folders at once; only KeepFolder and Open take it
    // exclusively.
    const std::shared_lock lock(m_foldersMutex);
    for (auto [it, end] = m_folders.equal_range(nHash); it != end; ++it) {
        if (IsStartOf(it->second.dir, path, nDirs))
            return it->second.nFd;
    }
    return -1;
}

void CExportTarget::KeepFolder(int nParent, const QStringList& path, const QByteArray& baName)
{
    {
        // A first look under the shared lock spares the openat when no room is left.
        const std::shared_lock lock(m_foldersMutex);
        if (m_nFoldersLeft <= 0)
            return;
    }
    // Opened anew, never through a link: the folder may have been swapped since it was made.
    const int nFd = ::openat(nParent, baName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved at once, before later calls can overwrite errno.
    const int nError = errno;
    const std::unique_lock lock(m_foldersMutex);
    if (nFd < 0) {
        // Out of descriptors after all: the remaining folders are walked to.
        if (nError == EMFILE || nError == ENFILE)
            m_nFoldersLeft = 0;
        return;
    }
    const size_t nHash = FolderHash(path, path.size());
    auto [it, end] = m_folders.equal_range(nHash);
    // Another thread may have kept the same folder between the two locks; then, or when the room
    // ran out meanwhile, the new descriptor is closed rather than kept twice.
    while (it != end && !IsStartOf(it->second.dir, path, path.size()))
        ++it;
    if (m_nFoldersLeft <= 0 || it != end) {
        ::close(nFd);
        return;
    }
    // The list is stored as passed, sharing its data with the caller's, which lets IsStartOf match
    // later lookups by pointer.
    m_folders.emplace(nHash, SKept {path, nFd});
    --m_nFoldersLeft;
}

CExportTarget::EOpen CExportTarget::Open(const QString& strFolder, bool bForce, QString& strError)
{
    const QString strShown = NativePath::ForDisplay(strFolder);
    if (!QDir().mkpath(strFolder)) {
        strError = u"The folder '%1' cannot be created."_s.arg(strShown);
        return EOpen::Failed;
    }
    // Links on the way to the folder are the user's choice; below it, none is followed.
    const QString strResolved = QFileInfo(strFolder).canonicalFilePath();
    if (strResolved.isEmpty()) {
        strError = u"The folder '%1' cannot be found."_s.arg(strShown);
        return EOpen::Failed;
    }
    const int nRoot = ::open(QFile::encodeName(strResolved).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nRoot < 0) {
        strError = u"The folder '%1' cannot be opened: %2."_s.arg(strShown, SystemError(errno));
        return EOpen::Failed;
    }
    if (!bForce) {
        // Read through a duplicate, because closedir closes the descriptor fdopendir took and
        // nRoot must stay open.
        const int nList = ::dup(nRoot);
        DIR* pDir = nList >= 0 ? ::fdopendir(nList) : nullptr;
        if (!pDir) {
            if (nList >= 0)
                ::close(nList);
            ::close(nRoot);
            strError = u"The folder '%1' cannot be read."_s.arg(strShown);
            return EOpen::Failed;
        }
        bool bEmpty = true;
        while (const dirent* pItem = ::readdir(pDir)) {
            if (std::strcmp(pItem->d_name, ".") != 0 && std::strcmp(pItem->d_name, "..") != 0) {
                bEmpty = false;
                break;
            }
        }
        ::closedir(pDir);
        if (!bEmpty) {
            ::close(nRoot);
            strError = u"The folder '%1' is not empty (--force writes into it all the same)."_s.arg(strShown);
            return EOpen::NotEmpty;
        }
    }
    {
        // The kept folders belong to the previous root and are dropped before the new one takes
        // its place.
        const std::unique_lock lock(m_foldersMutex);
        for (const auto& [nHash, kept] : m_folders)
            ::close(kept.nFd);
        m_folders.clear();
    }
    if (m_nRoot >= 0)
        ::close(m_nRoot);
    m_nRoot = nRoot;
    m_strFolder = strResolved;
    // A new id for each opening, so no t_last entry from an earlier one matches.
    m_nId = ++s_nTargets;
    RaiseFileLimit();
    return EOpen::Ok;
}

QString CExportTarget::Shown(const QStringList& path) const
{
    return NativePath::ForDisplay(path.isEmpty() ? m_strFolder : m_strFolder + u'/' + path.join(u'/'));
}

int CExportTarget::OpenBeneath(const QStringList& path, int nFlags, QString& strError)
{
    if (m_nRoot < 0 || path.isEmpty()) {
        strError = u"No output folder is open."_s;
        // errno is set too, since callers such as ParentFolder read it when strError is empty.
        errno = EINVAL;
        return -1;
    }
    for (const QString& strName : path) {
        if (!IsPlainName(strName)) {
            strError = u"'%1' is no plain name."_s.arg(strName);
            errno = EINVAL;
            return -1;
        }
    }
    const int nFlagsHere = nFlags | O_NOFOLLOW | O_CLOEXEC;
    if (m_bOpenat2) {
        open_how how = {};
        how.flags = quint64(nFlagsHere);
        // A mode is passed only with O_CREAT; openat2 refuses a nonzero mode otherwise.
        how.mode = (nFlags & O_CREAT) ? 0666 : 0;
        // RESOLVE_BENEATH refuses any step out of the root, '..' and absolute links included;
        // RESOLVE_NO_SYMLINKS refuses a link anywhere on the path, not just at its end.
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const QByteArray baPath = QFile::encodeName(path.join(u'/'));
        const int nFd = int(::syscall(SYS_openat2, m_nRoot, baPath.constData(), &how, sizeof how));
        // Any other outcome, success or error, is final. ENOSYS (no openat2) and EPERM (forbidden
        // by a sandbox) switch it off for the target; EAGAIN, which openat2 returns when a
        // concurrent rename makes the lookup uncertain, falls back for this call only.
        if (nFd >= 0 || (errno != ENOSYS && errno != EPERM && errno != EAGAIN))
            return nFd;
        if (errno == ENOSYS || errno == EPERM)
            m_bOpenat2 = false;
    }
    // Step by step: each folder opened relative to the one before, none through a link.
    int nDir = ::dup(m_nRoot);
    for (qsizetype i = 0; nDir >= 0 && i + 1 < path.size(); ++i) {
        const int nNext =
            ::openat(nDir, QFile::encodeName(path[i]).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int nError = errno;
        ::close(nDir);
        // errno is put back after close so a failing openat's reason survives to the caller.
        errno = nError;
        nDir = nNext;
    }
    if (nDir < 0)
        return -1;
    // Only the last component gets the caller's flags, plus O_NOFOLLOW.
    const int nFd = ::openat(nDir, QFile::encodeName(path.last()).constData(), nFlagsHere, 0666);
    const int nError = errno;
    ::close(nDir);
    errno = nError;
    return nFd;
}

int CExportTarget::ParentFolder(const QStringList& path, QString& strError)
{
    if (path.size() == 1) {
        // A single component's parent is the root, duplicated because the caller closes what it
        // gets.
        const int nFd = m_nRoot >= 0 ? ::dup(m_nRoot) : -1;
        if (nFd < 0)
            strError = u"No output folder is open."_s;
        return nFd;
    }
    const int nFd = OpenBeneath(path.mid(0, path.size() - 1), O_RDONLY | O_DIRECTORY, strError);
    // OpenBeneath leaves strError empty on system errors; ELOOP, ENOTDIR and EXDEV are what a link
    // or a file on the way produces.
    if (nFd < 0 && strError.isEmpty()) {
        const int nError = errno;
        strError = u"'%1' cannot be opened: %2."_s.arg(Shown(path.mid(0, path.size() - 1)),
                                                       nError == ELOOP || nError == ENOTDIR || nError == EXDEV
                                                           ? u"a symbolic link or no folder is on the way"_s
                                                           : SystemError(nError));
    }
    return nFd;
}

bool CExportTarget::MakeFolder(const QStringList& path, QString& strError)
{
    if (m_nRoot < 0 || path.isEmpty() || !std::all_of(path.cbegin(), path.cend(), IsPlainName)) {
        // Refused before anything is opened, with the reason.
        OpenBeneath(path, O_RDONLY | O_DIRECTORY, strError);
        return false;
    }
    // The parent comes from the kept folders when it was made here; otherwise it is opened now and
    // closed at the end.
    const int nKept = KeptFolder(path, path.size() - 1);
    const int nDir = nKept >= 0 ? nKept : ParentFolder(path, strError);
    if (nDir < 0)
        return false;
    const QByteArray baName = QFile::encodeName(path.last());
    bool bOk = ::mkdirat(nDir, baName.constData(), 0777) == 0;
    int nError = errno;
    if (!bOk && nError == EEXIST) {
        struct stat st = {};
        // An existing name counts only when it is a folder itself, examined without following a
        // link; anything else is reported as ENOTDIR.
        bOk = ::fstatat(nDir, baName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        nError = ENOTDIR;
    }
    // Kept relative to nDir, the folder it was just made in, not by looking the path up again.
    if (bOk)
        KeepFolder(nDir, path, baName);
    if (nKept < 0)
        ::close(nDir);
    if (!bOk)
        strError = u"The folder '%1' cannot be created: %2."_s.arg(
            Shown(path),
            nError == ENOTDIR ? u"a symbolic link or file of that name is in the way"_s : SystemError(nError));
    return bOk;
}

int CExportTarget::FileFolder(const QStringList& dir, const QString& strName, QString& strError)
{
    if (m_nRoot < 0) {
        strError = u"No output folder is open."_s;
        return -1;
    }
    if (!IsPlainName(strName)) {
        strError = u"'%1' is no plain name."_s.arg(strName);
        return -1;
    }
    // The folder's components were found plain when it was kept.
    if (!dir.isEmpty() && t_last.nTarget == m_nId && IsStartOf(t_last.dir, dir, dir.size()))
        return t_last.nFd;
    if (const int nKept = KeptFolder(dir, dir.size()); nKept >= 0) {
        // The root is never cached in t_last; KeptFolder returns it at once for an empty dir
        // anyway.
        if (!dir.isEmpty())
            t_last = {m_nId, dir, nKept};
        return nKept;
    }
    SParent* pParent = nullptr;
    {
        // The lock guards only the map: each entry is used by its own thread alone, and inserting
        // other threads' entries keeps references to it valid.
        const QMutexLocker lock(&m_mutex);
        pParent = &m_parents[std::this_thread::get_id()];
    }
    if (pParent->nFd >= 0 && pParent->path == dir)
        return pParent->nFd;
    const int nDir = OpenBeneath(dir, O_RDONLY | O_DIRECTORY, strError);
    if (nDir < 0) {
        const int nError = errno;
        if (strError.isEmpty())
            strError = u"The file '%1' cannot be written: %2."_s.arg(
                Shown(dir + QStringList {strName}),
                nError == ELOOP || nError == EXDEV || nError == ENOTDIR ? u"a symbolic link is in the way"_s
                                                                        : SystemError(nError));
        return -1;
    }
    // The thread's previous folder is closed here, which is why CFile keeps a duplicate of its
    // own.
    if (pParent->nFd >= 0)
        ::close(pParent->nFd);
    pParent->nFd = nDir;
    pParent->path = dir;
    return nDir;
}

QString CExportTarget::FileError(const COutputFile& file, const QStringList& path) const
{
    QString strWhy;
    switch (file.Error()) {
    case COutputFile::EError::Database:
        return CDatabaseFiles::RefusalText(file.Database());
    case COutputFile::EError::Link:
        strWhy = u"a symbolic link is in the way"_s;
        break;
    case COutputFile::EError::Folder:
        strWhy = u"a folder is in the way"_s;
        break;
    case COutputFile::EError::None:
    // None is reported like System, with whatever system error the file holds.
    case COutputFile::EError::System:
        strWhy = SystemError(file.SystemError());
        break;
    }
    return u"The file '%1' cannot be written: %2."_s.arg(Shown(path), strWhy);
}

bool CExportTarget::WriteFile(const QStringList& path, const QByteArray& data, QString& strError)
{
    if (path.isEmpty()) {
        strError = u"No output folder is open."_s;
        return false;
    }
    return WriteFile(path.mid(0, path.size() - 1), path.last(), data, strError);
}

bool CExportTarget::WriteFile(const QStringList& dir, const QString& strName, const QByteArray& data, QString& strError)
{
    const int nDir = FileFolder(dir, strName, strError);
    if (nDir < 0)
        return false;
    COutputFile file;
    // Commit is reached only after the write succeeded; on any failure the name keeps what it had.
    if (file.Open(nDir, QFile::encodeName(strName).constData()) && file.Write(data) && file.Commit())
        return true;
    strError = FileError(file, dir + QStringList {strName});
    return false;
}

CExportTarget::CFile::CFile(CExportTarget& target, const QStringList& path)
    : m_target(target)
    , m_path(path)
{
    if (path.isEmpty()) {
        m_strError = u"No output folder is open."_s;
        return;
    }
    const int nDir = target.FileFolder(path.mid(0, path.size() - 1), path.last(), m_strError);
    // Duplicated because the descriptor from FileFolder may be the thread's, closed as soon as
    // this thread writes a file into another folder while this one is still open.
    m_nDir = nDir >= 0 ? ::fcntl(nDir, F_DUPFD_CLOEXEC, 0) : -1;
    if (nDir >= 0 && m_nDir < 0)
        m_strError = u"The file '%1' cannot be written: %2."_s.arg(target.Shown(path), SystemError(errno));
    if (m_nDir >= 0 && !m_file.Open(m_nDir, QFile::encodeName(path.last()).constData()))
        m_strError = target.FileError(m_file, path);
}

CExportTarget::CFile::~CFile()
{
    // A file never closed is discarded, not put in place.
    m_file.Discard();
    if (m_nDir >= 0)
        ::close(m_nDir);
}

bool CExportTarget::CFile::Write(const QByteArray& data)
{
    // Once an error is recorded every later piece is refused, so Close reports the first failure.
    if (m_nDir < 0 || !m_strError.isEmpty())
        return false;
    if (m_file.Write(data))
        return true;
    m_strError = m_target.FileError(m_file, m_path);
    return false;
}

bool CExportTarget::CFile::Close(QString& strError)
{
    // Commit is tried only when opening and every write succeeded.
    if (m_strError.isEmpty() && !m_file.Commit())
        m_strError = m_target.FileError(m_file, m_path);
    m_file.Discard();
    strError = m_strError;
    return m_strError.isEmpty();
}
