#include "database/rtf/CRtfFormatter.h"

#include "database/rtf/CRtfColorTable.h"
#include "database/rtf/CRtfFontTable.h"

#include <QTextOption>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// A hostile file may switch between millions of different formats; past this the cache starts over.
constexpr size_t MaxCachedFormats = 4096;

QTextCharFormat::UnderlineStyle QtUnderline(ERtfUnderline eUnderline)
{
    switch (eUnderline) {
    case ERtfUnderline::None:
        return QTextCharFormat::NoUnderline;
    case ERtfUnderline::Dotted:
        return QTextCharFormat::DotLine;
    case ERtfUnderline::Dash:
        return QTextCharFormat::DashUnderline;
    case ERtfUnderline::DashDot:
        return QTextCharFormat::DashDotLine;
    case ERtfUnderline::DashDotDot:
        return QTextCharFormat::DashDotDotLine;
    case ERtfUnderline::Wave:
        return QTextCharFormat::WaveUnderline;
    case ERtfUnderline::Single:
    case ERtfUnderline::Double:
    case ERtfUnderline::Thick:
    case ERtfUnderline::Words:
        // Qt draws one kind of solid line only.
        return QTextCharFormat::SingleUnderline;
    }
    return QTextCharFormat::NoUnderline;
}

// The bullets QTextListFormat draws itself, as Qt shapes them.
constexpr char16_t BulletDisc = 0x2022;
constexpr char16_t BulletCircle = 0x25E6;
constexpr char16_t BulletSquare = 0x25AA;

} // namespace

size_t CRtfFormatter::SHash::operator()(const SRtfCharProps& props) const
{
    size_t nHash = std::hash<int>()(props.nFont);
    auto mix = [&nHash](size_t nValue) {
        nHash = nHash * 1000003u ^ nValue;
    };
    mix(size_t(props.nHalfPoints));
    mix(size_t(props.nForeColor));
    mix(size_t(props.nBackColor));
    mix(size_t(props.nHighlight));
    mix(size_t(props.nLink));
    mix(size_t(props.eUnderline));
    mix(size_t(props.nVertical + 1));
    mix(size_t(props.bBold) | size_t(props.bItalic) << 1 | size_t(props.bStrike) << 2 | size_t(props.bCaps) << 3
        | size_t(props.bSmallCaps) << 4 | size_t(props.bHidden) << 5);
    return nHash;
}

CRtfFormatter::CRtfFormatter(const CRtfFontTable& fonts, const CRtfColorTable& colors, const QStringList& links)
    : m_fonts(fonts)
    , m_colors(colors)
    , m_links(links)
{ }

void CRtfFormatter::SetDefaultFont(int nFont)
{
    m_nDefaultFont = nFont;
    Invalidate();
}

void CRtfFormatter::Invalidate()
{
    m_mapCharFormats.clear();
    m_pLastCharFormat = nullptr;
}

const QTextCharFormat& CRtfFormatter::CharFormat(const SRtfCharProps& props)
{
    if (m_pLastCharFormat && props == m_lastCharProps)
        return *m_pLastCharFormat;
    const auto it = m_mapCharFormats.find(props);
    if (it != m_mapCharFormats.end()) {
        m_lastCharProps = props;
        m_pLastCharFormat = &it->second;
        return it->second;
    }
    if (m_mapCharFormats.size() >= MaxCachedFormats)
        m_mapCharFormats.clear();

    QTextCharFormat fmt;
    if (const SRtfFont* pFont = m_fonts.Find(props.nFont < 0 ? m_nDefaultFont : props.nFont)) {
        if (!pFont->strName.isEmpty())
            fmt.setFontFamilies(QStringList {pFont->strName});
        if (pFont->eStyleHint != QFont::AnyStyle)
            fmt.setFontStyleHint(pFont->eStyleHint);
    }
    fmt.setFontPointSize(std::clamp(props.nHalfPoints, 2, 3276) / 2.0);
    // Stated even where they are off: HTML gives a list item's runs the style of the item, which carries
    // the look of its label; a run without a weight of its own would come out as bold as the label.
    fmt.setFontWeight(props.bBold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(props.bItalic);
    fmt.setUnderlineStyle(QtUnderline(props.eUnderline));
    fmt.setFontStrikeOut(props.bStrike);
    if (props.bCaps)
        fmt.setFontCapitalization(QFont::AllUppercase);
    else if (props.bSmallCaps)
        fmt.setFontCapitalization(QFont::SmallCaps);
    if (props.nVertical > 0)
        fmt.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (props.nVertical < 0)
        fmt.setVerticalAlignment(QTextCharFormat::AlignSubScript);

    QColor color;
    if (m_colors.Lookup(props.nForeColor, color))
        fmt.setForeground(color);
    if (props.nHighlight > 0 && m_colors.Lookup(props.nHighlight, color))
        fmt.setBackground(color);
    else if (props.nBackColor > 0 && m_colors.Lookup(props.nBackColor, color))
        fmt.setBackground(color);

    if (props.nLink >= 0 && props.nLink < m_links.size()) {
        fmt.setAnchor(true);
        fmt.setAnchorHref(m_links.at(props.nLink));
    }
    m_lastCharProps = props;
    m_pLastCharFormat = &m_mapCharFormats.emplace(props, fmt).first->second;
    return *m_pLastCharFormat;
}

QTextBlockFormat CRtfFormatter::BlockFormat(const SRtfParaProps& props, const SRtfListLabel& label)
{
    // Outside lists the format follows from the paragraph properties alone.
    if (label.nListId != 0)
        return BuildBlockFormat(props, label);
    if (!m_bHasLastBlockFormat || !(props == m_lastParaProps)) {
        m_lastBlockFormat = BuildBlockFormat(props, label);
        m_lastParaProps = props;
        m_bHasLastBlockFormat = true;
    }
    return m_lastBlockFormat;
}

QTextBlockFormat CRtfFormatter::BuildBlockFormat(const SRtfParaProps& props, const SRtfListLabel& label) const
{
    QTextBlockFormat fmt;
    switch (props.eAlign) {
    case ERtfAlign::Left:
        break;
    case ERtfAlign::Center:
        fmt.setAlignment(Qt::AlignHCenter);
        break;
    case ERtfAlign::Right:
        fmt.setAlignment(Qt::AlignRight);
        break;
    case ERtfAlign::Justify:
        fmt.setAlignment(Qt::AlignJustify);
        break;
    }

    // RichEdit never draws text left of the page edge, whatever the indents say.
    int nLeft = std::max(props.nLeft, 0);
    int nFirst = std::max(props.nFirst, -nLeft);
    // Where the text of the first line starts after a label written as text, counted from the label:
    // the hanging indent, at least \pnindent.
    int nLabelTab = 0;
    if (label.nListId != 0 && QtDrawsLabel(label)) {
        // Qt hangs the label left of the text, where \fi would put it; the text itself starts at \li.
        // Without a left indent the label would hang off the page; give it the room \pnindent asks for.
        if (nLeft < 240)
            nLeft = std::max(label.nIndent, 360);
        nFirst = 0;
    } else if (label.nListId != 0) {
        nLabelTab = std::max(-nFirst, label.nIndent);
    }
    if (nLeft)
        fmt.setLeftMargin(TwipsToPixels(nLeft));
    if (props.nRight > 0)
        fmt.setRightMargin(TwipsToPixels(props.nRight));
    if (nFirst)
        fmt.setTextIndent(TwipsToPixels(nFirst));
    if (props.nSpaceBefore > 0)
        fmt.setTopMargin(TwipsToPixels(props.nSpaceBefore));
    if (props.nSpaceAfter > 0)
        fmt.setBottomMargin(TwipsToPixels(props.nSpaceAfter));

    if (props.nLineSpacing != 0) {
        if (props.nLineSpacing < 0)
            fmt.setLineHeight(TwipsToPixels(-props.nLineSpacing), QTextBlockFormat::FixedHeight);
        else if (props.bLineMultiple)
            fmt.setLineHeight(props.nLineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else
            fmt.setLineHeight(TwipsToPixels(props.nLineSpacing), QTextBlockFormat::MinimumHeight);
    }

    if (props.nTabs > 0 || nLabelTab > 0) {
        QList<QTextOption::Tab> tabs;
        tabs.reserve(props.nTabs + 1);
        // RTF measures tab stops from the margin, Qt from the start of the line. Lines start at the first-line
        // indent, where the tabs of a paragraph almost always stand; stops left of it are never reached.
        const int nLineStart = nLeft + nFirst;
        for (int i = 0; i < props.nTabs; ++i) {
            const SRtfTabStop& stop = props.aTabs[i];
            if (stop.nPos <= nLineStart)
                continue;
            QTextOption::Tab tab;
            tab.position = TwipsToPixels(stop.nPos - nLineStart);
            switch (stop.eType) {
            case ERtfTabType::Left:
                tab.type = QTextOption::LeftTab;
                break;
            case ERtfTabType::Right:
                tab.type = QTextOption::RightTab;
                break;
            case ERtfTabType::Center:
                tab.type = QTextOption::CenterTab;
                break;
            case ERtfTabType::Decimal:
                tab.type = QTextOption::DelimiterTab;
                tab.delimiter = QLatin1Char(',');
                break;
            }
            tabs.append(tab);
        }
        if (nLabelTab > 0) {
            // Qt measures tab stops from the start of the line, so on the first line this one lies
            // at \li, where RichEdit continues after the label.
            QTextOption::Tab tab;
            tab.position = TwipsToPixels(nLabelTab);
            const auto it = std::lower_bound(tabs.begin(), tabs.end(), tab.position,
                                             [](const QTextOption::Tab& t, qreal fPos) { return t.position < fPos; });
            if (it == tabs.end() || !qFuzzyCompare(it->position, tab.position))
                tabs.insert(it, tab);
        }
        fmt.setTabPositions(tabs);
    }
    if (props.bKeep)
        fmt.setNonBreakableLines(true);
    if (props.bPageBreakBefore)
        fmt.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return fmt;
}

bool CRtfFormatter::QtDrawsLabel(const SRtfListLabel& label)
{
    switch (label.eKind) {
    case ERtfListKind::None:
        return true;
    case ERtfListKind::Bullet:
        return label.strBullet.size() == 1
            && (label.strBullet.at(0) == QChar(BulletDisc) || label.strBullet.at(0) == QChar(BulletCircle)
                || label.strBullet.at(0) == QChar(BulletSquare));
    default:
        // Qt 6.4's lists always count from 1.
        return label.nStart == 1;
    }
}

QTextListFormat CRtfFormatter::ListFormat(const SRtfListLabel& label)
{
    QTextListFormat fmt;
    switch (label.eKind) {
    case ERtfListKind::None:
    case ERtfListKind::Bullet: {
        const char16_t nBullet = label.strBullet.isEmpty() ? BulletDisc : label.strBullet.at(0).unicode();
        if (nBullet == BulletCircle)
            fmt.setStyle(QTextListFormat::ListCircle);
        else if (nBullet == BulletSquare)
            fmt.setStyle(QTextListFormat::ListSquare);
        else
            fmt.setStyle(QTextListFormat::ListDisc);
        break;
    }
    case ERtfListKind::Decimal:
        fmt.setStyle(QTextListFormat::ListDecimal);
        break;
    case ERtfListKind::LowerAlpha:
        fmt.setStyle(QTextListFormat::ListLowerAlpha);
        break;
    case ERtfListKind::UpperAlpha:
        fmt.setStyle(QTextListFormat::ListUpperAlpha);
        break;
    case ERtfListKind::LowerRoman:
        fmt.setStyle(QTextListFormat::ListLowerRoman);
        break;
    case ERtfListKind::UpperRoman:
        fmt.setStyle(QTextListFormat::ListUpperRoman);
        break;
    }
    // The paragraphs carry their own indents; Qt's list indent would add to them.
    fmt.setIndent(0);
    if (label.eKind != ERtfListKind::Bullet && label.eKind != ERtfListKind::None) {
        fmt.setNumberPrefix(label.strPrefix);
        fmt.setNumberSuffix(label.strSuffix);
    }
    return fmt;
}
