/*
 * Turns a CJetTableDef into a Jet 4 table definition. Init() checks the columns and gives each
 * fixed column an offset in the row's fixed area and each variable column a slot in the offset
 * table, both in column order. StreamSize() and PageCount() tell the caller how many pages to
 * claim. Stream() lays out the header, one 25-byte entry per column and the names. WritePages()
 * spreads that stream over the claimed pages and chains them. Init() must succeed first, and the
 * CJetTableDef it was given must stay alive and unchanged, since each CColumn points into its
 * column list.
 */
#include "tools/jetwriter/CJetWriterDefinition.h"

#include "tools/jetwriter/CJetWriterImage.h"
#include "tools/jetwriter/CJetWriterValue.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// This count includes bytes 0-7, the first page's header, so column entries begin at offset 63 of
// that page.
constexpr int s_nHeaderSize = 63; // up to the column entries (no indexes)
constexpr int s_nColumnEntrySize = 25;
constexpr int s_nPageHeaderSize = 8;
// Found in every table definition Access writes, in the header and in each column entry.
constexpr quint32 s_nTableMagic = 0x0659;
constexpr quint16 s_nSortOrderGeneral = 0x0409;
constexpr int s_nMaxColumns = 255;
constexpr int s_nMaxNameLength = 64;

enum EColumnFlag : quint8 {
    FixedLength = 0x01,
    Nullable = 0x02,
};
constexpr quint8 s_nCompressedUnicodeFlag = 0x01;

} // namespace

bool CJetWriterDefinition::Init(const CJetTableDef& table, QString* pError)
{
    auto fail = [&](const QString& strReason) {
        if (pError)
            *pError = u"table %1: %2"_s.arg(table.strName, strReason);
        return false;
    };
    // Resetting first lets one object be reused for another table; a failed call can leave
    // m_columns partly filled.
    m_pTable = &table;
    m_columns.clear();
    m_nFixedAreaSize = 0;
    m_nVarColumns = 0;
    if (table.columns.isEmpty())
        return fail(u"no columns"_s);
    if (table.columns.size() > s_nMaxColumns)
        return fail(u"more than %1 columns"_s.arg(s_nMaxColumns));

    QSet<QString> names;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const CJetColumnDef& def = table.columns[i];
        if (def.strName.isEmpty() || def.strName.size() > s_nMaxNameLength)
            return fail(u"column %1 needs a name of 1 to %2 characters"_s.arg(i).arg(s_nMaxNameLength));
        if (!CJetWriterValue::IsKnownType(def.type))
            return fail(u"column %1 has an unknown type"_s.arg(def.strName));
        // Names are compared case-folded, so "ID" and "Id" count as the same column and are
        // refused.
        const QString strKey = def.strName.toCaseFolded();
        if (names.contains(strKey))
            return fail(u"column %1 is there twice"_s.arg(def.strName));
        names.insert(strKey);

        CColumn column;
        column.pDef = &def;
        column.nNumber = int(i);
        column.bFixed = CJetWriterValue::IsFixed(def.type);
        // Each fixed offset is the sum of FixedSize() over the fixed columns before it, and
        // variable columns are numbered 0, 1, 2 in the same order.
        if (column.bFixed) {
            column.nFixedOffset = m_nFixedAreaSize;
            const int nSize = CJetWriterValue::FixedSize(def.type);
            m_nFixedAreaSize += nSize;
            // Access gives a Boolean a length of 1 although it takes no bytes in the row.
            column.nLength = def.type == EJetType::Boolean ? 1 : nSize;
        } else {
            column.nVarIndex = m_nVarColumns++;
            column.nLength = CJetWriterValue::MaxLength(def);
        }
        // A Text size of 0 passes and stands for the default length; any other size must be an
        // even byte count up to 510.
        if (def.type == EJetType::Text && (def.nSize < 0 || def.nSize > 510 || def.nSize % 2 != 0))
            return fail(u"text column %1 needs an even size of 2 to 510 bytes"_s.arg(def.strName));
        if (def.type == EJetType::Binary && (def.nSize < 0 || def.nSize > 510))
            return fail(u"binary column %1 needs a size of 1 to 510 bytes"_s.arg(def.strName));
        if (def.type == EJetType::Numeric
            && (def.nPrecision < 1 || def.nPrecision > 28 || def.nScale < 0 || def.nScale > def.nPrecision))
            return fail(u"numeric column %1 needs precision 1-28 and scale 0-precision"_s.arg(def.strName));
        m_columns.append(column);
    }
    return true;
}

qsizetype CJetWriterDefinition::StreamSize() const
{
    // The header, 25 bytes per column entry, each name as a 2-byte length plus two bytes per
    // UTF-16 unit, and the 2-byte 0xFFFF end mark. Columns "Id" and "Name" give 63 + 50 + 6 + 10 +
    // 2 = 131 bytes.
    qsizetype nSize = s_nHeaderSize + qsizetype(m_columns.size()) * s_nColumnEntrySize;
    for (const CColumn& column : m_columns)
        nSize += 2 + 2 * column.pDef->strName.size();
    return nSize + 2;
}

int CJetWriterDefinition::PageCount() const
{
    const qsizetype nSize = StreamSize();
    // The first page carries 4096 stream bytes because the stream already starts with that page's
    // header, and each further page adds 4088. A 5000-byte stream needs 1 + ceil(904 / 4088) = 2
    // pages, and 8184 bytes still fit in 2.
    if (nSize <= CJetWriterImage::s_nPageSize)
        return 1;
    constexpr int nPerPage = CJetWriterImage::s_nPageSize - s_nPageHeaderSize;
    return 1 + int((nSize - CJetWriterImage::s_nPageSize + nPerPage - 1) / nPerPage);
}

QByteArray CJetWriterDefinition::Stream(quint32 nRowCount, quint32 nUsedPagesRow, quint32 nFreePagesRow,
                                        bool bSystemTable) const
{
    QByteArray stream(StreamSize(), '\0');
    char* p = stream.data();
    // Bytes 0-7 are the page header, filled in per page by WritePages().
    CJetWriterImage::PutU32(p + 8, quint32(stream.size()));
    CJetWriterImage::PutU32(p + 12, s_nTableMagic);
    CJetWriterImage::PutU32(p + 16, nRowCount);
    p[24] = 0x01; // Access sets this on every table
    p[40] = char(bSystemTable ? 0x53 : 0x4E);
    const quint16 nColumns = quint16(m_columns.size());
    CJetWriterImage::PutU16(p + 41, nColumns); // columns ever created
    CJetWriterImage::PutU16(p + 43, quint16(m_nVarColumns));
    // Columns are numbered 0 to n-1 without gaps, so the current count equals the count ever
    // created.
    CJetWriterImage::PutU16(p + 45, nColumns);
    CJetWriterImage::PutU32(p + 47, 0); // logical indexes
    CJetWriterImage::PutU32(p + 51, 0); // index entries
    CJetWriterImage::PutU32(p + 55, nUsedPagesRow);
    CJetWriterImage::PutU32(p + 59, nFreePagesRow);

    // Access lists the columns by name; readers must order them by column number themselves.
    QList<const CColumn*> order;
    for (const CColumn& column : m_columns)
        order.append(&column);
    // The column numbers inside the entries keep the real order. Columns "b" (number 0) and "A"
    // (number 1) are written as A, then b.
    std::stable_sort(order.begin(), order.end(), [](const CColumn* pA, const CColumn* pB) {
        return pA->pDef->strName.compare(pB->pDef->strName, Qt::CaseInsensitive) < 0;
    });

    char* pEntry = p + s_nHeaderSize;
    for (const CColumn* pColumn : order) {
        const CJetColumnDef& def = *pColumn->pDef;
        pEntry[0] = char(def.type);
        CJetWriterImage::PutU32(pEntry + 1, s_nTableMagic);
        CJetWriterImage::PutU16(pEntry + 5, quint16(pColumn->nNumber));
        CJetWriterImage::PutU16(pEntry + 7, quint16(pColumn->bFixed ? 0 : pColumn->nVarIndex));
        CJetWriterImage::PutU16(pEntry + 9, quint16(pColumn->nNumber));
        if (def.type == EJetType::Text || def.type == EJetType::Memo) {
            CJetWriterImage::PutU16(pEntry + 11, s_nSortOrderGeneral);
        } else if (def.type == EJetType::Numeric) {
            pEntry[11] = char(def.nPrecision);
            pEntry[12] = char(def.nScale);
        }
        // Every column is written as nullable, and fixed ones also get the fixed-length flag,
        // giving 0x03 or 0x02.
        pEntry[15] = char(pColumn->bFixed ? FixedLength | Nullable : Nullable);
        if ((def.type == EJetType::Text || def.type == EJetType::Memo) && def.bCompressedUnicode)
            pEntry[16] = char(s_nCompressedUnicodeFlag);
        CJetWriterImage::PutU16(pEntry + 21, quint16(pColumn->bFixed ? pColumn->nFixedOffset : 0));
        CJetWriterImage::PutU16(pEntry + 23, quint16(pColumn->nLength));
        pEntry += s_nColumnEntrySize;
    }
    // The names follow all entries in the same sorted order, each as a byte length and then
    // UTF-16LE code units.
    for (const CColumn* pColumn : order) {
        const QString& strName = pColumn->pDef->strName;
        CJetWriterImage::PutU16(pEntry, quint16(2 * strName.size()));
        pEntry += 2;
        for (QChar ch : strName) {
            CJetWriterImage::PutU16(pEntry, ch.unicode());
            pEntry += 2;
        }
    }
    // No long-value column usage maps follow.
    CJetWriterImage::PutU16(pEntry, 0xFFFF);
    return stream;
}

void CJetWriterDefinition::WritePages(CJetWriterImage& image, const QByteArray& stream, const QList<quint32>& pages)
{
    constexpr int nPageSize = CJetWriterImage::s_nPageSize;
    qsizetype nOffset = 0;
    // The first page copies the stream from byte 0, and its zeroed header bytes are overwritten
    // below. Later pages take chunks of up to 4088 bytes after their own 8-byte header.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        char* p = image.Page(pages[i]);
        int nUsed = 0;
        if (i == 0) {
            nUsed = int(std::min<qsizetype>(stream.size(), nPageSize));
            std::memcpy(p, stream.constData(), size_t(nUsed));
            nOffset = nUsed;
        } else {
            const int nChunk = int(std::min<qsizetype>(stream.size() - nOffset, nPageSize - s_nPageHeaderSize));
            std::memcpy(p + s_nPageHeaderSize, stream.constData() + nOffset, size_t(nChunk));
            nOffset += nChunk;
            nUsed = s_nPageHeaderSize + nChunk;
        }
        // A 131-byte stream on one page stores 4096 - 131 - 8 = 3957 as free space.
        p[0] = 0x02;
        p[1] = 0x01;
        // Jet 4 stores the free space minus 8; a full page says 0, not a negative number.
        CJetWriterImage::PutU16(p + 2, quint16(std::max(0, nPageSize - nUsed - 8)));
        CJetWriterImage::PutU32(p + 4, i + 1 < pages.size() ? pages[i + 1] : 0);
    }
    // pages must hold PageCount() entries. With fewer, the tail of the stream is never copied and
    // this fires; extra pages get only headers.
    Q_ASSERT(nOffset == stream.size());
}
