#include "views/CAttachmentsView.h"

using namespace Qt::StringLiterals;

CAttachmentsView::CAttachmentsView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
{
    setObjectName(u"CAttachmentsView"_s);
    setFocusPolicy(Qt::StrongFocus);
}

bool CAttachmentsView::ShowEntry(const QString& strEntryId)
{
    m_strEntryId = strEntryId;
    return true;
}
