#pragma once

#include <QString>

class CDbError;

// The two reports of a failed database operation. Each names the location code of the operation that
// caught the failure; both show a stop box with an OK button and return when it is closed.

// Source, description, system message, code and location, one per line.
QString FormatDatabaseError(const CDbError& error, const QString& strLocation);
void ReportDatabaseError(const CDbError& error, const QString& strLocation);

// For every failure that is not a database error.
QString FormatUnknownError(const QString& strLocation);
void ReportUnknownError(const QString& strLocation);
