#pragma once

#include <QMdiArea>

// The database register: the area of the database windows, with one tab per window on its right
// side. Hidden, the windows become ordinary overlapping windows.
class CTabClientWnd : public QMdiArea
{
    Q_OBJECT

public:
    explicit CTabClientWnd(QWidget* pParent = nullptr);

    void ShowTabs(bool bShow);
    bool AreTabsShown() const { return viewMode() == QMdiArea::TabbedView; }
};
