// Builds Jet 4.0 files with the test-only writer and has mdbtools read every one of them: what
// mdb-export, mdb-tables and mdb-ver print must be what was written. The page structures mdbtools does
// not look at (row offset tables, usage maps, flags, the password) are decoded here.

#include "tools/jetwriter/CJetWriter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <cmath>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Page size of the written images; every page offset below is its page number times this, and the
// page number in a row address is multiplied by it too.
constexpr int s_nPage = 4096;

quint16 U16(const char* p)
{
    // Reads two bytes low byte first, so bytes 0x34 0x12 give 0x1234. The casts to quint8 keep a
    // negative char from sign-extending into the high bits.
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 U32(const char* p)
{
    // Two little-endian halves with the lower address as the low half, so bytes 78 56 34 12 give
    // 0x12345678.
    return U16(p) | quint32(U16(p + 2)) << 16;
}

// Our own RC4, so that the writer's is checked against a second implementation.
QByteArray Rc4(const QByteArray& key, QByteArray data)
{
    // Cipher state, a permutation of 0..255 that starts as the identity.
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    // Key schedule: the key bytes repeat cyclically, so a four-byte key supplies byte i % 4 at
    // step i.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + quint8(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    // Each byte is XORed with the next keystream byte, so running the same key over the result
    // restores the input. That lets the same function unmask the header and decode pages. The data
    // arrives by value, so the caller's copy stays untouched.
    for (qsizetype k = 0, i = 0, j = 0; k < data.size(); ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[k] = char(quint8(data[k]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return data;
}

QByteArray KeyBytes(quint32 nKey)
{
    // Lays the 32-bit key out low byte first, as the cipher key: 0x12345678 becomes 78 56 34 12.
    const char key[4] = {char(nKey), char(nKey >> 8), char(nKey >> 16), char(nKey >> 24)};
    return QByteArray(key, 4);
}

QByteArray PageOf(const QByteArray& image, quint32 nPage)
{
    // mid() returns fewer bytes, or none, when the page lies beyond the image, so a wrong page
    // number shows up as a short page rather than a crash.
    return image.mid(qsizetype(nPage) * s_nPage, s_nPage);
}

// The bytes of one row, bounded by the row offset table as every reader does.
QByteArray RowBytes(const QByteArray& image, quint32 nPointer)
{
    // A row address keeps the page number in the upper 24 bits and the row index in the low 8. The
    // row offset table starts at byte 14 with two bytes per row.
    const char* pPage = image.constData() + qsizetype(nPointer >> 8) * s_nPage;
    const int nRow = int(nPointer & 0xFF);
    // The low 13 bits of an offset entry are the row's start; the top three bits are flags (see
    // RowFlags).
    const int nStart = U16(pPage + 14 + 2 * nRow) & 0x1FFF;
    // Rows are packed downward from the page end, so row 0 ends at 4096 and row n ends where row
    // n-1 starts. Example: address 0x503 is page 5, row 3; its start comes from the entry at 20
    // and its end from the entry at 18.
    const int nEnd = nRow == 0 ? s_nPage : U16(pPage + 14 + 2 * (nRow - 1)) & 0x1FFF;
    return QByteArray(pPage + nStart, nEnd - nStart);
}

quint16 RowFlags(const QByteArray& image, quint32 nPointer)
{
    const char* pPage = image.constData() + qsizetype(nPointer >> 8) * s_nPage;
    // Only the three flag bits of the row's offset entry. The tests below expect 0xC000 for a
    // deleted row, 0x4000 for a slot that points elsewhere and 0x8000 for the row it points to.
    return U16(pPage + 14 + 2 * int(nPointer & 0xFF)) & 0xE000;
}

// Variable column nIndex of a Jet 4 row with nColumns columns.
QByteArray VarColumn(const QByteArray& row, int nColumns, int nIndex)
{
    // A Jet 4 row ends with a null bitmap of one bit per column, rounded up to bytes; nEnd is
    // where that bitmap begins.
    const int nEnd = int(row.size()) - (nColumns + 7) / 8;
    // The variable-column offsets run backward starting four bytes before the bitmap; the two
    // bytes just before the bitmap are skipped. Entry i is column i's start and entry i+1 its end.
    // Example: one column gives a one-byte bitmap, so the start entry sits at size-5 and the end
    // entry at size-7.
    auto offset = [&](int i) {
        return U16(row.constData() + nEnd - 4 - 2 * i);
    };
    return row.mid(offset(nIndex), offset(nIndex + 1) - offset(nIndex));
}

// A memo or OLE value from its 12-byte field: inline, one LVAL row, or a chain of LVAL rows.
QByteArray LongValue(const QByteArray& image, const QByteArray& field)
{
    // The low 30 bits of the header are the length; the top two bits choose the storage.
    const quint32 nHeader = U32(field.constData());
    const quint32 nLength = nHeader & 0x3FFFFFFF;
    // Bit 31 set means the value follows the 12-byte field inline.
    if (nHeader & 0x80000000)
        return field.mid(12);
    quint32 nPointer = U32(field.constData() + 4);
    // Bit 30 set means the whole value is the single LVAL row at the pointer in bytes 4 to 7.
    if (nHeader & 0x40000000)
        return RowBytes(image, nPointer);
    QByteArray value;
    // Neither bit means a chain: each LVAL row begins with a four-byte address of the next piece,
    // and the rest is data. The walk stops at a zero address or once the stated length has been
    // collected.
    while (nPointer && quint32(value.size()) < nLength) {
        const QByteArray piece = RowBytes(image, nPointer);
        value += piece.mid(4);
        nPointer = U32(piece.constData());
    }
    return value;
}

QByteArray Utf16Le(const QString& str)
{
    QByteArray bytes;
    // One UTF-16 code unit at a time, low byte first. A character outside the BMP yields both
    // surrogate units, four bytes in all. This is the uncompressed form the text tests compare
    // stored bytes against.
    for (QChar ch : str) {
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

// mdbtools turns each half of a surrogate pair into '?'.
QString AsMdbToolsShowsIt(const QString& str)
{
    QString strResult = str;
    for (QChar& ch : strResult) {
        if (ch.isSurrogate())
            ch = u'?';
    }
    return strResult;
}

QByteArray Sha256(const QByteArray& bytes)
{
    // Hex digests let megabyte values be compared without the whole value appearing in a failure
    // message.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray PseudoRandomBytes(qsizetype nSize, quint32 nSeed)
{
    // The same seed always yields the same bytes, so the expected value and the written value
    // agree. bounded(256) covers 0 to 255.
    QByteArray bytes(nSize, Qt::Uninitialized);
    QRandomGenerator generator(nSeed);
    for (char& ch : bytes)
        ch = char(generator.bounded(256));
    return bytes;
}

CJetColumnDef Column(const QString& strName, EJetType type, int nSize = 0)
{
    // nSize stays 0 unless the caller passes one; the writer decides what 0 means.
    CJetColumnDef column;
    column.strName = strName;
    column.type = type;
    column.nSize = nSize;
    return column;
}

CJetTableDef Table(const QString& strName, const QList<CJetColumnDef>& columns, const QList<CJetRow>& rows = {})
{
    // The rows are copied in as given; the per-table deleted and overflow lists stay empty.
    CJetTableDef table;
    table.strName = strName;
    table.columns = columns;
    table.rows = rows;
    return table;
}

// Rows of (Id, Text) whose text is long enough that only a few rows share a page.
// A fill character above 0xFF keeps the text from being compressed.
CJetTableDef NumberedTable(const QString& strName, int nRows, int nTextLength, QChar fill = u'x')
{
    // Text has size 510, which at two bytes a character is the 255-character limit the rejection
    // tests also use.
    CJetTableDef table = Table(strName, {Column(u"Id"_s, EJetType::Long), Column(u"Text"_s, EJetType::Text, 510)});
    for (int i = 0; i < nRows; ++i)
        table.rows.append({i, u"row %1 "_s.arg(i).leftJustified(nTextLength, fill)});
    return table;
}

// One CSV cell as mdb-export printed it; the quote flag tells apart values that were printed the
// same way.
struct CCell
{
    QString strText;
    // True when the cell was written inside quotes, even as "" for an empty value.
    bool bQuoted = false;

    // Export() asks mdb-export to print NULL for null values. Only an unquoted NULL counts, so a
    // quoted text that reads NULL stays a value.
    bool IsNull() const { return !bQuoted && strText == u"NULL"_s; }
};
using CRow = QList<CCell>;

// mdb-export's CSV: double quotes, doubled inside; quoted cells may span lines.
QList<CRow> ParseCsv(const QByteArray& csv)
{
    QList<CRow> rows;
    CRow row;
    QByteArray cell;
    bool bQuoted = false;
    bool bInQuotes = false;
    // Set once the current line has any content. This keeps a last line without a newline, and
    // lets an empty line still yield a row.
    bool bPending = false;
    // Closes the current cell with its quote flag and resets both for the next cell.
    auto endCell = [&] {
        row.append({QString::fromUtf8(cell), bQuoted});
        cell.clear();
        bQuoted = false;
    };
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char ch = csv[i];
        if (bInQuotes) {
            // Inside quotes a doubled quote is one literal quote and a single quote ends the
            // quoting. Example: "a""b" gives the quoted cell a"b. A newline inside quotes stays in
            // the cell.
            if (ch != '"')
                cell.append(ch);
            else if (i + 1 < csv.size() && csv[i + 1] == '"')
                cell.append(csv[++i]);
            else
                bInQuotes = false;
        } else if (ch == '"') {
            // An opening quote marks the cell as quoted even if it closes at once, which is how an
            // empty OLE value differs from NULL.
            bInQuotes = bQuoted = bPending = true;
        } else if (ch == ',') {
            endCell();
        } else if (ch == '\n') {
            // The end of a line closes the last cell and the row. A line with no commas still
            // gives a one-cell row.
            endCell();
            rows.append(row);
            row.clear();
            bPending = false;
        } else {
            cell.append(ch);
            bPending = true;
        }
    }
    // Flushes a final row that ended without a newline; an input that ends in a newline has
    // nothing left here.
    if (bPending || !row.isEmpty()) {
        endCell();
        rows.append(row);
    }
    return rows;
}

// Runs an mdbtools program; a problem (including anything on stderr) comes back as text.
QString Run(const QString& strProgram, const QStringList& args, QByteArray* pOut)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A UTF-8 C locale makes the tools print non-Latin text as UTF-8, which ParseCsv decodes with
    // fromUtf8.
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    // Removed so a value in the caller's environment cannot reach the tools.
    env.remove(u"MDBICONV"_s);
    process.setProcessEnvironment(env);
    process.start(strProgram, args);
    // -1 waits with no timeout; the only failure here is a process that could not start or crashed
    // before finishing.
    if (!process.waitForFinished(-1))
        return u"%1 did not run"_s.arg(strProgram);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // Any output on stderr counts as failure even with exit code 0. Only the first 500 bytes of
    // stderr go into the message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !err.isEmpty())
        return u"%1 %2: exit %3, %4"_s.arg(strProgram, args.join(u' '))
            .arg(process.exitCode())
            .arg(QString::fromUtf8(err.left(500)));
    // Output is handed back only on success, and only when the caller asked for it.
    if (pOut)
        *pOut = out;
    return {};
}

QString Export(const QString& strPath, const QString& strTable, QList<CRow>* pRows, const QString& strBinary = u"hex"_s)
{
    QByteArray out;
    // -0 NULL sets the text printed for null values, which CCell::IsNull relies on. -T fixes the
    // date format that the expected strings use. -b picks how binary values are printed: "hex" by
    // default, "strip" where a test does not look at them.
    const QString strProblem =
        Run(u"mdb-export"_s,
            {u"-0"_s, u"NULL"_s, u"-T"_s, u"%Y-%m-%d %H:%M:%S"_s, u"-b"_s, strBinary, strPath, strTable}, &out);
    // The rows are parsed only on success; on failure the caller's list keeps its old content.
    if (strProblem.isEmpty())
        *pRows = ParseCsv(out);
    return strProblem;
}

QString Tables(const QString& strPath, QStringList* pTables, bool bSystem = false)
{
    QByteArray out;
    // -1 prints one table name per line; -S, added in front, includes the system tables as well.
    QStringList args {u"-1"_s, strPath};
    if (bSystem)
        args.prepend(u"-S"_s);
    const QString strProblem = Run(u"mdb-tables"_s, args, &out);
    *pTables = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    for (QString& str : *pTables)
        str = str.trimmed();
    return strProblem;
}

// The pages a usage-map row names, read from the unencoded image.
QList<quint32> MapPages(const QByteArray& image, const QByteArray& map)
{
    QList<quint32> pages;
    // Type 0 keeps the bitmap in the row: byte 0 is the type, bytes 1 to 4 the first page, and
    // each later bit n marks page start + n. A 69-byte map has 64 bitmap bytes, which is 512
    // pages. Example: start 512 with byte 5 equal to 0x05 names pages 512 and 514.
    if (map[0] == 0) {
        const quint32 nStart = U32(map.constData() + 1);
        for (int nBit = 0; nBit < (map.size() - 5) * 8; ++nBit) {
            if (quint8(map[5 + nBit / 8]) & (1 << (nBit % 8)))
                pages.append(nStart + quint32(nBit));
        }
    } else {
        // Any other type lists four-byte page numbers of bitmap pages after the type byte: 17
        // slots in a 69-byte map. Slot k covers pages from k * 32,736, since each bitmap page has
        // 4,092 bytes of bits.
        for (int k = 0; k < (map.size() - 1) / 4; ++k) {
            const quint32 nBitmapPage = U32(map.constData() + 1 + 4 * k);
            // An empty slot covers pages the table does not use.
            if (!nBitmapPage)
                continue;
            const QByteArray bitmap = PageOf(image, nBitmapPage);
            // A slot that does not lead to a 0x05 page yields an empty list, which CheckStructure
            // then reports as a mismatch.
            if (bitmap[0] != 0x05)
                return {};
            for (int nBit = 0; nBit < (s_nPage - 4) * 8; ++nBit) {
                if (quint8(bitmap[4 + nBit / 8]) & (1 << (nBit % 8)))
                    pages.append(quint32(k) * (s_nPage - 4) * 8 + quint32(nBit));
            }
        }
    }
    // The pages come out ascending, so they can match the layout's data pages only in that order.
    return pages;
}

// What every reader relies on before it looks at a value: row offset tables that add up, free space
// that matches, owners, a definition chain, and usage maps that name exactly the table's data pages.
QString CheckStructure(const QByteArray& image, const CJetFileLayout& layout)
{
    // The image must hold exactly the page count the layout reports.
    if (image.size() != qsizetype(layout.nPageCount) * s_nPage)
        return u"image of %1 bytes for %2 pages"_s.arg(image.size()).arg(layout.nPageCount);
    // Page 0 is skipped. Only pages whose first byte is 0x01 have their row offset table checked
    // here: the row count at byte 12 and the free space at byte 2.
    for (quint32 nPage = 1; nPage < layout.nPageCount; ++nPage) {
        const QByteArray page = PageOf(image, nPage);
        if (page[0] != 0x01)
            continue;
        const int nRows = U16(page.constData() + 12);
        // A row address has eight bits for the row, so 255 rows is the most any page may hold.
        if (nRows > 255)
            return u"page %1 holds %2 rows"_s.arg(nPage).arg(nRows);
        int nEnd = s_nPage;
        for (int i = 0; i < nRows; ++i) {
            const int nStart = U16(page.constData() + 14 + 2 * i) & 0x1FFF;
            // Each row must start below the previous one and above the end of the offset table, so
            // no two rows overlap and the table is never overwritten.
            if (nStart >= nEnd || nStart < 14 + 2 * nRows)
                return u"page %1, row %2 starts at %3"_s.arg(nPage).arg(i).arg(nStart);
            nEnd = nStart;
        }
        // Free space must be exactly the gap between the offset table and the lowest row. Example:
        // two rows starting at 4000 and 3900 leave a table ending at 18, so 3882 bytes free.
        if (U16(page.constData() + 2) != nEnd - 14 - 2 * nRows)
            return u"page %1 claims %2 bytes free"_s.arg(nPage).arg(U16(page.constData() + 2));
    }
    QList<CJetTableLayout> tables = layout.tables;
    // The catalog goes first, so its chain, pages and maps get the same checks as the user tables.
    tables.prepend(layout.catalog);
    for (const CJetTableLayout& table : std::as_const(tables)) {
        for (qsizetype i = 0; i < table.definitionPages.size(); ++i) {
            const QByteArray page = PageOf(image, table.definitionPages[i]);
            const quint32 nNext = i + 1 < table.definitionPages.size() ? table.definitionPages[i + 1] : 0;
            // Every definition page must have type 0x02 and name the next one at byte 4; the last
            // names 0.
            if (page[0] != 0x02 || U32(page.constData() + 4) != nNext)
                return u"%1: definition page %2 is not linked"_s.arg(table.strName).arg(table.definitionPages[i]);
        }
        for (quint32 nPage : table.dataPages) {
            // Bytes 4 to 7 of a data page name the owning table's first definition page.
            if (U32(PageOf(image, nPage).constData() + 4) != table.nDefinitionPage)
                return u"%1: data page %2 names another owner"_s.arg(table.strName).arg(nPage);
        }
        for (quint32 nPage : table.longValuePages) {
            // Long-value pages carry the text LVAL at bytes 4 to 7.
            if (PageOf(image, nPage).mid(4, 4) != "LVAL")
                return u"%1: page %2 is no LVAL page"_s.arg(table.strName).arg(nPage);
        }
        // The map row address is built the way RowBytes decodes it: page shifted up eight bits,
        // row index in the low byte.
        const QByteArray map = RowBytes(image, table.nUsageMapPage << 8 | quint32(table.nUsageMapRow));
        // Both maps are 69-byte rows. The usage map's first byte must equal the type the layout
        // reports, since MapPages chooses its decoding by that byte.
        if (map.size() != 69 || map[0] != char(table.nUsageMapType))
            return u"%1: usage map of %2 bytes, type %3"_s.arg(table.strName).arg(map.size()).arg(int(map[0]));
        // An exact list comparison, so an extra page, a missing page or a different order all
        // fail.
        if (MapPages(image, map) != table.dataPages)
            return u"%1: the usage map does not name exactly the data pages"_s.arg(table.strName);
        // Only the free-space map's size is checked.
        const QByteArray freeMap = RowBytes(image, table.nFreeMapPage << 8 | quint32(table.nFreeMapRow));
        if (freeMap.size() != 69)
            return u"%1: free-space map of %2 bytes"_s.arg(table.strName).arg(freeMap.size());
    }
    return {};
}

} // namespace

// Skips a test when initTestCase found no mdb-export. The other mdbtools programs are taken to be
// installed with it.
#define REQUIRE_MDBTOOLS()                                                                                             \
    if (!m_bMdbTools)                                                                                                  \
    QSKIP("mdbtools (mdb-export) is not on PATH")

// Each slot builds a file with CJetWriter, checks the raw image, and reads it back through
// mdbtools.
class TestJetWriter : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write; QTemporaryDir deletes it when the object goes away.
    QTemporaryDir m_dir;
    // Numbers the written files db1.zdb, db2.zdb and so on, so data rows of one test never
    // overwrite each other.
    int m_nFile = 0;
    bool m_bMdbTools = false;

    // Builds and writes a file; unencoded images also pass CheckStructure().
    QString Write(const CJetWriter& writer, QString* pPath, CJetFileLayout* pLayout = nullptr,
                  QByteArray* pImage = nullptr)
    {
        CJetFileLayout layout;
        QString strError;
        // An empty image is how Build signals failure; strError then says why.
        const QByteArray image = writer.Build(&layout, &strError);
        if (image.isEmpty())
            return u"Build() failed: "_s + strError;
        // An image with a database key has its pages encoded, so the raw-byte structure checks
        // would read cipher text. Only unencoded images are checked.
        if (writer.Options().nDatabaseKey == 0) {
            const QString strProblem = CheckStructure(image, layout);
            if (!strProblem.isEmpty())
                return strProblem;
        }
        *pPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        QFile file(*pPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            return u"cannot write "_s + *pPath;
        // The layout and image are handed back only after the file is on disk.
        if (pLayout)
            *pLayout = layout;
        if (pImage)
            *pImage = image;
        return {};
    }

    static QString BuildError(const CJetWriter& writer)
    {
        QString strError;
        // No layout is requested here. An error text that comes with a non-empty image is ignored,
        // so a successful build always gives an empty string.
        const QByteArray image = writer.Build(nullptr, &strError);
        return image.isEmpty() ? strError : QString();
    }

    static QList<int> ExportedIds(const QList<CRow>& rows)
    {
        QList<int> ids;
        // Row 0 is mdb-export's header line; the ids are the first column of the rows after it.
        for (qsizetype i = 1; i < rows.size(); ++i)
            ids.append(rows[i][0].strText.toInt());
        return ids;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // mdbtools is found through PATH once; REQUIRE_MDBTOOLS skips on this flag.
        m_bMdbTools = !QStandardPaths::findExecutable(u"mdb-export"_s).isEmpty();
    }

    void everyColumnTypeReadsBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");

        // Each row holds the column type as an int, the value to write, and the text mdb-export
        // should print for it.
        auto add = [](const char* pName, EJetType type, const QVariant& value, const QString& strExpected) {
            QTest::newRow(pName) << int(type) << value << strExpected;
        };
        const QDateTime leapDay(QDate(2024, 2, 29), QTime(13, 45, 30), Qt::UTC);
        add("boolean true", EJetType::Boolean, true, u"1"_s);
        add("boolean false", EJetType::Boolean, false, u"0"_s);
        add("byte 0", EJetType::Byte, 0, u"0"_s);
        add("byte 255", EJetType::Byte, 255, u"255"_s);
        add("integer min", EJetType::Integer, -32768, u"-32768"_s);
        add("integer max", EJetType::Integer, 32767, u"32767"_s);
        // A 64-bit variant that is still in range must be accepted for a Long.
        add("long min", EJetType::Long, qint64(-2147483648LL), u"-2147483648"_s);
        add("long max", EJetType::Long, 2147483647, u"2147483647"_s);
        // A double with no fraction is accepted as a Long; 1.5 is rejected in
        // rejectsValuesThatDoNotFit.
        add("long from a whole double", EJetType::Long, 1234.0, u"1234"_s);
        add("currency double", EJetType::Currency, 12.3456, u"12.3456"_s);
        // Currency always prints four decimals.
        add("currency negative double", EJetType::Currency, -0.5, u"-0.5000"_s);
        add("currency string", EJetType::Currency, u"1234567.89"_s, u"1234567.8900"_s);
        // The smallest 64-bit integer in units of a ten-thousandth: -9223372036854775808 / 10000.
        add("currency minimum", EJetType::Currency, u"-922337203685477.5808"_s, u"-922337203685477.5808"_s);
        add("currency zero", EJetType::Currency, u"0"_s, u"0.0000"_s);
        add("single", EJetType::Single, 1.5, u"1.5"_s);
        add("single negative", EJetType::Single, -2.25, u"-2.25"_s);
        add("double fraction", EJetType::Double, 0.1, u"0.1"_s);
        add("double huge", EJetType::Double, 1e300, u"1e+300"_s);
        add("double negative", EJetType::Double, -12345.0625, u"-12345.0625"_s);
        add("datetime UTC", EJetType::DateTime, leapDay, u"2024-02-29 13:45:30"_s);
        // 12:00 at UTC+2 is 10:00 UTC, which is what mdb-export prints.
        add("datetime with offset", EJetType::DateTime, QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone(2 * 3600)),
            u"2024-06-01 10:00:00"_s);
        // A plain double counts days from 1899-12-30: 36526 days reach 2000-01-01, and 0.75 of a
        // day is 18:00.
        add("datetime OLE double", EJetType::DateTime, 36526.75, u"2000-01-01 18:00:00"_s);
        // The day the day count starts from, stored as 0.0.
        add("datetime day zero", EJetType::DateTime, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC),
            u"1899-12-30 00:00:00"_s);
        // mdbtools groups a GUID 8-4-4-16.
        add("guid", EJetType::Guid, QUuid(u"{01234567-89ab-cdef-0123-456789abcdef}"_s),
            u"{01234567-89AB-CDEF-0123456789ABCDEF}"_s);
        // A GUID given as braced text is accepted as well as a QUuid.
        add("guid string", EJetType::Guid, u"{FEDCBA98-7654-3210-FEDC-BA9876543210}"_s,
            u"{FEDCBA98-7654-3210-FEDCBA9876543210}"_s);
        add("numeric negative", EJetType::Numeric, u"-123.45"_s, u"-123.45"_s);
        // The test uses scale 2, so 1.5 prints as 1.50 and -0 as 0.00.
        add("numeric padded scale", EJetType::Numeric, u"1.5"_s, u"1.50"_s);
        add("numeric below one", EJetType::Numeric, u"0.05"_s, u"0.05"_s);
        add("numeric negative zero", EJetType::Numeric, u"-0"_s, u"0.00"_s);
        add("numeric wide", EJetType::Numeric, u"1234567890123456.78"_s, u"1234567890123456.78"_s);
        add("text compressed", EJetType::Text, u"Zettelkasten"_s, u"Zettelkasten"_s);
        add("text umlauts", EJetType::Text, u"Grüße aus Köln"_s, u"Grüße aus Köln"_s);
        add("text cyrillic", EJetType::Text, u"Мир"_s, u"Мир"_s);
        // The emoji is stored, but mdbtools prints each of its two surrogates as '?'.
        add("text outside BMP", EJetType::Text, u"A😀B"_s, AsMdbToolsShowsIt(u"A😀B"_s));
        add("text quotes and lines", EJetType::Text, u"say \"hi\"\nbye"_s, u"say \"hi\"\nbye"_s);
        add("memo", EJetType::Memo, u"Notiz mit € und ß"_s, u"Notiz mit € und ß"_s);
        // Hex mode prints the bytes in uppercase hex, two digits each.
        add("binary", EJetType::Binary, QByteArray("\x01\x7f\x80\xff", 4), u"017F80FF"_s);
        // Zero bytes inside an OLE value must survive, so the value cannot be cut at the first
        // zero.
        add("ole with zero bytes", EJetType::OLE, QByteArray("\x00\x01\x00", 3), u"000100"_s);
    }

    void everyColumnTypeReadsBack()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);

        CJetColumnDef column = Column(u"Value"_s, EJetType(type));
        // Precision 18 and scale 2 are set for every row; the Numeric rows need them.
        column.nPrecision = 18;
        column.nScale = 2;
        CJetWriter writer;
        // Row 2 is NULL in the tested column, which checks the null bitmap for every type.
        writer.AddTable(Table(u"Values"_s, {Column(u"Id"_s, EJetType::Long), column}, {{1, value}, {2, QVariant()}}));
        QString strPath;
        QCOMPARE(Write(writer, &strPath), QString());

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Values"_s, &rows), QString());
        // A header line plus the two rows.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][1].strText, u"Value"_s);
        QString strValue = rows[1][1].strText;
        // In hex mode mdb-export also prints a GUID's text as hex.
        if (EJetType(type) == EJetType::Guid)
            strValue = QString::fromLatin1(QByteArray::fromHex(strValue.toLatin1()));
        QCOMPARE(strValue, expected);
        if (EJetType(type) == EJetType::Boolean)
            QCOMPARE(rows[2][1].strText, u"0"_s); // no NULL for a Boolean
        else
            QVERIFY(rows[2][1].IsNull());
    }

    // Compressed text is two marker bytes plus one byte a character, against two bytes a character
    // plain. So "abc" takes 5 bytes instead of 6 and is compressed, while "ab" takes 4 either way
    // and stays plain.
    void textIsCompressedOnlyWhenShorter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("compressible");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("compressed");

        QTest::newRow("latin") << int(EJetType::Text) << true << u"abc"_s << true;
        // ü and ß are within 0xFF, so they still fit one byte each.
        QTest::newRow("umlauts within 0xFF") << int(EJetType::Text) << true << u"Grüße"_s << true;
        QTest::newRow("two characters gain nothing") << int(EJetType::Text) << true << u"ab"_s << false;
        // A single character above 0xFF, here Cyrillic or the euro sign, keeps the whole value
        // uncompressed.
        QTest::newRow("cyrillic") << int(EJetType::Text) << true << u"Мир"_s << false;
        QTest::newRow("one euro sign") << int(EJetType::Text) << true << u"5 € Rabatt"_s << false;
        QTest::newRow("column not compressible") << int(EJetType::Text) << false << u"abc"_s << false;
        QTest::newRow("memo inline") << int(EJetType::Memo) << true << u"kurze Notiz"_s << true;
        // The memo rows mark the cut-off the test expects: 1024 characters are still compressed,
        // 1025 are not.
        QTest::newRow("memo 1024 characters") << int(EJetType::Memo) << true << QString(1024, u'x') << true;
        QTest::newRow("memo 1025 characters") << int(EJetType::Memo) << true << QString(1025, u'x') << false;
    }

    void textIsCompressedOnlyWhenShorter()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(int, type);
        QFETCH(bool, compressible);
        QFETCH(QString, text);
        QFETCH(bool, compressed);

        CJetColumnDef column = Column(u"Text"_s, EJetType(type));
        column.bCompressedUnicode = compressible;
        CJetWriter writer;
        writer.AddTable(Table(u"Texts"_s, {column}, {{text}}));
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());

        // The table has one column, so the value is variable column 0 of a one-column row.
        QByteArray stored = VarColumn(RowBytes(image, layout.tables[0].rowData[0]), 1, 0);
        if (EJetType(type) == EJetType::Memo)
            stored = LongValue(image, stored);
        // Compressed bytes are FF FE followed by one Latin-1 byte per character; the plain form is
        // UTF-16LE.
        const QByteArray expectedBytes = compressed ? "\xFF\xFE" + text.toLatin1() : Utf16Le(text);
        QCOMPARE(stored, expectedBytes);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Texts"_s, &rows), QString());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][0].strText, text);
    }

    void longValuesReadBackInEveryStorage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size"); // OLE: bytes; Memo: characters, two bytes each
        QTest::addColumn<int>("storage");
        QTest::addColumn<int>("pieces");

        // Data bytes per chained LVAL piece: a 4080-byte row minus its 4-byte next-piece address,
        // as LongValue strips it.
        const int nPiece = 4076;
        // Storage codes match the header flags: 0x80 inline, 0x40 one LVAL row, 0x00 a chain.
        // Inline values get no pieces.
        QTest::newRow("ole empty") << int(EJetType::OLE) << 0 << 0x80 << 0;
        QTest::newRow("ole 1") << int(EJetType::OLE) << 1 << 0x80 << 0;
        // 64 bytes is the largest inline OLE value expected; for memos that is 32 characters at
        // two bytes each.
        QTest::newRow("ole 64 inline") << int(EJetType::OLE) << 64 << 0x80 << 0;
        QTest::newRow("ole 65 one LVAL row") << int(EJetType::OLE) << 65 << 0x40 << 1;
        // 4080 bytes still fit one LVAL row, and one byte more needs two chain pieces.
        QTest::newRow("ole 4080 one LVAL row") << int(EJetType::OLE) << 4080 << 0x40 << 1;
        QTest::newRow("ole 4081 chain") << int(EJetType::OLE) << 4081 << 0x00 << 2;
        // Exactly 3 × 4076 bytes fill three pieces; one byte more starts a fourth.
        QTest::newRow("ole three full pieces") << int(EJetType::OLE) << 3 * nPiece << 0x00 << 3;
        QTest::newRow("ole one byte more") << int(EJetType::OLE) << 3 * nPiece + 1 << 0x00 << 4;
        // 1,048,576 / 4076 is 257.25, so 258 pieces.
        QTest::newRow("ole 1 MB") << int(EJetType::OLE) << (1 << 20) << 0x00 << (1 << 20) / nPiece + 1;
        QTest::newRow("memo 32 inline") << int(EJetType::Memo) << 32 << 0x80 << 0;
        QTest::newRow("memo 33 one LVAL row") << int(EJetType::Memo) << 33 << 0x40 << 1;
        QTest::newRow("memo 2040 one LVAL row") << int(EJetType::Memo) << 2040 << 0x40 << 1;
        QTest::newRow("memo 2041 chain") << int(EJetType::Memo) << 2041 << 0x00 << 2;
        // 40,000 characters are 80,000 bytes, and 80,000 / 4076 is 19.6, so 20 pieces.
        QTest::newRow("memo 40000 chain") << int(EJetType::Memo) << 40000 << 0x00 << 80000 / nPiece + 1;
    }

    void longValuesReadBackInEveryStorage()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(int, storage);
        QFETCH(int, pieces);

        // Memo text with a character above 0xFF, so that it stays two bytes per character.
        const QString strPattern = u"Zettel € Kästen "_s;
        QString strText;
        // Repeats the pattern and cuts it, so the memo has exactly size characters and always
        // includes '€' once size reaches 8.
        while (strText.size() < size)
            strText += strPattern;
        strText.truncate(size);
        // Seeding with the size gives each row of the data table different bytes.
        const QByteArray bytes = PseudoRandomBytes(size, quint32(size));
        const QVariant value = EJetType(type) == EJetType::OLE ? QVariant(bytes) : QVariant(strText);

        CJetWriter writer;
        // Two rows, so that the value is followed by another on the same pages.
        writer.AddTable(Table(u"Long"_s, {Column(u"Id"_s, EJetType::Long), Column(u"Value"_s, EJetType(type))},
                              {{1, value}, {2, value}}));
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());

        const CJetTableLayout& table = layout.tables[0];
        // Inline values have no layout entry; otherwise each of the two rows has one.
        QCOMPARE(table.longValues.size(), storage == 0x80 ? 0 : 2);
        for (const CJetLongValueLayout& lv : table.longValues) {
            QCOMPARE(int(lv.nStorage), storage);
            QCOMPARE(lv.pieces.size(), pieces);
        }
        // Long-value pages must never be listed among the table's data pages, since readers treat
        // those as rows.
        for (quint32 nPage : table.longValuePages)
            QVERIFY(!table.dataPages.contains(nPage));

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Long"_s, &rows), QString());
        QCOMPARE(rows.size(), 3);
        for (int r = 1; r <= 2; ++r) {
            const CCell& cell = rows[r][1];
            if (EJetType(type) == EJetType::OLE) {
                // An empty OLE value is not NULL for mdbtools either.
                QVERIFY(cell.bQuoted);
                // The hex text is turned back into bytes and compared by digest against what was
                // written.
                QCOMPARE(Sha256(QByteArray::fromHex(cell.strText.toLatin1())), Sha256(bytes));
            } else {
                QCOMPARE(cell.strText, strText);
            }
        }
    }

    void shortLongValuesMoveOutOfAFullRow()
    {
        REQUIRE_MDBTOOLS();
        // 70 memo values of 60 bytes each would make a row of 5,000 bytes: some must go to LVAL rows.
        QList<CJetColumnDef> columns;
        CJetRow row;
        for (int i = 0; i < 70; ++i) {
            // Names Memo00 to Memo69: two-digit zero padding keeps them distinct and in order.
            CJetColumnDef column = Column(u"Memo%1"_s.arg(i, 2, 10, QChar(u'0')), EJetType::Memo);
            // Uncompressed, each 30-character value takes 60 bytes.
            column.bCompressedUnicode = false;
            columns.append(column);
            row.append(u"value %1"_s.arg(i).leftJustified(30, u'.'));
        }
        CJetWriter writer;
        writer.AddTable(Table(u"Wide"_s, columns, {row}));
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());

        // Some values, but not all, must leave the row.
        QVERIFY(!layout.tables[0].longValues.isEmpty());
        QVERIFY(layout.tables[0].longValues.size() < 70);
        // The row that stays must fit the 4080 bytes a page leaves for rows.
        QVERIFY(RowBytes(image, layout.tables[0].rowData[0]).size() <= 4080);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Wide"_s, &rows), QString());
        QCOMPARE(rows.size(), 2);
        for (int i = 0; i < 70; ++i)
            QCOMPARE(rows[1][i].strText, row[i].toString());
    }

    void valuesBeyondSixteenMegabytesReadBack()
    {
        REQUIRE_MDBTOOLS();
        // More than 24 bits of length: the length field uses the bits below the two storage flags.
        const QByteArray bytes = PseudoRandomBytes(20 << 20, 7);
        CJetWriter writer;
        writer.AddTable(
            Table(u"Huge"_s, {Column(u"Id"_s, EJetType::Long), Column(u"Blob"_s, EJetType::OLE)}, {{1, bytes}}));
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        QCOMPARE(layout.tables[0].longValues.size(), 1);
        // Adding 4075 rounds up: 20,971,520 bytes need 5,146 pieces.
        QCOMPARE(layout.tables[0].longValues[0].pieces.size(), (bytes.size() + 4075) / 4076);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Huge"_s, &rows), QString());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(Sha256(QByteArray::fromHex(rows[1][1].strText.toLatin1())), Sha256(bytes));
    }

    void usageMapsFitTheTablesPages()
    {
        REQUIRE_MDBTOOLS();
        // "Big" spans more than the 512 pages of a bitmap inside the row; "After" lies wholly beyond
        // page 512, so its inline bitmap must start further on; "Small" starts at page 0.
        CJetWriter writer;
        writer.AddTable(NumberedTable(u"Small"_s, 20, 200));
        // 'Ж' is above 0xFF, so each 255-character text stays uncompressed at 510 bytes.
        writer.AddTable(NumberedTable(u"Big"_s, 4000, 255, u'Ж'));
        writer.AddTable(NumberedTable(u"After"_s, 300, 200));
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());

        // Small uses an inline map (type 0) and Big needs bitmap pages (type 1), one of them here.
        QCOMPARE(int(layout.tables[0].nUsageMapType), 0);
        QCOMPARE(int(layout.tables[1].nUsageMapType), 1);
        QVERIFY(layout.tables[1].dataPages.size() > 512);
        QCOMPARE(layout.tables[1].usageBitmapPages.size(), 1);
        QCOMPARE(int(layout.tables[2].nUsageMapType), 0);
        const QByteArray afterMap =
            RowBytes(image, layout.tables[2].nUsageMapPage << 8 | quint32(layout.tables[2].nUsageMapRow));
        // The start page stored in After's inline map, bytes 1 to 4 of the row, must be 512 or
        // more.
        QVERIFY(U32(afterMap.constData() + 1) >= 512);

        const QList<std::pair<QString, int>> expected = {{u"Small"_s, 20}, {u"Big"_s, 4000}, {u"After"_s, 300}};
        for (const auto& [strTable, nRows] : expected) {
            QList<CRow> rows;
            QCOMPARE(Export(strPath, strTable, &rows), QString());
            QCOMPARE(rows.size(), nRows + 1);
            for (int i = 0; i < nRows; ++i) {
                QCOMPARE(rows[i + 1][0].strText.toInt(), i);
                // Rows come back in write order, and each text begins with its own id.
                QVERIFY(rows[i + 1][1].strText.startsWith(u"row %1 "_s.arg(i)));
            }
        }
    }

    void tableOverTwoBitmapPagesReadsBack()
    {
        REQUIRE_MDBTOOLS();
        // Long values between the rows push the table's data pages past page 32,736, the reach of one
        // bitmap page, so the usage map needs two.
        const QByteArray blob = PseudoRandomBytes(1 << 20, 3);
        CJetTableDef table = Table(u"Spread"_s,
                                   {Column(u"Id"_s, EJetType::Long), Column(u"Text"_s, EJetType::Text, 510),
                                    Column(u"Blob"_s, EJetType::OLE)});
        for (int i = 0; i < 140; ++i)
            table.rows.append({i, u"%1"_s.arg(i).leftJustified(255, u'-'), blob});
        CJetTableDef tail = NumberedTable(u"Tail"_s, 50, 200);
        CJetWriter writer;
        writer.AddTable(table);
        writer.AddTable(tail);
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        QCOMPARE(int(layout.tables[0].nUsageMapType), 1);
        QCOMPARE(layout.tables[0].usageBitmapPages.size(), 2);
        // 32,736 is 4,092 bytes of bits times 8, as MapPages uses for one bitmap page.
        QVERIFY(layout.tables[1].dataPages.first() > 32736);

        QList<CRow> rows;
        // "strip" keeps the blobs out of the output; only Id and Text are compared.
        QCOMPARE(Export(strPath, u"Spread"_s, &rows, u"strip"_s), QString());
        QCOMPARE(rows.size(), 141);
        for (int i = 0; i < 140; ++i) {
            QCOMPARE(rows[i + 1][0].strText.toInt(), i);
            QCOMPARE(rows[i + 1][1].strText, table.rows[i][1].toString());
        }
        // Tail lies past all of Spread's pages and must still read fully.
        QCOMPARE(Export(strPath, u"Tail"_s, &rows), QString());
        QCOMPARE(rows.size(), 51);
    }

    void deletedRowsAreSkipped_data()
    {
        QTest::addColumn<QList<int>>("deleted");
        QTest::newRow("none") << QList<int> {};
        QTest::newRow("first") << QList<int> {0};
        QTest::newRow("last") << QList<int> {29};
        // With 30 rows of 250 characters, rows 13 to 16 lie where the first data page ends.
        QTest::newRow("around a page end") << QList<int> {13, 14, 15, 16};
        QTest::newRow("every other") << QList<int> {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
        QList<int> all;
        for (int i = 0; i < 30; ++i)
            all.append(i);
        QTest::newRow("all") << all;
    }

    void deletedRowsAreSkipped()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(QList<int>, deleted);
        CJetTableDef table = NumberedTable(u"Rows"_s, 30, 250);
        table.deletedRows = deleted;
        CJetWriter writer;
        writer.AddTable(table);
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());
        // The table must span several data pages, so deletions cross page boundaries.
        QVERIFY(layout.tables[0].dataPages.size() > 1);

        QList<int> expected;
        for (int i = 0; i < 30; ++i) {
            // rowSlots gives each row's address in the offset table. A deleted row carries flags
            // 0xC000 and every other row none.
            const quint16 nFlags = RowFlags(image, layout.tables[0].rowSlots[i]);
            QCOMPARE(nFlags, deleted.contains(i) ? quint16(0xC000) : quint16(0));
            if (!deleted.contains(i))
                expected.append(i);
        }
        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Rows"_s, &rows), QString());
        // mdb-export must list exactly the rows that were not deleted, in order.
        QCOMPARE(ExportedIds(rows), expected);
    }

    void overflowRowsMoveToALaterPage_data()
    {
        QTest::addColumn<QList<int>>("overflow");
        QTest::addColumn<QList<int>>("deleted");
        QTest::newRow("one") << QList<int> {1} << QList<int> {};
        QTest::newRow("first and last") << QList<int> {0, 29} << QList<int> {};
        QTest::newRow("many, beside deleted rows") << QList<int> {2, 3, 10, 11, 12, 20} << QList<int> {4, 21};
    }

    void overflowRowsMoveToALaterPage()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(QList<int>, overflow);
        QFETCH(QList<int>, deleted);
        CJetTableDef table = NumberedTable(u"Rows"_s, 30, 250);
        table.overflowRows = overflow;
        table.deletedRows = deleted;
        CJetWriter writer;
        writer.AddTable(table);
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());

        const CJetTableLayout& rowsLayout = layout.tables[0];
        for (int i : overflow) {
            // The slot is where the row was placed; the target is where its data now lives.
            const quint32 nSlot = rowsLayout.rowSlots[i];
            const quint32 nTarget = rowsLayout.rowData[i];
            // The slot is flagged as a pointer, and its first four bytes hold the target address.
            QCOMPARE(RowFlags(image, nSlot), quint16(0x4000));
            // Row number, then the page in three bytes.
            QCOMPARE(U32(RowBytes(image, nSlot).constData()), nTarget);
            // The target is flagged as moved data and lies on a later page than its slot.
            QCOMPARE(RowFlags(image, nTarget), quint16(0x8000));
            QVERIFY((nTarget >> 8) > (nSlot >> 8));
            const QByteArray moved = RowBytes(image, nTarget);
            // The moved row starts with the value 2, this table's column count, and then holds the
            // Id as a four-byte integer.
            QCOMPARE(U16(moved.constData()), quint16(2));
            QCOMPARE(U32(moved.constData() + 2), quint32(i));
        }

        // mdbtools reads pages in order and skips the pointers: the moved rows come last.
        QList<int> expected;
        for (int i = 0; i < 30; ++i) {
            if (!overflow.contains(i) && !deleted.contains(i))
                expected.append(i);
        }
        // The moved rows come last, in the order overflow lists them.
        expected += overflow;
        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Rows"_s, &rows), QString());
        QCOMPARE(ExportedIds(rows), expected);
        for (qsizetype r = 1; r < rows.size(); ++r)
            QCOMPARE(rows[r][1].strText, table.rows[rows[r][0].strText.toInt()][1].toString());
    }

    void encodedPagesDecodeWithTheDatabaseKey_data()
    {
        QTest::addColumn<quint32>("key");
        // One key sets only the lowest bit, one sets every bit, and one is an arbitrary mixed
        // value.
        QTest::newRow("small") << quint32(1);
        QTest::newRow("typical") << quint32(0xA7B773E0);
        QTest::newRow("all bits") << quint32(0xFFFFFFFF);
    }

    void encodedPagesDecodeWithTheDatabaseKey()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(quint32, key);
        CJetTableDef table = NumberedTable(u"Cards"_s, 40, 200);
        // 3000 × 'ä' is over the 1024-character limit for compressed memos, so each note is 6000
        // bytes in a chain of LVAL pages. That puts long-value pages under the encoding too.
        table.columns.append(Column(u"Note"_s, EJetType::Memo));
        for (CJetRow& row : table.rows)
            row.append(QString(3000, u'ä'));
        CJetWriter plain;
        plain.AddTable(table);
        // The copy keeps the tables, so the two images differ only by the key.
        CJetWriter encoded = plain;
        CJetWriterOptions options;
        options.nDatabaseKey = key;
        encoded.SetOptions(options);

        QString strPlain;
        QString strEncoded;
        QByteArray plainImage;
        QByteArray encodedImage;
        QCOMPARE(Write(plain, &strPlain, nullptr, &plainImage), QString());
        QCOMPARE(Write(encoded, &strEncoded, nullptr, &encodedImage), QString());
        // Encoding changes no page count.
        QCOMPARE(encodedImage.size(), plainImage.size());

        // A fixed key unmasks the 128 header bytes at 0x18, the same one used in
        // headerHoldsPasswordAndDate.
        const QByteArray headerKey = QByteArray::fromHex("C7DA396B");
        const QByteArray header = Rc4(headerKey, encodedImage.mid(0x18, 128));
        // Offset 0x3E in the file, shifted by 0x18 into the unmasked slice, holds the database
        // key.
        QCOMPARE(U32(header.constData() + 0x3E - 0x18), key);
        // Page 0 stays unencoded. Each later page is RC4 with the key XOR the page number, laid
        // out low byte first: key 1 on page 3 gives key 2.
        for (quint32 nPage = 1; nPage < quint32(plainImage.size() / s_nPage); ++nPage) {
            const QByteArray page = PageOf(encodedImage, nPage);
            // Every page must change, so no page is left out of the encoding.
            QVERIFY(page != PageOf(plainImage, nPage));
            QCOMPARE(Rc4(KeyBytes(key ^ nPage), page), PageOf(plainImage, nPage));
        }

        QList<CRow> plainRows;
        QList<CRow> encodedRows;
        QCOMPARE(Export(strPlain, u"Cards"_s, &plainRows), QString());
        QCOMPARE(Export(strEncoded, u"Cards"_s, &encodedRows), QString());
        QCOMPARE(encodedRows.size(), 41);
        QCOMPARE(ExportedIds(encodedRows), ExportedIds(plainRows));
        // Row 40 is the last data row and column 2 is Note.
        QCOMPARE(encodedRows[40][2].strText, QString(3000, u'ä'));
    }

    void headerHoldsPasswordAndDate_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<double>("created");
        QTest::newRow("no password") << QString() << 39448.5;
        QTest::newRow("ascii") << u"secret"_s << 39448.5;
        QTest::newRow("as in an Access sample") << u"password"_s << 44568.67;
        QTest::newRow("umlauts") << u"Grüße"_s << 40000.25;
        QTest::newRow("twenty characters") << u"abcdefghijklmnopqrst"_s << 45000.0;
    }

    void headerHoldsPasswordAndDate()
    {
        // No REQUIRE_MDBTOOLS here: the header checks run without mdbtools, and only the table
        // listing at the end needs it.
        QFETCH(QString, password);
        QFETCH(double, created);
        CJetWriter writer;
        CJetWriterOptions options;
        // An empty password leaves the option at its default.
        if (!password.isEmpty())
            options.strPassword = password;
        options.dtCreated = created;
        writer.SetOptions(options);
        writer.AddTable(NumberedTable(u"Cards"_s, 3, 10));
        QString strPath;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, nullptr, &image), QString());

        // The fixed file start, then the 16-byte format name with its trailing zero.
        QCOMPARE(image.mid(0, 4), QByteArray("\x00\x01\x00\x00", 4));
        QCOMPARE(image.mid(4, 16), QByteArray("Standard Jet DB\0", 16));
        // 1 is the writer's default version byte, which mdb-ver reports as JET4.
        QCOMPARE(int(image[0x14]), 1);
        // Unmask the 128 bytes at 0x18, then the password with the integer part of the date.
        const QByteArray header = Rc4(QByteArray::fromHex("C7DA396B"), image.mid(0x18, 128));
        // Shifting the pointer back by 0x18 lets the offsets below be read as file offsets.
        const char* p = header.constData() - 0x18;
        QCOMPARE(U16(p + 0x3C), quint16(1252));
        // No database key was set, so the stored key must be zero.
        QCOMPARE(U32(p + 0x3E), quint32(0));
        double dStored = 0;
        // The creation date is stored as a raw double at 0x72.
        std::memcpy(&dStored, p + 0x72, sizeof dStored);
        QCOMPARE(dStored, created);
        // The mask is the integer part of the date: 39448.5 gives 39448 = 0x9A18, so the mask
        // bytes repeat 18 9A 00 00.
        const qint32 nMask = qint32(created);
        // 40 bytes hold at most 20 UTF-16 units, which is why a 21-character password is rejected.
        QByteArray passwordBytes(p + 0x42, 40);
        for (int i = 0; i < 40; ++i)
            passwordBytes[i] = char(quint8(passwordBytes[i]) ^ quint8(quint32(nMask) >> (8 * (i % 4))));
        QString strStored;
        // The password ends at the first zero code unit or after 20 units.
        for (int i = 0; i < 40; i += 2) {
            const char16_t ch = U16(passwordBytes.constData() + i);
            if (ch == 0)
                break;
            strStored += QChar(ch);
        }
        QCOMPARE(strStored, password);
        // After unmasking, every byte past the password must be zero.
        QCOMPARE(passwordBytes.mid(2 * password.size()), QByteArray(40 - 2 * password.size(), '\0'));

        if (m_bMdbTools) {
            QStringList tables;
            QCOMPARE(Tables(strPath, &tables), QString());
            QCOMPARE(tables, QStringList {u"Cards"_s});
        }
    }

    void versionByteNamesTheFormat_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Jet 4") << 0x01 << u"JET4"_s;
        QTest::newRow("Jet 3") << 0x00 << u"JET3"_s;
        QTest::newRow("ACE 12") << 0x02 << u"ACE12"_s;
    }

    void versionByteNamesTheFormat()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(int, version);
        QFETCH(QString, expected);
        CJetWriter writer;
        CJetWriterOptions options;
        // The version byte at 0x14 is the only thing changed; mdb-ver names the format from it.
        options.nVersionByte = quint8(version);
        writer.SetOptions(options);
        writer.AddTable(NumberedTable(u"Cards"_s, 1, 10));
        QString strPath;
        QCOMPARE(Write(writer, &strPath), QString());
        QByteArray out;
        QCOMPARE(Run(u"mdb-ver"_s, {strPath}, &out), QString());
        // mdb-ver prints the format name and a newline.
        QCOMPARE(QString::fromUtf8(out).trimmed(), expected);
    }

    void catalogListsEveryTable()
    {
        REQUIRE_MDBTOOLS();
        // With the catalog, 72 tables need 144 usage-map rows: three usage-map pages.
        CJetWriter writer;
        QStringList names;
        for (int i = 0; i < 70; ++i) {
            // Every other name starts with a non-ASCII letter, so the catalog must store names
            // beyond ASCII.
            const QString strName = i % 2 ? u"Tabelle %1"_s.arg(i) : u"Übersicht_%1"_s.arg(i);
            names.append(strName);
            writer.AddTable(Table(strName, {Column(u"Nr"_s, EJetType::Integer)}, {{i}}));
        }
        // A table with no rows must still be listed and exported.
        writer.AddTable(Table(u"Leer"_s, {Column(u"Text"_s, EJetType::Text)}));
        names.append(u"Leer"_s);
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        // The three pages are what the comment above expects for 144 map rows.
        QCOMPARE(layout.usageMapPages.size(), 3);

        QStringList tables;
        QCOMPARE(Tables(strPath, &tables), QString());
        QCOMPARE(tables, names);
        QCOMPARE(Tables(strPath, &tables, true), QString());
        // -S adds MSysObjects, listed first, before the user tables in write order.
        QCOMPARE(tables, QStringList {u"MSysObjects"_s} + names);
        // The first, a middle and the last of the numbered tables each hold their own number.
        for (int i : {0, 37, 69}) {
            QList<CRow> rows;
            QCOMPARE(Export(strPath, names[i], &rows), QString());
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows[1][0].strText.toInt(), i);
        }
        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Leer"_s, &rows), QString());
        // An empty table exports only its header line.
        QCOMPARE(rows.size(), 1);
    }

    void definitionOverSeveralPagesReadsBack()
    {
        REQUIRE_MDBTOOLS();
        // 120 columns with long names take five definition pages. The names fall in the reverse of the
        // column order, so a reader that keeps the definition's (name) order gets every column wrong.
        const QList<EJetType> types = {EJetType::Long,   EJetType::Text, EJetType::Boolean,
                                       EJetType::Double, EJetType::Memo, EJetType::Byte};
        QList<CJetColumnDef> columns;
        CJetRow row;
        QStringList header;
        for (int i = 0; i < 120; ++i) {
            // Names count down from Spalte_999_ and are padded to 60 characters with 'z', so the
            // name order is the reverse of the column order.
            const QString strName = u"Spalte_%1_"_s.arg(999 - i).leftJustified(60, u'z');
            columns.append(Column(strName, types[i % types.size()]));
            header.append(strName);
            // Texts and memos get "v" plus the column number; other types get i % 200.
            switch (types[i % types.size()]) {
            case EJetType::Text:
            case EJetType::Memo:
                row.append(u"v%1"_s.arg(i));
                break;
            case EJetType::Boolean:
                // Booleans sit where i % 6 == 2, and only those with i % 4 == 2 are true: columns
                // 2, 14, 26 and so on.
                row.append(i % 4 == 2);
                break;
            default:
                row.append(i % 200);
                break;
            }
        }
        CJetWriter writer;
        writer.AddTable(Table(u"Breit"_s, columns, {row}));
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        // Five definition pages, which CheckStructure has already checked for their links.
        QCOMPARE(layout.tables[0].definitionPages.size(), 5);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Breit"_s, &rows), QString());
        QCOMPARE(rows.size(), 2);
        QStringList exportedHeader;
        for (const CCell& cell : std::as_const(rows[0]))
            exportedHeader.append(cell.strText);
        // The header must list the columns in column order, not by name.
        QCOMPARE(exportedHeader, header);
        for (int i = 0; i < 120; ++i) {
            const QString strExpected =
                row[i].typeId() == QMetaType::Bool ? (row[i].toBool() ? u"1"_s : u"0"_s) : row[i].toString();
            QCOMPARE(rows[1][i].strText, strExpected);
        }
    }

    void smallRowsStopAt255PerPage()
    {
        REQUIRE_MDBTOOLS();
        // A Boolean-only row takes three bytes; the row number in a row address allows no more than 255.
        CJetTableDef table = Table(u"Flags"_s, {Column(u"On"_s, EJetType::Boolean)});
        // Every third row is true.
        for (int i = 0; i < 1000; ++i)
            table.rows.append(CJetRow {i % 3 == 0});
        CJetWriter writer;
        writer.AddTable(table);
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        // At 255 rows a page, 1000 rows need four pages (765 < 1000 ≤ 1020).
        QCOMPARE(layout.tables[0].dataPages.size(), 4);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Flags"_s, &rows), QString());
        QCOMPARE(rows.size(), 1001);
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(rows[i + 1][0].strText, i % 3 == 0 ? u"1"_s : u"0"_s);
    }

    void rejectsValuesThatDoNotFit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("value");

        auto add = [](const char* pName, EJetType type, int nSize, const QVariant& value) {
            QTest::newRow(pName) << int(type) << nSize << value;
        };
        // Text size is in bytes, so 10 bytes take five characters and "sechs!" has six.
        add("text over its size", EJetType::Text, 10, u"sechs!"_s);
        add("text over 255 characters", EJetType::Text, 0, QString(256, u'a'));
        // Text and memo need a string; binary and OLE need bytes.
        add("text from bytes", EJetType::Text, 0, QByteArray("abc"));
        add("binary over its size", EJetType::Binary, 4, QByteArray("12345"));
        add("byte 256", EJetType::Byte, 0, 256);
        add("byte negative", EJetType::Byte, 0, -1);
        add("integer 32768", EJetType::Integer, 0, 32768);
        add("long 2^31", EJetType::Long, 0, qint64(1) << 31);
        add("long with a fraction", EJetType::Long, 0, 1.5);
        add("long from text", EJetType::Long, 0, u"12"_s);
        // Currency keeps four decimals, so a fifth is rejected.
        add("currency with five decimals", EJetType::Currency, 0, u"1.23456"_s);
        // One unit above the largest positive currency value.
        add("currency beyond 64 bits", EJetType::Currency, 0, u"922337203685477.5808"_s);
        add("currency from garbage", EJetType::Currency, 0, u"12,50"_s);
        // With precision 5 and scale 2 set in the test, 1234.5 needs six digits and 1.234 needs
        // three decimals.
        add("numeric too many digits", EJetType::Numeric, 0, u"1234.5"_s);
        add("numeric too many decimals", EJetType::Numeric, 0, u"1.234"_s);
        add("numeric not a number", EJetType::Numeric, 0, u"abc"_s);
        add("guid garbage", EJetType::Guid, 0, u"not-a-guid"_s);
        add("datetime from text", EJetType::DateTime, 0, u"2024-01-01"_s);
        add("datetime invalid", EJetType::DateTime, 0, QDateTime());
        // Boolean accepts no text and no number other than 0 and 1.
        add("boolean from text", EJetType::Boolean, 0, u"yes"_s);
        add("boolean from 2", EJetType::Boolean, 0, 2);
        add("memo from bytes", EJetType::Memo, 0, QByteArray("abc"));
        add("ole from text", EJetType::OLE, 0, u"abc"_s);
        add("single from text", EJetType::Single, 0, u"1.5"_s);
    }

    void rejectsValuesThatDoNotFit()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QVariant, value);
        CJetColumnDef column = Column(u"Wert"_s, EJetType(type), size);
        column.nPrecision = 5;
        column.nScale = 2;
        CJetWriter writer;
        writer.AddTable(Table(u"T"_s, {column}, {{value}}));
        const QString strError = BuildError(writer);
        // The error must name the column, here "Wert".
        QVERIFY(strError.contains(u"Wert"_s));
    }

    void rejectsBrokenDefinitions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("password over 20 characters") << 0;
        QTest::newRow("two tables of one name") << 1;
        QTest::newRow("a table named like the catalog") << 2;
        QTest::newRow("two columns of one name") << 3;
        QTest::newRow("row with too few values") << 4;
        QTest::newRow("deleted row out of range") << 5;
        QTest::newRow("row both deleted and moved") << 6;
        QTest::newRow("row longer than a page") << 7;
        QTest::newRow("odd text size") << 8;
        QTest::newRow("numeric precision 29") << 9;
        QTest::newRow("no columns") << 10;
        QTest::newRow("256 columns") << 11;
    }

    void rejectsBrokenDefinitions()
    {
        QFETCH(int, kind);
        CJetWriter writer;
        CJetTableDef table = NumberedTable(u"Cards"_s, 3, 10);
        // Each case changes one thing in an otherwise valid three-row table.
        switch (kind) {
        case 0: {
            CJetWriterOptions options;
            options.strPassword = QString(21, u'p');
            writer.SetOptions(options);
            break;
        }
        case 1:
            // "cards" differs from "Cards" only in case, and must still be rejected.
            writer.AddTable(NumberedTable(u"cards"_s, 1, 10));
            break;
        case 2:
            table.strName = u"MSysObjects"_s;
            break;
        case 3:
            // "ID" clashes with "Id" the same way.
            table.columns[1].strName = u"ID"_s;
            break;
        case 4:
            table.rows[2].removeLast();
            break;
        case 5:
            // The table has rows 0 to 2, so index 3 is out of range.
            table.deletedRows = {3};
            break;
        case 6:
            table.deletedRows = {1};
            table.overflowRows = {1};
            break;
        case 7:
            // Eight more texts of 255 × 'Ж' add 4080 bytes to row 0, beyond what one page can hold
            // with Id and Text.
            for (int i = 0; i < 8; ++i) {
                table.columns.append(Column(u"T%1"_s.arg(i), EJetType::Text, 510));
                table.rows[0].append(QString(255, u'Ж'));
                table.rows[1].append(QVariant());
                table.rows[2].append(QVariant());
            }
            break;
        case 8:
            // Text size is in bytes and each character takes two, so an odd size is rejected.
            table.columns[1].nSize = 11;
            break;
        case 9:
            table.columns.append(Column(u"N"_s, EJetType::Numeric));
            table.columns.last().nPrecision = 29;
            for (CJetRow& row : table.rows)
                row.append(QVariant());
            break;
        case 10:
            table = Table(u"Cards"_s, {});
            break;
        case 11:
            // The table is replaced, so it has exactly 256 Byte columns.
            table = Table(u"Cards"_s, {});
            for (int i = 0; i < 256; ++i)
                table.columns.append(Column(u"C%1"_s.arg(i), EJetType::Byte));
            break;
        }
        writer.AddTable(table);
        QVERIFY(!BuildError(writer).isEmpty());
    }

    void mkdbWritesTheDescribedDatabase()
    {
        REQUIRE_MDBTOOLS();
        const QDir dir(m_dir.filePath(u"mkdb"_s));
        QVERIFY(QDir().mkpath(dir.path()));
        const QString strNote = u"Notiz aus einer Datei: Grüße, € und 😀\n"_s.repeated(100);
        const QByteArray picture = PseudoRandomBytes(10000, 11);
        QFile note(dir.filePath(u"note.txt"_s));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write(strNote.toUtf8());
        note.close();
        QFile pictureFile(dir.filePath(u"pictures/p.bin"_s));
        QVERIFY(QDir(dir).mkpath(u"pictures"_s));
        QVERIFY(pictureFile.open(QIODevice::WriteOnly));
        pictureFile.write(picture);
        pictureFile.close();

        // Cells can be read from a file relative to the description or given as hex. deletedRows
        // removes row 1 and overflowRows moves row 0, so Karten exports row 3 and then row 1.
        // databaseKey encodes the pages.
        const QByteArray json = R"({
  "password": "geheim", "created": 40000.5, "databaseKey": 305419896,
  "tables": [
    {"name": "Karten",
     "columns": [{"name": "Id", "type": "long"}, {"name": "Titel", "type": "text", "size": 10},
                 {"name": "Text", "type": "memo"}, {"name": "Bild", "type": "ole"},
                 {"name": "Kennung", "type": "binary", "size": 8}, {"name": "Erledigt", "type": "boolean"},
                 {"name": "Preis", "type": "currency"}, {"name": "Datum", "type": "datetime"},
                 {"name": "G", "type": "guid"}, {"name": "Betrag", "type": "numeric", "precision": 8, "scale": 3},
                 {"name": "Klein", "type": "byte"}, {"name": "Mittel", "type": "integer"},
                 {"name": "Einfach", "type": "single"}, {"name": "Doppelt", "type": "double"}],
     "rows": [
       [1, "fünf!", {"file": "note.txt"}, {"file": "pictures/p.bin"}, {"hex": "0a0B"}, true, "9.99",
        "2008-01-01T12:00:00Z", "{01234567-89AB-CDEF-0123-456789ABCDEF}", "-12.5", 7, -7, 0.5, 0.25],
       [2, null, null, null, null, false, null, null, null, null, null, null, null, null],
       [3, "drei", "kurz", {"hex": ""}, {"hex": "ff"}, false, 1, 39448.25, null, 3, 0, 0, 0, 0]
     ],
     "deletedRows": [1], "overflowRows": [0]},
    {"name": "Leer", "columns": [{"name": "A", "type": "text"}]}
  ]})";
        QFile description(dir.filePath(u"db.json"_s));
        QVERIFY(description.open(QIODevice::WriteOnly));
        description.write(json);
        description.close();

        const QString strOut = dir.filePath(u"out.zdb"_s);
        // The path to the mkdb tool comes from a build macro.
        QCOMPARE(Run(QStringLiteral(ZETTRA_MKDB_PATH), {description.fileName(), strOut}, nullptr), QString());

        QStringList tables;
        QCOMPARE(Tables(strOut, &tables), QString());
        QCOMPARE(tables, (QStringList {u"Karten"_s, u"Leer"_s}));
        QList<CRow> rows;
        QCOMPARE(Export(strOut, u"Karten"_s, &rows), QString());
        QCOMPARE(rows.size(), 3);
        // Row 0 moved behind row 2; row 1 is deleted.
        const CRow& third = rows[1];
        const CRow& first = rows[2];
        QCOMPARE(third[0].strText, u"3"_s);
        // The plain number 1 stored as currency prints four decimals.
        QCOMPARE(third[6].strText, u"1.0000"_s);
        // 39448.25 is 2008-01-01 plus a quarter day, 06:00.
        QCOMPARE(third[7].strText, u"2008-01-01 06:00:00"_s);
        QVERIFY(third[8].IsNull());
        // Scale 3 gives 3.000; below, -12.5 gives -12.500.
        QCOMPARE(third[9].strText, u"3.000"_s);
        QCOMPARE(first[0].strText, u"1"_s);
        QCOMPARE(first[1].strText, u"fünf!"_s);
        // The file text arrives with each emoji half as '?'.
        QCOMPARE(first[2].strText, AsMdbToolsShowsIt(strNote));
        QCOMPARE(Sha256(QByteArray::fromHex(first[3].strText.toLatin1())), Sha256(picture));
        QCOMPARE(first[4].strText, u"0A0B"_s);
        QCOMPARE(first[5].strText, u"1"_s);
        QCOMPARE(first[6].strText, u"9.9900"_s);
        QCOMPARE(first[7].strText, u"2008-01-01 12:00:00"_s);
        QCOMPARE(QString::fromLatin1(QByteArray::fromHex(first[8].strText.toLatin1())),
                 u"{01234567-89AB-CDEF-0123456789ABCDEF}"_s);
        QCOMPARE(first[9].strText, u"-12.500"_s);
        QCOMPARE(first[12].strText, u"0.5"_s);

        // The header carries the key and the masked password of the description.
        QFile out(strOut);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Reads the first 0x98 bytes and unmasks the 128 from 0x18 with the fixed header key.
        const QByteArray header = Rc4(QByteArray::fromHex("C7DA396B"), out.read(0x98).mid(0x18));
        QCOMPARE(U32(header.constData() + 0x3E - 0x18), quint32(305419896));
        // The first password character is masked by the low two bytes of int(40000.5) = 40000;
        // unmasked it must be the 'g' of "geheim".
        QCOMPARE(U16(header.constData() + 0x42 - 0x18) ^ quint16(40000), quint16(u'g'));
    }

    void mkdbReportsErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"tables\": [");
        QTest::newRow("unknown type") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "money"}]}]})");
        QTest::newRow("missing file") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "ole"}], "rows": [[{"file": "nowhere.bin"}]]}]})");
        QTest::newRow("value too long") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "text", "size": 2}], "rows": [["abc"]]}]})");
        QTest::newRow("row too short") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "long"}, {"name": "B", "type": "long"}], "rows": [[1]]}]})");
        QTest::newRow("bad date") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "datetime"}], "rows": [["gestern"]]}]})");
    }

    void mkdbReportsErrors()
    {
        QFETCH(QByteArray, json);
        const QString strJson = m_dir.filePath(u"bad.json"_s);
        const QString strOut = m_dir.filePath(u"bad.zdb"_s);
        // Any earlier output is removed first, so the check at the end tests this run.
        QFile::remove(strOut);
        QFile file(strJson);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();

        QProcess process;
        process.start(QStringLiteral(ZETTRA_MKDB_PATH), {strJson, strOut});
        QVERIFY(process.waitForFinished(-1));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Every bad description must end with exit code 1, a message on stderr and no output file.
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(!process.readAllStandardError().isEmpty());
        QVERIFY(!QFile::exists(strOut));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestJetWriter)

#include "tst_jetwriter.moc"
