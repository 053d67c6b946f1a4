#include "views/core/CCardPrinter.h"

#include "database/rtf/CRtfMemoryGuard.h"
#include "views/core/CPageMargins.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <cmath>
#include <new>

namespace {

// The copy of the document and its layout for the printer: the text twice over and a few hundred bytes
// for each paragraph's layout and lines. Qt's text layout does not survive its allocations failing, so
// a card that would not fit is refused before anything is made.
const QTextDocument& Affordable(const QTextDocument& source)
{
    const qint64 nNeeded = qint64(source.characterCount()) * 8 + qint64(source.blockCount()) * 600;
    const qint64 nAvailable = CRtfMemoryGuard::Available();
    if (nAvailable >= 0 && nNeeded > nAvailable / 2)
        throw std::bad_alloc();
    return source;
}

} // namespace

CCardPrinter::CCardPrinter(const QTextDocument& source, const QList<qint32>& margins)
    : m_pDocument(Affordable(source).clone())
    , m_margins(margins.size() == 4 ? margins : CPageMargins::Default())
{
    // The margins alone decide where the text starts; the screen's document margin has no place on paper.
    QTextFrameFormat root = m_pDocument->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    m_pDocument->rootFrame()->setFrameFormat(root);
    m_pDocument->setDocumentMargin(0);
}

CCardPrinter::~CCardPrinter() = default;

int CCardPrinter::Layout(QPaintDevice* pDevice, const QSize& paperPixels)
{
    const int nDpiX = pDevice->logicalDpiX();
    const int nDpiY = pDevice->logicalDpiY();
    auto textRect = [&](const QList<qint32>& margins) {
        return QRect(QPoint(CPageMargins::MulDiv(margins[CPageMargins::Left], nDpiX, 1440),
                            CPageMargins::MulDiv(margins[CPageMargins::Top], nDpiY, 1440)),
                     QPoint(paperPixels.width() - CPageMargins::MulDiv(margins[CPageMargins::Right], nDpiX, 1440),
                            paperPixels.height() - CPageMargins::MulDiv(margins[CPageMargins::Bottom], nDpiY, 1440)))
            .adjusted(0, 0, -1, -1);
    };
    m_rcText = textRect(m_margins);
    // Margins that meet or cross leave nowhere to put the text: the layout would never get past the
    // first line. Print inside the default margins instead.
    if (m_rcText.width() < 1 || m_rcText.height() < 1) {
        m_margins = CPageMargins::Default();
        m_rcText = textRect(m_margins);
    }

    m_pDocument->documentLayout()->setPaintDevice(pDevice);
    m_pDocument->setPageSize(QSizeF(m_rcText.size()));
    m_nPages = m_pDocument->pageCount();
    FindSplitBlocks();
    return m_nPages;
}

void CCardPrinter::FindSplitBlocks()
{
    // The layout breaks pages between whole lines, so a paragraph (in a table cell too) is only split
    // between two of its lines.
    m_splitBlocks.clear();
    const qreal dPage = m_pDocument->pageSize().height();
    const QAbstractTextDocumentLayout* pLayout = m_pDocument->documentLayout();
    for (QTextBlock block = m_pDocument->begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible() || !block.layout() || block.layout()->lineCount() == 0)
            continue;
        // The corner of the block's bounding rectangle is the origin of its layout, indents left out.
        const QPointF ptOrigin = pLayout->blockBoundingRect(block).topLeft();
        const QRectF rc = block.layout()->boundingRect().translated(ptOrigin);
        if (std::floor(rc.top() / dPage) < std::floor(rc.bottom() / dPage))
            m_splitBlocks.append({block, ptOrigin, rc});
    }
}

void CCardPrinter::DrawLinesOnPage(QPainter& painter, const CSplitBlock& split, qreal dTop, qreal dBottom)
{
    const QBrush background = split.block.blockFormat().background();
    if (background.style() != Qt::NoBrush) {
        painter.save();
        painter.setBrushOrigin(split.rcBlock.topLeft());
        painter.fillRect(split.rcBlock & QRectF(split.rcBlock.left(), dTop, split.rcBlock.width(), dBottom - dTop),
                         background);
        painter.restore();
    }
    const QTextLayout* pLayout = split.block.layout();
    for (int i = 0; i < pLayout->lineCount(); ++i) {
        const QTextLine line = pLayout->lineAt(i);
        const qreal dLineTop = split.ptOrigin.y() + line.y();
        if (dLineTop >= dTop && dLineTop < dBottom)
            line.draw(&painter, split.ptOrigin);
    }
}

int CCardPrinter::Layout(QPagedPaintDevice* pDevice)
{
    QPageLayout layout = pDevice->pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF());
    pDevice->setPageLayout(layout);
    const QRect rcPaper = pDevice->pageLayout().fullRectPixels(pDevice->logicalDpiX());
    return Layout(static_cast<QPaintDevice*>(pDevice), rcPaper.size());
}

void CCardPrinter::PaintPage(QPainter& painter, int nPage, bool bFrame) const
{
    if (nPage < 1 || nPage > m_nPages)
        return;
    const QSizeF pageSize = m_pDocument->pageSize();
    const QRectF rcPage(0, (nPage - 1) * pageSize.height(), pageSize.width(), pageSize.height());

    painter.save();
    painter.translate(m_rcText.topLeft());
    painter.setClipRect(QRectF(QPointF(), pageSize));
    painter.translate(0, -rcPage.top());
    QAbstractTextDocumentLayout::PaintContext context;
    // The layout also draws lines that only touch the page's edge: the first line of the next page and the
    // last of the one before. The painter's clip hides them, but a PDF would still carry their text.
    context.clip = rcPage.adjusted(0, 1, 0, -1);
    context.palette.setColor(QPalette::Text, Qt::black);
    // Of a paragraph that comes from the page before, the layout draws the line above the page as well,
    // again hidden by the clip alone. Such paragraphs are left out and their lines of this page drawn here.
    QList<const CSplitBlock*> fromBefore;
    for (const CSplitBlock& split : m_splitBlocks) {
        if (split.rcBlock.top() < rcPage.top() && split.rcBlock.bottom() > rcPage.top()) {
            fromBefore.append(&split);
            QTextBlock(split.block).setVisible(false);
        }
    }
    m_pDocument->documentLayout()->draw(&painter, context);
    painter.setPen(context.palette.color(QPalette::Text));
    for (const CSplitBlock* pSplit : std::as_const(fromBefore)) {
        QTextBlock(pSplit->block).setVisible(true);
        DrawLinesOnPage(painter, *pSplit, rcPage.top(), rcPage.bottom());
    }
    painter.restore();

    if (bFrame) {
        painter.save();
        QPen pen(painter.pen().color(), 0, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRect& rc = m_rcText;
        const QPoint corners[] = {rc.topLeft(), QPoint(rc.right() + 1, rc.top()),
                                  QPoint(rc.right() + 1, rc.bottom() + 1), QPoint(rc.left(), rc.bottom() + 1),
                                  rc.topLeft()};
        painter.drawPolyline(corners, int(std::size(corners)));
        painter.restore();
    }
}

bool CCardPrinter::Print(QPagedPaintDevice* pDevice, int nFrom, int nTo, bool bFrame)
{
    if (nFrom < 1)
        nFrom = 1;
    if (nTo < 1 || nTo > m_nPages)
        nTo = m_nPages;
    QPainter painter;
    if (!painter.begin(pDevice))
        return false;
    for (int nPage = nFrom; nPage <= nTo; ++nPage) {
        if (nPage > nFrom && !pDevice->newPage())
            return false;
        PaintPage(painter, nPage, bFrame);
    }
    return painter.end();
}
