#include "frames/CMenuBuilder.h"

#include "database/jet/NativePath.h"
#include "frames/base/CCommandRouter.h"
#include "resources/CImages.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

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
    m_hoverTimer.setObjectName(u"ChevronHoverTimer"_s);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(HoverDelay);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] {
        // Only while the mouse still rests on the chevron of the open menu.
        QMenu* pMenu = m_pHoverMenu;
        if (!pMenu || !pMenu->isVisible())
            return;
        const QAction* pActive = pMenu->activeAction();
        if (pActive && pActive->objectName() == u"ExpandMenu"_s && pActive->isVisible())
            ExpandInPlace(pMenu, false);
    });
}

QList<QMenu*> CMenuBuilder::BuildMenuBar(int nMenuId)
{
    QList<QMenu*> menus;
    for (const auto& item : CMenuResources::Menu(nMenuId)) {
        QMenu* pMenu = CreateMenu(item.strText, item.items, m_pOwner);
        m_topLevel.insert(pMenu);
        connect(pMenu, &QObject::destroyed, this, [this, pMenu] {
            m_topLevel.remove(pMenu);
            m_added.remove(pMenu);
        });
        menus.append(pMenu);
        m_menuBars[nMenuId].append(pMenu);
    }
    return menus;
}

QMenu* CMenuBuilder::TopLevelMenu(int nMenuId, const QString& strTitle) const
{
    for (const QPointer<QMenu>& pMenu : m_menuBars.value(nMenuId)) {
        if (pMenu && pMenu->objectName() == strTitle)
            return pMenu;
    }
    return nullptr;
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
    // The chevron that shows the hidden commands of the personalized menu. Chosen with the mouse or the
    // keys, it expands the open menu in place (eventFilter); the menu never closes for it.
    auto* pExpand = new QAction(u"\u2304"_s, pMenu);
    pExpand->setObjectName(u"ExpandMenu"_s);
    pExpand->setVisible(false);
    pMenu->addAction(pExpand);
    pMenu->installEventFilter(this);
    // Triggered some other way (accessibility), the menu has closed already and opens again expanded.
    connect(pExpand, &QAction::triggered, this, [this, pMenu] {
        m_bExpanded = true;
        const QPoint pos = pMenu->pos();
        QTimer::singleShot(0, pMenu, [pMenu, pos] { pMenu->popup(pos); });
    });
    connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] { PrepareMenu(pMenu); });
    connect(pMenu, &QMenu::hovered, this, [this, pMenu, pExpand](QAction* pAction) {
        if (pAction != pExpand || !m_bExpandOnHover) {
            m_hoverTimer.stop();
            return;
        }
        m_pHoverMenu = pMenu;
        m_hoverTimer.start();
    });
    return pMenu;
}

bool CMenuBuilder::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A menu closes before it triggers the entry chosen in it; the chevron is taken before that.
    auto* pMenu = qobject_cast<QMenu*>(pWatched);
    if (!pMenu || !pMenu->isVisible())
        return false;
    QAction* pChevron = nullptr;
    bool bByKey = false;
    if (pEvent->type() == QEvent::MouseButtonRelease) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() == Qt::LeftButton)
            pChevron = pMenu->actionAt(pMouse->position().toPoint());
    } else if (pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Space || nKey == Qt::Key_Select) {
            pChevron = pMenu->activeAction();
            bByKey = true;
        }
    }
    if (!pChevron || pChevron->objectName() != u"ExpandMenu"_s || !pChevron->isVisible())
        return false;
    ExpandInPlace(pMenu, bByKey);
    return true;
}

void CMenuBuilder::ExpandInPlace(QMenu* pMenu, bool bByKey)
{
    // By their texts: the lists of files and windows are made anew with every preparation.
    QStringList shownBefore;
    for (const QAction* pAction : pMenu->actions()) {
        if (pAction->isVisible())
            shownBefore.append(pAction->text());
    }
    m_bExpanded = true;
    // The open menu takes its new size as its entries change; grown past the screen's foot, it moves up.
    PrepareMenu(pMenu);
    if (const QScreen* pScreen = pMenu->screen()) {
        const QRect rcScreen = pScreen->availableGeometry();
        QRect rc = pMenu->geometry();
        if (rc.bottom() > rcScreen.bottom())
            rc.moveBottom(rcScreen.bottom());
        rc.moveTop(std::max(rc.top(), rcScreen.top()));
        pMenu->move(rc.topLeft());
    }
    // With the mouse, the entry now under it is the one in front; from the keys, the reader goes on
    // from the first entry that came into sight.
    if (!bByKey) {
        if (QAction* pUnder = pMenu->actionAt(pMenu->mapFromGlobal(QCursor::pos())); pUnder && !pUnder->isSeparator())
            pMenu->setActiveAction(pUnder);
        return;
    }
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->isVisible() && !pAction->isSeparator() && !shownBefore.contains(pAction->text())) {
            pMenu->setActiveAction(pAction);
            return;
        }
    }
}

void CMenuBuilder::PrepareMenu(QMenu* pMenu)
{
    // Undo the last opening: hidden commands go back to their places, dynamic items and the reader's
    // additions go.
    for (QAction* pAdded : m_added.take(pMenu))
        pMenu->removeAction(pAdded);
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
    const CCommandBarsState::CMenuChange change =
        m_topLevel.contains(pMenu) ? m_menuChanges.value(pMenu->objectName()) : CCommandBarsState::CMenuChange();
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
        const bool bTakenOut = change.removed.contains(nId);
        if (bTakenOut || (m_bPersonalized && m_rarelyUsed.contains(nId) && !m_used.contains(nId) && !m_bExpanded)) {
            // Hidden only in this menu: the action is shared with other menus, toolbars and keys, and a
            // hidden action would lose its shortcut.
            auto* pPlaceholder = new QAction(pMenu);
            pPlaceholder->setProperty(DynamicItem, true);
            pPlaceholder->setProperty(HiddenCommand, nId);
            pPlaceholder->setVisible(false);
            pMenu->insertAction(pAction, pPlaceholder);
            pMenu->removeAction(pAction);
            bHidden = bHidden || !bTakenOut;
        }
    }
    // The reader's additions come at the end, in front of the chevron.
    QList<QAction*>& added = m_added[pMenu];
    for (int nId : change.added) {
        QAction* pCommand = m_pRouter->Action(nId);
        if (!pCommand || pMenu->actions().contains(pCommand))
            continue;
        if (pCommand->icon().isNull())
            pCommand->setIcon(CImages::CommandIcon(nId));
        pMenu->insertAction(pExpand, pCommand);
        m_pRouter->Update(pCommand);
        added.append(pCommand);
    }
    // Then each to its place, in front of the command named; one that stands in front of another added
    // command needs that one in its place first, hence the rounds.
    for (qsizetype nRound = 0; nRound < added.size(); ++nRound) {
        bool bMoved = false;
        for (QAction* pCommand : std::as_const(added)) {
            QAction* pBefore = m_pRouter->Action(change.before.value(pCommand->data().toInt()));
            const QList<QAction*> now = pMenu->actions();
            const qsizetype nAt = now.indexOf(pBefore);
            if (!pBefore || pBefore == pCommand || nAt < 0 || now.value(nAt - 1) == pCommand)
                continue;
            pMenu->removeAction(pCommand);
            pMenu->insertAction(pBefore, pCommand);
            bMoved = true;
        }
        if (!bMoved)
            break;
    }
    if (pExpand)
        pExpand->setVisible(bHidden);
}

void CMenuBuilder::FillRecentFiles(QMenu* pMenu, QAction* pAnchor)
{
    const QStringList files = m_recentFiles ? m_recentFiles() : QStringList();
    for (int i = 0; i < files.size(); ++i) {
        auto* pAction = new QAction(u"&%1 %2"_s.arg(i + 1).arg(NativePath::ForDisplay(files.at(i))), pMenu);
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
