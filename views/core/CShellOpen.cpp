#include "views/core/CShellOpen.h"

#include "views/core/CLinkPolicy.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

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
    // Always a web address: Qt's guess would read "www.example.com:8080" as the scheme "www.example.com".
    if (strTarget.startsWith(u"www."_s, Qt::CaseInsensitive))
        return QUrl(u"http://"_s + strTarget, QUrl::TolerantMode);
    return QUrl(strTarget, QUrl::TolerantMode);
}

bool CShellOpen::Open(const QString& strTarget)
{
    // The callers judge every target before it comes here; a script that slipped past them still stops:
    // the desktop would hand it to a browser, which runs it.
    const QUrl url = UrlOf(strTarget);
    if (CLinkPolicy::IsScript(strTarget) || CLinkPolicy::IsScript(url.toString()))
        return false;
    if (const Hook& hook = TheHook()) {
        hook(strTarget);
        return true;
    }
    return QDesktopServices::openUrl(url);
}
