/*
 * Records paragraph keywords in m_state.para and ends paragraphs in the document builder.
 * OnParagraphKeyword only stores properties and returns false for keywords it does not handle. The
 * properties take effect when EndParagraph passes them through the formatter to m_builder,
 * together with the list label for the paragraph.
 */
#include "database/rtf/CRtfParser.h"

bool CRtfParser::OnParagraphKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam)
{
    SRtfParaProps& para = m_state.para;
    switch (eKeyword) {
    case ERtfKeyword::Par:
    case ERtfKeyword::Sect:
    case ERtfKeyword::Page:
        // \par, \sect and \page inside other destinations, such as a field instruction, end no
        // paragraph.
        if (m_state.eDest == ERtfDestination::Text)
            EndParagraph();
        break;
    case ERtfKeyword::Pard:
        // \pard returns every paragraph property to its default, including tab stops and list
        // membership.
        para = SRtfParaProps();
        break;
    case ERtfKeyword::Ql:
        para.eAlign = ERtfAlign::Left;
        break;
    case ERtfKeyword::Qc:
        para.eAlign = ERtfAlign::Center;
        break;
    case ERtfKeyword::Qr:
        para.eAlign = ERtfAlign::Right;
        break;
    case ERtfKeyword::Qj:
        para.eAlign = ERtfAlign::Justify;
        break;
    case ERtfKeyword::Li:
        para.nLeft = Twips(nParam);
        break;
    case ERtfKeyword::Ri:
        para.nRight = Twips(nParam);
        break;
    case ERtfKeyword::Fi:
        para.nFirst = Twips(nParam);
        break;
    case ERtfKeyword::Sb:
        // Space before and after cannot be negative; for example, \sb-100 becomes 0.
        para.nSpaceBefore = std::clamp(nParam, 0, MaxTwips);
        break;
    case ERtfKeyword::Sa:
        para.nSpaceAfter = std::clamp(nParam, 0, MaxTwips);
        break;
    case ERtfKeyword::Sl:
        para.nLineSpacing = Twips(nParam);
        break;
    case ERtfKeyword::SlMult:
        para.bLineMultiple = IsOn(bHasParam, nParam);
        break;
    // A tab type applies only to the next \tx and is reset there, so \tqr\tx500\tx900 gives a
    // right tab at 500 and a left tab at 900.
    case ERtfKeyword::Tqr:
        para.ePendingTab = ERtfTabType::Right;
        break;
    case ERtfKeyword::Tqc:
        para.ePendingTab = ERtfTabType::Center;
        break;
    case ERtfKeyword::Tqdec:
        para.ePendingTab = ERtfTabType::Decimal;
        break;
    case ERtfKeyword::Tx:
        // Tab stops beyond MaxTabs are dropped, but the pending type is still reset.
        if (para.nTabs < SRtfParaProps::MaxTabs) {
            para.aTabs[para.nTabs] = SRtfTabStop {std::clamp(nParam, 0, MaxTwips), para.ePendingTab};
            ++para.nTabs;
        }
        para.ePendingTab = ERtfTabType::Left;
        break;
    case ERtfKeyword::Tb:
        para.ePendingTab = ERtfTabType::Left;
        break;
    case ERtfKeyword::Keep:
        para.bKeep = IsOn(bHasParam, nParam);
        break;
    case ERtfKeyword::PageBB:
        para.bPageBreakBefore = IsOn(bHasParam, nParam);
        break;
    case ERtfKeyword::InTable:
        para.bInTable = true;
        break;
    case ERtfKeyword::Itap:
        para.nItap = std::clamp(nParam, 0, CRtfDocumentBuilder::MaxNestLevel);
        break;
    case ERtfKeyword::Ls:
        para.nListOverride = std::max(nParam, 0);
        break;
    case ERtfKeyword::Ilvl:
        para.nListLevel = std::clamp(nParam, 0, 8);
        break;
    default:
        return false;
    }
    return true;
}

void CRtfParser::EndParagraph()
{
    // Pending bytes and any unmatched high surrogate must reach the builder before the paragraph
    // closes; otherwise they would land in the next paragraph.
    FlushText();
    ResolveSurrogate();
    const SRtfListLabel label = TakeListLabel();
    m_builder.EndParagraph(m_formatter.BlockFormat(m_state.para, label), m_formatter.CharFormat(m_state.chr), label,
                           m_state.para.NestLevel());
}

SRtfListLabel CRtfParser::TakeListLabel()
{
    const SRtfListLabel label = m_lists.LabelFor(m_state.para, m_fonts, m_pnMarks);
    // The marks from \pntext belong to one paragraph only, so they are cleared once they have been
    // read.
    m_pnMarks = CRtfListTable::SPnMarks();
    return label;
}
