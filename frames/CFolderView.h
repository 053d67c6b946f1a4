#pragma once

#include "frames/base/CCmdTarget.h"
#include "frames/base/CEntryView.h"
#include "frames/base/CPaneView.h"

class CFolderModel;
class CListPresentation;
class QAbstractItemView;
class QListView;
class QTreeView;

// The main view of a database window while its current entry is a folder: the folder's children in one
// of four presentations (large icons, small icons, list, details), sorted by a column the reader picks.
// Presentation and sort key are remembered in the settings, shared by every window.
class CFolderView : public CPaneView, public CEntryView, public CCmdTarget
{
    Q_OBJECT

public:
    // Presentation codes as they are stored.
    static constexpr int LargeIcons = 0;
    static constexpr int Details = 1;
    static constexpr int SmallIcons = 2;
    static constexpr int List = 3;

    Q_INVOKABLE CFolderView(CReaderDoc* pDocument, QWidget* pParent);
    ~CFolderView() override;

    bool ShowEntry(const QString& strEntryId) override;
    void OnInitialUpdate() override;
    void OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint) override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    // A click on a column header: ascending, descending, then back to position order.
    void OnColumnClick(int nColumn);
    // Opens the focused row, if there is one.
    void OnDblClick();
    void SetPresentation(int nCode);

    int GetPresentation() const;
    int GetSortKey() const;
    const QString& GetEntryId() const { return m_strEntryId; }
    CFolderModel* GetModel() const { return m_pModel; }
    QTreeView* GetDetailsCtrl() const;
    QListView* GetIconsCtrl() const;
    // The control of the current presentation.
    QAbstractItemView* GetListCtrl() const;

private:
    void ShowContextMenu();

    CFolderModel* m_pModel;
    CListPresentation* m_pList;
    QString m_strEntryId;
};
