#pragma once

#include "database/COutputFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QMutex>

#include <atomic>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

// The output folder of an export, and the only way files get into it. Paths are components below the
// folder, each one a plain name: every step is opened relative to the folder already opened and never
// through a symbolic link, so nothing can land outside the folder, whatever is found in it. Writing
// is safe from several threads at once.
//
// Every folder made here stays open until the end, as far as the limit of open files allows (it is
// raised for the time of the export), so that a file is opened with one call relative to its folder
// rather than by walking the tree down from the top for each.
class CExportTarget
{
public:
    enum class EOpen { Ok, NotEmpty, Failed };

    CExportTarget() = default;
    ~CExportTarget();
    CExportTarget(const CExportTarget&) = delete;
    CExportTarget& operator=(const CExportTarget&) = delete;

    // Creates the folder when it is missing (its parents too) and opens it. A folder that holds anything
    // is refused unless bForce. strError says why on Failed.
    EOpen Open(const QString& strFolder, bool bForce, QString& strError);

    // The folder as the system resolved it.
    const QString& Folder() const { return m_strFolder; }

    // Creates a folder below the output folder (its parents must exist); one that exists is fine unless it
    // is a symbolic link.
    bool MakeFolder(const QStringList& path, QString& strError);
    // Writes a file whole and only then puts it in place of what has its name: a file of an earlier
    // export, a hard link (whose other names keep their content), a pipe or a device, none of which is
    // opened. A symbolic link or a folder in its place is refused, and so is an open database.
    bool WriteFile(const QStringList& path, const QByteArray& data, QString& strError);
    // The same for the file strName in the folder dir: a page of a card needs no path of its own made.
    bool WriteFile(const QStringList& dir, const QString& strName, const QByteArray& data, QString& strError);

    // A file written in pieces, for pages too big to be held whole; put in place by Close.
    class CFile
    {
    public:
        CFile(CExportTarget& target, const QStringList& path);
        ~CFile();
        CFile(const CFile&) = delete;
        CFile& operator=(const CFile&) = delete;
        bool Write(const QByteArray& data);
        // False, with the reason, when the file could not be opened, a piece not be written or the file
        // not be put in place; the name then has what it had before.
        bool Close(QString& strError);

    private:
        CExportTarget& m_target;
        QStringList m_path;
        // The file's folder, this file's own: the folder a thread keeps open goes on to the next file.
        int m_nDir = -1;
        COutputFile m_file;
        QString m_strError;
    };

    // The path for messages: the resolved folder and the components.
    QString Shown(const QStringList& path) const;

    // For tests: keep at most this many folders open (-1: as many as the system allows), so that the
    // way without an open folder is taken too. Applies to targets opened afterwards.
    static void LimitOpenFoldersForTests(int nFolders);

private:
    // Opens a path below the folder without following a link anywhere on it; -1 after an error (errno
    // set). One call of the system where it can (a tree a hundred folders deep would otherwise cost a
    // hundred openings for every file), else step by step.
    int OpenBeneath(const QStringList& path, int nFlags, QString& strError);
    // The folder that holds the last component, opened the same way; the caller closes it.
    int ParentFolder(const QStringList& path, QString& strError);
    // The folder a file strName goes into, opened beneath the output folder; -1, with the reason, after
    // an error. The descriptor stays the target's (or the thread's, until its next file).
    int FileFolder(const QStringList& dir, const QString& strName, QString& strError);
    // Why a file could not be written.
    QString FileError(const COutputFile& file, const QStringList& path) const;
    // The open folder of the first nDirs components of path; -1 when it is not kept open. The
    // descriptor stays the target's.
    int KeptFolder(const QStringList& path, qsizetype nDirs);
    // Keeps the folder just made open, when there is room, relative to the folder it was made in.
    void KeepFolder(int nParent, const QStringList& path, const QByteArray& baName);
    void RaiseFileLimit();

    // The folder of the last file each thread wrote, kept open: the next file mostly goes beside it, and
    // the system would otherwise walk the whole path again for each.
    struct SParent
    {
        QStringList path;
        int nFd = -1;
    };

    int m_nRoot = -1;
    // Tells this target's folders from those of one before it at the same address.
    quint64 m_nId = 0;
    QString m_strFolder;
    QMutex m_mutex;
    std::unordered_map<std::thread::id, SParent> m_parents;
    // Cleared when the system has no openat2 or a sandbox forbids it.
    std::atomic<bool> m_bOpenat2 {true};

    // The folders kept open, by a hash of their components; the components (shared with the caller's
    // lists, not copied) tell apart folders of the same hash. Written when a folder is made, read for
    // every file.
    struct SKept
    {
        QStringList dir;
        int nFd = -1;
    };
    std::shared_mutex m_foldersMutex;
    std::unordered_multimap<size_t, SKept> m_folders;
    qsizetype m_nFoldersLeft = 0;
    // Counted among the targets for which the limit of open files is raised.
    bool m_bHoldsFileLimit = false;
};
