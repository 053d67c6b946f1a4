/*
 * Appends zeroed pages to one byte array and manages rows on data pages. The row offset table
 * grows upward from byte 14, while row bodies are stacked downward from the page end. AddRow()
 * keeps the row count at 12 and the free-space field at 2 in step. Offsets share their 16 bits
 * with flags, which RowStart() masks off and SetRowFlags() replaces.
 */
#include "tools/jetwriter/CJetWriterImage.h"

#include <algorithm>

void CJetWriterImage::Reserve(qsizetype nPages)
{
    m_image.reserve(nPages * s_nPageSize);
}

quint32 CJetWriterImage::AppendPage()
{
    const qsizetype nOldSize = m_image.size();
    const qsizetype nNewSize = nOldSize + s_nPageSize;
    // Grow geometrically ourselves: a database of hundreds of megabytes is built page by page.
    if (nNewSize > m_image.capacity())
        m_image.reserve(std::max(nNewSize, m_image.capacity() * 2));
    m_image.resize(nNewSize);
    // resize() leaves new bytes uninitialised, and callers rely on every new page being zero.
    std::memset(m_image.data() + nOldSize, 0, s_nPageSize);
    return m_nPageCount++;
}

quint32 CJetWriterImage::AppendDataPage(quint32 nOwner)
{
    const quint32 nPage = AppendPage();
    char* p = Page(nPage);
    p[0] = 0x01;
    p[1] = 0x01;
    PutU16(p + 2, s_nPageSize - s_nDataHeaderSize);
    PutU32(p + 4, nOwner);
    return nPage;
}

int CJetWriterImage::RowStart(quint32 nPage, int nRow) const
{
    return GetU16(Page(nPage) + s_nDataHeaderSize + 2 * nRow) & s_nRowOffsetMask;
}

bool CJetWriterImage::RowFits(quint32 nPage, int nSize) const
{
    const int nRows = RowCount(nPage);
    if (nRows >= s_nMaxRowsPerPage)
        return false;
    const int nEnd = nRows == 0 ? s_nPageSize : RowStart(nPage, nRows - 1);
    // On an empty page a 4080-byte row leaves 4096 - 4080 = 16 = 14 + 2, the largest row that
    // fits.
    return nEnd - nSize >= s_nDataHeaderSize + 2 * (nRows + 1);
}

char* CJetWriterImage::AddRow(quint32 nPage, int nSize, int* pRow)
{
    Q_ASSERT(RowFits(nPage, nSize));
    char* p = Page(nPage);
    const int nRows = RowCount(nPage);
    const int nEnd = nRows == 0 ? s_nPageSize : RowStart(nPage, nRows - 1);
    const int nStart = nEnd - nSize;
    PutU16(p + s_nDataHeaderSize + 2 * nRows, quint16(nStart));
    PutU16(p + 12, quint16(nRows + 1));
    PutU16(p + 2, quint16(nStart - s_nDataHeaderSize - 2 * (nRows + 1)));
    if (pRow)
        *pRow = nRows;
    return p + nStart;
}

char* CJetWriterImage::Row(quint32 nPage, int nRow)
{
    return Page(nPage) + RowStart(nPage, nRow);
}

void CJetWriterImage::SetRowFlags(quint32 nPage, int nRow, quint16 nFlags)
{
    char* pEntry = Page(nPage) + s_nDataHeaderSize + 2 * nRow;
    // Earlier flags are replaced, not combined.
    PutU16(pEntry, quint16((GetU16(pEntry) & s_nRowOffsetMask) | nFlags));
}
