#pragma once

#include "frames/customize/IMenuPersonalization.h"
#include "resources/CMenuResources.h"

#include <QList>
#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>

class CCommandRouter;
class QAction;

class QMenu;
class QWidget;

// Builds the menus of the menu resources from the router's actions, fills in the recent-file list and
// the window list when a menu opens, and keeps rarely-used commands out of sight (personalized menus)
// until the menu is expanded or the command has been used.
class CMenuBuilder : public QObject, public IMenuPersonalization
{
    Q_OBJECT

public:
    CMenuBuilder(CCommandRouter* pRouter, QWidget* pOwner);

    // The top-level popups of a menu resource, or the items of a popup resource as one menu.
    QList<QMenu*> BuildMenuBar(int nMenuId);
    QMenu* BuildPopup(int nMenuId);

    void SetRecentFiles(std::function<QStringList()> recentFiles) { m_recentFiles = std::move(recentFiles); }
    void SetMdiArea(QMdiArea* pArea) { m_pMdiArea = pArea; }

    // Commands of the personalized menus that were used, so they show from now on (saved with the bars).
    QSet<int> UsedCommands() const override { return m_used; }
    void SetUsedCommands(const QSet<int>& used) override { m_used = used; }
    void SetPersonalized(bool bOn) override { m_bPersonalized = bOn; }
    bool IsPersonalized() const { return m_bPersonalized; }
    void SetExpandOnHover(bool bOn) override { m_bExpandOnHover = bOn; }
    void SetMenuChanges(const QHash<QString, CCommandBarsState::CMenuChange>& changes) override
    {
        m_menuChanges = changes;
    }
    QMenu* TopLevelMenu(int nMenuId, const QString& strTitle) const override;
    // How long the mouse rests on the chevron before the menu expands by itself.
    static constexpr int HoverDelay = 600;
    bool IsExpanded() const { return m_bExpanded; }
    void SetExpanded(bool bExpanded) { m_bExpanded = bExpanded; }

    // Fills a menu's dynamic parts and hides what the personalized menus hide (also for tests).
    void PrepareMenu(QMenu* pMenu) override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Shows the hidden entries of the open menu without closing it.
    void ExpandInPlace(QMenu* pMenu, bool bByKey);
    QMenu* CreateMenu(const QString& strTitle, const QList<CMenuResources::CItem>& items, QWidget* pParent);
    void FillRecentFiles(QMenu* pMenu, QAction* pAnchor);
    void FillWindowList(QMenu* pMenu, QAction* pAnchor);
    void OnExecuted(int nId);

    CCommandRouter* m_pRouter;
    QWidget* m_pOwner;
    QPointer<QMdiArea> m_pMdiArea;
    std::function<QStringList()> m_recentFiles;
    QSet<int> m_rarelyUsed;
    QSet<int> m_used;
    bool m_bExpanded = false;
    bool m_bPersonalized = true;
    bool m_bExpandOnHover = true;
    QHash<QString, CCommandBarsState::CMenuChange> m_menuChanges;
    // The top-level menus, which the reader's changes apply to, and what the last preparation added.
    QSet<QMenu*> m_topLevel;
    QHash<int, QList<QPointer<QMenu>>> m_menuBars;
    QHash<QMenu*, QList<QAction*>> m_added;
    QTimer m_hoverTimer;
    QPointer<QMenu> m_pHoverMenu;
};
