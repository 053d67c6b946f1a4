#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

#include "database/CFolder.h"
#include "database/CompareEntries.h"

// Walks the tree downwards from a folder, depth first, children in sort-key order. Each entry is visited
// at most once, so a folder that is (through a malformed database) its own descendant ends the walk
// instead of looping. The callback gets the entry and its depth below the start (children of the start
// have depth 0).
namespace TreeWalk {

inline QList<CEntry*> SortedChildren(const CFolder& folder, int nSortKey)
{
    QList<CEntry*> children = folder.m_mapChildren.values();
    std::stable_sort(children.begin(), children.end(), [nSortKey](const CEntry* a, const CEntry* b) {
        const int n = CompareEntries(*a, *b, nSortKey);
        // Keep the walk repeatable: ties in the key fall back to the ids.
        return n != 0 ? n < 0 : a->m_strId < b->m_strId;
    });
    return children;
}

// The entries a walk has met: open addressing over a table of pointers. A walk over a whole database meets
// every entry, and a node-based set would allocate as many nodes.
class CSeenSet
{
public:
    // True when the entry was not in the set before.
    bool Insert(const CEntry* p)
    {
        if ((m_nCount + 1) * 2 > m_slots.size())
            Grow();
        for (std::size_t i = Home(p);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i] == p)
                return false;
            if (!m_slots[i]) {
                m_slots[i] = p;
                ++m_nCount;
                return true;
            }
        }
    }

private:
    std::size_t Home(const CEntry* p) const
    {
        const auto n = quint64(reinterpret_cast<quintptr>(p)) * 0x9E3779B97F4A7C15ull;
        return std::size_t(n >> 32) & (m_slots.size() - 1);
    }
    void Grow()
    {
        std::vector<const CEntry*> old(std::max<std::size_t>(64, m_slots.size() * 2), nullptr);
        old.swap(m_slots);
        m_nCount = 0;
        for (const CEntry* p : old) {
            if (p)
                Insert(p);
        }
    }

    std::vector<const CEntry*> m_slots;
    std::size_t m_nCount = 0;
};

inline void ForEachDescendant(const CFolder& start, int nSortKey, const std::function<void(CEntry&, int)>& visit)
{
    struct CFrame
    {
        QList<CEntry*> children;
        qsizetype nNext = 0;
    };
    CSeenSet seen;
    seen.Insert(&start);
    QList<CFrame> stack;
    stack.append({SortedChildren(start, nSortKey), 0});
    while (!stack.isEmpty()) {
        CFrame& frame = stack.last();
        if (frame.nNext >= frame.children.size()) {
            stack.removeLast();
            continue;
        }
        CEntry* pEntry = frame.children[frame.nNext++];
        if (!seen.Insert(pEntry))
            continue;
        visit(*pEntry, int(stack.size() - 1));
        if (const auto* pFolder = dynamic_cast<const CFolder*>(pEntry); pFolder && !pFolder->m_mapChildren.isEmpty())
            stack.append({SortedChildren(*pFolder, nSortKey), 0});
    }
}

} // namespace TreeWalk
