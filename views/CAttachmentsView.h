#pragma once

#include "frames/base/CCmdTarget.h"
#include "frames/base/CEntryView.h"
#include "frames/base/CPaneView.h"

class CAttachmentsModel;
class CListPresentation;
class QAbstractItemView;
class QListView;
class QTreeView;

// The view of the pane "Anlagen": the attachments of the current entry (files, web addresses and links
// to other entries) with name, type and location, in one of four presentations and sorted by a column
// the reader picks; both remembered in the settings. A double-click or "Öffnen" opens the focused one.
class CAttachmentsView : public CPaneView, public CEntryView, public CCmdTarget
{
    Q_OBJECT

public:
    // Presentation codes as they are stored.
    static constexpr int LargeIcons = 0;
    static constexpr int Details = 1;
    static constexpr int SmallIcons = 2;
    static constexpr int List = 3;

    CAttachmentsView(CReaderDoc* pDocument, QWidget* pParent);
    ~CAttachmentsView() override;

    bool ShowEntry(const QString& strEntryId) override;
    void OnInitialUpdate() override;
    void OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint) override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    // A click on a column header: ascending, descending, then back to position order.
    void OnColumnClick(int nColumn);
    // Opens the focused attachment, if an item has the focus and one is selected.
    void OnOpen();
    void SetPresentation(int nCode);
    // Lets the reader edit the folder mapping; the list follows the new one.
    void EditPathMap();

    int GetPresentation() const;
    int GetSortKey() const;
    const QString& GetEntryId() const { return m_strEntryId; }
    CAttachmentsModel* GetModel() const { return m_pModel; }
    QTreeView* GetDetailsCtrl() const;
    QListView* GetIconsCtrl() const;
    QAbstractItemView* GetListCtrl() const;

private:
    void ShowContextMenu();
    bool HasSelection() const;

    CAttachmentsModel* m_pModel;
    CListPresentation* m_pList;
    // The id last given to ShowEntry; empty before the first.
    QString m_strEntryId;
};
