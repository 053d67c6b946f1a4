/*
 * Decodes the rows of one table for a caller that steps through them with Next. The constructor
 * takes the table's data page list once. LoadPage reads those pages uncached and keeps only
 * type-0x01 pages whose owner field matches the table's definition page, and Next walks their row
 * slots. CrackRow finds each row's null mask, variable-column offsets and data end; ColumnBytes
 * turns a column into a span of that row, and Value or ActualSize decode it on demand, always for
 * the row the last true Next found. m_pPage keeps the current page alive while m_pRow and
 * m_pNullMask point into it.
 */
#include "database/jet/CJetRowCursor.h"

#include "database/jet/CDbError.h"
#include "database/jet/CJetTable.h"
#include "database/jet/JetText.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

quint16 U16(const quint8* p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 U32(const quint8* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint64 U64(const quint8* p)
{
    return quint64(U32(p)) | (quint64(U32(p + 4)) << 32);
}

double F64(const quint8* p)
{
    const quint64 n = U64(p);
    double d;
    std::memcpy(&d, &n, sizeof d);
    return d;
}

float F32(const quint8* p)
{
    const quint32 n = U32(p);
    float f;
    std::memcpy(&f, &n, sizeof f);
    return f;
}

// The first three groups are little-endian numbers, the last eight bytes are printed in stored
// order, and the whole text is upper case.
QString GuidText(const quint8* p)
{
    return u"{%1-%2-%3-%4%5-%6%7%8%9%10%11}"_s.arg(U32(p), 8, 16, QLatin1Char('0'))
        .arg(U16(p + 4), 4, 16, QLatin1Char('0'))
        .arg(U16(p + 6), 4, 16, QLatin1Char('0'))
        .arg(p[8], 2, 16, QLatin1Char('0'))
        .arg(p[9], 2, 16, QLatin1Char('0'))
        .arg(p[10], 2, 16, QLatin1Char('0'))
        .arg(p[11], 2, 16, QLatin1Char('0'))
        .arg(p[12], 2, 16, QLatin1Char('0'))
        .arg(p[13], 2, 16, QLatin1Char('0'))
        .arg(p[14], 2, 16, QLatin1Char('0'))
        .arg(p[15], 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A scaled decimal: sign byte, then a 128-bit magnitude stored as four little-endian 32-bit words,
// most significant word first.
QString NumericText(const quint8* p, int nScale)
{
    quint32 words[4] = {U32(p + 1), U32(p + 5), U32(p + 9), U32(p + 13)};
    QString strDigits;
    // Repeated division by 10 of the 128-bit magnitude held in 32-bit words.
    while (words[0] | words[1] | words[2] | words[3]) {
        quint64 nRemainder = 0;
        for (quint32& w : words) {
            // This is long division from the most significant word; the remainder-prefixed value
            // stays below 10 * 2^32, so 64 bits hold it.
            const quint64 nCurrent = (nRemainder << 32) | w;
            w = quint32(nCurrent / 10);
            nRemainder = nCurrent % 10;
        }
        strDigits.prepend(QChar(u'0' + int(nRemainder)));
    }
    if (nScale > 28)
        nScale = 28;
    // Scale is capped at 28, and the digits are padded so that at least one stands before the
    // point: 12345 at scale 2 gives "123.45", while 5 at scale 3 becomes "0005" and then "0.005".
    while (strDigits.size() <= nScale)
        strDigits.prepend(u'0');
    if (nScale > 0)
        strDigits.insert(strDigits.size() - nScale, u'.');
    // A zero magnitude, printed as "0" or "0.00", never gets a sign, so no "-0.00" appears.
    const bool bZero = strDigits.count(u'0') + (nScale > 0 ? 1 : 0) == strDigits.size();
    if ((p[0] & 0x80) && !bZero)
        strDigits.prepend(u'-');
    return strDigits;
}

// The bytes a value of the type takes, whatever the column says; 0 for types of any length.
std::size_t TypeSize(quint8 nType)
{
    switch (nType) {
    case JetType::Byte:
        return 1;
    case JetType::Integer:
        return 2;
    case JetType::Long:
    case JetType::Single:
    case JetType::Complex:
        return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime:
    case JetType::BigInt:
        return 8;
    case JetType::Guid:
        return 16;
    case JetType::Numeric:
        return 17;
    default:
        return 0;
    }
}

// Types without a set width take the column's declared length.
std::size_t FixedSize(const CJetColumn& column)
{
    const std::size_t nSize = TypeSize(column.nType);
    return nSize != 0 ? nSize : column.nLength;
}

} // namespace

// m_pages is built from m_pTable, which works because m_pTable is declared first. DataPages may
// throw, so construction can fail on a damaged usage map.
CJetRowCursor::CJetRowCursor(CJetFile& file, std::shared_ptr<const CJetTable> pTable)
    : m_file(file)
    , m_pTable(std::move(pTable))
    , m_pages(m_pTable->DataPages(file))
{ }

bool CJetRowCursor::LoadPage()
{
    while (++m_nPageIndex < m_pages.size()) {
        m_nPage = m_pages[m_nPageIndex];
        m_pPage = m_file.ReadPage(m_nPage, false);
        const quint8* page = m_pPage->data();
        // Usage maps may name pages that were since given to something else; only data pages of this
        // table count.
        if (page[0] != 0x01 || U32(page + 4) != m_pTable->DefinitionPage())
            continue;
        m_nRowCount = U16(page + 12);
        // Since 14 + 2 * 2041 is 4096, a page with more than 2041 slots would run its offset table
        // past the page end.
        if (14 + 2 * m_nRowCount > CJetFile::PageSize)
            m_file.ThrowDamaged(CStringTable::LoadString(EngineTextId::DamagedTooManyRows).arg(m_nPage));
        // Set to -1 so that Next's increment lands on slot 0.
        m_nRow = -1;
        return true;
    }
    m_pPage.reset();
    return false;
}

bool CJetRowCursor::Next()
{
    for (;;) {
        // A new page is loaded when there is none or its slots are used up; a page with no slots
        // is passed over.
        if (!m_pPage || m_nRow + 1 >= m_nRowCount) {
            if (!LoadPage())
                return false;
            if (m_nRowCount == 0)
                continue;
        }
        ++m_nRow;
        const quint8* page = m_pPage->data();
        const quint16 nOffset = U16(page + 14 + 2 * m_nRow);
        // 0x4000: deleted, or a pointer to a row moved elsewhere (read where it lies).
        if (nOffset & 0x4000)
            continue;
        const std::size_t nStart = nOffset & 0x1FFF;
        const std::size_t nEnd = m_nRow == 0 ? CJetFile::PageSize : (U16(page + 14 + 2 * (m_nRow - 1)) & 0x1FFF);
        // Unlike RowOnPage, this refuses an empty row, since every row needs at least its column
        // count.
        if (nStart < std::size_t(14 + 2 * m_nRowCount) || nStart >= nEnd || nEnd > std::size_t(CJetFile::PageSize))
            ThrowDamagedRow();
        m_pRow = page + nStart;
        m_nRowLength = nEnd - nStart;
        CrackRow();
        return true;
    }
}

void CJetRowCursor::ThrowDamagedRow() const
{
    m_file.ThrowDamaged(
        CStringTable::LoadString(EngineTextId::DamagedRowMalformed).arg(m_nRow).arg(m_nPage).arg(m_pTable->Name()));
}

// A row begins with its 2-byte column count and ends with the null mask, one bit per column
// rounded up to whole bytes. With variable columns, the 2 bytes before the mask hold their count,
// and below that lie one offset per variable column and then the end of the data. Take a 40-byte
// row of 10 columns, 3 of them variable: the mask is at 38, the count at 36, the offsets at 34, 32
// and 30, and the data end is read at 28.
void CJetRowCursor::CrackRow()
{
    if (m_nRowLength < 3)
        ThrowDamagedRow();
    m_nRowColumns = U16(m_pRow);
    const std::size_t nMaskSize = (std::size_t(m_nRowColumns) + 7) / 8;
    if (2 + nMaskSize > m_nRowLength)
        ThrowDamagedRow();
    m_pNullMask = m_pRow + m_nRowLength - nMaskSize;
    m_nRowVarColumns = 0;
    m_nFixedEnd = m_nRowLength - nMaskSize;
    if (m_pTable->HasVariableColumns()) {
        if (2 + nMaskSize + 4 > m_nRowLength)
            ThrowDamagedRow();
        const std::size_t nCountAt = m_nRowLength - nMaskSize - 2;
        m_nRowVarColumns = U16(m_pRow + nCountAt);
        // The offsets, then the end of the variable data, are stored downwards from the count.
        const std::size_t nTableBytes = 2 * (std::size_t(m_nRowVarColumns) + 1);
        if (nTableBytes + 2 > nCountAt)
            ThrowDamagedRow();
        m_nVarTable = nCountAt - 2;
        const std::size_t nEod = U16(m_pRow + nCountAt - nTableBytes);
        if (nEod > nCountAt - nTableBytes || nEod < 2)
            ThrowDamagedRow();
        // From here on, m_nFixedEnd is the end of all row data and bounds fixed and variable
        // values alike.
        m_nFixedEnd = nEod;
    }
}

CJetRowCursor::CSpan CJetRowCursor::ColumnBytes(int nColumn) const
{
    const CJetColumn& column = m_pTable->Columns()[nColumn];
    CSpan span;
    if (!m_pRow)
        return span;
    if (column.nNumber >= m_nRowColumns)
        return span; // column added after the row was written
    // A set mask bit means the value is present. A Boolean keeps its value in that bit alone, so
    // it is never NULL: its length is 1 for true and 0 for false.
    const bool bPresent = (m_pNullMask[column.nNumber / 8] >> (column.nNumber % 8)) & 1;
    if (column.nType == JetType::Boolean) {
        span.bNull = false;
        span.nLength = bPresent ? 1 : 0;
        return span;
    }
    if (!bPresent)
        return span;
    if (column.IsFixed()) {
        const std::size_t nSize = FixedSize(column);
        // Fixed values lie after the 2-byte column count, at the column's fixed offset.
        const std::size_t nStart = 2 + std::size_t(column.nFixedOffset);
        if (nStart + nSize > m_nFixedEnd)
            ThrowDamagedRow();
        span.pData = m_pRow + nStart;
        span.nLength = nSize;
        span.bNull = false;
        return span;
    }
    if (column.nVarIndex >= m_nRowVarColumns)
        return span;
    // Entry k lies at m_nVarTable - 2k, and the value ends where entry k+1 says, the last entry
    // being the data end.
    const std::size_t nStart = U16(m_pRow + m_nVarTable - 2 * std::size_t(column.nVarIndex));
    const std::size_t nEnd = U16(m_pRow + m_nVarTable - 2 * (std::size_t(column.nVarIndex) + 1));
    if (nStart > nEnd || nEnd > m_nFixedEnd)
        ThrowDamagedRow();
    span.pData = m_pRow + nStart;
    span.nLength = nEnd - nStart;
    span.bNull = false;
    return span;
}

CDbVariant CJetRowCursor::Value(int nColumn) const
{
    // nColumn must be a valid index into the definition's Columns(), which are sorted by column
    // number.
    const CSpan span = ColumnBytes(nColumn);
    if (span.bNull)
        return CDbVariant::Null();
    const CJetColumn& column = m_pTable->Columns()[nColumn];
    // A column of a fixed-size type that a damaged definition puts among the variable ones may hold
    // fewer bytes than its type reads.
    if (const std::size_t nNeed = TypeSize(column.nType); span.nLength < nNeed)
        ThrowDamagedRow();
    const quint8* p = span.pData;
    using T = CDbVariant::EType;
    switch (column.nType) {
    case JetType::Boolean:
        return CDbVariant::FromBool(span.nLength != 0);
    case JetType::Byte:
        return CDbVariant::FromInteger(T::Byte, p[0]);
    case JetType::Integer:
        // Signed types are read as unsigned and then cast, so bytes FF FF read as -1.
        return CDbVariant::FromInteger(T::Integer, qint16(U16(p)));
    case JetType::Long:
    case JetType::Complex:
        return CDbVariant::FromInteger(T::Long, qint32(U32(p)));
    case JetType::BigInt:
        return CDbVariant::FromInteger(T::BigInt, qint64(U64(p)));
    case JetType::Currency:
        return CDbVariant::FromInteger(T::Currency, qint64(U64(p)));
    case JetType::Single:
        return CDbVariant::FromDouble(T::Single, double(F32(p)));
    case JetType::Double:
        return CDbVariant::FromDouble(T::Double, F64(p));
    case JetType::DateTime:
        return CDbVariant::FromDouble(T::Date, F64(p));
    case JetType::Guid:
        return CDbVariant::FromGuid(GuidText(p));
    case JetType::Numeric:
        return CDbVariant::FromNumeric(NumericText(p, column.nScale));
    case JetType::Text:
        return CDbVariant::FromText(JetText::Decode(p, span.nLength));
    case JetType::Memo: {
        // Memo bytes come through ReadLongValue, which may read further pages, and are then
        // decoded like plain text.
        const QByteArray bytes = m_file.ReadLongValue(p, span.nLength);
        return CDbVariant::FromText(
            JetText::Decode(reinterpret_cast<const quint8*>(bytes.constData()), std::size_t(bytes.size())));
    }
    case JetType::OLE:
        return CDbVariant::FromBinary(m_file.ReadLongValue(p, span.nLength));
    default:
        return CDbVariant::FromBinary(QByteArray(reinterpret_cast<const char*>(p), qsizetype(span.nLength)));
    }
}

// Long values report the declared length from their header without reading the chain; a Boolean
// gives its span length, 1 or 0.
qint64 CJetRowCursor::ActualSize(int nColumn) const
{
    const CSpan span = ColumnBytes(nColumn);
    if (span.bNull)
        return -1;
    const quint8 nType = m_pTable->Columns()[nColumn].nType;
    if (nType == JetType::Memo || nType == JetType::OLE)
        return CJetFile::LongValueLength(span.pData, span.nLength);
    return qint64(span.nLength);
}
