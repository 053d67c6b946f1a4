/*
 * Gives cards their type name and tree images from fixed resource ids. It fetches a card's rich
 * text from its row in Cards anew on each call. Database failures are reported here and turned
 * into false rather than passed to the caller.
 */
#include "database/CCard.h"

#include "database/CCardDatabase.h"
#include "database/CDbRecordset.h"
#include "database/CDbStatement.h"
#include "database/CWaitCursor.h"
#include "database/DatabaseErrorReport.h"
#include "database/jet/CDbError.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

using namespace Qt::StringLiterals;

bool CCard::GetTypeName(QString& strOut) const
{
    return CStringTable::LoadString(117, strOut);
}

int CCard::GetImage(bool bSelected, bool /*bExpanded*/) const
{
    return bSelected ? 11 : 10;
}

bool CCard::GetRichText(QByteArray& out) const
{
    // Texts of this size and more take long enough to read that the user should see it.
    constexpr qint64 WaitCursorFrom = 1048576;
    try {
        // A closed database goes through the same report as any other database error.
        if (!m_pDatabase || !m_pDatabase->m_pConnection)
            throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
        CDbRecordset rs;
        rs.Open(u"SELECT [RichText] FROM [Cards] WHERE [CardId]="_s + CDbStatement::Quote(m_strId),
                *m_pDatabase->m_pConnection, CDbRecordset::ECursorType::Static, CDbRecordset::ECommandType::Text);
        if (rs.IsEOF()) {
            rs.Close();
            return false;
        }
        CDbField field = rs.Field(u"RichText"_s);
        const qint64 nSize = field.ActualSize();
        // A field whose actual size is zero or less yields an empty text and still counts as
        // found.
        if (nSize <= 0) {
            out.clear();
        } else {
            // The wait cursor shows only from 1 MiB on. The whole field is read as one chunk of
            // its actual size, so the bytes come back unchanged.
            CWaitCursor wait(nSize >= WaitCursorFrom);
            const CDbVariant chunk = field.GetChunk(nSize);
            out = chunk.BinaryValue();
        }
        rs.Close();
        return true;
    } catch (const CDbError& error) {
        ReportDatabaseError(error, u"#0114"_s);
    } catch (const std::exception&) {
        ReportUnknownError(u"#0040"_s);
    }
    return false;
}
