#include "frames/CPaneTabIcons.h"

#include <QChildEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QTabBar>

CPaneTabIcons::CPaneTabIcons(QMainWindow* pWindow)
    : QObject(pWindow)
    , m_pWindow(pWindow)
{
    setObjectName(QStringLiteral("PaneTabIcons"));
    pWindow->installEventFilter(this);
    for (QTabBar* pTabBar : pWindow->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        Watch(pTabBar);
}

void CPaneTabIcons::Update()
{
    for (QTabBar* pTabBar : m_pWindow->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        UpdateTabBar(pTabBar);
}

void CPaneTabIcons::Watch(QTabBar* pTabBar)
{
    pTabBar->removeEventFilter(this);
    pTabBar->installEventFilter(this);
}

void CPaneTabIcons::UpdateTabBar(QTabBar* pTabBar)
{
    const QList<QDockWidget*> panes = m_pWindow->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < pTabBar->count(); ++i) {
        // The window keeps the pane's address as the tab's data; the title is the fallback, should a
        // later Qt keep something else there.
        const quintptr nPane = pTabBar->tabData(i).value<quintptr>();
        QDockWidget* pFound = nullptr;
        for (QDockWidget* pPane : panes) {
            if (reinterpret_cast<quintptr>(pPane) == nPane) {
                pFound = pPane;
                break;
            }
            if (!pFound && pPane->windowTitle() == pTabBar->tabText(i))
                pFound = pPane;
        }
        if (!pFound)
            continue;
        const QIcon icon = pFound->windowIcon();
        // Setting an icon lays the tab bar out again; only a tab that lacks its icon gets one.
        if (pTabBar->tabIcon(i).cacheKey() != icon.cacheKey())
            pTabBar->setTabIcon(i, icon);
    }
}

bool CPaneTabIcons::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pWindow) {
        if (pEvent->type() == QEvent::ChildAdded || pEvent->type() == QEvent::ChildPolished) {
            if (auto* pTabBar = qobject_cast<QTabBar*>(static_cast<QChildEvent*>(pEvent)->child()))
                Watch(pTabBar);
        }
        return false;
    }
    // A tab bar is refilled while the window lays itself out; it is painted only afterwards.
    if (pEvent->type() == QEvent::Paint || pEvent->type() == QEvent::Show || pEvent->type() == QEvent::Polish) {
        if (auto* pTabBar = qobject_cast<QTabBar*>(pWatched))
            UpdateTabBar(pTabBar);
    }
    return false;
}
