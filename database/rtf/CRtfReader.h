#pragma once

#include "database/rtf/RtfParagraphs.h"
#include "database/rtf/RtfTextProperties.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QObject;
class QTextDocument;

// Reads the rich text of a card (RTF as the Windows rich-edit control writes it) into a QTextDocument.
//
// The reader never fails on its input: damaged or hostile input shows as much of its text as could be
// read, in bounded time, and bytes that are no RTF at all show as plain text, as in RichEdit. What it
// can run out of is memory: a card whose document would take more than the process can get ends with
// std::bad_alloc from Read and CreateDocument (the document is then left empty), and with an empty
// text from PlainText. Only Qt Gui is needed; pictures are decoded with QImage, so a QGuiApplication
// must exist.
class CRtfReader
{
public:
    // List labels written as text (see RtfTextProperty::ListLabel).
    static constexpr int ListLabelProperty = RtfTextProperty::ListLabel;

    // Replaces the whole content of pDocument (text, resources, undo history) with the RTF in baRtf.
    // The document is left unmodified, with undo and redo as they were; empty when std::bad_alloc ends
    // the reading.
    static void Read(const QByteArray& baRtf, QTextDocument* pDocument);

    // The paragraphs of a card that holds nothing but paragraphs of text, as Read would put them into a
    // document (see SRtfParagraph), for writers that need no document. False, with vecParagraphs empty,
    // for a card with a table, list or picture, or text that would make blocks of its own in a document:
    // read that one with Read. Throws std::bad_alloc as Read does.
    static bool ReadParagraphs(const QByteArray& baRtf, std::vector<SRtfParagraph>& vecParagraphs);

    // A new document owned by the caller (through pParent when given).
    static QTextDocument* CreateDocument(const QByteArray& baRtf, QObject* pParent = nullptr);

    // The text of a document as the command line prints it: paragraphs separated by LF, table cells by
    // TAB and rows by LF, line breaks as LF; list labels, pictures and soft hyphens print nothing.
    static QString PlainText(const QTextDocument& document);
    // The same text straight from the RTF, without a document, in memory about twice its length. Empty,
    // with *pbComplete false, when memory ran out.
    static QString PlainText(const QByteArray& baRtf, bool* pbComplete = nullptr);

    // The document as HTML, pictures included as data: URLs so that the HTML stands on its own.
    static QString Html(const QTextDocument& document);
    // Empty, with *pbComplete false, when memory ran out.
    static QString Html(const QByteArray& baRtf, bool* pbComplete = nullptr);

    // Whether RichEdit would read the bytes as RTF rather than as plain text.
    static bool IsRtf(const QByteArray& baData);

    // Tests: every reading runs out of memory after this many paragraphs; 0 ends that.
    static void FailAfterParagraphsForTest(qint64 nParagraphs);
};
