#pragma once

#include <QString>
#include <QtGlobal>

// What tells one state of a file from another without reading it: which file it is (device and inode)
// and when and how it last changed (size, modification and change time to the nanosecond). Two stamps
// of the same path compare equal only while nobody wrote, replaced or touched the file in between.
class CFileStamp
{
public:
    CFileStamp() = default;

    // The stamp of the file as it is now; an invalid stamp when it cannot be read (gone, no access).
    static CFileStamp Of(const QString& strPath);

    bool IsValid() const { return m_bValid; }
    bool operator==(const CFileStamp& other) const = default;

private:
    bool m_bValid = false;
    quint64 m_nDevice = 0;
    quint64 m_nInode = 0;
    qint64 m_nSize = 0;
    qint64 m_nModified = 0; // nanoseconds since the epoch
    qint64 m_nChanged = 0; // nanoseconds since the epoch
};
