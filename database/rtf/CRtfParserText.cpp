#include "database/rtf/CRtfParser.h"

namespace {

// These are limits on what one field instruction and one shown list label may hold; longer input
// is cut off.
constexpr qsizetype MaxInstructionLength = 4096;
constexpr qsizetype MaxShownLabel = 64;

bool IsDroppedControl(QChar ch)
{
    // Tab is the only C0 control that a paragraph keeps.
    return ch.unicode() < 0x20 && ch.unicode() != u'\t';
}

} // namespace

bool CRtfParser::HasControls(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), IsDroppedControl);
}

// Leaves out the C0 controls that a paragraph cannot hold. RichEdit shows a NUL as a blank rather
// than ending the text there.
void CRtfParser::DropControls(QString& strText)
{
    // Text without controls is left untouched. Example: "a", NUL, "b", U+0001, "c" becomes "a bc".
    if (!HasControls(strText))
        return;
    strText.replace(QChar(u'\0'), QChar(u' '));
    strText.removeIf(IsDroppedControl);
}

int CRtfParser::CurrentCodePage()
{
    int nCodePage = m_nDocumentCodePage;
    switch (m_state.eDest) {
    case ERtfDestination::FontTable:
        if (const SRtfFont* pFont = m_fonts.Current()) {
            // In the font table, a font's own \cpg wins, then a page derived from its \fcharset; a
            // charset of 2 keeps the document code page.
            if (pFont->nCharset != 2)
                nCodePage = pFont->nCodePage > 0
                    ? pFont->nCodePage
                    : CRtfCodePage::CodePageForCharset(pFont->nCharset, m_nDocumentCodePage);
        }
        break;
    case ERtfDestination::Text:
    case ERtfDestination::FieldInstruction:
    case ERtfDestination::PnShown:
        // Body text uses the current font's code page, or the \deff font's page when the state has
        // no font (nFont below 0).
        nCodePage = m_fonts.CodePage(m_state.chr.nFont < 0 ? m_nDefaultFont : m_state.chr.nFont, m_nDocumentCodePage);
        break;
    default:
        break;
    }
    // A page that is not supported falls back to the document code page.
    return m_codePage.IsSupported(nCodePage) ? nCodePage : m_nDocumentCodePage;
}

void CRtfParser::FlushText()
{
    if (m_vecPending.empty())
        return;
    // m_strDecoded is reused between flushes: resize(0) empties it but keeps its capacity.
    m_strDecoded.resize(0); // keeps the buffer of the runs before
    const qsizetype nUsed = m_codePage.Decode(
        CurrentCodePage(), QByteArrayView(m_vecPending.data(), qsizetype(m_vecPending.size())), m_strDecoded);
    // What is left is a lead byte waiting for its trail byte.
    if (size_t(nUsed) < m_vecPending.size())
        m_vecPending.erase(m_vecPending.begin(), m_vecPending.begin() + nUsed);
    else
        m_vecPending.clear();
    AppendText(m_strDecoded);
}

void CRtfParser::ResolveSurrogate()
{
    // A high surrogate must be followed by a low one at once; otherwise it stands for nothing.
    if (m_nHighSurrogate) {
        // The flag is cleared first because AppendChar calls AppendText, which calls back here;
        // with the surrogate still set, it would emit the replacement again.
        m_nHighSurrogate = 0;
        AppendChar(QChar::ReplacementCharacter);
    }
}

void CRtfParser::AppendChar(char16_t nChar)
{
    const QChar ch(nChar);
    AppendText(QStringView(&ch, 1));
}

void CRtfParser::AppendText(QStringView text)
{
    if (text.isEmpty())
        return;
    // Any text arriving here ends a waiting high surrogate. EmitUnicode clears it before sending a
    // valid pair, so the pair is not split.
    ResolveSurrogate();
    switch (m_state.eDest) {
    case ERtfDestination::Text: {
        // Hidden text is dropped entirely.
        if (m_state.chr.bHidden)
            return;
        // Only text that contains controls is copied for cleaning; all other text is passed on as
        // a view, without a copy.
        if (HasControls(text)) {
            QString strClean = text.toString();
            DropControls(strClean);
            m_builder.AddText(strClean, m_formatter.CharFormat(m_state.chr));
        } else {
            m_builder.AddText(text, m_formatter.CharFormat(m_state.chr));
        }
        break;
    }
    case ERtfDestination::FontTable:
        m_fonts.AppendName(text);
        break;
    case ERtfDestination::FieldInstruction:
        if (m_state.nField >= 0 && size_t(m_state.nField) < m_vecFields.size()) {
            QString& strInstruction = m_vecFields[size_t(m_state.nField)].strInstruction;
            // Appending stops at MaxInstructionLength characters; for example, with 4090 already
            // held, only 6 more are kept.
            if (strInstruction.size() < MaxInstructionLength)
                strInstruction += text.left(MaxInstructionLength - strInstruction.size());
        }
        break;
    case ERtfDestination::PnTextBefore:
    case ERtfDestination::PnTextAfter:
        m_lists.AppendPnText(m_state.eDest == ERtfDestination::PnTextBefore, text);
        break;
    case ERtfDestination::ListLevelText:
        m_lists.AppendLevelText(text);
        break;
    case ERtfDestination::PnShown:
        if (m_pnMarks.strShown.size() < MaxShownLabel)
            m_pnMarks.strShown += text.left(MaxShownLabel - m_pnMarks.strShown.size());
        break;
    default:
        break;
    }
}

void CRtfParser::OnText(QByteArrayView text)
{
    m_bIgnorableNext = false;
    switch (m_state.eDest) {
    // These destinations hold no text of their own.
    case ERtfDestination::Skip:
    case ERtfDestination::SkipUntilResult:
    case ERtfDestination::Pn:
    case ERtfDestination::ListTable:
    case ERtfDestination::ListOverrideTable:
        return;
    case ERtfDestination::Picture:
        m_picture.AppendHex(text);
        return;
    case ERtfDestination::ColorTable:
        // In the color table only ';' matters, and each one ends an entry.
        for (const char ch : text) {
            if (ch == ';')
                m_colors.EndEntry();
        }
        return;
    case ERtfDestination::FontTable:
        // The ';' ends a font entry; it never occurs as the trail byte of a double-byte character.
        while (!text.isEmpty()) {
            const qsizetype nSemicolon = text.indexOf(';');
            if (nSemicolon < 0) {
                AppendPending(text);
                return;
            }
            AppendPending(text.first(nSemicolon));
            // The name bytes are decoded before EndEntry, so the entry is complete when it closes.
            FlushText();
            m_fonts.EndEntry();
            text = text.sliced(nSemicolon + 1);
        }
        return;
    default:
        // Decoding is deferred because a double-byte character may be split across calls;
        // FlushText keeps a trailing lead byte for the next call.
        AppendPending(text);
        return;
    }
}

void CRtfParser::OnBinary(QByteArrayView data)
{
    // \bin data is kept only inside a picture.
    if (m_state.eDest == ERtfDestination::Picture)
        m_picture.AppendBinary(data);
}

void CRtfParser::EmitUnicode(char32_t nCode)
{
    // Bytes that came before this character are decoded first, so they stay in front of it.
    FlushText();
    if (nCode >= 0xD800 && nCode <= 0xDBFF) {
        // When two high surrogates arrive in a row, the first becomes U+FFFD.
        ResolveSurrogate();
        m_nHighSurrogate = char16_t(nCode);
        return;
    }
    if (nCode >= 0xDC00 && nCode <= 0xDFFF) {
        if (!m_nHighSurrogate) {
            AppendChar(QChar::ReplacementCharacter);
            return;
        }
        const QChar pair[2] = {QChar(m_nHighSurrogate), QChar(char16_t(nCode))};
        m_nHighSurrogate = 0;
        AppendText(QStringView(pair, 2));
        return;
    }
    if (nCode > 0x10FFFF) {
        AppendChar(QChar::ReplacementCharacter);
        return;
    }

    // Example: U+F041 under the Symbol code page becomes SymbolToUnicode(0x41).
    if (m_state.eDest == ERtfDestination::Text && nCode >= 0xF020 && nCode <= 0xF0FF) {
        // Symbol fonts keep their glyphs at U+F0xx; show the characters they stand for.
        const int nCodePage = CurrentCodePage();
        if (nCodePage == CRtfCodePage::CodePageSymbol)
            nCode = CRtfCodePage::SymbolToUnicode(uchar(nCode - 0xF000));
        else if (nCodePage == CRtfCodePage::CodePageWingdings)
            nCode = CRtfCodePage::WingdingsToUnicode(uchar(nCode - 0xF000));
    }
    // Tab passes unchanged. Other C0 codes and U+FFFC, the object replacement character, are
    // dropped.
    switch (nCode) {
    case 0x09:
        break;
    case 0x0A:
    case 0x0B:
    case 0x0D:
    case 0x2029:
        nCode = 0x2028; // a line break; paragraphs end only at \par
        break;
    default:
        if (nCode < 0x20 || nCode == 0xFFFC)
            return;
        break;
    }
    // Not QString::fromUcs4: it would take U+FEFF for a byte order mark and drop it.
    if (nCode <= 0xFFFF) {
        AppendChar(char16_t(nCode));
    } else {
        const QChar pair[2] = {QChar(QChar::highSurrogate(nCode)), QChar(QChar::lowSurrogate(nCode))};
        AppendText(QStringView(pair, 2));
    }
}

void CRtfParser::EmitSpecial(char16_t nChar)
{
    FlushText();
    AppendChar(nChar);
}

void CRtfParser::EmitUnicodeKeyword(int nParam)
{
    // \u counts in signed 16 bits; the \uc bytes after it are the fallback for readers without Unicode.
    EmitUnicode(char32_t(nParam < 0 ? nParam + 65536 : nParam));
    m_nSkipBytes = m_state.nUc;
}

bool CRtfParser::OnSpecialCharacterKeyword(ERtfKeyword eKeyword, int nParam)
{
    switch (eKeyword) {
    case ERtfKeyword::Uc:
        m_state.nUc = std::clamp(nParam, 0, MaxUc);
        break;
    case ERtfKeyword::Line:
        EmitSpecial(0x2028);
        break;
    case ERtfKeyword::Tab:
        EmitSpecial(u'\t');
        break;
    case ERtfKeyword::Emdash:
        EmitSpecial(0x2014);
        break;
    case ERtfKeyword::Endash:
        EmitSpecial(0x2013);
        break;
    case ERtfKeyword::Bullet:
        EmitSpecial(0x2022);
        break;
    case ERtfKeyword::Lquote:
        EmitSpecial(0x2018);
        break;
    case ERtfKeyword::Rquote:
        EmitSpecial(0x2019);
        break;
    case ERtfKeyword::Ldblquote:
        EmitSpecial(0x201C);
        break;
    case ERtfKeyword::Rdblquote:
        EmitSpecial(0x201D);
        break;
    case ERtfKeyword::Emspace:
    case ERtfKeyword::Enspace:
    case ERtfKeyword::Qmspace:
        // RichEdit shows these as ordinary blanks.
        EmitSpecial(u' ');
        break;
    case ERtfKeyword::Zwj:
        EmitSpecial(0x200D);
        break;
    case ERtfKeyword::Zwnj:
        EmitSpecial(0x200C);
        break;
    case ERtfKeyword::Ltrmark:
        EmitSpecial(0x200E);
        break;
    case ERtfKeyword::Rtlmark:
        EmitSpecial(0x200F);
        break;
    case ERtfKeyword::U:
        EmitUnicodeKeyword(nParam);
        break;
    default:
        return false;
    }
    return true;
}
