// zettra-cli attachments on generated card databases: every kind of attachment in position order, the
// folder mapping from the settings or from --map, and the usage errors.

#include "app/core/CSettings.h"
#include "tests/support/CCardDbBuilder.h"
#include "views/core/CAttachmentInfo.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the attachments command of the built tool against one database that is written once for
// all cases; each run gets the settings folder its case names.
class TestCliAttachments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_strDb;
    QString m_strMapped;

    // Output as text: standard output read as UTF-8, standard error in the local encoding.
    struct SResult
    {
        int nExit = -1;
        QString strOut;
        QString strErr;
    };

    // Runs the tool with a settings folder of its own, so that only what a test stores there counts.
    SResult Run(const QStringList& arguments, const QString& strConfigHome)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_s, strConfigHome);
        // No password from the outer environment reaches the tool, and standard input is empty, so
        // nothing can be typed in.
        env.remove(u"ZETTRA_PASSWORD"_s);
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZETTRA_CLI), arguments);
        // A tool that hangs is given up on after a minute, and the comparisons that follow then
        // fail.
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QString ConfigHome(const QString& strName)
    {
        const QString strHome = m_dir.filePath(strName);
        // An empty string when the folder cannot be made; the tool then gets an empty
        // XDG_CONFIG_HOME.
        return QDir().mkpath(strHome) ? strHome : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString strDbDir = m_dir.filePath(u"db"_s);
        m_strMapped = m_dir.filePath(u"mapped"_s);
        // Anlagen holds the PDF that a5 finds beside the database; fehlt.pdf is never written, so
        // b5 stays not found. notiz.txt can be reached only through a mapping of D:\Zettra to
        // m_strMapped.
        QVERIFY(QDir().mkpath(strDbDir + u"/Anlagen"_s));
        QVERIFY(QDir().mkpath(m_strMapped + u"/Bilder"_s));
        QFile pdf(strDbDir + u"/Anlagen/bericht.pdf"_s);
        QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4\n%%EOF\n") > 0);
        pdf.close();
        QFile text(m_strMapped + u"/Bilder/notiz.txt"_s);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("Notiz\n") > 0);
        text.close();

        // Positions out of the order of the ids, two of them equal.
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"F"_s, u"R"_s, u"Projekte"_s)
            .Card(u"C"_s, u"F"_s, u"Angebot"_s)
            .Card(u"E"_s, u"R"_s, u"Ohne Anlagen"_s)
            .Property(u"BaseDir"_s, QString())
            .Attachment({u"a7"_s, u"C"_s, 7, u"D:\\Zettra\\Bilder\\notiz.txt"_s, {}, {}})
            .Attachment({u"a1"_s, u"C"_s, 1, u"zettra:C"_s, {}, {}})
            .Attachment({u"a3"_s, u"C"_s, 3, u"https://example.org/\tx"_s, {}, {}})
            .Attachment({u"a2"_s, u"C"_s, 2, u"Zettra:weg"_s, {}, {}})
            .Attachment({u"b5"_s, u"C"_s, 5, u"Anlagen\\fehlt.pdf"_s, {}, {}})
            .Attachment({u"a5"_s, u"C"_s, 5, u"Anlagen\\bericht.pdf"_s, {}, {}})
            .Attachment({u"a9"_s, u"C"_s, -9, u"E:\\Fremd\\a.doc"_s, {}, {}});
        m_strDb = strDbDir + u"/karten.zdb"_s;
        QVERIFY(db.Write(m_strDb));
    }

    void everyKindInPositionOrder()
    {
        const QMimeDatabase mimeDb;
        const QString strPdf = mimeDb.mimeTypeForName(u"application/pdf"_s).comment();
        const QString strText = mimeDb.mimeTypeForName(u"text/plain"_s).comment();
        const QString strUrl = mimeDb.mimeTypeForName(u"application/x-mswinurl"_s).comment();
        QVERIFY(!strPdf.isEmpty() && !strText.isEmpty() && !strUrl.isEmpty());
        const QString strDbDir = QFileInfo(m_strDb).path();

        // The pair is given in lower case with a trailing backslash, and it still maps a7's
        // D:\Zettra\Bilder\notiz.txt.
        const SResult result = Run({u"attachments"_s, m_strDb, u"C"_s, u"--map"_s, u"d:\\zettra\\=" + m_strMapped},
                                   ConfigHome(u"empty"_s));
        QCOMPARE(result.strErr, QString());
        QCOMPARE(result.nExit, 0);
        // The columns are id, kind, name, type, folder and target. Position -9 comes first, and a5
        // precedes b5 at the shared position 5 although b5 was added first. The backslashes and
        // a3's tab are written escaped; a1 shows the card's title, its folder and its id.
        const QStringList expected = {
            u"a9\tfile\ta.doc\t(nicht gefunden)\tE:\\\\Fremd\t"_s,
            u"a1\tlink\tAngebot\tKarte\tProjekte\tC"_s,
            u"a2\tlink\t(nicht gefunden)\t(nicht gefunden)\t(nicht gefunden)\tweg"_s,
            u"a3\turl\thttps://example.org/\\tx\t"_s + strUrl + u"\t\t"_s,
            u"a5\tfile\tbericht.pdf\t"_s + strPdf + u"\tAnlagen\t"_s + strDbDir + u"/Anlagen/bericht.pdf"_s,
            u"b5\tfile\tfehlt.pdf\t(nicht gefunden)\tAnlagen\t"_s + strDbDir + u"/Anlagen/fehlt.pdf"_s,
            u"a7\tfile\tnotiz.txt\t"_s + strText + u"\tD:\\\\Zettra\\\\Bilder\t"_s + m_strMapped
                + u"/Bilder/notiz.txt"_s,
        };
        // The output ends with a line break, which split turns into a last empty string.
        QCOMPARE(result.strOut.split(u'\n'), expected + QStringList {QString()});

        // An entry without attachments prints nothing and still succeeds.
        const SResult none = Run({u"attachments"_s, m_strDb, u"E"_s}, ConfigHome(u"empty"_s));
        QCOMPARE(none.nExit, 0);
        QCOMPARE(none.strOut, QString());
    }

    // Without --map the stored mapping counts; any --map stands for all of it.
    void storedMappingOrGiven()
    {
        const QString strHome = ConfigHome(u"stored"_s);
        // The settings are redirected only to save the map. They are reset before QVERIFY, because
        // QVERIFY returns early on failure and would leave them redirected.
        CSettings::UseFile(strHome + u"/TALU/Zettra Reader 2005.conf"_s);
        const bool bSaved = CPathMap({{u"D:\\Zettra"_s, m_strMapped}}).Save();
        CSettings::UseFile(QString());
        QVERIFY(bSaved);
        auto targetOfA7 = [this](const SResult& result) {
            for (const QString& strLine : result.strOut.split(u'\n')) {
                if (strLine.startsWith(u"a7\t"_s))
                    return strLine.section(u'\t', 5);
            }
            return u"no line"_s;
        };

        const SResult stored = Run({u"attachments"_s, m_strDb, u"C"_s}, strHome);
        QCOMPARE(stored.nExit, 0);
        QCOMPARE(targetOfA7(stored), m_strMapped + u"/Bilder/notiz.txt"_s);

        const SResult other = Run({u"attachments"_s, m_strDb, u"C"_s, u"--map=E:\\Fremd=/tmp"_s}, strHome);
        QCOMPARE(other.nExit, 0);
        QCOMPARE(targetOfA7(other), QString());

        const SResult longer = Run({u"attachments"_s, m_strDb, u"C"_s, u"--map"_s, u"D:\\=/nowhere"_s, u"--map"_s,
                                    u"D:\\Zettra\\Bilder=/elsewhere"_s},
                                   strHome);
        QCOMPARE(longer.nExit, 0);
        QCOMPARE(targetOfA7(longer), u"/elsewhere/notiz.txt"_s);
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message");

        QTest::newRow("no such entry") << QStringList {u"nix"_s} << 1 << u"no entry with the id 'nix'"_s;
        // a1 is an attachment id, not an entry id, so it is refused as an unknown entry.
        QTest::newRow("attachment id is no entry") << QStringList {u"a1"_s} << 1 << u"no entry with the id 'a1'"_s;
        QTest::newRow("pair without =") << QStringList {u"C"_s, u"--map"_s, u"D:\\Zettra"_s} << 1
                                        << u"Usage: zettra-cli attachments"_s;
        QTest::newRow("pair with an empty side")
            << QStringList {u"C"_s, u"--map=D:\\="_s} << 1 << u"Usage: zettra-cli attachments"_s;
        QTest::newRow("--map without a value")
            << QStringList {u"C"_s, u"--map"_s} << 1 << u"Usage: zettra-cli attachments"_s;
        QTest::newRow("no id") << QStringList() << 1 << u"Usage: zettra-cli attachments"_s;
    }
    void errors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exit);
        QFETCH(QString, message);
        // Each row's arguments follow the database path. The message need only be contained in
        // standard error, and nothing may reach standard output.
        const SResult result = Run(QStringList {u"attachments"_s, m_strDb} + arguments, ConfigHome(u"empty"_s));
        QCOMPARE(result.nExit, exit);
        QVERIFY2(result.strErr.contains(message), qPrintable(result.strErr));
        QCOMPARE(result.strOut, QString());
    }

    void missingDatabase()
    {
        const SResult result = Run({u"attachments"_s, m_dir.filePath(u"fehlt.zdb"_s), u"C"_s}, ConfigHome(u"empty"_s));
        // A database that cannot be opened ends with 2, unlike the 1 of the usage errors.
        QCOMPARE(result.nExit, 2);
        QCOMPARE(result.strOut, QString());
    }
};

QTEST_GUILESS_MAIN(TestCliAttachments)
#include "tst_cliattachments.moc"
