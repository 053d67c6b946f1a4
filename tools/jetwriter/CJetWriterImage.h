#pragma once

#include <QByteArray>

#include <cstring>

// The file image of the Jet writer: 4096-byte pages in one growing array, and the row mechanics shared
// by data pages, LVAL pages and usage-map pages.
//
// Row pointers returned here stay valid only until the next page is appended.
class CJetWriterImage
{
public:
    static constexpr int s_nPageSize = 4096;
    static constexpr int s_nDataHeaderSize = 14; // row count at 12, row offsets from 14
    static constexpr int s_nMaxRowSize = s_nPageSize - s_nDataHeaderSize - 2;
    // A row address keeps the row number in one byte; Access stops at 255.
    static constexpr int s_nMaxRowsPerPage = 255;
    static constexpr quint16 s_nRowOffsetMask = 0x1FFF;

    static constexpr quint32 s_nOwnerNone = 0;
    // "LVAL" where a data page names its table definition.
    static constexpr quint32 s_nOwnerLongValues = 0x4C41564C;

    void Reserve(qsizetype nPages);

    // A zero-filled page.
    quint32 AppendPage();
    quint32 PageCount() const { return m_nPageCount; }
    char* Page(quint32 nPage) { return m_image.data() + qsizetype(nPage) * s_nPageSize; }
    const char* Page(quint32 nPage) const { return m_image.constData() + qsizetype(nPage) * s_nPageSize; }

    quint32 AppendDataPage(quint32 nOwner);
    int RowCount(quint32 nPage) const { return GetU16(Page(nPage) + 12); }
    bool RowFits(quint32 nPage, int nSize) const;
    // Claims nSize bytes below the page's last row; the bytes are zero. *pRow gets the row number.
    char* AddRow(quint32 nPage, int nSize, int* pRow);
    char* Row(quint32 nPage, int nRow);
    void SetRowFlags(quint32 nPage, int nRow, quint16 nFlags);

    QByteArray& Bytes() { return m_image; }

    static quint32 RowPointer(quint32 nPage, int nRow) { return nPage << 8 | quint32(nRow); }

    static void PutU16(char* p, quint16 n)
    {
        p[0] = char(n);
        p[1] = char(n >> 8);
    }
    static void PutU32(char* p, quint32 n)
    {
        PutU16(p, quint16(n));
        PutU16(p + 2, quint16(n >> 16));
    }
    static void PutU64(char* p, quint64 n)
    {
        PutU32(p, quint32(n));
        PutU32(p + 4, quint32(n >> 32));
    }
    static void PutF32(char* p, float f)
    {
        quint32 n;
        std::memcpy(&n, &f, sizeof n);
        PutU32(p, n);
    }
    static void PutF64(char* p, double d)
    {
        quint64 n;
        std::memcpy(&n, &d, sizeof n);
        PutU64(p, n);
    }
    static quint16 GetU16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
    static quint32 GetU32(const char* p) { return GetU16(p) | quint32(GetU16(p + 2)) << 16; }

private:
    int RowStart(quint32 nPage, int nRow) const;

    QByteArray m_image;
    quint32 m_nPageCount = 0;
};
