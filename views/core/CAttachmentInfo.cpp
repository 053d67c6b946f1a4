#include "views/core/CAttachmentInfo.h"

#include "app/core/CSettings.h"
#include "database/CAttachment.h"
#include "database/CCardDatabase.h"
#include "database/CFolder.h"
#include "database/jet/NativePath.h"
#include "resources/CStringTable.h"

#include <QFile>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int IDS_NOT_FOUND = 114;

bool IsSeparator(QChar ch)
{
    return ch == u'\\' || ch == u'/';
}

bool IsDriveLetter(QChar ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

// "C:" at the start: a drive, with or without a folder after it.
bool HasDrive(QStringView str)
{
    return str.size() >= 2 && IsDriveLetter(str[0]) && str[1] == u':';
}

// A Windows path in one spelling for comparing: '\' only, the long-path prefixes "\\?\" and "\\?\UNC\"
// taken off, runs of separators as one (but the two of a UNC path), no separator at the end.
QString NormalizedWindowsPath(const QString& strPath)
{
    QStringView str = strPath;
    bool bUnc = false;
    if (str.size() >= 4 && IsSeparator(str[0]) && IsSeparator(str[1]) && str[2] == u'?' && IsSeparator(str[3])) {
        const QStringView rest = str.mid(4);
        if (rest.size() >= 4 && rest.left(3).compare(u"UNC", Qt::CaseInsensitive) == 0 && IsSeparator(rest[3])) {
            str = rest.mid(4);
            bUnc = true;
        } else if (HasDrive(rest)) {
            str = rest;
        }
    }
    QString strOut(str.size() + 2, Qt::Uninitialized);
    char16_t* const pBegin = reinterpret_cast<char16_t*>(strOut.data());
    char16_t* p = pBegin;
    qsizetype i = 0;
    if (bUnc || (str.size() >= 2 && IsSeparator(str[0]) && IsSeparator(str[1]))) {
        *p++ = u'\\';
        *p++ = u'\\';
        while (i < str.size() && IsSeparator(str[i]))
            ++i;
    }
    const char16_t* const pAfterUnc = p;
    for (; i < str.size(); ++i) {
        const char16_t ch = str[i].unicode();
        if (ch == u'\\' || ch == u'/') {
            if (p > pAfterUnc && p[-1] == u'\\')
                continue;
            *p++ = u'\\';
        } else {
            *p++ = ch;
        }
    }
    while (p - pBegin > 2 && p[-1] == u'\\')
        --p;
    strOut.truncate(p - pBegin);
    return strOut;
}

// The root of a Windows path that a rooted path ("\Anlagen\a.pdf") continues: its drive ("C:") or its
// share ("\\server\share"); empty when it has none.
QString WindowsRoot(const QString& strPath)
{
    const QString str = NormalizedWindowsPath(strPath);
    if (HasDrive(str))
        return str.left(2);
    if (!str.startsWith(u"\\\\"_s))
        return {};
    const qsizetype nServerEnd = str.indexOf(u'\\', 2);
    if (nServerEnd < 0)
        return str;
    const qsizetype nShareEnd = str.indexOf(u'\\', nServerEnd + 1);
    return nShareEnd < 0 ? str : str.left(nShareEnd);
}

// Where the root of a stored path ends, so that it is never taken for a name: "C:\" (3), "C:" (2),
// "\\server\share" (up to the share), "/" or "\" (1), nothing (0).
qsizetype RootLength(const QString& str)
{
    if (HasDrive(str))
        return str.size() > 2 && IsSeparator(str[2]) ? 3 : 2;
    if (str.size() > 2 && IsSeparator(str[0]) && IsSeparator(str[1]) && !IsSeparator(str[2])) {
        qsizetype i = 2;
        while (i < str.size() && !IsSeparator(str[i]))
            ++i;
        while (i < str.size() && IsSeparator(str[i]))
            ++i;
        while (i < str.size() && !IsSeparator(str[i]))
            ++i;
        return i;
    }
    return !str.isEmpty() && IsSeparator(str[0]) ? 1 : 0;
}

// The stored path split into the part before its last name and the name; separators at the end do
// not count, so "C:\Daten\" names the folder "Daten" in "C:\".
void SplitStored(const QString& strPath, QString& strLocation, QString& strName)
{
    const qsizetype nRoot = RootLength(strPath);
    qsizetype nEnd = strPath.size();
    while (nEnd > nRoot && IsSeparator(strPath[nEnd - 1]))
        --nEnd;
    qsizetype nStart = nEnd;
    while (nStart > nRoot && !IsSeparator(strPath[nStart - 1]))
        --nStart;
    strName = strPath.mid(nStart, nEnd - nStart);
    qsizetype nLocationEnd = nStart;
    while (nLocationEnd > nRoot && IsSeparator(strPath[nLocationEnd - 1]))
        --nLocationEnd;
    strLocation = strPath.left(nLocationEnd);
}

// A pair as stored: "WINDOWS=LINUX", each side percent-encoded ('=', '%' and everything outside
// printable ASCII), the Windows side as UTF-8 and the Linux side as the bytes the system has, so that a
// folder name that is no UTF-8 survives.
const QByteArray KeptAsIs = "/\\:!#$&'()*+,;@[]^`{|} \"<>?";

QString EncodePair(const SPathMapping& mapping)
{
    return QString::fromLatin1(mapping.strWindows.toUtf8().toPercentEncoding(KeptAsIs) + '='
                               + NativePath::Encode(mapping.strLinux).toPercentEncoding(KeptAsIs));
}

int HexValue(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// The bytes of a percent-encoded text; false for a '%' without two hex digits after it or a character
// that the encoding never leaves as it is.
bool PercentDecode(QStringView str, QByteArray& out)
{
    out.clear();
    for (qsizetype i = 0; i < str.size(); ++i) {
        const char16_t ch = str[i].unicode();
        if (ch < 0x20 || ch > 0x7E)
            return false;
        if (ch != u'%') {
            out += char(ch);
            continue;
        }
        const int nHigh = i + 2 < str.size() ? HexValue(str[i + 1].unicode()) : -1;
        const int nLow = i + 2 < str.size() ? HexValue(str[i + 2].unicode()) : -1;
        if (nHigh < 0 || nLow < 0)
            return false;
        const char nByte = char(nHigh * 16 + nLow);
        out += nByte;
        i += 2;
    }
    return true;
}

bool DecodePair(const QString& strItem, SPathMapping& out)
{
    const qsizetype nEqual = strItem.indexOf(u'=');
    if (nEqual < 0 || strItem.indexOf(u'=', nEqual + 1) >= 0)
        return false;
    QByteArray windows;
    QByteArray linuxFolder;
    if (!PercentDecode(QStringView(strItem).left(nEqual), windows)
        || !PercentDecode(QStringView(strItem).mid(nEqual + 1), linuxFolder))
        return false;
    if (windows.isEmpty() || linuxFolder.isEmpty() || windows.contains('\0') || linuxFolder.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString strWindows = decoder.decode(windows);
    if (decoder.hasError())
        return false;
    out.strWindows = strWindows;
    out.strLinux = NativePath::Decode(linuxFolder);
    return true;
}

// The MIME types whose files start a program when the desktop opens them. Scripts of the usual
// interpreters mostly inherit application/x-executable in the shared MIME database, which catches
// those not named here; the Windows programs are named because a database made on Windows points at
// them and some desktops hand them to a compatibility layer.
const QStringList& ProgramMimeTypes()
{
    static const QStringList types = {
        u"application/x-executable"_s,
        u"application/x-pie-executable"_s,
        u"application/x-sharedlib"_s,
        u"application/x-shellscript"_s,
        u"application/x-csh"_s,
        u"application/x-desktop"_s,
        u"application/x-ms-dos-executable"_s,
        u"application/x-msdownload"_s,
        u"application/vnd.microsoft.portable-executable"_s,
        u"application/x-msi"_s,
        u"application/x-bat"_s,
        u"application/x-java-archive"_s,
        u"application/vnd.appimage"_s,
        u"application/x-perl"_s,
        u"application/x-ruby"_s,
        u"application/x-php"_s,
        u"text/x-python"_s,
        u"text/x-python3"_s,
        u"text/x-tcl"_s,
        u"text/x-lua"_s,
        u"text/vbscript"_s,
    };
    return types;
}

// The MIME type of what is at a path, by the system's bytes of the name: folders and special files by
// their kind; regular files, with pBySuffix (the list), by their extension alone as the shell names
// types, each extension looked up once; without it (asking whether a file is a program) as
// QMimeDatabase::mimeTypeForFile would, by a name that names one type, else by the content. Empty when
// nothing is there.
//
// The list leaves the content alone: judging a file by it costs some 10 to 30 microseconds, and
// matching a name without an extension against every pattern of the MIME database more still, which a
// list of ten thousand files cannot pay inside its tenth of a second. A name without an extension is
// plain data there, as the shell of the system these databases come from shows it.
QString MimeTypeOfFile(const QMimeDatabase& mimeDb, const QString& strPath, QHash<QString, QString>* pBySuffix)
{
    struct stat info = {};
    if (strPath.isEmpty() || ::stat(NativePath::Encode(strPath).constData(), &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return u"inode/directory"_s;
    if (S_ISCHR(info.st_mode))
        return u"inode/chardevice"_s;
    if (S_ISBLK(info.st_mode))
        return u"inode/blockdevice"_s;
    if (S_ISFIFO(info.st_mode))
        return u"inode/fifo"_s;
    if (S_ISSOCK(info.st_mode))
        return u"inode/socket"_s;
    const QString strName = NativePath::ForDisplay(strPath.mid(strPath.lastIndexOf(u'/') + 1));
    if (pBySuffix) {
        const qsizetype nDot = strName.lastIndexOf(u'.');
        if (nDot <= 0 || nDot + 1 >= strName.size())
            return u"application/octet-stream"_s;
        const QString strSuffix = strName.mid(nDot + 1);
        auto it = pBySuffix->constFind(strSuffix);
        if (it == pBySuffix->constEnd())
            it = pBySuffix->insert(strSuffix,
                                   mimeDb.mimeTypeForFile(u"x."_s + strSuffix, QMimeDatabase::MatchExtension).name());
        return *it;
    }
    const QList<QMimeType> byName = mimeDb.mimeTypesForFileName(strName);
    if (byName.size() == 1)
        return byName.first().name();
    QString strReason;
    const std::unique_ptr<QFile> pFile = NativePath::OpenRegularFile(strPath, strReason);
    if (!pFile)
        return mimeDb.mimeTypeForFile(strName, QMimeDatabase::MatchExtension).name();
    return mimeDb.mimeTypeForFileNameAndData(strName, pFile.get()).name();
}

// What the desktop takes a web address for: a Windows Internet shortcut, named by its extension alone.
const QString& UrlMimeType()
{
    static const QString strType = QMimeDatabase().mimeTypeForFile(u"x.url"_s, QMimeDatabase::MatchExtension).name();
    return strType;
}

} // namespace

CPathMap::CPathMap(QList<SPathMapping> mappings)
    : m_mappings(std::move(mappings))
{
    m_folders.reserve(m_mappings.size());
    for (const SPathMapping& mapping : std::as_const(m_mappings))
        m_folders.append(NormalizedWindowsPath(mapping.strWindows));
}

CPathMap CPathMap::Load()
{
    QList<SPathMapping> mappings;
    for (const QString& strItem : CSettings().GetAttachmentPathMap()) {
        SPathMapping mapping;
        if (DecodePair(strItem, mapping))
            mappings.append(mapping);
    }
    return CPathMap(std::move(mappings));
}

bool CPathMap::Save() const
{
    QStringList items;
    for (const SPathMapping& mapping : m_mappings) {
        if (!mapping.strWindows.isEmpty() && !mapping.strLinux.isEmpty())
            items.append(EncodePair(mapping));
    }
    return CSettings().SetAttachmentPathMap(items);
}

bool CPathMap::Parse(const QString& strArgument, SPathMapping& out)
{
    const qsizetype nEqual = strArgument.indexOf(u'=');
    if (nEqual <= 0 || nEqual + 1 >= strArgument.size())
        return false;
    out.strWindows = strArgument.left(nEqual);
    out.strLinux = strArgument.mid(nEqual + 1);
    return true;
}

QString CPathMap::Map(const QString& strWindowsPath) const
{
    const QString strPath = NormalizedWindowsPath(strWindowsPath);
    const SPathMapping* pBest = nullptr;
    qsizetype nBest = -1;
    for (qsizetype i = 0; i < m_mappings.size(); ++i) {
        const QString& strFolder = m_folders[i];
        if (strFolder.isEmpty() || strFolder.size() <= nBest || !strPath.startsWith(strFolder, Qt::CaseInsensitive))
            continue;
        // Whole components: "D:\Zettra" is no prefix of "D:\ZettraX".
        if (strPath.size() > strFolder.size() && strPath[strFolder.size()] != u'\\' && !strFolder.endsWith(u'\\'))
            continue;
        pBest = &m_mappings[i];
        nBest = strFolder.size();
    }
    if (!pBest)
        return {};
    QString strLinux = pBest->strLinux;
    while (strLinux.size() > 1 && strLinux.endsWith(u'/'))
        strLinux.chop(1);
    const QStringList rest = strPath.mid(nBest).split(u'\\', Qt::SkipEmptyParts);
    if (rest.isEmpty())
        return strLinux;
    return (strLinux.endsWith(u'/') ? strLinux : strLinux + u'/') + rest.join(u'/');
}

namespace AttachmentInfo {

EAttachmentKind KindOf(const CAttachment& attachment)
{
    if (attachment.IsInternalLink())
        return EAttachmentKind::Link;
    if (attachment.IsURL())
        return EAttachmentKind::Url;
    return EAttachmentKind::File;
}

bool IsWindowsAbsolute(const QString& strPath)
{
    if (HasDrive(strPath))
        return strPath.size() > 2 && IsSeparator(strPath[2]);
    return strPath.size() > 2 && IsSeparator(strPath[0]) && IsSeparator(strPath[1]) && !IsSeparator(strPath[2]);
}

QString FileName(const QString& strStoredPath)
{
    QString strLocation;
    QString strName;
    SplitStored(strStoredPath, strLocation, strName);
    return strName;
}

QString FileLocation(const QString& strStoredPath)
{
    QString strLocation;
    QString strName;
    SplitStored(strStoredPath, strLocation, strName);
    return strLocation;
}

bool ResolvePath(const QString& strStoredPath, const QString& strBaseDir, bool bHaveBaseDir, const CPathMap& map,
                 QString& strOut)
{
    if (strStoredPath.isEmpty())
        return false;
    if (IsWindowsAbsolute(strStoredPath)) {
        const QString strMapped = map.Map(strStoredPath);
        if (strMapped.isEmpty())
            return false;
        strOut = NativePath::Absolute(strMapped);
        return true;
    }
    if (strStoredPath.startsWith(u'/')) {
        strOut = strStoredPath;
        return true;
    }
    // "C:Anlagen\a.pdf" is relative to a current folder of drive C: that no longer exists anywhere.
    if (HasDrive(strStoredPath))
        return false;
    // "\Anlagen\a.pdf" starts at the root of the base folder's drive or share.
    const bool bRooted = strStoredPath.startsWith(u'\\');
    QString strRelative = strStoredPath;
    strRelative.replace(u'\\', u'/');
    if (!bHaveBaseDir) {
        if (bRooted)
            return false;
        strOut = NativePath::Absolute(strRelative);
        return true;
    }
    QString strBase = strBaseDir;
    if (IsWindowsAbsolute(strBaseDir) || HasDrive(strBaseDir)) {
        strBase = map.Map(bRooted ? WindowsRoot(strBaseDir) : strBaseDir);
        if (strBase.isEmpty())
            return false;
    } else if (bRooted) {
        return false;
    }
    strOut = NativePath::Absolute(strBase.isEmpty() ? strRelative : strBase + u'/' + strRelative);
    return true;
}

bool IsProgram(const QString& strResolvedPath)
{
    struct stat info = {};
    if (strResolvedPath.isEmpty() || ::stat(NativePath::Encode(strResolvedPath).constData(), &info) != 0)
        return false;
    if (S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return true;
    if (!S_ISREG(info.st_mode))
        return false;
    const QMimeDatabase mimeDb;
    const QMimeType mime = mimeDb.mimeTypeForName(MimeTypeOfFile(mimeDb, strResolvedPath, nullptr));
    if (!mime.isValid())
        return false;
    for (const QString& strType : ProgramMimeTypes()) {
        if (mime.inherits(strType))
            return true;
    }
    return false;
}

} // namespace AttachmentInfo

CAttachmentTexts::CAttachmentTexts(CCardDatabase* pDatabase, CPathMap map)
    : m_pDatabase(pDatabase)
    , m_map(std::move(map))
{ }

void CAttachmentTexts::SetBaseDir(const std::optional<QString>& baseDir)
{
    m_bBaseDirRead = true;
    m_bHaveBaseDir = baseDir.has_value();
    m_strBaseDir = baseDir.value_or(QString());
}

QString CAttachmentTexts::TypeName(const QString& strMimeType)
{
    if (strMimeType.isEmpty())
        return {};
    auto it = m_typeNames.constFind(strMimeType);
    if (it == m_typeNames.constEnd()) {
        const QMimeType mime = m_mimeDb.mimeTypeForName(strMimeType);
        it = m_typeNames.insert(strMimeType, mime.isValid() ? mime.comment() : QString());
    }
    return *it;
}

CAttachmentTexts::STexts CAttachmentTexts::Of(const CAttachment& attachment)
{
    STexts texts;
    texts.eKind = AttachmentInfo::KindOf(attachment);
    const QString& strPath = attachment.m_strPathName;
    switch (texts.eKind) {
    case EAttachmentKind::Link: {
        attachment.GetLinkTargetId(texts.strTarget);
        const CEntry* pTarget = m_pDatabase ? m_pDatabase->FindEntry(texts.strTarget) : nullptr;
        if (!pTarget) {
            texts.strName = texts.strType = texts.strLocation = CStringTable::LoadString(IDS_NOT_FOUND);
            return texts;
        }
        texts.bFound = true;
        texts.strName = pTarget->m_strTitle;
        pTarget->GetTypeName(texts.strType);
        if (const CFolder* pParent = pTarget->GetParent())
            texts.strLocation = pParent->m_strTitle;
        return texts;
    }
    case EAttachmentKind::Url:
        texts.bFound = true;
        texts.strName = strPath;
        texts.strMimeType = UrlMimeType();
        texts.strType = TypeName(texts.strMimeType);
        return texts;
    case EAttachmentKind::File:
        break;
    }
    SplitStored(strPath, texts.strLocation, texts.strName);
    // Only a relative path needs the base folder: a list of absolute paths never reads the property.
    const bool bRelative = !strPath.startsWith(u'/') && !AttachmentInfo::IsWindowsAbsolute(strPath);
    if (bRelative && !m_bBaseDirRead) {
        m_bBaseDirRead = true;
        m_bHaveBaseDir = m_pDatabase && m_pDatabase->GetBaseDir(m_strBaseDir, false);
    }
    if (AttachmentInfo::ResolvePath(strPath, m_strBaseDir, m_bHaveBaseDir, m_map, texts.strTarget)) {
        texts.strMimeType = MimeTypeOfFile(m_mimeDb, texts.strTarget, &m_mimeTypesBySuffix);
        if (!texts.strMimeType.isEmpty()) {
            texts.bFound = true;
            texts.strType = TypeName(texts.strMimeType);
            return texts;
        }
    }
    texts.strType = CStringTable::LoadString(IDS_NOT_FOUND);
    return texts;
}
