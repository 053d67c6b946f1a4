#pragma once

#include "database/rtf/CRtfListTable.h"
#include "database/rtf/CRtfState.h"

#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>

#include <unordered_map>

class CRtfColorTable;
class CRtfFontTable;

// Turns the reader's plain formatting state into Qt formats.
//
// A document switches between a handful of character formats thousands of times, so formats are
// built once per distinct state and then reused. The cards of a database share those few formats, so
// each thread also keeps them from one document to the next; a format handed out may therefore share
// its data with formats of other documents read in the same thread.
class CRtfFormatter
{
public:
    CRtfFormatter(const CRtfFontTable& fonts, const CRtfColorTable& colors, const QStringList& links);

    void SetDefaultFont(int nFont);
    // Call when a table the formats depend on has changed.
    void Invalidate();

    // Valid until the next call or Invalidate.
    const QTextCharFormat& CharFormat(const SRtfCharProps& props);
    QTextBlockFormat BlockFormat(const SRtfParaProps& props, const SRtfListLabel& label);

    // Whether a QTextList shows the label exactly: numbers from 1 and the three bullets Qt draws. Other
    // labels are written into the paragraph as text (CRtfListTable::LabelText), at the first-line indent.
    static bool QtDrawsLabel(const SRtfListLabel& label);
    static QTextListFormat ListFormat(const SRtfListLabel& label);

    // RTF measures in twips; the document lays out in pixels of a 96 dpi screen.
    static qreal TwipsToPixels(int nTwips) { return nTwips / 15.0; }

private:
    QTextBlockFormat BuildBlockFormat(const SRtfParaProps& props, const SRtfListLabel& label) const;

    struct SHash
    {
        size_t operator()(const SRtfCharProps& props) const;
    };

    const CRtfFontTable& m_fonts;
    const CRtfColorTable& m_colors;
    const QStringList& m_links;
    int m_nDefaultFont = 0;
    std::unordered_map<SRtfCharProps, QTextCharFormat, SHash> m_mapCharFormats;
    // Runs of text and paragraphs mostly look like the ones before them, so the last format of each kind
    // is kept at hand. Handing out the same format also lets Qt compare and hash it once.
    SRtfCharProps m_lastCharProps;
    const QTextCharFormat* m_pLastCharFormat = nullptr; // in m_mapCharFormats
    SRtfParaProps m_lastParaProps;
    QTextBlockFormat m_lastBlockFormat;
    bool m_bHasLastBlockFormat = false;
};
