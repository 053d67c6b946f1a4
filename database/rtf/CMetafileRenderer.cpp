#include "database/rtf/CMetafileRenderer.h"

#include "database/rtf/CDibImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Bounded little-endian reading; a read past the end yields 0 and sets the failure flag.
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

QColor ColorRef(quint32 nColorRef)
{
    return QColor(int(nColorRef & 0xFF), int((nColorRef >> 8) & 0xFF), int((nColorRef >> 16) & 0xFF));
}

Qt::PenStyle PenStyle(quint32 nStyle)
{
    switch (nStyle & 0x0F) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle HatchStyle(quint32 nHatch)
{
    switch (nHatch) {
    case 0:
        return Qt::HorPattern;
    case 1:
        return Qt::VerPattern;
    case 2:
        return Qt::BDiagPattern;
    case 3:
        return Qt::FDiagPattern;
    case 4:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}

// Drawing limits against hostile files: objects in the table, saved states, points per record.
constexpr quint32 MaxObjects = 65536;
constexpr int MaxSavedStates = 256;
constexpr qsizetype MaxRecords = 1000000;

struct SGdiObject
{
    enum class EKind { None, Pen, Brush, Font };
    EKind eKind = EKind::None;
    QPen pen;
    QBrush brush;
    QFont font;
    qreal fFontHeight = 0; // logical units; < 0 means character height
    int nEscapement = 0; // tenths of a degree
};

struct SDcState
{
    QPen pen = QPen(Qt::black, 0);
    QBrush brush = QBrush(Qt::white);
    SGdiObject font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool bOpaque = true;
    quint32 nTextAlign = 0;
    Qt::FillRule eFillRule = Qt::OddEvenFill;
    QPointF current;
    QPointF windowOrg;
    QSizeF windowExt;
    QPointF viewportOrg;
    QSizeF viewportExt;
    quint32 nMapMode = 1;
    QTransform world;
    bool bClip = false;
    QRectF clip; // in target coordinates
};

// Shared by the WMF and EMF players: the object table, the device context and the drawing itself.
class CPlayerBase
{
public:
    CPlayerBase(QImage& image)
        : m_image(image)
        , m_painter(&image)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }

    bool Drew() const { return m_bDrew; }

protected:
    virtual ~CPlayerBase() = default;
    virtual QTransform LogicalToTarget() const = 0;

    void Apply()
    {
        m_painter.setTransform(LogicalToTarget());
        if (m_dc.bClip) {
            m_painter.setClipRect(LogicalToTarget().inverted().mapRect(m_dc.clip));
        } else {
            m_painter.setClipping(false);
        }
    }

    void StrokeAndFill(const QPainterPath& path, bool bFill, bool bStroke)
    {
        Apply();
        m_painter.setPen(bStroke ? m_dc.pen : QPen(Qt::NoPen));
        m_painter.setBrush(bFill ? m_dc.brush : QBrush(Qt::NoBrush));
        m_painter.drawPath(path);
        m_bDrew = true;
    }

    void DrawPolygon(const QPolygonF& polygon)
    {
        if (m_bInPath) {
            m_path.addPolygon(polygon);
            m_path.closeSubpath();
            return;
        }
        QPainterPath path;
        path.setFillRule(m_dc.eFillRule);
        path.addPolygon(polygon);
        path.closeSubpath();
        StrokeAndFill(path, true, true);
    }

    void DrawPolyline(const QPolygonF& polyline)
    {
        if (polyline.isEmpty())
            return;
        if (m_bInPath) {
            m_path.moveTo(polyline.first());
            for (const QPointF& point : polyline)
                m_path.lineTo(point);
            return;
        }
        QPainterPath path;
        path.addPolygon(polyline);
        StrokeAndFill(path, false, true);
    }

    void LineTo(const QPointF& point)
    {
        if (m_bInPath) {
            if (m_path.elementCount() == 0)
                m_path.moveTo(m_dc.current);
            m_path.lineTo(point);
        } else {
            QPainterPath path(m_dc.current);
            path.lineTo(point);
            StrokeAndFill(path, false, true);
        }
        m_dc.current = point;
    }

    void MoveTo(const QPointF& point)
    {
        m_dc.current = point;
        if (m_bInPath)
            m_path.moveTo(point);
    }

    void DrawShape(const QPainterPath& shape)
    {
        if (m_bInPath) {
            m_path.addPath(shape);
            return;
        }
        StrokeAndFill(shape, true, true);
    }

    static QPainterPath Arc(const QRectF& box, const QPointF& start, const QPointF& end, int nKind)
    {
        // Windows draws arcs counter-clockwise from the start radial to the end radial.
        const QPointF center = box.center();
        auto angle = [&](const QPointF& point) {
            return std::atan2(-(point.y() - center.y()) * box.width(), (point.x() - center.x()) * box.height()) * 180.0
                / M_PI;
        };
        const qreal fStart = angle(start);
        qreal fSweep = angle(end) - fStart;
        if (fSweep <= 0)
            fSweep += 360.0;
        QPainterPath path;
        if (nKind == 2) // pie
            path.moveTo(center);
        path.arcMoveTo(box, fStart);
        if (nKind == 2)
            path.lineTo(path.currentPosition());
        path.arcTo(box, fStart, fSweep);
        if (nKind != 0)
            path.closeSubpath();
        return path;
    }

    void DrawText(const QPointF& reference, const QString& strText, const std::vector<qreal>& vecDx)
    {
        if (strText.isEmpty())
            return;
        Apply();
        QFont font = m_dc.font.eKind == SGdiObject::EKind::Font ? m_dc.font.font : QFont();
        qreal fHeight = std::abs(m_dc.font.fFontHeight);
        if (fHeight < 1)
            fHeight = 12;
        // A positive LOGFONT height includes the internal leading, about a fifth of it.
        if (m_dc.font.fFontHeight > 0)
            fHeight *= 0.8;
        // Logical units may be tiny or flipped; scale a font of fixed pixel size instead.
        const QTransform xf = LogicalToTarget();
        const qreal fScaleY = std::hypot(xf.m21(), xf.m22());
        const qreal fPixel = std::clamp(fHeight * fScaleY, 1.0, 2000.0);
        font.setPixelSize(std::max(1, qRound(fPixel)));
        QPointF target = xf.map(reference);
        m_painter.resetTransform();
        if (m_dc.bClip)
            m_painter.setClipRect(m_dc.clip);
        m_painter.setFont(font);
        m_painter.setPen(m_dc.textColor);
        const QFontMetricsF metrics(font);
        qreal fWidth = metrics.horizontalAdvance(strText);
        if (!vecDx.empty()) {
            fWidth = 0;
            for (const qreal fDx : vecDx)
                fWidth += fDx;
            fWidth *= std::hypot(xf.m11(), xf.m12());
        }
        const quint32 nAlign = m_dc.nTextAlign;
        if ((nAlign & 6) == 6)
            target.rx() -= fWidth / 2;
        else if (nAlign & 2)
            target.rx() -= fWidth;
        if ((nAlign & 24) == 24) // TA_BASELINE
            ;
        else if (nAlign & 8) // TA_BOTTOM
            target.ry() -= metrics.descent();
        else
            target.ry() += metrics.ascent();
        m_painter.translate(target);
        if (m_dc.font.nEscapement != 0)
            m_painter.rotate(-m_dc.font.nEscapement / 10.0);
        if (vecDx.empty() || qsizetype(vecDx.size()) < strText.size()) {
            m_painter.drawText(QPointF(0, 0), strText);
        } else {
            const qreal fScaleX = std::hypot(xf.m11(), xf.m12());
            qreal fX = 0;
            for (qsizetype i = 0; i < strText.size(); ++i) {
                m_painter.drawText(QPointF(fX, 0), QString(strText.at(i)));
                fX += vecDx[size_t(i)] * fScaleX;
            }
        }
        m_bDrew = true;
    }

    void DrawImage(const QRectF& destination, const QImage& image, const QRectF& source)
    {
        if (image.isNull() || destination.width() == 0 || destination.height() == 0)
            return;
        Apply();
        QRectF sourceRect = source.isValid() && !source.isEmpty() ? source : QRectF(image.rect());
        m_painter.drawImage(destination.normalized(), image, sourceRect);
        m_bDrew = true;
    }

    // Source rectangles of DIB records count their rows from the bottom of the bitmap.
    static QRectF FromBottom(const QImage& image, QRectF source)
    {
        if (!image.isNull() && source.isValid())
            source.moveTop(image.height() - source.bottom());
        return source;
    }

    void FillRect(const QRectF& rect, const QBrush& brush)
    {
        Apply();
        m_painter.fillRect(rect.normalized(), brush);
        m_bDrew = true;
    }

    // The three raster operations that paint without a source: black, white and the current brush.
    void PatBlt(const QRectF& rect, quint32 nRop)
    {
        if (nRop == 0x00000042)
            FillRect(rect, Qt::black);
        else if (nRop == 0x00FF0062)
            FillRect(rect, Qt::white);
        else if (nRop == 0x00F00021)
            FillRect(rect, m_dc.brush);
    }

    void IntersectClip(const QRectF& logical)
    {
        const QRectF target = LogicalToTarget().mapRect(logical.normalized());
        m_dc.clip = m_dc.bClip ? m_dc.clip.intersected(target) : target;
        m_dc.bClip = true;
    }

    void Save()
    {
        if (m_vecSaved.size() < size_t(MaxSavedStates))
            m_vecSaved.push_back(m_dc);
    }

    void Restore(int nRelative)
    {
        // RestoreDC(-1) is the usual form; positive values count from the bottom of the stack.
        int nIndex = nRelative < 0 ? int(m_vecSaved.size()) + nRelative : nRelative - 1;
        if (nIndex < 0 || nIndex >= int(m_vecSaved.size()))
            return;
        m_dc = m_vecSaved[size_t(nIndex)];
        m_vecSaved.resize(size_t(nIndex));
    }

    void Select(const SGdiObject& object)
    {
        switch (object.eKind) {
        case SGdiObject::EKind::Pen:
            m_dc.pen = object.pen;
            break;
        case SGdiObject::EKind::Brush:
            m_dc.brush = object.brush;
            break;
        case SGdiObject::EKind::Font:
            m_dc.font = object;
            break;
        case SGdiObject::EKind::None:
            break;
        }
    }

    static QPen MakePen(quint32 nStyle, qreal fWidth, const QColor& color)
    {
        QPen pen(color);
        pen.setStyle(PenStyle(nStyle));
        pen.setWidthF(fWidth);
        pen.setCosmetic(fWidth <= 1);
        if (fWidth <= 1)
            pen.setWidthF(1);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }

    static QBrush MakeBrush(quint32 nStyle, const QColor& color, quint32 nHatch)
    {
        switch (nStyle) {
        case 0:
            return QBrush(color);
        case 1:
            return QBrush(Qt::NoBrush);
        case 2:
            return QBrush(color, HatchStyle(nHatch));
        default:
            return QBrush(Qt::gray);
        }
    }

    static SGdiObject MakeFont(qreal fHeight, int nEscapement, int nWeight, bool bItalic, bool bUnderline, bool bStrike,
                               const QString& strFace)
    {
        SGdiObject object;
        object.eKind = SGdiObject::EKind::Font;
        object.fFontHeight = fHeight;
        object.nEscapement = nEscapement;
        if (!strFace.isEmpty())
            object.font.setFamilies(QStringList {strFace});
        if (nWeight > 0)
            object.font.setWeight(QFont::Weight(std::clamp(nWeight, 1, 1000)));
        object.font.setItalic(bItalic);
        object.font.setUnderline(bUnderline);
        object.font.setStrikeOut(bStrike);
        return object;
    }

    SGdiObject StockObject(quint32 nIndex) const
    {
        SGdiObject object;
        switch (nIndex & 0x7FFFFFFF) {
        case 0:
            object.eKind = SGdiObject::EKind::Brush;
            object.brush = QBrush(Qt::white);
            break;
        case 1:
            object.eKind = SGdiObject::EKind::Brush;
            object.brush = QBrush(QColor(192, 192, 192));
            break;
        case 2:
            object.eKind = SGdiObject::EKind::Brush;
            object.brush = QBrush(QColor(128, 128, 128));
            break;
        case 3:
            object.eKind = SGdiObject::EKind::Brush;
            object.brush = QBrush(QColor(64, 64, 64));
            break;
        case 4:
            object.eKind = SGdiObject::EKind::Brush;
            object.brush = QBrush(Qt::black);
            break;
        case 5:
            object.eKind = SGdiObject::EKind::Brush;
            object.brush = QBrush(Qt::NoBrush);
            break;
        case 6:
            object.eKind = SGdiObject::EKind::Pen;
            object.pen = MakePen(0, 0, Qt::white);
            break;
        case 7:
            object.eKind = SGdiObject::EKind::Pen;
            object.pen = MakePen(0, 0, Qt::black);
            break;
        case 8:
            object.eKind = SGdiObject::EKind::Pen;
            object.pen = QPen(Qt::NoPen);
            break;
        default:
            object.eKind = SGdiObject::EKind::Font;
            object.fFontHeight = -12;
            break;
        }
        return object;
    }

    QImage& m_image;
    QPainter m_painter;
    SDcState m_dc;
    std::vector<SDcState> m_vecSaved;
    std::unordered_map<quint32, SGdiObject> m_mapObjects;
    bool m_bInPath = false;
    QPainterPath m_path;
    bool m_bDrew = false;
};

// ----------------------------------------------------------------------------------------------------

class CWmfPlayer : public CPlayerBase
{
public:
    CWmfPlayer(QImage& image, QByteArrayView data)
        : CPlayerBase(image)
        , m_in(data)
    { }

    // Offset of the metafile header, past a placeable header; -1 when this is no WMF.
    static qsizetype HeaderOffset(const CLeReader& in)
    {
        qsizetype nOffset = 0;
        if (in.U32(0) == 0x9AC6CDD7u)
            nOffset = 22;
        const quint16 nType = in.U16(nOffset);
        const quint16 nHeaderWords = in.U16(nOffset + 2);
        if ((nType != 1 && nType != 2) || nHeaderWords != 9 || !in.Has(nOffset, 18))
            return -1;
        return nOffset;
    }

    bool Play()
    {
        const qsizetype nHeader = HeaderOffset(m_in);
        if (nHeader < 0)
            return false;
        if (nHeader == 22) {
            const QRectF box(QPointF(m_in.I16(6), m_in.I16(8)), QPointF(m_in.I16(10), m_in.I16(12)));
            m_bounds = box.normalized();
        } else {
            m_bounds = ScanBounds(nHeader + 18);
        }
        m_nObjectSlots = std::min<quint32>(m_in.U16(nHeader + 12), MaxObjects);

        qsizetype nPos = nHeader + 18;
        for (qsizetype nRecord = 0; nRecord < MaxRecords && m_in.Has(nPos, 6); ++nRecord) {
            const quint32 nWords = m_in.U32(nPos);
            const quint16 nFunction = m_in.U16(nPos + 4);
            if (nFunction == 0 || nWords < 3)
                break;
            const qint64 nBytes = qint64(nWords) * 2;
            if (nBytes > m_in.Size() - nPos)
                break;
            Record(nFunction, nPos + 6, qsizetype(nBytes - 6));
            nPos += qsizetype(nBytes);
        }
        return true;
    }

private:
    // Without a placeable header or SetWindowExt the picture's extent is where its drawing goes.
    QRectF ScanBounds(qsizetype nPos)
    {
        QRectF box;
        QPointF org;
        for (qsizetype nRecord = 0; nRecord < MaxRecords && m_in.Has(nPos, 6); ++nRecord) {
            const quint32 nWords = m_in.U32(nPos);
            const quint16 nFunction = m_in.U16(nPos + 4);
            if (nFunction == 0 || nWords < 3 || qint64(nWords) * 2 > m_in.Size() - nPos)
                break;
            const qsizetype p = nPos + 6;
            if (nFunction == 0x020B)
                org = QPointF(m_in.I16(p + 2), m_in.I16(p));
            else if (nFunction == 0x020C)
                return QRectF(org, QSizeF(m_in.I16(p + 2), m_in.I16(p)));
            nPos += qsizetype(nWords) * 2;
        }
        return box;
    }

    QTransform LogicalToTarget() const override
    {
        QRectF logical = m_dc.windowExt.isValid() && m_dc.windowExt.width() != 0 && m_dc.windowExt.height() != 0
            ? QRectF(m_dc.windowOrg, m_dc.windowExt)
            : m_bounds;
        if (logical.width() == 0 || logical.height() == 0)
            logical = QRectF(0, 0, m_image.width(), m_image.height());
        QTransform xf;
        xf.scale(m_image.width() / logical.width(), m_image.height() / logical.height());
        xf.translate(-logical.left(), -logical.top());
        return xf;
    }

    QPointF Point(qsizetype p) const { return QPointF(m_in.I16(p + 2), m_in.I16(p)); }
    // Rectangles are stored bottom, right, top, left.
    QRectF Rect(qsizetype p) const
    {
        return QRectF(QPointF(m_in.I16(p + 6), m_in.I16(p + 4)), QPointF(m_in.I16(p + 2), m_in.I16(p)));
    }

    QPolygonF Points(qsizetype p, qsizetype nCount, qsizetype nLimit) const
    {
        QPolygonF polygon;
        nCount = std::min(nCount, nLimit / 4);
        polygon.reserve(nCount);
        for (qsizetype i = 0; i < nCount; ++i)
            polygon.append(QPointF(m_in.I16(p + i * 4), m_in.I16(p + i * 4 + 2)));
        return polygon;
    }

    void AddObject(const SGdiObject& object)
    {
        // Objects take the lowest free slot of the table, as GDI hands them out.
        for (quint32 nSlot = 0; nSlot < std::max<quint32>(m_nObjectSlots, 1) + 64 && nSlot < MaxObjects; ++nSlot) {
            if (m_mapObjects.find(nSlot) == m_mapObjects.end()) {
                m_mapObjects[nSlot] = object;
                return;
            }
        }
    }

    void Bitmap(const QRectF& destination, const QRectF& source, qsizetype nDib, qsizetype nEnd)
    {
        const QImage image = CDibImage::Decode(m_in.Slice(nDib, nEnd - nDib));
        DrawImage(destination, image, FromBottom(image, source));
    }

    void Record(quint16 nFunction, qsizetype p, qsizetype nLength)
    {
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
            m_dc.bOpaque = m_in.U16(p) == 2;
            break;
        case 0x0106: // SETPOLYFILLMODE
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
            const QRectF box =
                QRectF(QPointF(m_in.I16(p + 10), m_in.I16(p + 8)), QPointF(m_in.I16(p + 6), m_in.I16(p + 4)))
                    .normalized();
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
            const int nKind = nFunction == 0x0817 ? 0 : (nFunction == 0x081A ? 2 : 1);
            const QPainterPath path = Arc(box, start, end, nKind);
            if (nKind == 0)
                StrokeAndFill(path, false, true);
            else
                DrawShape(path);
            break;
        }
        case 0x0324: // POLYGON
            DrawPolygon(Points(p + 2, m_in.I16(p), nEnd - p - 2));
            break;
        case 0x0325: // POLYLINE
            DrawPolyline(Points(p + 2, m_in.I16(p), nEnd - p - 2));
            break;
        case 0x0538: { // POLYPOLYGON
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
        case 0x02FA: { // CREATEPENINDIRECT
            SGdiObject object;
            object.eKind = SGdiObject::EKind::Pen;
            object.pen = MakePen(m_in.U16(p), m_in.I16(p + 2), ColorRef(m_in.U32(p + 6)));
            AddObject(object);
            break;
        }
        case 0x02FC: { // CREATEBRUSHINDIRECT
            SGdiObject object;
            object.eKind = SGdiObject::EKind::Brush;
            object.brush = MakeBrush(m_in.U16(p), ColorRef(m_in.U32(p + 2)), m_in.U16(p + 6));
            AddObject(object);
            break;
        }
        case 0x0142: { // DIBCREATEPATTERNBRUSH
            SGdiObject object;
            object.eKind = SGdiObject::EKind::Brush;
            const QImage pattern = CDibImage::Decode(m_in.Slice(p + 4, nEnd - p - 4));
            object.brush = pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern);
            AddObject(object);
            break;
        }
        case 0x02FB: { // CREATEFONTINDIRECT
            QString strFace;
            for (qsizetype i = p + 18; i < nEnd && i < p + 18 + 32 && m_in.U8(i) != 0; ++i)
                strFace += QChar(char16_t(m_in.U8(i)));
            AddObject(MakeFont(m_in.I16(p), m_in.I16(p + 4), m_in.I16(p + 8), m_in.U8(p + 10) != 0,
                               m_in.U8(p + 11) != 0, m_in.U8(p + 12) != 0, strFace));
            break;
        }
        case 0x00F7: // CREATEPALETTE
        case 0x01F9: // CREATEPATTERNBRUSH
        case 0x06FF: // CREATEREGION
            // Unused here, but they occupy a slot in the object table.
            AddObject(SGdiObject());
            break;
        case 0x012D: { // SELECTOBJECT
            const auto it = m_mapObjects.find(m_in.U16(p));
            if (it != m_mapObjects.end())
                Select(it->second);
            break;
        }
        case 0x01F0: // DELETEOBJECT
            m_mapObjects.erase(m_in.U16(p));
            break;
        case 0x0521: { // TEXTOUT
            const qsizetype nCount = std::max<qint16>(m_in.I16(p), 0);
            const qsizetype nPadded = (nCount + 1) & ~qsizetype(1);
            QString strText;
            for (qsizetype i = 0; i < nCount && p + 2 + i < nEnd; ++i)
                strText += QChar(char16_t(m_in.U8(p + 2 + i)));
            const QPointF reference(m_in.I16(p + 2 + nPadded + 2), m_in.I16(p + 2 + nPadded));
            DrawText(reference, strText, {});
            break;
        }
        case 0x0A32: { // EXTTEXTOUT
            const QPointF reference(m_in.I16(p + 2), m_in.I16(p));
            const qsizetype nCount = std::max<qint16>(m_in.I16(p + 4), 0);
            const quint16 nOptions = m_in.U16(p + 6);
            qsizetype nString = p + 8;
            if (nOptions & 0x0006) // ETO_OPAQUE or ETO_CLIPPED: a rectangle comes first
                nString += 8;
            QString strText;
            for (qsizetype i = 0; i < nCount && nString + i < nEnd; ++i)
                strText += QChar(char16_t(m_in.U8(nString + i)));
            std::vector<qreal> vecDx;
            const qsizetype nDx = nString + ((nCount + 1) & ~qsizetype(1));
            if (nDx + nCount * 2 <= nEnd) {
                for (qsizetype i = 0; i < nCount; ++i)
                    vecDx.push_back(m_in.I16(nDx + i * 2));
            }
            DrawText(reference, strText, vecDx);
            break;
        }
        case 0x0940: { // DIBBITBLT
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
            const qsizetype q = p + 6;
            const QRectF source(m_in.I16(q + 6), m_in.I16(q + 4), m_in.I16(q + 2), m_in.I16(q));
            const QRectF destination(m_in.I16(q + 14), m_in.I16(q + 12), m_in.I16(q + 10), m_in.I16(q + 8));
            Bitmap(destination, source, q + 16, nEnd);
            break;
        }
        case 0x0D33: { // SETDIBTODEV
            const QRectF destination(m_in.I16(p + 16), m_in.I16(p + 14), m_in.I16(p + 12), m_in.I16(p + 10));
            Bitmap(destination, QRectF(), p + 18, nEnd);
            break;
        }
        case 0x041D: // PATBLT
            PatBlt(QRectF(m_in.I16(p + 10), m_in.I16(p + 8), m_in.I16(p + 6), m_in.I16(p + 4)), m_in.U32(p));
            break;
        default:
            break;
        }
    }

    CLeReader m_in;
    QRectF m_bounds;
    quint32 m_nObjectSlots = 0;
};

// ----------------------------------------------------------------------------------------------------

class CEmfPlayer : public CPlayerBase
{
public:
    CEmfPlayer(QImage& image, QByteArrayView data)
        : CPlayerBase(image)
        , m_in(data)
    { }

    static bool IsEmf(const CLeReader& in) { return in.U32(0) == 1 && in.U32(40) == 0x464D4520u && in.U32(4) >= 88; }

    // The picture frame in reference-device pixels.
    static QRectF FrameInDevice(const CLeReader& in, QSizeF* pPixelsPerMm)
    {
        const QRectF bounds(QPointF(in.I32(8), in.I32(12)), QPointF(in.I32(16) + 1, in.I32(20) + 1));
        const QRectF frame(QPointF(in.I32(24), in.I32(28)), QPointF(in.I32(32), in.I32(36)));
        const qreal fDeviceX = in.I32(72);
        const qreal fDeviceY = in.I32(76);
        const qreal fMmX = in.I32(80);
        const qreal fMmY = in.I32(84);
        QSizeF pixelsPerMm(96 / 25.4, 96 / 25.4);
        if (fDeviceX > 0 && fDeviceY > 0 && fMmX > 0 && fMmY > 0)
            pixelsPerMm = QSizeF(fDeviceX / fMmX, fDeviceY / fMmY);
        if (pPixelsPerMm)
            *pPixelsPerMm = pixelsPerMm;
        if (frame.width() > 0 && frame.height() > 0) {
            return QRectF(frame.left() / 100.0 * pixelsPerMm.width(), frame.top() / 100.0 * pixelsPerMm.height(),
                          frame.width() / 100.0 * pixelsPerMm.width(), frame.height() / 100.0 * pixelsPerMm.height());
        }
        return bounds.normalized();
    }

    bool Play()
    {
        if (!IsEmf(m_in))
            return false;
        m_frame = FrameInDevice(m_in, &m_pixelsPerMm);
        if (m_frame.width() <= 0 || m_frame.height() <= 0)
            return false;

        qsizetype nPos = 0;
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

private:
    QTransform PageToDevice() const
    {
        QTransform xf;
        const QSizeF& ppm = m_pixelsPerMm;
        qreal fUnitsPerMm = 0;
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
        xf.translate(m_dc.viewportOrg.x(), m_dc.viewportOrg.y());
        if (fUnitsPerMm > 0) {
            // Metric and English modes: fixed scale, y grows upwards.
            xf.scale(ppm.width() / fUnitsPerMm, -ppm.height() / fUnitsPerMm);
        } else if ((m_dc.nMapMode == 7 || m_dc.nMapMode == 8) && m_dc.windowExt.width() != 0
                   && m_dc.windowExt.height() != 0 && m_dc.viewportExt.width() != 0 && m_dc.viewportExt.height() != 0) {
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

    QTransform LogicalToTarget() const override
    {
        QTransform deviceToTarget;
        deviceToTarget.scale(m_image.width() / m_frame.width(), m_image.height() / m_frame.height());
        deviceToTarget.translate(-m_frame.left(), -m_frame.top());
        // Qt's transforms apply left to right: world first, then page, then our image.
        return m_dc.world * PageToDevice() * deviceToTarget;
    }

    QPointF PointL(qsizetype p) const { return QPointF(m_in.I32(p), m_in.I32(p + 4)); }
    QRectF RectL(qsizetype p) const { return QRectF(PointL(p), PointL(p + 8)).normalized(); }

    QPolygonF Points(qsizetype p, qsizetype nCount, bool b16, qsizetype nEnd) const
    {
        const qsizetype nStep = b16 ? 4 : 8;
        nCount = std::clamp<qsizetype>(nCount, 0, std::max<qsizetype>(nEnd - p, 0) / nStep);
        QPolygonF polygon;
        polygon.reserve(nCount);
        for (qsizetype i = 0; i < nCount; ++i) {
            const qsizetype q = p + i * nStep;
            polygon.append(b16 ? QPointF(m_in.I16(q), m_in.I16(q + 2)) : PointL(q));
        }
        return polygon;
    }

    QTransform XForm(qsizetype p) const
    {
        return QTransform(m_in.F32(p), m_in.F32(p + 4), m_in.F32(p + 8), m_in.F32(p + 12), m_in.F32(p + 16),
                          m_in.F32(p + 20));
    }

    QImage Dib(qsizetype nRecord, qsizetype nInfoOffset, qsizetype nInfoSize, qsizetype nBitsOffset,
               qsizetype nBitsSize) const
    {
        return CDibImage::Decode(m_in.Slice(nRecord + nInfoOffset, nInfoSize),
                                 m_in.Slice(nRecord + nBitsOffset, nBitsSize));
    }

    void Bezier(const QPolygonF& points, bool bFromCurrent)
    {
        QPainterPath path;
        QPainterPath& target = m_bInPath ? m_path : path;
        qsizetype i = 0;
        if (bFromCurrent) {
            if (target.elementCount() == 0)
                target.moveTo(m_dc.current);
        } else {
            if (points.isEmpty())
                return;
            target.moveTo(points.first());
            i = 1;
        }
        for (; i + 2 < points.size(); i += 3)
            target.cubicTo(points[i], points[i + 1], points[i + 2]);
        m_dc.current = target.currentPosition();
        if (!m_bInPath)
            StrokeAndFill(path, false, true);
    }

    void PolyPoly(qsizetype p, qsizetype nEnd, bool b16, bool bPolygon)
    {
        // bounds, number of polys, total points, counts, points
        const qsizetype nPolys = std::clamp<qsizetype>(m_in.U32(p + 24), 0, (nEnd - p) / 4);
        qsizetype nPoints = p + 32 + nPolys * 4;
        QPainterPath path;
        path.setFillRule(m_dc.eFillRule);
        for (qsizetype i = 0; i < nPolys && nPoints < nEnd; ++i) {
            const qsizetype nCount = m_in.U32(p + 32 + i * 4);
            const QPolygonF polygon = Points(nPoints, nCount, b16, nEnd);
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
        if (m_bInPath)
            m_path.addPath(path);
        else
            StrokeAndFill(path, bPolygon, true);
    }

    void Record(quint32 nType, qsizetype nRecord, qsizetype nSize)
    {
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
            m_dc.bOpaque = m_in.U32(p) == 2;
            break;
        case 19: // SETPOLYFILLMODE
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
            if (nIndex & 0x80000000u) {
                Select(StockObject(nIndex));
            } else {
                const auto it = m_mapObjects.find(nIndex);
                if (it != m_mapObjects.end())
                    Select(it->second);
            }
            break;
        }
        case 38: { // CREATEPEN
            SGdiObject object;
            object.eKind = SGdiObject::EKind::Pen;
            object.pen = MakePen(m_in.U32(p + 4), m_in.I32(p + 8), ColorRef(m_in.U32(p + 16)));
            StoreObject(m_in.U32(p), object);
            break;
        }
        case 95: { // EXTCREATEPEN
            SGdiObject object;
            object.eKind = SGdiObject::EKind::Pen;
            const quint32 nStyle = m_in.U32(p + 20);
            object.pen = MakePen(nStyle, m_in.U32(p + 24), ColorRef(m_in.U32(p + 32)));
            if (m_in.U32(p + 28) == 1) // BS_NULL
                object.pen = QPen(Qt::NoPen);
            StoreObject(m_in.U32(p), object);
            break;
        }
        case 39: { // CREATEBRUSHINDIRECT
            SGdiObject object;
            object.eKind = SGdiObject::EKind::Brush;
            object.brush = MakeBrush(m_in.U32(p + 4), ColorRef(m_in.U32(p + 8)), m_in.U32(p + 12));
            StoreObject(m_in.U32(p), object);
            break;
        }
        case 93: // CREATEMONOBRUSH
        case 94: { // CREATEDIBPATTERNBRUSHPT
            SGdiObject object;
            object.eKind = SGdiObject::EKind::Brush;
            const QImage pattern = Dib(nRecord, m_in.U32(p + 8), m_in.U32(p + 12), m_in.U32(p + 16), m_in.U32(p + 20));
            object.brush = pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern);
            StoreObject(m_in.U32(p), object);
            break;
        }
        case 82: { // EXTCREATEFONTINDIRECTW
            QString strFace;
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
            path.addRoundedRect(RectL(p), m_in.I32(p + 16) / 2.0, m_in.I32(p + 20) / 2.0);
            DrawShape(path);
            break;
        }
        case 45: // ARC
        case 46: // CHORD
        case 47: { // PIE
            const int nKind = nType == 45 ? 0 : (nType == 47 ? 2 : 1);
            const QPainterPath path = Arc(RectL(p), PointL(p + 16), PointL(p + 24), nKind);
            if (m_bInPath)
                m_path.addPath(path);
            else
                StrokeAndFill(path, nKind != 0, true);
            break;
        }
        case 54: // LINETO
            LineTo(PointL(p));
            break;
        case 59: // BEGINPATH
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
            if (m_in.U32(p) == 0 && m_in.U32(p + 4) == 5) // no region, RGN_COPY: back to no clipping
                m_dc.bClip = false;
            break;
        case 76: // BITBLT
        case 77: { // STRETCHBLT
            const QRectF destination(m_in.I32(p + 16), m_in.I32(p + 20), m_in.I32(p + 24), m_in.I32(p + 28));
            const quint32 nInfoSize = m_in.U32(p + 76);
            if (nInfoSize == 0) {
                PatBlt(destination, m_in.U32(p + 32));
                break;
            }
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
            const qsizetype nCount = std::clamp<qsizetype>(m_in.U32(q + 8), 0, nSize);
            const qsizetype nString = nRecord + m_in.U32(q + 12);
            const qsizetype nDx = nRecord + m_in.U32(q + 32);
            QString strText;
            for (qsizetype i = 0; i < nCount; ++i) {
                if (nType == 84) {
                    if (nString + i * 2 + 2 > nEnd)
                        break;
                    strText += QChar(char16_t(m_in.U16(nString + i * 2)));
                } else {
                    if (nString + i + 1 > nEnd)
                        break;
                    strText += QChar(char16_t(m_in.U8(nString + i)));
                }
            }
            std::vector<qreal> vecDx;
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

    void StoreObject(quint32 nIndex, const SGdiObject& object)
    {
        if (nIndex < MaxObjects)
            m_mapObjects[nIndex] = object;
    }

    CLeReader m_in;
    QRectF m_frame;
    QSizeF m_pixelsPerMm;
};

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
    if (eFormat == EFormat::Emf) {
        if (!CEmfPlayer::IsEmf(in))
            return {};
        QSizeF pixelsPerMm;
        const QRectF frame = CEmfPlayer::FrameInDevice(in, &pixelsPerMm);
        if (frame.width() <= 0 || frame.height() <= 0)
            return {};
        // From reference-device pixels to millimetres to our 96 dpi.
        return QSizeF(frame.width() / pixelsPerMm.width() * 96 / 25.4,
                      frame.height() / pixelsPerMm.height() * 96 / 25.4);
    }
    if (in.U32(0) == 0x9AC6CDD7u) {
        const qreal fInch = in.U16(14);
        const QRectF box(QPointF(in.I16(6), in.I16(8)), QPointF(in.I16(10), in.I16(12)));
        if (fInch > 0)
            return QSizeF(std::abs(box.width()) * 96 / fInch, std::abs(box.height()) * 96 / fInch);
    }
    return {};
}

QImage CMetafileRenderer::Render(QByteArrayView data, EFormat eFormat, QSize targetSize)
{
    if (targetSize.isEmpty())
        return {};
    QImage image = NewCanvas(targetSize);
    if (image.isNull())
        return {};
    bool bDrew = false;
    if (eFormat == EFormat::Emf) {
        CEmfPlayer player(image, data);
        bDrew = player.Play() && player.Drew();
    } else {
        CWmfPlayer player(image, data);
        bDrew = player.Play() && player.Drew();
    }
    return bDrew ? image : QImage();
}
