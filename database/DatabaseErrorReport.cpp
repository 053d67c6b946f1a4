/*
 * Builds the texts of the two error reports and shows each in a stop box. The Report functions
 * only pass the Format result to the box, so the same text can be built without showing anything.
 */
#include "database/DatabaseErrorReport.h"

#include "database/CMessageBox.h"
#include "database/jet/CDbError.h"
#include "resources/CStringTable.h"

using namespace Qt::StringLiterals;

QString FormatDatabaseError(const CDbError& error, const QString& strLocation)
{
    // The code is padded to eight upper-case hex digits, so 0xE shows as 0x0000000E.
    return error.Source() + u"\r\n"_s + error.Description() + u"\r\n"_s + error.SystemMessage() + u"\r\n"_s + u"0x"_s
        + u"%1"_s.arg(error.Code(), 8, 16, QLatin1Char('0')).toUpper() + u"\r\n"_s + u"Location: "_s + strLocation;
}

void ReportDatabaseError(const CDbError& error, const QString& strLocation)
{
    CMessageBox::Show(FormatDatabaseError(error, strLocation), CMessageBox::EIcon::Stop, CMessageBox::EButtons::Ok);
}

QString FormatUnknownError(const QString& strLocation)
{
    return CStringTable::LoadString(112) + u"\r\n"_s + u"Location: "_s + strLocation;
}

void ReportUnknownError(const QString& strLocation)
{
    CMessageBox::Show(FormatUnknownError(strLocation), CMessageBox::EIcon::Stop, CMessageBox::EButtons::Ok);
}
