#include "database/rtf/CRtfDocumentBuilder.h"

#include "database/rtf/CRtfColorTable.h"
#include "database/rtf/CRtfFormatter.h"
#include "database/rtf/CRtfListTable.h"
#include "database/rtf/CRtfPlainText.h"
#include "database/rtf/RtfTextProperties.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <limits>
#include <set>

namespace {

// Cell edges closer than this (twips) are one column edge; writers round differently from row to row.
constexpr int EdgeTolerance = 30;
constexpr int DefaultCellWidth = 1440;
constexpr int MaxTwips = 200000;

struct SPlacedCell
{
    int nColumn = 0;
    int nSpan = 1;
    int nRowSpan = 1;
    bool bCovered = false; // continues a vertically merged cell above
    int nSource = 0; // index into the row's cells
};

QTextFrameFormat::BorderStyle QtBorderStyle(ERtfBorderStyle eStyle)
{
    switch (eStyle) {
    case ERtfBorderStyle::None:
        return QTextFrameFormat::BorderStyle_None;
    case ERtfBorderStyle::Single:
        return QTextFrameFormat::BorderStyle_Solid;
    case ERtfBorderStyle::Double:
        return QTextFrameFormat::BorderStyle_Double;
    case ERtfBorderStyle::Dotted:
        return QTextFrameFormat::BorderStyle_Dotted;
    case ERtfBorderStyle::Dashed:
        return QTextFrameFormat::BorderStyle_Dashed;
    }
    return QTextFrameFormat::BorderStyle_None;
}

// The columns that the grid of these edges has (see EmitRows).
size_t GridColumns(const std::set<int>& setEdges)
{
    size_t nLines = 0;
    int nLast = 0;
    for (const int nEdge : setEdges) {
        if (nLines == 0 || nEdge - nLast > EdgeTolerance) {
            ++nLines;
            nLast = nEdge;
        }
    }
    return nLines == 0 ? 0 : nLines - 1;
}

int SnapEdge(const std::vector<int>& vecEdges, int nEdge)
{
    const auto it = std::lower_bound(vecEdges.begin(), vecEdges.end(), nEdge - EdgeTolerance);
    if (it == vecEdges.end())
        return int(vecEdges.size()) - 1;
    return int(it - vecEdges.begin());
}

} // namespace

CRtfDocumentBuilder::CRtfDocumentBuilder(QTextDocument* pDocument, const CRtfColorTable& colors)
    : m_pDocument(pDocument)
    , m_colors(colors)
    , m_pCurrent(std::make_unique<SParagraph>())
{
    m_top.cursor = QTextCursor(pDocument);
    // RichEdit's tab stops stand every half inch unless \deftab says otherwise.
    QTextOption option = pDocument->defaultTextOption();
    option.setTabStopDistance(CRtfFormatter::TwipsToPixels(720));
    pDocument->setDefaultTextOption(option);
}

CRtfDocumentBuilder::CRtfDocumentBuilder(CRtfPlainText* pText, const CRtfColorTable& colors)
    : m_pText(pText)
    , m_colors(colors)
    , m_pCurrent(std::make_unique<SParagraph>())
{ }

CRtfDocumentBuilder::CRtfDocumentBuilder(std::vector<SRtfParagraph>* pParagraphs, const CRtfColorTable& colors)
    : m_pParagraphs(pParagraphs)
    , m_colors(colors)
    , m_pCurrent(std::make_unique<SParagraph>())
{ }

CRtfDocumentBuilder::~CRtfDocumentBuilder() = default;

void CRtfDocumentBuilder::AddText(QStringView text, const QTextCharFormat& fmt)
{
    if (text.isEmpty())
        return;
    m_guard.OnText(text.size());
    std::vector<SFragment>& vecFragments = m_pCurrent->vecFragments;
    if (!vecFragments.empty() && !vecFragments.back().bImage && vecFragments.back().fmt == fmt) {
        vecFragments.back().strText += text;
        return;
    }
    vecFragments.push_back({text.toString(), fmt, false});
}

void CRtfDocumentBuilder::AddImage(const QTextImageFormat& fmt)
{
    if (m_pParagraphs)
        throw SNotPlain();
    m_pCurrent->vecFragments.push_back({QString(), fmt, true});
}

std::unique_ptr<CRtfDocumentBuilder::SParagraph> CRtfDocumentBuilder::TakeParagraph(const QTextBlockFormat& blockFmt,
                                                                                    const QTextCharFormat& markFmt,
                                                                                    const SRtfListLabel& label)
{
    m_guard.OnParagraph();
    std::unique_ptr<SParagraph> pParagraph = std::move(m_pCurrent);
    m_pCurrent = std::make_unique<SParagraph>();
    pParagraph->blockFmt = blockFmt;
    pParagraph->markFmt = markFmt;
    pParagraph->label = label;
    return pParagraph;
}

void CRtfDocumentBuilder::EndParagraph(const QTextBlockFormat& blockFmt, const QTextCharFormat& markFmt,
                                       const SRtfListLabel& label, int nNestLevel)
{
    AddToLevel(TakeParagraph(blockFmt, markFmt, label), nNestLevel);
}

void CRtfDocumentBuilder::EndCell(const QTextBlockFormat& blockFmt, const QTextCharFormat& markFmt,
                                  const SRtfListLabel& label, int nNestLevel)
{
    // A \cell outside any table still ends a cell: RichEdit starts a table for it.
    const int nLevel = std::clamp(nNestLevel, 1, MaxNestLevel);
    AddToLevel(TakeParagraph(blockFmt, markFmt, label), nLevel);
    SOpenTable& open = m_vecOpen[size_t(nLevel) - 1];
    AddCell(open.row, std::move(open.cell));
    open.cell = SCell();
}

void CRtfDocumentBuilder::AddCell(SRow& row, SCell&& cell)
{
    if (row.vecCells.size() < size_t(SRtfRowDef::MaxCells)) {
        row.vecCells.push_back(std::move(cell));
        return;
    }
    // RichEdit has no more columns. The cells beyond the last go into its last paragraph, a tab before
    // each cell and a line break between the paragraphs of one, so that the row stays one paragraph
    // wide and its text stays in order; as a paragraph of its own each of them would make a cell of a
    // hundred thousand paragraphs, which takes Qt quadratic time to lay out and print.
    SCell& last = row.vecCells.back();
    ++row.nJoined;
    bool bFirst = true;
    for (SBlock& block : cell.vecBlocks) {
        SParagraph* pInto = last.vecBlocks.empty() ? nullptr : last.vecBlocks.back().pParagraph.get();
        if (!block.pParagraph || !pInto) {
            last.vecBlocks.push_back(std::move(block));
            bFirst = false;
            continue;
        }
        std::vector<SFragment>& vecInto = pInto->vecFragments;
        const QString strBreak(bFirst ? QChar(u'\t') : QChar::LineSeparator);
        if (!vecInto.empty() && !vecInto.back().bImage)
            vecInto.back().strText += strBreak;
        else
            vecInto.push_back({strBreak, pInto->markFmt, false});
        for (SFragment& fragment : block.pParagraph->vecFragments) {
            if (!fragment.bImage && !vecInto.back().bImage && vecInto.back().fmt == fragment.fmt)
                vecInto.back().strText += fragment.strText;
            else
                vecInto.push_back(std::move(fragment));
        }
        bFirst = false;
    }
}

void CRtfDocumentBuilder::EndRow(const SRtfRowDef& rowDef, int nNestLevel)
{
    const int nLevel = std::clamp(nNestLevel, 1, MaxNestLevel);
    OpenLevels(nLevel);
    CloseLevelsAbove(nLevel);
    // Text between the last \cell and \row belongs to no cell; what is left of it (a lone paragraph
    // without \cell) is kept as a cell of its own rather than lost.
    if (HasPendingContent())
        EndCell(QTextBlockFormat(), QTextCharFormat(), SRtfListLabel(), nLevel);
    else
        m_pCurrent = std::make_unique<SParagraph>();
    CloseRow(m_vecOpen[size_t(nLevel) - 1], &rowDef);
    m_lastRowDef = rowDef;
}

void CRtfDocumentBuilder::CloseRow(SOpenTable& open, const SRtfRowDef* pDef)
{
    if (!open.cell.vecBlocks.empty()) {
        AddCell(open.row, std::move(open.cell));
        open.cell = SCell();
    }
    if (pDef)
        open.row.def = *pDef;
    if (open.row.vecCells.empty() && open.row.def.vecCells.empty()) {
        open.row = SRow();
        return;
    }
    open.table.vecRows.push_back(std::move(open.row));
    open.row = SRow();
}

void CRtfDocumentBuilder::OpenLevels(int nNestLevel)
{
    while (int(m_vecOpen.size()) < nNestLevel)
        m_vecOpen.emplace_back();
}

void CRtfDocumentBuilder::CloseLevelsAbove(int nNestLevel)
{
    while (int(m_vecOpen.size()) > nNestLevel) {
        SOpenTable open = std::move(m_vecOpen.back());
        m_vecOpen.pop_back();
        // A row without \row at the end of a table still shows, with the last row definition known.
        if (!open.row.vecCells.empty() || !open.cell.vecBlocks.empty())
            CloseRow(open, open.row.def.vecCells.empty() ? &m_lastRowDef : nullptr);
        if (open.table.vecRows.empty())
            continue;
        auto pTable = std::make_unique<STable>(std::move(open.table));
        if (m_vecOpen.empty()) {
            EmitTopTable(*pTable);
        } else {
            SBlock block;
            block.pTable = std::move(pTable);
            m_vecOpen.back().cell.vecBlocks.push_back(std::move(block));
        }
    }
}

void CRtfDocumentBuilder::AddToLevel(std::unique_ptr<SParagraph> pParagraph, int nNestLevel)
{
    const int nLevel = std::clamp(nNestLevel, 0, MaxNestLevel);
    if (m_pParagraphs) {
        if (nLevel > 0 || pParagraph->label.nListId != 0)
            throw SNotPlain();
        SRtfParagraph& paragraph = m_pParagraphs->emplace_back();
        paragraph.blockFmt = pParagraph->blockFmt;
        paragraph.charFmt = pParagraph->markFmt;
        paragraph.vecRuns.reserve(pParagraph->vecFragments.size());
        for (SFragment& fragment : pParagraph->vecFragments)
            paragraph.vecRuns.push_back({std::move(fragment.strText), std::move(fragment.fmt)});
        return;
    }
    OpenLevels(nLevel);
    CloseLevelsAbove(nLevel);
    if (nLevel == 0 && m_pText) {
        // Only what the plain text of the paragraph in a document would be: its text and the line breaks
        // of a written label.
        if (pParagraph->label.nListId != 0 && !CRtfFormatter::QtDrawsLabel(pParagraph->label)) {
            int& nCount = m_mapLabelCounts[pParagraph->label.nListId];
            m_pText->AddBreaksOf(CRtfListTable::LabelText(pParagraph->label, nCount));
            if (nCount < std::numeric_limits<int>::max())
                ++nCount;
        }
        for (const SFragment& fragment : pParagraph->vecFragments) {
            if (!fragment.bImage)
                m_pText->AddText(fragment.strText);
        }
        m_pText->AddText({});
        m_pText->EndParagraph();
        return;
    }
    if (nLevel == 0) {
        EmitParagraph(m_top, *pParagraph);
        return;
    }
    SBlock block;
    block.pParagraph = std::move(pParagraph);
    m_vecOpen[size_t(nLevel) - 1].cell.vecBlocks.push_back(std::move(block));
}

void CRtfDocumentBuilder::Finish(const QTextCharFormat& markFmt)
{
    if (HasPendingContent())
        EndParagraph(QTextBlockFormat(), markFmt, SRtfListLabel(), 0);
    CloseLevelsAbove(0);
    if (m_pDocument && m_top.bFresh && m_top.bAfterTable)
        MarkFiller(m_top);
}

void CRtfDocumentBuilder::EmitTopTable(const STable& table)
{
    if (!m_pText) {
        EmitTable(m_top, table, 1);
        return;
    }
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    SOutput out;
    out.cursor = QTextCursor(&document);
    // As one edit, as the reader does with a whole card: outside an edit block, every insertion into a
    // cell lays out its whole paragraph again to place the cursor, quadratic in the runs of a paragraph.
    out.cursor.beginEditBlock();
    EmitTable(out, table, 1);
    out.cursor.endEditBlock();
    for (QTextFrame* pFrame : document.rootFrame()->childFrames()) {
        if (const auto* pTable = qobject_cast<const QTextTable*>(pFrame))
            m_pText->AddTable(*pTable);
    }
}

void CRtfDocumentBuilder::SetMarkFormat(SOutput& out, const QTextCharFormat& fmt)
{
    if (out.bCellStart)
        out.cursor.mergeBlockCharFormat(fmt);
    else
        out.cursor.setBlockCharFormat(fmt);
}

void CRtfDocumentBuilder::MarkFiller(SOutput& out)
{
    QTextBlockFormat fmt = out.cursor.blockFormat();
    fmt.setProperty(FillerBlockProperty, true);
    fmt.setTopMargin(0);
    fmt.setBottomMargin(0);
    fmt.setLineHeight(1, QTextBlockFormat::FixedHeight);
    out.cursor.setBlockFormat(fmt);
    QTextCharFormat charFmt;
    charFmt.setFontPointSize(1);
    SetMarkFormat(out, charFmt);
}

QTextCharFormat CRtfDocumentBuilder::LabelFormat(const SParagraph& paragraph)
{
    // The face and size of the paragraph mark, as RichEdit draws its labels; bold and italic as the text
    // begins, though: a mark that a last bold word left bold is not seen, and its label should not be
    // either. Colour, lines and raised text stay with the text.
    QTextCharFormat fmt;
    for (const int nProperty :
         {int(QTextFormat::FontFamilies), int(QTextFormat::FontStyleHint), int(QTextFormat::FontPointSize)}) {
        if (paragraph.markFmt.hasProperty(nProperty))
            fmt.setProperty(nProperty, paragraph.markFmt.property(nProperty));
    }
    const auto itText = std::find_if(paragraph.vecFragments.begin(), paragraph.vecFragments.end(),
                                     [](const SFragment& fragment) { return !fragment.bImage; });
    const QTextCharFormat& start = itText == paragraph.vecFragments.end() ? paragraph.markFmt : itText->fmt;
    fmt.setFontWeight(start.fontWeight() >= QFont::Bold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(start.fontItalic());
    return fmt;
}

void CRtfDocumentBuilder::EmitParagraph(SOutput& out, const SParagraph& paragraph)
{
    // Qt draws a list's label in the block's character format, and HTML makes that format the style of the
    // whole list item; there it must be the label's.
    const bool bQtLabel = paragraph.label.nListId != 0 && CRtfFormatter::QtDrawsLabel(paragraph.label);
    const QTextCharFormat blockCharFmt = bQtLabel ? LabelFormat(paragraph) : paragraph.markFmt;
    if (out.bFresh) {
        out.cursor.setBlockFormat(paragraph.blockFmt);
        SetMarkFormat(out, blockCharFmt);
        out.bFresh = false;
        out.bCellStart = false;
    } else {
        out.cursor.insertBlock(paragraph.blockFmt, blockCharFmt);
    }
    out.bAfterTable = false;

    if (paragraph.label.nListId != 0)
        EmitLabel(out, paragraph);

    for (const SFragment& fragment : paragraph.vecFragments) {
        if (fragment.bImage)
            out.cursor.insertImage(fragment.fmt.toImageFormat());
        else
            out.cursor.insertText(fragment.strText, fragment.fmt);
    }
}

void CRtfDocumentBuilder::EmitLabel(SOutput& out, const SParagraph& paragraph)
{
    const SRtfListLabel& label = paragraph.label;
    if (CRtfFormatter::QtDrawsLabel(label)) {
        // Plain text only: the table's document is dropped, and with it the lists; a drawn label is no text.
        if (m_pText)
            return;
        QTextList*& pList = m_mapLists[label.nListId];
        if (pList)
            pList->add(out.cursor.block());
        else
            pList = out.cursor.createList(CRtfFormatter::ListFormat(label));
        return;
    }
    // A label Qt cannot draw is text of the paragraph, as the user sees it and copies it: drawn as Qt draws
    // its own labels, in the face the list asks for, with a tab to \li.
    QTextCharFormat fmt = LabelFormat(paragraph);
    if (!label.strFont.isEmpty())
        fmt.setFontFamilies(QStringList {label.strFont});
    fmt.setProperty(RtfTextProperty::ListLabel, true);
    int& nCount = m_mapLabelCounts[label.nListId];
    out.cursor.insertText(CRtfListTable::LabelText(label, nCount) + u'\t', fmt);
    if (nCount < std::numeric_limits<int>::max())
        ++nCount;
}

void CRtfDocumentBuilder::EmitBlocks(SOutput& out, const std::vector<SBlock>& vecBlocks, int nDepth)
{
    for (const SBlock& block : vecBlocks) {
        if (block.pParagraph)
            EmitParagraph(out, *block.pParagraph);
        else if (block.pTable && nDepth < MaxNestLevel)
            EmitTable(out, *block.pTable, nDepth + 1);
    }
    if (out.bFresh && out.bAfterTable)
        MarkFiller(out);
}

void CRtfDocumentBuilder::EmitTable(SOutput& out, const STable& table, int nDepth)
{
    std::vector<SRowEdges> vecRowEdges;
    vecRowEdges.reserve(table.vecRows.size());
    for (const SRow& row : table.vecRows) {
        SRowEdges edges;
        edges.nLeft = std::clamp(row.def.nLeft, -MaxTwips, MaxTwips);
        const size_t nCells =
            std::min<size_t>(std::max(row.vecCells.size(), row.def.vecCells.size()), size_t(SRtfRowDef::MaxCells));
        int nPrevious = edges.nLeft;
        for (size_t i = 0; i < nCells; ++i) {
            int nRight = i < row.def.vecCells.size() ? row.def.vecCells[i].nRight : nPrevious + DefaultCellWidth;
            // The last cell of a row that had more is as wide as the cells it holds, as far as widths go: in
            // a cell of one inch their text would make a row of thousands of pages, which Qt paints in
            // time quadratic in its pages.
            if (i + 1 == nCells && row.nJoined > 0)
                nRight = int(std::min<qint64>(qint64(nRight) + qint64(row.nJoined) * DefaultCellWidth, MaxTwips * 2));
            nRight = std::clamp(nRight, nPrevious + EdgeTolerance + 1, MaxTwips + 100000);
            edges.vecRights.push_back(nRight);
            nPrevious = nRight;
        }
        vecRowEdges.push_back(std::move(edges));
    }

    // RichEdit lays out every row on its own; one QTextTable puts all rows on the grid of all their edges.
    // That is what makes rows of different widths line up, but one row of many cells among thousands of
    // rows of two would give every row its many columns. Such rows go into text tables of their own.
    const size_t nRows = vecRowEdges.size();
    size_t nBegin = 0;
    while (nBegin < nRows) {
        std::set<int> setEdges;
        size_t nOwnCells = 0;
        size_t nMostCells = 0;
        size_t nEnd = nBegin;
        while (nEnd < nRows) {
            const SRowEdges& edges = vecRowEdges[nEnd];
            // Past a few hundred distinct edges the count is not worth its time; then assume the widest grid.
            const bool bCounted = setEdges.size() <= 4 * size_t(SRtfRowDef::MaxCells);
            if (bCounted) {
                setEdges.insert(edges.nLeft);
                setEdges.insert(edges.vecRights.begin(), edges.vecRights.end());
            }
            const size_t nOwn = nOwnCells + std::max<size_t>(1, edges.vecRights.size());
            const size_t nMost = std::max(nMostCells, edges.vecRights.size());
            const size_t nGrid = bCounted ? GridColumns(setEdges) : size_t(SRtfRowDef::MaxCells);
            const size_t nColumns = nGrid >= 1 && nGrid <= size_t(SRtfRowDef::MaxCells) ? nGrid : nMost;
            if (nEnd > nBegin && (nEnd - nBegin + 1) * nColumns > 4 * nOwn + 1024)
                break;
            nOwnCells = nOwn;
            nMostCells = nMost;
            ++nEnd;
        }
        EmitRows(out, table, vecRowEdges, nBegin, nEnd, nDepth);
        nBegin = nEnd;
    }
}

void CRtfDocumentBuilder::EmitRows(SOutput& out, const STable& table, const std::vector<SRowEdges>& vecAllEdges,
                                   size_t nBegin, size_t nEnd, int nDepth)
{
    // The column grid is the union of the cell edges of all rows, so that rows with different cell
    // widths line up as they do in RichEdit.
    std::vector<int> vecEdges;
    for (size_t r = nBegin; r < nEnd; ++r) {
        vecEdges.push_back(vecAllEdges[r].nLeft);
        vecEdges.insert(vecEdges.end(), vecAllEdges[r].vecRights.begin(), vecAllEdges[r].vecRights.end());
    }
    std::sort(vecEdges.begin(), vecEdges.end());
    std::vector<int> vecGrid;
    for (const int nEdge : vecEdges) {
        if (vecGrid.empty() || nEdge - vecGrid.back() > EdgeTolerance)
            vecGrid.push_back(nEdge);
    }
    // Rows that share no edges at all would make a grid of hundreds of slivers; then each cell simply
    // gets a column of its own.
    const bool bUseGrid = vecGrid.size() >= 2 && vecGrid.size() - 1 <= size_t(SRtfRowDef::MaxCells);

    const int nRows = int(nEnd - nBegin);
    const int nTableRows = int(table.vecRows.size());
    auto rowAt = [&](int r) -> const SRow& {
        return table.vecRows[nBegin + size_t(r)];
    };
    std::vector<std::vector<SPlacedCell>> vecPlaced(static_cast<size_t>(nRows));
    int nColumns = bUseGrid ? int(vecGrid.size()) - 1 : 0;
    for (int r = 0; r < nRows; ++r) {
        const SRow& row = rowAt(r);
        const SRowEdges& edges = vecAllEdges[nBegin + size_t(r)];
        int nPreviousEdge = edges.nLeft;
        for (size_t i = 0; i < edges.vecRights.size(); ++i) {
            SPlacedCell placed;
            placed.nSource = int(i);
            if (bUseGrid) {
                placed.nColumn = SnapEdge(vecGrid, nPreviousEdge);
                placed.nSpan = std::max(1, SnapEdge(vecGrid, edges.vecRights[i]) - placed.nColumn);
            } else {
                placed.nColumn = int(i);
            }
            nPreviousEdge = edges.vecRights[i];
            const SRtfCellDef* pDef = i < row.def.vecCells.size() ? &row.def.vecCells[i] : nullptr;
            if (pDef && pDef->bMerged && !vecPlaced[size_t(r)].empty()) {
                // \clmrg: the cell is part of the one before it.
                SPlacedCell& first = vecPlaced[size_t(r)].back();
                first.nSpan = placed.nColumn + placed.nSpan - first.nColumn;
                continue;
            }
            if (placed.nColumn + placed.nSpan > nColumns) {
                if (bUseGrid)
                    placed.nSpan = std::max(1, nColumns - placed.nColumn);
                else
                    nColumns = placed.nColumn + placed.nSpan;
            }
            if (placed.nColumn >= nColumns)
                continue;
            vecPlaced[size_t(r)].push_back(placed);
        }
    }
    if (nRows == 0 || nColumns == 0)
        return;

    // \clvmgf starts a cell that reaches down over the \clvmrg cells below it in the same place.
    for (int r = 0; r < nRows; ++r) {
        for (SPlacedCell& placed : vecPlaced[size_t(r)]) {
            const SRow& row = rowAt(r);
            const SRtfCellDef* pDef =
                size_t(placed.nSource) < row.def.vecCells.size() ? &row.def.vecCells[size_t(placed.nSource)] : nullptr;
            if (!pDef || !pDef->bVMergeFirst || placed.bCovered)
                continue;
            for (int rBelow = r + 1; rBelow < nRows; ++rBelow) {
                const SRow& below = rowAt(rBelow);
                SPlacedCell* pMatch = nullptr;
                for (SPlacedCell& candidate : vecPlaced[size_t(rBelow)]) {
                    const size_t nSource = size_t(candidate.nSource);
                    if (candidate.nColumn == placed.nColumn && candidate.nSpan == placed.nSpan
                        && nSource < below.def.vecCells.size() && below.def.vecCells[nSource].bVMerged)
                        pMatch = &candidate;
                }
                if (!pMatch)
                    break;
                pMatch->bCovered = true;
                ++placed.nRowSpan;
            }
        }
    }

    const SRtfRowDef& firstDef = rowAt(0).def;
    QTextTableFormat tableFmt;
    tableFmt.setBorder(0);
    tableFmt.setCellSpacing(0);
    tableFmt.setCellPadding(0);
    tableFmt.setBorderCollapse(true);
    // Writers put \trleft half a gap left of the margin so that cell text lines up with the paragraphs
    // around the table; the table may reach that far into the margin, no further.
    tableFmt.setLeftMargin(
        CRtfFormatter::TwipsToPixels(std::clamp(firstDef.nLeft, -std::clamp(firstDef.nGap, 0, 1440), MaxTwips)));
    switch (firstDef.eAlign) {
    case ERtfAlign::Center:
        tableFmt.setAlignment(Qt::AlignHCenter);
        break;
    case ERtfAlign::Right:
        tableFmt.setAlignment(Qt::AlignRight);
        break;
    default:
        tableFmt.setAlignment(Qt::AlignLeft);
        break;
    }
    QList<QTextLength> widths;
    for (int c = 0; c < nColumns; ++c) {
        const int nWidth = bUseGrid ? vecGrid[size_t(c) + 1] - vecGrid[size_t(c)] : DefaultCellWidth;
        widths.append(QTextLength(QTextLength::FixedLength, CRtfFormatter::TwipsToPixels(nWidth)));
    }
    tableFmt.setColumnWidthConstraints(widths);

    if (out.bFresh)
        MarkFiller(out);
    QTextTable* pTable = out.cursor.insertTable(nRows, nColumns, tableFmt);

    // One edit block around all merges: each merge on its own would have the document rescan all its
    // frames, which makes a long table of spanning cells quadratic in its rows.
    out.cursor.beginEditBlock();
    for (int r = 0; r < nRows; ++r) {
        for (const SPlacedCell& placed : vecPlaced[size_t(r)]) {
            if (!placed.bCovered && (placed.nSpan > 1 || placed.nRowSpan > 1))
                pTable->mergeCells(r, placed.nColumn, placed.nRowSpan, placed.nSpan);
        }
    }
    out.cursor.endEditBlock();

    for (int r = 0; r < nRows; ++r) {
        const SRow& row = rowAt(r);
        const std::vector<SPlacedCell>& vecRowCells = vecPlaced[size_t(r)];
        for (size_t p = 0; p < vecRowCells.size(); ++p) {
            const SPlacedCell& placed = vecRowCells[p];
            if (placed.bCovered)
                continue;
            QTextTableCell cell = pTable->cellAt(r, placed.nColumn);
            const size_t nSource = size_t(placed.nSource);

            QTextTableCellFormat cellFmt = cell.format().toTableCellFormat();
            const qreal fGap = CRtfFormatter::TwipsToPixels(std::clamp(row.def.nGap, 0, 1440));
            cellFmt.setLeftPadding(fGap);
            cellFmt.setRightPadding(fGap);
            cellFmt.setTopPadding(0);
            cellFmt.setBottomPadding(0);
            const SRtfCellDef cellDef = nSource < row.def.vecCells.size() ? row.def.vecCells[nSource] : SRtfCellDef();
            const bool bLastInRow = p + 1 == vecRowCells.size();
            auto border = [&](SRtfCellDef::ESide eSide) {
                if (cellDef.aBorders[eSide].IsSet())
                    return cellDef.aBorders[eSide];
                switch (eSide) {
                case SRtfCellDef::Top:
                    return row.def.aBorders[nBegin + size_t(r) == 0 ? SRtfRowDef::Top : SRtfRowDef::InsideH];
                case SRtfCellDef::Bottom:
                    return row.def
                        .aBorders[int(nBegin) + r + 1 == nTableRows ? SRtfRowDef::Bottom : SRtfRowDef::InsideH];
                case SRtfCellDef::Left:
                    return row.def.aBorders[p == 0 ? SRtfRowDef::Left : SRtfRowDef::InsideV];
                default:
                    return row.def.aBorders[bLastInRow ? SRtfRowDef::Right : SRtfRowDef::InsideV];
                }
            };
            for (int nSide = 0; nSide < SRtfCellDef::SideCount; ++nSide) {
                const SRtfBorder b = border(SRtfCellDef::ESide(nSide));
                if (!b.IsSet())
                    continue;
                const qreal fWidth = std::max<qreal>(1.0, CRtfFormatter::TwipsToPixels(std::clamp(b.nWidth, 0, 300)));
                QColor color(Qt::black);
                m_colors.Lookup(b.nColor, color);
                const auto eStyle = QtBorderStyle(b.eStyle);
                switch (SRtfCellDef::ESide(nSide)) {
                case SRtfCellDef::Top:
                    cellFmt.setTopBorder(fWidth);
                    cellFmt.setTopBorderStyle(eStyle);
                    cellFmt.setTopBorderBrush(color);
                    break;
                case SRtfCellDef::Left:
                    cellFmt.setLeftBorder(fWidth);
                    cellFmt.setLeftBorderStyle(eStyle);
                    cellFmt.setLeftBorderBrush(color);
                    break;
                case SRtfCellDef::Bottom:
                    cellFmt.setBottomBorder(fWidth);
                    cellFmt.setBottomBorderStyle(eStyle);
                    cellFmt.setBottomBorderBrush(color);
                    break;
                default:
                    cellFmt.setRightBorder(fWidth);
                    cellFmt.setRightBorderStyle(eStyle);
                    cellFmt.setRightBorderBrush(color);
                    break;
                }
            }
            QColor shading;
            if (cellDef.nShading > 0 && m_colors.Lookup(cellDef.nShading, shading))
                cellFmt.setBackground(shading);
            if (cellDef.eVAlign == ERtfCellVAlign::Center)
                cellFmt.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (cellDef.eVAlign == ERtfCellVAlign::Bottom)
                cellFmt.setVerticalAlignment(QTextCharFormat::AlignBottom);
            cell.setFormat(cellFmt);

            SOutput cellOut;
            cellOut.cursor = cell.firstCursorPosition();
            cellOut.bCellStart = true;
            if (nSource < row.vecCells.size())
                EmitBlocks(cellOut, row.vecCells[nSource].vecBlocks, nDepth);
            // Cells beyond the last column a row can have share the last cell.
            if (bLastInRow) {
                for (size_t nExtra = nSource + 1; nExtra < row.vecCells.size(); ++nExtra)
                    EmitBlocks(cellOut, row.vecCells[nExtra].vecBlocks, nDepth);
            }
        }
    }

    out.cursor = pTable->lastCursorPosition();
    out.cursor.movePosition(QTextCursor::NextBlock);
    out.bFresh = true;
    out.bAfterTable = true;
    out.bCellStart = false;
}
