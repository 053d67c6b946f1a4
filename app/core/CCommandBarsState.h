#pragma once

#include <QByteArray>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// What the reader made of the command bars: the toolbars with their buttons, the keys of the commands
// that differ from the accelerator table, the options of the bars and the personalized menus' usage.
// Written as a list of tagged records: a reader of the stored bytes takes every record it understands
// and skips the rest, so a damaged, cut-off or newer state costs only the entries it damaged.
class CCommandBarsState
{
public:
    enum class EStyle { Default = 0, TextOnly = 1, ImageAndText = 2 };
    // A button runs its command, or opens a menu: one of the menu bar's, or a menu the reader made.
    enum class EKind { Command = 0, BuiltInMenu = 1, NewMenu = 2 };

    struct CButton
    {
        int nId = 0;
        EStyle style = EStyle::Default;
        // A separator in front of the button.
        bool bBeginGroup = false;
        // The reader's name for the button; empty for the command's own text (or the menu's title).
        QString strCaption;
        EKind kind = EKind::Command;
        // The title, without access key, of the menu bar's menu the button opens.
        QString strMenu = {};
        // The commands of a menu the reader made, in order.
        QList<int> items = {};
        friend bool operator==(const CButton&, const CButton&) = default;
        bool IsMenu() const { return kind != EKind::Command; }
    };

    struct CToolbar
    {
        // The object name; built-in bars keep theirs ("Standard", "Ansicht").
        QString strName;
        QString strTitle;
        bool bBuiltIn = false;
        bool bVisible = true;
        QList<CButton> buttons;
        friend bool operator==(const CToolbar&, const CToolbar&) = default;
    };

    struct COptions
    {
        bool bRecentFirst = true;
        bool bFullMenusAfterDelay = true;
        bool bLargeIcons = false;
        bool bScreenTips = true;
        bool bShortcutsInTips = false;
        friend bool operator==(const COptions&, const COptions&) = default;
    };

    // Commands the reader added to a top-level menu, and menu commands taken out of it, by the menu's
    // title without its access key ("Ansicht").
    struct CMenuChange
    {
        QList<int> added;
        QList<int> removed;
        // Where an added command stands: in front of this command of the menu; at the end without one.
        // A command moved within its menu is taken out of its place and added at the new one.
        QHash<int, int> before = {};
        friend bool operator==(const CMenuChange&, const CMenuChange&) = default;
    };

    QList<CToolbar> toolbars;
    QHash<QString, CMenuChange> menus;
    // Only the commands whose keys the reader changed; an empty list means "no key".
    QHash<int, QList<QKeySequence>> keys;
    QSet<int> used;
    COptions options;
    // Where the bars dock, in the window's own format.
    QByteArray layout;
    bool bStatusBar = true;

    QByteArray Save() const;
    // Takes what it can from the bytes. bKnownCommand tells which command ids exist today; buttons,
    // keys and usage of any other id are dropped. pnDropped counts the entries left out.
    static CCommandBarsState Load(const QByteArray& data, const std::function<bool(int)>& bKnownCommand,
                                  int* pnDropped = nullptr);
};
