// The RTF reader on files from outside: the shared corpus, damaged files and the reference cards.

#include "tests/database/rtf/RtfTestUtil.h"
#include "tests/support/SharedFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTextFrame>
#include <QTextList>

using namespace RtfReaderTest;

namespace {

// The comparison of the shared corpus: line ends, trailing blanks and trailing empty lines do not count.
QStringList ComparableLines(QString strText)
{
    // A leading byte order mark U+FEFF is dropped, so a text file saved with one compares equal to
    // the reader's output without it.
    if (strText.startsWith(QChar(0xFEFF)))
        strText.remove(0, 1);
    // CRLF must become LF before lone CR is replaced; otherwise "a\r\nb" would turn into "a\n\nb"
    // and gain an empty line.
    strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    strText.replace(u'\r', u'\n');
    // Split keeps empty parts, so empty lines inside the text still count; only the trailing ones
    // are removed below.
    QStringList lines = strText.split(u'\n');
    for (QString& strLine : lines) {
        // Only blanks and tabs are cut from line ends; leading whitespace and other characters
        // still take part in the comparison.
        while (strLine.endsWith(u' ') || strLine.endsWith(u'\t'))
            strLine.chop(1);
    }
    // Trailing empty lines go, so "x\n\n" and "x" both give ["x"]; a text of nothing but line
    // breaks gives an empty list.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A file that cannot be opened reads as an empty array, so a missing file reaches the reader or
// comparison as empty input instead of stopping here.
QByteArray ReadFile(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// Each _data slot fills the table of rows that Qt Test runs its namesake slot on, once per row;
// every slot reads only from the shared fixtures folder.
class TestRtfReaderCorpus : public QObject
{
    Q_OBJECT

private slots:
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
// Shared corpus: public RTF files with the text LibreOffice and AbiWord agree on

void TestRtfReaderCorpus::sharedCorpusText_data()
{
    QTest::addColumn<QString>("rtfPath");
    QTest::addColumn<QString>("expectedPath");
    const QString strFixtures = SharedFixtures();
    // Without a fixtures folder the table gets its columns but no rows.
    if (strFixtures.isEmpty())
        return;
    const QDir dir(strFixtures + QStringLiteral("/rtf"));
    // Files are listed by name, so rows come in a fixed order, and only an .rtf that has an
    // .expected.txt beside it becomes a row.
    for (const QString& strName : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        // The name is copied because replace works in place; "a.rtf" becomes "a.expected.txt".
        const QString strExpected =
            dir.filePath(QString(strName).replace(QLatin1String(".rtf"), QLatin1String(".expected.txt")));
        if (QFile::exists(strExpected))
            QTest::newRow(qPrintable(strName)) << dir.filePath(strName) << strExpected;
    }
}

void TestRtfReaderCorpus::sharedCorpusText()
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
    // QEXPECT_FAIL makes the next comparison an expected failure for these two files only; Abort
    // ends the test function there, and a pass would be reported as unexpected.
    if (strName == QLatin1String("rtfpipe_Issue49.rtf"))
        QEXPECT_FAIL("", "font table left open over the body: LibreOffice ends paragraphs inside it", Abort);
    if (strName == QLatin1String("rtfpipe_ListGoogle.rtf"))
        QEXPECT_FAIL("", "LibreOffice shows the blanks between list table groups as body text", Abort);
    // Both sides go through ComparableLines, so line-end style, trailing blanks and trailing empty
    // lines never decide the result.
    QCOMPARE(ComparableLines(strActual), ComparableLines(strExpected));
}

void TestRtfReaderCorpus::sharedCorpusStructure_data()
{
    QTest::addColumn<QString>("rtfPath");
    QTest::addColumn<QString>("structurePath");
    const QString strFixtures = SharedFixtures();
    if (strFixtures.isEmpty())
        return;
    const QDir dir(strFixtures + QStringLiteral("/rtf"));
    // A missing or malformed manifest parses to a null document whose array is empty, so no rows
    // are added.
    const QJsonArray manifest =
        QJsonDocument::fromJson(ReadFile(dir.filePath(QStringLiteral("manifest.json")))).array();
    for (const QJsonValue& entry : manifest) {
        const QJsonObject object = entry.toObject();
        // What RichEdit wrote is what cards contain; those files must match in their formatting too.
        if (!object.value(QLatin1String("richedit")).toBool() || !object.value(QLatin1String("structure")).toBool())
            continue;
        const QString strName = object.value(QLatin1String("name")).toString();
        QTest::newRow(qPrintable(strName)) << dir.filePath(strName + QStringLiteral(".rtf"))
                                           << dir.filePath(strName + QStringLiteral(".structure.json"));
    }
}

void TestRtfReaderCorpus::sharedCorpusStructure()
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
    // Only direct children of the root frame are visited, and a table shows up as a frame, so
    // blocks inside table cells never enter the list.
    for (auto it = pDocument->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (!it.currentFrame())
            blocks.append(it.currentBlock());
    }
    qsizetype nBlock = 0;
    for (const QJsonValue& value : paragraphs) {
        const QJsonObject paragraph = value.toObject();
        // Only paragraphs whose "cell" is JSON null are compared; a missing "cell" key is
        // undefined, not null, and so is skipped like a table paragraph.
        if (!paragraph.value(QLatin1String("cell")).isNull())
            continue;
        // Skip the structural paragraphs Qt keeps around tables.
        while (nBlock < blocks.size() && blocks.at(nBlock).text().isEmpty()
               && !paragraph.value(QLatin1String("text")).toString().isEmpty())
            ++nBlock;
        // Running out of blocks fails with the expected paragraph's text as message.
        QVERIFY2(nBlock < blocks.size(), qPrintable(paragraph.value(QLatin1String("text")).toString()));
        const QTextBlock block = blocks.at(nBlock++);
        const QString strContext = block.text().left(40);

        const QString strAlign = paragraph.value(QLatin1String("align")).toString();
        // The mask drops vertical flags; any horizontal value other than center, right or justify
        // counts as "left", including no alignment at all.
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        const QString strActualAlign = alignment == Qt::AlignHCenter ? QStringLiteral("center")
            : alignment == Qt::AlignRight                            ? QStringLiteral("right")
            : alignment == Qt::AlignJustify                          ? QStringLiteral("justify")
                                                                     : QStringLiteral("left");
        QVERIFY2(strActualAlign == strAlign, qPrintable(strContext + u' ' + strActualAlign));

        const QString strList = paragraph.value(QLatin1String("list")).toString();
        const QTextList* pList = block.textList();
        // A paragraph counts as a list item when it is in a QTextList or has a written label, and
        // that must agree with a non-empty "list" value.
        QVERIFY2((pList || !WrittenLabel(block).isEmpty()) == !strList.isEmpty(), qPrintable(strContext));
        if (pList) {
            // Qt's bullet styles are the negative range ListSquare to ListDisc, while numbered
            // styles are positive, so the range test tells bullets from numbers.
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
            // The run is found by its first eight characters from the end of the previous run on,
            // so repeated text matches its next occurrence; blank or unfound runs are left
            // unchecked.
            const qsizetype nAt = strBlockText.indexOf(strRun.left(8), nFrom);
            if (strRun.trimmed().isEmpty() || nAt < 0)
                continue;
            nFrom = nAt + strRun.size();
            QTextCursor cursor(block);
            // A cursor's char format is that of the character before it, so the position one past
            // nAt reads the run's first character.
            cursor.setPosition(block.position() + int(nAt) + 1);
            const QTextCharFormat fmt = cursor.charFormat();
            const QString strRunContext = strContext + QStringLiteral(" / ") + strRun.left(20);
            // A missing key reads as false, so a run without "bold" must not be bold; weights from
            // QFont::Bold up count as bold.
            QVERIFY2((fmt.fontWeight() >= QFont::Bold) == run.value(QLatin1String("bold")).toBool(),
                     qPrintable(strRunContext));
            QVERIFY2(fmt.fontItalic() == run.value(QLatin1String("italic")).toBool(), qPrintable(strRunContext));
            QVERIFY2((fmt.underlineStyle() != QTextCharFormat::NoUnderline)
                         == run.value(QLatin1String("underline")).toBool(),
                     qPrintable(strRunContext));
            QVERIFY2(fmt.fontStrikeOut() == run.value(QLatin1String("strike")).toBool(), qPrintable(strRunContext));
            const int nHalfPoints = run.value(QLatin1String("size_halfpoints")).toInt();
            // Size is checked only when given: 11 pt gives qRound(22.0) = 22 half-points.
            if (nHalfPoints > 0)
                QVERIFY2(qRound(fmt.fontPointSize() * 2) == nHalfPoints, qPrintable(strRunContext));
            const QString strVertical = run.value(QLatin1String("vertical")).toString();
            const QString strActualVertical = fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript
                ? QStringLiteral("super")
                : fmt.verticalAlignment() == QTextCharFormat::AlignSubScript ? QStringLiteral("sub")
                                                                             : QString();
            QVERIFY2(strActualVertical == strVertical, qPrintable(strRunContext));
            const QJsonValue color = run.value(QLatin1String("color"));
            // QColor::name() gives "#rrggbb" in lower case, so the expected colour must be written
            // the same way.
            if (color.isString())
                QVERIFY2(fmt.foreground().color().name() == color.toString(), qPrintable(strRunContext));
            const QJsonValue link = run.value(QLatin1String("link"));
            // The link is always compared; a run without "link" reads as an empty string and must
            // carry no anchor.
            QVERIFY2(fmt.anchorHref() == link.toString(), qPrintable(strRunContext + u' ' + fmt.anchorHref()));
        }
    }
}

void TestRtfReaderCorpus::crashCorpus_data()
{
    QTest::addColumn<QString>("rtfPath");
    const QString strFixtures = SharedFixtures();
    if (strFixtures.isEmpty())
        return;
    const QDir dir(strFixtures + QStringLiteral("/rtf/crash"));
    // The crash corpus is searched one folder level deep, and rows are named "folder/file.rtf".
    for (const QString& strSub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir sub(dir.filePath(strSub));
        for (const QString& strName : sub.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(strSub + u'/' + strName)) << sub.filePath(strName);
    }
}

void TestRtfReaderCorpus::crashCorpus()
{
    if (SharedFixtures().isEmpty())
        QSKIP("shared fixtures not found");
    QFETCH(QString, rtfPath);
    // Damaged files must be read to the end like any other: the document exists and has a text.
    QTextDocument document;
    // Read must return normally for every damaged file; an exception fails the row.
    CRtfReader::Read(ReadFile(rtfPath), &document);
    QVERIFY(document.blockCount() >= 1);
    // Reading fills the document without leaving it marked as modified.
    QVERIFY(!document.isModified());
    (void)CRtfReader::PlainText(document);
}

void TestRtfReaderCorpus::referenceCards_data()
{
    QTest::addColumn<QString>("rtfPath");
    QTest::addColumn<QString>("textPath");
    const QString strFixtures = SharedFixtures();
    if (strFixtures.isEmpty())
        return;
    const QDir dir(strFixtures + QStringLiteral("/reference/reference.cards"));
    for (const QString& strName : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        // "x.rtf" becomes "x.txt"; cards without a text file are left out.
        const QString strText = dir.filePath(QString(strName).replace(QLatin1String(".rtf"), QLatin1String(".txt")));
        if (QFile::exists(strText))
            QTest::newRow(qPrintable(strName.left(4))) << dir.filePath(strName) << strText;
    }
}

void TestRtfReaderCorpus::referenceCards()
{
    if (SharedFixtures().isEmpty())
        QSKIP("shared fixtures not found");
    QFETCH(QString, rtfPath);
    QFETCH(QString, textPath);
    // The database's own PlainText column: paragraphs by CRLF, cells by TAB, no list labels.
    QCOMPARE(ComparableLines(CRtfReader::PlainText(ReadFile(rtfPath))),
             ComparableLines(QString::fromUtf8(ReadFile(textPath))));
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot of
// the class.
QTEST_MAIN(TestRtfReaderCorpus)
#include "tst_rtfreader_corpus.moc"
