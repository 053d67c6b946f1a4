#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class CCommandBars;
class QAction;
class QMenu;
class QMimeData;
class QToolBar;
class QToolButton;

// The toolbars in customize mode, while the customize sheet is open: a button runs no command, it can be
// dragged with the mouse to another place or off its bar (which removes it), a command from the sheet can
// be dropped onto a bar, and a button's context menu changes how it shows. Leaves the bars as it found
// them. Buttons move within the window by following the mouse, not by a system drag, which would take
// the window's own mouse away.
class CToolbarEditor : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* MimeType = "application/x-zettra-command";
    static constexpr const char* MenuMimeType = "application/x-zettra-menu";

    CToolbarEditor(CCommandBars* pBars, QObject* pParent);
    ~CToolbarEditor() override;

    // A dragged command: from the sheet (no bar) or button nIndex of a bar.
    static QMimeData* CommandMime(int nId, const QString& strBar = QString(), int nIndex = -1);
    static bool DecodeMime(const QMimeData* pData, int& nId, QString& strBar, int& nIndex);
    // A menu dragged from the sheet: one of the menu bar's by its title, or (empty) a new one.
    static QMimeData* MenuMime(const QString& strMenu);
    static bool DecodeMenuMime(const QMimeData* pData, QString& strMenu);
    static bool IsOurs(const QMimeData* pData);

    // What a drop of the data at pos (bar coordinates) does: adds the command or moves the button there.
    bool Drop(QToolBar* pBar, const QPoint& pos, const QMimeData* pData);
    // A drop on the menu bar at pos (its coordinates) adds the command to the menu under it; a button
    // dragged there leaves its bar.
    bool DropOnMenuBar(const QPoint& pos, const QMimeData* pData);
    // A drop into the open top-level menu pMenu at pos (its coordinates): the command goes in front of
    // the entry under pos, at the end below the last one; a button dragged there leaves its bar.
    bool DropOnMenu(QMenu* pMenu, const QPoint& pos, const QMimeData* pData);
    // Entry pEntry of the open menu pMenu dragged and let go at globalPos: within its menu it moves
    // there, outside every menu and bar it leaves its menu. False for no change.
    bool EndMenuDrag(QMenu* pMenu, QAction* pEntry, const QPoint& globalPos);
    // The context menu of a command in the open menu pMenu (the caller owns it); null for anything that
    // is no command of a top-level menu.
    QMenu* MenuEntryMenu(QMenu* pMenu, QAction* pEntry);
    // The context menu of button nIndex (the caller owns it).
    QMenu* ButtonMenu(QToolBar* pBar, int nIndex);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Attach();
    void Detach();
    bool OnButtonEvent(QToolButton* pButton, QEvent* pEvent);
    bool OnBarEvent(QToolBar* pBar, QEvent* pEvent);
    bool OnMenuBarEvent(QEvent* pEvent);
    bool OnMenuEvent(QMenu* pMenu, QEvent* pEvent);
    // The title, without access key, of the menu at pos of the menu bar; empty for none.
    QString MenuAt(const QPoint& pos) const;
    // Command nId, from button nFrom of pFrom or (no bar) from the sheet, let go at pos of pTo: over a
    // menu button it joins that menu, elsewhere it takes its place among the buttons.
    bool Place(int nId, QToolBar* pFrom, int nFrom, QToolBar* pTo, const QPoint& pos);
    // A button let go at globalPos after it was dragged.
    void EndDrag(QToolBar* pFrom, int nIndex, const QPoint& globalPos);

    CCommandBars* m_pBars;
    QList<QPointer<QToolBar>> m_attached;
    QPointer<QWidget> m_pMenuBar;
    QList<QPointer<QMenu>> m_menus;
    // The menus of the reader's own menu buttons (among m_menus), with their bar and button.
    struct COwnMenu
    {
        QPointer<QToolBar> pBar;
        int nIndex = -1;
    };
    QHash<QMenu*, COwnMenu> m_ownMenus;
    QPoint m_pressPos;
    QPointer<QToolButton> m_pPressed;
    bool m_bDragging = false;
    // An entry of an open menu pressed with the mouse, and whether it is being dragged.
    QPointer<QAction> m_pPressedEntry;
    bool m_bEntryDragging = false;
    // The command of menu pMenu in front of which a drop at pos goes; 0 for the end.
    int CommandBefore(QMenu* pMenu, const QPoint& pos) const;
    bool IsCommandEntry(QMenu* pMenu, QAction* pEntry) const;
    // The command shown behind command nId in pMenu; 0 for none.
    int CommandAfter(QMenu* pMenu, int nId) const;
};
