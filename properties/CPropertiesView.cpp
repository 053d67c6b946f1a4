#include "properties/CPropertiesView.h"

using namespace Qt::StringLiterals;

CPropertiesView::CPropertiesView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
{
    setObjectName(u"CPropertiesView"_s);
    setFocusPolicy(Qt::StrongFocus);
}

bool CPropertiesView::ShowEntry(const QString& strEntryId)
{
    m_strEntryId = strEntryId;
    return true;
}
