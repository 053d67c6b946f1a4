#pragma once

// A view for routing tests: it handles the commands it is given, records what it carried out, and can
// report a command disabled.

#include "frames/base/CCmdTarget.h"

#include <QList>
#include <QSet>
#include <QWidget>

class CCommandProbe : public QWidget, public CCmdTarget
{
public:
    CCommandProbe(const QString& strName, const QSet<int>& handled, QWidget* pParent = nullptr)
        : QWidget(pParent)
        , m_handled(handled)
    {
        setObjectName(strName);
        setFocusPolicy(Qt::StrongFocus);
    }

    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override
    {
        if (!m_handled.contains(nId))
            return false;
        if (pCmdUI)
            pCmdUI->Enable(!m_disabled.contains(nId));
        else
            executed.append(nId);
        return true;
    }

    QSet<int> m_handled;
    QSet<int> m_disabled;
    QList<int> executed;
};
