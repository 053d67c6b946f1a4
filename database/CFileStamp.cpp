/*
 * Takes a snapshot of a file's identity, size and change times, for comparing against a later
 * snapshot. On Unix it calls stat on the natively encoded path; elsewhere QFileInfo supplies size
 * and times and leaves device and inode at 0.
 */
#include "database/CFileStamp.h"

#include "database/jet/NativePath.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

CFileStamp CFileStamp::Of(const QString& strPath)
{
    CFileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::stat(NativePath::Encode(strPath).constData(), &info) != 0)
        return stamp;
    stamp.m_nDevice = quint64(info.st_dev);
    stamp.m_nInode = quint64(info.st_ino);
    stamp.m_nSize = qint64(info.st_size);
    // Seconds times 1e9 plus nanoseconds: 2 s and 500 ns give 2000000500.
    stamp.m_nModified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.m_nChanged = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
#else
    const QFileInfo info(strPath);
    if (!info.exists())
        return stamp;
    stamp.m_nSize = info.size();
    // QFileInfo gives only milliseconds, scaled here to the same nanosecond unit.
    stamp.m_nModified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.m_nChanged = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#endif
    stamp.m_bValid = true;
    return stamp;
}
