#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// One decoded page of a Jet 4.0 file. Shared, so a page stays valid for whoever holds it while the cache
// moves on.
using CJetPage = std::array<quint8, 4096>;
using CJetPageRef = std::shared_ptr<const CJetPage>;

// Read-only access to a Jet 4.0 database file: header, password check, page decoding and long values
// (the tables in it are CJetCatalog's business). Every offset, length and chain read from the file is checked; a
// damaged or foreign file ends in a CDbError, never in a crash, a hang or memory beyond a small multiple of the file
// size. Nothing is ever written, and no file is created beside the database.
class CJetFile
{
public:
    static constexpr int PageSize = 4096;

    CJetFile();
    ~CJetFile();
    CJetFile(const CJetFile&) = delete;
    CJetFile& operator=(const CJetFile&) = delete;

    // Opens the file read-only and checks its header. When the file carries a database password, the
    // given password must equal it exactly; otherwise throws the authentication error.
    void Open(const QString& strPath, const std::optional<QString>& password);
    // The same for a file image in memory (tests and fuzzing).
    void OpenImage(const QByteArray& image, const std::optional<QString>& password);
    // Opens what another CJetFile has open once more, with its password and its name, for a reader on
    // another thread (one CJetFile serves one thread at a time): the very file, also when its name
    // meanwhile stands for another file or for none; an image in memory is shared.
    void OpenSame(const CJetFile& other);
    void Close();
    bool IsOpen() const { return m_pDevice && m_pDevice->isOpen(); }
    const QString& Path() const { return m_strPath; }

    // Forgets cached pages and table definitions and takes the file size anew, so that a read after
    // this sees what another program may have written in the meantime; when another file was put in
    // place of the open one, that file is opened instead (throws, keeping the old one, when it cannot).
    void Refresh();

    quint32 PageCount() const { return m_nPageCount; }
    qint64 FileSize() const { return m_nFileSize; }
    double CreationDate() const { return m_dCreationDate; }
    quint32 DatabaseKey() const { return m_nDatabaseKey; }
    quint16 CodePage() const { return m_nCodePage; }
    bool HasPassword() const { return !m_strPassword.isEmpty(); }

    // Throws when the page lies outside the file or cannot be read. Pages read once in a scan (data
    // pages) skip the cache, so that it keeps what is read again: definitions, maps, long values.
    CJetPageRef ReadPage(quint32 nPage, bool bCache = true);

    // Counts openings, closings and refreshes: whatever was read from the file before is stale once it
    // changed.
    quint64 Generation() const { return m_nGeneration; }

    // Reads a memo or long binary value from its field bytes (the 12-byte header, possibly followed by
    // the value itself). Chains are followed to the declared length, with loops and overlong values
    // treated as damage.
    QByteArray ReadLongValue(const quint8* pField, std::size_t nLength);
    // The declared length of a memo or long binary value without reading it.
    static qint64 LongValueLength(const quint8* pField, std::size_t nLength);

    // The password stored in a header page, or empty; exposed for tests of the header format.
    static QString DecodePassword(const quint8* pUnmaskedHeader);

private:
    struct CRowSpan
    {
        const quint8* pData = nullptr;
        std::size_t nLength = 0;
    };
    // The bytes of row nRow on a page (page must stay referenced by the caller).
    static CRowSpan RowOnPage(const CJetPage& page, int nRow, quint32 nPage);

    [[noreturn]] static void ThrowDamaged(const QString& strWhat);

    void OpenDevice(std::unique_ptr<QIODevice> pDevice, const std::optional<QString>& password);
    // True when the name now stands for another file than the one open.
    bool IsReplaced() const;

    std::unique_ptr<QIODevice> m_pDevice;
    QString m_strPath;
    qint64 m_nFileSize = 0;
    quint32 m_nPageCount = 0;
    quint32 m_nDatabaseKey = 0;
    quint16 m_nCodePage = 0;
    double m_dCreationDate = 0;
    QString m_strPassword;

    QHash<quint32, CJetPageRef> m_cache;
    quint64 m_nGeneration = 0;

    friend class CJetRowCursor;
};
