#include "database/rtf/CRtfFormatter.h"

#include "database/rtf/CRtfColorTable.h"
#include "database/rtf/CRtfFontTable.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// A hostile file may switch between millions of different formats; past this the cache starts over.
constexpr size_t MaxCachedFormats = 4096;
// Formats kept from one card to the next; cards of one database use a handful.
constexpr size_t MaxSharedFormats = 256;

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

// Everything a character format is made of: the character properties with the font, colours and link
// they refer to looked up, so that it means the same in every document.
struct SLook
{
    SRtfCharProps props; // the table indexes cleared, the size clamped
    QString strFace;
    QFont::StyleHint eStyleHint = QFont::AnyStyle;
    bool bForeground = false;
    QColor foreground;
    bool bBackground = false;
    QColor background;
    bool bLink = false;
    QString strHref;

    bool operator==(const SLook&) const = default;
};

struct SLookHash
{
    size_t operator()(const SLook& look) const
    {
        size_t nHash = size_t(look.props.nHalfPoints);
        auto mix = [&nHash](size_t nValue) {
            nHash = nHash * 1000003u ^ nValue;
        };
        mix(size_t(look.props.eUnderline));
        mix(size_t(look.props.nVertical + 1));
        mix(size_t(look.props.bBold) | size_t(look.props.bItalic) << 1 | size_t(look.props.bStrike) << 2
            | size_t(look.props.bCaps) << 3 | size_t(look.props.bSmallCaps) << 4);
        mix(qHash(look.strFace));
        mix(size_t(look.eStyleHint));
        mix(look.bForeground ? size_t(look.foreground.rgba()) : 1u);
        mix(look.bBackground ? size_t(look.background.rgba()) : 1u);
        mix(look.bLink ? qHash(look.strHref) : 1u);
        return nHash;
    }
};

QTextCharFormat BuildCharFormat(const SLook& look)
{
    QTextCharFormat fmt;
    if (!look.strFace.isEmpty())
        fmt.setFontFamilies(QStringList {look.strFace});
    if (look.eStyleHint != QFont::AnyStyle)
        fmt.setFontStyleHint(look.eStyleHint);
    fmt.setFontPointSize(look.props.nHalfPoints / 2.0);
    // Stated even where they are off: HTML gives a list item's runs the style of the item, which carries
    // the look of its label; a run without a weight of its own would come out as bold as the label.
    fmt.setFontWeight(look.props.bBold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(look.props.bItalic);
    fmt.setUnderlineStyle(QtUnderline(look.props.eUnderline));
    fmt.setFontStrikeOut(look.props.bStrike);
    if (look.props.bCaps)
        fmt.setFontCapitalization(QFont::AllUppercase);
    else if (look.props.bSmallCaps)
        fmt.setFontCapitalization(QFont::SmallCaps);
    if (look.props.nVertical > 0)
        fmt.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (look.props.nVertical < 0)
        fmt.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (look.bForeground)
        fmt.setForeground(look.foreground);
    if (look.bBackground)
        fmt.setBackground(look.background);
    if (look.bLink) {
        fmt.setAnchor(true);
        fmt.setAnchorHref(look.strHref);
    }
    return fmt;
}

using SharedFormats = std::unordered_map<SLook, QTextCharFormat, SLookHash>;

// Building a format costs more than reading the text of a short card, and a whole-database export
// reads tens of thousands of cards in the same few formats, so the formats outlive the reader. Each
// thread keeps its own: copies of a format share its data, and Qt fills caches in that data (hash,
// font) as the format is used.
SharedFormats& ThreadFormats()
{
    thread_local SharedFormats s_mapFormats;
    thread_local bool s_bCleanupAdded = false;
    // The application thread's formats go with the application rather than after it, with the fonts
    // they may hold.
    if (!s_bCleanupAdded && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        s_bCleanupAdded = true;
        qAddPostRoutine([] {
            s_mapFormats.clear();
            s_bCleanupAdded = false; // for an application made after this one
        });
    }
    return s_mapFormats;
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

    SLook look;
    look.props = props;
    look.props.nFont = 0;
    look.props.nForeColor = 0;
    look.props.nBackColor = 0;
    look.props.nHighlight = 0;
    look.props.nLink = -1;
    look.props.bHidden = false;
    look.props.nHalfPoints = std::clamp(props.nHalfPoints, 2, 3276);
    if (const SRtfFont* pFont = m_fonts.Find(props.nFont < 0 ? m_nDefaultFont : props.nFont)) {
        look.strFace = pFont->strName;
        look.eStyleHint = pFont->eStyleHint;
    }
    look.bForeground = m_colors.Lookup(props.nForeColor, look.foreground);
    if (props.nHighlight > 0 && m_colors.Lookup(props.nHighlight, look.background))
        look.bBackground = true;
    else if (props.nBackColor > 0 && m_colors.Lookup(props.nBackColor, look.background))
        look.bBackground = true;
    if (props.nLink >= 0 && props.nLink < m_links.size()) {
        look.bLink = true;
        look.strHref = m_links.at(props.nLink);
    }

    SharedFormats& mapShared = ThreadFormats();
    auto itShared = mapShared.find(look);
    if (itShared == mapShared.end()) {
        if (mapShared.size() >= MaxSharedFormats)
            mapShared.clear();
        QTextCharFormat fmt = BuildCharFormat(look);
        itShared = mapShared.emplace(std::move(look), std::move(fmt)).first;
    }
    m_lastCharProps = props;
    m_pLastCharFormat = &m_mapCharFormats.emplace(props, itShared->second).first->second;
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
