// The RTF reader on large and wide cards: the text alone without a document, rows wider than RichEdit
// allows, and running out of memory.

#include "tests/database/rtf/RtfTestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTextFrame>
#include <QTextTable>

using namespace RtfReaderTest;

namespace {

QByteArray ReadFile(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every .rtf file below a folder, as rows of a table of cases.
void AddFiles(const QString& strFolder)
{
    if (strFolder.isEmpty() || !QDir(strFolder).exists())
        return;
    QDirIterator it(strFolder, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    for (const QString& strPath : std::as_const(paths))
        QTest::newRow(qPrintable(QDir(strFolder).relativeFilePath(strPath))) << ReadFile(strPath);
}

// One row of nCells cells "c0", "c1", ..., with a \cellx for each when bEdges.
QByteArray WideRow(int nCells, bool bEdges)
{
    QByteArray baRow = "\\trowd\\trgaph70";
    for (int i = 0; bEdges && i < nCells; ++i)
        baRow += "\\cellx" + QByteArray::number((i + 1) * 500);
    baRow += "\\pard\\intbl";
    for (int i = 0; i < nCells; ++i)
        baRow += " c" + QByteArray::number(i) + "\\cell";
    return baRow + "\\row\\pard Ende\\par";
}

// The cells nFrom to nTo - 1 of such a row, separated by TAB.
QString Cells(int nFrom, int nTo)
{
    QStringList cells;
    for (int i = nFrom; i < nTo; ++i)
        cells.append(QStringLiteral("c%1").arg(i));
    return cells.join(u'\t');
}

QTextTable* FirstTable(const QTextDocument& document)
{
    for (QTextFrame* pFrame : document.rootFrame()->childFrames()) {
        if (auto* pTable = qobject_cast<QTextTable*>(pFrame))
            return pTable;
    }
    return nullptr;
}

} // namespace

class TestRtfReaderBigCards : public QObject
{
    Q_OBJECT

private slots:
    void textAloneAsInTheDocument_data();
    void textAloneAsInTheDocument();
    void manyParagraphs();
    void wideRow_data();
    void wideRow();
    void longTableOfSpanningCells();
    void oneWideRowAmongManyNarrowOnes();
    void outOfMemory_data();
    void outOfMemory();

    void cleanup() { CRtfReader::FailAfterParagraphsForTest(0); }
};

// ------------------------------------------------------------------------------------------------
// The text alone comes from the parser without a document; it must be the document's text exactly.

void TestRtfReaderBigCards::textAloneAsInTheDocument_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("paragraphs and a last one without mark") << Rtf("a\\par\\par b\\par c");
    QTest::newRow("no paragraph at all") << QByteArray("{\\rtf1 }");
    QTest::newRow("empty paragraphs only") << QByteArray("{\\rtf1 \\par\\par\\par}");
    QTest::newRow("line breaks, tabs, soft hyphens, pictures") << Rtf("a\\line b\\tab c\\-d{\\pict\\pngblip 00}e\\par");
    QTest::newRow("characters that start a block in a document") << Rtf("a\\u8233?b\\u-560?c\\u-559?d\\u8232?e\\par");
    QTest::newRow("CR and LF from hex escapes") << Rtf("a\\'0d\\'0ab\\'0dc\\par");
    QTest::newRow("written list label with a paragraph separator")
        << Rtf("{\\*\\pn\\pnlvlblt\\pnf5{\\pntxtb x\\u8233?y}}\\fi-360\\li720 Punkt\\par Zwei\\par");
    QTest::newRow("drawn list labels") << Rtf(
        "{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}\\fi-360\\li720 F\\'fcnf\\par Sechs\\par\\pard Ende\\par");
    QTest::newRow("word list") << WordList("\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}",
                                           "\\pard\\ls1\\fi-360\\li720 Drei\\par\\pard\\ls1\\fi-360\\li720 Vier\\par");
    QTest::newRow("table first and last") << Rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row");
    QTest::newRow("table between paragraphs, merged cells")
        << Rtf("vor\\par\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000"
               "\\pard\\intbl a\\cell\\cell b\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\pard\\intbl c\\cell d\\cell\\cell\\row"
               "\\pard nach\\par");
    QTest::newRow("nested table, list in a cell") << Rtf(
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl aussen\\cell"
        "\\pard\\intbl\\itap2 i1\\nestcell i2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
        "{\\nonesttables\\par}\\pard\\intbl\\itap1{\\*\\pn\\pnlvlblt\\pnf5{\\pntxtb\\'d8}}unten\\cell\\row"
        "\\pard Ende\\par");
    QTest::newRow("two tables in a row") << Rtf("\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard\\par"
                                                "\\trowd\\cellx1000\\pard\\intbl b\\cell\\row");
    QTest::newRow("cell without row") << QByteArray("{\\rtf1 a\\cell b\\cell}");
    QTest::newRow("row of a thousand cells") << Rtf(WideRow(1000, true));
    QTest::newRow("not RTF") << QByteArray("Zeile 1\r\nZeile 2\rZeile 3\n");
    // Files from outside and the inputs kept for the fuzzer.
    AddFiles(QFINDTESTDATA("../../fuzz/rtf-regressions"));
#ifdef ZETTRA_SHARED_FIXTURES
    AddFiles(QStringLiteral(ZETTRA_SHARED_FIXTURES "/rtf"));
    AddFiles(QStringLiteral(ZETTRA_SHARED_FIXTURES "/reference/reference.cards"));
#endif
}

void TestRtfReaderBigCards::textAloneAsInTheDocument()
{
    QFETCH(QByteArray, rtf);
    const auto pDocument = Load(rtf);
    QCOMPARE(CRtfReader::PlainText(rtf), CRtfReader::PlainText(*pDocument));
}

void TestRtfReaderBigCards::manyParagraphs()
{
    // The card of nothing but paragraph marks, small enough for a test: each mark is a line.
    const int nParagraphs = 200000;
    const QByteArray rtf = "{\\rtf1 x" + QByteArray("\\par").repeated(nParagraphs) + " y}";
    const QString strText = CRtfReader::PlainText(rtf);
    QCOMPARE(strText.size(), nParagraphs + 2);
    QCOMPARE(strText.count(u'\n'), nParagraphs);
    QVERIFY(strText.startsWith(QStringLiteral("x\n\n")));
    QVERIFY(strText.endsWith(QStringLiteral("\n\ny")));
    const auto pDocument = Load(rtf);
    QCOMPARE(pDocument->blockCount(), nParagraphs + 1);
}

// ------------------------------------------------------------------------------------------------
// Rows wider than RichEdit's 63 cells

void TestRtfReaderBigCards::wideRow_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("lastCell");
    QTest::addColumn<QString>("text");
    const QString strEnd = QStringLiteral("\nEnde");
    QTest::newRow("ten cells") << Rtf(WideRow(10, true)) << 10 << Cells(9, 10) << Cells(0, 10) + strEnd;
    QTest::newRow("63 cells") << Rtf(WideRow(63, true)) << 63 << Cells(62, 63) << Cells(0, 63) + strEnd;
    QTest::newRow("64 cells") << Rtf(WideRow(64, true)) << 63 << Cells(62, 64) << Cells(0, 64) + strEnd;
    QTest::newRow("1,000 cells with their edges")
        << Rtf(WideRow(1000, true)) << 63 << Cells(62, 1000) << Cells(0, 1000) + strEnd;
    QTest::newRow("1,000 cells without edges")
        << Rtf(WideRow(1000, false)) << 63 << Cells(62, 1000) << Cells(0, 1000) + strEnd;
    QTest::newRow("extra cell of two paragraphs")
        << Rtf("\\trowd\\pard\\intbl" + QByteArray(" a\\cell").repeated(63)
               + " b\\par c\\cell d\\cell\\row\\pard Ende\\par")
        << 63 << QStringLiteral("a\tb\u2028c\td")
        << QString(QStringLiteral("a\t").repeated(63) + QStringLiteral("b\nc\td\nEnde"));
}

void TestRtfReaderBigCards::wideRow()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, columns);
    QFETCH(QString, lastCell);
    QFETCH(QString, text);
    const auto pDocument = Load(rtf);
    const QTextTable* pTable = FirstTable(*pDocument);
    QVERIFY(pTable);
    QCOMPARE(pTable->rows(), 1);
    QCOMPARE(pTable->columns(), columns);
    // The cells beyond the last column are one paragraph of the last cell, which Qt lays out in one go.
    const QTextTableCell last = pTable->cellAt(0, columns - 1);
    QCOMPARE(last.lastCursorPosition().block(), last.firstCursorPosition().block());
    QTextCursor cursor = last.firstCursorPosition();
    cursor.setPosition(last.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QCOMPARE(cursor.selectedText(), lastCell);
    QCOMPARE(CRtfReader::PlainText(rtf), text);
    QCOMPARE(CRtfReader::PlainText(*pDocument), text);
}

// A long table whose rows span cells of a wider grid: all merges are made in one edit of the document
// (how long that takes is the RTF fuzzer's regression input long-table-of-spanning-cells.rtf); every row
// and every cell's text is there.
void TestRtfReaderBigCards::longTableOfSpanningCells()
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 400; ++i)
        rtf += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\n";
    // A row whose borders go back: its first cell reaches over the others' whole width.
    rtf += "\\trowd\\cellx9991\\cellx2000\\pard\\intbl x\\cell y\\cell\\row\n\\pard\\par}";
    const auto pDocument = Load(rtf);
    const QTextTable* pTable = FirstTable(*pDocument);
    QVERIFY(pTable);
    QCOMPARE(pTable->rows(), 401);
    const QString strText = CRtfReader::PlainText(*pDocument);
    QCOMPARE(strText.count(QLatin1Char('a')), 400);
    QCOMPARE(strText.count(QLatin1Char('b')), 400);
    QVERIFY(strText.contains(QLatin1Char('x')) && strText.contains(QLatin1Char('y')));
    QCOMPARE(CRtfReader::PlainText(rtf), strText);
}

// One row of 40 cells over 2,000 rows of two cells whose edges it does not share: one text table would
// give every row the 41 columns of all edges (82,000 cells, seconds of layout). The narrow rows go into a
// table of their own; every row and every cell's text is still there, in order.
void TestRtfReaderBigCards::oneWideRowAmongManyNarrowOnes()
{
    QByteArray rtf = "{\\rtf1\\ansi \\trowd";
    for (int i = 1; i <= 40; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 250);
    rtf += "\\pard\\intbl" + QByteArray(" h\\cell").repeated(40) + "\\row\n";
    for (int i = 0; i < 2000; ++i)
        rtf += "\\trowd\\cellx1130\\cellx7130\\pard\\intbl a\\cell b\\cell\\row\n";
    rtf += "\\pard Ende\\par}";
    const auto pDocument = Load(rtf);

    int nRows = 0;
    int nCells = 0;
    for (QTextFrame* pFrame : pDocument->rootFrame()->childFrames()) {
        if (const auto* pTable = qobject_cast<QTextTable*>(pFrame)) {
            nRows += pTable->rows();
            nCells += pTable->rows() * pTable->columns();
        }
    }
    QCOMPARE(nRows, 2001);
    QVERIFY2(nCells < 10000, qPrintable(QString::number(nCells)));
    const QString strText = CRtfReader::PlainText(*pDocument);
    QCOMPARE(strText.count(QLatin1Char('h')), 40);
    QCOMPARE(strText.count(QLatin1Char('a')), 2000);
    QCOMPARE(strText.count(QLatin1Char('b')), 2000);
    QVERIFY(strText.indexOf(QLatin1Char('h')) < strText.indexOf(QLatin1Char('a')));
    QVERIFY(strText.endsWith(QStringLiteral("Ende")));
    QCOMPARE(CRtfReader::PlainText(rtf), strText);
}

// ------------------------------------------------------------------------------------------------
// Running out of memory ends the reading, and nothing else

void TestRtfReaderBigCards::outOfMemory_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("paragraphs") << Rtf(QByteArray("Zeile\\par ").repeated(3000));
    QTest::newRow("table rows") << Rtf(
        QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row").repeated(2000));
    QTest::newRow("not RTF") << QByteArray("Zeile\r\n").repeated(3000);
}

void TestRtfReaderBigCards::outOfMemory()
{
    QFETCH(QByteArray, rtf);
    const QString strComplete = CRtfReader::PlainText(rtf);
    QVERIFY(strComplete.size() > 3000);

    CRtfReader::FailAfterParagraphsForTest(1000);
    QTextDocument document;
    document.setPlainText(QStringLiteral("vorher"));
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, CRtfReader::Read(rtf, &document));
    // Nothing half read stays, and the document is as usable as before.
    QVERIFY(document.isEmpty());
    QVERIFY(!document.isModified());
    QVERIFY(document.isUndoRedoEnabled());
    bool bComplete = true;
    QCOMPARE(CRtfReader::PlainText(rtf, &bComplete), QString());
    QVERIFY(!bComplete);
    QCOMPARE(CRtfReader::Html(rtf, &bComplete), QString());
    QVERIFY(!bComplete);

    CRtfReader::FailAfterParagraphsForTest(0);
    CRtfReader::Read(rtf, &document);
    QCOMPARE(CRtfReader::PlainText(document), strComplete);
    QCOMPARE(CRtfReader::PlainText(rtf, &bComplete), strComplete);
    QVERIFY(bComplete);
}

QTEST_MAIN(TestRtfReaderBigCards)
#include "tst_rtfreader_bigcards.moc"
