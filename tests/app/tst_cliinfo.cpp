// zettra-cli info: the rows of the pane "Eigenschaften" as lines of fields, with and without an entry.

#include "tests/support/CCardDbBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

class TestCliInfo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built once in initTestCase and read by every row, so no row may change the file.
    QString m_strPath;

    struct CResult
    {
        int nExit = -1;
        QString strOut;
        QString strErr;
    };

    static CResult Run(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"ZETTRA_PASSWORD"_s);
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZETTRA_CLI), arguments);
        process.waitForFinished(60000);
        // Standard output is decoded as UTF-8 and standard error with the local 8-bit encoding, so
        // the umlauts in both compare as text.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // The lines of the database's rows for the file as it is now.
    QString DatabaseLines() const
    {
        // The size is read when called and divided by 1024 with integers, then grouped in German:
        // 1536 bytes gives "1 KB", 2048000 gives "2.000 KB". The stored base directory has a real
        // backslash and tab; the expected line writes them as "\\" and "\t", so every row stays on
        // one line.
        const QFileInfo file(m_strPath);
        return u"Datenbank\tName\tinfo.zdb\n"
               u"Datenbank\tOrt\t"_s
            + file.path() + u"\nDatenbank\tGröße\t"_s + QLocale(QLocale::German).toString(file.size() / 1024)
            + u" KB\n"
              u"Datenbank\tSchema\t4.0.0.0\n"
              u"Datenbank\tBasisverzeichnis\tC:\\\\Karten\\tneu\n"
              u"Datenbank\tId\t{X}\n"_s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_strPath = m_dir.filePath(u"info.zdb"_s);
        CCardDbBuilder db;
        // The first entry's UTC time 13:35:07 is expected as 14:35:07, one hour later. Its title
        // with a real newline is expected as the two characters "\n".
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Entry({u"k"_s, u"R"_s, 1, u"Zeile\neins"_s, u"C"_s,
                    QDateTime(QDate(2008, 2, 2), QTime(13, 35, 7), QTimeZone::utc()), u"Zoe"_s})
            .Entry({u"u"_s, u"R"_s, 2, u"Fremd"_s, u"Z"_s, {}, {}})
            .Property(u"Version"_s, u"4.0.0.0"_s)
            .Property(u"BaseDir"_s, u"C:\\Karten\tneu"_s)
            .Property(u"UId"_s, u"{X}"_s);
        QVERIFY(db.Write(m_strPath));
    }

    void rows_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("entryLines");
        // An empty id means no third argument, so only the database lines are printed.
        QTest::newRow("database alone") << QString() << QString();
        QTest::newRow("card") << u"k"_s
                              << u"Eintrag\tTitel\tZeile\\neins\n"
                                 u"Eintrag\tTyp\tKarte\n"
                                 u"Eintrag\tGeändert am\t02.02.2008 14:35:07\n"
                                 u"Eintrag\tGeändert von\tZoe\n"
                                 u"Eintrag\tId\tk\n"_s;
        QTest::newRow("unknown type, no change") << u"u"_s
                                                 << u"Eintrag\tTitel\tFremd\n"
                                                    u"Eintrag\tTyp\t(unbekannt)\n"
                                                    u"Eintrag\tGeändert am\t\n"
                                                    u"Eintrag\tGeändert von\t\n"
                                                    u"Eintrag\tId\tu\n"_s;
    }

    void rows()
    {
        QFETCH(QString, id);
        QFETCH(QString, entryLines);
        QStringList arguments {u"info"_s, m_strPath};
        if (!id.isEmpty())
            arguments += id;
        const CResult result = Run(arguments);
        // Standard error is checked first, so a failing run reports its message rather than just a
        // wrong exit code.
        QCOMPARE(result.strErr, QString());
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.strOut, DatabaseLines() + entryLines);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown id") << QStringList {u"fehlt"_s} << 1
                                    << u"The database has no entry with the id 'fehlt'.\n"_s;
        QTest::newRow("too many") << QStringList {u"k"_s, u"u"_s} << 1
                                  << u"Usage: zettra-cli info FILE [ID] [--password-file F]\n"_s;
        // "-" is a marker, not an argument: failures swaps in a file that does not exist.
        QTest::newRow("missing file") << QStringList {u"-"_s} << 2 << u"fehlt.zdb"_s;
    }

    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exit);
        QFETCH(QString, error);
        QStringList all {u"info"_s, m_strPath};
        if (arguments.value(0) == u"-"_s)
            all = {u"info"_s, m_dir.filePath(u"fehlt.zdb"_s)};
        else
            all += arguments;
        const CResult result = Run(all);
        QCOMPARE(result.nExit, exit);
        QCOMPARE(result.strOut, QString());
        // Usage errors (exit 1) must match the whole message; for exit 2 only the file's name has
        // to appear.
        if (exit == 1)
            QCOMPARE(result.strErr, error);
        else
            QVERIFY2(result.strErr.contains(error), qPrintable(result.strErr));
    }
};

QTEST_GUILESS_MAIN(TestCliInfo)
#include "tst_cliinfo.moc"
