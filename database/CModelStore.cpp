#include "database/CModelStore.h"

#include <cstdint>
#include <cstring>

namespace {
// Large enough that a big model needs a few hundred blocks, small enough that a tiny one wastes little.
constexpr std::size_t ObjectBlockSize = 256 * 1024;
constexpr qsizetype TextBlockChars = 128 * 1024;
// Longer texts get an allocation of their own, so that a block is never mostly wasted.
constexpr qsizetype LongText = 1024;
} // namespace

CModelStore::CModelStore() = default;

CModelStore::~CModelStore() = default;

void* CModelStore::Allocate(std::size_t nSize, std::size_t nAlign)
{
    // Blocks start at the strictest alignment; within one, each object is aligned as its type needs.
    const std::size_t nPad = (nAlign - reinterpret_cast<std::uintptr_t>(m_pFree) % nAlign) % nAlign;
    if (nPad + nSize <= m_nFree) {
        m_pFree += nPad;
        m_nFree -= nPad;
    } else {
        const std::size_t nBlock = std::max(nSize, ObjectBlockSize);
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(nBlock));
        m_pFree = m_blocks.back().get();
        m_nFree = nBlock;
    }
    void* p = m_pFree;
    m_pFree += nSize;
    m_nFree -= nSize;
    return p;
}

QString CModelStore::Text(const QString& str)
{
    const qsizetype nSize = str.size();
    if (nSize == 0 || nSize > LongText)
        return str;
    // Each text keeps its terminating zero: QString::utf16() hands out the data as it is.
    if (nSize + 1 > m_nTextFree) {
        m_textBlock = QString(TextBlockChars, Qt::Uninitialized);
        m_pText = reinterpret_cast<char16_t*>(m_textBlock.data());
        m_nTextFree = TextBlockChars;
    }
    char16_t* p = m_pText;
    std::memcpy(p, str.constData(), std::size_t(nSize) * sizeof(char16_t));
    p[nSize] = u'\0';
    m_pText += nSize + 1;
    m_nTextFree -= nSize + 1;
    QStringPrivate& block = m_textBlock.data_ptr();
    block.d_ptr()->ref();
    return QString(QStringPrivate(block.d_ptr(), p, nSize));
}

const QString* CModelStore::Name(const QString& str)
{
    if (str.isEmpty())
        return nullptr;
    const auto it = m_nameIndex.constFind(str);
    if (it != m_nameIndex.constEnd())
        return *it;
    const QString* pName = &m_names.emplace_back(str);
    m_nameIndex.insert(str, pName);
    return pName;
}
