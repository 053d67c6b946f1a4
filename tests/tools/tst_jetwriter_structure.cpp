// The file around the values: data pages and their usage maps, deleted and moved rows, the catalog,
// long definitions, the header and the encoded pages; broken definitions are refused.

#include "tests/tools/JetWriterTestUtil.h"

#include <QStandardPaths>
#include <QTest>

#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;
using namespace JetWriterTest;

class TestJetWriterStructure : public CJetWriterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_bMdbTools = !QStandardPaths::findExecutable(u"mdb-export"_s).isEmpty();
    }

    void usageMapsFitTheTablesPages()
    {
        REQUIRE_MDBTOOLS();
        // "Big" spans more than the 512 pages of a bitmap inside the row; "After" lies wholly beyond
        // page 512, so its inline bitmap must start further on; "Small" starts at page 0.
        CJetWriter writer;
        // Small starts at page 0 and fits an inline bitmap; Big needs more than 512 data pages;
        // After lies wholly past page 512.
        writer.AddTable(NumberedTable(u"Small"_s, 20, 200));
        writer.AddTable(NumberedTable(u"Big"_s, 4000, 255, u'Ж'));
        writer.AddTable(NumberedTable(u"After"_s, 300, 200));
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());

        QCOMPARE(int(layout.tables[0].nUsageMapType), 0);
        QCOMPARE(int(layout.tables[1].nUsageMapType), 1);
        QVERIFY(layout.tables[1].dataPages.size() > 512);
        QCOMPARE(layout.tables[1].usageBitmapPages.size(), 1);
        QCOMPARE(int(layout.tables[2].nUsageMapType), 0);
        // A row address is the page number shifted left by eight, ORed with the row number on that
        // page.
        const QByteArray afterMap =
            RowBytes(image, layout.tables[2].nUsageMapPage << 8 | quint32(layout.tables[2].nUsageMapRow));
        // After the map's type byte, the inline map stores its starting page as a 32-bit value;
        // for After it must be at least 512.
        QVERIFY(U32(afterMap.constData() + 1) >= 512);

        const QList<std::pair<QString, int>> expected = {{u"Small"_s, 20}, {u"Big"_s, 4000}, {u"After"_s, 300}};
        for (const auto& [strTable, nRows] : expected) {
            QList<CRow> rows;
            QCOMPARE(Export(strPath, strTable, &rows), QString());
            // One extra line for the exported header.
            QCOMPARE(rows.size(), nRows + 1);
            for (int i = 0; i < nRows; ++i) {
                QCOMPARE(rows[i + 1][0].strText.toInt(), i);
                QVERIFY(rows[i + 1][1].strText.startsWith(u"row %1 "_s.arg(i)));
            }
        }
    }

    void tableOverTwoBitmapPagesReadsBack()
    {
        REQUIRE_MDBTOOLS();
        // Long values between the rows push the table's data pages past page 32,736, the reach of one
        // bitmap page, so the usage map needs two.
        const QByteArray blob = PseudoRandomBytes(1 << 20, 3);
        CJetTableDef table = Table(u"Spread"_s,
                                   {Column(u"Id"_s, EJetType::Long), Column(u"Text"_s, EJetType::Text, 510),
                                    Column(u"Blob"_s, EJetType::OLE)});
        for (int i = 0; i < 140; ++i)
            table.rows.append({i, u"%1"_s.arg(i).leftJustified(255, u'-'), blob});
        CJetTableDef tail = NumberedTable(u"Tail"_s, 50, 200);
        CJetWriter writer;
        writer.AddTable(table);
        writer.AddTable(tail);
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        QCOMPARE(int(layout.tables[0].nUsageMapType), 1);
        QCOMPARE(layout.tables[0].usageBitmapPages.size(), 2);
        // Tail is written after Spread, so its first data page past 32,736 shows how far the file
        // reaches.
        QVERIFY(layout.tables[1].dataPages.first() > 32736);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Spread"_s, &rows, u"strip"_s), QString());
        QCOMPARE(rows.size(), 141);
        for (int i = 0; i < 140; ++i) {
            QCOMPARE(rows[i + 1][0].strText.toInt(), i);
            QCOMPARE(rows[i + 1][1].strText, table.rows[i][1].toString());
        }
        // rows is reused here; only its size is checked for Tail.
        QCOMPARE(Export(strPath, u"Tail"_s, &rows), QString());
        QCOMPARE(rows.size(), 51);
    }

    void deletedRowsAreSkipped_data()
    {
        QTest::addColumn<QList<int>>("deleted");
        QTest::newRow("none") << QList<int> {};
        QTest::newRow("first") << QList<int> {0};
        QTest::newRow("last") << QList<int> {29};
        // With 250-character texts the 30 rows fill more than one page; this row deletes rows
        // around the first page boundary.
        QTest::newRow("around a page end") << QList<int> {13, 14, 15, 16};
        QTest::newRow("every other") << QList<int> {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
        QList<int> all;
        for (int i = 0; i < 30; ++i)
            all.append(i);
        // Deleting every row must export the header only.
        QTest::newRow("all") << all;
    }

    void deletedRowsAreSkipped()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(QList<int>, deleted);
        CJetTableDef table = NumberedTable(u"Rows"_s, 30, 250);
        table.deletedRows = deleted;
        CJetWriter writer;
        writer.AddTable(table);
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());
        QVERIFY(layout.tables[0].dataPages.size() > 1);

        QList<int> expected;
        for (int i = 0; i < 30; ++i) {
            // A deleted row keeps its slot and is flagged 0xC000; a live row has flags 0.
            const quint16 nFlags = RowFlags(image, layout.tables[0].rowSlots[i]);
            QCOMPARE(nFlags, deleted.contains(i) ? quint16(0xC000) : quint16(0));
            if (!deleted.contains(i))
                expected.append(i);
        }
        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Rows"_s, &rows), QString());
        QCOMPARE(ExportedIds(rows), expected);
    }

    void overflowRowsMoveToALaterPage_data()
    {
        QTest::addColumn<QList<int>>("overflow");
        QTest::addColumn<QList<int>>("deleted");
        QTest::newRow("one") << QList<int> {1} << QList<int> {};
        QTest::newRow("first and last") << QList<int> {0, 29} << QList<int> {};
        QTest::newRow("many, beside deleted rows") << QList<int> {2, 3, 10, 11, 12, 20} << QList<int> {4, 21};
    }

    void overflowRowsMoveToALaterPage()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(QList<int>, overflow);
        QFETCH(QList<int>, deleted);
        CJetTableDef table = NumberedTable(u"Rows"_s, 30, 250);
        table.overflowRows = overflow;
        table.deletedRows = deleted;
        CJetWriter writer;
        writer.AddTable(table);
        QString strPath;
        CJetFileLayout layout;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, &layout, &image), QString());

        const CJetTableLayout& rowsLayout = layout.tables[0];
        // Each moved row leaves a pointer in its original slot, flagged 0x4000. Its target slot is
        // flagged 0x8000 and lies on a higher page, since the page is the address shifted right by
        // eight.
        for (int i : overflow) {
            const quint32 nSlot = rowsLayout.rowSlots[i];
            const quint32 nTarget = rowsLayout.rowData[i];
            QCOMPARE(RowFlags(image, nSlot), quint16(0x4000));
            // Row number, then the page in three bytes.
            QCOMPARE(U32(RowBytes(image, nSlot).constData()), nTarget);
            QCOMPARE(RowFlags(image, nTarget), quint16(0x8000));
            QVERIFY((nTarget >> 8) > (nSlot >> 8));
            const QByteArray moved = RowBytes(image, nTarget);
            // The moved row starts with 16 bits holding 2, followed by its Id, which must equal
            // the source index.
            QCOMPARE(U16(moved.constData()), quint16(2));
            QCOMPARE(U32(moved.constData() + 2), quint32(i));
        }

        // mdbtools reads pages in order and skips the pointers: the moved rows come last.
        QList<int> expected;
        for (int i = 0; i < 30; ++i) {
            if (!overflow.contains(i) && !deleted.contains(i))
                expected.append(i);
        }
        // Expected order: remaining in-place rows by index, then the moved rows in the order of
        // the overflow list. For "one" this is 0, 2..29, 1.
        expected += overflow;
        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Rows"_s, &rows), QString());
        QCOMPARE(ExportedIds(rows), expected);
        // Each exported text must belong to the source row with the exported id, so a move that
        // swapped contents is caught.
        for (qsizetype r = 1; r < rows.size(); ++r)
            QCOMPARE(rows[r][1].strText, table.rows[rows[r][0].strText.toInt()][1].toString());
    }

    void catalogListsEveryTable()
    {
        REQUIRE_MDBTOOLS();
        // With the catalog, 72 tables need 144 usage-map rows: three usage-map pages.
        CJetWriter writer;
        QStringList names;
        for (int i = 0; i < 70; ++i) {
            // Odd indices give names with a space and even ones names with a non-ASCII letter, to
            // test how the catalog stores names.
            const QString strName = i % 2 ? u"Tabelle %1"_s.arg(i) : u"Übersicht_%1"_s.arg(i);
            names.append(strName);
            // Each one-row table stores its own index, so a table read under the wrong name is
            // noticed.
            writer.AddTable(Table(strName, {Column(u"Nr"_s, EJetType::Integer)}, {{i}}));
        }
        // 70 tables plus Leer plus the catalog make 72, two usage-map rows each.
        writer.AddTable(Table(u"Leer"_s, {Column(u"Text"_s, EJetType::Text)}));
        names.append(u"Leer"_s);
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        QCOMPARE(layout.usageMapPages.size(), 3);

        QStringList tables;
        QCOMPARE(Tables(strPath, &tables), QString());
        QCOMPARE(tables, names);
        // With system tables included, the catalog MSysObjects comes first and the user tables
        // keep their order.
        QCOMPARE(Tables(strPath, &tables, true), QString());
        QCOMPARE(tables, QStringList {u"MSysObjects"_s} + names);
        for (int i : {0, 37, 69}) {
            QList<CRow> rows;
            QCOMPARE(Export(strPath, names[i], &rows), QString());
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows[1][0].strText.toInt(), i);
        }
        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Leer"_s, &rows), QString());
        QCOMPARE(rows.size(), 1);
    }

    void definitionOverSeveralPagesReadsBack()
    {
        REQUIRE_MDBTOOLS();
        // 120 columns with long names take five definition pages. The names fall in the reverse of the
        // column order, so a reader that keeps the definition's (name) order gets every column wrong.
        const QList<EJetType> types = {EJetType::Long,   EJetType::Text, EJetType::Boolean,
                                       EJetType::Double, EJetType::Memo, EJetType::Byte};
        QList<CJetColumnDef> columns;
        CJetRow row;
        QStringList header;
        for (int i = 0; i < 120; ++i) {
            // The numbers run from 999 down to 880, so name order is the reverse of column order.
            // Padding to 60 characters with 'z' makes the definition long enough to span five
            // pages.
            const QString strName = u"Spalte_%1_"_s.arg(999 - i).leftJustified(60, u'z');
            columns.append(Column(strName, types[i % types.size()]));
            header.append(strName);
            // Texts and memos get "v<i>", Booleans are true where i % 4 == 2, and the other types
            // get i % 200.
            switch (types[i % types.size()]) {
            case EJetType::Text:
            case EJetType::Memo:
                row.append(u"v%1"_s.arg(i));
                break;
            case EJetType::Boolean:
                row.append(i % 4 == 2);
                break;
            default:
                row.append(i % 200);
                break;
            }
        }
        CJetWriter writer;
        writer.AddTable(Table(u"Breit"_s, columns, {row}));
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        QCOMPARE(layout.tables[0].definitionPages.size(), 5);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Breit"_s, &rows), QString());
        QCOMPARE(rows.size(), 2);
        QStringList exportedHeader;
        for (const CCell& cell : std::as_const(rows[0]))
            exportedHeader.append(cell.strText);
        QCOMPARE(exportedHeader, header);
        for (int i = 0; i < 120; ++i) {
            // mdb-export writes Booleans as 1 and 0, so the expected text is built the same way.
            const QString strExpected =
                row[i].typeId() == QMetaType::Bool ? (row[i].toBool() ? u"1"_s : u"0"_s) : row[i].toString();
            QCOMPARE(rows[1][i].strText, strExpected);
        }
    }

    void smallRowsStopAt255PerPage()
    {
        REQUIRE_MDBTOOLS();
        // A Boolean-only row takes three bytes; the row number in a row address allows no more than 255.
        CJetTableDef table = Table(u"Flags"_s, {Column(u"On"_s, EJetType::Boolean)});
        // Every third row is true, starting with row 0.
        for (int i = 0; i < 1000; ++i)
            table.rows.append(CJetRow {i % 3 == 0});
        CJetWriter writer;
        writer.AddTable(table);
        QString strPath;
        CJetFileLayout layout;
        QCOMPARE(Write(writer, &strPath, &layout), QString());
        // At 255 rows a page, 1000 rows need four pages: 255 + 255 + 255 + 235.
        QCOMPARE(layout.tables[0].dataPages.size(), 4);

        QList<CRow> rows;
        QCOMPARE(Export(strPath, u"Flags"_s, &rows), QString());
        QCOMPARE(rows.size(), 1001);
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(rows[i + 1][0].strText, i % 3 == 0 ? u"1"_s : u"0"_s);
    }

    void encodedPagesDecodeWithTheDatabaseKey_data()
    {
        QTest::addColumn<quint32>("key");
        QTest::newRow("small") << quint32(1);
        QTest::newRow("typical") << quint32(0xA7B773E0);
        QTest::newRow("all bits") << quint32(0xFFFFFFFF);
    }

    void encodedPagesDecodeWithTheDatabaseKey()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(quint32, key);
        CJetTableDef table = NumberedTable(u"Cards"_s, 40, 200);
        table.columns.append(Column(u"Note"_s, EJetType::Memo));
        // A 3000-character memo per row adds long-value pages, so those are encoded too.
        for (CJetRow& row : table.rows)
            row.append(QString(3000, u'ä'));
        CJetWriter plain;
        plain.AddTable(table);
        // The copy holds the same table, so the plain and encoded files differ only by the key.
        CJetWriter encoded = plain;
        CJetWriterOptions options;
        options.nDatabaseKey = key;
        encoded.SetOptions(options);

        QString strPlain;
        QString strEncoded;
        QByteArray plainImage;
        QByteArray encodedImage;
        QCOMPARE(Write(plain, &strPlain, nullptr, &plainImage), QString());
        QCOMPARE(Write(encoded, &strEncoded, nullptr, &encodedImage), QString());
        QCOMPARE(encodedImage.size(), plainImage.size());

        const QByteArray headerKey = QByteArray::fromHex("C7DA396B");
        // The header is masked with the fixed key whatever the database key is; the database key
        // is stored at 0x3E.
        const QByteArray header = Rc4(headerKey, encodedImage.mid(0x18, 128));
        QCOMPARE(U32(header.constData() + 0x3E - 0x18), key);
        // Page 0 is skipped. Every later page must differ from its plain form and decode with RC4
        // keyed by the database key XORed with the page number.
        for (quint32 nPage = 1; nPage < quint32(plainImage.size() / s_nPage); ++nPage) {
            const QByteArray page = PageOf(encodedImage, nPage);
            QVERIFY(page != PageOf(plainImage, nPage));
            QCOMPARE(Rc4(KeyBytes(key ^ nPage), page), PageOf(plainImage, nPage));
        }

        QList<CRow> plainRows;
        QList<CRow> encodedRows;
        QCOMPARE(Export(strPlain, u"Cards"_s, &plainRows), QString());
        QCOMPARE(Export(strEncoded, u"Cards"_s, &encodedRows), QString());
        QCOMPARE(encodedRows.size(), 41);
        QCOMPARE(ExportedIds(encodedRows), ExportedIds(plainRows));
        // The memo of the last row survives encoding whole.
        QCOMPARE(encodedRows[40][2].strText, QString(3000, u'ä'));
    }

    void headerHoldsPasswordAndDate_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<double>("created");
        QTest::newRow("no password") << QString() << 39448.5;
        QTest::newRow("ascii") << u"secret"_s << 39448.5;
        QTest::newRow("as in an Access sample") << u"password"_s << 44568.67;
        QTest::newRow("umlauts") << u"Grüße"_s << 40000.25;
        QTest::newRow("twenty characters") << u"abcdefghijklmnopqrst"_s << 45000.0;
    }

    void headerHoldsPasswordAndDate()
    {
        QFETCH(QString, password);
        QFETCH(double, created);
        CJetWriter writer;
        CJetWriterOptions options;
        // An empty password leaves the option at its default, which must store 40 zero bytes.
        if (!password.isEmpty())
            options.strPassword = password;
        options.dtCreated = created;
        writer.SetOptions(options);
        writer.AddTable(NumberedTable(u"Cards"_s, 3, 10));
        QString strPath;
        QByteArray image;
        QCOMPARE(Write(writer, &strPath, nullptr, &image), QString());

        // The first 0x18 bytes stay unmasked: a version prefix, the signature text and the version
        // byte at 0x14.
        QCOMPARE(image.mid(0, 4), QByteArray("\x00\x01\x00\x00", 4));
        QCOMPARE(image.mid(4, 16), QByteArray("Standard Jet DB\0", 16));
        QCOMPARE(int(image[0x14]), 1);
        // Unmask the 128 bytes at 0x18, then the password with the integer part of the date.
        const QByteArray header = Rc4(QByteArray::fromHex("C7DA396B"), image.mid(0x18, 128));
        const char* p = header.constData() - 0x18;
        // 1252 is the code page; 0x3E holds 0 because no database key is set.
        QCOMPARE(U16(p + 0x3C), quint16(1252));
        QCOMPARE(U32(p + 0x3E), quint32(0));
        double dStored = 0;
        std::memcpy(&dStored, p + 0x72, sizeof dStored);
        QCOMPARE(dStored, created);
        // The integer part of the date is the mask. For 39448.5 it is 39448, and byte i is XORed
        // with byte i % 4 of it, least significant first.
        const qint32 nMask = qint32(created);
        QByteArray passwordBytes(p + 0x42, 40);
        for (int i = 0; i < 40; ++i)
            passwordBytes[i] = char(quint8(passwordBytes[i]) ^ quint8(quint32(nMask) >> (8 * (i % 4))));
        QString strStored;
        // 40 bytes hold at most 20 UTF-16 characters; the first zero unit ends the password.
        for (int i = 0; i < 40; i += 2) {
            const char16_t ch = U16(passwordBytes.constData() + i);
            if (ch == 0)
                break;
            strStored += QChar(ch);
        }
        QCOMPARE(strStored, password);
        // Every byte after the password must be zero; with twenty characters nothing remains, so
        // empty arrays are compared.
        QCOMPARE(passwordBytes.mid(2 * password.size()), QByteArray(40 - 2 * password.size(), '\0'));

        // Only this optional listing uses mdbtools; the header checks above run without it.
        if (m_bMdbTools) {
            QStringList tables;
            QCOMPARE(Tables(strPath, &tables), QString());
            QCOMPARE(tables, QStringList {u"Cards"_s});
        }
    }

    void versionByteNamesTheFormat_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Jet 4") << 0x01 << u"JET4"_s;
        QTest::newRow("Jet 3") << 0x00 << u"JET3"_s;
        QTest::newRow("ACE 12") << 0x02 << u"ACE12"_s;
    }

    void versionByteNamesTheFormat()
    {
        REQUIRE_MDBTOOLS();
        QFETCH(int, version);
        QFETCH(QString, expected);
        CJetWriter writer;
        CJetWriterOptions options;
        options.nVersionByte = quint8(version);
        writer.SetOptions(options);
        writer.AddTable(NumberedTable(u"Cards"_s, 1, 10));
        QString strPath;
        QCOMPARE(Write(writer, &strPath), QString());
        QByteArray out;
        QCOMPARE(Run(u"mdb-ver"_s, {strPath}, &out), QString());
        // mdb-ver names the format from the byte at 0x14: 0x00 JET3, 0x01 JET4, 0x02 ACE12.
        QCOMPARE(QString::fromUtf8(out).trimmed(), expected);
    }

    void rejectsBrokenDefinitions_data()
    {
        // Each kind changes an otherwise valid three-row table or the options in one way that must
        // be refused.
        QTest::addColumn<int>("kind");
        QTest::newRow("password over 20 characters") << 0;
        QTest::newRow("two tables of one name") << 1;
        QTest::newRow("a table named like the catalog") << 2;
        QTest::newRow("two columns of one name") << 3;
        QTest::newRow("row with too few values") << 4;
        QTest::newRow("deleted row out of range") << 5;
        QTest::newRow("row both deleted and moved") << 6;
        QTest::newRow("row longer than a page") << 7;
        QTest::newRow("odd text size") << 8;
        QTest::newRow("numeric precision 29") << 9;
        QTest::newRow("no columns") << 10;
        QTest::newRow("256 columns") << 11;
    }

    void rejectsBrokenDefinitions()
    {
        QFETCH(int, kind);
        CJetWriter writer;
        CJetTableDef table = NumberedTable(u"Cards"_s, 3, 10);
        switch (kind) {
        case 0: {
            CJetWriterOptions options;
            options.strPassword = QString(21, u'p');
            writer.SetOptions(options);
            break;
        }
        case 1:
            // The second name differs from Cards only by case, and that must still count as a
            // duplicate.
            writer.AddTable(NumberedTable(u"cards"_s, 1, 10));
            break;
        case 2:
            table.strName = u"MSysObjects"_s;
            break;
        case 3:
            table.columns[1].strName = u"ID"_s;
            break;
        case 4:
            table.rows[2].removeLast();
            break;
        case 5:
            // The table has rows 0 to 2, so index 3 is out of range.
            table.deletedRows = {3};
            break;
        case 6:
            table.deletedRows = {1};
            table.overflowRows = {1};
            break;
        case 7:
            // Eight extra columns each get 255 'Ж' in row 0, 510 bytes apiece, so that row exceeds
            // a page. The other rows get nulls to keep their lengths matched.
            for (int i = 0; i < 8; ++i) {
                table.columns.append(Column(u"T%1"_s.arg(i), EJetType::Text, 510));
                table.rows[0].append(QString(255, u'Ж'));
                table.rows[1].append(QVariant());
                table.rows[2].append(QVariant());
            }
            break;
        case 8:
            // Text sizes are in bytes, two per character, so 11 is refused.
            table.columns[1].nSize = 11;
            break;
        case 9:
            table.columns.append(Column(u"N"_s, EJetType::Numeric));
            table.columns.last().nPrecision = 29;
            for (CJetRow& row : table.rows)
                row.append(QVariant());
            break;
        case 10:
            table = Table(u"Cards"_s, {});
            break;
        case 11:
            // Starting from no columns, 256 Byte columns are added.
            table = Table(u"Cards"_s, {});
            for (int i = 0; i < 256; ++i)
                table.columns.append(Column(u"C%1"_s.arg(i), EJetType::Byte));
            break;
        }
        writer.AddTable(table);
        // BuildError returns a non-empty message when the writer refuses the definition.
        QVERIFY(!BuildError(writer).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJetWriterStructure)

#include "tst_jetwriter_structure.moc"
