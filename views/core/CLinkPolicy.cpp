#include "views/core/CLinkPolicy.h"

#include "database/jet/NativePath.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool IsAsciiAlpha(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

bool IsAsciiDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool IsAsciiPunctuation(char16_t ch)
{
    return (ch >= u'!' && ch <= u'/') || (ch >= u':' && ch <= u'@') || (ch >= u'[' && ch <= u'`')
        || (ch >= u'{' && ch <= u'~');
}

char16_t AsciiLower(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch - u'A' + u'a') : ch;
}

int HexValue(char16_t ch)
{
    if (IsAsciiDigit(ch))
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// The named references that make a character a scheme is spelled with, or that a browser drops from it.
// No ASCII letter or digit has a name.
struct SNamedReference
{
    QStringView name;
    char16_t ch;
};
constexpr SNamedReference NamedReferences[] = {
    {u"colon", u':'}, {u"Tab", u'\t'}, {u"NewLine", u'\n'}, {u"plus", u'+'}, {u"period", u'.'}, {u"amp", u'&'},
};

// A character reference at text[i] ('&'): its character and its length, or 0 when there is none. Numbers
// need no ';', as browsers read them in attributes.
qsizetype CharacterReference(QStringView text, qsizetype i, char32_t& ch)
{
    if (i + 2 < text.size() && text[i + 1] == u'#') {
        const bool bHex = text[i + 2] == u'x' || text[i + 2] == u'X';
        qsizetype j = i + (bHex ? 3 : 2);
        const qsizetype nDigitsStart = j;
        char32_t value = 0;
        for (; j < text.size(); ++j) {
            const int nDigit =
                bHex ? HexValue(text[j].unicode()) : (IsAsciiDigit(text[j].unicode()) ? text[j].unicode() - u'0' : -1);
            if (nDigit < 0)
                break;
            // Numbers beyond Unicode stay beyond it without overflowing.
            value = std::min<char32_t>(value * (bHex ? 16 : 10) + char32_t(nDigit), 0x110000);
        }
        if (j == nDigitsStart)
            return 0;
        if (j < text.size() && text[j] == u';')
            ++j;
        ch = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? char32_t(0xFFFD) : value;
        return j - i;
    }
    for (const SNamedReference& reference : NamedReferences) {
        const QStringView rest = text.mid(i + 1);
        if (rest.startsWith(reference.name) && rest.size() > reference.name.size()
            && rest[reference.name.size()] == u';') {
            ch = reference.ch;
            return reference.name.size() + 2;
        }
    }
    return 0;
}

// The target as a Markdown reader hands it on: backslash escapes and character references undone, in
// one pass from the left.
QString MarkdownReading(const QString& strTarget)
{
    QString strOut;
    strOut.reserve(strTarget.size());
    const QStringView text = strTarget;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == u'\\' && i + 1 < text.size() && IsAsciiPunctuation(text[i + 1].unicode())) {
            strOut += text[++i];
            continue;
        }
        char32_t decoded = 0;
        const qsizetype nLength = ch == u'&' ? CharacterReference(text, i, decoded) : 0;
        if (nLength > 0) {
            strOut += QString::fromUcs4(&decoded, 1);
            i += nLength - 1;
            continue;
        }
        strOut += text[i];
    }
    return strOut;
}

// The target as a browser reads an address: blanks and control characters at either end dropped, tabs
// and line breaks dropped everywhere.
QString BrowserReading(QStringView text)
{
    qsizetype nStart = 0;
    qsizetype nEnd = text.size();
    while (nStart < nEnd && text[nStart].unicode() <= 0x20)
        ++nStart;
    while (nEnd > nStart && text[nEnd - 1].unicode() <= 0x20)
        --nEnd;
    QString strOut;
    strOut.reserve(nEnd - nStart);
    for (qsizetype i = nStart; i < nEnd; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch != u'\t' && ch != u'\n' && ch != u'\r')
            strOut += QChar(ch);
    }
    return strOut;
}

// The scheme at the start of an address read by BrowserReading, lower case; empty without one.
QString SchemeOf(QStringView address)
{
    if (address.isEmpty() || !IsAsciiAlpha(address[0].unicode()))
        return {};
    qsizetype i = 1;
    while (i < address.size()) {
        const char16_t ch = address[i].unicode();
        if (!IsAsciiAlpha(ch) && !IsAsciiDigit(ch) && ch != u'+' && ch != u'-' && ch != u'.')
            break;
        ++i;
    }
    if (i >= address.size() || address[i] != u':')
        return {};
    QString strScheme(i, Qt::Uninitialized);
    for (qsizetype j = 0; j < i; ++j)
        strScheme[j] = QChar(AsciiLower(address[j].unicode()));
    return strScheme;
}

bool IsDrive(QStringView str)
{
    return str.size() >= 2 && IsAsciiAlpha(str[0].unicode()) && (str[1] == u':' || str[1] == u'|')
        && (str.size() == 2 || str[2] == u'/');
}

// The bytes of a percent-encoded text; a '%' without two hex digits after it stands for itself.
QByteArray PercentDecoded(QStringView text)
{
    const QByteArray baUtf8 = text.toUtf8();
    QByteArray baOut;
    baOut.reserve(baUtf8.size());
    for (qsizetype i = 0; i < baUtf8.size(); ++i) {
        const int nHigh = i + 2 < baUtf8.size() ? HexValue(uchar(baUtf8[i + 1])) : -1;
        const int nLow = i + 2 < baUtf8.size() ? HexValue(uchar(baUtf8[i + 2])) : -1;
        if (baUtf8[i] == '%' && nHigh >= 0 && nLow >= 0) {
            baOut += char(nHigh * 16 + nLow);
            i += 2;
            continue;
        }
        baOut += baUtf8[i];
    }
    return baOut;
}

// The path a file address names, after "file:": "///home/a", "/home/a", "//localhost/home/a", a drive
// with or without slashes before it ("///C:/a", "//C:/a", "C:\a", "C|/a"), a share ("//server/share/a").
// As browsers do, '\' counts as '/' and the query and fragment are no part of the path.
QString FilePath(QStringView rest)
{
    QString str = rest.toString();
    str.replace(u'\\', u'/');
    for (qsizetype i = 0; i < str.size(); ++i) {
        if (str[i] == u'?' || str[i] == u'#') {
            str.truncate(i);
            break;
        }
    }
    QString strPath = str;
    bool bShare = false;
    if (str.startsWith(u"//"_s)) {
        const qsizetype nSlash = str.indexOf(u'/', 2);
        const QString strHost = str.mid(2, nSlash < 0 ? -1 : nSlash - 2);
        const QString strRest = nSlash < 0 ? QString() : str.mid(nSlash);
        if (strHost.isEmpty() || strHost.compare(u"localhost"_s, Qt::CaseInsensitive) == 0) {
            strPath = strRest;
            // "file:////server/share": a share behind an empty host.
            bShare = strPath.startsWith(u"//"_s) && !strPath.startsWith(u"///"_s);
        } else if (IsDrive(strHost)) {
            strPath = strHost + strRest;
        } else {
            strPath = u"//"_s + strHost + strRest;
            bShare = true;
        }
    }
    if (strPath.startsWith(u'/') && IsDrive(QStringView(strPath).mid(1)))
        strPath.remove(0, 1);
    const bool bDrive = IsDrive(strPath);
    if (bDrive)
        strPath[1] = u':';
    const QByteArray baPath = PercentDecoded(strPath);
    if (baPath.contains('\0'))
        return {};
    if (!bDrive && !bShare)
        return NativePath::Decode(baPath);
    QString strWindows = QString::fromUtf8(baPath);
    strWindows.replace(u'/', u'\\');
    return strWindows;
}

// What one reader makes of the target.
CLinkPolicy::SLink KindOf(const QString& strTarget)
{
    using EKind = CLinkPolicy::EKind;
    CLinkPolicy::SLink link;
    const QString strAddress = BrowserReading(strTarget);
    if (strAddress.startsWith(u"www."_s, Qt::CaseInsensitive)) {
        link.eKind = EKind::Web;
        return link;
    }
    link.strScheme = SchemeOf(strAddress);
    const QString& strScheme = link.strScheme;
    const QStringView rest = QStringView(strAddress).mid(strScheme.size() + 1);
    if (strScheme.isEmpty()) {
        link.eKind = EKind::None;
    } else if (strScheme == u"http"_s || strScheme == u"https"_s || strScheme == u"ftp"_s) {
        link.eKind = EKind::Web;
    } else if (strScheme == u"mailto"_s) {
        link.eKind = EKind::Mail;
    } else if (strScheme == u"javascript"_s || strScheme == u"vbscript"_s || strScheme == u"data"_s) {
        link.eKind = EKind::Script;
    } else if (strScheme == u"zettra"_s) {
        link.eKind = EKind::Entry;
        link.strPath = rest.toString();
    } else if (strScheme == u"file"_s) {
        link.eKind = EKind::File;
        link.strPath = FilePath(rest);
    } else if (strScheme.size() == 1) {
        // "C:\Daten\a.txt": a drive, not a scheme.
        link.eKind = EKind::File;
        link.strPath = FilePath(strAddress);
    } else {
        link.eKind = EKind::Other;
    }
    return link;
}

} // namespace

CLinkPolicy::SLink CLinkPolicy::Classify(const QString& strTarget)
{
    const SLink browser = KindOf(strTarget);
    const SLink markdown = KindOf(MarkdownReading(strTarget));
    if (browser.eKind == markdown.eKind && browser.strScheme == markdown.strScheme)
        return browser;
    if (browser.eKind == EKind::Script)
        return browser;
    if (markdown.eKind == EKind::Script)
        return markdown;
    SLink other;
    other.eKind = EKind::Other;
    other.strScheme = browser.strScheme.isEmpty() ? markdown.strScheme : browser.strScheme;
    return other;
}

QString CLinkPolicy::PageHref(const QString& strTarget)
{
    const SLink link = Classify(strTarget);
    if (link.eKind != EKind::Web && link.eKind != EKind::Mail)
        return {};
    QString strAddress = BrowserReading(strTarget);
    if (link.strScheme.isEmpty())
        strAddress.prepend(u"http://"_s);
    const QUrl url(strAddress, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    // Left as they are, brackets and blanks would end a Markdown link early, a backslash would be read as
    // an escape, and quotes would end an attribute. A '&' stays: the query needs it, and no reference a
    // reader may decode after it can change the scheme in front.
    const QByteArray baEncoded = url.toEncoded();
    QString strHref;
    strHref.reserve(baEncoded.size() + 8);
    for (const char ch : baEncoded) {
        const uchar c = uchar(ch);
        if (c <= 0x20 || c >= 0x7F || QByteArrayView("()<>\\\"'`").contains(ch)) {
            static constexpr char16_t s_digits[] = u"0123456789ABCDEF";
            strHref += u'%';
            strHref += QChar(s_digits[c >> 4]);
            strHref += QChar(s_digits[c & 0xF]);
        } else {
            strHref += QLatin1Char(ch);
        }
    }
    // What is written must be judged as what was meant.
    const SLink written = Classify(strHref);
    if (written.eKind != link.eKind || (!link.strScheme.isEmpty() && written.strScheme != link.strScheme))
        return {};
    return strHref;
}
