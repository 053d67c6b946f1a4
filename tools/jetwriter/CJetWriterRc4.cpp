/*
 * Implements the RC4 stream cipher. The constructor runs the key schedule over the 256-byte state,
 * and Apply XORs data with the keystream. Apply keeps its two indices in the object, so successive
 * calls continue one stream.
 */
#include "tools/jetwriter/CJetWriterRc4.h"

#include <utility>

CJetWriterRc4::CJetWriterRc4(const quint8* pKey, int nKeyLength)
{
    for (int i = 0; i < 256; ++i)
        m_state[i] = quint8(i);
    quint8 nJ = 0;
    for (int i = 0; i < 256; ++i) {
        nJ = quint8(nJ + m_state[i] + pKey[i % nKeyLength]);
        std::swap(m_state[i], m_state[nJ]);
    }
}

void CJetWriterRc4::Apply(char* pData, qsizetype nLength)
{
    quint8 nI = m_nI;
    quint8 nJ = m_nJ;
    for (qsizetype k = 0; k < nLength; ++k) {
        nI = quint8(nI + 1);
        nJ = quint8(nJ + m_state[nI]);
        std::swap(m_state[nI], m_state[nJ]);
        pData[k] = char(quint8(pData[k]) ^ m_state[quint8(m_state[nI] + m_state[nJ])]);
    }
    m_nI = nI;
    m_nJ = nJ;
}

// A fresh cipher is built on each call, so every buffer is encoded from the start of the keystream
// for that key.
void CJetWriterRc4::Apply(quint32 nKey, char* pData, qsizetype nLength)
{
    const quint8 key[4] = {quint8(nKey), quint8(nKey >> 8), quint8(nKey >> 16), quint8(nKey >> 24)};
    CJetWriterRc4 rc4(key, 4);
    rc4.Apply(pData, nLength);
}
