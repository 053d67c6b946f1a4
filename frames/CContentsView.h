#pragma once

#include "frames/CContentsModel.h"
#include "frames/base/CCmdTarget.h"
#include "frames/base/CPaneView.h"

class CFolder;
class QTreeView;

// The view of the pane "Inhalt": the whole tree of the database's entries. Its selection is the current
// entry of the database window; every change of it, whatever its cause, reaches the window.
class CContentsView : public CPaneView, public CCmdTarget
{
    Q_OBJECT

public:
    CContentsView(CReaderDoc* pDocument, QWidget* pParent);
    ~CContentsView() override;

    void OnInitialUpdate() override;
    void OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint) override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    // Makes the entry the selected one; true when it is or became selected, false when it has no item.
    bool SelectEntry(const QString& strId);
    QModelIndex FindItem(const QString& strId) const;
    // The id of the selected item; empty without one.
    QString GetSelectedId() const;

    QTreeView* GetTreeCtrl() const { return m_pTree; }
    CContentsModel* GetModel() const { return m_pModel; }

private:
    using CNode = CContentsModel::CNode;

    void OnSelChanged();
    void OnItemExpanded(const QModelIndex& index, bool bExpanded);
    // Selects the item as the tree's caret item, opening the folders above it so that it can be seen.
    bool SelectItem(const QModelIndex& index);
    void SelectRoot();
    void BuildTree();
    void MergeTree();
    bool RemoveItem(CNode* pNode);
    bool IsChildOf(const QString& strId, const CFolder& folder) const;
    void OnGoUp();
    void OnExpand();
    void OnCollapse();
    CNode* SelectedNode() const;

    QTreeView* m_pTree;
    CContentsModel* m_pModel;
    bool m_bBuilding = false;
};
