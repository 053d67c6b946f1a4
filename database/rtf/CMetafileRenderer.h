#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSizeF>

// Draws Windows metafiles (WMF, as in RTF's \wmetafile, and EMF, as in \emfblip) into an image.
//
// Qt reads neither format. Card pictures pasted on Windows are mostly a bitmap wrapped in a metafile
// plus now and then a few lines, shapes and labels, so this player covers bitmaps, the pen, brush and
// font objects, lines, polygons, rectangles, ellipses, arcs, paths and text. Records it does not know
// are passed over. Every read is checked against the data; a damaged file ends the drawing, it never
// reads outside the data.
class CMetafileRenderer
{
public:
    enum class EFormat { Wmf, Emf };

    // The picture's own size in pixels at 96 dpi as its header states it; empty when the header does
    // not say (a WMF without placeable header).
    static QSizeF NaturalSize(QByteArrayView data, EFormat eFormat);

    // The picture drawn to fit an image of the given size on a transparent background. A null image when the
    // data is not a metafile or nothing could be drawn from it.
    static QImage Render(QByteArrayView data, EFormat eFormat, QSize targetSize);
};
