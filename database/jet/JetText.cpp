#include "database/jet/JetText.h"

#include <QVarLengthArray>

namespace JetText {

QString Decode(const quint8* pData, std::size_t nLength)
{
    if (nLength >= 2 && pData[0] == 0xFF && pData[1] == 0xFE) {
        // Decode into a scratch buffer first: the string is then allocated at its exact size, which
        // matters for the hundreds of thousands of short texts a database holds.
        QVarLengthArray<char16_t, 512> buffer(qsizetype(nLength - 2));
        char16_t* pOut = buffer.data();
        qsizetype nOut = 0;
        bool bCompressed = true;
        std::size_t i = 2;
        while (i < nLength) {
            if (pData[i] == 0) {
                bCompressed = !bCompressed;
                ++i;
            } else if (bCompressed) {
                pOut[nOut++] = char16_t(pData[i]);
                ++i;
            } else if (i + 1 < nLength) {
                pOut[nOut++] = char16_t(pData[i] | (pData[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        return QString(reinterpret_cast<const QChar*>(pOut), nOut);
    }
    const std::size_t nChars = nLength / 2;
    QString str(static_cast<qsizetype>(nChars), Qt::Uninitialized);
    char16_t* pOut = reinterpret_cast<char16_t*>(str.data());
    for (std::size_t i = 0; i < nChars; ++i)
        pOut[i] = char16_t(pData[2 * i] | (pData[2 * i + 1] << 8));
    return str;
}

} // namespace JetText
