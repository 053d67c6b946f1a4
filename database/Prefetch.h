#pragma once

// Asks the processor to start loading memory that will be read soon. Loops over all entries of a large
// database read each entry and its title, scattered over the heap; waiting for them one at a time costs
// more than the work done on them, while loads asked for ahead overlap.
inline void Prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Walks the entries in order with their titles loaded ahead; f gets each entry.
template<class TEntry, class F>
void ForEachWithTitle(TEntry* const* pEntries, qsizetype nCount, F&& f)
{
    constexpr qsizetype Ahead = 16;
    for (qsizetype i = 0; i < nCount; ++i) {
        if (i + 2 * Ahead < nCount)
            Prefetch(&pEntries[i + 2 * Ahead]->m_strTitle);
        if (i + Ahead < nCount)
            Prefetch(pEntries[i + Ahead]->m_strTitle.constData());
        f(pEntries[i]);
    }
}
