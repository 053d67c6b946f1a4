#include "frames/customize/CCommandBars.h"

#include "app/core/CSettings.h"
#include "frames/base/CCommandRouter.h"
#include "frames/customize/IMenuPersonalization.h"
#include "resources/CImages.h"
#include "resources/CMenuResources.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;
using CButton = CCommandBarsState::CButton;
using CToolbarState = CCommandBarsState::CToolbar;

namespace {

// Bumped when the docking places of an older program version no longer fit.
constexpr int LayoutVersion = 2;
// Icon edge in pixels for the normal size; LargeIcons applies when the large-icons option is set.
constexpr int SmallIcons = 16;
// Marks the stand-in of a command on a button the reader named.
const char* const CaptionProxy = "captionProxy";
// Marks a menu of the reader's own, made anew with each build of its bar.
const char* const OwnMenu = "ownMenu";
constexpr int IDR_DATABASE = 129;
constexpr int IDS_NEW_MENU = 9162;
constexpr int LargeIcons = 32;

// A built-in toolbar: its object name, the toolbar resource that lists its buttons, and the string
// id of its title.
struct CBuiltIn
{
    const char16_t* pszName;
    int nResource;
    int nTitle;
};
// This order is the order of the built-in bars in the state and in the frame.
constexpr CBuiltIn BuiltIns[] = {{u"Standard", 128, 103}, {u"Ansicht", 142, 130}};

// Whether a top-level menu of either menu bar has the command among its own entries (not in a submenu).
bool InResourceMenu(const QString& strMenu, int nId)
{
    // Both menu resources are searched, and a match in either one counts.
    for (int nMenuId : {128, IDR_DATABASE}) {
        for (const auto& popup : CMenuResources::Menu(nMenuId)) {
            // Titles are compared without their '&' mnemonics. Example: a resource title "&Edit"
            // matches "Edit".
            if (QString(popup.strText).remove(u'&') != strMenu)
                continue;
            for (const auto& item : popup.items) {
                if (item.kind == CMenuResources::CItem::EKind::Command && item.nId == nId)
                    return true;
            }
        }
    }
    return false;
}

Qt::ToolButtonStyle ButtonStyle(CCommandBarsState::EStyle style)
{
    switch (style) {
    case CCommandBarsState::EStyle::TextOnly:
        return Qt::ToolButtonTextOnly;
    case CCommandBarsState::EStyle::ImageAndText:
        return Qt::ToolButtonTextBesideIcon;
    case CCommandBarsState::EStyle::Default:
        break;
    }
    // EStyle::Default, like any other value not listed, gives an icon-only button.
    return Qt::ToolButtonIconOnly;
}

} // namespace

CCommandBars::CCommandBars(QMainWindow* pFrame, CCommandRouter* pRouter, IMenuPersonalization* pMenus)
    : QObject(pFrame)
    , m_pFrame(pFrame)
    , m_pRouter(pRouter)
    , m_pMenus(pMenus)
{
    setObjectName(u"CommandBars"_s);
}

QAction* CCommandBars::Action(int nId) const
{
    return m_pRouter->Action(nId);
}

QMenuBar* CCommandBars::MenuBar() const
{
    return m_pFrame->menuBar();
}

bool CCommandBars::AddToMenu(const QString& strMenu, int nId, int nBefore)
{
    // Fails for an empty menu name, an unknown command, a command placed before itself, or an
    // anchor the router does not know.
    if (strMenu.isEmpty() || !m_pRouter->Action(nId) || nBefore == nId || (nBefore && !m_pRouter->Action(nBefore)))
        return false;
    // operator[] creates an empty change record for a menu that had none.
    CCommandBarsState::CMenuChange& change = m_state.menus[strMenu];
    // An anchored add is a move; MoveInMenu checks the arguments again.
    if (nBefore)
        return MoveInMenu(strMenu, nId, nBefore);
    change.before.remove(nId);
    // Adding a command the reader had removed only cancels that removal. Otherwise it is appended
    // to added, and adding it a second time fails.
    if (change.removed.removeAll(nId) == 0) {
        if (change.added.contains(nId))
            return false;
        change.added.append(nId);
    }
    ApplyMenus();
    return true;
}

bool CCommandBars::MoveInMenu(const QString& strMenu, int nId, int nBefore)
{
    if (strMenu.isEmpty() || !m_pRouter->Action(nId) || nBefore == nId || (nBefore && !m_pRouter->Action(nBefore)))
        return false;
    CCommandBarsState::CMenuChange& change = m_state.menus[strMenu];
    // Fails when nothing would change: the command already sits before this anchor and is also
    // gone from its resource place, or has no resource place in this menu.
    if (change.added.contains(nId) && change.before.value(nId) == nBefore
        && (change.removed.contains(nId) || !InResourceMenu(strMenu, nId)))
        return false;
    // A command of the menu's own leaves its place; it shows where it is added.
    if (InResourceMenu(strMenu, nId) && !change.removed.contains(nId))
        change.removed.append(nId);
    if (!change.added.contains(nId))
        change.added.append(nId);
    // An anchor of 0 puts the command at the menu's end.
    if (nBefore)
        change.before.insert(nId, nBefore);
    else
        change.before.remove(nId);
    ApplyMenus();
    return true;
}

void CCommandBars::ReanchorInMenu(const QString& strMenu, int nFrom, int nTo)
{
    const auto it = m_state.menus.find(strMenu);
    // 0 is never an anchor, so no command can point to it.
    if (it == m_state.menus.end() || nFrom == 0)
        return;
    // Each command placed before nFrom moves to nTo. With nTo 0, or when nTo is the command
    // itself, the anchor is dropped and the command goes to the end. Example: with 5→7 and 6→7,
    // reanchoring 7 to 5 drops 5's anchor and makes 6→5.
    for (auto place = it->before.begin(); place != it->before.end();) {
        if (place.value() != nFrom)
            ++place;
        else if (nTo == 0 || nTo == place.key())
            place = it->before.erase(place);
        else
            (place++).value() = nTo;
    }
    ApplyMenus();
}

void CCommandBars::RefreshMenu(QMenu* pMenu)
{
    if (m_pMenus && pMenu)
        m_pMenus->PrepareMenu(pMenu);
}

bool CCommandBars::RemoveFromMenu(const QString& strMenu, int nId)
{
    if (strMenu.isEmpty() || !m_pRouter->Action(nId))
        return false;
    CCommandBarsState::CMenuChange& change = m_state.menus[strMenu];
    // A removal clears any anchor of the command, then undoes an earlier add. Only a command that
    // was not added is recorded as removed, and removing it twice fails.
    change.before.remove(nId);
    if (change.added.removeAll(nId) == 0) {
        if (change.removed.contains(nId))
            return false;
        change.removed.append(nId);
    }
    // A record with nothing added or removed is dropped, so HasMenuChanges turns false once every
    // change is undone.
    if (change.added.isEmpty() && change.removed.isEmpty())
        m_state.menus.remove(strMenu);
    ApplyMenus();
    return true;
}

void CCommandBars::ResetMenus()
{
    m_state.menus.clear();
    ApplyMenus();
    emit ToolbarsChanged();
}

bool CCommandBars::HasMenuChanges() const
{
    return !m_state.menus.isEmpty();
}

void CCommandBars::ApplyMenus()
{
    // The personalization object always receives the whole map, never a single change.
    if (m_pMenus)
        m_pMenus->SetMenuChanges(m_state.menus);
}

CToolbarState CCommandBars::ResourceToolbar(const QString& strName)
{
    // An unknown name gives an empty state with no name and no buttons.
    CToolbarState bar;
    for (const CBuiltIn& builtIn : BuiltIns) {
        if (strName != QStringView(builtIn.pszName))
            continue;
        bar.strName = strName;
        bar.strTitle = CStringTable::LoadString(builtIn.nTitle);
        bar.bBuiltIn = true;
        bool bGroup = false;
        for (int nId : CMenuResources::Toolbar(builtIn.nResource)) {
            // A 0 in the resource marks a group break. The next button begins a group unless it
            // would be the bar's first.
            if (nId == 0) {
                bGroup = !bar.buttons.isEmpty();
                continue;
            }
            // "Öffnen" shows its caption beside its picture.
            const auto style = nId == CommandId::ID_DB_OPEN ? EStyle::ImageAndText : EStyle::Default;
            bar.buttons.append(CButton {nId, style, bGroup, {}});
            // A break applies only to the one button that follows it.
            bGroup = false;
        }
    }
    return bar;
}

void CCommandBars::CreateBuiltInToolbars()
{
    for (const CBuiltIn& builtIn : BuiltIns) {
        const CToolbarState bar = ResourceToolbar(QString::fromUtf16(builtIn.pszName));
        m_state.toolbars.append(bar);
        // The built-in bars are docked at the top in the BuiltIns order.
        m_pFrame->addToolBar(Qt::TopToolBarArea, MakeToolbar(bar));
    }
}

QToolBar* CCommandBars::MakeToolbar(const CToolbarState& bar)
{
    // The state's name becomes the object name. StateOf finds the bar's state by it, and saveState
    // and restoreState place the bar by it.
    auto* pBar = new QToolBar(bar.strTitle, m_pFrame);
    pBar->setObjectName(bar.strName);
    pBar->setIconSize(QSize(SmallIcons, SmallIcons));
    m_bars.insert(bar.strName, pBar);
    // Rebuild looks the state up by name, so the state must already be in m_state.toolbars. Every
    // caller appends it or replaces m_state before calling.
    Rebuild(pBar);
    return pBar;
}

void CCommandBars::SetButtonMenu(int nId, QMenu* pMenu)
{
    // Stored by id even for a command that is on no bar yet. Any later Rebuild of a bar that holds
    // the command picks the menu up.
    m_buttonMenus.insert(nId, pMenu);
    for (QToolBar* pBar : Toolbars()) {
        if (Buttons(pBar).contains(nId))
            Rebuild(pBar);
    }
}

void CCommandBars::Rebuild(QToolBar* pBar)
{
    const CToolbarState* pState = StateOf(pBar);
    // A bar with no state, such as one already dropped from m_state, is left as it is.
    if (!pState)
        return;
    // Separators belong to the bar; the commands' actions are the router's and stay.
    for (QAction* pAction : pBar->actions()) {
        pBar->removeAction(pAction);
        if ((pAction->isSeparator() || pAction->property(CaptionProxy).toBool()) && pAction->parent() == pBar)
            delete pAction;
    }
    for (QMenu* pOld : pBar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        // Only menus of the reader's own are dropped. A built-in menu shown on a menu button is
        // the personalization object's.
        if (pOld->property(OwnMenu).toBool()) {
            pOld->setParent(nullptr);
            pOld->deleteLater();
        }
    }
    pBar->setWindowTitle(pState->strTitle);
    // The icon size is set on every rebuild, so ApplyOptions also carries a change of the
    // large-icons option.
    const int nIcon = m_state.options.bLargeIcons ? LargeIcons : SmallIcons;
    pBar->setIconSize(QSize(nIcon, nIcon));
    for (const CButton& button : pState->buttons) {
        QMenu* pDropDown = nullptr;
        QAction* pAction = button.IsMenu() ? MakeMenuAction(pBar, button, pDropDown) : m_pRouter->Action(button.nId);
        // A menu button whose built-in menu is missing, or a command the router lacks, is skipped.
        // Its entry stays in the state.
        if (!pAction)
            continue;
        if (pDropDown) {
            // A separator is never placed before the first action on a bar.
            if (button.bBeginGroup && !pBar->actions().isEmpty())
                pBar->addSeparator();
            pBar->addAction(pAction);
            if (auto* pButton = qobject_cast<QToolButton*>(pBar->widgetForAction(pAction))) {
                pButton->setObjectName(pAction->objectName());
                pButton->setToolButtonStyle(
                    ButtonStyle(button.style == EStyle::Default ? EStyle::TextOnly : button.style));
                pButton->installEventFilter(this);
                pButton->setMenu(pDropDown);
                // With InstantPopup, a click anywhere on the button opens the menu.
                pButton->setPopupMode(QToolButton::InstantPopup);
            }
            continue;
        }
        if (button.bBeginGroup && !pBar->actions().isEmpty())
            pBar->addSeparator();
        // A router action without a picture gets the command's icon once. The icon is then shared
        // with the menus.
        if (pAction->icon().isNull())
            pAction->setIcon(CImages::CommandIcon(button.nId));
        if (!button.strCaption.isEmpty()) {
            // A stand-in with the reader's name that follows the command's state and runs it; the
            // command's own action keeps its text for the menus and keys.
            auto* pProxy = new QAction(pBar);
            pProxy->setObjectName(pAction->objectName());
            pProxy->setData(button.nId);
            pProxy->setProperty(CaptionProxy, true);
            const QString strCaption = button.strCaption;
            // The lambda copies the caption and both pointers, so it does not depend on this
            // loop's variables.
            const auto follow = [pProxy, pAction, strCaption] {
                pProxy->setText(strCaption);
                pProxy->setIcon(pAction->icon());
                pProxy->setToolTip(QString(strCaption).remove(u'&'));
                pProxy->setStatusTip(pAction->statusTip());
                pProxy->setEnabled(pAction->isEnabled());
                pProxy->setCheckable(pAction->isCheckable());
                pProxy->setChecked(pAction->isChecked());
            };
            follow();
            connect(pAction, &QAction::changed, pProxy, follow);
            connect(pProxy, &QAction::triggered, pAction, [pAction] {
                // The command's own action runs the command; a checked state comes back from the router.
                pAction->trigger();
            });
            pAction = pProxy;
        }
        pBar->addAction(pAction);
        auto* pButton = qobject_cast<QToolButton*>(pBar->widgetForAction(pAction));
        if (!pButton)
            continue;
        pButton->setObjectName(CMenuResources::CommandName(button.nId));
        pButton->setToolButtonStyle(ButtonStyle(button.style));
        pButton->installEventFilter(this);
        // The split buttons: the button runs the command, its arrow offers the menu of the same id.
        if (QMenu* pMenu = m_buttonMenus.value(button.nId)) {
            pButton->setMenu(pMenu);
            pButton->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

// pMenu receives the menu for the button. Returns null, with pMenu null, when a built-in menu is
// missing.
QAction* CCommandBars::MakeMenuAction(QToolBar* pBar, const CButton& button, QMenu*& pMenu)
{
    QString strText = button.strCaption;
    if (button.kind == CCommandBarsState::EKind::BuiltInMenu) {
        // The menu itself, with its personalization and the reader's changes, not a copy of it.
        pMenu = m_pMenus ? m_pMenus->TopLevelMenu(IDR_DATABASE, button.strMenu) : nullptr;
        if (!pMenu)
            return nullptr;
        if (strText.isEmpty())
            strText = pMenu->title();
    } else {
        if (strText.isEmpty())
            strText = CStringTable::LoadString(IDS_NEW_MENU);
        // Parented to the bar and marked OwnMenu, so the next Rebuild of this bar deletes it.
        pMenu = new QMenu(strText, pBar);
        pMenu->setProperty(OwnMenu, true);
        // Ids the router does not know are left out of the menu; they stay in the button's items.
        for (int nId : button.items) {
            if (QAction* pCommand = m_pRouter->Action(nId)) {
                if (pCommand->icon().isNull())
                    pCommand->setIcon(CImages::CommandIcon(nId));
                pMenu->addAction(pCommand);
            }
        }
        // The commands' states are the router's to tell, as in the menu bar's menus.
        connect(pMenu, &QMenu::aboutToShow, pMenu, [this, pMenu] {
            for (QAction* pCommand : pMenu->actions())
                m_pRouter->Update(pCommand);
        });
    }
    pMenu->setObjectName(button.kind == CCommandBarsState::EKind::BuiltInMenu ? button.strMenu : u"NewMenu"_s);
    auto* pAction = new QAction(strText, pBar);
    pAction->setObjectName(u"MenuButton"_s + pMenu->objectName());
    // The tooltip filter reads the command id from the action's data, and 0 stands for no command.
    pAction->setData(0);
    pAction->setProperty(CaptionProxy, true);
    pAction->setToolTip(QString(strText).remove(u'&'));
    return pAction;
}

QList<QToolBar*> CCommandBars::Toolbars() const
{
    QList<QToolBar*> bars;
    // Bars come in state order. A state whose widget is missing is skipped.
    for (const CToolbarState& bar : m_state.toolbars) {
        if (QToolBar* pBar = m_bars.value(bar.strName))
            bars.append(pBar);
    }
    return bars;
}

QToolBar* CCommandBars::Toolbar(const QString& strName) const
{
    return m_bars.value(strName);
}

CToolbarState* CCommandBars::StateOf(const QToolBar* pBar)
{
    for (CToolbarState& bar : m_state.toolbars) {
        // A null bar never matches and gives null.
        if (pBar && bar.strName == pBar->objectName())
            return &bar;
    }
    return nullptr;
}

const CToolbarState* CCommandBars::StateOf(const QToolBar* pBar) const
{
    // The const overload reuses the non-const search and does not change the state.
    return const_cast<CCommandBars*>(this)->StateOf(pBar);
}

bool CCommandBars::IsBuiltIn(const QToolBar* pBar) const
{
    const CToolbarState* pState = StateOf(pBar);
    return pState && pState->bBuiltIn;
}

QToolBar* CCommandBars::NewToolbar(const QString& strTitle)
{
    // A title of only whitespace is refused, like an empty one.
    if (strTitle.trimmed().isEmpty())
        return nullptr;
    // Takes the first free number. Example: with Custom1 and Custom3 taken, the new bar is
    // Custom2.
    int nNumber = 1;
    while (m_bars.contains(u"Custom%1"_s.arg(nNumber)))
        ++nNumber;
    CToolbarState bar;
    bar.strName = u"Custom%1"_s.arg(nNumber);
    bar.strTitle = strTitle.trimmed();
    m_state.toolbars.append(bar);
    QToolBar* pBar = MakeToolbar(bar);
    m_pFrame->addToolBar(Qt::TopToolBarArea, pBar);
    pBar->show();
    emit ToolbarsChanged();
    return pBar;
}

bool CCommandBars::RenameToolbar(QToolBar* pBar, const QString& strTitle)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || strTitle.trimmed().isEmpty())
        return false;
    pState->strTitle = strTitle.trimmed();
    pBar->setWindowTitle(pState->strTitle);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::DeleteToolbar(QToolBar* pBar)
{
    CToolbarState* pState = StateOf(pBar);
    // Built-in bars cannot be deleted; ResetToolbar restores them instead.
    if (!pState || pState->bBuiltIn)
        return false;
    const QString strName = pState->strName;
    // The state goes before the widget, so StateOf no longer finds the bar.
    m_state.toolbars.removeIf([&strName](const CToolbarState& bar) { return bar.strName == strName; });
    m_bars.remove(strName);
    m_pFrame->removeToolBar(pBar);
    delete pBar;
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::ResetToolbar(QToolBar* pBar)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || !pState->bBuiltIn)
        return false;
    // A reset restores the resource buttons and keeps the visibility. The docking position is not
    // touched.
    const bool bVisible = pState->bVisible;
    *pState = ResourceToolbar(pState->strName);
    pState->bVisible = bVisible;
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

void CCommandBars::SetToolbarVisible(QToolBar* pBar, bool bVisible)
{
    if (CToolbarState* pState = StateOf(pBar)) {
        pState->bVisible = bVisible;
        pBar->setVisible(bVisible);
        emit ToolbarsChanged();
    }
}

QList<CButton> CCommandBars::ButtonStates(const QToolBar* pBar) const
{
    const CToolbarState* pState = StateOf(pBar);
    // An unknown bar has no buttons.
    return pState ? pState->buttons : QList<CButton>();
}

QList<int> CCommandBars::Buttons(const QToolBar* pBar) const
{
    QList<int> ids;
    for (const CButton& button : ButtonStates(pBar))
        ids.append(button.nId);
    return ids;
}

bool CCommandBars::InsertButton(QToolBar* pBar, int nIndex, int nId)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || !m_pRouter->Action(nId))
        return false;
    // An index out of range appends the button. Example: -1 or 99 on a bar with 4 buttons gives
    // index 4.
    if (nIndex < 0 || nIndex > pState->buttons.size())
        nIndex = int(pState->buttons.size());
    pState->buttons.insert(nIndex, CButton {nId, EStyle::Default, false, {}});
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::InsertMenuButton(QToolBar* pBar, int nIndex, const QString& strMenu)
{
    CToolbarState* pState = StateOf(pBar);
    // An empty name asks for a new menu of the reader's own. A named menu must exist as a
    // top-level menu of the database menu bar.
    if (!pState || (!strMenu.isEmpty() && (!m_pMenus || !m_pMenus->TopLevelMenu(IDR_DATABASE, strMenu))))
        return false;
    if (nIndex < 0 || nIndex > pState->buttons.size())
        nIndex = int(pState->buttons.size());
    CButton button;
    if (strMenu.isEmpty()) {
        button.kind = CCommandBarsState::EKind::NewMenu;
        // A new menu starts with the default caption, which names both the button and its menu.
        button.strCaption = CStringTable::LoadString(IDS_NEW_MENU);
    } else {
        button.kind = CCommandBarsState::EKind::BuiltInMenu;
        button.strMenu = strMenu;
    }
    pState->buttons.insert(nIndex, button);
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::AddToMenuButton(QToolBar* pBar, int nIndex, int nId)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || nIndex < 0 || nIndex >= pState->buttons.size() || !m_pRouter->Action(nId))
        return false;
    CButton& button = pState->buttons[nIndex];
    if (button.kind == CCommandBarsState::EKind::BuiltInMenu)
        return AddToMenu(button.strMenu, nId);
    // A command already in the reader's menu is refused.
    if (button.kind != CCommandBarsState::EKind::NewMenu || button.items.contains(nId))
        return false;
    button.items.append(nId);
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::RemoveFromMenuButton(QToolBar* pBar, int nIndex, int nId)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || nIndex < 0 || nIndex >= pState->buttons.size())
        return false;
    CButton& button = pState->buttons[nIndex];
    if (button.kind == CCommandBarsState::EKind::BuiltInMenu)
        return RemoveFromMenu(button.strMenu, nId);
    // removeOne returns false when the command is not in the menu, and the call then fails.
    if (button.kind != CCommandBarsState::EKind::NewMenu || !button.items.removeOne(nId))
        return false;
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::RemoveButton(QToolBar* pBar, int nIndex)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || nIndex < 0 || nIndex >= pState->buttons.size())
        return false;
    pState->buttons.removeAt(nIndex);
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::MoveButton(QToolBar* pFrom, int nFromIndex, QToolBar* pTo, int nToIndex)
{
    CToolbarState* pSource = StateOf(pFrom);
    CToolbarState* pTarget = StateOf(pTo);
    if (!pSource || !pTarget || nFromIndex < 0 || nFromIndex >= pSource->buttons.size())
        return false;
    const CButton button = pSource->buttons.takeAt(nFromIndex);
    // Positions on the same bar count as they were before the button left its place.
    if (pSource == pTarget && nToIndex > nFromIndex)
        --nToIndex;
    // A target out of range appends the button to the target bar.
    if (nToIndex < 0 || nToIndex > pTarget->buttons.size())
        nToIndex = int(pTarget->buttons.size());
    pTarget->buttons.insert(nToIndex, button);
    Rebuild(pFrom);
    // A move within one bar rebuilds it once.
    if (pTo != pFrom)
        Rebuild(pTo);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::SetButtonStyle(QToolBar* pBar, int nIndex, EStyle style)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || nIndex < 0 || nIndex >= pState->buttons.size())
        return false;
    pState->buttons[nIndex].style = style;
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::SetBeginGroup(QToolBar* pBar, int nIndex, bool bBegin)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || nIndex < 0 || nIndex >= pState->buttons.size())
        return false;
    pState->buttons[nIndex].bBeginGroup = bBegin;
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::SetButtonCaption(QToolBar* pBar, int nIndex, const QString& strCaption)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || nIndex < 0 || nIndex >= pState->buttons.size())
        return false;
    // An empty or whitespace-only caption clears the name, and the command's own text shows again.
    pState->buttons[nIndex].strCaption = strCaption.trimmed();
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

bool CCommandBars::ResetButton(QToolBar* pBar, int nIndex)
{
    CToolbarState* pState = StateOf(pBar);
    if (!pState || nIndex < 0 || nIndex >= pState->buttons.size())
        return false;
    CButton& button = pState->buttons[nIndex];
    // A menu button keeps its menu; a menu of the reader's also its name.
    CButton original = button;
    // The default style applies unless the resource gives this command its own style on a built-in
    // bar. Example: the open command returns to ImageAndText.
    original.style = EStyle::Default;
    // The reader's own menu keeps its caption and items. Other buttons lose their caption.
    if (button.kind != CCommandBarsState::EKind::NewMenu)
        original.strCaption.clear();
    if (pState->bBuiltIn) {
        for (const CButton& resource : ResourceToolbar(pState->strName).buttons) {
            if (resource.nId == button.nId)
                original.style = resource.style;
        }
    }
    button = original;
    Rebuild(pBar);
    emit ToolbarsChanged();
    return true;
}

QWidget* CCommandBars::ButtonWidget(const QToolBar* pBar, int nIndex) const
{
    // The bar holds one action per button, the command's or its stand-in, and separators between.
    int nButton = 0;
    for (QAction* pAction : pBar->actions()) {
        if (pAction->isSeparator())
            continue;
        // The count of non-separator actions is matched against the button index.
        if (nButton++ == nIndex)
            return pBar->widgetForAction(pAction);
    }
    return nullptr;
}

int CCommandBars::ButtonAt(const QToolBar* pBar, const QPoint& pos) const
{
    const int nCount = int(Buttons(pBar).size());
    for (int i = 0; i < nCount; ++i) {
        const QWidget* pButton = ButtonWidget(pBar, i);
        // Geometry is in the bar's coordinates, so pos must be too. -1 means no button is under
        // the point.
        if (pButton && pButton->geometry().contains(pos))
            return i;
    }
    return -1;
}

int CCommandBars::DropIndex(const QToolBar* pBar, const QPoint& pos) const
{
    // In front of the first button whose middle lies beyond the point, along the bar.
    const bool bVertical = pBar->orientation() == Qt::Vertical;
    const QList<int> ids = Buttons(pBar);
    for (int i = 0; i < ids.size(); ++i) {
        const QWidget* pButton = ButtonWidget(pBar, i);
        if (!pButton)
            continue;
        const QPoint center = pButton->geometry().center();
        if (bVertical ? pos.y() < center.y() : pos.x() < center.x())
            return i;
    }
    return int(ids.size());
}

QList<QKeySequence> CCommandBars::DefaultKeys(int nId)
{
    QList<QKeySequence> keys;
    // The defaults come from the accelerator resource. A command may have several keys or none.
    for (const auto& accel : CMenuResources::Accelerators(128)) {
        if (accel.nId == nId)
            keys.append(accel.key);
    }
    return keys;
}

QList<QKeySequence> CCommandBars::Keys(int nId) const
{
    const auto it = m_state.keys.constFind(nId);
    // A stored list overrides the defaults even when it is empty, which means the reader removed
    // every key.
    return it != m_state.keys.cend() ? it.value() : DefaultKeys(nId);
}

int CCommandBars::CommandForKey(const QKeySequence& key) const
{
    // An empty sequence belongs to no command.
    if (key.isEmpty())
        return 0;
    // The router's hash has no set order. AssignKey takes a key from the command CommandForKey
    // finds before giving it to another.
    for (auto it = m_pRouter->Actions().cbegin(); it != m_pRouter->Actions().cend(); ++it) {
        if (Keys(it.key()).contains(key))
            return it.key();
    }
    return 0;
}

void CCommandBars::SetKeys(int nId, const QList<QKeySequence>& keys)
{
    // Only what differs from the accelerator table is kept, so a later table change reaches the reader.
    if (keys == DefaultKeys(nId))
        m_state.keys.remove(nId);
    else
        m_state.keys.insert(nId, keys);
}

int CCommandBars::AssignKey(int nId, const QKeySequence& key)
{
    if (key.isEmpty() || !m_pRouter->Action(nId))
        return 0;
    const int nOwner = CommandForKey(key);
    // Returns the previous owner, or 0 when the key was free or nothing changed.
    if (nOwner == nId)
        return 0;
    if (nOwner != 0) {
        QList<QKeySequence> keys = Keys(nOwner);
        keys.removeAll(key);
        SetKeys(nOwner, keys);
    }
    // The new key goes after the command's existing keys. ToolTip shows only the first key.
    SetKeys(nId, Keys(nId) << key);
    ApplyKeys();
    emit KeysChanged();
    return nOwner;
}

bool CCommandBars::RemoveKey(int nId, const QKeySequence& key)
{
    QList<QKeySequence> keys = Keys(nId);
    // removeAll returns the count removed; 0 means the command did not have the key.
    if (!keys.removeAll(key))
        return false;
    SetKeys(nId, keys);
    ApplyKeys();
    emit KeysChanged();
    return true;
}

void CCommandBars::ResetKeys()
{
    m_state.keys.clear();
    ApplyKeys();
    emit KeysChanged();
}

void CCommandBars::ApplyKeys()
{
    // Every router action gets its full list, defaults included, so a reset also clears keys set
    // earlier.
    for (auto it = m_pRouter->Actions().cbegin(); it != m_pRouter->Actions().cend(); ++it)
        it.value()->setShortcuts(Keys(it.key()));
}

void CCommandBars::SetOptions(const CCommandBarsState::COptions& options)
{
    m_state.options = options;
    ApplyOptions();
}

void CCommandBars::ApplyOptions()
{
    if (m_pMenus) {
        m_pMenus->SetPersonalized(m_state.options.bRecentFirst);
        m_pMenus->SetExpandOnHover(m_state.options.bFullMenusAfterDelay);
    }
    // Every bar is rebuilt, since icon size and other options take effect in Rebuild.
    for (QToolBar* pBar : Toolbars())
        Rebuild(pBar);
}

void CCommandBars::ResetUsage()
{
    m_state.used.clear();
    // Both the stored list and the personalization's own record are cleared.
    if (m_pMenus)
        m_pMenus->SetUsedCommands({});
}

QString CCommandBars::ToolTip(int nId, const QAction* pShown) const
{
    // A named button's stand-in has the name as its tip.
    const QAction* pAction = pShown ? pShown : m_pRouter->Action(nId);
    // With screen tips off the tip is empty, and the filter hides any tip shown.
    if (!pAction || !m_state.options.bScreenTips)
        return {};
    QString strTip = pAction->toolTip();
    const QList<QKeySequence> keys = Keys(nId);
    if (m_state.options.bShortcutsInTips && !keys.isEmpty())
        strTip += u" ("_s + keys.first().toString(QKeySequence::NativeText) + u')';
    return strTip;
}

bool CCommandBars::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Events other than tooltips pass on to the button.
    if (pEvent->type() != QEvent::ToolTip)
        return false;
    auto* pButton = qobject_cast<QToolButton*>(pWatched);
    if (!pButton || !pButton->defaultAction())
        return false;
    const QString strTip = ToolTip(pButton->defaultAction()->data().toInt(), pButton->defaultAction());
    if (strTip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(pEvent)->globalPos(), strTip, pButton);
    // Consumes the event, so the button does not show its own tooltip as well.
    return true;
}

CCommandBarsState CCommandBars::CurrentState() const
{
    CCommandBarsState state = m_state;
    for (CToolbarState& bar : state.toolbars) {
        if (const QToolBar* pBar = m_bars.value(bar.strName))
            bar.bVisible = pBar->isVisibleTo(m_pFrame);
    }
    // restoreState refuses a layout saved under another LayoutVersion.
    state.layout = m_pFrame->saveState(LayoutVersion);
    state.bStatusBar = m_pFrame->statusBar()->isVisibleTo(m_pFrame);
    if (m_pMenus)
        state.used = m_pMenus->UsedCommands();
    return state;
}

void CCommandBars::Save()
{
    CSettings().SetCommandBars(CurrentState().Save());
}

void CCommandBars::Load()
{
    const QHash<int, QAction*>& actions = m_pRouter->Actions();
    // Command ids the router lacks are filtered out while the stored state loads.
    ApplyState(
        CCommandBarsState::Load(CSettings().GetCommandBars(), [&actions](int nId) { return actions.contains(nId); }));
}

void CCommandBars::ResetAll()
{
    CCommandBarsState state;
    // A fresh state takes the defaults of CCommandBarsState for keys, options and menu changes.
    // Its layout is empty, so the docking places stay as they are.
    for (const CBuiltIn& builtIn : BuiltIns)
        state.toolbars.append(ResourceToolbar(QString::fromUtf16(builtIn.pszName)));
    ApplyState(state);
}

void CCommandBars::ApplyState(const CCommandBarsState& loaded)
{
    // Built-in bars that the state lacks keep their resource layout; the reader's own bars come and go
    // with the state.
    QList<CToolbarState> bars;
    for (const CBuiltIn& builtIn : BuiltIns) {
        const QString strName = QString::fromUtf16(builtIn.pszName);
        const auto it = std::find_if(loaded.toolbars.cbegin(), loaded.toolbars.cend(),
                                     [&strName](const CToolbarState& bar) { return bar.strName == strName; });
        // Each built-in bar is taken from the loaded state if it has one, otherwise from its
        // resource. Built-in bars always come first, in BuiltIns order.
        CToolbarState bar = it != loaded.toolbars.cend() ? *it : ResourceToolbar(strName);
        bar.bBuiltIn = true;
        bars.append(bar);
    }
    for (const CToolbarState& bar : loaded.toolbars) {
        const bool bBuiltIn = std::any_of(std::begin(BuiltIns), std::end(BuiltIns),
                                          [&bar](const CBuiltIn& b) { return bar.strName == QStringView(b.pszName); });
        // Only bars named Custom… come in as the reader's own. Entries with any other name are
        // dropped.
        if (!bBuiltIn && bar.strName.startsWith(u"Custom"_s)) {
            CToolbarState own = bar;
            own.bBuiltIn = false;
            bars.append(own);
        }
    }
    // Widgets of bars missing from the new list are deleted while m_state still holds their old
    // states.
    for (const CToolbarState& bar : std::as_const(m_state.toolbars)) {
        const bool bKept = std::any_of(bars.cbegin(), bars.cend(),
                                       [&bar](const CToolbarState& other) { return other.strName == bar.strName; });
        if (!bKept) {
            if (QToolBar* pBar = m_bars.take(bar.strName)) {
                m_pFrame->removeToolBar(pBar);
                delete pBar;
            }
        }
    }

    m_state = loaded;
    // The bar list built above replaces the loaded one, so the order and the built-in flags are
    // this method's.
    m_state.toolbars = bars;
    // A menu button whose menu the program no longer has goes, as a button of a command that is gone.
    for (CToolbarState& bar : m_state.toolbars) {
        // Drops buttons whose built-in menu no longer exists.
        bar.buttons.removeIf([this](const CButton& button) {
            return button.kind == CCommandBarsState::EKind::BuiltInMenu
                && (!m_pMenus || !m_pMenus->TopLevelMenu(IDR_DATABASE, button.strMenu));
        });
    }
    for (const CToolbarState& bar : std::as_const(m_state.toolbars)) {
        QToolBar* pBar = m_bars.value(bar.strName);
        if (!pBar) {
            // Missing widgets are made after m_state is replaced, because MakeToolbar's Rebuild
            // needs StateOf to find the new state.
            pBar = MakeToolbar(bar);
            m_pFrame->addToolBar(Qt::TopToolBarArea, pBar);
        }
    }
    if (!m_state.layout.isEmpty())
        m_pFrame->restoreState(m_state.layout, LayoutVersion);
    for (const CToolbarState& bar : std::as_const(m_state.toolbars)) {
        QToolBar* pBar = m_bars.value(bar.strName);
        // Visibility is set after restoreState, so the state's flags take precedence over the
        // saved layout. Every bar has a widget by now.
        pBar->setVisible(bar.bVisible);
    }
    m_pFrame->statusBar()->setVisible(m_state.bStatusBar);
    if (m_pMenus)
        m_pMenus->SetUsedCommands(m_state.used);
    ApplyKeys();
    // ApplyOptions rebuilds every bar, including bars that existed before and have new buttons.
    ApplyOptions();
    // Menu changes are applied last, after the new map is in m_state.
    ApplyMenus();
    emit ToolbarsChanged();
    emit KeysChanged();
}
