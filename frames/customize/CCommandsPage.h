#pragma once

#include "frames/customize/CCommandCategories.h"

#include <QWidget>

class QListWidget;
class QMimeData;

// The page "Befehle": the categories of the database menu and the commands of the chosen one, with
// picture and text, to be dragged onto a toolbar.
class CCommandsPage : public QWidget
{
    Q_OBJECT

public:
    explicit CCommandsPage(QWidget* pParent);

    QListWidget* Categories() const { return m_pCategories; }
    QListWidget* Commands() const { return m_pCommands; }
    void SelectCategory(int nRow);
    // The command ids of the shown list (0 for the entries that are menus).
    QList<int> ShownCommands() const;
    // What dragging entry nRow carries; null for a menu. The caller owns it.
    QMimeData* DragData(int nRow) const;

private:
    QList<CCommandCategories::CCategory> m_categories;
    QListWidget* m_pCategories;
    QListWidget* m_pCommands;
};
