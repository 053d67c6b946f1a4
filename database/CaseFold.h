#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Comparing without regard to case, one UTF-16 unit at a time (ä equals Ä, ß stays ß, so a text keeps
// its length). The same folding as Qt::CaseInsensitive comparisons of QString for every character of
// the Basic Multilingual Plane, but cheap enough for loops over a hundred thousand titles.
namespace CaseFold {

inline char16_t Fold(char16_t ch)
{
    if (ch < 0x80)
        return ch >= u'A' && ch <= u'Z' ? char16_t(ch + 0x20) : ch;
    return char16_t(QChar::toCaseFolded(char32_t(ch)));
}

inline QString Fold(QStringView text)
{
    QString str(text.size(), Qt::Uninitialized);
    char16_t* pOut = reinterpret_cast<char16_t*>(str.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        pOut[i] = Fold(text[i].unicode());
    return str;
}

// A text to look for, folded once, with what finding its first unit needs.
struct CNeedle
{
    explicit CNeedle(QStringView text)
        : strFolded(Fold(text))
    {
        if (!strFolded.isEmpty()) {
            first = strFolded[0].unicode();
            firstUpper = char16_t(QChar::toUpper(char32_t(first)));
        }
    }

    QString strFolded;
    char16_t first = 0;
    char16_t firstUpper = 0;
};

// Where the needle first occurs in the text, ignoring case, or -1. An empty needle occurs at 0.
inline qsizetype IndexOf(QStringView text, const CNeedle& needle)
{
    const qsizetype nFolded = needle.strFolded.size();
    if (nFolded == 0)
        return 0;
    const char16_t* pText = reinterpret_cast<const char16_t*>(text.data());
    const char16_t* pFolded = reinterpret_cast<const char16_t*>(needle.strFolded.constData());
    // Candidates for the first unit are found without folding every unit: the unit itself, its upper
    // case, or one of the few other characters that fold to it (all outside ASCII).
    for (qsizetype i = 0, nLast = text.size() - nFolded; i <= nLast; ++i) {
        const char16_t ch = pText[i];
        if (ch != needle.first && ch != needle.firstUpper && (ch < 0x80 || Fold(ch) != needle.first))
            continue;
        qsizetype j = 1;
        while (j < nFolded && Fold(pText[i + j]) == pFolded[j])
            ++j;
        if (j == nFolded)
            return i;
    }
    return -1;
}

} // namespace CaseFold
