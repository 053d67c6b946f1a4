#include "extras/export/core/CExportTarget.h"

#include "database/jet/NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString SystemError(int nError)
{
    return QString::fromLocal8Bit(std::strerror(nError));
}

bool IsPlainName(const QString& str)
{
    return !str.isEmpty() && str != u"."_s && str != u".."_s && !str.contains(u'/') && !str.contains(QChar(0));
}

} // namespace

CExportTarget::~CExportTarget()
{
    if (m_nRoot >= 0)
        ::close(m_nRoot);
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
    if (m_nRoot >= 0)
        ::close(m_nRoot);
    m_nRoot = nRoot;
    m_strFolder = strResolved;
    return EOpen::Ok;
}

QString CExportTarget::Shown(const QStringList& path) const
{
    return NativePath::ForDisplay(path.isEmpty() ? m_strFolder : m_strFolder + u'/' + path.join(u'/'));
}

int CExportTarget::OpenParent(const QStringList& path, QString& strError) const
{
    if (m_nRoot < 0 || path.isEmpty()) {
        strError = u"No output folder is open."_s;
        return -1;
    }
    int nDir = ::dup(m_nRoot);
    for (qsizetype i = 0; nDir >= 0 && i + 1 < path.size(); ++i) {
        if (!IsPlainName(path[i])) {
            ::close(nDir);
            strError = u"'%1' is no plain name."_s.arg(path[i]);
            return -1;
        }
        const int nNext =
            ::openat(nDir, QFile::encodeName(path[i]).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int nError = errno;
        ::close(nDir);
        if (nNext < 0) {
            strError = u"'%1' cannot be opened: %2."_s.arg(
                Shown(path.mid(0, i + 1)),
                nError == ELOOP || nError == ENOTDIR ? u"it is a symbolic link or no folder"_s : SystemError(nError));
            return -1;
        }
        nDir = nNext;
    }
    if (nDir < 0)
        strError = SystemError(errno);
    else if (!IsPlainName(path.last())) {
        ::close(nDir);
        strError = u"'%1' is no plain name."_s.arg(path.last());
        return -1;
    }
    return nDir;
}

bool CExportTarget::MakeFolder(const QStringList& path, QString& strError)
{
    const int nDir = OpenParent(path, strError);
    if (nDir < 0)
        return false;
    const QByteArray baName = QFile::encodeName(path.last());
    bool bOk = ::mkdirat(nDir, baName.constData(), 0777) == 0;
    int nError = errno;
    if (!bOk && nError == EEXIST) {
        struct stat st = {};
        bOk = ::fstatat(nDir, baName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        nError = ENOTDIR;
    }
    ::close(nDir);
    if (!bOk)
        strError = u"The folder '%1' cannot be created: %2."_s.arg(
            Shown(path),
            nError == ENOTDIR ? u"a symbolic link or file of that name is in the way"_s : SystemError(nError));
    return bOk;
}

bool CExportTarget::WriteFile(const QStringList& path, const QByteArray& data, QString& strError)
{
    const int nDir = OpenParent(path, strError);
    if (nDir < 0)
        return false;
    const int nFile = ::openat(nDir, QFile::encodeName(path.last()).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    const int nOpenError = errno;
    ::close(nDir);
    if (nFile < 0) {
        strError = u"The file '%1' cannot be written: %2."_s.arg(
            Shown(path), nOpenError == ELOOP ? u"it is a symbolic link"_s : SystemError(nOpenError));
        return false;
    }
    const char* p = data.constData();
    qsizetype nLeft = data.size();
    while (nLeft > 0) {
        const ssize_t n = ::write(nFile, p, std::size_t(nLeft));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            strError = u"The file '%1' cannot be written: %2."_s.arg(Shown(path), SystemError(errno));
            ::close(nFile);
            return false;
        }
        p += n;
        nLeft -= n;
    }
    if (::close(nFile) != 0) {
        strError = u"The file '%1' cannot be written: %2."_s.arg(Shown(path), SystemError(errno));
        return false;
    }
    return true;
}
