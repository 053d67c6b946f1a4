/*
 * Reads a JSON description of a test database into a CJetWriter. Load() reads the file and hands
 * its bytes to Parse(). Parse() sets the writer options from the top-level keys, then lets one
 * CParser turn each element of "tables" into a CJetTableDef with columns, typed row values and
 * deleted or overflow row lists. The parser stops at the first problem and keeps its message in
 * m_strError, prefixed by a path such as tables[0].rows[2][1]. Paths given by "file" are resolved
 * against the parser's base directory.
 */
#include "tools/jetwriter/CJetWriterJson.h"

#include "tools/jetwriter/CJetWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct CTypeName
{
    QLatin1StringView strName;
    EJetType type;
};

// Matched case-sensitively and exactly, so "Text" is an unknown type.
constexpr CTypeName s_types[] = {
    {"text"_L1, EJetType::Text},         {"memo"_L1, EJetType::Memo},       {"long"_L1, EJetType::Long},
    {"integer"_L1, EJetType::Integer},   {"byte"_L1, EJetType::Byte},       {"boolean"_L1, EJetType::Boolean},
    {"currency"_L1, EJetType::Currency}, {"single"_L1, EJetType::Single},   {"double"_L1, EJetType::Double},
    {"datetime"_L1, EJetType::DateTime}, {"binary"_L1, EJetType::Binary},   {"ole"_L1, EJetType::OLE},
    {"guid"_L1, EJetType::Guid},         {"numeric"_L1, EJetType::Numeric},
};

class CParser
{
public:
    explicit CParser(const QDir& baseDir)
        : m_baseDir(baseDir)
    { }

    bool Table(const QJsonObject& object, const QString& strWhere, CJetTableDef* pTable);

    QString m_strError;

private:
    bool Fail(const QString& strWhere, const QString& strReason)
    {
        m_strError = strWhere + u": "_s + strReason;
        return false;
    }
    bool Column(const QJsonValue& json, const QString& strWhere, CJetColumnDef* pColumn);
    bool Value(const CJetColumnDef& column, const QJsonValue& json, const QString& strWhere, QVariant* pValue);
    bool FileBytes(const QJsonObject& object, const QString& strWhere, QByteArray* pBytes);
    bool RowList(const QJsonValue& json, const QString& strWhere, QList<int>* pList);

    QDir m_baseDir;
};

bool CParser::Table(const QJsonObject& object, const QString& strWhere, CJetTableDef* pTable)
{
    pTable->strName = object.value("name"_L1).toString();
    if (pTable->strName.isEmpty())
        return Fail(strWhere, u"a table needs a \"name\""_s);
    // A missing or non-array "columns" reads as empty and is refused like an empty list.
    const QJsonArray columns = object.value("columns"_L1).toArray();
    if (columns.isEmpty())
        return Fail(strWhere, u"a table needs \"columns\""_s);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        CJetColumnDef column;
        if (!Column(columns[i], strWhere + u".columns[%1]"_s.arg(i), &column))
            return false;
        pTable->columns.append(column);
    }
    const QJsonValue rows = object.value("rows"_L1);
    if (!rows.isUndefined() && !rows.isArray())
        return Fail(strWhere, u"\"rows\" must be an array"_s);
    const QJsonArray rowArray = rows.toArray();
    for (qsizetype r = 0; r < rowArray.size(); ++r) {
        const QString strRow = strWhere + u".rows[%1]"_s.arg(r);
        // Each row must hold exactly one value per column, and each value is converted by the
        // column at the same position.
        const QJsonArray values = rowArray[r].toArray();
        if (!rowArray[r].isArray() || values.size() != pTable->columns.size())
            return Fail(strRow, u"a row must be an array of %1 values"_s.arg(pTable->columns.size()));
        CJetRow row;
        row.reserve(values.size());
        for (qsizetype c = 0; c < values.size(); ++c) {
            QVariant value;
            if (!Value(pTable->columns[c], values[c], strRow + u"[%1]"_s.arg(c), &value))
                return false;
            row.append(value);
        }
        pTable->rows.append(row);
    }
    // The deleted and overflow lists are read last, and their numbers are not checked against the
    // row count here.
    return RowList(object.value("deletedRows"_L1), strWhere + u".deletedRows"_s, &pTable->deletedRows)
        && RowList(object.value("overflowRows"_L1), strWhere + u".overflowRows"_s, &pTable->overflowRows);
}

bool CParser::RowList(const QJsonValue& json, const QString& strWhere, QList<int>* pList)
{
    if (json.isUndefined())
        return true;
    if (!json.isArray())
        return Fail(strWhere, u"must be an array of row numbers"_s);
    for (const QJsonValue& value : json.toArray()) {
        // Only whole numbers pass, so 2.0 is accepted and 2.5 refused.
        if (!value.isDouble() || value.toDouble() != std::trunc(value.toDouble()))
            return Fail(strWhere, u"must be an array of row numbers"_s);
        pList->append(value.toInt());
    }
    return true;
}

bool CParser::Column(const QJsonValue& json, const QString& strWhere, CJetColumnDef* pColumn)
{
    // A non-object entry reads as an empty object and fails on the missing name.
    const QJsonObject object = json.toObject();
    pColumn->strName = object.value("name"_L1).toString();
    if (pColumn->strName.isEmpty())
        return Fail(strWhere, u"a column needs a \"name\""_s);
    const QString strType = object.value("type"_L1).toString();
    bool bFound = false;
    // Type names are unique, so at most one entry matches.
    for (const CTypeName& type : s_types) {
        if (strType == type.strName) {
            pColumn->type = type.type;
            bFound = true;
        }
    }
    if (!bFound)
        return Fail(strWhere, u"unknown column type \"%1\""_s.arg(strType));
    // Missing keys fall back to the CJetColumnDef defaults. Size, precision and scale ranges are
    // checked later by CJetWriterDefinition::Init(), not here.
    pColumn->nSize = object.value("size"_L1).toInt(0);
    pColumn->nPrecision = object.value("precision"_L1).toInt(18);
    pColumn->nScale = object.value("scale"_L1).toInt(0);
    pColumn->bCompressedUnicode = object.value("compressed"_L1).toBool(true);
    return true;
}

bool CParser::FileBytes(const QJsonObject& object, const QString& strWhere, QByteArray* pBytes)
{
    // "file" wins when both keys are present. QDir::filePath() keeps an absolute path as it is and
    // puts a relative one under the base directory.
    if (object.contains("file"_L1)) {
        const QString strPath = m_baseDir.filePath(object.value("file"_L1).toString());
        QFile file(strPath);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(strWhere, u"cannot read %1: %2"_s.arg(strPath, file.errorString()));
        *pBytes = file.readAll();
        return true;
    }
    if (object.contains("hex"_L1)) {
        const QByteArray hex = object.value("hex"_L1).toString().toLatin1();
        const auto result = QByteArray::fromHex(hex);
        // fromHex() skips characters that are not hex digits, so comparing lengths catches them:
        // "ab cd " has six characters but gives only two bytes, and is refused.
        if (hex.size() % 2 != 0 || result.size() * 2 != hex.size())
            return Fail(strWhere, u"\"hex\" needs pairs of hex digits"_s);
        *pBytes = result;
        return true;
    }
    return Fail(strWhere, u"expected {\"file\": ...} or {\"hex\": ...}"_s);
}

bool CParser::Value(const CJetColumnDef& column, const QJsonValue& json, const QString& strWhere, QVariant* pValue)
{
    // JSON null becomes an invalid QVariant, which is NULL for every column type.
    if (json.isNull()) {
        *pValue = QVariant();
        return true;
    }
    auto wrong = [&] {
        return Fail(strWhere, u"this value does not suit a column of this type"_s);
    };
    switch (column.type) {
    case EJetType::Boolean:
        // Besides true and false, the numbers 0 and 1 are accepted; 0.5 is refused.
        if (json.isBool())
            *pValue = json.toBool();
        else if (json.isDouble() && (json.toDouble() == 0 || json.toDouble() == 1))
            *pValue = json.toDouble() == 1;
        else
            return wrong();
        return true;
    case EJetType::Byte:
    case EJetType::Integer:
    case EJetType::Long:
    case EJetType::Single:
    case EJetType::Double:
        // All integer and floating types are kept as doubles; whether a value fits the column is
        // not checked here.
        if (!json.isDouble())
            return wrong();
        *pValue = json.toDouble();
        return true;
    case EJetType::Currency:
        if (json.isDouble())
            *pValue = json.toDouble();
        else if (json.isString())
            *pValue = json.toString();
        else
            return wrong();
        return true;
    case EJetType::Numeric:
        // A number is formatted with the column's scale, so 1.5 in a scale-2 column becomes
        // "1.50"; a string passes unchanged.
        if (json.isDouble())
            *pValue = QString::number(json.toDouble(), 'f', column.nScale);
        else if (json.isString())
            *pValue = json.toString();
        else
            return wrong();
        return true;
    case EJetType::DateTime: {
        // A number is taken as an OLE date without conversion.
        if (json.isDouble()) {
            *pValue = json.toDouble();
            return true;
        }
        if (!json.isString())
            return wrong();
        QDateTime dt = QDateTime::fromString(json.toString(), Qt::ISODate);
        if (!dt.isValid())
            return Fail(strWhere, u"\"%1\" is not a date like 2008-01-01T12:00:00Z"_s.arg(json.toString()));
        // A string without a zone is read as UTC: "2008-01-01T12:00:00" keeps 12:00 and is marked
        // UTC, the same as with a trailing Z.
        if (dt.timeSpec() == Qt::LocalTime)
            dt.setTimeSpec(Qt::UTC);
        *pValue = dt;
        return true;
    }
    case EJetType::Guid: {
        // fromString() returns the null UUID when parsing fails, which looks the same as the
        // all-zero GUID. That value is therefore accepted only in its exact braced spelling.
        const QUuid uuid = QUuid::fromString(json.toString());
        if (!json.isString() || (uuid.isNull() && json.toString() != u"{00000000-0000-0000-0000-000000000000}"_s))
            return Fail(strWhere, u"expected a GUID like {01234567-89AB-CDEF-0123-456789ABCDEF}"_s);
        *pValue = uuid;
        return true;
    }
    case EJetType::Text:
    case EJetType::Memo:
        if (json.isString()) {
            *pValue = json.toString();
            return true;
        }
        // Text can also come from a file, decoded as UTF-8; {"hex": ...} is not accepted for text.
        if (json.isObject() && json.toObject().contains("file"_L1)) {
            QByteArray bytes;
            if (!FileBytes(json.toObject(), strWhere, &bytes))
                return false;
            *pValue = QString::fromUtf8(bytes);
            return true;
        }
        return wrong();
    case EJetType::Binary:
    case EJetType::OLE: {
        // Binary and OLE values must be given as {"file": ...} or {"hex": ...}.
        if (!json.isObject())
            return wrong();
        QByteArray bytes;
        if (!FileBytes(json.toObject(), strWhere, &bytes))
            return false;
        *pValue = bytes;
        return true;
    }
    }
    // Reached only for a type outside the enumerators, which Column() never yields.
    return wrong();
}

} // namespace

bool CJetWriterJson::Load(const QString& strPath, CJetWriter* pWriter, QString* pError)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (pError)
            *pError = u"cannot read %1: %2"_s.arg(strPath, file.errorString());
        return false;
    }
    // The JSON file's own directory becomes the base for relative "file" paths.
    return Parse(file.readAll(), QFileInfo(strPath).absoluteDir(), pWriter, pError);
}

bool CJetWriterJson::Parse(const QByteArray& json, const QDir& baseDir, CJetWriter* pWriter, QString* pError)
{
    auto fail = [&](const QString& strReason) {
        if (pError)
            *pError = strReason;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(u"JSON error at offset %1: %2"_s.arg(parseError.offset).arg(parseError.errorString()));
    if (!document.isObject())
        return fail(u"the description must be a JSON object"_s);
    const QJsonObject root = document.object();

    // Starting from the defaults means only the keys present change them; the version byte cannot
    // be set from JSON.
    CJetWriterOptions options;
    if (root.contains("password"_L1)) {
        if (!root.value("password"_L1).isString())
            return fail(u"\"password\" must be a string"_s);
        options.strPassword = root.value("password"_L1).toString();
    }
    if (root.contains("created"_L1)) {
        if (!root.value("created"_L1).isDouble())
            return fail(u"\"created\" must be an OLE date (a number)"_s);
        options.dtCreated = root.value("created"_L1).toDouble();
    }
    if (root.contains("databaseKey"_L1)) {
        const QJsonValue key = root.value("databaseKey"_L1);
        // A number must be a whole value from 0 to 4294967295. A string is parsed by toUInt() with
        // base 0, so "0x10" gives 16, and that result replaces the outcome of the number test.
        bool bOk = key.isDouble() && key.toDouble() >= 0 && key.toDouble() <= 4294967295.0
            && key.toDouble() == std::trunc(key.toDouble());
        quint32 nKey = bOk ? quint32(key.toDouble()) : 0;
        if (key.isString())
            nKey = key.toString().toUInt(&bOk, 0);
        if (!bOk)
            return fail(u"\"databaseKey\" must be a 32-bit unsigned number"_s);
        options.nDatabaseKey = nKey;
    }
    // Options are set before any table is read, so a failing table still leaves them, and every
    // earlier table, in the writer.
    pWriter->SetOptions(options);

    // Without "tables" the array is empty and parsing succeeds with no tables; a non-object entry
    // fails on its missing name.
    const QJsonArray tables = root.value("tables"_L1).toArray();
    CParser parser(baseDir);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        CJetTableDef table;
        if (!parser.Table(tables[i].toObject(), u"tables[%1]"_s.arg(i), &table))
            return fail(parser.m_strError);
        pWriter->AddTable(table);
    }
    return true;
}
