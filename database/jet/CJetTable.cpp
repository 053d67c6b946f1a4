/*
 * Parses a table definition into a CJetTable and lists the pages that hold its rows. Read joins a
 * chain of definition pages into one buffer and reads counts and the usage-map pointer from it. It
 * then reads the fixed-size column entries and the column names, and sorts the columns by number.
 * DataPages follows the usage-map pointer and turns its bits into the sorted page list that
 * CJetRowCursor walks. Damage throws a CDbError naming the table.
 */
#include "database/jet/CJetTable.h"

#include "database/jet/CDbError.h"
#include "database/jet/CJetFile.h"
#include "database/jet/JetText.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr std::size_t ColumnEntrySize = 25;
constexpr std::size_t RealIndexEntrySize = 12;
constexpr std::size_t ColumnsOffset = 63;

quint16 U16(const quint8* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 U32(const quint8* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// nWhatId: one of the EngineTextId::Definition... texts.
[[noreturn]] void ThrowDamaged(const QString& strTable, int nWhatId)
{
    const QString strDefinition =
        CStringTable::LoadString(EngineTextId::DamagedDefinition).arg(strTable, CStringTable::LoadString(nWhatId));
    throw CDbError(DbCode::Fail, CStringTable::LoadString(EngineTextId::Damaged).arg(strDefinition));
}

} // namespace

// Each page's next pointer sits at byte 4, and 0 ends the chain; a repeated page, or more than
// 1025 pages, is damage. The first page is kept whole, so offsets into the buffer equal offsets on
// that page.
std::shared_ptr<const CJetTable> CJetTable::Read(CJetFile& file, quint32 nPage, const QString& strName)
{
    // A definition may continue on further pages; their contents follow the first page's, each without
    // its 8-byte page header.
    QByteArray buffer;
    QSet<quint32> visited;
    quint32 nNext = nPage;
    while (nNext != 0) {
        if (visited.contains(nNext) || visited.size() > 1024)
            ThrowDamaged(strName, EngineTextId::DefinitionLoop);
        visited.insert(nNext);
        const CJetPageRef pPage = file.ReadPage(nNext);
        if ((*pPage)[0] != 0x02)
            ThrowDamaged(strName, EngineTextId::DefinitionNotOnDefinitionPage);
        if (buffer.isEmpty())
            buffer.append(reinterpret_cast<const char*>(pPage->data()), CJetFile::PageSize);
        else
            buffer.append(reinterpret_cast<const char*>(pPage->data()) + 8, CJetFile::PageSize - 8);
        nNext = U32(pPage->data() + 4);
    }

    const quint8* p = reinterpret_cast<const quint8*>(buffer.constData());
    const std::size_t nSize = std::size_t(buffer.size());

    auto pDef = std::make_shared<CJetTable>();
    pDef->m_strName = strName;
    pDef->m_nPage = nPage;
    pDef->m_nRowCount = U32(p + 16);
    const std::size_t nColumns = U16(p + 45);
    const std::size_t nRealIndexes = U32(p + 51);
    pDef->m_nUsedPages = U32(p + 55);

    // The column entries follow the 12-byte real-index entries, so two real indexes put them at 63
    // + 24 = 87. The index count is compared with the buffer size on its own before the sum is
    // relied on.
    const std::size_t nColumnsStart = ColumnsOffset + nRealIndexes * RealIndexEntrySize;
    if (nRealIndexes > nSize || nColumnsStart + nColumns * ColumnEntrySize > nSize)
        ThrowDamaged(strName, EngineTextId::DefinitionCutShort);

    pDef->m_columns.reserve(qsizetype(nColumns));
    for (std::size_t i = 0; i < nColumns; ++i) {
        const quint8* c = p + nColumnsStart + i * ColumnEntrySize;
        CJetColumn column;
        column.nType = c[0];
        column.nNumber = U16(c + 5);
        column.nVarIndex = U16(c + 7);
        column.nPrecision = c[11];
        column.nScale = c[12];
        column.nFlags = c[15];
        column.nFixedOffset = U16(c + 21);
        column.nLength = U16(c + 23);
        pDef->m_columns.append(column);
    }

    // Names follow the column entries in the same order, each as a 2-byte length followed by that
    // many bytes.
    std::size_t nOffset = nColumnsStart + nColumns * ColumnEntrySize;
    for (auto& column : pDef->m_columns) {
        if (nOffset + 2 > nSize)
            ThrowDamaged(strName, EngineTextId::DefinitionColumnNamesCutShort);
        const std::size_t nLength = U16(p + nOffset);
        nOffset += 2;
        if (nOffset + nLength > nSize)
            ThrowDamaged(strName, EngineTextId::DefinitionColumnNamesCutShort);
        column.strName = JetText::Decode(p + nOffset, nLength);
        nOffset += nLength;
        if (!column.IsFixed())
            pDef->m_bHasVariableColumns = true;
    }

    // Rows store columns by number; keep the definition in that order too.
    std::stable_sort(pDef->m_columns.begin(), pDef->m_columns.end(),
                     [](const CJetColumn& a, const CJetColumn& b) { return a.nNumber < b.nNumber; });
    return pDef;
}

// Returns the index of the first name that matches ignoring case, in number-sorted order, or -1
// when none matches.
int CJetTable::FindColumn(const QString& strName) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].strName.compare(strName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QList<quint32> CJetTable::DataPages(CJetFile& file) const
{
    // m_nUsedPages points to the usage-map row, with the page in its upper 24 bits and the row in
    // its low byte. The row is located as in CJetFile::RowOnPage, except that an empty row is
    // refused.
    const quint32 nMapPage = m_nUsedPages >> 8;
    const int nMapRow = int(m_nUsedPages & 0xFF);
    const CJetPageRef pPage = file.ReadPage(nMapPage);
    const quint8* page = pPage->data();
    const int nRows = U16(page + 12);
    if (nMapRow >= nRows || 14 + 2 * nRows > CJetFile::PageSize)
        ThrowDamaged(m_strName, EngineTextId::DefinitionMissingUsageMap);
    const std::size_t nStart = U16(page + 14 + 2 * nMapRow) & 0x1FFF;
    const std::size_t nEnd = nMapRow == 0 ? CJetFile::PageSize : (U16(page + 14 + 2 * (nMapRow - 1)) & 0x1FFF);
    if (nStart >= nEnd || nEnd > std::size_t(CJetFile::PageSize) || nStart < std::size_t(14 + 2 * nRows))
        ThrowDamaged(m_strName, EngineTextId::DefinitionEmptyUsageMap);
    const quint8* map = page + nStart;
    const std::size_t nMapLength = nEnd - nStart;

    QList<quint32> pages;
    const quint32 nPageCount = file.PageCount();
    auto addBits = [&](const quint8* bits, std::size_t nBytes, quint64 nFirst) {
        for (std::size_t i = 0; i < nBytes; ++i) {
            if (bits[i] == 0)
                continue;
            for (int b = 0; b < 8; ++b) {
                if (!(bits[i] & (1 << b)))
                    continue;
                const quint64 nPage = nFirst + i * 8 + quint64(b);
                // Page numbers are computed in 64 bits, so a large first page cannot wrap around
                // before it is compared with the page count.
                if (nPage >= nPageCount)
                    ThrowDamaged(m_strName, EngineTextId::DefinitionPagesBeyondEnd);
                pages.append(quint32(nPage));
            }
        }
    };

    // In an inline map, bytes 1 to 4 give the first page, and bit b of bitmap byte i stands for
    // page first + 8i + b: a first page of 100 with 0x05 in byte 0 names pages 100 and 102.
    if (map[0] == 0x00) {
        if (nMapLength < 5)
            ThrowDamaged(m_strName, EngineTextId::DefinitionUsageMapTooShort);
        addBits(map + 5, nMapLength - 5, U32(map + 1));
    } else if (map[0] == 0x01) {
        // Each entry names a page of bits; together they cover the file in order.
        constexpr quint64 PagesPerMapPage = (CJetFile::PageSize - 4) * 8;
        // The entries follow the kind byte, 4 bytes each. A bitmap page's bits from byte 4 cover
        // (4096 - 4) * 8 = 32736 pages, so entry i starts at page i * 32736, and entries of 0 are
        // skipped.
        const std::size_t nEntries = (nMapLength - 1) / 4;
        for (std::size_t i = 0; i < nEntries; ++i) {
            const quint32 nBitsPage = U32(map + 1 + 4 * i);
            if (nBitsPage == 0)
                continue;
            const CJetPageRef pBits = file.ReadPage(nBitsPage);
            if ((*pBits)[0] != 0x05)
                ThrowDamaged(m_strName, EngineTextId::DefinitionUsageMapOtherPage);
            addBits(pBits->data() + 4, CJetFile::PageSize - 4, i * PagesPerMapPage);
        }
    } else {
        ThrowDamaged(m_strName, EngineTextId::DefinitionUsageMapUnknownKind);
    }
    // The list is sorted and freed of duplicates, so the cursor reads each page once and in file
    // order.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}
