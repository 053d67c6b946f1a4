#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// A small map from id to object for the per-entry collections (a folder's children, an entry's
// attachments), keyed by the objects' own m_strId. It is one pointer wide, null while empty, and holds one
// pointer per element in a single allocation: most entries have no attachments, and a hash table or even
// a list header per entry would cost more than the entries themselves in a database of 100,000 entries.
// Filled with Insert() and then Finish(), which sorts by id so that Find() is a binary search; a later
// insert of an id that is already there takes its place, as in a map.
template<class T>
class CIdMap
{
public:
    CIdMap() = default;
    ~CIdMap() { std::free(m_p); }
    CIdMap(const CIdMap&) = delete;
    CIdMap& operator=(const CIdMap&) = delete;
    CIdMap(CIdMap&& other) noexcept
        : m_p(std::exchange(other.m_p, nullptr))
    { }
    CIdMap& operator=(CIdMap&& other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }

    void Insert(T* pObject)
    {
        if (!m_p || m_p->nSize == m_p->nCapacity)
            Resize(m_p ? m_p->nCapacity * 2 : 1);
        Items()[m_p->nSize++] = pObject;
        m_p->bSorted = false;
    }

    void Finish()
    {
        if (!m_p || m_p->bSorted)
            return;
        T** pItems = Items();
        // Keep the last of equal ids: sort stably, then let the last one of each run survive.
        std::stable_sort(pItems, pItems + m_p->nSize,
                         [](const T* a, const T* b) { return Less(a->m_strId, b->m_strId); });
        quint32 nOut = 0;
        for (quint32 i = 0; i < m_p->nSize; ++i) {
            if (i + 1 < m_p->nSize && pItems[i + 1]->m_strId == pItems[i]->m_strId)
                continue;
            pItems[nOut++] = pItems[i];
        }
        m_p->nSize = nOut;
        Resize(nOut);
        m_p->bSorted = true;
    }

    T* Find(const QString& strId) const
    {
        if (!m_p)
            return nullptr;
        if (!m_p->bSorted) {
            for (auto it = end(); it != begin();) {
                if ((*--it)->m_strId == strId)
                    return *it;
            }
            return nullptr;
        }
        const auto it = std::lower_bound(begin(), end(), strId,
                                         [](const T* p, const QString& str) { return Less(p->m_strId, str); });
        return it != end() && (*it)->m_strId == strId ? *it : nullptr;
    }

    bool Contains(const QString& strId) const { return Find(strId) != nullptr; }
    qsizetype size() const { return m_p ? qsizetype(m_p->nSize) : 0; }
    bool isEmpty() const { return size() == 0; }
    QList<T*> values() const { return QList<T*>(begin(), end()); }
    T* const* begin() const { return m_p ? Items() : nullptr; }
    T* const* end() const { return m_p ? Items() + m_p->nSize : nullptr; }
    void clear()
    {
        std::free(m_p);
        m_p = nullptr;
    }

private:
    struct CHeader
    {
        quint32 nSize;
        quint32 nCapacity : 31;
        quint32 bSorted : 1;
    };
    static_assert(sizeof(CHeader) % alignof(T*) == 0);

    T** Items() const { return reinterpret_cast<T**>(m_p + 1); }

    void Resize(quint32 nCapacity)
    {
        if (nCapacity == 0) {
            clear();
            return;
        }
        void* p = std::realloc(m_p, sizeof(CHeader) + nCapacity * sizeof(T*));
        if (!p)
            throw std::bad_alloc();
        const bool bNew = !m_p;
        m_p = static_cast<CHeader*>(p);
        if (bNew) {
            m_p->nSize = 0;
            m_p->bSorted = true;
        }
        m_p->nCapacity = nCapacity;
    }

    // Any strict order serves a binary search; length, then raw code units, is the cheapest one.
    static bool Less(const QString& a, const QString& b)
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        return std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) < 0;
    }

    CHeader* m_p = nullptr;
};
