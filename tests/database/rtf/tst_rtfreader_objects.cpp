// The RTF reader's fields, pictures and embedded objects, and the pictures and links in its HTML.

#include "tests/database/rtf/RtfTestUtil.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <QTextFormat>
#include <QtEndian>
#include <array>

using namespace RtfReaderTest;

namespace {

// Hex-encodes the bytes so that they can sit inside a \pict group as text, which is the form
// Picture() uses.
QByteArray Hex(const QByteArray& baData)
{
    return baData.toHex();
}

QByteArray Png(QSize size, QColor color, const char* pszFormat = "PNG")
{
    // The image is one solid colour, so the colour check in pictures() does not depend on where in
    // the image it samples.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray baData;
    QBuffer buffer(&baData);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, pszFormat);
    return baData;
}

// Writes the value as two little-endian bytes; every binary format built below expects that byte
// order.
void PutU16(QByteArray& ba, quint16 n)
{
    char a[2];
    qToLittleEndian(n, a);
    ba.append(a, 2);
}

void PutU32(QByteArray& ba, quint32 n)
{
    char a[4];
    qToLittleEndian(n, a);
    ba.append(a, 4);
}

// A 2x2 24-bit DIB, all pixels in one colour.
QByteArray Dib(QColor color)
{
    // The first field is 40 because the header is 4+4+4+2+2 bytes plus six zero words (24 bytes),
    // which makes 40 bytes. The width and height are 2, there is 1 plane and 24 bits per pixel.
    QByteArray ba;
    PutU32(ba, 40);
    PutU32(ba, 2);
    PutU32(ba, 2);
    PutU16(ba, 1);
    PutU16(ba, 24);
    for (int i = 0; i < 6; ++i)
        PutU32(ba, 0);
    for (int nRow = 0; nRow < 2; ++nRow) {
        for (int nPixel = 0; nPixel < 2; ++nPixel) {
            // Each pixel is stored blue, green, red. A row of two pixels takes 6 bytes, and two
            // padding bytes bring it to 8.
            ba.append(char(color.blue()));
            ba.append(char(color.green()));
            ba.append(char(color.red()));
        }
        ba.append(2, '\0'); // rows are padded to four bytes
    }
    return ba;
}

// WMF records: size in 16-bit words, function, parameters.
void WmfRecord(QByteArray& ba, quint16 nFunction, const QList<quint16>& params)
{
    // The size counts the 4-byte size and the 2-byte function as 3 words, plus one word for each
    // parameter. For example, RECTANGLE with four parameters is 7 words.
    PutU32(ba, quint32(3 + params.size()));
    PutU16(ba, nFunction);
    for (const quint16 n : params)
        PutU16(ba, n);
}

QByteArray WmfHeader(const QByteArray& baRecords)
{
    QByteArray ba;
    PutU16(ba, 1);
    PutU16(ba, 9);
    PutU16(ba, 0x0300);
    // The header written here is 2+2+2+4+2+4+2 = 18 bytes, so the total size in words is (18 +
    // record bytes) / 2. Each record is a whole number of words, so the division is exact.
    PutU32(ba, quint32((18 + baRecords.size()) / 2));
    PutU16(ba, 1);
    PutU32(ba, 16);
    PutU16(ba, 0);
    return ba + baRecords;
}

// A 100 x 100 unit metafile filled by one rectangle in the brush colour.
QByteArray WmfRectangle(QColor color)
{
    QByteArray records;
    WmfRecord(records, 0x020B, {0, 0}); // SETWINDOWORG
    WmfRecord(records, 0x020C, {100, 100}); // SETWINDOWEXT
    const quint32 nColorRef = quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
    WmfRecord(records, 0x02FC, {0, quint16(nColorRef & 0xFFFF), quint16(nColorRef >> 16), 0}); // brush
    WmfRecord(records, 0x012D, {0}); // SELECTOBJECT
    WmfRecord(records, 0x02FA, {5, 0, 0, 0, 0}); // PS_NULL pen, slot 1
    WmfRecord(records, 0x012D, {1});
    WmfRecord(records, 0x041B, {100, 100, 0, 0}); // RECTANGLE bottom, right, top, left
    // A record with function 0 and no parameters ends the record list.
    WmfRecord(records, 0x0000, {});
    return WmfHeader(records);
}

// A metafile whose only drawing is a bitmap stretched over the whole picture.
QByteArray WmfBitmap(QColor color)
{
    QByteArray records;
    WmfRecord(records, 0x020B, {0, 0});
    WmfRecord(records, 0x020C, {100, 100});
    QByteArray baStretch;
    PutU32(baStretch, 0x00CC0020); // SRCCOPY
    PutU16(baStretch, 0); // DIB_RGB_COLORS
    for (const quint16 n :
         {quint16(2), quint16(2), quint16(0), quint16(0), quint16(100), quint16(100), quint16(0), quint16(0)})
        PutU16(baStretch, n);
    baStretch += Dib(color);
    // The size is counted by hand because the parameters are mixed widths. 22 bytes of parameters
    // plus the 56-byte DIB make 78 bytes, which is 39 words, plus 3 gives 42.
    PutU32(records, quint32(3 + baStretch.size() / 2));
    PutU16(records, 0x0F43); // STRETCHDIB
    records += baStretch;
    WmfRecord(records, 0x0000, {});
    return WmfHeader(records);
}

void EmfRecord(QByteArray& ba, quint32 nType, const QList<quint32>& params)
{
    PutU32(ba, nType);
    // Unlike in WMF, the EMF record size is in bytes: 8 for the type and size, plus 4 for each
    // parameter.
    PutU32(ba, quint32(8 + params.size() * 4));
    for (const quint32 n : params)
        PutU32(ba, n);
}

// An EMF of 100 x 100 reference pixels (1 pixel per millimetre) filled by one rectangle.
// An EMF that fills a rectangle, with the header's bounds (device pixels) and frame (0.01 mm) as given.
QByteArray EmfRectangle(QColor color, std::array<quint32, 4> bounds = {0, 0, 99, 99},
                        std::array<quint32, 4> frame = {0, 0, 10000, 10000})
{
    QByteArray records;
    const quint32 nColorRef = quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
    EmfRecord(records, 39, {1, 0, nColorRef, 0}); // CREATEBRUSHINDIRECT
    EmfRecord(records, 37, {1}); // SELECTOBJECT
    EmfRecord(records, 37, {0x80000008}); // NULL_PEN
    EmfRecord(records, 43, {0, 0, 100, 100}); // RECTANGLE
    EmfRecord(records, 14, {0, 16, 20}); // EOF

    QByteArray header;
    PutU32(header, 1);
    // The header size is 88 because 4+4+16+16+4+4+4+4+2+2+12+16 = 88, which is every field written
    // below.
    PutU32(header, 88);
    for (const quint32 n : bounds)
        PutU32(header, n);
    for (const quint32 n : frame)
        PutU32(header, n);
    PutU32(header, 0x464D4520);
    PutU32(header, 0x10000);
    // The size of the whole file: the 88-byte header plus all the records.
    PutU32(header, quint32(88 + records.size()));
    PutU32(header, 6);
    PutU16(header, 2);
    PutU16(header, 0);
    for (int i = 0; i < 3; ++i)
        PutU32(header, 0);
    for (const quint32 n : {1000u, 1000u, 1000u, 1000u}) // device pixels, millimetres
        PutU32(header, n);
    return header + records;
}

QByteArray Picture(const QByteArray& baKeywords, const QByteArray& baData)
{
    // The picture sits between the letters A and B, so the plain text of a loaded document is A,
    // the object replacement character, then B.
    return Rtf("A{\\pict" + baKeywords + " " + Hex(baData) + "}B\\par");
}

// The one picture of a document: its format and the image behind it.
bool FindPicture(const QTextDocument& document, QTextImageFormat& fmtOut, QImage& imageOut)
{
    // Returns at the first image fragment it finds, so a document with several pictures reports
    // only its first.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat fmt = it.fragment().charFormat();
            if (fmt.isImageFormat()) {
                fmtOut = fmt.toImageFormat();
                // The image is looked up as a document resource under the format's name. If no
                // such resource exists, the QVariant converts to a null QImage.
                imageOut = document.resource(QTextDocument::ImageResource, QUrl(fmtOut.name())).value<QImage>();
                return true;
            }
        }
    }
    // False means that no fragment in the document had an image format.
    return false;
}

} // namespace

// Data-driven Qt tests of the reader. Each _data slot supplies rows, and the slot with the same
// name runs once for each row.
class TestRtfReaderObjects : public QObject
{
    Q_OBJECT

private slots:
    void hyperlinks_data();
    void hyperlinks();
    void pictures_data();
    void pictures();
    void extremeMetafileBounds_data();
    void extremeMetafileBounds();
    void pictureInsideObjectResult();
    void htmlCarriesPicturesAndLinks();
};

// ------------------------------------------------------------------------------------------------
// Links and pictures

void TestRtfReaderObjects::hyperlinks_data()
{
    QTest::addColumn<QByteArray>("instruction");
    QTest::addColumn<QString>("href");

    // The quoted target contains a space, so the whole quoted string must become the href.
    QTest::newRow("quoted") << QByteArray("HYPERLINK \"https://example.com/a b\"")
                            << QStringLiteral("https://example.com/a b");
    QTest::newRow("bare") << QByteArray("HYPERLINK mailto:info@example.org")
                          << QStringLiteral("mailto:info@example.org");
    // The C++ literal gives RTF an escaped backslash, so the instruction carries the \l switch.
    // That switch must turn the target into a fragment reference, #Kapitel.
    QTest::newRow("bookmark") << QByteArray("HYPERLINK \\\\l \"Kapitel\"") << QStringLiteral("#Kapitel");
    QTest::newRow("target and tooltip") << QByteArray("HYPERLINK \"http://x.org/\" \\\\o \"Tipp\"")
                                        << QStringLiteral("http://x.org/");
    // The instruction is split across two groups, and the pieces must be joined before the target
    // is parsed.
    QTest::newRow("split over groups") << QByteArray("{HYPERLINK }{\"http://x.org/\"}")
                                       << QStringLiteral("http://x.org/");
    // Each backslash doubles twice: once for C++ and once for RTF. That leaves a doubled backslash
    // inside the quotes, which must reduce to one.
    QTest::newRow("escaped backslash") << QByteArray("HYPERLINK \"C:\\\\\\\\Daten\\\\\\\\a.txt\"")
                                       << QStringLiteral("C:\\Daten\\a.txt");
    // A field that is not a hyperlink must leave its result as plain text, with an empty href.
    QTest::newRow("not a hyperlink") << QByteArray("PAGE") << QString();
}

void TestRtfReaderObjects::hyperlinks()
{
    QFETCH(QByteArray, instruction);
    QFETCH(QString, href);
    const auto pDocument =
        Load(Rtf("vor {\\field{\\*\\fldinst " + instruction + "}{\\fldrslt{\\ul\\cf2 Ziel}}} nach\\par"));
    QCOMPARE(pDocument->toPlainText(), QStringLiteral("vor Ziel nach"));
    const QTextCharFormat fmt = FormatOf(*pDocument, QStringLiteral("Ziel"));
    // The anchor flag and the href are checked together, so a row with an empty href also proves
    // that no anchor was made.
    QCOMPARE(fmt.isAnchor(), !href.isEmpty());
    QCOMPARE(fmt.anchorHref(), href);
    // The result keeps the look the RTF gives it.
    QCOMPARE(fmt.foreground().color(), QColor(0, 0, 255));
    // The anchor must end with the field result and not spill into the text after it.
    QVERIFY(!FormatOf(*pDocument, QStringLiteral("nach")).isAnchor());
}

void TestRtfReaderObjects::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSizeF>("displaySize");
    QTest::addColumn<QColor>("colour"); // invalid: a placeholder is expected

    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    // Goal sizes are in twips, 15 to a pixel at 96 dpi, so 1500 x 750 twips gives 100 x 50. The
    // pixel size of the PNG plays no part.
    QTest::newRow("png, goal size") << Picture("\\pngblip\\picw4\\pich3\\picwgoal1500\\pichgoal750",
                                               Png(QSize(4, 3), red))
                                    << QSizeF(100, 50) << red;
    QTest::newRow("png, natural size") << Picture("\\pngblip", Png(QSize(40, 30), red)) << QSizeF(40, 30) << red;
    // Scaling applies to the goal size: 100 at 50% is 50, and 50 at 200% is 100.
    QTest::newRow("png, scaled") << Picture("\\pngblip\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200",
                                            Png(QSize(4, 3), red))
                                 << QSizeF(50, 100) << red;
    QTest::newRow("jpeg") << Picture("\\jpegblip\\picwgoal300\\pichgoal300", Png(QSize(8, 8), green, "JPG"))
                          << QSizeF(20, 20) << green;
    // With \bin the raw bytes follow directly after the byte count, and the same PNG is built
    // twice so that the count matches the data.
    QTest::newRow("binary data") << Rtf("{\\pict\\pngblip\\picwgoal300\\pichgoal300\\bin"
                                        + QByteArray::number(Png(QSize(2, 2), red).size()) + " " + Png(QSize(2, 2), red)
                                        + "}\\par")
                                 << QSizeF(20, 20) << red;
    QTest::newRow("device independent bitmap")
        << Picture("\\dibitmap0\\picw2\\pich2\\picwgoal600\\pichgoal600", Dib(green)) << QSizeF(40, 40) << green;
    QTest::newRow("wmf shapes") << Picture("\\wmetafile8\\picw2646\\pich2646\\picwgoal1500\\pichgoal1500",
                                           WmfRectangle(green))
                                << QSizeF(100, 100) << green;
    // Without goal sizes, picw and pich are read as hundredths of a millimetre. 26.46 mm / 25.4 x
    // 96 is about 100 pixels, and 13.23 mm is about 50.
    QTest::newRow("wmf size from picw in hundredths of a millimetre")
        << Picture("\\wmetafile8\\picw2646\\pich1323", WmfRectangle(green)) << QSizeF(100, 50) << green;
    QTest::newRow("wmf bitmap") << Picture("\\wmetafile8\\picwgoal1500\\pichgoal1500", WmfBitmap(red))
                                << QSizeF(100, 100) << red;
    QTest::newRow("emf shapes") << Picture("\\emfblip\\picwgoal750\\pichgoal750", EmfRectangle(red)) << QSizeF(50, 50)
                                << red;
    // Without goal sizes, the EMF frame of 10000 hundredths of a millimetre (100 mm) sets the
    // size, which is about 378 pixels at 96 dpi.
    QTest::newRow("emf natural size") << Picture("\\emfblip", EmfRectangle(red))
                                      << QSizeF(100 / 25.4 * 96, 100 / 25.4 * 96) << red;
    QTest::newRow("damaged png is a placeholder of its size")
        << Picture("\\pngblip\\picwgoal1500\\pichgoal750", QByteArray("\x89PNG\r\n\x1a\nbroken")) << QSizeF(100, 50)
        << QColor();
    QTest::newRow("unknown format is a placeholder")
        << Picture("\\macpict\\picwgoal600\\pichgoal300", QByteArray("abc")) << QSizeF(40, 20) << QColor();
    QTest::newRow("metafile without drawing is a placeholder")
        << Picture("\\wmetafile8\\picwgoal600\\pichgoal600", WmfHeader(QByteArray("\x03\0\0\0\0\0", 6)))
        << QSizeF(40, 40) << QColor();
}

void TestRtfReaderObjects::extremeMetafileBounds_data()
{
    QTest::addColumn<QByteArray>("emf");
    // Without a frame the bounds give the size; the largest ones must not overflow on the way.
    QTest::newRow("right and bottom at the top of the range")
        << EmfRectangle(Qt::red, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}, {0, 0, 0, 0});
    QTest::newRow("left and top at the bottom of the range")
        << EmfRectangle(Qt::red, {0x80000000, 0x80000000, 0x7FFFFFFF, 0x7FFFFFFF}, {0, 0, 0, 0});
    // The bounds are ordinary here, but the frame spans from the lowest signed 32-bit value to the
    // highest.
    QTest::newRow("frame at the ends of the range")
        << EmfRectangle(Qt::red, {0, 0, 99, 99}, {0x80000000, 0x80000000, 0x7FFFFFFF, 0x7FFFFFFF});
}

void TestRtfReaderObjects::extremeMetafileBounds()
{
    QFETCH(QByteArray, emf);
    // A picture or its placeholder, and the text around it; nothing else is asked of such a file.
    const auto pDocument = Load(Picture("\\emfblip", emf));
    QTextImageFormat fmt;
    QImage image;
    // A row passes if a picture or a placeholder is found and the text around it comes through
    // whole; the size and the pixels are not checked.
    QVERIFY(FindPicture(*pDocument, fmt, image));
    QCOMPARE(pDocument->toPlainText(), QStringLiteral("A\uFFFCB"));
}

void TestRtfReaderObjects::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSizeF, displaySize);
    QFETCH(QColor, colour);

    const auto pDocument = Load(rtf);
    QTextImageFormat fmt;
    QImage image;
    QVERIFY(FindPicture(*pDocument, fmt, image));
    // A half-pixel tolerance allows for sizes derived from millimetres, such as the 377.95 pixels
    // of the natural EMF size.
    QVERIFY(qAbs(fmt.width() - displaySize.width()) < 0.5);
    QVERIFY(qAbs(fmt.height() - displaySize.height()) < 0.5);
    QVERIFY(!image.isNull());
    // Off the centre, where the placeholder's diagonals do not pass.
    const QColor actual = image.pixelColor(image.width() / 4, image.height() / 2);
    if (colour.isValid()) {
        // Each channel may differ by up to 15, which leaves room for JPEG compression. The
        // colour's name is printed when the check fails.
        QVERIFY2(qAbs(actual.red() - colour.red()) < 16 && qAbs(actual.green() - colour.green()) < 16
                     && qAbs(actual.blue() - colour.blue()) < 16,
                 qPrintable(actual.name()));
    } else {
        // The placeholder is a light grey frame; nothing of the data shows through.
        QVERIFY2(actual.red() > 200 && actual.red() == actual.green() && actual.green() == actual.blue(),
                 qPrintable(actual.name()));
    }
    // Pictures print no text.
    QVERIFY(!CRtfReader::PlainText(*pDocument).contains(QChar::ObjectReplacementCharacter));
}

void TestRtfReaderObjects::pictureInsideObjectResult()
{
    const QByteArray baPng = Png(QSize(2, 2), Qt::blue);
    // Of the three \pict groups, two must become images: the one in the object's \result and the
    // one in \shppict. The \nonshppict picture is only an alternative to the \shppict picture and
    // must not add a third.
    const auto pDocument = Load(Rtf("{\\object\\objemb{\\*\\objclass Paint.Picture}{\\*\\objdata 01050000}"
                                    "{\\result{\\pict\\pngblip\\picwgoal300\\pichgoal300 "
                                    + Hex(baPng) + "}}}\\par{\\*\\shppict{\\pict\\pngblip " + Hex(baPng)
                                    + "}}{\\nonshppict{\\pict\\wmetafile8 00}}\\par"));
    int nImages = 0;
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            nImages += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    QCOMPARE(nImages, 2);
}

void TestRtfReaderObjects::htmlCarriesPicturesAndLinks()
{
    const QString strHtml = CRtfReader::Html(
        Rtf("{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt Link}}{\\pict\\pngblip "
            + Hex(Png(QSize(2, 2), Qt::red)) + "}\\par"));
    // The HTML must keep the hyperlink target from the field instruction.
    QVERIFY(strHtml.contains(QStringLiteral("href=\"http://example.com/\"")));
    QVERIFY(strHtml.contains(QStringLiteral("src=\"data:image/png;base64,")));
    // Pictures must be written inline as data URLs, with no references to the document's own image
    // resources left behind.
    QVERIFY(!strHtml.contains(QStringLiteral("rtf-image:")));
}

QTEST_MAIN(TestRtfReaderObjects)
#include "tst_rtfreader_objects.moc"
