#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

class CJetWriter;

// Reads the JSON description of a database that zettra-mkdb turns into a file:
//
//   {"password": "x", "created": 39448.5, "databaseKey": 0,
//    "tables": [{"name": "Cards",
//                "columns": [{"name": "Title", "type": "text", "size": 100}, ...],
//                "rows": [["first", ...], ...],
//                "deletedRows": [3], "overflowRows": [5]}]}
//
// Column types: text memo long integer byte boolean currency single double datetime binary ole guid
// numeric. "size" is the maximum length in bytes, as in CJetColumnDef (text: two per character, so 510
// for 255 characters); numeric takes "precision" and "scale"; text and memo take "compressed": false to
// store every value as UCS-2.
// Values: null is NULL; numbers; strings (datetime "2008-01-01T12:00:00Z", UTC when no zone is given,
// or a number as OLE date; guid "{...}"; currency and numeric as decimal strings); text, memo, binary
// and ole also {"file": "path relative to the description"}; binary and ole also {"hex": "..."}.
class CJetWriterJson
{
public:
    static bool Load(const QString& strPath, CJetWriter* pWriter, QString* pError);
    static bool Parse(const QByteArray& json, const QDir& baseDir, CJetWriter* pWriter, QString* pError);
};
