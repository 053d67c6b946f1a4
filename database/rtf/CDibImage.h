#pragma once

#include <QByteArrayView>
#include <QImage>

// Device-independent bitmaps as Windows keeps them in metafiles and in RTF's \dibitmap: a bitmap info
// header, a colour table and the pixel rows, without the file header of a .bmp file.
class CDibImage
{
public:
    // A packed DIB: header, colour table and bits one after the other. A null image when damaged.
    static QImage Decode(QByteArrayView packed);
    // Header (with its colour table) and bits kept apart, as in EMF records.
    static QImage Decode(QByteArrayView info, QByteArrayView bits);

    // Largest bitmap we decode; a header may claim any size, the bits behind it are what counts.
    static constexpr qint64 MaxPixels = 16LL * 1024 * 1024;
};
