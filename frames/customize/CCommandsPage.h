#pragma once

#include "frames/customize/CCommandCategories.h"

#include <QWidget>

class QListWidget;
class QListWidgetItem;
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
    // What dragging entry nRow carries: a command, or a menu to put on a toolbar. The caller owns it.
    QMimeData* DragData(int nRow) const;
    static QMimeData* DragData(const QListWidgetItem* pItem);

private:
    static constexpr int MenuRole = Qt::UserRole + 1;
    QList<CCommandCategories::CCategory> m_categories;
    QListWidget* m_pCategories;
    QListWidget* m_pCommands;
};
