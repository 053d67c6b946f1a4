#pragma once

#include "database/CIdHash.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CCardDatabase;
class CReaderDoc;
class CEntry;
class CFolder;

// The tree of a database's entries for the contents view: one node per entry below the root folder,
// children in position order. Nodes keep the entry's id only (the database may be reloaded under them)
// and ask the database for title and picture when the view draws. Nodes live in one block store, so a
// tree of 100,000 entries costs well under 100 bytes per entry, index by id included.
class CContentsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static constexpr int EntryIdRole = Qt::UserRole;

    // The children of a node: a vector without the third word a std::vector spends, 100,000 times over.
    template<class T>
    class CCompactList
    {
    public:
        CCompactList() = default;
        CCompactList(const CCompactList&) = delete;
        CCompactList& operator=(const CCompactList&) = delete;
        CCompactList(CCompactList&& other) noexcept { *this = std::move(other); }
        CCompactList& operator=(CCompactList&& other) noexcept
        {
            m_pItems = std::move(other.m_pItems);
            m_nSize = std::exchange(other.m_nSize, 0);
            m_nCapacity = std::exchange(other.m_nCapacity, 0);
            return *this;
        }

        std::size_t size() const { return m_nSize; }
        bool empty() const { return m_nSize == 0; }
        T& operator[](std::size_t i) { return m_pItems[i]; }
        const T& operator[](std::size_t i) const { return m_pItems[i]; }
        T* begin() { return m_pItems.get(); }
        T* end() { return m_pItems.get() + m_nSize; }
        const T* begin() const { return m_pItems.get(); }
        const T* end() const { return m_pItems.get() + m_nSize; }
        void reserve(std::size_t n)
        {
            if (n <= m_nCapacity)
                return;
            auto pItems = std::make_unique<T[]>(n);
            std::copy(begin(), end(), pItems.get());
            m_pItems = std::move(pItems);
            m_nCapacity = quint32(n);
        }
        void push_back(T item)
        {
            if (m_nSize == m_nCapacity)
                reserve(std::max<std::size_t>(4, std::size_t(m_nCapacity) * 2));
            m_pItems[m_nSize++] = item;
        }
        void erase(std::size_t i)
        {
            std::copy(begin() + i + 1, end(), begin() + i);
            --m_nSize;
        }

    private:
        std::unique_ptr<T[]> m_pItems;
        quint32 m_nSize = 0;
        quint32 m_nCapacity = 0;
    };

    struct CNode
    {
        QString m_strId;
        CCompactList<CNode*> children;
        CNode* pParent = nullptr;
        int nRow = 0;
        bool bExpanded = false;
        bool bOverlay = false;
    };

    explicit CContentsModel(QObject* pParent = nullptr);
    ~CContentsModel() override;

    // The model reads the document's database whenever it needs it: a closed document has none, and a
    // model that outlives it (a posted event, a view going later) finds nothing instead of freed memory.
    void SetDocument(const CReaderDoc* pDocument) { m_pDocument = pDocument; }
    const CCardDatabase* Database() const;

    // Builds the whole tree from the database's root folder at once; false (and an empty tree) when the
    // database has no root folder.
    bool Build();
    void Clear();

    CNode* Root() const { return m_pRoot; }
    CNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const CNode* pNode) const;
    QModelIndex FindItem(const QString& strId) const;
    CNode* FindNode(const QString& strId) const { return m_index.value(strId); }
    CEntry* EntryOf(const CNode* pNode) const;
    qsizetype NodeCount() const { return m_index.size(); }

    // The pieces of the merge after a reload; each tells attached views what changed.
    // Removes the node with everything below it.
    void RemoveNode(CNode* pNode);
    // Appends the entry (with its whole subtree) as the last child of the parent node.
    CNode* InsertEntry(CNode* pParent, const CEntry& entry);
    void SetOverlay(CNode* pNode, bool bOverlay);
    // Puts the children of these nodes in position order, in one layout change; true when any moved.
    bool SortNodes(const std::vector<CNode*>& nodes);
    // Whether entries (of siblings, in their order) are in position order; a missing entry goes first.
    static bool InPositionOrder(const CEntry* const* ppEntries, std::size_t nCount);

    // The expanded state the pictures depend on; the view keeps it in step with its own.
    void SetExpandedFlag(CNode* pNode, bool bExpanded);

    QModelIndex index(int nRow, int nColumn, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    CNode* NewNode(const CEntry& entry, CNode* pParent);
    void FreeSubtree(CNode* pNode);
    // Creates the nodes below a node for the folder's children, all levels down; ids already in the tree
    // are skipped, so a malformed database cannot make the walk loop.
    void FillChildren(CNode* pNode);
    void SortChildren(CNode* pNode);

    QPointer<const CReaderDoc> m_pDocument;
    std::deque<CNode> m_nodes;
    std::vector<CNode*> m_free;
    CIdHash<CNode> m_index;
    CNode* m_pRoot = nullptr;
};
