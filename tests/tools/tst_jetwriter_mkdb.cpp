// zettra-mkdb writes the database a JSON description gives and refuses a broken one.

#include "tests/tools/JetWriterTestUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace JetWriterTest;

class TestJetWriterMkdb : public CJetWriterTestBase
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Whether mdb-export is found on PATH; the read-back checks through mdbtools need it.
        m_bMdbTools = !QStandardPaths::findExecutable(u"mdb-export"_s).isEmpty();
    }

    void mkdbWritesTheDescribedDatabase()
    {
        REQUIRE_MDBTOOLS();
        const QDir dir(m_dir.filePath(u"mkdb"_s));
        QVERIFY(QDir().mkpath(dir.path()));
        // A hundred lines with umlauts, the euro sign and an emoji, which needs four UTF-8 bytes
        // and a surrogate pair in UTF-16, so the memo is long and not plain Latin-1.
        const QString strNote = u"Notiz aus einer Datei: Grüße, € und 😀\n"_s.repeated(100);
        const QByteArray picture = PseudoRandomBytes(10000, 11);
        QFile note(dir.filePath(u"note.txt"_s));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write(strNote.toUtf8());
        note.close();
        // The OLE source sits in a subdirectory, so the description's relative path
        // "pictures/p.bin" is resolved against the directory of db.json.
        QFile pictureFile(dir.filePath(u"pictures/p.bin"_s));
        QVERIFY(QDir(dir).mkpath(u"pictures"_s));
        QVERIFY(pictureFile.open(QIODevice::WriteOnly));
        pictureFile.write(picture);
        pictureFile.close();

        // One column of each type the tool accepts. Row 0 reads its memo and OLE values from
        // files. Row 1 is all null except Id and Erledigt. Row 2 gives currency, date and numeric
        // as plain numbers and an empty hex blob. Row 1 is then marked deleted and row 0 is moved
        // to a later page.
        const QByteArray json = R"({
  "password": "geheim", "created": 40000.5, "databaseKey": 305419896,
  "tables": [
    {"name": "Karten",
     "columns": [{"name": "Id", "type": "long"}, {"name": "Titel", "type": "text", "size": 10},
                 {"name": "Text", "type": "memo"}, {"name": "Bild", "type": "ole"},
                 {"name": "Kennung", "type": "binary", "size": 8}, {"name": "Erledigt", "type": "boolean"},
                 {"name": "Preis", "type": "currency"}, {"name": "Datum", "type": "datetime"},
                 {"name": "G", "type": "guid"}, {"name": "Betrag", "type": "numeric", "precision": 8, "scale": 3},
                 {"name": "Klein", "type": "byte"}, {"name": "Mittel", "type": "integer"},
                 {"name": "Einfach", "type": "single"}, {"name": "Doppelt", "type": "double"}],
     "rows": [
       [1, "fünf!", {"file": "note.txt"}, {"file": "pictures/p.bin"}, {"hex": "0a0B"}, true, "9.99",
        "2008-01-01T12:00:00Z", "{01234567-89AB-CDEF-0123-456789ABCDEF}", "-12.5", 7, -7, 0.5, 0.25],
       [2, null, null, null, null, false, null, null, null, null, null, null, null, null],
       [3, "drei", "kurz", {"hex": ""}, {"hex": "ff"}, false, 1, 39448.25, null, 3, 0, 0, 0, 0]
     ],
     "deletedRows": [1], "overflowRows": [0]},
    {"name": "Leer", "columns": [{"name": "A", "type": "text"}]}
  ]})";
        QFile description(dir.filePath(u"db.json"_s));
        QVERIFY(description.open(QIODevice::WriteOnly));
        description.write(json);
        description.close();

        const QString strOut = dir.filePath(u"out.zdb"_s);
        // An empty string from Run means the tool finished successfully; nullptr means its output
        // is not kept.
        QCOMPARE(Run(QStringLiteral(ZETTRA_MKDB_PATH), {description.fileName(), strOut}, nullptr), QString());

        QStringList tables;
        QCOMPARE(Tables(strOut, &tables), QString());
        QCOMPARE(tables, (QStringList {u"Karten"_s, u"Leer"_s}));
        QList<CRow> rows;
        QCOMPARE(Export(strOut, u"Karten"_s, &rows), QString());
        QCOMPARE(rows.size(), 3);
        // Row 0 moved behind row 2; row 1 is deleted.
        const CRow& third = rows[1];
        // Index 0 is the header line, so the first data line is id 3 and the moved id 1 follows
        // it.
        const CRow& first = rows[2];
        QCOMPARE(third[0].strText, u"3"_s);
        // An integer 1 in a currency column exports with four decimals.
        QCOMPARE(third[6].strText, u"1.0000"_s);
        // 39448.25 is the same day as row 0's 2008-01-01; the quarter day adds six hours, giving
        // 06:00.
        QCOMPARE(third[7].strText, u"2008-01-01 06:00:00"_s);
        QVERIFY(third[8].IsNull());
        // Numeric with scale 3 pads 3 to three decimals, as "-12.5" becomes "-12.500" below.
        QCOMPARE(third[9].strText, u"3.000"_s);
        QCOMPARE(first[0].strText, u"1"_s);
        QCOMPARE(first[1].strText, u"fünf!"_s);
        QCOMPARE(first[2].strText, AsMdbToolsShowsIt(strNote));
        // The 10000-byte OLE cell arrives as hex, so it is decoded and compared by SHA-256 digest.
        QCOMPARE(Sha256(QByteArray::fromHex(first[3].strText.toLatin1())), Sha256(picture));
        QCOMPARE(first[4].strText, u"0A0B"_s);
        QCOMPARE(first[5].strText, u"1"_s);
        QCOMPARE(first[6].strText, u"9.9900"_s);
        QCOMPARE(first[7].strText, u"2008-01-01 12:00:00"_s);
        // The GUID cell comes back hex-encoded and is decoded as Latin-1 before the text
        // comparison.
        QCOMPARE(QString::fromLatin1(QByteArray::fromHex(first[8].strText.toLatin1())),
                 u"{01234567-89AB-CDEF-0123456789ABCDEF}"_s);
        QCOMPARE(first[9].strText, u"-12.500"_s);
        QCOMPARE(first[12].strText, u"0.5"_s);

        // The header carries the key and the masked password of the description.
        QFile out(strOut);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Reading 0x98 bytes and dropping the first 0x18 leaves the 128 masked header bytes, so
        // each file offset below is shifted down by 0x18.
        const QByteArray header = Rc4(QByteArray::fromHex("C7DA396B"), out.read(0x98).mid(0x18));
        QCOMPARE(U32(header.constData() + 0x3E - 0x18), quint32(305419896));
        // The first password character is XORed with the low 16 bits of the date's integer part.
        // Here 40000.5 gives 40000, and the result must be 'g', the first letter of "geheim".
        QCOMPARE(U16(header.constData() + 0x42 - 0x18) ^ quint16(40000), quint16(u'g'));
    }

    // Each row breaks the description in exactly one way: bad syntax, an unknown type, a missing
    // file, an over-long text, too few values in a row, or an unparsable date.
    void mkdbReportsErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"tables\": [");
        QTest::newRow("unknown type") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "money"}]}]})");
        QTest::newRow("missing file") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "ole"}], "rows": [[{"file": "nowhere.bin"}]]}]})");
        QTest::newRow("value too long") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "text", "size": 2}], "rows": [["abc"]]}]})");
        QTest::newRow("row too short") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "long"}, {"name": "B", "type": "long"}], "rows": [[1]]}]})");
        QTest::newRow("bad date") << QByteArray(R"({"tables": [{"name": "T", "columns": [{"name": "A",
            "type": "datetime"}], "rows": [["gestern"]]}]})");
    }

    void mkdbReportsErrors()
    {
        QFETCH(QByteArray, json);
        const QString strJson = m_dir.filePath(u"bad.json"_s);
        const QString strOut = m_dir.filePath(u"bad.zdb"_s);
        // A leftover output file from an earlier row would make the final existence check
        // meaningless.
        QFile::remove(strOut);
        QFile file(strJson);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();

        QProcess process;
        process.start(QStringLiteral(ZETTRA_MKDB_PATH), {strJson, strOut});
        // A timeout of -1 waits without limit, so a slow tool is not counted as a failure.
        QVERIFY(process.waitForFinished(-1));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(!process.readAllStandardError().isEmpty());
        // A refused description must leave no partial database behind.
        QVERIFY(!QFile::exists(strOut));
    }
};

QTEST_GUILESS_MAIN(TestJetWriterMkdb)

#include "tst_jetwriter_mkdb.moc"
