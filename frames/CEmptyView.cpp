/*
 * Paints a placeholder view: the whole area is filled with the base colour, and one left-aligned,
 * word-wrapped text from Text() is drawn over it in the text colour.
 */
#include "frames/CEmptyView.h"

#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "resources/CStringTable.h"

#include <QPainter>

using namespace Qt::StringLiterals;

CEmptyView::CEmptyView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
{
    setObjectName(u"CEmptyView"_s);
    // The whole area is painted below, so there is nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

// Without a document or database the view shows its own name; only a loaded database that has no
// root folder gets the message from the string table.
QString CEmptyView::Text() const
{
    const CReaderDoc* pDocument = GetDocument();
    const CCardDatabase* pDatabase = pDocument ? pDocument->GetCardDatabase() : nullptr;
    if (pDatabase && !pDatabase->m_pRootFolder)
        return CStringTable::LoadString(170);
    return u"CEmptyView"_s;
}

void CEmptyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    // The text keeps one average character width from the left and right edges and half of it from
    // the top; with a width of 8 the text area starts 8 in and 4 down.
    const int nMargin = fontMetrics().averageCharWidth();
    painter.drawText(rect().adjusted(nMargin, nMargin / 2, -nMargin, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text());
}
