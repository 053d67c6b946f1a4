#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QTextBlock>

#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextDocument;

// Lays a card's text out page by page inside the print margins and draws the pages: the text alone,
// no header, footer or page number. Works on a copy of the document, so the view's text and layout
// stay as they are.
class CCardPrinter
{
public:
    // margins: left, top, right, bottom in twips from the paper's edges. Throws std::bad_alloc, before
    // copying anything, for a document whose copy and layout would not fit in the memory left.
    CCardPrinter(const QTextDocument& source, const QList<qint32>& margins);
    ~CCardPrinter();
    CCardPrinter(const CCardPrinter&) = delete;
    CCardPrinter& operator=(const CCardPrinter&) = delete;

    // Lays the text out for paper of this size (device pixels) on this device and returns the number
    // of pages. Margins that leave no room for text are replaced by the default margins.
    int Layout(QPaintDevice* pDevice, const QSize& paperPixels);
    // The same for the whole paper of a paged device; the device is switched to drawing on the whole
    // paper, so that the margins are the only ones.
    int Layout(QPagedPaintDevice* pDevice);

    int PageCount() const { return m_nPages; }
    // The area the text is laid out in, in device pixels from the paper's top-left corner.
    QRect TextRect() const { return m_rcText; }
    const QList<qint32>& Margins() const { return m_margins; }

    // Draws page nPage (counted from 1) with the painter's origin at the paper's top-left corner.
    // bFrame adds the dotted frame along the margins that the preview shows.
    void PaintPage(QPainter& painter, int nPage, bool bFrame) const;
    // Prints the pages nFrom to nTo (counted from 1; 0 for the first or the last), one paper each,
    // after Layout on that device. False when the device could not be painted on.
    bool Print(QPagedPaintDevice* pDevice, int nFrom = 0, int nTo = 0, bool bFrame = false);

private:
    // A paragraph that goes on from one page to the next: the origin its lines are placed from and the
    // area they cover, in the document.
    struct CSplitBlock
    {
        QTextBlock block;
        QPointF ptOrigin;
        QRectF rcBlock;
    };

    void FindSplitBlocks();
    // Draws the lines of a split paragraph that begin on the page [dTop, dBottom) of the document.
    static void DrawLinesOnPage(QPainter& painter, const CSplitBlock& split, qreal dTop, qreal dBottom);

    std::unique_ptr<QTextDocument> m_pDocument;
    QList<qint32> m_margins;
    QRect m_rcText;
    int m_nPages = 0;
    QList<CSplitBlock> m_splitBlocks;
};
