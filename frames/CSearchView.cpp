/*
 * Sets up the still empty search pane view with its object name and keyboard focus.
 */
#include "frames/CSearchView.h"

using namespace Qt::StringLiterals;

CSearchView::CSearchView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
{
    setObjectName(u"CSearchView"_s);
    setFocusPolicy(Qt::StrongFocus);
}
