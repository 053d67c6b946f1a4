#pragma once

#include "database/rtf/CRtfCodePage.h"
#include "database/rtf/CRtfColorTable.h"
#include "database/rtf/CRtfDocumentBuilder.h"
#include "database/rtf/CRtfFontTable.h"
#include "database/rtf/CRtfFormatter.h"
#include "database/rtf/CRtfKeywords.h"
#include "database/rtf/CRtfListTable.h"
#include "database/rtf/CRtfPicture.h"
#include "database/rtf/CRtfState.h"
#include "database/rtf/CRtfTableDef.h"
#include "database/rtf/CRtfTokenizer.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <vector>

class CRtfPlainText;
class QTextDocument;

// One pass over the RTF bytes with an explicit stack of group states: the control words change the
// state or start a destination, the text goes to the destination of its group, and the document
// builder receives finished paragraphs and table rows.
//
// Nesting deeper than MaxGroupDepth is read over rather than followed, so that neither memory nor
// time grow with hostile nesting.
class CRtfParser
{
public:
    // HTML mail that Outlook wraps in RTF nests a few thousand groups deep.
    static constexpr int MaxGroupDepth = 10000;

    // Fills pDocument, which the caller has emptied.
    explicit CRtfParser(QTextDocument* pDocument);
    // Writes the plain text alone; pictures are not decoded.
    explicit CRtfParser(CRtfPlainText* pText);
    // Hands over the paragraphs of a card that has nothing else (see CRtfDocumentBuilder).
    explicit CRtfParser(std::vector<SRtfParagraph>* pParagraphs);
    ~CRtfParser();
    CRtfParser(const CRtfParser&) = delete;
    CRtfParser& operator=(const CRtfParser&) = delete;

    void ParseRtf(QByteArrayView data);
    // Text that is no RTF shows as it is, one paragraph per line, as RichEdit shows it.
    void ParsePlainText(QByteArrayView data);

private:
    struct SField
    {
        QString strInstruction;
    };

    static constexpr int MaxTwips = 31680; // 22 inches, Word's own limit for indents and spacing
    static constexpr int MaxUc = 64; // no writer needs more fallback bytes; skipping ends at the group anyway

    static int Twips(int nValue) { return std::clamp(nValue, -MaxTwips, MaxTwips); }
    static bool IsOn(bool bHasParam, int nParam) { return !bHasParam || nParam != 0; }
    static bool HasControls(QStringView text); // characters DropControls leaves out
    static void DropControls(QString& strText);

    // The pass itself: groups, destinations and the dispatch of control words (CRtfParser.cpp).
    void OnGroupStart();
    void OnGroupEnd();
    void EnterDestination(ERtfDestination eDest);
    // eDest and bHidden are those of the group that ends.
    void EndDestination(ERtfDestination eDest, bool bHidden);
    void OnControlWord(const CRtfTokenizer::Token& token);
    void OnControlSymbol(char chSymbol);
    // A control word of the body text goes to the first group that takes it; the bool On...Keyword
    // handlers below say whether it was theirs.
    void OnTextKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam);

    // Bytes and characters into the destination of the group (CRtfParserText.cpp).
    void OnText(QByteArrayView text);
    void OnBinary(QByteArrayView data);
    void FlushText();
    int CurrentCodePage();
    void AppendPending(QByteArrayView bytes) { m_vecPending.insert(m_vecPending.end(), bytes.begin(), bytes.end()); }
    void AppendText(QStringView text);
    void AppendChar(char16_t nChar);
    void ResolveSurrogate();
    void EmitUnicode(char32_t nCode);
    void EmitUnicodeKeyword(int nParam);
    void EmitSpecial(char16_t nChar);
    bool OnSpecialCharacterKeyword(ERtfKeyword eKeyword, int nParam);

    // Document settings and the font, colour and list tables (CRtfParserDocument.cpp).
    bool OnDocumentKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam);
    void OnFontTableKeyword(ERtfKeyword eKeyword, int nParam);
    void OnColorTableKeyword(ERtfKeyword eKeyword, int nParam);
    void OnListKeyword(const SRtfKeywordInfo& info, bool bHasParam, int nParam);

    // Fields, pictures, objects and the groups read over (CRtfParserDestination.cpp).
    bool OnDestinationKeyword(ERtfKeyword eKeyword);
    void OnPictureKeyword(ERtfKeyword eKeyword, int nParam);
    void InsertPicture();
    static QString HyperlinkTarget(const QString& strInstruction);

    // Character formatting (CRtfParserCharacter.cpp).
    bool OnCharacterKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam);

    // Paragraph formatting and the end of a paragraph (CRtfParserParagraph.cpp).
    bool OnParagraphKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam);
    void EndParagraph();
    SRtfListLabel TakeListLabel(); // the label of the paragraph that ends

    // Table rows, cells and their borders (CRtfParserTable.cpp).
    bool OnTableKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam);
    void EndCell(int nLevel);
    void EndRow(int nLevel);
    SRtfRowDef& RowDef() { return m_vecRowDefs[size_t(m_nRowDefLevel)]; }
    SRtfBorder* BorderTarget();

    QTextDocument* m_pDocument = nullptr; // none when only the text is read
    CRtfCodePage m_codePage;
    CRtfFontTable m_fonts;
    CRtfColorTable m_colors;
    CRtfListTable m_lists;
    QStringList m_links;
    CRtfFormatter m_formatter;
    CRtfDocumentBuilder m_builder;
    CRtfPicture m_picture;

    SRtfGroupState m_state;
    std::vector<SRtfGroupState> m_vecStack;
    int m_nOverflowDepth = 0; // groups opened beyond MaxGroupDepth
    bool m_bIgnorableNext = false; // {\* seen, the next control word decides
    bool m_bGroupJustOpened = false;
    int m_nSkipBytes = 0; // \uc fallback still to be read over
    char16_t m_nHighSurrogate = 0;
    std::vector<char> m_vecPending; // bytes not yet decoded; flushed before anything that may change state
    QString m_strDecoded; // the run of text being flushed; one buffer for all of them
    std::vector<SField> m_vecFields;
    CRtfListTable::SPnMarks m_pnMarks; // of the paragraph being read

    int m_nDocumentCodePage = 1252;
    int m_nDefaultFont = 0;

    std::vector<SRtfRowDef> m_vecRowDefs;
    int m_nRowDefLevel = 1;
    SRtfCellDef m_pendingCell;
    // Which border the next \brdr... words describe: -1 none, 0..3 a side of the pending cell,
    // 10 + n border n of the row.
    int m_nBorderTarget = -1;

    int m_nImages = 0;
};
