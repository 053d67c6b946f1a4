#pragma once

#include <QByteArray>
#include <QString>

// A file the program writes (a PDF, an exported page, a crash record), which takes the place of what
// was there only once it is whole. It is written as a new file in the folder it goes into, nameless
// where the file system allows (else under a hidden temporary name), and then linked or renamed into
// place. Whatever had the name is never opened: a hard link keeps the content of the file it shares,
// a pipe or device is not waited on, and a write that fails half-way (a full disk) leaves the old file
// as it was and nothing beside it. No database the program has open is ever replaced (CDatabaseFiles).
class COutputFile
{
public:
    enum class EError {
        None,
        // The system's error, in SystemError().
        System,
        // A symbolic link has the name; it is neither followed nor replaced.
        Link,
        // A folder has the name.
        Folder,
        // The name is that of an open database, Database() says which.
        Database,
    };

    COutputFile() = default;
    // Drops a file that was not put in place.
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Begins the file pName of the folder open on nDir, which stays the caller's and open until Commit.
    bool Open(int nDir, const char* pName);
    // Begins the file at strPath. Symbolic links there are followed to the file they name (a link the user
    // made is his choice), and that file is refused when it is a database. An existing pipe or device
    // (/dev/stdout) is written to as it stands: it is a stream someone reads, not a file to be replaced.
    bool Open(const QString& strPath);

    // The descriptor to write to (and read back from, but for a stream).
    int Handle() const { return m_nFile; }
    // An existing pipe or device, written to where it stands.
    bool IsStream() const { return m_bStream; }
    // A name under which the new file can be opened for writing, for writers that only take a name.
    QString OpenName() const;
    // Writes all of data; false on an error, which stays.
    bool Write(const QByteArray& data);
    // Puts the file in place; false when that failed, with nothing changed under the name.
    bool Commit();
    // Drops the file; nothing stays behind.
    void Discard();

    EError Error() const { return m_eError; }
    int SystemError() const { return m_nErrno; }
    // The database that was found under the name.
    const QString& Database() const { return m_strDatabase; }

    // For tests: write under a temporary name instead of a nameless file.
    static void UseNamedFilesForTests(bool bNamed);

private:
    bool Fail(EError eError, int nErrno = 0);
    bool OpenNew();
    // Replaces what has the name; false, with the reason, when that may not or cannot be done.
    bool Replace();
    // Links the nameless file under a temporary name.
    bool LinkTemporary();
    void CloseFile();

    int m_nDir = -1;
    // The folder opened here by Open(path), closed when done.
    int m_nOwnDir = -1;
    QByteArray m_baName;
    // The folder's path, for OpenName(), when Open(path) made it.
    QByteArray m_baFolder;
    int m_nFile = -1;
    // The temporary name, when the file has one.
    QByteArray m_baTemporary;
    // Written to where it stands; there is nothing to put in place.
    bool m_bStream = false;
    bool m_bDone = false;
    EError m_eError = EError::None;
    int m_nErrno = 0;
    QString m_strDatabase;
};
