#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <functional>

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

inline void ForEachDescendant(const CFolder& start, int nSortKey, const std::function<void(CEntry&, int)>& visit)
{
    struct CFrame
    {
        QList<CEntry*> children;
        qsizetype nNext = 0;
    };
    QSet<const CEntry*> seen {&start};
    QList<CFrame> stack;
    stack.append({SortedChildren(start, nSortKey), 0});
    while (!stack.isEmpty()) {
        CFrame& frame = stack.last();
        if (frame.nNext >= frame.children.size()) {
            stack.removeLast();
            continue;
        }
        CEntry* pEntry = frame.children[frame.nNext++];
        if (seen.contains(pEntry))
            continue;
        seen.insert(pEntry);
        visit(*pEntry, int(stack.size() - 1));
        if (const auto* pFolder = dynamic_cast<const CFolder*>(pEntry); pFolder && !pFolder->m_mapChildren.isEmpty())
            stack.append({SortedChildren(*pFolder, nSortKey), 0});
    }
}

} // namespace TreeWalk
