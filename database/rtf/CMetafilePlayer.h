#pragma once

#include "database/rtf/CLeReader.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <unordered_map>
#include <vector>

// A pen, brush or font of a metafile's object table.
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

// What the records draw with and where their coordinates go; SaveDC and RestoreDC keep whole copies.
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
// The players read their records and call these in logical coordinates; LogicalToTarget says where
// those land in the image.
class CMetafilePlayer
{
public:
    CMetafilePlayer(const CMetafilePlayer&) = delete;
    CMetafilePlayer& operator=(const CMetafilePlayer&) = delete;

    bool Drew() const { return m_bDrew; }

protected:
    // Drawing limits against hostile files: objects in the table, saved states, records.
    static constexpr quint32 MaxObjects = 65536;
    static constexpr int MaxSavedStates = 256;
    static constexpr qsizetype MaxRecords = 1000000;

    CMetafilePlayer(QImage& image, QByteArrayView data);
    virtual ~CMetafilePlayer() = default;
    virtual QTransform LogicalToTarget() const = 0;

    void Apply();
    void StrokeAndFill(const QPainterPath& path, bool bFill, bool bStroke);
    void DrawPolygon(const QPolygonF& polygon);
    void DrawPolyline(const QPolygonF& polyline);
    void LineTo(const QPointF& point);
    void MoveTo(const QPointF& point);
    // Inside a path bracket the shape only becomes part of the path.
    void DrawShape(const QPainterPath& shape, bool bFill = true);
    // nKind: 0 arc, 1 chord, 2 pie.
    void DrawArc(const QRectF& box, const QPointF& start, const QPointF& end, int nKind);
    void DrawText(const QPointF& reference, const QString& strText, const std::vector<qreal>& vecDx);
    // Single-byte text of nCount characters at nOffset, cut off at nEnd.
    QString Latin1Text(qsizetype nOffset, qsizetype nCount, qsizetype nEnd) const;
    void DrawImage(const QRectF& destination, const QImage& image, const QRectF& source);
    // Source rectangles of DIB records count their rows from the bottom of the bitmap.
    static QRectF FromBottom(const QImage& image, QRectF source);
    void FillRect(const QRectF& rect, const QBrush& brush);
    void PatBlt(const QRectF& rect, quint32 nRop);
    void IntersectClip(const QRectF& logical);

    void Save();
    void Restore(int nRelative);

    void Select(const SGdiObject& object);
    // An object of the table; an index that holds none changes nothing.
    void SelectFromTable(quint32 nIndex);
    static QColor ColorRef(quint32 nColorRef);
    static SGdiObject MakePen(quint32 nStyle, qreal fWidth, const QColor& color);
    static SGdiObject MakeBrush(quint32 nStyle, const QColor& color, quint32 nHatch);
    static SGdiObject MakePatternBrush(const QImage& pattern);
    static SGdiObject MakeFont(qreal fHeight, int nEscapement, int nWeight, bool bItalic, bool bUnderline, bool bStrike,
                               const QString& strFace);
    static SGdiObject StockObject(quint32 nIndex);

    QImage& m_image;
    QPainter m_painter;
    CLeReader m_in;
    SDcState m_dc;
    std::vector<SDcState> m_vecSaved;
    std::unordered_map<quint32, SGdiObject> m_mapObjects;
    bool m_bInPath = false;
    QPainterPath m_path;
    bool m_bDrew = false;

private:
    static QPainterPath Arc(const QRectF& box, const QPointF& start, const QPointF& end, int nKind);
};
