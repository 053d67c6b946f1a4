// zettra-cli search on a generated card database.

#include "tests/support/CCardDbBuilder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCliSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The shared database written once in initTestCase and used by search and failures.
    QString m_strPath;

    struct CResult
    {
        // The exit code stays -1 unless the process sets one.
        int nExit = -1;
        QString strOut;
        QString strErr;
    };

    static CResult Run(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // ZETTRA_PASSWORD is removed from the inherited environment so that it cannot affect the
        // run. Standard input comes from the null device, so any read sees end of file instead of
        // waiting.
        env.remove(u"ZETTRA_PASSWORD"_s);
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        // ZETTRA_CLI is a macro giving the path of the program under test.
        process.start(QStringLiteral(ZETTRA_CLI), arguments);
        // Waits at most 60 seconds for the process to finish.
        process.waitForFinished(60000);
        // Standard output is decoded as UTF-8, because the expected lines contain umlauts;
        // standard error is decoded in the local 8-bit encoding.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QByteArray rtf("{\\rtf1\\ansi x}");
        CCardDbBuilder db;
        // The folder tree is Wurzel, then Arbeit, then Projekte. Only notiz and anna get card
        // text; notiz holds the search word "ANNA" only in its text.
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"A"_s, u"R"_s, u"Arbeit"_s, 1)
            .Folder(u"P"_s, u"A"_s, u"Projekte"_s, 1)
            .Card(u"anna"_s, u"P"_s, u"Anna"_s)
            .Card(u"annahme"_s, u"A"_s, u"Annahme"_s)
            .Card(u"hanna"_s, u"R"_s, u"Hanna"_s)
            .Card(u"notiz"_s, u"P"_s, u"Notiz"_s)
            .Card(u"mueller"_s, u"R"_s, u"Müller"_s)
            .CardText(u"notiz"_s, rtf, u"Treffen mit ANNA"_s)
            .CardText(u"anna"_s, rtf, u"Anna"_s);
        m_strPath = m_dir.filePath(u"suche.zdb"_s);
        QVERIFY(db.Write(m_strPath));
    }

    void search_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        // Each hit is one line: rank, id, title and folder path, separated by tabs. The path
        // leaves out the root's title and uses an escaped backslash as separator. Cards directly
        // in the root have an empty path.
        QTest::newRow("all four groups") << QStringList {u"anna"_s}
                                         << u"1\tanna\tAnna\tArbeit\\\\Projekte\n"
                                            u"2\tannahme\tAnnahme\tArbeit\n"
                                            u"3\thanna\tHanna\t\n"
                                            u"4\tnotiz\tNotiz\tArbeit\\\\Projekte\n"_s;
        // With --titles-only, notiz drops out, because its match is only in its card text.
        QTest::newRow("titles only") << QStringList {u"anna"_s, u"--titles-only"_s}
                                     << u"1\tanna\tAnna\tArbeit\\\\Projekte\n"
                                        u"2\tannahme\tAnnahme\tArbeit\n"
                                        u"3\thanna\tHanna\t\n"_s;
        // The match ignores case for umlauts too: "MÜL" finds "Müller".
        QTest::newRow("umlaut in other case") << QStringList {u"MÜL"_s} << u"2\tmueller\tMüller\t\n"_s;
        // No hits means empty output and exit code 0.
        QTest::newRow("no hits") << QStringList {u"Quark"_s} << QString();
        // A blank term lists every entry, folders and root included, each with rank 0 and ordered
        // by title.
        QTest::newRow("no terms: every entry, unranked") << QStringList {u" "_s, u"--titles-only"_s}
                                                         << u"0\tanna\tAnna\tArbeit\\\\Projekte\n"
                                                            u"0\tannahme\tAnnahme\tArbeit\n"
                                                            u"0\tA\tArbeit\t\n"
                                                            u"0\thanna\tHanna\t\n"
                                                            u"0\tmueller\tMüller\t\n"
                                                            u"0\tnotiz\tNotiz\tArbeit\\\\Projekte\n"
                                                            u"0\tP\tProjekte\tArbeit\n"
                                                            u"0\tR\tWurzel\t\n"_s;
    }

    void search()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        // The final command line is: search, the path, then the row's arguments.
        arguments.insert(arguments.begin(), m_strPath);
        arguments.prepend(u"search"_s);
        const CResult result = Run(arguments);
        QCOMPARE(result.strErr, QString());
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.strOut, out);
    }

    // Titles and folder paths are fields of a tab-separated line: a line break, carriage return or tab
    // in them is written as \n, \r and \t, a backslash as \\ (the path's separators too), so that each
    // hit stays one line of four fields and the escaping can be undone.
    void escapedFields_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("out");

        QTest::newRow("line break in the title")
            << u"Ablage"_s << u"Anna\nZweite Zeile"_s << u"2\tk\tAnna\\nZweite Zeile\tAblage\n"_s;
        QTest::newRow("tab in the title") << u"Ablage"_s << u"Anna\tSpalte"_s << u"2\tk\tAnna\\tSpalte\tAblage\n"_s;
        QTest::newRow("CR LF in the folder") << u"Ab\r\nlage"_s << u"Anna"_s << u"1\tk\tAnna\tAb\\r\\nlage\n"_s;
        QTest::newRow("backslash in the folder's title")
            << u"C:\\Ablage"_s << u"Anna"_s << u"1\tk\tAnna\tC:\\\\Ablage\n"_s;
        // A literal backslash followed by t is written with a doubled backslash, so it cannot be
        // read back as an escaped tab.
        QTest::newRow("backslash and t in the title, not a tab")
            << u"Ablage"_s << u"Anna\\tb"_s << u"2\tk\tAnna\\\\tb\tAblage\n"_s;
    }

    void escapedFields()
    {
        QFETCH(QString, folder);
        QFETCH(QString, title);
        QFETCH(QString, out);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s).Folder(u"A"_s, u"R"_s, folder).Card(u"k"_s, u"A"_s, title);
        // The static counter gives each row its own file in the temporary directory.
        static int nFile = 0;
        const QString strPath = m_dir.filePath(u"escaped%1.zdb"_s.arg(++nFile));
        QVERIFY(db.Write(strPath));
        const CResult result = Run({u"search"_s, strPath, u"anna"_s});
        QCOMPARE(result.strErr, QString());
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.strOut, out);
    }

    void failures()
    {
        // Without a search term, the program exits with 1, prints its usage on standard error and
        // writes nothing to standard output.
        CResult result = Run({u"search"_s, m_strPath});
        QCOMPARE(result.nExit, 1);
        QVERIFY(result.strErr.contains(u"Usage: zettra-cli search"_s));
        QVERIFY(result.strOut.isEmpty());

        // A database file that does not exist gives exit code 2.
        result = Run({u"search"_s, m_dir.filePath(u"fehlt.zdb"_s), u"anna"_s});
        QCOMPARE(result.nExit, 2);

        // A database whose card texts cannot be searched fails with the report of the window; its titles
        // can still be searched.
        CCardDbBuilder db;
        // DropColumn removes the PlainText column of Cards, so a search in card texts cannot run.
        db.Folder(u"R"_s, {}, u"Wurzel"_s).Card(u"k"_s, u"R"_s, u"Karte"_s).DropColumn(u"Cards"_s, u"PlainText"_s);
        const QString strBroken = m_dir.filePath(u"ohne-text.zdb"_s);
        QVERIFY(db.Write(strBroken));
        result = Run({u"search"_s, strBroken, u"karte"_s});
        QCOMPARE(result.nExit, 2);
        QVERIFY2(result.strErr.contains(u"Location: #0131"_s), qPrintable(result.strErr));
        QVERIFY(result.strOut.isEmpty());
        // A search in titles only does not use the dropped column, so it still succeeds.
        result = Run({u"search"_s, strBroken, u"karte"_s, u"--titles-only"_s});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.strOut, u"1\tk\tKarte\t\n"_s);
    }
};

// The test starts the program as a separate process, so it needs no GUI application.
QTEST_GUILESS_MAIN(TestCliSearch)
#include "tst_clisearch.moc"
