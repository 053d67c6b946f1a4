/*
 * Turns a design number and the lightness of the system palette into a set of colours, then into a
 * QPalette, the grid's colours and the style sheets of the main window and of the panes. LightLook
 * holds each design's colours. DarkLook starts from that light look and maps its surfaces and its
 * marks through HSL, then picks each text colour by contrast. Before any look is built, Resolve
 * maps the stored setting to a design number. Every public function rebuilds the look from scratch
 * and keeps no state between calls.
 */
#include "frames/base/CDesign.h"

#include "app/core/CSettings.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// QColor built from a QRgb is always opaque, so every colour in the tables below has full alpha.
QColor C(QRgb rgb)
{
    return QColor(rgb);
}

// The looks as they were drawn on a light system.
CDesign::CLook LightLook(int nDesign)
{
    // A field that a case does not set keeps CLook's initial value; the fix-ups after the switch
    // treat an invalid tabSelAccent or frame as "not set by this look".
    CDesign::CLook l;
    // Any number outside the listed designs falls to the default branch and gets the 2007 colours.
    switch (nDesign) {
    case CDesign::WindowsXP:
        // Luna: beige bars, rounded buttons, a deep blue caption and tabs with an orange edge.
        l.menuBarTop = C(0xF4F3EE), l.menuBarBottom = C(0xECE9D8);
        // Commas chain several separate assignments on one line; each field is set on its own.
        l.barTop = C(0xFDFDFB), l.barBottom = C(0xE3E0CF), l.barBorder = C(0xC9C5B2), l.barText = C(0x000000);
        l.barSeparator = C(0xC5C2B2);
        l.hotTop = C(0xFFFFFF), l.hotBottom = C(0xE9E6D6), l.hotBorder = C(0xB7B39F), l.hotText = C(0x000000);
        l.pressedTop = C(0xDEDBCB), l.pressedBottom = C(0xECEAE0), l.pressedBorder = C(0x9D9A87);
        l.menu = C(0xFFFFFF), l.menuBorder = C(0xACA899), l.menuText = C(0x000000), l.menuDisabledText = C(0xACA899);
        l.menuSeparator = C(0xACA899);
        l.menuSelTop = C(0x316AC5), l.menuSelBottom = C(0x316AC5), l.menuSelBorder = C(0x316AC5);
        l.menuSelText = C(0xFFFFFF);
        l.captionTop = C(0x2F7AF5), l.captionBottom = C(0x0A4FD6), l.captionBorder = C(0x003CA8);
        l.captionText = C(0xFFFFFF);
        l.tabTop = C(0xFEFEFE), l.tabBottom = C(0xE7E6DF), l.tabBorder = C(0x919B9C), l.tabText = C(0x000000);
        l.tabSelTop = C(0xFFFFFF), l.tabSelBottom = C(0xFCFCFE), l.tabSelText = C(0x000000);
        l.tabSelAccent = C(0xF5A623);
        l.registerBack = C(0xECE9D8);
        l.statusTop = C(0xF2F0E6), l.statusBottom = C(0xE5E2D0), l.statusBorder = C(0xACA899);
        l.statusText = C(0x000000);
        l.window = C(0xECE9D8), l.accent = C(0x316AC5);
        // nRadius becomes the px corner radius of the menu bar items, tool buttons, menu items and
        // tabs in the style sheets.
        l.nRadius = 3;
        // Decides between bold and normal caption text on the panes' dock titles.
        l.bBoldCaption = true;
        break;
    case CDesign::Office2000:
        // Classic grey with raised and sunken edges, the navy selection and caption of the time.
        l.menuBarTop = l.menuBarBottom = C(0xD4D0C8);
        l.barTop = l.barBottom = C(0xD4D0C8), l.barBorder = C(0x808080), l.barText = C(0x000000);
        l.barSeparator = C(0x808080);
        l.hotTop = l.hotBottom = C(0xD4D0C8), l.hotBorder = C(0x808080), l.hotText = C(0x000000);
        l.pressedTop = l.pressedBottom = C(0xE6E3DE), l.pressedBorder = C(0x808080);
        l.menu = C(0xD4D0C8), l.menuBorder = C(0x808080), l.menuText = C(0x000000), l.menuDisabledText = C(0x808080);
        l.menuSeparator = C(0x808080);
        l.menuSelTop = l.menuSelBottom = l.menuSelBorder = C(0x0A246A), l.menuSelText = C(0xFFFFFF);
        l.captionTop = C(0x0A246A), l.captionBottom = C(0x0A246A), l.captionBorder = C(0x0A246A);
        l.captionText = C(0xFFFFFF);
        l.tabTop = l.tabBottom = C(0xC8C4BC), l.tabBorder = C(0x808080), l.tabText = C(0x000000);
        l.tabSelTop = l.tabSelBottom = C(0xD4D0C8), l.tabSelText = C(0x000000);
        l.registerBack = C(0x808080);
        l.statusTop = l.statusBottom = C(0xD4D0C8), l.statusBorder = C(0x808080), l.statusText = C(0x000000);
        l.window = C(0xD4D0C8), l.accent = C(0x0A246A);
        // bBevel switches the style sheets to edges drawn with Bevel for hot and pressed states,
        // and makes DarkLook copy bar colours into the hot colours.
        l.bBevel = true;
        l.bBoldCaption = true;
        break;
    case CDesign::OfficeXP:
        // Flat: light bars, pale blue hot buttons with a thin frame, plain grey captions.
        l.menuBarTop = l.menuBarBottom = C(0xEFEDE5);
        l.barTop = l.barBottom = C(0xF3F1EA), l.barBorder = C(0xC5C2B8), l.barText = C(0x000000);
        l.barSeparator = C(0xA6A395);
        l.hotTop = l.hotBottom = C(0xC1D2EE), l.hotBorder = C(0x316AC5), l.hotText = C(0x000000);
        l.pressedTop = l.pressedBottom = C(0x98B5E2), l.pressedBorder = C(0x4B4B6F);
        l.menu = C(0xFCFCF9), l.menuBorder = C(0x8A867A), l.menuText = C(0x000000), l.menuDisabledText = C(0x8D8D8D);
        l.menuSeparator = C(0xC5C2B8);
        l.menuSelTop = l.menuSelBottom = C(0xC1D2EE), l.menuSelBorder = C(0x316AC5), l.menuSelText = C(0x000000);
        l.captionTop = l.captionBottom = C(0xD8D4C8), l.captionBorder = C(0xA6A395), l.captionText = C(0x000000);
        l.tabTop = l.tabBottom = C(0xF4F3EE), l.tabBorder = C(0x8A867A), l.tabText = C(0x4A4A4A);
        l.tabSelTop = l.tabSelBottom = C(0xFFFFFF), l.tabSelText = C(0x000000);
        l.registerBack = C(0xE2DFD6);
        l.statusTop = l.statusBottom = C(0xEFEDE5), l.statusBorder = C(0xC5C2B8), l.statusText = C(0x000000);
        l.window = C(0xEFEDE5), l.accent = C(0x316AC5);
        // This look sets no tabSelAccent, so after the switch it falls back to tabBorder and the
        // selected tab gets the thin 1px edge.
        break;
    case CDesign::Office2003:
        // Blue gradients with rounded toolbars, orange hot buttons framed in navy.
        l.menuBarTop = C(0xB5D0F7), l.menuBarBottom = C(0x86AEEC);
        l.barTop = C(0xE3EFFF), l.barBottom = C(0x87ADE6), l.barBorder = C(0x3B619C), l.barText = C(0x000000);
        l.barSeparator = C(0x6A8CCB);
        l.hotTop = C(0xFFF4CC), l.hotBottom = C(0xFFD091), l.hotBorder = C(0x000080), l.hotText = C(0x000000);
        l.pressedTop = C(0xFE8E4B), l.pressedBottom = C(0xFFD38E), l.pressedBorder = C(0x000080);
        l.menu = C(0xF6F6F6), l.menuBorder = C(0x002D96), l.menuText = C(0x000000), l.menuDisabledText = C(0x8D8D8D);
        l.menuSeparator = C(0x6A8CCB);
        l.menuSelTop = l.menuSelBottom = C(0xFFEEC2), l.menuSelBorder = C(0x000080), l.menuSelText = C(0x000000);
        l.captionTop = C(0xC4DAFA), l.captionBottom = C(0x6F9BE0), l.captionBorder = C(0x3B619C);
        l.captionText = C(0x000000);
        l.tabTop = C(0xF0F6FE), l.tabBottom = C(0xC4DAFA), l.tabBorder = C(0x6A8CCB), l.tabText = C(0x000000);
        l.tabSelTop = C(0xFFFFFF), l.tabSelBottom = C(0xFFFFFF), l.tabSelText = C(0x000000);
        l.tabSelAccent = C(0xF29536);
        l.registerBack = C(0x86AEEC);
        l.statusTop = C(0xC4DAFA), l.statusBottom = C(0x86AEEC), l.statusBorder = C(0x3B619C);
        l.statusText = C(0x000000);
        l.window = C(0xD9E7FC), l.accent = C(0x316AC5);
        l.nRadius = 3;
        l.bBoldCaption = true;
        break;
    case CDesign::VisualStudio2005:
        // Warm grey gradients, square pale blue hot buttons, a blue caption over white-tabbed panes.
        l.menuBarTop = C(0xFBFAF7), l.menuBarBottom = C(0xE9E7DE);
        l.barTop = C(0xFAFAF9), l.barBottom = C(0xDCD9CB), l.barBorder = C(0xB9B5A5), l.barText = C(0x000000);
        l.barSeparator = C(0xC5C2B2);
        l.hotTop = l.hotBottom = C(0xC1D2EE), l.hotBorder = C(0x316AC5), l.hotText = C(0x000000);
        l.pressedTop = l.pressedBottom = C(0x98B5E2), l.pressedBorder = C(0x316AC5);
        l.menu = C(0xFCFCFC), l.menuBorder = C(0x8A867A), l.menuText = C(0x000000), l.menuDisabledText = C(0x8D8D8D);
        l.menuSeparator = C(0xC5C2B2);
        l.menuSelTop = l.menuSelBottom = C(0xC1D2EE), l.menuSelBorder = C(0x316AC5), l.menuSelText = C(0x000000);
        l.captionTop = C(0x3F74CF), l.captionBottom = C(0x2A58B0), l.captionBorder = C(0x22478E);
        l.captionText = C(0xFFFFFF);
        l.tabTop = l.tabBottom = C(0xF1EFE6), l.tabBorder = C(0xACA899), l.tabText = C(0x555555);
        l.tabSelTop = l.tabSelBottom = C(0xFFFFFF), l.tabSelText = C(0x000000);
        l.registerBack = C(0xE2DFD3);
        l.statusTop = l.statusBottom = C(0xE8E6DC), l.statusBorder = C(0xB9B5A5), l.statusText = C(0x000000);
        l.window = C(0xF0EEE5), l.accent = C(0x316AC5);
        break;
    case CDesign::Office2007:
    default:
        // Pale blue bars and frame, amber hot buttons, dark blue captions.
        l.menuBarTop = C(0xE3EDFB), l.menuBarBottom = C(0xCFDFF5);
        l.barTop = C(0xEFF5FD), l.barBottom = C(0xC4DAF6), l.barBorder = C(0x8DB2E3), l.barText = C(0x15428B);
        l.barSeparator = C(0x9EBBE4);
        l.hotTop = C(0xFFFCE3), l.hotBottom = C(0xFFDD83), l.hotBorder = C(0xE8B557), l.hotText = C(0x000000);
        l.pressedTop = C(0xFFC27A), l.pressedBottom = C(0xFDE2A0), l.pressedBorder = C(0xC28A30);
        l.menu = C(0xFAFAFA), l.menuBorder = C(0x868686), l.menuText = C(0x000000), l.menuDisabledText = C(0x8D8D8D);
        l.menuSeparator = C(0xC5C5C5);
        l.menuSelTop = C(0xFFF8DD), l.menuSelBottom = C(0xFFE6A0), l.menuSelBorder = C(0xE3C16A);
        l.menuSelText = C(0x000000);
        l.captionTop = C(0xE4EFFD), l.captionBottom = C(0xBCD5F4), l.captionBorder = C(0x99BBE8);
        l.captionText = C(0x15428B);
        l.tabTop = C(0xF3F8FE), l.tabBottom = C(0xCCDEF5), l.tabBorder = C(0x8DB2E3), l.tabText = C(0x15428B);
        l.tabSelTop = C(0xFFF6D6), l.tabSelBottom = C(0xFFD87A), l.tabSelText = C(0x000000);
        l.registerBack = C(0xBFD6F3);
        l.statusTop = C(0xE1ECFA), l.statusBottom = C(0xB6CFF0), l.statusBorder = C(0x8DB2E3);
        l.statusText = C(0x15428B);
        // Only this look sets frame and frameEdge; for every other look both fall back to window
        // below.
        l.frame = C(0xBFDBFF), l.frameEdge = C(0x6591CD);
        l.window = C(0xDFEAF9), l.accent = C(0x3470C0);
        l.nRadius = 3;
        l.bBoldCaption = true;
        break;
    }
    // The style sheets treat tabSelAccent equal to tabBorder as "no accent" and draw a 1px edge
    // instead of 3px.
    l.tabSelAccent = l.tabSelAccent.isValid() ? l.tabSelAccent : l.tabBorder;
    // The frame colours are used only by the 2007 rules of MainStyleSheet, but DarkLook maps them
    // for every look, so they must hold a valid colour.
    if (!l.frame.isValid())
        l.frame = l.frameEdge = l.window;
    // Pressed buttons reuse the hot text colour in every light look; DarkLook recomputes both
    // separately.
    l.pressedText = l.hotText;
    // Window text and accent text are the same for all light looks.
    l.windowText = C(0x000000);
    l.accentText = C(0xFFFFFF);
    return l;
}

// A surface of the dark look: the same hue, its colour held back (none at all for the looks that
// were grey or turned black), and dark, keeping the order of light and dark ends of a gradient.
QColor DarkSurface(const QColor& c, int nMaxSaturation)
{
    // Integer arithmetic on lightness 0 to 255. For example, 236 gives 236*30/100-6 = 64, and 255
    // gives 70. A lightness of 0 gives -6, which is clamped to 18. The map never decreases, but
    // clamping can make two ends equal.
    const int nLightness = qBound(18, c.lightness() * 30 / 100 - 6, 80);
    // hslHue is -1 for a colour without hue, so qMax turns it into 0. With nMaxSaturation 0 the
    // result is grey.
    return QColor::fromHsl(qMax(c.hslHue(), 0), qMin(c.hslSaturation(), nMaxSaturation), nLightness);
}

// A colour that marks something (caption, hot button, selection): its hue and much of its colour kept,
// dark enough to carry light text.
QColor DarkMark(const QColor& c)
{
    // For example, lightness 200 gives 100, and lightness 50 gives 25, which is raised to 40. The
    // upper bound 96 keeps even a very light mark dark enough for light text.
    const int nLightness = qBound(40, c.lightness() * 50 / 100, 96);
    return QColor::fromHsl(qMax(c.hslHue(), 0), qMin(c.hslSaturation(), 170), nLightness);
}

// Black or white, whichever reads better on both ends of a gradient.
QColor TextOn(const QColor& top, const QColor& bottom)
{
    // Each sRGB channel is linearised, then the channels are weighted into a relative luminance
    // between 0 and 1.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // Checking the lightest end for white and the darkest end for black judges each colour against
    // the end where it reads worst.
    const double rLightest = qMax(luminance(top), luminance(bottom));
    const double rDarkest = qMin(luminance(top), luminance(bottom));
    // Contrast of white on the lightest end against that of near-black on the darkest end.
    const double rWhite = 1.05 / (rLightest + 0.05);
    const double rBlack = (rDarkest + 0.05) / 0.06;
    // For example, with both ends at luminance 0.2: white gives 4.2 and black gives 0.25/0.06,
    // about 4.17, so white wins. At 0.3: white gives 3.0 and black about 5.8, so black wins. A tie
    // goes to white.
    return rWhite >= rBlack ? C(0xFFFFFF) : C(0x101010);
}

// Keeps hot buttons light on a dark system: lightness is held between 120 and 170. For example,
// 220 becomes 158. Saturation is capped at 200.
QColor DarkHot(const QColor& c)
{
    const int nLightness = qBound(120, c.lightness() * 72 / 100, 170);
    return QColor::fromHsl(qMax(c.hslHue(), 0), qMin(c.hslSaturation(), 200), nLightness);
}

CDesign::CLook DarkLook(int nDesign)
{
    // The dark look is derived from the light one, so nRadius, bBevel and bBoldCaption carry over
    // unchanged.
    const CDesign::CLook l = LightLook(nDesign);
    // How much of its own colour each look keeps on a dark system: the 2007 look turns black as its
    // black colour scheme did, the grey looks stay grey, the blue ones stay recognisably blue.
    int nSat = 22;
    switch (nDesign) {
    case CDesign::Office2000:
    case CDesign::Office2007:
        nSat = 0;
        break;
    case CDesign::Office2003:
        nSat = 130;
        break;
    case CDesign::OfficeXP:
        nSat = 16;
        break;
    default:
        break;
    }
    // s maps a light surface to its dark counterpart under this design's saturation cap.
    auto s = [nSat](const QColor& c) {
        return DarkSurface(c, nSat);
    };
    // Fixed greys for text on dark surfaces: light for normal text, dim for disabled text.
    const QColor light = C(0xECECEC);
    const QColor dim = C(0x9A9A9A);

    // Starts as a copy, so any field not reassigned below keeps its light value.
    CDesign::CLook d = l;
    d.menuBarTop = s(l.menuBarTop), d.menuBarBottom = s(l.menuBarBottom);
    // QColor::darker(130) divides the value by 1.3, which makes the bar border a bit darker than
    // the bar.
    d.barTop = s(l.barTop), d.barBottom = s(l.barBottom), d.barBorder = s(l.barBorder).darker(130);
    d.barSeparator = s(l.barSeparator).lighter(150), d.barText = light;
    // Menus are lifted above the bars so a popup stands out from the bar it opens from.
    d.menu = s(l.menu).lighter(110), d.menuBorder = s(l.menuBorder).lighter(170), d.menuText = light;
    d.menuDisabledText = dim, d.menuSeparator = s(l.menuSeparator).lighter(140);
    d.tabTop = s(l.tabTop), d.tabBottom = s(l.tabBottom), d.tabBorder = s(l.tabBorder).lighter(120);
    d.tabText = C(0xD0D0D0);
    d.tabSelTop = s(l.tabSelTop).lighter(125), d.tabSelBottom = s(l.tabSelBottom).lighter(125);
    d.tabSelText = C(0xFFFFFF);
    d.registerBack = s(l.registerBack).darker(115);
    d.statusTop = s(l.statusTop), d.statusBottom = s(l.statusBottom), d.statusBorder = s(l.statusBorder);
    d.statusText = light;
    d.window = s(l.window), d.windowText = light;
    d.frame = s(l.frame), d.frameEdge = s(l.frameEdge).lighter(140);

    // The marks keep their colour: captions, hot and pressed buttons, menu selection, tab accent.
    if (l.bBevel) {
        // The raised edge marks the hot button of the bevelled look, not a colour.
        d.hotTop = d.barTop, d.hotBottom = d.barBottom;
    } else if (nDesign == CDesign::OfficeXP) {
        // The flat look's pale blue, darkened like its selection.
        d.hotTop = DarkMark(l.hotTop), d.hotBottom = DarkMark(l.hotBottom);
    } else {
        // Hot buttons stay bright enough to carry dark text, as they did in the black scheme.
        d.hotTop = DarkHot(l.hotTop), d.hotBottom = DarkHot(l.hotBottom);
    }
    // A bevelled look draws its hot edge with Bevel, so its border only needs the bar's own border
    // colour.
    d.hotBorder = l.bBevel ? d.barBorder : DarkMark(l.hotBorder).lighter(150);
    // Text colours are chosen only after their backgrounds are final, so each one matches the
    // colours actually shown.
    d.hotText = TextOn(d.hotTop, d.hotBottom);
    // Pressed colours go a step darker than the plain marks, so a held button differs from a hot
    // one.
    d.pressedTop = DarkMark(l.pressedTop).darker(115), d.pressedBottom = DarkMark(l.pressedBottom).darker(115);
    d.pressedBorder = DarkMark(l.pressedBorder).lighter(150);
    d.pressedText = TextOn(d.pressedTop, d.pressedBottom);
    d.menuSelTop = DarkMark(l.menuSelTop), d.menuSelBottom = DarkMark(l.menuSelBottom);
    d.menuSelBorder = DarkMark(l.menuSelBorder).lighter(150);
    d.menuSelText = TextOn(d.menuSelTop, d.menuSelBottom);
    // A caption with saturation below 60 of 255 counts as neutral and is treated as a lifted
    // surface rather than as a coloured mark.
    const bool bNeutralCaption = l.captionTop.hslSaturation() < 60;
    d.captionTop = bNeutralCaption ? s(l.captionTop).lighter(130) : DarkMark(l.captionTop);
    d.captionBottom = bNeutralCaption ? s(l.captionBottom).lighter(130) : DarkMark(l.captionBottom);
    // Fixed dark greys replace whatever the two branches above chose for the 2007 caption.
    if (nDesign == CDesign::Office2007) {
        d.captionTop = C(0x4C4C4C), d.captionBottom = C(0x393939);
    }
    // The border and text are derived after the 2007 override, so they follow the fixed greys too.
    d.captionBorder = d.captionBottom.darker(140), d.captionText = TextOn(d.captionTop, d.captionBottom);
    // The equality test carries "no accent of its own" over into the dark look, so the style
    // sheets' bAccent test still finds the two colours equal.
    d.tabSelAccent = l.tabSelAccent == l.tabBorder ? d.tabBorder : DarkMark(l.tabSelAccent).lighter(130);
    if (nDesign == CDesign::Office2007) {
        // The black scheme marks the tab in front in amber, like its hot buttons.
        d.tabSelTop = DarkMark(l.tabSelTop), d.tabSelBottom = DarkMark(l.tabSelBottom);
    }
    // Computed after the 2007 override of the selected tab, so its text contrasts with the amber.
    d.tabSelText = TextOn(d.tabSelTop, d.tabSelBottom);
    // TextOn with both ends equal simply picks the better text for that one colour.
    d.accent = DarkMark(l.accent).lighter(120), d.accentText = TextOn(d.accent, d.accent);
    return d;
}

// Without bHorizontal the gradient runs from top to bottom (x2:0, y2:1); with it, from left to
// right (x2:1, y2:0).
QString Gradient(const QColor& top, const QColor& bottom, bool bHorizontal = false)
{
    // Equal ends give a plain #rrggbb colour, which the style sheets accept wherever they also
    // accept a gradient.
    if (top == bottom)
        return top.name();
    return u"qlineargradient(x1:0, y1:0, x2:%1, y2:%2, stop:0 %3, stop:1 %4)"_s.arg(
        bHorizontal ? u"1"_s : u"0"_s, bHorizontal ? u"0"_s : u"1"_s, top.name(), bottom.name());
}

// Border colours of a raised (or, swapped, a sunken) edge: light top and left, dark bottom and right.
QString Bevel(const QColor& face, bool bSunken)
{
    // lighter(140) multiplies the value by 1.4 and darker(160) divides it by 1.6, giving a clear
    // difference between the two edges.
    const QColor light = face.lighter(140);
    const QColor dark = face.darker(160);
    const QColor& tl = bSunken ? dark : light;
    const QColor& br = bSunken ? light : dark;
    // Style sheet order is top, right, bottom, left, so the arguments give top and left tl, right
    // and bottom br.
    return u"%1 %2 %2 %1"_s.arg(tl.name(), br.name());
}

} // namespace

// Reads the stored setting on every call, so a changed setting takes effect the next time a look
// is built.
int CDesign::GetDesign(bool bSetting)
{
    return Resolve(CSettings().GetDesign(), bSetting, ScreenDepth());
}

// bSetting asks for the value the settings page should show, which may be Automatic; otherwise the
// result is always a concrete design.
int CDesign::Resolve(int nStored, bool bSetting, int nScreenDepth)
{
    // Earlier versions stored 1 to 4 for the designs that are now 12 to 15.
    if (nStored >= 1 && nStored <= 4)
        return nStored + 11;
    // A stored value inside the current range passes through unchanged.
    if (nStored >= WindowsXP && nStored <= Office2007)
        return nStored;
    if (bSetting)
        return Automatic;
    // Any other stored value with bSetting false: a screen depth below 16 bits gives Office2000,
    // otherwise Office2007.
    return nScreenDepth < 16 ? Office2000 : Office2007;
}

int CDesign::ScreenDepth()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    // Without a primary screen, 32 is assumed, which leads Resolve to Office2007.
    return pScreen ? pScreen->depth() : 32;
}

bool CDesign::IsDark(const QPalette& palette)
{
    // QColor lightness runs from 0 to 255, so a window colour below its midpoint counts as a dark
    // system.
    return palette.color(QPalette::Window).lightness() < 128;
}

CDesign::CLook CDesign::Look(int nDesign, bool bDark)
{
    return bDark ? DarkLook(nDesign) : LightLook(nDesign);
}

CDesign::CColors CDesign::Colors(int nDesign, bool bDark)
{
    const CLook look = Look(nDesign, bDark);
    // The values are filled in CColors' member order: bar bottom, bar top, accent, hot bottom.
    return {look.barBottom, look.barTop, look.accent, look.hotBottom};
}

CDesign::CGridColors CDesign::GridColors(int nDesign, const QPalette& systemPalette)
{
    const CLook look = Look(nDesign, IsDark(systemPalette));
    CGridColors colors;
    // The category rows take the colour of the design's bars, the description area that of its
    // window, so that the grid sits in its pane like the bars sit in the window.
    colors.category = QColor::fromRgb((look.barTop.red() + look.barBottom.red()) / 2,
                                      (look.barTop.green() + look.barBottom.green()) / 2,
                                      (look.barTop.blue() + look.barBottom.blue()) / 2);
    colors.categoryText = look.barText;
    colors.lines = look.barBottom;
    colors.description = look.window;
    colors.descriptionText = look.windowText;
    colors.descriptionBorder = look.barBorder;
    return colors;
}

QPalette CDesign::Palette(int nDesign, const QPalette& systemPalette)
{
    const CLook look = Look(nDesign, IsDark(systemPalette));
    QPalette palette = systemPalette;
    // Active and Inactive get the same colours, so a window that loses focus keeps its look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, look.window);
        palette.setColor(group, QPalette::WindowText, look.windowText);
        palette.setColor(group, QPalette::Button, look.barTop);
        palette.setColor(group, QPalette::ButtonText, look.windowText);
        palette.setColor(group, QPalette::Highlight, look.accent);
        palette.setColor(group, QPalette::HighlightedText, look.accentText);
    }
    // Disabled text uses the menus' disabled colour, so greyed widgets match greyed menu items.
    palette.setColor(QPalette::Disabled, QPalette::Window, look.window);
    palette.setColor(QPalette::Disabled, QPalette::Button, look.barTop);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, look.menuDisabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, look.menuDisabledText);
    // Set without a colour group, the colour applies to all groups. On a dark system the accent is
    // lifted so links stay readable.
    palette.setColor(QPalette::Link, IsDark(systemPalette) ? look.accent.lighter(160) : look.accent);
    return palette;
}

QString CDesign::MainStyleSheet(int nDesign, const QPalette& systemPalette)
{
    const CLook l = Look(nDesign, IsDark(systemPalette));
    // For example, nRadius 3 gives "3px".
    const QString r = QString::number(l.nRadius) + u"px"_s;
    QString s;
    // A multi-argument arg fills every occurrence of each marker, so the border %3 and radius %4
    // serve several rules at once.
    s += uR"(
QMenuBar#MenuBar {
    background: %1;
    color: %2;
    border-bottom: 1px solid %3;
    padding: 1px 2px;
}
QMenuBar#MenuBar::item {
    background: transparent;
    padding: 3px 7px;
    border: 1px solid transparent;
    border-radius: %4;
}
QToolBar {
    background: %5;
    border: none;
    border-bottom: 1px solid %3;
    spacing: 1px;
    padding: 2px;
}
QToolBar::separator { background: %6; width: 1px; height: 1px; margin: 4px 4px; }
QToolBar QToolButton {
    color: %2;
    background: transparent;
    border: 1px solid transparent;
    border-radius: %4;
    padding: 2px;
}
QToolBar QToolButton[popupMode="1"] { padding-right: 14px; }
QToolBar QToolButton::menu-button {
    border: 1px solid transparent;
    width: 12px;
    border-top-right-radius: %4;
    border-bottom-right-radius: %4;
}
)"_s.arg(Gradient(l.menuBarTop, l.menuBarBottom), l.barText.name(), l.barBorder.name(), r,
         Gradient(l.barTop, l.barBottom), l.barSeparator.name());

    // The bevelled look shows hot and pressed states with edge colours only; the bar background
    // stays as it is.
    if (l.bBevel) {
        // Buttons rise under the mouse and sink when held down; the open menu's title sinks too.
        s += uR"(
QMenuBar#MenuBar::item:selected { border-color: %1; }
QMenuBar#MenuBar::item:pressed { border-color: %2; background: %3; }
QToolBar QToolButton:hover, QToolBar QToolButton::menu-button:hover { border-color: %1; }
QToolBar QToolButton:pressed, QToolBar QToolButton:checked { border-color: %2; background: %4; color: %5; }
)"_s.arg(Bevel(l.barTop, false), Bevel(l.barTop, true), l.barTop.name(), Gradient(l.pressedTop, l.pressedBottom),
         l.pressedText.name());
    } else {
        // The open menu's title takes the menu's background and border, with its bottom edge in
        // the menu colour, so the title joins the popup below it.
        s += uR"(
QMenuBar#MenuBar::item:selected { background: %1; border-color: %2; color: %3; }
QMenuBar#MenuBar::item:pressed { background: %4; border-color: %5; border-bottom-color: %4; color: %6; }
QToolBar QToolButton:hover { background: %1; border-color: %2; color: %3; }
QToolBar QToolButton::menu-button:hover { border-color: %2; }
QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: %7; border-color: %8; color: %9; }
)"_s.arg(Gradient(l.hotTop, l.hotBottom), l.hotBorder.name(), l.hotText.name(), l.menu.name(), l.menuBorder.name(),
         l.menuText.name(), Gradient(l.pressedTop, l.pressedBottom), l.pressedBorder.name(), l.pressedText.name());
    }

    // Appended after the general QToolBar rule, so its border takes precedence over that rule's
    // border.
    if (nDesign == Office2003) {
        // Toolbars of their own shape: rounded bands with a dark edge.
        s += uR"(
QToolBar { border: 1px solid %1; border-radius: 4px; margin: 2px 1px; }
)"_s.arg(l.barBorder.name());
    }

    s += uR"(
QMenu {
    background: %1;
    color: %2;
    border: 1px solid %3;
    padding: 2px;
}
QMenu::item {
    background: transparent;
    padding: 4px 24px 4px 28px;
    border: 1px solid transparent;
    border-radius: %4;
}
QMenu::item:selected { background: %5; border-color: %6; color: %7; }
QMenu::item:disabled { color: %8; }
QMenu::separator { height: 1px; background: %9; margin: 3px 2px 3px 28px; }
QMenu::icon { padding-left: 4px; }
)"_s.arg(l.menu.name(), l.menuText.name(), l.menuBorder.name(), r, Gradient(l.menuSelTop, l.menuSelBottom),
         l.menuSelBorder.name(), l.menuSelText.name(), l.menuDisabledText.name(), l.menuSeparator.name());

    // The value lands in "border: %4". The bevelled look adds a second declaration that gives each
    // status pane a sunken four-colour edge; the others remove the border and keep only a left
    // divider.
    const QString strPaneBorder = l.bBevel ? u"1px solid; border-color: %1"_s.arg(Bevel(l.statusTop, true))
                                           : u"none; border-left: 1px solid %1"_s.arg(l.statusBorder.name());
    s += uR"(
QStatusBar#StatusBar {
    background: %1;
    color: %2;
    border-top: 1px solid %3;
}
QStatusBar#StatusBar::item { border: none; }
QStatusBar#StatusBar QLabel { color: %2; padding: 1px 6px; margin: 1px; border: %4; }
)"_s.arg(Gradient(l.statusTop, l.statusBottom), l.statusText.name(), l.statusBorder.name(), strPaneBorder);

    // The register's tabs stand on the right: their outer edge is the right one.
    const bool bAccent = l.tabSelAccent != l.tabBorder;
    // The gradient ends are swapped and run horizontally, so the top colour lands on the outer,
    // right edge. The selected tab gets a 3px accent edge when the look has an accent, else 1px.
    // On hover, the bevelled look uses the flat selected colour and the others use the hot
    // gradient.
    s += uR"(
CTabClientWnd > QTabBar::tab {
    background: %1;
    color: %2;
    border: 1px solid %3;
    border-left: none;
    padding: 8px 3px;
    margin: 1px 2px 1px 0;
    border-top-right-radius: %4;
    border-bottom-right-radius: %4;
}
CTabClientWnd > QTabBar::tab:selected {
    background: %5;
    color: %6;
    border-right: %7px solid %8;
}
CTabClientWnd > QTabBar::tab:hover:!selected { background: %9; }
)"_s.arg(Gradient(l.tabBottom, l.tabTop, true), l.tabText.name(), l.tabBorder.name(), r,
         Gradient(l.tabSelBottom, l.tabSelTop, true), l.tabSelText.name(), bAccent ? u"3"_s : u"1"_s,
         l.tabSelAccent.name(), l.bBevel ? l.tabSelTop.name() : Gradient(l.hotBottom, l.hotTop, true));

    // Only the 2007 look styles the frame and the register by object name; every other look gives
    // any QMdiArea a flat background.
    if (nDesign == Office2007) {
        // The 2007 look dresses the frame around the database windows: the window's edge, the strip
        // beside the banner and the area behind the register.
        s += uR"(
QMainWindow#CMainFrame { background: %1; }
QWidget#FrameArea { background: %1; }
QMdiArea#Register { background: %2; border: 1px solid %3; }
)"_s.arg(l.frame.name(), Gradient(l.registerBack.lighter(108), l.registerBack), l.frameEdge.name());
    } else {
        s += u"QMdiArea { background: %1; }\n"_s.arg(l.registerBack.name());
    }
    return s;
}

// Builds one sheet from eighteen markers in two arg calls: the first fills %1 to %11, and the
// second fills the remaining lowest markers %12 to %18 in order.
QString CDesign::PaneStyleSheet(int nDesign, const QPalette& systemPalette)
{
    const CLook l = Look(nDesign, IsDark(systemPalette));
    // The same corner radius as the main sheet, applied to pane captions and tabs.
    const QString r = QString::number(l.nRadius) + u"px"_s;
    // The same accent test as for the register's tabs, applied to the panes' tabs along their
    // bottom edge.
    const bool bAccent = l.tabSelAccent != l.tabBorder;
    // The caption's text colour would reach the pane's content too; the content gets the window's own.
    return uR"(
QMainWindow#CChildFrame { background: %17; }
QDockWidget {
    color: %1;
    font-weight: %2;
    titlebar-close-icon: url(:/images/caption_close_%18.png);
    titlebar-normal-icon: url(:/images/caption_float_%18.png);
}
QDockWidget > QWidget { color: %3; font-weight: normal; }
QDockWidget::title {
    background: %4;
    border: 1px solid %5;
    border-top-left-radius: %6;
    border-top-right-radius: %6;
    padding: 3px 5px;
    text-align: left;
}
QDockWidget::close-button, QDockWidget::float-button {
    background: transparent;
    border: 1px solid transparent;
    border-radius: 2px;
}
QDockWidget::close-button:hover, QDockWidget::float-button:hover { background: %7; border-color: %8; }
CChildFrame > QTabBar::tab {
    background: %9;
    color: %10;
    border: 1px solid %11;
    border-top: none;
    padding: 3px 5px;
    margin: 0 1px 2px 0;
    border-bottom-left-radius: %6;
    border-bottom-right-radius: %6;
}
CChildFrame > QTabBar::tab:selected {
    background: %12;
    color: %13;
    border-bottom: %14px solid %15;
}
QMainWindow#CChildFrame::separator { background: %16; width: 4px; height: 4px; }
)"_s.arg(l.captionText.name(), l.bBoldCaption ? u"bold"_s : u"normal"_s, l.windowText.name(),
         Gradient(l.captionTop, l.captionBottom), l.captionBorder.name(), r, Gradient(l.hotTop, l.hotBottom),
         l.hotBorder.name(), Gradient(l.tabTop, l.tabBottom), l.tabText.name(), l.tabBorder.name())
        .arg(Gradient(l.tabSelTop, l.tabSelBottom), l.tabSelText.name(), bAccent ? u"3"_s : u"1"_s,
             l.tabSelAccent.name(), l.window.name(), l.window.name(),
             l.captionText.lightness() > 128 ? u"light"_s : u"dark"_s);
}
