#include "frames/CMenuBuilder.h"

#include "frames/base/CCommandRouter.h"
#include "resources/CImages.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;
using EKind = CMenuResources::CItem::EKind;

namespace {

const char* const AnchorKind = "anchorKind";
const char* const DynamicItem = "dynamicItem";
const char* const HiddenCommand = "hiddenCommand";

} // namespace

CMenuBuilder::CMenuBuilder(CCommandRouter* pRouter, QWidget* pOwner)
    : QObject(pOwner)
    , m_pRouter(pRouter)
    , m_pOwner(pOwner)
{
    const QList<int> rarelyUsed = CMenuResources::RarelyUsedCommands();
    m_rarelyUsed = QSet<int>(rarelyUsed.begin(), rarelyUsed.end());
    connect(pRouter, &CCommandRouter::Executed, this, &CMenuBuilder::OnExecuted);
}

QList<QMenu*> CMenuBuilder::BuildMenuBar(int nMenuId)
{
    QList<QMenu*> menus;
    for (const auto& item : CMenuResources::Menu(nMenuId))
        menus.append(CreateMenu(item.strText, item.items, m_pOwner));
    return menus;
}

QMenu* CMenuBuilder::BuildPopup(int nMenuId)
{
    return CreateMenu(QString(), CMenuResources::Menu(nMenuId), m_pOwner);
}

QMenu* CMenuBuilder::CreateMenu(const QString& strTitle, const QList<CMenuResources::CItem>& items, QWidget* pParent)
{
    auto* pMenu = new QMenu(strTitle, pParent);
    pMenu->setObjectName(QString(strTitle).remove(u'&'));
    for (const auto& item : items) {
        switch (item.kind) {
        case EKind::Command:
            if (QAction* pAction = m_pRouter->Action(item.nId)) {
                if (pAction->icon().isNull())
                    pAction->setIcon(CImages::CommandIcon(item.nId));
                pMenu->addAction(pAction);
            }
            break;
        case EKind::Separator:
            pMenu->addSeparator();
            break;
        case EKind::Popup:
            pMenu->addMenu(CreateMenu(item.strText, item.items, pMenu));
            break;
        case EKind::RecentFiles:
        case EKind::WindowList: {
            // An invisible anchor; the items go in front of it whenever the menu opens.
            QAction* pAnchor = pMenu->addSeparator();
            pAnchor->setVisible(false);
            pAnchor->setProperty(AnchorKind, int(item.kind));
            break;
        }
        }
    }
    // The chevron that shows the hidden commands of the personalized menu.
    auto* pExpand = new QAction(u"\u2304"_s, pMenu);
    pExpand->setObjectName(u"ExpandMenu"_s);
    pExpand->setVisible(false);
    pMenu->addAction(pExpand);
    connect(pExpand, &QAction::triggered, this, [this, pMenu] {
        m_bExpanded = true;
        const QPoint pos = pMenu->pos();
        QTimer::singleShot(0, pMenu, [pMenu, pos] { pMenu->popup(pos); });
    });
    connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] { PrepareMenu(pMenu); });
    return pMenu;
}

void CMenuBuilder::PrepareMenu(QMenu* pMenu)
{
    // Undo the last opening: hidden commands go back to their places, dynamic items go.
    const QList<QAction*> existing = pMenu->actions();
    for (QAction* pAction : existing) {
        const QVariant hidden = pAction->property(HiddenCommand);
        if (hidden.isValid()) {
            if (QAction* pCommand = m_pRouter->Action(hidden.toInt()))
                pMenu->insertAction(pAction, pCommand);
        }
        if (pAction->property(DynamicItem).toBool())
            delete pAction;
    }

    bool bHidden = false;
    QAction* pExpand = nullptr;
    const QList<QAction*> actions = pMenu->actions();
    for (QAction* pAction : actions) {
        if (pAction->objectName() == u"ExpandMenu"_s) {
            pExpand = pAction;
            continue;
        }
        const QVariant anchor = pAction->property(AnchorKind);
        if (anchor.isValid()) {
            if (anchor.toInt() == int(EKind::RecentFiles))
                FillRecentFiles(pMenu, pAction);
            else
                FillWindowList(pMenu, pAction);
            continue;
        }
        if (pAction->isSeparator() || pAction->menu())
            continue;
        m_pRouter->Update(pAction);
        const int nId = pAction->data().toInt();
        if (m_rarelyUsed.contains(nId) && !m_used.contains(nId) && !m_bExpanded) {
            // Hidden only in this menu: the action is shared with other menus, toolbars and keys, and a
            // hidden action would lose its shortcut.
            auto* pPlaceholder = new QAction(pMenu);
            pPlaceholder->setProperty(DynamicItem, true);
            pPlaceholder->setProperty(HiddenCommand, nId);
            pPlaceholder->setVisible(false);
            pMenu->insertAction(pAction, pPlaceholder);
            pMenu->removeAction(pAction);
            bHidden = true;
        }
    }
    if (pExpand)
        pExpand->setVisible(bHidden);
}

void CMenuBuilder::FillRecentFiles(QMenu* pMenu, QAction* pAnchor)
{
    const QStringList files = m_recentFiles ? m_recentFiles() : QStringList();
    for (int i = 0; i < files.size(); ++i) {
        auto* pAction = new QAction(u"&%1 %2"_s.arg(i + 1).arg(QDir::toNativeSeparators(files.at(i))), pMenu);
        pAction->setProperty(DynamicItem, true);
        pAction->setObjectName(u"ID_FILE_MRU_FILE%1"_s.arg(i + 1));
        const int nId = CommandId::ID_FILE_MRU_FILE1 + i;
        connect(pAction, &QAction::triggered, m_pRouter, [this, nId] { m_pRouter->Execute(nId); });
        pMenu->insertAction(pAnchor, pAction);
    }
}

void CMenuBuilder::FillWindowList(QMenu* pMenu, QAction* pAnchor)
{
    if (!m_pMdiArea)
        return;
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* pWindow = windows.at(i);
        auto* pAction = new QAction(u"&%1 %2"_s.arg(i + 1).arg(pWindow->windowTitle()), pMenu);
        pAction->setProperty(DynamicItem, true);
        pAction->setCheckable(true);
        pAction->setChecked(pWindow == m_pMdiArea->currentSubWindow());
        QPointer<QMdiSubWindow> pTarget = pWindow;
        QPointer<QMdiArea> pArea = m_pMdiArea;
        connect(pAction, &QAction::triggered, this, [pTarget, pArea] {
            if (pTarget && pArea)
                pArea->setActiveSubWindow(pTarget);
        });
        pMenu->insertAction(pAnchor, pAction);
    }
}

void CMenuBuilder::OnExecuted(int nId)
{
    if (m_rarelyUsed.contains(nId))
        m_used.insert(nId);
    m_bExpanded = false;
}
