/*
 * Turns stored values into display text: an OleDate change time held as UTC becomes local date and
 * time text in the current locale, and sizes and counts get the locale's digit grouping through
 * CNumberFormat. Nothing is cached; each call reads the locale and the time zone again.
 */
#include "properties/core/DisplayFormat.h"

#include "database/CEntry.h"
#include "database/jet/OleDate.h"
#include "properties/core/CNumberFormat.h"
#include "resources/CStringTable.h"

#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace DisplayFormat {

namespace {

QString ShortDateFormat(const QLocale& locale)
{
    // Short dates name the year in full, as desktop settings do by default.
    QString strFormat = locale.dateFormat(QLocale::ShortFormat);
    // Only a two-digit year is widened ("dd.MM.yy" -> "dd.MM.yyyy"); the check keeps an existing
    // "yyyy" from becoming "yyyyyy".
    if (!strFormat.contains(u"yyyy"_s))
        strFormat.replace(u"yy"_s, u"yyyy"_s);
    return strFormat;
}

QString TimeWithSecondsFormat(const QLocale& locale)
{
    QString strFormat = locale.timeFormat(QLocale::ShortFormat);
    // Without seconds, ":ss" goes right after the minutes ("HH:mm" -> "HH:mm:ss"); a pattern
    // lacking "mm" falls back to the long format with its zone letter 't' removed.
    if (!strFormat.contains(u's')) {
        const qsizetype nMinutes = strFormat.indexOf(u"mm"_s);
        if (nMinutes >= 0)
            strFormat.insert(nMinutes + 2, u":ss"_s);
        else
            strFormat = locale.timeFormat(QLocale::LongFormat).remove(u't').trimmed();
    }
    return strFormat;
}

} // namespace

bool FormatChangedAt(double dUtc, QString& strOut)
{
    QDateTime utc;
    if (!OleDate::ToDateTime(dUtc, utc))
        return false;
    // The rules of the local time zone as they applied on that date, daylight saving included.
    const QDateTime local = utc.toTimeZone(QTimeZone::systemTimeZone());
    QDateTime roundTrip;
    // The local value must map back to exactly the same UTC; otherwise the invalid-date text is
    // shown and true is still returned, so the row stays.
    if (!local.isValid() || !OleDate::ToDateTime(OleDate::FromDateTime(local.toTimeZone(QTimeZone::utc())), roundTrip)
        || roundTrip != utc) {
        strOut = CStringTable::LoadString(152);
        return true;
    }
    const QLocale locale = CNumberFormat::CurrentLocale();
    const QDate date = local.date();
    const QTime time = local.time();
    // The day compared here marks a time-only value and midnight a date-only one; a value matching
    // both shows the time.
    if (date == QDate(1899, 12, 30))
        strOut = locale.toString(time, TimeWithSecondsFormat(locale));
    else if (time == QTime(0, 0))
        strOut = locale.toString(date, ShortDateFormat(locale));
    else
        strOut = locale.toString(date, ShortDateFormat(locale)) + u' '
            + locale.toString(time, TimeWithSecondsFormat(locale));
    return true;
}

bool FormatChangedAt(const CEntry& entry, QString& strOut)
{
    if (!entry.m_dtChangedAt.IsValid())
        return false;
    return FormatChangedAt(entry.m_dtChangedAt.m_dt, strOut);
}

QString FileSizeText(quint64 nBytes)
{
    QString str;
    // The shift divides by 1024 and drops the rest: 1048575 bytes -> "1023 KB", and anything under
    // 1024 bytes -> "0 KB".
    CNumberFormat().Format(nBytes >> 10, str);
    return str + u" KB"_s;
}

QString CountText(qint64 nCount)
{
    QString str;
    if (nCount < 0) {
        // The magnitude is grouped and the sign put back: -1500 -> "-1.500" in a German locale.
        CNumberFormat().Format(quint64(-nCount), str);
        return u'-' + str;
    }
    CNumberFormat().Format(quint64(nCount), str);
    return str;
}

} // namespace DisplayFormat
