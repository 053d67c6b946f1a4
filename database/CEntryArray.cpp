#include "database/CEntryArray.h"

#include "database/CEntry.h"
#include "database/CaseFold.h"
#include "database/Prefetch.h"

#include <vector>

namespace {

// An entry with its folded title, which lies in a buffer shared by all items of one sort. The first four
// units of the folded title, packed into one number, decide most comparisons without touching the
// buffer; folded titles compare in plain code-unit order exactly as the titles do without regard to case.
struct CSortItem
{
    quint64 nPrefix;
    qsizetype nOffset;
    qsizetype nLength;
    CEntry* pEntry;
};

class CTitleSorter
{
public:
    explicit CTitleSorter(qsizetype nCount) { m_items.reserve(std::size_t(nCount)); }

    void Add(CEntry* pEntry)
    {
        const QString& strTitle = pEntry->m_strTitle;
        const qsizetype nOffset = m_strKeys.size();
        m_strKeys.resize(nOffset + strTitle.size());
        char16_t* pKey = reinterpret_cast<char16_t*>(m_strKeys.data()) + nOffset;
        quint64 nPrefix = 0;
        for (qsizetype i = 0; i < strTitle.size(); ++i) {
            pKey[i] = CaseFold::Fold(strTitle[i].unicode());
            if (i < 4)
                nPrefix |= quint64(pKey[i]) << (48 - 16 * i);
        }
        m_items.push_back({nPrefix, nOffset, strTitle.size(), pEntry});
    }

    void Reserve(qsizetype nChars) { m_strKeys.reserve(nChars); }
    void Sort() { QuickSort(0, qsizetype(m_items.size()) - 1); }
    CEntry* Entry(qsizetype i) const { return m_items[std::size_t(i)].pEntry; }

private:
    int Compare(const CSortItem& a, const CSortItem& b) const
    {
        if (a.nPrefix != b.nPrefix)
            return a.nPrefix < b.nPrefix ? -1 : 1;
        return QStringView(m_strKeys)
            .mid(a.nOffset, a.nLength)
            .compare(QStringView(m_strKeys).mid(b.nOffset, b.nLength));
    }

    // Quicksort around the middle item. The smaller part is sorted by recursion and the larger one by
    // the loop, so a title order that defeats the middle pivot costs time but never the stack.
    void QuickSort(qsizetype nFirst, qsizetype nLast)
    {
        while (nFirst < nLast) {
            const CSortItem pivot = m_items[std::size_t(nFirst + (nLast - nFirst) / 2)];
            qsizetype i = nFirst;
            qsizetype j = nLast;
            while (i <= j) {
                while (Compare(m_items[std::size_t(i)], pivot) < 0)
                    ++i;
                while (Compare(m_items[std::size_t(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    if (i != j)
                        std::swap(m_items[std::size_t(i)], m_items[std::size_t(j)]);
                    ++i;
                    --j;
                }
            }
            if (j - nFirst < nLast - i) {
                QuickSort(nFirst, j);
                nFirst = i;
            } else {
                QuickSort(i, nLast);
                nLast = j;
            }
        }
    }

    QString m_strKeys;
    std::vector<CSortItem> m_items;
};

} // namespace

void CEntryArray::SortByTitle()
{
    SortByTitle(0, size() - 1);
}

void CEntryArray::SortByTitle(qsizetype nFirst, qsizetype nLast)
{
    if (nFirst < 0 || nLast >= size() || nFirst >= nLast)
        return;
    CEntry** pEntries = data();
    const qsizetype nCount = nLast - nFirst + 1;
    CTitleSorter sorter(nCount);
    // Titles average a few dozen characters; the buffer grows if they are longer.
    sorter.Reserve(nCount * 32);
    ForEachWithTitle(pEntries + nFirst, nCount, [&](CEntry* pEntry) { sorter.Add(pEntry); });
    sorter.Sort();
    for (qsizetype i = 0; i < nCount; ++i)
        pEntries[nFirst + i] = sorter.Entry(i);
}
