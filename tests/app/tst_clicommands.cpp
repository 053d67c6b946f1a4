// zettra-cli tree, card and props on generated card databases.

#include "app/core/CSettings.h"
#include "resources/CStringTable.h"
#include "tests/support/CCardDbBuilder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCliCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_nFile = 0;

    struct CResult
    {
        int nExit = -1;
        QByteArray out;
        QByteArray err;
    };

    static CResult Run(const QStringList& arguments, const QString& strPassword = QString(),
                       const QString& strConfigHome = QString())
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!strConfigHome.isEmpty())
            env.insert(u"XDG_CONFIG_HOME"_s, strConfigHome);
        env.remove(u"ZETTRA_PASSWORD"_s);
        if (!strPassword.isEmpty())
            env.insert(u"ZETTRA_PASSWORD"_s, strPassword);
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZETTRA_CLI), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QString Write(const CCardDbBuilder& db)
    {
        const QString strPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        return db.Write(strPath) ? strPath : QString();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void tree()
    {
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Card(u"c2"_s, u"R"_s, u"Zweite"_s, 2)
            .Folder(u"F"_s, u"R"_s, u"Ordner"_s, 1)
            .Card(u"c1"_s, u"F"_s, u"Erste"_s, 5)
            .Entry({u"u"_s, u"F"_s, 9, u"Fremd"_s, u"Z"_s, {}, {}})
            .Card(u"orphan"_s, u"missing"_s, u"Waise"_s)
            .Folder(u"X"_s, u"Y"_s, u"X"_s)
            .Folder(u"Y"_s, u"X"_s, u"Y"_s)
            .Attachment({u"a"_s, u"c1"_s, 1, u"datei.txt"_s, {}, {}});
        const CResult result = Run({u"tree"_s, Write(db)});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(QString::fromUtf8(result.out),
                 u"Wurzel [F] <R>\n"
                 u"  Ordner [F] <F>\n"
                 u"    Erste [C] @ <c1>\n"
                 u"    Fremd [?] <u>\n"
                 u"  Zweite [C] <c2>\n"_s);
    }

    void treeWithoutRootPrintsNothing()
    {
        CCardDbBuilder db;
        db.Folder(u"A"_s, u"B"_s, u"A"_s).Card(u"k"_s, u"A"_s, u"K"_s);
        const CResult result = Run({u"tree"_s, Write(db)});
        QCOMPARE(result.nExit, 0);
        QVERIFY(result.out.isEmpty());
    }

    void cardRtf()
    {
        QByteArray rtf("{\\rtf1\\ansi M\\'fcller}");
        rtf.append('\0');
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s)
            .Card(u"k"_s, u"R"_s, u"K"_s)
            .Card(u"ohne"_s, u"R"_s, u"Ohne"_s)
            .CardText(u"k"_s, rtf, u"Müller"_s);
        const QString strPath = Write(db);
        CResult result = Run({u"card"_s, strPath, u"k"_s, u"--rtf"_s});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.out, rtf);
        result = Run({u"card"_s, strPath, u"ohne"_s, u"--rtf"_s});
        QCOMPARE(result.nExit, 1);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(Run({u"card"_s, strPath, u"R"_s, u"--rtf"_s}).nExit, 1);
    }

    void cardAndRtfText()
    {
        const QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\pard M\\'fcller\\par "
                             "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard Ende\\par}");
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s).Card(u"k"_s, u"R"_s, u"K"_s).CardText(u"k"_s, rtf, u"Müller"_s);
        const QString strPath = Write(db);
        CResult result = Run({u"card"_s, strPath, u"k"_s, u"--text"_s});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(QString::fromUtf8(result.out), u"Müller\nA\tB\nEnde"_s);
        result = Run({u"card"_s, strPath, u"k"_s, u"--html"_s});
        QCOMPARE(result.nExit, 0);
        QVERIFY(result.out.contains("<table"));
        QVERIFY(QString::fromUtf8(result.out).contains(u"Müller"_s));

        const QString strRtf = m_dir.filePath(u"karte.rtf"_s);
        QFile file(strRtf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        file.close();
        result = Run({u"rtf"_s, strRtf, u"--text"_s});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(QString::fromUtf8(result.out), u"Müller\nA\tB\nEnde"_s);
        QCOMPARE(Run({u"rtf"_s, strRtf}).nExit, 1);
        QCOMPARE(Run({u"rtf"_s, m_dir.filePath(u"fehlt.rtf"_s), u"--text"_s}).nExit, 2);
    }

    void props()
    {
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s).Property(u"UId"_s, u"{X}"_s).Property(u"Version"_s, u"4.1"_s);
        const CResult result = Run({u"props"_s, Write(db)});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.out, QByteArray("Version=4.1\nUId={X}\n"));
    }

    void printToPdf()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
            || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF");
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 ";
        for (int i = 1; i <= 120; ++i)
            rtf += "Absatz " + QByteArray::number(i) + "\\par ";
        rtf += '}';
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s).Card(u"k"_s, u"R"_s, u"Karte"_s).CardText(u"k"_s, rtf);
        const QString strPath = Write(db);

        // The reader's stored margins: two inches on the left, one at the top.
        const QString strConfig = m_dir.filePath(u"config"_s);
        QVERIFY(CSettings(strConfig + u"/TALU/Zettra Reader 2005.conf"_s).SetPageMargins({2880, 1440, 1417, 1133}));
        const QString strPdf = m_dir.filePath(u"karte.pdf"_s);
        CResult result = Run({u"print"_s, strPath, u"k"_s, u"--pdf"_s, strPdf}, QString(), strConfig);
        QCOMPARE(result.nExit, 0);
        const auto pages = QRegularExpression(u": (\\d+) pages\n$"_s).match(QString::fromLocal8Bit(result.out));
        QVERIFY2(pages.hasMatch(), result.out.constData());
        QVERIFY(pages.captured(1).toInt() >= 2);

        QProcess info;
        info.start(u"pdfinfo"_s, {strPdf});
        QVERIFY(info.waitForFinished(60000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(u"Pages:\\s+%1\n"_s.arg(pages.captured(1)))));
        QProcess text;
        text.start(u"pdftotext"_s, {u"-bbox"_s, u"-l"_s, u"1"_s, strPdf, u"-"_s});
        QVERIFY(text.waitForFinished(60000));
        const auto first = QRegularExpression(u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>Absatz</word>"_s)
                               .match(QString::fromUtf8(text.readAllStandardOutput()));
        QVERIFY(first.hasMatch());
        QCOMPARE(qRound(first.captured(1).toDouble()), 144);
        QVERIFY(qAbs(first.captured(2).toDouble() - 72) < 4);

        QCOMPARE(Run({u"print"_s, strPath, u"k"_s}).nExit, 1);
        QCOMPARE(Run({u"print"_s, strPath, u"R"_s, u"--pdf"_s, strPdf}).nExit, 1);
        QCOMPARE(Run({u"print"_s, strPath, u"k"_s, u"--pdf"_s, m_dir.filePath(u"fehlt/karte.pdf"_s)}).nExit, 2);
    }

    void failures()
    {
        CCardDbBuilder newer;
        newer.Folder(u"R"_s, {}, u"R"_s).Property(u"Version"_s, u"5.0.0.0"_s);
        CResult result = Run({u"tree"_s, Write(newer)});
        QCOMPARE(result.nExit, 2);
        QVERIFY(QString::fromLocal8Bit(result.err).contains(CStringTable::LoadString(151)));

        const QString strMissing = m_dir.filePath(u"fehlt.zdb"_s);
        result = Run({u"props"_s, strMissing});
        QCOMPARE(result.nExit, 2);
        QVERIFY(QString::fromLocal8Bit(result.err).contains(CStringTable::LoadString(113).arg(strMissing)));

        CCardDbBuilder broken;
        broken.Folder(u"R"_s, {}, u"R"_s).Entry({u"x"_s, u"R"_s, 1, QVariant(), u"C"_s, {}, {}});
        result = Run({u"tree"_s, Write(broken)});
        QCOMPARE(result.nExit, 2);
        QVERIFY(result.err.contains("Location: #0140"));

        CCardDbBuilder locked;
        locked.Folder(u"R"_s, {}, u"R"_s).Password(u"Geheim"_s);
        const QString strLocked = Write(locked);
        QCOMPARE(Run({u"tree"_s, strLocked}).nExit, 3);
        QCOMPARE(Run({u"tree"_s, strLocked}, u"geheim"_s).nExit, 3);
        result = Run({u"tree"_s, strLocked}, u"Geheim"_s);
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.out, QByteArray("R [F] <R>\n"));
    }
};

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
