#pragma once

#include <QMdiArea>

class QMdiSubWindow;

// The database register: the area of the database windows, with one tab per window on its right
// side. Hidden, the windows become ordinary overlapping windows.
class CTabClientWnd : public QMdiArea
{
    Q_OBJECT

public:
    explicit CTabClientWnd(QWidget* pParent = nullptr);

    void ShowTabs(bool bShow);
    bool AreTabsShown() const { return viewMode() == QMdiArea::TabbedView; }

    // Puts a database window into the register, in a window of its own at NewWindowSize(), placed
    // where it covers the fewest others. The caller shows it.
    QMdiSubWindow* AddWindow(QWidget* pWindow);
    // The size a window opens at when it does not fill the register: three quarters of the register
    // each way, but room enough for the panes and the main view where the register has it.
    QSize NewWindowSize() const;
};
