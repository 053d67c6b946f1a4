#pragma once

#include <functional>

// Whether the keyboard's caps lock and num lock are on, as far as the platform lets a program ask.
// Where it cannot tell, a lock counts as off, so the status bar shows nothing rather than a guess.
class CKeyLocks
{
public:
    enum class EKey {
        CapsLock,
        NumLock,
    };

    static bool IsOn(EKey key);

    // Replaces the platform's answer (tests); an empty function restores it.
    static void SetQuery(std::function<bool(EKey)> query);
};
