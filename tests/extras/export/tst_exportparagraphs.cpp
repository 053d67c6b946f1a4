// Cards of plain paragraphs are written without a document. What comes out must be what the document
// way writes, byte for byte, and every card that way cannot promise that must go the document's way.

#include "database/rtf/CRtfReader.h"
#include "extras/export/core/ExportPages.h"
#include "tests/support/SharedFixtures.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>

namespace {

// The outcome of one way for one card.
struct SBoth
{
    // Set only on the direct way: true when the reader took the card and both writers accepted its
    // paragraphs.
    bool bPlain = false;
    QString strMarkdown;
    QString strHtml;
};

// Both ways for one card: without a document where it takes the card, and through the document.
void Convert(const QByteArray& rtf, SBoth& direct, SBoth& document)
{
    std::vector<SRtfParagraph> vecParagraphs;
    // ReadParagraphs says whether the card is plain paragraphs at all; when it refuses, the &&
    // keeps both writers from running.
    direct.bPlain = CRtfReader::ReadParagraphs(rtf, vecParagraphs);
    const bool bMarkdown = direct.bPlain && ExportPages::ParagraphsMarkdown(vecParagraphs, direct.strMarkdown);
    const bool bHtml = direct.bPlain && ExportPages::ParagraphsHtml(vecParagraphs, direct.strHtml);
    // Both writers must agree on taking a card; one taking it while the other refuses fails here.
    QCOMPARE(bMarkdown, bHtml);
    direct.bPlain = bMarkdown;
    QTextDocument doc;
    // The document way runs for every card, taken or not, so there is always something to compare
    // against.
    CRtfReader::Read(rtf, &doc);
    document.strHtml = ExportPages::CardHtml(doc);
    document.strMarkdown = ExportPages::CardMarkdown(doc);
}

// Both ways for a card, the same where the direct way takes it; counts the cards it takes.
void CompareWays(const QByteArray& rtf, const QString& strWhat, int& nPlain)
{
    SBoth direct;
    SBoth document;
    Convert(rtf, direct, document);
    // Cards the direct way refuses are neither compared nor counted.
    if (!direct.bPlain)
        return;
    ++nPlain;
    if (direct.strMarkdown != document.strMarkdown || direct.strHtml != document.strHtml) {
        // The card is named before the compares, since the first differing QCOMPARE ends the test
        // and would not show which card it was.
        qWarning().noquote() << "card:" << strWhat;
        QCOMPARE(direct.strMarkdown, document.strMarkdown);
        QCOMPARE(direct.strHtml, document.strHtml);
    }
}

QByteArray Card(const QByteArray& body)
{
    // Three fonts (f1 monospaced, f2 with quotes in its name) and two colours, so cf1, cf2 and
    // highlight2 in the bodies point at real entries; the closing brace is appended after the
    // body.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}"
           "{\\f2\\froman Times 'Quoted' Roman;}}{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"
           "\\viewkind4\\uc1\\pard\\f0\\fs20 "
        + body + "}";
}

// Words that mean something in Markdown or HTML (emphasis, headings, list and number markers,
// code, links, tables, markup, backslashes), two hyperlink fields, one showing its own target, and
// a long word without blanks that cannot be wrapped.
const char* const s_words[] = {
    "Kunde",
    "Straße",
    "Übersicht",
    "*Stern*",
    "_unter_",
    "#1",
    "1.",
    "- Strich",
    "<b>",
    "a&b",
    "`code`",
    "[x](y)",
    "|",
    "~~",
    "\\\\",
    "Größe",
    "2)",
    "+",
    "=",
    ">zitat",
    "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/a?b=1&c=2\"}{\\fldrslt Seite}}",
    "{\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt https://example.org}}",
    "sehrlangeswortohnejedeleerstelledasweitueberdiezeilehinausgehtundnochweiter"
    "undnochvielweiterbisachtzigzeichenlang"};

// A card of random paragraphs, runs of random formats and words that mean something in Markdown.
QByteArray RandomCard(QRandomGenerator& random)
{
    // Character and paragraph controls the direct way must take, since every random card has to
    // pass it; "\\pard " resets paragraph formats in the middle of a card.
    static const char* const s_formats[] = {"\\b ",
                                            "\\b0 ",
                                            "\\i ",
                                            "\\i0 ",
                                            "\\ul ",
                                            "\\ulnone ",
                                            "\\strike ",
                                            "\\strike0 ",
                                            "\\cf1 ",
                                            "\\cf0 ",
                                            "\\highlight2 ",
                                            "\\highlight0 ",
                                            "\\super ",
                                            "\\nosupersub ",
                                            "\\sub ",
                                            "\\f1 ",
                                            "\\f0 ",
                                            "\\f2 ",
                                            "\\fs28 ",
                                            "\\fs20 ",
                                            "\\line ",
                                            "\\tab ",
                                            "\\qc ",
                                            "\\qr ",
                                            "\\qj ",
                                            "\\ql ",
                                            "\\li720 ",
                                            "\\fi-360 ",
                                            "\\sb120 ",
                                            "\\sa120 ",
                                            "\\sl360\\slmult1 ",
                                            "\\sl-240 ",
                                            "\\tx1440 ",
                                            "\\pard "};
    QByteArray body;
    // bounded(a, b) excludes b: 0 to 5 paragraphs, each of 0 to 13 pieces.
    const int nParagraphs = random.bounded(0, 6);
    for (int p = 0; p < nParagraphs; ++p) {
        const int nPieces = random.bounded(0, 14);
        for (int n = 0; n < nPieces; ++n) {
            // One piece in three starts with a format control.
            if (random.bounded(3) == 0)
                body += s_formats[random.bounded(int(std::size(s_formats)))];
            // Mostly one blank; one piece in four gets 0 to 2, so words may touch or stand two
            // blanks apart.
            const int nBlanks = random.bounded(4) == 0 ? random.bounded(0, 3) : 1;
            body += QByteArray(nBlanks, ' ');
            body += s_words[random.bounded(int(std::size(s_words)))];
        }
        // Every paragraph but the last ends in \par; the last one skips it one time in five,
        // covering text after the final \par.
        if (random.bounded(5) > 0 || p + 1 < nParagraphs)
            body += "\\par\r\n";
    }
    return Card(body);
}

} // namespace

class TestExportParagraphs : public QObject
{
    Q_OBJECT

private slots:
    void sameAsDocument_data();
    void sameAsDocument();
    void randomCardsSameAsDocument();
    void sharedCorpusSameAsDocument();
};

// Each row gives a card and whether the direct way must take it.
void TestExportParagraphs::sameAsDocument_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("plain");

    // Non-ASCII letters as \'xx escapes, read through the ansicpg1252 header.
    const QByteArray sentence = "Kunde Schulung Projekt S\\'fcdtirol Stra\\'dfe Gr\\'f6\\'dfe Vertrag Angebot "
                                "Gr\\'f6\\'dfe S\\'fcdtirol Pr\\'fcfung Stra\\'dfe Zettel Pr\\'fcfung.";
    QTest::newRow("bench card") << Card(sentence + "\\par\r\n\\b " + sentence + "\\b0\\par\r\n" + sentence
                                        + "\\par\r\n")
                                << true;
    // Not even an RTF header: the direct way must still take it.
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("empty rtf") << Card("") << true;
    QTest::newRow("no last par") << Card("eins\\par zwei") << true;
    QTest::newRow("empty paragraphs") << Card("\\par\\par eins\\par\\par\\par zwei\\par\\par") << true;
    QTest::newRow("emphasis with blanks")
        << Card("vor\\b  fett \\b0 nach \\i kursiv\\i0\\strike  weg \\strike0 .\\par") << true;
    QTest::newRow("all emphasis") << Card("\\b\\i\\strike\\ul alles\\ulnone\\strike0\\i0\\b0  nichts\\par") << true;
    QTest::newRow("all emphasis to the end") << Card("a \\b\\i\\strike\\ul alles\\par") << true;
    // Bold that covers only blanks.
    QTest::newRow("blank only in bold") << Card("a\\b    \\b0 b\\par") << true;
    QTest::newRow("markdown characters") << Card("# Titel\\par - Liste\\par 1. eins\\par 2) zwei\\par a*b_c`d [e](f) "
                                                 "<g> h|i ~j~ k\\\\l &amp;\\par")
                                         << true;
    QTest::newRow("colours and sizes") << Card("\\cf1 blau\\cf2 rot\\cf0  \\highlight2 hell\\highlight0 \\fs40 gro\\'df"
                                               "\\fs16 klein\\par")
                                       << true;
    QTest::newRow("super and sub") << Card("x\\super 2\\nosupersub  H\\sub 2\\nosupersub O\\par") << true;
    QTest::newRow("fonts") << Card("\\f1 mono\\f0  prop \\f2 quoted\\f0\\par\\f1 `tick`\\f0\\par") << true;
    // Alignment, indents, spacing, exact (negative \sl) and at-least (positive \sl) line heights,
    // and a tab stop.
    QTest::newRow("paragraph formats") << Card(
        "\\qc mitte\\par\\qr rechts\\par\\qj block\\par\\pard\\li720\\fi-360\\ri360 "
        "einzug\\par\\pard\\sb240\\sa120 abstand\\par\\pard\\sl360\\slmult1 "
        "zeilen\\par\\pard\\sl-300 fest\\par\\pard\\sl300 mindestens\\par"
        "\\pard\\tx1440 a\\tab b\\par") << true;
    QTest::newRow("line breaks") << Card("eins\\line zwei\\line\\line drei\\par") << true;
    QTest::newRow("long words wrap") << Card(QByteArray(s_words[std::size(s_words) - 1]) + " kurz "
                                             + s_words[std::size(s_words) - 1] + "\\b  fett "
                                             + s_words[std::size(s_words) - 1] + "\\b0\\par")
                                     << true;
    QByteArray wrap;
    for (int i = 0; i < 40; ++i)
        wrap += i % 7 == 3 ? "\\b Wort\\b0  " : "Wort ";
    QTest::newRow("long paragraph wraps") << Card(wrap + "\\par") << true;
    // A line the wrapping begins where a run begins, with no blank before it.
    for (const char* pStart : {"-x", "+x", "#x", "  -x", "1. x"})
        QTest::addRow("wrapped before %s", pStart)
            << Card(QByteArray(80, 'a') + "\\cf1 " + pStart + " rest\\par") << true;
    // Bytes that are not RTF are still expected to pass as plain paragraphs.
    QTest::newRow("not rtf") << QByteArray("Einfacher Text\r\nzweite Zeile <b>\r\n") << true;

    // Rows marked false from here on must go the document's way; the two link rows stay on the
    // direct way.
    QTest::newRow("table") << Card("\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row\\pard nach\\par") << false;
    QTest::newRow("list") << Card("{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360}"
                                  "\\fi-360\\li360 eins\\par")
                          << false;
    QTest::newRow("picture") << Card("a{\\pict\\pngblip\\picw1\\pich1 00}b\\par") << false;
    // One target with escaped quotes, one link whose text is its own target, and bold link text
    // with blanks around it.
    QTest::newRow("links") << Card(
        "vor {\\field{\\*\\fldinst HYPERLINK \"https://example.org/?a=1&b=\\\\\"2\\\\\"\"}"
        "{\\fldrslt Seite *eins*}} nach {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}"
        "{\\fldrslt https://example.org}}\\b  {\\field{\\*\\fldinst HYPERLINK \"mailto:a@b.de\"}"
        "{\\fldrslt  fett }}\\b0\\par")
                           << true;
    QByteArray links;
    for (int i = 0; i < 12; ++i)
        links += "Wort {\\field{\\*\\fldinst HYPERLINK \"https://example.org/ein/langer/pfad\"}{\\fldrslt ein Link}} ";
    QTest::newRow("links wrap") << Card(links + "\\par") << true;
    QTest::newRow("capitals") << Card("\\caps gross\\caps0\\par") << false;
    QTest::newRow("right to left") << Card("\\u1513?\\u1500?\\u1493?\\u1501?\\par") << false;
    QTest::newRow("kept lines") << Card("\\keep zusammen\\par") << false;
    QTest::newRow("page break") << Card("\\pagebb neu\\par") << false;
}

// A card the direct way refuses must leave no Markdown behind from the direct attempt.
void TestExportParagraphs::sameAsDocument()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, plain);
    SBoth direct;
    SBoth document;
    Convert(rtf, direct, document);
    QCOMPARE(direct.bPlain, plain);
    if (!direct.bPlain) {
        QVERIFY(direct.strMarkdown.isEmpty());
        return;
    }
    QCOMPARE(direct.strMarkdown, document.strMarkdown);
    QCOMPARE(direct.strHtml, document.strHtml);
}

void TestExportParagraphs::randomCardsSameAsDocument()
{
    // A fixed seed makes the same 2000 cards every run, so a failing card comes back.
    QRandomGenerator random(20261214);
    int nPlain = 0;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray rtf = RandomCard(random);
        // The card's own RTF is the label printed on failure; the test stops at the first failure,
        // so one card is reported.
        CompareWays(rtf, QString::fromLatin1(rtf), nPlain);
        if (QTest::currentTestFailed())
            return;
    }
    // The generator makes nothing but plain paragraphs: every card must take the direct way.
    QCOMPARE(nPlain, 2000);
}

// Runs over every .rtf of the shared corpus in name order, so the order is the same each run, and
// skips when the corpus is not found.
void TestExportParagraphs::sharedCorpusSameAsDocument()
{
    const QString strFixtures = SharedFixtures();
    if (strFixtures.isEmpty())
        QSKIP("shared fixtures not found");
    const QDir dir(strFixtures + QStringLiteral("/rtf"));
    int nPlain = 0;
    for (const QString& strName : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(strName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        CompareWays(file.readAll(), strName, nPlain);
        if (QTest::currentTestFailed())
            return;
    }
    // No count is required here; how many cards took the direct way is only reported.
    qInfo("%d files of plain paragraphs written both ways", nPlain);
}

QTEST_MAIN(TestExportParagraphs)
#include "tst_exportparagraphs.moc"
