#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>

// A small map from id to object for the per-entry collections (a folder's children, an entry's
// attachments), keyed by the objects' own m_strId. It holds one pointer per element: a hash table per
// entry would cost far more than the entries themselves in a database of 100,000 entries.
// Filled with Insert() and then Finish(), which sorts by id so that Find() is a binary search; a later
// insert of an id that is already there takes its place, as in a map.
template<class T>
class CIdMap
{
public:
    void Insert(T* pObject)
    {
        m_items.append(pObject);
        m_bSorted = false;
    }

    void Finish()
    {
        if (m_bSorted || m_items.size() <= 1) {
            m_bSorted = true;
            return;
        }
        // Keep the last of equal ids: sort stably, then let the last one of each run survive.
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const T* a, const T* b) { return Less(a->m_strId, b->m_strId); });
        qsizetype nOut = 0;
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (i + 1 < m_items.size() && m_items[i + 1]->m_strId == m_items[i]->m_strId)
                continue;
            m_items[nOut++] = m_items[i];
        }
        m_items.resize(nOut);
        m_items.squeeze();
        m_bSorted = true;
    }

    T* Find(const QString& strId) const
    {
        if (!m_bSorted) {
            for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
                if ((*it)->m_strId == strId)
                    return *it;
            }
            return nullptr;
        }
        const auto it = std::lower_bound(m_items.cbegin(), m_items.cend(), strId,
                                         [](const T* p, const QString& str) { return Less(p->m_strId, str); });
        return it != m_items.cend() && (*it)->m_strId == strId ? *it : nullptr;
    }

    bool Contains(const QString& strId) const { return Find(strId) != nullptr; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<T*>& values() const { return m_items; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }
    void clear()
    {
        m_items.clear();
        m_bSorted = true;
    }

private:
    // Any strict order serves a binary search; length, then raw code units, is the cheapest one.
    static bool Less(const QString& a, const QString& b)
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        return std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) < 0;
    }

    QList<T*> m_items;
    bool m_bSorted = true;
};
