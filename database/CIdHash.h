#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstring>
#include <memory>
#include <utility>

// The id → object index of a whole database (entries, attachments). Open addressing over a table of
// pointers, keyed by the objects' own m_strId: one pointer per slot instead of a node per object,
// which halves the memory an index of 100,000 entries needs. Lookup compares ids exactly. The table
// fills up to 80 %: the stored hash bits keep the longer probe runs cheap, and 100,000 ids then fit
// into 131,072 slots instead of twice as many.
// Does not own the objects.
template<class T>
class CIdHash
{
public:
    CIdHash() = default;
    CIdHash(const CIdHash&) = delete;
    CIdHash& operator=(const CIdHash&) = delete;

    void swap(CIdHash& other) noexcept
    {
        std::swap(m_pSlots, other.m_pSlots);
        std::swap(m_pHashes, other.m_pHashes);
        std::swap(m_nCapacity, other.m_nCapacity);
        std::swap(m_nMask, other.m_nMask);
        std::swap(m_nCount, other.m_nCount);
    }

    void reserve(qsizetype nCount)
    {
        if (nCount > m_nCount)
            Rehash(CapacityFor(nCount));
    }

    T* value(const QString& strId) const
    {
        if (m_nCount == 0)
            return nullptr;
        const std::size_t nHash = Hash(strId);
        for (std::size_t i = nHash & m_nMask;; i = (i + 1) & m_nMask) {
            T* p = m_pSlots[i];
            if (!p)
                return nullptr;
            if (m_pHashes[i] == quint32(nHash) && Equal(p->m_strId, strId))
                return p;
        }
    }
    bool contains(const QString& strId) const { return value(strId) != nullptr; }

    // Stores the object under its id; returns the object that had that id before, or null.
    T* insert(T* pObject)
    {
        if ((m_nCount + 1) * 5 > qsizetype(m_nCapacity) * 4)
            Rehash(std::max<std::size_t>(16, m_nCapacity * 2));
        const std::size_t nHash = Hash(pObject->m_strId);
        for (std::size_t i = nHash & m_nMask;; i = (i + 1) & m_nMask) {
            T*& slot = m_pSlots[i];
            if (!slot) {
                slot = pObject;
                m_pHashes[i] = quint32(nHash);
                ++m_nCount;
                return nullptr;
            }
            if (m_pHashes[i] == quint32(nHash) && Equal(slot->m_strId, pObject->m_strId)) {
                T* pOld = slot;
                slot = pObject;
                return pOld;
            }
        }
    }

    // Takes the object with this id out of the index; returns it, or null when there was none.
    T* remove(const QString& strId)
    {
        if (m_nCount == 0)
            return nullptr;
        const std::size_t nHash = Hash(strId);
        std::size_t i = nHash & m_nMask;
        for (;; i = (i + 1) & m_nMask) {
            if (!m_pSlots[i])
                return nullptr;
            if (m_pHashes[i] == quint32(nHash) && Equal(m_pSlots[i]->m_strId, strId))
                break;
        }
        T* pOld = m_pSlots[i];
        // Linear probing leaves no tombstones: later members of the probe run move back into the hole
        // unless their home slot lies after it.
        for (std::size_t j = (i + 1) & m_nMask; m_pSlots[j]; j = (j + 1) & m_nMask) {
            const std::size_t nHome = m_pHashes[j] & m_nMask;
            const bool bStays = i <= j ? (i < nHome && nHome <= j) : (i < nHome || nHome <= j);
            if (bStays)
                continue;
            m_pSlots[i] = m_pSlots[j];
            m_pHashes[i] = m_pHashes[j];
            i = j;
        }
        m_pSlots[i] = nullptr;
        --m_nCount;
        return pOld;
    }

    qsizetype size() const { return m_nCount; }
    bool isEmpty() const { return m_nCount == 0; }
    void clear()
    {
        m_pSlots.reset();
        m_pHashes.reset();
        m_nCapacity = 0;
        m_nMask = 0;
        m_nCount = 0;
    }

    QList<T*> values() const
    {
        QList<T*> result;
        result.reserve(m_nCount);
        for (T* p : *this)
            result.append(p);
        return result;
    }

    class const_iterator
    {
    public:
        const_iterator(T* const* pSlot, T* const* pEnd)
            : m_pSlot(pSlot)
            , m_pEnd(pEnd)
        {
            Skip();
        }
        T* operator*() const { return *m_pSlot; }
        const_iterator& operator++()
        {
            ++m_pSlot;
            Skip();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_pSlot == other.m_pSlot; }

    private:
        void Skip()
        {
            while (m_pSlot != m_pEnd && !*m_pSlot)
                ++m_pSlot;
        }
        T* const* m_pSlot;
        T* const* m_pEnd;
    };
    const_iterator begin() const { return {m_pSlots.get(), m_pSlots.get() + m_nCapacity}; }
    const_iterator end() const { return {m_pSlots.get() + m_nCapacity, m_pSlots.get() + m_nCapacity}; }

private:
    static std::size_t Hash(const QString& str) { return std::size_t(qHash(str, 0x5A7E71A)); }
    static bool Equal(const QString& a, const QString& b)
    {
        return a.size() == b.size()
            && std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) == 0;
    }

    static std::size_t CapacityFor(qsizetype nCount)
    {
        std::size_t n = 16;
        while (qsizetype(n) * 4 < nCount * 5)
            n *= 2;
        return n;
    }

    void Rehash(std::size_t nCapacity)
    {
        std::unique_ptr<T*[]> pOld = std::move(m_pSlots);
        std::unique_ptr<quint32[]> pOldHashes = std::move(m_pHashes);
        const std::size_t nOld = m_nCapacity;
        m_pSlots = std::make_unique<T*[]>(nCapacity);
        m_pHashes = std::make_unique<quint32[]>(nCapacity);
        m_nCapacity = nCapacity;
        m_nMask = nCapacity - 1;
        for (std::size_t i = 0; i < nOld; ++i) {
            if (T* p = pOld[i]) {
                // Only the low 32 bits of a hash are kept; the table never grows beyond them.
                std::size_t j = pOldHashes[i] & m_nMask;
                while (m_pSlots[j])
                    j = (j + 1) & m_nMask;
                m_pSlots[j] = p;
                m_pHashes[j] = pOldHashes[i];
            }
        }
    }

    std::unique_ptr<T*[]> m_pSlots;
    std::unique_ptr<quint32[]> m_pHashes; // low bits of each slot's hash, to compare before touching the object
    std::size_t m_nCapacity = 0;
    std::size_t m_nMask = 0;
    qsizetype m_nCount = 0;
};
