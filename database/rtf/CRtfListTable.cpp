#include "database/rtf/CRtfListTable.h"

#include "database/rtf/CRtfCodePage.h"
#include "database/rtf/CRtfFontTable.h"

#include <algorithm>
#include <limits>

namespace {

QString Letters(int nNumber, char16_t chA)
{
    // a .. z, aa, ab ..: the same count as Qt's lists, so that a list looks alike whichever way it is shown.
    QString strOut;
    for (int n = nNumber; n > 0; n = (n - 1) / 26)
        strOut.prepend(QChar(char16_t(chA + (n - 1) % 26)));
    return strOut;
}

QString Roman(int nNumber, bool bUpper)
{
    static constexpr struct
    {
        int nValue;
        const char* pszDigits;
    } s_aDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                     {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString strOut;
    int n = nNumber;
    for (const auto& digit : s_aDigits) {
        for (; n >= digit.nValue; n -= digit.nValue)
            strOut += QLatin1String(digit.pszDigits);
    }
    return bUpper ? strOut.toUpper() : strOut;
}

// Word has nine list levels; files with more are damaged and the extra levels add nothing.
constexpr size_t MaxLevels = 9;
// Lists and overrides beyond these counts come from damaged or hostile files.
constexpr size_t MaxLists = 4096;
constexpr size_t MaxPn = 1 << 20;
constexpr qsizetype MaxLabelText = 64;

ERtfListKind KindForNfc(int nNfc)
{
    switch (nNfc) {
    case 1:
        return ERtfListKind::UpperRoman;
    case 2:
        return ERtfListKind::LowerRoman;
    case 3:
        return ERtfListKind::UpperAlpha;
    case 4:
        return ERtfListKind::LowerAlpha;
    case 23:
        return ERtfListKind::Bullet;
    case 255:
        return ERtfListKind::None;
    default:
        return ERtfListKind::Decimal;
    }
}

// Characters of a symbol font written as \u (U+F0xx) or as bytes that a code page already turned into
// Latin-1 look-alikes: both mean the glyph at that position.
QString MapSymbolText(const QString& strText, int nCodePage)
{
    if (nCodePage != CRtfCodePage::CodePageSymbol && nCodePage != CRtfCodePage::CodePageWingdings)
        return strText;
    QString strOut;
    for (const QChar ch : strText) {
        const char16_t nCode = ch.unicode();
        uchar nByte = 0;
        if (nCode >= 0xF020 && nCode <= 0xF0FF)
            nByte = uchar(nCode - 0xF000);
        else if (nCode >= 0x20 && nCode <= 0xFF)
            nByte = uchar(nCode);
        if (nByte == 0)
            strOut += ch;
        else if (nCodePage == CRtfCodePage::CodePageSymbol)
            strOut += QChar(CRtfCodePage::SymbolToUnicode(nByte));
        else
            strOut += QChar(CRtfCodePage::WingdingsToUnicode(nByte));
    }
    return strOut;
}

const QString& DefaultBullet()
{
    static const QString s_strBullet(QChar(0x2022));
    return s_strBullet;
}

// RichEdit shows one character of a bullet's text: the first that is not blank.
QString FirstVisible(const QString& strText)
{
    for (qsizetype i = 0; i < strText.size(); ++i) {
        const QChar ch = strText.at(i);
        if (ch.isSpace() || ch.unicode() < 0x20)
            continue;
        if (ch.isHighSurrogate() && i + 1 < strText.size() && strText.at(i + 1).isLowSurrogate())
            return strText.mid(i, 2);
        return QString(ch);
    }
    return DefaultBullet();
}

// A level text without a number is shown whole; the level placeholders and control bytes are no text.
QString FixedLabel(const QString& strText)
{
    QString strOut;
    for (const QChar ch : strText) {
        if (ch.unicode() >= 0x20)
            strOut += ch;
    }
    return strOut.trimmed().isEmpty() ? DefaultBullet() : strOut;
}

QString FontName(const CRtfFontTable& fonts, int nFont)
{
    const SRtfFont* pFont = nFont < 0 ? nullptr : fonts.Find(nFont);
    return pFont ? pFont->strName : QString();
}

} // namespace

void CRtfListTable::BeginPn()
{
    m_pnScratch = SPn();
}

void CRtfListTable::OnPnKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam)
{
    switch (eKeyword) {
    case ERtfKeyword::PnLvlBlt:
        m_pnScratch.bBulletLevel = true;
        m_pnScratch.eKind = ERtfListKind::Bullet;
        break;
    case ERtfKeyword::PnLvlBody:
    case ERtfKeyword::PnLvl:
        m_pnScratch.bBulletLevel = false;
        break;
    case ERtfKeyword::PnLvlCont:
        m_pnScratch.bContinue = true;
        break;
    case ERtfKeyword::PnDec:
        m_pnScratch.eKind = ERtfListKind::Decimal;
        break;
    case ERtfKeyword::PnUcLtr:
        m_pnScratch.eKind = ERtfListKind::UpperAlpha;
        break;
    case ERtfKeyword::PnLcLtr:
        m_pnScratch.eKind = ERtfListKind::LowerAlpha;
        break;
    case ERtfKeyword::PnUcRm:
        m_pnScratch.eKind = ERtfListKind::UpperRoman;
        break;
    case ERtfKeyword::PnLcRm:
        m_pnScratch.eKind = ERtfListKind::LowerRoman;
        break;
    case ERtfKeyword::PnStart:
        m_pnScratch.nStart = bHasParam ? std::clamp(nParam, 0, 32767) : 1;
        break;
    case ERtfKeyword::PnIndent:
        m_pnScratch.nIndent = std::clamp(nParam, 0, 31680);
        break;
    case ERtfKeyword::PnF:
        m_pnScratch.nFont = nParam;
        break;
    default:
        break;
    }
}

void CRtfListTable::AppendPnText(bool bBefore, QStringView text)
{
    QString& strTarget = bBefore ? m_pnScratch.strBefore : m_pnScratch.strAfter;
    if (strTarget.size() < MaxLabelText)
        strTarget += text.left(MaxLabelText - strTarget.size());
}

int CRtfListTable::EndPn()
{
    // RichEdit repeats the same {\*\pn} in paragraph after paragraph; one copy is enough.
    if (!m_vecPn.empty() && m_vecPn.back() == m_pnScratch)
        return int(m_vecPn.size()) - 1;
    if (m_vecPn.size() >= MaxPn)
        return -1;
    m_vecPn.push_back(m_pnScratch);
    return int(m_vecPn.size()) - 1;
}

CRtfListTable::SLevel* CRtfListTable::CurrentLevel()
{
    if (m_vecLists.empty() || m_vecLists.back().vecLevels.empty())
        return nullptr;
    return &m_vecLists.back().vecLevels.back();
}

void CRtfListTable::OnListTableKeyword(ERtfKeyword eKeyword, bool bHasParam, int nParam)
{
    switch (eKeyword) {
    case ERtfKeyword::List:
        if (m_vecLists.size() < MaxLists)
            m_vecLists.emplace_back();
        else
            m_vecLists.back() = SList();
        break;
    case ERtfKeyword::ListLevel:
        if (m_vecLists.empty())
            m_vecLists.emplace_back();
        if (m_vecLists.back().vecLevels.size() < MaxLevels)
            m_vecLists.back().vecLevels.emplace_back();
        else
            m_vecLists.back().vecLevels.back() = SLevel();
        break;
    case ERtfKeyword::ListId:
        if (!m_vecLists.empty())
            m_vecLists.back().nId = nParam;
        break;
    case ERtfKeyword::LevelNfc:
        if (SLevel* pLevel = CurrentLevel())
            pLevel->eKind = KindForNfc(nParam);
        break;
    case ERtfKeyword::LevelStartAt:
        if (SLevel* pLevel = CurrentLevel())
            pLevel->nStart = bHasParam ? std::clamp(nParam, 0, 32767) : 1;
        break;
    case ERtfKeyword::Font:
        if (SLevel* pLevel = CurrentLevel())
            pLevel->nFont = nParam;
        break;
    case ERtfKeyword::Li:
        if (SLevel* pLevel = CurrentLevel())
            pLevel->nLeft = std::clamp(nParam, -31680, 31680);
        break;
    case ERtfKeyword::Fi:
        if (SLevel* pLevel = CurrentLevel())
            pLevel->nFirst = std::clamp(nParam, -31680, 31680);
        break;
    default:
        break;
    }
}

void CRtfListTable::AppendLevelText(QStringView text)
{
    SLevel* pLevel = CurrentLevel();
    if (pLevel && pLevel->strText.size() < MaxLabelText)
        pLevel->strText += text.left(MaxLabelText - pLevel->strText.size());
}

void CRtfListTable::OnOverrideKeyword(ERtfKeyword eKeyword, int nParam)
{
    switch (eKeyword) {
    case ERtfKeyword::ListOverride:
        if (m_vecOverrides.size() < MaxLists)
            m_vecOverrides.emplace_back();
        break;
    case ERtfKeyword::ListId:
        if (!m_vecOverrides.empty())
            m_vecOverrides.back().nListId = nParam;
        break;
    case ERtfKeyword::Ls:
        if (!m_vecOverrides.empty())
            m_vecOverrides.back().nLs = nParam;
        break;
    default:
        break;
    }
}

const CRtfListTable::SList* CRtfListTable::FindList(int nId) const
{
    // The last definition wins when an id is used twice.
    for (auto it = m_vecLists.rbegin(); it != m_vecLists.rend(); ++it) {
        if (it->nId == nId)
            return &*it;
    }
    return nullptr;
}

SRtfListLabel CRtfListTable::LabelForLevel(const SLevel& level, const CRtfFontTable& fonts) const
{
    SRtfListLabel label;
    label.eKind = level.eKind;
    label.nStart = level.nStart;
    label.nIndent = level.nFirst < 0 ? -level.nFirst : 360;

    // \leveltext: a length character, the text with \'00..\'08 standing for the numbers of the levels,
    // and a closing ';'.
    QString strText = level.strText;
    if (strText.endsWith(u';'))
        strText.chop(1);
    if (!strText.isEmpty()) {
        const int nLength = strText.at(0).unicode();
        strText = strText.mid(1, nLength);
    }
    strText = MapSymbolText(strText, fonts.CodePage(level.nFont, 1252));
    label.strFont = FontName(fonts, level.nFont);

    if (label.eKind == ERtfListKind::Bullet) {
        label.strBullet = FixedLabel(strText);
        return label;
    }
    // Only the number of the paragraph's own level is shown, so of "1.2." only the text around the last
    // placeholder remains.
    qsizetype nLast = -1;
    qsizetype nFirst = -1;
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (strText.at(i).unicode() < 9) {
            if (nFirst < 0)
                nFirst = i;
            nLast = i;
        }
    }
    if (nLast < 0) {
        // No number in the text at all: a list whose label is fixed text.
        label.eKind = ERtfListKind::Bullet;
        label.strBullet = FixedLabel(strText);
        return label;
    }
    if (nFirst == nLast)
        label.strPrefix = strText.left(nFirst);
    label.strSuffix = strText.mid(nLast + 1);
    return label;
}

bool CRtfListTable::StartsNewPnList(const SRtfParaProps& para, const SRtfListLabel& label, const SPnMarks& marks) const
{
    if (label.eKind == ERtfListKind::Bullet || label.eKind == ERtfListKind::None)
        return false;
    // Two numbered lists in a row may have the same numbering. The label their writer showed tells them
    // apart: the first number where counting on would give another.
    const QString strShown = marks.strShown.trimmed();
    if (!strShown.isEmpty()) {
        if (strShown == LabelText(label, m_nPnCount).trimmed())
            return false;
        if (strShown == LabelText(label, 0).trimmed())
            return true;
    }
    // Without that: RichEdit gives all paragraphs of a list the same indents and writes the numbering
    // only where paragraph formatting changes, so numbering written anew with other indents is a list
    // of its own.
    return marks.bOwnPn && (para.nLeft != m_nLastPnLeft || para.nFirst != m_nLastPnFirst);
}

SRtfListLabel CRtfListTable::LabelFor(const SRtfParaProps& para, const CRtfFontTable& fonts, const SPnMarks& marks)
{
    if (para.nListOverride > 0) {
        m_nLastPn = -1;
        const SList* pList = nullptr;
        for (auto it = m_vecOverrides.rbegin(); it != m_vecOverrides.rend() && !pList; ++it) {
            if (it->nLs == para.nListOverride)
                pList = FindList(it->nListId);
        }
        if (!pList || pList->vecLevels.empty())
            return {};
        const int nLevel = std::clamp(para.nListLevel, 0, int(pList->vecLevels.size()) - 1);
        SRtfListLabel label = LabelForLevel(pList->vecLevels[size_t(nLevel)], fonts);
        if (label.eKind == ERtfListKind::None)
            return {};
        label.nListId = para.nListOverride * 16 + nLevel + 1;
        return label;
    }

    if (para.nPn < 0 || para.nPn >= int(m_vecPn.size())) {
        m_nLastPn = -1;
        return {};
    }
    const SPn& pn = m_vecPn[size_t(para.nPn)];
    if (pn.bContinue || pn.eKind == ERtfListKind::None) {
        m_nLastPn = -1;
        return {};
    }
    SRtfListLabel label;
    label.eKind = pn.eKind;
    label.nStart = pn.nStart;
    label.nIndent = pn.nIndent;
    label.strFont = FontName(fonts, pn.nFont);
    const int nCodePage = fonts.CodePage(pn.nFont, 1252);
    if (pn.eKind == ERtfListKind::Bullet) {
        label.strBullet = FirstVisible(MapSymbolText(pn.strBefore, nCodePage));
    } else {
        label.strPrefix = MapSymbolText(pn.strBefore, nCodePage);
        label.strSuffix = MapSymbolText(pn.strAfter, nCodePage);
    }

    if (m_nLastPn < 0 || !(m_vecPn[size_t(m_nLastPn)] == pn) || StartsNewPnList(para, label, marks)) {
        m_nLastPnListId = m_nNextPnListId--;
        m_nPnCount = 0;
    }
    m_nLastPn = para.nPn;
    m_nLastPnLeft = para.nLeft;
    m_nLastPnFirst = para.nFirst;
    if (m_nPnCount < std::numeric_limits<int>::max())
        ++m_nPnCount;
    label.nListId = m_nLastPnListId;
    return label;
}

QString CRtfListTable::LabelText(const SRtfListLabel& label, int nIndex)
{
    if (label.eKind == ERtfListKind::None || label.eKind == ERtfListKind::Bullet)
        return label.strBullet;
    const int nNumber = int(std::min<qint64>(qint64(label.nStart) + nIndex, std::numeric_limits<int>::max()));
    QString strNumber;
    // Letters and roman numerals have no zero; like Qt, those lists fall back to digits there.
    switch (nNumber > 0 ? label.eKind : ERtfListKind::Decimal) {
    case ERtfListKind::LowerAlpha:
        strNumber = Letters(nNumber, u'a');
        break;
    case ERtfListKind::UpperAlpha:
        strNumber = Letters(nNumber, u'A');
        break;
    case ERtfListKind::LowerRoman:
        strNumber = nNumber < 5000 ? Roman(nNumber, false) : QString::number(nNumber);
        break;
    case ERtfListKind::UpperRoman:
        strNumber = nNumber < 5000 ? Roman(nNumber, true) : QString::number(nNumber);
        break;
    default:
        strNumber = QString::number(nNumber);
        break;
    }
    return label.strPrefix + strNumber + label.strSuffix;
}
