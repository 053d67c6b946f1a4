#pragma once

#include "database/jet/CDbVariant.h"
#include "database/jet/CJetFile.h"

#include <memory>

class CJetTable;

// Walks the live rows of one table in physical order: data pages in file order, rows in slot order.
// Deleted rows and overflow pointers are skipped; a row moved to another page is read where it lies.
// Values are decoded only when asked for.
class CJetRowCursor
{
public:
    CJetRowCursor(CJetFile& file, std::shared_ptr<const CJetTable> pTable);

    // Moves to the next row; false when there is none.
    bool Next();

    const CJetTable& Table() const { return *m_pTable; }

    CDbVariant Value(int nColumn) const;
    // Byte length of a long value (memo text in bytes as stored), or of a plain value; -1 for NULL.
    qint64 ActualSize(int nColumn) const;

private:
    struct CSpan
    {
        const quint8* pData = nullptr;
        std::size_t nLength = 0;
        bool bNull = true;
    };
    CSpan ColumnBytes(int nColumn) const;
    bool LoadPage();
    void CrackRow();
    [[noreturn]] void ThrowDamagedRow() const;

    CJetFile& m_file;
    std::shared_ptr<const CJetTable> m_pTable;
    QList<quint32> m_pages;
    qsizetype m_nPageIndex = -1;
    quint32 m_nPage = 0;
    CJetPageRef m_pPage;
    int m_nRowCount = 0;
    int m_nRow = -1;

    // The current row.
    const quint8* m_pRow = nullptr;
    std::size_t m_nRowLength = 0;
    int m_nRowColumns = 0;
    const quint8* m_pNullMask = nullptr;
    int m_nRowVarColumns = 0;
    std::size_t m_nVarTable = 0; // offset of the first variable-column offset entry (read downwards)
    std::size_t m_nFixedEnd = 0;
};
