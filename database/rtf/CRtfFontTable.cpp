#include "database/rtf/CRtfFontTable.h"

#include "database/rtf/CRtfCodePage.h"

namespace {

// A writer that forgets the ';' still must not turn the whole rest of the file into a font name.
constexpr qsizetype MaxNameLength = 256;

// Windows and Word name a face in another character set after the face: "Arial CE", "Times New Roman Cyr",
// "Calibri (Arabic)". Windows substitutes the face itself for these names; elsewhere no font has them,
// and the text would fall back to some other face.
const QLatin1String s_aCharsetSuffixes[] = {
    QLatin1String(" CE"),       QLatin1String(" Cyr"),          QLatin1String(" Greek"),
    QLatin1String(" Tur"),      QLatin1String(" Baltic"),       QLatin1String(" (Hebrew)"),
    QLatin1String(" (Arabic)"), QLatin1String(" (Vietnamese)"), QLatin1String(" (Thai)"),
};

QString WithoutCharsetSuffix(const QString& strName)
{
    for (const QLatin1String& suffix : s_aCharsetSuffixes) {
        if (strName.size() > suffix.size() && strName.endsWith(suffix, Qt::CaseInsensitive))
            return strName.chopped(suffix.size()).trimmed();
    }
    return strName;
}

} // namespace

void CRtfFontTable::BeginEntry(int nFont)
{
    EndEntry();
    m_nCurrent = nFont;
    m_bInEntry = true;
    // A font number given twice keeps its last description, as RichEdit does.
    m_mapFonts[nFont] = SRtfFont();
}

SRtfFont* CRtfFontTable::Current()
{
    if (!m_bInEntry)
        return nullptr;
    const auto it = m_mapFonts.find(m_nCurrent);
    return it == m_mapFonts.end() ? nullptr : &it->second;
}

void CRtfFontTable::AppendName(QStringView text)
{
    SRtfFont* pFont = Current();
    if (!pFont || pFont->strName.size() >= MaxNameLength)
        return;
    pFont->strName += text.left(MaxNameLength - pFont->strName.size());
}

void CRtfFontTable::EndEntry()
{
    if (SRtfFont* pFont = Current()) {
        pFont->strName = pFont->strName.trimmed();
        if (pFont->strName.endsWith(u';'))
            pFont->strName.chop(1);
        pFont->strName = WithoutCharsetSuffix(pFont->strName.trimmed());
    }
    m_bInEntry = false;
}

const SRtfFont* CRtfFontTable::Find(int nFont) const
{
    const auto it = m_mapFonts.find(nFont);
    return it == m_mapFonts.end() ? nullptr : &it->second;
}

int CRtfFontTable::CodePage(int nFont, int nDocumentCodePage) const
{
    const SRtfFont* pFont = Find(nFont);
    if (!pFont)
        return nDocumentCodePage;
    if (pFont->nCharset == 2)
        return CRtfCodePage::CodePageForSymbolFont(pFont->strName);
    if (pFont->nCodePage > 0)
        return pFont->nCodePage;
    return CRtfCodePage::CodePageForCharset(pFont->nCharset, nDocumentCodePage);
}
