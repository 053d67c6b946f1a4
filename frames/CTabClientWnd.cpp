#include "frames/CTabClientWnd.h"

#include <QTabBar>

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
    if (bShow) {
        setTabPosition(QTabWidget::East);
        // Tabs as long as their titles, stacked from the top, not stretched along the whole edge.
        if (auto* pTabs = findChild<QTabBar*>())
            pTabs->setExpanding(false);
    }
}
