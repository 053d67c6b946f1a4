#include "frames/CTabClientWnd.h"

using namespace Qt::StringLiterals;

CTabClientWnd::CTabClientWnd(QWidget* pParent)
    : QMdiArea(pParent)
{
    setObjectName(u"Register"_s);
    setDocumentMode(true);
    setTabsMovable(true);
    setTabPosition(QTabWidget::East);
    setTabShape(QTabWidget::Rounded);
    ShowTabs(true);
}

void CTabClientWnd::ShowTabs(bool bShow)
{
    setViewMode(bShow ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (bShow)
        setTabPosition(QTabWidget::East);
}
