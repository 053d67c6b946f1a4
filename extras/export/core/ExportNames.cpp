/*
 * Turns entry titles into names that are one harmless path component, cuts names to a UTF-8 byte
 * limit, and hands out names in one folder that do not clash when case is ignored. SafeName cleans
 * the title, falls back to the cleaned id, then "_". CFolderNames::Claim cuts a base, tries
 * suffixes " (2)", " (3)" and so on, and takes every base + extension at once in m_taken; names
 * from Reserve are only avoided by Claims made after them.
 */
#include "extras/export/core/ExportNames.h"

using namespace Qt::StringLiterals;

namespace ExportNames {

namespace {

QString Cleaned(const QString& str)
{
    QString strOut;
    strOut.reserve(str.size());
    const qsizetype n = str.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = str[i];
        // A paired surrogate is kept whole; a lone one falls through to the '_' branch below.
        if (ch.isHighSurrogate() && i + 1 < n && str[i + 1].isLowSurrogate()) {
            strOut += ch;
            strOut += str[++i];
        } else if (ch == u'/' || ch == u'\\' || ch.unicode() < 0x20 || ch.unicode() == 0x7F
                   || (ch.unicode() >= 0x80 && ch.unicode() < 0xA0) || ch.isSurrogate()) {
            strOut += u'_';
        } else {
            strOut += ch;
        }
    }
    // "..", for example, loses both dots here and comes back empty, so SafeName falls back to the
    // id.
    strOut = strOut.trimmed();
    while (!strOut.isEmpty() && (strOut.back() == u'.' || strOut.back() == u' '))
        strOut.chop(1);
    // ".git" becomes "_git".
    if (strOut.startsWith(u'.'))
        strOut[0] = u'_';
    return strOut;
}

int Utf8Length(const QString& str)
{
    return int(str.toUtf8().size());
}

} // namespace

QString SafeName(const QString& strTitle, const QString& strId)
{
    QString str = Cleaned(strTitle);
    if (str.isEmpty())
        str = Cleaned(strId);
    return str.isEmpty() ? u"_"_s : str;
}

QString TruncatedUtf8(const QString& str, int nMaxBytes)
{
    int nBytes = 0;
    qsizetype i = 0;
    while (i < str.size()) {
        const char16_t ch = str[i].unicode();
        const bool bPair = QChar::isHighSurrogate(ch) && i + 1 < str.size() && str[i + 1].isLowSurrogate();
        // The UTF-8 width of the character: "é" (0xE9) is 2 bytes and a surrogate pair is 4.
        const int nChar = bPair ? 4 : ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
        if (nBytes + nChar > nMaxBytes)
            break;
        nBytes += nChar;
        i += bPair ? 2 : 1;
    }
    return str.left(i);
}

QString CFolderNames::Claim(const QString& strBase, const QStringList& extensions)
{
    int nLongest = 0;
    // Case folding goes character by character, so a name with its extension folds as the two apart.
    QStringList foldedExtensions;
    foldedExtensions.reserve(extensions.size());
    for (const QString& strExt : extensions) {
        nLongest = std::max(nLongest, Utf8Length(strExt));
        foldedExtensions.append(strExt.toCaseFolded());
    }
    for (int n = 1;; ++n) {
        const QString strSuffix = n == 1 ? QString() : u" (%1)"_s.arg(n);
        // With extensions ".md" and "" (nLongest 3) and suffix " (2)" (4 bytes), the base is cut
        // to 200 - 3 - 4 = 193 bytes.
        QString strName = TruncatedUtf8(strBase, MaxNameBytes - nLongest - Utf8Length(strSuffix));
        // A cut may leave a blank or dot at the end, which some systems drop from a name.
        while (!strName.isEmpty() && (strName.back() == u'.' || strName.back() == u' '))
            strName.chop(1);
        if (strName.isEmpty())
            strName = u"_"_s;
        strName += strSuffix;
        const QString strFolded = strName.toCaseFolded();
        // A base counts as free only if every one of its extensions is, so an entry's folder and
        // page keep one base.
        bool bFree = true;
        for (const QString& strExt : std::as_const(foldedExtensions))
            bFree = bFree && !m_taken.contains(strFolded + strExt);
        if (!bFree)
            continue;
        for (const QString& strExt : std::as_const(foldedExtensions))
            m_taken.insert(strFolded + strExt);
        return strName;
    }
}

} // namespace ExportNames
