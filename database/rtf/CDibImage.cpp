/*
 * Turns Windows bitmap data that has no file header into a QImage. It works out the size of the
 * header and colour table, pads short pixel data, puts a 14-byte .bmp file header in front and
 * lets Qt's bmp reader decode the result. The packed form is split at that computed size and
 * passed to the two-part form.
 */
#include "database/rtf/CDibImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {

quint32 ReadU32(QByteArrayView data, qsizetype nOffset)
{
    return qFromLittleEndian<quint32>(data.data() + nOffset);
}

quint16 ReadU16(QByteArrayView data, qsizetype nOffset)
{
    return qFromLittleEndian<quint16>(data.data() + nOffset);
}

qint32 ReadI32(QByteArrayView data, qsizetype nOffset)
{
    return qFromLittleEndian<qint32>(data.data() + nOffset);
}

// Size of header plus colour table, or -1 when the header makes no sense.
qsizetype InfoSize(QByteArrayView info)
{
    if (info.size() < 12)
        return -1;
    const quint32 nHeaderSize = ReadU32(info, 0);
    if (nHeaderSize == 12) {
        // BITMAPCOREHEADER: RGBTRIPLE colours, always a full table below 16 bits.
        const quint16 nBits = ReadU16(info, 10);
        // Three bytes per colour entry: 8 bits gives 12 + 768 = 780 bytes, and 16 bits and up have
        // no table.
        return 12 + (nBits <= 8 ? qsizetype(3) << nBits : 0);
    }
    if (nHeaderSize < 40 || nHeaderSize > 1024 || info.size() < 40)
        return -1;
    const quint16 nBits = ReadU16(info, 14);
    const quint32 nCompression = ReadU32(info, 16);
    const quint32 nUsed = ReadU32(info, 32);
    qsizetype nColors = 0;
    // A used count of zero, or one larger than the depth allows, means a full table: a 4-bit
    // bitmap claiming 0 or 20 colours gets 16.
    if (nBits <= 8)
        nColors = nUsed > 0 && nUsed <= (1u << nBits) ? qsizetype(nUsed) : qsizetype(1) << nBits;
    else if (nUsed > 0 && nUsed <= 256)
        nColors = qsizetype(nUsed);
    qsizetype nMasks = 0;
    // Colour masks follow only a plain 40-byte header, because larger headers hold them inside.
    // Example: a 40-byte header, 8 bits and no used count give 40 + 256 * 4 = 1064.
    if (nHeaderSize == 40 && (nCompression == 3 || nCompression == 6))
        nMasks = nCompression == 3 ? 12 : 16;
    return qsizetype(nHeaderSize) + nMasks + nColors * 4;
}

} // namespace

QImage CDibImage::Decode(QByteArrayView packed)
{
    const qsizetype nInfo = InfoSize(packed);
    if (nInfo < 0 || nInfo > packed.size())
        return {};
    return Decode(packed.first(nInfo), packed.sliced(nInfo));
}

QImage CDibImage::Decode(QByteArrayView info, QByteArrayView bits)
{
    const qsizetype nInfo = InfoSize(info);
    if (nInfo < 0 || nInfo > info.size())
        return {};
    // Trimming to the computed size makes the offset of the bits in the built file header exact.
    info = info.first(nInfo);

    qint64 nWidth = 0;
    qint64 nHeight = 0;
    quint32 nCompression = 0;
    quint16 nBits = 0;
    if (ReadU32(info, 0) == 12) {
        nWidth = ReadU16(info, 4);
        nHeight = ReadU16(info, 6);
        nBits = ReadU16(info, 10);
    } else {
        nWidth = ReadI32(info, 4);
        nHeight = ReadI32(info, 8);
        nBits = ReadU16(info, 14);
        nCompression = ReadU32(info, 16);
    }
    // A negative height means top-down rows, so only its magnitude is checked against the pixel
    // limit.
    if (nWidth <= 0 || nHeight == 0 || nWidth * qAbs(nHeight) > MaxPixels)
        return {};

    // BI_JPEG and BI_PNG: the bits are a complete image file.
    if (nCompression == 4 || nCompression == 5)
        return QImage::fromData(bits);

    // Writers cut the last row short now and then; Qt rejects such a bitmap, Windows shows it.
    QByteArray baPadded;
    if (nCompression == 0 || nCompression == 3) {
        // Each row is padded to 4 bytes. Uncompressed (0) and bit-field (3) rows have a fixed
        // size: 3 pixels at 24 bits take 72 bits, and (72 + 31) / 32 * 4 = 12 bytes.
        const qint64 nStride = ((nWidth * nBits + 31) / 32) * 4;
        const qint64 nNeeded = nStride * qAbs(nHeight);
        if (nBits == 0 || nBits > 32 || nNeeded > MaxPixels * 4)
            return {};
        // Only pixel data that is too short is padded, with zero bytes; longer data passes through
        // unchanged.
        if (bits.size() < nNeeded) {
            baPadded = bits.toByteArray();
            baPadded.append(qsizetype(nNeeded - bits.size()), '\0');
            bits = baPadded;
        }
    }

    // Qt reads .bmp files; a file header in front of the DIB makes one.
    QByteArray baFile;
    baFile.reserve(14 + info.size() + bits.size());
    baFile.append("BM", 2);
    char aHeader[12];
    qToLittleEndian<quint32>(quint32(14 + info.size() + bits.size()), aHeader);
    qToLittleEndian<quint32>(0, aHeader + 4);
    // The file header holds the total size, a zero reserved field and the offset of the bits,
    // which come straight after the header and colour table.
    qToLittleEndian<quint32>(quint32(14 + info.size()), aHeader + 8);
    baFile.append(aHeader, 12);
    baFile.append(info.data(), info.size());
    baFile.append(bits.data(), bits.size());

    QBuffer buffer(&baFile);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    return image;
}
