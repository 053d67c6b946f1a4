#include "frames/CKeyLocks.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

std::function<bool(CKeyLocks::EKey)>& Query()
{
    static std::function<bool(CKeyLocks::EKey)> query;
    return query;
}

#if defined(Q_OS_LINUX)
// The kernel shows every keyboard's lock lights as LED devices ("input3::capslock"); the desktop, X
// server or Wayland compositor alike, switches them with the lock state. A lock is on when any
// keyboard's light is on. Without such devices (a virtual display, a container) there is no answer.
bool LedIsOn(const QString& strSuffix)
{
    const QDir leds(u"/sys/class/leds"_s);
    const QStringList names = leds.entryList({u"*::"_s + strSuffix}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& strName : names) {
        QFile file(leds.filePath(strName + u"/brightness"_s));
        if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}
#endif

bool PlatformIsOn(CKeyLocks::EKey key)
{
#if defined(Q_OS_WIN)
    return (GetKeyState(key == CKeyLocks::EKey::CapsLock ? VK_CAPITAL : VK_NUMLOCK) & 1) != 0;
#elif defined(Q_OS_LINUX)
    return LedIsOn(key == CKeyLocks::EKey::CapsLock ? u"capslock"_s : u"numlock"_s);
#else
    Q_UNUSED(key);
    return false;
#endif
}

} // namespace

bool CKeyLocks::IsOn(EKey key)
{
    return Query() ? Query()(key) : PlatformIsOn(key);
}

void CKeyLocks::SetQuery(std::function<bool(EKey)> query)
{
    Query() = std::move(query);
}
