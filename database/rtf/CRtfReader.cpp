#include "database/rtf/CRtfReader.h"

#include "database/rtf/CRtfDocumentBuilder.h"
#include "database/rtf/CRtfMemoryGuard.h"
#include "database/rtf/CRtfParser.h"
#include "database/rtf/CRtfPlainText.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <new>

namespace {

// RTF or plain text, as RichEdit tells them apart, into the parser.
void Parse(CRtfParser& parser, const QByteArray& baRtf)
{
    if (CRtfReader::IsRtf(baRtf)) {
        QByteArrayView data(baRtf);
        if (data.startsWith("\xEF\xBB\xBF"))
            data = data.sliced(3);
        parser.ParseRtf(data);
    } else {
        parser.ParsePlainText(baRtf);
    }
}

} // namespace

void CRtfReader::FailAfterParagraphsForTest(qint64 nParagraphs)
{
    CRtfMemoryGuard::FailAfterParagraphs(nParagraphs);
}

bool CRtfReader::IsRtf(const QByteArray& baData)
{
    QByteArrayView data(baData);
    // A UTF-8 byte order mark in front of the RTF comes from editors that saved the file as text.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    return data.startsWith("{\\rtf") || data.startsWith("{\\urtf");
}

void CRtfReader::Read(const QByteArray& baRtf, QTextDocument* pDocument)
{
    if (!pDocument)
        return;
    const bool bUndo = pDocument->isUndoRedoEnabled();
    // Undo records for a document that is only read would double the memory and the time.
    pDocument->setUndoRedoEnabled(false);
    pDocument->clear();

    QTextCursor batch(pDocument);
    batch.beginEditBlock();
    try {
        CRtfParser parser(pDocument);
        Parse(parser, baRtf);
    } catch (const std::bad_alloc&) {
        // The builder stops between two paragraphs, so the document is whole: what it holds goes first,
        // then the edit ends, over an empty document.
        pDocument->clear();
        batch.endEditBlock();
        pDocument->setUndoRedoEnabled(bUndo);
        pDocument->setModified(false);
        throw;
    }
    batch.endEditBlock();

    pDocument->setUndoRedoEnabled(bUndo);
    pDocument->setModified(false);
}

bool CRtfReader::ReadParagraphs(const QByteArray& baRtf, std::vector<SRtfParagraph>& vecParagraphs)
{
    vecParagraphs.clear();
    try {
        CRtfParser parser(&vecParagraphs);
        Parse(parser, baRtf);
    } catch (const CRtfDocumentBuilder::SNotPlain&) {
        vecParagraphs.clear();
        return false;
    }
    // Characters that a document turns into block or frame boundaries, or objects.
    for (const SRtfParagraph& paragraph : vecParagraphs) {
        for (const SRtfRun& run : paragraph.vecRuns) {
            for (const QChar ch : run.strText) {
                const char16_t c = ch.unicode();
                if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter
                    || c == 0xFDD0 || c == 0xFDD1) {
                    vecParagraphs.clear();
                    return false;
                }
            }
        }
    }
    // A document is never without a block.
    if (vecParagraphs.empty())
        vecParagraphs.emplace_back();
    return true;
}

QTextDocument* CRtfReader::CreateDocument(const QByteArray& baRtf, QObject* pParent)
{
    auto* pDocument = new QTextDocument(pParent);
    Read(baRtf, pDocument);
    return pDocument;
}

QString CRtfReader::PlainText(const QTextDocument& document)
{
    QString strText;
    CRtfPlainText(strText).AddDocument(document);
    return strText;
}

QString CRtfReader::PlainText(const QByteArray& baRtf, bool* pbComplete)
{
    // Straight from the parser: a document of every paragraph would cost a hundred bytes and more for
    // each of them, where the text costs its characters.
    QString strText;
    try {
        CRtfPlainText text(strText);
        CRtfParser parser(&text);
        Parse(parser, baRtf);
    } catch (const std::bad_alloc&) {
        strText = QString();
        if (pbComplete)
            *pbComplete = false;
        return strText;
    }
    if (pbComplete)
        *pbComplete = true;
    return strText;
}

QString CRtfReader::Html(const QTextDocument& document)
{
    QString strHtml = document.toHtml();
    static const QRegularExpression s_reImage(QStringLiteral("src=\"(rtf-image:[0-9]+)\""));
    QString strOut;
    strOut.reserve(strHtml.size());
    qsizetype nLast = 0;
    QRegularExpressionMatchIterator matches = s_reImage.globalMatch(strHtml);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        strOut += QStringView(strHtml).mid(nLast, match.capturedStart() - nLast);
        const QImage image = document.resource(QTextDocument::ImageResource, QUrl(match.captured(1))).value<QImage>();
        QByteArray baPng;
        QBuffer buffer(&baPng);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        strOut += QLatin1String("src=\"data:image/png;base64,") + QLatin1String(baPng.toBase64()) + u'"';
        nLast = match.capturedEnd();
    }
    strOut += QStringView(strHtml).mid(nLast);
    return strOut;
}

QString CRtfReader::Html(const QByteArray& baRtf, bool* pbComplete)
{
    if (pbComplete)
        *pbComplete = false;
    QTextDocument document;
    try {
        Read(baRtf, &document);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (pbComplete)
        *pbComplete = true;
    return Html(document);
}
