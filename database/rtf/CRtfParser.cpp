#include "database/rtf/CRtfParser.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int MaxTwips = 31680; // 22 inches, Word's own limit for indents and spacing
constexpr int MaxUc = 64; // no writer needs more fallback bytes; skipping ends at the group anyway
constexpr qsizetype MaxInstructionLength = 4096;

int Twips(int nValue)
{
    return std::clamp(nValue, -MaxTwips, MaxTwips);
}

bool IsOn(bool bHasParam, int nParam)
{
    return !bHasParam || nParam != 0;
}

// Leaves out the C0 controls that a paragraph cannot hold. RichEdit shows a NUL as a blank rather
// than ending the text there.
void DropControls(QString& strText)
{
    const auto isControl = [](QChar ch) {
        return ch.unicode() < 0x20 && ch.unicode() != u'\t';
    };
    if (std::none_of(strText.cbegin(), strText.cend(), isControl))
        return;
    strText.replace(QChar(u'\0'), QChar(u' '));
    strText.removeIf(isControl);
}

} // namespace

CRtfParser::CRtfParser(QTextDocument* pDocument)
    : m_pDocument(pDocument)
    , m_formatter(m_fonts, m_colors, m_links)
    , m_builder(pDocument, m_colors)
    , m_vecRowDefs(size_t(CRtfDocumentBuilder::MaxNestLevel) + 1)
{
    m_vecStack.reserve(64);
}

CRtfParser::~CRtfParser() = default;

void CRtfParser::ParsePlainText(QByteArrayView data)
{
    QString strText;
    if (data.startsWith("\xEF\xBB\xBF")) {
        strText = QString::fromUtf8(data.sliced(3));
    } else if (data.size() >= 2 && data.startsWith("\xFF\xFE")) {
        strText = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.data() + 2), (data.size() - 2) / 2);
    } else {
        m_codePage.Decode(1252, data, strText);
    }
    strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    strText.replace(QChar(u'\r'), QChar(u'\n'));

    const QTextCharFormat fmt;
    qsizetype nStart = 0;
    while (nStart < strText.size()) {
        qsizetype nEnd = strText.indexOf(QChar(u'\n'), nStart);
        const bool bLast = nEnd < 0;
        if (bLast)
            nEnd = strText.size();
        QString strLine = strText.mid(nStart, nEnd - nStart);
        DropControls(strLine);
        m_builder.AddText(strLine, fmt);
        if (!bLast)
            m_builder.EndParagraph(QTextBlockFormat(), fmt, SRtfListLabel(), 0);
        nStart = nEnd + 1;
    }
    m_builder.Finish(fmt);
}

void CRtfParser::ParseRtf(QByteArrayView data)
{
    CRtfTokenizer tokenizer(data);
    bool bStarted = false;
    for (;;) {
        const CRtfTokenizer::Token token = tokenizer.Next();
        if (token.eType == CRtfTokenizer::Type::End)
            break;

        // \bin data is consumed whatever state we are in, or its bytes would be read as RTF.
        if (token.eType == CRtfTokenizer::Type::ControlWord && token.svWord == "bin") {
            const QByteArrayView binary = tokenizer.TakeBinary(token.bHasParam ? token.nParam : 0);
            if (m_nOverflowDepth > 0)
                continue;
            if (m_nSkipBytes > 0) {
                --m_nSkipBytes;
                continue;
            }
            FlushText();
            OnBinary(binary);
            continue;
        }

        if (token.eType != CRtfTokenizer::Type::GroupStart
            && !(token.eType == CRtfTokenizer::Type::ControlSymbol && token.chSymbol == '*'))
            m_bGroupJustOpened = false;

        if (m_nOverflowDepth > 0) {
            if (token.eType == CRtfTokenizer::Type::GroupStart)
                ++m_nOverflowDepth;
            else if (token.eType == CRtfTokenizer::Type::GroupEnd)
                --m_nOverflowDepth;
            continue;
        }

        switch (token.eType) {
        case CRtfTokenizer::Type::GroupStart:
            m_nSkipBytes = 0;
            OnGroupStart();
            bStarted = true;
            break;
        case CRtfTokenizer::Type::GroupEnd:
            m_nSkipBytes = 0;
            OnGroupEnd();
            break;
        case CRtfTokenizer::Type::ControlWord:
            if (m_nSkipBytes > 0) {
                --m_nSkipBytes;
                break;
            }
            OnControlWord(token);
            break;
        case CRtfTokenizer::Type::ControlSymbol:
            if (m_nSkipBytes > 0) {
                --m_nSkipBytes;
                break;
            }
            OnControlSymbol(token.chSymbol);
            break;
        case CRtfTokenizer::Type::HexByte:
            if (m_nSkipBytes > 0) {
                --m_nSkipBytes;
                break;
            }
            m_bIgnorableNext = false;
            if (m_state.eDest != ERtfDestination::Skip && m_state.eDest != ERtfDestination::SkipUntilResult
                && m_state.eDest != ERtfDestination::Picture)
                m_baPending.append(char(token.nByte));
            break;
        case CRtfTokenizer::Type::Text: {
            QByteArrayView text = token.text;
            if (m_nSkipBytes > 0) {
                const qsizetype nSkip = std::min<qsizetype>(m_nSkipBytes, text.size());
                m_nSkipBytes -= int(nSkip);
                text = text.sliced(nSkip);
            }
            if (!text.isEmpty())
                OnText(text);
            break;
        }
        case CRtfTokenizer::Type::End:
            break;
        }
        // RichEdit stops reading at the brace that closes the document.
        if (bStarted && m_vecStack.empty() && m_nOverflowDepth == 0)
            break;
    }

    FlushText();
    ResolveSurrogate();
    m_builder.Finish(m_formatter.CharFormat(m_state.chr));
}

// ----------------------------------------------------------------------------------------------------
// Groups and destinations

void CRtfParser::OnGroupStart()
{
    FlushText();
    ResolveSurrogate();
    m_bIgnorableNext = false;
    m_bGroupJustOpened = true;
    if (int(m_vecStack.size()) >= MaxGroupDepth) {
        m_nOverflowDepth = 1;
        return;
    }
    m_vecStack.push_back(m_state);
    m_state.bOwnsDestination = false;
}

void CRtfParser::OnGroupEnd()
{
    FlushText();
    ResolveSurrogate();
    m_bIgnorableNext = false;
    if (m_vecStack.empty())
        return;
    const SRtfGroupState ending = m_state;
    m_state = m_vecStack.back();
    m_vecStack.pop_back();
    if (ending.bOwnsDestination)
        EndDestination(ending);
    if (ending.nField != m_state.nField)
        m_vecFields.resize(size_t(m_state.nField + 1));
}

void CRtfParser::EnterDestination(ERtfDestination eDest)
{
    m_state.eDest = eDest;
    m_state.bOwnsDestination = true;
}

void CRtfParser::EndDestination(const SRtfGroupState& ending)
{
    switch (ending.eDest) {
    case ERtfDestination::FontTable:
        m_fonts.EndEntry();
        m_formatter.Invalidate();
        break;
    case ERtfDestination::ColorTable:
        m_colors.FinishTable();
        m_formatter.Invalidate();
        break;
    case ERtfDestination::Pn:
        m_state.para.nPn = m_lists.EndPn();
        break;
    case ERtfDestination::Picture:
        if (m_state.eDest == ERtfDestination::Text && !ending.chr.bHidden)
            InsertPicture();
        m_picture.Reset();
        break;
    default:
        break;
    }
}

// ----------------------------------------------------------------------------------------------------
// Text

int CRtfParser::CurrentCodePage()
{
    int nCodePage = m_nDocumentCodePage;
    switch (m_state.eDest) {
    case ERtfDestination::FontTable:
        if (const SRtfFont* pFont = m_fonts.Current()) {
            if (pFont->nCharset != 2)
                nCodePage = pFont->nCodePage > 0
                    ? pFont->nCodePage
                    : CRtfCodePage::CodePageForCharset(pFont->nCharset, m_nDocumentCodePage);
        }
        break;
    case ERtfDestination::Text:
    case ERtfDestination::FieldInstruction:
        nCodePage = m_fonts.CodePage(m_state.chr.nFont < 0 ? m_nDefaultFont : m_state.chr.nFont, m_nDocumentCodePage);
        break;
    default:
        break;
    }
    return m_codePage.IsSupported(nCodePage) ? nCodePage : m_nDocumentCodePage;
}

void CRtfParser::FlushText()
{
    if (m_baPending.isEmpty())
        return;
    QString strText;
    const qsizetype nUsed = m_codePage.Decode(CurrentCodePage(), m_baPending, strText);
    if (nUsed < m_baPending.size())
        m_baPending.remove(0, nUsed); // a lead byte waiting for its trail byte
    else
        m_baPending.clear();
    AppendText(strText);
}

void CRtfParser::ResolveSurrogate()
{
    // A high surrogate must be followed by a low one at once; otherwise it stands for nothing.
    if (m_nHighSurrogate) {
        m_nHighSurrogate = 0;
        AppendText(QString(QChar::ReplacementCharacter));
    }
}

void CRtfParser::AppendText(const QString& strText)
{
    if (strText.isEmpty())
        return;
    ResolveSurrogate();
    switch (m_state.eDest) {
    case ERtfDestination::Text: {
        if (m_state.chr.bHidden)
            return;
        QString strClean = strText;
        DropControls(strClean);
        m_builder.AddText(strClean, m_formatter.CharFormat(m_state.chr));
        break;
    }
    case ERtfDestination::FontTable:
        m_fonts.AppendName(strText);
        break;
    case ERtfDestination::FieldInstruction:
        if (m_state.nField >= 0 && size_t(m_state.nField) < m_vecFields.size()) {
            QString& strInstruction = m_vecFields[size_t(m_state.nField)].strInstruction;
            if (strInstruction.size() < MaxInstructionLength)
                strInstruction += strText.left(MaxInstructionLength - strInstruction.size());
        }
        break;
    case ERtfDestination::PnTextBefore:
    case ERtfDestination::PnTextAfter:
        m_lists.AppendPnText(m_state.eDest == ERtfDestination::PnTextBefore, strText);
        break;
    case ERtfDestination::ListLevelText:
        m_lists.AppendLevelText(strText);
        break;
    default:
        break;
    }
}

void CRtfParser::OnText(QByteArrayView text)
{
    m_bIgnorableNext = false;
    switch (m_state.eDest) {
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
                m_baPending.append(text.data(), text.size());
                return;
            }
            m_baPending.append(text.data(), nSemicolon);
            FlushText();
            m_fonts.EndEntry();
            text = text.sliced(nSemicolon + 1);
        }
        return;
    default:
        m_baPending.append(text.data(), text.size());
        return;
    }
}

void CRtfParser::OnBinary(QByteArrayView data)
{
    if (m_state.eDest == ERtfDestination::Picture)
        m_picture.AppendBinary(data);
}

void CRtfParser::EmitUnicode(char32_t nCode)
{
    FlushText();
    if (nCode >= 0xD800 && nCode <= 0xDBFF) {
        ResolveSurrogate();
        m_nHighSurrogate = char16_t(nCode);
        return;
    }
    if (nCode >= 0xDC00 && nCode <= 0xDFFF) {
        if (!m_nHighSurrogate) {
            AppendText(QString(QChar::ReplacementCharacter));
            return;
        }
        const QChar pair[2] = {QChar(m_nHighSurrogate), QChar(char16_t(nCode))};
        m_nHighSurrogate = 0;
        AppendText(QString(pair, 2));
        return;
    }
    if (nCode > 0x10FFFF) {
        AppendText(QString(QChar::ReplacementCharacter));
        return;
    }

    if (m_state.eDest == ERtfDestination::Text && nCode >= 0xF020 && nCode <= 0xF0FF) {
        // Symbol fonts keep their glyphs at U+F0xx; show the characters they stand for.
        const int nCodePage = CurrentCodePage();
        if (nCodePage == CRtfCodePage::CodePageSymbol)
            nCode = CRtfCodePage::SymbolToUnicode(uchar(nCode - 0xF000));
        else if (nCodePage == CRtfCodePage::CodePageWingdings)
            nCode = CRtfCodePage::WingdingsToUnicode(uchar(nCode - 0xF000));
    }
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
        AppendText(QString(QChar(char16_t(nCode))));
    } else {
        const QChar pair[2] = {QChar(QChar::highSurrogate(nCode)), QChar(QChar::lowSurrogate(nCode))};
        AppendText(QString(pair, 2));
    }
}

void CRtfParser::EmitSpecial(char16_t nChar)
{
    FlushText();
    AppendText(QString(QChar(nChar)));
}

// ----------------------------------------------------------------------------------------------------
// Control words

void CRtfParser::OnControlSymbol(char chSymbol)
{
    if (chSymbol == '\\' || chSymbol == '{' || chSymbol == '}') {
        // Literal bytes: they may be the trail byte of a double-byte character, so no flush here.
        m_bIgnorableNext = false;
        OnText(QByteArrayView(&chSymbol, 1));
        return;
    }
    FlushText();
    if (chSymbol == '*') {
        // Only {\* marks an ignorable destination; a stray \* inside a group changes nothing.
        m_bIgnorableNext = m_bGroupJustOpened;
        m_bGroupJustOpened = false;
        return;
    }
    m_bGroupJustOpened = false;
    m_bIgnorableNext = false;
    const ERtfDestination eDest = m_state.eDest;
    if (eDest != ERtfDestination::Text && eDest != ERtfDestination::FieldInstruction
        && eDest != ERtfDestination::PnTextBefore && eDest != ERtfDestination::PnTextAfter
        && eDest != ERtfDestination::ListLevelText && eDest != ERtfDestination::FontTable)
        return;
    switch (chSymbol) {
    case '~':
        EmitSpecial(0x00A0);
        break;
    case '-':
        EmitSpecial(0x00AD);
        break;
    case '_':
        EmitSpecial(0x2011);
        break;
    case '\n':
        if (eDest == ERtfDestination::Text)
            EndParagraph();
        break;
    case '\t':
        EmitSpecial(u'\t');
        break;
    default:
        break;
    }
}

void CRtfParser::OnControlWord(const CRtfTokenizer::Token& token)
{
    FlushText();
    const SRtfKeywordInfo info = LookupRtfKeyword(token.svWord);
    const bool bIgnorable = m_bIgnorableNext;
    m_bIgnorableNext = false;
    const ERtfKeyword eKeyword = info.eKeyword;
    const bool bHasParam = token.bHasParam;
    const int nParam = token.nParam;

    switch (m_state.eDest) {
    case ERtfDestination::Skip:
        return;
    case ERtfDestination::SkipUntilResult:
        if (eKeyword == ERtfKeyword::Result || eKeyword == ERtfKeyword::ShpRslt || eKeyword == ERtfKeyword::Ud)
            m_state.eDest = m_state.eResumeDest;
        return;
    default:
        break;
    }

    if (bIgnorable && !info.bDestination) {
        EnterDestination(ERtfDestination::Skip);
        return;
    }
    if (eKeyword == ERtfKeyword::SkipDestination) {
        EnterDestination(ERtfDestination::Skip);
        return;
    }

    switch (m_state.eDest) {
    case ERtfDestination::FontTable:
        OnFontTableKeyword(eKeyword, nParam);
        return;
    case ERtfDestination::ColorTable:
        if (eKeyword == ERtfKeyword::Red)
            m_colors.SetComponent(CRtfColorTable::EComponent::Red, nParam);
        else if (eKeyword == ERtfKeyword::Green)
            m_colors.SetComponent(CRtfColorTable::EComponent::Green, nParam);
        else if (eKeyword == ERtfKeyword::Blue)
            m_colors.SetComponent(CRtfColorTable::EComponent::Blue, nParam);
        return;
    case ERtfDestination::Picture:
        OnPictureKeyword(eKeyword, nParam);
        return;
    case ERtfDestination::Pn:
        if (eKeyword == ERtfKeyword::PnTxtB)
            EnterDestination(ERtfDestination::PnTextBefore);
        else if (eKeyword == ERtfKeyword::PnTxtA)
            EnterDestination(ERtfDestination::PnTextAfter);
        else if (info.bDestination)
            EnterDestination(ERtfDestination::Skip);
        else
            m_lists.OnPnKeyword(eKeyword, bHasParam, nParam);
        return;
    case ERtfDestination::ListTable:
        if (eKeyword == ERtfKeyword::LevelText)
            EnterDestination(ERtfDestination::ListLevelText);
        else if (info.bDestination)
            EnterDestination(ERtfDestination::Skip);
        else
            m_lists.OnListTableKeyword(eKeyword, bHasParam, nParam);
        return;
    case ERtfDestination::ListOverrideTable:
        if (info.bDestination)
            EnterDestination(ERtfDestination::Skip);
        else
            m_lists.OnOverrideKeyword(eKeyword, nParam);
        return;
    case ERtfDestination::ListLevelText:
    case ERtfDestination::PnTextBefore:
    case ERtfDestination::PnTextAfter:
    case ERtfDestination::FieldInstruction:
        // Only characters matter here; formatting and nested destinations do not.
        if (eKeyword == ERtfKeyword::U) {
            EmitUnicode(char32_t(nParam < 0 ? nParam + 65536 : nParam));
            m_nSkipBytes = m_state.nUc;
        } else if (eKeyword == ERtfKeyword::Uc) {
            m_state.nUc = std::clamp(nParam, 0, MaxUc);
        } else if (eKeyword == ERtfKeyword::Field && m_state.eDest == ERtfDestination::FieldInstruction) {
            // A field inside an instruction (a nested IF or REF) is not part of our instruction text.
            EnterDestination(ERtfDestination::Skip);
        } else if (info.bDestination && eKeyword != ERtfKeyword::FldInst) {
            EnterDestination(ERtfDestination::Skip);
        } else {
            OnCharacterKeyword(eKeyword, bHasParam, nParam);
        }
        return;
    default:
        break;
    }
    OnTextKeyword(eKeyword, bHasParam, nParam);
}

void CRtfParser::OnFontTableKeyword(ERtfKeyword eKeyword, int nParam)
{
    if (eKeyword == ERtfKeyword::Font) {
        m_fonts.BeginEntry(nParam);
        return;
    }
    if (eKeyword == ERtfKeyword::U) {
        EmitUnicode(char32_t(nParam < 0 ? nParam + 65536 : nParam));
        m_nSkipBytes = m_state.nUc;
        return;
    }
    SRtfFont* pFont = m_fonts.Current();
    if (!pFont)
        return;
    switch (eKeyword) {
    case ERtfKeyword::Fcharset:
        pFont->nCharset = nParam;
        break;
    case ERtfKeyword::Cpg:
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

void CRtfParser::OnPictureKeyword(ERtfKeyword eKeyword, int nParam)
{
    const int nClamped = std::clamp(nParam, 0, 1 << 24);
    switch (eKeyword) {
    case ERtfKeyword::PngBlip:
        m_picture.SetType(CRtfPicture::EType::Png);
        break;
    case ERtfKeyword::JpegBlip:
        m_picture.SetType(CRtfPicture::EType::Jpeg);
        break;
    case ERtfKeyword::WMetafile:
        m_picture.SetType(CRtfPicture::EType::Wmf);
        break;
    case ERtfKeyword::EmfBlip:
        m_picture.SetType(CRtfPicture::EType::Emf);
        break;
    case ERtfKeyword::DiBitmap:
        m_picture.SetType(CRtfPicture::EType::Dib);
        break;
    case ERtfKeyword::WBitmap:
        m_picture.SetType(CRtfPicture::EType::Ddb);
        break;
    case ERtfKeyword::PicW:
        m_picture.SetWidth(nClamped);
        break;
    case ERtfKeyword::PicH:
        m_picture.SetHeight(nClamped);
        break;
    case ERtfKeyword::PicWGoal:
        m_picture.SetGoalWidth(nClamped);
        break;
    case ERtfKeyword::PicHGoal:
        m_picture.SetGoalHeight(nClamped);
        break;
    case ERtfKeyword::PicScaleX:
        m_picture.SetScaleX(nClamped);
        break;
    case ERtfKeyword::PicScaleY:
        m_picture.SetScaleY(nClamped);
        break;
    case ERtfKeyword::Pict:
        // A picture inside a picture is damage; its data must not end up in the outer one.
        EnterDestination(ERtfDestination::Skip);
        break;
    default:
        break;
    }
}

void CRtfParser::OnTextKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam)
{
    switch (eKeyword) {
    case ERtfKeyword::Rtf:
        return;
    case ERtfKeyword::Ansi:
        m_nDocumentCodePage = 1252;
        return;
    case ERtfKeyword::Mac:
        m_nDocumentCodePage = 10000;
        return;
    case ERtfKeyword::Pc:
        m_nDocumentCodePage = 437;
        return;
    case ERtfKeyword::Pca:
        m_nDocumentCodePage = 850;
        return;
    case ERtfKeyword::AnsiCpg:
        // Unknown or bogus code pages leave the document in 1252, the pages RichEdit falls back to.
        m_nDocumentCodePage = bHasParam && m_codePage.IsSupported(CRtfCodePage::Normalize(nParam))
            ? CRtfCodePage::Normalize(nParam)
            : 1252;
        return;
    case ERtfKeyword::Deff:
        m_nDefaultFont = nParam;
        m_formatter.SetDefaultFont(nParam);
        return;
    case ERtfKeyword::Uc:
        m_state.nUc = std::clamp(nParam, 0, MaxUc);
        return;
    case ERtfKeyword::DefTab:
        if (nParam > 0) {
            QTextOption option = m_pDocument->defaultTextOption();
            option.setTabStopDistance(CRtfFormatter::TwipsToPixels(std::min(nParam, MaxTwips)));
            m_pDocument->setDefaultTextOption(option);
        }
        return;
    case ERtfKeyword::FontTable:
        EnterDestination(ERtfDestination::FontTable);
        return;
    case ERtfKeyword::ColorTable:
        EnterDestination(ERtfDestination::ColorTable);
        return;
    case ERtfKeyword::ListTable:
        EnterDestination(ERtfDestination::ListTable);
        return;
    case ERtfKeyword::ListOverrideTable:
        EnterDestination(ERtfDestination::ListOverrideTable);
        return;
    case ERtfKeyword::PnText:
    case ERtfKeyword::ListText:
    case ERtfKeyword::NonShpPict:
    case ERtfKeyword::NoNestTables:
        // Labels and fallbacks for readers that cannot do lists, nested tables or shapes.
        EnterDestination(ERtfDestination::Skip);
        return;
    case ERtfKeyword::Pn:
        m_lists.BeginPn();
        EnterDestination(ERtfDestination::Pn);
        return;
    case ERtfKeyword::Pict:
        if (m_state.eDest != ERtfDestination::Text) {
            EnterDestination(ERtfDestination::Skip);
            return;
        }
        m_picture.Reset();
        EnterDestination(ERtfDestination::Picture);
        return;
    case ERtfKeyword::Object:
    case ERtfKeyword::Shp:
    case ERtfKeyword::Upr:
        m_state.eResumeDest = m_state.eDest;
        EnterDestination(ERtfDestination::SkipUntilResult);
        return;
    case ERtfKeyword::Result:
    case ERtfKeyword::ShpRslt:
    case ERtfKeyword::ShpPict:
    case ERtfKeyword::Ud:
    case ERtfKeyword::NestTableProps:
        // Read as ordinary content of the enclosing group.
        return;
    case ERtfKeyword::Field:
        m_vecFields.emplace_back();
        m_state.nField = int(m_vecFields.size()) - 1;
        return;
    case ERtfKeyword::FldInst:
        EnterDestination(ERtfDestination::FieldInstruction);
        return;
    case ERtfKeyword::FldRslt:
        if (m_state.nField >= 0 && size_t(m_state.nField) < m_vecFields.size()) {
            const QString strTarget = HyperlinkTarget(m_vecFields[size_t(m_state.nField)].strInstruction);
            if (!strTarget.isEmpty()) {
                m_links.append(strTarget);
                m_state.chr.nLink = int(m_links.size()) - 1;
            }
        }
        return;

    case ERtfKeyword::Par:
    case ERtfKeyword::Sect:
    case ERtfKeyword::Page:
        if (m_state.eDest == ERtfDestination::Text)
            EndParagraph();
        return;
    case ERtfKeyword::Line:
        EmitSpecial(0x2028);
        return;
    case ERtfKeyword::Tab:
        EmitSpecial(u'\t');
        return;
    case ERtfKeyword::Emdash:
        EmitSpecial(0x2014);
        return;
    case ERtfKeyword::Endash:
        EmitSpecial(0x2013);
        return;
    case ERtfKeyword::Bullet:
        EmitSpecial(0x2022);
        return;
    case ERtfKeyword::Lquote:
        EmitSpecial(0x2018);
        return;
    case ERtfKeyword::Rquote:
        EmitSpecial(0x2019);
        return;
    case ERtfKeyword::Ldblquote:
        EmitSpecial(0x201C);
        return;
    case ERtfKeyword::Rdblquote:
        EmitSpecial(0x201D);
        return;
    case ERtfKeyword::Emspace:
    case ERtfKeyword::Enspace:
    case ERtfKeyword::Qmspace:
        // RichEdit shows these as ordinary blanks.
        EmitSpecial(u' ');
        return;
    case ERtfKeyword::Zwj:
        EmitSpecial(0x200D);
        return;
    case ERtfKeyword::Zwnj:
        EmitSpecial(0x200C);
        return;
    case ERtfKeyword::Ltrmark:
        EmitSpecial(0x200E);
        return;
    case ERtfKeyword::Rtlmark:
        EmitSpecial(0x200F);
        return;
    case ERtfKeyword::U:
        EmitUnicode(char32_t(nParam < 0 ? nParam + 65536 : nParam));
        m_nSkipBytes = m_state.nUc;
        return;
    case ERtfKeyword::Cell:
        EndCell(1);
        return;
    case ERtfKeyword::NestCell:
        EndCell(std::max(2, m_state.para.NestLevel()));
        return;
    case ERtfKeyword::Row:
        EndRow(1);
        return;
    case ERtfKeyword::NestRow:
        EndRow(std::max(2, m_state.para.NestLevel()));
        return;
    default:
        break;
    }
    if (OnCharacterKeyword(eKeyword, bHasParam, nParam))
        return;
    if (OnParagraphKeyword(eKeyword, bHasParam, nParam))
        return;
    OnTableKeyword(eKeyword, bHasParam, nParam);
}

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
    case ERtfKeyword::StrikeDouble:
        chr.bStrike = IsOn(bHasParam, nParam);
        break;
    case ERtfKeyword::Font:
        chr.nFont = nParam;
        break;
    case ERtfKeyword::FontSize:
        chr.nHalfPoints = bHasParam && nParam > 0 ? std::clamp(nParam, 2, 3276) : 24;
        break;
    case ERtfKeyword::ColorFore:
        chr.nForeColor = std::max(nParam, 0);
        break;
    case ERtfKeyword::ColorBack:
        chr.nBackColor = std::max(nParam, 0);
        break;
    case ERtfKeyword::Highlight:
        chr.nHighlight = std::max(nParam, 0);
        break;
    case ERtfKeyword::Super:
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

bool CRtfParser::OnParagraphKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam)
{
    SRtfParaProps& para = m_state.para;
    switch (eKeyword) {
    case ERtfKeyword::Pard:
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

SRtfBorder* CRtfParser::BorderTarget()
{
    if (m_nBorderTarget >= 0 && m_nBorderTarget < SRtfCellDef::SideCount)
        return &m_pendingCell.aBorders[m_nBorderTarget];
    if (m_nBorderTarget >= 10 && m_nBorderTarget < 10 + SRtfRowDef::RowBorderCount)
        return &RowDef().aBorders[m_nBorderTarget - 10];
    return nullptr;
}

bool CRtfParser::OnTableKeyword(ERtfKeyword eKeyword, bool /*bHasParam*/, int nParam)
{
    switch (eKeyword) {
    case ERtfKeyword::Trowd:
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
        if (int(RowDef().vecCells.size()) < SRtfRowDef::MaxCells) {
            m_pendingCell.nRight = std::clamp(nParam, -MaxTwips * 10, MaxTwips * 10);
            RowDef().vecCells.push_back(m_pendingCell);
        }
        m_pendingCell = SRtfCellDef();
        m_nBorderTarget = -1;
        break;
    case ERtfKeyword::ClBrdrT:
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
        m_nBorderTarget = -1;
        break;
    case ERtfKeyword::BrdrNone:
        if (SRtfBorder* pBorder = BorderTarget())
            pBorder->eStyle = ERtfBorderStyle::None;
        break;
    case ERtfKeyword::BrdrSingle:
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

// ----------------------------------------------------------------------------------------------------
// Paragraphs, cells, rows, pictures

void CRtfParser::EndParagraph()
{
    FlushText();
    ResolveSurrogate();
    const SRtfListLabel label = m_lists.LabelFor(m_state.para, m_fonts);
    m_builder.EndParagraph(m_formatter.BlockFormat(m_state.para, label), m_formatter.CharFormat(m_state.chr), label,
                           m_state.para.NestLevel());
}

void CRtfParser::EndCell(int nLevel)
{
    if (m_state.eDest != ERtfDestination::Text)
        return;
    FlushText();
    ResolveSurrogate();
    const SRtfListLabel label = m_lists.LabelFor(m_state.para, m_fonts);
    m_builder.EndCell(m_formatter.BlockFormat(m_state.para, label), m_formatter.CharFormat(m_state.chr), label, nLevel);
}

void CRtfParser::EndRow(int nLevel)
{
    if (m_state.eDest != ERtfDestination::Text)
        return;
    FlushText();
    ResolveSurrogate();
    const int nClamped = std::clamp(nLevel, 1, CRtfDocumentBuilder::MaxNestLevel);
    m_builder.EndRow(m_vecRowDefs[size_t(nClamped)], nClamped);
}

void CRtfParser::InsertPicture()
{
    QImage image;
    QSizeF size;
    m_picture.Render(image, size);
    const QString strName = QStringLiteral("rtf-image:%1").arg(++m_nImages);
    m_pDocument->addResource(QTextDocument::ImageResource, QUrl(strName), image);
    QTextImageFormat fmt;
    fmt.setName(strName);
    fmt.setWidth(size.width());
    fmt.setHeight(size.height());
    const QTextCharFormat& charFmt = m_formatter.CharFormat(m_state.chr);
    if (charFmt.isAnchor()) {
        fmt.setAnchor(true);
        fmt.setAnchorHref(charFmt.anchorHref());
    }
    m_builder.AddImage(fmt);
}

QString CRtfParser::HyperlinkTarget(const QString& strInstruction)
{
    // HYPERLINK "target" [\l "bookmark"] [\o "tooltip"] ..., with the field syntax's own escapes.
    const QString strTrimmed = strInstruction.trimmed();
    if (!strTrimmed.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};

    struct SToken
    {
        bool bSwitch = false;
        QString strText;
    };
    std::vector<SToken> vecTokens;
    const qsizetype n = strTrimmed.size();
    qsizetype i = 9;
    while (i < n) {
        const QChar ch = strTrimmed.at(i);
        if (ch.isSpace()) {
            ++i;
        } else if (ch == u'\\' && i + 1 < n && strTrimmed.at(i + 1).isLetter()) {
            vecTokens.push_back({true, strTrimmed.at(i + 1).toLower()});
            i += 2;
        } else if (ch == u'"') {
            QString strArgument;
            for (++i; i < n && strTrimmed.at(i) != u'"'; ++i) {
                if (strTrimmed.at(i) == u'\\' && i + 1 < n
                    && (strTrimmed.at(i + 1) == u'\\' || strTrimmed.at(i + 1) == u'"'))
                    ++i;
                strArgument += strTrimmed.at(i);
            }
            ++i;
            vecTokens.push_back({false, strArgument.trimmed()});
        } else {
            const qsizetype nStart = i;
            while (i < n && !strTrimmed.at(i).isSpace())
                ++i;
            vecTokens.push_back({false, strTrimmed.mid(nStart, i - nStart)});
        }
    }

    QString strTarget;
    QString strBookmark;
    bool bHaveTarget = false;
    for (size_t t = 0; t < vecTokens.size(); ++t) {
        const SToken& token = vecTokens[t];
        if (token.bSwitch) {
            // \l takes the bookmark; \o, \t and \m take an argument we do not need; \n takes none.
            const bool bTakesArgument = token.strText != u"n";
            if (bTakesArgument && t + 1 < vecTokens.size() && !vecTokens[t + 1].bSwitch) {
                if (token.strText == u"l")
                    strBookmark = vecTokens[t + 1].strText;
                ++t;
            }
        } else if (!bHaveTarget) {
            strTarget = token.strText;
            bHaveTarget = true;
        }
    }
    if (!strBookmark.isEmpty())
        strTarget += u'#' + strBookmark;
    return strTarget;
}
