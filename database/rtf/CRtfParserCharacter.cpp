/*
 * Applies the character-formatting keywords to the current group's chr, which the closing brace of
 * the group restores; any other keyword returns false so that OnTextKeyword tries the next
 * handler. Toggle words go through IsOn: a missing parameter or any non-zero value turns them on,
 * so \b and \b1 set bold and \b0 clears it.
 */
#include "database/rtf/CRtfParser.h"

bool CRtfParser::OnCharacterKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam)
{
    SRtfCharProps& chr = m_state.chr;
    switch (eKeyword) {
    case ERtfKeyword::Plain: {
        // \plain resets the look, not the hyperlink the text belongs to.
        const int nLink = chr.nLink;
        chr = SRtfCharProps();
        chr.nLink = nLink;
        break;
    }
    case ERtfKeyword::Bold:
        chr.bBold = IsOn(bHasParam, nParam);
        break;
    case ERtfKeyword::Italic:
        chr.bItalic = IsOn(bHasParam, nParam);
        break;
    case ERtfKeyword::Underline:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::Single : ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineNone:
        chr.eUnderline = ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineDotted:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::Dotted : ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineDash:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::Dash : ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineDashDot:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::DashDot : ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineDashDotDot:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::DashDotDot : ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineDouble:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::Double : ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineThick:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::Thick : ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineWords:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::Words : ERtfUnderline::None;
        break;
    case ERtfKeyword::UnderlineWave:
        chr.eUnderline = IsOn(bHasParam, nParam) ? ERtfUnderline::Wave : ERtfUnderline::None;
        break;
    case ERtfKeyword::Strike:
    // Double strike sets the same single flag as \strike.
    case ERtfKeyword::StrikeDouble:
        chr.bStrike = IsOn(bHasParam, nParam);
        break;
    case ERtfKeyword::Font:
        chr.nFont = nParam;
        break;
    case ERtfKeyword::FontSize:
        // Half-points: a missing or non-positive value gives 24, others are clamped, so \fs0 gives
        // 24 and \fs10000 gives 3276.
        chr.nHalfPoints = bHasParam && nParam > 0 ? std::clamp(nParam, 2, 3276) : 24;
        break;
    case ERtfKeyword::ColorFore:
        // Negative colour indices become 0, here and for background and highlight.
        chr.nForeColor = std::max(nParam, 0);
        break;
    case ERtfKeyword::ColorBack:
        chr.nBackColor = std::max(nParam, 0);
        break;
    case ERtfKeyword::Highlight:
        chr.nHighlight = std::max(nParam, 0);
        break;
    case ERtfKeyword::Super:
        // \super and \sub share nVertical, so the later one wins and \super0 also ends a
        // subscript.
        chr.nVertical = IsOn(bHasParam, nParam) ? 1 : 0;
        break;
    case ERtfKeyword::Sub:
        chr.nVertical = IsOn(bHasParam, nParam) ? -1 : 0;
        break;
    case ERtfKeyword::NoSuperSub:
        chr.nVertical = 0;
        break;
    case ERtfKeyword::Up:
        chr.nVertical = bHasParam && nParam == 0 ? 0 : 1;
        break;
    case ERtfKeyword::Dn:
        chr.nVertical = bHasParam && nParam == 0 ? 0 : -1;
        break;
    case ERtfKeyword::Caps:
        chr.bCaps = IsOn(bHasParam, nParam);
        break;
    case ERtfKeyword::SmallCaps:
        chr.bSmallCaps = IsOn(bHasParam, nParam);
        break;
    case ERtfKeyword::Hidden:
        chr.bHidden = IsOn(bHasParam, nParam);
        break;
    default:
        return false;
    }
    return true;
}
