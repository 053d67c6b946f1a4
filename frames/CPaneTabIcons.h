#pragma once

#include <QObject>

class QMainWindow;
class QTabBar;

// Puts each pane's icon on its tab when panes are tabbed together. The main window's tab bars show
// only the panes' titles, and the window builds, reuses and refills them whenever the arrangement
// changes; this watches them and gives every tab the icon of its pane before it is painted.
class CPaneTabIcons : public QObject
{
    Q_OBJECT

public:
    explicit CPaneTabIcons(QMainWindow* pWindow);

    // Brings the icons of all tab bars of the window up to date.
    void Update();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Watch(QTabBar* pTabBar);
    void UpdateTabBar(QTabBar* pTabBar);

    QMainWindow* m_pWindow;
};
