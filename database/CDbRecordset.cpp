/*
 * Turns a parsed statement into a forward-only row scan. Open resolves the selected and filtered
 * columns against the table, builds a cursor and moves to the first matching row. SeekMatch
 * advances the cursor until RowMatches accepts a row, or sets EOF; MoveNext repeats it. CDbField
 * reads through the recordset's cursor and field list, so its values follow the current row.
 * GetChunk keeps per-row state that every move discards.
 */
#include "database/CDbRecordset.h"

#include "database/CDbConnection.h"
#include "database/CJetLike.h"
#include "database/jet/CDbError.h"
#include "database/jet/CJetRowCursor.h"
#include "database/jet/CJetTable.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

using namespace Qt::StringLiterals;

CDbRecordset::CDbRecordset() = default;
CDbRecordset::~CDbRecordset() = default;

void CDbRecordset::Open(const QString& strSource, CDbConnection& connection, ECursorType cursor, ECommandType command)
{
    Q_UNUSED(cursor); // rows are only ever read forward; a static cursor reads the same rows
    Close();
    // Table mode takes strSource as a bare table name; otherwise it must parse as a SELECT, and a
    // syntax error throws while the recordset is already closed.
    const CDbStatement statement =
        command == ECommandType::Table ? CDbStatement::ForTable(strSource) : CDbStatement::Parse(strSource);

    CJetFile& file = connection.File();
    // See what other programs wrote since the last read.
    file.Refresh();
    std::shared_ptr<const CJetTable> pTable = connection.Catalog().Table(statement.Table());

    // Resolves a name to its index in the table definition, throwing ItemNotFound with both table
    // and column name; used for selected and filtered columns alike.
    auto columnOf = [&](const QString& strName) {
        const int nColumn = pTable->FindColumn(strName);
        if (nColumn < 0) {
            throw CDbError(DbCode::ItemNotFound,
                           CStringTable::LoadString(EngineTextId::NoSuchColumn).arg(pTable->Name(), strName));
        }
        return nColumn;
    };

    // Each field keeps the table's spelling of its name and its column index; with * the fields
    // follow the table's column order.
    QList<CFieldInfo> fields;
    if (statement.AllColumns()) {
        for (qsizetype i = 0; i < pTable->Columns().size(); ++i)
            fields.append({pTable->Columns()[i].strName, int(i)});
    } else {
        for (const QString& strName : statement.Columns()) {
            const int nColumn = columnOf(strName);
            fields.append({pTable->Columns()[nColumn].strName, nColumn});
        }
    }
    QList<CCondition> conditions;
    for (const auto& condition : statement.Conditions()) {
        CCondition c;
        c.nColumn = columnOf(condition.strColumn);
        c.bLike = condition.op == CDbStatement::CCondition::EOperator::Like;
        c.strLiteral = condition.strLiteral;
        if (c.bLike)
            c.pLike = std::make_shared<CJetLike>(condition.strLiteral);
        conditions.append(c);
    }

    // Members change only after every name has resolved, so a failure above leaves the recordset
    // in the closed state from the earlier Close.
    m_pCursor = std::make_unique<CJetRowCursor>(file, pTable);
    m_fields = std::move(fields);
    m_conditions = std::move(conditions);
    m_bEOF = false;
    // If reading toward the first match throws, Close drops the cursor so IsOpen reports false
    // instead of leaving a half-positioned recordset.
    try {
        SeekMatch();
    } catch (...) {
        Close();
        throw;
    }
}

void CDbRecordset::SeekMatch()
{
    // Chunk positions belong to the row being left; clearing them makes GetChunk start at byte 0
    // on the next row.
    m_chunkOffsets.clear();
    m_chunkValues.clear();
    while (m_pCursor->Next()) {
        if (RowMatches())
            return;
    }
    m_bEOF = true;
}

bool CDbRecordset::RowMatches() const
{
    // No WHERE clause: every row matches.
    if (m_conditions.isEmpty())
        return true;
    // Conditions joined by OR mostly ask about one column (a search for several terms); its value,
    // possibly a long text, is read once per row.
    int nColumn = -1;
    bool bHasText = false;
    QString strValue;
    for (const auto& condition : m_conditions) {
        // The value is fetched only when the column differs from the previous condition's: for A
        // LIKE x OR A LIKE y OR B = z, A is read once and B once, while conditions alternating
        // between columns read again each time.
        if (condition.nColumn != nColumn) {
            nColumn = condition.nColumn;
            strValue.clear();
            bHasText = m_pCursor->Value(nColumn).ToText(strValue);
        }
        if (!bHasText)
            continue; // NULL, or a value without text form, matches nothing
        // Equality is an exact, case-sensitive comparison of the text form; LIKE defers to the
        // pattern object.
        if (condition.bLike ? condition.pLike->Match(strValue) : strValue == condition.strLiteral)
            return true;
    }
    return false;
}

bool CDbRecordset::IsEOF() const
{
    // A closed recordset throws here rather than reporting end of rows.
    if (!m_pCursor)
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::RecordsetClosed));
    return m_bEOF;
}

void CDbRecordset::MoveNext()
{
    CheckRow();
    SeekMatch();
}

void CDbRecordset::Close()
{
    m_pCursor.reset();
    m_fields.clear();
    m_conditions.clear();
    m_chunkOffsets.clear();
    m_chunkValues.clear();
    m_bEOF = true;
}

void CDbRecordset::CheckRow() const
{
    if (!m_pCursor)
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::RecordsetClosed));
    if (m_bEOF)
        throw CDbError(DbCode::NoCurrentRecord, CStringTable::LoadString(EngineTextId::NoCurrentRow));
}

CDbField CDbRecordset::Field(const QString& strName)
{
    if (!m_pCursor)
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::RecordsetClosed));
    // Linear search; with duplicate names the first field in the list wins.
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].strName.compare(strName, Qt::CaseInsensitive) == 0)
            return CDbField(this, int(i));
    }
    throw CDbError(DbCode::ItemNotFound, CStringTable::LoadString(EngineTextId::NoSuchField).arg(strName));
}

CDbField CDbRecordset::Field(int nIndex)
{
    if (!m_pCursor)
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::RecordsetClosed));
    if (nIndex < 0 || nIndex >= m_fields.size())
        throw CDbError(DbCode::ItemNotFound, CStringTable::LoadString(EngineTextId::NoSuchFieldNumber).arg(nIndex));
    return CDbField(this, nIndex);
}

const QString& CDbField::Name() const
{
    return m_pRecordset->m_fields[m_nIndex].strName;
}

CDbVariant CDbField::Value() const
{
    m_pRecordset->CheckRow();
    return m_pRecordset->m_pCursor->Value(m_pRecordset->m_fields[m_nIndex].nColumn);
}

qint64 CDbField::ActualSize() const
{
    m_pRecordset->CheckRow();
    return m_pRecordset->m_pCursor->ActualSize(m_pRecordset->m_fields[m_nIndex].nColumn);
}

CDbVariant CDbField::GetChunk(qint64 nBytes) const
{
    m_pRecordset->CheckRow();
    // A request of 0 bytes returns an empty chunk and leaves the position where it was.
    if (nBytes < 0)
        throw CDbError(DbCode::InvalidArgument, CStringTable::LoadString(EngineTextId::NegativeChunk));
    auto& values = m_pRecordset->m_chunkValues;
    // The first GetChunk for this field on this row captures the whole value; later calls slice
    // that copy. A NULL value caches nothing, so every call returns NULL again.
    if (!values.contains(m_nIndex)) {
        const CDbVariant value = Value();
        if (value.IsNull())
            return value;
        QByteArray bytes;
        if (value.Type() == CDbVariant::EType::Binary) {
            bytes = value.BinaryValue();
        } else {
            QString strText;
            if (!value.ToText(strText))
                throw CDbError(DbCode::TypeMismatch, CStringTable::LoadString(EngineTextId::NoLongValue).arg(Name()));
            // Text is served as its UTF-16 code units in host byte order, two bytes per character:
            // "ab" gives 4 bytes.
            bytes = QByteArray(reinterpret_cast<const char*>(strText.utf16()), strText.size() * 2);
        }
        values.insert(m_nIndex, bytes);
        m_pRecordset->m_chunkOffsets.insert(m_nIndex, 0);
    }
    const QByteArray& bytes = values[m_nIndex];
    qint64& nOffset = m_pRecordset->m_chunkOffsets[m_nIndex];
    // Example: a 10-byte value asked for 4 bytes at a time yields chunks of 4, 4 and 2, then empty
    // chunks once the offset reaches the end.
    const qint64 nTake = std::min(nBytes, qint64(bytes.size()) - nOffset);
    // A request covering the whole value from its start returns the cached array itself, without
    // calling mid.
    const QByteArray chunk = nOffset == 0 && nTake == bytes.size() ? bytes : bytes.mid(nOffset, nTake);
    nOffset += nTake;
    return CDbVariant::FromBinary(chunk);
}

qsizetype CDbRecordset::RowCountHint() const
{
    // A closed recordset hints zero rows.
    if (!m_pCursor)
        return 0;
    // A damaged count must not make anyone reserve gigabytes.
    return qsizetype(std::min<quint32>(m_pCursor->Table().RowCountHint(), 1u << 22));
}
