#pragma once

#include <QtGlobal>

// RC4 as Jet uses it: to mask the header page and to encode the pages of databases with a database key.
class CJetWriterRc4
{
public:
    CJetWriterRc4(const quint8* pKey, int nKeyLength);

    void Apply(char* pData, qsizetype nLength);

    // The key is the four little-endian bytes of nKey.
    static void Apply(quint32 nKey, char* pData, qsizetype nLength);

private:
    quint8 m_state[256];
    quint8 m_nI = 0;
    quint8 m_nJ = 0;
};
