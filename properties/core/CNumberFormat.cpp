#include "properties/core/CNumberFormat.h"

using namespace Qt::StringLiterals;

namespace {
std::optional<QLocale> g_localeOverride;
}

void CNumberFormat::SetLocaleOverride(const QLocale* pLocale)
{
    if (pLocale)
        g_localeOverride = *pLocale;
    else
        g_localeOverride.reset();
}

QLocale CNumberFormat::CurrentLocale()
{
    return g_localeOverride ? *g_localeOverride : QLocale::system();
}

QString CNumberFormat::GroupingString(const QLocale& locale)
{
    if (locale.numberOptions() & QLocale::OmitGroupSeparator)
        return u"0"_s;
    // The locale does not tell its group sizes directly; read them off a long number it formats.
    const QString strSample = locale.toString(qulonglong(1234567890123456789ULL));
    const QString strSeparator = locale.groupSeparator();
    if (strSeparator.isEmpty() || !strSample.contains(strSeparator))
        return u"0"_s;
    QList<int> sizes;
    const QStringList parts = strSample.split(strSeparator);
    for (qsizetype i = parts.size() - 1; i >= 1; --i)
        sizes.append(int(parts[i].size()));
    // Sizes after the first that all repeat the last one are written once, followed by 0.
    while (sizes.size() >= 2 && sizes[sizes.size() - 1] == sizes[sizes.size() - 2])
        sizes.removeLast();
    QStringList items;
    for (int n : sizes)
        items.append(QString::number(n));
    items.append(u"0"_s);
    return items.join(u';');
}

int CNumberFormat::GroupingValue(const QString& strGrouping)
{
    int nValue = 0;
    for (const QChar ch : strGrouping) {
        if (ch >= u'0' && ch <= u'9' && nValue < 100000000)
            nValue = nValue * 10 + (ch.unicode() - u'0');
    }
    return nValue % 10 == 0 ? nValue / 10 : nValue * 10;
}

QString CNumberFormat::Group(const QString& strDigits, int nGrouping, const QString& strSeparator)
{
    // The digits of the grouping value are the group sizes from the right; a last digit of 0 ends the
    // grouping, any other last size repeats.
    QList<int> sizes;
    for (const QChar ch : QString::number(nGrouping))
        sizes.append(ch.unicode() - u'0');
    bool bRepeat = true;
    if (!sizes.isEmpty() && sizes.last() == 0) {
        sizes.removeLast();
        bRepeat = false;
    }
    if (sizes.isEmpty() || sizes.first() == 0)
        return strDigits;

    QStringList groups;
    qsizetype nEnd = strDigits.size();
    qsizetype nSize = 0;
    for (qsizetype i = 0; nEnd > 0; ++i) {
        if (i < sizes.size())
            nSize = sizes[i];
        else if (!bRepeat)
            nSize = nEnd;
        if (nSize <= 0)
            nSize = nEnd;
        const qsizetype nStart = std::max<qsizetype>(0, nEnd - nSize);
        groups.prepend(strDigits.mid(nStart, nEnd - nStart));
        nEnd = nStart;
    }
    return groups.join(strSeparator);
}

bool CNumberFormat::Format(const QString& strDigits, QString& strOut) const
{
    const QLocale locale = CurrentLocale();
    const int nGrouping = GroupingValue(GroupingString(locale));
    strOut = Group(strDigits, nGrouping, locale.groupSeparator());
    return true;
}

bool CNumberFormat::Format(quint64 nValue, QString& strOut) const
{
    return Format(QString::number(nValue), strOut);
}
