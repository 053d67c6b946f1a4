#pragma once

#include "tools/jetwriter/CJetWriter.h"
#include "tools/jetwriter/CJetWriterDefinition.h"

#include <QByteArray>
#include <QList>

#include <vector>

class CJetWriterImage;

// Writes the rows of one table onto data pages, and its memo and long binary values onto LVAL pages.
class CJetWriterTable
{
public:
    CJetWriterTable(CJetWriterImage& image, const CJetTableDef& table, const CJetWriterDefinition& definition,
                    quint32 nDefinitionPage, CJetTableLayout& layout);

    // Checks the deleted and overflow row lists before anything is written.
    static bool CheckRowLists(const CJetTableDef& table, QString* pError);
    bool Write(QString* pError);

private:
    struct CVarValue
    {
        QByteArray bytes;
        bool bNull = true;
        bool bLong = false; // Memo or OLE
        bool bInline = false;
        quint8 nStorage = 0x80;
        quint32 nPointer = 0;
    };

    bool EncodeRow(int nRow, QString* pError);
    void StoreLongValue(CVarValue& value, int nRow, int nColumn);
    char* AddLongValueRow(int nSize, quint32* pPointer);
    quint32 PlaceRow(const char* pData, int nSize, quint16 nFlags);

    CJetWriterImage& m_image;
    const CJetTableDef& m_table;
    const CJetWriterDefinition& m_definition;
    const quint32 m_nDefinitionPage;
    CJetTableLayout& m_layout;

    quint32 m_nDataPage = 0; // 0 until the first data page is open
    quint32 m_nLongValuePage = 0;
    QByteArray m_row; // the row being built, reused
    QList<CVarValue> m_varValues; // by variable-column index, reused
};
