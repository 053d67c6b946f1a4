#include "views/core/CCardPrinter.h"

#include "views/core/CPageMargins.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

CCardPrinter::CCardPrinter(const QTextDocument& source, const QList<qint32>& margins)
    : m_pDocument(source.clone())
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
    return m_nPages;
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
    m_pDocument->documentLayout()->draw(&painter, context);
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
