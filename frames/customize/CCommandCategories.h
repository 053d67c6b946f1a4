#pragma once

#include <QList>
#include <QString>

// The categories of the customize sheet's pages "Befehle" and "Tastatur", made from the database menu
// 129: one per top-level menu, then "Alle Befehle"; the page "Befehle" adds "Integrierte Menüs" and
// "Neues Menü".
class CCommandCategories
{
public:
    struct CCategory
    {
        QString strTitle;
        // Command ids; for "Integrierte Menüs" the menus' indexes are not commands and the list is empty.
        QList<int> commands;
        // The menu titles listed by "Integrierte Menüs" and "Neues Menü".
        QStringList menus;
        // The entry of "Neues Menü" makes an empty menu.
        bool bNewMenu = false;
    };

    static QList<CCategory> ForKeyboard();
    static QList<CCategory> ForCommands();
    // The menu text of a command without its access key, as the lists show it.
    static QString CommandText(int nId);
};
