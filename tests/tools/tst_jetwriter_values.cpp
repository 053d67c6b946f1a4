// Every column type and every storage of a long value, written and read back; values that do not fit
// their column are refused.

#include "tests/tools/JetWriterTestUtil.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

using namespace Qt::StringLiterals;
using namespace JetWriterTest;

class TestJetWriterValues : public CJetWriterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Stops the whole run early if m_dir is not valid, since every later test writes its files
        // through the base class.
        QVERIFY(m_dir.isValid());
        // Records whether mdb-export is on the search path. Tests that read a file back start with
        // REQUIRE_MDBTOOLS; rejectsValuesThatDoNotFit does not, so it also runs without the tool.
        m_bMdbTools = !QStandardPaths::findExecutable(u"mdb-export"_s).isEmpty();
    }

    void everyColumnTypeReadsBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");

        auto add = [](const char* pName, EJetType type, const QVariant& value, const QString& strExpected) {
            QTest::newRow(pName) << int(type) << value << strExpected;
        };
        // 2024 is a leap year, so 29 February is a valid date and tests the day arithmetic at a
        // month edge.
        const QDateTime leapDay(QDate(2024, 2, 29), QTime(13, 45, 30), Qt::UTC);
        add("boolean true", EJetType::Boolean, true, u"1"_s);
        add("boolean false", EJetType::Boolean, false, u"0"_s);
        add("byte 0", EJetType::Byte, 0, u"0"_s);
        add("byte 255", EJetType::Byte, 255, u"255"_s);
        add("integer min", EJetType::Integer, -32768, u"-32768"_s);
        add("integer max", EJetType::Integer, 32767, u"32767"_s);
        add("long min", EJetType::Long, qint64(-2147483648LL), u"-2147483648"_s);
        add("long max", EJetType::Long, 2147483647, u"2147483647"_s);
        // A double with no fraction is accepted for a Long. The same column refuses 1.5 and the
        // text "12" in rejectsValuesThatDoNotFit.
        add("long from a whole double", EJetType::Long, 1234.0, u"1234"_s);
        add("currency double", EJetType::Currency, 12.3456, u"12.3456"_s);
        // Currency always reads back with four decimals, so -0.5 prints as -0.5000.
        add("currency negative double", EJetType::Currency, -0.5, u"-0.5000"_s);
        add("currency string", EJetType::Currency, u"1234567.89"_s, u"1234567.8900"_s);
        add("currency minimum", EJetType::Currency, u"-922337203685477.5808"_s, u"-922337203685477.5808"_s);
        add("currency zero", EJetType::Currency, u"0"_s, u"0.0000"_s);
        add("single", EJetType::Single, 1.5, u"1.5"_s);
        add("single negative", EJetType::Single, -2.25, u"-2.25"_s);
        add("double fraction", EJetType::Double, 0.1, u"0.1"_s);
        add("double huge", EJetType::Double, 1e300, u"1e+300"_s);
        add("double negative", EJetType::Double, -12345.0625, u"-12345.0625"_s);
        add("datetime UTC", EJetType::DateTime, leapDay, u"2024-02-29 13:45:30"_s);
        // The writer stores the instant in UTC: noon at UTC+2 reads back as 10:00.
        add("datetime with offset", EJetType::DateTime, QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone(2 * 3600)),
            u"2024-06-01 10:00:00"_s);
        // A plain double is taken as a day count. Its fraction is the time of day, so .75 of a day
        // gives 18:00.
        add("datetime OLE double", EJetType::DateTime, 36526.75, u"2000-01-01 18:00:00"_s);
        add("datetime day zero", EJetType::DateTime, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC),
            u"1899-12-30 00:00:00"_s);
        // mdbtools groups a GUID 8-4-4-16.
        add("guid", EJetType::Guid, QUuid(u"{01234567-89ab-cdef-0123-456789abcdef}"_s),
            u"{01234567-89AB-CDEF-0123456789ABCDEF}"_s);
        // A GUID may also be given as braced text rather than a QUuid.
        add("guid string", EJetType::Guid, u"{FEDCBA98-7654-3210-FEDC-BA9876543210}"_s,
            u"{FEDCBA98-7654-3210-FEDCBA9876543210}"_s);
        add("numeric negative", EJetType::Numeric, u"-123.45"_s, u"-123.45"_s);
        // Scale 2 pads 1.5 to 1.50.
        add("numeric padded scale", EJetType::Numeric, u"1.5"_s, u"1.50"_s);
        add("numeric below one", EJetType::Numeric, u"0.05"_s, u"0.05"_s);
        // Negative zero loses its sign and reads back as 0.00.
        add("numeric negative zero", EJetType::Numeric, u"-0"_s, u"0.00"_s);
        // Sixteen integer digits plus two decimals use all 18 digits of precision.
        add("numeric wide", EJetType::Numeric, u"1234567890123456.78"_s, u"1234567890123456.78"_s);
        add("text compressed", EJetType::Text, u"Zettelkasten"_s, u"Zettelkasten"_s);
        add("text umlauts", EJetType::Text, u"Grüße aus Köln"_s, u"Grüße aus Köln"_s);
        add("text cyrillic", EJetType::Text, u"Мир"_s, u"Мир"_s);
        // The expected text comes from AsMdbToolsShowsIt rather than the literal input.
        add("text outside BMP", EJetType::Text, u"A😀B"_s, AsMdbToolsShowsIt(u"A😀B"_s));
        add("text quotes and lines", EJetType::Text, u"say \"hi\"\nbye"_s, u"say \"hi\"\nbye"_s);
        add("memo", EJetType::Memo, u"Notiz mit € und ß"_s, u"Notiz mit € und ß"_s);
        // Binary values read back as uppercase hex, one pair per byte.
        add("binary", EJetType::Binary, QByteArray("\x01\x7f\x80\xff", 4), u"017F80FF"_s);
        // Zero bytes are kept, including a leading one, so all three bytes come back.
        add("ole with zero bytes", EJetType::OLE, QByteArray("\x00\x01\x00", 3), u"000100"_s);
    }

    void everyColumnTypeReadsBack()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);

        // Precision and scale only matter for the Numeric rows; the other types ignore them here.
        CJetColumnDef column = Column(u"Value"_s, EJetType(type));
        column.nPrecision = 18;
        column.nScale = 2;
        CJetWriter writer;
        // Row 2 holds a null QVariant, so each type is also checked for how it stores NULL.
        writer.AddTable(Table(u"Values"_s, {Column(u"Id"_s, EJetType::Long), column}, {{1, value}, {2, QVariant()}}));
        QString strPath;
        // Write returns an error message, empty on success, and hands back the path of the written
        // file.
        QCOMPARE(Write(writer, &strPath), QString());

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Values"_s, &rows), QString());
        // One header line plus the two data rows.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][1].strText, u"Value"_s);
        QString strValue = rows[1][1].strText;
        // In hex mode mdb-export also prints a GUID's text as hex.
        if (EJetType(type) == EJetType::Guid)
            strValue = QString::fromLatin1(QByteArray::fromHex(strValue.toLatin1()));
        QCOMPARE(strValue, expected);
        if (EJetType(type) == EJetType::Boolean)
            QCOMPARE(rows[2][1].strText, u"0"_s); // no NULL for a Boolean
        else
            QVERIFY(rows[2][1].IsNull());
    }

    // Each row gives the column type, whether the column allows compression, the text, and whether
    // the stored bytes are expected in compressed form.
    void textIsCompressedOnlyWhenShorter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("compressible");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("compressed");

        // Three Latin characters take 2 + 3 = 5 bytes compressed against 6 in UTF-16, so
        // compression wins.
        QTest::newRow("latin") << int(EJetType::Text) << true << u"abc"_s << true;
        QTest::newRow("umlauts within 0xFF") << int(EJetType::Text) << true << u"Grüße"_s << true;
        // Two characters take 2 + 2 = 4 bytes either way, so they are stored uncompressed.
        QTest::newRow("two characters gain nothing") << int(EJetType::Text) << true << u"ab"_s << false;
        QTest::newRow("cyrillic") << int(EJetType::Text) << true << u"Мир"_s << false;
        // A single character above 0xFF, here the euro sign, keeps the whole value in UTF-16.
        QTest::newRow("one euro sign") << int(EJetType::Text) << true << u"5 € Rabatt"_s << false;
        QTest::newRow("column not compressible") << int(EJetType::Text) << false << u"abc"_s << false;
        QTest::newRow("memo inline") << int(EJetType::Memo) << true << u"kurze Notiz"_s << true;
        // For Memo the data places the boundary between 1024 and 1025 characters: 1024 is still
        // compressed, 1025 is not.
        QTest::newRow("memo 1024 characters") << int(EJetType::Memo) << true << QString(1024, u'x') << true;
        QTest::newRow("memo 1025 characters") << int(EJetType::Memo) << true << QString(1025, u'x') << false;
    }

    void textIsCompressedOnlyWhenShorter()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(int, type);
        QFETCH(bool, compressible);
        QFETCH(QString, text);
        QFETCH(bool, compressed);

        CJetColumnDef column = Column(u"Text"_s, EJetType(type));
        column.bCompressedUnicode = compressible;
        CJetWriter writer;
        writer.AddTable(Table(u"Texts"_s, {column}, {{text}}));
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        // The file layout and raw image are also returned, so the exact stored bytes can be
        // inspected.
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());

        // Pulls the raw bytes stored for the value in the first row from the image.
        QByteArray stored = VarColumn(RowBytes(image, layout.tables[0].rowData[0]), 1, 0);
        if (EJetType(type) == EJetType::Memo)
            stored = LongValue(image, stored);
        // The compressed form is a two-byte marker followed by one Latin-1 byte per character. The
        // uncompressed form is plain UTF-16LE.
        const QByteArray expectedBytes = compressed ? "\xFF\xFE" + text.toLatin1() : Utf16Le(text);
        QCOMPARE(stored, expectedBytes);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Texts"_s, &rows), QString());
        QCOMPARE(rows.size(), 2);
        // Whatever the stored form, mdb-export must return the original text.
        QCOMPARE(rows[1][0].strText, text);
    }

    void longValuesReadBackInEveryStorage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size"); // OLE: bytes; Memo: characters, two bytes each
        QTest::addColumn<int>("storage");
        QTest::addColumn<int>("pieces");

        // Bytes carried by each piece of a chained value. For example, 3 × 4076 = 12228 bytes need
        // 3 pieces and 12229 need 4.
        const int nPiece = 4076;
        QTest::newRow("ole empty") << int(EJetType::OLE) << 0 << 0x80 << 0;
        QTest::newRow("ole 1") << int(EJetType::OLE) << 1 << 0x80 << 0;
        QTest::newRow("ole 64 inline") << int(EJetType::OLE) << 64 << 0x80 << 0;
        QTest::newRow("ole 65 one LVAL row") << int(EJetType::OLE) << 65 << 0x40 << 1;
        QTest::newRow("ole 4080 one LVAL row") << int(EJetType::OLE) << 4080 << 0x40 << 1;
        QTest::newRow("ole 4081 chain") << int(EJetType::OLE) << 4081 << 0x00 << 2;
        QTest::newRow("ole three full pieces") << int(EJetType::OLE) << 3 * nPiece << 0x00 << 3;
        QTest::newRow("ole one byte more") << int(EJetType::OLE) << 3 * nPiece + 1 << 0x00 << 4;
        // 1048576 / 4076 is 257 with a remainder, so 258 pieces.
        QTest::newRow("ole 1 MB") << int(EJetType::OLE) << (1 << 20) << 0x00 << (1 << 20) / nPiece + 1;
        // Memo sizes are in characters at two bytes each. 32 and 2040 characters are 64 and 4080
        // bytes, the same boundaries as the OLE rows.
        QTest::newRow("memo 32 inline") << int(EJetType::Memo) << 32 << 0x80 << 0;
        QTest::newRow("memo 33 one LVAL row") << int(EJetType::Memo) << 33 << 0x40 << 1;
        QTest::newRow("memo 2040 one LVAL row") << int(EJetType::Memo) << 2040 << 0x40 << 1;
        QTest::newRow("memo 2041 chain") << int(EJetType::Memo) << 2041 << 0x00 << 2;
        // 40000 characters are 80000 bytes, and 80000 / 4076 + 1 gives 20 pieces.
        QTest::newRow("memo 40000 chain") << int(EJetType::Memo) << 40000 << 0x00 << 80000 / nPiece + 1;
    }

    void longValuesReadBackInEveryStorage()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(int, storage);
        QFETCH(int, pieces);

        // Memo text with a character above 0xFF, so that it stays two bytes per character.
        const QString strPattern = u"Zettel € Kästen "_s;
        QString strText;
        // The pattern is repeated until it is long enough, then cut to exactly size characters.
        while (strText.size() < size)
            strText += strPattern;
        strText.truncate(size);
        const QByteArray bytes = PseudoRandomBytes(size, quint32(size));
        // OLE gets the bytes and Memo gets the text. Both are built anyway, so one size value
        // serves both types.
        const QVariant value = EJetType(type) == EJetType::OLE ? QVariant(bytes) : QVariant(strText);

        CJetWriter writer;
        // Two rows, so that the value is followed by another on the same pages.
        writer.AddTable(Table(u"Long"_s, {Column(u"Id"_s, EJetType::Long), Column(u"Value"_s, EJetType(type))},
                              {{1, value}, {2, value}}));
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());

        const CJetTableLayout& table = layout.tables[0];
        // Both rows hold the value, so outside inline storage there is one long-value layout per
        // row.
        QCOMPARE(table.longValues.size(), storage == 0x80 ? 0 : 2);
        for (const CJetLongValueLayout& lv : table.longValues) {
            QCOMPARE(int(lv.nStorage), storage);
            QCOMPARE(lv.pieces.size(), pieces);
        }
        // Long-value pages must not be shared with the table's data pages.
        for (quint32 nPage : table.longValuePages)
            QVERIFY(!table.dataPages.contains(nPage));

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Long"_s, &rows), QString());
        QCOMPARE(rows.size(), 3);
        for (int r = 1; r <= 2; ++r) {
            const CCell& cell = rows[r][1];
            if (EJetType(type) == EJetType::OLE) {
                // An empty OLE value is not NULL for mdbtools either.
                QVERIFY(cell.bQuoted);
                // The hex printed by mdb-export is decoded, and its digest compared with that of
                // the bytes written.
                QCOMPARE(Sha256(QByteArray::fromHex(cell.strText.toLatin1())), Sha256(bytes));
            } else {
                QCOMPARE(cell.strText, strText);
            }
        }
    }

    void shortLongValuesMoveOutOfAFullRow()
    {
        REQUIRE_MDBTOOLS();
        // 70 memo values of 60 bytes each would make a row of 5,000 bytes: some must go to LVAL rows.
        QList<CJetColumnDef> columns;
        CJetRow row;
        for (int i = 0; i < 70; ++i) {
            // Column names run Memo00 to Memo69, zero-padded to two digits.
            CJetColumnDef column = Column(u"Memo%1"_s.arg(i, 2, 10, QChar(u'0')), EJetType::Memo);
            // Compression is switched off so each 30-character value really takes 60 bytes.
            column.bCompressedUnicode = false;
            columns.append(column);
            // Each value is padded with dots to exactly 30 characters.
            row.append(u"value %1"_s.arg(i).leftJustified(30, u'.'));
        }
        CJetWriter writer;
        writer.AddTable(Table(u"Wide"_s, columns, {row}));
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());

        QVERIFY(!layout.tables[0].longValues.isEmpty());
        // Fewer than 70 long values means some memos stayed inline. The writer moves only as many
        // as needed for the row to fit.
        QVERIFY(layout.tables[0].longValues.size() < 70);
        // The row left in the data page must be 4080 bytes or less.
        QVERIFY(RowBytes(image, layout.tables[0].rowData[0]).size() <= 4080);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Wide"_s, &rows), QString());
        QCOMPARE(rows.size(), 2);
        for (int i = 0; i < 70; ++i)
            QCOMPARE(rows[1][i].strText, row[i].toString());
    }

    void valuesBeyondSixteenMegabytesReadBack()
    {
        REQUIRE_MDBTOOLS();
        // More than 24 bits of length: the length field uses the bits below the two storage flags.
        const QByteArray bytes = PseudoRandomBytes(20 << 20, 7);
        CJetWriter writer;
        writer.AddTable(
            Table(u"Huge"_s, {Column(u"Id"_s, EJetType::Long), Column(u"Blob"_s, EJetType::OLE)}, {{1, bytes}}));
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        QCOMPARE(layout.tables[0].longValues.size(), 1);
        // This is ceiling division by 4076: 20971520 leaves 500 over after 5145 pieces, so 5146.
        QCOMPARE(layout.tables[0].longValues[0].pieces.size(), (bytes.size() + 4075) / 4076);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Huge"_s, &rows), QString());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(Sha256(QByteArray::fromHex(rows[1][1].strText.toLatin1())), Sha256(bytes));
    }

    void rejectsValuesThatDoNotFit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("value");

        auto add = [](const char* pName, EJetType type, int nSize, const QVariant& value) {
            QTest::newRow(pName) << int(type) << nSize << value;
        };
        // Six characters are expected to exceed a size of 10. That holds if each character counts
        // as two bytes (12).
        add("text over its size", EJetType::Text, 10, u"sechs!"_s);
        // Size 0 leaves the column at its default. 256 characters are still refused, one above the
        // 255 in the row name.
        add("text over 255 characters", EJetType::Text, 0, QString(256, u'a'));
        // Types do not cross: bytes are refused for Text and Memo, and text for OLE, Long, Single,
        // Boolean and DateTime.
        add("text from bytes", EJetType::Text, 0, QByteArray("abc"));
        add("binary over its size", EJetType::Binary, 4, QByteArray("12345"));
        add("byte 256", EJetType::Byte, 0, 256);
        add("byte negative", EJetType::Byte, 0, -1);
        add("integer 32768", EJetType::Integer, 0, 32768);
        add("long 2^31", EJetType::Long, 0, qint64(1) << 31);
        add("long with a fraction", EJetType::Long, 0, 1.5);
        add("long from text", EJetType::Long, 0, u"12"_s);
        add("currency with five decimals", EJetType::Currency, 0, u"1.23456"_s);
        add("currency beyond 64 bits", EJetType::Currency, 0, u"922337203685477.5808"_s);
        add("currency from garbage", EJetType::Currency, 0, u"12,50"_s);
        // Against precision 5 and scale 2, 1234.5 needs 4 + 2 = 6 digits, one too many.
        add("numeric too many digits", EJetType::Numeric, 0, u"1234.5"_s);
        // Three decimals exceed scale 2 and are refused, not rounded.
        add("numeric too many decimals", EJetType::Numeric, 0, u"1.234"_s);
        add("numeric not a number", EJetType::Numeric, 0, u"abc"_s);
        add("guid garbage", EJetType::Guid, 0, u"not-a-guid"_s);
        add("datetime from text", EJetType::DateTime, 0, u"2024-01-01"_s);
        add("datetime invalid", EJetType::DateTime, 0, QDateTime());
        add("boolean from text", EJetType::Boolean, 0, u"yes"_s);
        // Only true and false are accepted for a Boolean, not other integers.
        add("boolean from 2", EJetType::Boolean, 0, 2);
        add("memo from bytes", EJetType::Memo, 0, QByteArray("abc"));
        add("ole from text", EJetType::OLE, 0, u"abc"_s);
        add("single from text", EJetType::Single, 0, u"1.5"_s);
    }

    void rejectsValuesThatDoNotFit()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QVariant, value);
        CJetColumnDef column = Column(u"Wert"_s, EJetType(type), size);
        column.nPrecision = 5;
        column.nScale = 2;
        CJetWriter writer;
        writer.AddTable(Table(u"T"_s, {column}, {{value}}));
        // BuildError returns the writer's message. The test only requires that it names the
        // column, not any particular wording.
        const QString strError = BuildError(writer);
        QVERIFY(strError.contains(u"Wert"_s));
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestJetWriterValues)

#include "tst_jetwriter_values.moc"
