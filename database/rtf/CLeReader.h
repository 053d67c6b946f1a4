#pragma once

#include <QByteArrayView>
#include <QtEndian>

#include <cmath>
#include <cstring>

// Bounded little-endian reading of a metafile; a read past the end yields 0, so that a damaged record
// draws nonsense at worst and never reads outside the data.
class CLeReader
{
public:
    explicit CLeReader(QByteArrayView data)
        : m_data(data)
    { }

    bool Has(qsizetype nOffset, qsizetype nLength) const
    {
        return nOffset >= 0 && nLength >= 0 && nOffset <= m_data.size() && nLength <= m_data.size() - nOffset;
    }
    quint8 U8(qsizetype nOffset) const { return Has(nOffset, 1) ? quint8(m_data[nOffset]) : 0; }
    quint16 U16(qsizetype nOffset) const
    {
        return Has(nOffset, 2) ? qFromLittleEndian<quint16>(m_data.data() + nOffset) : 0;
    }
    qint16 I16(qsizetype nOffset) const { return qint16(U16(nOffset)); }
    quint32 U32(qsizetype nOffset) const
    {
        return Has(nOffset, 4) ? qFromLittleEndian<quint32>(m_data.data() + nOffset) : 0;
    }
    qint32 I32(qsizetype nOffset) const { return qint32(U32(nOffset)); }
    float F32(qsizetype nOffset) const
    {
        const quint32 nBits = U32(nOffset);
        float f = 0;
        memcpy(&f, &nBits, sizeof f);
        return std::isfinite(f) ? f : 0.0f;
    }
    QByteArrayView Slice(qsizetype nOffset, qsizetype nLength) const
    {
        return Has(nOffset, nLength) ? m_data.sliced(nOffset, nLength) : QByteArrayView();
    }
    qsizetype Size() const { return m_data.size(); }

private:
    QByteArrayView m_data;
};
