/*
 * Holds one field value as a type tag plus a std::variant payload. Boolean, the integer kinds and
 * Currency share the qint64 alternative; Single, Double and Date share the double; Text, Guid and
 * Numeric share the QString. Factories set tag and payload together. The raw accessors return the
 * stored alternative or a zero or empty default. The conversions switch on the tag to choose the
 * accessor and the rules for each type.
 */
#include "database/jet/CDbVariant.h"

#include "database/jet/CDbError.h"
#include "database/jet/OleDate.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

CDbVariant CDbVariant::FromBool(bool bValue)
{
    CDbVariant v;
    v.m_type = EType::Boolean;
    // Stored as 1 or 0; ToText shows it as True or False, and ToInt32 turns true into -1.
    v.m_value = qint64(bValue ? 1 : 0);
    return v;
}

CDbVariant CDbVariant::FromInteger(EType type, qint64 nValue)
{
    CDbVariant v;
    v.m_type = type;
    v.m_value = nValue;
    return v;
}

CDbVariant CDbVariant::FromDouble(EType type, double dValue)
{
    CDbVariant v;
    v.m_type = type;
    v.m_value = dValue;
    return v;
}

CDbVariant CDbVariant::FromText(QString strValue)
{
    CDbVariant v;
    v.m_type = EType::Text;
    v.m_value = std::move(strValue);
    return v;
}

CDbVariant CDbVariant::FromBinary(QByteArray value)
{
    CDbVariant v;
    v.m_type = EType::Binary;
    v.m_value = std::move(value);
    return v;
}

CDbVariant CDbVariant::FromGuid(QString strValue)
{
    // Guid and Numeric reuse FromText and change only the tag, so TextValue reads them.
    CDbVariant v = FromText(std::move(strValue));
    v.m_type = EType::Guid;
    return v;
}

CDbVariant CDbVariant::FromNumeric(QString strValue)
{
    CDbVariant v = FromText(std::move(strValue));
    v.m_type = EType::Numeric;
    return v;
}

bool CDbVariant::IsInteger() const
{
    switch (m_type) {
    case EType::Boolean:
    case EType::Byte:
    case EType::Integer:
    case EType::Long:
    case EType::BigInt:
        return true;
    default:
        return false;
    }
}

bool CDbVariant::IsNumber() const
{
    return IsInteger() || m_type == EType::Currency || m_type == EType::Single || m_type == EType::Double
        || m_type == EType::Numeric;
}

qint64 CDbVariant::IntegerValue() const
{
    // A value of another type gives 0 rather than throwing: IntegerValue of a Double is 0.
    const qint64* p = std::get_if<qint64>(&m_value);
    return p ? *p : 0;
}

double CDbVariant::DoubleValue() const
{
    const double* p = std::get_if<double>(&m_value);
    return p ? *p : 0.0;
}

const QString& CDbVariant::TextValue() const
{
    // A static empty value lets every call return a reference, even for a type that holds no text.
    static const QString empty;
    const QString* p = std::get_if<QString>(&m_value);
    return p ? *p : empty;
}

const QByteArray& CDbVariant::BinaryValue() const
{
    static const QByteArray empty;
    const QByteArray* p = std::get_if<QByteArray>(&m_value);
    return p ? *p : empty;
}

namespace {

QString CurrencyText(qint64 nTenThousandths)
{
    // Exact: no detour through floating point. Trailing zeros of the fraction are dropped.
    const bool bNegative = nTenThousandths < 0;
    // Negates in unsigned arithmetic so the smallest qint64 gets its magnitude too. For -12345:
    // nAbs 12345, integer part "1", fraction 2345, giving "-1.2345".
    const quint64 nAbs = bNegative ? quint64(0) - quint64(nTenThousandths) : quint64(nTenThousandths);
    QString str = QString::number(nAbs / 10000);
    quint64 nFraction = nAbs % 10000;
    if (nFraction != 0) {
        // Padding keeps leading zeros of the fraction: 10500 gives fraction 500, padded "0500",
        // chopped to "05", so "1.05".
        QString strFraction = u"%1"_s.arg(nFraction, 4, 10, QLatin1Char('0'));
        while (strFraction.endsWith(u'0'))
            strFraction.chop(1);
        str += u'.' + strFraction;
    }
    return bNegative ? u'-' + str : str;
}

QString DateText(double dDate)
{
    QDateTime dt;
    // A date that OleDate cannot turn into a QDateTime is shown as its raw number with 17
    // significant digits.
    if (!OleDate::ToDateTime(dDate, dt))
        return QString::number(dDate, 'g', 17);
    return dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

bool CDbVariant::ToText(QString& strOut) const
{
    switch (m_type) {
    case EType::Null:
        return false;
    case EType::Boolean:
        strOut = IntegerValue() ? u"True"_s : u"False"_s;
        return true;
    case EType::Byte:
    case EType::Integer:
    case EType::Long:
    case EType::BigInt:
        strOut = QString::number(IntegerValue());
        return true;
    case EType::Currency:
        strOut = CurrencyText(IntegerValue());
        return true;
    case EType::Single:
        // 7 and 15 significant digits match single and double precision, so a Double 0.1 shows
        // "0.1" and not its full binary expansion.
        strOut = QString::number(DoubleValue(), 'g', 7);
        return true;
    case EType::Double:
        strOut = QString::number(DoubleValue(), 'g', 15);
        return true;
    case EType::Date:
        strOut = DateText(DoubleValue());
        return true;
    case EType::Text:
    case EType::Guid:
    case EType::Numeric:
        strOut = TextValue();
        return true;
    // Binary has no text form, so it fails like Null.
    case EType::Binary:
        return false;
    }
    return false;
}

QString CDbVariant::ToTextOrThrow() const
{
    QString str;
    if (!ToText(str))
        throw CDbError(DbCode::TypeMismatch, CStringTable::LoadString(EngineTextId::NotConvertibleToText));
    return str;
}

bool CDbVariant::ToInt32(qint32& nOut) const
{
    double d = 0;
    switch (m_type) {
    case EType::Boolean:
        // True becomes -1, all bits set, as variant booleans convert.
        nOut = IntegerValue() ? -1 : 0;
        return true;
    case EType::Byte:
    case EType::Integer:
    case EType::Long:
    case EType::BigInt: {
        const qint64 n = IntegerValue();
        // Out-of-range integers fail rather than wrap: 3000000000 gives false.
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return false;
        nOut = static_cast<qint32>(n);
        return true;
    }
    case EType::Currency:
        d = double(IntegerValue()) / 10000.0;
        break;
    case EType::Single:
    case EType::Double:
    case EType::Date:
        d = DoubleValue();
        break;
    case EType::Text:
    case EType::Numeric: {
        bool bOk = false;
        // The text is trimmed and then parsed: " 2.5 " becomes 2.5, which rounds to 2 below.
        d = TextValue().trimmed().toDouble(&bOk);
        if (!bOk)
            return false;
        break;
    }
    default:
        return false;
    }
    // Every comparison with NaN is false, so the range test alone would let NaN through;
    // non-finite values stop here.
    if (!std::isfinite(d))
        return false;
    // Banker's rounding, as variant conversions round.
    const double r = std::nearbyint(d);
    // The range is tested after rounding: 2147483647.4 rounds to 2147483647 and passes.
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return false;
    nOut = static_cast<qint32>(r);
    return true;
}

bool CDbVariant::ToDate(double& dOut) const
{
    switch (m_type) {
    case EType::Date:
    case EType::Single:
    case EType::Double:
        dOut = DoubleValue();
        return std::isfinite(dOut);
    case EType::Byte:
    case EType::Integer:
    case EType::Long:
    case EType::BigInt:
        dOut = double(IntegerValue());
        return true;
    case EType::Currency:
        // Currency counts ten-thousandths of a day here: 15000 gives 1.5, noon of the day after
        // the epoch.
        dOut = double(IntegerValue()) / 10000.0;
        return true;
    case EType::Text: {
        const QString str = TextValue().trimmed();
        // Tries a full ISO date-time first. If that fails, it reads a date alone and uses
        // midnight.
        QDateTime dt = QDateTime::fromString(str, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(str, Qt::ISODate), QTime(0, 0));
        if (!dt.isValid())
            return false;
        // setTimeZone keeps the clock fields read from the text and labels them UTC, so any offset
        // in the text is not applied.
        dt.setTimeZone(QTimeZone::utc());
        dOut = OleDate::FromDateTime(dt);
        return true;
    }
    default:
        // Null, Boolean, Binary, Guid and Numeric never convert to a date.
        return false;
    }
}
