// Cards of plain paragraphs written straight from the paragraphs, without a QTextDocument.
//
// The text must be the same, byte for byte, as the one the document path writes (CardMarkdown and
// CardHtml over the document CRtfReader::Read makes), which follows what Qt's own Markdown and HTML
// writers make of a document. So each writer here takes only what it is sure to write the same way:
// the formats a card of plain paragraphs carries. Anything else (links, capitals, page breaks, lines
// kept together, right-to-left text) makes it decline, and the card goes the document's way.

#include "database/rtf/RtfParagraphs.h"
#include "extras/export/core/ExportPages.h"

#include <QFont>
#include <QFontInfo>
#include <QHash>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ExportPages {

namespace {

constexpr int ColumnLimit = 80;

// The last formats looked at by this thread, with what was found of them. A card's runs share a handful of
// formats, mostly the very objects the RTF reader keeps, so that comparing them is cheap.
template<typename TFormat, typename TValue>
class CRecentFormats
{
public:
    const TValue* Find(const TFormat& fmt) const
    {
        for (const auto& entry : m_vecEntries) {
            if (entry.first == fmt)
                return &entry.second;
        }
        return nullptr;
    }
    const TValue& Add(const TFormat& fmt, TValue value)
    {
        if (m_vecEntries.size() >= 16)
            m_vecEntries.erase(m_vecEntries.begin());
        m_vecEntries.emplace_back(fmt, std::move(value));
        return m_vecEntries.back().second;
    }

private:
    std::vector<std::pair<TFormat, TValue>> m_vecEntries;
};

// Whether the format holds these properties and no other.
bool OnlyProperties(const QTextFormat& fmt, std::initializer_list<int> properties)
{
    int nKnown = 0;
    for (const int nProperty : properties)
        nKnown += fmt.hasProperty(nProperty) ? 1 : 0;
    return nKnown == fmt.propertyCount();
}

bool SolidBrush(const QTextFormat& fmt, int nProperty)
{
    if (!fmt.hasProperty(nProperty))
        return true;
    const QBrush brush = fmt.brushProperty(nProperty);
    return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
}

bool KnownCharProperties(const QTextCharFormat& fmt)
{
    thread_local CRecentFormats<QTextCharFormat, bool> t_known;
    if (const bool* pKnown = t_known.Find(fmt))
        return *pKnown;
    const bool bKnown =
        OnlyProperties(fmt,
                       {QTextFormat::FontFamilies, QTextFormat::FontStyleHint, QTextFormat::FontStyleStrategy,
                        QTextFormat::FontPointSize, QTextFormat::FontWeight, QTextFormat::FontItalic,
                        QTextFormat::FontUnderline, QTextFormat::TextUnderlineStyle, QTextFormat::FontStrikeOut,
                        QTextFormat::TextVerticalAlignment, QTextFormat::ForegroundBrush, QTextFormat::BackgroundBrush,
                        QTextFormat::IsAnchor, QTextFormat::AnchorHref})
        && SolidBrush(fmt, QTextFormat::ForegroundBrush) && SolidBrush(fmt, QTextFormat::BackgroundBrush)
        && fmt.isAnchor() == fmt.hasProperty(QTextFormat::AnchorHref)
        && (!fmt.hasProperty(QTextFormat::AnchorHref) || !fmt.anchorHref().isEmpty());
    return t_known.Add(fmt, bKnown);
}

bool KnownBlockProperties(const QTextBlockFormat& fmt)
{
    return OnlyProperties(fmt,
                          {QTextFormat::BlockAlignment, QTextFormat::BlockLeftMargin, QTextFormat::BlockRightMargin,
                           QTextFormat::TextIndent, QTextFormat::BlockTopMargin, QTextFormat::BlockBottomMargin,
                           QTextFormat::LineHeight, QTextFormat::LineHeightType, QTextFormat::TabPositions});
}

// Whether a document would lay the text out from right to left (its first strong character decides).
bool RightToLeft(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return false;
        case QChar::DirR:
        case QChar::DirAL:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Whether the paragraphs hold only what both writers know.
bool Plain(const std::vector<SRtfParagraph>& vecParagraphs)
{
    for (const SRtfParagraph& paragraph : vecParagraphs) {
        if (!KnownBlockProperties(paragraph.blockFmt) || !KnownCharProperties(paragraph.charFmt))
            return false;
        for (const SRtfRun& run : paragraph.vecRuns) {
            if (!KnownCharProperties(run.fmt) || RightToLeft(run.strText))
                return false;
        }
    }
    return true;
}

// ---- Markdown ----

// What Qt's Markdown writer sees of a format: the font it resolves to.
struct SFontLook
{
    bool bMono = false;
    bool bBold = false;
    bool bItalic = false;
    bool bStrikeOut = false;
    bool bUnderline = false;
};

SFontLook FontLook(const QTextCharFormat& fmt)
{
    thread_local CRecentFormats<QTextCharFormat, SFontLook> t_recent;
    if (const SFontLook* pLook = t_recent.Find(fmt))
        return *pLook;
    // A database has a few hundred formats; resolving a font is dear. The fonts are known by what makes
    // them (the properties a plain card may have), not kept: a font holds on to the thread's font engines.
    thread_local QHash<QString, SFontLook> t_looks;
    const QString strKey = fmt.fontFamilies().toStringList().join(u'\x1f') + u'\x1e'
        + QString::number(fmt.fontPointSize()) + u'/' + QString::number(fmt.fontWeight()) + u'/'
        + QString::number(int(fmt.fontItalic())) + QString::number(int(fmt.fontUnderline()))
        + QString::number(int(fmt.fontStrikeOut())) + u'/' + QString::number(int(fmt.fontStyleHint())) + u'/'
        + QString::number(int(fmt.fontStyleStrategy()));
    const auto it = t_looks.constFind(strKey);
    if (it != t_looks.cend())
        return t_recent.Add(fmt, *it);
    SFontLook look;
    {
        const QFont font = fmt.font();
        const QFontInfo info(font);
        look = {info.fixedPitch() || fmt.fontFixedPitch(), info.bold(), info.italic(), info.strikeOut(),
                info.underline()};
    }
    if (t_looks.size() >= 1024)
        t_looks.clear();
    t_looks.insert(strKey, look);
    return t_recent.Add(fmt, look);
}

struct SPiece
{
    QString strText;
    QTextCharFormat fmt;
};

void AddPiece(std::vector<SPiece>& vecPieces, QString strText, const QTextCharFormat& fmt)
{
    if (strText.isEmpty())
        return;
    // A document shows neighbouring text of one format as one fragment.
    if (!vecPieces.empty() && vecPieces.back().fmt == fmt)
        vecPieces.back().strText += strText;
    else
        vecPieces.push_back({std::move(strText), fmt});
}

// The fragments of a paragraph after the escaping that CardMarkdown does in the document.
std::vector<SPiece> EscapedPieces(const SRtfParagraph& paragraph)
{
    std::vector<SPiece> vecPieces;
    vecPieces.reserve(paragraph.vecRuns.size() + 2);
    // The character in front of the run, in the paragraph as it was read.
    QChar chBefore = u' ';
    for (const SRtfRun& run : paragraph.vecRuns) {
        const QString& strText = run.strText;
        const QTextCharFormat& fmt = run.fmt;
        qsizetype nLead = 0;
        qsizetype nTrail = 0;
        EmphasisBlanks(fmt, strText, nLead, nTrail);
        const QStringView text = QStringView(strText).mid(nLead, strText.size() - nLead - nTrail);
        QString strEscaped;
        if (nLead == 0 && !MarkdownNeedsEscaping(text, chBefore)) {
            // Shared, not copied.
            strEscaped = nTrail == 0 ? strText : text.toString();
        } else {
            strEscaped.reserve(text.size() + 8);
            AppendEscapedMarkdown(strEscaped, text, nLead > 0 ? strText[nLead - 1] : chBefore);
        }
        if (!strText.isEmpty())
            chBefore = strText.back();
        if (nLead == 0 && nTrail == 0) {
            AddPiece(vecPieces, std::move(strEscaped), fmt);
            continue;
        }
        const QTextCharFormat plain = WithoutEmphasis(fmt);
        AddPiece(vecPieces, strText.left(nLead), plain);
        AddPiece(vecPieces, std::move(strEscaped), fmt);
        AddPiece(vecPieces, strText.right(nTrail), plain);
    }
    return vecPieces;
}

// The last blank in front of a place in the text, for places that only move forward: a fragment of
// millions of characters without a blank costs one pass, not one per line.
class CLastBlank
{
public:
    explicit CLastBlank(const QString& str)
        : m_str(str)
    { }

    int Before(int nBefore)
    {
        const int nEnd = std::min(nBefore, int(m_str.size()));
        if (nEnd < m_nScanned) {
            // Backwards after all: look again from there.
            m_nScanned = 0;
            m_nLast = -1;
        }
        for (; m_nScanned < nEnd; ++m_nScanned) {
            if (m_str[m_nScanned].isSpace())
                m_nLast = m_nScanned;
        }
        return m_nLast;
    }

private:
    const QString& m_str;
    int m_nScanned = 0;
    int m_nLast = -1;
};

qsizetype FirstNonBlank(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

int AdjacentBackticks(const QString& str)
{
    int nStart = -1;
    int nMost = 0;
    for (int i = 0; i < str.size(); ++i) {
        if (str[i] == u'`') {
            if (nStart < 0)
                nStart = i;
        } else if (nStart >= 0) {
            nMost = std::max(nMost, i - nStart);
            nStart = -1;
        }
    }
    if (!str.isEmpty() && str.back() == u'`')
        nMost = std::max(nMost, int(str.size()) - nStart);
    return nMost;
}

// The marks of emphasis, in the order the writer opens them in front of a fragment and the order it closes
// them at the end of a paragraph.
struct SMarker
{
    bool SFontLook::*pbOn;
    QStringView text;
};
constexpr SMarker s_openingMarkers[] = {{&SFontLook::bBold, u"**"},
                                        {&SFontLook::bItalic, u"*"},
                                        {&SFontLook::bStrikeOut, u"~~"},
                                        {&SFontLook::bUnderline, u"_"}};
constexpr SMarker s_closingMarkers[] = {{&SFontLook::bBold, u"**"},
                                        {&SFontLook::bItalic, u"*"},
                                        {&SFontLook::bUnderline, u"_"},
                                        {&SFontLook::bStrikeOut, u"~~"}};

// One paragraph as Qt writes a block of the top level, wrapped at 80 columns; the column it ends in.
int WriteBlock(QString& strOut, const std::vector<SPiece>& vecPieces, bool bIgnoreEmpty)
{
    if (vecPieces.empty() && bIgnoreEmpty)
        return 0;
    int nCol = 0;
    // The emphasis open so far.
    SFontLook open;
    bool bBacktickAtEdge = false;
    QString strBackticks(u'`');
    for (const SPiece& piece : vecPieces) {
        QString strText = piece.strText;
        strText.replace(QChar::LineSeparator, u'\n');
        bBacktickAtEdge |= strText.startsWith(u'`') || strText.endsWith(u'`');
        if (piece.fmt.hasProperty(QTextFormat::AnchorHref)) {
            // A link goes whole onto a line of its own when it does not fit, and leaves emphasis as it is.
            // One that shows its own address is written as that address.
            const QString strHref = piece.fmt.anchorHref();
            const QString strLink = strHref == strText && !QUrl(strHref, QUrl::StrictMode).scheme().isEmpty()
                ? QString(u'<' + strHref + u'>')
                : QString(u'[' + strText + u"]("_s + strHref + u')');
            if (nCol + strLink.size() > ColumnLimit) {
                strOut += u'\n';
                nCol = 0;
            }
            strOut += strLink;
            nCol += int(strLink.size());
            continue;
        }
        const SFontLook look = FontLook(piece.fmt);
        QString strMarkers;
        if (look.bMono != open.bMono) {
            if (look.bMono)
                strBackticks = QString(AdjacentBackticks(strText) + 1, u'`');
            strMarkers += strBackticks;
            if (bBacktickAtEdge)
                strMarkers += u' ';
            open.bMono = look.bMono;
        }
        if (!open.bMono) {
            for (const SMarker& marker : s_openingMarkers) {
                if (look.*marker.pbOn != open.*marker.pbOn) {
                    strMarkers += marker.text;
                    open.*marker.pbOn = look.*marker.pbOn;
                }
            }
        }
        const int nLength = int(strText.size());
        if (nCol + int(strMarkers.size()) * 2 + nLength <= ColumnLimit) {
            strOut += strMarkers;
            strOut += strText;
            nCol += int(strMarkers.size()) + nLength;
            continue;
        }
        int i = 0;
        bool bBreaking = false;
        CLastBlank lastBlank(strText);
        while (i < nLength) {
            if (nCol >= ColumnLimit) {
                strOut += u'\n';
                nCol = 0;
                while (i < nLength && strText[i].isSpace())
                    ++i;
            }
            int j = i + ColumnLimit - nCol;
            if (j < nLength) {
                const int nWrap = lastBlank.Before(j);
                if (nWrap < 0) {
                    j = nLength;
                } else if (nWrap >= i) {
                    j = nWrap;
                    bBreaking = true;
                }
            } else {
                j = nLength;
                bBreaking = false;
            }
            QStringView part = QStringView(strText).mid(i, j - i);
            if (i == 0) {
                strOut += strMarkers;
                nCol += int(strMarkers.size());
            }
            if (nCol == 0) {
                // A line that the wrapping starts with a dash, plus or star would be a list item.
                const qsizetype nFirst = FirstNonBlank(part);
                if (nFirst < part.size() && (part[nFirst] == u'-' || part[nFirst] == u'+' || part[nFirst] == u'*')) {
                    strOut += part.left(nFirst);
                    strOut += u'\\';
                    nCol += int(nFirst) + 1;
                    part = part.mid(nFirst);
                }
            }
            strOut += part;
            if (bBreaking) {
                strOut += u'\n';
                nCol = 0;
            } else {
                nCol += int(part.size());
            }
            i = j + 1;
        }
    }
    if (open.bMono) {
        if (bBacktickAtEdge) {
            strOut += u' ';
            ++nCol;
        }
        strOut += strBackticks;
        nCol += int(strBackticks.size());
    }
    for (const SMarker& marker : s_closingMarkers) {
        if (open.*marker.pbOn) {
            strOut += marker.text;
            nCol += int(marker.text.size());
        }
    }
    return nCol;
}

// ---- HTML ----

// The character format the HTML writer holds the text's formats against: that of the document's font.
const QTextCharFormat& HtmlDefaults()
{
    thread_local const QTextCharFormat t_fmt = [] {
        const QTextDocument document;
        QTextCharFormat fmt;
        fmt.setFont(document.defaultFont());
        // The writer leaves these out of the defaults: CSS cannot turn them off again.
        fmt.clearProperty(QTextFormat::FontUnderline);
        fmt.clearProperty(QTextFormat::FontOverline);
        fmt.clearProperty(QTextFormat::FontStrikeOut);
        fmt.clearProperty(QTextFormat::TextUnderlineStyle);
        return fmt;
    }();
    return t_fmt;
}

// Text of a run as Qt writes it, a line break within its paragraph as <br />.
void AppendHtmlEscaped(QString& strOut, QStringView text)
{
    AppendReplaced(strOut, text,
                   [](char16_t ch) { return ch == QChar::LineSeparator ? QStringView(u"<br />") : HtmlEntity(ch); });
}

QString ColorValue(const QColor& color)
{
    return color.name();
}

// The style of a run, as the writer puts it; false when it has none.
bool AppendCharStyle(QString& strOut, const QTextCharFormat& fmt)
{
    const QTextCharFormat& defaults = HtmlDefaults();
    bool bAny = false;
    const QStringList families = fmt.fontFamilies().toStringList();
    if (!families.isEmpty() && families != defaults.fontFamilies().toStringList()) {
        strOut += u" font-family:"_s;
        bool bFirst = true;
        for (const QString& strFamily : families) {
            if (!bFirst)
                strOut += u',';
            bFirst = false;
            const QString strQuote = strFamily.contains(u'\'') ? u"&quot;"_s : u"'"_s;
            strOut += strQuote + strFamily.toHtmlEscaped() + strQuote;
        }
        strOut += u';';
        bAny = true;
    }
    if (fmt.hasProperty(QTextFormat::FontPointSize) && fmt.fontPointSize() != defaults.fontPointSize()) {
        strOut += u" font-size:"_s + QString::number(fmt.fontPointSize()) + u"pt;"_s;
        bAny = true;
    }
    if (fmt.hasProperty(QTextFormat::FontWeight) && fmt.fontWeight() != defaults.fontWeight()) {
        strOut += u" font-weight:"_s + QString::number(fmt.fontWeight()) + u';';
        bAny = true;
    }
    if (fmt.hasProperty(QTextFormat::FontItalic) && fmt.fontItalic() != defaults.fontItalic()) {
        strOut += fmt.fontItalic() ? u" font-style:italic;"_s : u" font-style:normal;"_s;
        bAny = true;
    }
    bool bDecoration = false;
    QString strDecoration;
    if ((fmt.hasProperty(QTextFormat::FontUnderline) || fmt.hasProperty(QTextFormat::TextUnderlineStyle))
        && fmt.fontUnderline() != defaults.fontUnderline()) {
        bDecoration = true;
        if (fmt.fontUnderline())
            strDecoration += u" underline"_s;
    }
    if (fmt.hasProperty(QTextFormat::FontStrikeOut) && fmt.fontStrikeOut() != defaults.fontStrikeOut()) {
        bDecoration = true;
        if (fmt.fontStrikeOut())
            strDecoration += u" line-through"_s;
    }
    if (bDecoration) {
        strOut += u" text-decoration:"_s + (strDecoration.isEmpty() ? u"none"_s : strDecoration) + u';';
        bAny = true;
    }
    if (fmt.foreground() != defaults.foreground() && fmt.foreground().style() != Qt::NoBrush) {
        strOut += u" color:"_s + ColorValue(fmt.foreground().color()) + u';';
        bAny = true;
    }
    if (fmt.background() != defaults.background() && fmt.background().style() == Qt::SolidPattern) {
        strOut += u" background-color:"_s + ColorValue(fmt.background().color()) + u';';
        bAny = true;
    }
    const QTextCharFormat::VerticalAlignment eAlign = fmt.verticalAlignment();
    if (eAlign != defaults.verticalAlignment() && eAlign != QTextCharFormat::AlignNormal) {
        switch (eAlign) {
        case QTextCharFormat::AlignSubScript:
            strOut += u" vertical-align:sub;"_s;
            break;
        case QTextCharFormat::AlignSuperScript:
            strOut += u" vertical-align:super;"_s;
            break;
        case QTextCharFormat::AlignMiddle:
            strOut += u" vertical-align:middle;"_s;
            break;
        case QTextCharFormat::AlignTop:
            strOut += u" vertical-align:top;"_s;
            break;
        case QTextCharFormat::AlignBottom:
            strOut += u" vertical-align:bottom;"_s;
            break;
        default:
            strOut += u" vertical-align:;"_s;
            break;
        }
        bAny = true;
    }
    return bAny;
}

// The opening tag of a paragraph in two pieces, around where an empty one says so.
struct SBlockTag
{
    QString strHead;
    QString strStyle;
};

SBlockTag BlockTag(const QTextBlockFormat& fmt)
{
    SBlockTag tag;
    tag.strHead = u"\n<p"_s;
    const Qt::Alignment align = fmt.alignment();
    if (!(align & Qt::AlignLeft)) {
        if (align & Qt::AlignRight)
            tag.strHead += u" align=\"right\""_s;
        else if (align & Qt::AlignHCenter)
            tag.strHead += u" align=\"center\""_s;
        else if (align & Qt::AlignJustify)
            tag.strHead += u" align=\"justify\""_s;
    }
    tag.strHead += u" style=\""_s;
    QString& strStyle = tag.strStyle;
    strStyle = u" margin-top:"_s + QString::number(fmt.topMargin()) + u"px; margin-bottom:"_s
        + QString::number(fmt.bottomMargin()) + u"px; margin-left:"_s + QString::number(fmt.leftMargin())
        + u"px; margin-right:"_s + QString::number(fmt.rightMargin()) + u"px; -qt-block-indent:"_s
        + QString::number(fmt.indent()) + u"; text-indent:"_s + QString::number(fmt.textIndent()) + u"px;"_s;
    if (fmt.lineHeightType() != QTextBlockFormat::SingleHeight) {
        strStyle += u" line-height:"_s + QString::number(fmt.lineHeight());
        switch (fmt.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            strStyle += u"%;"_s;
            break;
        case QTextBlockFormat::FixedHeight:
            strStyle += u"; -qt-line-height-type: fixed;"_s;
            break;
        case QTextBlockFormat::MinimumHeight:
            strStyle += u"px;"_s;
            break;
        case QTextBlockFormat::LineDistanceHeight:
            strStyle += u"; -qt-line-height-type: line-distance;"_s;
            break;
        default:
            strStyle += u';';
            break;
        }
    }
    return tag;
}

void AppendBlock(QString& strOut, const SRtfParagraph& paragraph)
{
    const bool bEmpty = paragraph.vecRuns.empty();
    thread_local CRecentFormats<QTextBlockFormat, SBlockTag> t_tags;
    const SBlockTag* pTag = t_tags.Find(paragraph.blockFmt);
    if (!pTag)
        pTag = &t_tags.Add(paragraph.blockFmt, BlockTag(paragraph.blockFmt));
    strOut += pTag->strHead;
    if (bEmpty)
        strOut += u"-qt-paragraph-type:empty;"_s;
    strOut += pTag->strStyle;
    if (bEmpty) {
        // Only an empty paragraph shows the format of its mark: there is no text to carry it.
        QTextCharFormat diff = paragraph.charFmt;
        const QMap<int, QVariant> properties = paragraph.charFmt.properties();
        const QTextCharFormat& defaults = HtmlDefaults();
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            if (it.value() == defaults.property(it.key()))
                diff.clearProperty(it.key());
        }
        diff.clearProperty(QTextFormat::BackgroundBrush);
        if (!diff.properties().isEmpty())
            AppendCharStyle(strOut, diff);
    }
    strOut += u"\">"_s;
    if (bEmpty)
        strOut += u"<br />"_s;
    thread_local CRecentFormats<QTextCharFormat, QString> t_spans;
    for (const SRtfRun& run : paragraph.vecRuns) {
        const QString* pSpan = t_spans.Find(run.fmt);
        if (!pSpan) {
            QString strSpan = u"<span style=\""_s;
            pSpan = &t_spans.Add(run.fmt, AppendCharStyle(strSpan, run.fmt) ? strSpan + u"\">"_s : QString());
        }
        const bool bLink = run.fmt.hasProperty(QTextFormat::AnchorHref);
        if (bLink)
            strOut += u"<a href=\""_s + run.fmt.anchorHref().toHtmlEscaped() + u"\">"_s;
        strOut += *pSpan;
        AppendHtmlEscaped(strOut, run.strText);
        if (!pSpan->isEmpty())
            strOut += u"</span>"_s;
        if (bLink)
            strOut += u"</a>"_s;
    }
    strOut += u"</p>"_s;
}

} // namespace

bool ParagraphsMarkdown(const std::vector<SRtfParagraph>& vecAsRead, QString& strOut)
{
    strOut.clear();
    if (!Plain(vecAsRead))
        return false;
    std::vector<SRtfParagraph> vecChanged;
    const std::vector<SRtfParagraph>& vecParagraphs = PageLinks(vecAsRead, vecChanged);
    for (size_t i = 0; i < vecParagraphs.size(); ++i) {
        const std::vector<SPiece> vecPieces = EscapedPieces(vecParagraphs[i]);
        // A last empty block writes nothing; one in the middle ends with no blank line after it.
        if (WriteBlock(strOut, vecPieces, i + 1 == vecParagraphs.size()) > 0)
            strOut += u"\n\n"_s;
    }
    return true;
}

bool ParagraphsHtml(const std::vector<SRtfParagraph>& vecAsRead, QString& strOut)
{
    strOut.clear();
    if (!Plain(vecAsRead))
        return false;
    std::vector<SRtfParagraph> vecChanged;
    const std::vector<SRtfParagraph>& vecParagraphs = PageLinks(vecAsRead, vecChanged);
    strOut += u"<div class=\"card\">"_s;
    for (const SRtfParagraph& paragraph : vecParagraphs)
        AppendBlock(strOut, paragraph);
    strOut += u"</div>\n"_s;
    return true;
}

} // namespace ExportPages
