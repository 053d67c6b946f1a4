/*
 * Turns QVariant values read from a description into Jet's byte encodings for a given column.
 * EncodeFixed writes fixed-size types into a caller's buffer, and EncodeVariable fills a
 * QByteArray for text, memo, binary and OLE. Local helpers convert numbers with range checks, and
 * ParseDecimal turns decimal strings into a 128-bit integer scaled by 10^scale for currency and
 * numeric columns. AppendText chooses between the compressed one-byte-per-character form and
 * UCS-2, and ToOleDate yields the OLE day number. Failures return false with a message in pError
 * when one is given.
 */
#include "tools/jetwriter/CJetWriterValue.h"

#include "tools/jetwriter/CJetWriterImage.h"

#include <QUuid>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Memo values longer than this are never compressed.
constexpr qsizetype s_nMaxCompressedMemo = 1024;

// Only numeric variants convert; bools, strings and others fall to false. A double counts only
// when whole and below 9e18 in size, so 3.0 gives 3 and 3.5 fails, and the cast to qint64 stays in
// range.
bool ToInteger(const QVariant& value, qint64* pResult)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        *pResult = value.toLongLong();
        return true;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return false;
        *pResult = qint64(n);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // JSON numbers arrive as doubles.
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.0e18)
            return false;
        *pResult = qint64(d);
        return true;
    }
    default:
        return false;
    }
}

// Doubles pass as they are, and integers pass through ToInteger, so an unsigned value above
// qint64's maximum is refused.
bool ToDouble(const QVariant& value, double* pResult)
{
    qint64 n = 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        *pResult = value.toDouble();
        return true;
    }
    if (ToInteger(value, &n)) {
        *pResult = double(n);
        return true;
    }
    return false;
}

QString TypeName(const QVariant& value)
{
    return value.isValid() ? QString::fromLatin1(value.metaType().name()) : u"NULL"_s;
}

bool Fail(QString* pError, const QString& strReason)
{
    if (pError)
        *pError = strReason;
    return false;
}

bool WrongType(QString* pError, const CJetColumnDef& column, const QVariant& value)
{
    return Fail(pError, u"column %1: a value of type %2 does not fit"_s.arg(column.strName, TypeName(value)));
}

// words = words * 10 + nDigit; false on overflow of 128 bits.
bool MultiplyAdd(quint32 (&words)[4], quint32 nDigit)
{
    quint64 nCarry = nDigit;
    for (quint32& nWord : words) {
        const quint64 n = quint64(nWord) * 10 + nCarry;
        nWord = quint32(n);
        nCarry = n >> 32;
    }
    return nCarry == 0;
}

} // namespace

bool CJetWriterValue::IsKnownType(EJetType type)
{
    // The switch has no default, so any enum value not listed falls through to false.
    switch (type) {
    case EJetType::Boolean:
    case EJetType::Byte:
    case EJetType::Integer:
    case EJetType::Long:
    case EJetType::Currency:
    case EJetType::Single:
    case EJetType::Double:
    case EJetType::DateTime:
    case EJetType::Binary:
    case EJetType::Text:
    case EJetType::OLE:
    case EJetType::Memo:
    case EJetType::Guid:
    case EJetType::Numeric:
        return true;
    }
    return false;
}

bool CJetWriterValue::IsFixed(EJetType type)
{
    // Boolean counts as fixed although FixedSize gives it 0 bytes; its value lives in the null
    // mask.
    return type != EJetType::Text && type != EJetType::Binary && !IsLongValue(type);
}

int CJetWriterValue::FixedSize(EJetType type)
{
    switch (type) {
    case EJetType::Byte:
        return 1;
    case EJetType::Integer:
        return 2;
    case EJetType::Long:
    case EJetType::Single:
        return 4;
    case EJetType::Currency:
    case EJetType::Double:
    case EJetType::DateTime:
        return 8;
    case EJetType::Guid:
        return 16;
    case EJetType::Numeric:
        return 17;
    default:
        return 0;
    }
}

int CJetWriterValue::MaxLength(const CJetColumnDef& column)
{
    // A size of 0 or less falls back to 510 bytes for text and 255 for binary; other types have no
    // limit here.
    if (column.type == EJetType::Text)
        return column.nSize > 0 ? column.nSize : 510;
    if (column.type == EJetType::Binary)
        return column.nSize > 0 ? column.nSize : 255;
    return 0;
}

bool CJetWriterValue::ToBool(const QVariant& value, bool* pResult)
{
    if (value.typeId() == QMetaType::Bool) {
        *pResult = value.toBool();
        return true;
    }
    qint64 n = 0;
    // Only 0 and 1 count, so 2 or 0.5 are refused while 1.0 becomes true.
    if (ToInteger(value, &n) && (n == 0 || n == 1)) {
        *pResult = n == 1;
        return true;
    }
    return false;
}

// Writes exactly FixedSize(column.type) bytes at pOut, little-endian through the Put helpers.
bool CJetWriterValue::EncodeFixed(const CJetColumnDef& column, const QVariant& value, char* pOut, QString* pError)
{
    qint64 n = 0;
    double d = 0;
    switch (column.type) {
    case EJetType::Byte:
        if (!ToInteger(value, &n))
            return WrongType(pError, column, value);
        if (n < 0 || n > 255)
            return Fail(pError, u"column %1: %2 is not a byte"_s.arg(column.strName).arg(n));
        pOut[0] = char(n);
        return true;
    case EJetType::Integer:
        if (!ToInteger(value, &n))
            return WrongType(pError, column, value);
        if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
            return Fail(pError, u"column %1: %2 is out of range"_s.arg(column.strName).arg(n));
        CJetWriterImage::PutU16(pOut, quint16(n));
        return true;
    case EJetType::Long:
        if (!ToInteger(value, &n))
            return WrongType(pError, column, value);
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return Fail(pError, u"column %1: %2 is out of range"_s.arg(column.strName).arg(n));
        CJetWriterImage::PutU32(pOut, quint32(n));
        return true;
    case EJetType::Currency:
        // A currency string keeps 4 decimal places and at most 15 integer digits. The negative
        // side allows one more than qint64's maximum: "-922337203685477.5808" scales to 2^63 and
        // is stored as its two's complement, while the same value positive is refused.
        if (value.typeId() == QMetaType::QString) {
            bool bNegative = false;
            quint32 words[4];
            QString strReason;
            if (!ParseDecimal(value.toString(), 4, 15, &bNegative, words, &strReason))
                return Fail(pError, u"column %1: %2"_s.arg(column.strName, strReason));
            const quint64 nMagnitude = quint64(words[1]) << 32 | words[0];
            const quint64 nLimit = quint64(std::numeric_limits<qint64>::max()) + (bNegative ? 1 : 0);
            if (words[2] || words[3] || nMagnitude > nLimit)
                return Fail(pError, u"column %1: %2 is out of range"_s.arg(column.strName, value.toString()));
            CJetWriterImage::PutU64(pOut, bNegative ? quint64(0) - nMagnitude : nMagnitude);
            return true;
        }
        if (!ToDouble(value, &d))
            return WrongType(pError, column, value);
        // Doubles are scaled by 10000 and rounded, so 1.23456 is stored as 12346; the bound keeps
        // the result inside qint64.
        if (!std::isfinite(d) || std::fabs(d * 10000.0) >= 9.2e18)
            return Fail(pError, u"column %1: %2 is out of range"_s.arg(column.strName).arg(d));
        CJetWriterImage::PutU64(pOut, quint64(std::llround(d * 10000.0)));
        return true;
    case EJetType::Single:
        if (!ToDouble(value, &d))
            return WrongType(pError, column, value);
        CJetWriterImage::PutF32(pOut, float(d));
        return true;
    case EJetType::Double:
        if (!ToDouble(value, &d))
            return WrongType(pError, column, value);
        CJetWriterImage::PutF64(pOut, d);
        return true;
    case EJetType::DateTime:
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                return Fail(pError, u"column %1: invalid date"_s.arg(column.strName));
            CJetWriterImage::PutF64(pOut, ToOleDate(dt));
            return true;
        }
        // Only a Double passes as an OLE date number; an integer-typed variant is refused.
        if (value.typeId() != QMetaType::Double)
            return WrongType(pError, column, value);
        CJetWriterImage::PutF64(pOut, value.toDouble());
        return true;
    case EJetType::Guid: {
        QUuid uuid;
        if (value.typeId() == QMetaType::QUuid)
            uuid = value.toUuid();
        else if (value.typeId() == QMetaType::QString)
            uuid = QUuid::fromString(value.toString());
        else
            return WrongType(pError, column, value);
        // A failed parse yields the null UUID, so a null result is an error unless the string
        // spelled out the braced null GUID.
        if (uuid.isNull() && value.typeId() == QMetaType::QString
            && value.toString() != u"{00000000-0000-0000-0000-000000000000}"_s)
            return Fail(pError, u"column %1: '%2' is not a GUID"_s.arg(column.strName, value.toString()));
        // The first three fields little-endian, the last eight bytes as they are.
        CJetWriterImage::PutU32(pOut, uuid.data1);
        CJetWriterImage::PutU16(pOut + 4, uuid.data2);
        CJetWriterImage::PutU16(pOut + 6, uuid.data3);
        std::memcpy(pOut + 8, uuid.data4, 8);
        return true;
    }
    case EJetType::Numeric: {
        if (value.typeId() != QMetaType::QString)
            return WrongType(pError, column, value);
        bool bNegative = false;
        quint32 words[4];
        QString strReason;
        // Numeric allows precision minus scale integer digits. For example, "12.5" with scale 2
        // becomes 1250.
        if (!ParseDecimal(value.toString(), column.nScale, column.nPrecision - column.nScale, &bNegative, words,
                          &strReason))
            return Fail(pError, u"column %1: %2"_s.arg(column.strName, strReason));
        const bool bZero = !(words[0] | words[1] | words[2] | words[3]);
        // The sign byte is set only for a nonzero negative value, so "-0.00" is stored like zero.
        pOut[0] = char(bNegative && !bZero ? 0x80 : 0x00);
        // Four little-endian words, the most significant first.
        for (int i = 0; i < 4; ++i)
            CJetWriterImage::PutU32(pOut + 1 + 4 * i, words[3 - i]);
        return true;
    }
    default:
        return Fail(pError, u"column %1: not a fixed-size type"_s.arg(column.strName));
    }
}

bool CJetWriterValue::EncodeVariable(const CJetColumnDef& column, const QVariant& value, QByteArray* pOut,
                                     QString* pError)
{
    switch (column.type) {
    case EJetType::Text:
    case EJetType::Memo: {
        if (value.typeId() != QMetaType::QString)
            return WrongType(pError, column, value);
        const QString str = value.toString();
        // The byte limit counts two bytes per character whatever the compression, so a size of 100
        // holds at most 50 characters.
        if (column.type == EJetType::Text && str.size() * 2 > MaxLength(column))
            return Fail(pError,
                        u"column %1: %2 characters do not fit into %3 bytes"_s.arg(column.strName)
                            .arg(str.size())
                            .arg(MaxLength(column)));
        pOut->resize(0);
        // Memo values over 1024 characters are always stored as UCS-2, even in a compressed
        // column.
        const bool bMayCompress =
            column.bCompressedUnicode && (column.type == EJetType::Text || str.size() <= s_nMaxCompressedMemo);
        AppendText(str, bMayCompress, pOut);
        if (pOut->size() > 0x3FFFFFFF)
            return Fail(pError, u"column %1: value too long"_s.arg(column.strName));
        return true;
    }
    case EJetType::Binary:
    case EJetType::OLE:
        if (value.typeId() != QMetaType::QByteArray)
            return WrongType(pError, column, value);
        *pOut = value.toByteArray();
        // Only Binary has a length limit here; OLE values are limited only by the overall size
        // check.
        if (column.type == EJetType::Binary && pOut->size() > MaxLength(column))
            return Fail(pError,
                        u"column %1: %2 bytes do not fit into %3"_s.arg(column.strName)
                            .arg(pOut->size())
                            .arg(MaxLength(column)));
        if (pOut->size() > 0x3FFFFFFF)
            return Fail(pError, u"column %1: value too long"_s.arg(column.strName));
        return true;
    default:
        return Fail(pError, u"column %1: not a variable-length type"_s.arg(column.strName));
    }
}

// Appends to what pOut already holds. Compression needs more than two characters, each in 1..0xFF.
// "abc" becomes FF FE 61 62 63, five bytes instead of six; "é€" and "a" stay UCS-2.
void CJetWriterValue::AppendText(const QString& str, bool bMayCompress, QByteArray* pOut)
{
    const qsizetype nLength = str.size();
    const char16_t* pChars = reinterpret_cast<const char16_t*>(str.utf16());
    // "FF FE" costs two bytes, so a text of one or two characters never gets shorter.
    bool bCompress = bMayCompress && nLength > 2;
    for (qsizetype i = 0; bCompress && i < nLength; ++i)
        bCompress = pChars[i] != 0 && pChars[i] <= 0xFF;

    const qsizetype nOld = pOut->size();
    if (bCompress) {
        pOut->resize(nOld + 2 + nLength);
        char* p = pOut->data() + nOld;
        p[0] = char(0xFF);
        p[1] = char(0xFE);
        for (qsizetype i = 0; i < nLength; ++i)
            p[2 + i] = char(pChars[i]);
    } else {
        pOut->resize(nOld + 2 * nLength);
        char* p = pOut->data() + nOld;
        for (qsizetype i = 0; i < nLength; ++i)
            CJetWriterImage::PutU16(p + 2 * i, pChars[i]);
    }
}

// The whole part counts days since 1899-12-30 UTC, and the fraction is the time of day. Before
// that day the fraction is subtracted: 1899-12-29 06:00 gives -18 h, which becomes day -1 with a
// remainder of 6 h, so the result is -1 - 0.25 = -1.25. 2008-01-01 12:00 UTC gives 39448.5.
double CJetWriterValue::ToOleDate(const QDateTime& dt)
{
    static const qint64 s_nEpoch = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 nDay = 86400000;
    const qint64 nMSecs = dt.toMSecsSinceEpoch() - s_nEpoch;
    qint64 nDays = nMSecs / nDay;
    qint64 nRest = nMSecs % nDay;
    if (nRest < 0) {
        nDays -= 1;
        nRest += nDay;
    }
    const double dTime = double(nRest) / double(nDay);
    return nDays >= 0 ? double(nDays) + dTime : double(nDays) - dTime;
}

// Produces the value times 10^nScale in words. Leading integer zeros do not count toward
// nMaxIntegerDigits, and fraction digits beyond nScale must be zero and are dropped. Example:
// "007.50" with scale 4 gives 750, padded twice to 75000.
bool CJetWriterValue::ParseDecimal(QStringView str, int nScale, int nMaxIntegerDigits, bool* pNegative,
                                   quint32 (&words)[4], QString* pError)
{
    words[0] = words[1] = words[2] = words[3] = 0;
    str = str.trimmed();
    qsizetype i = 0;
    *pNegative = false;
    if (i < str.size() && (str[i] == u'-' || str[i] == u'+')) {
        *pNegative = str[i] == u'-';
        ++i;
    }
    int nIntegerDigits = 0;
    int nFractionDigits = 0;
    bool bAnyDigit = false;
    bool bPoint = false;
    for (; i < str.size(); ++i) {
        const QChar ch = str[i];
        // A second point reaches the digit test and is refused.
        if (ch == u'.' && !bPoint) {
            bPoint = true;
            continue;
        }
        if (ch < u'0' || ch > u'9')
            return Fail(pError, u"'%1' is not a decimal number"_s.arg(str));
        const quint32 nDigit = ch.unicode() - u'0';
        bAnyDigit = true;
        if (bPoint) {
            if (nFractionDigits >= nScale) {
                if (nDigit != 0)
                    return Fail(pError, u"'%1' has more than %2 decimal places"_s.arg(str).arg(nScale));
                continue;
            }
            ++nFractionDigits;
        } else if (nIntegerDigits > 0 || nDigit != 0) {
            ++nIntegerDigits;
        }
        if (!MultiplyAdd(words, nDigit))
            return Fail(pError, u"'%1' is too large"_s.arg(str));
    }
    // A bare sign, a lone point or an empty string has no digit and is refused.
    if (!bAnyDigit)
        return Fail(pError, u"'%1' is not a decimal number"_s.arg(str));
    if (nIntegerDigits > nMaxIntegerDigits)
        return Fail(pError, u"'%1' has more than %2 integer digits"_s.arg(str).arg(nMaxIntegerDigits));
    // Fewer fraction digits than the scale are padded, so "1." with scale 2 becomes 100.
    for (; nFractionDigits < nScale; ++nFractionDigits) {
        if (!MultiplyAdd(words, 0))
            return Fail(pError, u"'%1' is too large"_s.arg(str));
    }
    return true;
}
