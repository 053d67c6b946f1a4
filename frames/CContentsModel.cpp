/*
 * Keeps a tree of nodes that mirrors a database's folder hierarchy for a Qt item view, and looks
 * up each node's entry by id whenever a title or picture is needed. Nodes come from a deque, and
 * removed nodes go to a free list for reuse; an id hash maps ids to nodes and rejects duplicates.
 * Build walks the whole tree with an explicit stack, and RemoveNode, InsertEntry, SetOverlay and
 * SortNodes change it in place, each sending the matching model signals. The only top-level row is
 * the root node, at row 0 under the invalid index.
 */
#include "frames/CContentsModel.h"

#include "database/CCardDatabase.h"
#include "database/CFolder.h"
#include "database/CReaderDoc.h"
#include "frames/base/CEntryIcons.h"

#include <algorithm>

namespace {

// The tree's order (position ascending); an id whose entry has gone sorts first, as in every list.
struct CSortKey
{
    bool bPresent;
    qint32 nPosition;
    bool operator<(const CSortKey& other) const
    {
        // A missing entry sorts before any present one, whatever its position: {false, 0} < {true,
        // -5}. Two missing entries compare on position 0, so they are equal.
        if (bPresent != other.bPresent)
            return !bPresent;
        return nPosition < other.nPosition;
    }
};

} // namespace

CContentsModel::CContentsModel(QObject* pParent)
    : QAbstractItemModel(pParent)
{ }

const CCardDatabase* CContentsModel::Database() const
{
    return m_pDocument ? m_pDocument->GetCardDatabase() : nullptr;
}

CContentsModel::~CContentsModel() = default;

CContentsModel::CNode* CContentsModel::NewNode(const CEntry& entry, CNode* pParent)
{
    CNode* pNode;
    // A reused node keeps its old bExpanded, nRow and children, so they are reset here; the caller
    // sets nRow afterwards.
    if (!m_free.empty()) {
        pNode = m_free.back();
        m_free.pop_back();
        pNode->children = {};
        pNode->bExpanded = false;
        pNode->nRow = 0;
    } else {
        // A deque's emplace_back leaves existing elements where they are, so node pointers held by
        // the index, parents and model indexes stay valid.
        pNode = &m_nodes.emplace_back();
    }
    pNode->m_strId = entry.m_strId;
    pNode->pParent = pParent;
    pNode->bOverlay = !entry.m_mapAttachments.isEmpty();
    m_index.insert(pNode);
    return pNode;
}

void CContentsModel::FreeSubtree(CNode* pNode)
{
    // Uses an explicit stack instead of recursion, so a deep tree cannot exhaust the call stack;
    // the children are queued before the node's list is cleared.
    std::vector<CNode*> stack {pNode};
    while (!stack.empty()) {
        CNode* p = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), p->children.begin(), p->children.end());
        // Removes the id only when the index maps it to this very node, so a different node
        // registered under the same id keeps its entry.
        if (m_index.value(p->m_strId) == p)
            m_index.remove(p->m_strId);
        p->m_strId.clear();
        p->children = {};
        p->pParent = nullptr;
        m_free.push_back(p);
    }
}

void CContentsModel::Clear()
{
    beginResetModel();
    m_pRoot = nullptr;
    m_nodes.clear();
    m_free.clear();
    m_index.clear();
    endResetModel();
}

bool CContentsModel::Build()
{
    beginResetModel();
    m_pRoot = nullptr;
    m_nodes.clear();
    m_free.clear();
    m_index.clear();
    const CCardDatabase* pDatabase = Database();
    const CFolder* pRootFolder = pDatabase ? pDatabase->m_pRootFolder : nullptr;
    if (pRootFolder) {
        // Reserves the index for every entry in the database, because the tree holds at most one
        // node per id.
        m_index.reserve(pDatabase->m_mapEntries.size());
        m_pRoot = NewNode(*pRootFolder, nullptr);
        FillChildren(m_pRoot);
    }
    endResetModel();
    return m_pRoot != nullptr;
}

void CContentsModel::FillChildren(CNode* pStart)
{
    std::vector<CNode*> stack {pStart};
    while (!stack.empty()) {
        CNode* pNode = stack.back();
        stack.pop_back();
        // A node whose entry is missing or is not a folder gets no children.
        const auto* pFolder = dynamic_cast<const CFolder*>(EntryOf(pNode));
        if (!pFolder)
            continue;
        pNode->children.reserve(std::size_t(pFolder->m_mapChildren.size()));
        for (const CEntry* pChild : pFolder->m_mapChildren) {
            // An id already in the tree is skipped, so an entry listed twice or a folder reachable
            // from itself is added only once.
            if (m_index.contains(pChild->m_strId))
                continue;
            CNode* pChildNode = NewNode(*pChild, pNode);
            // nRow is the insertion order for now; SortChildren renumbers it when two or more
            // children need ordering.
            pChildNode->nRow = int(pNode->children.size());
            pNode->children.push_back(pChildNode);
            stack.push_back(pChildNode);
        }
        if (pNode->children.size() >= 2)
            SortChildren(pNode);
    }
}

void CContentsModel::SortChildren(CNode* pNode)
{
    std::vector<std::pair<CSortKey, CNode*>> keyed;
    keyed.reserve(pNode->children.size());
    for (CNode* pChild : pNode->children) {
        const CEntry* pEntry = EntryOf(pChild);
        keyed.push_back({{pEntry != nullptr, pEntry ? pEntry->GetPosition() : 0}, pChild});
    }
    // stable_sort keeps the folder map's order among siblings with equal positions.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Writes the sorted order back and renumbers nRow, so that IndexOf and index() agree again.
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        pNode->children[i] = keyed[i].second;
        keyed[i].second->nRow = int(i);
    }
}

bool CContentsModel::InPositionOrder(const CEntry* const* ppEntries, std::size_t nCount)
{
    // Compares only adjacent pairs. Positions 3, 5, 5 give true; 5, 3 gives false; a present entry
    // followed by a missing one gives false.
    for (std::size_t i = 1; i < nCount; ++i) {
        const CEntry* pPrevious = ppEntries[i - 1];
        const CEntry* pEntry = ppEntries[i];
        const CSortKey previous {pPrevious != nullptr, pPrevious ? pPrevious->GetPosition() : 0};
        const CSortKey current {pEntry != nullptr, pEntry ? pEntry->GetPosition() : 0};
        if (current < previous)
            return false;
    }
    return true;
}

bool CContentsModel::SortNodes(const std::vector<CNode*>& nodes)
{
    // Returns false only for an empty list; any non-empty list is re-sorted and reported as true.
    if (nodes.empty())
        return false;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The node pointers are captured before sorting, because sorting changes their nRow and the
    // old indexes then no longer say which node they meant.
    QList<CNode*> persistent;
    persistent.reserve(before.size());
    for (const QModelIndex& index : before)
        persistent.append(NodeOf(index));
    for (CNode* pNode : nodes)
        SortChildren(pNode);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(createIndex(persistent[i]->nRow, before[i].column(), persistent[i]));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

CContentsModel::CNode* CContentsModel::NodeOf(const QModelIndex& index) const
{
    // An index that belongs to another model yields null instead of being misread as a CNode.
    return index.isValid() && index.model() == this ? static_cast<CNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CContentsModel::IndexOf(const CNode* pNode) const
{
    // The root's nRow is 0, which matches the single top-level row that index() hands out.
    return pNode ? createIndex(pNode->nRow, 0, const_cast<CNode*>(pNode)) : QModelIndex();
}

QModelIndex CContentsModel::FindItem(const QString& strId) const
{
    return IndexOf(m_index.value(strId));
}

CEntry* CContentsModel::EntryOf(const CNode* pNode) const
{
    const CCardDatabase* pDatabase = Database();
    return pNode && pDatabase ? pDatabase->FindEntry(pNode->m_strId) : nullptr;
}

void CContentsModel::RemoveNode(CNode* pNode)
{
    if (!pNode)
        return;
    CNode* pParent = pNode->pParent;
    // Only the root has no parent, and removing it empties the whole model.
    if (!pParent) {
        Clear();
        return;
    }
    const int nRow = pNode->nRow;
    beginRemoveRows(IndexOf(pParent), nRow, nRow);
    // Rows after the removed one move up by one, so their nRow is renumbered before the subtree
    // goes back to the free list.
    pParent->children.erase(std::size_t(nRow));
    for (std::size_t i = std::size_t(nRow); i < pParent->children.size(); ++i)
        pParent->children[i]->nRow = int(i);
    FreeSubtree(pNode);
    endRemoveRows();
}

CContentsModel::CNode* CContentsModel::InsertEntry(CNode* pParent, const CEntry& entry)
{
    // Returns null for a null parent or an id that is already in the tree.
    if (!pParent || m_index.contains(entry.m_strId))
        return nullptr;
    // The entry is appended as the last row and not sorted; SortNodes has to be called afterwards
    // to put it into position order.
    const int nRow = int(pParent->children.size());
    beginInsertRows(IndexOf(pParent), nRow, nRow);
    CNode* pNode = NewNode(entry, pParent);
    pNode->nRow = nRow;
    pParent->children.push_back(pNode);
    // The whole subtree is created inside the same insert notification, so views learn of it as a
    // single row.
    FillChildren(pNode);
    endInsertRows();
    return pNode;
}

void CContentsModel::SetOverlay(CNode* pNode, bool bOverlay)
{
    // Sends no dataChanged when the flag is unchanged.
    if (!pNode || pNode->bOverlay == bOverlay)
        return;
    pNode->bOverlay = bOverlay;
    const QModelIndex index = IndexOf(pNode);
    emit dataChanged(index, index, {Qt::DecorationRole});
}

void CContentsModel::SetExpandedFlag(CNode* pNode, bool bExpanded)
{
    if (pNode)
        pNode->bExpanded = bExpanded;
}

QModelIndex CContentsModel::index(int nRow, int nColumn, const QModelIndex& parent) const
{
    if (nColumn != 0 || nRow < 0)
        return {};
    if (!parent.isValid())
        return nRow == 0 && m_pRoot ? createIndex(0, 0, m_pRoot) : QModelIndex();
    const CNode* pParent = NodeOf(parent);
    if (!pParent || std::size_t(nRow) >= pParent->children.size())
        return {};
    return createIndex(nRow, 0, pParent->children[std::size_t(nRow)]);
}

QModelIndex CContentsModel::parent(const QModelIndex& child) const
{
    const CNode* pNode = NodeOf(child);
    return pNode ? IndexOf(pNode->pParent) : QModelIndex();
}

int CContentsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_pRoot ? 1 : 0;
    // Only column 0 has children.
    if (parent.column() != 0)
        return 0;
    const CNode* pNode = NodeOf(parent);
    return pNode ? int(pNode->children.size()) : 0;
}

int CContentsModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool CContentsModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant CContentsModel::data(const QModelIndex& index, int nRole) const
{
    const CNode* pNode = NodeOf(index);
    if (!pNode)
        return {};
    // The id is answered even when the entry has left the database, whereas title and picture need
    // the entry.
    if (nRole == EntryIdRole)
        return pNode->m_strId;
    if (nRole != Qt::DisplayRole && nRole != Qt::DecorationRole)
        return {};
    const CEntry* pEntry = EntryOf(pNode);
    if (!pEntry)
        return {};
    if (nRole == Qt::DisplayRole)
        return pEntry->m_strTitle;
    // The overlay is the node's own state, refreshed by the merge; the picture follows the entry.
    return CEntryIcons::Icon(pEntry->GetImage(false, pNode->bExpanded), pEntry->GetImage(true, pNode->bExpanded),
                             pNode->bOverlay);
}

Qt::ItemFlags CContentsModel::flags(const QModelIndex& index) const
{
    return NodeOf(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
