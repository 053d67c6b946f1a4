#include "frames/CContentsView.h"

using namespace Qt::StringLiterals;

CContentsView::CContentsView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
{
    setObjectName(u"CContentsView"_s);
    setFocusPolicy(Qt::StrongFocus);
}
