/*
 * Handles document-level keywords and the keywords found inside the font, color and list tables.
 * OnDocumentKeyword sets the document code page, the default font and the tab distance, and it
 * opens the table destinations; it returns false for anything else. OnFontTableKeyword,
 * OnColorTableKeyword and OnListKeyword fill m_fonts, m_colors and m_lists one entry at a time.
 * The semicolons that close font and color entries arrive as text in OnText, not here.
 */
#include "database/rtf/CRtfParser.h"

#include <QTextDocument>

bool CRtfParser::OnDocumentKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam)
{
    switch (eKeyword) {
    case ERtfKeyword::Rtf:
        break;
    case ERtfKeyword::Ansi:
        // Each character-set keyword fixes a document code page. m_nDocumentCodePage is the
        // fallback for every decode that CurrentCodePage cannot tie to a supported font page.
        m_nDocumentCodePage = 1252;
        break;
    case ERtfKeyword::Mac:
        m_nDocumentCodePage = 10000;
        break;
    case ERtfKeyword::Pc:
        m_nDocumentCodePage = 437;
        break;
    case ERtfKeyword::Pca:
        m_nDocumentCodePage = 850;
        break;
    case ERtfKeyword::AnsiCpg:
        // Unknown or bogus code pages leave the document in 1252, the pages RichEdit falls back to.
        m_nDocumentCodePage = bHasParam && m_codePage.IsSupported(CRtfCodePage::Normalize(nParam))
            ? CRtfCodePage::Normalize(nParam)
            : 1252;
        break;
    case ERtfKeyword::Deff:
        // The value is kept here for CurrentCodePage, which uses it when the character state has
        // no font (nFont below 0), and it is also given to the formatter.
        m_nDefaultFont = nParam;
        m_formatter.SetDefaultFont(nParam);
        break;
    case ERtfKeyword::DefTab:
        // Zero or negative distances, and parsing without a document, leave the default tab stops
        // unchanged. Large values are capped at MaxTwips before they are converted to pixels.
        if (nParam > 0 && m_pDocument) {
            QTextOption option = m_pDocument->defaultTextOption();
            option.setTabStopDistance(CRtfFormatter::TwipsToPixels(std::min(nParam, MaxTwips)));
            m_pDocument->setDefaultTextOption(option);
        }
        break;
    case ERtfKeyword::FontTable:
        EnterDestination(ERtfDestination::FontTable);
        break;
    case ERtfKeyword::ColorTable:
        EnterDestination(ERtfDestination::ColorTable);
        break;
    case ERtfKeyword::ListTable:
        EnterDestination(ERtfDestination::ListTable);
        break;
    case ERtfKeyword::ListOverrideTable:
        EnterDestination(ERtfDestination::ListOverrideTable);
        break;
    default:
        return false;
    }
    return true;
}

void CRtfParser::OnFontTableKeyword(ERtfKeyword eKeyword, int nParam)
{
    if (eKeyword == ERtfKeyword::Font) {
        m_fonts.BeginEntry(nParam);
        return;
    }
    if (eKeyword == ERtfKeyword::U) {
        EmitUnicodeKeyword(nParam);
        return;
    }
    SRtfFont* pFont = m_fonts.Current();
    // Properties that come before the first \f have no entry to go to and are dropped.
    if (!pFont)
        return;
    switch (eKeyword) {
    case ERtfKeyword::Fcharset:
        pFont->nCharset = nParam;
        break;
    case ERtfKeyword::Cpg:
        // CurrentCodePage prefers an explicit \cpg over the page derived from \fcharset.
        pFont->nCodePage = CRtfCodePage::Normalize(nParam);
        break;
    case ERtfKeyword::Froman:
        pFont->eStyleHint = QFont::Serif;
        break;
    case ERtfKeyword::Fswiss:
        pFont->eStyleHint = QFont::SansSerif;
        break;
    case ERtfKeyword::Fmodern:
        pFont->eStyleHint = QFont::TypeWriter;
        break;
    case ERtfKeyword::Fscript:
        pFont->eStyleHint = QFont::Cursive;
        break;
    case ERtfKeyword::Fdecor:
        pFont->eStyleHint = QFont::Decorative;
        break;
    default:
        break;
    }
}

void CRtfParser::OnColorTableKeyword(ERtfKeyword eKeyword, int nParam)
{
    // Components are stored on the entry being built; the ';' handled in OnText closes that entry.
    if (eKeyword == ERtfKeyword::Red)
        m_colors.SetComponent(CRtfColorTable::EComponent::Red, nParam);
    else if (eKeyword == ERtfKeyword::Green)
        m_colors.SetComponent(CRtfColorTable::EComponent::Green, nParam);
    else if (eKeyword == ERtfKeyword::Blue)
        m_colors.SetComponent(CRtfColorTable::EComponent::Blue, nParam);
}

void CRtfParser::OnListKeyword(const SRtfKeywordInfo& info, bool bHasParam, int nParam)
{
    const ERtfKeyword eKeyword = info.eKeyword;
    // The same keyword goes to a different list handler depending on which group is open. Any
    // other nested destination inside these groups is skipped whole, so its text never reaches the
    // list data.
    switch (m_state.eDest) {
    case ERtfDestination::Pn:
        if (eKeyword == ERtfKeyword::PnTxtB)
            EnterDestination(ERtfDestination::PnTextBefore);
        else if (eKeyword == ERtfKeyword::PnTxtA)
            EnterDestination(ERtfDestination::PnTextAfter);
        else if (info.bDestination)
            EnterDestination(ERtfDestination::Skip);
        else
            m_lists.OnPnKeyword(eKeyword, bHasParam, nParam);
        break;
    case ERtfDestination::ListTable:
        if (eKeyword == ERtfKeyword::LevelText)
            EnterDestination(ERtfDestination::ListLevelText);
        else if (info.bDestination)
            EnterDestination(ERtfDestination::Skip);
        else
            m_lists.OnListTableKeyword(eKeyword, bHasParam, nParam);
        break;
    case ERtfDestination::ListOverrideTable:
        if (info.bDestination)
            EnterDestination(ERtfDestination::Skip);
        else
            m_lists.OnOverrideKeyword(eKeyword, nParam);
        break;
    default:
        break;
    }
}
