#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands a link to the desktop (browser, mail program, file viewer), as the shell's "open" would. Tests
// install a hook that records the targets instead.
class CShellOpen
{
public:
    using Hook = std::function<void(const QString& strTarget)>;

    // The hook replaces the desktop until it is reset with an empty one.
    static void SetHook(Hook hook);
    // The result is the desktop's; callers show no message of their own. A script (javascript:,
    // vbscript:, data: in any spelling a browser accepts) is never handed on: false.
    static bool Open(const QString& strTarget);
    // The address the desktop gets: "www." words are web addresses, the rest are taken as written.
    static QUrl UrlOf(const QString& strTarget);
};
