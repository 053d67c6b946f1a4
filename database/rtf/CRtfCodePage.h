#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <vector>

// Turns the 8-bit text of an RTF file into Unicode.
//
// Card texts come from Windows machines, so the code pages are the Windows ones. Qt has none of them
// built in: the single-byte pages are our own tables, the East Asian double-byte pages (932, 936, 949,
// 950) go through QStringDecoder, which knows them only when Qt was built with ICU. Without ICU every
// double-byte character becomes U+FFFD and the ASCII around it stays readable.
class CRtfCodePage
{
public:
    // Pseudo code pages for fonts whose bytes are glyph numbers rather than characters.
    static constexpr int CodePageSymbol = 42; // Adobe Symbol layout, as Windows' CP_SYMBOL
    static constexpr int CodePageWingdings = -2;
    static constexpr int CodePageSymbolPrivate = -3; // other symbol fonts: U+F000 + byte
    static constexpr int CodePageUtf8 = 65001;

    CRtfCodePage();
    ~CRtfCodePage();
    CRtfCodePage(const CRtfCodePage&) = delete;
    CRtfCodePage& operator=(const CRtfCodePage&) = delete;

    // Code page for a font's \fcharset, or nDocumentCodePage where the charset defers to the document.
    static int CodePageForCharset(int nCharset, int nDocumentCodePage);
    // The code page we decode nCodePage with: the Macintosh East Asian pages as their Windows twins.
    static int Normalize(int nCodePage);
    // Symbol-charset fonts decode by their face name: Wingdings has its own table.
    static int CodePageForSymbolFont(const QString& strFaceName);

    // Whether bytes in nCodePage decode to something better than U+FFFD (false for unknown pages and for
    // double-byte pages without ICU). Callers fall back to the document's code page or 1252.
    bool IsSupported(int nCodePage);
    static bool IsDoubleByte(int nCodePage);
    static bool IsLeadByte(int nCodePage, uchar nByte);

    // Appends the decoded bytes to strOut; control characters, NUL included, pass unchanged. A lead byte at the very
    // end of a double-byte text is not decoded; the return value is the number of bytes consumed so that the caller can
    // keep it for the trail byte that an RTF writer may put after the next control word.
    qsizetype Decode(int nCodePage, QByteArrayView data, QString& strOut);

    // Unicode for a character of the Symbol font (also for U+F020..U+F0FF, which is how \u writes them).
    static char16_t SymbolToUnicode(uchar nByte);
    static char16_t WingdingsToUnicode(uchar nByte);

private:
    struct SingleByteTable
    {
        int nCodePage;
        char16_t aUpper[128];
    };
    static const SingleByteTable s_aSingleByteTables[];
    static const int s_nSingleByteTableCount;

    static const SingleByteTable* FindTable(int nCodePage);
    const char16_t* ByteMap(int nCodePage);
    QStringDecoder* DecoderFor(int nCodePage);

    // All 256 bytes of the single-byte page decoded last: a text switches pages seldom, and a run then
    // decodes with one lookup per byte.
    int m_nByteMapPage = 0;
    bool m_bByteMapValid = false;
    char16_t m_aByteMap[256] = {};

    struct NamedDecoder
    {
        int nCodePage;
        std::unique_ptr<QStringDecoder> pDecoder; // null: Qt cannot decode this page
    };
    std::vector<NamedDecoder> m_vecDecoders;
};
