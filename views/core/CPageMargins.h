#pragma once

#include <QList>
#include <QtGlobal>

// The print margins of cards: left, top, right and bottom in twips (1/1440 inch) from the paper's
// edges, one setting for the whole application. The page setup shows them in hundredths of a
// millimetre, rounded to whole tenths.
class CPageMargins
{
public:
    static constexpr int Left = 0;
    static constexpr int Top = 1;
    static constexpr int Right = 2;
    static constexpr int Bottom = 3;

    // 25, 25, 25 and 20 mm.
    static QList<qint32> Default() { return {1417, 1417, 1417, 1133}; }
    // The stored margins, or the defaults when none (or no valid value) are stored.
    static QList<qint32> Read();
    static bool Write(const QList<qint32>& margins);

    // a * b / c rounded to the nearest integer, halves away from zero, without overflow.
    static int MulDiv(int a, int b, int c);
    static int TwipsToHmm(int nTwips) { return MulDiv(nTwips, 2540, 1440); }
    static int HmmToTwips(int nHmm) { return MulDiv(nHmm, 1440, 2540); }
    // The nearest multiple of 10 (a whole tenth of a millimetre), halves away from zero.
    static int RoundToTenth(int nHmm);

    // What the page setup starts with, in hundredths of a millimetre.
    static QList<int> ToDialog(const QList<qint32>& twips);
    // What the page setup's values store, in twips.
    static QList<qint32> FromDialog(const QList<int>& hmm);
};
