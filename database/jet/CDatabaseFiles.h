#pragma once

#include <QString>

struct stat;

// The database files this process has open, known by what the file system calls them: device and inode.
// A path reaches a file through symbolic links and under every hard link it has; the identity is the
// same for all of them. Every writer of the program asks here before it puts a file in place, so that no
// output (a PDF, an exported page, a crash record) ever takes the place of a database being read.
// Safe from any thread.
class CDatabaseFiles
{
public:
    // Counts the file open on nFd as a database, shown as strPath, until a Remove for every Add.
    static void Add(int nFd, const QString& strPath);
    static void Remove(int nFd);

    // Counts the databases that the process nPid holds open as well: each regular file open there that
    // begins as a Jet or ACE database does. The crash reporter runs apart from the program that crashed,
    // and guards that program's databases this way.
    static void AddOpenIn(qint64 nPid);

    // The path of the database that the file with this status is; empty when it is none.
    static QString Of(const struct stat& st);
    // The same for the file at strPath, links followed; empty when it names no database or nothing.
    static QString At(const QString& strPath);
    // The same for the entry pName of the folder open on nDir, not followed when it is a link.
    static QString AtEntry(int nDir, const char* pName);

    // What the user is told when an output would replace the database strDatabase.
    static QString RefusalText(const QString& strDatabase);
};
