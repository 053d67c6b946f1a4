#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

// RC4 keystream. Jet uses it to mask part of the header page and, in encoded databases, every page.
class CRc4
{
public:
    CRc4(const quint8* pKey, std::size_t nKeyLength);

    // XORs the next nLength bytes of the keystream into pData.
    void Apply(quint8* pData, std::size_t nLength);

    // Convenience for the 4-byte keys Jet uses.
    static void Apply(quint32 nKey, quint8* pData, std::size_t nLength);

private:
    std::array<quint8, 256> m_state {};
    quint8 m_i = 0;
    quint8 m_j = 0;
};
