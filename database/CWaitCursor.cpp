/*
 * Counts wait cursors in two globals and pushes the wait cursor onto Qt's override stack only when
 * the application is a QGuiApplication. CSuspend pushes an arrow onto the same stack while a
 * cursor is active, and each push is matched by a restore in the destructor.
 */
#include "database/CWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int g_nActive = 0;
int g_nShown = 0;
} // namespace

CWaitCursor::CWaitCursor()
    : CWaitCursor(true)
{ }

CWaitCursor::CWaitCursor(bool bShow)
    : m_bShown(bShow)
{
    if (!m_bShown)
        return;
    ++g_nActive;
    ++g_nShown;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor()
{
    if (!m_bShown)
        return;
    // g_nShown stays as it is, since it counts every cursor shown since start rather than those
    // showing now.
    --g_nActive;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

int CWaitCursor::ActiveCount()
{
    return g_nActive;
}

int CWaitCursor::ShownCount()
{
    return g_nShown;
}

CWaitCursor::CSuspend::CSuspend()
    : m_bActive(g_nActive > 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
{
    if (m_bActive)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

CWaitCursor::CSuspend::~CSuspend()
{
    if (m_bActive)
        QGuiApplication::restoreOverrideCursor();
}
