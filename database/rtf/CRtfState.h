#pragma once

#include <cstdint>

// What a group of an RTF document is about. Text and control words mean different things in each.
enum class ERtfDestination : std::uint8_t {
    Text, // the document body, a field result, an object result
    Skip, // read over: unknown \* groups, headers, \listtext, object data ...
    FontTable,
    ColorTable,
    FieldInstruction,
    Picture,
    Pn, // RichEdit's {\*\pn ...} numbering of a paragraph
    PnTextBefore,
    PnTextAfter,
    PnShown, // {\pntext}: the label the writer showed, no text of ours
    ListTable,
    ListLevelText,
    ListOverrideTable,
    // \object, \shp and \upr: everything but their \result, \shprslt or \ud part is read over.
    SkipUntilResult,
};

enum class ERtfUnderline : std::uint8_t { None, Single, Double, Thick, Dotted, Dash, DashDot, DashDotDot, Wave, Words };

enum class ERtfAlign : std::uint8_t { Left, Center, Right, Justify };

enum class ERtfTabType : std::uint8_t { Left, Right, Center, Decimal };

// Character formatting; plain data so that a group can copy it on entry and drop it on exit.
struct SRtfCharProps
{
    int nFont = -1; // -1: the document's \deff
    int nHalfPoints = 24; // RTF's default of 12 pt
    int nForeColor = 0; // colour table index; 0 is usually "automatic"
    int nBackColor = 0;
    int nHighlight = 0;
    int nLink = -1; // index of the hyperlink target of the enclosing field result
    ERtfUnderline eUnderline = ERtfUnderline::None;
    std::int8_t nVertical = 0; // 1 superscript, -1 subscript
    bool bBold = false;
    bool bItalic = false;
    bool bStrike = false;
    bool bCaps = false;
    bool bSmallCaps = false;
    bool bHidden = false;

    bool operator==(const SRtfCharProps&) const = default;
};

struct SRtfTabStop
{
    int nPos = 0; // twips
    ERtfTabType eType = ERtfTabType::Left;

    bool operator==(const SRtfTabStop&) const = default;
};

// Paragraph formatting. Lengths are twips as written, already clamped to sane ranges.
struct SRtfParaProps
{
    static constexpr int MaxTabs = 32;

    int nLeft = 0;
    int nRight = 0;
    int nFirst = 0;
    int nSpaceBefore = 0;
    int nSpaceAfter = 0;
    int nLineSpacing = 0; // \sl: 0 auto, > 0 at least, < 0 exactly; with \slmult1 a multiple of 240
    bool bLineMultiple = false;
    ERtfAlign eAlign = ERtfAlign::Left;
    bool bKeep = false;
    bool bPageBreakBefore = false;
    bool bInTable = false;
    int nItap = -1; // \itap as written; -1 when absent
    int nListOverride = 0; // \ls
    int nListLevel = 0; // \ilvl
    int nPn = -1; // index of the paragraph's \pn numbering
    ERtfTabType ePendingTab = ERtfTabType::Left; // \tqr etc. apply to the next \tx
    int nTabs = 0;
    SRtfTabStop aTabs[MaxTabs] = {};

    // Table nesting level of the paragraph: 0 outside tables.
    int NestLevel() const
    {
        if (nItap > 0)
            return nItap;
        return bInTable ? 1 : 0;
    }

    bool operator==(const SRtfParaProps&) const = default;
};

// Everything an RTF group inherits from its parent and restores on exit.
struct SRtfGroupState
{
    SRtfCharProps chr;
    SRtfParaProps para;
    ERtfDestination eDest = ERtfDestination::Text;
    ERtfDestination eResumeDest = ERtfDestination::Text; // for SkipUntilResult
    int nUc = 1; // fallback bytes after \uN
    int nField = -1; // innermost open field
    bool bOwnsDestination = false; // this group started eDest; its end finishes the destination
};
