#pragma once

#include "database/rtf/CRtfState.h"

#include <cstdint>
#include <vector>

enum class ERtfBorderStyle : std::uint8_t { None, Single, Double, Dotted, Dashed };

struct SRtfBorder
{
    ERtfBorderStyle eStyle = ERtfBorderStyle::None;
    int nWidth = 0; // twips; 0 with a style means a hairline
    int nColor = 0; // colour table index, 0 automatic

    bool IsSet() const { return eStyle != ERtfBorderStyle::None; }
};

enum class ERtfCellVAlign : std::uint8_t { Top, Center, Bottom };

// What \clbrdr..., \clcbpat, \clvertal... and \cellx say about one cell of a row.
struct SRtfCellDef
{
    enum ESide { Top, Left, Bottom, Right, SideCount };

    int nRight = 0; // \cellx: right edge in twips from the left margin
    SRtfBorder aBorders[SideCount];
    int nShading = 0; // \clcbpat colour index, 0 none
    ERtfCellVAlign eVAlign = ERtfCellVAlign::Top;
    bool bMergeFirst = false; // \clmgf
    bool bMerged = false; // \clmrg
    bool bVMergeFirst = false; // \clvmgf
    bool bVMerged = false; // \clvmrg
};

// A row as \trowd and the words after it define it. The cells' own words come before their \cellx.
struct SRtfRowDef
{
    enum ERowBorder { Top, Left, Bottom, Right, InsideH, InsideV, RowBorderCount };

    // A row of Word or RichEdit has at most 63 cells; more come only from damaged files.
    static constexpr int MaxCells = 63;

    int nLeft = 0; // \trleft
    int nGap = 0; // \trgaph: half the space between the text of neighbouring cells
    ERtfAlign eAlign = ERtfAlign::Left;
    SRtfBorder aBorders[RowBorderCount];
    std::vector<SRtfCellDef> vecCells;
};
