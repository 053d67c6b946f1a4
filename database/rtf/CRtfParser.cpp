/*
 * Drives the single pass over RTF tokens: the constructors choose what the builder writes into,
 * ParseRtf sorts each token into braces, control words, hex bytes and text, and the group handlers
 * push and pop the whole state so a closing brace restores what was in force before the group. A
 * group that entered a destination ends it only on its own closing brace, after the enclosing
 * state is back. Pending bytes are flushed before any token that can change state, so each run is
 * decoded under the state it was read in.
 */
#include "database/rtf/CRtfParser.h"

// m_formatter and m_builder receive m_fonts, m_colors and m_links, which are declared earlier in
// the class and so built first; keep that order. m_vecRowDefs gets one entry per nesting level
// from 0 to MaxNestLevel, the range RowDef() indexes.
CRtfParser::CRtfParser(QTextDocument* pDocument)
    : m_pDocument(pDocument)
    , m_formatter(m_fonts, m_colors, m_links)
    , m_builder(pDocument, m_colors)
    , m_vecRowDefs(size_t(CRtfDocumentBuilder::MaxNestLevel) + 1)
{
    // Reserving 64 states means the stack reallocates only once nesting passes 64 groups.
    m_vecStack.reserve(64);
}

CRtfParser::CRtfParser(CRtfPlainText* pText)
    : m_formatter(m_fonts, m_colors, m_links)
    , m_builder(pText, m_colors)
    , m_vecRowDefs(size_t(CRtfDocumentBuilder::MaxNestLevel) + 1)
{
    m_vecStack.reserve(64);
}

CRtfParser::CRtfParser(std::vector<SRtfParagraph>* pParagraphs)
    : m_formatter(m_fonts, m_colors, m_links)
    , m_builder(pParagraphs, m_colors)
    , m_vecRowDefs(size_t(CRtfDocumentBuilder::MaxNestLevel) + 1)
{
    m_vecStack.reserve(64);
}

CRtfParser::~CRtfParser() = default;

void CRtfParser::ParsePlainText(QByteArrayView data)
{
    QString strText;
    // The three bytes tested are dropped and the rest read as UTF-8; after the two bytes tested
    // the rest is UTF-16, a trailing odd byte dropped (7 bytes give 2 code units); anything else
    // is code page 1252.
    if (data.startsWith("\xEF\xBB\xBF")) {
        strText = QString::fromUtf8(data.sliced(3));
    } else if (data.size() >= 2 && data.startsWith("\xFF\xFE")) {
        strText = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.data() + 2), (data.size() - 2) / 2);
    } else {
        m_codePage.Decode(1252, data, strText);
    }
    // CRLF is folded before lone CR, or each CRLF would become two breaks with an empty paragraph
    // between.
    strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    strText.replace(QChar(u'\r'), QChar(u'\n'));

    const QTextCharFormat fmt;
    qsizetype nStart = 0;
    // Each newline ends a paragraph and the last line only adds text: "a\nb" ends a paragraph "a"
    // and leaves "b" open; "a\n" stops with nStart at the size, adding no empty line.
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
            // The binary is taken out even while overflowing or skipping fallback, so its bytes
            // are never tokenized; owed fallback counts the whole block as one unit.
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

        // Only a group start or \* keeps the flag, so {\* counts as ignorable only when \*
        // directly follows the brace.
        if (token.eType != CRtfTokenizer::Type::GroupStart
            && !(token.eType == CRtfTokenizer::Type::ControlSymbol && token.chSymbol == '*'))
            m_bGroupJustOpened = false;

        // Past MaxGroupDepth every token is read over; braces are only counted, so the pass
        // resumes after the brace closing the first overflowing group.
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
            // Hex bytes join the pending bytes and are decoded with their neighbours, so
            // double-byte characters stay whole.
            if (m_state.eDest != ERtfDestination::Skip && m_state.eDest != ERtfDestination::SkipUntilResult
                && m_state.eDest != ERtfDestination::Picture)
                m_vecPending.push_back(char(token.nByte));
            break;
        case CRtfTokenizer::Type::Text: {
            QByteArrayView text = token.text;
            if (m_nSkipBytes > 0) {
                // Fallback is read over byte by byte: with 2 bytes owed, text "abc" passes on as
                // "c".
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
    // The group that crosses the limit counts as overflow depth 1 and pushes nothing, so the stack
    // never grows past MaxGroupDepth.
    if (int(m_vecStack.size()) >= MaxGroupDepth) {
        m_nOverflowDepth = 1;
        return;
    }
    m_vecStack.push_back(m_state);
    // The copy inherits the destination but not its ownership, so only the group that entered a
    // destination ends it.
    m_state.bOwnsDestination = false;
}

void CRtfParser::OnGroupEnd()
{
    FlushText();
    ResolveSurrogate();
    m_bIgnorableNext = false;
    if (m_vecStack.empty())
        return;
    // Only these survive the group; the state itself is too large to copy for every closing brace.
    const bool bOwnsDestination = m_state.bOwnsDestination;
    const ERtfDestination eEndingDest = m_state.eDest;
    const bool bEndingHidden = m_state.chr.bHidden;
    const int nEndingField = m_state.nField;
    m_state = m_vecStack.back();
    m_vecStack.pop_back();
    // EndDestination runs after the restore, so m_state is already the enclosing group's: \pn
    // lands on the outer paragraph, and a picture checks the destination around it.
    if (bOwnsDestination)
        EndDestination(eEndingDest, bEndingHidden);
    // Fields opened inside the group are dropped: an inner nField of 2 over an outer 1 leaves two
    // entries.
    if (nEndingField != m_state.nField)
        m_vecFields.resize(size_t(m_state.nField + 1));
}

void CRtfParser::EnterDestination(ERtfDestination eDest)
{
    m_state.eDest = eDest;
    m_state.bOwnsDestination = true;
}

void CRtfParser::EndDestination(ERtfDestination eDest, bool bHidden)
{
    switch (eDest) {
    case ERtfDestination::FontTable:
        m_fonts.EndEntry();
        // The formatter is invalidated after each font entry and after the colour table, since the
        // formats it derives depend on them.
        m_formatter.Invalidate();
        break;
    case ERtfDestination::ColorTable:
        m_colors.FinishTable();
        m_formatter.Invalidate();
        break;
    case ERtfDestination::Pn:
        m_state.para.nPn = m_lists.EndPn();
        m_pnMarks.bOwnPn = true;
        break;
    case ERtfDestination::Picture:
        // A picture is inserted only into body text and only when its group was not hidden;
        // m_picture is reset either way.
        if (m_state.eDest == ERtfDestination::Text && !bHidden)
            InsertPicture();
        m_picture.Reset();
        break;
    default:
        break;
    }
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
    // A backslash before a line break ends a paragraph, but only in body text.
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
    // The ignorable flag is used up by this word whether or not it starts a destination.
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

    // {\* followed by a word that starts no destination skips the whole group.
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
        OnColorTableKeyword(eKeyword, nParam);
        return;
    case ERtfDestination::Picture:
        OnPictureKeyword(eKeyword, nParam);
        return;
    case ERtfDestination::Pn:
    case ERtfDestination::ListTable:
    case ERtfDestination::ListOverrideTable:
        OnListKeyword(info, bHasParam, nParam);
        return;
    case ERtfDestination::ListLevelText:
    case ERtfDestination::PnTextBefore:
    case ERtfDestination::PnTextAfter:
    case ERtfDestination::PnShown:
    case ERtfDestination::FieldInstruction:
        // Only characters matter here; formatting and nested destinations do not.
        if (eKeyword == ERtfKeyword::U) {
            EmitUnicodeKeyword(nParam);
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

void CRtfParser::OnTextKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam)
{
    // No keyword belongs to two groups, so the order below only decides how soon a keyword is found.
    if (OnDocumentKeyword(eKeyword, bHasParam, nParam) || OnDestinationKeyword(eKeyword)
        || OnSpecialCharacterKeyword(eKeyword, nParam) || OnCharacterKeyword(eKeyword, bHasParam, nParam)
        || OnParagraphKeyword(eKeyword, bHasParam, nParam))
        return;
    OnTableKeyword(eKeyword, bHasParam, nParam);
}
