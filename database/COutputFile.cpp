/*
 * Writes a file beside its destination and puts it in place only on Commit. Open reduces a path to
 * a folder descriptor and a bare name, and OpenNew makes either a nameless O_TMPFILE file there or
 * one under a hidden temporary name. Commit links or renames that file under the name, and falls
 * back to Replace when something already holds it. Fail keeps only the first error, and Discard
 * closes the file and removes any temporary name.
 */
#include "database/COutputFile.h"

#include "database/jet/CDatabaseFiles.h"
#include "database/jet/NativePath.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> s_bNamedForTests {false};
// Cleared once a file system refused a nameless file; from then on every file gets a temporary name.
std::atomic<bool> s_bNameless {true};
// Shared by all instances, so two temporary names from one process differ; the process id in the
// name keeps processes apart.
std::atomic<quint64> s_nTemporary {0};

// A nameless file is put in place by linking it through /proc, which a sandbox may lack.
bool NamelessUsable()
{
    static const bool s_bProc = ::access("/proc/self/fd", X_OK) == 0;
    return s_bProc && s_bNameless && !s_bNamedForTests;
}

QByteArray ProcName(int nFd)
{
    return "/proc/self/fd/" + QByteArray::number(nFd);
}

// Hidden, and never a name the export gives a page (those begin with no dot).
QByteArray TemporaryName()
{
    return ".zettra-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(++s_nTemporary) + ".tmp";
}

QByteArray FolderOf(const QByteArray& baPath)
{
    // "a/b/c" gives "a/b", "/c" gives "/", and a bare "c" gives ".".
    const qsizetype n = baPath.lastIndexOf('/');
    if (n < 0)
        return ".";
    return n == 0 ? QByteArray("/") : baPath.left(n);
}

} // namespace

COutputFile::~COutputFile()
{
    if (!m_bDone)
        Discard();
    if (m_nOwnDir >= 0)
        ::close(m_nOwnDir);
}

void COutputFile::UseNamedFilesForTests(bool bNamed)
{
    s_bNamedForTests = bNamed;
}

bool COutputFile::Fail(EError eError, int nErrno)
{
    // An error from cleanup after a failed write does not hide the first cause.
    if (m_eError == EError::None) {
        m_eError = eError;
        m_nErrno = nErrno;
    }
    return false;
}

bool COutputFile::Open(int nDir, const char* pName)
{
    m_nDir = nDir;
    m_baName = pName;
    // A name with a slash, or a dot name, would reach outside the folder nDir.
    if (nDir < 0 || m_baName.isEmpty() || m_baName.contains('/') || m_baName == "." || m_baName == "..")
        return Fail(EError::System, EINVAL);
    return OpenNew();
}

bool COutputFile::Open(const QString& strPath)
{
    QByteArray baPath = NativePath::Encode(strPath);
    struct stat st = {};
    if (::stat(baPath.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(EError::Folder, EISDIR);
        if (m_strDatabase = CDatabaseFiles::Of(st); !m_strDatabase.isEmpty())
            return Fail(EError::Database);
        // /dev/stdout, a pipe someone reads from: written to as it stands.
        if (!S_ISREG(st.st_mode)) {
            m_nFile = ::open(baPath.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (m_nFile < 0)
                return Fail(EError::System, errno);
            m_bStream = true;
            return true;
        }
        // The file the links lead to is replaced, in its own folder.
        char* pResolved = ::realpath(baPath.constData(), nullptr);
        if (!pResolved)
            return Fail(EError::System, errno);
        baPath = pResolved;
        std::free(pResolved);
    } else if (errno == ENOENT) {
        // Nothing there yet; a symbolic link to nothing leads to where its file is to be made.
        for (int nHops = 0; ::lstat(baPath.constData(), &st) == 0 && S_ISLNK(st.st_mode); ++nHops) {
            // Each hop reads the link's target and joins a relative one to the link's own folder.
            // More than 40 hops gives ELOOP, and a target that fills the 4096-byte buffer gives
            // ENAMETOOLONG, since it may have been cut.
            QByteArray baTarget(4096, '\0');
            const ssize_t n = ::readlink(baPath.constData(), baTarget.data(), std::size_t(baTarget.size()));
            if (nHops >= 40 || n <= 0 || n >= baTarget.size())
                return Fail(EError::System, nHops >= 40 ? ELOOP : n < 0 ? errno : ENAMETOOLONG);
            baTarget.truncate(n);
            baPath = baTarget.startsWith('/') ? baTarget : FolderOf(baPath) + '/' + baTarget;
        }
    } else {
        return Fail(EError::System, errno);
    }
    const QByteArray baName = baPath.mid(baPath.lastIndexOf('/') + 1);
    if (baName.isEmpty())
        return Fail(EError::Folder, EISDIR);
    m_baFolder = FolderOf(baPath);
    m_nOwnDir = ::open(m_baFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_nOwnDir < 0)
        return Fail(EError::System, errno);
    return Open(m_nOwnDir, baName.constData());
}

bool COutputFile::OpenNew()
{
    if (NamelessUsable()) {
        // O_TMPFILE makes a file with no name in the folder; it gets a name only when Commit links
        // it.
        m_nFile = ::openat(m_nDir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (m_nFile >= 0)
            return true;
        // These errors mean O_TMPFILE is not available here, so every later file in the process
        // takes the named path. Any other error is a real failure.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Fail(EError::System, errno);
        s_bNameless = false;
    }
    for (int nTry = 0; nTry < 100; ++nTry) {
        const QByteArray baTemporary = TemporaryName();
        // O_EXCL with O_NOFOLLOW never opens an existing file or follows a link under that name. A
        // clash only draws the next name, for up to 100 tries.
        m_nFile = ::openat(m_nDir, baTemporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_nFile >= 0) {
            m_baTemporary = baTemporary;
            return true;
        }
        if (errno != EEXIST)
            return Fail(EError::System, errno);
    }
    return Fail(EError::System, EEXIST);
}

QString COutputFile::OpenName() const
{
    if (m_nFile < 0)
        return {};
    // A nameless file can be reached only through its /proc entry. A named one is reached through
    // the folder path, or through the folder descriptor's /proc entry when Open(nDir, name) gave
    // no path.
    if (m_baTemporary.isEmpty())
        return NativePath::Decode(ProcName(m_nFile));
    const QByteArray baFolder = m_baFolder.isEmpty() ? ProcName(m_nDir) : m_baFolder;
    return NativePath::Decode(baFolder + '/' + m_baTemporary);
}

bool COutputFile::Write(const QByteArray& data)
{
    if (m_nFile < 0 || m_eError != EError::None)
        return false;
    const char* p = data.constData();
    qsizetype nLeft = data.size();
    while (nLeft > 0) {
        const ssize_t n = ::write(m_nFile, p, std::size_t(nLeft));
        // A write interrupted before any byte is written is retried, and a short write advances by
        // what was written. Zero bytes written counts as EIO, so the loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(EError::System, n < 0 ? errno : EIO);
        p += n;
        nLeft -= n;
    }
    return true;
}

void COutputFile::CloseFile()
{
    if (m_nFile >= 0 && ::close(m_nFile) != 0 && errno != EINTR)
        Fail(EError::System, errno);
    m_nFile = -1;
}

bool COutputFile::LinkTemporary()
{
    const QByteArray baProc = ProcName(m_nFile);
    for (int nTry = 0; nTry < 100; ++nTry) {
        const QByteArray baTemporary = TemporaryName();
        if (::linkat(AT_FDCWD, baProc.constData(), m_nDir, baTemporary.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_baTemporary = baTemporary;
            return true;
        }
        if (errno != EEXIST)
            return Fail(EError::System, errno);
    }
    return Fail(EError::System, EEXIST);
}

bool COutputFile::Commit()
{
    // A second Commit, a Commit after an error or a Commit with no open file drops the file. EBADF
    // is recorded only when no earlier error is kept.
    if (m_bDone || m_eError != EError::None || m_nFile < 0) {
        Discard();
        return Fail(EError::System, EBADF);
    }
    if (m_bStream) {
        CloseFile();
        m_bDone = true;
        return m_eError == EError::None;
    }
    if (m_baTemporary.isEmpty()) {
        // A new name is made in one step, and only when nothing has it.
        if (::linkat(AT_FDCWD, ProcName(m_nFile).constData(), m_nDir, m_baName.constData(), AT_SYMLINK_FOLLOW) == 0) {
            CloseFile();
            m_bDone = true;
            return m_eError == EError::None;
        }
        // EEXIST means the name is taken and leads on to Replace; any other error drops the file.
        if (errno != EEXIST) {
            const int nError = errno;
            Discard();
            return Fail(EError::System, nError);
        }
    } else {
        // Errors of a delayed write show at the latest when the file is closed, and it is closed whole.
        CloseFile();
        if (m_eError != EError::None) {
            Discard();
            return false;
        }
        // RENAME_NOREPLACE fails with EEXIST when the name is taken, and with EINVAL where the
        // file system lacks the flag. Both lead to Replace.
        if (::renameat2(m_nDir, m_baTemporary.constData(), m_nDir, m_baName.constData(), RENAME_NOREPLACE) == 0) {
            m_baTemporary.clear();
            m_bDone = true;
            return true;
        }
        if (errno != EEXIST && errno != EINVAL) {
            const int nError = errno;
            Discard();
            return Fail(EError::System, nError);
        }
    }
    const bool bOk = Replace();
    if (!bOk)
        Discard();
    return bOk;
}

bool COutputFile::Replace()
{
    struct stat st = {};
    // AT_SYMLINK_NOFOLLOW looks at the name itself, so a link there is reported as Link and not
    // followed.
    if (::fstatat(m_nDir, m_baName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Gone meanwhile (or the file system cannot rename without replacing): nothing is lost by
        // taking the name.
        if (errno != ENOENT)
            return Fail(EError::System, errno);
    } else {
        if (S_ISLNK(st.st_mode))
            return Fail(EError::Link, ELOOP);
        if (S_ISDIR(st.st_mode))
            return Fail(EError::Folder, EISDIR);
        if (m_strDatabase = CDatabaseFiles::Of(st); !m_strDatabase.isEmpty())
            return Fail(EError::Database);
        // A file replaced keeps who may read it.
        if (S_ISREG(st.st_mode)) {
            // A nameless file is still open here and takes the mode through its descriptor. A
            // temporary-named file was already closed in Commit, so its mode is set by name.
            if (m_nFile >= 0)
                ::fchmod(m_nFile, st.st_mode & 0777);
            else
                ::fchmodat(m_nDir, m_baTemporary.constData(), st.st_mode & 0777, 0);
        }
    }
    if (m_baTemporary.isEmpty() && !LinkTemporary())
        return false;
    CloseFile();
    if (m_eError != EError::None)
        return false;
    // renameat replaces whatever holds the name in one step, so a reader sees either the old file
    // or the new one.
    if (::renameat(m_nDir, m_baTemporary.constData(), m_nDir, m_baName.constData()) != 0)
        return Fail(EError::System, errno);
    m_baTemporary.clear();
    m_bDone = true;
    return true;
}

void COutputFile::Discard()
{
    if (m_nFile >= 0)
        ::close(m_nFile);
    m_nFile = -1;
    // Only a temporary name is removed: a nameless file vanishes when it is closed, and the
    // destination name is never touched.
    if (!m_baTemporary.isEmpty() && m_nDir >= 0)
        ::unlinkat(m_nDir, m_baTemporary.constData(), 0);
    m_baTemporary.clear();
    m_bDone = true;
}
