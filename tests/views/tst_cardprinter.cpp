// Printing a card: page margins and their conversions for the page setup, pages laid out inside the
// margins, the preview's frame, and PDF output checked with poppler's pdftotext and pdfinfo.

#include "app/core/CSettings.h"
#include "database/rtf/CRtfReader.h"
#include "tests/support/CQtWarnings.h"
#include "views/core/CCardPrinter.h"
#include "views/core/CPageMargins.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// RTF of numbered paragraphs "Absatz 1" to "Absatz n" in 12 pt.
QByteArray Paragraphs(int nCount)
{
    // The header sets code page 1252 and font 0 as Arial, and \fs24 is 12 pt because RTF counts
    // font sizes in half-points. Each paragraph ends with \par, and the closing brace is added on
    // return.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs24 ";
    for (int i = 1; i <= nCount; ++i)
        rtf += "Absatz " + QByteArray::number(i) + "\\par\r\n";
    return rtf + '}';
}

// Packs the margins the way the settings store them: each value becomes a four-byte little-endian
// qint32, in the order given. Four margins make 16 bytes, and three or five make 12 or 20.
QByteArray Margins(const QList<qint32>& margins)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (qint32 n : margins)
        out << n;
    return data;
}

// One word from pdftotext's bbox output: its box in PDF points, measured from the top of the page,
// and its text.
struct CPdfWord
{
    double xMin, yMin, xMax, yMax;
    QString strText;
};

// The words of a PDF page with their boxes in points, from "pdftotext -bbox".
QList<CPdfWord> Words(const QString& strPdf, int nPage)
{
    QProcess process;
    // -f and -l are both nPage, so only that page is written, and the final "-" sends it to
    // standard output. Pages count from 1.
    process.start(u"pdftotext"_s,
                  {u"-bbox"_s, u"-f"_s, QString::number(nPage), u"-l"_s, QString::number(nPage), strPdf, u"-"_s});
    // Waits at most a minute. If pdftotext fails, the output is empty and so is the list, which
    // the callers catch with QVERIFY(!words.isEmpty()).
    process.waitForFinished(60000);
    const QString strOut = QString::fromUtf8(process.readAllStandardOutput());
    // Captures the four coordinates and the text of each word element. The pattern is static, so
    // it is built once for all calls.
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    QList<CPdfWord> words;
    for (auto it = word.globalMatch(strOut); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble(), m.captured(5)});
    }
    return words;
}

// The words of every page of a PDF, from one run of "pdftotext -bbox".
QList<QList<CPdfWord>> WordsByPage(const QString& strPdf)
{
    QProcess process;
    // Reads the whole document in one process instead of one per page, so it allows twice the
    // time.
    process.start(u"pdftotext"_s, {u"-bbox"_s, strPdf, u"-"_s});
    process.waitForFinished(120000);
    const QString strOut = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    QList<QList<CPdfWord>> pages;
    // Splitting on the page tag leaves the header before the first page in parts[0]. So the loop
    // starts at 1, and pages[k] holds page k + 1; a page without words still gets an empty list.
    const QStringList parts = strOut.split(u"<page "_s);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QList<CPdfWord>& words = pages.emplace_back();
        for (auto it = word.globalMatch(parts[i]); it.hasNext();) {
            const auto m = it.next();
            words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          m.captured(4).toDouble(), m.captured(5)});
        }
    }
    return pages;
}

// RTF of a long card whose lines differ in height: paragraphs of many lines in five font sizes, some
// with a larger word inside, some indented, a table now and then and a picture. Every word is unique ("p12w3" in
// paragraphs, "t4w2" in table cells), so that a word printed twice or lost shows; *pWords gets them all.
QByteArray VariedCard(QStringList* pWords)
{
    // A plain 240 by 160 picture, saved as PNG in memory, which paragraph 23 embeds as hex.
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // These are 8, 10, 12, 16 and 22 pt. Paragraph n takes sizes[n % 5], so paragraph 5 is 8 pt
    // and paragraph 1 is 10 pt.
    static const int sizes[] = {16, 20, 24, 32, 44}; // half-points
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
    int nCells = 0;
    for (int nPara = 1; nPara <= 60; ++nPara) {
        const QByteArray size = QByteArray::number(sizes[nPara % 5]);
        // Every third paragraph indented by two inches.
        rtf += "\\pard" + QByteArray(nPara % 3 == 0 ? "\\li2880" : "") + "\\f0\\fs" + size + ' ';
        // Paragraph n has 30 + (n % 4) * 10 words: 30 for paragraph 4, 60 for paragraph 3.
        for (int nWord = 1; nWord <= 30 + nPara % 4 * 10; ++nWord) {
            const QByteArray word = 'p' + QByteArray::number(nPara) + 'w' + QByteArray::number(nWord);
            pWords->append(QString::fromLatin1(word));
            // Every 17th word stands in its own group at \fs56, which is 28 pt, so the line
            // holding it is taller than its neighbours.
            rtf += nWord % 17 == 0 ? QByteArray("{\\fs56 " + word + "} ") : QByteArray(word + ' ');
        }
        // \picw and \pich give the same 240 by 160 as the image above.
        if (nPara == 23)
            rtf += "{\\pict\\pngblip\\picw240\\pich160 " + png.toHex() + "} ";
        rtf += "\\par\r\n";
        // A three-row table follows paragraphs 9, 18, 27, 36, 45 and 54, six tables in all, in
        // that paragraph's font size.
        if (nPara % 9 == 0) {
            for (int nRow = 1; nRow <= 3; ++nRow) {
                // The three cells have their right edges at 3000, 6000 and 9000 twips, and \intbl
                // puts the text that follows into the row's cells.
                rtf += "\\trowd\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl\\fs" + size + ' ';
                for (int nCell = 1; nCell <= 3; ++nCell) {
                    // nCells counts over all tables, so cell words stay unique: the first table's
                    // cells are t1 to t9, the second's t10 to t18.
                    ++nCells;
                    // Cell k of a row holds 4 k words, so 4, 8 and 12.
                    for (int nWord = 1; nWord <= nCell * 4; ++nWord) {
                        const QByteArray word = 't' + QByteArray::number(nCells) + 'w' + QByteArray::number(nWord);
                        pWords->append(QString::fromLatin1(word));
                        rtf += word + ' ';
                    }
                    rtf += "\\cell ";
                }
                rtf += "\\row\r\n";
            }
        }
    }
    return rtf + '}';
}

// The page count reported by pdfinfo, or -1 when no Pages line is found.
int PdfPages(const QString& strPdf)
{
    QProcess process;
    process.start(u"pdfinfo"_s, {strPdf});
    process.waitForFinished(60000);
    const auto m = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(process.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestCardPrinter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The temporary directory holds every settings file and PDF of the run.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { CQtWarnings::FailOnWarnings(); }

    void pageSetupConversions_data()
    {
        QTest::addColumn<int>("nTwips");
        QTest::addColumn<int>("nShown"); // hundredths of a millimetre in the page setup

        // 1417 twips are 1417 / 1440 inch, 24.99 mm, shown as 25.00 mm. 1133 twips are 19.98 mm,
        // shown as 20.00 mm.
        QTest::newRow("default side") << 1417 << 2500;
        QTest::newRow("default bottom") << 1133 << 2000;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -1417 << -2500;
        // 703 twips come to about 12.3999 mm and are shown as 1240.
        QTest::newRow("half a tenth rounds up") << 703 << 1240;
    }

    void pageSetupConversions()
    {
        QFETCH(int, nTwips);
        QFETCH(int, nShown);
        QCOMPARE(CPageMargins::ToDialog({nTwips}), QList<int> {nShown});
    }

    void pageSetupStores_data()
    {
        QTest::addColumn<int>("nEntered"); // hundredths of a millimetre
        QTest::addColumn<int>("nStored"); // twips
        QTest::addColumn<int>("nShownAgain");

        // The rows fit an entry that is rounded to a tenth of a millimetre before it becomes
        // twips. For example, 12.34 mm becomes 12.3 mm, 697 twips, shown again as 1230; 12.35 mm
        // becomes 12.4 mm, 703 twips.
        QTest::newRow("25 mm") << 2500 << 1417 << 2500;
        // The default bottom moves by one twip on its way through the page setup.
        QTest::newRow("20 mm") << 2000 << 1134 << 2000;
        QTest::newRow("12.34 mm") << 1234 << 697 << 1230;
        QTest::newRow("12.35 mm") << 1235 << 703 << 1240;
        // Negative entries round the same way on the other side of zero: -12.35 mm gives -703
        // twips and is shown again as -1240.
        QTest::newRow("-12.35 mm") << -1235 << -703 << -1240;
    }

    void pageSetupStores()
    {
        QFETCH(int, nEntered);
        QFETCH(int, nStored);
        QFETCH(int, nShownAgain);
        // Checks both directions: the twips kept in the settings, and what a later page setup
        // would show from them.
        const QList<qint32> stored = CPageMargins::FromDialog({nEntered});
        QCOMPARE(stored, QList<qint32> {nStored});
        QCOMPARE(CPageMargins::ToDialog(stored), QList<int> {nShownAgain});
    }

    void storedMargins_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<qint32>>("margins");

        // The margins in the order left, top, right, bottom, as pdfPagesInsideTheMargins reads
        // them: 25 mm on three sides and 20 mm at the bottom.
        const QList<qint32> defaults = {1417, 1417, 1417, 1133};
        QTest::newRow("none") << QByteArray() << defaults;
        QTest::newRow("16 bytes") << Margins({100, 200, 300, 400}) << QList<qint32> {100, 200, 300, 400};
        // Stored values are taken as they are, negative or zero, as long as there are exactly four
        // of them.
        QTest::newRow("negative, unchanged") << Margins({-10, 0, -20, 5}) << QList<qint32> {-10, 0, -20, 5};
        // Any length other than 16 bytes gives the defaults, whether too short or too long.
        QTest::newRow("12 bytes") << Margins({100, 200, 300}) << defaults;
        QTest::newRow("20 bytes") << Margins({100, 200, 300, 400, 500}) << defaults;
    }

    void storedMargins()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<qint32>, margins);
        // Each data row gets its own settings file, named after its tag, so no row sees what an
        // earlier one stored.
        const QString strFile = m_dir.filePath(u"settings-%1.ini"_s.arg(QString::fromLatin1(QTest::currentDataTag())));
        CSettings::UseFile(strFile);
        // The row without data writes nothing, so Read finds no entry at all.
        if (!stored.isEmpty())
            QVERIFY(CSettings().SetBinary(u"Cards"_s, u"PageMargins"_s, stored));
        QCOMPARE(CPageMargins::Read(), margins);
        CSettings::UseFile(QString());
    }

    void pdfPagesInsideTheMargins()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
            || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF");

        // 150 paragraphs in 12 pt need more than one A4 page; the layout is required to give at
        // least three.
        std::unique_ptr<QTextDocument> pDocument(CRtfReader::CreateDocument(Paragraphs(150)));
        const QList<qint32> margins = {1440, 720, 2160, 1080}; // 72, 36, 108 and 54 pt
        const QString strPdf = m_dir.filePath(u"pages.pdf"_s);
        int nPages = 0;
        {
            // The writer's block ends before pdfinfo and pdftotext read the file.
            QPdfWriter writer(strPdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            CCardPrinter printer(*pDocument, margins);
            // Layout returns the page count, and the PDF must have exactly that many pages.
            nPages = printer.Layout(&writer);
            QVERIFY(nPages >= 3);
            QVERIFY(printer.Print(&writer));
        }
        QCOMPARE(PdfPages(strPdf), nPages);

        // Every paragraph is printed once, in order, each inside the margins of its page.
        int nNext = 1;
        for (int nPage = 1; nPage <= nPages; ++nPage) {
            const QList<CPdfWord> words = Words(strPdf, nPage);
            QVERIFY(!words.isEmpty());
            for (const CPdfWord& w : words) {
                // An A4 page is 595 by 842 points, so the text area runs from 72 to 487 across and
                // from 36 to 788 down. Half a point of slack allows for rounding in pdftotext's
                // boxes.
                QVERIFY2(w.xMin >= 72 - 0.5 && w.xMax <= 595 - 108 + 0.5, qPrintable(w.strText));
                QVERIFY2(w.yMin >= 36 - 0.5 && w.yMax <= 842 - 54 + 0.5, qPrintable(w.strText));
                // Only the numbers are checked for order, and the word "Absatz" is skipped. The
                // numbers must run 1, 2, 3 across the pages, with none left out or repeated.
                if (w.strText.front().isDigit())
                    QCOMPARE(w.strText.toInt(), nNext++);
            }
            // The text starts at the top-left corner of the text area.
            QCOMPARE(qRound(words.first().xMin), 72);
            // The first word of each page begins at the left margin and less than 5 pt below the
            // top margin.
            QVERIFY(words.first().yMin < 36 + 5);
        }
        // After paragraph 150, nNext is 151, so every paragraph was seen exactly once.
        QCOMPARE(nNext, 151);
    }

    // Every line is printed on exactly one page, inside the margins: a line at the foot of a page must
    // not come again, clipped away but still in the PDF's text, above the top margin of the next.
    void pdfLinesOnceInsideTheMargins()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
            || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF");

        QStringList expected;
        // expected receives every word of the card, in the order the words were written.
        std::unique_ptr<QTextDocument> pDocument(CRtfReader::CreateDocument(VariedCard(&expected)));
        const QString strPdf = m_dir.filePath(u"varied.pdf"_s);
        int nPages = 0;
        {
            QPdfWriter writer(strPdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            CCardPrinter printer(*pDocument, CPageMargins::Default()); // 25 mm, 25, 25 and 20
            nPages = printer.Layout(&writer);
            // With the default margins, the varied card fills at least eight pages.
            QVERIFY(nPages >= 8);
            QVERIFY(printer.Print(&writer));
        }
        QCOMPARE(PdfPages(strPdf), nPages);

        // A4 is 595.28 by 841.89 pt, and twips divided by 20 give points. So the text area runs
        // from 70.85 to 524.43 across and from 70.85 to 785.24 down.
        const double dLeft = 1417 / 20.0, dTop = 1417 / 20.0, dRight = 595.28 - 1417 / 20.0,
                     dBottom = 841.89 - 1133 / 20.0;
        const QList<QList<CPdfWord>> pages = WordsByPage(strPdf);
        // The single pdftotext run must report as many pages as pdfinfo and the layout.
        QCOMPARE(pages.size(), nPages);
        QHash<QString, int> printed;
        for (qsizetype nPage = 0; nPage < pages.size(); ++nPage) {
            QVERIFY(!pages[nPage].isEmpty());
            for (const CPdfWord& w : pages[nPage]) {
                const QString strWhere =
                    u"%1 on page %2 at %3..%4 pt"_s.arg(w.strText).arg(nPage + 1).arg(w.yMin).arg(w.yMax);
                QVERIFY2(w.xMin >= dLeft - 0.5 && w.xMax <= dRight + 0.5, qPrintable(strWhere));
                QVERIFY2(w.yMin >= dTop - 0.5 && w.yMax <= dBottom + 0.5, qPrintable(strWhere));
                // printed counts each word; a word seen a second time, on any page, fails with its
                // page and position.
                QVERIFY2(++printed[w.strText] == 1, qPrintable(u"twice: "_s + strWhere));
            }
        }
        for (const QString& strWord : std::as_const(expected))
            QVERIFY2(printed.contains(strWord), qPrintable(u"not printed: "_s + strWord));
        // Equal sizes, together with the loop above, mean that no word appears that the card did
        // not contain.
        QCOMPARE(printed.size(), expected.size());
    }

    void pageRange()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read the PDF");
        std::unique_ptr<QTextDocument> pDocument(CRtfReader::CreateDocument(Paragraphs(150)));
        const QString strPdf = m_dir.filePath(u"range.pdf"_s);
        // No page size is set here; the check depends only on the layout having at least three
        // pages.
        QPdfWriter writer(strPdf);
        CCardPrinter printer(*pDocument, CPageMargins::Default());
        QVERIFY(printer.Layout(&writer) >= 3);
        // Pages 2 to 3 of the card, numbered from 1, make a PDF of two pages.
        QVERIFY(printer.Print(&writer, 2, 3));
        QCOMPARE(PdfPages(strPdf), 2);
        // The second page of the card comes first.
        const QList<CPdfWord> first = Words(strPdf, 1);
        QVERIFY(!first.isEmpty());
        // first[0] is the word "Absatz", and first[1] is the number of the first paragraph on the
        // page, which must be past 1.
        QVERIFY(first[1].strText.toInt() > 1);
    }

    void shortCardIsOnePage()
    {
        // An empty document still lays out as one page, not as none.
        QTextDocument empty;
        QPdfWriter writer(m_dir.filePath(u"empty.pdf"_s));
        CCardPrinter printer(empty, CPageMargins::Default());
        QCOMPARE(printer.Layout(&writer), 1);
        std::unique_ptr<QTextDocument> pDocument(CRtfReader::CreateDocument(Paragraphs(3)));
        CCardPrinter short3(*pDocument, CPageMargins::Default());
        // The same writer serves a second printer; three paragraphs fit on one page.
        QCOMPARE(short3.Layout(&writer), 1);
    }

    void marginsWithoutRoomFallBack_data()
    {
        QTest::addColumn<QList<qint32>>("margins");
        // A4 is 11906 twips wide and 16838 high.
        QTest::newRow("sides meet") << QList<qint32> {6000, 1417, 5906, 1133};
        QTest::newRow("sides cross") << QList<qint32> {9000, 1417, 9000, 1133};
        // 9000 + 9000 twips are more than the page's height of 16838 twips.
        QTest::newRow("top and bottom cross") << QList<qint32> {1417, 9000, 1417, 9000};
    }

    void marginsWithoutRoomFallBack()
    {
        QFETCH(QList<qint32>, margins);
        std::unique_ptr<QTextDocument> pDocument(CRtfReader::CreateDocument(Paragraphs(20)));
        QPdfWriter writer(m_dir.filePath(u"noroom.pdf"_s));
        writer.setPageSize(QPageSize(QPageSize::A4));
        CCardPrinter printer(*pDocument, margins);
        // The layout does not fail here; it uses the default margins and gives one page with a
        // usable text rect.
        QCOMPARE(printer.Layout(&writer), 1);
        QCOMPARE(printer.Margins(), CPageMargins::Default());
        QVERIFY(printer.TextRect().width() > 0 && printer.TextRect().height() > 0);
    }

    void negativeMarginsAreUsed()
    {
        std::unique_ptr<QTextDocument> pDocument(CRtfReader::CreateDocument(Paragraphs(3)));
        // 3780 dots per metre are about 96 dots per inch, so one inch, 1440 twips, is 96 pixels.
        QImage paper(794, 1123, QImage::Format_RGB32); // A4 at 96 dpi
        paper.setDotsPerMeterX(3780);
        paper.setDotsPerMeterY(3780);
        // A left margin of minus one inch, with the other three margins at zero.
        CCardPrinter printer(*pDocument, {-1440, 0, 0, 0});
        QCOMPARE(printer.Layout(&paper, paper.size()), 1);
        // The text rect begins 96 pixels to the left of the paper and is wider than the paper by
        // the same 96.
        QCOMPARE(printer.TextRect().left(), -96);
        QCOMPARE(printer.TextRect().width(), 794 + 96);
    }

    void previewFrame()
    {
        // A4 at 96 dots per inch; margins of exactly one inch and half an inch.
        std::unique_ptr<QTextDocument> pDocument(CRtfReader::CreateDocument(Paragraphs(3)));
        QImage paper(794, 1123, QImage::Format_RGB32);
        paper.setDotsPerMeterX(3780);
        paper.setDotsPerMeterY(3780);
        CCardPrinter printer(*pDocument, {1440, 720, 1440, 720});
        QCOMPARE(printer.Layout(&paper, paper.size()), 1);
        // One inch is 96 pixels and half an inch is 48. QRect's right and bottom are the last
        // pixels inside the rect, hence the - 1.
        QCOMPARE(printer.TextRect(), QRect(QPoint(96, 48), QPoint(794 - 96 - 1, 1123 - 48 - 1)));

        // Paints page 1 onto a freshly whitened image, with or without the frame. The painter ends
        // with the lambda, before the pixels are read.
        auto render = [&](bool bFrame) {
            paper.fill(Qt::white);
            QPainter painter(&paper);
            printer.PaintPage(painter, 1, bFrame);
        };
        // Counts the dark pixels, grey below 128, from x0 to x1 inclusive on row y; darkOnColumn
        // counts the same way down column x.
        auto darkOnRow = [&](int y, int x0, int x1) {
            int n = 0;
            for (int x = x0; x <= x1; ++x)
                n += qGray(paper.pixel(x, y)) < 128;
            return n;
        };
        auto darkOnColumn = [&](int x, int y0, int y1) {
            int n = 0;
            for (int y = y0; y <= y1; ++y)
                n += qGray(paper.pixel(x, y)) < 128;
            return n;
        };

        render(true);
        // Dotted: a dot every few pixels along each side, nothing just outside.
        const int nWidth = 794 - 2 * 96;
        const int nHeight = 1123 - 2 * 48;
        // The frame's top is 602 pixels long. More than a quarter of them dark shows the frame is
        // there; fewer than half shows it is not a solid line.
        QVERIFY(darkOnRow(48, 96, 794 - 96) > nWidth / 4);
        QVERIFY(darkOnRow(48, 96, 794 - 96) < nWidth / 2);
        QVERIFY(darkOnRow(1123 - 48, 96, 794 - 96) > nWidth / 4);
        QVERIFY(darkOnColumn(96, 48, 1123 - 48) > nHeight / 4);
        QVERIFY(darkOnColumn(794 - 96, 48, 1123 - 48) > nHeight / 4);
        QVERIFY(darkOnColumn(794 - 96, 48, 1123 - 48) < nHeight / 2);
        // Row 47 and column 95 lie one pixel outside the frame and are checked across the whole
        // image.
        QCOMPARE(darkOnRow(47, 0, 793), 0);
        QCOMPARE(darkOnColumn(95, 0, 1122), 0);
        // The text starts inside the frame.
        QVERIFY(darkOnRow(48 + 10, 97, 300) > 0);

        // Without the frame, the same rows and columns hold no dark pixel.
        render(false);
        QCOMPARE(darkOnRow(48, 150, 794 - 96), 0);
        QCOMPARE(darkOnColumn(794 - 96, 48, 1123 - 48), 0);
        QCOMPARE(darkOnRow(1123 - 48, 96, 794 - 96), 0);
    }
};

QTEST_MAIN(TestCardPrinter)
#include "tst_cardprinter.moc"
