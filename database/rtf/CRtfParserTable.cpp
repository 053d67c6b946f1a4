/*
 * Handles table keywords: row and cell definitions, borders, and the ends of cells and rows. Cell
 * properties build up in m_pendingCell until \cellx fixes the cell's right edge and appends it to
 * the current row definition, while row properties go straight into RowDef(). A border keyword
 * first chooses a target in m_nBorderTarget, and the \brdr keywords that follow change it through
 * BorderTarget. \cell and \row, and their nested forms, flush the pending text and hand the
 * gathered data to m_builder at a nesting level.
 */
#include "database/rtf/CRtfParser.h"

bool CRtfParser::OnTableKeyword(ERtfKeyword eKeyword, bool /*bHasParam*/, int nParam)
{
    switch (eKeyword) {
    case ERtfKeyword::Cell:
        EndCell(1);
        break;
    case ERtfKeyword::NestCell:
        // A nested cell counts as level 2 or deeper, even if \itap has not said so.
        EndCell(std::max(2, m_state.para.NestLevel()));
        break;
    case ERtfKeyword::Row:
        EndRow(1);
        break;
    case ERtfKeyword::NestRow:
        EndRow(std::max(2, m_state.para.NestLevel()));
        break;
    case ERtfKeyword::Trowd:
        // \trowd starts a fresh definition for the current paragraph's nesting level, clamped to
        // 1..MaxNestLevel, and drops any half-built cell and border target.
        m_nRowDefLevel = std::clamp(m_state.para.NestLevel(), 1, CRtfDocumentBuilder::MaxNestLevel);
        RowDef() = SRtfRowDef();
        m_pendingCell = SRtfCellDef();
        m_nBorderTarget = -1;
        break;
    case ERtfKeyword::TrGaph:
        RowDef().nGap = std::clamp(nParam, 0, MaxTwips);
        break;
    case ERtfKeyword::TrLeft:
        RowDef().nLeft = Twips(nParam);
        break;
    case ERtfKeyword::TrQl:
        RowDef().eAlign = ERtfAlign::Left;
        break;
    case ERtfKeyword::TrQc:
        RowDef().eAlign = ERtfAlign::Center;
        break;
    case ERtfKeyword::TrQr:
        RowDef().eAlign = ERtfAlign::Right;
        break;
    case ERtfKeyword::Cellx:
        // Right edges are clamped to ±10 × MaxTwips. Cells beyond MaxCells are dropped, but the
        // pending cell is still cleared so their properties do not carry over.
        if (int(RowDef().vecCells.size()) < SRtfRowDef::MaxCells) {
            m_pendingCell.nRight = std::clamp(nParam, -MaxTwips * 10, MaxTwips * 10);
            RowDef().vecCells.push_back(m_pendingCell);
        }
        m_pendingCell = SRtfCellDef();
        m_nBorderTarget = -1;
        break;
    case ERtfKeyword::ClBrdrT:
        // One number encodes the border target: -1 means none, 0 up to SideCount - 1 means a side
        // of the pending cell, and 10 plus a side means a row border. For example, \trbrdrb gives
        // 10 + SRtfRowDef::Bottom.
        m_nBorderTarget = SRtfCellDef::Top;
        break;
    case ERtfKeyword::ClBrdrL:
        m_nBorderTarget = SRtfCellDef::Left;
        break;
    case ERtfKeyword::ClBrdrB:
        m_nBorderTarget = SRtfCellDef::Bottom;
        break;
    case ERtfKeyword::ClBrdrR:
        m_nBorderTarget = SRtfCellDef::Right;
        break;
    case ERtfKeyword::TrBrdrT:
        m_nBorderTarget = 10 + SRtfRowDef::Top;
        break;
    case ERtfKeyword::TrBrdrL:
        m_nBorderTarget = 10 + SRtfRowDef::Left;
        break;
    case ERtfKeyword::TrBrdrB:
        m_nBorderTarget = 10 + SRtfRowDef::Bottom;
        break;
    case ERtfKeyword::TrBrdrR:
        m_nBorderTarget = 10 + SRtfRowDef::Right;
        break;
    case ERtfKeyword::TrBrdrH:
        m_nBorderTarget = 10 + SRtfRowDef::InsideH;
        break;
    case ERtfKeyword::TrBrdrV:
        m_nBorderTarget = 10 + SRtfRowDef::InsideV;
        break;
    case ERtfKeyword::ParaBorder:
        // A paragraph border keyword clears the target, so the \brdr settings that follow change
        // no cell or row border.
        m_nBorderTarget = -1;
        break;
    case ERtfKeyword::BrdrNone:
        if (SRtfBorder* pBorder = BorderTarget())
            pBorder->eStyle = ERtfBorderStyle::None;
        break;
    case ERtfKeyword::BrdrSingle:
    // Thick borders are kept as single ones.
    case ERtfKeyword::BrdrThick:
        if (SRtfBorder* pBorder = BorderTarget())
            pBorder->eStyle = ERtfBorderStyle::Single;
        break;
    case ERtfKeyword::BrdrDouble:
        if (SRtfBorder* pBorder = BorderTarget())
            pBorder->eStyle = ERtfBorderStyle::Double;
        break;
    case ERtfKeyword::BrdrDot:
        if (SRtfBorder* pBorder = BorderTarget())
            pBorder->eStyle = ERtfBorderStyle::Dotted;
        break;
    case ERtfKeyword::BrdrDash:
        if (SRtfBorder* pBorder = BorderTarget())
            pBorder->eStyle = ERtfBorderStyle::Dashed;
        break;
    case ERtfKeyword::BrdrW:
        if (SRtfBorder* pBorder = BorderTarget())
            pBorder->nWidth = std::clamp(nParam, 0, 300);
        break;
    case ERtfKeyword::BrdrCf:
        if (SRtfBorder* pBorder = BorderTarget())
            pBorder->nColor = std::max(nParam, 0);
        break;
    case ERtfKeyword::ClCbPat:
        m_pendingCell.nShading = std::max(nParam, 0);
        break;
    case ERtfKeyword::ClVertAlT:
        m_pendingCell.eVAlign = ERtfCellVAlign::Top;
        break;
    case ERtfKeyword::ClVertAlC:
        m_pendingCell.eVAlign = ERtfCellVAlign::Center;
        break;
    case ERtfKeyword::ClVertAlB:
        m_pendingCell.eVAlign = ERtfCellVAlign::Bottom;
        break;
    case ERtfKeyword::ClMgf:
        m_pendingCell.bMergeFirst = true;
        break;
    case ERtfKeyword::ClMrg:
        m_pendingCell.bMerged = true;
        break;
    case ERtfKeyword::ClVmgf:
        m_pendingCell.bVMergeFirst = true;
        break;
    case ERtfKeyword::ClVmrg:
        m_pendingCell.bVMerged = true;
        break;
    default:
        return false;
    }
    return true;
}

SRtfBorder* CRtfParser::BorderTarget()
{
    // Returns nullptr when no target is chosen, for example after \cellx or \trowd, so stray \brdr
    // keywords are ignored.
    if (m_nBorderTarget >= 0 && m_nBorderTarget < SRtfCellDef::SideCount)
        return &m_pendingCell.aBorders[m_nBorderTarget];
    if (m_nBorderTarget >= 10 && m_nBorderTarget < 10 + SRtfRowDef::RowBorderCount)
        return &RowDef().aBorders[m_nBorderTarget - 10];
    return nullptr;
}

void CRtfParser::EndCell(int nLevel)
{
    // Cell ends outside body text are ignored.
    if (m_state.eDest != ERtfDestination::Text)
        return;
    FlushText();
    ResolveSurrogate();
    // A cell paragraph takes its own list label, just like any other paragraph.
    const SRtfListLabel label = TakeListLabel();
    m_builder.EndCell(m_formatter.BlockFormat(m_state.para, label), m_formatter.CharFormat(m_state.chr), label, nLevel);
}

void CRtfParser::EndRow(int nLevel)
{
    if (m_state.eDest != ERtfDestination::Text)
        return;
    FlushText();
    ResolveSurrogate();
    // The level is clamped the same way \trowd clamps it, so the row definition read here is the
    // one built there; for example, level 0 is read as level 1.
    const int nClamped = std::clamp(nLevel, 1, CRtfDocumentBuilder::MaxNestLevel);
    m_builder.EndRow(m_vecRowDefs[size_t(nClamped)], nClamped);
}
