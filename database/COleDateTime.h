#pragma once

// A date and time as the database stores it: an OLE automation date (days since 1899-12-30, the fraction
// being the time of day) with a validity status. NULL and unreadable values are invalid.
struct COleDateTime
{
    enum class EStatus { Valid, Invalid };

    double m_dt = 0.0;
    EStatus m_status = EStatus::Invalid;

    bool IsValid() const { return m_status == EStatus::Valid; }
    static COleDateTime Valid(double dt) { return {dt, EStatus::Valid}; }
};
