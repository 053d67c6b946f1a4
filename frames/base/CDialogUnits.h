#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

// Dialog units, in which the places of the dialogs' controls are given: a quarter of the average
// character width horizontally, an eighth of the character height vertically, of the widget's font.
struct CDialogUnits
{
    explicit CDialogUnits(const QWidget* pWidget)
        : nBaseX(pWidget->fontMetrics().averageCharWidth())
        , nBaseY(pWidget->fontMetrics().height())
    { }
    QRect Rect(int x, int y, int cx, int cy) const { return {X(x), Y(y), X(cx), Y(cy)}; }
    int X(int n) const { return n * nBaseX / 4; }
    int Y(int n) const { return n * nBaseY / 8; }
    int nBaseX;
    int nBaseY;
};
