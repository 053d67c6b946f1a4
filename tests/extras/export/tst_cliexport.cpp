// zettra-cli export as a whole process: the command line, its exit status, the summary on stderr and
// no progress when stderr is no terminal, a folder that is not empty, the database in the way of a page
// and a write that fails.

#include "tests/extras/export/ExportFixture.h"
#include "tests/support/CFileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCliExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_strDb;

    struct SResult
    {
        int nExit = -1;
        QByteArray out;
        QString strErr;
    };

    // nFileSize: the largest file the program may write (0: as the system allows); beyond it a write
    // fails as on a full disk.
    SResult Run(const QStringList& arguments, rlim_t nFileSize = 0)
    {
        QProcess process;
        if (nFileSize > 0)
            CFileSizeLimit::ForChild(process, nFileSize);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
        env.remove(u"ZETTRA_PASSWORD"_s);
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZETTRA_CLI), arguments);
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_strDb = m_dir.filePath(u"export.zdb"_s);
        QVERIFY(ExportFixture::Database().Write(m_strDb));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no format") << QStringList {u"out"_s};
        QTest::newRow("unknown format") << QStringList {u"out"_s, u"--format"_s, u"pdf"_s};
        QTest::newRow("format without value") << QStringList {u"out"_s, u"--format"_s};
        QTest::newRow("no folder") << QStringList {u"--format=html"_s};
        QTest::newRow("from without value") << QStringList {u"out"_s, u"--format=html"_s, u"--from"_s};
        QTest::newRow("two folders") << QStringList {u"out"_s, u"out2"_s, u"--format=markdown"_s};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const SResult result = Run(QStringList {u"export"_s, m_strDb} + arguments);
        QCOMPARE(result.nExit, 1);
        QVERIFY2(result.strErr.startsWith(u"Usage: zettra-cli export FILE OUTDIR --format html|markdown"_s),
                 qPrintable(result.strErr));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(u"out"_s)));
    }

    void exportsAndSummarizes_data()
    {
        QTest::addColumn<QString>("strFormat");
        QTest::addColumn<QString>("strPage");
        QTest::newRow("markdown") << u"--format=markdown"_s << u"Projekte/Formatierung.md"_s;
        QTest::newRow("html") << u"--format=html"_s << u"Projekte/Formatierung.html"_s;
    }
    void exportsAndSummarizes()
    {
        QFETCH(QString, strFormat);
        QFETCH(QString, strPage);
        const QString strOut = m_dir.filePath(u"cli-"_s + QString::fromLatin1(QTest::currentDataTag()));
        const SResult result = Run({u"export"_s, m_strDb, strOut, strFormat.split(u'=')[0], strFormat.split(u'=')[1]});
        QCOMPARE(result.nExit, 0);
        QVERIFY(result.out.isEmpty());
        // Not a terminal: the summary alone, no progress line.
        QVERIFY2(result.strErr.startsWith(u"Export of export.zdb"_s), qPrintable(result.strErr));
        QVERIFY(!result.strErr.contains(u'\r'));
        QVERIFY(result.strErr.contains(u"Orphans without their folder (not exported): 1\n"_s));
        QVERIFY(result.strErr.endsWith(u"Complete.\n"_s));
        QVERIFY(QFileInfo(strOut + u'/' + strPage).isFile());
        QFile report(strOut + u"/export-report.txt"_s);
        QVERIFY(report.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(report.readAll()), result.strErr);
    }

    void folderNotEmptyNeedsForce()
    {
        const QString strOut = m_dir.filePath(u"full"_s);
        QVERIFY(QDir().mkpath(strOut + u"/alt"_s));
        SResult result = Run({u"export"_s, m_strDb, strOut, u"--format"_s, u"markdown"_s});
        QCOMPARE(result.nExit, 2);
        QVERIFY2(result.strErr.contains(u"is not empty"_s), qPrintable(result.strErr));
        QCOMPARE(QDir(strOut).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {u"alt"_s});

        result = Run({u"export"_s, m_strDb, strOut, u"--format"_s, u"markdown"_s, u"--force"_s, u"--from"_s, u"F1"_s});
        QCOMPARE(result.nExit, 0);
        QVERIFY(QFileInfo(strOut + u"/Formatierung.md"_s).isFile());
        QVERIFY(QFileInfo(strOut + u"/alt"_s).isDir());
    }

    // An export into the folder of the database it reads, where a card's page would have the database's
    // name: refused with the reason, and the database stays as it was.
    void neverReplacesTheDatabase()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString strDb = folder.filePath(u"Notiz.md"_s);
        QVERIFY(ExportFixture::OneNote().Write(strDb));
        const QByteArray baDb = ReadAll(strDb);
        const SResult result = Run({u"export"_s, strDb, folder.path(), u"--format=markdown"_s, u"--force"_s});
        QCOMPARE(result.nExit, 2);
        QVERIFY2(result.strErr.contains(u"Die Ausgabe würde die Datenbank \"%1\" ersetzen."_s.arg(strDb)),
                 qPrintable(result.strErr));
        QCOMPARE(ReadAll(strDb), baDb);
    }

    // A write that fails half-way (at the limit of a file's size, as at a full disk) leaves the page of
    // an earlier export as it was, and no part of the new one.
    void failedWriteLeavesTheOldPage()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString strDb = folder.filePath(u"gross.zdb"_s);
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int n = 0; n < 2000; ++n)
            rtf += "Zeile " + QByteArray::number(n) + " mit etwas Text\\par\n";
        QVERIFY(CCardDbBuilder()
                    .Folder(u"R"_s, {}, u"Notizen"_s)
                    .Card(u"C1"_s, u"R"_s, u"Gross"_s, 1)
                    .CardText(u"C1"_s, QByteArray(rtf + "}"))
                    .Write(strDb));
        const QString strOut = folder.filePath(u"out"_s);
        QVERIFY(QDir().mkpath(strOut));
        QFile old(strOut + u"/Gross.md"_s);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("alt") == 3);
        old.close();

        const SResult result = Run({u"export"_s, strDb, strOut, u"--format=markdown"_s, u"--force"_s}, 16 * 1024);
        QCOMPARE(result.nExit, 2);
        QVERIFY2(result.strErr.contains(u"Gross.md"_s), qPrintable(result.strErr));
        QCOMPARE(ReadAll(strOut + u"/Gross.md"_s), QByteArray("alt"));
        // No half-written file is left behind; the export stopped at the card, before the folder's index.
        QCOMPARE(QDir(strOut).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList {u"export-report.txt"_s, u"Gross.md"_s}));
    }

    void unknownStartEntry()
    {
        const SResult result =
            Run({u"export"_s, m_strDb, m_dir.filePath(u"none"_s), u"--format=html"_s, u"--from=nirgends"_s});
        QCOMPARE(result.nExit, 1);
        QVERIFY(result.strErr.contains(u"no entry with the id 'nirgends'"_s));
    }

    void helpNamesTheCommand()
    {
        const SResult result = Run({u"--help"_s});
        QCOMPARE(result.nExit, 0);
        QVERIFY(result.out.contains("export FILE OUTDIR --format html|markdown [--from ID] [--force]"));
    }
};

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cliexport.moc"
