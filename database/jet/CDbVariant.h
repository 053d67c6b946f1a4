#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// A value read from a database field. NULL is a value of its own, distinct from empty text.
class CDbVariant
{
public:
    enum class EType {
        Null,
        Boolean,
        Byte,
        Integer, // 16 bit
        Long, // 32 bit
        BigInt, // 64 bit
        Currency, // 64 bit, ten-thousandths
        Single,
        Double,
        Date, // OLE automation date: days since 1899-12-30
        Text,
        Binary,
        Guid, // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
        Numeric, // exact decimal, held as its text ("-123.45")
    };

    CDbVariant() = default;

    static CDbVariant Null() { return {}; }
    static CDbVariant FromBool(bool bValue);
    static CDbVariant FromInteger(EType type, qint64 nValue); // Byte, Integer, Long, BigInt, Currency
    static CDbVariant FromDouble(EType type, double dValue); // Single, Double, Date
    static CDbVariant FromText(QString strValue);
    static CDbVariant FromBinary(QByteArray value);
    static CDbVariant FromGuid(QString strValue);
    static CDbVariant FromNumeric(QString strValue);

    EType Type() const { return m_type; }
    bool IsNull() const { return m_type == EType::Null; }
    bool IsText() const { return m_type == EType::Text; }
    bool IsInteger() const;
    bool IsNumber() const;

    // Raw access; valid for the matching types only.
    qint64 IntegerValue() const;
    double DoubleValue() const;
    const QString& TextValue() const;
    const QByteArray& BinaryValue() const;

    // Conversions as a variant library would make them. They return false when the value cannot be
    // converted (NULL never converts).
    bool ToText(QString& strOut) const;
    bool ToInt32(qint32& nOut) const;
    bool ToDate(double& dOut) const;

    // Like ToText, but throws a database type-mismatch error when the value does not convert.
    QString ToTextOrThrow() const;

    bool operator==(const CDbVariant& other) const = default;

private:
    EType m_type = EType::Null;
    std::variant<std::monostate, qint64, double, QString, QByteArray> m_value;
};
