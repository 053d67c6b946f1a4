/*
 * Loads and stores the application's print margins through the settings and converts them between
 * twips and hundredths of a millimetre for the page setup, rounding to whole tenths both ways.
 */
#include "views/core/CPageMargins.h"

#include "app/core/CSettings.h"

#include <cstdlib>

QList<qint32> CPageMargins::Read()
{
    QList<qint32> margins = CSettings().GetPageMargins();
    if (margins.size() != 4)
        margins = Default();
    return margins;
}

bool CPageMargins::Write(const QList<qint32>& margins)
{
    return CSettings().SetPageMargins(margins);
}

int CPageMargins::MulDiv(int a, int b, int c)
{
    // A zero divisor yields -1.
    if (c == 0)
        return -1;
    const qint64 nProduct = qint64(a) * b;
    const bool bNegative = (nProduct < 0) != (c < 0);
    const qint64 nAbsProduct = std::llabs(nProduct);
    const qint64 nAbsDivisor = std::llabs(qint64(c));
    // Adds half the divisor before dividing magnitudes: 1417 twips gives (3599180 + 720) / 1440 =
    // 2499 hmm, which RoundToTenth makes 2500.
    const qint64 nQuotient = (nAbsProduct + nAbsDivisor / 2) / nAbsDivisor;
    return int(bNegative ? -nQuotient : nQuotient);
}

int CPageMargins::RoundToTenth(int nHmm)
{
    return MulDiv(nHmm, 1, 10) * 10;
}

QList<int> CPageMargins::ToDialog(const QList<qint32>& twips)
{
    QList<int> hmm;
    for (qint32 n : twips)
        hmm.append(RoundToTenth(TwipsToHmm(n)));
    return hmm;
}

QList<qint32> CPageMargins::FromDialog(const QList<int>& hmm)
{
    QList<qint32> twips;
    // Rounding first makes 2500 hmm store 1417 twips again.
    for (int n : hmm)
        twips.append(HmmToTwips(RoundToTenth(n)));
    return twips;
}
