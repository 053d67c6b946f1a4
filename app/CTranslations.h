#pragma once

class QCoreApplication;

// The translations the program loads at start: Qt's own German texts (its dialogs, its buttons, the
// key names of the shortcuts in the menus), and German names for the keys that Qt's German translation
// leaves in English, "Return" among them: menus read "Alt+Eingabe" as they read "Strg+C".
class CTranslations
{
public:
    // Installs both into the application, which keeps them until it ends. False when Qt's German
    // translation was not found (the key names then stay Qt's English ones, ours aside).
    static bool Install(QCoreApplication* pApp);
};
