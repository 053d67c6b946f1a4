/*
 * Collects the data of one \pict group and turns it into an image with a display size. Hex text
 * and \bin data are appended to m_baData as bytes, and the size, goal and scale keywords are
 * stored through setters. Render decodes raster formats with Qt or CDibImage and draws metafiles
 * through CMetafileRenderer at a multiple of their display size. It falls back to a drawn
 * placeholder when nothing can be decoded. Reset must run before each new picture, because every
 * field keeps its value otherwise.
 */
#include "database/rtf/CRtfPicture.h"

#include "database/rtf/CDibImage.h"
#include "database/rtf/CMetafileRenderer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

// Metafiles are drawn at twice their display size so that they stay sharp when printed.
constexpr qreal MetafileOversampling = 2.0;
// This caps the raster size, in pixels per side, at which a metafile is drawn.
constexpr int MaxMetafileSide = 2048;
// Images whose header declares more than 67108864 pixels are not decoded; for example, 10000 ×
// 10000 is refused.
constexpr qint64 MaxDecodedPixels = 64LL * 1024 * 1024;

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

QImage ReadImage(const QByteArray& baData)
{
    QBuffer buffer;
    buffer.setData(baData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // QImageReader::size reads only the header, so an oversized image is refused before it is
    // decoded. An image whose size is unknown goes on to read().
    if (size.isValid() && qint64(size.width()) * size.height() > MaxDecodedPixels)
        return {};
    return reader.read();
}

} // namespace

void CRtfPicture::Reset()
{
    *this = CRtfPicture();
}

void CRtfPicture::AppendHex(QByteArrayView text)
{
    const qsizetype nStart = m_baData.size();
    // Reserves one byte per full hex pair plus one for a nibble left over from the previous call.
    // For example, a pending nibble followed by "abc" needs 2 bytes and gets 3 / 2 + 1 = 2.
    m_baData.resize(nStart + text.size() / 2 + 1);
    char* pOut = m_baData.data() + nStart;
    for (const char ch : text) {
        const int nValue = HexValue(ch);
        // Whitespace, line breaks and any other non-hex characters are skipped, so a pair may be
        // split across them and across calls.
        if (nValue < 0)
            continue;
        if (m_nPendingNibble < 0) {
            m_nPendingNibble = nValue;
        } else {
            *pOut++ = char(m_nPendingNibble << 4 | nValue);
            m_nPendingNibble = -1;
        }
    }
    // Shrinks the buffer to the bytes actually written.
    m_baData.resize(pOut - m_baData.data());
}

void CRtfPicture::AppendBinary(QByteArrayView data)
{
    m_baData.append(data.data(), data.size());
}

QSizeF CRtfPicture::DisplaySize(QSizeF naturalSize) const
{
    qreal fWidth = m_nGoalWidth > 0 ? m_nGoalWidth / 15.0 : naturalSize.width();
    // Goals are divided by 15; for example, 1440 becomes 96. With a natural size of 200 × 100 and
    // only a width goal of 1500, the width is 100 and the height is 100 × 100 / 200 = 50.
    qreal fHeight = m_nGoalHeight > 0 ? m_nGoalHeight / 15.0 : naturalSize.height();
    // A picture with only one goal keeps its proportions.
    if (m_nGoalWidth > 0 && m_nGoalHeight <= 0 && naturalSize.width() > 0)
        fHeight = naturalSize.height() * fWidth / naturalSize.width();
    if (m_nGoalHeight > 0 && m_nGoalWidth <= 0 && naturalSize.height() > 0)
        fWidth = naturalSize.width() * fHeight / naturalSize.height();
    // Scales are percentages capped at 10000; for example, 50 halves the size.
    if (m_nScaleX > 0)
        fWidth = fWidth * std::min(m_nScaleX, 10000) / 100.0;
    if (m_nScaleY > 0)
        fHeight = fHeight * std::min(m_nScaleY, 10000) / 100.0;
    // The negated comparison also turns NaN into 1.
    if (!(fWidth >= 1))
        fWidth = 1;
    if (!(fHeight >= 1))
        fHeight = 1;
    return QSizeF(std::min<qreal>(fWidth, MaxDisplaySide), std::min<qreal>(fHeight, MaxDisplaySide));
}

void CRtfPicture::Render(QImage& imageOut, QSizeF& sizeOut) const
{
    imageOut = QImage();
    QSizeF natural;
    switch (m_eType) {
    case EType::Png:
    case EType::Jpeg:
        imageOut = ReadImage(m_baData);
        break;
    case EType::Dib:
        imageOut = CDibImage::Decode(m_baData);
        break;
    case EType::Wmf:
    case EType::Emf: {
        const auto eFormat = m_eType == EType::Emf ? CMetafileRenderer::EFormat::Emf : CMetafileRenderer::EFormat::Wmf;
        natural = CMetafileRenderer::NaturalSize(m_baData, eFormat);
        // When the data gives no size, \picw and \pich are converted with the factor 96 / 2540;
        // for example, 2540 becomes 96.
        if (natural.isEmpty() && m_nWidth > 0 && m_nHeight > 0)
            natural = QSizeF(m_nWidth * 96.0 / 2540.0, m_nHeight * 96.0 / 2540.0);
        sizeOut = DisplaySize(natural);
        // The raster is twice the display size, clamped to 1..2048 per side. sizeOut stays as
        // computed, so the image only gains detail.
        const QSize target(std::clamp(qRound(sizeOut.width() * MetafileOversampling), 1, MaxMetafileSide),
                           std::clamp(qRound(sizeOut.height() * MetafileOversampling), 1, MaxMetafileSide));
        imageOut = CMetafileRenderer::Render(m_baData, eFormat, target);
        if (imageOut.isNull())
            imageOut = Placeholder(sizeOut.toSize());
        // Returns early because sizeOut is already final.
        return;
    }
    case EType::Ddb:
    case EType::Unknown:
        break;
    }

    if (!imageOut.isNull()) {
        natural = imageOut.size();
    } else if (m_eType == EType::Png || m_eType == EType::Jpeg || m_eType == EType::Dib || m_eType == EType::Ddb) {
        // Bitmaps that failed to decode take \picw and \pich as their size. Ddb is never decoded
        // here, so it always becomes a placeholder of this size.
        natural = QSizeF(m_nWidth, m_nHeight);
    } else {
        natural = QSizeF(m_nWidth * 96.0 / 2540.0, m_nHeight * 96.0 / 2540.0);
    }
    sizeOut = DisplaySize(natural);
    if (imageOut.isNull())
        imageOut = Placeholder(sizeOut.toSize());
}

QImage CRtfPicture::Placeholder(QSize size)
{
    // Light frame with a cross, the way office programs mark a picture they cannot show.
    const QSize imageSize(std::clamp(size.width(), 1, 1024), std::clamp(size.height(), 1, 1024));
    // The placeholder raster is limited to 1..1024 per side, even when the display size is larger.
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(QRect(QPoint(0, 0), imageSize - QSize(1, 1)));
    painter.drawLine(QPoint(0, 0), QPoint(imageSize.width() - 1, imageSize.height() - 1));
    painter.drawLine(QPoint(0, imageSize.height() - 1), QPoint(imageSize.width() - 1, 0));
    return image;
}
