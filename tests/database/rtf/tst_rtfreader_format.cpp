// The RTF reader's character and paragraph formats, tab stops included.

#include "tests/database/rtf/RtfTestUtil.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextLayout>

using namespace RtfReaderTest;

// Each private slot is run by QtTest through QTEST_MAIN. A slot with a _data partner runs once per
// row that partner adds, and QFETCH reads the row's columns by the names given to addColumn.
class TestRtfReaderFormat : public QObject
{
    Q_OBJECT

private slots:
    void characterFormat_data();
    void characterFormat();
    void fontNamesWithCharset_data();
    void fontNamesWithCharset();
    void paragraphFormat_data();
    void paragraphFormat();
    void defaultTabStops_data();
    void defaultTabStops();
    void tabStopsFromTheMargin_data();
    void tabStopsFromTheMargin();
    void lastParagraphKeepsNoFormatting();
    void hiddenTextIsLeftOut();
    void formatsFollowEachDocumentsTables();
};

// ------------------------------------------------------------------------------------------------
// Formatting

void TestRtfReaderFormat::characterFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    // Rows name a QTextFormat property by its int id, so one fetch-and-compare slot covers weight,
    // italics, brushes and sizes alike. An invalid expected QVariant means the property must be
    // absent or hold its neutral value.
    const int nWeight = QTextFormat::FontWeight;
    // X is the run looked up afterwards. Each row puts X where the format under test applies, and
    // puts other text (a, b) where it must not leak, such as after \b0.
    QTest::newRow("bold") << Rtf("a\\b X\\b0 b\\par") << nWeight << QVariant(int(QFont::Bold));
    QTest::newRow("bold ends with b0") << Rtf("\\b a\\b0 X\\par") << nWeight << QVariant();
    // The group closes before X, so the bold set inside it must not reach X.
    QTest::newRow("group end restores") << Rtf("{\\b a}X\\par") << nWeight << QVariant();
    QTest::newRow("plain resets") << Rtf("\\b\\i a\\plain X\\par") << int(QTextFormat::FontItalic) << QVariant();
    QTest::newRow("italic") << Rtf("\\i X\\par") << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("underline") << Rtf("\\ul X\\ulnone\\par") << int(QTextFormat::TextUnderlineStyle)
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("double underline is a line") << Rtf("\\uldb X\\par") << int(QTextFormat::TextUnderlineStyle)
                                                << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("wave underline") << Rtf("\\ulwave X\\par") << int(QTextFormat::TextUnderlineStyle)
                                    << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("ul0 ends underline") << Rtf("\\ul a\\ul0 X\\par") << int(QTextFormat::TextUnderlineStyle)
                                        << QVariant();
    QTest::newRow("strike") << Rtf("\\strike X\\par") << int(QTextFormat::FontStrikeOut) << QVariant(true);
    // The expected families show what the wrapper's font table must yield: \f1 gives Courier New,
    // and the default font restored by \plain gives Arial.
    QTest::newRow("font family") << Rtf("\\f1 X\\par") << int(QTextFormat::FontFamilies)
                                 << QVariant(QStringList {QStringLiteral("Courier New")});
    QTest::newRow("default font") << Rtf("\\f1 a\\plain X\\par") << int(QTextFormat::FontFamilies)
                                  << QVariant(QStringList {QStringLiteral("Arial")});
    // \fs counts half-points: \fs32 gives 32 / 2 = 16.0 points.
    QTest::newRow("font size") << Rtf("\\fs32 X\\par") << int(QTextFormat::FontPointSize) << QVariant(16.0);
    // This row bypasses the wrapper. A bare document without \fs and without a font table must
    // still give X a 12-point size.
    QTest::newRow("size without fs is 12 pt")
        << QByteArray("{\\rtf1 X}") << int(QTextFormat::FontPointSize) << QVariant(12.0);
    // Colour indices count into the colour table. The rows expect index 1 to be red and, for
    // \highlight3, index 3 to be yellow. Index 0 and an index past the table's end leave no brush
    // at all.
    QTest::newRow("colour") << Rtf("\\cf1 X\\par") << int(QTextFormat::ForegroundBrush)
                            << QVariant(QBrush(QColor(255, 0, 0)));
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

void TestRtfReaderFormat::characterFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    // Load parses the bytes into a document. FormatOf gives the character format of the run whose
    // text is X; an invalid format means X was not found.
    const auto pDocument = Load(rtf);
    const QTextCharFormat fmt = FormatOf(*pDocument, QStringLiteral("X"));
    QVERIFY(fmt.isValid());
    const QVariant actual = fmt.property(property);
    // An invalid expectation accepts four forms of not set: no property, false (italic, strike),
    // QFont::Normal (weight) and 0 (underline style, vertical alignment, capitalisation). The test
    // therefore holds whether the neutral value is written or left out.
    if (!expected.isValid()) {
        // Absent or the neutral value both mean "not set".
        QVERIFY2(!actual.isValid() || actual == QVariant(false) || actual == QVariant(int(QFont::Normal))
                     || actual == QVariant(0),
                 qPrintable(actual.toString()));
        return;
    }
    QCOMPARE(actual, expected);
}

// Each row is a font table entry without its closing semicolon, plus the single family name the
// run must end up with.
void TestRtfReaderFormat::fontNamesWithCharset_data()
{
    QTest::addColumn<QByteArray>("font"); // font table entry as written
    QTest::addColumn<QString>("family");

    // The names Windows and Word give a face in another character set: the face itself.
    QTest::newRow("Arial CE") << QByteArray("\\fswiss\\fcharset238 Arial CE") << QStringLiteral("Arial");
    // The pitch word \fprq2 before the name must not change how the trailing suffix is stripped.
    QTest::newRow("Calibri CE") << QByteArray("\\fswiss\\fcharset238\\fprq2 Calibri CE") << QStringLiteral("Calibri");
    QTest::newRow("Arial CYR") << QByteArray("\\fswiss\\fcharset204 Arial CYR") << QStringLiteral("Arial");
    QTest::newRow("Times New Roman Cyr") << QByteArray("\\froman\\fcharset204 Times New Roman Cyr")
                                         << QStringLiteral("Times New Roman");
    QTest::newRow("Times New Roman Baltic")
        << QByteArray("\\froman\\fcharset186 Times New Roman Baltic") << QStringLiteral("Times New Roman");
    QTest::newRow("Times New Roman Greek")
        << QByteArray("\\froman\\fcharset161 Times New Roman Greek") << QStringLiteral("Times New Roman");
    QTest::newRow("Courier New TUR") << QByteArray("\\fmodern\\fcharset162 Courier New TUR")
                                     << QStringLiteral("Courier New");
    QTest::newRow("Times New Roman Tur") << QByteArray("\\froman\\fcharset162 Times New Roman Tur")
                                         << QStringLiteral("Times New Roman");
    QTest::newRow("Times New Roman (Hebrew)")
        << QByteArray("\\froman\\fcharset177 Times New Roman (Hebrew)") << QStringLiteral("Times New Roman");
    QTest::newRow("Arial (Arabic)") << QByteArray("\\fswiss\\fcharset178 Arial (Arabic)") << QStringLiteral("Arial");
    QTest::newRow("Cambria Math (Vietnamese)")
        << QByteArray("\\froman\\fcharset163 Cambria Math (Vietnamese)") << QStringLiteral("Cambria Math");
    QTest::newRow("Tahoma (Thai)") << QByteArray("\\fswiss\\fcharset222 Tahoma (Thai)") << QStringLiteral("Tahoma");
    // Without \fcharset the suffix is still stripped, so the name alone decides.
    QTest::newRow("suffix with the charset left out") << QByteArray("\\fswiss Arial CE") << QStringLiteral("Arial");
    // Two blanks stand between the suffix and the semicolon, and the result must still be the bare
    // face name.
    QTest::newRow("blanks before the semicolon")
        << QByteArray("\\fswiss\\fcharset238 Arial CE  ") << QStringLiteral("Arial");

    // Faces whose names only look alike keep them.
    QTest::newRow("plain face") << QByteArray("\\fswiss\\fcharset0 Arial") << QStringLiteral("Arial");
    // Names whose last word is not a charset suffix, such as Black or Central, stay whole.
    QTest::newRow("Arial Black") << QByteArray("\\fswiss\\fcharset0 Arial Black") << QStringLiteral("Arial Black");
    QTest::newRow("suffix inside a word") << QByteArray("\\fswiss\\fcharset0 Futura") << QStringLiteral("Futura");
    // A name that is nothing but a suffix is kept, since stripping it would leave no name.
    QTest::newRow("suffix alone") << QByteArray("\\fnil\\fcharset238 CE") << QStringLiteral("CE");
    QTest::newRow("other words after the name")
        << QByteArray("\\fswiss\\fcharset0 Arial Central") << QStringLiteral("Arial Central");
}

void TestRtfReaderFormat::fontNamesWithCharset()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, family);
    // The entry under test becomes \f1 beside a fixed \f0 Arial, and X is set in \f1. The
    // semicolon added here ends the name, so any trailing blanks in a row sit directly before it.
    const auto pDocument =
        Load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1" + font + ";}}\\pard\\f1 X\\par}");
    // Exactly one family must be set, so the stripped name must replace the written one, not stand
    // beside it as a fallback.
    QCOMPARE(FormatOf(*pDocument, QStringLiteral("X")).fontFamilies().toStringList(), QStringList {family});
}

void TestRtfReaderFormat::paragraphFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    // Indents and spacing are compared in pixels at 15 twips per pixel; alignments are compared as
    // Qt::Alignment ints.
    QTest::newRow("centred") << Rtf("\\qc X\\par") << int(QTextFormat::BlockAlignment)
                             << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("right") << Rtf("\\qr X\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignRight));
    QTest::newRow("justified") << Rtf("\\qj X\\par") << int(QTextFormat::BlockAlignment)
                               << QVariant(int(Qt::AlignJustify));
    // Here \qc comes after X but before \par, and the paragraph takes the format in force at its
    // mark.
    QTest::newRow("format at the paragraph mark counts")
        << Rtf("X\\qc\\par") << int(QTextFormat::BlockAlignment) << QVariant(int(Qt::AlignHCenter));
    // \pard restores the defaults, so X's paragraph must not inherit the centring of the paragraph
    // before it.
    QTest::newRow("pard resets") << Rtf("\\qc a\\par\\pard X\\par") << int(QTextFormat::BlockAlignment) << QVariant();
    // 720 twips / 15 = 48.0 pixels.
    QTest::newRow("left indent in pixels")
        << Rtf("\\li720 X\\par") << int(QTextFormat::BlockLeftMargin) << QVariant(48.0);
    QTest::newRow("right indent") << Rtf("\\ri1440 X\\par") << int(QTextFormat::BlockRightMargin) << QVariant(96.0);
    // \li720\fi-360 gives a first-line offset of -360 / 15 = -24 pixels, relative to the left
    // indent.
    QTest::newRow("first line") << Rtf("\\li720\\fi-360 X\\par") << int(QTextFormat::TextIndent) << QVariant(-24.0);
    QTest::newRow("first line never left of the page")
        << Rtf("\\fi-720 X\\par") << int(QTextFormat::TextIndent) << QVariant();
    QTest::newRow("space before") << Rtf("\\sb240 X\\par") << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    // 200 / 15 = 13.33 pixels, not exact in binary, which is why paragraphFormat compares doubles
    // within 0.01.
    QTest::newRow("space after") << Rtf("\\sa200 X\\par") << int(QTextFormat::BlockBottomMargin)
                                 << QVariant(200 / 15.0);
    // \sl360 with \slmult1 means 360 / 240 of a single line, stored as a proportional height of
    // 150 percent.
    QTest::newRow("multiple line spacing")
        << Rtf("\\sl360\\slmult1 X\\par") << int(QTextFormat::LineHeight) << QVariant(150.0);
    // A negative \sl means an exact line height; only the height type is checked here.
    QTest::newRow("exact line spacing") << Rtf("\\sl-300\\slmult0 X\\par") << int(QTextFormat::LineHeightType)
                                        << QVariant(int(QTextBlockFormat::FixedHeight));
    QTest::newRow("keep together") << Rtf("\\keep X\\par") << int(QTextFormat::BlockNonBreakableLines)
                                   << QVariant(true);
}

void TestRtfReaderFormat::paragraphFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto pDocument = Load(rtf);
    // BlockOf gives the block containing X, because paragraph properties live on the block, not on
    // the run.
    const QTextBlock block = BlockOf(*pDocument, QStringLiteral("X"));
    QVERIFY(block.isValid());
    const QVariant actual = block.blockFormat().property(property);
    // An absent property, a margin or indent of 0.0, and Qt::AlignLeft all count as not set.
    if (!expected.isValid()) {
        QVERIFY2(!actual.isValid() || actual == QVariant(0.0) || actual == QVariant(int(Qt::AlignLeft)),
                 qPrintable(actual.toString()));
        return;
    }
    // Double values are compared within 0.01 pixels, so derived values such as 200 / 15 pass.
    // Everything else must match exactly.
    if (expected.typeId() == QMetaType::Double)
        QVERIFY2(qAbs(actual.toDouble() - expected.toDouble()) < 0.01, qPrintable(actual.toString()));
    else
        QCOMPARE(actual, expected);
}

void TestRtfReaderFormat::defaultTabStops_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qreal>("distance");
    // When no \deftab is given, the default distance is 720 twips / 15 = 48 pixels.
    QTest::newRow("RichEdit's half inch") << Rtf("a\\tab b\\par") << 48.0;
    // This bare document sets \deftab360, which gives 360 / 15 = 24 pixels.
    QTest::newRow("deftab") << QByteArray("{\\rtf1\\deftab360 a\\tab b}") << 24.0;
}

void TestRtfReaderFormat::defaultTabStops()
{
    QFETCH(QByteArray, rtf);
    QFETCH(qreal, distance);
    const auto pDocument = Load(rtf);
    // The default distance is checked on the document-wide QTextOption, not on any block's own tab
    // list.
    QCOMPARE(pDocument->defaultTextOption().tabStopDistance(), distance);
}

void TestRtfReaderFormat::tabStopsFromTheMargin_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("cursor"); // position in "Links\tRechts" whose x is checked
    QTest::addColumn<int>("twips"); // where it must stand, from the margin
    // "Links" is five characters and the tab is the sixth, so position 6 is the start of "Rechts".
    // Its x must equal the stop, counted from the margin: 1440 / 15 = 96 pixels.
    QTest::newRow("no indent") << Rtf("\\tx1440 Links\\tab Rechts\\par") << 6 << 1440;
    // The stop is measured from the margin, not from \li720: 2160 twips gives 144 pixels.
    QTest::newRow("left indent") << Rtf("\\li720\\tx2160 Links\\tab Rechts\\par") << 6 << 2160;
    // The first line starts at 720 + 360 = 1080 twips, and the stop at 2880 twips gives 192
    // pixels.
    QTest::newRow("first-line indent") << Rtf("\\li720\\fi360\\tx2880 Links\\tab Rechts\\par") << 6 << 2880;
    // The text starts at \li1440 (96 pixels), already past the \tx720 stop at 48 pixels, so the
    // tab goes on to \tx2880 at 192 pixels.
    QTest::newRow("stop left of the line start is skipped")
        << Rtf("\\li1440\\tx720\\tx2880 Links\\tab Rechts\\par") << 6 << 2880;
    // For a right tab, position 12 (the end of "Rechts") must stand at 4320 / 15 = 288 pixels.
    QTest::newRow("right tab with indent") << Rtf("\\li720\\tqr\\tx4320 Links\\tab Rechts\\par") << 12 << 4320;
}

void TestRtfReaderFormat::tabStopsFromTheMargin()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, cursor);
    QFETCH(int, twips);
    const auto pDocument = Load(rtf);
    // A zero document margin makes x positions count from the text margin, and a width of 2000
    // pixels keeps the line from wrapping.
    pDocument->setDocumentMargin(0);
    pDocument->setTextWidth(2000);
    (void)pDocument->documentLayout()->documentSize();
    // The documentSize call just before this forces a layout. Without it the block's QTextLayout
    // would have no lines to read.
    const QTextBlock block = BlockOf(*pDocument, QStringLiteral("Links"));
    QVERIFY(block.isValid());
    const QTextLine line = block.layout()->lineAt(0);
    QVERIFY(line.isValid());
    // Both sides are rounded to whole pixels, e.g. 2160 / 15 = 144.
    QCOMPARE(qRound(line.cursorToX(cursor)), qRound(twips / 15.0));
}

void TestRtfReaderFormat::lastParagraphKeepsNoFormatting()
{
    // RichEdit applies paragraph formatting at \par only; the final paragraph without one keeps the
    // control's default, whatever came before it.
    const auto pDocument = Load(Rtf("\\qc\\li720 zentriert\\par\\qr rechts"));
    // The text after the last \par still forms a second block.
    QCOMPARE(pDocument->blockCount(), 2);
    QCOMPARE(pDocument->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    const QTextBlockFormat last = pDocument->lastBlock().blockFormat();
    QCOMPARE(pDocument->lastBlock().text(), QStringLiteral("rechts"));
    // The \qr before "rechts" has no \par to take effect at, so the last block only must not be
    // right-aligned. Its indent must be 0, not the first paragraph's 48 pixels.
    QVERIFY(last.alignment() != Qt::AlignRight);
    QCOMPARE(last.leftMargin(), 0.0);
}

void TestRtfReaderFormat::hiddenTextIsLeftOut()
{
    // Hidden text appears three ways: in a group ended by its closing brace, under \v switched off
    // by \v0, and as a hex-escaped character while hidden. Only the visible runs and the trailing
    // ! may remain.
    const auto pDocument = Load(Rtf("sicht{\\v verborgen}bar\\v\\'e4\\v0 !\\par"));
    QCOMPARE(pDocument->toPlainText(), QStringLiteral("sichtbar!"));
}

void TestRtfReaderFormat::formatsFollowEachDocumentsTables()
{
    // The same control words in documents whose tables differ, read one after the other as an export
    // reads cards: each run takes the font, colours and link of its own document.
    struct SCard
    {
        // This is the font table entry for \f0, with its name but without the closing semicolon.
        const char* pszFont;
        // These are colour table entries after the leading automatic entry, so the first is \cf1
        // and the second is \highlight2.
        const char* pszColors;
        const char* pszUrl;
        // The expected results: family and style hint follow the font family word, and an invalid
        // QColor in fore or back means the run must carry no brush.
        QString strFamily;
        QFont::StyleHint eHint;
        QColor fore;
        QColor back;
    };
    // The third card's two colour entries are empty, so both brushes must be absent. The fourth
    // card repeats the first after two Arial cards, so anything kept from an earlier Load shows up
    // as a wrong font, colour or link.
    const SCard aCards[] = {
        {"\\froman Times New Roman", "\\red255\\green0\\blue0;\\red0\\green255\\blue0;", "http://a.example/",
         QStringLiteral("Times New Roman"), QFont::Serif, QColor(255, 0, 0), QColor(0, 255, 0)},
        {"\\fswiss Arial", "\\red0\\green0\\blue255;\\red255\\green255\\blue0;", "http://b.example/",
         QStringLiteral("Arial"), QFont::SansSerif, QColor(0, 0, 255), QColor(255, 255, 0)},
        {"\\fswiss Arial", ";;", "http://b.example/", QStringLiteral("Arial"), QFont::SansSerif, QColor(), QColor()},
        {"\\froman Times New Roman", "\\red255\\green0\\blue0;\\red0\\green255\\blue0;", "http://a.example/",
         QStringLiteral("Times New Roman"), QFont::Serif, QColor(255, 0, 0), QColor(0, 255, 0)},
    };
    for (const SCard& card : aCards) {
        // Y is a plain run and X is the result text of a HYPERLINK field. Both are set under
        // \f0\cf1\highlight2 in this card's own tables.
        const QByteArray baRtf = QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0") + card.pszFont + ";}}{\\colortbl ;"
            + card.pszColors + "}\\f0\\cf1\\highlight2 Y{\\field{\\*\\fldinst{HYPERLINK \"" + card.pszUrl
            + "\"}}{\\fldrslt X}}\\par}";
        const auto pDocument = Load(baRtf);
        const QTextCharFormat plain = FormatOf(*pDocument, QStringLiteral("Y"));
        const QTextCharFormat link = FormatOf(*pDocument, QStringLiteral("X"));
        // The field result must take the document's own font and colours, just as the plain run
        // does.
        for (const QTextCharFormat& fmt : {plain, link}) {
            QCOMPARE(fmt.fontFamilies().toStringList(), QStringList {card.strFamily});
            QCOMPARE(fmt.fontStyleHint(), card.eHint);
            // hasProperty is compared with colour validity, so an empty table entry must leave no
            // brush rather than a default one.
            QCOMPARE(fmt.hasProperty(QTextFormat::ForegroundBrush), card.fore.isValid());
            QCOMPARE(fmt.hasProperty(QTextFormat::BackgroundBrush), card.back.isValid());
            if (card.fore.isValid())
                QCOMPARE(fmt.foreground().color(), card.fore);
            if (card.back.isValid())
                QCOMPARE(fmt.background().color(), card.back);
        }
        // Only the field result is a link, and it must point at this card's URL, never at an
        // earlier card's.
        QVERIFY(!plain.isAnchor());
        QCOMPARE(link.anchorHref(), QString::fromLatin1(card.pszUrl));
    }
}

// QTEST_MAIN supplies main, and the .moc include compiles the meta-object code for the Q_OBJECT
// class defined in this source file.
QTEST_MAIN(TestRtfReaderFormat)
#include "tst_rtfreader_format.moc"
