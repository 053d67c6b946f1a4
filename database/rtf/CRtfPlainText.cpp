/*
 * Turns either a finished QTextDocument or the pieces of text the document builder inserts into
 * plain lines, appended to the caller's string. The document path walks frames recursively.
 * CollectTable makes each table row one line with cells joined by TAB, BlockText drops list
 * labels, soft hyphens and object characters, and filler blocks are skipped. The streaming path
 * (AddText, AddBreaksOf, EndParagraph) relies on m_bLineOpen to decide whether a piece continues
 * the current line or opens a new one. StartLine uses m_bFirstLine so that LF goes only between
 * lines.
 */
#include "database/rtf/CRtfPlainText.h"

#include "database/rtf/CRtfDocumentBuilder.h"
#include "database/rtf/RtfTextProperties.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace {

// QTextCursor::insertText starts a new block at each of these, and at CR LF taken together. Returns how
// many characters the break at i takes, 0 for none.
qsizetype BlockBreakAt(QStringView text, qsizetype i)
{
    // The caller must keep i below text.size(); both loops that call this do.
    const QChar ch = text[i];
    // CR LF counts as one break of two characters, so "a\r\nb" gives two lines, not three.
    if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        return 2;
    return ch == QChar::ParagraphSeparator || ch == QChar(0xFDD0) || ch == QChar(0xFDD1) || ch == u'\n' || ch == u'\r'
        ? 1
        : 0;
}

// Cleans the text the same way AppendClean does, so a document and the streaming path print the
// same characters.
QString BlockText(const QTextBlock& block)
{
    QString strText;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().hasProperty(RtfTextProperty::ListLabel))
            strText += fragment.text();
    }
    strText.replace(QChar::LineSeparator, QChar(u'\n'));
    strText.remove(QChar(0x00AD));
    strText.remove(QChar::ObjectReplacementCharacter);
    return strText;
}

// Declared ahead because tables call back into CollectText for their cells, and cells may hold
// further tables.
void CollectText(QTextFrame::iterator it, QStringList& lines);

void CollectTable(const QTextTable& table, QStringList& lines)
{
    // Each row is one entry of lines. A cell with several paragraphs joins them with LF, so a
    // single row can still span several printed lines.
    for (int r = 0; r < table.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            // A merged cell counts once, where it starts.
            if (cell.row() != r || cell.column() != c)
                continue;
            QStringList cellLines;
            CollectText(cell.begin(), cellLines);
            cells.append(cellLines.join(u'\n'));
        }
        lines.append(cells.join(u'\t'));
    }
}

void CollectText(QTextFrame::iterator it, QStringList& lines)
{
    for (; !it.atEnd(); ++it) {
        // Tables go to CollectTable; any other frame is walked like the body around it.
        if (const QTextFrame* pFrame = it.currentFrame()) {
            if (const auto* pTable = qobject_cast<const QTextTable*>(pFrame))
                CollectTable(*pTable, lines);
            else
                CollectText(pFrame->begin(), lines);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Blocks carrying the builder's filler property print nothing and take no line.
        if (block.blockFormat().hasProperty(CRtfDocumentBuilder::FillerBlockProperty))
            continue;
        lines.append(BlockText(block));
    }
}

} // namespace

// Writes top-level blocks straight into m_strOut with one StartLine each, so no list of all lines
// is built for the body.
void CRtfPlainText::AddDocument(const QTextDocument& document)
{
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* pFrame = it.currentFrame()) {
            if (const auto* pTable = qobject_cast<const QTextTable*>(pFrame)) {
                AddTable(*pTable);
            } else {
                QStringList lines;
                CollectText(pFrame->begin(), lines);
                for (const QString& strLine : std::as_const(lines)) {
                    StartLine();
                    m_strOut += strLine;
                }
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (block.blockFormat().hasProperty(CRtfDocumentBuilder::FillerBlockProperty))
            continue;
        StartLine();
        m_strOut += BlockText(block);
    }
    // Closes the line, so text streamed after a document starts on a new line.
    m_bLineOpen = false;
}

void CRtfPlainText::AddTable(const QTextTable& table)
{
    // Closes the open paragraph, so AddText after the table starts a new line rather than
    // continuing the last row.
    EndParagraph();
    QStringList lines;
    CollectTable(table, lines);
    for (const QString& strLine : std::as_const(lines)) {
        StartLine();
        m_strOut += strLine;
    }
}

// LF goes before every line but the first, so the output has no leading or trailing LF: lines "a"
// and "b" give "a\nb".
void CRtfPlainText::StartLine()
{
    if (!m_bFirstLine)
        m_strOut += u'\n';
    m_bFirstLine = false;
}

void CRtfPlainText::AppendClean(QStringView text)
{
    for (const QChar ch : text) {
        if (ch == QChar::LineSeparator)
            m_strOut += u'\n';
        else if (ch != QChar(0x00AD) && ch != QChar::ObjectReplacementCharacter)
            m_strOut += ch;
    }
}

// The first piece of a paragraph opens a line; later pieces continue it. For "ab\r\ncd": "ab" is
// appended, StartLine runs, i jumps to 4, and "cd" follows on the new line.
void CRtfPlainText::AddText(QStringView text)
{
    if (!m_bLineOpen) {
        StartLine();
        m_bLineOpen = true;
    }
    qsizetype nStart = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype nBreak = BlockBreakAt(text, i);
        if (nBreak == 0) {
            ++i;
            continue;
        }
        AppendClean(text.sliced(nStart, i - nStart));
        StartLine();
        i += nBreak;
        nStart = i;
    }
    // The rest after the last break, possibly empty, stays on the open line for the next piece.
    AppendClean(text.sliced(nStart));
}

void CRtfPlainText::AddBreaksOf(QStringView text)
{
    if (!m_bLineOpen) {
        StartLine();
        m_bLineOpen = true;
    }
    // Only the breaks are counted. Other characters advance by one; CR LF advances by two, giving
    // a single new line.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype nBreak = BlockBreakAt(text, i);
        if (nBreak > 0)
            StartLine();
        i += std::max<qsizetype>(nBreak, 1);
    }
}

// Writes nothing itself: a paragraph that never calls AddText or AddBreaksOf leaves no line at
// all.
void CRtfPlainText::EndParagraph()
{
    m_bLineOpen = false;
}
