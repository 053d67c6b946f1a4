#pragma once

#include "database/rtf/CMetafilePlayer.h"

#include <QSizeF>

// Plays the records of a Windows metafile (WMF), with or without the placeable header that pictures
// saved to files carry.
class CWmfPlayer : public CMetafilePlayer
{
public:
    // The picture's size in pixels at 96 dpi; only a placeable header states it.
    static QSizeF NaturalSize(const CLeReader& in);

    CWmfPlayer(QImage& image, QByteArrayView data);

    // False when the data is no WMF.
    bool Play();

private:
    static constexpr quint32 PlaceableKey = 0x9AC6CDD7u;

    // The picture's box in logical units as the placeable header states it.
    static QRectF PlaceableBox(const CLeReader& in);
    // Offset of the metafile header, past a placeable header; -1 when this is no WMF.
    static qsizetype HeaderOffset(const CLeReader& in);
    QRectF ScanBounds(qsizetype nPos);
    QTransform LogicalToTarget() const override;

    QPointF Point(qsizetype p) const { return QPointF(m_in.I16(p + 2), m_in.I16(p)); }
    // Rectangles are stored bottom, right, top, left.
    QRectF Rect(qsizetype p) const
    {
        return QRectF(QPointF(m_in.I16(p + 6), m_in.I16(p + 4)), QPointF(m_in.I16(p + 2), m_in.I16(p)));
    }
    QPolygonF Points(qsizetype p, qsizetype nCount, qsizetype nLimit) const;

    void AddObject(const SGdiObject& object);
    void Bitmap(const QRectF& destination, const QRectF& source, qsizetype nDib, qsizetype nEnd);
    void Record(quint16 nFunction, qsizetype p, qsizetype nLength);

    QRectF m_bounds;
    quint32 m_nObjectSlots = 0;
};
