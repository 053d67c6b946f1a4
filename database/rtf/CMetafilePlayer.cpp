/*
 * Turns metafile drawing state into QPainter calls for the WMF and EMF players. The players record
 * GDI state in m_dc and call these helpers with logical coordinates. Each helper that paints first
 * calls Apply to load the transform and clip from m_dc, then draws, then sets m_bDrew. While
 * m_bInPath is set, polygons, polylines, lines and shapes are added to m_path instead of being
 * painted. The static Make and StockObject helpers only build SGdiObject values; a player stores
 * these in m_mapObjects or passes them to Select.
 */
#include "database/rtf/CMetafilePlayer.h"

#include <algorithm>
#include <cmath>

namespace {

// Only the low four bits choose the dash pattern, so 0x12 gives DotLine; values 0 and 6–15 draw
// solid.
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

// Hatch indices 0–4 map one to one; 5 and any larger value give the diagonal cross.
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

} // namespace

// The painter opens on the image here, so the image must outlive the player; both hints smooth
// scaled geometry and DIBs.
CMetafilePlayer::CMetafilePlayer(QImage& image, QByteArrayView data)
    : m_image(image)
    , m_painter(&image)
    , m_in(data)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

void CMetafilePlayer::Apply()
{
    m_painter.setTransform(LogicalToTarget());
    if (m_dc.bClip) {
        // The clip is kept in target pixels, so the inverse of the current transform maps it back
        // into the painter's logical space; under rotation mapRect yields a bounding box.
        m_painter.setClipRect(LogicalToTarget().inverted().mapRect(m_dc.clip));
    } else {
        m_painter.setClipping(false);
    }
}

// Passing NoPen or NoBrush turns off the part the caller does not want while still using the pen
// and brush in m_dc.
void CMetafilePlayer::StrokeAndFill(const QPainterPath& path, bool bFill, bool bStroke)
{
    Apply();
    m_painter.setPen(bStroke ? m_dc.pen : QPen(Qt::NoPen));
    m_painter.setBrush(bFill ? m_dc.brush : QBrush(Qt::NoBrush));
    m_painter.drawPath(path);
    m_bDrew = true;
}

void CMetafilePlayer::DrawPolygon(const QPolygonF& polygon)
{
    // Inside a path the polygon becomes a closed subpath; the path takes its fill rule from
    // elsewhere, not from this call.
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

// An empty polyline neither draws nor starts a subpath. Inside a path, lineTo also runs for the
// first point, which adds a zero-length segment after the moveTo.
void CMetafilePlayer::DrawPolyline(const QPolygonF& polyline)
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

void CMetafilePlayer::LineTo(const QPointF& point)
{
    if (m_bInPath) {
        // An empty path begins at the last MoveTo position so the first segment has its proper
        // start.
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

void CMetafilePlayer::MoveTo(const QPointF& point)
{
    m_dc.current = point;
    if (m_bInPath)
        m_path.moveTo(point);
}

void CMetafilePlayer::DrawShape(const QPainterPath& shape, bool bFill)
{
    if (m_bInPath) {
        m_path.addPath(shape);
        return;
    }
    StrokeAndFill(shape, bFill, true);
}

// Angles are taken on the box's unit circle: y is negated because image y points down, and the
// terms are scaled by the other side of the box. For a box of 200×100 centred at (100,50), start
// (200,50) gives 0° and end (100,0) gives 90°, so the sweep is 90°. When start and end give the
// same angle, the sweep of 0 becomes 360, a full ellipse.
QPainterPath CMetafilePlayer::Arc(const QRectF& box, const QPointF& start, const QPointF& end, int nKind)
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
    // Closing the subpath draws the straight edge that makes a chord, or finishes a pie at its
    // centre.
    if (nKind != 0)
        path.closeSubpath();
    return path;
}

void CMetafilePlayer::DrawArc(const QRectF& box, const QPointF& start, const QPointF& end, int nKind)
{
    // An open arc is only stroked; chords and pies are filled as well.
    DrawShape(Arc(box, start, end, nKind), nKind != 0);
}

void CMetafilePlayer::DrawText(const QPointF& reference, const QString& strText, const std::vector<qreal>& vecDx)
{
    if (strText.isEmpty())
        return;
    Apply();
    QFont font = m_dc.font.eKind == SGdiObject::EKind::Font ? m_dc.font.font : QFont();
    // A height below 1 becomes 12. A positive height of 20 shrinks to 16, and with a vertical
    // scale of 0.5 that becomes 8 px; a height of -20 gives 10 px. The result is clamped to 1–2000
    // px.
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
    // Glyphs are drawn in target pixels so flipped or tiny logical units cannot mirror or shrink
    // them; the clip is already in target pixels, so it goes in unchanged.
    m_painter.resetTransform();
    if (m_dc.bClip)
        m_painter.setClipRect(m_dc.clip);
    m_painter.setFont(font);
    m_painter.setPen(m_dc.textColor);
    const QFontMetricsF metrics(font);
    qreal fWidth = metrics.horizontalAdvance(strText);
    // Given advances set the width as their sum times the horizontal scale, replacing the width
    // the font metrics give.
    if (!vecDx.empty()) {
        fWidth = 0;
        for (const qreal fDx : vecDx)
            fWidth += fDx;
        fWidth *= std::hypot(xf.m11(), xf.m12());
    }
    const quint32 nAlign = m_dc.nTextAlign;
    // Bits 2 and 4 together centre the text and bit 2 alone right-aligns it; a width of 100 moves
    // the start left by 50 or by 100.
    if ((nAlign & 6) == 6)
        target.rx() -= fWidth / 2;
    else if (nAlign & 2)
        target.rx() -= fWidth;
    // Baseline alignment uses the reference point as it is, bottom alignment lifts the baseline by
    // the descent, and top alignment, the default, lowers it by the ascent.
    if ((nAlign & 24) == 24) // TA_BASELINE
        ;
    else if (nAlign & 8) // TA_BOTTOM
        target.ry() -= metrics.descent();
    else
        target.ry() += metrics.ascent();
    m_painter.translate(target);
    // Escapement counts tenths of a degree counter-clockwise while painter y points down, so 450
    // rotates by -45°.
    if (m_dc.font.nEscapement != 0)
        m_painter.rotate(-m_dc.font.nEscapement / 10.0);
    // Per-character placement is used only when there is an advance for every character; each
    // glyph starts at the sum of the earlier advances times the horizontal scale.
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

QString CMetafilePlayer::Latin1Text(qsizetype nOffset, qsizetype nCount, qsizetype nEnd) const
{
    QString strText;
    // Each byte becomes the character of the same code 0–255; reading stops at nCount bytes or at
    // nEnd, whichever comes first.
    for (qsizetype i = 0; i < nCount && nOffset + i < nEnd; ++i)
        strText += QChar(char16_t(m_in.U8(nOffset + i)));
    return strText;
}

void CMetafilePlayer::DrawImage(const QRectF& destination, const QImage& image, const QRectF& source)
{
    // A destination of zero width or height draws nothing and leaves m_bDrew unset.
    if (image.isNull() || destination.width() == 0 || destination.height() == 0)
        return;
    Apply();
    // An invalid or empty source rectangle stands for the whole image.
    QRectF sourceRect = source.isValid() && !source.isEmpty() ? source : QRectF(image.rect());
    m_painter.drawImage(destination.normalized(), image, sourceRect);
    m_bDrew = true;
}

// For an image 100 rows tall, a source at y 10 with height 20 (bottom 30) moves to top 70, that is
// rows 70–90.
QRectF CMetafilePlayer::FromBottom(const QImage& image, QRectF source)
{
    if (!image.isNull() && source.isValid())
        source.moveTop(image.height() - source.bottom());
    return source;
}

void CMetafilePlayer::FillRect(const QRectF& rect, const QBrush& brush)
{
    Apply();
    m_painter.fillRect(rect.normalized(), brush);
    m_bDrew = true;
}

// The three raster operations that paint without a source: black, white and the current brush.
void CMetafilePlayer::PatBlt(const QRectF& rect, quint32 nRop)
{
    // Any other raster code draws nothing and leaves m_bDrew unset.
    if (nRop == 0x00000042)
        FillRect(rect, Qt::black);
    else if (nRop == 0x00FF0062)
        FillRect(rect, Qt::white);
    else if (nRop == 0x00F00021)
        FillRect(rect, m_dc.brush);
}

void CMetafilePlayer::IntersectClip(const QRectF& logical)
{
    // The clip is stored in target pixels so that later changes to the mapping do not move it. The
    // first clip replaces the absence of one; each later clip narrows it.
    const QRectF target = LogicalToTarget().mapRect(logical.normalized());
    m_dc.clip = m_dc.bClip ? m_dc.clip.intersected(target) : target;
    m_dc.bClip = true;
}

void CMetafilePlayer::Save()
{
    // Once MaxSavedStates copies are held, further saves are ignored.
    if (m_vecSaved.size() < size_t(MaxSavedStates))
        m_vecSaved.push_back(m_dc);
}

void CMetafilePlayer::Restore(int nRelative)
{
    // RestoreDC(-1) is the usual form; positive values count from the bottom of the stack.
    int nIndex = nRelative < 0 ? int(m_vecSaved.size()) + nRelative : nRelative - 1;
    if (nIndex < 0 || nIndex >= int(m_vecSaved.size()))
        return;
    m_dc = m_vecSaved[size_t(nIndex)];
    m_vecSaved.resize(size_t(nIndex));
}

void CMetafilePlayer::Select(const SGdiObject& object)
{
    switch (object.eKind) {
    case SGdiObject::EKind::Pen:
        m_dc.pen = object.pen;
        break;
    case SGdiObject::EKind::Brush:
        m_dc.brush = object.brush;
        break;
    case SGdiObject::EKind::Font:
        // A font keeps its whole object, since its height and escapement live outside QFont.
        m_dc.font = object;
        break;
    case SGdiObject::EKind::None:
        break;
    }
}

void CMetafilePlayer::SelectFromTable(quint32 nIndex)
{
    const auto it = m_mapObjects.find(nIndex);
    if (it != m_mapObjects.end())
        Select(it->second);
}

QColor CMetafilePlayer::ColorRef(quint32 nColorRef)
{
    // The low byte is red, the next green, the third blue, and the top byte is ignored, so
    // 0x0000FF00 is pure green.
    return QColor(int(nColorRef & 0xFF), int((nColorRef >> 8) & 0xFF), int((nColorRef >> 16) & 0xFF));
}

SGdiObject CMetafilePlayer::MakePen(quint32 nStyle, qreal fWidth, const QColor& color)
{
    QPen pen(color);
    pen.setStyle(PenStyle(nStyle));
    pen.setWidthF(fWidth);
    // A width of 1 or less becomes a cosmetic one-pixel pen that stays one pixel under any
    // transform; wider pens scale with the logical transform.
    pen.setCosmetic(fWidth <= 1);
    if (fWidth <= 1)
        pen.setWidthF(1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    SGdiObject object;
    object.eKind = SGdiObject::EKind::Pen;
    object.pen = pen;
    return object;
}

SGdiObject CMetafilePlayer::MakeBrush(quint32 nStyle, const QColor& color, quint32 nHatch)
{
    SGdiObject object;
    object.eKind = SGdiObject::EKind::Brush;
    // Style 0 is solid, 1 is empty and 2 is hatched; any other style paints plain gray.
    switch (nStyle) {
    case 0:
        object.brush = QBrush(color);
        break;
    case 1:
        object.brush = QBrush(Qt::NoBrush);
        break;
    case 2:
        object.brush = QBrush(color, HatchStyle(nHatch));
        break;
    default:
        object.brush = QBrush(Qt::gray);
        break;
    }
    return object;
}

SGdiObject CMetafilePlayer::MakePatternBrush(const QImage& pattern)
{
    SGdiObject object;
    object.eKind = SGdiObject::EKind::Brush;
    object.brush = pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern);
    return object;
}

SGdiObject CMetafilePlayer::MakeFont(qreal fHeight, int nEscapement, int nWeight, bool bItalic, bool bUnderline,
                                     bool bStrike, const QString& strFace)
{
    SGdiObject object;
    object.eKind = SGdiObject::EKind::Font;
    object.fFontHeight = fHeight;
    object.nEscapement = nEscapement;
    if (!strFace.isEmpty())
        object.font.setFamilies(QStringList {strFace});
    // A weight of 0 or less keeps QFont's default weight; other weights are clamped to 1–1000 and
    // passed on as a QFont::Weight value.
    if (nWeight > 0)
        object.font.setWeight(QFont::Weight(std::clamp(nWeight, 1, 1000)));
    object.font.setItalic(bItalic);
    object.font.setUnderline(bUnderline);
    object.font.setStrikeOut(bStrike);
    return object;
}

SGdiObject CMetafilePlayer::StockObject(quint32 nIndex)
{
    SGdiObject object;
    // The top bit is masked off, so 0x80000000 selects index 0. Indices 0–5 give brushes from
    // white to black plus an empty brush, 6 and 7 give white and black cosmetic pens, 8 gives an
    // empty pen, and every other index gives a font with a 12-unit character height.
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
        object = MakePen(0, 0, Qt::white);
        break;
    case 7:
        object = MakePen(0, 0, Qt::black);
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
