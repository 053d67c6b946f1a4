#pragma once

#include "app/core/CCommandBarsState.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>

class CCommandRouter;
class IMenuPersonalization;
class QAction;
class QMainWindow;
class QMenuBar;
class QMenu;
class QToolBar;

// The toolbars and keyboard shortcuts of the main window as the reader customized them. The state
// (CCommandBarsState) is the truth; every change goes through here and rebuilds what it touched, so
// the customize dialog, the stored state and the window never disagree. Actions are the router's:
// customizing changes where a command shows and which keys run it, never what it does.
class CCommandBars : public QObject
{
    Q_OBJECT

public:
    using EStyle = CCommandBarsState::EStyle;

    CCommandBars(QMainWindow* pFrame, CCommandRouter* pRouter, IMenuPersonalization* pMenus);

    QAction* Action(int nId) const;
    QMenuBar* MenuBar() const;

    // The built-in toolbars as their resources make them.
    void CreateBuiltInToolbars();
    // The drop-down menu of a split button; it follows the command to any bar.
    void SetButtonMenu(int nId, QMenu* pMenu);

    // The state under "CommandBars", read at creation and written on closing.
    void Load();
    void Save();
    // Everything back to the resources: toolbars, keys, options, usage.
    void ResetAll();
    const CCommandBarsState& State() const { return m_state; }
    // The state as it would be saved, with the docking places and usage as they are now.
    CCommandBarsState CurrentState() const;

    // Toolbars, in the order of the state.
    QList<QToolBar*> Toolbars() const;
    QToolBar* Toolbar(const QString& strName) const;
    bool IsBuiltIn(const QToolBar* pBar) const;
    // A new empty, shown toolbar of the reader's; null when the title is empty.
    QToolBar* NewToolbar(const QString& strTitle);
    bool RenameToolbar(QToolBar* pBar, const QString& strTitle);
    // Only the reader's own toolbars can go.
    bool DeleteToolbar(QToolBar* pBar);
    // A built-in toolbar gets its resource layout back.
    bool ResetToolbar(QToolBar* pBar);
    void SetToolbarVisible(QToolBar* pBar, bool bVisible);

    // Buttons by position on their bar (separators do not count).
    QList<int> Buttons(const QToolBar* pBar) const;
    QList<CCommandBarsState::CButton> ButtonStates(const QToolBar* pBar) const;
    // nIndex -1 or past the end appends. False for an unknown command.
    bool InsertButton(QToolBar* pBar, int nIndex, int nId);
    bool RemoveButton(QToolBar* pBar, int nIndex);
    bool MoveButton(QToolBar* pFrom, int nFromIndex, QToolBar* pTo, int nToIndex);
    bool SetButtonStyle(QToolBar* pBar, int nIndex, EStyle style);
    bool SetBeginGroup(QToolBar* pBar, int nIndex, bool bBegin);
    // A button that opens a menu of the menu bar ("Ansicht", the title without access key), or, for an
    // empty title, an empty menu of the reader's own. nIndex as for InsertButton.
    bool InsertMenuButton(QToolBar* pBar, int nIndex, const QString& strMenu);
    // A command into the menu of menu button nIndex; for a menu bar's menu, the menu itself gets it.
    bool AddToMenuButton(QToolBar* pBar, int nIndex, int nId);
    bool RemoveFromMenuButton(QToolBar* pBar, int nIndex, int nId);
    // An empty name gives the button the command's own text again.
    bool SetButtonCaption(QToolBar* pBar, int nIndex, const QString& strCaption);
    // The widget of button nIndex; null for none.
    QWidget* ButtonWidget(const QToolBar* pBar, int nIndex) const;
    // The button as its resource has it (style, group), or plain when the resource does not have it.
    bool ResetButton(QToolBar* pBar, int nIndex);
    // The position a drop at pos (in the bar's coordinates) would insert at.
    int DropIndex(const QToolBar* pBar, const QPoint& pos) const;
    // The button under pos, -1 for none.
    int ButtonAt(const QToolBar* pBar, const QPoint& pos) const;

    // Menus, by their titles without access keys ("Ansicht"); the changes show at the next opening.
    // False for an unknown command or one the menu already shows, or does not show.
    // nBefore: the command of the menu the new one goes in front of; 0 for the end. A command the menu
    // shows already moves there.
    bool AddToMenu(const QString& strMenu, int nId, int nBefore = 0);
    bool RemoveFromMenu(const QString& strMenu, int nId);
    // The command out of its place in the menu, if it has one, and in front of nBefore (0: at the end).
    bool MoveInMenu(const QString& strMenu, int nId, int nBefore);
    // The commands placed in front of nFrom keep their place when nFrom moves or goes: in front of nTo
    // (0: at the end).
    void ReanchorInMenu(const QString& strMenu, int nFrom, int nTo);
    // Shows the reader's changes in an open menu at once.
    void RefreshMenu(QMenu* pMenu);
    // Every menu of the menu bar as the resources have it: commands added, taken out or moved go back.
    void ResetMenus();
    bool HasMenuChanges() const;

    // Keys.
    static QList<QKeySequence> DefaultKeys(int nId);
    QList<QKeySequence> Keys(int nId) const;
    // The command the key runs now, 0 for none.
    int CommandForKey(const QKeySequence& key) const;
    // Takes the key from the command that had it; returns that command (0 for none).
    int AssignKey(int nId, const QKeySequence& key);
    bool RemoveKey(int nId, const QKeySequence& key);
    void ResetKeys();

    // Options.
    const CCommandBarsState::COptions& Options() const { return m_state.options; }
    void SetOptions(const CCommandBarsState::COptions& options);
    void ResetUsage();
    // The tooltip a toolbar button shows for the command under the options; empty for none.
    // pShown: the action of the button, when it is not the command's own.
    QString ToolTip(int nId, const QAction* pShown = nullptr) const;

signals:
    void ToolbarsChanged();
    void KeysChanged();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    static CCommandBarsState::CToolbar ResourceToolbar(const QString& strName);
    CCommandBarsState::CToolbar* StateOf(const QToolBar* pBar);
    const CCommandBarsState::CToolbar* StateOf(const QToolBar* pBar) const;
    QToolBar* MakeToolbar(const CCommandBarsState::CToolbar& bar);
    void Rebuild(QToolBar* pBar);
    // The action and menu of a menu button, made for this build of the bar; null for a menu that is gone.
    QAction* MakeMenuAction(QToolBar* pBar, const CCommandBarsState::CButton& button, QMenu*& pMenu);
    void ApplyKeys();
    void ApplyOptions();
    void ApplyMenus();
    void SetKeys(int nId, const QList<QKeySequence>& keys);
    void ApplyState(const CCommandBarsState& state);

    QMainWindow* m_pFrame;
    CCommandRouter* m_pRouter;
    IMenuPersonalization* m_pMenus;
    CCommandBarsState m_state;
    QHash<QString, QPointer<QToolBar>> m_bars;
    QHash<int, QPointer<QMenu>> m_buttonMenus;
};
