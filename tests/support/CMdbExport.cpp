/*
 * Drives the mdbtools command-line programs and lines their output up with values read through the
 * program's own database classes. Export() runs mdb-export with fixed date and binary formats and
 * parses its CSV by hand. Format() renders a CDbVariant in that same text form, and Matches()
 * compares the two, with a tolerance for non-integer numbers. ReadTable() supplies the CDbVariant
 * rows to compare, and Tables() lists a file's tables through mdb-tables.
 */
#include "tests/support/CMdbExport.h"

#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/jet/OleDate.h"

#include <QProcess>
#include <QStandardPaths>

#include <cmath>

using namespace Qt::StringLiterals;

bool CMdbExport::Available()
{
    // Only mdb-export is looked for, although Tables() runs mdb-tables.
    return !QStandardPaths::findExecutable(u"mdb-export"_s).isEmpty();
}

QStringList CMdbExport::Tables(const QString& strPath)
{
    QProcess process;
    process.start(u"mdb-tables"_s, {u"-1"_s, strPath});
    // Waits up to 60 seconds, then splits whatever was printed; -1 puts one table name on each
    // line.
    process.waitForFinished(60000);
    QStringList tables = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& str : tables)
        str = str.trimmed();
    return tables;
}

QList<CMdbExport::CRow> CMdbExport::Export(const QString& strPath, const QString& strTable, QString* pError)
{
    QProcess process;
    // -T fixes dates to the form Format() produces, and -b hex prints binary columns as
    // hexadecimal.
    process.start(u"mdb-export"_s, {u"-T"_s, u"%Y-%m-%d %H:%M:%S"_s, u"-b"_s, u"hex"_s, strPath, strTable});
    // A five-minute timeout, a crash or a non-zero exit code all give an empty list, with stderr
    // as the reason.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (pError)
            *pError = QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    const QString strOut = QString::fromUtf8(process.readAllStandardOutput());

    // CSV with double quotes; quoted cells may hold line breaks and doubled quotes.
    QList<CRow> rows;
    CRow row;
    CCell cell;
    // bCellStarted records that the current cell has text or a quote, so a last line without a
    // newline still yields a row; a quoted empty cell counts as started.
    bool bInQuotes = false;
    bool bCellStarted = false;
    for (qsizetype i = 0; i < strOut.size(); ++i) {
        const QChar ch = strOut[i];
        if (bInQuotes) {
            if (ch == u'"') {
                // Inside quotes a doubled quote is one literal quote, and a single one ends the
                // quoted part, though the cell goes on until a comma or newline.
                if (i + 1 < strOut.size() && strOut[i + 1] == u'"') {
                    cell.strText += u'"';
                    ++i;
                } else {
                    bInQuotes = false;
                }
            } else {
                cell.strText += ch;
            }
        } else if (ch == u'"') {
            bInQuotes = true;
            cell.bQuoted = true;
            bCellStarted = true;
        } else if (ch == u',') {
            row.append(cell);
            cell = {};
            bCellStarted = false;
        } else if (ch == u'\n') {
            // A newline closes both the cell and the row; carriage returns outside quotes are
            // dropped, so CRLF parses like LF. Example: a,"b""c" followed by CRLF gives one row
            // with cells a and b"c, the second marked quoted.
            row.append(cell);
            rows.append(row);
            row.clear();
            cell = {};
            bCellStarted = false;
        } else if (ch != u'\r') {
            cell.strText += ch;
            bCellStarted = true;
        }
    }
    // Output that ends in a newline leaves nothing pending here, so no empty trailing row is
    // added.
    if (bCellStarted || !row.isEmpty()) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}

QString CMdbExport::Format(const CDbVariant& value)
{
    using T = CDbVariant::EType;
    switch (value.Type()) {
    case T::Null:
        return QString();
    case T::Boolean:
        return value.IntegerValue() ? u"1"_s : u"0"_s;
    case T::Binary:
        return QString::fromLatin1(value.BinaryValue().toHex().toUpper());
    case T::Date: {
        QDateTime dt;
        // The double is converted through OleDate; a value that does not convert prints as empty.
        if (!OleDate::ToDateTime(value.DoubleValue(), dt))
            return QString();
        return dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    case T::Guid: {
        // mdbtools writes the last two groups of a GUID together, and with "-b hex" the text as hex.
        QString strGuid = value.TextValue();
        // A braced 38-character GUID has its fourth hyphen at index 24 ({ at 0, hyphens at 9, 14,
        // 19, 24); removing it joins the last two groups. Each character is then hex-encoded as
        // with -b hex.
        if (strGuid.size() == 38)
            strGuid.remove(24, 1);
        return QString::fromLatin1(strGuid.toLatin1().toHex().toUpper());
    }
    case T::Text: {
        QString str;
        const QString& strValue = value.TextValue();
        for (qsizetype i = 0; i < strValue.size(); ++i) {
            // Each valid surrogate pair becomes two question marks, one per UTF-16 unit; a lone
            // surrogate is kept as it is.
            if (strValue[i].isHighSurrogate() && i + 1 < strValue.size() && strValue[i + 1].isLowSurrogate()) {
                str += u"??"_s;
                ++i;
            } else {
                str += strValue[i];
            }
        }
        return str;
    }
    default: {
        QString str;
        value.ToText(str);
        return str;
    }
    }
}

bool CMdbExport::Matches(const CDbVariant& value, const CCell& cell, QString* pWhy)
{
    const QString strOurs = Format(value);
    bool bSame = strOurs == cell.strText;
    // Only non-integer numbers get the tolerance: relative 1e-6, or absolute 1e-6 below magnitude
    // 1. Example: 3.1415926 and 3.141593 differ by 4e-7, under 3.14e-6, so they match.
    if (!bSame && value.IsNumber() && !value.IsInteger()) {
        // Floating and scaled numbers: mdbtools prints its own number of digits.
        bool bOk1 = false;
        bool bOk2 = false;
        const double d1 = strOurs.toDouble(&bOk1);
        const double d2 = cell.strText.toDouble(&bOk2);
        bSame = bOk1 && bOk2 && std::fabs(d1 - d2) <= 1e-6 * std::max(1.0, std::fabs(d1));
    }
    if (!bSame && pWhy)
        *pWhy = u"ours '%1', mdb-export '%2'"_s.arg(strOurs.left(200), cell.strText.left(200));
    return bSame;
}

QList<QList<CDbVariant>> CMdbExport::ReadTable(CDbConnection& connection, const QString& strTable)
{
    QList<QList<CDbVariant>> rows;
    CDbRecordset rs;
    // Forward-only: each record's fields are read in field order before moving to the next record.
    rs.Open(strTable, connection, CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Table);
    while (!rs.IsEOF()) {
        QList<CDbVariant> row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row.append(rs.Field(i).Value());
        rows.append(row);
        rs.MoveNext();
    }
    return rows;
}
