/*
 * Runs the RC4 key schedule once per object and then yields keystream; m_i and m_j persist between
 * calls, so consecutive Apply calls on one object continue a single stream rather than restarting
 * it.
 */
#include "database/jet/CRc4.h"

#include <utility>

CRc4::CRc4(const quint8* pKey, std::size_t nKeyLength)
{
    for (int i = 0; i < 256; ++i)
        m_state[i] = static_cast<quint8>(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        // The key repeats cyclically over the 256 steps, so a 4-byte key is used 64 times.
        j = static_cast<quint8>(j + m_state[i] + pKey[i % nKeyLength]);
        std::swap(m_state[i], m_state[j]);
    }
}

void CRc4::Apply(quint8* pData, std::size_t nLength)
{
    for (std::size_t n = 0; n < nLength; ++n) {
        m_i = static_cast<quint8>(m_i + 1);
        m_j = static_cast<quint8>(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        pData[n] ^= m_state[static_cast<quint8>(m_state[m_i] + m_state[m_j])];
    }
}

void CRc4::Apply(quint32 nKey, quint8* pData, std::size_t nLength)
{
    const quint8 key[4] = {static_cast<quint8>(nKey), static_cast<quint8>(nKey >> 8), static_cast<quint8>(nKey >> 16),
                           static_cast<quint8>(nKey >> 24)};
    CRc4 rc4(key, 4);
    rc4.Apply(pData, nLength);
}
