#pragma once

#include <QDateTime>

// OLE automation dates: days since 1899-12-30 as a double. The integer part counts days (negative before
// the epoch); the fraction is always the time of day, also for negative dates (-1.25 is 1899-12-29 06:00).
namespace OleDate {

// The date and time, rounded to the second, as UTC; false for values no calendar date can hold.
bool ToDateTime(double dDate, QDateTime& dtOut);

double FromDateTime(const QDateTime& dt);

} // namespace OleDate
