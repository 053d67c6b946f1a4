#include "frames/base/CCommandRouter.h"

#include "resources/CMenuResources.h"
#include "resources/CStringTable.h"

#include <QAction>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The menu text of a command: the first menu item that carries it, else the tooltip.
QString MenuText(int nId, const QList<CMenuResources::CItem>& items)
{
    for (const auto& item : items) {
        if (item.kind == CMenuResources::CItem::EKind::Command && item.nId == nId)
            return item.strText;
        const QString strText = MenuText(nId, item.items);
        if (!strText.isEmpty())
            return strText;
    }
    return {};
}

} // namespace

CCommandRouter::CCommandRouter(QWidget* pOwner, CCmdTarget* pRoot)
    : QObject(pOwner)
    , m_pRoot(pRoot)
{
    for (int nId : CMenuResources::AllCommands())
        pOwner->addAction(CreateAction(nId));
    for (const auto& accel : CMenuResources::Accelerators(128)) {
        if (QAction* pAction = m_actions.value(accel.nId))
            pAction->setShortcuts(pAction->shortcuts() << accel.key);
    }
}

CCommandRouter* CCommandRouter::Of(const QWidget* pWidget)
{
    // The main window owns its router; a view inside a database window or a floating pane reaches it
    // through its parents.
    for (const QWidget* pParent = pWidget; pParent; pParent = pParent->parentWidget()) {
        if (auto* pRouter = pParent->findChild<CCommandRouter*>(QString(), Qt::FindDirectChildrenOnly))
            return pRouter;
    }
    return nullptr;
}

QAction* CCommandRouter::CreateAction(int nId)
{
    auto* pAction = new QAction(this);
    pAction->setObjectName(CMenuResources::CommandName(nId));
    pAction->setData(nId);
    const QStringList prompt = CStringTable::LoadString(nId).split(u'\n');
    const QString strTip = prompt.value(1);
    QString strText = MenuText(nId, CMenuResources::Menu(129));
    if (strText.isEmpty())
        strText = MenuText(nId, CMenuResources::Menu(128));
    for (int nMenu : {144, 145, 146}) {
        if (strText.isEmpty())
            strText = MenuText(nId, CMenuResources::Menu(nMenu));
    }
    pAction->setText(strText.isEmpty() ? strTip : strText);
    pAction->setStatusTip(prompt.value(0));
    pAction->setToolTip(strTip.isEmpty() ? QString(strText).remove(u'&') : strTip);
    connect(pAction, &QAction::triggered, this, [this, nId] { Execute(nId); });
    m_actions.insert(nId, pAction);
    return pAction;
}

bool CCommandRouter::Query(int nId, CCmdUI& state) const
{
    return m_pRoot->OnCmdMsg(nId, &state);
}

bool CCommandRouter::Execute(int nId)
{
    // As the frameworks always have: a disabled command does nothing, whatever way it was sent.
    CCmdUI state(nId);
    if (!Query(nId, state) || !state.m_bEnabled) {
        if (QAction* pAction = m_actions.value(nId))
            Update(pAction);
        return false;
    }
    const bool bDone = m_pRoot->OnCmdMsg(nId, nullptr);
    emit Executed(nId);
    // The command may have closed the window that owns the router; only a live router updates.
    UpdateAll();
    return bDone;
}

void CCommandRouter::Update(QAction* pAction)
{
    const int nId = pAction->data().toInt();
    CCmdUI state(nId);
    const bool bHandled = Query(nId, state);
    pAction->setEnabled(bHandled && state.m_bEnabled);
    pAction->setCheckable(state.m_bCheckable);
    if (state.m_bCheckable)
        pAction->setChecked(state.m_bChecked);
}

void CCommandRouter::UpdateAll()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    for (QAction* pAction : std::as_const(m_actions))
        Update(pAction);
    m_bUpdating = false;
}
