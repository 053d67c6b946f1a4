#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The menu, toolbar and accelerator resources of the program, keyed by resource id. Status texts and
// tooltips of the commands are strings of the string table under the command's id ("status\ntooltip").
class CMenuResources
{
public:
    struct CItem
    {
        enum class EKind { Command, Separator, Popup, RecentFiles, WindowList };
        EKind kind = EKind::Command;
        int nId = 0; // command id; for a popup the id of the menu resource it stands for, or 0
        QString strText;
        QList<CItem> items; // of a popup
    };

    struct CAccelerator
    {
        QKeySequence key;
        int nId;
    };

    // The top-level popups of a menu resource (128, 129, 146, the split-button menus 144, 145 and the
    // context menus 139).
    static QList<CItem> Menu(int nMenuId);
    // The buttons of a toolbar resource (128, 142); 0 is a separator.
    static QList<int> Toolbar(int nToolbarId);
    static QList<CAccelerator> Accelerators(int nTableId);
    // Commands the personalized menus keep out of sight until the menu is expanded or the command used.
    static QList<int> RarelyUsedCommands();
    // A stable name of the command for object names and saved states, like "ID_VIEW_BANNER".
    static QString CommandName(int nId);
    // Every command that gets an action.
    static QList<int> AllCommands();
};
