#pragma once

#include <cmath>
#include <limits>

// A date and time as the database stores it: an OLE automation date (days since 1899-12-30, the fraction
// being the time of day) with a validity status. NULL and unreadable values are invalid. The status is
// kept in the value itself (NaN when invalid): one of these sits in every entry and attachment.
struct COleDateTime
{
    enum class EStatus { Valid, Invalid };

    double m_dt = std::numeric_limits<double>::quiet_NaN();

    EStatus GetStatus() const { return IsValid() ? EStatus::Valid : EStatus::Invalid; }
    bool IsValid() const { return !std::isnan(m_dt); }
    static COleDateTime Valid(double dt) { return {std::isnan(dt) ? 0.0 : dt}; }
};
