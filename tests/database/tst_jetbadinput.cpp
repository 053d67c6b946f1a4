// Files a user could open by mistake, or that broke: each must end in a database error with a clear
// message, never in a crash, a hang or a huge allocation. Each case damages exactly one structure of an
// otherwise valid generated file.

#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/jet/CDbError.h"
#include "tools/jetwriter/CJetWriter.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every offset in this file assumes this page size: page n starts at byte n * 4096.
constexpr int PageSize = 4096;

// Reads a little-endian 16-bit value; the caller must keep nOffset + 1 inside the image.
quint16 U16(const QByteArray& image, qsizetype nOffset)
{
    return quint16(quint8(image[nOffset]) | (quint8(image[nOffset + 1]) << 8));
}

// Writes little-endian, low byte first: 0x1234 becomes the bytes 0x34, 0x12.
void PutU16(QByteArray& image, qsizetype nOffset, quint16 n)
{
    image[nOffset] = char(n & 0xFF);
    image[nOffset + 1] = char(n >> 8);
}

// Writes four bytes lowest first: 0x00FFFF00 becomes 00 FF FF 00.
void PutU32(QByteArray& image, qsizetype nOffset, quint32 n)
{
    for (int i = 0; i < 4; ++i)
        image[nOffset + i] = char((n >> (8 * i)) & 0xFF);
}

// A table with short and long values: one memo in a chain of several pages, one in a single row.
CJetTableDef Notes()
{
    CJetTableDef table;
    table.strName = u"Notes"_s;
    table.columns = {{u"Id"_s, EJetType::Long},
                     {u"Title"_s, EJetType::Text, 100},
                     {u"Body"_s, EJetType::Memo},
                     {u"Blob"_s, EJetType::OLE}};
    table.rows.append({1, u"kurz"_s, u"ein Satz"_s, QByteArray("abc")});
    // Row 2 carries a 13000-character memo ("Langer Text. " is 13 characters, repeated 1000 times)
    // and a 10000-byte blob, large enough to need chains over several pages.
    table.rows.append({2, u"lang"_s, QString(u"Langer Text. "_s).repeated(1000), QByteArray(10000, 'x')});
    table.rows.append({3, u"mittel"_s, QString(u"x"_s).repeated(500), QByteArray(3000, 'y')});
    return table;
}

// The writer fills pLayout with where it put each page, row and long value; the damage cases use
// it to find the bytes they change.
QByteArray Build(CJetFileLayout* pLayout, const CJetWriterOptions& options = {})
{
    CJetWriter writer;
    writer.SetOptions(options);
    writer.AddTable(Notes());
    return writer.Build(pLayout);
}

// Reads every table completely; rethrows the first database error.
void ReadEverything(const QByteArray& image)
{
    CDbConnection connection;
    // Reads from the bytes in memory, so damaged images never touch the disk.
    connection.OpenImage(image);
    const QStringList tables = connection.Catalog().TableNames();
    for (const QString& strTable : tables) {
        CDbRecordset rs;
        // Each table is opened by name as a forward-only table cursor; asking every field of every
        // row for Value and ActualSize makes the reader decode all variable columns and long value
        // chains.
        rs.Open(strTable, connection, CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Table);
        while (!rs.IsEOF()) {
            for (int i = 0; i < rs.FieldCount(); ++i) {
                rs.Field(i).Value();
                rs.Field(i).ActualSize();
            }
            rs.MoveNext();
        }
    }
}

// Sets the offset entry of row nRow on page nPage.
void SetRowOffset(QByteArray& image, quint32 nPage, int nRow, quint16 nOffset)
{
    // The row offset table starts at byte 14 of the page, two bytes per row: row 2 of page 5 sits
    // at 5 * 4096 + 14 + 4 = 20498.
    PutU16(image, qsizetype(nPage) * PageSize + 14 + 2 * nRow, nOffset);
}

qsizetype RowStart(const QByteArray& image, quint32 nPointer)
{
    // A row pointer holds the page in its upper 24 bits and the row index in its low byte:
    // 0x00000301 is page 3, row 1.
    const quint32 nPage = nPointer >> 8;
    const int nRow = int(nPointer & 0xFF);
    // Only the low 13 bits of the offset entry are taken as the row's start within the page.
    return qsizetype(nPage) * PageSize + (U16(image, qsizetype(nPage) * PageSize + 14 + 2 * nRow) & 0x1FFF);
}

} // namespace

class TestJetBadInput : public QObject
{
    Q_OBJECT

private slots:
    // Baseline for the damage cases: the same file must read without error and must hold at least
    // two long values, so the lval cases have a chain to damage.
    void theUndamagedFileReads()
    {
        CJetFileLayout layout;
        const QByteArray image = Build(&layout);
        QVERIFY(!image.isEmpty());
        ReadEverything(image);
        QVERIFY(layout.tables[0].longValues.size() >= 2);
    }

    // Each row pairs a damage name with a substring the error description must contain.
    void damage_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << u"empty"_s << u"zu kurz"_s;
        QTest::newRow("one byte short of a page") << u"short-header"_s << u"zu kurz"_s;
        QTest::newRow("text file") << u"text"_s << u"keine Jet-Datenbank"_s;
        QTest::newRow("random bytes") << u"random"_s << u"keine Jet-Datenbank"_s;
        QTest::newRow("jet 3") << u"jet3"_s << u"Jet-3"_s;
        QTest::newRow("newer format") << u"ace"_s << u"neueren Formats"_s;
        QTest::newRow("truncated after the catalog") << u"truncated"_s << u"hinter dem Ende"_s;
        QTest::newRow("zero-length usage map") << u"empty-map"_s << u"Belegungstabelle"_s;
        QTest::newRow("usage map of unknown kind") << u"map-kind"_s << u"Belegungstabelle"_s;
        QTest::newRow("usage map far beyond the file") << u"map-start"_s << u"hinter dem Ende"_s;
        QTest::newRow("cyclic long value chain") << u"lval-cycle"_s << u"im Kreis"_s;
        QTest::newRow("long value chain cut") << u"lval-cut"_s << u"endet zu früh"_s;
        QTest::newRow("absurd long value length") << u"lval-length"_s << u"länger als die Datei"_s;
        QTest::newRow("long value pointing at the header") << u"lval-header"_s << u"ohne Daten"_s;
        QTest::newRow("absurd row count") << u"row-count"_s << u"zu viele Datensätze"_s;
        QTest::newRow("row offset inside the header") << u"row-offset"_s << u"fehlerhaft aufgebaut"_s;
        QTest::newRow("absurd column count in a row") << u"row-columns"_s << u"fehlerhaft aufgebaut"_s;
        QTest::newRow("variable offsets past the row") << u"var-offset"_s << u"fehlerhaft aufgebaut"_s;
        QTest::newRow("absurd column count in a definition") << u"tdef-columns"_s << u"abgeschnitten"_s;
        QTest::newRow("decimal type for a variable column") << u"tdef-type"_s << u"fehlerhaft aufgebaut"_s;
        QTest::newRow("definition continues in a loop") << u"tdef-loop"_s << u"im Kreis"_s;
        QTest::newRow("catalog page is no definition") << u"catalog"_s << u"Definitionsseite"_s;
    }

    void damage()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        CJetFileLayout layout;
        CJetWriterOptions options;
        // These two cases are produced by the writer itself with another version byte instead of
        // by patching the image.
        if (damage == u"jet3"_s)
            options.nVersionByte = 0x00;
        if (damage == u"ace"_s)
            options.nVersionByte = 0x03;
        QByteArray image = Build(&layout, options);
        // The only table, Notes; its first data page is the target of the row-level damage.
        const CJetTableLayout& notes = layout.tables[0];
        const quint32 nDataPage = notes.dataPages.first();
        const qsizetype nData = qsizetype(nDataPage) * PageSize;

        if (damage == u"empty"_s) {
            image.clear();
        } else if (damage == u"short-header"_s) {
            // One byte short of a full first page.
            image.truncate(PageSize - 1);
        } else if (damage == u"text"_s) {
            // Repeated to many kilobytes, so the expected error is about the content, not the
            // length.
            image = QByteArray("Lieber Herr Müller,\r\nanbei das Angebot.\r\n").repeated(500);
        } else if (damage == u"random"_s) {
            // A fixed seed keeps the 100 KiB of random bytes the same on every run.
            QRandomGenerator random(4711);
            image.resize(100 * 1024);
            for (char& ch : image)
                ch = char(random.bounded(256));
        } else if (damage == u"truncated"_s) {
            // Cuts the file at the start of the first data page; everything before it, the catalog
            // included, stays intact.
            image.truncate(qsizetype(nDataPage) * PageSize);
        } else if (damage == u"empty-map"_s) {
            // The map row ends where it starts.
            const int nRow = notes.nUsageMapRow;
            // Rows fill a page from its end downward, so a row ends where the previous row starts
            // and row 0 ends at 4096; moving the map row's start to that end gives it zero length.
            const quint16 nEnd = nRow == 0
                ? quint16(PageSize)
                : U16(image, qsizetype(notes.nUsageMapPage) * PageSize + 14 + 2 * (nRow - 1));
            SetRowOffset(image, notes.nUsageMapPage, nRow, nEnd);
        } else if (damage == u"map-kind"_s) {
            // Replaces the map row's first byte, which the map-start case expects to be 0, with 7.
            image[RowStart(image, notes.nUsageMapPage << 8 | quint32(notes.nUsageMapRow))] = char(7);
        } else if (damage == u"map-start"_s) {
            const qsizetype nMap = RowStart(image, notes.nUsageMapPage << 8 | quint32(notes.nUsageMapRow));
            // The case only applies to a map whose first byte is 0; the four bytes after it then
            // get 0x00FFFF00, a start far beyond the file.
            QCOMPARE(int(image[nMap]), 0);
            PutU32(image, nMap + 1, 0x00FFFF00u);
        } else if (damage.startsWith(u"lval-"_s)) {
            const CJetLongValueLayout* pChain = nullptr;
            // Keeps the last long value with storage kind 0x00 and at least two pieces; the chain
            // cases need one spread over several rows.
            for (const auto& value : notes.longValues) {
                if (value.nStorage == 0x00 && value.pieces.size() >= 2)
                    pChain = &value;
            }
            QVERIFY(pChain);
            if (damage == u"lval-cycle"_s) {
                // The second piece leads back to the first, long before the declared length is reached.
                QVERIFY(pChain->pieces.size() >= 3);
                // The first four bytes of a piece's row point to the next piece; making piece 1
                // point to piece 0 closes a loop. Three pieces are required so the loop is met
                // before the chain would end by itself.
                PutU32(image, RowStart(image, pChain->pieces[1]), pChain->pieces.first());
            } else if (damage == u"lval-cut"_s) {
                // A zero pointer ends the chain after its first piece, although the row's header
                // still declares the full length.
                PutU32(image, RowStart(image, pChain->pieces.first()), 0);
            } else if (damage == u"lval-header"_s) {
                // Point the chain at page 0, the header.
                PutU32(image, RowStart(image, pChain->pieces.first()), 0x00000001u);
            } else if (damage == u"lval-length"_s) {
                // Find the 12-byte header in the row by its pointer to the first piece.
                const QByteArray needle(reinterpret_cast<const char*>(&pChain->pieces.first()), 4);
                const qsizetype nRowStart = RowStart(image, notes.rowData[pChain->nRow]);
                const qsizetype nAt = image.indexOf(needle, nRowStart);
                // The header's length field is the four bytes before the found pointer, so the
                // match must lie more than four bytes into the row.
                QVERIFY(nAt > nRowStart + 4);
                PutU32(image, nAt - 4, 0x3FFFFFFFu);
            }
        } else if (damage == u"row-count"_s) {
            // Byte 12 of the data page holds the row count, just before the offset table at 14;
            // 0xFFFF rows cannot fit.
            PutU16(image, nData + 12, 0xFFFF);
        } else if (damage == u"row-offset"_s) {
            // Offset 4 puts row 0's start inside the page header.
            SetRowOffset(image, nDataPage, 0, 4);
        } else if (damage == u"row-columns"_s) {
            // The first two bytes of row 0 are its column count; 0xFFFF is far more than the table
            // has.
            PutU16(image, RowStart(image, notes.rowData[0]), 0xFFFF);
        } else if (damage == u"var-offset"_s) {
            // The row's end-of-data entry sits just below the variable-column offsets; point the first
            // offset far past the row.
            const quint32 nPointer = notes.rowData[0];
            const qsizetype nStart = RowStart(image, nPointer);
            const int nRow = int(nPointer & 0xFF);
            // Same end rule as in the empty-map case, here with the offset masked to its low 13
            // bits.
            const qsizetype nEnd =
                nRow == 0 ? nData + PageSize : nData + (U16(image, nData + 14 + 2 * (nRow - 1)) & 0x1FFF);
            // Four columns need one null-mask byte.
            const qsizetype nMask = 1; // four columns
            // Counting back from the row's end: the mask byte, the end-of-data entry, then the
            // first variable offset's two bytes. For a row ending at the page end this is page
            // start + 4091.
            const qsizetype nFirstOffset = nEnd - nMask - 2 - 2;
            QVERIFY(nFirstOffset > nStart);
            // 0x0FFF is 4095, beyond any row on a 4096-byte page.
            PutU16(image, nFirstOffset, 0x0FFF);
        } else if (damage == u"tdef-columns"_s) {
            // Offset 45 of the definition page holds the column count; 0xFFFF makes the
            // descriptors run past the definition.
            PutU16(image, qsizetype(notes.nDefinitionPage) * PageSize + 45, 0xFFFF);
        } else if (damage == u"tdef-type"_s) {
            // The second column descriptor (Title, text) says decimal, a type of 17 bytes, while the
            // rows keep their few bytes of text among the variable columns.
            const qsizetype nColumns = qsizetype(notes.nDefinitionPage) * PageSize + 63;
            qsizetype nTitle = -1;
            for (int i = 0; i < 4; ++i) {
                if (image[nColumns + 25 * i] == char(0x0A))
                    nTitle = nColumns + 25 * i;
            }
            QVERIFY(nTitle > 0);
            image[nTitle] = char(0x10);
        } else if (damage == u"tdef-loop"_s) {
            // Bytes 4 to 7 of the definition page point to its continuation; pointing them at the
            // page itself makes the definition repeat forever.
            PutU32(image, qsizetype(notes.nDefinitionPage) * PageSize + 4, notes.nDefinitionPage);
        } else if (damage == u"catalog"_s) {
            // Changes the first byte of page 2, the page this case treats as the catalog, so it no
            // longer reads as a definition page.
            image[2 * PageSize] = char(0x01);
        }

        // Every damage must throw a CDbError; reading to the end without one fails the test.
        try {
            ReadEverything(image);
            QFAIL("the damaged file was read without an error");
        } catch (const CDbError& error) {
            QVERIFY2(error.Description().contains(message), qPrintable(error.Description()));
            QVERIFY(error.Code() == DbCode::Fail || error.Code() == DbCode::NoSuchTable);
        }
    }

    // Random damage anywhere in a valid file: every outcome is values or a database error.
    void randomDamage()
    {
        CJetFileLayout layout;
        const QByteArray original = Build(&layout);
        // A fixed seed makes every run damage the same bytes.
        QRandomGenerator random(20261213);
        int nErrors = 0;
        for (int i = 0; i < 400; ++i) {
            QByteArray image = original;
            const int nFlips = 1 + random.bounded(8);
            for (int f = 0; f < nFlips; ++f) {
                // Aim at the pages that matter: catalog, definitions, maps, data and long values.
                const qsizetype nAt = PageSize + random.bounded(image.size() - PageSize);
                image[nAt] = char(random.bounded(256));
            }
            try {
                // Only CDbError is caught; any other exception, a crash or a hang still fails the
                // test.
                ReadEverything(image);
            } catch (const CDbError&) {
                ++nErrors;
            }
        }
        // At least one of the 400 trials must end in an error, showing the flips reach checked
        // structures.
        QVERIFY(nErrors > 0);
    }
};

QTEST_GUILESS_MAIN(TestJetBadInput)
#include "tst_jetbadinput.moc"
