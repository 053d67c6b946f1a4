#pragma once

#include "frames/base/CCmdTarget.h"

#include <QHash>
#include <QObject>

class QAction;
class QWidget;

// One action per command id, owned by the main window, and the way from an action to the command
// target that handles it. Every execution and every state query starts at the root target (the main
// window), which passes it along its routing order.
class CCommandRouter : public QObject
{
    Q_OBJECT

public:
    CCommandRouter(QWidget* pOwner, CCmdTarget* pRoot);

    // The router of the main window the widget stands in; null for a widget outside one.
    static CCommandRouter* Of(const QWidget* pWidget);

    QAction* Action(int nId) const { return m_actions.value(nId); }
    const QHash<int, QAction*>& Actions() const { return m_actions; }

    // Carries out the command when some target handles it and it is enabled; false otherwise.
    bool Execute(int nId);
    // The state of one command, without touching its action.
    bool Query(int nId, CCmdUI& state) const;
    // Brings the enabled and checked states of every action up to date.
    void UpdateAll();
    void Update(QAction* pAction);

signals:
    // After a command ran, for the personalized menus.
    void Executed(int nId);

private:
    QAction* CreateAction(int nId);

    CCmdTarget* m_pRoot;
    QHash<int, QAction*> m_actions;
    bool m_bUpdating = false;
};
