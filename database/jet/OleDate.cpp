/*
 * Converts between OLE date doubles and UTC QDateTime, treating the fraction as the time of day
 * whatever the sign.
 */
#include "database/jet/OleDate.h"

#include <QTimeZone>

#include <cmath>

namespace OleDate {

namespace {
// Beyond this the value is no date a database could mean (the range of the variant date type).
constexpr double MaxDays = 2958465.0; // 9999-12-31
constexpr double MinDays = -657434.0; // 0100-01-01
} // namespace

bool ToDateTime(double dDate, QDateTime& dtOut)
{
    if (!std::isfinite(dDate) || dDate > MaxDays + 1 || dDate < MinDays - 1)
        return false;
    double dDays = std::trunc(dDate);
    // The fraction is taken without its sign: -1.25 gives day -1 and 0.25 * 86400 = 21600 seconds,
    // which is 06:00 on 1899-12-29.
    qint64 nSeconds = std::llround(std::fabs(dDate - dDays) * 86400.0);
    // Rounding can reach a whole day: 1.9999999 gives 86400 seconds, which carries into the day
    // count as day 2 at 00:00.
    if (nSeconds >= 86400) {
        nSeconds -= 86400;
        dDays += dDate < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(dDays));
    dtOut = QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(nSeconds)), QTimeZone::utc());
    return dtOut.isValid();
}

double FromDateTime(const QDateTime& dt)
{
    const QDateTime utc = dt.toUTC();
    const qint64 nDays = QDate(1899, 12, 30).daysTo(utc.date());
    const double dTime = utc.time().msecsSinceStartOfDay() / 86400000.0;
    // Mirrors ToDateTime: 1899-12-29 06:00 is -1 days plus 0.25, so -1.25.
    return nDays >= 0 ? double(nDays) + dTime : double(nDays) - dTime;
}

} // namespace OleDate
