/*
 * Plays an EMF byte stream onto an image through the metafile-player base class. Play checks the
 * header, fixes the frame in reference-device pixels, then walks the records and hands each to
 * Record. Record either updates the device-context state in m_dc, the object table or the open
 * path, or draws through the base-class helpers. LogicalToTarget chains the world transform, the
 * mapping mode and the scale from frame to image. Between BEGINPATH and ENDPATH drawing goes into
 * m_path, which only the path-painting records paint.
 */
#include "database/rtf/CEmfPlayer.h"

#include "database/rtf/CDibImage.h"

#include <algorithm>
#include <cmath>

QSizeF CEmfPlayer::NaturalSize(const CLeReader& in)
{
    if (!IsEmf(in))
        return {};
    // Example: a frame 2540 hundredths of a millimetre wide becomes device pixels and then 25.4 mm
    // again, which is 96 pixels at 96 dpi whatever the reference device.
    QSizeF pixelsPerMm;
    const QRectF frame = FrameInDevice(in, &pixelsPerMm);
    if (frame.width() <= 0 || frame.height() <= 0)
        return {};
    // From reference-device pixels to millimetres to our 96 dpi.
    return QSizeF(frame.width() / pixelsPerMm.width() * 96 / 25.4, frame.height() / pixelsPerMm.height() * 96 / 25.4);
}

CEmfPlayer::CEmfPlayer(QImage& image, QByteArrayView data)
    : CMetafilePlayer(image, data)
{ }

bool CEmfPlayer::IsEmf(const CLeReader& in)
{
    // The record type must be the header's, the signature at offset 40 must match, and the size
    // must reach offset 88, the end of the last header field FrameInDevice reads.
    return in.U32(0) == 1 && in.U32(40) == 0x464D4520u && in.U32(4) >= 88;
}

QRectF CEmfPlayer::FrameInDevice(const CLeReader& in, QSizeF* pPixelsPerMm)
{
    // The bounds are inclusive; a right or bottom edge at the end of the range must not overflow.
    const QRectF bounds(QPointF(in.I32(8), in.I32(12)), QPointF(qreal(in.I32(16)) + 1, qreal(in.I32(20)) + 1));
    // The frame is in hundredths of a millimetre, whereas the bounds are in device pixels.
    const QRectF frame(QPointF(in.I32(24), in.I32(28)), QPointF(in.I32(32), in.I32(36)));
    const qreal fDeviceX = in.I32(72);
    const qreal fDeviceY = in.I32(76);
    const qreal fMmX = in.I32(80);
    const qreal fMmY = in.I32(84);
    // 96 dpi is assumed when the header's device or millimetre sizes are not positive; otherwise,
    // for example, 1920 pixels over 508 mm gives about 3.78 pixels per mm.
    QSizeF pixelsPerMm(96 / 25.4, 96 / 25.4);
    if (fDeviceX > 0 && fDeviceY > 0 && fMmX > 0 && fMmY > 0)
        pixelsPerMm = QSizeF(fDeviceX / fMmX, fDeviceY / fMmY);
    if (pPixelsPerMm)
        *pPixelsPerMm = pixelsPerMm;
    if (frame.width() > 0 && frame.height() > 0) {
        return QRectF(frame.left() / 100.0 * pixelsPerMm.width(), frame.top() / 100.0 * pixelsPerMm.height(),
                      frame.width() / 100.0 * pixelsPerMm.width(), frame.height() / 100.0 * pixelsPerMm.height());
    }
    // Without a usable frame the inclusive device bounds are used instead, normalized in case they
    // are given in reverse.
    return bounds.normalized();
}

bool CEmfPlayer::Play()
{
    if (!IsEmf(m_in))
        return false;
    m_frame = FrameInDevice(m_in, &m_pixelsPerMm);
    if (m_frame.width() <= 0 || m_frame.height() <= 0)
        return false;

    qsizetype nPos = 0;
    // The walk stops at MaxRecords, at EOF, or at a record whose size is below 8, not a multiple
    // of 4 or past the data; playback still counts as successful.
    for (qsizetype nRecord = 0; nRecord < MaxRecords && m_in.Has(nPos, 8); ++nRecord) {
        const quint32 nType = m_in.U32(nPos);
        const quint32 nSize = m_in.U32(nPos + 4);
        if (nSize < 8 || nSize % 4 != 0 || qint64(nSize) > m_in.Size() - nPos)
            break;
        if (nType == 14) // EOF
            break;
        Record(nType, nPos, qsizetype(nSize));
        nPos += qsizetype(nSize);
    }
    return true;
}

QTransform CEmfPlayer::PageToDevice() const
{
    QTransform xf;
    const QSizeF& ppm = m_pixelsPerMm;
    qreal fUnitsPerMm = 0;
    // The fixed modes give logical units per millimetre: 10 for 0.1 mm units, 100 for 0.01 mm, and
    // 100, 1000 or 1440 per inch divided by 25.4.
    switch (m_dc.nMapMode) {
    case 2:
        fUnitsPerMm = 10;
        break;
    case 3:
        fUnitsPerMm = 100;
        break;
    case 4:
        fUnitsPerMm = 100 / 25.4;
        break;
    case 5:
        fUnitsPerMm = 1000 / 25.4;
        break;
    case 6:
        fUnitsPerMm = 1440 / 25.4;
        break;
    default:
        break;
    }
    // The result is device = viewport origin + scale * (logical - window origin), because Qt's
    // translate and scale act on points in the reverse order of the calls.
    xf.translate(m_dc.viewportOrg.x(), m_dc.viewportOrg.y());
    if (fUnitsPerMm > 0) {
        // Metric and English modes: fixed scale, y grows upwards.
        xf.scale(ppm.width() / fUnitsPerMm, -ppm.height() / fUnitsPerMm);
    } else if ((m_dc.nMapMode == 7 || m_dc.nMapMode == 8) && m_dc.windowExt.width() != 0 && m_dc.windowExt.height() != 0
               && m_dc.viewportExt.width() != 0 && m_dc.viewportExt.height() != 0) {
        // Modes 7 and 8 scale by viewport extent over window extent, and any zero extent leaves
        // the scale at 1. Isotropic example: a 200 x 100 viewport over a 100 x 100 window gives 2
        // and 1, and both axes take 1.
        qreal fScaleX = m_dc.viewportExt.width() / m_dc.windowExt.width();
        qreal fScaleY = m_dc.viewportExt.height() / m_dc.windowExt.height();
        if (m_dc.nMapMode == 7) {
            // Isotropic: both axes keep the smaller scale.
            const qreal fScale = std::min(std::abs(fScaleX), std::abs(fScaleY));
            fScaleX = std::copysign(fScale, fScaleX);
            fScaleY = std::copysign(fScale, fScaleY);
        }
        xf.scale(fScaleX, fScaleY);
    }
    xf.translate(-m_dc.windowOrg.x(), -m_dc.windowOrg.y());
    return xf;
}

QTransform CEmfPlayer::LogicalToTarget() const
{
    QTransform deviceToTarget;
    // Device pixels map to the image so that the frame's top-left corner lands at 0,0 and its size
    // fills the image.
    deviceToTarget.scale(m_image.width() / m_frame.width(), m_image.height() / m_frame.height());
    deviceToTarget.translate(-m_frame.left(), -m_frame.top());
    // Qt's transforms apply left to right: world first, then page, then our image.
    return m_dc.world * PageToDevice() * deviceToTarget;
}

QPolygonF CEmfPlayer::Points(qsizetype p, qsizetype nCount, bool b16, qsizetype nEnd) const
{
    const qsizetype nStep = b16 ? 4 : 8;
    // The count is cut to what fits before nEnd: 20 bytes hold 5 sixteen-bit points or 2
    // thirty-two-bit ones.
    nCount = std::clamp<qsizetype>(nCount, 0, std::max<qsizetype>(nEnd - p, 0) / nStep);
    QPolygonF polygon;
    polygon.reserve(nCount);
    for (qsizetype i = 0; i < nCount; ++i) {
        const qsizetype q = p + i * nStep;
        polygon.append(b16 ? QPointF(m_in.I16(q), m_in.I16(q + 2)) : PointL(q));
    }
    return polygon;
}

QTransform CEmfPlayer::XForm(qsizetype p) const
{
    // The six floats are m11, m12, m21, m22, dx and dy, in the same row-vector layout QTransform
    // uses.
    return QTransform(m_in.F32(p), m_in.F32(p + 4), m_in.F32(p + 8), m_in.F32(p + 12), m_in.F32(p + 16),
                      m_in.F32(p + 20));
}

QImage CEmfPlayer::Dib(qsizetype nRecord, qsizetype nInfoOffset, qsizetype nInfoSize, qsizetype nBitsOffset,
                       qsizetype nBitsSize) const
{
    // Both offsets are counted from the start of the record, not from its parameters.
    return CDibImage::Decode(m_in.Slice(nRecord + nInfoOffset, nInfoSize),
                             m_in.Slice(nRecord + nBitsOffset, nBitsSize));
}

void CEmfPlayer::Bezier(const QPolygonF& points, bool bFromCurrent)
{
    QPainterPath path;
    QPainterPath& target = m_bInPath ? m_path : path;
    qsizetype i = 0;
    // The -TO forms continue from the current position; inside a path, the subpath started at
    // BEGINPATH already supplies that position.
    if (bFromCurrent) {
        if (target.elementCount() == 0)
            target.moveTo(m_dc.current);
    } else {
        if (points.isEmpty())
            return;
        target.moveTo(points.first());
        i = 1;
    }
    // Control points come in threes: 7 points not starting from the current position make two
    // curves, points 1-3 and 4-6, and any remainder is ignored.
    for (; i + 2 < points.size(); i += 3)
        target.cubicTo(points[i], points[i + 1], points[i + 2]);
    m_dc.current = target.currentPosition();
    // Outside a path the curve is stroked at once and never filled.
    if (!m_bInPath)
        StrokeAndFill(path, false, true);
}

void CEmfPlayer::PolyPoly(qsizetype p, qsizetype nEnd, bool b16, bool bPolygon)
{
    // bounds, number of polys, total points, counts, points
    const qsizetype nPolys = std::clamp<qsizetype>(m_in.U32(p + 24), 0, (nEnd - p) / 4);
    qsizetype nPoints = p + 32 + nPolys * 4;
    QPainterPath path;
    path.setFillRule(m_dc.eFillRule);
    // Each polygon's start moves on by its declared count even when Points returned fewer points,
    // so a start past the data ends the loop.
    for (qsizetype i = 0; i < nPolys && nPoints < nEnd; ++i) {
        const qsizetype nCount = m_in.U32(p + 32 + i * 4);
        const QPolygonF polygon = Points(nPoints, nCount, b16, nEnd);
        // Polygons are closed so they can be filled; polylines stay open.
        if (bPolygon) {
            path.addPolygon(polygon);
            path.closeSubpath();
        } else if (!polygon.isEmpty()) {
            path.moveTo(polygon.first());
            for (const QPointF& point : polygon)
                path.lineTo(point);
        }
        nPoints += nCount * (b16 ? 4 : 8);
    }
    DrawShape(path, bPolygon);
}

void CEmfPlayer::Record(quint32 nType, qsizetype nRecord, qsizetype nSize)
{
    // p skips the 8-byte type and size; nEnd limits every read whose length comes from a count in
    // the record.
    const qsizetype p = nRecord + 8;
    const qsizetype nEnd = nRecord + nSize;
    switch (nType) {
    case 2: // POLYBEZIER
    case 85: // POLYBEZIER16
        Bezier(Points(p + 20, m_in.U32(p + 16), nType == 85, nEnd), false);
        break;
    case 5: // POLYBEZIERTO
    case 88: // POLYBEZIERTO16
        Bezier(Points(p + 20, m_in.U32(p + 16), nType == 88, nEnd), true);
        break;
    case 3: // POLYGON
    case 86: // POLYGON16
        DrawPolygon(Points(p + 20, m_in.U32(p + 16), nType == 86, nEnd));
        break;
    case 4: // POLYLINE
    case 87: // POLYLINE16
        DrawPolyline(Points(p + 20, m_in.U32(p + 16), nType == 87, nEnd));
        break;
    case 6: // POLYLINETO
    case 89: { // POLYLINETO16
        const QPolygonF points = Points(p + 20, m_in.U32(p + 16), nType == 89, nEnd);
        for (const QPointF& point : points)
            LineTo(point);
        break;
    }
    case 7: // POLYPOLYLINE
    case 90:
        PolyPoly(p, nEnd, nType == 90, false);
        break;
    case 8: // POLYPOLYGON
    case 91:
        PolyPoly(p, nEnd, nType == 91, true);
        break;
    case 9: // SETWINDOWEXTEX
        m_dc.windowExt = QSizeF(m_in.I32(p), m_in.I32(p + 4));
        break;
    case 10: // SETWINDOWORGEX
        m_dc.windowOrg = PointL(p);
        break;
    case 11: // SETVIEWPORTEXTEX
        m_dc.viewportExt = QSizeF(m_in.I32(p), m_in.I32(p + 4));
        break;
    case 12: // SETVIEWPORTORGEX
        m_dc.viewportOrg = PointL(p);
        break;
    case 17: // SETMAPMODE
        m_dc.nMapMode = m_in.U32(p);
        break;
    case 18: // SETBKMODE
        // Background mode 2 is opaque, and any other value is transparent.
        m_dc.bOpaque = m_in.U32(p) == 2;
        break;
    case 19: // SETPOLYFILLMODE
        // Fill mode 2 is winding, and any other value is alternate (odd-even).
        m_dc.eFillRule = m_in.U32(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case 22: // SETTEXTALIGN
        m_dc.nTextAlign = m_in.U32(p);
        break;
    case 24: // SETTEXTCOLOR
        m_dc.textColor = ColorRef(m_in.U32(p));
        break;
    case 25: // SETBKCOLOR
        m_dc.bkColor = ColorRef(m_in.U32(p));
        break;
    case 27: // MOVETOEX
        MoveTo(PointL(p));
        break;
    case 30: // INTERSECTCLIPRECT
        IntersectClip(RectL(p));
        break;
    case 33: // SAVEDC
        Save();
        break;
    case 34: // RESTOREDC
        Restore(m_in.I32(p));
        break;
    case 35: // SETWORLDTRANSFORM
        m_dc.world = XForm(p);
        break;
    case 36: { // MODIFYWORLDTRANSFORM
        const quint32 nMode = m_in.U32(p + 24);
        // Mode 1 resets the world transform, 2 applies the new transform before the current one, 3
        // applies it after, and 4 replaces it; in a Qt product the left factor acts first.
        if (nMode == 1)
            m_dc.world = QTransform();
        else if (nMode == 2)
            m_dc.world = XForm(p) * m_dc.world;
        else if (nMode == 3)
            m_dc.world = m_dc.world * XForm(p);
        else if (nMode == 4)
            m_dc.world = XForm(p);
        break;
    }
    case 37: { // SELECTOBJECT
        const quint32 nIndex = m_in.U32(p);
        // The high bit marks a stock object rather than an index into the object table.
        if (nIndex & 0x80000000u)
            Select(StockObject(nIndex));
        else
            SelectFromTable(nIndex);
        break;
    }
    case 38: // CREATEPEN
        StoreObject(m_in.U32(p), MakePen(m_in.U32(p + 4), m_in.I32(p + 8), ColorRef(m_in.U32(p + 16))));
        break;
    case 95: { // EXTCREATEPEN
        SGdiObject object = MakePen(m_in.U32(p + 20), m_in.U32(p + 24), ColorRef(m_in.U32(p + 32)));
        // Brush style 1 in the extended pen means no line is drawn at all.
        if (m_in.U32(p + 28) == 1) // BS_NULL
            object.pen = QPen(Qt::NoPen);
        StoreObject(m_in.U32(p), object);
        break;
    }
    case 39: // CREATEBRUSHINDIRECT
        StoreObject(m_in.U32(p), MakeBrush(m_in.U32(p + 4), ColorRef(m_in.U32(p + 8)), m_in.U32(p + 12)));
        break;
    case 93: // CREATEMONOBRUSH
    case 94: // CREATEDIBPATTERNBRUSHPT
        StoreObject(
            m_in.U32(p),
            MakePatternBrush(Dib(nRecord, m_in.U32(p + 8), m_in.U32(p + 12), m_in.U32(p + 16), m_in.U32(p + 20))));
        break;
    case 82: { // EXTCREATEFONTINDIRECTW
        QString strFace;
        // The face name is at most 32 UTF-16 units and ends at the first NUL.
        for (qsizetype i = 0; i < 32; ++i) {
            const quint16 nChar = m_in.U16(p + 4 + 28 + i * 2);
            if (nChar == 0)
                break;
            strFace += QChar(char16_t(nChar));
        }
        StoreObject(m_in.U32(p),
                    MakeFont(m_in.I32(p + 4), m_in.I32(p + 12), m_in.I32(p + 20), m_in.U8(p + 24) != 0,
                             m_in.U8(p + 25) != 0, m_in.U8(p + 26) != 0, strFace));
        break;
    }
    case 40: // DELETEOBJECT
        // Deleting removes the slot from the table, so a later create record can reuse its index.
        m_mapObjects.erase(m_in.U32(p));
        break;
    case 42: { // ELLIPSE
        QPainterPath path;
        path.addEllipse(RectL(p));
        DrawShape(path);
        break;
    }
    case 43: { // RECTANGLE
        QPainterPath path;
        path.addRect(RectL(p));
        DrawShape(path);
        break;
    }
    case 44: { // ROUNDRECT
        QPainterPath path;
        // The record gives the full width and height of the corner ellipse; Qt wants radii, hence
        // the halving.
        path.addRoundedRect(RectL(p), m_in.I32(p + 16) / 2.0, m_in.I32(p + 20) / 2.0);
        DrawShape(path);
        break;
    }
    case 45: // ARC
    case 46: // CHORD
    case 47: // PIE
        // The last argument picks the shape: 0 for an arc, 1 for a chord, 2 for a pie.
        DrawArc(RectL(p), PointL(p + 16), PointL(p + 24), nType == 45 ? 0 : (nType == 47 ? 2 : 1));
        break;
    case 54: // LINETO
        LineTo(PointL(p));
        break;
    case 59: // BEGINPATH
        // A new path starts at the current position and takes the fill rule in force now; later
        // SETPOLYFILLMODE records do not change it.
        m_bInPath = true;
        m_path = QPainterPath();
        m_path.setFillRule(m_dc.eFillRule);
        m_path.moveTo(m_dc.current);
        break;
    case 60: // ENDPATH
        m_bInPath = false;
        break;
    case 61: // CLOSEFIGURE
        if (m_bInPath)
            m_path.closeSubpath();
        break;
    case 62: // FILLPATH
        // The path-painting records consume the path: it is cleared whatever was drawn.
        StrokeAndFill(m_path, true, false);
        m_path = QPainterPath();
        break;
    case 63: // STROKEANDFILLPATH
        StrokeAndFill(m_path, true, true);
        m_path = QPainterPath();
        break;
    case 64: // STROKEPATH
        StrokeAndFill(m_path, false, true);
        m_path = QPainterPath();
        break;
    case 68: // ABORTPATH
        m_bInPath = false;
        m_path = QPainterPath();
        break;
    case 75: // EXTSELECTCLIPRGN
        // Other clip-region operations are ignored, so any earlier clip stays in place.
        if (m_in.U32(p) == 0 && m_in.U32(p + 4) == 5) // no region, RGN_COPY: back to no clipping
            m_dc.bClip = false;
        break;
    case 76: // BITBLT
    case 77: { // STRETCHBLT
        const QRectF destination(m_in.I32(p + 16), m_in.I32(p + 20), m_in.I32(p + 24), m_in.I32(p + 28));
        const quint32 nInfoSize = m_in.U32(p + 76);
        // Without bitmap info the record is passed to PatBlt with the destination and the raster
        // operation at p + 32.
        if (nInfoSize == 0) {
            PatBlt(destination, m_in.U32(p + 32));
            break;
        }
        // BITBLT copies at the destination size; only STRETCHBLT carries its own source size.
        QRectF source(m_in.I32(p + 36), m_in.I32(p + 40), destination.width(), destination.height());
        if (nType == 77)
            source.setSize(QSizeF(m_in.I32(p + 88), m_in.I32(p + 92)));
        const QImage image = Dib(nRecord, m_in.U32(p + 72), nInfoSize, m_in.U32(p + 80), m_in.U32(p + 84));
        DrawImage(destination, image, source);
        break;
    }
    case 80: { // SETDIBITSTODEVICE
        const QPointF topLeft(m_in.I32(p + 16), m_in.I32(p + 20));
        const QSizeF size(m_in.I32(p + 32), m_in.I32(p + 36));
        const QImage image = Dib(nRecord, m_in.U32(p + 40), m_in.U32(p + 44), m_in.U32(p + 48), m_in.U32(p + 52));
        DrawImage(QRectF(topLeft, size), image,
                  FromBottom(image, QRectF(QPointF(m_in.I32(p + 24), m_in.I32(p + 28)), size)));
        break;
    }
    case 81: { // STRETCHDIBITS
        const QRectF destination(m_in.I32(p + 16), m_in.I32(p + 20), m_in.I32(p + 64), m_in.I32(p + 68));
        const QRectF source(m_in.I32(p + 24), m_in.I32(p + 28), m_in.I32(p + 32), m_in.I32(p + 36));
        const QImage image = Dib(nRecord, m_in.U32(p + 40), m_in.U32(p + 44), m_in.U32(p + 48), m_in.U32(p + 52));
        DrawImage(destination, image, FromBottom(image, source));
        break;
    }
    case 83: // EXTTEXTOUTA
    case 84: { // EXTTEXTOUTW
        const qsizetype q = p + 28; // past bounds, graphics mode and scales
        const QPointF reference = PointL(q);
        // The character count is capped at the record size, and each read below also stops at
        // nEnd.
        const qsizetype nCount = std::clamp<qsizetype>(m_in.U32(q + 8), 0, nSize);
        const qsizetype nString = nRecord + m_in.U32(q + 12);
        const qsizetype nDx = nRecord + m_in.U32(q + 32);
        QString strText;
        if (nType == 84) {
            for (qsizetype i = 0; i < nCount && nString + i * 2 + 2 <= nEnd; ++i)
                strText += QChar(char16_t(m_in.U16(nString + i * 2)));
        } else {
            strText = Latin1Text(nString, nCount, nEnd);
        }
        std::vector<qreal> vecDx;
        // Spacing is used only when its offset is non-zero and the whole array lies inside the
        // record; otherwise DrawText gets an empty list.
        if (m_in.U32(q + 32) != 0 && nDx + nCount * 4 <= nEnd) {
            for (qsizetype i = 0; i < nCount; ++i)
                vecDx.push_back(m_in.I32(nDx + i * 4));
        }
        DrawText(reference, strText, vecDx);
        break;
    }
    default:
        break;
    }
}

void CEmfPlayer::StoreObject(quint32 nIndex, const SGdiObject& object)
{
    // Indexes at or above MaxObjects are dropped, which bounds the table's size whatever the
    // records claim.
    if (nIndex < MaxObjects)
        m_mapObjects[nIndex] = object;
}
