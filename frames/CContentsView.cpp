#include "frames/CContentsView.h"

#include "database/CCardDatabase.h"
#include "database/CFolder.h"
#include "database/CMessageBox.h"
#include "database/CReaderDoc.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "frames/base/CHotTrackDelegate.h"
#include "frames/base/IEntryWindow.h"
#include "resources/CommandIds.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

// The tree control, able to open many items at once: while a layout is pending, opening an item only
// records it, and the one layout afterwards places everything.
class CTreeCtrl : public QTreeView
{
public:
    using QTreeView::QTreeView;

    void ExpandItems(const QModelIndexList& indexes)
    {
        scheduleDelayedItemsLayout();
        for (const QModelIndex& index : indexes)
            expand(index);
    }
};

// Switches a widget's drawing off for a bulk change and on again afterwards.
class CNoRedraw
{
public:
    explicit CNoRedraw(QWidget* pWidget)
        : m_pWidget(pWidget)
        , m_bWasEnabled(pWidget->updatesEnabled())
    {
        m_pWidget->setUpdatesEnabled(false);
    }
    ~CNoRedraw() { m_pWidget->setUpdatesEnabled(m_bWasEnabled); }
    CNoRedraw(const CNoRedraw&) = delete;
    CNoRedraw& operator=(const CNoRedraw&) = delete;

private:
    QWidget* m_pWidget;
    bool m_bWasEnabled;
};

} // namespace

CContentsView::CContentsView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
    , m_pTree(new CTreeCtrl(this))
    , m_pModel(new CContentsModel(this))
{
    setObjectName(u"CContentsView"_s);
    CHelp::SetTopic(this, HelpTopic::Contents);
    m_pTree->setObjectName(u"ContentsTree"_s);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(false);
    m_pTree->setUniformRowHeights(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTree->setMouseTracking(true);
    m_pTree->setItemDelegate(new CHotTrackDelegate(m_pTree));
    m_pTree->setAnimated(false);
    m_pTree->setModel(m_pModel);
    m_pTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTree->header()->setStretchLastSection(false);
    setFocusProxy(m_pTree);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTree);

    connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &CContentsView::OnSelChanged);
    connect(m_pTree, &QTreeView::expanded, this, [this](const QModelIndex& index) { OnItemExpanded(index, true); });
    connect(m_pTree, &QTreeView::collapsed, this, [this](const QModelIndex& index) { OnItemExpanded(index, false); });
}

CContentsView::~CContentsView()
{
    // The tree goes before the model; it must not report the loss of its selection to a window that
    // is itself going.
    m_pTree->selectionModel()->disconnect(this);
    m_pTree->disconnect(this);
}

void CContentsView::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    BuildTree();
}

void CContentsView::OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint)
{
    CPaneView::OnUpdate(pSender, lHint, pHint);
    const CCardDatabase* pDatabase = GetDocument() ? GetDocument()->GetCardDatabase() : nullptr;
    const CNode* pRoot = m_pModel->Root();
    const bool bRootStays =
        pRoot && pDatabase && pDatabase->m_pRootFolder && pDatabase->m_pRootFolder->m_strId == pRoot->m_strId;
    if (bRootStays)
        MergeTree();
    else
        // No tree yet, or the root itself changed: nothing of the old tree can be kept.
        BuildTree();
}

void CContentsView::BuildTree()
{
    const bool bHadTree = m_pModel->Root() != nullptr;
    {
        CNoRedraw noRedraw(m_pTree);
        m_bBuilding = true;
        m_pModel->SetDocument(GetDocument());
        m_pModel->Build();
        m_bBuilding = false;
        if (CNode* pRoot = m_pModel->Root()) {
            m_pTree->setExpanded(m_pModel->IndexOf(pRoot), true);
            pRoot->bExpanded = true;
        }
    }
    if (m_pModel->Root()) {
        // The window takes the root as its current entry once it is fully set up.
        QMetaObject::invokeMethod(this, &CContentsView::SelectRoot, Qt::QueuedConnection);
    } else if (IEntryWindow* pWindow = IEntryWindow::Of(this); bHadTree && pWindow) {
        // The tree lost everything; the window must not go on showing an entry of it.
        pWindow->OnCurrentEntryChanged(QString());
    }
}

void CContentsView::SelectRoot()
{
    // The database may have been closed while the request waited.
    if (!m_pModel->Database())
        return;
    if (CNode* pRoot = m_pModel->Root())
        SelectItem(m_pModel->IndexOf(pRoot));
}

void CContentsView::MergeTree()
{
    CNoRedraw noRedraw(m_pTree);
    m_pModel->SetDocument(GetDocument());

    // 1. Items whose entries left their folder go, depth first in tree order. An item whose entry is no
    //    longer a folder loses its children as well.
    struct CFrame
    {
        CNode* pNode;
        const CFolder* pFolder;
        std::size_t nNext;
    };
    auto folderOf = [this](const CNode* pNode) {
        return dynamic_cast<const CFolder*>(m_pModel->EntryOf(pNode));
    };
    std::vector<CFrame> stack {{m_pModel->Root(), folderOf(m_pModel->Root()), 0}};
    while (!stack.empty()) {
        CFrame& frame = stack.back();
        if (frame.nNext >= frame.pNode->children.size()) {
            stack.pop_back();
            continue;
        }
        CNode* pChild = frame.pNode->children[frame.nNext];
        if (!frame.pFolder || !IsChildOf(pChild->m_strId, *frame.pFolder)) {
            if (!RemoveItem(pChild))
                ++frame.nNext;
            continue;
        }
        ++frame.nNext;
        if (!pChild->children.empty())
            stack.push_back({pChild, folderOf(pChild), 0});
    }

    // From here on the tree only grows: one look-up per item serves the remaining passes. `all` lists
    // every item, parents before children, and the children of each item one after the other.
    std::vector<CNode*> all {m_pModel->Root()};
    std::vector<const CEntry*> entries;
    std::vector<std::size_t> firstChild;
    for (std::size_t i = 0; i < all.size(); ++i) {
        CNode* pNode = all[i];
        const CEntry* pEntry = m_pModel->EntryOf(pNode);
        entries.push_back(pEntry);
        firstChild.push_back(all.size());
        // 2. Paper clips follow the attachments.
        m_pModel->SetOverlay(pNode, pEntry && !pEntry->m_mapAttachments.isEmpty());
        all.insert(all.end(), pNode->children.begin(), pNode->children.end());
    }

    // 3. New entries join their folders, deepest folders first. After the first pass every item is a
    //    child of its folder's entry, so a folder with as many items as children has no new ones.
    std::vector<bool> grown(all.size(), false);
    for (std::size_t i = all.size(); i-- > 0;) {
        const auto* pFolder = dynamic_cast<const CFolder*>(entries[i]);
        CNode* pNode = all[i];
        if (!pFolder || std::size_t(pFolder->m_mapChildren.size()) == pNode->children.size())
            continue;
        for (const CEntry* pChild : pFolder->m_mapChildren) {
            if (!m_pModel->FindNode(pChild->m_strId) && m_pModel->InsertEntry(pNode, *pChild))
                grown[i] = true;
        }
    }

    // 4. Positions may have changed, and new items stand last.
    std::vector<CNode*> unsorted;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::size_t nChildren = all[i]->children.size();
        if (nChildren < 2)
            continue;
        if (grown[i] || !CContentsModel::InPositionOrder(entries.data() + firstChild[i], nChildren))
            unsorted.push_back(all[i]);
    }
    m_pModel->SortNodes(unsorted);
}

bool CContentsView::IsChildOf(const QString& strId, const CFolder& folder) const
{
    // The entry of the id names the folder as its own: then it is among the folder's children, and
    // the look-up by id is cheaper than the search through the folder's list.
    const CEntry* pEntry = m_pModel->Database()->FindEntry(strId);
    if (pEntry && pEntry->m_strFolderId == folder.m_strId)
        return true;
    return folder.m_mapChildren.Contains(strId);
}

bool CContentsView::RemoveItem(CNode* pNode)
{
    CNode* pParent = pNode->pParent;
    if (!pParent)
        return false;
    const std::size_t nRow = std::size_t(pNode->nRow);
    const bool bHasPrevious = nRow > 0;
    const bool bHasNext = nRow + 1 < pParent->children.size();
    // The last of several children hands the selection to the one before it, wherever it was.
    if (bHasPrevious && !bHasNext) {
        SelectItem(m_pModel->IndexOf(pParent->children[nRow - 1]));
    } else if (!bHasPrevious && !bHasNext) {
        m_pTree->setExpanded(m_pModel->IndexOf(pParent), false);
        pParent->bExpanded = false;
    }
    // An item that goes with the selection in it passes the selection on first, so that the window
    // hears of it before the item disappears rather than in the middle of the removal.
    for (CNode* pSelected = SelectedNode(); pSelected; pSelected = pSelected->pParent) {
        if (pSelected != pNode)
            continue;
        CNode* pNext = bHasNext ? pParent->children[nRow + 1] : bHasPrevious ? pParent->children[nRow - 1] : pParent;
        SelectItem(m_pModel->IndexOf(pNext));
        break;
    }
    m_pModel->RemoveNode(pNode);
    return true;
}

bool CContentsView::SelectItem(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!m_pTree->isExpanded(parent))
            m_pTree->setExpanded(parent, true);
    }
    m_pTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_pTree->scrollTo(index);
    return m_pTree->currentIndex() == index;
}

bool CContentsView::SelectEntry(const QString& strId)
{
    if (const CNode* pSelected = SelectedNode(); pSelected && pSelected->m_strId == strId)
        return true;
    const QModelIndex index = FindItem(strId);
    if (!index.isValid())
        return false;
    return SelectItem(index);
}

QModelIndex CContentsView::FindItem(const QString& strId) const
{
    return m_pModel->FindItem(strId);
}

QString CContentsView::GetSelectedId() const
{
    const CNode* pNode = SelectedNode();
    return pNode ? pNode->m_strId : QString();
}

CContentsView::CNode* CContentsView::SelectedNode() const
{
    return m_pModel->NodeOf(m_pTree->currentIndex());
}

void CContentsView::OnSelChanged()
{
    if (m_bBuilding)
        return;
    IEntryWindow* pWindow = IEntryWindow::Of(this);
    if (!pWindow) {
        CMessageBox::Show(u"err"_s);
        return;
    }
    const CNode* pNode = SelectedNode();
    pWindow->OnCurrentEntryChanged(pNode ? pNode->m_strId : QString());
}

void CContentsView::OnItemExpanded(const QModelIndex& index, bool bExpanded)
{
    m_pModel->SetExpandedFlag(m_pModel->NodeOf(index), bExpanded);
    // Folder pictures follow the expanded state; they all change together.
    m_pTree->viewport()->update();
}

bool CContentsView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    switch (nId) {
    case ID_GO_UP:
        if (pCmdUI) {
            const CNode* pSelected = SelectedNode();
            pCmdUI->Enable(pSelected != m_pModel->Root());
        } else {
            OnGoUp();
        }
        return true;
    case ID_EXPAND:
        if (!pCmdUI)
            OnExpand();
        return true;
    case ID_COLLAPSE:
        if (!pCmdUI)
            OnCollapse();
        return true;
    default:
        return false;
    }
}

void CContentsView::OnGoUp()
{
    if (const CNode* pSelected = SelectedNode(); pSelected && pSelected->pParent)
        SelectItem(m_pModel->IndexOf(pSelected->pParent));
}

void CContentsView::OnExpand()
{
    CNode* pSelected = SelectedNode();
    if (!pSelected)
        return;
    const QModelIndex index = m_pModel->IndexOf(pSelected);
    QModelIndexList closed;
    std::vector<CNode*> pending {pSelected};
    while (!pending.empty()) {
        CNode* pNode = pending.back();
        pending.pop_back();
        if (pNode->children.empty())
            continue;
        if (!m_pTree->isExpanded(m_pModel->IndexOf(pNode)))
            closed.append(m_pModel->IndexOf(pNode));
        pending.insert(pending.end(), pNode->children.begin(), pNode->children.end());
    }
    {
        CNoRedraw noRedraw(m_pTree);
        static_cast<CTreeCtrl*>(m_pTree)->ExpandItems(closed);
    }
    m_pTree->viewport()->update();
    m_pTree->scrollTo(index);
}

void CContentsView::OnCollapse()
{
    CNode* pSelected = SelectedNode();
    if (!pSelected)
        return;
    const QModelIndex index = m_pModel->IndexOf(pSelected);
    {
        CNoRedraw noRedraw(m_pTree);
        // Closing from the top keeps the work small: once a folder is closed, nothing below it is on
        // screen, and closing those costs no layout.
        std::vector<CNode*> pending;
        if (pSelected == m_pModel->Root())
            pending.assign(pSelected->children.begin(), pSelected->children.end());
        else
            pending.push_back(pSelected);
        while (!pending.empty()) {
            CNode* pNode = pending.back();
            pending.pop_back();
            if (pNode->children.empty())
                continue;
            if (pNode->bExpanded || m_pTree->isExpanded(m_pModel->IndexOf(pNode)))
                m_pTree->setExpanded(m_pModel->IndexOf(pNode), false);
            pNode->bExpanded = false;
            pending.insert(pending.end(), pNode->children.begin(), pNode->children.end());
        }
    }
    m_pTree->viewport()->update();
    m_pTree->scrollTo(index);
}
