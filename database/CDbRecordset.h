#pragma once

#include "database/CDbStatement.h"
#include "database/jet/CDbVariant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CDbConnection;
class CDbRecordset;
class CJetLike;
class CJetRowCursor;

// One field of the current row of a recordset. Valid while the recordset stays on that row.
class CDbField
{
public:
    const QString& Name() const;
    CDbVariant Value() const;
    // Byte length of a long binary value (for other values: their stored length); -1 for NULL.
    qint64 ActualSize() const;
    // The next nBytes of a long value, continuing where the previous chunk of this row ended.
    CDbVariant GetChunk(qint64 nBytes) const;

private:
    friend class CDbRecordset;
    CDbField(CDbRecordset* pRecordset, int nIndex)
        : m_pRecordset(pRecordset)
        , m_nIndex(nIndex)
    { }
    CDbRecordset* m_pRecordset;
    int m_nIndex; // into the recordset's field list
};

// The rows of a table or of a statement, read forward. After Open the recordset stands on the first
// row, or at its end. Every failure throws CDbError.
class CDbRecordset
{
public:
    enum class ECursorType { ForwardOnly, Static };
    enum class ECommandType { Table, Text };

    CDbRecordset();
    ~CDbRecordset();
    CDbRecordset(const CDbRecordset&) = delete;
    CDbRecordset& operator=(const CDbRecordset&) = delete;

    void Open(const QString& strSource, CDbConnection& connection, ECursorType cursor = ECursorType::ForwardOnly,
              ECommandType command = ECommandType::Text);
    bool IsOpen() const { return m_pCursor != nullptr; }
    bool IsEOF() const;
    void MoveNext();
    void Close();

    // Throws ItemNotFound when the recordset has no field of that name (compared without regard to case).
    CDbField Field(const QString& strName);
    // The number of rows the table says it holds; only a hint for sizing (it can be stale or absurd).
    qsizetype RowCountHint() const;
    int FieldCount() const { return int(m_fields.size()); }
    CDbField Field(int nIndex);

private:
    friend class CDbField;
    struct CFieldInfo
    {
        QString strName;
        int nColumn = -1; // in the table definition
    };
    struct CCondition
    {
        int nColumn = -1;
        bool bLike = false;
        QString strLiteral;
        std::shared_ptr<CJetLike> pLike;
    };

    void CheckRow() const;
    bool RowMatches() const;
    void SeekMatch();

    std::unique_ptr<CJetRowCursor> m_pCursor;
    QList<CFieldInfo> m_fields;
    QList<CCondition> m_conditions;
    bool m_bEOF = true;
    // GetChunk's position inside long values of the current row, by field index.
    mutable QHash<int, qint64> m_chunkOffsets;
    mutable QHash<int, QByteArray> m_chunkValues;
};
