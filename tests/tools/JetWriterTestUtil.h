/*
 * Reads Jet pages little-endian with U16 and U32, follows row pointers with RowBytes and
 * LongValue, and walks usage maps with MapPages. CheckStructure combines these to test an image
 * against the CJetFileLayout the writer reports. Run launches mdbtools in a fixed locale and
 * treats any stderr output as failure; Export and Tables build on it, and ParseCsv turns the
 * output into cells. CJetWriterTestBase::Write links the steps: build, check an unencoded image,
 * then save it as a numbered file in one temporary folder.
 */
#pragma once

// What the tests of the Jet writer share. They build Jet 4.0 files with the test-only writer and have
// mdbtools read every one of them: what mdb-export, mdb-tables and mdb-ver print must be what was
// written. The page structures mdbtools does not look at (row offset tables, usage maps, flags, the
// password) are decoded here.

#include "tools/jetwriter/CJetWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace JetWriterTest {

using namespace Qt::StringLiterals;

// Every page offset below assumes pages of 4096 bytes.
inline constexpr int s_nPage = 4096;

inline quint16 U16(const char* p)
{
    // Little-endian: bytes 34 12 read as 0x1234.
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

inline quint32 U32(const char* p)
{
    return U16(p) | quint32(U16(p + 2)) << 16;
}

// Our own RC4, so that the writer's is checked against a second implementation.
inline QByteArray Rc4(const QByteArray& key, QByteArray data)
{
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // Key scheduling; i % key.size() repeats the key across all 256 positions.
        j = (j + s[i] + quint8(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    // Each byte is XORed with the next keystream byte, so applying Rc4 twice with the same key
    // restores the data.
    for (qsizetype k = 0, i = 0, j = 0; k < data.size(); ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[k] = char(quint8(data[k]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return data;
}

inline QByteArray KeyBytes(quint32 nKey)
{
    // Low byte first: key 0x04030201 gives bytes 01 02 03 04.
    const char key[4] = {char(nKey), char(nKey >> 8), char(nKey >> 16), char(nKey >> 24)};
    return QByteArray(key, 4);
}

inline QByteArray PageOf(const QByteArray& image, quint32 nPage)
{
    // Page n starts at byte n*4096; mid() returns fewer bytes past the end of the image.
    return image.mid(qsizetype(nPage) * s_nPage, s_nPage);
}

// The bytes of one row, bounded by the row offset table as every reader does.
inline QByteArray RowBytes(const QByteArray& image, quint32 nPointer)
{
    // A row pointer holds the page number above its low byte and the row index in it: 0x0305 is
    // row 5 of page 3.
    const char* pPage = image.constData() + qsizetype(nPointer >> 8) * s_nPage;
    const int nRow = int(nPointer & 0xFF);
    // Offsets start at byte 14 of the page, two bytes per row; the low 13 bits give the start and
    // the top three are flags. A row ends where the previous row starts, and row 0 ends at the
    // page end. Example: row 0 at 4050 and row 1 at 4000 make row 1 50 bytes long.
    const int nStart = U16(pPage + 14 + 2 * nRow) & 0x1FFF;
    const int nEnd = nRow == 0 ? s_nPage : U16(pPage + 14 + 2 * (nRow - 1)) & 0x1FFF;
    return QByteArray(pPage + nStart, nEnd - nStart);
}

inline quint16 RowFlags(const QByteArray& image, quint32 nPointer)
{
    const char* pPage = image.constData() + qsizetype(nPointer >> 8) * s_nPage;
    // Keeps only the top three flag bits of the row's offset entry.
    return U16(pPage + 14 + 2 * int(nPointer & 0xFF)) & 0xE000;
}

// Variable column nIndex of a Jet 4 row with nColumns columns.
inline QByteArray VarColumn(const QByteArray& row, int nColumns, int nIndex)
{
    // The row ends in a null bitmap of one bit per column rounded up to bytes (9 columns take 2).
    // Offsets are read backwards from four bytes before it, two bytes each, and column i spans
    // offset i to offset i+1.
    const int nEnd = int(row.size()) - (nColumns + 7) / 8;
    auto offset = [&](int i) {
        return U16(row.constData() + nEnd - 4 - 2 * i);
    };
    return row.mid(offset(nIndex), offset(nIndex + 1) - offset(nIndex));
}

// A memo or OLE value from its 12-byte field: inline, one LVAL row, or a chain of LVAL rows.
inline QByteArray LongValue(const QByteArray& image, const QByteArray& field)
{
    const quint32 nHeader = U32(field.constData());
    // The top two header bits choose the storage and the other 30 give the length. Bit 31 means
    // the value follows the 12-byte field inline; bit 30 means it is one whole LVAL row named by
    // the pointer at byte 4.
    const quint32 nLength = nHeader & 0x3FFFFFFF;
    if (nHeader & 0x80000000)
        return field.mid(12);
    quint32 nPointer = U32(field.constData() + 4);
    if (nHeader & 0x40000000)
        return RowBytes(image, nPointer);
    QByteArray value;
    // Each chained row starts with a 4-byte pointer to the next; the rest is data. The walk stops
    // at a zero pointer or once the collected bytes reach the header length; pieces are appended
    // whole.
    while (nPointer && quint32(value.size()) < nLength) {
        const QByteArray piece = RowBytes(image, nPointer);
        value += piece.mid(4);
        nPointer = U32(piece.constData());
    }
    return value;
}

inline QByteArray Utf16Le(const QString& str)
{
    QByteArray bytes;
    for (QChar ch : str) {
        // Low byte first for each UTF-16 unit: "A" gives 41 00. A character outside the Basic
        // Multilingual Plane gives its two surrogate units.
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

// mdbtools turns each half of a surrogate pair into '?'.
inline QString AsMdbToolsShowsIt(const QString& str)
{
    QString strResult = str;
    for (QChar& ch : strResult) {
        if (ch.isSurrogate())
            ch = u'?';
    }
    return strResult;
}

inline QByteArray Sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

inline QByteArray PseudoRandomBytes(qsizetype nSize, quint32 nSeed)
{
    QByteArray bytes(nSize, Qt::Uninitialized);
    // Seeded, so a given size and seed give the same bytes on every run.
    QRandomGenerator generator(nSeed);
    for (char& ch : bytes)
        ch = char(generator.bounded(256));
    return bytes;
}

inline CJetColumnDef Column(const QString& strName, EJetType type, int nSize = 0)
{
    CJetColumnDef column;
    column.strName = strName;
    column.type = type;
    column.nSize = nSize;
    return column;
}

inline CJetTableDef Table(const QString& strName, const QList<CJetColumnDef>& columns, const QList<CJetRow>& rows = {})
{
    CJetTableDef table;
    table.strName = strName;
    table.columns = columns;
    table.rows = rows;
    return table;
}

// Rows of (Id, Text) whose text is long enough that only a few rows share a page.
// A fill character above 0xFF keeps the text from being compressed.
inline CJetTableDef NumberedTable(const QString& strName, int nRows, int nTextLength, QChar fill = u'x')
{
    // The Text size is in bytes, as Column() takes it: 510 bytes for 255 two-byte characters.
    CJetTableDef table = Table(strName, {Column(u"Id"_s, EJetType::Long), Column(u"Text"_s, EJetType::Text, 510)});
    for (int i = 0; i < nRows; ++i)
        table.rows.append({i, u"row %1 "_s.arg(i).leftJustified(nTextLength, fill)});
    return table;
}

struct CCell
{
    QString strText;
    bool bQuoted = false;

    // Export passes -0 NULL, so a null prints as unquoted NULL, while a quoted "NULL" is text.
    bool IsNull() const { return !bQuoted && strText == u"NULL"_s; }
};
using CRow = QList<CCell>;

// mdb-export's CSV: double quotes, doubled inside; quoted cells may span lines.
inline QList<CRow> ParseCsv(const QByteArray& csv)
{
    QList<CRow> rows;
    CRow row;
    QByteArray cell;
    bool bQuoted = false;
    bool bInQuotes = false;
    // bPending marks content since the last newline, so a last line without one is kept. Bytes are
    // decoded as UTF-8 per whole cell, and carriage returns stay in the cell.
    bool bPending = false;
    auto endCell = [&] {
        row.append({QString::fromUtf8(cell), bQuoted});
        cell.clear();
        bQuoted = false;
    };
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char ch = csv[i];
        if (bInQuotes) {
            if (ch != '"')
                cell.append(ch);
            else if (i + 1 < csv.size() && csv[i + 1] == '"')
                cell.append(csv[++i]);
            else
                bInQuotes = false;
        } else if (ch == '"') {
            // A quote marks the cell as quoted even when text came before it.
            bInQuotes = bQuoted = bPending = true;
        } else if (ch == ',') {
            endCell();
        } else if (ch == '\n') {
            endCell();
            rows.append(row);
            row.clear();
            bPending = false;
        } else {
            cell.append(ch);
            bPending = true;
        }
    }
    if (bPending || !row.isEmpty()) {
        endCell();
        rows.append(row);
    }
    return rows;
}

// Runs an mdbtools program; a problem (including anything on stderr) comes back as text.
inline QString Run(const QString& strProgram, const QStringList& args, QByteArray* pOut)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed UTF-8 locale and no MDBICONV keep mdbtools' output encoding independent of the
    // caller's environment.
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    env.remove(u"MDBICONV"_s);
    process.setProcessEnvironment(env);
    process.start(strProgram, args);
    // Waits with no time limit.
    if (!process.waitForFinished(-1))
        return u"%1 did not run"_s.arg(strProgram);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // Any stderr output counts as failure even with exit code 0; the message keeps its first 500
    // bytes.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !err.isEmpty())
        return u"%1 %2: exit %3, %4"_s.arg(strProgram, args.join(u' '))
            .arg(process.exitCode())
            .arg(QString::fromUtf8(err.left(500)));
    if (pOut)
        *pOut = out;
    return {};
}

inline QString Export(const QString& strPath, const QString& strTable, QList<CRow>* pRows,
                      const QString& strBinary = u"hex"_s)
{
    QByteArray out;
    const QString strProblem =
        Run(u"mdb-export"_s,
            {u"-0"_s, u"NULL"_s, u"-T"_s, u"%Y-%m-%d %H:%M:%S"_s, u"-b"_s, strBinary, strPath, strTable}, &out);
    // *pRows is set only on success.
    if (strProblem.isEmpty())
        *pRows = ParseCsv(out);
    return strProblem;
}

inline QString Tables(const QString& strPath, QStringList* pTables, bool bSystem = false)
{
    QByteArray out;
    QStringList args {u"-1"_s, strPath};
    // -S adds system tables to the listing.
    if (bSystem)
        args.prepend(u"-S"_s);
    const QString strProblem = Run(u"mdb-tables"_s, args, &out);
    *pTables = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    for (QString& str : *pTables)
        str = str.trimmed();
    return strProblem;
}

// The pages a usage-map row names, read from the unencoded image.
inline QList<quint32> MapPages(const QByteArray& image, const QByteArray& map)
{
    QList<quint32> pages;
    // Type 0 map: a 4-byte start page at byte 1, then a bitmap where bit n means page start+n; a
    // 69-byte map has 64 bytes of bitmap, so 512 pages. Example: start 10 and first byte 0x05 name
    // pages 10 and 12.
    if (map[0] == 0) {
        const quint32 nStart = U32(map.constData() + 1);
        for (int nBit = 0; nBit < (map.size() - 5) * 8; ++nBit) {
            if (quint8(map[5 + nBit / 8]) & (1 << (nBit % 8)))
                pages.append(nStart + quint32(nBit));
        }
    } else {
        // Type 1 map: 4-byte numbers of bitmap pages, zero entries skipped; bitmap page k covers
        // pages from k*32736, (4096-4)*8 bits each. A named page not starting with 0x05 gives an
        // empty list.
        for (int k = 0; k < (map.size() - 1) / 4; ++k) {
            const quint32 nBitmapPage = U32(map.constData() + 1 + 4 * k);
            if (!nBitmapPage)
                continue;
            const QByteArray bitmap = PageOf(image, nBitmapPage);
            if (bitmap[0] != 0x05)
                return {};
            for (int nBit = 0; nBit < (s_nPage - 4) * 8; ++nBit) {
                if (quint8(bitmap[4 + nBit / 8]) & (1 << (nBit % 8)))
                    pages.append(quint32(k) * (s_nPage - 4) * 8 + quint32(nBit));
            }
        }
    }
    return pages;
}

// What every reader relies on before it looks at a value: row offset tables that add up, free space
// that matches, owners, a definition chain, and usage maps that name exactly the table's data pages.
inline QString CheckStructure(const QByteArray& image, const CJetFileLayout& layout)
{
    // The image must be exactly the page count times 4096 bytes.
    if (image.size() != qsizetype(layout.nPageCount) * s_nPage)
        return u"image of %1 bytes for %2 pages"_s.arg(image.size()).arg(layout.nPageCount);
    for (quint32 nPage = 1; nPage < layout.nPageCount; ++nPage) {
        const QByteArray page = PageOf(image, nPage);
        // Only data pages (first byte 0x01) are checked here, and page 0 is skipped.
        if (page[0] != 0x01)
            continue;
        const int nRows = U16(page.constData() + 12);
        if (nRows > 255)
            return u"page %1 holds %2 rows"_s.arg(nPage).arg(nRows);
        int nEnd = s_nPage;
        for (int i = 0; i < nRows; ++i) {
            const int nStart = U16(page.constData() + 14 + 2 * i) & 0x1FFF;
            // Each start must lie below the previous one and at or past the end of the offset
            // table, so an empty row fails. Example: with 3 rows every start must be at least 20.
            if (nStart >= nEnd || nStart < 14 + 2 * nRows)
                return u"page %1, row %2 starts at %3"_s.arg(nPage).arg(i).arg(nStart);
            nEnd = nStart;
        }
        // The free count at byte 2 must equal the gap between the offset table and the lowest row.
        if (U16(page.constData() + 2) != nEnd - 14 - 2 * nRows)
            return u"page %1 claims %2 bytes free"_s.arg(nPage).arg(U16(page.constData() + 2));
    }
    QList<CJetTableLayout> tables = layout.tables;
    // The catalog is checked by the same rules as the user tables.
    tables.prepend(layout.catalog);
    for (const CJetTableLayout& table : std::as_const(tables)) {
        for (qsizetype i = 0; i < table.definitionPages.size(); ++i) {
            const QByteArray page = PageOf(image, table.definitionPages[i]);
            const quint32 nNext = i + 1 < table.definitionPages.size() ? table.definitionPages[i + 1] : 0;
            // Definition pages (type 0x02) chain through the next-page number at byte 4, and the
            // last must hold 0.
            if (page[0] != 0x02 || U32(page.constData() + 4) != nNext)
                return u"%1: definition page %2 is not linked"_s.arg(table.strName).arg(table.definitionPages[i]);
        }
        for (quint32 nPage : table.dataPages) {
            // Each data page must name its table's definition page at byte 4.
            if (U32(PageOf(image, nPage).constData() + 4) != table.nDefinitionPage)
                return u"%1: data page %2 names another owner"_s.arg(table.strName).arg(nPage);
        }
        for (quint32 nPage : table.longValuePages) {
            if (PageOf(image, nPage).mid(4, 4) != "LVAL")
                return u"%1: page %2 is no LVAL page"_s.arg(table.strName).arg(nPage);
        }
        const QByteArray map = RowBytes(image, table.nUsageMapPage << 8 | quint32(table.nUsageMapRow));
        // Both maps must be 69-byte rows, and the usage map's first byte must equal the layout's
        // map type.
        if (map.size() != 69 || map[0] != char(table.nUsageMapType))
            return u"%1: usage map of %2 bytes, type %3"_s.arg(table.strName).arg(map.size()).arg(int(map[0]));
        // Compared as ordered lists, so the layout must list data pages in the ascending order
        // MapPages yields.
        if (MapPages(image, map) != table.dataPages)
            return u"%1: the usage map does not name exactly the data pages"_s.arg(table.strName);
        const QByteArray freeMap = RowBytes(image, table.nFreeMapPage << 8 | quint32(table.nFreeMapRow));
        if (freeMap.size() != 69)
            return u"%1: free-space map of %2 bytes"_s.arg(table.strName).arg(freeMap.size());
    }
    return {};
}

// The test classes write their files into one temporary folder; initTestCase() of each looks for mdbtools.
class CJetWriterTestBase : public QObject
{
protected:
    QTemporaryDir m_dir;
    int m_nFile = 0;
    bool m_bMdbTools = false;

    // Builds and writes a file; unencoded images also pass CheckStructure().
    QString Write(const CJetWriter& writer, QString* pPath, CJetFileLayout* pLayout = nullptr,
                  QByteArray* pImage = nullptr)
    {
        CJetFileLayout layout;
        QString strError;
        const QByteArray image = writer.Build(&layout, &strError);
        if (image.isEmpty())
            return u"Build() failed: "_s + strError;
        // Images with a database key skip CheckStructure, which reads page bytes directly.
        if (writer.Options().nDatabaseKey == 0) {
            const QString strProblem = CheckStructure(image, layout);
            if (!strProblem.isEmpty())
                return strProblem;
        }
        *pPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        QFile file(*pPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            return u"cannot write "_s + *pPath;
        // Layout and image are handed back only on success.
        if (pLayout)
            *pLayout = layout;
        if (pImage)
            *pImage = image;
        return {};
    }

    static QString BuildError(const CJetWriter& writer)
    {
        QString strError;
        const QByteArray image = writer.Build(nullptr, &strError);
        // An empty string means the build succeeded.
        return image.isEmpty() ? strError : QString();
    }

    static QList<int> ExportedIds(const QList<CRow>& rows)
    {
        QList<int> ids;
        // Row 0 is the header; the first cell of each later row is read as an int.
        for (qsizetype i = 1; i < rows.size(); ++i)
            ids.append(rows[i][0].strText.toInt());
        return ids;
    }
};

} // namespace JetWriterTest

// For test functions of a class that sets m_bMdbTools; QSKIP leaves the function.
#define REQUIRE_MDBTOOLS()                                                                                             \
    if (!m_bMdbTools)                                                                                                  \
    QSKIP("mdbtools (mdb-export) is not on PATH")
