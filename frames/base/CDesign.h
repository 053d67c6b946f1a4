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

    // Every colour a design paints with. Pairs of "top" and "bottom" are the ends of a gradient (equal
    // for a flat look); every text colour is meant to be read on the surfaces it is named with.
    struct CLook
    {
        // Menu bar and toolbars.
        QColor menuBarTop, menuBarBottom;
        QColor barTop, barBottom, barBorder, barText, barSeparator;
        // A button or menu-bar item under the mouse, and one held down or checked.
        QColor hotTop, hotBottom, hotBorder, hotText;
        QColor pressedTop, pressedBottom, pressedBorder, pressedText;
        // Drop-down menus.
        QColor menu, menuBorder, menuText, menuDisabledText, menuSeparator;
        QColor menuSelTop, menuSelBottom, menuSelBorder, menuSelText;
        // Captions of the docking panes.
        QColor captionTop, captionBottom, captionBorder, captionText;
        // Tabs: of tabbed panes and of the database register.
        QColor tabTop, tabBottom, tabBorder, tabText;
        QColor tabSelTop, tabSelBottom, tabSelText, tabSelAccent;
        QColor registerBack;
        // Status bar.
        QColor statusTop, statusBottom, statusBorder, statusText;
        // The frame around everything (only the 2007 look shows it).
        QColor frame, frameEdge;
        // Palette roles.
        QColor window, windowText, accent, accentText;
        int nRadius = 0;
        // Raised and sunken edges instead of flat borders (the look of 2000).
        bool bBevel = false;
        bool bBoldCaption = false;
    };
    static CLook Look(int nDesign, bool bDark);

    // The look of a resolved design (11 to 16), dark when the system's own palette is dark.
    static QPalette Palette(int nDesign, const QPalette& systemPalette);
    static QString MainStyleSheet(int nDesign, const QPalette& systemPalette);
    // For a database window: pane captions, the tabs of tabbed panes and the splitters between panes.
    static QString PaneStyleSheet(int nDesign, const QPalette& systemPalette);

    // The colours a design is recognised by: bars, their lighter end, accent (selection, caption).
    struct CColors
    {
        QColor bar;
        QColor barLight;
        QColor accent;
        QColor hot;
    };
    static CColors Colors(int nDesign, bool bDark);

    // The colours of a property grid in a design: the category rows, the grid lines, and the
    // description area under the grid.
    struct CGridColors
    {
        QColor category;
        QColor categoryText;
        QColor lines;
        QColor description;
        QColor descriptionText;
        QColor descriptionBorder;
    };
    static CGridColors GridColors(int nDesign, const QPalette& systemPalette);

    static bool IsDark(const QPalette& palette);
};
