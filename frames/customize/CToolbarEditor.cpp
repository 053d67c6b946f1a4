/*
 * Puts the window's toolbars and menus into customize mode for as long as this object lives. It
 * filters the events of the menu bar, its menus, every toolbar with its buttons, and the menus of
 * menu buttons, and attaches again on ToolbarsChanged. Filtered events replace normal use:
 * pressing a button starts an internal drag instead of running a command. Drops decode data in two
 * formats, made by CommandMime and MenuMime, into CCommandBars edits. Context menus edit single
 * buttons and entries. Changes that rebuild a bar run queued, after the event that is still being
 * handled.
 */
#include "frames/customize/CToolbarEditor.h"

#include "frames/base/CTextPrompt.h"
#include "frames/customize/CCommandBars.h"
#include "frames/customize/CCustomizeDlg.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using EStyle = CCommandBarsState::EStyle;

CToolbarEditor::CToolbarEditor(CCommandBars* pBars, QObject* pParent)
    : QObject(pParent)
    , m_pBars(pBars)
{
    setObjectName(u"ToolbarEditor"_s);
    // Attaching in the constructor starts customize mode as soon as the editor exists.
    Attach();
    // A rebuilt bar has new buttons; they get the filter too.
    connect(m_pBars, &CCommandBars::ToolbarsChanged, this, [this] {
        // Detach forgets everything, including m_pMenuBar, so Attach takes the menu bar again and
        // all new buttons get the filter.
        Detach();
        Attach();
    });
}

CToolbarEditor::~CToolbarEditor()
{
    Detach();
}

void CToolbarEditor::Attach()
{
    // The m_pMenuBar check keeps the menu bar from being attached twice.
    if (QMenuBar* pMenuBar = m_pBars->MenuBar(); pMenuBar && !m_pMenuBar) {
        m_pMenuBar = pMenuBar;
        pMenuBar->setAcceptDrops(true);
        pMenuBar->installEventFilter(this);
        // The menus of the bar as it is; the window keeps its menu bar while the sheet is open.
        for (QAction* pTitle : pMenuBar->actions()) {
            if (QMenu* pMenu = pTitle->menu()) {
                pMenu->setAcceptDrops(true);
                pMenu->installEventFilter(this);
                m_menus.append(pMenu);
            }
        }
    }
    for (QToolBar* pBar : m_pBars->Toolbars()) {
        pBar->setAcceptDrops(true);
        pBar->installEventFilter(this);
        for (QToolButton* pButton : pBar->findChildren<QToolButton*>())
            pButton->installEventFilter(this);
        m_attached.append(pBar);
        // The menus of the menu buttons behave as the menu bar's while customizing.
        const QList<CCommandBarsState::CButton> buttons = m_pBars->ButtonStates(pBar);
        for (int i = 0; i < buttons.size(); ++i) {
            // Button state i is paired with widget i. A state without a widget, a non-menu button,
            // or a menu already filtered is skipped.
            const auto* pButton = qobject_cast<QToolButton*>(m_pBars->ButtonWidget(pBar, i));
            QMenu* pMenu = buttons.at(i).IsMenu() && pButton ? pButton->menu() : nullptr;
            if (!pMenu || m_menus.contains(pMenu))
                continue;
            pMenu->setAcceptDrops(true);
            pMenu->installEventFilter(this);
            m_menus.append(pMenu);
            // The reader's own menus are remembered with their bar and index, because their
            // changes go through the menu-button calls rather than the calls that take a menu
            // name.
            if (buttons.at(i).kind == CCommandBarsState::EKind::NewMenu)
                m_ownMenus.insert(pMenu, COwnMenu {pBar, i});
        }
    }
}

void CToolbarEditor::Detach()
{
    // Menus deleted by a rebuild are null here and skipped.
    for (const QPointer<QMenu>& pMenu : std::as_const(m_menus)) {
        if (pMenu) {
            pMenu->setAcceptDrops(false);
            pMenu->removeEventFilter(this);
        }
    }
    m_menus.clear();
    // Their bar indexes belong to the bars as they were, so they are dropped with the rest.
    m_ownMenus.clear();
    if (m_pMenuBar) {
        m_pMenuBar->setAcceptDrops(false);
        m_pMenuBar->removeEventFilter(this);
        m_pMenuBar = nullptr;
    }
    for (const QPointer<QToolBar>& pBar : std::as_const(m_attached)) {
        if (!pBar)
            continue;
        pBar->setAcceptDrops(false);
        pBar->removeEventFilter(this);
        for (QToolButton* pButton : pBar->findChildren<QToolButton*>())
            pButton->removeEventFilter(this);
    }
    m_attached.clear();
}

// Writes the id, the source bar's name and the index. DecodeMime reads them back in that order,
// and an empty bar name means the command comes from no bar.
QMimeData* CToolbarEditor::CommandMime(int nId, const QString& strBar, int nIndex)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << qint32(nId) << strBar << qint32(nIndex);
    auto* pMime = new QMimeData;
    pMime->setData(QString::fromLatin1(MimeType), data);
    return pMime;
}

// A short or damaged stream leaves a bad status, so the result is false. The outputs are set even
// then, so callers use them only on true.
bool CToolbarEditor::DecodeMime(const QMimeData* pData, int& nId, QString& strBar, int& nIndex)
{
    if (!pData || !pData->hasFormat(QString::fromLatin1(MimeType)))
        return false;
    QDataStream in(pData->data(QString::fromLatin1(MimeType)));
    qint32 nCommand = 0;
    qint32 nPosition = -1;
    in >> nCommand >> strBar >> nPosition;
    nId = nCommand;
    nIndex = nPosition;
    return in.status() == QDataStream::Ok;
}

QMimeData* CToolbarEditor::MenuMime(const QString& strMenu)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << strMenu;
    auto* pMime = new QMimeData;
    pMime->setData(QString::fromLatin1(MenuMimeType), data);
    return pMime;
}

bool CToolbarEditor::DecodeMenuMime(const QMimeData* pData, QString& strMenu)
{
    if (!pData || !pData->hasFormat(QString::fromLatin1(MenuMimeType)))
        return false;
    QDataStream in(pData->data(QString::fromLatin1(MenuMimeType)));
    in >> strMenu;
    return in.status() == QDataStream::Ok;
}

// True for either format; the toolbars accept both, while the menu bar and the menus take only
// commands.
bool CToolbarEditor::IsOurs(const QMimeData* pData)
{
    return pData
        && (pData->hasFormat(QString::fromLatin1(MimeType)) || pData->hasFormat(QString::fromLatin1(MenuMimeType)));
}

bool CToolbarEditor::Drop(QToolBar* pBar, const QPoint& pos, const QMimeData* pData)
{
    QString strMenu;
    // Menu data is tried first and inserts a new menu button at the drop index.
    if (DecodeMenuMime(pData, strMenu))
        return m_pBars->InsertMenuButton(pBar, m_pBars->DropIndex(pBar, pos), strMenu);
    int nId = 0;
    int nIndex = -1;
    QString strBar;
    if (!DecodeMime(pData, nId, strBar, nIndex))
        return false;
    if (strBar.isEmpty())
        return Place(nId, nullptr, -1, pBar, pos);
    QToolBar* pFrom = m_pBars->Toolbar(strBar);
    // The source must still hold the same id at the same index. For example, with id 57 dragged
    // from index 3, a bar whose index 3 now holds another id refuses the drop.
    if (!pFrom || m_pBars->Buttons(pFrom).value(nIndex) != nId)
        return false;
    return Place(nId, pFrom, nIndex, pBar, pos);
}

bool CToolbarEditor::Place(int nId, QToolBar* pFrom, int nFrom, QToolBar* pTo, const QPoint& pos)
{
    // A menu button itself (no command) only moves.
    const int nUnder = m_pBars->ButtonAt(pTo, pos);
    // A command dropped onto a menu button goes into that menu. A menu button itself has id 0, so
    // it never goes into a menu and only moves.
    const bool bIntoMenu = nId != 0 && nUnder >= 0 && m_pBars->ButtonStates(pTo).at(nUnder).IsMenu();
    if (bIntoMenu) {
        if (!m_pBars->AddToMenuButton(pTo, nUnder, nId))
            return false;
        // The source button is removed only after the menu took the command.
        if (pFrom)
            m_pBars->RemoveButton(pFrom, nFrom);
        return true;
    }
    const int nTo = m_pBars->DropIndex(pTo, pos);
    // With a source the button moves; without one, a new button is inserted at the drop index.
    return pFrom ? m_pBars->MoveButton(pFrom, nFrom, pTo, nTo) : m_pBars->InsertButton(pTo, nTo, nId);
}

QString CToolbarEditor::MenuAt(const QPoint& pos) const
{
    const auto* pMenuBar = qobject_cast<const QMenuBar*>(m_pMenuBar.data());
    const QAction* pAction = pMenuBar ? pMenuBar->actionAt(pos) : nullptr;
    // The menu's object name is the key the CCommandBars menu calls take. The result is empty
    // outside the titles.
    return pAction && pAction->menu() ? pAction->menu()->objectName() : QString();
}

bool CToolbarEditor::DropOnMenuBar(const QPoint& pos, const QMimeData* pData)
{
    int nId = 0;
    int nIndex = -1;
    QString strBar;
    const QString strMenu = MenuAt(pos);
    // Needs a title under the point and real command data; menu buttons, with id 0, are refused.
    if (strMenu.isEmpty() || !DecodeMime(pData, nId, strBar, nIndex) || nId == 0)
        return false;
    if (!strBar.isEmpty()) {
        QToolBar* pFrom = m_pBars->Toolbar(strBar);
        if (!pFrom || m_pBars->Buttons(pFrom).value(nIndex) != nId)
            return false;
        // A command from a bar leaves the bar and goes to the menu.
        m_pBars->RemoveButton(pFrom, nIndex);
    }
    m_pBars->AddToMenu(strMenu, nId);
    return true;
}

bool CToolbarEditor::IsCommandEntry(QMenu* pMenu, QAction* pEntry) const
{
    const int nId = pEntry ? pEntry->data().toInt() : 0;
    // The entry must be the very action CCommandBars holds for its id, so other entries carrying
    // the same data do not count.
    return pMenu && m_menus.contains(pMenu) && nId != 0 && !pEntry->isSeparator() && !pEntry->menu()
        && m_pBars->Action(nId) == pEntry;
}

int CToolbarEditor::CommandBefore(QMenu* pMenu, const QPoint& pos) const
{
    // The entry under the point, or the first command behind it when that is a separator or the like.
    const QList<QAction*> actions = pMenu->actions();
    QAction* pAt = pMenu->actionAt(pos);
    // The loop starts at the entry under the point. With no entry it starts at size() and does not
    // run, and an entry not in the list gives -1, which also stops it. In both cases the result is
    // 0.
    for (qsizetype i = pAt ? actions.indexOf(pAt) : actions.size(); i >= 0 && i < actions.size(); ++i) {
        QAction* pEntry = actions.at(i);
        // For example, a separator at index 4 followed by a command at index 5 gives the id at
        // index 5.
        if (pEntry->isVisible() && IsCommandEntry(pMenu, pEntry))
            return pEntry->data().toInt();
    }
    return 0;
}

int CToolbarEditor::CommandAfter(QMenu* pMenu, int nId) const
{
    const QList<QAction*> actions = pMenu->actions();
    // The visible command that follows nId's entry. Callers take it before the change and pass it
    // to ReanchorInMenu afterwards.
    const qsizetype nAt = actions.indexOf(m_pBars->Action(nId));
    if (nAt < 0 || !actions.at(nAt)->isVisible())
        return 0;
    for (qsizetype i = nAt + 1; i < actions.size(); ++i) {
        if (actions.at(i)->isVisible() && IsCommandEntry(pMenu, actions.at(i)))
            return actions.at(i)->data().toInt();
    }
    return 0;
}

bool CToolbarEditor::DropOnMenu(QMenu* pMenu, const QPoint& pos, const QMimeData* pData)
{
    int nId = 0;
    int nIndex = -1;
    QString strBar;
    if (!pMenu || !m_menus.contains(pMenu) || !DecodeMime(pData, nId, strBar, nIndex) || nId == 0)
        return false;
    QToolBar* pFrom = strBar.isEmpty() ? nullptr : m_pBars->Toolbar(strBar);
    // A command from a bar must still be at its index, as in Drop.
    if (!strBar.isEmpty() && (!pFrom || m_pBars->Buttons(pFrom).value(nIndex) != nId))
        return false;
    if (const auto own = m_ownMenus.constFind(pMenu); own != m_ownMenus.cend()) {
        // The reader's own menu takes the command at its end; the bar is built anew with it.
        const COwnMenu target = own.value();
        // The menu closes before AddToMenuButton, since the bar's rebuild brings new buttons and
        // menus.
        pMenu->close();
        if (!target.pBar || !m_pBars->AddToMenuButton(target.pBar, target.nIndex, nId))
            return false;
        if (pFrom)
            m_pBars->RemoveButton(pFrom, nIndex);
        return true;
    }
    // Taken before MoveInMenu changes the order.
    const int nAfter = CommandAfter(pMenu, nId);
    if (!m_pBars->MoveInMenu(pMenu->objectName(), nId, CommandBefore(pMenu, pos)))
        return false;
    m_pBars->ReanchorInMenu(pMenu->objectName(), nId, nAfter);
    if (pFrom)
        m_pBars->RemoveButton(pFrom, nIndex);
    // Refreshes the open menu so it shows the new order.
    m_pBars->RefreshMenu(pMenu);
    return true;
}

bool CToolbarEditor::EndMenuDrag(QMenu* pMenu, QAction* pEntry, const QPoint& globalPos)
{
    if (!IsCommandEntry(pMenu, pEntry))
        return false;
    const int nId = pEntry->data().toInt();
    const QString strMenu = pMenu->objectName();
    const QPoint pos = pMenu->mapFromGlobal(globalPos);
    if (const auto own = m_ownMenus.constFind(pMenu); own != m_ownMenus.cend()) {
        // Let go outside it, a command leaves the reader's own menu; the bar's rebuild replaces the
        // menu, so it closes first and the change comes after the event.
        if (pMenu->rect().contains(pos))
            return false;
        pMenu->close();
        QMetaObject::invokeMethod(
            this,
            [this, target = own.value(), nId] {
                if (target.pBar)
                    m_pBars->RemoveFromMenuButton(target.pBar, target.nIndex, nId);
            },
            Qt::QueuedConnection);
        return true;
    }
    const int nAfter = CommandAfter(pMenu, nId);
    bool bChanged = false;
    if (pMenu->rect().contains(pos)) {
        // Let go over its own entry, the command stays where it is.
        bChanged = pMenu->actionAt(pos) != pEntry && m_pBars->MoveInMenu(strMenu, nId, CommandBefore(pMenu, pos));
    } else {
        // Over a bar or another menu it stays; anywhere else it leaves its menu.
        const bool bOverMenuBar = m_pMenuBar && m_pMenuBar->rect().contains(m_pMenuBar->mapFromGlobal(globalPos));
        const QList<QToolBar*> bars = m_pBars->Toolbars();
        bool bOverBar = bOverMenuBar;
        for (QToolBar* pBar : bars)
            bOverBar = bOverBar || (pBar->isVisible() && pBar->rect().contains(pBar->mapFromGlobal(globalPos)));
        const QWidget* pPopup = QApplication::activePopupWidget();
        // Another open popup menu keeps the command too.
        const bool bOverMenu = pPopup && pPopup != pMenu && pPopup->rect().contains(pPopup->mapFromGlobal(globalPos));
        bChanged = !bOverBar && !bOverMenu && m_pBars->RemoveFromMenu(strMenu, nId);
    }
    // Anchoring and refreshing follow only a real change.
    if (bChanged) {
        m_pBars->ReanchorInMenu(strMenu, nId, nAfter);
        m_pBars->RefreshMenu(pMenu);
    }
    return bChanged;
}

bool CToolbarEditor::OnMenuBarEvent(QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* pDrag = static_cast<QDragMoveEvent*>(pEvent);
        // Only command data is handled here; menu data gets the menu bar's own handling.
        if (!pDrag->mimeData()->hasFormat(QString::fromLatin1(MimeType)))
            return false;
        // A DragMove outside the titles is refused. DragEnter is accepted even there, so the bar
        // keeps receiving move events.
        if (MenuAt(pDrag->position().toPoint()).isEmpty() && pEvent->type() == QEvent::DragMove) {
            pDrag->ignore();
            return true;
        }
        // The menu under the title opens, so that the command can go to a place in it.
        auto* pMenuBar = qobject_cast<QMenuBar*>(m_pMenuBar.data());
        QAction* pTitle = pMenuBar ? pMenuBar->actionAt(pDrag->position().toPoint()) : nullptr;
        if (pTitle && pTitle->menu() && !pTitle->menu()->isVisible()) {
            // The other open menus close first, so only one filtered menu is open at a time.
            for (const QPointer<QMenu>& pOther : std::as_const(m_menus)) {
                if (pOther && pOther->isVisible())
                    pOther->close();
            }
            // Opens the menu below the left edge of its title.
            pTitle->menu()->popup(pMenuBar->mapToGlobal(pMenuBar->actionGeometry(pTitle).bottomLeft()));
        }
        pDrag->setDropAction(Qt::CopyAction);
        pDrag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* pDrop = static_cast<QDropEvent*>(pEvent);
        if (DropOnMenuBar(pDrop->position().toPoint(), pDrop->mimeData())) {
            pDrop->setDropAction(Qt::CopyAction);
            pDrop->accept();
        }
        // A drop is always consumed here, but it is accepted only when it changed something.
        return true;
    }
    default:
        return false;
    }
}

// The caller owns the returned menu. The result is nullptr unless the entry is a command entry of
// a filtered menu.
QMenu* CToolbarEditor::MenuEntryMenu(QMenu* pMenu, QAction* pEntry)
{
    const int nId = pEntry ? pEntry->data().toInt() : 0;
    if (!pMenu || !m_menus.contains(pMenu) || nId == 0 || pEntry->isSeparator() || pEntry->menu()
        || !m_pBars->Action(nId) || m_pBars->Action(nId) != pEntry)
        return nullptr;
    auto* pContext = new QMenu;
    pContext->setObjectName(u"MenuEntryMenu"_s);
    QAction* pDelete = pContext->addAction(CCustomizeDlg::Text(51));
    pDelete->setObjectName(u"Delete"_s);
    if (const auto own = m_ownMenus.constFind(pMenu); own != m_ownMenus.cend()) {
        // In the reader's own menu the menu closes first, and the removal runs queued, because it
        // rebuilds the bar.
        connect(pDelete, &QAction::triggered, this,
                [this, target = own.value(), nId, pTarget = QPointer<QMenu>(pMenu)] {
                    if (pTarget)
                        pTarget->close();
                    QMetaObject::invokeMethod(
                        this,
                        [this, target, nId] {
                            if (target.pBar)
                                m_pBars->RemoveFromMenuButton(target.pBar, target.nIndex, nId);
                        },
                        Qt::QueuedConnection);
                });
        return pContext;
    }
    connect(pDelete, &QAction::triggered, this,
            [this, strMenu = pMenu->objectName(), nId, nAfter = CommandAfter(pMenu, nId),
             pTarget = QPointer<QMenu>(pMenu)] {
                if (m_pBars->RemoveFromMenu(strMenu, nId))
                    m_pBars->ReanchorInMenu(strMenu, nId, nAfter);
                if (pTarget)
                    pTarget->close();
            });
    return pContext;
}

bool CToolbarEditor::OnMenuEvent(QMenu* pMenu, QEvent* pEvent)
{
    // While customizing, a menu shows its commands but runs none; its entries have a context menu.
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress: {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        QAction* pEntry = pMenu->actionAt(pMouse->position().toPoint());
        // Only a left press on a command entry can start an entry drag. The press still reaches
        // the menu.
        m_pPressedEntry = pMouse->button() == Qt::LeftButton && IsCommandEntry(pMenu, pEntry) ? pEntry : nullptr;
        // Stored in global coordinates here; button presses store button coordinates in the same
        // field.
        m_pressPos = pMouse->globalPosition().toPoint();
        m_bEntryDragging = false;
        return false;
    }
    case QEvent::MouseMove: {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        // The drag starts once the mouse has moved the platform's drag distance from the press.
        if (m_pPressedEntry && (pMouse->buttons() & Qt::LeftButton)
            && (pMouse->globalPosition().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_bEntryDragging = true;
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() != Qt::LeftButton)
            return false;
        if (m_pPressedEntry && m_bEntryDragging)
            EndMenuDrag(pMenu, m_pPressedEntry, pMouse->globalPosition().toPoint());
        m_pPressedEntry = nullptr;
        m_bEntryDragging = false;
        // Every left release is consumed, so no entry runs its command.
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* pDrag = static_cast<QDragMoveEvent*>(pEvent);
        // Only command data may drop into a menu.
        if (!pDrag->mimeData()->hasFormat(QString::fromLatin1(MimeType)))
            return false;
        pDrag->setDropAction(Qt::CopyAction);
        pDrag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* pDrop = static_cast<QDropEvent*>(pEvent);
        if (DropOnMenu(pMenu, pDrop->position().toPoint(), pDrop->mimeData())) {
            pDrop->setDropAction(Qt::CopyAction);
            pDrop->accept();
        }
        return true;
    }
    case QEvent::KeyPress: {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        // Return, Enter and Space are swallowed, so the keyboard cannot run an entry either.
        return nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Space;
    }
    case QEvent::ContextMenu: {
        const auto* pContext = static_cast<QContextMenuEvent*>(pEvent);
        if (QMenu* pEntryMenu = MenuEntryMenu(pMenu, pMenu->actionAt(pContext->pos()))) {
            pEntryMenu->exec(pContext->globalPos());
            // The menu comes from MenuEntryMenu and is owned here.
            delete pEntryMenu;
        }
        return true;
    }
    default:
        return false;
    }
}

// The caller owns the returned menu; an index out of range gives nullptr. The button's state is
// copied now, so checks and captions reflect the moment the menu opened.
QMenu* CToolbarEditor::ButtonMenu(QToolBar* pBar, int nIndex)
{
    const QList<CCommandBarsState::CButton> buttons = m_pBars->ButtonStates(pBar);
    if (nIndex < 0 || nIndex >= buttons.size())
        return nullptr;
    const CCommandBarsState::CButton button = buttons.at(nIndex);
    auto* pMenu = new QMenu;
    pMenu->setObjectName(u"ButtonMenu"_s);
    QPointer<QToolBar> pTarget = pBar;
    const auto add = [&](int nText, const QString& strName, auto fn) {
        QAction* pAction = pMenu->addAction(CCustomizeDlg::Text(nText));
        pAction->setObjectName(strName);
        // Each action does nothing once its bar is gone.
        connect(pAction, &QAction::triggered, this, [pTarget, fn] {
            if (pTarget)
                fn(pTarget.data());
        });
        return pAction;
    };
    add(50, u"Reset"_s, [this, nIndex](QToolBar* p) { m_pBars->ResetButton(p, nIndex); });
    // Queued: the button goes with its bar's rebuild, which must not happen inside its own menu.
    add(51, u"Delete"_s, [this, nIndex](QToolBar* p) {
        QMetaObject::invokeMethod(
            this,
            [this, p = QPointer<QToolBar>(p), nIndex] {
                if (p)
                    m_pBars->RemoveButton(p, nIndex);
            },
            Qt::QueuedConnection);
    });
    add(52, u"Name"_s, [this, nIndex, button](QToolBar* p) {
        QString strCaption = button.strCaption;
        // With no caption of its own, a menu button offers its widget's text, and another button
        // offers its action's text.
        if (strCaption.isEmpty() && button.IsMenu()) {
            if (const auto* pWidget = qobject_cast<QToolButton*>(m_pBars->ButtonWidget(p, nIndex)))
                strCaption = pWidget->text();
        } else if (strCaption.isEmpty() && m_pBars->Action(button.nId)) {
            strCaption = m_pBars->Action(button.nId)->text();
        }
        if (CTextPrompt::AskText(p, CCustomizeDlg::Text(57), CCustomizeDlg::Text(58), strCaption))
            m_pBars->SetButtonCaption(p, nIndex, strCaption);
    });
    pMenu->addSeparator();
    const std::pair<int, EStyle> styles[] = {{53, EStyle::Default}, {54, EStyle::TextOnly}, {55, EStyle::ImageAndText}};
    const QString names[] = {u"StyleDefault"_s, u"StyleTextOnly"_s, u"StyleImageAndText"_s};
    for (int i = 0; i < 3; ++i) {
        const EStyle style = styles[i].second;
        QAction* pAction = add(styles[i].first, names[i],
                               [this, nIndex, style](QToolBar* p) { m_pBars->SetButtonStyle(p, nIndex, style); });
        pAction->setCheckable(true);
        // Exactly one style item is checked: the one matching the button's style.
        pAction->setChecked(button.style == style);
    }
    pMenu->addSeparator();
    // Toggling sets the opposite of the state read when the menu was built.
    QAction* pGroup = add(56, u"BeginGroup"_s, [this, nIndex, bBegin = !button.bBeginGroup](QToolBar* p) {
        m_pBars->SetBeginGroup(p, nIndex, bBegin);
    });
    pGroup->setCheckable(true);
    pGroup->setChecked(button.bBeginGroup);
    return pMenu;
}

bool CToolbarEditor::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Dispatches by the kind of the watched object; any other object passes untouched.
    if (auto* pButton = qobject_cast<QToolButton*>(pWatched))
        return OnButtonEvent(pButton, pEvent);
    if (auto* pBar = qobject_cast<QToolBar*>(pWatched))
        return OnBarEvent(pBar, pEvent);
    if (pWatched == m_pMenuBar)
        return OnMenuBarEvent(pEvent);
    if (auto* pMenu = qobject_cast<QMenu*>(pWatched))
        return OnMenuEvent(pMenu, pEvent);
    return false;
}

bool CToolbarEditor::OnButtonEvent(QToolButton* pButton, QEvent* pEvent)
{
    auto* pBar = qobject_cast<QToolBar*>(pButton->parentWidget());
    // Only buttons that sit directly on a toolbar are handled.
    if (!pBar)
        return false;
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() == Qt::LeftButton) {
            m_pPressed = pButton;
            m_pressPos = pMouse->position().toPoint();
            m_bDragging = false;
        }
        // In customize mode a button runs nothing, neither its command nor its menu.
        return pMouse->button() != Qt::RightButton;
    }
    case QEvent::MouseMove: {
        // The pressed button has the mouse until it is let go, wherever the mouse goes.
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        // The pressed button keeps the mouse until release, so its moves come here even outside
        // it. The override cursor is set once per drag.
        if (m_pPressed == pButton && !m_bDragging
            && (pMouse->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_bDragging = true;
            QApplication::setOverrideCursor(Qt::DragMoveCursor);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (m_pPressed == pButton && m_bDragging) {
            QApplication::restoreOverrideCursor();
            // The index comes from the button's center, because ButtonAt works in bar coordinates.
            EndDrag(pBar, m_pBars->ButtonAt(pBar, pButton->geometry().center()), pMouse->globalPosition().toPoint());
        } else if (m_pPressed == pButton && pButton->menu() && m_menus.contains(pButton->menu())) {
            // Clicked, a menu button opens its menu, which runs nothing either while customizing.
            QMetaObject::invokeMethod(pButton, &QToolButton::showMenu, Qt::QueuedConnection);
        }
        m_pPressed = nullptr;
        m_bDragging = false;
        return true;
    }
    case QEvent::ContextMenu: {
        const int nIndex = m_pBars->ButtonAt(pBar, pButton->geometry().center());
        if (QMenu* pMenu = ButtonMenu(pBar, nIndex)) {
            pMenu->exec(static_cast<QContextMenuEvent*>(pEvent)->globalPos());
            // The menu comes from ButtonMenu and is owned here.
            delete pMenu;
        }
        return true;
    }
    default:
        return false;
    }
}

bool CToolbarEditor::OnBarEvent(QToolBar* pBar, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* pDrag = static_cast<QDragMoveEvent*>(pEvent);
        // Either format is accepted on a bar, as a move.
        if (!IsOurs(pDrag->mimeData()))
            return false;
        pDrag->setDropAction(Qt::MoveAction);
        pDrag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* pDrop = static_cast<QDropEvent*>(pEvent);
        const QPoint pos = pDrop->position().toPoint();
        // Queued: the dragged button may be among the ones a rebuild replaces while its drag still runs.
        auto* pCopy = new QMimeData;
        for (const QString& strFormat : pDrop->mimeData()->formats())
            pCopy->setData(strFormat, pDrop->mimeData()->data(strFormat));
        QMetaObject::invokeMethod(
            this,
            [this, pTarget = QPointer<QToolBar>(pBar), pos, pCopy] {
                if (pTarget)
                    Drop(pTarget, pos, pCopy);
                delete pCopy;
            },
            Qt::QueuedConnection);
        pDrop->setDropAction(Qt::MoveAction);
        pDrop->accept();
        return true;
    }
    default:
        return false;
    }
}

void CToolbarEditor::EndDrag(QToolBar* pFrom, int nIndex, const QPoint& globalPos)
{
    // value() gives 0 for an index that no longer exists.
    const int nId = m_pBars->Buttons(pFrom).value(nIndex);
    QToolBar* pTarget = nullptr;
    const QList<QToolBar*> bars = m_pBars->Toolbars();
    // Walks up from the widget under the point to a bar that the bars own.
    for (QWidget* pWidget = QApplication::widgetAt(globalPos); pWidget && !pTarget; pWidget = pWidget->parentWidget()) {
        if (auto* pBar = qobject_cast<QToolBar*>(pWidget); pBar && bars.contains(pBar))
            pTarget = pBar;
    }
    if (!pTarget && m_pMenuBar && m_pMenuBar->rect().contains(m_pMenuBar->mapFromGlobal(globalPos))) {
        const QPoint pos = m_pMenuBar->mapFromGlobal(globalPos);
        // Released on the menu bar, the command goes into the menu under the point. The shared_ptr
        // frees the data after the queued call.
        std::unique_ptr<QMimeData> pData(CommandMime(nId, pFrom->objectName(), nIndex));
        QMetaObject::invokeMethod(
            this, [this, pos, pData = std::shared_ptr<QMimeData>(pData.release())] { DropOnMenuBar(pos, pData.get()); },
            Qt::QueuedConnection);
        return;
    }
    // After the event: the bars' rebuild replaces the button that still handles it. Let go over a bar,
    // the button moves there; anywhere else, it leaves its bar.
    QMetaObject::invokeMethod(
        this,
        [this, pSource = QPointer<QToolBar>(pFrom), pDest = QPointer<QToolBar>(pTarget), nIndex, nId, globalPos] {
            // Nothing happens if the source bar is gone or its button changed since the drag
            // began.
            if (!pSource || m_pBars->Buttons(pSource).value(nIndex) != nId)
                return;
            if (pDest)
                Place(nId, pSource, nIndex, pDest, pDest->mapFromGlobal(globalPos));
            else
                m_pBars->RemoveButton(pSource, nIndex);
        },
        Qt::QueuedConnection);
}
