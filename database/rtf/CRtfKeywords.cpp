/*
 * Maps an RTF control word to its keyword and to whether it names a destination. The fixed table
 * of entries is turned at compile time into an open-addressing hash array of indices, filled by
 * linear probing. A lookup hashes the word and walks the same probe sequence until it finds the
 * word or an empty slot. Static assertions check that the array stays sparse and that every entry
 * is found at its own index. A word that is not in the table yields a default-constructed
 * SRtfKeywordInfo.
 */
#include "database/rtf/CRtfKeywords.h"

#include <array>
#include <cstdint>

namespace {

// One row of the table. Several words may share a keyword, as "li" and "lin" both do, so the table
// maps words to keywords but not the other way round.
struct SEntry
{
    // Views a string literal, so the table needs no storage for the words and can be built and
    // searched in constant expressions.
    std::string_view svWord;
    ERtfKeyword eKeyword;
    // Handed back unchanged as the second field of SRtfKeywordInfo; the lookup itself never acts
    // on it.
    bool bDestination;
};

using K = ERtfKeyword;

// Destinations are marked true: they may follow \* and we still read them.
constexpr SEntry s_aEntries[] = {
    {"rtf", K::Rtf, false},
    {"ansi", K::Ansi, false},
    {"mac", K::Mac, false},
    {"pc", K::Pc, false},
    {"pca", K::Pca, false},
    {"ansicpg", K::AnsiCpg, false},
    {"deff", K::Deff, false},
    {"uc", K::Uc, false},
    {"deftab", K::DefTab, false},
    {"fonttbl", K::FontTable, true},
    {"colortbl", K::ColorTable, true},
    {"fcharset", K::Fcharset, false},
    {"cpg", K::Cpg, false},
    {"fnil", K::Fnil, false},
    {"froman", K::Froman, false},
    {"fswiss", K::Fswiss, false},
    {"fmodern", K::Fmodern, false},
    {"fscript", K::Fscript, false},
    {"fdecor", K::Fdecor, false},
    {"ftech", K::Ftech, false},
    {"fbidi", K::Fbidi, false},
    {"red", K::Red, false},
    {"green", K::Green, false},
    {"blue", K::Blue, false},

    {"par", K::Par, false},
    {"sect", K::Sect, false},
    {"page", K::Page, false},
    {"line", K::Line, false},
    {"tab", K::Tab, false},
    {"emdash", K::Emdash, false},
    {"endash", K::Endash, false},
    {"bullet", K::Bullet, false},
    {"lquote", K::Lquote, false},
    {"rquote", K::Rquote, false},
    {"ldblquote", K::Ldblquote, false},
    {"rdblquote", K::Rdblquote, false},
    {"emspace", K::Emspace, false},
    {"enspace", K::Enspace, false},
    {"qmspace", K::Qmspace, false},
    {"zwj", K::Zwj, false},
    {"zwnj", K::Zwnj, false},
    {"ltrmark", K::Ltrmark, false},
    {"rtlmark", K::Rtlmark, false},
    {"u", K::U, false},
    {"upr", K::Upr, true},
    {"ud", K::Ud, true},
    {"bin", K::Bin, false},

    {"plain", K::Plain, false},
    {"b", K::Bold, false},
    {"i", K::Italic, false},
    {"ul", K::Underline, false},
    {"ulnone", K::UnderlineNone, false},
    {"uld", K::UnderlineDotted, false},
    {"ulth", K::UnderlineThick, false},
    {"ulthd", K::UnderlineDotted, false},
    {"uldash", K::UnderlineDash, false},
    {"ulthdash", K::UnderlineDash, false},
    {"uldashd", K::UnderlineDashDot, false},
    {"ulthdashd", K::UnderlineDashDot, false},
    {"uldashdd", K::UnderlineDashDotDot, false},
    {"ulthdashdd", K::UnderlineDashDotDot, false},
    {"ulldash", K::UnderlineDash, false},
    {"ulthldash", K::UnderlineDash, false},
    {"uldb", K::UnderlineDouble, false},
    {"ulw", K::UnderlineWords, false},
    {"ulwave", K::UnderlineWave, false},
    {"ulhwave", K::UnderlineWave, false},
    {"ululdbwave", K::UnderlineWave, false},
    {"strike", K::Strike, false},
    {"striked", K::StrikeDouble, false},
    {"f", K::Font, false},
    {"fs", K::FontSize, false},
    {"cf", K::ColorFore, false},
    {"cb", K::ColorBack, false},
    {"chcbpat", K::ColorBack, false},
    {"highlight", K::Highlight, false},
    {"super", K::Super, false},
    {"sub", K::Sub, false},
    {"nosupersub", K::NoSuperSub, false},
    {"up", K::Up, false},
    {"dn", K::Dn, false},
    {"caps", K::Caps, false},
    {"scaps", K::SmallCaps, false},
    {"v", K::Hidden, false},

    {"pard", K::Pard, false},
    {"ql", K::Ql, false},
    {"qc", K::Qc, false},
    {"qr", K::Qr, false},
    {"qj", K::Qj, false},
    {"qd", K::Qj, false},
    {"li", K::Li, false},
    {"lin", K::Li, false},
    {"ri", K::Ri, false},
    {"rin", K::Ri, false},
    {"fi", K::Fi, false},
    {"sb", K::Sb, false},
    {"sa", K::Sa, false},
    {"sl", K::Sl, false},
    {"slmult", K::SlMult, false},
    {"tx", K::Tx, false},
    {"tb", K::Tb, false},
    {"tqr", K::Tqr, false},
    {"tqc", K::Tqc, false},
    {"tqdec", K::Tqdec, false},
    {"keep", K::Keep, false},
    {"pagebb", K::PageBB, false},
    {"intbl", K::InTable, false},
    {"itap", K::Itap, false},
    {"ls", K::Ls, false},
    {"ilvl", K::Ilvl, false},

    {"pn", K::Pn, true},
    {"pnlvlblt", K::PnLvlBlt, false},
    {"pnlvlbody", K::PnLvlBody, false},
    {"pnlvlcont", K::PnLvlCont, false},
    {"pnlvl", K::PnLvl, false},
    {"pndec", K::PnDec, false},
    {"pnucltr", K::PnUcLtr, false},
    {"pnlcltr", K::PnLcLtr, false},
    {"pnucrm", K::PnUcRm, false},
    {"pnlcrm", K::PnLcRm, false},
    {"pnstart", K::PnStart, false},
    {"pnindent", K::PnIndent, false},
    {"pnf", K::PnF, false},
    {"pntxtb", K::PnTxtB, true},
    {"pntxta", K::PnTxtA, true},
    {"pntext", K::PnText, true},
    {"listtext", K::ListText, true},

    {"listtable", K::ListTable, true},
    {"list", K::List, false},
    {"listlevel", K::ListLevel, false},
    {"levelnfc", K::LevelNfc, false},
    {"levelnfcn", K::LevelNfc, false},
    {"levelstartat", K::LevelStartAt, false},
    {"leveltext", K::LevelText, true},
    {"listid", K::ListId, false},
    {"listoverridetable", K::ListOverrideTable, true},
    {"listoverride", K::ListOverride, false},

    {"trowd", K::Trowd, false},
    {"trgaph", K::TrGaph, false},
    {"trleft", K::TrLeft, false},
    {"trql", K::TrQl, false},
    {"trqc", K::TrQc, false},
    {"trqr", K::TrQr, false},
    {"cellx", K::Cellx, false},
    {"clbrdrt", K::ClBrdrT, false},
    {"clbrdrb", K::ClBrdrB, false},
    {"clbrdrl", K::ClBrdrL, false},
    {"clbrdrr", K::ClBrdrR, false},
    {"trbrdrt", K::TrBrdrT, false},
    {"trbrdrb", K::TrBrdrB, false},
    {"trbrdrl", K::TrBrdrL, false},
    {"trbrdrr", K::TrBrdrR, false},
    {"trbrdrh", K::TrBrdrH, false},
    {"trbrdrv", K::TrBrdrV, false},
    {"brdrt", K::ParaBorder, false},
    {"brdrb", K::ParaBorder, false},
    {"brdrl", K::ParaBorder, false},
    {"brdrr", K::ParaBorder, false},
    {"brdrbtw", K::ParaBorder, false},
    {"brdrbar", K::ParaBorder, false},
    {"box", K::ParaBorder, false},
    {"brdrnone", K::BrdrNone, false},
    {"brdrnil", K::BrdrNone, false},
    {"brdrs", K::BrdrSingle, false},
    {"brdrth", K::BrdrThick, false},
    {"brdrdb", K::BrdrDouble, false},
    {"brdrdot", K::BrdrDot, false},
    {"brdrdash", K::BrdrDash, false},
    {"brdrhair", K::BrdrSingle, false},
    {"brdrw", K::BrdrW, false},
    {"brdrcf", K::BrdrCf, false},
    {"clcbpat", K::ClCbPat, false},
    {"clvertalt", K::ClVertAlT, false},
    {"clvertalc", K::ClVertAlC, false},
    {"clvertalb", K::ClVertAlB, false},
    {"clmgf", K::ClMgf, false},
    {"clmrg", K::ClMrg, false},
    {"clvmgf", K::ClVmgf, false},
    {"clvmrg", K::ClVmrg, false},
    {"cell", K::Cell, false},
    {"row", K::Row, false},
    {"nestcell", K::NestCell, false},
    {"nestrow", K::NestRow, false},
    {"nesttableprops", K::NestTableProps, true},
    {"nonesttables", K::NoNestTables, true},

    {"pict", K::Pict, true},
    {"pngblip", K::PngBlip, false},
    {"jpegblip", K::JpegBlip, false},
    {"wmetafile", K::WMetafile, false},
    {"emfblip", K::EmfBlip, false},
    {"dibitmap", K::DiBitmap, false},
    {"wbitmap", K::WBitmap, false},
    {"picw", K::PicW, false},
    {"pich", K::PicH, false},
    {"picwgoal", K::PicWGoal, false},
    {"pichgoal", K::PicHGoal, false},
    {"picscalex", K::PicScaleX, false},
    {"picscaley", K::PicScaleY, false},
    {"shppict", K::ShpPict, true},
    {"nonshppict", K::NonShpPict, true},
    {"object", K::Object, true},
    {"result", K::Result, true},
    {"shp", K::Shp, true},
    {"shprslt", K::ShpRslt, true},
    {"field", K::Field, true},
    {"fldinst", K::FldInst, true},
    {"fldrslt", K::FldRslt, true},

    // Groups whose text is not part of the body. Most writers put \* before them as well.
    {"stylesheet", K::SkipDestination, true},
    {"falt", K::SkipDestination, true},
    {"panose", K::SkipDestination, true},
    {"fname", K::SkipDestination, true},
    {"datastore", K::SkipDestination, true},
    {"themedata", K::SkipDestination, true},
    {"colorschememapping", K::SkipDestination, true},
    {"latentstyles", K::SkipDestination, true},
    {"xmlnstbl", K::SkipDestination, true},
    {"rsidtbl", K::SkipDestination, true},
    {"mmathPr", K::SkipDestination, true},
    {"generator", K::SkipDestination, true},
    {"userprops", K::SkipDestination, true},
    {"docvar", K::SkipDestination, true},
    {"private", K::SkipDestination, true},
    {"info", K::SkipDestination, true},
    {"header", K::SkipDestination, true},
    {"headerl", K::SkipDestination, true},
    {"headerr", K::SkipDestination, true},
    {"headerf", K::SkipDestination, true},
    {"footer", K::SkipDestination, true},
    {"footerl", K::SkipDestination, true},
    {"footerr", K::SkipDestination, true},
    {"footerf", K::SkipDestination, true},
    {"footnote", K::SkipDestination, true},
    {"ftnsep", K::SkipDestination, true},
    {"ftnsepc", K::SkipDestination, true},
    {"ftncn", K::SkipDestination, true},
    {"aftnsep", K::SkipDestination, true},
    {"aftnsepc", K::SkipDestination, true},
    {"aftncn", K::SkipDestination, true},
    {"annotation", K::SkipDestination, true},
    {"atnid", K::SkipDestination, true},
    {"atnauthor", K::SkipDestination, true},
    {"objdata", K::SkipDestination, true},
    {"objclass", K::SkipDestination, true},
    {"objname", K::SkipDestination, true},
    {"shpinst", K::SkipDestination, true},
    {"xe", K::SkipDestination, true},
    {"tc", K::SkipDestination, true},
    {"txe", K::SkipDestination, true},
    {"rxe", K::SkipDestination, true},
    {"template", K::SkipDestination, true},
    {"filetbl", K::SkipDestination, true},
    {"revtbl", K::SkipDestination, true},
    {"listname", K::SkipDestination, true},
    {"levelnumbers", K::SkipDestination, true},
    {"pnseclvl", K::SkipDestination, true},
    {"bkmkstart", K::SkipDestination, true},
    {"bkmkend", K::SkipDestination, true},
    {"pgdsctbl", K::SkipDestination, true},
    {"printim", K::SkipDestination, true},
    {"buptim", K::SkipDestination, true},
    {"creatim", K::SkipDestination, true},
    {"revtim", K::SkipDestination, true},
    {"author", K::SkipDestination, true},
    {"title", K::SkipDestination, true},
    {"subject", K::SkipDestination, true},
    {"keywords", K::SkipDestination, true},
    {"comment", K::SkipDestination, true},
    {"doccomm", K::SkipDestination, true},
    {"operator", K::SkipDestination, true},
    {"company", K::SkipDestination, true},
};

// Every control word of the input is looked up, so the table is an open-addressing hash built by the
// compiler: one hash of the word and, almost always, one comparison.
constexpr size_t SlotCount = 1024; // a power of two, about four times the entries, so probe runs stay short
// Because SlotCount is a power of two, masking equals taking the remainder. For example, a hash of
// 0x12345 lands in slot 0x345, which is 837.
constexpr size_t SlotMask = SlotCount - 1;
// Marks an empty slot. A 16-bit index is enough because every entry index stays below SlotCount,
// so the slot array takes 2 KiB.
constexpr std::int16_t NoEntry = -1;

// Keeps the array less than a third full. This also guarantees that some slot stays empty, and
// FindEntry's probe loop has no other bound, so without a free slot an unknown word would loop for
// ever.
static_assert(std::size(s_aEntries) * 3 < SlotCount);

// Computes a 32-bit FNV-1a hash of the word's bytes. Only the low ten bits pick the slot.
constexpr size_t HashWord(std::string_view svWord)
{
    std::uint32_t nHash = 2166136261u; // FNV-1a
    for (const char ch : svWord) {
        // The cast to uint8_t makes bytes above 0x7F hash the same whether plain char is signed or
        // unsigned.
        nHash ^= std::uint8_t(ch);
        nHash *= 16777619u;
    }
    // Folds the high half into the low half so that the masked slot also depends on the upper bits
    // of the hash.
    return nHash ^ (nHash >> 16);
}

// Inserts the entries in table order, each at the first free slot from its home slot. This runs
// only in constant evaluation, because its one use initialises a constexpr array.
constexpr std::array<std::int16_t, SlotCount> BuildSlots()
{
    std::array<std::int16_t, SlotCount> aSlots {};
    aSlots.fill(NoEntry);
    for (size_t i = 0; i < std::size(s_aEntries); ++i) {
        size_t nSlot = HashWord(s_aEntries[i].svWord) & SlotMask;
        // A taken slot holding a different word is a collision. The probe then steps on one slot,
        // wrapping from 1023 back to 0.
        while (aSlots[nSlot] != NoEntry) {
            // A word listed twice would leave lookups depending on the order of the table.
            if (s_aEntries[size_t(aSlots[nSlot])].svWord == s_aEntries[i].svWord)
                throw "duplicate control word";
            nSlot = (nSlot + 1) & SlotMask;
        }
        // The narrowing cast is exact, because the static_assert above keeps every index below
        // 1024.
        aSlots[nSlot] = std::int16_t(i);
    }
    return aSlots;
}

// Built by the compiler, so the array needs no initialisation at run time and no thread can see it
// half filled.
constexpr std::array<std::int16_t, SlotCount> s_aSlots = BuildSlots();

// Index into s_aEntries, or NoEntry.
constexpr int FindEntry(std::string_view svWord)
{
    // Follows the same sequence as BuildSlots: home slot first, then one step at a time with
    // wrap-around.
    for (size_t nSlot = HashWord(svWord) & SlotMask;; nSlot = (nSlot + 1) & SlotMask) {
        const std::int16_t nEntry = s_aSlots[nSlot];
        // Slots are never emptied once filled, so reaching an empty slot proves the word is
        // absent. A match compares the whole word, so a word that is only a prefix of another,
        // such as "ul" and "uld", never matches the longer entry.
        if (nEntry == NoEntry || s_aEntries[size_t(nEntry)].svWord == svWord)
            return nEntry;
    }
}

// Checks that the lookup finds each entry at its own index. This would fail if HashWord, the
// masking or the probe step in FindEntry ever stopped matching BuildSlots.
constexpr bool FindsEveryEntry()
{
    for (size_t i = 0; i < std::size(s_aEntries); ++i) {
        if (FindEntry(s_aEntries[i].svWord) != int(i))
            return false;
    }
    return true;
}

// Runs the whole check at compile time, so a broken table cannot be built at all.
static_assert(FindsEveryEntry());

} // namespace

// Called for each control word the reader meets. The cost is one hash and, since probe runs are
// short, usually a single string comparison.
SRtfKeywordInfo LookupRtfKeyword(std::string_view svWord)
{
    const int nEntry = FindEntry(svWord);
    // Unknown words, including the empty word, end at an empty slot and get a default-constructed
    // result. The caller tells them apart from known words by that default keyword.
    if (nEntry == NoEntry)
        return {};
    const SEntry& entry = s_aEntries[size_t(nEntry)];
    // Copies out only the keyword and the destination flag. The word itself is not returned, since
    // the caller already holds it.
    return {entry.eKeyword, entry.bDestination};
}
