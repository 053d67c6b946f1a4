/*
 * Maps RTF font charsets to code pages and turns byte runs into UTF-16 along three paths chosen in
 * Decode. The glyph pseudo pages (Symbol, Wingdings and other symbol fonts) go byte by byte
 * through the tables here. UTF-8 and the four double-byte pages go through QStringDecoders made on
 * first use. Every other page goes through a 256-entry map built from the single-byte tables. An
 * instance keeps the last map built and one decoder slot per page asked for, so it is meant to
 * serve a whole text and cannot be copied.
 */
#include "database/rtf/CRtfCodePage.h"

#include <algorithm>
#include <array>

namespace {

// Adobe's Symbol encoding from 0x20 to 0xFF (0 = no character). Windows puts the euro at 0xA0.
constexpr std::array<char16_t, 224> s_aSymbol = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
    0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D,
    0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C,
    0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D,
    0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D,
    0x223C, 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
    0x2192, 0x2193,
    // 0xB0
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0,
    0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286,
    0x2208, 0x2209,
    // 0xD0
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1,
    0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8,
    0x23A9, 0x23AA,
    // 0xF0
    0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD,
    0};

// One Wingdings byte and the code point it is shown as, found by a linear search in
// WingdingsToUnicode.
struct GlyphMapping
{
    uchar nByte;
    char16_t nUnicode;
};

// Wingdings glyphs that turn up as list bullets and check marks; the rest keep their private-use code,
// which shows the right glyph wherever the font itself is installed.
constexpr GlyphMapping s_aWingdings[] = {
    {0x4A, 0x263A}, {0x4C, 0x2639}, {0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x71, 0x2751},
    {0x75, 0x25C6}, {0x76, 0x2756}, {0xA1, 0x25CB}, {0xA7, 0x25AA}, {0xD8, 0x27A2}, {0xE8, 0x2794},
    {0xF0, 0x21E8}, {0xFB, 0x2717}, {0xFC, 0x2713}, {0xFD, 0x2612}, {0xFE, 0x2611},
};

// QStringDecoder names for the double-byte pages; nullptr for every other page, so DecoderFor only
// tries to build decoders for these four and for UTF-8.
const char* DecoderName(int nCodePage)
{
    switch (nCodePage) {
    case 932:
        return "windows-932";
    case 936:
        return "windows-936";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    default:
        return nullptr;
    }
}

} // namespace

CRtfCodePage::CRtfCodePage() = default;
CRtfCodePage::~CRtfCodePage() = default;

// Charset 2 gives the Symbol pseudo page, which CodePageForSymbolFont narrows by face name.
// Macintosh East Asian charsets 78..81 go straight to the Windows double-byte pages.
int CRtfCodePage::CodePageForCharset(int nCharset, int nDocumentCodePage)
{
    switch (nCharset) {
    case 0:
        return 1252;
    case 2:
        return CodePageSymbol;
    case 77:
        return 10000;
    // The Macintosh East Asian charsets are the same double-byte encodings as on Windows, near enough.
    case 78:
        return 932;
    case 79:
        return 949;
    case 80:
        return 936;
    case 81:
        return 950;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        // DEFAULT_CHARSET and anything we do not know (Johab, the Mac variants) read as the document does.
        return nDocumentCodePage;
    }
}

// The Macintosh East Asian pages come back as their Windows twins, so IsDoubleByte, IsLeadByte and
// DecoderFor recognise them. Any other page, 10000 included, comes back unchanged.
int CRtfCodePage::Normalize(int nCodePage)
{
    switch (nCodePage) {
    case 10001:
        return 932;
    case 10002:
        return 950;
    case 10003:
        return 949;
    case 10008:
        return 936;
    default:
        return nCodePage;
    }
}

// A prefix match, so any face starting with Wingdings, such as "Wingdings 2", uses the Wingdings
// mapping. Only "Symbol" itself, compared case-insensitively, gets the Symbol table; every other
// face maps bytes to U+F000 + byte.
int CRtfCodePage::CodePageForSymbolFont(const QString& strFaceName)
{
    if (strFaceName.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive))
        return CodePageWingdings;
    if (strFaceName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return CodePageSymbol;
    return CodePageSymbolPrivate;
}

// Linear scan of the static tables; null when the page has no table.
const CRtfCodePage::SingleByteTable* CRtfCodePage::FindTable(int nCodePage)
{
    for (int i = 0; i < s_nSingleByteTableCount; ++i) {
        if (s_aSingleByteTables[i].nCodePage == nCodePage)
            return &s_aSingleByteTables[i];
    }
    return nullptr;
}

// The map is rebuilt only when the page differs from the one built last. m_bByteMapValid covers
// the first call, since m_nByteMapPage starts at 0. The returned pointer is the member array, so a
// later call for another page overwrites what it points to.
const char16_t* CRtfCodePage::ByteMap(int nCodePage)
{
    if (m_bByteMapValid && m_nByteMapPage == nCodePage)
        return m_aByteMap;
    const SingleByteTable* pTable = FindTable(nCodePage);
    // An unknown page borrows 1252's upper half but is recorded under its own number, so repeated
    // calls for it reuse that map.
    if (!pTable)
        pTable = FindTable(1252);
    for (int i = 0; i < 0x80; ++i)
        m_aByteMap[i] = char16_t(i);
    std::copy(std::begin(pTable->aUpper), std::end(pTable->aUpper), m_aByteMap + 0x80);
    m_nByteMapPage = nCodePage;
    m_bByteMapValid = true;
    return m_aByteMap;
}

bool CRtfCodePage::IsDoubleByte(int nCodePage)
{
    return nCodePage == 932 || nCodePage == 936 || nCodePage == 949 || nCodePage == 950;
}

// In 932 the lead bytes are 0x81..0x9F and 0xE0..0xFC, in the others 0x81..0xFE; any page not
// double-byte has no lead bytes.
bool CRtfCodePage::IsLeadByte(int nCodePage, uchar nByte)
{
    switch (nCodePage) {
    case 932:
        return (nByte >= 0x81 && nByte <= 0x9F) || (nByte >= 0xE0 && nByte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return nByte >= 0x81 && nByte <= 0xFE;
    default:
        return false;
    }
}

// The result is cached per page, failures included: a page Qt cannot decode stores a null pointer,
// so later calls return null without trying again. Each decoder lives on the heap, so the returned
// pointer stays valid when the vector grows.
QStringDecoder* CRtfCodePage::DecoderFor(int nCodePage)
{
    for (const NamedDecoder& entry : m_vecDecoders) {
        if (entry.nCodePage == nCodePage)
            return entry.pDecoder.get();
    }
    std::unique_ptr<QStringDecoder> pDecoder;
    if (nCodePage == CodePageUtf8) {
        pDecoder = std::make_unique<QStringDecoder>(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    } else if (const char* pszName = DecoderName(nCodePage)) {
        pDecoder = std::make_unique<QStringDecoder>(pszName, QStringConverter::Flag::Stateless);
        if (!pDecoder->isValid())
            pDecoder.reset();
    }
    m_vecDecoders.push_back({nCodePage, std::move(pDecoder)});
    return m_vecDecoders.back().pDecoder.get();
}

// A single-byte page counts only with a table of its own, although Decode would fall back to 1252
// for it. UTF-8 and double-byte pages count only when a decoder can be built, and asking also
// fills the decoder cache.
bool CRtfCodePage::IsSupported(int nCodePage)
{
    if (nCodePage == CodePageSymbol || nCodePage == CodePageWingdings || nCodePage == CodePageSymbolPrivate)
        return true;
    if (FindTable(nCodePage))
        return true;
    if (nCodePage == CodePageUtf8 || IsDoubleByte(nCodePage))
        return DecoderFor(nCodePage) != nullptr;
    return false;
}

// Bytes below 0x20 stay as they are, and a table slot holding 0 falls back to private use: 0x80
// gives U+F080.
char16_t CRtfCodePage::SymbolToUnicode(uchar nByte)
{
    if (nByte < 0x20)
        return nByte;
    const char16_t nMapped = s_aSymbol[nByte - 0x20];
    return nMapped ? nMapped : char16_t(0xF000 + nByte);
}

// Bytes not listed, from 0x20 up, become U+F000 + byte, e.g. 0x41 gives U+F041.
char16_t CRtfCodePage::WingdingsToUnicode(uchar nByte)
{
    for (const GlyphMapping& mapping : s_aWingdings) {
        if (mapping.nByte == nByte)
            return mapping.nUnicode;
    }
    return nByte < 0x20 ? char16_t(nByte) : char16_t(0xF000 + nByte);
}

qsizetype CRtfCodePage::Decode(int nCodePage, QByteArrayView data, QString& strOut)
{
    const auto* pBytes = reinterpret_cast<const uchar*>(data.data());
    const qsizetype nSize = data.size();

    auto plain = [](uchar nByte) {
        return char16_t(nByte);
    };

    // Glyph pages give one character per byte and consume every byte; control bytes pass through
    // so tabs and line ends survive.
    if (nCodePage == CodePageSymbol || nCodePage == CodePageWingdings || nCodePage == CodePageSymbolPrivate) {
        strOut.reserve(strOut.size() + nSize);
        for (qsizetype i = 0; i < nSize; ++i) {
            const uchar nByte = pBytes[i];
            if (nByte < 0x20)
                strOut.append(QChar(plain(nByte)));
            else if (nCodePage == CodePageSymbol)
                strOut.append(QChar(SymbolToUnicode(nByte)));
            else if (nCodePage == CodePageWingdings)
                strOut.append(QChar(WingdingsToUnicode(nByte)));
            else
                strOut.append(QChar(char16_t(0xF000 + nByte)));
        }
        return nSize;
    }

    if (nCodePage == CodePageUtf8 || IsDoubleByte(nCodePage)) {
        qsizetype nUsable = nSize;
        // The run is walked a character at a time, each lead byte stepping over its trail, because
        // the stateless decoder would not carry a split character over to the next call. If the
        // walk ends past the end, the last byte is a lone lead byte and is held back. In 932 the
        // bytes 41 82 A0 82 step 0, 1, 3, 5 > 4, so 3 bytes are decoded and 3 is returned.
        if (IsDoubleByte(nCodePage)) {
            qsizetype i = 0;
            while (i < nSize)
                i += IsLeadByte(nCodePage, pBytes[i]) ? 2 : 1;
            if (i > nSize)
                nUsable = nSize - 1;
        }
        const QByteArrayView view = data.first(nUsable);
        if (QStringDecoder* pDecoder = DecoderFor(nCodePage)) {
            strOut.append(pDecoder->decode(view));
            return nUsable;
        }
        // Without a decoder keep the ASCII and mark each double-byte character.
        for (qsizetype i = 0; i < nUsable; ++i) {
            const uchar nByte = uchar(view[i]);
            if (nByte < 0x80) {
                strOut.append(QChar(char16_t(nByte)));
            } else {
                strOut.append(QChar(QChar::ReplacementCharacter));
                if (IsLeadByte(nCodePage, nByte))
                    ++i;
            }
        }
        return nUsable;
    }

    // Single-byte pages resize once and write through the raw buffer, one map lookup per byte,
    // consuming every byte.
    const char16_t* pMap = ByteMap(nCodePage);
    const qsizetype nStart = strOut.size();
    strOut.resize(nStart + nSize);
    QChar* pOut = strOut.data() + nStart;
    for (qsizetype i = 0; i < nSize; ++i)
        pOut[i] = QChar(pMap[pBytes[i]]);
    return nSize;
}
