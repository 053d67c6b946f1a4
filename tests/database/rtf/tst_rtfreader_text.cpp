// The RTF reader's text: characters and their code pages, what counts as no text, damaged input.

#include "tests/database/rtf/RtfTestUtil.h"

#include <QStringDecoder>
#include <QTest>
#include <QTextDocument>

using namespace RtfReaderTest;

// Each private slot runs as one QTest case, and a slot ending in _data supplies named rows for the
// slot of the same name, which then runs once per row. Every data slot here except
// hostileInput_data pairs an input with the exact text CRtfReader must give. hostileInput_data
// gives only a start and an end. readReplacesContent has no data slot, so it runs once.
class TestRtfReaderText : public QObject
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

    void hostileInput_data();
    void hostileInput();

    // Checks the document interface, not the plain-text one. Read into an existing QTextDocument,
    // then CreateDocument.
    void readReplacesContent();
};

// ------------------------------------------------------------------------------------------------
// Text

void TestRtfReaderText::plainText_data()
{
    // rtf is the whole input handed to CRtfReader::PlainText, and expected is the exact string it
    // must return. There is no trimming or normalising on either side.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("hex escapes") << Rtf("Gr\\'fc\\'dfe aus M\\'fcnchen\\par") << QStringLiteral("Grüße aus München");
    // The escapes sit inside a word and all fall in the 0x80–0x9F range, where code page 1252 has
    // printable quotes, euro, dash and ellipsis. The expected text shows they are decoded through
    // that table and not taken as raw byte values.
    QTest::newRow("hex escape inside a word, 1252 specials")
        << Rtf("\\'84so\\'93 \\'80 \\'96 \\'85\\par") << QStringLiteral("„so“ € – …");
    // 8364 is U+20AC, the euro sign. The default fallback count is one, so the '?' after it is
    // dropped and "uro" follows.
    QTest::newRow("unicode with fallback") << Rtf("\\u8364?uro\\par") << QStringLiteral("€uro");
    QTest::newRow("uc0 has no fallback") << Rtf("\\uc0\\u8364 uro\\par") << QStringLiteral("€uro");
    QTest::newRow("uc2 skips two bytes, an escape counts as one")
        << Rtf("\\uc2\\u8364\\'80\\'80x\\par") << QStringLiteral("€x");
    QTest::newRow("fallback skipping ends at the group") << Rtf("{\\uc3\\u8364 a}bc\\par") << QStringLiteral("€bc");
    QTest::newRow("negative unicode") << Rtf("\\u-3913?\\u-4064?\\par") << QString(QChar(0xF0B7)) + QChar(0xF020);
    // -10179 gives U+D83D and -8704 gives U+DE00. The reader must join this high and low surrogate
    // into the single code point U+1F600.
    QTest::newRow("surrogate pair") << Rtf("\\u-10179?\\u-8704?\\par") << QStringLiteral("😀");
    // A high surrogate followed by ordinary text has no partner, so it comes out as U+FFFD and the
    // text after it is kept.
    QTest::newRow("lone high surrogate") << Rtf("\\u-10179?x\\par") << QStringLiteral("\uFFFDx");
    QTest::newRow("lone low surrogate") << Rtf("x\\u-8704?\\par") << QStringLiteral("x\uFFFD");
    // A high surrogate still waiting at a paragraph end is flushed as U+FFFD before the newline,
    // so it cannot pair with anything in the next paragraph.
    QTest::newRow("high surrogate before a paragraph end")
        << Rtf("a\\u-10179?\\par b\\par") << QStringLiteral("a\uFFFD\nb");
    QTest::newRow("byte order mark character") << Rtf("\\uc0\\u-257 x\\par") << QStringLiteral("\uFEFFx");
    // \~ becomes the no-break space U+00A0 and \_ the non-breaking hyphen U+2011. The remaining
    // words map to their typographic characters.
    QTest::newRow("special characters") << Rtf(
        "a\\~b\\_c\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\par")
                                        << QStringLiteral("a\u00A0b\u2011c—–•‘’“”");
    // Both spaces become an ordinary blank. The blank written after each control word only ends
    // the word, so each gap holds a single space.
    QTest::newRow("em and en space are blanks") << Rtf("a\\emspace b\\enspace c\\par") << QStringLiteral("a b c");
    QTest::newRow("soft hyphen prints nothing") << Rtf("Silben\\-trennung\\par") << QStringLiteral("Silbentrennung");
    QTest::newRow("tab and line") << Rtf("a\\tab b\\line c\\par") << QStringLiteral("a\tb\nc");
    QTest::newRow("escaped braces and backslash") << Rtf("\\{a\\}\\\\b\\par") << QStringLiteral("{a}\\b");
    // The length 7 is passed so that the QByteArray keeps the embedded NUL and the bytes after it,
    // instead of stopping at it.
    QTest::newRow("NUL byte is a blank") << Rtf(QByteArray("a\0b\\par", 7)) << QStringLiteral("a b");
    // Raw CR and LF bytes in the RTF source carry no meaning and are dropped, joining "ab", "cd"
    // and "e".
    QTest::newRow("line ends in the file are nothing") << Rtf("ab\r\ncd\ne\\par") << QStringLiteral("abcde");
    // A backslash directly before a line end acts like \par, so it yields a newline.
    QTest::newRow("backslash before a line end is a paragraph") << Rtf("a\\\r\nb\\par") << QStringLiteral("a\nb");
    // \bin4 takes the next four bytes after its delimiter, here "{}\x", as raw data. The brace
    // pair and the backslash inside are therefore not parsed, and the text goes on with b.
    QTest::newRow("binary data is skipped") << Rtf("a\\bin4 {}\\xb\\par") << QStringLiteral("ab");
    // A group starting with \* whose word is unknown is dropped together with its text.
    QTest::newRow("ignorable destination") << Rtf("a{\\*\\unknowndest secret}b\\par") << QStringLiteral("ab");
    // An unknown word without \* is ignored on its own. The text after it stays.
    QTest::newRow("unknown control word keeps its text") << Rtf("a{\\unknownword b}c\\par") << QStringLiteral("abc");
    // Each near-miss (\pa, \parx, \Par, \PAR, \emdashx, \tabs) is unknown, so it neither breaks
    // the line nor inserts anything, and its letter is kept. Only the exact-case \mmathPr group is
    // a destination, so i is dropped while the h under \mmathpr survives.
    QTest::newRow("control words are known by the whole word, case and all")
        << Rtf("a\\pa b\\parx c\\Par d\\PAR e\\emdashx f\\tabs g{\\mmathpr h}{\\mmathPr i}\\par")
        << QStringLiteral("abcdefgh");
    // \* counts only as the first thing in a group. Here it follows \b0, so the group's text is
    // kept.
    QTest::newRow("star inside a group is not a destination")
        << Rtf("{\\b0\\*\\cs7 text}\\par") << QStringLiteral("text");
    // These groups hold document data, not body text: info, header, footnote and a bookmark. Only
    // the a between them comes out.
    QTest::newRow("known destinations without text")
        << Rtf("{\\info{\\title T}}{\\header H}{\\footnote F}a{\\*\\bkmkstart b}\\par") << QStringLiteral("a");
    QTest::newRow("last paragraph mark adds nothing") << Rtf("a\\par") << QStringLiteral("a");
    // Only the final paragraph mark is dropped, so the empty paragraph before it leaves one
    // newline.
    QTest::newRow("empty paragraph before the last") << Rtf("a\\par\\par") << QStringLiteral("a\n");
    QTest::newRow("text after the last paragraph mark") << Rtf("a\\par b") << QStringLiteral("a\nb");
    // A document with no content gives an empty string.
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
    // Reading stops at the brace that closes the outer group, so the b after it is not read.
    QTest::newRow("text after the closing brace is not read") << QByteArray("{\\rtf1 a}b") << QStringLiteral("a");
    // Both the \pntext group and the \*\pn definition describe the bullet label. Only the
    // paragraph body "Punkt" remains.
    QTest::newRow("list label is no text")
        << Rtf("{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'b7}}\\fi-360\\li720 Punkt\\par")
        << QStringLiteral("Punkt");
    QTest::newRow("listtext is no text") << Rtf("{\\listtext 1.\\tab}Eins\\par") << QStringLiteral("Eins");
    // The numbering starts at 5, but no number or "." suffix appears in the text. The paragraph
    // after \pard carries no label either.
    QTest::newRow("number from 5 is no text") << Rtf(
        "{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta.}}\\fi-360\\li720 F\\'fcnf\\par Sechs\\par\\pard Ende\\par")
                                              << QStringLiteral("F\u00FCnf\nSechs\nEnde");
    // The bullet from \pntxtb is not emitted. The \tab inside the body text is still kept as a
    // tab.
    QTest::newRow("bullet of its own is no text")
        << Rtf("{\\*\\pn\\pnlvlblt\\pnf5{\\pntxtb\\'d8}}\\fi-360\\li720 Pfeil\\tab mit Tab\\par")
        << QStringLiteral("Pfeil\tmit Tab");
    // The label here comes from list-table numbering through \ls1 rather than \pn. Its level text
    // and start value also produce nothing.
    QTest::newRow("word list label from 3 is no text")
        << WordList("\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}",
                    "\\pard\\ls1\\fi-360\\li720 Drei\\par\\pard\\ls1\\fi-360\\li720 Vier\\par")
        << QStringLiteral("Drei\nVier");
    // Under \f2 the expected output shows bytes mapped through a symbol table, not the document
    // code page.
    QTest::newRow("symbol font byte") << Rtf("{\\f2\\'b7\\'61\\'d6}\\par") << QStringLiteral("•α√");
    // U+F0B7 under the symbol font gives the same bullet as byte 0xB7 on the row above.
    QTest::newRow("symbol font unicode") << Rtf("{\\f2\\u-3913?}\\par") << QStringLiteral("•");
    QTest::newRow("wingdings check mark") << Rtf("{\\f5\\'fc}\\par") << QStringLiteral("✓");
    // The field instruction, including its URL, is dropped. Only the \fldrslt text is shown, and
    // the underline and colour words in it add nothing.
    QTest::newRow("hyperlink field shows its result")
        << Rtf("{\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt{\\ul\\cf2 Beispiel}}}\\par")
        << QStringLiteral("Beispiel");
    QTest::newRow("other field shows its result")
        << Rtf("{\\field{\\*\\fldinst PAGEREF x}{\\fldrslt 42}} Seiten\\par") << QStringLiteral("42 Seiten");
    // Neither the class name nor the hex data becomes text. The \result group stands in for the
    // object.
    QTest::newRow("object shows its result, not its data")
        << Rtf("a{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102ABCD}{\\result b}}c\\par")
        << QStringLiteral("abc");
    QTest::newRow("shape shows its result")
        << Rtf("a{\\shp{\\*\\shpinst x}{\\shprslt b}}\\par") << QStringLiteral("ab");
    QTest::newRow("upr shows its unicode half")
        << Rtf("{\\upr{ansi}{\\*\\ud{unicode}}}\\par") << QStringLiteral("unicode");
    // Trace: \cell gives a tab between cells, and \row ends the line with a newline in place of
    // the last cell's tab. The two rows become "a\tb\n" and "c\td\n", between the paragraphs "vor"
    // and "nach".
    QTest::newRow("table cells and rows")
        << Rtf("vor\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
               "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard nach\\par")
        << QStringLiteral("vor\na\tb\nc\td\nnach");
}

void TestRtfReaderText::plainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(CRtfReader::PlainText(rtf), expected);
}

void TestRtfReaderText::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // One distinctive character per code page, so that a table mixed up with another shows.
    auto page = [](int nCodePage, const char* pszBytes, const QString& strExpected) {
        // addRow formats the row name as "ansicpg" plus the number. The RTF is assembled here with
        // \ansicpg and no \par, so the expected text has no newline.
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
    // Code page 1258 gives a base letter and a combining dot below as two separate code points.
    // The result is not composed into one precomposed character.
    page(1258, "\\'dd\\'f2", QStringLiteral("\u01AF\u0323"));
    page(874, "\\'a1\\'d2", QStringLiteral("กา"));
    page(437, "\\'81\\'e1", QStringLiteral("üß"));
    page(850, "\\'d0\\'9b", QStringLiteral("ðø"));

    // \mac without \ansicpg selects the Mac Roman table, where these bytes give ä and ß.
    QTest::newRow("mac roman") << QByteArray("{\\rtf1\\mac \\'8a\\'a7}") << QStringLiteral("äß");
    // 0x81 has no character in 1252. It comes out as the control code U+0081 of the same value
    // rather than being dropped or replaced.
    QTest::newRow("undefined byte in 1252") << QByteArray("{\\rtf1\\ansi \\'81}") << QStringLiteral("\u0081");
    // An unknown \ansicpg number falls back to 1252, so 0xE4 still gives ä.
    QTest::newRow("bogus code page falls back to 1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 \\'e4}") << QStringLiteral("ä");
    // The same kind of byte is read through each font's own table: Cyrillic under \f3, and under
    // \f4 the table where 0x9A is š, as in the ansicpg1250 row. \'e4 outside both groups uses the
    // document page.
    QTest::newRow("font charset overrides the document")
        << Rtf("{\\f3\\'e0\\'e1}{\\f4\\'9a}\\'e4\\par") << QStringLiteral("абšä");
    // \'e8 gives è in the document page and č under \f4. After each group closes, the document
    // page applies again, so the tables must switch back in turn.
    QTest::newRow("code pages in turn") << Rtf("{\\f3\\'e0}\\'e4{\\f3\\'e1}\\'e8{\\f4\\'e8}\\'e8\\par")
                                        << QStringLiteral("аäбèčè");
    // \cpg on a font-table entry sets that font's code page, so 0xE1 under \f0 decodes as Greek.
    QTest::newRow("cpg of a font") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg1253 Greek;}}\\f0 \\'e1}")
                                   << QStringLiteral("α");
    // The escaped bytes of the font name belong to the font table and never reach the text. Only x
    // is output.
    QTest::newRow("font name in its own charset")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}")
        << QStringLiteral("x");
    // Under code page 65001 the two escapes form one UTF-8 sequence and give a single ä.
    QTest::newRow("utf-8 code page") << QByteArray("{\\rtf1\\ansi\\ansicpg65001 \\'c3\\'a4}") << QStringLiteral("ä");
}

void TestRtfReaderText::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(CRtfReader::PlainText(rtf), expected);
}

void TestRtfReaderText::doubleByteCodePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // \fcharset128 gives the font a double-byte table, so each pair of escapes becomes one
    // character. Six bytes give three characters.
    QTest::newRow("shift-jis by charset")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a8\\'93\\'c7\\'82\\'dd}")
        << QStringLiteral("お読み");
    // In the RTF the second byte is an escaped backslash (0x5C). It must serve as the trail byte
    // of the lead byte before it, not as text of its own.
    QTest::newRow("trail byte written as a character")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'95\\\\\\'8e\\'a6}") << QStringLiteral("表示");
    QTest::newRow("gbk") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}") << QStringLiteral("中文");
    QTest::newRow("korean") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db}") << QStringLiteral("한글");
    QTest::newRow("big5") << QByteArray("{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}") << QStringLiteral("中文");
    QTest::newRow("macintosh japanese") << QByteArray("{\\rtf1\\mac\\ansicpg10001 \\'82\\'a8}") << QStringLiteral("お");
    // The lead byte \'8e and trail byte \'a6 are split by \b. The pending lead byte must survive
    // the control word, so the pair still gives U+793A.
    QTest::newRow("trail byte after a control word")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 a\\'8e\\b\\'a6\\b0 b}") << QStringLiteral("a\u793Ab");
    // A lead byte with no trail byte at the end of input is dropped silently, leaving just "a".
    QTest::newRow("lead byte at the end") << QByteArray("{\\rtf1\\ansi\\ansicpg932 a\\'82}") << QStringLiteral("a");
}

void TestRtfReaderText::doubleByteCodePages()
{
    // These code pages need an ICU-backed QStringDecoder. When "windows-932" is not available the
    // whole slot is skipped rather than failing every row.
    if (!QStringDecoder("windows-932").isValid())
        QSKIP("Qt was built without ICU; double-byte code pages show as U+FFFD");
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(CRtfReader::PlainText(rtf), expected);
}

void TestRtfReaderText::notRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isRtf");
    QTest::addColumn<QString>("expected");

    // Input that is not RTF is decoded as Windows text. \xe4 gives ä, CRLF becomes \n, and the
    // trailing line end is dropped.
    QTest::newRow("windows text") << QByteArray("Zeile 1\r\nZeile \xe4\r\n") << false
                                  << QStringLiteral("Zeile 1\nZeile ä");
    // The UTF-8 byte order mark is removed and the rest is decoded as UTF-8, not as a code page.
    QTest::newRow("utf-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F\x65") << false << QStringLiteral("Grüße");
    // A byte order mark in front of "{\rtf" does not stop the input from being recognised as RTF.
    QTest::newRow("rtf after a utf-8 byte order mark")
        << QByteArray("\xEF\xBB\xBF{\\rtf1 \\b fett}") << true << QStringLiteral("fett");
    // "{\rtf" counts only at the very start. With a leading blank the whole input comes back
    // unchanged as plain text.
    QTest::newRow("rtf keyword later in the text")
        << QByteArray(" {\\rtf1 x}") << false << QStringLiteral(" {\\rtf1 x}");
    QTest::newRow("empty") << QByteArray() << false << QString();
}

void TestRtfReaderText::notRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, isRtf);
    QFETCH(QString, expected);
    // Both calls get the same bytes, so detection and conversion must agree on every row.
    QCOMPARE(CRtfReader::IsRtf(data), isRtf);
    QCOMPARE(CRtfReader::PlainText(data), expected);
}

// ------------------------------------------------------------------------------------------------
// Hostile input: every case must end, with the text around the damage intact.

void TestRtfReaderText::hostileInput_data()
{
    // Only the ends are checked because what the damaged middle produces is left open. An empty
    // expected string matches any text, since every string ends with an empty one.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<QString>("expectedEnd");

    // 100000 levels of braces. The row expects the reader to come back with the text on both sides
    // of the nesting intact.
    const int nDeep = 100000;
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 a" + QByteArray(nDeep, '{') + "x" + QByteArray(nDeep, '}')
                                                + "b\\par}")
                                  << QStringLiteral("a") << QStringLiteral("b");
    // The groups are never closed, so only the leading "a" is required. The empty end accepts
    // whatever the reader does with the open groups.
    QTest::newRow("deep nesting never closed")
        << QByteArray("{\\rtf1 a" + QByteArray(nDeep, '{') + "x") << QStringLiteral("a") << QString();
    // 20000 nested ignorable destinations are all dropped, so exactly "ab" must remain at both
    // ends.
    QTest::newRow("deep ignorable destinations")
        << QByteArray("{\\rtf1 a" + QByteArray("{\\*\\x").repeated(20000) + QByteArray(20000, '}') + "b}")
        << QStringLiteral("ab") << QStringLiteral("ab");
    // The declared binary length runs past the end of the input, so "xyz" and the closing brace
    // are consumed as data and only "a" is left.
    QTest::newRow("binary length beyond the end")
        << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << QStringLiteral("a") << QStringLiteral("a");
    // A negative binary length takes no bytes, so "b" is still read as text.
    QTest::newRow("negative binary length")
        << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab") << QStringLiteral("ab");
    // Every number here overflows or sits at a 32-bit limit. The text on both sides of them must
    // still come through.
    QTest::newRow("absurd numbers") << QByteArray(
        "{\\rtf1 \\fs99999999999999999999\\li-99999999999\\sl2147483647\\cf2147483647\\f-2147483648 a"
        "\\u99999999999?b\\par}") << QStringLiteral("a")
                                    << QStringLiteral("b");
    // The fallback count is enormous, but skipping stops at the end of the group as in the
    // plain-text rows. The text starts with the euro and ends with the d after the group.
    QTest::newRow("huge fallback count") << QByteArray("{\\rtf1 {\\uc2147483647\\u8364 abc}d}") << QStringLiteral("€")
                                         << QStringLiteral("d");
    // A control word of 10000 letters is unknown and is dropped whole, so the text comes out as
    // "ab".
    QTest::newRow("long control word") << QByteArray("{\\rtf1 a\\" + QByteArray(10000, 'x') + " b}")
                                       << QStringLiteral("ab") << QStringLiteral("ab");
    // 5000 cell boundaries for a row holding one cell. The text of the cell and the paragraph
    // after the row must survive.
    QTest::newRow("five thousand cell edges") << QByteArray("{\\rtf1 \\trowd" + QByteArray("\\cellx100").repeated(5000)
                                                            + "\\pard\\intbl a\\cell\\row\\pard z}")
                                              << QStringLiteral("a") << QStringLiteral("z");
    QTest::newRow("nesting level far too deep")
        << QByteArray("{\\rtf1 \\pard\\intbl\\itap999999 a\\nestcell\\nestrow\\pard z}") << QStringLiteral("a")
        << QStringLiteral("z");
    // \cell outside any row still separates with a tab, and nothing is added at the end.
    QTest::newRow("cell without row") << QByteArray("{\\rtf1 a\\cell b\\cell}") << QStringLiteral("a\tb")
                                      << QStringLiteral("a\tb");
    QTest::newRow("row without cells") << QByteArray("{\\rtf1 \\trowd\\row z}") << QStringLiteral("z")
                                       << QStringLiteral("z");
    QTest::newRow("truncated after backslash")
        << QByteArray("{\\rtf1 ab\\") << QStringLiteral("ab") << QStringLiteral("ab");
    QTest::newRow("truncated hex escape")
        << QByteArray("{\\rtf1 ab\\'e") << QStringLiteral("ab") << QStringLiteral("ab");
    // Reading ends at the first brace that closes the outer group. The extra braces and the b
    // after them are never reached.
    QTest::newRow("unbalanced closing braces")
        << QByteArray("{\\rtf1 a}}}}b") << QStringLiteral("a") << QStringLiteral("a");
    QTest::newRow("picture inside a picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip{\\pict\\pngblip 00}0102}b}")
                                              << QStringLiteral("a") << QStringLiteral("b");
    // The hex is the picture's data and is only skipped, never shown. The row expects the text
    // around the picture to be kept.
    QTest::newRow("metafile claiming a huge bitmap")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picwgoal100\\pichgoal100 "
                      "010009000003100000000000000000000f4300000000000000010001000000000000000000"
                      "28000000ffffff7fffffff7f010020000000000000000000}b}")
        << QStringLiteral("a") << QStringLiteral("b");
}

void TestRtfReaderText::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expectedStart);
    QFETCH(QString, expectedEnd);
    const QString strText = CRtfReader::PlainText(rtf);
    // On failure only the first or last 80 characters are printed, because the deep-nesting rows
    // can produce very long text.
    QVERIFY2(strText.startsWith(expectedStart), qPrintable(strText.left(80)));
    QVERIFY2(strText.endsWith(expectedEnd), qPrintable(strText.right(80)));
}

// ------------------------------------------------------------------------------------------------
// Interface

void TestRtfReaderText::readReplacesContent()
{

    QTextDocument document;
    document.setPlainText(QStringLiteral("alt"));
    // The document is marked modified before reading, so the check after Read shows that Read
    // clears the flag.
    document.setModified(true);
    CRtfReader::Read(Rtf("neu\\par"), &document);
    QCOMPARE(document.toPlainText(), QStringLiteral("neu"));
    // After Read the document is unmodified and still records undo steps, but has no undo step to
    // revert to "alt".
    QVERIFY(!document.isModified());
    QVERIFY(document.isUndoRedoEnabled());
    QVERIFY(!document.isUndoAvailable());

    // Empty input empties the document rather than leaving the previous text.
    CRtfReader::Read(QByteArray(), &document);
    QVERIFY(document.isEmpty());

    // The returned document is held by unique_ptr, so it is deleted when the slot ends.
    std::unique_ptr<QTextDocument> pCreated(CRtfReader::CreateDocument(Rtf("x\\par")));
    QCOMPARE(pCreated->toPlainText(), QStringLiteral("x"));
}

// QTEST_MAIN creates an application object, which the QTextDocument cases run under.
QTEST_MAIN(TestRtfReaderText)
#include "tst_rtfreader_text.moc"
