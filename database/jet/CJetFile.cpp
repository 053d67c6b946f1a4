/*
 * Reads a Jet 4.0 database read-only from a file or an in-memory image through one QIODevice.
 * Opening checks the header page, RC4-unmasks part of it, and takes the database key, code page,
 * creation date and stored password from it, refusing a wrong password. Afterwards ReadPage
 * bounds-checks, decrypts and caches 4096-byte pages, RowOnPage cuts one row out of a page, and
 * ReadLongValue follows a memo or long binary value to its bytes. Close and Refresh empty the
 * cache and bump the generation, so anything read before either is stale.
 */
#include "database/jet/CJetFile.h"

#include "database/jet/CDatabaseFiles.h"
#include "database/jet/CDbError.h"
#include "database/jet/CRc4.h"
#include "database/jet/JetText.h"
#include "database/jet/NativePath.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

#include <QBuffer>
#include <QFile>
#include <QSet>

#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The masked header range runs from 0x18 to 0x97, so the code page, database key, password (0x42
// to 0x69) and creation date (0x72 to 0x79) are all read only after unmasking.
constexpr std::size_t HeaderMaskOffset = 0x18;
constexpr std::size_t HeaderMaskLength = 128;
constexpr quint32 HeaderMaskKey = 0x6B39DAC7; // bytes C7 DA 39 6B
constexpr std::size_t PasswordOffset = 0x42;
constexpr std::size_t PasswordLength = 40;
constexpr std::size_t CreationDateOffset = 0x72;
constexpr qsizetype CacheCapacity = 4096; // pages, 16 MiB

// Little-endian readers that assemble the value byte by byte, so neither host byte order nor
// alignment matters.
quint16 U16(const quint8* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 U32(const quint8* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

double F64(const quint8* p)
{
    quint64 n = 0;
    for (int i = 7; i >= 0; --i)
        n = (n << 8) | p[i];
    double d;
    std::memcpy(&d, &n, sizeof d);
    return d;
}

} // namespace

CJetFile::CJetFile() = default;
CJetFile::~CJetFile()
{
    Close();
}

void CJetFile::ThrowDamaged(const QString& strWhat)
{
    throw CDbError(DbCode::Fail, CStringTable::LoadString(EngineTextId::Damaged).arg(strWhat));
}

// Each of the 40 password bytes is XORed with one byte of the 32-bit mask, lowest byte first and
// cycling every four: byte 5 takes bits 8 to 15, since 5 % 4 is 1. The result is read as UTF-16LE,
// so it holds at most 20 characters and ends at the first zero character.
QString CJetFile::DecodePassword(const quint8* pHeader)
{
    const double dCreated = F64(pHeader + CreationDateOffset);
    // The mask is the creation date's integer part; a date outside 32 bits cannot come from a real file.
    qint32 nMask = 0;
    // NaN, infinities and out-of-range dates leave the mask at 0 rather than reaching a cast whose
    // result would be undefined.
    if (std::isfinite(dCreated) && dCreated > std::numeric_limits<qint32>::min()
        && dCreated < std::numeric_limits<qint32>::max())
        nMask = static_cast<qint32>(dCreated);
    const quint32 nMaskBits = static_cast<quint32>(nMask);
    quint8 bytes[PasswordLength];
    for (std::size_t i = 0; i < PasswordLength; ++i)
        bytes[i] = pHeader[PasswordOffset + i] ^ quint8(nMaskBits >> (8 * (i % 4)));
    QString str;
    for (std::size_t i = 0; i + 1 < PasswordLength; i += 2) {
        const char16_t ch = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (ch == 0)
            break;
        str.append(QChar(ch));
    }
    return str;
}

void CJetFile::Open(const QString& strPath, const std::optional<QString>& password)
{
    Close();
    QString strReason;
    std::unique_ptr<QFile> pFile = NativePath::OpenRegularFile(strPath, strReason);
    if (!pFile) {
        throw CDbError(
            DbCode::Fail,
            CStringTable::LoadString(EngineTextId::CannotOpenFile).arg(NativePath::ForDisplay(strPath), strReason));
    }
    // The descriptor is taken before pFile is moved away. It is registered only after OpenDevice
    // succeeded, and m_strPath is set after that. Close removes an entry only when a path is set,
    // so a failed open leaves nothing registered and nothing to remove.
    const int nFd = pFile->handle();
    OpenDevice(std::move(pFile), password);
    // Counted as long as it is open (Close), so that nothing the program writes takes its place.
    CDatabaseFiles::Add(nFd, strPath);
    m_strPath = strPath;
}

void CJetFile::OpenImage(const QByteArray& image, const std::optional<QString>& password)
{
    Close();
    auto pBuffer = std::make_unique<QBuffer>();
    pBuffer->setData(image);
    pBuffer->open(QIODevice::ReadOnly);
    OpenDevice(std::move(pBuffer), password);
}

void CJetFile::OpenSame(const CJetFile& other)
{
    if (!other.IsOpen())
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
    const std::optional<QString> password =
        other.m_strPassword.isEmpty() ? std::nullopt : std::optional<QString>(other.m_strPassword);
    if (const auto* pBuffer = dynamic_cast<const QBuffer*>(other.m_pDevice.get())) {
        OpenImage(pBuffer->data(), password);
        return;
    }
    const auto* pFile = dynamic_cast<const QFileDevice*>(other.m_pDevice.get());
    // The descriptor's entry in /proc opens the file itself, with an offset of its own (a duplicated
    // descriptor would share the other's); without /proc the name has to do.
    const QString strOwn = pFile ? u"/proc/self/fd/%1"_s.arg(pFile->handle()) : QString();
    try {
        Open(strOwn.isEmpty() ? other.m_strPath : strOwn, password);
    } catch (const CDbError&) {
        if (strOwn.isEmpty())
            throw;
        Open(other.m_strPath, password);
    }
    // Named as the other, so that a refresh sees a file put in its place as the other would.
    m_strPath = other.m_strPath;
}

// The device is stored before any check so that Close in the catch releases it on every failure;
// the object is then closed and the exception passes on.
void CJetFile::OpenDevice(std::unique_ptr<QIODevice> pDevice, const std::optional<QString>& password)
{
    m_pDevice = std::move(pDevice);
    try {
        m_nFileSize = m_pDevice->size();
        CJetPage header {};
        if (m_nFileSize < PageSize || m_pDevice->read(reinterpret_cast<char*>(header.data()), PageSize) != PageSize)
            throw CDbError(DbCode::Fail, CStringTable::LoadString(EngineTextId::FileTooShort));
        static const char signatureJet[] = "Standard Jet DB";
        static const char signatureAce[] = "Standard ACE DB";
        const bool bJet = std::memcmp(header.data() + 4, signatureJet, 15) == 0;
        const bool bAce = std::memcmp(header.data() + 4, signatureAce, 15) == 0;
        if (header[0] != 0x00 || header[1] != 0x01 || header[2] != 0 || header[3] != 0 || !(bJet || bAce))
            throw CDbError(DbCode::Fail, CStringTable::LoadString(EngineTextId::NotJet));
        // The version byte separates the older format (0) from the one read here (1) and anything
        // else; an ACE signature counts as newer whatever this byte says.
        const quint8 nVersion = header[0x14];
        if (nVersion == 0x00) {
            throw CDbError(DbCode::Fail, CStringTable::LoadString(EngineTextId::Jet3));
        }
        if (nVersion != 0x01 || bAce) {
            throw CDbError(DbCode::Fail, CStringTable::LoadString(EngineTextId::NewerFormat).arg(nVersion));
        }
        CRc4::Apply(HeaderMaskKey, header.data() + HeaderMaskOffset, HeaderMaskLength);
        m_nCodePage = U16(header.data() + 0x3C);
        m_nDatabaseKey = U32(header.data() + 0x3E);
        m_dCreationDate = F64(header.data() + CreationDateOffset);
        m_strPassword = DecodePassword(header.data());
        // Only whole pages count, clamped to 32 bits: a 10000-byte file has 2 pages, and its last
        // 1808 bytes are never read.
        m_nPageCount = quint32(std::min<qint64>(m_nFileSize / PageSize, std::numeric_limits<quint32>::max()));

        // The comparison is exact and case-sensitive; when the stored password is empty, any given
        // password, or none, is accepted.
        if (!m_strPassword.isEmpty() && (!password || *password != m_strPassword))
            throw CDbError(DbCode::AuthenticationFailed, CStringTable::LoadString(EngineTextId::WrongPassword));
    } catch (...) {
        Close();
        throw;
    }
}

// Only a file opened by path was registered, so only then is its descriptor removed. The
// generation is bumped even when nothing was open.
void CJetFile::Close()
{
    if (const auto* pFile = dynamic_cast<const QFileDevice*>(m_pDevice.get()); pFile && !m_strPath.isEmpty())
        CDatabaseFiles::Remove(pFile->handle());
    m_pDevice.reset();
    m_strPath.clear();
    m_nFileSize = 0;
    m_nPageCount = 0;
    m_nDatabaseKey = 0;
    m_strPassword.clear();
    m_cache.clear();
    ++m_nGeneration;
}

// Compares the device and inode of the open descriptor with what the name resolves to now.
bool CJetFile::IsReplaced() const
{
    const auto* pFile = dynamic_cast<const QFileDevice*>(m_pDevice.get());
    if (!pFile || m_strPath.isEmpty())
        return false;
    struct stat open = {};
    struct stat named = {};
    // A name that is gone for the moment (in the middle of a save) is no new file yet.
    if (::fstat(pFile->handle(), &open) != 0 || ::stat(NativePath::Encode(m_strPath).constData(), &named) != 0)
        return false;
    return open.st_dev != named.st_dev || open.st_ino != named.st_ino;
}

void CJetFile::Refresh()
{
    if (!IsOpen())
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
    if (IsReplaced()) {
        // Another program put a new file under the name (a save through a temporary file, a
        // compaction): read that one from now on, with the password that opened this one. Until it
        // opens, this one stays open.
        CJetFile fresh;
        fresh.Open(m_strPath, m_strPassword.isEmpty() ? std::nullopt : std::optional<QString>(m_strPassword));
        // The file given up is no longer counted when fresh closes it.
        std::swap(m_pDevice, fresh.m_pDevice);
        std::swap(m_nDatabaseKey, fresh.m_nDatabaseKey);
        std::swap(m_nCodePage, fresh.m_nCodePage);
        std::swap(m_dCreationDate, fresh.m_dCreationDate);
        std::swap(m_strPassword, fresh.m_strPassword);
    }
    // This runs for both the old file and a swapped-in one. After the cache is dropped the size is
    // read anew, so pages past the old end become readable and pages past a shrunken end are
    // refused.
    m_cache.clear();
    ++m_nGeneration;
    m_nFileSize = m_pDevice->size();
    m_nPageCount = quint32(std::min<qint64>(m_nFileSize / PageSize, std::numeric_limits<quint32>::max()));
}

// A cached page is returned whatever bCache says; bCache only decides whether a freshly read page
// is kept.
CJetPageRef CJetFile::ReadPage(quint32 nPage, bool bCache)
{
    if (!IsOpen())
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
    if (nPage >= m_nPageCount)
        ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedPageBeyondEnd).arg(nPage));
    if (const auto it = m_cache.constFind(nPage); it != m_cache.constEnd())
        return *it;

    auto pPage = std::make_shared<CJetPage>();
    if (!m_pDevice->seek(qint64(nPage) * PageSize)
        || m_pDevice->read(reinterpret_cast<char*>(pPage->data()), PageSize) != PageSize) {
        throw CDbError(DbCode::Fail,
                       CStringTable::LoadString(EngineTextId::CannotReadPage).arg(nPage).arg(m_pDevice->errorString()));
    }
    // Page 0 is the header and is never decoded here. Any other page is RC4-decoded when the key
    // is nonzero, with the page number mixed in, so key K gives page 3 the key K ^ 3.
    if (m_nDatabaseKey != 0 && nPage > 0)
        CRc4::Apply(m_nDatabaseKey ^ nPage, pPage->data(), PageSize);

    // A full cache of 4096 pages is emptied at once rather than evicting one page; pages already
    // handed out stay valid through their shared pointers.
    if (bCache) {
        if (m_cache.size() >= CacheCapacity)
            m_cache.clear();
        m_cache.insert(nPage, pPage);
    }
    return pPage;
}

// The row count is at byte 12, and 2-byte row offsets follow from byte 14, of which only the low
// 13 bits count. Row n ends where row n-1 begins, and row 0 ends at the page end: offsets 0x0F00
// and 0x0E80 give row 0 the 256 bytes from 0x0F00 and row 1 the 128 bytes from 0x0E80. An empty
// row passes; one that starts inside the offset table does not.
CJetFile::CRowSpan CJetFile::RowOnPage(const CJetPage& page, int nRow, quint32 nPage)
{
    const int nRows = U16(page.data() + 12);
    if (nRow < 0 || nRow >= nRows || 14 + 2 * nRows > PageSize) {
        ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedNoSuchRow).arg(nRow).arg(nPage));
    }
    const std::size_t nStart = U16(page.data() + 14 + 2 * nRow) & 0x1FFF;
    const std::size_t nEnd = nRow == 0 ? PageSize : (U16(page.data() + 14 + 2 * (nRow - 1)) & 0x1FFF);
    if (nStart < std::size_t(14 + 2 * nRows) || nStart > nEnd || nEnd > std::size_t(PageSize)) {
        ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedRowOffset).arg(nRow).arg(nPage));
    }
    return {page.data() + nStart, nEnd - nStart};
}

qint64 CJetFile::LongValueLength(const quint8* pField, std::size_t nLength)
{
    if (nLength < 12)
        return 0;
    return U32(pField) & 0x3FFFFFFF;
}

// The top two header bits pick the kind: 0x80000000 means the value is inline after the 12-byte
// header, 0x40000000 means one row elsewhere, 0 means a chain of rows, and both bits set is
// refused. The pointer at byte 4 holds the page in its upper 24 bits and the row in its low byte,
// so 0x00012303 is row 3 of page 0x123.
QByteArray CJetFile::ReadLongValue(const quint8* pField, std::size_t nLength)
{
    if (nLength == 0)
        return QByteArray();
    if (nLength < 12)
        ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedLongValueHeader));
    const quint32 nHeader = U32(pField);
    const qint64 nTotal = nHeader & 0x3FFFFFFF;
    const quint32 nFlags = nHeader & 0xC0000000u;
    const quint32 nPointer = U32(pField + 4);

    if (nFlags == 0x80000000u) {
        if (std::size_t(nTotal) > nLength - 12)
            ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedInlineLongValue));
        return QByteArray(reinterpret_cast<const char*>(pField + 12), qsizetype(nTotal));
    }
    if (nFlags == 0xC0000000u)
        ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedLongValueFlags));
    // A value cannot be longer than the file that holds it; this bounds the memory a bad length can ask for.
    if (nTotal > m_nFileSize)
        ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedLongValueBeyondFile));
    if (nTotal == 0)
        return QByteArray();

    if (nFlags == 0x40000000u) {
        const CJetPageRef pPage = ReadPage(nPointer >> 8);
        if ((*pPage)[0] != 0x01)
            ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedLongValueNoData));
        const CRowSpan row = RowOnPage(*pPage, int(nPointer & 0xFF), nPointer >> 8);
        if (std::size_t(nTotal) > row.nLength)
            ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedLongValueBeyondRow));
        return QByteArray(reinterpret_cast<const char*>(row.pData), qsizetype(nTotal));
    }

    // A chain of rows, each beginning with the pointer to the next.
    QByteArray value;
    value.reserve(qsizetype(nTotal));
    // visited keeps every pointer followed so far, so a chain that comes back on itself ends as
    // damage instead of looping.
    QSet<quint32> visited;
    quint32 nNext = nPointer;
    while (value.size() < nTotal) {
        if (nNext == 0)
            ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedChainEndsEarly));
        if (visited.contains(nNext))
            ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedChainLoop));
        visited.insert(nNext);
        const CJetPageRef pPage = ReadPage(nNext >> 8);
        if ((*pPage)[0] != 0x01)
            ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedLongValueNoData));
        const CRowSpan row = RowOnPage(*pPage, int(nNext & 0xFF), nNext >> 8);
        if (row.nLength < 4)
            ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedChainShortLink));
        // The last piece is cut to what is still missing: with a total of 5000 and rows of 4000
        // bytes, the first row gives 3996 bytes and the second only 1004.
        const qint64 nPiece = std::min<qint64>(qint64(row.nLength - 4), nTotal - value.size());
        value.append(reinterpret_cast<const char*>(row.pData + 4), qsizetype(nPiece));
        nNext = U32(row.pData);
    }
    return value;
}
