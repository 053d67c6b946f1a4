#pragma once

#include "resources/CMenuResources.h"

#include <QWidget>

#include <functional>
#include <vector>

class CCmdTarget;
class QAbstractItemModel;
class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTreeView;

// The four presentations of a list of items, as the folder list and the attachments list show them:
// large icons, small icons, a list, and details with a column header whose clicks cycle a column through
// ascending, descending and unsorted. One model feeds a tree view (details) and a list view (the other
// three); the selection is shared, so switching keeps it. Columns and cells follow their texts where the
// list has room, a label that does not fit shows its whole text in a tip, and the column the list is
// sorted by is tinted.
class CListPresentation : public QWidget
{
    Q_OBJECT

public:
    // Presentation codes as they are stored.
    static constexpr int LargeIcons = 0;
    static constexpr int Details = 1;
    static constexpr int SmallIcons = 2;
    static constexpr int List = 3;

    // A column: its width when its texts need no more, and the sort keys that sort by it.
    struct SColumn
    {
        int nWidth = 100;
        int nAscendingKey = 0;
        int nDescendingKey = 0;
    };

    // strName prefixes the object names of the two controls ("<name>Details", "<name>Icons"); sortKey
    // tells the key the model is sorted by now.
    CListPresentation(QAbstractItemModel* pModel, std::vector<SColumn> columns, std::function<int()> sortKey,
                      const QString& strName, QWidget* pParent);
    ~CListPresentation() override;

    // Any stored code is taken; only its two low bits choose the picture.
    void SetPresentation(int nCode);
    int GetPresentation() const { return m_nPresentation; }

    QTreeView* GetDetailsCtrl() const { return m_pDetails; }
    QListView* GetIconsCtrl() const { return m_pIcons; }
    // The control of the current presentation.
    QAbstractItemView* GetListCtrl() const;

    // The key after a click on a column header: the column's ascending key, then its descending key,
    // then 1 (position order); any other column gives 1.
    int NextSortKey(int nColumn, int nCurrentKey) const;
    // The arrow on the header of the column sorted by, none for the other keys.
    void UpdateColumnHeaders();

    // Shows one popup of the context-menu resource at the mouse: entries enabled, checked and marked as
    // the target answers for them, nDefaultId in bold, and a chosen entry sent to the target.
    static void ExecContextMenu(QWidget* pOwner, const QString& strName, const QList<CMenuResources::CItem>& items,
                                CCmdTarget& target, int nDefaultId = 0);

signals:
    void ColumnClicked(int nColumn);
    // A double-click on the list.
    void DoubleClicked();
    void ContextMenuRequested();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    class CDelegate;

    void ApplyPresentation();
    // Columns and cells as wide as their texts where the list has room for them.
    void FitToContents();
    void FitColumns();
    void FitCells();
    bool IsSortColumn(int nColumn) const;

    std::vector<SColumn> m_columns;
    std::function<int()> m_sortKey;
    QTreeView* m_pDetails;
    QListView* m_pIcons;
    QStackedLayout* m_pStack;
    CDelegate* m_pIconsDelegate = nullptr;
    // Columns the reader gave a width of their own; fitting leaves them alone.
    std::vector<bool> m_sizedByReader;
    bool m_bFitting = false;
    int m_nPresentation = Details;
};
