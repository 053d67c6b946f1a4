// Draws the program's pictures: button images, pane icons, the entry image strip, the title image, the
// banner and splash pictures and the program icon. Every image is drawn on a 16-unit grid and written at
// 16 and 32 pixels ("name.png" and "name@2x.png"), so that it stays sharp on high-DPI screens.
//
// Not part of the build; run it after changing a picture:
//   cmake -S resources/images/draw -B /tmp/draw && cmake --build /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw/draw_images resources/images

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace {

// The output folder for every image file, set once at the start of main (argument one, else the
// current folder) before the first Save; each writer joins its file name to it with
// QDir::filePath.
QString g_strOut;

using CDraw = std::function<void(QPainter&)>;

// A palette shared by the helpers and the drawings in main, so every picture that uses the ink,
// the paper, the folder tones or the three signal colours draws with the same values.
const QColor Ink(0x2B, 0x3A, 0x55);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor PaperEdge(0x7A, 0x86, 0x99);
const QColor FolderBack(0xE0, 0xA8, 0x30);
const QColor FolderFront(0xF7, 0xCD, 0x5A);
const QColor FolderEdge(0x9A, 0x6A, 0x10);
const QColor Blue(0x2F, 0x6F, 0xD0);
const QColor Green(0x2E, 0x9E, 0x44);
const QColor Red(0xD0, 0x30, 0x30);

// Draws one picture twice, at scale 1 and 2, into square transparent images of nUnits and 2 ×
// nUnits pixels. The painter is scaled so the drawing always works on the 16-unit grid: for nUnits
// 10 at scale 2 the image is 20 pixels and the factor 2 × 10 / 16 = 1.25, so grid point 16 lands
// on pixel 20. The drawing runs at once, inside the call.
void Save(const QString& strName, int nUnits, const CDraw& draw)
{
    for (int nScale : {1, 2}) {
        QImage image(nUnits * nScale, nUnits * nScale, QImage::Format_ARGB32_Premultiplied);
        // A freshly made QImage holds undefined pixels, so it is cleared to transparent before
        // anything is painted.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pen widths and coordinates given in grid units scale with this too: a pen of 1.0 becomes
        // 2 pixels in the @2x file of a 16-unit image.
        painter.scale(nScale * nUnits / 16.0, nScale * nUnits / 16.0);
        draw(painter);
        // Painting is ended before the image is written, so the file holds the finished picture.
        painter.end();
        const QString strFile = nScale == 1 ? strName + QStringLiteral(".png") : strName + QStringLiteral("@2x.png");
        image.save(QDir(g_strOut).filePath(strFile));
    }
}

// A pen with round joins and caps, so the ends and corners of short thin strokes look soft at 16
// pixels; the width is in grid units.
QPen Pen(const QColor& color, qreal rWidth = 1.0)
{
    QPen pen(color, rWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A sheet with its top-right corner folded by 3 units: the outline cuts that corner off, and a
// light triangle drawn after it shows the fold. The helper leaves its pen and brush set on the
// painter, so callers set their own before drawing further.
void Page(QPainter& p, const QRectF& rc, bool bLines)
{
    QPainterPath path;
    const qreal rFold = 3;
    path.moveTo(rc.left(), rc.top());
    path.lineTo(rc.right() - rFold, rc.top());
    path.lineTo(rc.right(), rc.top() + rFold);
    path.lineTo(rc.right(), rc.bottom());
    path.lineTo(rc.left(), rc.bottom());
    path.closeSubpath();
    p.setPen(Pen(PaperEdge, 0.8));
    p.setBrush(Paper);
    p.drawPath(path);
    p.setBrush(QColor(0xDD, 0xE3, 0xEC));
    p.drawPolygon(QPolygonF {
        {rc.right() - rFold, rc.top()}, {rc.right() - rFold, rc.top() + rFold}, {rc.right(), rc.top() + rFold}});
    if (bLines) {
        p.setPen(Pen(QColor(0x6E, 0x8C, 0xC0), 0.8));
        // Ruled lines start 4.5 units below the top, 2.2 apart, while above bottom − 1, inset 1.8
        // at each side. For QRectF(1, 1, 10, 13) they fall at y 5.5, 7.7, 9.9 and 12.1; 14.3
        // passes 13 and stops the loop.
        for (qreal y = rc.top() + 4.5; y < rc.bottom() - 1; y += 2.2)
            p.drawLine(QPointF(rc.left() + 1.8, y), QPointF(rc.right() - 1.8, y));
    }
}

// A folder drawn back to front: the back with its tab, then nSheets sheets, then the front panel,
// which covers the lower part of the sheets. bOpen tilts the front into a slanted shape; otherwise
// it is a plain rectangle.
void Folder(QPainter& p, bool bOpen, int nSheets)
{
    p.setPen(Pen(FolderEdge, 0.8));
    p.setBrush(FolderBack);
    QPainterPath back;
    back.moveTo(1, 4);
    back.lineTo(5.5, 4);
    back.lineTo(7, 5.5);
    back.lineTo(14.5, 5.5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    for (int i = 0; i < nSheets; ++i) {
        // Each sheet sits 1.6 units right of and 0.9 below the one before: three sheets start at x
        // 3, 4.6 and 6.2 and y 3.2, 4.1 and 5.0.
        const qreal x = 3 + i * 1.6;
        const qreal y = 3.2 + i * 0.9;
        p.setPen(Pen(PaperEdge, 0.6));
        p.setBrush(Paper);
        p.drawRect(QRectF(x, y, 9, 7));
    }
    p.setPen(Pen(FolderEdge, 0.8));
    QLinearGradient front(0, 7, 0, 14);
    front.setColorAt(0, FolderFront.lighter(110));
    front.setColorAt(1, FolderFront);
    p.setBrush(front);
    if (bOpen)
        p.drawPolygon(QPolygonF {{3, 8}, {15.5, 8}, {13.5, 13.5}, {1, 13.5}});
    else
        p.drawRect(QRectF(1, 7.5, 13.5, 6));
}

void Magnifier(QPainter& p, const QPointF& c, qreal r)
{
    p.setPen(Pen(QColor(0x5A, 0x3A, 0x1A), 2.2));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
    // The gradient's centre is moved up and left by r / 3, giving the lens a highlight towards the
    // top-left.
    QRadialGradient glass(c - QPointF(r / 3, r / 3), r * 1.2);
    glass.setColorAt(0, QColor(0xF4, 0xFA, 0xFF));
    glass.setColorAt(1, QColor(0x9C, 0xC8, 0xF0));
    p.setPen(Pen(Ink, 1.2));
    p.setBrush(glass);
    p.drawEllipse(c, r, r);
}

// A paper clip in the given colour, optionally scaled. save and restore keep the transform from
// reaching the caller's later drawing.
void Clip(QPainter& p, const QColor& color, qreal rScale = 1.0)
{
    p.save();
    // Translate to the centre, scale, rotate and translate back: the clip is scaled and turned 35
    // degrees about the grid's centre (8, 8) rather than about the origin.
    p.translate(8, 8);
    p.scale(rScale, rScale);
    p.rotate(35);
    p.translate(-8, -8);
    QPainterPath path;
    path.moveTo(9.5, 5);
    path.lineTo(9.5, 12);
    path.arcTo(QRectF(6, 10, 3.5, 4), 0, -180);
    path.lineTo(6, 3.5);
    path.arcTo(QRectF(6, 1.5, 5, 4), 180, -180);
    path.lineTo(11, 13);
    path.arcTo(QRectF(4.5, 11, 6.5, 4), 0, -180);
    path.lineTo(4.5, 5.5);
    // The path is stroked twice, first wide in a darker tone and then narrower in the colour
    // itself, which leaves a dark edge on both sides of the wire.
    p.setPen(Pen(color.darker(140), 1.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Pen(color, 1.1));
    p.drawPath(path);
    p.restore();
}

// An arrow that points right at angle 0, turned about the grid's centre: 180 points left, -90
// points up. The shape spans x -6 to 7 about that centre.
void Arrow(QPainter& p, qreal rAngle, const QColor& color)
{
    p.save();
    p.translate(8, 8);
    p.rotate(rAngle);
    QPolygonF shape {{-6, -2}, {1, -2}, {1, -5.5}, {7, 0}, {1, 5.5}, {1, 2}, {-6, 2}};
    QLinearGradient fill(0, -5, 0, 5);
    fill.setColorAt(0, color.lighter(135));
    fill.setColorAt(1, color);
    p.setPen(Pen(color.darker(150), 0.9));
    p.setBrush(fill);
    p.drawPolygon(shape);
    p.restore();
}

// A cylinder filling rc. rCap = height / 5 is the height of its elliptic ends; for QRectF(1.5, 1,
// 10, 13) that is 2.6, so the sides start at y 2.3 and the bottom arc lies in y 11.4 to 14.
void Database(QPainter& p, const QRectF& rc)
{
    const qreal rCap = rc.height() / 5;
    QLinearGradient body(rc.left(), 0, rc.right(), 0);
    body.setColorAt(0, QColor(0x3F, 0x7F, 0xD8));
    body.setColorAt(0.5, QColor(0x8D, 0xBA, 0xF4));
    body.setColorAt(1, QColor(0x2F, 0x63, 0xB5));
    p.setPen(Pen(QColor(0x1E, 0x46, 0x8A), 0.8));
    p.setBrush(body);
    QPainterPath path;
    path.moveTo(rc.left(), rc.top() + rCap / 2);
    path.lineTo(rc.left(), rc.bottom() - rCap / 2);
    // An arc from 180 degrees sweeping +180 runs from the left point through the bottom to the
    // right, so it traces the lower half of the bottom ellipse; the open path is still filled as
    // if closed.
    path.arcTo(QRectF(rc.left(), rc.bottom() - rCap, rc.width(), rCap), 180, 180);
    path.lineTo(rc.right(), rc.top() + rCap / 2);
    p.drawPath(path);
    p.setBrush(QColor(0xB8, 0xD6, 0xFA));
    // The top ellipse is drawn last, over the body, in a lighter tone, so the cylinder shows its
    // lid.
    p.drawEllipse(QRectF(rc.left(), rc.top(), rc.width(), rCap));
}

// A printer: the sheet in the feed is drawn first so the body covers its lower part, then the
// body, the sheet coming out in front, and a green light.
void Printer(QPainter& p)
{
    Page(p, QRectF(4, 1, 8, 6), false);
    p.setPen(Pen(Ink, 0.8));
    QLinearGradient body(0, 6, 0, 12);
    body.setColorAt(0, QColor(0xC8, 0xCE, 0xD8));
    body.setColorAt(1, QColor(0x8E, 0x97, 0xA6));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1, 6, 14, 6), 1.2, 1.2);
    p.setBrush(Paper);
    p.drawRect(QRectF(4, 10, 8, 5));
    p.setPen(Pen(QColor(0x6E, 0x8C, 0xC0), 0.7));
    p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QRectF(12, 7.3, 1.6, 1.6));
}

// Writes str centred in rc, rSize grid units tall. Font pixel sizes are whole numbers, so the font
// is set to 10 pixels and the painter is scaled by rSize / 10 about rc's centre.
void Text(QPainter& p, const QRectF& rc, const QString& str, const QColor& color, qreal rSize, bool bBold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(1); // scaled below: fonts refuse sizes under a pixel
    font.setBold(bBold);
    p.save();
    const qreal rFactor = rSize;
    p.translate(rc.center());
    p.scale(rFactor / 10, rFactor / 10);
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(color);
    // rc is mapped into the scaled coordinates by 10 / rSize, centred on the origin. For rSize 10
    // the scale is 1 and the rectangle keeps its size; for the icon's letter at 6.5 in a 14 × 8
    // box the scale is 0.65 and the text rectangle about 21.5 × 12.3.
    const QRectF rcText(-rc.width() * 5 / rFactor, -rc.height() * 5 / rFactor, rc.width() * 10 / rFactor,
                        rc.height() * 10 / rFactor);
    p.drawText(rcText, Qt::AlignCenter, str);
    p.restore();
}

// A round badge of radius r at c with a highlight towards the top-left and its label in white at
// 1.5 r units: for r 3.5 the label is 5.25 units tall.
void Badge(QPainter& p, const QPointF& c, qreal r, const QColor& color, const QString& str)
{
    QRadialGradient fill(c - QPointF(r / 2, r / 2), r * 1.6);
    fill.setColorAt(0, color.lighter(150));
    fill.setColorAt(1, color);
    p.setPen(Pen(color.darker(150), 0.8));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    Text(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), str, Qt::white, r * 1.5);
}

// A window frame with a blue title bar 2.2 units high along its top; the calls in main draw later
// windows over earlier ones to show overlap.
void Window(QPainter& p, const QRectF& rc)
{
    p.setPen(Pen(Ink, 0.8));
    p.setBrush(Paper);
    p.drawRect(rc);
    p.setBrush(Blue);
    p.drawRect(QRectF(rc.left(), rc.top(), rc.width(), 2.2));
}

// A pointing hand drawn from at: it reaches 5.8 units right and 4.8 down, so from (8, 9.5) it ends
// at (13.8, 14.3), inside the 16-unit grid.
void Hand(QPainter& p, const QPointF& at)
{
    p.save();
    p.translate(at);
    QPainterPath hand;
    hand.moveTo(0, 0);
    hand.lineTo(4.5, 0);
    hand.quadTo(5.8, 0, 5.8, 1.2);
    hand.quadTo(5.8, 2.4, 4.5, 2.4);
    hand.lineTo(3.5, 2.4);
    hand.lineTo(3.5, 4.8);
    hand.lineTo(0, 4.8);
    hand.closeSubpath();
    p.setPen(Pen(QColor(0x8A, 0x55, 0x25), 0.7));
    p.setBrush(QColor(0xF5, 0xCB, 0x9A));
    p.drawPath(hand);
    p.restore();
}

// A small tree: the connecting lines come first so the two folder boxes and the sheet box drawn
// after them cover the line ends.
void Tree(QPainter& p)
{
    p.setPen(Pen(PaperEdge, 0.8));
    p.drawLine(QPointF(3.5, 4), QPointF(3.5, 12.5));
    p.drawLine(QPointF(3.5, 8.5), QPointF(7, 8.5));
    p.drawLine(QPointF(3.5, 12.5), QPointF(7, 12.5));
    p.setBrush(FolderFront);
    p.setPen(Pen(FolderEdge, 0.7));
    p.drawRect(QRectF(1, 1, 6, 4));
    p.drawRect(QRectF(7, 6.5, 7, 4));
    p.setBrush(Paper);
    p.setPen(Pen(PaperEdge, 0.7));
    p.drawRect(QRectF(7, 11, 7, 3.5));
}

// The tree with a box at its top right holding a green plus or a red minus; the vertical bar is
// drawn only for the plus.
void PlusMinus(QPainter& p, bool bPlus)
{
    Tree(p);
    p.setPen(Pen(Ink, 0.8));
    p.setBrush(Paper);
    p.drawRect(QRectF(9, 1, 6, 6));
    p.setPen(Pen(bPlus ? Green : Red, 1.3));
    p.drawLine(QPointF(10.5, 4), QPointF(13.5, 4));
    if (bPlus)
        p.drawLine(QPointF(12, 2.5), QPointF(12, 5.5));
}

// Two arcs of 150 degrees each (30 to 180 and 210 to 360), leaving 30-degree gaps, with arrowheads
// at the gaps on the left and right. drawArc takes sixteenths of a degree, hence × 16; each arc is
// stroked wide and dark, then narrow and light, for an edged look.
void Refresh(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(Green.darker(130), 2.6));
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
    p.setPen(Pen(Green.lighter(120), 1.4));
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
    p.setPen(Pen(Green.darker(130), 0.8));
    p.setBrush(Green);
    p.drawPolygon(QPolygonF {{0.8, 5.5}, {5.3, 5.5}, {2.2, 9.5}});
    p.drawPolygon(QPolygonF {{15.2, 10.5}, {10.7, 10.5}, {13.8, 6.5}});
}

// A sheet with a question mark, in the full blue when selected and a darker blue otherwise.
void Question(QPainter& p, bool bSelected)
{
    Page(p, QRectF(2.5, 1, 11, 14), false);
    Text(p, QRectF(2.5, 2.5, 11, 12), QStringLiteral("?"), bSelected ? Blue : Blue.darker(140), 10);
}

} // namespace

// A QGuiApplication is created first because QFont and text drawing need one; the images are then
// written one set after another into the output folder.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // Program arguments arrive in the local 8-bit encoding, hence fromLocal8Bit.
    g_strOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // mkpath also creates any missing parent folders of the output path.
    QDir().mkpath(g_strOut);

    // Button images, by command id.
    Save(QStringLiteral("cmd144"), 16, [](QPainter& p) { Folder(p, true, 1); });
    // The file names carry the command ids of CommandIds.h: 145 is ID_DB_CLOSE, so a database
    // cylinder with a red cross at its lower right.
    Save(QStringLiteral("cmd145"), 16, [](QPainter& p) {
        Database(p, QRectF(1.5, 1, 10, 13));
        p.setPen(Pen(Red.darker(120), 2.4));
        p.drawLine(QPointF(10, 9), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 9), QPointF(10, 14.5));
    });
    // ID_DB_PRINT and ID_FILE_PRINT (57607) share the same printer picture.
    Save(QStringLiteral("cmd146"), 16, [](QPainter& p) { Printer(p); });
    Save(QStringLiteral("cmd57607"), 16, [](QPainter& p) { Printer(p); });
    // Export: a database handing pages on.
    Save(QStringLiteral("cmd32804"), 16, [](QPainter& p) {
        Database(p, QRectF(1, 1, 8, 11));
        Page(p, QRectF(8, 5, 7, 10), true);
        // A shaft and two short strokes meeting at (8.5, 13.5) form a green arrow pointing right,
        // from the cylinder towards the sheet.
        p.setPen(Pen(Green.darker(130), 1.6));
        p.drawLine(QPointF(4, 13.5), QPointF(8.5, 13.5));
        p.drawLine(QPointF(6.5, 11.5), QPointF(8.5, 13.5));
        p.drawLine(QPointF(6.5, 15.5), QPointF(8.5, 13.5));
    });
    Save(QStringLiteral("cmd57636"), 16, [](QPainter& p) {
        Page(p, QRectF(1, 1, 10, 13), true);
        Magnifier(p, QPointF(9.5, 8.5), 3.2);
    });
    // Find again: the find picture with a green right arrow drawn over the middle.
    Save(QStringLiteral("cmd57640"), 16, [](QPainter& p) {
        Page(p, QRectF(1, 1, 10, 13), true);
        Magnifier(p, QPointF(8.5, 7.5), 3);
        Arrow(p, 0, Green);
    });
    // Copy: two ruled sheets, the later one in front and lower right.
    Save(QStringLiteral("cmd57634"), 16, [](QPainter& p) {
        Page(p, QRectF(1, 1, 9, 11), true);
        Page(p, QRectF(6, 4, 9, 11), true);
    });
    // Select all: a translucent blue square over a blank sheet.
    Save(QStringLiteral("cmd57642"), 16, [](QPainter& p) {
        Page(p, QRectF(2, 1, 12, 14), false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x31, 0x6A, 0xC5, 160));
        p.drawRect(QRectF(3.5, 4, 9, 9));
    });
    Save(QStringLiteral("cmd57667"), 16, [](QPainter& p) { Badge(p, QPointF(8, 8), 7, Blue, QStringLiteral("?")); });
    Save(QStringLiteral("cmd57664"), 16, [](QPainter& p) { Badge(p, QPointF(8, 8), 7, Blue, QStringLiteral("i")); });
    Save(QStringLiteral("cmd32795"), 16, [](QPainter& p) { Arrow(p, 180, Green); });
    Save(QStringLiteral("cmd32796"), 16, [](QPainter& p) { Arrow(p, 0, Green); });
    // Up one level: the arrow is turned to point up, scaled to 0.75 and moved by (3, -2), which
    // places its centre (8, 8) at (9, 4) above the closed folder.
    Save(QStringLiteral("cmd32781"), 16, [](QPainter& p) {
        Folder(p, false, 0);
        p.save();
        p.translate(3, -2);
        p.scale(0.75, 0.75);
        Arrow(p, -90, Green);
        p.restore();
    });
    Save(QStringLiteral("cmd32783"), 16, [](QPainter& p) { PlusMinus(p, true); });
    Save(QStringLiteral("cmd32784"), 16, [](QPainter& p) { PlusMinus(p, false); });
    Save(QStringLiteral("cmd32801"), 16, [](QPainter& p) { Refresh(p); });
    Save(QStringLiteral("cmd32773"), 16, [](QPainter& p) { Tree(p); });
    Save(QStringLiteral("cmd32774"), 16, [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 4.5); });
    Save(QStringLiteral("cmd32775"), 16, [](QPainter& p) {
        Page(p, QRectF(1, 1, 10, 13), true);
        Hand(p, QPointF(8, 9.5));
    });
    Save(QStringLiteral("cmd32771"), 16, [](QPainter& p) { Clip(p, QColor(0x8C, 0x96, 0xA5)); });
    // Print setup: the printer with a small check badge at its lower right.
    Save(QStringLiteral("cmd57606"), 16, [](QPainter& p) {
        Printer(p);
        Badge(p, QPointF(12, 12), 3.5, Blue, QStringLiteral("✓"));
    });
    // Page setup: a blank sheet with a blue rectangle for its printable area.
    Save(QStringLiteral("cmd57605"), 16, [](QPainter& p) {
        Page(p, QRectF(2, 1, 12, 14), false);
        p.setPen(Pen(Blue, 0.7));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 4, 8, 9));
    });
    Save(QStringLiteral("cmd57609"), 16, [](QPainter& p) {
        Page(p, QRectF(1, 1, 10, 13), true);
        Magnifier(p, QPointF(10, 9), 3.5);
    });
    // Exit: a door with a red arrow drawn over it, pointing out.
    Save(QStringLiteral("cmd57665"), 16, [](QPainter& p) {
        p.setPen(Pen(Ink, 0.8));
        p.setBrush(QColor(0xB8, 0x86, 0x4B));
        p.drawRect(QRectF(2, 1, 8, 14));
        Arrow(p, 0, Red);
    });
    Save(QStringLiteral("cmd32800"), 16, [](QPainter& p) {
        p.setPen(Pen(Ink, 0.8));
        p.setBrush(QColor(0xA8, 0xB4, 0xC6));
        QPainterPath gear;
        // Eight teeth, each turned by a further 45 degrees about the centre, are drawn before the
        // disc, which then covers their inner ends; the small paper disc makes the hole.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(i * 45);
            p.drawRect(QRectF(-1.3, -7, 2.6, 3));
            p.restore();
        }
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.setBrush(Paper);
        p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
    });
    Save(QStringLiteral("cmd57648"), 16, [](QPainter& p) {
        Window(p, QRectF(1, 1, 10, 9));
        Window(p, QRectF(5, 6, 10, 9));
    });
    Save(QStringLiteral("cmd57650"), 16, [](QPainter& p) {
        Window(p, QRectF(1, 1, 9, 8));
        Window(p, QRectF(3.5, 4, 9, 8));
        Window(p, QRectF(6, 7, 9, 8));
    });
    Save(QStringLiteral("cmd57651"), 16, [](QPainter& p) {
        Window(p, QRectF(1, 1, 6.5, 14));
        Window(p, QRectF(8.5, 1, 6.5, 14));
    });
    // Large icons: a 2 × 2 grid with column i % 2 and row i / 2 seven units apart, fills
    // alternating between paper and folder tone; i = 3 gives the square at (8.5, 8.5).
    Save(QStringLiteral("cmd59409"), 16, [](QPainter& p) {
        for (int i = 0; i < 4; ++i) {
            p.setPen(Pen(Ink, 0.7));
            p.setBrush(i % 2 ? FolderFront : Paper);
            p.drawRect(QRectF(1.5 + (i % 2) * 7, 1.5 + (i / 2) * 7, 5.5, 5.5));
        }
    });
    // Small icons: two columns 7.5 apart and three rows 4.5 apart, each a small square with a line
    // beside it.
    Save(QStringLiteral("cmd59408"), 16, [](QPainter& p) {
        for (int i = 0; i < 6; ++i) {
            p.setPen(Pen(Ink, 0.6));
            p.setBrush(FolderFront);
            p.drawRect(QRectF(1.5 + (i % 2) * 7.5, 2 + (i / 2) * 4.5, 2.5, 2.5));
            p.drawLine(QPointF(5 + (i % 2) * 7.5, 3.2 + (i / 2) * 4.5),
                       QPointF(7.5 + (i % 2) * 7.5, 3.2 + (i / 2) * 4.5));
        }
    });
    Save(QStringLiteral("cmd59410"), 16, [](QPainter& p) {
        for (int i = 0; i < 4; ++i) {
            p.setPen(Pen(Ink, 0.6));
            p.setBrush(FolderFront);
            p.drawRect(QRectF(1.5, 1.5 + i * 3.5, 2.5, 2.5));
            p.drawLine(QPointF(5.5, 2.8 + i * 3.5), QPointF(14, 2.8 + i * 3.5));
        }
    });
    // Details: a table with a shaded header band, three row lines and one column divider at x 7.
    Save(QStringLiteral("cmd59411"), 16, [](QPainter& p) {
        p.setPen(Pen(Ink, 0.6));
        p.setBrush(Paper);
        p.drawRect(QRectF(1, 1.5, 14, 13));
        p.setBrush(QColor(0xC8, 0xD4, 0xE8));
        p.drawRect(QRectF(1, 1.5, 14, 2.5));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(2, 6.5 + i * 3), QPointF(14, 6.5 + i * 3));
        p.drawLine(QPointF(7, 1.5), QPointF(7, 14.5));
    });

    // Pane icons: contents, search, properties, attachments.
    Save(QStringLiteral("pane200"), 16, [](QPainter& p) { Folder(p, true, 1); });
    // The four pane icons repeat the pictures of the commands that show those panes.
    Save(QStringLiteral("pane201"), 16, [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 4.5); });
    Save(QStringLiteral("pane202"), 16, [](QPainter& p) {
        Page(p, QRectF(1, 1, 10, 13), true);
        Hand(p, QPointF(8, 9.5));
    });
    Save(QStringLiteral("pane203"), 16, [](QPainter& p) { Clip(p, QColor(0x8C, 0x96, 0xA5)); });

    // Buttons of the pane captions, in a dark and a light ink for light and dark captions.
    for (const auto& [pszName, ink] : {std::pair {"dark", Ink}, std::pair {"light", QColor(0xFF, 0xFF, 0xFF)}}) {
        // The binding is copied into an ordinary local so the lambdas can capture it by value,
        // since lambdas capture structured bindings only from C++20 on. The caption buttons use
        // nUnits 10, so they come out at 10 and 20 pixels.
        const QString strInk = QString::fromLatin1(pszName);
        const QColor color = ink;
        // The cross spans grid units 4 to 12; at 10 pixels that is 2.5 to 7.5 pixels.
        Save(QStringLiteral("caption_close_") + strInk, 10, [color](QPainter& p) {
            p.setPen(Pen(color, 2.2));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
        });
        // Float: a hollow rectangle behind and a filled one overlapping it in front.
        Save(QStringLiteral("caption_float_") + strInk, 10, [color](QPainter& p) {
            p.setPen(Pen(color, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(6, 2.5, 7.5, 6.5));
            p.setBrush(color);
            p.drawRect(QRectF(2.5, 7, 7.5, 6.5));
        });
    }

    // The entry image strip.
    const auto Selected = [](QPainter& p) {
        // The highlight laid under a picture to mark it selected. Save runs each drawing during
        // its own call, so the lambdas that capture Selected by reference use it while it still
        // exists.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x31, 0x6A, 0xC5, 70));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    };
    // The strip alternates a plain picture at an even index with its selected form at the next odd
    // one.
    Save(QStringLiteral("entry00"), 16, [](QPainter& p) { Question(p, false); });
    Save(QStringLiteral("entry01"), 16, [&](QPainter& p) {
        Selected(p);
        Question(p, true);
    });
    Save(QStringLiteral("entry02"), 16, [](QPainter& p) { Folder(p, true, 0); });
    Save(QStringLiteral("entry03"), 16, [&](QPainter& p) {
        Selected(p);
        Folder(p, true, 0);
    });
    for (int nSheets : {1, 2, 3}) {
        // nIndex = 2 + 2 × nSheets gives 4, 6 and 8 for one to three sheets, and the selected
        // forms take 5, 7 and 9; arg pads to two digits, giving entry04.
        const int nIndex = 2 + nSheets * 2;
        Save(QStringLiteral("entry%1").arg(nIndex, 2, 10, QChar(u'0')), 16,
             [nSheets](QPainter& p) { Folder(p, false, nSheets); });
        // nSheets is captured by value because it is the loop variable; the rest is by reference.
        Save(QStringLiteral("entry%1").arg(nIndex + 1, 2, 10, QChar(u'0')), 16, [&, nSheets](QPainter& p) {
            Selected(p);
            Folder(p, false, nSheets);
        });
    }
    Save(QStringLiteral("entry10"), 16, [](QPainter& p) { Page(p, QRectF(2.5, 1, 11, 14), true); });
    Save(QStringLiteral("entry11"), 16, [&](QPainter& p) {
        Selected(p);
        Page(p, QRectF(2.5, 1, 11, 14), true);
    });
    // Entries 12 and 13 have no selected partner. Here the clip is scaled to 0.7 after a shift of
    // (5, 5), on top of Clip's own transform about (8, 8).
    Save(QStringLiteral("entry12"), 16, [](QPainter& p) {
        p.translate(5, 5);
        p.scale(0.7, 0.7);
        Clip(p, QColor(0x60, 0x6C, 0x80));
    });
    // A red cross in the lower-right quarter, stroked wide and dark, then narrow and light.
    Save(QStringLiteral("entry13"), 16, [](QPainter& p) {
        p.setPen(Pen(Red.darker(130), 2.8));
        p.drawLine(QPointF(9, 9), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 9), QPointF(9, 14.5));
        p.setPen(Pen(Red.lighter(120), 1.4));
        p.drawLine(QPointF(9, 9), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 9), QPointF(9, 14.5));
    });

    // The program's icon: a card box.
    for (int nSize : {32, 64, 128}) {
        // The icon is written at 32, 64 and 128 pixels rather than through Save; 32 pixels becomes
        // app.png, the others app64.png and app128.png. Two ruled cards are drawn back to front,
        // then the box that covers their lower part, then the letter.
        QImage image(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(nSize / 16.0, nSize / 16.0);
        Page(p, QRectF(4, 1, 10, 8), true);
        Page(p, QRectF(2.5, 2.5, 10, 8), true);
        QLinearGradient box(0, 7, 0, 15);
        box.setColorAt(0, QColor(0x3F, 0x7F, 0xD8));
        box.setColorAt(1, QColor(0x1E, 0x46, 0x8A));
        p.setPen(Pen(QColor(0x15, 0x32, 0x66), 0.6));
        p.setBrush(box);
        p.drawRoundedRect(QRectF(1, 7, 14, 8), 1.2, 1.2);
        Text(p, QRectF(1, 7, 14, 8), QStringLiteral("Z"), Qt::white, 6.5);
        p.end();
        image.save(
            QDir(g_strOut).filePath(nSize == 32 ? QStringLiteral("app.png") : QStringLiteral("app%1.png").arg(nSize)));
    }

    // The title image: the name written upwards, white with a dark shadow, 20 × 290.
    for (int nScale : {1, 2}) {
        // With the device pixel ratio set to the scale, painting works in the logical 20 × 290
        // size while the @2x file holds 40 × 580 pixels.
        QImage image(20 * nScale, 290 * nScale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(nScale);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Translating by 290 and turning -90 degrees maps a point (x, y) to (y, 290 − x), so text
        // runs upwards from the bottom: rc's x 4 to 286 becomes image y 286 to 4, its y 0 to 20
        // the full width.
        p.translate(0, 290);
        p.rotate(-90);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        font.setBold(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        p.setFont(font);
        const QRectF rc(4, 0, 282, 20);
        // The shadow is drawn first, 1.2 units down and right, so the white text drawn after sits
        // on top of it.
        p.setPen(QColor(0, 0, 0, 170));
        p.drawText(rc.translated(1.2, 1.2), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zettra Reader"));
        p.setPen(Qt::white);
        p.drawText(rc, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zettra Reader"));
        p.end();
        image.save(QDir(g_strOut).filePath(nScale == 1 ? QStringLiteral("title.png") : QStringLiteral("title@2x.png")));
    }

    // The banner picture beside the program: a night-blue strip with a few index cards.
    {
        // The banner is opaque, so RGB32 needs no clearing: the gradient fills every pixel.
        QImage image(30, 420, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 420);
        sky.setColorAt(0, QColor(0x3C, 0x6F, 0xC4));
        sky.setColorAt(0.55, QColor(0x12, 0x2C, 0x78));
        sky.setColorAt(1, QColor(0, 0, 96));
        p.fillRect(image.rect(), sky);
        // Six cards, 26 pixels apart from y 24, each turned 5 degrees more than the last (-12 to
        // 13) and a little more opaque (alpha 40 to 70).
        for (int i = 0; i < 6; ++i) {
            p.save();
            p.translate(15, 24 + i * 26);
            p.rotate(-12 + i * 5);
            p.setPen(QPen(QColor(255, 255, 255, 90), 0.8));
            p.setBrush(QColor(255, 255, 255, 40 + i * 6));
            p.drawRoundedRect(QRectF(-10, -7, 20, 14), 1.5, 1.5);
            p.setPen(QPen(QColor(255, 255, 255, 70), 0.7));
            p.drawLine(QPointF(-7, -2), QPointF(7, -2));
            p.drawLine(QPointF(-7, 1.5), QPointF(4, 1.5));
            p.restore();
        }
        p.end();
        image.save(QDir(g_strOut).filePath(QStringLiteral("banner.jpg")), "JPG", 92);
    }

    // The splash picture beside the program: the banner's night blue, a fan of index cards and the
    // name. The top-right corner stays dark, for the version the splash writes there in white.
    {
        const int nWidth = 420;
        const int nHeight = 240;
        QImage image(nWidth, nHeight, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QLinearGradient sky(0, 0, nWidth, nHeight);
        sky.setColorAt(0, QColor(0x3C, 0x6F, 0xC4));
        sky.setColorAt(0.5, QColor(0x12, 0x2C, 0x78));
        sky.setColorAt(1, QColor(0, 0, 96));
        p.fillRect(image.rect(), sky);
        // The gradient runs from the top-right corner towards (260, 60), fading from alpha 200 to
        // 0, so only that corner darkens.
        QLinearGradient corner(nWidth, 0, nWidth - 160, 60);
        corner.setColorAt(0, QColor(0, 0, 64, 200));
        corner.setColorAt(1, QColor(0, 0, 64, 0));
        p.fillRect(image.rect(), corner);
        // The cards, fanned out from a point below the left half.
        for (int i = 0; i < 7; ++i) {
            p.save();
            // Every card turns about (118, 250), just below the picture, by -48 + 14 i (-48 to 36
            // degrees) and then moves 150 pixels out along the turned axis, so the card centres
            // lie on an arc of radius 150.
            p.translate(118, 250);
            p.rotate(-48 + i * 14);
            p.translate(0, -150);
            p.setPen(QPen(QColor(255, 255, 255, 110), 1.2));
            p.setBrush(QColor(255, 255, 255, 30 + i * 10));
            p.drawRoundedRect(QRectF(-34, -24, 68, 48), 3, 3);
            p.setPen(QPen(QColor(255, 255, 255, 90), 1.1));
            p.drawLine(QPointF(-26, -12), QPointF(26, -12));
            // Below the card's top rule come three text lines; the last ends at x 8 instead of 22,
            // so it looks shorter.
            for (int nLine = 0; nLine < 3; ++nLine)
                p.drawLine(QPointF(-26, -2 + nLine * 8), QPointF(nLine == 2 ? 8 : 22, -2 + nLine * 8));
            p.restore();
        }
        QFont name(QStringLiteral("DejaVu Sans"));
        name.setPixelSize(34);
        name.setBold(true);
        name.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        p.setFont(name);
        const QRectF rcName(196, 118, 210, 44);
        // As in the title image, a shadow offset by 2 pixels is drawn first and the white text
        // over it.
        p.setPen(QColor(0, 0, 0, 150));
        p.drawText(rcName.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zettra"));
        p.setPen(Qt::white);
        p.drawText(rcName, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zettra"));
        QFont reader(QStringLiteral("DejaVu Sans"));
        reader.setPixelSize(20);
        reader.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        p.setFont(reader);
        p.setPen(QColor(0xC8, 0xD8, 0xF4));
        // The second word, smaller and widely spaced, sits under the first, with a thin
        // translucent rule below it at y 194.
        p.drawText(QRectF(198, 160, 210, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("READER"));
        p.setPen(QPen(QColor(255, 255, 255, 120), 1));
        p.drawLine(QPointF(198, 194), QPointF(396, 194));
        p.end();
        image.save(QDir(g_strOut).filePath(QStringLiteral("splash.jpg")), "JPG", 92);
    }
    return 0;
}
