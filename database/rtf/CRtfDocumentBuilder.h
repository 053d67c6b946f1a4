#pragma once

#include "database/rtf/CRtfListTable.h"
#include "database/rtf/CRtfMemoryGuard.h"
#include "database/rtf/CRtfTableDef.h"
#include "database/rtf/RtfParagraphs.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextImageFormat>

#include <memory>
#include <unordered_map>
#include <vector>

class CRtfColorTable;
class CRtfPlainText;
class QTextDocument;
class QTextList;
class QTextTable;

// Puts paragraphs, lists and tables into a QTextDocument in reading order.
//
// A paragraph is collected until its end (its formatting is the one in force at \par); paragraphs of
// table cells are kept until their table is complete, because the column grid of a table follows from
// all of its rows. Everything else goes straight into the document.
//
// Without a document the builder writes the plain text only (CRtfPlainText): paragraphs go straight
// into the text, and a table is built in a document of its own, read out and dropped.
//
// For a card of plain paragraphs the builder can also hand the paragraphs over as they are (SRtfParagraph);
// a table, list or picture then ends the reading with SNotPlain.
//
// Throws std::bad_alloc, between two paragraphs, when the card would take more memory than the process
// can get (CRtfMemoryGuard).
class CRtfDocumentBuilder
{
public:
    // Thrown when paragraphs alone were asked for and the card holds more.
    struct SNotPlain
    {
    };

    // Tables nested deeper than this are flattened into the deepest level.
    static constexpr int MaxNestLevel = 8;
    // Block property that marks the empty paragraphs QTextDocument keeps around tables; they are
    // not text of the document and the plain-text export leaves them out.
    static constexpr int FillerBlockProperty = QTextFormat::UserProperty + 0x5254;

    CRtfDocumentBuilder(QTextDocument* pDocument, const CRtfColorTable& colors);
    CRtfDocumentBuilder(CRtfPlainText* pText, const CRtfColorTable& colors);
    CRtfDocumentBuilder(std::vector<SRtfParagraph>* pParagraphs, const CRtfColorTable& colors);
    ~CRtfDocumentBuilder();
    CRtfDocumentBuilder(const CRtfDocumentBuilder&) = delete;
    CRtfDocumentBuilder& operator=(const CRtfDocumentBuilder&) = delete;

    void AddText(QStringView text, const QTextCharFormat& fmt);
    void AddImage(const QTextImageFormat& fmt);
    bool HasPendingContent() const { return !m_pCurrent->vecFragments.empty(); }

    void EndParagraph(const QTextBlockFormat& blockFmt, const QTextCharFormat& markFmt, const SRtfListLabel& label,
                      int nNestLevel);
    void EndCell(const QTextBlockFormat& blockFmt, const QTextCharFormat& markFmt, const SRtfListLabel& label,
                 int nNestLevel);
    void EndRow(const SRtfRowDef& rowDef, int nNestLevel);
    // The end of the input. Text after the last \par is shown, but RichEdit ignores its paragraph
    // formatting; a last \par adds no empty paragraph.
    void Finish(const QTextCharFormat& markFmt);

private:
    struct SFragment
    {
        QString strText;
        QTextCharFormat fmt;
        bool bImage = false;
    };
    struct SParagraph
    {
        QTextBlockFormat blockFmt;
        QTextCharFormat markFmt;
        SRtfListLabel label;
        std::vector<SFragment> vecFragments;
    };
    struct STable;
    struct SBlock
    {
        std::unique_ptr<SParagraph> pParagraph;
        std::unique_ptr<STable> pTable;
    };
    struct SCell
    {
        std::vector<SBlock> vecBlocks;
    };
    struct SRow
    {
        SRtfRowDef def;
        std::vector<SCell> vecCells;
        int nJoined = 0; // cells beyond the last that went into it
    };
    struct STable
    {
        std::vector<SRow> vecRows;
    };
    // A table being collected: finished rows, the row and the cell being filled.
    struct SOpenTable
    {
        STable table;
        SRow row;
        SCell cell;
    };
    // Where output goes: the cursor and whether its block is still the empty one that QTextDocument
    // provides (at the start, in a new cell, after a table), which the next paragraph takes over.
    struct SOutput
    {
        QTextCursor cursor;
        bool bFresh = true;
        bool bAfterTable = false;
        // The first block of a table cell: its character format is the cell's format (borders, spans),
        // so the paragraph mark's format may only be merged into it.
        bool bCellStart = false;
    };

    std::unique_ptr<SParagraph> TakeParagraph(const QTextBlockFormat& blockFmt, const QTextCharFormat& markFmt,
                                              const SRtfListLabel& label);
    void AddToLevel(std::unique_ptr<SParagraph> pParagraph, int nNestLevel);
    void OpenLevels(int nNestLevel);
    void CloseLevelsAbove(int nNestLevel);
    static void CloseRow(SOpenTable& open, const SRtfRowDef* pDef);
    static void AddCell(SRow& row, SCell&& cell);

    void EmitParagraph(SOutput& out, const SParagraph& paragraph);
    void EmitTopTable(const STable& table);
    // The cell edges of one row, in twips.
    struct SRowEdges
    {
        int nLeft = 0;
        std::vector<int> vecRights;
    };
    void EmitTable(SOutput& out, const STable& table, int nDepth);
    void EmitRows(SOutput& out, const STable& table, const std::vector<SRowEdges>& vecAllEdges, size_t nBegin,
                  size_t nEnd, int nDepth);
    void EmitBlocks(SOutput& out, const std::vector<SBlock>& vecBlocks, int nDepth);
    static void MarkFiller(SOutput& out);
    static void SetMarkFormat(SOutput& out, const QTextCharFormat& fmt);
    static QTextCharFormat LabelFormat(const SParagraph& paragraph);
    void EmitLabel(SOutput& out, const SParagraph& paragraph);

    QTextDocument* m_pDocument = nullptr;
    CRtfPlainText* m_pText = nullptr;
    std::vector<SRtfParagraph>* m_pParagraphs = nullptr;
    const CRtfColorTable& m_colors;
    SOutput m_top;
    std::unique_ptr<SParagraph> m_pCurrent;
    std::vector<SOpenTable> m_vecOpen;
    std::unordered_map<int, QTextList*> m_mapLists;
    std::unordered_map<int, int> m_mapLabelCounts; // paragraphs so far of lists whose labels are text
    SRtfRowDef m_lastRowDef;
    CRtfMemoryGuard m_guard;
};
