#pragma once

#include "tools/jetwriter/CJetWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

class CJetWriterImage;

// The column layout of one table and its table definition (TDEF) as Jet 4 stores it.
class CJetWriterDefinition
{
public:
    struct CColumn
    {
        const CJetColumnDef* pDef = nullptr;
        int nNumber = 0; // the column's bit in the null mask and its place in the table
        bool bFixed = false;
        int nFixedOffset = 0; // counted from the end of the row's column count
        int nVarIndex = 0; // variable columns: the entry in the row's offset table
        int nLength = 0; // the length stored in the definition
    };

    bool Init(const CJetTableDef& table, QString* pError);

    const QList<CColumn>& Columns() const { return m_columns; }
    int FixedAreaSize() const { return m_nFixedAreaSize; }
    int VarColumnCount() const { return m_nVarColumns; }

    // The definition as one byte stream, the first page's 8-byte header included; it continues on
    // further pages after their own 8-byte headers.
    QByteArray Stream(quint32 nRowCount, quint32 nUsedPagesRow, quint32 nFreePagesRow, bool bSystemTable) const;
    qsizetype StreamSize() const;
    int PageCount() const;
    // Spreads a stream over the pages (PageCount() of them, already in the image) and links them.
    static void WritePages(CJetWriterImage& image, const QByteArray& stream, const QList<quint32>& pages);

private:
    const CJetTableDef* m_pTable = nullptr;
    QList<CColumn> m_columns;
    int m_nFixedAreaSize = 0;
    int m_nVarColumns = 0;
};
