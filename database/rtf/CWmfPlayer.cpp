/*
 * Plays a Windows metafile onto a QImage through the CMetafilePlayer base. Play finds the standard
 * header, which sits after a 22-byte placeable header when one is present, and fixes the logical
 * bounds from that header or by scanning the records. It then walks the records, each prefixed by
 * its size in 16-bit words and a function number, and hands them to Record. Record updates the
 * device context m_dc, fills or empties the object table m_mapObjects, or calls the base class's
 * drawing helpers. LogicalToTarget maps logical coordinates onto the whole image. NaturalSize is
 * static and reads only the placeable header.
 */
#include "database/rtf/CWmfPlayer.h"

#include "database/rtf/CDibImage.h"

#include <algorithm>
#include <cmath>

// The box is in logical units and the word at 14 gives units per inch. A 1440-unit-wide box at
// 1440 per inch is 96 pixels. Without a placeable header, or with zero units per inch, the size is
// empty.
QSizeF CWmfPlayer::NaturalSize(const CLeReader& in)
{
    if (in.U32(0) == PlaceableKey) {
        const qreal fInch = in.U16(14);
        const QRectF box = PlaceableBox(in);
        if (fInch > 0)
            return QSizeF(std::abs(box.width()) * 96 / fInch, std::abs(box.height()) * 96 / fInch);
    }
    return {};
}

CWmfPlayer::CWmfPlayer(QImage& image, QByteArrayView data)
    : CMetafilePlayer(image, data)
{ }

QRectF CWmfPlayer::PlaceableBox(const CLeReader& in)
{
    // Left, top, right, bottom as signed 16-bit values; they may come reversed, so callers take
    // abs or normalized.
    return QRectF(QPointF(in.I16(6), in.I16(8)), QPointF(in.I16(10), in.I16(12)));
}

// Returns 0, or 22 after a placeable header. The type must be 1 or 2, the header size exactly 9
// words, and all 18 header bytes present; otherwise -1.
qsizetype CWmfPlayer::HeaderOffset(const CLeReader& in)
{
    qsizetype nOffset = 0;
    if (in.U32(0) == PlaceableKey)
        nOffset = 22;
    const quint16 nType = in.U16(nOffset);
    const quint16 nHeaderWords = in.U16(nOffset + 2);
    if ((nType != 1 && nType != 2) || nHeaderWords != 9 || !in.Has(nOffset, 18))
        return -1;
    return nOffset;
}

bool CWmfPlayer::Play()
{
    // Only an unrecognised header makes Play fail; damaged records further on just end the
    // playback with true.
    const qsizetype nHeader = HeaderOffset(m_in);
    if (nHeader < 0)
        return false;
    m_bounds = nHeader == 22 ? PlaceableBox(m_in).normalized() : ScanBounds(nHeader + 18);
    // The header's object count sizes the object table, capped at MaxObjects.
    m_nObjectSlots = std::min<quint32>(m_in.U16(nHeader + 12), MaxObjects);

    qsizetype nPos = nHeader + 18;
    // MaxRecords bounds the time a hostile file can take.
    for (qsizetype nRecord = 0; nRecord < MaxRecords && m_in.Has(nPos, 6); ++nRecord) {
        const quint32 nWords = m_in.U32(nPos);
        const quint16 nFunction = m_in.U16(nPos + 4);
        // Function 0 ends the metafile. A size under 3 words cannot hold the record's own 6-byte
        // prefix and would not advance.
        if (nFunction == 0 || nWords < 3)
            break;
        const qint64 nBytes = qint64(nWords) * 2;
        if (nBytes > m_in.Size() - nPos)
            break;
        // Parameters start after the prefix: a record of 5 words is 10 bytes with 4 bytes of
        // parameters.
        Record(nFunction, nPos + 6, qsizetype(nBytes - 6));
        nPos += qsizetype(nBytes);
    }
    return true;
}

// Without a placeable header or SetWindowExt the picture's extent is where its drawing goes.
QRectF CWmfPlayer::ScanBounds(qsizetype nPos)
{
    // Returns the last SETWINDOWORG origin with the first SETWINDOWEXT size met, or an empty
    // rectangle if no extent is found.
    QRectF box;
    QPointF org;
    for (qsizetype nRecord = 0; nRecord < MaxRecords && m_in.Has(nPos, 6); ++nRecord) {
        const quint32 nWords = m_in.U32(nPos);
        const quint16 nFunction = m_in.U16(nPos + 4);
        if (nFunction == 0 || nWords < 3 || qint64(nWords) * 2 > m_in.Size() - nPos)
            break;
        const qsizetype p = nPos + 6;
        // Record parameters come in reverse order, y before x.
        if (nFunction == 0x020B)
            org = QPointF(m_in.I16(p + 2), m_in.I16(p));
        else if (nFunction == 0x020C)
            return QRectF(org, QSizeF(m_in.I16(p + 2), m_in.I16(p)));
        nPos += qsizetype(nWords) * 2;
    }
    return box;
}

// Prefers a non-zero window extent, then m_bounds, then the image's own size. A window at 0,0
// sized 2000 by 1000 drawn into 200 by 100 pixels scales by 0.1.
QTransform CWmfPlayer::LogicalToTarget() const
{
    QRectF logical = m_dc.windowExt.isValid() && m_dc.windowExt.width() != 0 && m_dc.windowExt.height() != 0
        ? QRectF(m_dc.windowOrg, m_dc.windowExt)
        : m_bounds;
    // Keeps the scale below from dividing by zero.
    if (logical.width() == 0 || logical.height() == 0)
        logical = QRectF(0, 0, m_image.width(), m_image.height());
    QTransform xf;
    xf.scale(m_image.width() / logical.width(), m_image.height() / logical.height());
    xf.translate(-logical.left(), -logical.top());
    return xf;
}

// Reads x,y pairs of 16-bit values. The count is cut to the bytes available: 100 points with
// nLimit 40 read only 10.
QPolygonF CWmfPlayer::Points(qsizetype p, qsizetype nCount, qsizetype nLimit) const
{
    QPolygonF polygon;
    nCount = std::min(nCount, nLimit / 4);
    polygon.reserve(nCount);
    for (qsizetype i = 0; i < nCount; ++i)
        polygon.append(QPointF(m_in.I16(p + i * 4), m_in.I16(p + i * 4 + 2)));
    return polygon;
}

void CWmfPlayer::AddObject(const SGdiObject& object)
{
    // Objects take the lowest free slot of the table, as GDI hands them out.
    for (quint32 nSlot = 0; nSlot < std::max<quint32>(m_nObjectSlots, 1) + 64 && nSlot < MaxObjects; ++nSlot) {
        if (m_mapObjects.find(nSlot) == m_mapObjects.end()) {
            m_mapObjects[nSlot] = object;
            return;
        }
    }
}

void CWmfPlayer::Bitmap(const QRectF& destination, const QRectF& source, qsizetype nDib, qsizetype nEnd)
{
    // The DIB runs from nDib to the end of the record.
    const QImage image = CDibImage::Decode(m_in.Slice(nDib, nEnd - nDib));
    DrawImage(destination, image, FromBottom(image, source));
}

void CWmfPlayer::Record(quint16 nFunction, qsizetype p, qsizetype nLength)
{
    // p is the first parameter byte and nEnd the end of this record; reads past nEnd are limited
    // by the helpers that take it.
    const qsizetype nEnd = p + nLength;
    switch (nFunction) {
    case 0x020B: // SETWINDOWORG
        m_dc.windowOrg = Point(p);
        break;
    case 0x020C: // SETWINDOWEXT
        m_dc.windowExt = QSizeF(m_in.I16(p + 2), m_in.I16(p));
        break;
    case 0x0201: // SETBKCOLOR
        m_dc.bkColor = ColorRef(m_in.U32(p));
        break;
    case 0x0209: // SETTEXTCOLOR
        m_dc.textColor = ColorRef(m_in.U32(p));
        break;
    case 0x0102: // SETBKMODE
        // Mode 2 is opaque; any other value is taken as transparent.
        m_dc.bOpaque = m_in.U16(p) == 2;
        break;
    case 0x0106: // SETPOLYFILLMODE
        // Mode 2 is winding; any other value is taken as alternate (odd-even).
        m_dc.eFillRule = m_in.U16(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case 0x012E: // SETTEXTALIGN
        m_dc.nTextAlign = m_in.U16(p);
        break;
    case 0x001E: // SAVEDC
        Save();
        break;
    case 0x0127: // RESTOREDC
        Restore(m_in.I16(p));
        break;
    case 0x0416: // INTERSECTCLIPRECT
        IntersectClip(Rect(p));
        break;
    case 0x0214: // MOVETO
        MoveTo(Point(p));
        break;
    case 0x0213: // LINETO
        LineTo(Point(p));
        break;
    case 0x041B: { // RECTANGLE
        QPainterPath path;
        path.addRect(Rect(p).normalized());
        DrawShape(path);
        break;
    }
    case 0x061C: { // ROUNDRECT
        QPainterPath path;
        // Corner height is at p and width at p+2, then bottom, right, top, left; the corner sizes
        // are halved into radii.
        const QRectF box =
            QRectF(QPointF(m_in.I16(p + 10), m_in.I16(p + 8)), QPointF(m_in.I16(p + 6), m_in.I16(p + 4))).normalized();
        path.addRoundedRect(box, m_in.I16(p + 2) / 2.0, m_in.I16(p) / 2.0);
        DrawShape(path);
        break;
    }
    case 0x0418: { // ELLIPSE
        QPainterPath path;
        path.addEllipse(Rect(p).normalized());
        DrawShape(path);
        break;
    }
    case 0x0817: // ARC
    case 0x081A: // PIE
    case 0x0830: { // CHORD
        const QPointF end(m_in.I16(p + 2), m_in.I16(p));
        const QPointF start(m_in.I16(p + 6), m_in.I16(p + 4));
        const QRectF box =
            QRectF(QPointF(m_in.I16(p + 14), m_in.I16(p + 12)), QPointF(m_in.I16(p + 10), m_in.I16(p + 8)))
                .normalized();
        // The last argument selects the closing: 0 arc, 1 chord, 2 pie.
        DrawArc(box, start, end, nFunction == 0x0817 ? 0 : (nFunction == 0x081A ? 2 : 1));
        break;
    }
    case 0x0324: // POLYGON
        // The point count comes first; the limit is the record's bytes after it.
        DrawPolygon(Points(p + 2, m_in.I16(p), nEnd - p - 2));
        break;
    case 0x0325: // POLYLINE
        DrawPolyline(Points(p + 2, m_in.I16(p), nEnd - p - 2));
        break;
    case 0x0538: { // POLYPOLYGON
        // A polygon count, then one count per polygon, then all points in turn. Negative counts
        // become 0, and the loop stops once the points run past the record.
        const qsizetype nPolygons = std::max<qint16>(m_in.I16(p), 0);
        qsizetype nPoints = p + 2 + nPolygons * 2;
        QPainterPath path;
        path.setFillRule(m_dc.eFillRule);
        for (qsizetype i = 0; i < nPolygons && nPoints < nEnd; ++i) {
            const qsizetype nCount = std::max<qint16>(m_in.I16(p + 2 + i * 2), 0);
            path.addPolygon(Points(nPoints, nCount, nEnd - nPoints));
            path.closeSubpath();
            nPoints += nCount * 4;
        }
        DrawShape(path);
        break;
    }
    case 0x02FA: // CREATEPENINDIRECT
        AddObject(MakePen(m_in.U16(p), m_in.I16(p + 2), ColorRef(m_in.U32(p + 6))));
        break;
    case 0x02FC: // CREATEBRUSHINDIRECT
        AddObject(MakeBrush(m_in.U16(p), ColorRef(m_in.U32(p + 2)), m_in.U16(p + 6)));
        break;
    case 0x0142: // DIBCREATEPATTERNBRUSH
        AddObject(MakePatternBrush(CDibImage::Decode(m_in.Slice(p + 4, nEnd - p - 4))));
        break;
    case 0x02FB: { // CREATEFONTINDIRECT
        QString strFace;
        // At most 32 bytes of face name, ending at NUL or at the record end, each byte taken as a
        // Latin-1 character.
        for (qsizetype i = p + 18; i < nEnd && i < p + 18 + 32 && m_in.U8(i) != 0; ++i)
            strFace += QChar(char16_t(m_in.U8(i)));
        AddObject(MakeFont(m_in.I16(p), m_in.I16(p + 4), m_in.I16(p + 8), m_in.U8(p + 10) != 0, m_in.U8(p + 11) != 0,
                           m_in.U8(p + 12) != 0, strFace));
        break;
    }
    case 0x00F7: // CREATEPALETTE
    case 0x01F9: // CREATEPATTERNBRUSH
    case 0x06FF: // CREATEREGION
        // Unused here, but they occupy a slot in the object table.
        AddObject(SGdiObject());
        break;
    case 0x012D: // SELECTOBJECT
        SelectFromTable(m_in.U16(p));
        break;
    case 0x01F0: // DELETEOBJECT
        // Frees the slot, so the next created object can take it.
        m_mapObjects.erase(m_in.U16(p));
        break;
    case 0x0521: { // TEXTOUT
        const qsizetype nCount = std::max<qint16>(m_in.I16(p), 0);
        // The string is padded to an even length before the reference point: 3 characters take 4
        // bytes, so y is read at p+6 and x at p+8.
        const qsizetype nPadded = (nCount + 1) & ~qsizetype(1);
        const QPointF reference(m_in.I16(p + 2 + nPadded + 2), m_in.I16(p + 2 + nPadded));
        DrawText(reference, Latin1Text(p + 2, nCount, nEnd), {});
        break;
    }
    case 0x0A32: { // EXTTEXTOUT
        const QPointF reference(m_in.I16(p + 2), m_in.I16(p));
        const qsizetype nCount = std::max<qint16>(m_in.I16(p + 4), 0);
        const quint16 nOptions = m_in.U16(p + 6);
        qsizetype nString = p + 8;
        if (nOptions & 0x0006) // ETO_OPAQUE or ETO_CLIPPED: a rectangle comes first
            nString += 8;
        const QString strText = Latin1Text(nString, nCount, nEnd);
        std::vector<qreal> vecDx;
        // Character advances follow the padded string and are used only when the whole array fits
        // in the record; otherwise the text gets no spacing.
        const qsizetype nDx = nString + ((nCount + 1) & ~qsizetype(1));
        if (nDx + nCount * 2 <= nEnd) {
            for (qsizetype i = 0; i < nCount; ++i)
                vecDx.push_back(m_in.I16(nDx + i * 2));
        }
        DrawText(reference, strText, vecDx);
        break;
    }
    case 0x0940: { // DIBBITBLT
        // A record with no bitmap has an extra word before the rectangles, which shifts them by 2.
        // It is drawn as a pattern fill using the raster operation at p.
        const bool bHasBitmap = nLength > 2 * 9;
        const qsizetype q = p + 4 + (bHasBitmap ? 0 : 2);
        const QRectF source(m_in.I16(q + 2), m_in.I16(q), m_in.I16(q + 6), m_in.I16(q + 4));
        const QRectF destination(m_in.I16(q + 10), m_in.I16(q + 8), m_in.I16(q + 6), m_in.I16(q + 4));
        if (bHasBitmap)
            Bitmap(destination, source, q + 12, nEnd);
        else
            PatBlt(destination, m_in.U32(p));
        break;
    }
    case 0x0B41: { // DIBSTRETCHBLT
        // The same test as DIBBITBLT, with 11 parameter words in the form without a bitmap.
        const bool bHasBitmap = nLength > 2 * 11;
        const qsizetype q = p + 4 + (bHasBitmap ? 0 : 2);
        const QRectF source(m_in.I16(q + 6), m_in.I16(q + 4), m_in.I16(q + 2), m_in.I16(q));
        const QRectF destination(m_in.I16(q + 14), m_in.I16(q + 12), m_in.I16(q + 10), m_in.I16(q + 8));
        if (bHasBitmap)
            Bitmap(destination, source, q + 16, nEnd);
        else
            PatBlt(destination, m_in.U32(p));
        break;
    }
    case 0x0F43: { // STRETCHDIB
        // The raster operation and colour usage take the first 6 bytes.
        const qsizetype q = p + 6;
        const QRectF source(m_in.I16(q + 6), m_in.I16(q + 4), m_in.I16(q + 2), m_in.I16(q));
        const QRectF destination(m_in.I16(q + 14), m_in.I16(q + 12), m_in.I16(q + 10), m_in.I16(q + 8));
        Bitmap(destination, source, q + 16, nEnd);
        break;
    }
    case 0x0D33: { // SETDIBTODEV
        const QRectF destination(m_in.I16(p + 16), m_in.I16(p + 14), m_in.I16(p + 12), m_in.I16(p + 10));
        // No source rectangle is given, so Bitmap receives an empty one.
        Bitmap(destination, QRectF(), p + 18, nEnd);
        break;
    }
    case 0x041D: // PATBLT
        PatBlt(QRectF(m_in.I16(p + 10), m_in.I16(p + 8), m_in.I16(p + 6), m_in.I16(p + 4)), m_in.U32(p));
        break;
    // Records not listed here are read over without effect.
    default:
        break;
    }
}
