/*
 * Builds the JSON text of a card database by hand and reads four tables in turn: Properties,
 * Entries, Attachments and Cards. One forward-only recordset serves all four, and it is opened,
 * walked to EOF and closed before the next table is opened. Small helpers turn each field value
 * into a JSON literal: a quoted string, a bare number, a UTC-style date string or null. Properties
 * keep only the first row of each name. Cards carry only the byte size and SHA-256 of the rich
 * text and the length of the plain text, not the text itself.
 */
#include "app/cli/CCliDump.h"

#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/jet/CDbError.h"
#include "database/jet/OleDate.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// Example: "a\"b" becomes the compact document ["a\"b"], and mid(1, size - 2) drops the leading
// '[' and trailing ']', leaving the quoted, escaped string.
QByteArray JsonString(const QString& str)
{
    // QJsonDocument escapes exactly as JSON wants; strip the array brackets around the one value.
    const QByteArray doc = QJsonDocument(QJsonArray {QJsonValue(str)}).toJson(QJsonDocument::Compact);
    return doc.mid(1, doc.size() - 2);
}

// A null value, or one with no text form, becomes the literal null rather than an empty string.
QByteArray TextOrNull(const CDbVariant& value)
{
    QString str;
    if (value.IsNull() || !value.ToText(str))
        return "null"_ba;
    return JsonString(str);
}

// Integers are written bare. Other numbers use the text ToText gives them. Anything else goes
// through TextOrNull as a string or null.
QByteArray NumberOrText(const CDbVariant& value)
{
    if (value.IsNull())
        return "null"_ba;
    if (value.IsInteger())
        return QByteArray::number(value.IntegerValue());
    if (value.IsNumber()) {
        QString str;
        value.ToText(str);
        return str.toLatin1();
    }
    return TextOrNull(value);
}

// The stored value is a date serial that OleDate turns into a QDateTime. The Z is a literal in the
// format. Any failed step gives null.
QByteArray DateOrNull(const CDbVariant& value)
{
    double dDate = 0;
    QDateTime dt;
    if (value.IsNull() || !value.ToDate(dDate) || !OleDate::ToDateTime(dDate, dt))
        return "null"_ba;
    return JsonString(dt.toString(u"yyyy-MM-ddTHH:mm:ssZ"_s));
}

// Names are compared without case, so a catalog entry "properties" still counts as the Properties
// table.
bool HasTable(CDbConnection& connection, const QString& strName)
{
    const QStringList names = connection.Catalog().TableNames();
    for (const QString& str : names) {
        if (str.compare(strName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QByteArray CCliDump::Dump(CDbConnection& connection)
{
    QByteArray out = "{\n\"properties\": "_ba;
    CDbRecordset rs;
    connection.File().Refresh();
    // Only Properties is checked for. The other three tables are opened unchecked, so a missing
    // one ends Dump with CDbError instead of a null member.
    if (!HasTable(connection, u"Properties"_s)) {
        out += "null";
    } else {
        rs.Open(u"Properties"_s, connection, CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Table);
        // The field handles are taken once, and Value() is read again after each MoveNext to get
        // the current row.
        CDbField field = rs.Field(u"Field"_s);
        CDbField value = rs.Field(u"Value"_s);
        // Example: rows A=1, B=2, A=3 give {"A": "1", "B": "2"}. seen is a list, so each lookup is
        // linear in the names already kept.
        QStringList seen;
        QByteArray members;
        while (!rs.IsEOF()) {
            QString strName;
            field.Value().ToText(strName);
            // The first row of a name is the one a lookup by name finds.
            if (!seen.contains(strName)) {
                seen.append(strName);
                if (!members.isEmpty())
                    members += ",\n";
                members += "  " + JsonString(strName) + ": " + TextOrNull(value.Value());
            }
            rs.MoveNext();
        }
        rs.Close();
        // No properties gives "{\n}". Otherwise the closing brace goes on its own line.
        out += "{\n" + members + (members.isEmpty() ? "}" : "\n}");
    }

    out += ",\n\"entries\": [";
    rs.Open(u"Entries"_s, connection, CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Table);
    {
        CDbField id = rs.Field(u"UId"_s);
        CDbField folderId = rs.Field(u"FolderId"_s);
        CDbField position = rs.Field(u"Position"_s);
        CDbField title = rs.Field(u"Title"_s);
        CDbField type = rs.Field(u"Type"_s);
        CDbField changedAt = rs.Field(u"ChangedAt"_s);
        CDbField changedBy = rs.Field(u"ChangedBy"_s);
        bool bFirst = true;
        while (!rs.IsEOF()) {
            // The comma goes before every object but the first, so an empty table gives "[\n]".
            out += bFirst ? "\n  " : ",\n  ";
            bFirst = false;
            out += "{\"id\": " + TextOrNull(id.Value()) + ", \"folderId\": " + TextOrNull(folderId.Value())
                + ", \"position\": " + NumberOrText(position.Value()) + ", \"title\": " + TextOrNull(title.Value())
                + ", \"type\": " + TextOrNull(type.Value()) + ", \"changedAt\": " + DateOrNull(changedAt.Value())
                + ", \"changedBy\": " + TextOrNull(changedBy.Value()) + "}";
            rs.MoveNext();
        }
    }
    rs.Close();

    out += "\n],\n\"attachments\": [";
    rs.Open(u"Attachments"_s, connection, CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Table);
    {
        CDbField id = rs.Field(u"UId"_s);
        CDbField entryId = rs.Field(u"EntryId"_s);
        CDbField position = rs.Field(u"Position"_s);
        CDbField pathName = rs.Field(u"PathName"_s);
        CDbField changedAt = rs.Field(u"ChangedAt"_s);
        CDbField changedBy = rs.Field(u"ChangedBy"_s);
        bool bFirst = true;
        while (!rs.IsEOF()) {
            out += bFirst ? "\n  " : ",\n  ";
            bFirst = false;
            out += "{\"id\": " + TextOrNull(id.Value()) + ", \"entryId\": " + TextOrNull(entryId.Value())
                + ", \"position\": " + NumberOrText(position.Value()) + ", \"pathName\": "
                + TextOrNull(pathName.Value()) + ", \"changedAt\": " + DateOrNull(changedAt.Value())
                + ", \"changedBy\": " + TextOrNull(changedBy.Value()) + "}";
            rs.MoveNext();
        }
    }
    rs.Close();

    out += "\n],\n\"cards\": [";
    rs.Open(u"Cards"_s, connection, CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Table);
    {
        CDbField cardId = rs.Field(u"CardId"_s);
        CDbField richText = rs.Field(u"RichText"_s);
        CDbField plainText = rs.Field(u"PlainText"_s);
        bool bFirst = true;
        while (!rs.IsEOF()) {
            out += bFirst ? "\n  " : ",\n  ";
            bFirst = false;
            const CDbVariant rtf = richText.Value();
            const CDbVariant plain = plainText.Value();
            // A null rich text leaves both size and hash as null.
            QByteArray size = "null"_ba;
            QByteArray sha = "null"_ba;
            if (!rtf.IsNull()) {
                // Binary data is hashed as stored. Text is encoded as UTF-8 first, so richTextSize
                // counts bytes, not characters.
                const QByteArray bytes =
                    rtf.Type() == CDbVariant::EType::Binary ? rtf.BinaryValue() : rtf.TextValue().toUtf8();
                size = QByteArray::number(bytes.size());
                // The hex digest needs no JSON escaping, so it is quoted by hand.
                sha = '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '"';
            }
            QString strPlain;
            // The length is QString::size(), counted in UTF-16 code units.
            const QByteArray plainLength =
                plain.IsNull() || !plain.ToText(strPlain) ? "null"_ba : QByteArray::number(strPlain.size());
            out += "{\"cardId\": " + TextOrNull(cardId.Value()) + ", \"richTextSize\": " + size
                + ", \"richTextSha256\": " + sha + ", \"plainTextLength\": " + plainLength + "}";
            rs.MoveNext();
        }
    }
    rs.Close();
    out += "\n]\n}\n";
    return out;
}
