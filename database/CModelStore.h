#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The memory of one loaded model. A database of 100,000 entries would otherwise be some 400,000 small
// allocations (each entry and attachment, each of their texts), which cost time to make, to touch and to
// free. Here the objects are made in large blocks, and the texts are packed into shared text blocks.
//
// Texts are ordinary QStrings that share their block: copies may outlive the store (a view keeping an id
// across a reload) and keep the block alive, and changing one copies it first, as with any shared QString.
// The store does not run the objects' destructors: its owner destroys every object it made before the
// store goes.
class CModelStore
{
public:
    CModelStore();
    ~CModelStore();
    CModelStore(const CModelStore&) = delete;
    CModelStore& operator=(const CModelStore&) = delete;

    template<class T, class... Args>
    T* Make(Args&&... args)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    // A copy of the text in a text block. Empty and long texts are returned as they are.
    QString Text(const QString& str);
    // One shared copy of a value that repeats (the names of editors); null for an empty value.
    const QString* Name(const QString& str);

private:
    void* Allocate(std::size_t nSize, std::size_t nAlign);

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_pFree = nullptr;
    std::size_t m_nFree = 0;

    QString m_textBlock; // holds one reference to the block being filled
    char16_t* m_pText = nullptr;
    qsizetype m_nTextFree = 0;

    std::deque<QString> m_names;
    QHash<QString, const QString*> m_nameIndex;
};
