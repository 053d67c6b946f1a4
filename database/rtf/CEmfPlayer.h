#pragma once

#include "database/rtf/CMetafilePlayer.h"

#include <QSizeF>

// Plays the records of an enhanced metafile (EMF), mapping modes, world transform and paths included.
class CEmfPlayer : public CMetafilePlayer
{
public:
    // The picture's size in pixels at 96 dpi as its header states it; empty when this is no EMF.
    static QSizeF NaturalSize(const CLeReader& in);

    CEmfPlayer(QImage& image, QByteArrayView data);

    // False when the data is no EMF or its header states no picture frame.
    bool Play();

private:
    static bool IsEmf(const CLeReader& in);
    // The picture frame in reference-device pixels.
    static QRectF FrameInDevice(const CLeReader& in, QSizeF* pPixelsPerMm);
    QTransform PageToDevice() const;
    QTransform LogicalToTarget() const override;

    QPointF PointL(qsizetype p) const { return QPointF(m_in.I32(p), m_in.I32(p + 4)); }
    QRectF RectL(qsizetype p) const { return QRectF(PointL(p), PointL(p + 8)).normalized(); }
    QPolygonF Points(qsizetype p, qsizetype nCount, bool b16, qsizetype nEnd) const;
    QTransform XForm(qsizetype p) const;
    QImage Dib(qsizetype nRecord, qsizetype nInfoOffset, qsizetype nInfoSize, qsizetype nBitsOffset,
               qsizetype nBitsSize) const;

    void Bezier(const QPolygonF& points, bool bFromCurrent);
    void PolyPoly(qsizetype p, qsizetype nEnd, bool b16, bool bPolygon);
    void Record(quint32 nType, qsizetype nRecord, qsizetype nSize);
    void StoreObject(quint32 nIndex, const SGdiObject& object);

    QRectF m_frame;
    QSizeF m_pixelsPerMm;
};
