#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The visual designs: codes 10 (automatic) to 16, the choice stored in "View"/"Design", and the look
// of each design as a palette and style sheets for the main window, the database register and panes.
class CDesign
{
public:
    static constexpr int Automatic = 10;
    static constexpr int WindowsXP = 11;
    static constexpr int Office2000 = 12;
    static constexpr int OfficeXP = 13;
    static constexpr int Office2003 = 14;
    static constexpr int VisualStudio2005 = 15;
    static constexpr int Office2007 = 16;

    // With bSetting, the reader's choice (10 included); otherwise the look to draw, one of 11 to 16.
    // Reads the setting and the screen's colour depth anew on every call.
    static int GetDesign(bool bSetting);
    // The same for a given stored value and colour depth in bits per pixel.
    static int Resolve(int nStored, bool bSetting, int nScreenDepth);
    // The colour depth of the primary screen; 32 when there is no screen.
    static int ScreenDepth();

    // The look of a resolved design (11 to 16), dark when the system's own palette is dark.
    static QPalette Palette(int nDesign, const QPalette& systemPalette);
    static QString MainStyleSheet(int nDesign, const QPalette& systemPalette);
    static QString PaneStyleSheet(int nDesign);
    // The colours a design is recognised by: bars, their lighter end, accent (selection, caption).
    struct CColors
    {
        QColor bar;
        QColor barLight;
        QColor accent;
        QColor hot;
    };
    static CColors Colors(int nDesign, bool bDark);
    static bool IsDark(const QPalette& palette);
};
