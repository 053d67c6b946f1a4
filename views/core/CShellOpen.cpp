#include "views/core/CShellOpen.h"

#include <QDesktopServices>

namespace {
CShellOpen::Hook& TheHook()
{
    static CShellOpen::Hook hook;
    return hook;
}
} // namespace

void CShellOpen::SetHook(Hook hook)
{
    TheHook() = std::move(hook);
}

QUrl CShellOpen::UrlOf(const QString& strTarget)
{
    if (strTarget.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl::fromUserInput(strTarget);
    return QUrl(strTarget, QUrl::TolerantMode);
}

bool CShellOpen::Open(const QString& strTarget)
{
    if (const Hook& hook = TheHook()) {
        hook(strTarget);
        return true;
    }
    return QDesktopServices::openUrl(UrlOf(strTarget));
}
