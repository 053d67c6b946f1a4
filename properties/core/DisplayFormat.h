#pragma once

#include <QString>

class CEntry;

// Shared rules for showing values. Each call reads the locale and the time-zone rules afresh.
namespace DisplayFormat {

// The entry's change time (stored as UTC) in local time: the locale's short date with a four-digit year,
// a blank and the time with seconds ("02.02.2008 14:35:07"); midnight shows the date alone, a time on
// 1899-12-30 the time alone; "DateTime ungültig" when the local value is no valid date. False (strOut
// untouched) when the entry has no valid change time.
bool FormatChangedAt(const CEntry& entry, QString& strOut);
bool FormatChangedAt(double dUtc, QString& strOut);

// A file size in whole kilobytes with grouping and " KB" ("1.023 KB").
QString FileSizeText(quint64 nBytes);

// A count with grouping ("1.000").
QString CountText(qint64 nCount);

} // namespace DisplayFormat
