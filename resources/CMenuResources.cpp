/*
 * Describes the menus, toolbars and accelerator table as data keyed by resource id. Small builders
 * (Cmd, Sep, Popup and the shared submenus) assemble trees of CItem; Menu, Toolbar and
 * Accelerators switch on the id and return an empty list for any id they do not know. Names maps
 * each command id to a fixed text, which gives CommandName its names and AllCommands its sorted
 * list of ids.
 */
#include "resources/CMenuResources.h"

#include "resources/CommandIds.h"

#include <QHash>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

using CItem = CMenuResources::CItem;
using EKind = CItem::EKind;

// A command row; its item list stays empty, as only popups carry children.
CItem Cmd(int nId, const QString& strText)
{
    return CItem {EKind::Command, nId, strText, {}};
}

// Separators carry id 0 and no text, so they are told apart by kind, not by id.
CItem Sep()
{
    return CItem {EKind::Separator, 0, {}, {}};
}

// nId defaults to 0, and no call here passes another, so no popup in these tables stands for a
// menu resource of its own.
CItem Popup(const QString& strText, const QList<CItem>& items, int nId = 0)
{
    return CItem {EKind::Popup, nId, strText, items};
}

CItem RecentFiles()
{
    // A single row carrying the first recent-file command id; its kind marks the place where the
    // recent files go.
    return CItem {EKind::RecentFiles, ID_FILE_MRU_FILE1, u"Letzte Datei"_s, {}};
}

// Shared by the Ansicht menus of 128 and 129, so both offer the toolbar toggle and the customize
// command.
CItem Toolbars()
{
    return Popup(u"&Symbolleisten"_s, {Cmd(ID_VIEW_TOOLBAR, u"&Symbolleiste"_s), Cmd(ID_CUSTOMIZE, u"&Anpassen..."_s)});
}

CItem Tools()
{
    // ID_CUSTOMIZE also sits under Symbolleisten, so one command id can appear in several menu
    // places.
    return Popup(u"E&xtras"_s, {Cmd(ID_CUSTOMIZE, u"&Anpassen..."_s), Cmd(ID_TOOLS_OPTIONS, u"&Optionen..."_s)});
}

CItem Help()
{
    // The same help popup closes both main menus; separators set help topics apart from the web
    // and repair commands, and those from the about item.
    return Popup(u"&?"_s,
                 {Cmd(ID_HELP_FINDER, u"&Hilfethemen"_s), Sep(), Cmd(ID_HELP_WEB, u"&Zettra im Web"_s),
                  Cmd(ID_HELP_REPAIR, u"&Erkennen und Reparieren..."_s), Sep(), Cmd(ID_APP_ABOUT, u"&Info"_s)});
}

QList<CItem> PrintMenu()
{
    // Used only by menu 146, which returns this list as it is, without a popup around it.
    return {Cmd(ID_FILE_PRINT_SETUP, u"&Druckeinrichtung..."_s), Cmd(ID_FILE_PAGE_SETUP, u"S&eite einrichten..."_s),
            Cmd(ID_FILE_PRINT_PREVIEW, u"&Seitenansicht"_s)};
}

const QHash<int, QString>& Names()
{
    // Built once on the first call and shared afterwards. Only ids listed here are returned by
    // AllCommands; any other id still gets a name from CommandName, but only the generic one.
    static const QHash<int, QString> names = {
        {ID_DB_OPEN, u"ID_DB_OPEN"_s},
        {ID_DB_CLOSE, u"ID_DB_CLOSE"_s},
        {ID_DB_PRINT, u"ID_DB_PRINT"_s},
        {ID_CANCEL, u"ID_CANCEL"_s},
        {ID_VIEW_ATTACHMENTS, u"ID_VIEW_ATTACHMENTS"_s},
        {ID_VIEW_CONTENTS, u"ID_VIEW_CONTENTS"_s},
        {ID_VIEW_SEARCH, u"ID_VIEW_SEARCH"_s},
        {ID_VIEW_PROPERTIES, u"ID_VIEW_PROPERTIES"_s},
        {ID_VIEW_SAVE_LAYOUT, u"ID_VIEW_SAVE_LAYOUT"_s},
        {ID_ATTACHMENT_OPEN, u"ID_ATTACHMENT_OPEN"_s},
        {ID_ATTACHMENT_PATHMAP, u"ID_ATTACHMENT_PATHMAP"_s},
        {ID_FILE_EXPORT, u"ID_FILE_EXPORT"_s},
        {ID_GO_UP, u"ID_GO_UP"_s},
        {ID_EXPAND, u"ID_EXPAND"_s},
        {ID_COLLAPSE, u"ID_COLLAPSE"_s},
        {ID_VIEW_BANNER, u"ID_VIEW_BANNER"_s},
        {ID_VIEW_TABS, u"ID_VIEW_TABS"_s},
        {ID_FILE_CLOSE_ALL, u"ID_FILE_CLOSE_ALL"_s},
        {ID_GO_BACK, u"ID_GO_BACK"_s},
        {ID_GO_FORWARD, u"ID_GO_FORWARD"_s},
        {ID_HELP_WEB, u"ID_HELP_WEB"_s},
        {ID_HELP_REPAIR, u"ID_HELP_REPAIR"_s},
        {ID_TOOLS_OPTIONS, u"ID_TOOLS_OPTIONS"_s},
        {ID_REFRESH, u"ID_REFRESH"_s},
        {ID_WORD_WRAP, u"ID_WORD_WRAP"_s},
        {ID_CUSTOMIZE, u"ID_CUSTOMIZE"_s},
        {ID_FILE_NEW, u"ID_FILE_NEW"_s},
        {ID_FILE_OPEN, u"ID_FILE_OPEN"_s},
        {ID_FILE_CLOSE, u"ID_FILE_CLOSE"_s},
        {ID_FILE_PAGE_SETUP, u"ID_FILE_PAGE_SETUP"_s},
        {ID_FILE_PRINT_SETUP, u"ID_FILE_PRINT_SETUP"_s},
        {ID_FILE_PRINT, u"ID_FILE_PRINT"_s},
        {ID_FILE_PRINT_DIRECT, u"ID_FILE_PRINT_DIRECT"_s},
        {ID_FILE_PRINT_PREVIEW, u"ID_FILE_PRINT_PREVIEW"_s},
        {ID_EDIT_COPY, u"ID_EDIT_COPY"_s},
        {ID_EDIT_FIND, u"ID_EDIT_FIND"_s},
        {ID_EDIT_REPEAT, u"ID_EDIT_REPEAT"_s},
        {ID_EDIT_SELECT_ALL, u"ID_EDIT_SELECT_ALL"_s},
        {ID_WINDOW_NEW, u"ID_WINDOW_NEW"_s},
        {ID_WINDOW_ARRANGE, u"ID_WINDOW_ARRANGE"_s},
        {ID_WINDOW_CASCADE, u"ID_WINDOW_CASCADE"_s},
        {ID_WINDOW_TILE_HORZ, u"ID_WINDOW_TILE_HORZ"_s},
        {ID_APP_ABOUT, u"ID_APP_ABOUT"_s},
        {ID_APP_EXIT, u"ID_APP_EXIT"_s},
        {ID_HELP_FINDER, u"ID_HELP_FINDER"_s},
        {ID_CONTEXT_HELP, u"ID_CONTEXT_HELP"_s},
        {ID_HELP, u"ID_HELP"_s},
        {ID_DEFAULT_HELP, u"ID_DEFAULT_HELP"_s},
        {ID_VIEW_TOOLBAR, u"ID_VIEW_TOOLBAR"_s},
        {ID_VIEW_STATUS_BAR, u"ID_VIEW_STATUS_BAR"_s},
        {ID_VIEW_SMALLICON, u"ID_VIEW_SMALLICON"_s},
        {ID_VIEW_LARGEICON, u"ID_VIEW_LARGEICON"_s},
        {ID_VIEW_LIST, u"ID_VIEW_LIST"_s},
        {ID_VIEW_DETAILS, u"ID_VIEW_DETAILS"_s},
    };
    return names;
}

} // namespace

QList<CItem> CMenuResources::Menu(int nMenuId)
{
    // 128 and 129 are the two main menus: 128 holds only file, view, tools and help; 129 adds
    // edit, format and window menus and many more view commands.
    switch (nMenuId) {
    case 128:
        return {
            Popup(u"&Datei"_s,
                  {Cmd(ID_DB_OPEN, u"Ö&ffnen..."_s), Sep(), RecentFiles(), Sep(), Cmd(ID_APP_EXIT, u"&Beenden"_s)}),
            Popup(u"&Ansicht"_s,
                  {Toolbars(), Cmd(ID_VIEW_BANNER, u"&Banner"_s), Cmd(ID_VIEW_TABS, u"&Register"_s),
                   Cmd(ID_VIEW_STATUS_BAR, u"S&tatusleiste"_s)}),
            Tools(),
            Help(),
        };
    // The window menu ends in a WindowList row; like the recent files, it is a marked place in the
    // menu rather than a command.
    case 129:
        return {
            Popup(u"&Datei"_s,
                  {Cmd(ID_DB_OPEN, u"Ö&ffnen..."_s), Cmd(ID_DB_CLOSE, u"S&chließen"_s), Sep(),
                   Cmd(ID_DB_PRINT, u"&Drucken..."_s), Cmd(ID_FILE_EXPORT, u"&Exportieren..."_s), Sep(), RecentFiles(),
                   Sep(), Cmd(ID_APP_EXIT, u"&Beenden"_s)}),
            Popup(u"&Bearbeiten"_s,
                  {Cmd(ID_EDIT_COPY, u"&Kopieren"_s), Sep(), Cmd(ID_EDIT_SELECT_ALL, u"&Alles markieren"_s), Sep(),
                   Cmd(ID_EDIT_FIND, u"&Suchen..."_s), Cmd(ID_EDIT_REPEAT, u"&Weitersuchen"_s)}),
            Popup(u"&Ansicht"_s,
                  {Toolbars(),
                   Cmd(ID_VIEW_BANNER, u"&Banner"_s),
                   Cmd(ID_VIEW_TABS, u"&Register"_s),
                   Cmd(ID_VIEW_STATUS_BAR, u"S&tatusleiste"_s),
                   Sep(),
                   Cmd(ID_VIEW_CONTENTS, u"&Inhalt"_s),
                   Cmd(ID_VIEW_SEARCH, u"Su&chen"_s),
                   Cmd(ID_VIEW_PROPERTIES, u"&Eigenschaften"_s),
                   Cmd(ID_VIEW_ATTACHMENTS, u"A&nlagen"_s),
                   Sep(),
                   Cmd(ID_VIEW_SAVE_LAYOUT, u"L&ayout speichern"_s),
                   Sep(),
                   Popup(u"&Liste"_s,
                         {Cmd(ID_VIEW_LARGEICON, u"&Symbole"_s), Cmd(ID_VIEW_SMALLICON, u"&Kleine Symbole"_s),
                          Cmd(ID_VIEW_LIST, u"&Liste"_s), Cmd(ID_VIEW_DETAILS, u"&Details"_s)}),
                   Sep(),
                   Cmd(ID_GO_BACK, u"&Zurück"_s),
                   Cmd(ID_GO_FORWARD, u"&Vorwärts"_s),
                   Cmd(ID_GO_UP, u"A&ufwärts"_s),
                   Sep(),
                   Cmd(ID_EXPAND, u"E&xpandieren"_s),
                   Cmd(ID_COLLAPSE, u"Re&duzieren"_s),
                   Sep(),
                   Cmd(ID_REFRESH, u"A&ktualisieren"_s)}),
            Popup(u"F&ormat"_s, {Cmd(ID_WORD_WRAP, u"&Zeilenumbruch"_s)}),
            Tools(),
            Popup(u"&Fenster"_s,
                  {Cmd(ID_WINDOW_NEW, u"&Neues Fenster"_s), Cmd(ID_WINDOW_CASCADE, u"Ü&berlappend"_s),
                   Cmd(ID_WINDOW_TILE_HORZ, u"N&ebeneinander"_s), Cmd(ID_WINDOW_ARRANGE, u"&Symbole anordnen"_s), Sep(),
                   CItem {EKind::WindowList, 0, {}, {}}}),
            Help(),
        };
    // Each popup is labelled by a plain uppercase word without '&', unlike the menu titles above.
    case 139:
        // The context menus of the folder list, the card view and the attachments view.
        return {
            Popup(u"FOLDER"_s,
                  {Cmd(ID_VIEW_LARGEICON, u"&Symbole"_s), Cmd(ID_VIEW_SMALLICON, u"&Kleine Symbole"_s),
                   Cmd(ID_VIEW_LIST, u"&Liste"_s), Cmd(ID_VIEW_DETAILS, u"&Details"_s)}),
            Popup(u"CARD"_s,
                  {Cmd(ID_EDIT_COPY, u"&Kopieren"_s), Cmd(ID_EDIT_SELECT_ALL, u"&Alles markieren"_s), Sep(),
                   Cmd(ID_WORD_WRAP, u"&Zeilenumbruch"_s)}),
            Popup(u"ATTACHMENTS"_s,
                  {Cmd(ID_ATTACHMENT_OPEN, u"&Öffnen"_s), Sep(), Cmd(ID_VIEW_LARGEICON, u"&Symbole"_s),
                   Cmd(ID_VIEW_SMALLICON, u"&Kleine Symbole"_s), Cmd(ID_VIEW_LIST, u"&Liste"_s),
                   Cmd(ID_VIEW_DETAILS, u"&Details"_s), Sep(), Cmd(ID_ATTACHMENT_PATHMAP, u"&Ordnerzuordnung..."_s)}),
        };
    // 144 and 145 are split-button lists: the recent files followed by a command that opens
    // further files, and close all.
    case 144:
        return {RecentFiles(), Sep(), Cmd(ID_FILE_OPEN, u"&Weitere..."_s)};
    case 145:
        return {Cmd(ID_FILE_CLOSE_ALL, u"&Alle schließen"_s)};
    case 146:
        return PrintMenu();
    default:
        // An unknown id gives an empty list, not an error.
        return {};
    }
}

QList<int> CMenuResources::Toolbar(int nToolbarId)
{
    // 0 in these lists is a separator: 128 puts one between each pair of buttons, while 142 groups
    // navigation, expand and collapse, refresh and the pane switches.
    switch (nToolbarId) {
    case 128:
        return {ID_DB_OPEN, 0, ID_DB_CLOSE, 0, ID_DB_PRINT, 0, ID_EDIT_FIND, 0, ID_EDIT_COPY, 0, ID_HELP_FINDER};
    case 142:
        return {ID_GO_BACK,
                ID_GO_FORWARD,
                0,
                ID_GO_UP,
                0,
                ID_EXPAND,
                ID_COLLAPSE,
                0,
                ID_REFRESH,
                0,
                ID_VIEW_CONTENTS,
                ID_VIEW_SEARCH,
                ID_VIEW_PROPERTIES,
                ID_VIEW_ATTACHMENTS};
    default:
        return {};
    }
}

QList<CMenuResources::CAccelerator> CMenuResources::Accelerators(int nTableId)
{
    // Only table 128 exists. Two keys may lead to one command: Ctrl+C and Ctrl+Insert both copy,
    // and Alt with Return or with the keypad Enter both show the properties.
    if (nTableId != 128)
        return {};
    // The table's keys for saving, cutting, pasting, undoing, replacing and switching panes lead to
    // nothing in a reader and are left out.
    return {
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_P), ID_DB_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_A), ID_EDIT_SELECT_ALL},
        {QKeySequence(Qt::CTRL | Qt::Key_F), ID_EDIT_FIND},
        {QKeySequence(Qt::Key_F3), ID_VIEW_SEARCH},
        {QKeySequence(Qt::Key_F4), ID_VIEW_ATTACHMENTS},
        {QKeySequence(Qt::ALT | Qt::Key_Return), ID_VIEW_PROPERTIES},
        {QKeySequence(Qt::ALT | Qt::Key_Enter), ID_VIEW_PROPERTIES},
        {QKeySequence(Qt::Key_F1), ID_HELP_FINDER},
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP},
    };
}

QList<int> CMenuResources::RarelyUsedCommands()
{
    // These ids are passed out as they are; commands outside this list are not counted as rarely
    // used.
    return {ID_FILE_CLOSE,     ID_FILE_CLOSE_ALL,   ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW,
            ID_FILE_PRINT,     ID_EDIT_SELECT_ALL,  ID_EDIT_REPEAT,      ID_VIEW_BANNER,
            ID_VIEW_TABS,      ID_VIEW_STATUS_BAR,  ID_VIEW_SAVE_LAYOUT, ID_WINDOW_NEW,
            ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE,   ID_HELP_REPAIR};
}

QString CMenuResources::CommandName(int nId)
{
    // An unknown id gets "ID_" plus its number, e.g. 40000 -> "ID_40000", so every id has a name,
    // though one that changes with the number.
    return Names().value(nId, u"ID_%1"_s.arg(nId));
}

QList<int> CMenuResources::AllCommands()
{
    // QHash keys come out in no fixed order, so they are sorted to give the same ascending order
    // on every run.
    QList<int> ids = Names().keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}
