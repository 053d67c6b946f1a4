#pragma once

#include "frames/base/CCmdTarget.h"

#include <QMainWindow>
#include <QPalette>
#include <QTimer>

class CBanner;
class CChildFrame;
class CCommandBars;
class CCommandRouter;
class CMenuBuilder;
class CReaderDoc;
class CTabClientWnd;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The application's one top-level window: menus, the toolbars "Standard" and "Ansicht", the status
// bar, the banner at the left edge and the database register. It applies the visual design, reloads
// every open database at a fixed interval, remembers its placement and bars, and turns the
// application keys of keyboard and mouse into commands.
class CMainFrame : public QMainWindow, public CCmdTarget
{
    Q_OBJECT

public:
    static constexpr int IDT_REFRESH = 777;
    static constexpr int IDR_MAINFRAME = 128;
    static constexpr int IDR_DATABASE = 129;

    // strBannerFolder: where "banner.jpg" is looked for, and "../share/zettra-reader" from there (the
    // program's folder when empty).
    explicit CMainFrame(QWidget* pParent = nullptr, const QString& strBannerFolder = QString());
    ~CMainFrame() override;

    // The target after the main window in the routing order: the application.
    void SetAppTarget(CCmdTarget* pTarget) { m_pAppTarget = pTarget; }
    void SetRecentFiles(std::function<QStringList()> recentFiles);

    CCommandRouter* Router() const { return m_pRouter; }
    CMenuBuilder* Menus() const { return m_pMenus; }
    CCommandBars* Bars() const { return m_pBars; }
    CTabClientWnd* Register() const { return m_pRegister; }
    CBanner* Banner() const { return m_pBanner; }
    QTimer* RefreshTimer() { return &m_refreshTimer; }

    // Makes the window of a freshly opened database; it shows maximized while it is the only one.
    CChildFrame* CreateChildFrame(CReaderDoc* pDocument);
    CChildFrame* ActiveChildFrame() const;
    QList<CChildFrame*> ChildFrames() const;
    void ActivateChildFrame(CChildFrame* pFrame);
    // The menu resource in use: 128 without a database window, 129 with one.
    int CurrentMenuId() const { return m_nCurrentMenu; }

    void ApplyDesign(bool bRedraw);
    bool HasFrameSkin() const { return m_bFrameSkin; }
    bool RestorePlacement();
    void SavePlacement();
    int GetRefreshInterval() const;
    // -1 stands for the stored interval. Restarts the timer only when the value could be written.
    bool SetRefreshInterval(int nSeconds);
    // One tick of the refresh timer.
    void OnRefreshTimer();
    void UpdateCommandUI();
    // Shows "UF" and "NUM" in the status bar while caps lock and num lock are on.
    void UpdateLockPanes();

    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

signals:
    void FilesDropped(const QStringList& paths);
    // Before the window closes, while everything is still there: time to close the databases.
    void Closing();

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void CreateCommandBars();
    void CreateStatusBar();
    void SizeLockPanes();
    void SwitchMenu(int nMenuId);
    void OnSubWindowActivated(QMdiSubWindow* pWindow);
    bool OnOwnCmdMsg(int nId, CCmdUI* pCmdUI);
    void SaveBarState();
    void LoadBarState();
    void ApplyMenuEffects();
    void OnSystemPaletteChanged();

    CCmdTarget* m_pAppTarget = nullptr;
    CCommandRouter* m_pRouter = nullptr;
    CMenuBuilder* m_pMenus = nullptr;
    CCommandBars* m_pBars = nullptr;
    QList<QMenu*> m_menus128;
    QList<QMenu*> m_menus129;
    int m_nCurrentMenu = 0;
    QToolBar* m_pStandardBar = nullptr;
    QToolBar* m_pViewBar = nullptr;
    CBanner* m_pBanner = nullptr;
    CTabClientWnd* m_pRegister = nullptr;
    QLabel* m_pCapsPane = nullptr;
    QLabel* m_pNumPane = nullptr;
    QTimer m_refreshTimer;
    QTimer m_lockTimer;
    // Brings the bars' command states up to date once the reader's input has been handled.
    QTimer m_commandUpdate;
    QPalette m_systemPalette;
    bool m_bFrameSkin = false;
};
