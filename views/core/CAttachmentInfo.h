#pragma once

#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class CAttachment;
class CCardDatabase;

// One pair of the folder mapping: a Windows folder ("D:\Zettra") and the Linux folder that holds its
// files now ("/home/anna/Zettra").
struct SPathMapping
{
    QString strWindows;
    QString strLinux;
};

// The folder mapping for databases made on Windows, kept in the settings ("Attachments"/"PathMap").
class CPathMap
{
public:
    CPathMap() = default;
    explicit CPathMap(QList<SPathMapping> mappings);

    // From the settings; a damaged or empty pair is skipped, never the rest.
    static CPathMap Load();
    bool Save() const;

    // "WINFOLDER=LINUXFOLDER" as the command line gives it (split at the first '='); false when either
    // side is empty.
    static bool Parse(const QString& strArgument, SPathMapping& out);

    const QList<SPathMapping>& Mappings() const { return m_mappings; }
    bool IsEmpty() const { return m_mappings.isEmpty(); }

    // The Linux path of an absolute Windows path (drive letter or UNC) by the longest Windows folder that
    // is a prefix of it in whole components, case ignored, '\' and '/' alike; the rest of the path joins
    // the Linux folder with '/'. Empty when no pair matches.
    QString Map(const QString& strWindowsPath) const;

private:
    QList<SPathMapping> m_mappings;
    // The Windows folder of each pair in the spelling Map compares in.
    QStringList m_folders;
};

enum class EAttachmentKind {
    Link, // "zettra:" and an entry id, case ignored
    Url, // a scheme of two or more letters and a colon
    File, // everything else
};

namespace AttachmentInfo {

EAttachmentKind KindOf(const CAttachment& attachment);

// "C:\..." , "C:/..." or "\\server\share\..." (also with '/').
bool IsWindowsAbsolute(const QString& strPath);

// The column texts formed from the stored path alone, with '\' and '/' both separators: the last
// component, and the path without it (empty for a bare name).
QString FileName(const QString& strStoredPath);
QString FileLocation(const QString& strStoredPath);

// The Linux path of a file attachment: a Linux absolute path as it stands; a Windows absolute path
// through the mapping (unmapped: false); a relative path joined to the base folder (the property
// "BaseDir", mapped when it is a Windows path, or the database file's folder when it is empty; no
// property: relative to the current folder), '\' read as '/', "." and ".." resolved. strBaseDir is the
// value of GetBaseDir(bRaw false) read once by the caller; bHaveBaseDir false when it could not be read.
bool ResolvePath(const QString& strStoredPath, const QString& strBaseDir, bool bHaveBaseDir, const CPathMap& map,
                 QString& strOut);

// True when opening the file would start a program: the executable bit, or a MIME type of programs,
// scripts or desktop launchers.
bool IsProgram(const QString& strResolvedPath);

} // namespace AttachmentInfo

// The texts of attachments as the list shows them, for one update of one list: "BaseDir" is read once,
// and each MIME type's name is looked up once.
class CAttachmentTexts
{
public:
    struct STexts
    {
        EAttachmentKind eKind = EAttachmentKind::File;
        QString strName;
        QString strType;
        QString strLocation;
        // Files: the resolved path (empty when it could not be resolved); links: the target id; web
        // addresses: empty.
        QString strTarget;
        // Links: the target exists; files: a file exists at the resolved path; web addresses: true.
        bool bFound = false;
        // The MIME type the type name and icon come from ("application/pdf"; web addresses:
        // "application/x-mswinurl"); empty for links and missing files.
        QString strMimeType;
    };

    CAttachmentTexts(CCardDatabase* pDatabase, CPathMap map);

    // The base folder as GetBaseDir(strOut, false) gave it (nullopt: it could not be read), read beforehand
    // by a caller on another thread, which must not use the database's connection.
    void SetBaseDir(const std::optional<QString>& baseDir);

    STexts Of(const CAttachment& attachment);

    // The type name of a MIME type, German where the system has it, looked up once per type.
    QString TypeName(const QString& strMimeType);

private:
    CCardDatabase* m_pDatabase;
    CPathMap m_map;
    bool m_bBaseDirRead = false;
    bool m_bHaveBaseDir = false;
    QString m_strBaseDir;
    QHash<QString, QString> m_typeNames;
    // The MIME type of each file extension met so far.
    QHash<QString, QString> m_mimeTypesBySuffix;
    QMimeDatabase m_mimeDb;
};
