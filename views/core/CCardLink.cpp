#include "views/core/CCardLink.h"

#include "views/core/CShellOpen.h"

#include <QUrl>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Prefixes a link must begin with. "http:" needs its two slashes, the others do not.
constexpr QStringView LinkPrefixes[] = {u"http://", u"www.", u"mailto:", u"https:", u"ftp:", u"file:"};

char16_t AsciiLower(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch - u'A' + u'a') : ch;
}

// Whether the desktop would get a usable address for the target: a valid URL of one of the link
// prefixes' schemes, with a host name that is no more than a host name.
bool IsValidTarget(const QString& strTarget)
{
    // A colon at the end leaves an address unfinished (a port, or everything after the scheme, missing):
    // it ends the sentence.
    if (strTarget.endsWith(u':'))
        return false;
    const QUrl url = CShellOpen::UrlOf(strTarget);
    if (!url.isValid())
        return false;
    static const QStringList schemes = {u"http"_s, u"https"_s, u"ftp"_s, u"file"_s, u"mailto"_s};
    if (!schemes.contains(url.scheme()))
        return false;
    // A closing quote after a host name would make an international name of the top-level domain. Such
    // a name cannot be read back from its ASCII form and stays "xn--...".
    const QString strHost = QUrl::fromAce(url.host(QUrl::FullyEncoded).toLatin1());
    return !strHost.startsWith(u"xn--"_s, Qt::CaseInsensitive) && !strHost.contains(u".xn--"_s, Qt::CaseInsensitive);
}

// Brackets and quotes as opening and closing pairs. German and English quotes share characters: the
// closing German double quote is the opening English one.
constexpr std::pair<char16_t, char16_t> Pairs[] = {
    {u'(', u')'},           {u'[', u']'},           {u'{', u'}'},           {u'<', u'>'},
    {u'"', u'"'},           {u'\'', u'\''},         {u'\u201E', u'\u201C'}, {u'\u201C', u'\u201D'},
    {u'\u201A', u'\u2018'}, {u'\u2018', u'\u2019'}, {u'\u00BB', u'\u00AB'}, {u'\u00AB', u'\u00BB'},
};

// Whether the last character of the text is punctuation that closes a sentence or clause, or a
// bracket or quote that closes nothing opened in the text.
bool EndsInStrayPunctuation(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QChar ch = text.back();
    if (QStringView(u".,;:!?").contains(ch))
        return true;
    const auto it = std::find_if(std::begin(Pairs), std::end(Pairs),
                                 [ch](const auto& pair) { return pair.second == ch.unicode(); });
    if (it == std::end(Pairs))
        return false;
    if (it->first == it->second)
        return text.count(ch) % 2 != 0;
    return text.count(QChar(it->first)) < text.count(ch);
}

// The target without the punctuation that makes it invalid; unchanged when taking punctuation off
// does not lead to a valid one.
QString WithoutStrayPunctuation(const QString& strTarget)
{
    if (IsValidTarget(strTarget))
        return strTarget;
    QStringView target = strTarget;
    while (EndsInStrayPunctuation(target)) {
        target.chop(1);
        if (IsValidTarget(target.toString()))
            return target.toString();
    }
    return strTarget;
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
    // Punctuation that follows an address is part of the link text all the same; only the target may
    // lose it.
    if (HasLinkPrefix(link)) {
        result.action = EAction::Open;
        result.strTarget = WithoutStrayPunctuation(link.toString());
    } else if (link.contains(u'@')) {
        const QString strTarget = QStringLiteral("mailto:") + link;
        if (strTarget.size() >= BufferSize) {
            result.action = EAction::Select;
        } else {
            result.action = EAction::Open;
            result.strTarget = WithoutStrayPunctuation(strTarget);
        }
    } else {
        return {};
    }
    return result;
}
