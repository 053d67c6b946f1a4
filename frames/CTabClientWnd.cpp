#include "frames/CTabClientWnd.h"

#include <QMdiSubWindow>
#include <QTabBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The least size of a new window: a left pane of its default width beside a main view.
constexpr QSize MinNewWindowSize(640, 480);

} // namespace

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

QMdiSubWindow* CTabClientWnd::AddWindow(QWidget* pWindow)
{
    // Sized before it joins: the register would otherwise give it the size its contents ask for, a
    // few hundred pixels at most, and place it at that size. Moving the window into its frame clears
    // the focus its contents asked for; it is given back, as the register does for a window it frames
    // itself.
    QWidget* pFocus = pWindow->focusWidget();
    auto* pSubWindow = new QMdiSubWindow(viewport());
    pSubWindow->setAttribute(Qt::WA_DeleteOnClose);
    pSubWindow->setWidget(pWindow);
    pSubWindow->resize(NewWindowSize());
    addSubWindow(pSubWindow);
    if (pFocus)
        pFocus->setFocus();
    // Where the others leave no place free for it, the register may put it partly outside; it comes
    // back in whole.
    if (isVisible()) {
        const QSize area = viewport()->size();
        const QRect rc = pSubWindow->geometry();
        pSubWindow->move(std::clamp(rc.x(), 0, std::max(area.width() - rc.width(), 0)),
                         std::clamp(rc.y(), 0, std::max(area.height() - rc.height(), 0)));
    }
    return pSubWindow;
}

QSize CTabClientWnd::NewWindowSize() const
{
    // A register not yet on the screen has no size to go by.
    if (!isVisible())
        return MinNewWindowSize;
    const QSize area = viewport()->size();
    return (area * 3 / 4).expandedTo(MinNewWindowSize).boundedTo(area);
}
