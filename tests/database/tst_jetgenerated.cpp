// Files made by the test-only writer, read by our reader and by mdb-export: every column type, text
// encodings, long values of every storage kind, deleted and moved rows, encoded pages, large usage maps.

#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/jet/CDbError.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CMdbExport.h"
#include "tools/jetwriter/CJetWriter.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace { } // namespace

// Each test writes its file into the temporary directory m_dir; initTestCase skips the whole class
// when mdb-export is missing, since most tests compare with it.
class TestJetGenerated : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the file and compares every table with mdb-export, row by row and value by value.
    void WriteAndCompare(const CJetWriter& writer, const std::optional<QString>& password = std::nullopt,
                         CJetFileLayout* pLayout = nullptr)
    {
        // The file is named after the running test function, so everyColumnType writes
        // everyColumnType.mdb, which that test opens again afterwards.
        const QString strPath = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u".mdb"_s);
        QString strError;
        QVERIFY2(writer.WriteFile(strPath, pLayout, &strError), qPrintable(strError));
        Compare(strPath, password);
    }

    // Unlike the Access-file test, per-row column counts are not compared; each of the reader's
    // columns is matched against the exported cell of the same index.
    void Compare(const QString& strPath, const std::optional<QString>& password)
    {
        QString strError;
        CDbConnection connection;
        connection.Open(strPath, password);
        for (const QString& strTable : CMdbExport::Tables(strPath)) {
            const auto expected = CMdbExport::Export(strPath, strTable, &strError);
            QVERIFY2(!expected.isEmpty(), qPrintable(strError));
            const auto rows = CMdbExport::ReadTable(connection, strTable);
            // The export's first row is the header, so it has one row more than the reader
            // returns.
            QCOMPARE(rows.size(), expected.size() - 1);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                for (qsizetype c = 0; c < rows[r].size(); ++c) {
                    QString strWhy;
                    QVERIFY2(CMdbExport::Matches(rows[r][c], expected[r + 1][c], &strWhy),
                             qPrintable(u"%1 row %2 column %3: %4"_s.arg(strTable).arg(r).arg(expected[0][c].strText,
                                                                                              strWhy)));
                }
            }
        }
    }

private slots:
    // A skip in initTestCase skips every test of the class.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!CMdbExport::Available())
            QSKIP("mdb-export is not installed.");
    }

    void everyColumnType()
    {
        CJetTableDef table {u"Typen"_s,
                            {{u"Ja"_s, EJetType::Boolean},
                             {u"Byte"_s, EJetType::Byte},
                             {u"Int"_s, EJetType::Integer},
                             {u"Long"_s, EJetType::Long},
                             {u"Geld"_s, EJetType::Currency},
                             {u"Single"_s, EJetType::Single},
                             {u"Double"_s, EJetType::Double},
                             {u"Datum"_s, EJetType::DateTime},
                             {u"Bin"_s, EJetType::Binary, 16},
                             {u"Text"_s, EJetType::Text, 100},
                             {u"Ole"_s, EJetType::OLE},
                             {u"Memo"_s, EJetType::Memo},
                             {u"Guid"_s, EJetType::Guid},
                             {u"Zahl"_s, EJetType::Numeric, 0, 18, 4}},
                            {},
                            {},
                            {}};
        const QDateTime date(QDate(2008, 2, 2), QTime(13, 35, 7), QTimeZone::utc());
        // Row 1 holds the lower limits, row 2 the upper limits with zero and empty values, row 3
        // NULL in every column.
        table.rows.append({true, 0, -32768, std::numeric_limits<qint32>::min(), u"-922337203685477.5808"_s, 1.5,
                           -2.5e300, date, QByteArray("\x01\x02\xff"), u"Grüße"_s, QByteArray("OLE"), u"Memo"_s,
                           QUuid(u"{01234567-89AB-CDEF-0123-456789ABCDEF}"_s), u"-12345678901234.5678"_s});
        table.rows.append({false, 255, 32767, std::numeric_limits<qint32>::max(), u"922337203685477.5807"_s, -0.25,
                           1e-300, 0.0, QByteArray("\x7f"), u""_s, QByteArray(), u""_s,
                           QUuid(u"{FFFFFFFF-0000-0000-0000-000000000001}"_s), u"0.0001"_s});
        // Each {} stands for NULL in its column.
        table.rows.append({false, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}});
        CJetWriter writer;
        writer.AddTable(table);
        WriteAndCompare(writer);

        // Values mdb-export cannot show exactly are checked against what was written.
        CDbConnection connection;
        connection.Open(m_dir.filePath(u"everyColumnType.mdb"_s));
        const auto rows = CMdbExport::ReadTable(connection, u"Typen"_s);
        QCOMPARE(rows[0][0].Type(), CDbVariant::EType::Boolean);
        QCOMPARE(rows[0][4].Type(), CDbVariant::EType::Currency);
        // Currency is kept as an integer in ten-thousandths: -922337203685477.5808 times 10000 is
        // the smallest qint64.
        QCOMPARE(rows[0][4].IntegerValue(), std::numeric_limits<qint64>::min());
        QString str;
        // ToText rebuilds the decimal text from that scaled integer, exactly, as no double
        // conversion could for these limits.
        QVERIFY(rows[1][4].ToText(str));
        QCOMPARE(str, u"922337203685477.5807"_s);
        QCOMPARE(rows[0][7].Type(), CDbVariant::EType::Date);
        QCOMPARE(rows[0][12].TextValue(), u"{01234567-89AB-CDEF-0123-456789ABCDEF}"_s);
        QCOMPARE(rows[0][13].TextValue(), u"-12345678901234.5678"_s);
        QCOMPARE(rows[1][13].TextValue(), u"0.0001"_s);
        // Empty text and empty long values are not NULL; NULL is.
        QVERIFY(rows[1][9].IsText() && rows[1][9].TextValue().isEmpty());
        // An empty QByteArray reads back as a Binary of length zero, not as NULL.
        QCOMPARE(rows[1][10].Type(), CDbVariant::EType::Binary);
        QVERIFY(rows[1][11].IsText());
        for (qsizetype c = 1; c < rows[2].size(); ++c)
            QVERIFY2(rows[2][c].IsNull(), qPrintable(QString::number(c)));
        // A Boolean is never NULL: its bit is its value.
        QCOMPARE(rows[2][0].Type(), CDbVariant::EType::Boolean);
    }

    void textEncodings()
    {
        // Plain differs from T only in its trailing constructor arguments, so the same texts are
        // read back under both settings.
        CJetTableDef table {u"Texte"_s,
                            {{u"Id"_s, EJetType::Long},
                             {u"T"_s, EJetType::Text, 510},
                             {u"Plain"_s, EJetType::Text, 510, 18, 0, false},
                             {u"M"_s, EJetType::Memo}},
                            {},
                            {},
                            {}};
        // ASCII, Latin with typographic signs, Greek and Cyrillic, CJK, characters outside the BMP
        // (surrogate pairs), 255 copies of one non-ASCII letter, and control characters.
        const QStringList texts {u"ascii only"_s,       u"Müller & Söhne – „Zitat“ €"_s, u"Ελληνικά και Русский"_s,
                                 u"漢字仮名交じり文"_s, u"Emoji 😀 und 𝄞 Noten"_s,        QString(u"Ä"_s).repeated(255),
                                 u"a\r\nb\tc"_s};
        int nId = 0;
        for (const QString& str : texts)
            table.rows.append({++nId, str, str, str.repeated(3)});
        CJetWriter writer;
        writer.AddTable(table);
        WriteAndCompare(writer);

        CDbConnection connection;
        connection.Open(m_dir.filePath(u"textEncodings.mdb"_s));
        const auto rows = CMdbExport::ReadTable(connection, u"Texte"_s);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(rows[i][1].TextValue(), texts[i]);
            QCOMPARE(rows[i][2].TextValue(), texts[i]);
            QCOMPARE(rows[i][3].TextValue(), texts[i].repeated(3));
        }
    }

    void longValues_data()
    {
        QTest::addColumn<int>("size");
        // Sizes come in neighbouring groups so each step between them is checked from both sides,
        // up to just over five MiB.
        for (int n : {0, 1, 63, 64, 65, 1000, 4076, 4080, 4081, 8152, 8153, 100000, 1048576, 5 * 1048576 + 3})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }

    void longValues()
    {
        QFETCH(int, size);
        QByteArray bytes(size, Qt::Uninitialized);
        // The pattern shifts every 251 bytes, so it does not repeat with period 256: byte 300 is
        // (2100 + 1) & 0xFF = 53.
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        // Half as many characters as bytes, cycling through 0x20 to 0x301F; character 0x3000 wraps
        // back to 0x20.
        QString text(size / 2, Qt::Uninitialized);
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(0x20 + (i % 0x3000)));
        // Two rows: the sized values, then a short one, so the cursor must move from a long value
        // to a plain row.
        CJetTableDef table {u"Lang"_s,
                            {{u"Id"_s, EJetType::Long}, {u"Ole"_s, EJetType::OLE}, {u"Memo"_s, EJetType::Memo}},
                            {{1, bytes, text}, {2, QByteArray("kurz"), u"kurz"_s}},
                            {},
                            {}};
        CJetWriter writer;
        writer.AddTable(table);
        const QString strPath = m_dir.filePath(u"long%1.mdb"_s.arg(size));
        QVERIFY(writer.WriteFile(strPath));
        CDbConnection connection;
        connection.Open(strPath);
        CDbRecordset rs;
        rs.Open(u"SELECT [Ole], [Memo] FROM [Lang]"_s, connection);
        QCOMPARE(rs.Field(u"Ole"_s).ActualSize(), qint64(size));
        QCOMPARE(rs.Field(u"Ole"_s).Value().BinaryValue(), bytes);
        QCOMPARE(rs.Field(u"Memo"_s).Value().TextValue(), text);
        // Chunks continue where the last one ended.
        if (size >= 10) {
            CDbField field = rs.Field(u"Ole"_s);
            // GetChunk continues where the last call ended: 7 bytes, then everything left even
            // though size is more than remains, then nothing.
            const QByteArray first = field.GetChunk(7).BinaryValue();
            const QByteArray rest = field.GetChunk(size).BinaryValue();
            QCOMPARE(first + rest, bytes);
            QVERIFY(field.GetChunk(5).BinaryValue().isEmpty());
        }
        rs.MoveNext();
        QCOMPARE(rs.Field(u"Memo"_s).Value().TextValue(), u"kurz"_s);
        rs.MoveNext();
        QVERIFY(rs.IsEOF());
        // Past the last row the cursor is at EOF and reading a field throws.
        QVERIFY_THROWS_EXCEPTION(CDbError, rs.Field(u"Ole"_s).Value());
    }

    void deletedAndMovedRows()
    {
        CJetTableDef table {u"Zeilen"_s, {{u"Id"_s, EJetType::Long}, {u"T"_s, EJetType::Text, 100}}, {}, {}, {}};
        for (int i = 1; i <= 12; ++i)
            table.rows.append({i, u"Zeile %1"_s.arg(i)});
        // Indices are zero-based: ids 2 and 6 are deleted, ids 4 and 9 are moved.
        table.deletedRows = {1, 5};
        table.overflowRows = {3, 8};
        CJetWriter writer;
        writer.AddTable(table);
        WriteAndCompare(writer);
        CDbConnection connection;
        connection.Open(m_dir.filePath(u"deletedAndMovedRows.mdb"_s));
        QList<qint64> ids;
        for (const auto& row : CMdbExport::ReadTable(connection, u"Zeilen"_s))
            ids.append(row[0].IntegerValue());
        // Moved rows are read where they now lie: after the others.
        QCOMPARE(ids, (QList<qint64> {1, 3, 5, 7, 8, 10, 11, 12, 4, 9}));
    }

    void encodedPagesWithPassword()
    {
        CJetTableDef table {u"Geheim"_s, {{u"Id"_s, EJetType::Long}, {u"M"_s, EJetType::Memo}}, {}, {}, {}};
        for (int i = 1; i <= 50; ++i)
            table.rows.append({i, QString(u"Geheimer Text %1 "_s.arg(i)).repeated(i * 10)});
        CJetWriter writer;
        CJetWriterOptions options;
        options.strPassword = u"Kennwort1"_s;
        // The options set both a password and a nonzero database key; the comparison with
        // mdb-export opens the file with that password.
        options.nDatabaseKey = 0x1A2B3C4D;
        writer.SetOptions(options);
        writer.AddTable(table);
        WriteAndCompare(writer, u"Kennwort1"_s);
        CDbConnection connection;
        // Without the password the same file must not open.
        QVERIFY_THROWS_EXCEPTION(CDbError, connection.Open(m_dir.filePath(u"encodedPagesWithPassword.mdb"_s)));
    }

    void largeTableUsesBitmapPages()
    {
        CJetTableDef table {u"Viele"_s, {{u"Id"_s, EJetType::Long}, {u"T"_s, EJetType::Text, 510}}, {}, {}, {}};
        // 12000 rows of up to 168 characters each fill far more data pages than a small table.
        for (int i = 0; i < 12000; ++i)
            table.rows.append({i, u"Eintrag %1 "_s.arg(i).repeated(12)});
        CJetWriter writer;
        writer.AddTable(table);
        CJetFileLayout layout;
        WriteAndCompare(writer, std::nullopt, &layout);
        // The layout must report usage map type 1, and the table must span more than 472 data
        // pages.
        QCOMPARE(layout.tables[0].nUsageMapType, quint8(1));
        QVERIFY(layout.tables[0].dataPages.size() > 472);
    }

    // The card databases the other tests build are valid for mdb-export too.
    void cardDatabaseFixtures()
    {
        CCardDbBuilder db;
        db.PositionAsText()
            .Folder(u"R"_s, {}, u"Wurzel"_s)
            .Card(u"k"_s, u"R"_s, u"Müller & Söhne"_s, 3)
            .Entry({u"u"_s, u"R"_s, {}, u"Unbekannt"_s, u"X"_s, 39000.25, {}})
            .Attachment({u"a"_s, u"k"_s, 1, u"Anlagen\\Angebot.pdf"_s, 39000.5, u"anna"_s})
            .CardText(u"k"_s, QByteArray("{\\rtf1 M\\'fcller}"), u"Müller"_s)
            .Property(u"Version"_s, u"4.0.0.0"_s)
            .Password(u"Kennwort"_s);
        const QString strPath = m_dir.filePath(u"builder.zdb"_s);
        // Written with the password set by the builder, which Compare then gives when opening.
        QVERIFY(db.Write(strPath));
        Compare(strPath, u"Kennwort"_s);
    }

    void statementsOnGeneratedTable()
    {
        CJetTableDef table {
            u"Cards"_s, {{u"CardId"_s, EJetType::Text, 100}, {u"PlainText"_s, EJetType::Memo}}, {}, {}, {}};
        table.rows.append({u"a"_s, u"Anna und Bernd"_s});
        table.rows.append({u"b"_s, u"Rabatt 50% auf a_b"_s});
        table.rows.append({u"c"_s, u"O'Neil schreibt ÄPFEL"_s});
        // d has a NULL memo; A differs from a only in case.
        table.rows.append({u"d"_s, {}});
        table.rows.append({u"A"_s, u"großes A"_s});
        CJetWriter writer;
        writer.AddTable(table);
        const QString strPath = m_dir.filePath(u"statements.mdb"_s);
        QVERIFY(writer.WriteFile(strPath));
        CDbConnection connection;
        connection.Open(strPath);
        // Returns the CardIds of the matching rows in the order read.
        auto ids = [&](const QString& strWhere) {
            QStringList result;
            CDbRecordset rs;
            rs.Open(u"SELECT [CardId] FROM [Cards] WHERE "_s + strWhere, connection);
            while (!rs.IsEOF()) {
                result.append(rs.Field(u"CardId"_s).Value().TextValue());
                rs.MoveNext();
            }
            return result;
        };
        // LIKE ignores case, umlauts included: '%anna%' finds "Anna", '%äpfel%' finds "ÄPFEL".
        QCOMPARE(ids(u"[PlainText] LIKE '%anna%' OR [PlainText] LIKE '%äpfel%'"_s), (QStringList {u"a"_s, u"c"_s}));
        // Conditions on other columns in between: each reads its own column of the row.
        QCOMPARE(ids(u"[PlainText] LIKE '%bernd%' OR [CardId]='b' OR [PlainText] LIKE '%äpfel%'"_s),
                 (QStringList {u"a"_s, u"b"_s, u"c"_s}));
        QCOMPARE(ids(u"[CardId]='x' OR [PlainText] LIKE '%groß%' OR [CardId] LIKE 'd'"_s),
                 (QStringList {u"d"_s, u"A"_s}));
        // [%] and [_] stand for a literal percent sign and underscore.
        QCOMPARE(ids(u"[PlainText] LIKE '%50[%]%'"_s), QStringList {u"b"_s});
        QCOMPARE(ids(u"[PlainText] LIKE '%a[_]b%'"_s), QStringList {u"b"_s});
        // A doubled quote inside a literal is one quote character.
        QCOMPARE(ids(u"[PlainText] LIKE '%O''Neil%'"_s), QStringList {u"c"_s});
        // Five rows, but d's NULL memo matches no pattern, so 4.
        QCOMPARE(ids(u"[PlainText] LIKE '%'"_s).size(), 4); // NULL matches nothing
        // Equality is exact, case included.
        QCOMPARE(ids(u"[CardId]='a'"_s), QStringList {u"a"_s});
        QCOMPARE(ids(u"[CardId]='A'"_s), QStringList {u"A"_s});
        // The whole quoted text is one literal, "a' OR '1'='1"; no CardId equals it.
        QVERIFY(ids(u"[CardId]='a'' OR ''1''=''1'"_s).isEmpty());
        // A missing table or column is a database error.
        CDbRecordset rs;
        // Unknown table, unknown selected column and unknown column in WHERE each throw when the
        // statement is opened.
        QVERIFY_THROWS_EXCEPTION(CDbError, rs.Open(u"SELECT [CardId] FROM [Karten]"_s, connection));
        QVERIFY_THROWS_EXCEPTION(CDbError, rs.Open(u"SELECT [Titel] FROM [Cards]"_s, connection));
        QVERIFY_THROWS_EXCEPTION(CDbError, rs.Open(u"SELECT [CardId] FROM [Cards] WHERE [X]='1'"_s, connection));
        rs.Open(u"SELECT [CardId] FROM [Cards]"_s, connection);
        // A field that exists in the table but was not selected cannot be read from the recordset.
        QVERIFY_THROWS_EXCEPTION(CDbError, rs.Field(u"PlainText"_s));
    }
};

QTEST_GUILESS_MAIN(TestJetGenerated)
#include "tst_jetgenerated.moc"
