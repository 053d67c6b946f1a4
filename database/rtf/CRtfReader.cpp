#include "database/rtf/CRtfReader.h"

#include "database/rtf/CRtfDocumentBuilder.h"
#include "database/rtf/CRtfParser.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

QString BlockText(const QTextBlock& block)
{
    QString strText;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().hasProperty(CRtfReader::ListLabelProperty))
            strText += fragment.text();
    }
    strText.replace(QChar::LineSeparator, QChar(u'\n'));
    strText.remove(QChar(0x00AD));
    strText.remove(QChar::ObjectReplacementCharacter);
    return strText;
}

void CollectText(QTextFrame::iterator it, QStringList& lines);

void CollectTable(const QTextTable& table, QStringList& lines)
{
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
        if (const QTextFrame* pFrame = it.currentFrame()) {
            if (const auto* pTable = qobject_cast<const QTextTable*>(pFrame))
                CollectTable(*pTable, lines);
            else
                CollectText(pFrame->begin(), lines);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (block.blockFormat().hasProperty(CRtfDocumentBuilder::FillerBlockProperty))
            continue;
        lines.append(BlockText(block));
    }
}

} // namespace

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
    {
        CRtfParser parser(pDocument);
        if (IsRtf(baRtf)) {
            QByteArrayView data(baRtf);
            if (data.startsWith("\xEF\xBB\xBF"))
                data = data.sliced(3);
            parser.ParseRtf(data);
        } else {
            parser.ParsePlainText(baRtf);
        }
    }
    batch.endEditBlock();

    pDocument->setUndoRedoEnabled(bUndo);
    pDocument->setModified(false);
}

QTextDocument* CRtfReader::CreateDocument(const QByteArray& baRtf, QObject* pParent)
{
    auto* pDocument = new QTextDocument(pParent);
    Read(baRtf, pDocument);
    return pDocument;
}

QString CRtfReader::PlainText(const QTextDocument& document)
{
    QStringList lines;
    CollectText(document.rootFrame()->begin(), lines);
    return lines.join(u'\n');
}

QString CRtfReader::PlainText(const QByteArray& baRtf)
{
    QTextDocument document;
    Read(baRtf, &document);
    return PlainText(document);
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

QString CRtfReader::Html(const QByteArray& baRtf)
{
    QTextDocument document;
    Read(baRtf, &document);
    return Html(document);
}
