/*
 * Converts between the raw bytes of Linux paths and QStrings so that bytes outside valid UTF-8
 * survive a round trip, and sends every system call through that conversion. Decode maps valid
 * UTF-8 to UTF-16 and each stray byte to one escape unit; Encode reverses this, so
 * Encode(Decode(b)) returns b. Absolute, Canonical, Exists and OpenRegularFile hand Encode's bytes
 * to the system and Decode what it returns. Recover rebuilds a path part by part, matching folder
 * entries in the lossy form QFile::decodeName gives.
 */
#include "database/jet/NativePath.h"

#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only bytes 0x80..0xFF are ever escaped, because ASCII is always valid UTF-8; 0xE9 becomes
// U+DCE9. Valid UTF-8 can never produce these units, since encoded surrogates are rejected.
constexpr char16_t EscapeBase = 0xDC00; // a byte b that is no UTF-8 becomes EscapeBase + b (b >= 0x80)

bool IsEscape(char16_t ch)
{
    return ch >= EscapeBase + 0x80 && ch <= EscapeBase + 0xFF;
}

// The length of the valid UTF-8 sequence at p (at most nLeft bytes), and its code point; 0 when the
// bytes there are no valid UTF-8 (overlong forms, encoded surrogates and code points past U+10FFFF
// included).
int Utf8Sequence(const unsigned char* p, qsizetype nLeft, char32_t& cp)
{
    const unsigned char c = p[0];
    int nLength = 0;
    char32_t nMin = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5..FF only code points
    // past U+10FFFF, so all of them fall to the final else.
    if (c >= 0xC2 && c <= 0xDF) {
        nLength = 2;
        cp = c & 0x1F;
        nMin = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        nLength = 3;
        cp = c & 0x0F;
        nMin = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        nLength = 4;
        cp = c & 0x07;
        nMin = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer counts as invalid; its lead byte is then escaped
    // alone and the bytes after it are examined one by one.
    if (nLeft < nLength)
        return 0;
    for (int i = 1; i < nLength; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The checks run after assembly: E0 80 80 decodes to 0, below the three-byte minimum of 0x800,
    // and ED A0 80 decodes to U+D800; both count as invalid.
    if (cp < nMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return nLength;
}

void AppendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

namespace NativePath {

QString Decode(const QByteArray& baNative)
{
    QString str;
    str.reserve(baNative.size());
    const auto* p = reinterpret_cast<const unsigned char*>(baNative.constData());
    const qsizetype nSize = baNative.size();
    for (qsizetype i = 0; i < nSize;) {
        char32_t cp = 0;
        const int nLength = Utf8Sequence(p + i, nSize - i, cp);
        if (nLength == 0) {
            str.append(QChar(char16_t(EscapeBase + p[i])));
            ++i;
            continue;
        }
        // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which gives
        // D83D and DE00.
        if (cp >= 0x10000) {
            const char32_t nRest = cp - 0x10000;
            str.append(QChar(char16_t(0xD800 + (nRest >> 10))));
            str.append(QChar(char16_t(0xDC00 + (nRest & 0x3FF))));
        } else {
            str.append(QChar(char16_t(cp)));
        }
        i += nLength;
    }
    return str;
}

QByteArray Encode(const QString& strPath)
{
    QByteArray out;
    out.reserve(strPath.size());
    const qsizetype nSize = strPath.size();
    for (qsizetype i = 0; i < nSize; ++i) {
        const char16_t ch = strPath[i].unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < nSize && QChar::isLowSurrogate(strPath[i + 1].unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(ch, strPath[i + 1].unicode()));
            ++i;
        } else if (IsEscape(ch)) {
            out.append(char(ch - EscapeBase));
        } else if (QChar::isSurrogate(ch)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, ch);
        }
    }
    return out;
}

bool IsPlain(const QString& strPath)
{
    const qsizetype nSize = strPath.size();
    for (qsizetype i = 0; i < nSize; ++i) {
        const char16_t ch = strPath[i].unicode();
        // Escape units are lone low surrogates, so any path in which Decode escaped a byte fails
        // this test; properly paired surrogates are skipped as ordinary characters.
        if (QChar::isHighSurrogate(ch) && i + 1 < nSize && QChar::isLowSurrogate(strPath[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(ch))
            return false;
    }
    return true;
}

QString ForDisplay(const QString& strPath)
{
    if (IsPlain(strPath))
        return strPath;
    return QString::fromUtf8(Encode(strPath));
}

QString Absolute(const QString& strPath)
{
    if (strPath.isEmpty() || strPath.startsWith(u'/'))
        return QDir::cleanPath(strPath);
    QByteArray baFolder(4096, '\0');
    // getcwd fails with ERANGE while the buffer is too small. The buffer doubles from 4 KiB until
    // it passes 1 MiB, after which the relative path is only cleaned.
    while (::getcwd(baFolder.data(), size_t(baFolder.size())) == nullptr) {
        if (errno != ERANGE || baFolder.size() > (1 << 20))
            return QDir::cleanPath(strPath);
        baFolder.resize(baFolder.size() * 2);
    }
    // The buffer still has its full allocated size, so it is cut at the terminating NUL before
    // decoding.
    baFolder.truncate(qsizetype(std::strlen(baFolder.constData())));
    return QDir::cleanPath(Decode(baFolder) + u'/' + strPath);
}

QString Canonical(const QString& strPath)
{
    if (strPath.isEmpty())
        return {};
    char* pResolved = ::realpath(Encode(strPath).constData(), nullptr);
    if (!pResolved)
        return {};
    const QString str = Decode(QByteArray(pResolved));
    std::free(pResolved);
    return str;
}

bool Exists(const QString& strPath)
{
    struct stat info = {};
    return !strPath.isEmpty() && ::stat(Encode(strPath).constData(), &info) == 0;
}

QString Recover(const QString& strQtPath)
{
    // Only a path that does not exist and contains U+FFFD, the mark of Qt's lossy conversion, is
    // worth rebuilding.
    if (strQtPath.isEmpty() || Exists(strQtPath) || !strQtPath.contains(QChar::ReplacementCharacter))
        return strQtPath;
    const bool bAbsolute = strQtPath.startsWith(u'/');
    const QStringList parts = strQtPath.split(u'/');
    QString strDone = bAbsolute ? QStringLiteral("/") : QString();
    // For an absolute path parts[0] is the empty string before the leading slash, so the loop
    // starts at 1 with the root already in strDone.
    for (qsizetype i = bAbsolute ? 1 : 0; i < parts.size(); ++i) {
        const QString& strPart = parts[i];
        QString strNext = strPart;
        if (!strPart.isEmpty() && strPart.contains(QChar::ReplacementCharacter) && !Exists(strDone + strPart)) {
            // The entries of the folder that Qt shows under this name.
            const QByteArray baFolder = strDone.isEmpty() ? QByteArray(".") : Encode(strDone);
            if (DIR* pDir = ::opendir(baFolder.constData())) {
                int nMatches = 0;
                QByteArray baMatch;
                while (const dirent* pEntry = ::readdir(pDir)) {
                    const QByteArray baName(pEntry->d_name);
                    if (QFile::decodeName(baName) == strPart) {
                        ++nMatches;
                        baMatch = baName;
                    }
                }
                ::closedir(pDir);
                // Ambiguity is not resolved: when two entries look the same, the part stays as
                // given and the final path will not exist.
                if (nMatches == 1)
                    strNext = Decode(baMatch);
            }
        }
        strDone += strNext;
        if (i + 1 < parts.size())
            strDone += u'/';
    }
    return strDone;
}

std::unique_ptr<QFile> OpenRegularFile(const QString& strPath, QString& strReason)
{
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. The type test then runs on
    // the descriptor itself, so a name swapped between check and open cannot slip through.
    const int fd = ::open(Encode(strPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        strReason = qt_error_string(errno);
        return nullptr;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        strReason = CStringTable::LoadString(EngineTextId::NotRegularFile);
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the flag only mattered for the open.
    const int nFlags = ::fcntl(fd, F_GETFL);
    if (nFlags != -1)
        ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK);
    auto pFile = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; after a failed open
    // it does not, so the descriptor is closed here.
    if (!pFile->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        strReason = pFile->errorString();
        ::close(fd);
        return nullptr;
    }
    return pFile;
}

} // namespace NativePath
