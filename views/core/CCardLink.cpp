#include "views/core/CCardLink.h"

#include <algorithm>

namespace {

// Prefixes a link must begin with. "http:" needs its two slashes, the others do not.
constexpr QStringView LinkPrefixes[] = {u"http://", u"www.", u"mailto:", u"https:", u"ftp:", u"file:"};

char16_t AsciiLower(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch - u'A' + u'a') : ch;
}

} // namespace

bool CCardLink::HasLinkPrefix(QStringView text)
{
    for (QStringView prefix : LinkPrefixes) {
        if (text.size() < prefix.size())
            continue;
        // Case folding of the whole of Unicode would let a Kelvin sign or a long s stand in for a
        // letter of the prefix; the shell compares ASCII letters only.
        const bool bMatch = std::equal(prefix.begin(), prefix.end(), text.begin(), [](QChar a, QChar b) {
            return AsciiLower(a.unicode()) == AsciiLower(b.unicode());
        });
        if (bMatch)
            return true;
    }
    return false;
}

CCardLink::CResult CCardLink::Find(QStringView line, int nSelStart, int nSelEnd)
{
    // Only the first BufferSize characters of the line are read.
    const bool bCut = line.size() > BufferSize;
    const QStringView buffer = line.left(BufferSize);
    const int n = int(buffer.size());
    // A selection that starts or ends beyond what was read cannot be examined.
    if (nSelStart < 0 || nSelEnd <= nSelStart || nSelStart >= n || nSelEnd > n)
        return {};

    int i = nSelStart;
    while (i < n && IsWhitespace(buffer[i]))
        ++i;
    int j = nSelEnd - 1;
    while (j >= 0 && IsWhitespace(buffer[j]))
        --j;
    while (i > 0 && !IsWhitespace(buffer[i - 1]))
        --i;
    while (j < n - 1 && !IsWhitespace(buffer[j + 1]))
        ++j;
    if (i > j)
        return {};
    // A word that runs to the end of what was read may go on beyond it; opening its first part would
    // open the wrong target.
    if (bCut && j == n - 1 && !IsWhitespace(line[n]))
        return {};

    QStringView link = buffer.mid(i, j - i + 1);
    const qsizetype nNull = link.indexOf(QChar(0));
    if (nNull >= 0)
        link = link.left(nNull);
    if (link.size() >= BufferSize)
        return {};

    CResult result;
    result.nStart = i;
    result.nEnd = j + 1;
    if (HasLinkPrefix(link)) {
        result.action = EAction::Open;
        result.strTarget = link.toString();
    } else if (link.contains(u'@')) {
        const QString strTarget = QStringLiteral("mailto:") + link;
        if (strTarget.size() >= BufferSize) {
            result.action = EAction::Select;
        } else {
            result.action = EAction::Open;
            result.strTarget = strTarget;
        }
    } else {
        return {};
    }
    return result;
}
