/*
 * Builds an Access/Jet database file in memory from table definitions and their rows, then
 * optionally writes it atomically. Build checks the password, creation date and table names, and
 * sets up one CJetWriterDefinition for the MSysObjects catalog plus one per user table. It lays
 * out the pages in a fixed order: header, global usage map, catalog definition, usage-map pages,
 * then the user definitions. Rows are written through CJetWriterTable, and after them come the
 * usage maps and the definition streams, which need the row counts and map positions. Last come
 * the global map and the masked header, followed by per-page RC4 when a database key is set.
 * CJetFileLayout records where everything ended up.
 */
#include "tools/jetwriter/CJetWriter.h"

#include "tools/jetwriter/CJetWriterDefinition.h"
#include "tools/jetwriter/CJetWriterImage.h"
#include "tools/jetwriter/CJetWriterRc4.h"
#include "tools/jetwriter/CJetWriterTable.h"
#include "tools/jetwriter/CJetWriterValue.h"

#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Image = CJetWriterImage;

// The header masks 40 bytes for the password, which is 20 UTF-16 characters; a longer password is
// refused before anything is built.
constexpr int s_nMaxPasswordLength = 20;
constexpr int s_nMaxTableNameLength = 64;

// Header page.
constexpr int s_nMaskedStart = 0x18;
// Bytes 0x18 to 0x97 of page 0 are masked. This covers the code page, key, password, sort order
// and date written below, but not the version byte at 0x14.
constexpr int s_nMaskedLength = 128;
constexpr quint8 s_headerKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr quint16 s_nCodePage = 1252;

// Catalog ids of Access.
constexpr qint32 s_nDatabasesRoot = 0x0F000000;
constexpr qint32 s_nTablesContainer = 0x0F000001;
constexpr qint32 s_nDatabasesContainer = 0x0F000002;
constexpr qint32 s_nRelationshipsContainer = 0x0F000003;
constexpr qint32 s_nSystemObjectFlag = std::numeric_limits<qint32>::min(); // 0x80000000
constexpr qint16 s_nObjectTable = 1;
constexpr qint16 s_nObjectContainer = 3;
constexpr quint32 s_nCatalogPage = 2;

// Usage maps: every map row is a type byte and 68 bytes, as in Access.
constexpr int s_nMapRowSize = 69;
constexpr int s_nMapBitmapBytes = s_nMapRowSize - 5;
constexpr quint32 s_nInlineMapPages = s_nMapBitmapBytes * 8;
constexpr int s_nReferenceMapSlots = (s_nMapRowSize - 1) / 4;
constexpr quint32 s_nPagesPerBitmapPage = (Image::s_nPageSize - 4) * 8;
// Each map row also needs a 2-byte row-offset entry, which is why the divisor is the row size plus
// 2.
constexpr int s_nMapRowsPerPage = (Image::s_nPageSize - Image::s_nDataHeaderSize) / (s_nMapRowSize + 2);

// Stores the reason when the caller asked for one, and returns false so that failing branches can
// return it directly.
bool Fail(QString* pError, const QString& strReason)
{
    if (pError)
        *pError = strReason;
    return false;
}

CJetTableDef CatalogTable()
{
    // A size of 0 is the default for columns whose type has a fixed size.
    auto column = [](const QString& strName, EJetType type, int nSize = 0) {
        CJetColumnDef def;
        def.strName = strName;
        def.type = type;
        def.nSize = nSize;
        return def;
    };
    CJetTableDef table;
    table.strName = u"MSysObjects"_s;
    // The columns and their order of Access's own catalog.
    table.columns = {
        column(u"Id"_s, EJetType::Long),
        column(u"ParentId"_s, EJetType::Long),
        column(u"Name"_s, EJetType::Text, 510),
        column(u"Type"_s, EJetType::Integer),
        column(u"DateCreate"_s, EJetType::DateTime),
        column(u"DateUpdate"_s, EJetType::DateTime),
        column(u"Owner"_s, EJetType::Binary),
        column(u"Flags"_s, EJetType::Long),
        column(u"Database"_s, EJetType::Memo),
        column(u"Connect"_s, EJetType::Memo),
        column(u"ForeignName"_s, EJetType::Text, 510),
        column(u"RmtInfoShort"_s, EJetType::Binary),
        column(u"RmtInfoLong"_s, EJetType::OLE),
        column(u"Lv"_s, EJetType::OLE),
        column(u"LvProp"_s, EJetType::OLE),
        column(u"LvModule"_s, EJetType::OLE),
        column(u"LvExtra"_s, EJetType::OLE),
    };
    return table;
}

// Fills the catalog columns Id, ParentId, Name, Type, DateCreate, DateUpdate and Flags; the other
// ten of the 17 columns are left default. The creation date is used for both dates.
CJetRow CatalogRow(qint32 nId, qint32 nParentId, const QString& strName, qint16 nType, qint32 nFlags, double dtCreated)
{
    CJetRow row(17);
    row[0] = nId;
    row[1] = nParentId;
    row[2] = strName;
    row[3] = nType;
    row[4] = dtCreated;
    row[5] = dtCreated;
    row[7] = nFlags;
    return row;
}

// An upper bound of the pages the rows will take, so that the image is allocated once.
qsizetype EstimatePages(const QList<CJetTableDef>& tables)
{
    qsizetype nBytes = 0;
    for (const CJetTableDef& table : tables) {
        for (const CJetRow& row : table.rows) {
            // Each row is counted as 64 bytes plus 16 per value, with strings at 2 bytes per
            // character and byte arrays at their length. For example, 1000 rows of five
            // 10-character strings give 244000 bytes, so 64 + 119 + 2 = 185 pages.
            nBytes += 64 + 16 * row.size();
            for (const QVariant& value : row) {
                if (value.typeId() == QMetaType::QByteArray)
                    nBytes += value.toByteArray().size();
                else if (value.typeId() == QMetaType::QString)
                    nBytes += 2 * value.toString().size();
            }
        }
    }
    return 64 + nBytes / 2048 + 2 * tables.size();
}

// The "owned pages" map of a table: the bitmap inside the row when all pages fall into its 512-page
// window, otherwise a list of bitmap pages (type 0x05) appended to the image.
bool BuildUsageMap(Image& image, const QList<quint32>& pages, char* pRow, CJetTableLayout& layout, QString* pError)
{
    if (pages.isEmpty()) {
        layout.nUsageMapType = 0;
        return true;
    }
    const auto [itMin, itMax] = std::minmax_element(pages.begin(), pages.end());
    // The window starts at 0 when every page is below 512; otherwise it starts at the lowest page
    // rounded down to a multiple of 8. For example, pages {600, 700} start at 600 and fit, since
    // 700 − 600 < 512, while {3, 900} start at 0 and do not fit.
    const quint32 nStart = *itMax < s_nInlineMapPages ? 0 : (*itMin & ~7u);
    if (*itMax - nStart < s_nInlineMapPages) {
        layout.nUsageMapType = 0;
        pRow[0] = 0x00;
        Image::PutU32(pRow + 1, nStart);
        for (quint32 nPage : pages) {
            const quint32 nBit = nPage - nStart;
            // Bit n of the bitmap, counted from byte 5 of the row, marks page nStart + n; the row
            // was zeroed by the caller.
            pRow[5 + nBit / 8] = char(pRow[5 + nBit / 8] | (1 << (nBit % 8)));
        }
        return true;
    }

    layout.nUsageMapType = 1;
    pRow[0] = 0x01;
    // Slot k holds the bitmap page covering pages k × s_nPagesPerBitmapPage onward; 0 means no
    // page was needed for that slot.
    quint32 bitmapPages[s_nReferenceMapSlots] = {};
    for (quint32 nPage : pages) {
        const quint32 nSlot = nPage / s_nPagesPerBitmapPage;
        // Pages beyond the 17 slots cannot be addressed, so the whole build fails.
        if (nSlot >= quint32(s_nReferenceMapSlots))
            return Fail(pError,
                        u"table %1: page %2 is beyond what a usage map can address"_s.arg(layout.strName).arg(nPage));
        if (!bitmapPages[nSlot]) {
            // A slot's bitmap page is appended only when it is first needed, so its page number
            // comes after all the data pages of that table.
            bitmapPages[nSlot] = image.AppendPage();
            char* pBitmap = image.Page(bitmapPages[nSlot]);
            pBitmap[0] = 0x05;
            pBitmap[1] = 0x01;
        }
        const quint32 nBit = nPage % s_nPagesPerBitmapPage;
        char* pBitmap = image.Page(bitmapPages[nSlot]) + 4;
        // In a bitmap page, the bits start after its 4-byte header.
        pBitmap[nBit / 8] = char(pBitmap[nBit / 8] | (1 << (nBit % 8)));
    }
    for (int k = 0; k < s_nReferenceMapSlots; ++k) {
        // Every slot is written, empty ones as 0, but only the pages in use are recorded in the
        // layout.
        Image::PutU32(pRow + 1 + 4 * k, bitmapPages[k]);
        if (bitmapPages[k])
            layout.usageBitmapPages.append(bitmapPages[k]);
    }
    return true;
}

void WriteHeader(Image& image, const CJetWriterOptions& options)
{
    char* p = image.Page(0);
    p[1] = 0x01;
    std::memcpy(p + 4, "Standard Jet DB", 15);
    p[0x14] = char(options.nVersionByte);
    Image::PutU16(p + 0x3C, s_nCodePage);
    Image::PutU32(p + 0x3E, options.nDatabaseKey);

    // The password is masked with the integer part of the creation date, whether one is set or not.
    const QString strPassword = options.strPassword.value_or(QString());
    // The range check in Build keeps this conversion to 32 bits from overflowing. For example, a
    // date of 45000.7 gives the mask 45000, and its four bytes, lowest first, repeat over the 40
    // bytes.
    const quint32 nDateMask = quint32(qint32(options.dtCreated));
    char* pPassword = p + 0x42;
    for (qsizetype i = 0; i < strPassword.size(); ++i)
        Image::PutU16(pPassword + 2 * i, strPassword[i].unicode());
    // All 40 bytes are masked, including the zeros after a short or missing password.
    for (int i = 0; i < 40; ++i)
        pPassword[i] = char(quint8(pPassword[i]) ^ quint8(nDateMask >> (8 * (i % 4))));

    Image::PutU16(p + 0x6E, 0x0409); // sort order "General"
    Image::PutF64(p + 0x72, options.dtCreated);

    CJetWriterRc4 rc4(s_headerKey, 4);
    // The RC4 mask runs after every other header field is in place, because it covers most of
    // them.
    rc4.Apply(p + s_nMaskedStart, s_nMaskedLength);
}

// Page 1 as Access keeps it: row 0 marks the pages not yet in use (of the first 512), row 1 is empty.
void WriteGlobalUsageMap(Image& image, quint32 nGlobalMapPage)
{
    // The count read here covers every page appended so far, since this runs after the rows, usage
    // maps and definitions are written. Only pages from that count up to 511 are marked free; from
    // 512 pages on, the loop marks nothing.
    const quint32 nPages = image.PageCount();
    char* pFree = image.AddRow(nGlobalMapPage, s_nMapRowSize, nullptr);
    for (quint32 nPage = nPages; nPage < s_nInlineMapPages; ++nPage)
        pFree[5 + nPage / 8] = char(pFree[5 + nPage / 8] | (1 << (nPage % 8)));
    // The second row stays all zero.
    image.AddRow(nGlobalMapPage, s_nMapRowSize, nullptr);
}

} // namespace

QByteArray CJetWriter::Build(CJetFileLayout* pLayout, QString* pError) const
{
    // Failures return an empty array, which is how WriteFile tells that the build did not succeed.
    if (m_options.strPassword.value_or(QString()).size() > s_nMaxPasswordLength) {
        Fail(pError, u"the password has more than %1 characters"_s.arg(s_nMaxPasswordLength));
        return {};
    }
    // The date must fit a qint32 for the password mask; NaN and infinity are refused as well.
    if (!std::isfinite(m_options.dtCreated) || std::fabs(m_options.dtCreated) >= 2147483647.0) {
        Fail(pError, u"the creation date is out of range"_s);
        return {};
    }

    // Definitions: the catalog first, then the user tables in the order they were added.
    CJetTableDef catalog = CatalogTable();
    QList<CJetWriterDefinition> definitions(m_tables.size() + 1);
    if (!definitions[0].Init(catalog, pError))
        return {};
    // Names are compared case-folded, and the catalog's name is in the set from the start, so no
    // user table can take it in any case.
    QSet<QString> names {catalog.strName.toCaseFolded()};
    for (qsizetype i = 0; i < m_tables.size(); ++i) {
        const CJetTableDef& table = m_tables[i];
        if (table.strName.isEmpty() || table.strName.size() > s_nMaxTableNameLength) {
            Fail(pError, u"table %1 needs a name of 1 to %2 characters"_s.arg(i).arg(s_nMaxTableNameLength));
            return {};
        }
        if (names.contains(table.strName.toCaseFolded())) {
            Fail(pError, u"table %1 is there twice"_s.arg(table.strName));
            return {};
        }
        names.insert(table.strName.toCaseFolded());
        // Table i's definition goes in slot i + 1, since slot 0 is the catalog's.
        if (!definitions[i + 1].Init(table, pError) || !CJetWriterTable::CheckRowLists(table, pError))
            return {};
    }

    // Fixed part of the file: header, global usage map, catalog definition, the usage-map rows of all
    // tables, then every user table's definition. Data, LVAL and bitmap pages follow as they fill up.
    Image image;
    image.Reserve(EstimatePages(m_tables) + 16);
    CJetFileLayout layout;
    const quint32 nHeaderPage = image.AppendPage();
    const quint32 nGlobalMapPage = image.AppendDataPage(1); // Access writes 1 here
    // Both positions are fixed: the header is always page 0 and the global map always page 1.
    Q_ASSERT(nHeaderPage == 0 && nGlobalMapPage == 1);

    // Index 0 points to the catalog's layout and index i to user table i − 1, matching the slots
    // in definitions.
    QList<CJetTableLayout*> tableLayouts;
    layout.tables.resize(m_tables.size());
    tableLayouts.append(&layout.catalog);
    for (CJetTableLayout& tableLayout : layout.tables)
        tableLayouts.append(&tableLayout);

    auto allocateDefinition = [&](qsizetype i) {
        CJetTableLayout& tableLayout = *tableLayouts[i];
        tableLayout.strName = i == 0 ? catalog.strName : m_tables[i - 1].strName;
        for (int k = 0; k < definitions[i].PageCount(); ++k)
            tableLayout.definitionPages.append(image.AppendPage());
        tableLayout.nDefinitionPage = tableLayout.definitionPages.first();
    };
    // The catalog definition is allocated right after page 1, so it starts at page 2, as the
    // assert below requires.
    allocateDefinition(0);
    // Each table takes two map rows: row 2i for its used pages and row 2i + 1 for its free pages.
    // With R rows per page, row r sits on usage-map page r / R at row r % R.
    const int nMapRows = int(2 * definitions.size());
    for (int k = 0; k < (nMapRows + s_nMapRowsPerPage - 1) / s_nMapRowsPerPage; ++k)
        layout.usageMapPages.append(image.AppendDataPage(Image::s_nOwnerNone));
    for (qsizetype i = 1; i < definitions.size(); ++i)
        allocateDefinition(i);
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        CJetTableLayout& tableLayout = *tableLayouts[i];
        const int nMapRow = int(2 * i);
        tableLayout.nUsageMapPage = layout.usageMapPages[nMapRow / s_nMapRowsPerPage];
        tableLayout.nUsageMapRow = nMapRow % s_nMapRowsPerPage;
        tableLayout.nFreeMapPage = layout.usageMapPages[(nMapRow + 1) / s_nMapRowsPerPage];
        tableLayout.nFreeMapRow = (nMapRow + 1) % s_nMapRowsPerPage;
    }
    Q_ASSERT(layout.catalog.nDefinitionPage == s_nCatalogPage);

    // Catalog rows: the containers Access always has, the catalog itself, then the user tables.
    const double dtCreated = m_options.dtCreated;
    // The catalog rows are filled only now, because the user tables' Ids are the first pages of
    // their definitions, which are known only after the allocation above.
    catalog.rows = {
        CatalogRow(s_nTablesContainer, s_nDatabasesRoot, u"Tables"_s, s_nObjectContainer, s_nSystemObjectFlag,
                   dtCreated),
        CatalogRow(s_nDatabasesContainer, s_nDatabasesRoot, u"Databases"_s, s_nObjectContainer, s_nSystemObjectFlag,
                   dtCreated),
        CatalogRow(s_nRelationshipsContainer, s_nDatabasesRoot, u"Relationships"_s, s_nObjectContainer,
                   s_nSystemObjectFlag, dtCreated),
        CatalogRow(qint32(s_nCatalogPage), s_nTablesContainer, catalog.strName, s_nObjectTable, s_nSystemObjectFlag,
                   dtCreated),
    };
    // User tables hang under the Tables container with flags 0, so they are not marked as system
    // objects.
    for (qsizetype i = 0; i < m_tables.size(); ++i)
        catalog.rows.append(CatalogRow(qint32(layout.tables[i].nDefinitionPage), s_nTablesContainer,
                                       m_tables[i].strName, s_nObjectTable, 0, dtCreated));

    // Rows.
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        const CJetTableDef& table = i == 0 ? catalog : m_tables[i - 1];
        // The writer appends data and LVAL pages as rows need them and records the data pages in
        // the table's layout, which BuildUsageMap reads below.
        CJetWriterTable writer(image, table, definitions[i], tableLayouts[i]->nDefinitionPage, *tableLayouts[i]);
        if (!writer.Write(pError))
            return {};
    }

    // Usage maps, in the order their slots were given out above.
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        CJetTableLayout& tableLayout = *tableLayouts[i];
        // The row starts zeroed, because BuildUsageMap only sets bits.
        char used[s_nMapRowSize] = {};
        if (!BuildUsageMap(image, tableLayout.dataPages, used, tableLayout, pError))
            return {};
        // The free-space map stays empty: nothing will be added to a file that is only read.
        const char freeMap[s_nMapRowSize] = {};
        int nRow = 0;
        // Rows are added in the same table order that gave out the slots, so AddRow returns
        // exactly the row numbers computed earlier, which the asserts check.
        std::memcpy(image.AddRow(tableLayout.nUsageMapPage, s_nMapRowSize, &nRow), used, s_nMapRowSize);
        Q_ASSERT(nRow == tableLayout.nUsageMapRow);
        std::memcpy(image.AddRow(tableLayout.nFreeMapPage, s_nMapRowSize, &nRow), freeMap, s_nMapRowSize);
        Q_ASSERT(nRow == tableLayout.nFreeMapRow);
    }

    // Table definitions, now that the row counts and map rows are known.
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        const CJetTableDef& table = i == 0 ? catalog : m_tables[i - 1];
        const CJetTableLayout& tableLayout = *tableLayouts[i];
        // Only rows that are not marked deleted count towards the row count stored in the
        // definition.
        const quint32 nLiveRows = quint32(table.rows.size() - table.deletedRows.size());
        const QByteArray stream =
            definitions[i].Stream(nLiveRows, Image::RowPointer(tableLayout.nUsageMapPage, tableLayout.nUsageMapRow),
                                  Image::RowPointer(tableLayout.nFreeMapPage, tableLayout.nFreeMapRow), i == 0);
        CJetWriterDefinition::WritePages(image, stream, tableLayout.definitionPages);
    }

    WriteGlobalUsageMap(image, nGlobalMapPage);
    WriteHeader(image, m_options);

    if (m_options.nDatabaseKey != 0) {
        // Page 0 is left out, because its header has its own mask. Every other page is encrypted
        // with the key XORed with its page number.
        for (quint32 nPage = 1; nPage < image.PageCount(); ++nPage)
            CJetWriterRc4::Apply(m_options.nDatabaseKey ^ nPage, image.Page(nPage), Image::s_nPageSize);
    }

    layout.nPageCount = image.PageCount();
    if (pLayout)
        *pLayout = std::move(layout);
    // The image is moved out, so its buffer is not copied.
    return std::move(image.Bytes());
}

bool CJetWriter::WriteFile(const QString& strPath, CJetFileLayout* pLayout, QString* pError) const
{
    const QByteArray image = Build(pLayout, pError);
    // An empty result from Build means it failed, and Build has already stored the reason.
    if (image.isEmpty())
        return false;
    QSaveFile file(strPath);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        return Fail(pError, u"cannot write %1: %2"_s.arg(strPath, file.errorString()));
    return true;
}
