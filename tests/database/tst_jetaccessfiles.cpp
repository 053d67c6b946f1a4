// Reads the real Access-made Jet 4.0 files of the shared fixtures and compares every table, row and
// value with what mdb-export prints for the same file.

#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/jet/CDbError.h"
#include "tests/support/CMdbExport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Every test that needs the Access-written files skips when their folder is missing, so the suite
// still passes on machines without the shared fixtures.
class TestJetAccessFiles : public QObject
{
    Q_OBJECT

private:
    // ZETTRA_SHARED_FIXTURES is a compile-time macro; all tests take their .mdb files from its
    // access subfolder.
    static QString AccessDir() { return QStringLiteral(ZETTRA_SHARED_FIXTURES) + u"/access"_s; }

    static bool HaveFixtures() { return QDir(AccessDir()).exists(); }

    // Only file names containing "with-password" get a password; every other file is opened with
    // std::nullopt, meaning no password at all rather than an empty one.
    static std::optional<QString> PasswordOf(const QString& strFile)
    {
        if (strFile.contains(u"with-password"_s))
            return u"password"_s;
        return std::nullopt;
    }

private slots:
    // Adds one data row per .mdb file, in name order. If none exist, a single "none" row with an
    // empty name is added so the test function still runs and reaches its skip.
    void everyTableMatchesMdbExport_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(AccessDir()).entryList({u"*.mdb"_s}, QDir::Files, QDir::Name);
        for (const QString& strFile : files)
            QTest::newRow(qPrintable(strFile)) << strFile;
        if (files.isEmpty())
            QTest::newRow("none") << QString();
    }

    void everyTableMatchesMdbExport()
    {
        // The skips come before the path is built; with the "none" row the file name is empty and
        // opening would fail.
        if (!HaveFixtures())
            QSKIP("The shared Access fixtures are not present.");
        if (!CMdbExport::Available())
            QSKIP("mdb-export is not installed.");
        QFETCH(QString, file);
        const QString strPath = AccessDir() + u'/' + file;

        CDbConnection connection;
        connection.Open(strPath, PasswordOf(file));
        // The table list comes from CMdbExport for the path, not from the connection's catalog, so
        // each table the export tool sees is read through our reader.
        const QStringList tables = CMdbExport::Tables(strPath);
        QVERIFY(!tables.isEmpty());
        for (const QString& strTable : tables) {
            QString strError;
            // The export's first row is a header: expected[0][c].strText names column c. Data row
            // r of the reader therefore pairs with expected[r + 1], so a table of 3 rows exports
            // 4.
            const auto expected = CMdbExport::Export(strPath, strTable, &strError);
            QVERIFY2(!expected.isEmpty(), qPrintable(strError));
            const auto rows = CMdbExport::ReadTable(connection, strTable);
            QCOMPARE(rows.size(), expected.size() - 1);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                // Besides the row count, each row's column count must match as well, before values
                // are compared cell by cell.
                QCOMPARE(rows[r].size(), expected[r + 1].size());
                for (qsizetype c = 0; c < rows[r].size(); ++c) {
                    QString strWhy;
                    // Matches decides whether the reader's value agrees with the exported cell and
                    // fills strWhy when it does not; the failure message names the table, the
                    // zero-based row, the column index and its header.
                    QVERIFY2(CMdbExport::Matches(rows[r][c], expected[r + 1][c], &strWhy),
                             qPrintable(u"%1 row %2 column %3 (%4): %5"_s.arg(strTable).arg(r).arg(c).arg(
                                 expected[0][c].strText, strWhy)));
                }
            }
        }
    }

    void passwordIsChecked_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("opens");
        // "<none>" stands for no password at all, which differs from an empty one.
        QTest::newRow("2000, right") << u"mdbreader_V2000_with-password.mdb"_s << true << u"password"_s << true;
        QTest::newRow("2003, right") << u"mdbreader_V2003_with-password.mdb"_s << true << u"password"_s << true;
        QTest::newRow("2000, none") << u"mdbreader_V2000_with-password.mdb"_s << true << u"<none>"_s << false;
        QTest::newRow("2000, empty") << u"mdbreader_V2000_with-password.mdb"_s << true << QString() << false;
        // The check is case sensitive and needs the whole password: "Password" and the prefix
        // "passwor" both fail.
        QTest::newRow("2000, other case") << u"mdbreader_V2000_with-password.mdb"_s << true << u"Password"_s << false;
        QTest::newRow("2003, prefix") << u"mdbreader_V2003_with-password.mdb"_s << true << u"passwor"_s << false;
        QTest::newRow("no password, none") << u"mdbreader_V2000_no-password.mdb"_s << false << u"<none>"_s << true;
        // A file without a password opens whatever is given, even "x".
        QTest::newRow("no password, any") << u"mdbreader_V2000_no-password.mdb"_s << false << u"x"_s << true;
    }

    void passwordIsChecked()
    {
        if (!HaveFixtures())
            QSKIP("The shared Access fixtures are not present.");
        QFETCH(QString, file);
        QFETCH(bool, hasPassword);
        QFETCH(QString, given);
        QFETCH(bool, opens);
        CDbConnection connection;
        // Maps the sentinel to std::nullopt, since a QString column cannot hold "no value".
        const std::optional<QString> password = given == u"<none>"_s ? std::nullopt : std::optional<QString>(given);
        // Exactly one branch must hold: on success the row must expect opening, the password flag
        // must match and Table1 must yield its 3 rows; on a CDbError the row must expect failure
        // with AuthenticationFailed, and the connection must be left closed.
        try {
            connection.Open(AccessDir() + u'/' + file, password);
            QVERIFY(opens);
            QCOMPARE(connection.File().HasPassword(), hasPassword);
            QCOMPARE(CMdbExport::ReadTable(connection, u"Table1"_s).size(), 3);
        } catch (const CDbError& error) {
            QVERIFY2(!opens, error.what());
            QCOMPARE(error.Code(), DbCode::AuthenticationFailed);
            QVERIFY(!connection.IsOpen());
        }
    }

    // Spot checks of values written by Access, one fixture after another on the same connection
    // object; each section closes it before the next Open.
    void knownContents()
    {
        if (!HaveFixtures())
            QSKIP("The shared Access fixtures are not present.");
        CDbConnection connection;

        // Unicode compression with mode switches, written by Access.
        connection.Open(AccessDir() + u"/jackcess_testUnicodeCompV2003.mdb"_s);
        auto rows = CMdbExport::ReadTable(connection, u"Table"_s);
        QCOMPARE(rows.size(), 8);
        // rows[i][1] is the second column of the (i+1)-th row as read.
        QCOMPARE(rows[1][1].TextValue(), u"ääkkösiä"_s);
        QCOMPARE(rows[2][1].TextValue(), u"Мир"_s);
        QCOMPARE(rows[4][1].TextValue(), u"漢字仮名交じり文"_s);
        QString strAll;
        // Builds the characters 1 to 126 in order; the eighth row's text must begin with all of
        // them, so every code point in that range survives decoding.
        for (int c = 1; c <= 126; ++c)
            strAll += QChar(c);
        QVERIFY(rows[7][1].TextValue().startsWith(strAll));
        connection.Close();

        // A long binary value in a multi-page chain.
        connection.Open(AccessDir() + u"/jackcess_test2V2000.mdb"_s);
        CDbRecordset rs;
        rs.Open(u"SELECT [RESERVED_BINARY_DATA], [PROJ_PROP_AUTHOR] FROM [MSP_PROJECTS]"_s, connection);
        QVERIFY(!rs.IsEOF());
        CDbField binary = rs.Field(u"RESERVED_BINARY_DATA"_s);
        // ActualSize gives the full length before any data is read, and one GetChunk of that
        // length returns the whole 22970 bytes.
        QCOMPARE(binary.ActualSize(), 22970);
        const QByteArray bytes = binary.GetChunk(binary.ActualSize()).BinaryValue();
        QCOMPARE(bytes.size(), 22970);
        // Only the first eight hex digits of the SHA-256 digest are compared, enough to tell the
        // bytes apart from a wrong chain order.
        QVERIFY(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().startsWith("4444aa8e"));
        QCOMPARE(rs.Field(u"PROJ_PROP_AUTHOR"_s).Value().TextValue().size(), 348);
        rs.Close();
        connection.Close();

        // Moved rows are read where they lie, as a page scan finds them.
        connection.Open(AccessDir() + u"/jackcess_overflowTestV2000.mdb"_s);
        rows = CMdbExport::ReadTable(connection, u"Table1"_s);
        QStringList order;
        // Labels each row by the first four characters of its first text value; break stops at
        // that column.
        for (const auto& row : rows) {
            for (const auto& value : row) {
                if (value.IsText()) {
                    order.append(value.TextValue().left(4));
                    break;
                }
            }
        }
        // Rows 3 and 5 come last: the reader returns them where the page scan finds them, not in
        // the order the labels suggest.
        QCOMPARE(order, (QStringList {u"row1"_s, u"row2"_s, u"row4"_s, u"row6"_s, u"row7"_s, u"row3"_s, u"row5"_s}));
        connection.Close();

        // Deleted rows are skipped; RC4-encoded pages are decoded.
        connection.Open(AccessDir() + u"/jackcess_delTestV2000.mdb"_s);
        QCOMPARE(CMdbExport::ReadTable(connection, u"Table"_s).size(), 2);
        connection.Close();
        connection.Open(AccessDir() + u"/jackcessencrypt_db-enc.mdb"_s);
        // This fixture's database key is nonzero; the text and number checked below only come out
        // right if its pages are decoded.
        QVERIFY(connection.File().DatabaseKey() != 0);
        rows = CMdbExport::ReadTable(connection, u"Table1"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][1].TextValue(), u"world"_s);
        QCOMPARE(rows[1][2].IntegerValue(), 42);
    }
};

// Runs the slots with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestJetAccessFiles)
#include "tst_jetaccessfiles.moc"
