/*
 * Chooses the EMF or WMF player by format, both for the size the header states and for drawing.
 * Render paints on a transparent premultiplied canvas of the target size and returns it only when
 * playback succeeded and drew something.
 */
#include "database/rtf/CMetafileRenderer.h"

#include "database/rtf/CEmfPlayer.h"
#include "database/rtf/CWmfPlayer.h"

namespace {

QImage NewCanvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

QSizeF CMetafileRenderer::NaturalSize(QByteArrayView data, EFormat eFormat)
{
    const CLeReader in(data);
    return eFormat == EFormat::Emf ? CEmfPlayer::NaturalSize(in) : CWmfPlayer::NaturalSize(in);
}

QImage CMetafileRenderer::Render(QByteArrayView data, EFormat eFormat, QSize targetSize)
{
    // An empty target, with zero or negative width or height, returns a null image before any
    // canvas is allocated.
    if (targetSize.isEmpty())
        return {};
    QImage image = NewCanvas(targetSize);
    if (image.isNull())
        return {};
    bool bDrew = false;
    // The player paints into the image until it goes out of scope, before the image is handed out.
    if (eFormat == EFormat::Emf) {
        CEmfPlayer player(image, data);
        bDrew = player.Play() && player.Drew();
    } else {
        CWmfPlayer player(image, data);
        bDrew = player.Play() && player.Drew();
    }
    return bDrew ? image : QImage();
}
