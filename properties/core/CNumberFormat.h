#pragma once

#include <QLocale>
#include <QString>

// Whole numbers with the digit grouping of the user's locale. Reads the locale at every call.
class CNumberFormat
{
public:
    virtual ~CNumberFormat() = default;

    // strDigits: decimal digits as a plain conversion writes them ("1234567").
    bool Format(const QString& strDigits, QString& strOut) const;
    bool Format(quint64 nValue, QString& strOut) const;

    // The locale's grouping in the usual notation of sizes from the right, ";0" ending a repeat:
    // "3;0" groups every three digits, "3" makes one group of three, "3;2;0" three then pairs.
    static QString GroupingString(const QLocale& locale);
    // The grouping value that string stands for: its digits read as one number v, then v / 10 when v is
    // a multiple of 10, else v * 10 (3;0 -> 3, 3 -> 30, 3;2;0 -> 32).
    static int GroupingValue(const QString& strGrouping);
    // Inserts the separator into the digits by a grouping value: 3 every three digits, 30 one group of
    // three, 32 three and then pairs, 0 none.
    static QString Group(const QString& strDigits, int nGrouping, const QString& strSeparator);

    // Uses this locale instead of the system's (tests).
    static void SetLocaleOverride(const QLocale* pLocale);
    static QLocale CurrentLocale();
};
