// Lists of RichEdit and Word, their labels, and tables, nested ones included.

#include "tests/database/rtf/RtfTestUtil.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

using namespace Qt::StringLiterals;
using namespace RtfReaderTest;

namespace {

// Only the root frame's direct children are searched, so a table nested in a cell is not listed.
// nestedTable reaches that one through the outer table's child frames.
QList<QTextTable*> Tables(const QTextDocument& document)
{
    QList<QTextTable*> tables;
    for (QTextFrame* pFrame : document.rootFrame()->childFrames()) {
        if (auto* pTable = qobject_cast<QTextTable*>(pFrame))
            tables.append(pTable);
    }
    return tables;
}

// The label a block shows, whether Qt's list draws it or the reader wrote it as text.
QString ShownLabel(const QTextBlock& block)
{
    // A block in a QTextList shows the label Qt draws. The three bullet styles map to a fixed
    // character so rows can compare them as text; other styles use itemText, e.g. "2." for the
    // second item of a decimal list with suffix ".".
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
    // Otherwise WrittenLabel gives the label text the reader put at the start of the block, which
    // ends in the separating tab. The tab is chopped so both kinds of label compare alike.
    QString strLabel = WrittenLabel(block);
    if (strLabel.endsWith(u'\t'))
        strLabel.chop(1);
    return strLabel;
}

QString CellText(const QTextTableCell& cell)
{
    // The cursor spans from the cell's first position to its last, so selectedText returns the
    // cell's whole text, with QChar::ParagraphSeparator between its paragraphs.
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

} // namespace

// Lists are checked through the QTextList a block joins, that list's format and the label shown.
// Tables are checked through the QTextTable frames, their cells and the plain text
// CRtfReader::PlainText makes of them.
class TestRtfReaderListsAndTables : public QObject
{
    Q_OBJECT

private slots:
    void richEditNumbering_data();
    void richEditNumbering();
    void numberingContinuesOnlyOverConsecutiveParagraphs();
    void wordListTable();
    void numberingStartsAgain_data();
    void numberingStartsAgain();
    void listLabels_data();
    void listLabels();
    void listLabelPlacement_data();
    void listLabelPlacement();
    void listLabelFormat_data();
    void listLabelFormat();
    void listLabelEmphasis_data();
    void listLabelEmphasis();
    void listItemHtml_data();
    void listItemHtml();

    void tableStructure();
    void tableRowsWithDifferentCells();
    void tableMergedCells();
    void nestedTable();
    void tableAtDocumentStartAddsNoLine();
};

// ------------------------------------------------------------------------------------------------
// Lists

void TestRtfReaderListsAndTables::richEditNumbering_data()
{
    // Each row gives the \pn control words of a list paragraph, the QTextListFormat style
    // expected, and the text around the number.
    QTest::addColumn<QByteArray>("pn");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");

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

void TestRtfReaderListsAndTables::richEditNumbering()
{
    QFETCH(QByteArray, pn);
    QFETCH(int, style);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);

    // The pn bytes sit in a {\*\pn} group between the written label group {\pntext 1.\tab} and the
    // text. "Zwei" carries only a \pntext, so it joins the list by inheriting paragraph
    // properties, while \pard keeps "Vorher" and "Danach" outside.
    const auto pDocument = Load(Rtf("Vorher\\par\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn" + pn
                                    + "}\\fi-360\\li720 Eins\\par{\\pntext\\f0 2.\\tab}Zwei\\par\\pard Danach\\par"));
    const QTextBlock first = BlockOf(*pDocument, QStringLiteral("Eins"));
    const QTextBlock second = BlockOf(*pDocument, QStringLiteral("Zwei"));
    QTextList* pList = first.textList();
    QVERIFY(pList);
    QCOMPARE(second.textList(), pList);
    // Exactly two items: the list begins at "Eins" and ends at the \pard before "Danach".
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
    // The \pntext labels must not appear in the plain text.
    QCOMPARE(CRtfReader::PlainText(*pDocument), QStringLiteral("Vorher\nEins\nZwei\nDanach"));
}

void TestRtfReaderListsAndTables::numberingContinuesOnlyOverConsecutiveParagraphs()
{
    // The same \pn group is used for both runs of numbering, so only the \pard Pause paragraph
    // between them separates them.
    const QByteArray baPn("{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 ");
    const auto pDocument =
        Load(Rtf("\\pard" + baPn + "A\\par B\\par\\pard Pause\\par\\pard" + baPn + "C\\par\\pard\\pnlvlblt X\\par"));
    QTextList* pFirst = BlockOf(*pDocument, QStringLiteral("A")).textList();
    QTextList* pSecond = BlockOf(*pDocument, QStringLiteral("C")).textList();
    QVERIFY(pFirst && pSecond);
    // B follows A without \pard, so it keeps A's numbering and joins A's list.
    QCOMPARE(BlockOf(*pDocument, QStringLiteral("B")).textList(), pFirst);
    // After the pause, C gets a list of its own whose first item has index 0, so numbering
    // restarts.
    QVERIFY(pFirst != pSecond);
    QCOMPARE(pSecond->itemNumber(BlockOf(*pDocument, QStringLiteral("C"))), 0);
}

void TestRtfReaderListsAndTables::wordListTable()
{
    // One list definition with listid 7 and two levels, a numbered one at \li720 and a bullet one
    // at \li1440, is mapped to \ls1 by the override table. \ls9 has no override at all.
    const QByteArray baTables(
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}"
        "{\\levelnumbers;}\\f2\\fi-360\\li1440}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}");
    // "Eins" and "Zwei" use level 0 of \ls1 and "Unterpunkt" uses level 1 through \ilvl1.
    // "Zwischentext" has no \ls.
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
    // "Unterpunkt" is in another list, so "Zwei" is item 2 of the numbered list, not item 3.
    QCOMPARE(pNumbered->itemText(BlockOf(*pDocument, QStringLiteral("Zwei"))), QStringLiteral("2."));

    QTextList* pBullets = BlockOf(*pDocument, QStringLiteral("Unterpunkt")).textList();
    // Level 1 of the same \ls becomes a separate QTextList with a bullet style.
    QVERIFY(pBullets && pBullets != pNumbered);
    QCOMPARE(pBullets->format().style(), QTextListFormat::ListDisc);
    QVERIFY(!BlockOf(*pDocument, QStringLiteral("Zwischentext")).textList());
    QVERIFY(!BlockOf(*pDocument, QStringLiteral("Ohne Tabelle")).textList());
}

void TestRtfReaderListsAndTables::numberingStartsAgain_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("labels"); // per paragraph, as in listLabels

    // A list paragraph as RichEdit writes it: the label it showed, the numbering when it changes, the text.
    const auto item = [](const char* pszShown, const QByteArray& baPara, const char* pszText) -> QByteArray {
        // A null pszShown leaves out the {\pntext} group, as for paragraphs whose label is not
        // written. An empty baPara makes the paragraph inherit the previous one's properties.
        QByteArray baItem;
        if (pszShown)
            baItem += QByteArray("{\\pntext\\f0 ") + pszShown + "\\tab}";
        // The CR LF between paragraphs is only a line break in the RTF source and adds no text.
        return baItem + baPara + pszText + "\\par\r\n";
    };
    const QByteArray baDecimal("{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}");
    // The three paragraph settings share the decimal \pn group. baOtherIndent differs from baFirst
    // only in \fi, and baOtherSpacing only in \sa.
    const QByteArray baFirst("\\pard" + baDecimal + "\\fi-360\\li720\\sa200 ");
    const QByteArray baOtherIndent("\\pard" + baDecimal + "\\fi-284\\li720\\sa200 ");
    const QByteArray baOtherSpacing("\\pard" + baDecimal + "\\fi-360\\li720\\sa0 ");

    // C starts a fresh \pard with a different hanging indent, and its written label "1." restarts
    // the count, so a new list begins.
    QTest::newRow("second list, own start and other indent")
        << Rtf(item("1.", baFirst, "A") + item("2.", "", "B") + item("1.", baOtherIndent, "C") + item("2.", "", "D"))
        << QStringList {u"1."_s, u"2."_s, u"1."_s, u"2."_s};
    // Without written labels, the changed \fi alone must start a new list.
    QTest::newRow("second list, own start and other indent, no label text")
        << Rtf(item(nullptr, baFirst, "A") + item(nullptr, "", "B") + item(nullptr, baOtherIndent, "C"))
        << QStringList {u"1."_s, u"2."_s, u"1."_s};
    // The indent is the same and only the spacing differs, but the written label "1." shows a
    // restart, and the label decides.
    QTest::newRow("second list, own start and the same indent")
        << Rtf(item("1.", baFirst, "A") + item("2.", "", "B") + item("1.", baOtherSpacing, "C"))
        << QStringList {u"1."_s, u"2."_s, u"1."_s};
    const QByteArray baFrom5("\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}");
    // Each list starts at 5, so C shows 5 again rather than 7.
    QTest::newRow("second list from 5") << Rtf(item("5.", baFrom5 + "\\fi-360\\li720 ", "A") + item("6.", "", "B")
                                               + item("5.", baFrom5 + "\\fi-200\\li720 ", "C"))
                                        << QStringList {u"5."_s, u"6."_s, u"5."_s};
    const QByteArray baLetters("\\pard{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart1{\\pntxta)}}");
    QTest::newRow("second list of letters") << Rtf(item("a)", baLetters + "\\fi-360\\li720 ", "A") + item("b)", "", "B")
                                                   + item("a)", baLetters + "\\fi-300\\li720 ", "C"))
                                            << QStringList {u"a)"_s, u"b)"_s, u"a)"_s};

    // The same list goes on where a paragraph only changes its spacing or, by the label shown, its indent.
    QTest::newRow("same list, other spacing")
        << Rtf(item("1.", baFirst, "A") + item("2.", "", "B") + item("3.", baOtherSpacing, "C"))
        << QStringList {u"1."_s, u"2."_s, u"3."_s};
    // Without written labels, a change of \sa alone continues the list, so C is 3.
    QTest::newRow("same list, other spacing, no label text")
        << Rtf(item(nullptr, baFirst, "A") + item(nullptr, "", "B") + item(nullptr, baOtherSpacing, "C"))
        << QStringList {u"1."_s, u"2."_s, u"3."_s};
    // The changed \fi on its own would start a new list, but the written label "3." shows the
    // numbering goes on.
    QTest::newRow("same list, other indent by the label shown")
        << Rtf(item("1.", baFirst, "A") + item("2.", "", "B") + item("3.", baOtherIndent, "C"))
        << QStringList {u"1."_s, u"2."_s, u"3."_s};
    // B brings no \pn group, only a new \fi, and so stays item 2 of A's list.
    QTest::newRow("indent changed without numbering of its own")
        << Rtf(item(nullptr, baFirst, "A") + item(nullptr, "\\fi-284 ", "B")) << QStringList {u"1."_s, u"2."_s};

    // Word restarts a list with an override of its own.
    QTest::newRow("word list restarted by another override")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel"
                      "\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
                      "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
                      "{\\listoverride\\listid7\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat1}"
                      "\\ls2}}\\pard\\ls1\\fi-360\\li720 A\\par B\\par\\pard\\ls2\\fi-360\\li720 C\\par}")
        << QStringList {u"1."_s, u"2."_s, u"1."_s};
}

void TestRtfReaderListsAndTables::numberingStartsAgain()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, labels);

    const auto pDocument = Load(rtf);
    QStringList shown;
    // Empty blocks are skipped, so the list holds one label per paragraph with text.
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty())
            shown.append(ShownLabel(block));
    }
    QCOMPARE(shown, labels);
}

void TestRtfReaderListsAndTables::listLabels_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // Per paragraph of the document: the label it shows, and who draws it: q a QTextList, t the reader's
    // label text, - nobody.
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("drawnBy");

    // pn wraps a \pn group into a new paragraph with a hanging indent of 360 twips under \li720.
    const auto pn = [](const QByteArray& baPn) -> QByteArray {
        return "\\pard{\\*\\pn" + baPn + "}\\fi-360\\li720 ";
    };
    // Numbering that starts at 5 must be written by the reader as label text ('t') instead of
    // being drawn by a QTextList.
    QTest::newRow("arabic from 5") << Rtf(pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "A\\par B\\par C\\par")
                                   << QStringList {u"5."_s, u"6."_s, u"7."_s} << u"ttt"_s;
    // A start of 0 is kept as 0, not raised to 1.
    QTest::newRow("arabic from 0") << Rtf(pn("\\pnlvlbody\\pndec\\pnstart0{\\pntxta.}") + "A\\par B\\par")
                                   << QStringList {u"0."_s, u"1."_s} << u"tt"_s;
    // Start 3 in lower letters gives c and d, with the \pntxtb text before the number and the
    // \pntxta text after it.
    QTest::newRow("letters from 3 in parentheses")
        << Rtf(pn("\\pnlvlbody\\pnlcltr\\pnstart3{\\pntxtb(}{\\pntxta)}") + "A\\par B\\par")
        << QStringList {u"(c)"_s, u"(d)"_s} << u"tt"_s;
    QTest::newRow("upper letters from 3") << Rtf(pn("\\pnlvlbody\\pnucltr\\pnstart3{\\pntxta.}") + "A\\par B\\par")
                                          << QStringList {u"C."_s, u"D."_s} << u"tt"_s;
    QTest::newRow("upper roman from 3") << Rtf(pn("\\pnlvlbody\\pnucrm\\pnstart3{\\pntxta.}") + "A\\par B\\par")
                                        << QStringList {u"III."_s, u"IV."_s} << u"tt"_s;
    QTest::newRow("lower roman from 8") << Rtf(pn("\\pnlvlbody\\pnlcrm\\pnstart8{\\pntxta)}") + "A\\par B\\par")
                                        << QStringList {u"viii)"_s, u"ix)"_s} << u"tt"_s;
    // Longer texts around the number are kept, including the blank at the end of "Nr. ".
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
    // Some bullets map to Qt's own list styles and are drawn by a QTextList ('q'); the bullets in
    // the rows above must be written as text instead.
    QTest::newRow("symbol bullet stays Qt's disc") << Rtf(pn("\\pnlvlblt\\pnf2{\\pntxtb\\'b7}") + "A\\par B\\par")
                                                   << QStringList {u"\u2022"_s, u"\u2022"_s} << u"qq"_s;
    QTest::newRow("wingdings square stays Qt's square")
        << Rtf(pn("\\pnlvlblt\\pnf5{\\pntxtb\\'a7}") + "A\\par") << QStringList {u"\u25AA"_s} << u"q"_s;
    // Letters from 1 in parentheses fit a QTextListFormat prefix and suffix, so Qt draws them.
    QTest::newRow("numbers from 1 stay Qt's list")
        << Rtf(pn("\\pnlvlbody\\pnlcltr\\pnstart1{\\pntxtb(}{\\pntxta)}") + "A\\par B\\par")
        << QStringList {u"(a)"_s, u"(b)"_s} << u"qq"_s;
    // The Pause paragraph has no label ('-'), and the second list repeats \pnstart5, so it starts
    // again at 5.
    QTest::newRow("the same list after a pause starts again")
        << Rtf(pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "A\\par B\\par\\pard Pause\\par"
               + pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "C\\par")
        << QStringList {u"5."_s, u"6."_s, u""_s, u"5."_s} << u"tt-t"_s;
    // Three lists follow one another, each with its own \pn group. The letters count c and d from
    // their own start, and the decimal list after them restarts at 5, not 7.
    QTest::newRow("another list right after one counts on its own")
        << Rtf(pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "A\\par B\\par"
               + pn("\\pnlvlbody\\pnlcltr\\pnstart3{\\pntxta.}") + "C\\par D\\par"
               + pn("\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}") + "E\\par")
        << QStringList {u"5."_s, u"6."_s, u"c."_s, u"d."_s, u"5."_s} << u"ttttt"_s;
    // Paragraphs inside a table cell still number, so B continues A's count at 5. "Danach" after
    // the table is plain, and the empty blocks around the table are skipped by listLabels.
    QTest::newRow("numbers inside a table")
        << Rtf("\\trowd\\cellx3000\\pard\\intbl{\\*\\pn\\pnlvlbody\\pndec\\pnstart4{\\pntxta.}}\\fi-360\\li720 A\\par "
               "B\\cell\\row\\pard Danach\\par")
        << QStringList {u"4."_s, u"5."_s, u""_s} << u"tt-"_s;

    // One body serves several level definitions: A and B share \ls1, with an unnumbered paragraph
    // between them.
    const QByteArray baWordBody("\\pard\\ls1\\fi-360\\li720 A\\par\\pard Pause\\par\\pard\\ls1\\fi-360\\li720 B\\par");
    // With \ls1 the count goes on past Pause: A is 5 and B is 6.
    QTest::newRow("word list from 5 numbers on over a pause")
        << WordList("\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}", baWordBody)
        << QStringList {u"5."_s, u""_s, u"6."_s} << u"t-t"_s;
    QTest::newRow("word letters from 3") << WordList("\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}", baWordBody)
                                         << QStringList {u"c)"_s, u""_s, u"d)"_s} << u"t-t"_s;
    // The text before the number in \leveltext is kept, and numbering from 3 gives "iii" and "iv".
    QTest::newRow("word roman from 3 with text before")
        << WordList("\\levelnfc2\\levelstartat3{\\leveltext\\'06Teil \\'00;}", baWordBody)
        << QStringList {u"Teil iii"_s, u""_s, u"Teil iv"_s} << u"t-t"_s;
    QTest::newRow("word bullet from wingdings") << WordList("\\levelnfc23{\\leveltext\\'01\\u-3880 ?;}\\f5", baWordBody)
                                                << QStringList {u"\u27A2"_s, u""_s, u"\u27A2"_s} << u"t-t"_s;
    // A level bullet whose font gives Qt's disc is drawn by a QTextList, unlike the one in the row
    // above.
    QTest::newRow("word bullet from symbol stays Qt's disc")
        << WordList("\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f2", baWordBody)
        << QStringList {u"\u2022"_s, u""_s, u"\u2022"_s} << u"q-q"_s;
}

void TestRtfReaderListsAndTables::listLabels()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, labels);
    QFETCH(QString, drawnBy);
    // drawnBy needs one letter per expected label; a badly built row fails here before anything is
    // parsed.
    QCOMPARE(drawnBy.size(), labels.size());

    const auto pDocument = Load(rtf);
    QStringList shown;
    QString strDrawnBy;
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue; // the paragraphs Qt keeps around tables
        const QString strWritten = WrittenLabel(block);
        // A block must not both be in a QTextList and carry written label text, or its label would
        // show twice.
        QVERIFY2(!(block.textList() && !strWritten.isEmpty()), "a label drawn twice");
        // Records who draws each label: q for a QTextList, t for a written label, - for none.
        strDrawnBy += block.textList() ? u'q' : strWritten.isEmpty() ? u'-' : u't';
        shown.append(ShownLabel(block));
        if (!strWritten.isEmpty()) {
            // The label is the start of the paragraph's text, a tab away from the text proper.
            QVERIFY(strWritten.endsWith(u'\t'));
            QVERIFY(block.text().startsWith(strWritten));
            // At least one character of text must follow the label.
            QVERIFY(block.text().size() > strWritten.size());
        }
    }
    QCOMPARE(shown, labels);
    QCOMPARE(strDrawnBy, drawnBy);
    // Written labels end in a tab and PlainText must drop them, so no tab may remain.
    QVERIFY(!CRtfReader::PlainText(*pDocument).contains(u'\t'));
}

void TestRtfReaderListsAndTables::listLabelPlacement_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("labelTwips");
    QTest::addColumn<int>("textTwips");

    // Starting at 5 makes the reader write the label as text, which listLabelPlacement requires in
    // order to measure it.
    const QByteArray baFrom5("{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}");
    // The label stands at 720 - 360 = 360 twips (24 pixels) and the text at \li720 (48 pixels).
    QTest::newRow("hanging indent") << Rtf(baFrom5 + "\\fi-360\\li720 Text\\par") << 360 << 720;
    // The label stands at 1440 - 1080 = 360 twips and the text at 1440 twips (96 pixels).
    QTest::newRow("wide hanging indent") << Rtf("{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'96}}\\fi-1080\\li1440 Text\\par")
                                         << 360 << 1440;
    // 360 - 720 would put the label at -360 twips, so it is clamped to the margin at 0. The text
    // stays at 360 twips.
    QTest::newRow("hanging indent beyond the page edge") << Rtf(baFrom5 + "\\fi-720\\li360 Text\\par") << 0 << 360;
    // Without \fi the label stands at \li720, and \pnindent600 puts the text 600 twips further on,
    // at 1320 twips (88 pixels).
    QTest::newRow("no hanging indent, pnindent")
        << Rtf("{\\*\\pn\\pnlvlbody\\pndec\\pnstart5\\pnindent600{\\pntxta.}}\\li720 Text\\par") << 720 << 1320;
    // A tab stop of the paragraph at 2880 must not pull the text away from \li720.
    QTest::newRow("tab stops of the paragraph") << Rtf(baFrom5 + "\\tx2880\\fi-360\\li720 Text\\par") << 360 << 720;
}

void TestRtfReaderListsAndTables::listLabelPlacement()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, labelTwips);
    QFETCH(int, textTwips);

    const auto pDocument = Load(rtf);
    // As in the format tests: a zero margin, no wrapping, and a forced layout before the block's
    // lines are read.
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
    // cursorToX at the label's length is the x of the first text character, e.g. 720 / 15 = 48.0.
    QCOMPARE(line.cursorToX(int(strLabel.size())), textTwips / 15.0);
}

void TestRtfReaderListsAndTables::listLabelFormat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<bool>("bold");

    // The label takes the bullet's \pnf1 face, Courier New in the expected data, and the weight of
    // the paragraph's text.
    QTest::newRow("face of the bullet, paragraph bold")
        << Rtf("{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb o}}\\fi-360\\li720\\b Text\\par") << QStringList {u"Courier New"_s}
        << true;
    // Bold set only before \par must not make the label bold.
    QTest::newRow("face of the bullet, only the paragraph mark bold")
        << Rtf("{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb o}}\\fi-360\\li720 Text\\b\\par") << QStringList {u"Courier New"_s}
        << false;
    // With no \pnf, the label takes the face of the text, \f1.
    QTest::newRow("numbers without a face of their own")
        << Rtf("{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}\\fi-360\\li720\\f1 Text\\par")
        << QStringList {u"Courier New"_s} << false;
    // The paragraph ends inside the field result. The label must still be plain, in face \f0, and
    // not part of the link.
    QTest::newRow("paragraph ending inside a link")
        << Rtf("{\\*\\pn\\pnlvlbody\\pndec\\pnf0\\pnstart5{\\pntxta.}}\\fi-360\\li720 "
               "{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt{\\ul\\cf2 Text\\par}}}")
        << QStringList {u"Arial"_s} << false;
}

void TestRtfReaderListsAndTables::listLabelFormat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, families);
    QFETCH(bool, bold);

    const auto pDocument = Load(rtf);
    const QTextBlock block = BlockOf(*pDocument, QStringLiteral("Text"));
    QVERIFY(block.isValid());
    // The label is the block's first fragment and is marked with CRtfReader::ListLabelProperty.
    const QTextFragment label = block.begin().fragment();
    QVERIFY(label.charFormat().hasProperty(CRtfReader::ListLabelProperty));
    QCOMPARE(label.charFormat().fontFamilies().toStringList(), families);
    QCOMPARE(label.charFormat().fontWeight() >= QFont::Bold, bold);
    QVERIFY(!label.charFormat().isAnchor());
    QVERIFY(label.charFormat().anchorHref().isEmpty());
    // The text after the label keeps its own format.
    QTextCursor cursor(block);
    // QTextCursor::charFormat gives the format of the character before the cursor, so one position
    // past the label's length reads the first text character.
    cursor.setPosition(block.position() + int(label.length()) + 1);
    QVERIFY(!cursor.charFormat().hasProperty(CRtfReader::ListLabelProperty));
}

void TestRtfReaderListsAndTables::listLabelEmphasis_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("drawnByQt"); // a QTextList draws the label, or the reader wrote it
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // baNumbers and baBullets give labels Qt draws, while baFrom5 and baDash give written ones, so
    // each emphasis rule is checked for both kinds.
    const QByteArray baNumbers("\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 ");
    const QByteArray baBullets("\\pard{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'b7}}\\fi-360\\li720 ");
    const QByteArray baFrom5("\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}\\fi-360\\li720 ");
    const QByteArray baDash("\\pard{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'96}}\\fi-360\\li720 ");

    // A paragraph that ends in a bold word leaves its mark bold; the label is not.
    QTest::newRow("number, only the paragraph mark bold")
        << Rtf(baNumbers + "Text \\b fett\\par") << true << false << false;
    QTest::newRow("bullet, only the paragraph mark bold") << Rtf(baBullets + "Text\\b\\par") << true << false << false;
    QTest::newRow("written number, only the paragraph mark bold")
        << Rtf(baFrom5 + "Text \\b fett\\par") << false << false << false;
    QTest::newRow("written bullet, only the paragraph mark italic")
        << Rtf(baDash + "Text\\i\\par") << false << false << false;
    QTest::newRow("number, only the paragraph mark italic")
        << Rtf(baNumbers + "Text\\i\\par") << true << false << false;
    // The label of a paragraph that is bold or italic throughout is so too.
    QTest::newRow("number, paragraph bold") << Rtf(baNumbers + "\\b Text\\par") << true << true << false;
    QTest::newRow("bullet, paragraph italic") << Rtf(baBullets + "\\i Text\\par") << true << false << true;
    QTest::newRow("written number, paragraph bold") << Rtf(baFrom5 + "\\b Text\\par") << false << true << false;
    // Bold applies at the paragraph's start but not at its mark, and the label follows the start.
    QTest::newRow("number, bold start, plain mark")
        << Rtf(baNumbers + "\\b Text\\b0  normal\\par") << true << true << false;
    // Colour, lines and raised text of the mark are never the label's.
    QTest::newRow("number, mark coloured, underlined, raised")
        << Rtf(baNumbers + "Text\\cf1\\ul\\super\\highlight3\\par") << true << false << false;
    QTest::newRow("written number, mark coloured, underlined, raised")
        << Rtf(baFrom5 + "Text\\cf1\\ul\\super\\highlight3\\par") << false << false << false;
}

void TestRtfReaderListsAndTables::listLabelEmphasis()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, drawnByQt);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    const auto pDocument = Load(rtf);
    const QTextBlock block = BlockOf(*pDocument, QStringLiteral("Text"));
    QVERIFY(block.isValid());
    QCOMPARE(block.textList() != nullptr, drawnByQt);
    // Qt draws its labels in the block's character format.
    const QTextCharFormat fmt = drawnByQt ? block.charFormat() : block.begin().fragment().charFormat();
    // A written label must be the block's first fragment and carry the label marker.
    QVERIFY(drawnByQt || fmt.hasProperty(CRtfReader::ListLabelProperty));
    QCOMPARE(fmt.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(fmt.fontItalic(), italic);
    // None of the mark's colour, highlight, underline or raise may appear in the label's format.
    QVERIFY(!fmt.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!fmt.hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(fmt.underlineStyle(), QTextCharFormat::NoUnderline);
    QCOMPARE(fmt.verticalAlignment(), QTextCharFormat::AlignNormal);
}

void TestRtfReaderListsAndTables::listItemHtml_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected"); // of the run "Text"; invalid: not set or the neutral value

    // Each row sets formatting at the paragraph mark or on a later word, then checks the run
    // "Text" in the HTML read back.
    const QByteArray baNumbers("\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 ");
    const QByteArray baBullets("\\pard{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'b7}}\\fi-360\\li720 ");
    const int nWeight = QTextFormat::FontWeight;

    // What the paragraph mark has, the plain run before it has not.
    QTest::newRow("mark bold") << Rtf(baNumbers + "Text \\b fett\\par") << nWeight << QVariant();
    QTest::newRow("bullet, mark bold") << Rtf(baBullets + "Text\\b\\par") << nWeight << QVariant();
    // The first paragraph ends bold and the second starts with \b0; "Text" must still be normal.
    QTest::newRow("paragraph bold but the start")
        << Rtf(baNumbers + "Text \\b fett\\par\\b0 Zwei\\par") << nWeight << QVariant();
    QTest::newRow("mark italic") << Rtf(baNumbers + "Text\\i\\par") << int(QTextFormat::FontItalic) << QVariant();
    QTest::newRow("mark underlined") << Rtf(baNumbers + "Text\\ul\\par") << int(QTextFormat::TextUnderlineStyle)
                                     << QVariant();
    QTest::newRow("mark struck") << Rtf(baNumbers + "Text\\strike\\par") << int(QTextFormat::FontStrikeOut)
                                 << QVariant();
    QTest::newRow("mark coloured") << Rtf(baNumbers + "Text\\cf1\\par") << int(QTextFormat::ForegroundBrush)
                                   << QVariant();
    QTest::newRow("mark highlighted") << Rtf(baNumbers + "Text\\highlight3\\par") << int(QTextFormat::BackgroundBrush)
                                      << QVariant();
    QTest::newRow("mark raised") << Rtf(baNumbers + "Text\\super\\par") << int(QTextFormat::TextVerticalAlignment)
                                 << QVariant();
    QTest::newRow("mark in capitals") << Rtf(baNumbers + "Text\\caps\\par") << int(QTextFormat::FontCapitalization)
                                      << QVariant();
    // A run's own formatting stays.
    QTest::newRow("bold run") << Rtf(baNumbers + "\\b Text\\b0  normal\\par") << nWeight << QVariant(int(QFont::Bold));
    QTest::newRow("red run") << Rtf(baNumbers + "\\cf1 Text\\cf0  normal\\par") << int(QTextFormat::ForegroundBrush)
                             << QVariant(QBrush(QColor(255, 0, 0)));
}

void TestRtfReaderListsAndTables::listItemHtml()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    // The HTML of the command line and of the clipboard, read as any HTML reader does: the runs of a list
    // item inherit the style of its <li>.
    QTextDocument html;
    // CRtfReader::Html converts the RTF, and QTextDocument::setHtml parses the result back.
    html.setHtml(CRtfReader::Html(rtf));
    // The item must come back as a list item, or the inheritance from its <li> would go untested.
    QVERIFY(BlockOf(html, QStringLiteral("Text")).textList());
    const QVariant actual = FormatOf(html, QStringLiteral("Text")).property(property);
    if (!expected.isValid()) {
        QVERIFY2(!actual.isValid() || actual == QVariant(false) || actual == QVariant(int(QFont::Normal))
                     || actual == QVariant(0),
                 qPrintable(actual.toString()));
        return;
    }
    QCOMPARE(actual, expected);
}

// ------------------------------------------------------------------------------------------------
// Tables

void TestRtfReaderListsAndTables::tableStructure()
{
    // Both rows share one definition: top border 10 and bottom border 30 twips on the first cell,
    // shading 3 on the second, vertical centring on the third, a cell gap of 108 and a left edge
    // at -108.
    const QByteArray baRow("\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw30"
                           "\\cellx2000\\clcbpat3\\cellx4000\\clvertalc\\cellx6000\\pard\\intbl ");
    // The hex escapes in the second row must decode to the characters in the expected cell texts.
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
    // The \b0 ends the bold inside the first cell, so only "Name" is bold.
    QCOMPARE(FormatOf(*pDocument, QStringLiteral("Name")).fontWeight(), int(QFont::Bold));

    // The table reaches into the margin by the cell gap, so that cell text lines up with the paragraphs.
    QCOMPARE(pTable->format().leftMargin(), -108 / 15.0);
    // Widths come from \cellx (the first cell starts at \trleft), in pixels.
    const QList<QTextLength> widths = pTable->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    // Column 1 runs from \trleft-108 to \cellx2000: 2108 twips, or 140.53 pixels.
    QCOMPARE(widths.at(0).rawValue(), 2108 / 15.0);
    // Column 2 runs from 2000 to 4000: 2000 twips, or 133.33 pixels.
    QCOMPARE(widths.at(1).rawValue(), 2000 / 15.0);

    const QTextTableCellFormat first = pTable->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(first.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    // \brdrw30 is 30 / 15 = 2.0 pixels.
    QCOMPARE(first.bottomBorder(), 2.0);
    // Sides without a border word get no border style.
    QCOMPARE(first.leftBorderStyle(), QTextFrameFormat::BorderStyle_None);
    QCOMPARE(pTable->cellAt(0, 1).format().background().color(), QColor(255, 255, 0));
    QCOMPARE(pTable->cellAt(0, 2).format().verticalAlignment(), QTextCharFormat::AlignMiddle);

    // The plain text joins cells with tabs and rows with newlines.
    QCOMPARE(CRtfReader::PlainText(*pDocument),
             QStringLiteral("Vor der Tabelle\nName\tOrt\tBetrag\nMüller\tKöln\t12,50 €\nNach der Tabelle"));
}

void TestRtfReaderListsAndTables::tableRowsWithDifferentCells()
{
    // A row of two cells above a row of three: the grid has the edges of both, the wide cell spans.
    const auto pDocument =
        Load(Rtf("\\trowd\\cellx2000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row"
                 "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl c\\cell d\\cell e\\cell\\row\\pard\\par"));
    // value(0) gives null when no table was found, and the QVERIFY then fails.
    QTextTable* pTable = Tables(*pDocument).value(0);
    QVERIFY(pTable);
    // The edges 2000, 4000 and 6000 from both rows make three grid columns.
    QCOMPARE(pTable->columns(), 3);
    const QTextTableCell wide = pTable->cellAt(0, 1);
    // The first row's cell from 2000 to 6000 covers two grid columns.
    QCOMPARE(wide.columnSpan(), 2);
    QCOMPARE(CellText(wide), QStringLiteral("b"));
    // The trailing newline comes from the empty paragraph after \row.
    QCOMPARE(CRtfReader::PlainText(*pDocument), QStringLiteral("a\tb\nc\td\te\n"));
}

void TestRtfReaderListsAndTables::tableMergedCells()
{
    const auto pDocument = Load(Rtf("\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000"
                                    "\\pard\\intbl a\\cell\\cell b\\cell\\row"
                                    "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000"
                                    "\\pard\\intbl c\\cell d\\cell\\cell\\row\\pard\\par"));
    QTextTable* pTable = Tables(*pDocument).value(0);
    QVERIFY(pTable);
    // \clmgf begins a horizontal merge and \clmrg continues it, so the merged cell spans two
    // columns.
    QCOMPARE(pTable->cellAt(0, 0).columnSpan(), 2);
    // \clvmgf in row 0 and \clvmrg in row 1 merge the third column over two rows.
    QCOMPARE(pTable->cellAt(0, 2).rowSpan(), 2);
    QCOMPARE(CellText(pTable->cellAt(0, 2)), QStringLiteral("b"));
    // Continued cells add no text or tab of their own: row 0 gives a and b, and row 1 gives c and
    // d.
    QCOMPARE(CRtfReader::PlainText(*pDocument), QStringLiteral("a\tb\nc\td\n"));
}

void TestRtfReaderListsAndTables::nestedTable()
{
    // The layout Word and RichEdit 4.1 and later write for a table inside a cell.
    const auto pDocument = Load(
        Rtf("\\trowd\\cellx3000\\cellx6000\\pard\\intbl aussen\\cell"
            "\\pard\\intbl\\itap2 i1\\nestcell i2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
            "{\\nonesttables\\par}\\pard\\intbl\\itap1 unten\\cell\\row\\pard Ende\\par"));
    // \itap2 puts i1 and i2 one table deeper. \nestcell ends the inner cells, the \nesttableprops
    // group with \nestrow ends the inner row, and \itap1 returns to the outer cell for "unten".
    QTextTable* pOuter = Tables(*pDocument).value(0);
    QVERIFY(pOuter);
    QCOMPARE(pOuter->rows(), 1);
    QCOMPARE(pOuter->columns(), 2);
    QTextTable* pInner = nullptr;
    // The inner table is a child frame of the outer table, not of the root frame; the loop keeps
    // the last such frame.
    for (QTextFrame* pFrame : pOuter->childFrames())
        pInner = qobject_cast<QTextTable*>(pFrame);
    QVERIFY(pInner);
    QCOMPARE(pInner->columns(), 2);
    QCOMPARE(CellText(pInner->cellAt(0, 1)), QStringLiteral("i2"));
    // The inner table must begin inside the outer table's second column.
    QCOMPARE(pOuter->cellAt(pInner->firstPosition()).column(), 1);
    // The outer cell holds the inner table before "unten", so only the end of its text is checked.
    QVERIFY(CellText(pOuter->cellAt(0, 1)).endsWith(QStringLiteral("unten")));
    // "Ende" must follow the table on a line of its own.
    QVERIFY(CRtfReader::PlainText(*pDocument).endsWith(QStringLiteral("\nEnde")));
}

void TestRtfReaderListsAndTables::tableAtDocumentStartAddsNoLine()
{
    // The table is the first thing in the document and has a single cell.
    const auto pDocument = Load(Rtf("\\trowd\\cellx1000\\pard\\intbl a\\cell\\row"));
    QCOMPARE(Tables(*pDocument).size(), 1);
    // QTextDocument keeps a paragraph before and after every table; they are no text of the card.
    QCOMPARE(CRtfReader::PlainText(*pDocument), QStringLiteral("a"));
    // The first block, the empty paragraph before the table, must not get a line height above 1.0.
    QVERIFY(pDocument->firstBlock().blockFormat().lineHeight() <= 1.0);
}

// QTEST_MAIN supplies main, and the .moc include compiles the meta-object code for the Q_OBJECT
// class defined in this source file.
QTEST_MAIN(TestRtfReaderListsAndTables)
#include "tst_rtfreader_liststables.moc"
