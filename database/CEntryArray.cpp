#include "database/CEntryArray.h"

#include "database/CEntry.h"

namespace {

int CompareTitles(const CEntry* a, const CEntry* b)
{
    return a->m_strTitle.compare(b->m_strTitle, Qt::CaseInsensitive);
}

} // namespace

void CEntryArray::SortByTitle()
{
    SortByTitle(0, size() - 1);
}

void CEntryArray::SortByTitle(qsizetype nFirst, qsizetype nLast)
{
    if (nFirst < 0 || nLast >= size())
        return;
    CEntry** pItems = data();
    // Quicksort around the middle entry. The smaller part is sorted by recursion and the larger one by
    // the loop, so a title order that defeats the middle pivot costs time but never the stack.
    while (nFirst < nLast) {
        const CEntry* pPivot = pItems[nFirst + (nLast - nFirst) / 2];
        qsizetype i = nFirst;
        qsizetype j = nLast;
        while (i <= j) {
            while (CompareTitles(pItems[i], pPivot) < 0)
                ++i;
            while (CompareTitles(pItems[j], pPivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(pItems[i], pItems[j]);
                ++i;
                --j;
            }
        }
        if (j - nFirst < nLast - i) {
            SortByTitle(nFirst, j);
            nFirst = i;
        } else {
            SortByTitle(i, nLast);
            nLast = j;
        }
    }
}
