/*
 * Turns the stored design choice into a design code, and a design into colours, a palette and Qt
 * style sheets. GetDesign reads the setting and the primary screen's depth and passes both to
 * Resolve. Colors gives each design four colours and dims them when IsDark finds the system
 * palette dark. Palette, MainStyleSheet and PaneStyleSheet each build their output from Colors,
 * and no state is kept between calls.
 */
#include "app/CDesign.h"

#include "app/CSettings.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

int CDesign::GetDesign(bool bSetting)
{
    return Resolve(CSettings().GetDesign(), bSetting, ScreenDepth());
}

// Old stored values move up by 11, so a stored 3 gives 14 (Office2003), while 11 to 16 pass
// unchanged. Anything else, including a stored 10 or a 0, is the automatic case: 10 when asked for
// the setting, otherwise 12 (Office2000) below 16 bits and 16 (Office2007) from 16 bits up, so
// depth 8 gives 12 and depth 24 gives 16.
int CDesign::Resolve(int nStored, bool bSetting, int nScreenDepth)
{
    // Earlier versions stored 1 to 4 for the designs that are now 12 to 15.
    if (nStored >= 1 && nStored <= 4)
        return nStored + 11;
    if (nStored >= WindowsXP && nStored <= Office2007)
        return nStored;
    if (bSetting)
        return Automatic;
    return nScreenDepth < 16 ? Office2000 : Office2007;
}

int CDesign::ScreenDepth()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    // Without a screen the fallback of 32 bits makes the automatic case pick Office2007.
    return pScreen ? pScreen->depth() : 32;
}

bool CDesign::IsDark(const QPalette& palette)
{
    // QColor lightness runs from 0 to 255, so a window colour at 127 or below counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

CDesign::CColors CDesign::Colors(int nDesign, bool bDark)
{
    CColors colors;
    switch (nDesign) {
    case WindowsXP:
        colors = {QColor(0xEC, 0xE9, 0xD8), QColor(0xF7, 0xF6, 0xF0), QColor(0x24, 0x5E, 0xDC),
                  QColor(0xC1, 0xD2, 0xEE)};
        break;
    case Office2000:
        colors = {QColor(0xD4, 0xD0, 0xC8), QColor(0xD4, 0xD0, 0xC8), QColor(0x0A, 0x24, 0x6A),
                  QColor(0xB6, 0xBD, 0xD2)};
        break;
    case OfficeXP:
        colors = {QColor(0xEF, 0xED, 0xE5), QColor(0xFB, 0xFA, 0xF6), QColor(0x31, 0x6A, 0xC5),
                  QColor(0xC1, 0xD2, 0xEE)};
        break;
    case Office2003:
        colors = {QColor(0x9E, 0xBE, 0xF5), QColor(0xE3, 0xEF, 0xFF), QColor(0x00, 0x2D, 0x96),
                  QColor(0xFF, 0xD3, 0x8C)};
        break;
    case VisualStudio2005:
        colors = {QColor(0xE5, 0xE4, 0xDC), QColor(0xFA, 0xFA, 0xF8), QColor(0x33, 0x5E, 0xA8),
                  QColor(0xC1, 0xD2, 0xEE)};
        break;
    case Office2007:
    // Every code outside 11 to 15, Automatic (10) included, gets these colours.
    default:
        colors = {QColor(0xBF, 0xDB, 0xFF), QColor(0xE4, 0xEF, 0xFD), QColor(0x15, 0x42, 0x8B),
                  QColor(0xFF, 0xE3, 0x8C)};
        break;
    }
    if (bDark) {
        // The same hues, dimmed, so that a dark system theme keeps its light text readable.
        auto dim = [](const QColor& c, int nLightness) {
            // Each dimmed colour keeps its hue, has its saturation capped at 110 and gets a fixed
            // lightness, so the bars come out equally dark whatever the design.
            return QColor::fromHsl(c.hslHue(), qMin(c.hslSaturation(), 110), nLightness);
        };
        colors.bar = dim(colors.bar, 48);
        colors.barLight = dim(colors.barLight, 64);
        // The accent goes the other way: its saturation is raised to at least 120 and its
        // lightness set to 150, so it still stands out against the dimmed bars.
        colors.accent = QColor::fromHsl(colors.accent.hslHue(), qMax(colors.accent.hslSaturation(), 120), 150);
        colors.hot = dim(colors.hot, 90);
    }
    return colors;
}

QPalette CDesign::Palette(int nDesign, const QPalette& systemPalette)
{
    const bool bDark = IsDark(systemPalette);
    const CColors colors = Colors(nDesign, bDark);
    QPalette palette = systemPalette;
    // lighter(100) returns the colour unchanged, so in dark mode the window is the dimmed bar
    // itself; in light mode it is 4% brighter than the bar.
    palette.setColor(QPalette::Window, colors.bar.lighter(bDark ? 100 : 104));
    palette.setColor(QPalette::Button, colors.barLight);
    // In dark mode the highlight is the accent divided in brightness by 1.6, which keeps the fixed
    // white highlighted text in contrast with it.
    palette.setColor(QPalette::Highlight, bDark ? colors.accent.darker(160) : colors.accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, colors.accent);
    return palette;
}

QString CDesign::MainStyleSheet(int nDesign, const QPalette& systemPalette)
{
    const bool bDark = IsDark(systemPalette);
    const CColors c = Colors(nDesign, bDark);
    const QString strText = bDark ? u"#e8e8e8"_s : u"#000000"_s;
    // Placeholders: %1 barLight, %2 bar, %3 hot, %4 text colour, %5 accent. Each gradient runs
    // from barLight at the top to bar at the bottom.
    QString strSheet = uR"(
QMenuBar, QToolBar#Standard, QToolBar#Ansicht {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
    color: %4;
}
QToolBar { border: none; spacing: 2px; padding: 1px; }
QToolButton:hover, QMenuBar::item:selected { background: %3; border: 1px solid %5; }
QStatusBar { background: %2; color: %4; }
QStatusBar QLabel { padding: 0 6px; border-left: 1px solid %1; }
QTabBar::tab { background: %1; color: %4; border: 1px solid %2; padding: 6px 3px; }
QTabBar::tab:selected { background: %3; border-color: %5; }
)"_s.arg(c.barLight.name(), c.bar.name(), c.hot.name(), strText, c.accent.name());
    // The 2007 look also dresses the frame area around the database windows.
    if (nDesign == Office2007)
        strSheet += uR"(
QMdiArea#Register { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }
QMainWindow#CMainFrame { background: %2; }
)"_s.arg(c.barLight.name(), c.bar.name());
    else if (nDesign == Office2000)
        strSheet += u"QToolButton:hover { border-style: outset; }\n"_s;
    return strSheet;
}

QString CDesign::PaneStyleSheet(int nDesign)
{
    // The light colours are used whatever the system palette, because the caption text below is
    // fixed to black.
    const CColors c = Colors(nDesign, false);
    // Light captions in every design, so that the system's text colour stays readable on them.
    const QColor captionStart = nDesign == Office2000 ? c.bar : c.barLight;
    // The caption's gradient ends in the bar colour, and its bottom border uses the accent.
    return uR"(
QDockWidget::title {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
    border-bottom: 1px solid %3;
    color: #000000;
    padding: 3px;
}
)"_s.arg(captionStart.name(), c.bar.name(), c.accent.name());
}
