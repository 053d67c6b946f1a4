#pragma once

#include <QFont>
#include <QString>

#include <unordered_map>

struct SRtfFont
{
    QString strName;
    int nCharset = 1; // DEFAULT_CHARSET unless \fcharset says otherwise
    int nCodePage = 0; // \cpg, 0 when absent
    QFont::StyleHint eStyleHint = QFont::AnyStyle;
};

// The document's \fonttbl: font numbers to face names, style hints and the code page of their text.
class CRtfFontTable
{
public:
    // \fN inside the table starts entry N; everything up to the next ';' describes it.
    void BeginEntry(int nFont);
    // Null outside an entry, so that stray words in a damaged table change nothing.
    SRtfFont* Current();
    void AppendName(QStringView text);
    void EndEntry();

    const SRtfFont* Find(int nFont) const;
    // Code page of a font's bytes: \cpg, else its charset, else nDocumentCodePage. Symbol-charset fonts
    // give one of the pseudo code pages of CRtfCodePage.
    int CodePage(int nFont, int nDocumentCodePage) const;

    int Count() const { return int(m_mapFonts.size()); }

private:
    std::unordered_map<int, SRtfFont> m_mapFonts;
    int m_nCurrent = -1;
    bool m_bInEntry = false;
};
