// libFuzzer target: any file image must end in a database error or in values, never in a crash, a hang
// or unbounded memory.

#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/jet/CDbError.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const QByteArray image = QByteArray::fromRawData(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    CDbConnection connection;
    try {
        connection.OpenImage(image);
    } catch (const CDbError&) {
        return 0;
    }
    QStringList tables;
    try {
        tables = connection.Catalog().TableNames();
    } catch (const CDbError&) {
        return 0;
    }
    for (const QString& strTable : tables) {
        try {
            CDbRecordset rs;
            rs.Open(strTable, connection, CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Table);
            while (!rs.IsEOF()) {
                for (int i = 0; i < rs.FieldCount(); ++i) {
                    CDbField field = rs.Field(i);
                    const CDbVariant value = field.Value();
                    QString str;
                    value.ToText(str);
                    field.ActualSize();
                }
                rs.MoveNext();
            }
            if (rs.FieldCount() > 0) {
                // The statement path too, with a LIKE over the first column.
                const QString strColumn = rs.Field(0).Name();
                rs.Open(u"SELECT [%1] FROM [%2] WHERE [%1] LIKE '%a[_]%' OR [%1]='x'"_s.arg(strColumn, strTable),
                        connection);
                while (!rs.IsEOF())
                    rs.MoveNext();
            }
        } catch (const CDbError&) {
            // A damaged table is reported, and the others are still read.
        }
    }
    return 0;
}
