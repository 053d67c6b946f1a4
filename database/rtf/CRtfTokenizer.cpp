#include "database/rtf/CRtfTokenizer.h"

#include <array>
#include <climits>

namespace {

// The bytes that end a run of text; most of a card is such runs, so they are found by table.
constexpr std::array<bool, 256> s_aEndsText = [] {
    std::array<bool, 256> aEnds {};
    for (const char ch : {'\\', '{', '}', '\r', '\n'})
        aEnds[uchar(ch)] = true;
    return aEnds;
}();

bool IsLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

CRtfTokenizer::CRtfTokenizer(QByteArrayView data)
    : m_data(data)
{ }

CRtfTokenizer::Token CRtfTokenizer::Next()
{
    Token token;
    const qsizetype nSize = m_data.size();
    const char* pData = m_data.data();

    for (;;) {
        // Line ends carry no meaning in RTF; they only keep writers' lines short.
        while (m_nPos < nSize && (pData[m_nPos] == '\r' || pData[m_nPos] == '\n'))
            ++m_nPos;
        if (m_nPos + 1 < nSize && pData[m_nPos] == '\\' && pData[m_nPos + 1] == '\'') {
            const int nHigh = HexValue(m_nPos + 2 < nSize ? pData[m_nPos + 2] : 'x');
            const int nLow = HexValue(m_nPos + 3 < nSize ? pData[m_nPos + 3] : 'x');
            if (nHigh >= 0 && nLow >= 0) {
                m_nPos += 4;
                token.eType = Type::HexByte;
                token.nByte = uchar(nHigh * 16 + nLow);
                return token;
            }
            // \' without two hex digits: drop what there is of it and read on.
            m_nPos += nHigh >= 0 ? 3 : 2;
            continue;
        }
        break;
    }
    if (m_nPos >= nSize)
        return token;

    const char ch = pData[m_nPos];
    if (ch == '{') {
        ++m_nPos;
        token.eType = Type::GroupStart;
        return token;
    }
    if (ch == '}') {
        ++m_nPos;
        token.eType = Type::GroupEnd;
        return token;
    }
    if (ch != '\\') {
        const qsizetype nStart = m_nPos;
        while (m_nPos < nSize && !s_aEndsText[uchar(pData[m_nPos])])
            ++m_nPos;
        token.eType = Type::Text;
        token.text = m_data.sliced(nStart, m_nPos - nStart);
        return token;
    }

    ++m_nPos; // the backslash
    if (m_nPos >= nSize) {
        // A backslash as the very last byte: nothing follows it, so it means nothing.
        return token;
    }

    const char chNext = pData[m_nPos];
    if (!IsLetter(chNext)) {
        ++m_nPos;
        token.eType = Type::ControlSymbol;
        // A backslash before a line end is an old way of writing \par.
        token.chSymbol = chNext == '\r' ? '\n' : chNext;
        return token;
    }

    const qsizetype nWordStart = m_nPos;
    while (m_nPos < nSize && IsLetter(pData[m_nPos]))
        ++m_nPos;
    const qsizetype nWordLength = m_nPos - nWordStart;
    token.eType = Type::ControlWord;
    if (nWordLength <= MaxWordLength)
        token.svWord = std::string_view(pData + nWordStart, size_t(nWordLength));

    bool bNegative = false;
    if (m_nPos + 1 < nSize && pData[m_nPos] == '-' && IsDigit(pData[m_nPos + 1])) {
        bNegative = true;
        ++m_nPos;
    }
    if (m_nPos < nSize && IsDigit(pData[m_nPos])) {
        long long nValue = 0;
        while (m_nPos < nSize && IsDigit(pData[m_nPos])) {
            if (nValue <= INT_MAX)
                nValue = nValue * 10 + (pData[m_nPos] - '0');
            ++m_nPos;
        }
        if (bNegative)
            nValue = -nValue;
        token.bHasParam = true;
        token.nParam = int(nValue > INT_MAX ? INT_MAX : (nValue < INT_MIN ? INT_MIN : nValue));
    }
    if (m_nPos < nSize && pData[m_nPos] == ' ')
        ++m_nPos;
    return token;
}

QByteArrayView CRtfTokenizer::TakeBinary(qint64 nLength)
{
    if (nLength <= 0)
        return {};
    const qsizetype nAvailable = m_data.size() - m_nPos;
    const qsizetype nTake = nLength < nAvailable ? qsizetype(nLength) : nAvailable;
    const QByteArrayView result = m_data.sliced(m_nPos, nTake);
    m_nPos += nTake;
    return result;
}
