/*
 * Checks CRtfReader through its static entry points: PlainText on bytes or on a document, Read
 * into a QTextDocument, CreateDocument, Html and IsRtf. Helpers in the anonymous namespace put RTF
 * bodies under a fixed RichEdit-like header and build pictures (PNG, JPEG, DIB, WMF, EMF) byte by
 * byte as hex. Other helpers find a marker's character format, its block, the top-level tables,
 * the list labels and the one picture in the document that was read. QtTest runs each _data
 * function first and then the slot of the same name once per row. Distances are compared in pixels
 * at 15 twips per pixel. The corpus slots get rows only when ZETTRA_SHARED_FIXTURES names an
 * existing folder, and they skip otherwise.
 */
#include "database/rtf/CRtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtEndian>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A RichEdit-like header with the fonts and colours the cases below refer to.
QByteArray Rtf(const QByteArray& baBody)
{
    // Declares fonts f0 to f5 and a colour table where 0 is the automatic entry, 1 is red, 2 is
    // blue and 3 is yellow. The body then starts after \pard\f0\fs20, that is Arial at 10 pt, and
    // the outer group is closed after it.
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\fmodern\\fcharset0 Courier New;}{\\f2\\fnil\\fcharset2 Symbol;}"
                      "{\\f3\\fswiss\\fcharset204 Arial Cyr;}{\\f4\\fnil\\fcharset238 Arial CE;}"
                      "{\\f5\\fnil\\fcharset2 Wingdings;}}\r\n"
                      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\r\n"
                      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1\\pard\\f0\\fs20 ")
        + baBody + "}";
}

// The returned pointer owns the document; callers keep it alive while they inspect blocks and
// formats, because those are handles into it.
std::unique_ptr<QTextDocument> Load(const QByteArray& baRtf)
{
    auto pDocument = std::make_unique<QTextDocument>();
    CRtfReader::Read(baRtf, pDocument.get());
    return pDocument;
}

// The format of the first character of the first occurrence of strMarker.
QTextCharFormat FormatOf(const QTextDocument& document, const QString& strMarker)
{
    // A failed search gives a null cursor and thus an invalid default format, which
    // characterFormat rejects with isValid.
    QTextCursor cursor = document.find(strMarker, 0, QTextDocument::FindCaseSensitively);
    if (cursor.isNull())
        return {};
    // QTextCursor::charFormat gives the format of the character before the cursor, so moving one
    // past the start of the match yields the format of the marker's first character.
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

QTextBlock BlockOf(const QTextDocument& document, const QString& strMarker)
{
    const QTextCursor cursor = document.find(strMarker, 0, QTextDocument::FindCaseSensitively);
    // Returns an invalid block when the marker is missing; callers check isValid or textList
    // before relying on it.
    return cursor.isNull() ? QTextBlock() : cursor.block();
}

// Lists only the direct children of the root frame, so a table nested in a cell is not returned;
// nestedTable looks for it among the outer table's own child frames.
QList<QTextTable*> Tables(const QTextDocument& document)
{
    QList<QTextTable*> tables;
    for (QTextFrame* pFrame : document.rootFrame()->childFrames()) {
        if (auto* pTable = qobject_cast<QTextTable*>(pFrame))
            tables.append(pTable);
    }
    return tables;
}

// A document with one Word list (\ls1) of a single level, as Word writes it into the list table.
QByteArray WordList(const QByteArray& baLevel, const QByteArray& baBody)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f2\\fcharset2 Symbol;}{\\f5\\fcharset2 Wingdings;}}"
           "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel"
        + baLevel + "}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}" + baBody
        + "}";
}

// The text the reader wrote into a block as its list label, tab included; empty when it wrote none.
QString WrittenLabel(const QTextBlock& block)
{
    // Collects every fragment flagged with ListLabelProperty wherever it sits in the block, so a
    // label split into several fragments still comes back whole.
    QString strLabel;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().hasProperty(CRtfReader::ListLabelProperty))
            strLabel += it.fragment().text();
    }
    return strLabel;
}

// The label a block shows, whether Qt's list draws it or the reader wrote it as text.
QString ShownLabel(const QTextBlock& block)
{
    // Each Qt bullet style maps to one fixed glyph so that rows can name the character they
    // expect. Numbered styles use the list's own item text, for example "(a)". Without a list, the
    // written label is returned minus its closing tab.
    if (const QTextList* pList = block.textList()) {
        switch (pList->format().style()) {
        case QTextListFormat::ListDisc:
            return QStringLiteral("\u2022");
        case QTextListFormat::ListCircle:
            return QStringLiteral("\u25E6");
        case QTextListFormat::ListSquare:
            return QStringLiteral("\u25AA");
        default:
            return pList->itemText(block);
        }
    }
    QString strLabel = WrittenLabel(block);
    if (strLabel.endsWith(u'\t'))
        strLabel.chop(1);
    return strLabel;
}

QString CellText(const QTextTableCell& cell)
{
    // Selects from the cell's first cursor position to its last and returns the selected text, so
    // a one-paragraph cell gives just its text.
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

QByteArray Hex(const QByteArray& baData)
{
    // Picture data in the RTF is written as hexadecimal text, two digits per byte.
    return baData.toHex();
}

// Encodes a solid-colour image in the given format. pictures_data also uses it for JPEG with
// "JPG", whose loss is absorbed by the colour tolerance in pictures.
QByteArray Png(QSize size, QColor color, const char* pszFormat = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray baData;
    QBuffer buffer(&baData);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, pszFormat);
    return baData;
}

// Little-endian, the byte order used by the DIB, WMF and EMF fields built below.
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
    // The fields written before the pixels add up to 4+4+4+2+2+6*4 = 40 bytes, the same value as
    // the first field. The whole bitmap is 40 + 2 rows * 8 bytes = 56 bytes.
    QByteArray ba;
    PutU32(ba, 40);
    PutU32(ba, 2);
    PutU32(ba, 2);
    PutU16(ba, 1);
    PutU16(ba, 24);
    for (int i = 0; i < 6; ++i)
        PutU32(ba, 0);
    // Each row has two pixels of 3 bytes, written blue first, which makes 6 bytes; two zero bytes
    // pad it to 8.
    for (int nRow = 0; nRow < 2; ++nRow) {
        for (int nPixel = 0; nPixel < 2; ++nPixel) {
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
    // The size counts 2 words for this size field, 1 for the function and 1 per parameter. For
    // example, SETWINDOWEXT with {100, 100} is 5 words, or 10 bytes.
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
    // The fields of this header take 2+2+2+4+2+4+2 = 18 bytes, so the total written here is (18 +
    // record bytes) / 2 words.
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
    // Red sits in the low byte. Green (0, 128, 0) gives 0x008000, which is passed below as the low
    // word 0x8000 and the high word 0.
    const quint32 nColorRef = quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
    WmfRecord(records, 0x02FC, {0, quint16(nColorRef & 0xFFFF), quint16(nColorRef >> 16), 0}); // brush
    WmfRecord(records, 0x012D, {0}); // SELECTOBJECT
    WmfRecord(records, 0x02FA, {5, 0, 0, 0, 0}); // PS_NULL pen, slot 1
    WmfRecord(records, 0x012D, {1});
    WmfRecord(records, 0x041B, {100, 100, 0, 0}); // RECTANGLE bottom, right, top, left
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
    // Written by hand because the parameters include the DIB. 4 + 2 + 8*2 bytes plus the 56-byte
    // DIB make 78 bytes, which is 39 words; adding 3 gives 42.
    PutU32(records, quint32(3 + baStretch.size() / 2));
    PutU16(records, 0x0F43); // STRETCHDIB
    records += baStretch;
    WmfRecord(records, 0x0000, {});
    return WmfHeader(records);
}

void EmfRecord(QByteArray& ba, quint32 nType, const QList<quint32>& params)
{
    PutU32(ba, nType);
    // The size is in bytes: 8 for type and size plus 4 per parameter. The RECTANGLE record with
    // four parameters is therefore 24 bytes.
    PutU32(ba, quint32(8 + params.size() * 4));
    for (const quint32 n : params)
        PutU32(ba, n);
}

// An EMF of 100 x 100 reference pixels (1 pixel per millimetre) filled by one rectangle.
QByteArray EmfRectangle(QColor color)
{
    QByteArray records;
    const quint32 nColorRef = quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
    EmfRecord(records, 39, {1, 0, nColorRef, 0}); // CREATEBRUSHINDIRECT
    EmfRecord(records, 37, {1}); // SELECTOBJECT
    EmfRecord(records, 37, {0x80000008}); // NULL_PEN
    EmfRecord(records, 43, {0, 0, 100, 100}); // RECTANGLE
    EmfRecord(records, 14, {0, 16, 20}); // EOF

    // The fields written here add up to 4+4+16+16+4+4+4+4+2+2+12+16 = 88 bytes, the same 88
    // written as the second field and added to the record bytes for the total at the size field.
    QByteArray header;
    PutU32(header, 1);
    PutU32(header, 88);
    for (const quint32 n : {0u, 0u, 99u, 99u}) // bounds
        PutU32(header, n);
    for (const quint32 n : {0u, 0u, 10000u, 10000u}) // frame, 0.01 mm
        PutU32(header, n);
    PutU32(header, 0x464D4520);
    PutU32(header, 0x10000);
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
    // The letters A and B around the group put the picture inside a paragraph with text. The blank
    // ends the last control word before the hex.
    return Rtf("A{\\pict" + baKeywords + " " + Hex(baData) + "}B\\par");
}

// The one picture of a document: its format and the image behind it.
bool FindPicture(const QTextDocument& document, QTextImageFormat& fmtOut, QImage& imageOut)
{
    // Walks every block in document order and stops at the first image fragment. The image is
    // looked up as a document resource under the format's name, so a reader that sets only the
    // format gives a null image.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat fmt = it.fragment().charFormat();
            if (fmt.isImageFormat()) {
                fmtOut = fmt.toImageFormat();
                imageOut = document.resource(QTextDocument::ImageResource, QUrl(fmtOut.name())).value<QImage>();
                return true;
            }
        }
    }
    return false;
}

QString SharedFixtures()
{
#ifdef ZETTRA_SHARED_FIXTURES
    // Empty when the macro is not defined or the folder does not exist. The corpus _data functions
    // then add no rows and the corpus tests skip.
    const QString strPath = QStringLiteral(ZETTRA_SHARED_FIXTURES);
    if (QDir(strPath).exists())
        return strPath;
#endif
    return {};
}

// The comparison of the shared corpus: line ends, trailing blanks and trailing empty lines do not count.
QStringList ComparableLines(QString strText)
{
    if (strText.startsWith(QChar(0xFEFF)))
        strText.remove(0, 1);
    strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Runs after the CRLF replacement, so only a lone CR is left to become a line end, and no
    // blank line is made from a CRLF.
    strText.replace(u'\r', u'\n');
    QStringList lines = strText.split(u'\n');
    for (QString& strLine : lines) {
        while (strLine.endsWith(u' ') || strLine.endsWith(u'\t'))
            strLine.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Gives an empty array when the file cannot be opened; PlainText then reads it as empty input
// rather than failing.
QByteArray ReadFile(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// Every name ending in _data supplies the rows for the slot of the same name declared next to it.
class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    void codePages_data();
    void codePages();
    void doubleByteCodePages_data();
    void doubleByteCodePages();
    void notRtf_data();
    void notRtf();

    void characterFormat_data();
    void characterFormat();
    void paragraphFormat_data();
    void paragraphFormat();
    void defaultTabStops_data();
    void defaultTabStops();
    void lastParagraphKeepsNoFormatting();
    void hiddenTextIsLeftOut();

    void richEditNumbering_data();
    void richEditNumbering();
    void numberingContinuesOnlyOverConsecutiveParagraphs();
    void wordListTable();
    void listLabels_data();
    void listLabels();
    void listLabelPlacement_data();
    void listLabelPlacement();
    void listLabelFormat_data();
    void listLabelFormat();
    void tabStopsFromTheMargin_data();
    void tabStopsFromTheMargin();

    void tableStructure();
    void tableRowsWithDifferentCells();
    void tableMergedCells();
    void nestedTable();
    void tableAtDocumentStartAddsNoLine();

    void hyperlinks_data();
    void hyperlinks();
    void pictures_data();
    void pictures();
    void pictureInsideObjectResult();

    void hostileInput_data();
    void hostileInput();

    void readReplacesContent();
    void htmlCarriesPicturesAndLinks();

    void sharedCorpusText_data();
    void sharedCorpusText();
    void sharedCorpusStructure_data();
    void sharedCorpusStructure();
    void crashCorpus_data();
    void crashCorpus();
    void referenceCards_data();
    void referenceCards();
};

// ------------------------------------------------------------------------------------------------
// Text

void TestRtfReader::plainText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // \'fc and \'df are decoded through the header's \ansicpg1252.
    QTest::newRow("hex escapes") << Rtf("Gr\\'fc\\'dfe aus M\\'fcnchen\\par") << QStringLiteral("Grüße aus München");
    // 0x80 to 0x9F are the code page's typographic characters, not C1 controls, as the expected
    // text shows.
    QTest::newRow("hex escape inside a word, 1252 specials")
        << Rtf("\\'84so\\'93 \\'80 \\'96 \\'85\\par") << QStringLiteral("„so“ € – …");
    QTest::newRow("unicode with fallback") << Rtf("\\u8364?uro\\par") << QStringLiteral("€uro");
    QTest::newRow("uc0 has no fallback") << Rtf("\\uc0\\u8364 uro\\par") << QStringLiteral("€uro");
    QTest::newRow("uc2 skips two bytes, an escape counts as one")
        << Rtf("\\uc2\\u8364\\'80\\'80x\\par") << QStringLiteral("€x");
    QTest::newRow("fallback skipping ends at the group") << Rtf("{\\uc3\\u8364 a}bc\\par") << QStringLiteral("€bc");
    // Negative values are taken plus 65536: -3913 gives 61623 = 0xF0B7, and -4064 gives 61472 =
    // 0xF020.
    QTest::newRow("negative unicode") << Rtf("\\u-3913?\\u-4064?\\par") << QString(QChar(0xF0B7)) + QChar(0xF020);
    // -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, a surrogate pair that combines into
    // U+1F600.
    QTest::newRow("surrogate pair") << Rtf("\\u-10179?\\u-8704?\\par") << QStringLiteral("😀");
    // A surrogate without its partner becomes U+FFFD, whether it is the high or the low one.
    QTest::newRow("lone high surrogate") << Rtf("\\u-10179?x\\par") << QStringLiteral("\uFFFDx");
    QTest::newRow("lone low surrogate") << Rtf("x\\u-8704?\\par") << QStringLiteral("x\uFFFD");
    // A paragraph end between the halves also leaves the high surrogate alone, so it is replaced
    // too.
    QTest::newRow("high surrogate before a paragraph end")
        << Rtf("a\\u-10179?\\par b\\par") << QStringLiteral("a\uFFFD\nb");
    // -257 + 65536 = 0xFEFF, kept as a character within the text, not removed as a byte order
    // mark.
    QTest::newRow("byte order mark character") << Rtf("\\uc0\\u-257 x\\par") << QStringLiteral("\uFEFFx");
    // \~ becomes a no-break space and \_ becomes the non-breaking hyphen U+2011.
    QTest::newRow("special characters") << Rtf(
        "a\\~b\\_c\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\par")
                                        << QStringLiteral("a\u00A0b\u2011c—–•‘’“”");
    // Both special spaces become a plain blank.
    QTest::newRow("em and en space are blanks") << Rtf("a\\emspace b\\enspace c\\par") << QStringLiteral("a b c");
    // The optional hyphen \- is left out of the text entirely.
    QTest::newRow("soft hyphen prints nothing") << Rtf("Silben\\-trennung\\par") << QStringLiteral("Silbentrennung");
    QTest::newRow("tab and line") << Rtf("a\\tab b\\line c\\par") << QStringLiteral("a\tb\nc");
    QTest::newRow("escaped braces and backslash") << Rtf("\\{a\\}\\\\b\\par") << QStringLiteral("{a}\\b");
    // The explicit length 7 keeps the NUL inside the QByteArray, where the reader turns it into a
    // blank.
    QTest::newRow("NUL byte is a blank") << Rtf(QByteArray("a\0b\\par", 7)) << QStringLiteral("a b");
    // Raw line ends in the RTF source are not text. Only \par, \line or a backslash before them
    // ends a line.
    QTest::newRow("line ends in the file are nothing") << Rtf("ab\r\ncd\ne\\par") << QStringLiteral("abcde");
    // A backslash followed by CRLF acts as a paragraph mark.
    QTest::newRow("backslash before a line end is a paragraph") << Rtf("a\\\r\nb\\par") << QStringLiteral("a\nb");
    // \bin4 consumes the four bytes after its blank, "{}\x", so neither the braces nor the
    // backslash count and "b" follows "a".
    QTest::newRow("binary data is skipped") << Rtf("a\\bin4 {}\\xb\\par") << QStringLiteral("ab");
    // A group opened with \* and an unknown control word is skipped with all its text.
    QTest::newRow("ignorable destination") << Rtf("a{\\*\\unknowndest secret}b\\par") << QStringLiteral("ab");
    // An unknown control word without \* is ignored, but the text of its group still counts.
    QTest::newRow("unknown control word keeps its text") << Rtf("a{\\unknownword b}c\\par") << QStringLiteral("abc");
    // \* counts only right after the brace that opens a group; here it comes later, so the group
    // keeps its text.
    QTest::newRow("star inside a group is not a destination")
        << Rtf("{\\b0\\*\\cs7 text}\\par") << QStringLiteral("text");
    // Info, header, footnote and bookmark groups add nothing to the body text.
    QTest::newRow("known destinations without text")
        << Rtf("{\\info{\\title T}}{\\header H}{\\footnote F}a{\\*\\bkmkstart b}\\par") << QStringLiteral("a");
    // The three rows show the rule: a final \par adds no line, a second \par adds an empty one,
    // and text after the last mark still counts.
    QTest::newRow("last paragraph mark adds nothing") << Rtf("a\\par") << QStringLiteral("a");
    QTest::newRow("empty paragraph before the last") << Rtf("a\\par\\par") << QStringLiteral("a\n");
    QTest::newRow("text after the last paragraph mark") << Rtf("a\\par b") << QStringLiteral("a\nb");
    // A bare {\rtf1} gives an empty string, not a blank line.
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
    // Reading ends with the group that \rtf1 opened.
    QTest::newRow("text after the closing brace is not read") << QByteArray("{\\rtf1 a}b") << QStringLiteral("a");
    // Both the old \pntext label and the \pn definition are left out of the text.
    QTest::newRow("list label is no text")
        << Rtf("{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'b7}}\\fi-360\\li720 Punkt\\par")
        << QStringLiteral("Punkt");
    QTest::newRow("listtext is no text") << Rtf("{\\listtext 1.\\tab}Eins\\par") << QStringLiteral("Eins");
    // A start number other than 1 gives labels that are not Qt's own, and those too are left out
    // of PlainText.
    QTest::newRow("number from 5 is no text") << Rtf(
        "{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}\\fi-360\\li720 F\\'fcnf\\par Sechs\\par\\pard Ende\\par")
                                              << QStringLiteral("F\u00FCnf\nSechs\nEnde");
    QTest::newRow("bullet of its own is no text")
        << Rtf("{\\*\\pn\\pnlvlblt\\pnf5{\\pntxtb\\'d8}}\\fi-360\\li720 Pfeil\\tab mit Tab\\par")
        << QStringLiteral("Pfeil\tmit Tab");
    // The Word list table gives "c)" and "d)" as labels; PlainText leaves them out just the same.
    QTest::newRow("word list label from 3 is no text")
        << WordList("\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}",
                    "\\pard\\ls1\\fi-360\\li720 Drei\\par\\pard\\ls1\\fi-360\\li720 Vier\\par")
        << QStringLiteral("Drei\nVier");
    // Symbol-font bytes are mapped to Unicode, as the expected •, α and √ show; Wingdings does the
    // same in the next rows.
    QTest::newRow("symbol font byte") << Rtf("{\\f2\\'b7\\'61\\'d6}\\par") << QStringLiteral("•α√");
    QTest::newRow("symbol font unicode") << Rtf("{\\f2\\u-3913?}\\par") << QStringLiteral("•");
    QTest::newRow("wingdings check mark") << Rtf("{\\f5\\'fc}\\par") << QStringLiteral("✓");
    // Only the field result is text; the instruction with the URL is not.
    QTest::newRow("hyperlink field shows its result")
        << Rtf("{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt{\\ul\\cf2 Beispiel}}}\\par")
        << QStringLiteral("Beispiel");
    QTest::newRow("other field shows its result")
        << Rtf("{\\field{\\*\\fldinst PAGEREF x}{\\fldrslt 42}} Seiten\\par") << QStringLiteral("42 Seiten");
    // The object's class and data are skipped; only \result shows.
    QTest::newRow("object shows its result, not its data")
        << Rtf("a{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102ABCD}{\\result b}}c\\par")
        << QStringLiteral("abc");
    QTest::newRow("shape shows its result")
        << Rtf("a{\\shp{\\*\\shpinst x}{\\shprslt b}}\\par") << QStringLiteral("ab");
    QTest::newRow("upr shows its unicode half")
        << Rtf("{\\upr{ansi}{\\*\\ud{unicode}}}\\par") << QStringLiteral("unicode");
    // In plain text, cells are separated by a tab and rows end with a newline, as paragraphs do.
    QTest::newRow("table cells and rows")
        << Rtf("vor\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard nach\\par")
        << QStringLiteral("vor\na\tb\nc\td\nnach");
}

void TestRtfReader::plainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    // This overload takes raw bytes and decodes them itself.
    QCOMPARE(CRtfReader::PlainText(rtf), expected);
}

void TestRtfReader::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // One distinctive character per code page, so that a table mixed up with another shows.
    auto page = [](int nCodePage, const char* pszBytes, const QString& strExpected) {
        QTest::addRow("ansicpg%d", nCodePage)
            << QByteArray("{\\rtf1\\ansi\\ansicpg" + QByteArray::number(nCodePage) + " " + pszBytes + "}")
            << strExpected;
    };
    page(1250, "\\'9a\\'e8", QStringLiteral("šč"));
    page(1251, "\\'e0\\'c6", QStringLiteral("аЖ"));
    page(1252, "\\'e4\\'80", QStringLiteral("ä€"));
    page(1253, "\\'e1\\'d9", QStringLiteral("αΩ"));
    page(1254, "\\'fd\\'f0", QStringLiteral("ığ"));
    page(1255, "\\'e0\\'f9", QStringLiteral("אש"));
    page(1256, "\\'c7\\'e1", QStringLiteral("ال"));
    page(1257, "\\'e0\\'f0", QStringLiteral("ąš"));
    page(1258, "\\'dd\\'f2", QStringLiteral("\u01AF\u0323"));
    page(874, "\\'a1\\'d2", QStringLiteral("กา"));
    page(437, "\\'81\\'e1", QStringLiteral("üß"));
    page(850, "\\'d0\\'9b", QStringLiteral("ðø"));

    QTest::newRow("mac roman") << QByteArray("{\\rtf1\\mac \\'8a\\'a7}") << QStringLiteral("äß");
    // A byte that 1252 leaves undefined passes through as the same code point, U+0081.
    QTest::newRow("undefined byte in 1252") << QByteArray("{\\rtf1\\ansi \\'81}") << QStringLiteral("\u0081");
    QTest::newRow("bogus code page falls back to 1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 \\'e4}") << QStringLiteral("ä");
    // \fcharset 204 and 238 switch the code page per run; back in f0, \'e4 is read with the
    // document's 1252 again.
    QTest::newRow("font charset overrides the document")
        << Rtf("{\\f3\\'e0\\'e1}{\\f4\\'9a}\\'e4\\par") << QStringLiteral("абšä");
    // \cpg on a font works like \fcharset and selects the Greek page here.
    QTest::newRow("cpg of a font") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg1253 Greek;}}\\f0 \\'e1}")
                                   << QStringLiteral("α");
    // The escaped font name is part of the font table, not text, so only "x" shows.
    QTest::newRow("font name in its own charset")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}")
        << QStringLiteral("x");
    // With 65001 two escapes combine into one character.
    QTest::newRow("utf-8 code page") << QByteArray("{\\rtf1\\ansi\\ansicpg65001 \\'c3\\'a4}") << QStringLiteral("ä");
}

void TestRtfReader::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(CRtfReader::PlainText(rtf), expected);
}

void TestRtfReader::doubleByteCodePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("shift-jis by charset")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a8\\'93\\'c7\\'82\\'dd}")
        << QStringLiteral("お読み");
    // The trail byte 0x5C is written as an escaped backslash, yet it still pairs with the lead
    // byte \'95.
    QTest::newRow("trail byte written as a character")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'95\\\\\\'8e\\'a6}") << QStringLiteral("表示");
    QTest::newRow("gbk") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}") << QStringLiteral("中文");
    QTest::newRow("korean") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db}") << QStringLiteral("한글");
    QTest::newRow("big5") << QByteArray("{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}") << QStringLiteral("中文");
    QTest::newRow("macintosh japanese") << QByteArray("{\\rtf1\\mac\\ansicpg10001 \\'82\\'a8}") << QStringLiteral("お");
    // A lead byte at the end with no trail byte gives nothing.
    QTest::newRow("lead byte at the end") << QByteArray("{\\rtf1\\ansi\\ansicpg932 a\\'82}") << QStringLiteral("a");
}

void TestRtfReader::doubleByteCodePages()
{
    // Without this decoder the double-byte pages cannot be read at all, so the rows are skipped
    // rather than failed.
    if (!QStringDecoder("windows-932").isValid())
        QSKIP("Qt was built without ICU; double-byte code pages show as U+FFFD");
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(CRtfReader::PlainText(rtf), expected);
}

void TestRtfReader::notRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isRtf");
    QTest::addColumn<QString>("expected");

    // Not RTF. Its CRLF become newlines, the final one adds no line, and 0xE4 comes back as ä.
    QTest::newRow("windows text") << QByteArray("Zeile 1\r\nZeile \xe4\r\n") << false
                                  << QStringLiteral("Zeile 1\nZeile ä");
    QTest::newRow("utf-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F\x65") << false << QStringLiteral("Grüße");
    // A UTF-8 BOM in front of {\rtf still counts as RTF.
    QTest::newRow("rtf after a utf-8 byte order mark")
        << QByteArray("\xEF\xBB\xBF{\\rtf1 \\b fett}") << true << QStringLiteral("fett");
    // A single leading blank means no RTF, and the text comes back unchanged.
    QTest::newRow("rtf keyword later in the text")
        << QByteArray(" {\\rtf1 x}") << false << QStringLiteral(" {\\rtf1 x}");
    QTest::newRow("empty") << QByteArray() << false << QString();
}

void TestRtfReader::notRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, isRtf);
    QFETCH(QString, expected);
    // The same data goes to IsRtf and to PlainText, so the detection and the text must agree.
    QCOMPARE(CRtfReader::IsRtf(data), isRtf);
    QCOMPARE(CRtfReader::PlainText(data), expected);
}

// ------------------------------------------------------------------------------------------------
// Formatting

void TestRtfReader::characterFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    // Each row marks one character X; only the property named in the row is checked at it.
    const int nWeight = QTextFormat::FontWeight;
    QTest::newRow("bold") << Rtf("a\\b X\\b0 b\\par") << nWeight << QVariant(int(QFont::Bold));
    // These rows expect the property to be unset at X, checked against the neutral values at the
    // end of characterFormat.
    QTest::newRow("bold ends with b0") << Rtf("\\b a\\b0 X\\par") << nWeight << QVariant();
    QTest::newRow("group end restores") << Rtf("{\\b a}X\\par") << nWeight << QVariant();
    QTest::newRow("plain resets") << Rtf("\\b\\i a\\plain X\\par") << int(QTextFormat::FontItalic) << QVariant();
    QTest::newRow("italic") << Rtf("\\i X\\par") << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("underline") << Rtf("\\ul X\\ulnone\\par") << int(QTextFormat::TextUnderlineStyle)
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    // Double underline has no Qt counterpart and becomes a single line.
    QTest::newRow("double underline is a line") << Rtf("\\uldb X\\par") << int(QTextFormat::TextUnderlineStyle)
                                                << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("wave underline") << Rtf("\\ulwave X\\par") << int(QTextFormat::TextUnderlineStyle)
                                    << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("ul0 ends underline") << Rtf("\\ul a\\ul0 X\\par") << int(QTextFormat::TextUnderlineStyle)
                                        << QVariant();
    QTest::newRow("strike") << Rtf("\\strike X\\par") << int(QTextFormat::FontStrikeOut) << QVariant(true);
    QTest::newRow("font family") << Rtf("\\f1 X\\par") << int(QTextFormat::FontFamilies)
                                 << QVariant(QStringList {QStringLiteral("Courier New")});
    // \plain goes back to the default font \deff0, Arial, not to the font set before it.
    QTest::newRow("default font") << Rtf("\\f1 a\\plain X\\par") << int(QTextFormat::FontFamilies)
                                  << QVariant(QStringList {QStringLiteral("Arial")});
    // \fs counts half points: 32 gives 16 pt. The header's \fs20 would give 10.
    QTest::newRow("font size") << Rtf("\\fs32 X\\par") << int(QTextFormat::FontPointSize) << QVariant(16.0);
    // Without any \fs the size is 12 pt, not Qt's default.
    QTest::newRow("size without fs is 12 pt")
        << QByteArray("{\\rtf1 X}") << int(QTextFormat::FontPointSize) << QVariant(12.0);
    // \cf1 takes entry 1 of the header's table, which is red.
    QTest::newRow("colour") << Rtf("\\cf1 X\\par") << int(QTextFormat::ForegroundBrush)
                            << QVariant(QBrush(QColor(255, 0, 0)));
    // Colour 0 is the automatic entry and leaves the foreground unset, as does an index beyond the
    // table.
    QTest::newRow("colour 0 is automatic")
        << Rtf("\\cf1 a\\cf0 X\\par") << int(QTextFormat::ForegroundBrush) << QVariant();
    QTest::newRow("colour beyond the table is automatic")
        << Rtf("\\cf77 X\\par") << int(QTextFormat::ForegroundBrush) << QVariant();
    QTest::newRow("highlight") << Rtf("\\highlight3 X\\par") << int(QTextFormat::BackgroundBrush)
                               << QVariant(QBrush(QColor(255, 255, 0)));
    QTest::newRow("superscript") << Rtf("x\\super X\\nosupersub\\par") << int(QTextFormat::TextVerticalAlignment)
                                 << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("subscript") << Rtf("H\\sub X\\nosupersub O\\par") << int(QTextFormat::TextVerticalAlignment)
                               << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("caps") << Rtf("\\caps X\\par") << int(QTextFormat::FontCapitalization)
                          << QVariant(int(QFont::AllUppercase));
}

void TestRtfReader::characterFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto pDocument = Load(rtf);
    const QTextCharFormat fmt = FormatOf(*pDocument, QStringLiteral("X"));
    QVERIFY(fmt.isValid());
    const QVariant actual = fmt.property(property);
    // An invalid expected value means not set. A reader may leave the property out or store its
    // neutral value, and both count.
    if (!expected.isValid()) {
        // Absent or the neutral value both mean "not set".
        QVERIFY2(!actual.isValid() || actual == QVariant(false) || actual == QVariant(int(QFont::Normal))
                     || actual == QVariant(0),
                 qPrintable(actual.toString()));
        return;
    }
    QCOMPARE(actual, expected);
}

void TestRtfReader::paragraphFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("centred") << Rtf("\\qc X\\par") << int(QTextFormat::BlockAlignment)
                             << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("right") << Rtf("\\qr X\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignRight));
    QTest::newRow("justified") << Rtf("\\qj X\\par") << int(QTextFormat::BlockAlignment)
                               << QVariant(int(Qt::AlignJustify));
    // Paragraph properties given just before \par still apply to the paragraph it ends.
    QTest::newRow("format at the paragraph mark counts")
        << Rtf("X\\qc\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("pard resets") << Rtf("\\qc a\\par\\pard X\\par") << int(QTextFormat::BlockAlignment) << QVariant();
    // Twips are divided by 15: 720 twips give 48 px, and 1440 give 96 px in the next row.
    QTest::newRow("left indent in pixels")
        << Rtf("\\li720 X\\par") << int(QTextFormat::BlockLeftMargin) << QVariant(48.0);
    QTest::newRow("right indent") << Rtf("\\ri1440 X\\par") << int(QTextFormat::BlockRightMargin) << QVariant(96.0);
    QTest::newRow("first line") << Rtf("\\li720\\fi-360 X\\par") << int(QTextFormat::TextIndent) << QVariant(-24.0);
    // -720 twips with no left indent would put the first line left of the page, so no indent is
    // expected.
    QTest::newRow("first line never left of the page")
        << Rtf("\\fi-720 X\\par") << int(QTextFormat::TextIndent) << QVariant();
    QTest::newRow("space before") << Rtf("\\sb240 X\\par") << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    // 200 twips give 13.33 px, which is why paragraphFormat compares doubles within 0.01.
    QTest::newRow("space after") << Rtf("\\sa200 X\\par") << int(QTextFormat::BlockBottomMargin)
                                 << QVariant(200 / 15.0);
    // With \slmult1, 360 is read against 240 for single spacing, giving 150 percent.
    QTest::newRow("multiple line spacing")
        << Rtf("\\sl360\\slmult1 X\\par") << int(QTextFormat::LineHeight) << QVariant(150.0);
    // A negative \sl with \slmult0 gives an exact line height.
    QTest::newRow("exact line spacing") << Rtf("\\sl-300\\slmult0 X\\par") << int(QTextFormat::LineHeightType)
                                        << QVariant(int(QTextBlockFormat::FixedHeight));
    QTest::newRow("keep together") << Rtf("\\keep X\\par") << int(QTextFormat::BlockNonBreakableLines)
                                   << QVariant(true);
}

void TestRtfReader::paragraphFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto pDocument = Load(rtf);
    const QTextBlock block = BlockOf(*pDocument, QStringLiteral("X"));
    QVERIFY(block.isValid());
    const QVariant actual = block.blockFormat().property(property);
    if (!expected.isValid()) {
        // For paragraph properties the neutral values are 0.0 and AlignLeft.
        QVERIFY2(!actual.isValid() || actual == QVariant(0.0) || actual == QVariant(int(Qt::AlignLeft)),
                 qPrintable(actual.toString()));
        return;
    }
    if (expected.typeId() == QMetaType::Double)
        QVERIFY2(qAbs(actual.toDouble() - expected.toDouble()) < 0.01, qPrintable(actual.toString()));
    else
        QCOMPARE(actual, expected);
}

void TestRtfReader::defaultTabStops_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qreal>("distance");
    // Without \deftab, tab stops lie every 720 twips, which is 48 px; \deftab360 halves that to 24
    // px.
    QTest::newRow("RichEdit's half inch") << Rtf("a\\tab b\\par") << 48.0;
    QTest::newRow("deftab") << QByteArray("{\\rtf1\\deftab360 a\\tab b}") << 24.0;
}

void TestRtfReader::defaultTabStops()
{
    QFETCH(QByteArray, rtf);
    QFETCH(qreal, distance);
    const auto pDocument = Load(rtf);
    QCOMPARE(pDocument->defaultTextOption().tabStopDistance(), distance);
}

void TestRtfReader::lastParagraphKeepsNoFormatting()
{
    // RichEdit applies paragraph formatting at \par only; the final paragraph without one keeps the
    // control's default, whatever came before it.
    const auto pDocument = Load(Rtf("\\qc\\li720 zentriert\\par\\qr rechts"));
    // The text after the last \par is a block of its own, the second one.
    QCOMPARE(pDocument->blockCount(), 2);
    QCOMPARE(pDocument->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    const QTextBlockFormat last = pDocument->lastBlock().blockFormat();
    QCOMPARE(pDocument->lastBlock().text(), QStringLiteral("rechts"));
    // Only the alignment and indent applied at \par reach the first block; the second keeps the
    // defaults despite \qr.
    QVERIFY(last.alignment() != Qt::AlignRight);
    QCOMPARE(last.leftMargin(), 0.0);
}

void TestRtfReader::hiddenTextIsLeftOut()
{
    // Hidden text ends at the group's end or at \v0. \'e4 is hidden as well, so nothing but "!" is
    // added.
    const auto pDocument = Load(Rtf("sicht{\\v verborgen}bar\\v\\'e4\\v0 !\\par"));
    QCOMPARE(pDocument->toPlainText(), QStringLiteral("sichtbar!"));
}

// ------------------------------------------------------------------------------------------------
// Lists

void TestRtfReader::richEditNumbering_data()
{
    QTest::addColumn<QByteArray>("pn");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");

    // Each row is a \pn group. The expected style comes from the glyph and font: Symbol \'b7 gives
    // a disc and Wingdings \'a7 a square.
    QTest::newRow("bullet") << QByteArray("\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}")
                            << int(QTextListFormat::ListDisc) << QString() << QString();
    QTest::newRow("wingdings square") << QByteArray("\\pnlvlblt\\pnf5{\\pntxtb\\'a7}")
                                      << int(QTextListFormat::ListSquare) << QString() << QString();
    QTest::newRow("arabic with dot") << QByteArray("\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}")
                                     << int(QTextListFormat::ListDecimal) << QString() << QStringLiteral(".");
    QTest::newRow("letters in parentheses")
        << QByteArray("\\pnlvlbody\\pnlcltr{\\pntxtb(}{\\pntxta)}") << int(QTextListFormat::ListLowerAlpha)
        << QStringLiteral("(") << QStringLiteral(")");
    QTest::newRow("upper letters") << QByteArray("\\pnlvlbody\\pnucltr{\\pntxta.}")
                                   << int(QTextListFormat::ListUpperAlpha) << QString() << QStringLiteral(".");
    QTest::newRow("roman") << QByteArray("\\pnlvlbody\\pnucrm{\\pntxta.}") << int(QTextListFormat::ListUpperRoman)
                           << QString() << QStringLiteral(".");
    QTest::newRow("lower roman") << QByteArray("\\pnlvlbody\\pnlcrm") << int(QTextListFormat::ListLowerRoman)
                                 << QString() << QString();
}

void TestRtfReader::richEditNumbering()
{
    QFETCH(QByteArray, pn);
    QFETCH(int, style);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);

    // A plain paragraph on each side with \pard checks that the list takes exactly the two \pntext
    // paragraphs.
    const auto pDocument = Load(Rtf("Vorher\\par\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn" + pn
                                    + "}\\fi-360\\li720 Eins\\par{\\pntext\\f0 2.\\tab}Zwei\\par\\pard Danach\\par"));
    const QTextBlock first = BlockOf(*pDocument, QStringLiteral("Eins"));
    const QTextBlock second = BlockOf(*pDocument, QStringLiteral("Zwei"));
    QTextList* pList = first.textList();
    QVERIFY(pList);
    QCOMPARE(second.textList(), pList);
    QCOMPARE(pList->count(), 2);
    QVERIFY(!BlockOf(*pDocument, QStringLiteral("Vorher")).textList());
    QVERIFY(!BlockOf(*pDocument, QStringLiteral("Danach")).textList());
    QCOMPARE(int(pList->format().style()), style);
    if (style > int(QTextListFormat::ListSquare) || style < 0) {
        QCOMPARE(pList->format().numberPrefix(), prefix);
        QCOMPARE(pList->format().numberSuffix(), suffix);
    }
    // The label hangs in the first-line indent; the text stays at \li.
    QCOMPARE(first.blockFormat().leftMargin(), 48.0);
    QCOMPARE(first.blockFormat().textIndent(), 0.0);
    // This overload reads the finished document; labels stay out of its text as well.
    QCOMPARE(CRtfReader::PlainText(*pDocument), QStringLiteral("Vorher\nEins\nZwei\nDanach"));
}

void TestRtfReader::numberingContinuesOnlyOverConsecutiveParagraphs()
{
    const QByteArray baPn("{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 ");
    // The same \pn definition is used twice, with a \pard paragraph without \pn between them; the
    // final \pnlvlblt without \pn makes no list.
    const auto pDocument =
        Load(Rtf("\\pard" + baPn + "A\\par B\\par\\pard Pause\\par\\pard" + baPn + "C\\par\\pard\\pnlvlblt X\\par"));
    QTextList* pFirst = BlockOf(*pDocument, QStringLiteral("A")).textList();
    QTextList* pSecond = BlockOf(*pDocument, QStringLiteral("C")).textList();
    QVERIFY(pFirst && pSecond);
    QCOMPARE(BlockOf(*pDocument, QStringLiteral("B")).textList(), pFirst);
    QVERIFY(pFirst != pSecond);
    // Item number 0 shows that C's list counts from the start again instead of going on from A and
    // B.
    QCOMPARE(pSecond->itemNumber(BlockOf(*pDocument, QStringLiteral("C"))), 0);
}

void TestRtfReader::wordListTable()
{
    // Level 0 is decimal with a dot, at 720 twips. Level 1 is a Symbol bullet, at 1440. Override
    // \ls1 points to list 7.
    const QByteArray baTables(
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}"
        "{\\levelnumbers;}\\f2\\fi-360\\li1440}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}");
    const QByteArray baRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f2\\fcharset2 Symbol;}}" + baTables
        + "\\pard\\ls1\\fi-360\\li720 Eins\\par\\pard\\ls1\\ilvl1\\fi-360\\li1440 Unterpunkt\\par"
          "\\pard Zwischentext\\par\\pard\\ls1\\fi-360\\li720 Zwei\\par"
          "\\pard\\ls9 Ohne Tabelle\\par}";
    const auto pDocument = Load(baRtf);

    QTextList* pNumbered = BlockOf(*pDocument, QStringLiteral("Eins")).textList();
    QVERIFY(pNumbered);
    QCOMPARE(pNumbered->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(pNumbered->format().numberSuffix(), QStringLiteral("."));
    // Word numbers on over interruptions: the same \ls continues its list.
    QCOMPARE(BlockOf(*pDocument, QStringLiteral("Zwei")).textList(), pNumbered);
    // Word lists go on counting over the interruption, so Zwei is the second item, "2.", of the
    // same list.
    QCOMPARE(pNumbered->itemText(BlockOf(*pDocument, QStringLiteral("Zwei"))), QStringLiteral("2."));

    QTextList* pBullets = BlockOf(*pDocument, QStringLiteral("Unterpunkt")).textList();
    QVERIFY(pBullets && pBullets != pNumbered);
    QCOMPARE(pBullets->format().style(), QTextListFormat::ListDisc);
    QVERIFY(!BlockOf(*pDocument, QStringLiteral("Zwischentext")).textList());
    QVERIFY(!BlockOf(*pDocument, QStringLiteral("Ohne Tabelle")).textList());
}

void TestRtfReader::listLabels_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // Per paragraph of the document: the label it shows, and who draws it: q a QTextList, t the reader's
    // label text, - nobody.
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("drawnBy");

    // Each row opens its list with \pard and a \pn group and a hanging indent of 360 twips from
    // 720.
    const auto pn = [](const QByteArray& baPn) -> QByteArray {
        return "\\pard{\\*\\pn" + baPn + "}\\fi-360\\li720 ";
    };
    // A start other than 1 is written as text by the reader (t). Qt's list (q) is kept only for a
    // start of 1, a disc or a square.
    QTest::newRow("arabic from 5") << Rtf(pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "A\\par B\\par C\\par")
                                   << QStringList {u"5."_s, u"6."_s, u"7."_s} << u"ttt"_s;
    QTest::newRow("arabic from 0") << Rtf(pn("\\pnlvlbody\\pndec\\pnstart0{\\pntxta.}") + "A\\par B\\par")
                                   << QStringList {u"0."_s, u"1."_s} << u"tt"_s;
    QTest::newRow("letters from 3 in parentheses")
        << Rtf(pn("\\pnlvlbody\\pnlcltr\\pnstart3{\\pntxtb(}{\\pntxta)}") + "A\\par B\\par")
        << QStringList {u"(c)"_s, u"(d)"_s} << u"tt"_s;
    QTest::newRow("upper letters from 3") << Rtf(pn("\\pnlvlbody\\pnucltr\\pnstart3{\\pntxta.}") + "A\\par B\\par")
                                          << QStringList {u"C."_s, u"D."_s} << u"tt"_s;
    QTest::newRow("upper roman from 3") << Rtf(pn("\\pnlvlbody\\pnucrm\\pnstart3{\\pntxta.}") + "A\\par B\\par")
                                        << QStringList {u"III."_s, u"IV."_s} << u"tt"_s;
    QTest::newRow("lower roman from 8") << Rtf(pn("\\pnlvlbody\\pnlcrm\\pnstart8{\\pntxta)}") + "A\\par B\\par")
                                        << QStringList {u"viii)"_s, u"ix)"_s} << u"tt"_s;
    QTest::newRow("text before and after")
        << Rtf(pn("\\pnlvlbody\\pndec\\pnstart2{\\pntxtb Nr. }{\\pntxta :}") + "A\\par B\\par")
        << QStringList {u"Nr. 2:"_s, u"Nr. 3:"_s} << u"tt"_s;
    QTest::newRow("en dash") << Rtf(pn("\\pnlvlblt\\pnf0{\\pntxtb\\'96}") + "A\\par B\\par")
                             << QStringList {u"\u2013"_s, u"\u2013"_s} << u"tt"_s;
    QTest::newRow("courier o") << Rtf(pn("\\pnlvlblt\\pnf1{\\pntxtb o}") + "A\\par") << QStringList {u"o"_s} << u"t"_s;
    QTest::newRow("section sign") << Rtf(pn("\\pnlvlblt\\pnf0{\\pntxtb\\'a7}") + "A\\par") << QStringList {u"\u00A7"_s}
                                  << u"t"_s;
    QTest::newRow("wingdings arrow") << Rtf(pn("\\pnlvlblt\\pnf5{\\pntxtb\\'d8}") + "A\\par")
                                     << QStringList {u"\u27A2"_s} << u"t"_s;
    QTest::newRow("symbol diamond") << Rtf(pn("\\pnlvlblt\\pnf2{\\pntxtb\\'a8}") + "A\\par")
                                    << QStringList {u"\u2666"_s} << u"t"_s;
    QTest::newRow("symbol diamond as unicode")
        << Rtf(pn("\\pnlvlblt\\pnf2{\\pntxtb\\u-3928 ?}") + "A\\par") << QStringList {u"\u2666"_s} << u"t"_s;
    QTest::newRow("symbol bullet stays Qt's disc") << Rtf(pn("\\pnlvlblt\\pnf2{\\pntxtb\\'b7}") + "A\\par B\\par")
                                                   << QStringList {u"\u2022"_s, u"\u2022"_s} << u"qq"_s;
    QTest::newRow("wingdings square stays Qt's square")
        << Rtf(pn("\\pnlvlblt\\pnf5{\\pntxtb\\'a7}") + "A\\par") << QStringList {u"\u25AA"_s} << u"q"_s;
    QTest::newRow("numbers from 1 stay Qt's list")
        << Rtf(pn("\\pnlvlbody\\pnlcltr\\pnstart1{\\pntxtb(}{\\pntxta)}") + "A\\par B\\par")
        << QStringList {u"(a)"_s, u"(b)"_s} << u"qq"_s;
    // Old-style numbering starts again after a plain paragraph, even with the same definition.
    QTest::newRow("the same list after a pause starts again")
        << Rtf(pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "A\\par B\\par\\pard Pause\\par"
               + pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "C\\par")
        << QStringList {u"5."_s, u"6."_s, u""_s, u"5."_s} << u"tt-t"_s;
    // Lists that follow each other directly each count on their own, so the third starts at 5
    // again.
    QTest::newRow("another list right after one counts on its own")
        << Rtf(pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "A\\par B\\par"
               + pn("\\pnlvlbody\\pnlcltr\\pnstart3{\\pntxta.}") + "C\\par D\\par"
               + pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "E\\par")
        << QStringList {u"5."_s, u"6."_s, u"c."_s, u"d."_s, u"5."_s} << u"ttttt"_s;
    // Inside a cell the labels are written too. The empty-text paragraphs around the table are
    // skipped by listLabels, and "Danach" has no label.
    QTest::newRow("numbers inside a table")
        << Rtf("\\trowd\\cellx3000\\pard\\intbl{\\*\\pn\\pnlvlbody\\pndec\\pnstart4{\\pntxta.}}\\fi-360\\li720 A\\par "
               "B\\cell\\row\\pard Danach\\par")
        << QStringList {u"4."_s, u"5."_s, u""_s} << u"tt-"_s;

    // A plain paragraph sits between two \ls1 paragraphs. Unlike \pn lists, Word lists go on
    // counting over it.
    const QByteArray baWordBody("\\pard\\ls1\\fi-360\\li720 A\\par\\pard Pause\\par\\pard\\ls1\\fi-360\\li720 B\\par");
    QTest::newRow("word list from 5 numbers on over a pause")
        << WordList("\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}", baWordBody)
        << QStringList {u"5."_s, u""_s, u"6."_s} << u"t-t"_s;
    QTest::newRow("word letters from 3") << WordList("\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}", baWordBody)
                                         << QStringList {u"c)"_s, u""_s, u"d)"_s} << u"t-t"_s;
    QTest::newRow("word roman from 3 with text before")
        << WordList("\\levelnfc2\\levelstartat3{\\leveltext\\'06Teil \\'00;}", baWordBody)
        << QStringList {u"Teil iii"_s, u""_s, u"Teil iv"_s} << u"t-t"_s;
    // The Wingdings arrow has no Qt style, so the reader writes it; the Symbol bullet in the next
    // row stays Qt's disc.
    QTest::newRow("word bullet from wingdings") << WordList("\\levelnfc23{\\leveltext\\'01\\u-3880 ?;}\\f5", baWordBody)
                                                << QStringList {u"\u27A2"_s, u""_s, u"\u27A2"_s} << u"t-t"_s;
    QTest::newRow("word bullet from symbol stays Qt's disc")
        << WordList("\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f2", baWordBody)
        << QStringList {u"\u2022"_s, u""_s, u"\u2022"_s} << u"q-q"_s;
}

void TestRtfReader::listLabels()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, labels);
    QFETCH(QString, drawnBy);
    QCOMPARE(drawnBy.size(), labels.size());

    const auto pDocument = Load(rtf);
    QStringList shown;
    QString strDrawnBy;
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next()) {
        // Blocks with no text are the structural paragraphs; the expected lists hold no entry for
        // them.
        if (block.text().isEmpty())
            continue; // the paragraphs Qt keeps around tables
        const QString strWritten = WrittenLabel(block);
        // A block with a QTextList must not also carry written label text, or the label would show
        // twice.
        QVERIFY2(!(block.textList() && !strWritten.isEmpty()), "a label drawn twice");
        // Builds one code per block, q, t or -, in the same form as the drawnBy column.
        strDrawnBy += block.textList() ? u'q' : strWritten.isEmpty() ? u'-' : u't';
        shown.append(ShownLabel(block));
        if (!strWritten.isEmpty()) {
            // The label is the start of the paragraph's text, a tab away from the text proper.
            QVERIFY(strWritten.endsWith(u'\t'));
            QVERIFY(block.text().startsWith(strWritten));
            QVERIFY(block.text().size() > strWritten.size());
        }
    }
    QCOMPARE(shown, labels);
    QCOMPARE(strDrawnBy, drawnBy);
    // A tab in the plain text would mean a written label or its tab got into it; no body text here
    // holds a tab.
    QVERIFY(!CRtfReader::PlainText(*pDocument).contains(u'\t'));
}

void TestRtfReader::listLabelPlacement_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("labelTwips");
    QTest::addColumn<int>("textTwips");

    const QByteArray baFrom5("{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}");
    // The label stands at li+fi = 720-360 = 360 twips, and the text at the left indent of 720.
    QTest::newRow("hanging indent") << Rtf(baFrom5 + "\\fi-360\\li720 Text\\par") << 360 << 720;
    QTest::newRow("wide hanging indent") << Rtf("{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'96}}\\fi-1080\\li1440 Text\\par")
                                         << 360 << 1440;
    // li+fi = 360-720 would be left of the page, so the label is held at 0.
    QTest::newRow("hanging indent beyond the page edge") << Rtf(baFrom5 + "\\fi-720\\li360 Text\\par") << 0 << 360;
    // With no hanging indent the label stands at \li, 720, and the text at 720+600 = 1320 twips.
    QTest::newRow("no hanging indent, pnindent")
        << Rtf("{\\*\\pn\\pnlvlbody\\pndec\\pnstart5\\pnindent600{\\pntxta.}}\\li720 Text\\par") << 720 << 1320;
    // A paragraph tab stop at 2880 must not pull the text away from 720.
    QTest::newRow("tab stops of the paragraph") << Rtf(baFrom5 + "\\tx2880\\fi-360\\li720 Text\\par") << 360 << 720;
}

void TestRtfReader::listLabelPlacement()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, labelTwips);
    QFETCH(int, textTwips);

    const auto pDocument = Load(rtf);
    // Margin 0 makes x measure from the text edge; asking for documentSize forces a layout,
    // without which the block has no lines.
    pDocument->setDocumentMargin(0);
    pDocument->setTextWidth(2000);
    (void)pDocument->documentLayout()->documentSize();
    const QTextBlock block = BlockOf(*pDocument, QStringLiteral("Text"));
    const QString strLabel = WrittenLabel(block);
    QVERIFY(!strLabel.isEmpty());
    const QTextLine line = block.layout()->lineAt(0);
    QVERIFY(line.isValid());
    // As in RichEdit: the label at the first-line indent, the text at the left indent.
    QCOMPARE(line.cursorToX(0), labelTwips / 15.0);
    QCOMPARE(line.cursorToX(int(strLabel.size())), textTwips / 15.0);
}

void TestRtfReader::tabStopsFromTheMargin_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // Positions count in "Links\tRechts": 6 is where "Rechts" starts and 12 is its end.
    QTest::addColumn<int>("cursor"); // position in "Links\tRechts" whose x is checked
    QTest::addColumn<int>("twips"); // where it must stand, from the margin
    QTest::newRow("no indent") << Rtf("\\tx1440 Links\\tab Rechts\\par") << 6 << 1440;
    QTest::newRow("left indent") << Rtf("\\li720\\tx2160 Links\\tab Rechts\\par") << 6 << 2160;
    QTest::newRow("first-line indent") << Rtf("\\li720\\fi360\\tx2880 Links\\tab Rechts\\par") << 6 << 2880;
    // The stop at 720 lies left of the line start at 1440, so the tab goes on to 2880.
    QTest::newRow("stop left of the line start is skipped")
        << Rtf("\\li1440\\tx720\\tx2880 Links\\tab Rechts\\par") << 6 << 2880;
    // With a right tab, the end of "Rechts" at position 12 lines up at 4320 twips.
    QTest::newRow("right tab with indent") << Rtf("\\li720\\tqr\\tx4320 Links\\tab Rechts\\par") << 12 << 4320;
}

void TestRtfReader::tabStopsFromTheMargin()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, cursor);
    QFETCH(int, twips);
    const auto pDocument = Load(rtf);
    pDocument->setDocumentMargin(0);
    pDocument->setTextWidth(2000);
    (void)pDocument->documentLayout()->documentSize();
    const QTextBlock block = BlockOf(*pDocument, QStringLiteral("Links"));
    QVERIFY(block.isValid());
    const QTextLine line = block.layout()->lineAt(0);
    QVERIFY(line.isValid());
    // Both sides are rounded to whole pixels, since glyph widths make x fractional.
    QCOMPARE(qRound(line.cursorToX(cursor)), qRound(twips / 15.0));
}

void TestRtfReader::listLabelFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<bool>("bold");

    // The label takes the \pnf font and the paragraph mark's bold; the \b comes after the text,
    // just before \par.
    QTest::newRow("face of the bullet, paragraph mark bold")
        << Rtf("{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb o}}\\fi-360\\li720 Text\\b\\par") << QStringList {u"Courier New"_s}
        << true;
    // Without \pnf, the label takes the font of the text, f1.
    QTest::newRow("numbers without a face of their own")
        << Rtf("{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}\\fi-360\\li720\\f1 Text\\par")
        << QStringList {u"Courier New"_s} << false;
    // The paragraph ends inside the link's result, yet the label must not become part of the link.
    QTest::newRow("paragraph ending inside a link")
        << Rtf("{\\*\\pn\\pnlvlbody\\pndec\\pnf0\\pnstart5{\\pntxta.}}\\fi-360\\li720 "
               "{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt{\\ul\\cf2 Text\\par}}}")
        << QStringList {u"Arial"_s} << false;
}

void TestRtfReader::listLabelFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, families);
    QFETCH(bool, bold);

    const auto pDocument = Load(rtf);
    const QTextBlock block = BlockOf(*pDocument, QStringLiteral("Text"));
    QVERIFY(block.isValid());
    // The written label is the block's first fragment.
    const QTextFragment label = block.begin().fragment();
    QVERIFY(label.charFormat().hasProperty(CRtfReader::ListLabelProperty));
    QCOMPARE(label.charFormat().fontFamilies().toStringList(), families);
    QCOMPARE(label.charFormat().fontWeight() >= QFont::Bold, bold);
    QVERIFY(!label.charFormat().isAnchor());
    QVERIFY(label.charFormat().anchorHref().isEmpty());
    // The text after the label keeps its own format.
    QTextCursor cursor(block);
    // One character past the label's end lands after the first character of the text, whose format
    // is read.
    cursor.setPosition(block.position() + int(label.length()) + 1);
    QVERIFY(!cursor.charFormat().hasProperty(CRtfReader::ListLabelProperty));
}

// ------------------------------------------------------------------------------------------------
// Tables

void TestRtfReader::tableStructure()
{
    // There is a cell gap of 108 with the row starting at -108. Borders are set on the first cell,
    // the second has background colour 3 and the third is centred vertically.
    const QByteArray baRow("\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw30"
                           "\\cellx2000\\clcbpat3\\cellx4000\\clvertalc\\cellx6000\\pard\\intbl ");
    const auto pDocument =
        Load(Rtf("Vor der Tabelle\\par" + baRow + "\\b Name\\b0\\cell Ort\\cell Betrag\\cell\\row" + baRow
                 + "M\\'fcller\\cell K\\'f6ln\\cell 12,50 \\'80\\cell\\row\\pard Nach der Tabelle\\par"));

    const QList<QTextTable*> tables = Tables(*pDocument);
    QCOMPARE(tables.size(), 1);
    QTextTable* pTable = tables.first();
    QCOMPARE(pTable->rows(), 2);
    QCOMPARE(pTable->columns(), 3);
    QCOMPARE(CellText(pTable->cellAt(0, 0)), QStringLiteral("Name"));
    QCOMPARE(CellText(pTable->cellAt(1, 1)), QStringLiteral("Köln"));
    QCOMPARE(CellText(pTable->cellAt(1, 2)), QStringLiteral("12,50 €"));
    QCOMPARE(FormatOf(*pDocument, QStringLiteral("Name")).fontWeight(), int(QFont::Bold));

    // The table reaches into the margin by the cell gap, so that cell text lines up with the paragraphs.
    QCOMPARE(pTable->format().leftMargin(), -108 / 15.0);
    // Widths come from \cellx (the first cell starts at \trleft), in pixels.
    const QList<QTextLength> widths = pTable->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    // The first cell runs from \trleft -108 to 2000, which is 2108 twips or 140.5 px. The second
    // runs from 2000 to 4000.
    QCOMPARE(widths.at(0).rawValue(), 2108 / 15.0);
    QCOMPARE(widths.at(1).rawValue(), 2000 / 15.0);

    const QTextTableCellFormat first = pTable->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(first.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    // \brdrw30 gives 30/15 = 2 px.
    QCOMPARE(first.bottomBorder(), 2.0);
    QCOMPARE(first.leftBorderStyle(), QTextFrameFormat::BorderStyle_None);
    // \clcbpat3 is entry 3 of the header's colour table, yellow.
    QCOMPARE(pTable->cellAt(0, 1).format().background().color(), QColor(255, 255, 0));
    QCOMPARE(pTable->cellAt(0, 2).format().verticalAlignment(), QTextCharFormat::AlignMiddle);

    // In plain text the table is a tab-separated line per row between the paragraphs around it.
    QCOMPARE(CRtfReader::PlainText(*pDocument),
             QStringLiteral("Vor der Tabelle\nName\tOrt\tBetrag\nMüller\tKöln\t12,50 €\nNach der Tabelle"));
}

void TestRtfReader::tableRowsWithDifferentCells()
{
    // A row of two cells above a row of three: the grid has the edges of both, the wide cell spans.
    const auto pDocument =
        Load(Rtf("\\trowd\\cellx2000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row"
                 "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl c\\cell d\\cell e\\cell\\row\\pard\\par"));
    QTextTable* pTable = Tables(*pDocument).value(0);
    QVERIFY(pTable);
    // The edges 2000 and 6000 of the first row and 2000, 4000 and 6000 of the second give three
    // columns. The first row's cell from 2000 to 6000 spans two of them.
    QCOMPARE(pTable->columns(), 3);
    const QTextTableCell wide = pTable->cellAt(0, 1);
    QCOMPARE(wide.columnSpan(), 2);
    QCOMPARE(CellText(wide), QStringLiteral("b"));
    // The final \pard\par adds the empty last line, which gives the trailing newline.
    QCOMPARE(CRtfReader::PlainText(*pDocument), QStringLiteral("a\tb\nc\td\te\n"));
}

void TestRtfReader::tableMergedCells()
{
    // \clmgf with \clmrg merges two cells across; \clvmgf with \clvmrg merges down. The empty
    // \cell of a merged cell adds no text.
    const auto pDocument = Load(Rtf("\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000"
                                    "\\pard\\intbl a\\cell\\cell b\\cell\\row"
                                    "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000"
                                    "\\pard\\intbl c\\cell d\\cell\\cell\\row\\pard\\par"));
    QTextTable* pTable = Tables(*pDocument).value(0);
    QVERIFY(pTable);
    QCOMPARE(pTable->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(pTable->cellAt(0, 2).rowSpan(), 2);
    QCOMPARE(CellText(pTable->cellAt(0, 2)), QStringLiteral("b"));
    QCOMPARE(CRtfReader::PlainText(*pDocument), QStringLiteral("a\tb\nc\td\n"));
}

void TestRtfReader::nestedTable()
{
    // The layout Word and RichEdit 4.1 and later write for a table inside a cell.
    const auto pDocument = Load(
        Rtf("\\trowd\\cellx3000\\cellx6000\\pard\\intbl aussen\\cell"
            "\\pard\\intbl\\itap2 i1\\nestcell i2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
            "{\\nonesttables\\par}\\pard\\intbl\\itap1 unten\\cell\\row\\pard Ende\\par"));
    QTextTable* pOuter = Tables(*pDocument).value(0);
    QVERIFY(pOuter);
    QCOMPARE(pOuter->rows(), 1);
    QCOMPARE(pOuter->columns(), 2);
    QTextTable* pInner = nullptr;
    // Keeps the last child table of the outer table; this document has only one.
    for (QTextFrame* pFrame : pOuter->childFrames())
        pInner = qobject_cast<QTextTable*>(pFrame);
    QVERIFY(pInner);
    QCOMPARE(pInner->columns(), 2);
    QCOMPARE(CellText(pInner->cellAt(0, 1)), QStringLiteral("i2"));
    // The inner table sits in the outer table's second column, the cell that also holds "unten".
    QCOMPARE(pOuter->cellAt(pInner->firstPosition()).column(), 1);
    QVERIFY(CellText(pOuter->cellAt(0, 1)).endsWith(QStringLiteral("unten")));
    QVERIFY(CRtfReader::PlainText(*pDocument).endsWith(QStringLiteral("\nEnde")));
}

void TestRtfReader::tableAtDocumentStartAddsNoLine()
{
    const auto pDocument = Load(Rtf("\\trowd\\cellx1000\\pard\\intbl a\\cell\\row"));
    QCOMPARE(Tables(*pDocument).size(), 1);
    // QTextDocument keeps a paragraph before and after every table; they are no text of the card.
    QCOMPARE(CRtfReader::PlainText(*pDocument), QStringLiteral("a"));
    // A line height of at most 1 keeps the empty paragraph Qt needs before the table from adding a
    // visible line.
    QVERIFY(pDocument->firstBlock().blockFormat().lineHeight() <= 1.0);
}

// ------------------------------------------------------------------------------------------------
// Links and pictures

void TestRtfReader::hyperlinks_data()
{
    QTest::addColumn<QByteArray>("instruction");
    QTest::addColumn<QString>("href");

    // The URL keeps its blank because it is quoted.
    QTest::newRow("quoted") << QByteArray("HYPERLINK \"https://example.com/a b\"")
                            << QStringLiteral("https://example.com/a b");
    QTest::newRow("bare") << QByteArray("HYPERLINK mailto:info@example.org")
                          << QStringLiteral("mailto:info@example.org");
    // \l marks a bookmark, which becomes a "#" fragment. The backslash is doubled once for C++ and
    // once for RTF.
    QTest::newRow("bookmark") << QByteArray("HYPERLINK \\\\l \"Kapitel\"") << QStringLiteral("#Kapitel");
    // The \o tooltip is ignored; only the target is taken.
    QTest::newRow("target and tooltip") << QByteArray("HYPERLINK \"http://x.org/\" \\\\o \"Tipp\"")
                                        << QStringLiteral("http://x.org/");
    // The instruction may be split over groups; its pieces are joined before it is read.
    QTest::newRow("split over groups") << QByteArray("{HYPERLINK }{\"http://x.org/\"}")
                                       << QStringLiteral("http://x.org/");
    // Each backslash of the path is halved twice: C++ gives four in the RTF, RTF gives two in the
    // instruction, and the quoting there gives one.
    QTest::newRow("escaped backslash") << QByteArray("HYPERLINK \"C:\\\\\\\\Daten\\\\\\\\a.txt\"")
                                       << QStringLiteral("C:\\Daten\\a.txt");
    // A field that is not HYPERLINK shows its result without an anchor.
    QTest::newRow("not a hyperlink") << QByteArray("PAGE") << QString();
}

void TestRtfReader::hyperlinks()
{
    QFETCH(QByteArray, instruction);
    QFETCH(QString, href);
    const auto pDocument =
        Load(Rtf("vor {\\field{\\*\\fldinst " + instruction + "}{\\fldrslt{\\ul\\cf2 Ziel}}} nach\\par"));
    QCOMPARE(pDocument->toPlainText(), QStringLiteral("vor Ziel nach"));
    const QTextCharFormat fmt = FormatOf(*pDocument, QStringLiteral("Ziel"));
    QCOMPARE(fmt.isAnchor(), !href.isEmpty());
    QCOMPARE(fmt.anchorHref(), href);
    // The result keeps the look the RTF gives it.
    QCOMPARE(fmt.foreground().color(), QColor(0, 0, 255));
    QVERIFY(!FormatOf(*pDocument, QStringLiteral("nach")).isAnchor());
}

void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSizeF>("displaySize");
    QTest::addColumn<QColor>("colour"); // invalid: a placeholder is expected

    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    // Goal sizes win over \picw: 1500 by 750 twips give 100 by 50 px.
    QTest::newRow("png, goal size") << Picture("\\pngblip\\picw4\\pich3\\picwgoal1500\\pichgoal750",
                                               Png(QSize(4, 3), red))
                                    << QSizeF(100, 50) << red;
    // Without goal sizes the PNG's own pixel size is used.
    QTest::newRow("png, natural size") << Picture("\\pngblip", Png(QSize(40, 30), red)) << QSizeF(40, 30) << red;
    // Scales are percentages of the goal: 50 of 100 px and 200 of 50 px.
    QTest::newRow("png, scaled") << Picture("\\pngblip\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200",
                                            Png(QSize(4, 3), red))
                                 << QSizeF(50, 100) << red;
    QTest::newRow("jpeg") << Picture("\\jpegblip\\picwgoal300\\pichgoal300", Png(QSize(8, 8), green, "JPG"))
                          << QSizeF(20, 20) << green;
    // \bin carries the raw PNG bytes; the count written before them must match their exact length.
    QTest::newRow("binary data") << Rtf("{\\pict\\pngblip\\picwgoal300\\pichgoal300\\bin"
                                        + QByteArray::number(Png(QSize(2, 2), red).size()) + " " + Png(QSize(2, 2), red)
                                        + "}\\par")
                                 << QSizeF(20, 20) << red;
    // 600 twips give 40 px for a 2 by 2 bitmap.
    QTest::newRow("device independent bitmap")
        << Picture("\\dibitmap0\\picw2\\pich2\\picwgoal600\\pichgoal600", Dib(green)) << QSizeF(40, 40) << green;
    QTest::newRow("wmf shapes") << Picture("\\wmetafile8\\picw2646\\pich2646\\picwgoal1500\\pichgoal1500",
                                           WmfRectangle(green))
                                << QSizeF(100, 100) << green;
    // Without goal sizes, \picw is read in hundredths of a millimetre: 26.46 mm at 96 dpi is about
    // 100 px, and 13.23 mm about 50.
    QTest::newRow("wmf size from picw in hundredths of a millimetre")
        << Picture("\\wmetafile8\\picw2646\\pich1323", WmfRectangle(green)) << QSizeF(100, 50) << green;
    QTest::newRow("wmf bitmap") << Picture("\\wmetafile8\\picwgoal1500\\pichgoal1500", WmfBitmap(red))
                                << QSizeF(100, 100) << red;
    QTest::newRow("emf shapes") << Picture("\\emfblip\\picwgoal750\\pichgoal750", EmfRectangle(red)) << QSizeF(50, 50)
                                << red;
    // The frame of 10000 hundredths of a millimetre is 100 mm, or 100/25.4*96, about 378 px a
    // side.
    QTest::newRow("emf natural size") << Picture("\\emfblip", EmfRectangle(red))
                                      << QSizeF(100 / 25.4 * 96, 100 / 25.4 * 96) << red;
    // A picture that cannot be read keeps its goal size and shows a grey placeholder instead.
    QTest::newRow("damaged png is a placeholder of its size")
        << Picture("\\pngblip\\picwgoal1500\\pichgoal750", QByteArray("\x89PNG\r\n\x1a\nbroken")) << QSizeF(100, 50)
        << QColor();
    QTest::newRow("unknown format is a placeholder")
        << Picture("\\macpict\\picwgoal600\\pichgoal300", QByteArray("abc")) << QSizeF(40, 20) << QColor();
    // The only record is the 3-word end record, so nothing is drawn and a placeholder is expected.
    QTest::newRow("metafile without drawing is a placeholder")
        << Picture("\\wmetafile8\\picwgoal600\\pichgoal600", WmfHeader(QByteArray("\x03\0\0\0\0\0", 6)))
        << QSizeF(40, 40) << QColor();
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSizeF, displaySize);
    QFETCH(QColor, colour);

    const auto pDocument = Load(rtf);
    QTextImageFormat fmt;
    QImage image;
    QVERIFY(FindPicture(*pDocument, fmt, image));
    // Sizes are compared within half a pixel.
    QVERIFY(qAbs(fmt.width() - displaySize.width()) < 0.5);
    QVERIFY(qAbs(fmt.height() - displaySize.height()) < 0.5);
    QVERIFY(!image.isNull());
    // Off the centre, where the placeholder's diagonals do not pass.
    const QColor actual = image.pixelColor(image.width() / 4, image.height() / 2);
    if (colour.isValid()) {
        // A tolerance of 16 per channel absorbs JPEG loss and scaling.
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

void TestRtfReader::pictureInsideObjectResult()
{
    const QByteArray baPng = Png(QSize(2, 2), Qt::blue);
    // The picture in \result and the one in \shppict count; the \nonshppict alternative must not,
    // which leaves exactly two images.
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

// ------------------------------------------------------------------------------------------------
// Hostile input: every case must end, with the text around the damage intact.

void TestRtfReader::hostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<QString>("expectedEnd");

    // Nesting 100000 groups deep must neither crash nor lose the text on either side.
    const int nDeep = 100000;
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 a" + QByteArray(nDeep, '{') + "x" + QByteArray(nDeep, '}')
                                                + "b\\par}")
                                  << QStringLiteral("a") << QStringLiteral("b");
    // The groups are never closed: "a" must survive, and no particular end is required.
    QTest::newRow("deep nesting never closed")
        << QByteArray("{\\rtf1 a" + QByteArray(nDeep, '{') + "x") << QStringLiteral("a") << QString();
    QTest::newRow("deep ignorable destinations")
        << QByteArray("{\\rtf1 a" + QByteArray("{\\*\\x").repeated(20000) + QByteArray(20000, '}') + "b}")
        << QStringLiteral("ab") << QStringLiteral("ab");
    // A \bin count beyond the data ends reading there, so "xyz" is not text.
    QTest::newRow("binary length beyond the end")
        << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << QStringLiteral("a") << QStringLiteral("a");
    // A negative \bin count consumes nothing, so "b" stays.
    QTest::newRow("negative binary length")
        << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab") << QStringLiteral("ab");
    // Values far outside any range must not stop the text before or after them.
    QTest::newRow("absurd numbers") << QByteArray(
        "{\\rtf1 \\fs99999999999999999999\\li-99999999999\\sl2147483647\\cf2147483647\\f-2147483648 a"
        "\\u99999999999?b\\par}") << QStringLiteral("a")
                                    << QStringLiteral("b");
    // The huge fallback count still stops at the group's end, so "d" survives.
    QTest::newRow("huge fallback count") << QByteArray("{\\rtf1 {\\uc2147483647\\u8364 abc}d}") << QStringLiteral("€")
                                         << QStringLiteral("d");
    QTest::newRow("long control word") << QByteArray("{\\rtf1 a\\" + QByteArray(10000, 'x') + " b}")
                                       << QStringLiteral("ab") << QStringLiteral("ab");
    QTest::newRow("five thousand cell edges") << QByteArray("{\\rtf1 \\trowd" + QByteArray("\\cellx100").repeated(5000)
                                                            + "\\pard\\intbl a\\cell\\row\\pard z}")
                                              << QStringLiteral("a") << QStringLiteral("z");
    // Nesting depth 999999 with a single cell must still give the text before and after.
    QTest::newRow("nesting level far too deep")
        << QByteArray("{\\rtf1 \\pard\\intbl\\itap999999 a\\nestcell\\nestrow\\pard z}") << QStringLiteral("a")
        << QStringLiteral("z");
    // A \cell outside any table still separates with a tab.
    QTest::newRow("cell without row") << QByteArray("{\\rtf1 a\\cell b\\cell}") << QStringLiteral("a\tb")
                                      << QStringLiteral("a\tb");
    QTest::newRow("row without cells") << QByteArray("{\\rtf1 \\trowd\\row z}") << QStringLiteral("z")
                                       << QStringLiteral("z");
    QTest::newRow("truncated after backslash")
        << QByteArray("{\\rtf1 ab\\") << QStringLiteral("ab") << QStringLiteral("ab");
    QTest::newRow("truncated hex escape")
        << QByteArray("{\\rtf1 ab\\'e") << QStringLiteral("ab") << QStringLiteral("ab");
    // Reading ends where the \rtf1 group closes; the extra braces and "b" after it are ignored.
    QTest::newRow("unbalanced closing braces")
        << QByteArray("{\\rtf1 a}}}}b") << QStringLiteral("a") << QStringLiteral("a");
    QTest::newRow("picture inside a picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip{\\pict\\pngblip 00}0102}b}")
                                              << QStringLiteral("a") << QStringLiteral("b");
    QTest::newRow("metafile claiming a huge bitmap")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picwgoal100\\pichgoal100 "
                      "010009000003100000000000000000000f4300000000000000010001000000000000000000"
                      "28000000ffffff7fffffff7f010020000000000000000000}b}")
        << QStringLiteral("a") << QStringLiteral("b");
}

void TestRtfReader::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expectedStart);
    QFETCH(QString, expectedEnd);
    const QString strText = CRtfReader::PlainText(rtf);
    // Only the start and the end are fixed. Failure messages show the first or last 80 characters,
    // since the text can be very long.
    QVERIFY2(strText.startsWith(expectedStart), qPrintable(strText.left(80)));
    QVERIFY2(strText.endsWith(expectedEnd), qPrintable(strText.right(80)));
}

// ------------------------------------------------------------------------------------------------
// Interface

void TestRtfReader::readReplacesContent()
{

    QTextDocument document;
    document.setPlainText(QStringLiteral("alt"));
    document.setModified(true);
    CRtfReader::Read(Rtf("neu\\par"), &document);
    QCOMPARE(document.toPlainText(), QStringLiteral("neu"));
    // After Read the document counts as unmodified and has no undo step, though undo stays
    // enabled.
    QVERIFY(!document.isModified());
    QVERIFY(document.isUndoRedoEnabled());
    QVERIFY(!document.isUndoAvailable());

    // Empty input leaves an empty document, not the earlier text.
    CRtfReader::Read(QByteArray(), &document);
    QVERIFY(document.isEmpty());

    // CreateDocument hands ownership to the caller, so its result is kept in a unique_ptr.
    std::unique_ptr<QTextDocument> pCreated(CRtfReader::CreateDocument(Rtf("x\\par")));
    QCOMPARE(pCreated->toPlainText(), QStringLiteral("x"));
}

void TestRtfReader::htmlCarriesPicturesAndLinks()
{
    const QString strHtml = CRtfReader::Html(
        Rtf("{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt Link}}{\\pict\\pngblip "
            + Hex(Png(QSize(2, 2), Qt::red)) + "}\\par"));
    // Links keep their target in the HTML, and pictures are embedded as base64 data URLs.
    QVERIFY(strHtml.contains(QStringLiteral("href=\"http://example.com/\"")));
    QVERIFY(strHtml.contains(QStringLiteral("src=\"data:image/png;base64,")));
    // No "rtf-image:" name may be left in the HTML, since only the data URLs carry the pictures.
    QVERIFY(!strHtml.contains(QStringLiteral("rtf-image:")));
}

// ------------------------------------------------------------------------------------------------
// Shared corpus: public RTF files with the text LibreOffice and AbiWord agree on

void TestRtfReader::sharedCorpusText_data()
{
    QTest::addColumn<QString>("rtfPath");
    QTest::addColumn<QString>("expectedPath");
    const QString strFixtures = SharedFixtures();
    if (strFixtures.isEmpty())
        return;
    const QDir dir(strFixtures + QStringLiteral("/rtf"));
    for (const QString& strName : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        // For x.rtf, the expected text is x.expected.txt; RTF files without one get no row.
        const QString strExpected =
            dir.filePath(QString(strName).replace(QLatin1String(".rtf"), QLatin1String(".expected.txt")));
        if (QFile::exists(strExpected))
            QTest::newRow(qPrintable(strName)) << dir.filePath(strName) << strExpected;
    }
}

void TestRtfReader::sharedCorpusText()
{
    if (SharedFixtures().isEmpty())
        QSKIP("shared fixtures not found");
    QFETCH(QString, rtfPath);
    QFETCH(QString, expectedPath);

    QString strExpected = QString::fromUtf8(ReadFile(expectedPath));
    // LibreOffice writes a run of blanks as U+2006 and blank in turn; the RTF has plain blanks.
    strExpected.replace(QStringLiteral("\u2006 "), QStringLiteral(" "));
    const QString strActual = CRtfReader::PlainText(ReadFile(rtfPath));

    const QString strName = QFileInfo(rtfPath).fileName();
    // QEXPECT_FAIL with Abort records the known mismatches of these two files as expected failures
    // and ends the row there.
    if (strName == QLatin1String("rtfpipe_Issue49.rtf"))
        QEXPECT_FAIL("", "font table left open over the body: LibreOffice ends paragraphs inside it", Abort);
    if (strName == QLatin1String("rtfpipe_ListGoogle.rtf"))
        QEXPECT_FAIL("", "LibreOffice shows the blanks between list table groups as body text", Abort);
    QCOMPARE(ComparableLines(strActual), ComparableLines(strExpected));
}

void TestRtfReader::sharedCorpusStructure_data()
{
    QTest::addColumn<QString>("rtfPath");
    QTest::addColumn<QString>("structurePath");
    const QString strFixtures = SharedFixtures();
    if (strFixtures.isEmpty())
        return;
    const QDir dir(strFixtures + QStringLiteral("/rtf"));
    const QJsonArray manifest =
        QJsonDocument::fromJson(ReadFile(dir.filePath(QStringLiteral("manifest.json")))).array();
    for (const QJsonValue& entry : manifest) {
        const QJsonObject object = entry.toObject();
        // What RichEdit wrote is what cards contain; those files must match in their formatting too.
        if (!object.value(QLatin1String("richedit")).toBool() || !object.value(QLatin1String("structure")).toBool())
            continue;
        // Each manifest name gives its .rtf file and its .structure.json file.
        const QString strName = object.value(QLatin1String("name")).toString();
        QTest::newRow(qPrintable(strName)) << dir.filePath(strName + QStringLiteral(".rtf"))
                                           << dir.filePath(strName + QStringLiteral(".structure.json"));
    }
}

void TestRtfReader::sharedCorpusStructure()
{
    if (SharedFixtures().isEmpty())
        QSKIP("shared fixtures not found");
    QFETCH(QString, rtfPath);
    QFETCH(QString, structurePath);

    const auto pDocument = Load(ReadFile(rtfPath));
    const QJsonArray paragraphs =
        QJsonDocument::fromJson(ReadFile(structurePath)).object().value(QLatin1String("paragraphs")).toArray();

    // Paragraphs outside tables, in order, against the blocks of the document's main flow.
    QList<QTextBlock> blocks;
    // Frames are skipped, so blocks inside tables are not in the list; only the main flow is
    // matched against the paragraphs.
    for (auto it = pDocument->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (!it.currentFrame())
            blocks.append(it.currentBlock());
    }
    qsizetype nBlock = 0;
    for (const QJsonValue& value : paragraphs) {
        const QJsonObject paragraph = value.toObject();
        // Paragraphs that name a cell come from tables and have no counterpart in the main flow.
        if (!paragraph.value(QLatin1String("cell")).isNull())
            continue;
        // Skip the structural paragraphs Qt keeps around tables.
        while (nBlock < blocks.size() && blocks.at(nBlock).text().isEmpty()
               && !paragraph.value(QLatin1String("text")).toString().isEmpty())
            ++nBlock;
        // Fails when the document runs out of main-flow blocks before the expected paragraphs end;
        // the message names the missing paragraph.
        QVERIFY2(nBlock < blocks.size(), qPrintable(paragraph.value(QLatin1String("text")).toString()));
        const QTextBlock block = blocks.at(nBlock++);
        const QString strContext = block.text().left(40);

        const QString strAlign = paragraph.value(QLatin1String("align")).toString();
        // Only the horizontal part counts. AlignLeft and the absent default both map to "left".
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        const QString strActualAlign = alignment == Qt::AlignHCenter ? QStringLiteral("center")
            : alignment == Qt::AlignRight                            ? QStringLiteral("right")
            : alignment == Qt::AlignJustify                          ? QStringLiteral("justify")
                                                                     : QStringLiteral("left");
        QVERIFY2(strActualAlign == strAlign, qPrintable(strContext + u' ' + strActualAlign));

        const QString strList = paragraph.value(QLatin1String("list")).toString();
        const QTextList* pList = block.textList();
        // A paragraph counts as a list item when it has a QTextList or a written label, and it
        // must be one exactly when the JSON names a list.
        QVERIFY2((pList || !WrittenLabel(block).isEmpty()) == !strList.isEmpty(), qPrintable(strContext));
        if (pList) {
            // ListSquare to ListDisc are the three bullet styles.
            const bool bBullet = pList->format().style() >= QTextListFormat::ListSquare
                && pList->format().style() <= QTextListFormat::ListDisc;
            QVERIFY2(bBullet == (strList == QLatin1String("bullet")), qPrintable(strContext));
        }

        // Each run's formatting at the place of its text in the block.
        qsizetype nFrom = 0;
        const QString strBlockText = block.text();
        for (const QJsonValue& runValue : paragraph.value(QLatin1String("runs")).toArray()) {
            const QJsonObject run = runValue.toObject();
            const QString strRun = run.value(QLatin1String("text")).toString();
            // The run is found by its first eight characters, searching after the previous run.
            // Blank runs and runs not found are passed over without failing.
            const qsizetype nAt = strBlockText.indexOf(strRun.left(8), nFrom);
            if (strRun.trimmed().isEmpty() || nAt < 0)
                continue;
            nFrom = nAt + strRun.size();
            QTextCursor cursor(block);
            // One past the run's start, so charFormat gives the format of its first character.
            cursor.setPosition(block.position() + int(nAt) + 1);
            const QTextCharFormat fmt = cursor.charFormat();
            const QString strRunContext = strContext + QStringLiteral(" / ") + strRun.left(20);
            QVERIFY2((fmt.fontWeight() >= QFont::Bold) == run.value(QLatin1String("bold")).toBool(),
                     qPrintable(strRunContext));
            QVERIFY2(fmt.fontItalic() == run.value(QLatin1String("italic")).toBool(), qPrintable(strRunContext));
            QVERIFY2((fmt.underlineStyle() != QTextCharFormat::NoUnderline)
                         == run.value(QLatin1String("underline")).toBool(),
                     qPrintable(strRunContext));
            QVERIFY2(fmt.fontStrikeOut() == run.value(QLatin1String("strike")).toBool(), qPrintable(strRunContext));
            const int nHalfPoints = run.value(QLatin1String("size_halfpoints")).toInt();
            // The size is checked only when given: 20 half points must be 10 pt.
            if (nHalfPoints > 0)
                QVERIFY2(qRound(fmt.fontPointSize() * 2) == nHalfPoints, qPrintable(strRunContext));
            const QString strVertical = run.value(QLatin1String("vertical")).toString();
            const QString strActualVertical = fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript
                ? QStringLiteral("super")
                : fmt.verticalAlignment() == QTextCharFormat::AlignSubScript ? QStringLiteral("sub")
                                                                             : QString();
            QVERIFY2(strActualVertical == strVertical, qPrintable(strRunContext));
            const QJsonValue color = run.value(QLatin1String("color"));
            if (color.isString())
                QVERIFY2(fmt.foreground().color().name() == color.toString(), qPrintable(strRunContext));
            const QJsonValue link = run.value(QLatin1String("link"));
            // Without a link in the JSON, toString gives an empty string, which must match the
            // empty href of plain text.
            QVERIFY2(fmt.anchorHref() == link.toString(), qPrintable(strRunContext + u' ' + fmt.anchorHref()));
        }
    }
}

void TestRtfReader::crashCorpus_data()
{
    QTest::addColumn<QString>("rtfPath");
    const QString strFixtures = SharedFixtures();
    if (strFixtures.isEmpty())
        return;
    const QDir dir(strFixtures + QStringLiteral("/rtf/crash"));
    // Goes exactly one level of subfolders deep; each row is named after its subfolder and file.
    for (const QString& strSub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir sub(dir.filePath(strSub));
        for (const QString& strName : sub.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(strSub + u'/' + strName)) << sub.filePath(strName);
    }
}

void TestRtfReader::crashCorpus()
{
    if (SharedFixtures().isEmpty())
        QSKIP("shared fixtures not found");
    QFETCH(QString, rtfPath);
    // Damaged files must be read to the end like any other: the document exists and has a text.
    QTextDocument document;
    CRtfReader::Read(ReadFile(rtfPath), &document);
    // Any damaged file must still give at least one block and an unmodified document; PlainText is
    // then called to end the read path.
    QVERIFY(document.blockCount() >= 1);
    QVERIFY(!document.isModified());
    (void)CRtfReader::PlainText(document);
}

void TestRtfReader::referenceCards_data()
{
    QTest::addColumn<QString>("rtfPath");
    QTest::addColumn<QString>("textPath");
    const QString strFixtures = SharedFixtures();
    if (strFixtures.isEmpty())
        return;
    const QDir dir(strFixtures + QStringLiteral("/reference/reference.cards"));
    for (const QString& strName : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        const QString strText = dir.filePath(QString(strName).replace(QLatin1String(".rtf"), QLatin1String(".txt")));
        // Rows are named by the first four characters of the file name; cards without a .txt file
        // are skipped.
        if (QFile::exists(strText))
            QTest::newRow(qPrintable(strName.left(4))) << dir.filePath(strName) << strText;
    }
}

void TestRtfReader::referenceCards()
{
    if (SharedFixtures().isEmpty())
        QSKIP("shared fixtures not found");
    QFETCH(QString, rtfPath);
    QFETCH(QString, textPath);
    // The database's own PlainText column: paragraphs by CRLF, cells by TAB, no list labels.
    QCOMPARE(ComparableLines(CRtfReader::PlainText(ReadFile(rtfPath))),
             ComparableLines(QString::fromUtf8(ReadFile(textPath))));
}

// Creates a GUI application object, which the font-based layout and image checks above rely on.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
