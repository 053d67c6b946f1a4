// zettra-cli print --pdf and the file it writes: never in place of the database it reads (named as it is,
// through a symbolic or a hard link, or read through a link itself); put in place only once whole, so a
// write that fails leaves what was there; and what the name may stand for: nothing yet, an older file, a
// hard link whose other name keeps its content, a symbolic link to the file it names, a pipe someone
// reads from, the standard output, a folder.

#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CFileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

bool IsWholePdf(const QByteArray& data)
{
    return data.startsWith("%PDF-") && data.right(16).contains("%%EOF");
}

QStringList Entries(const QString& strFolder)
{
    return QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

ino_t Inode(const QString& strPath)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(strPath).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class TestCliPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_strDb;
    QByteArray m_baDb;

    struct SResult
    {
        int nExit = -1;
        QString strErr;
        QByteArray out;
    };

    // Runs in strFolder; nFileSize: the largest file the program may write (0: as the system allows),
    // beyond which a write fails as on a full disk.
    static SResult Run(const QStringList& arguments, const QString& strFolder, rlim_t nFileSize = 0)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"ZETTRA_PASSWORD"_s);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(strFolder);
        process.setStandardInputFile(QProcess::nullDevice());
        if (nFileSize > 0)
            CFileSizeLimit::ForChild(process, nFileSize);
        process.start(QStringLiteral(ZETTRA_CLI), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError()),
                process.readAllStandardOutput()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_strDb = m_dir.filePath(u"karten.zdb"_s);
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 1; i <= 60; ++i)
            rtf += "Absatz " + QByteArray::number(i) + "\\par ";
        QVERIFY(CCardDbBuilder()
                    .Folder(u"R"_s, {}, u"R"_s)
                    .Card(u"k"_s, u"R"_s, u"Karte"_s)
                    .CardText(u"k"_s, QByteArray(rtf + '}'))
                    .Write(m_strDb));
        m_baDb = ReadAll(m_strDb);
    }

    // strOpen: how the database is named on the command line; strOut: what --pdf names. Both relative
    // to a folder of the test's own, where links to the database are made: "link" a symbolic one,
    // "hard" a hard one.
    void neverReplacesTheDatabase_data()
    {
        QTest::addColumn<QString>("strOpen");
        QTest::addColumn<QString>("strOut");
        QTest::newRow("the database itself") << u"db"_s << u"db"_s;
        QTest::newRow("by another way to it") << u"db"_s << u"../own/./db"_s;
        QTest::newRow("a symbolic link to it") << u"db"_s << u"link"_s;
        QTest::newRow("a hard link to it") << u"db"_s << u"hard"_s;
        QTest::newRow("read through a symbolic link") << u"link"_s << u"db"_s;
        QTest::newRow("read through a hard link") << u"hard"_s << u"db"_s;
    }
    void neverReplacesTheDatabase()
    {
        QFETCH(QString, strOpen);
        QFETCH(QString, strOut);
        QTemporaryDir top;
        QVERIFY(top.isValid());
        const QString strFolder = top.filePath(u"own"_s);
        QVERIFY(QDir().mkpath(strFolder));
        const QString strDb = strFolder + u"/db"_s;
        QVERIFY(QFile::copy(m_strDb, strDb));
        QVERIFY(QFile::link(u"db"_s, strFolder + u"/link"_s));
        QCOMPARE(::link(QFile::encodeName(strDb).constData(), QFile::encodeName(strFolder + u"/hard"_s).constData()),
                 0);
        const ino_t nInode = Inode(strDb);

        const SResult result = Run({u"print"_s, strOpen, u"k"_s, u"--pdf"_s, strOut}, strFolder);
        QCOMPARE(result.nExit, 2);
        QVERIFY2(result.strErr.contains(u"Die Ausgabe würde die Datenbank \""_s)
                     && result.strErr.contains(u"\" ersetzen."_s),
                 qPrintable(result.strErr));
        QCOMPARE(ReadAll(strDb), m_baDb);
        QCOMPARE(Inode(strDb), nInode);
        QCOMPARE(Inode(strFolder + u"/hard"_s), nInode);
        QVERIFY(QFileInfo(strFolder + u"/link"_s).isSymLink());
        QCOMPARE(Entries(strFolder), (QStringList {u"db"_s, u"hard"_s, u"link"_s}));
    }

    // What the name stands for before the print: "pdf" is the name given; "other" a file beside it,
    // which a link may name.
    void whatTheNameStandsFor_data()
    {
        QTest::addColumn<QString>("strKind");
        QTest::addColumn<int>("nExit");
        QTest::newRow("nothing") << u"nothing"_s << 0;
        QTest::newRow("an older file") << u"file"_s << 0;
        QTest::newRow("a hard link") << u"hard link"_s << 0;
        QTest::newRow("a symbolic link") << u"link"_s << 0;
        QTest::newRow("a symbolic link to nothing") << u"dangling link"_s << 0;
        QTest::newRow("a pipe") << u"pipe"_s << 0;
        QTest::newRow("the standard output") << u"stdout"_s << 0;
        QTest::newRow("a folder") << u"folder"_s << 2;
    }
    void whatTheNameStandsFor()
    {
        QFETCH(QString, strKind);
        QFETCH(int, nExit);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString strPdf = folder.filePath(u"pdf"_s);
        const QString strOther = folder.filePath(u"other"_s);
        QStringList entries {u"pdf"_s};
        QProcess reader;
        if (strKind == u"file"_s) {
            QVERIFY(WriteAll(strPdf, "an older PDF"));
        } else if (strKind == u"hard link"_s) {
            QVERIFY(WriteAll(strOther, "keep"));
            QCOMPARE(::link(QFile::encodeName(strOther).constData(), QFile::encodeName(strPdf).constData()), 0);
            entries.append(u"other"_s);
        } else if (strKind == u"link"_s || strKind == u"dangling link"_s) {
            if (strKind == u"link"_s)
                QVERIFY(WriteAll(strOther, "an older PDF"));
            QVERIFY(QFile::link(u"other"_s, strPdf));
            entries.append(u"other"_s);
        } else if (strKind == u"pipe"_s) {
            QCOMPARE(::mkfifo(QFile::encodeName(strPdf).constData(), 0600), 0);
            reader.setStandardOutputFile(strOther);
            reader.start(u"cat"_s, {strPdf});
            QVERIFY(reader.waitForStarted());
            entries.append(u"other"_s);
        } else if (strKind == u"folder"_s) {
            QVERIFY(QDir().mkpath(strPdf));
        }
        entries.sort();

        if (strKind == u"stdout"_s)
            entries.clear();
        const SResult result =
            Run({u"print"_s, m_strDb, u"k"_s, u"--pdf"_s, strKind == u"stdout"_s ? u"/dev/stdout"_s : strPdf},
                folder.path());
        QCOMPARE(result.nExit, nExit);
        QCOMPARE(Entries(folder.path()), entries);
        if (strKind == u"nothing"_s || strKind == u"file"_s) {
            QVERIFY(IsWholePdf(ReadAll(strPdf)));
        } else if (strKind == u"hard link"_s) {
            QVERIFY(IsWholePdf(ReadAll(strPdf)));
            QCOMPARE(ReadAll(strOther), QByteArray("keep"));
        } else if (strKind == u"link"_s || strKind == u"dangling link"_s) {
            QVERIFY(QFileInfo(strPdf).isSymLink());
            QVERIFY(IsWholePdf(ReadAll(strOther)));
        } else if (strKind == u"pipe"_s) {
            QVERIFY(reader.waitForFinished(60000));
            struct stat st = {};
            QVERIFY(::lstat(QFile::encodeName(strPdf).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
            QVERIFY(IsWholePdf(ReadAll(strOther)));
        } else if (strKind == u"stdout"_s) {
            // The PDF first, then the page count.
            QVERIFY(result.out.startsWith("%PDF-"));
            QVERIFY(result.out.contains("%%EOF"));
        } else {
            QVERIFY(QFileInfo(strPdf).isDir());
        }
    }

    // A write that fails half-way (at the limit of a file's size, as at a full disk) leaves what had the
    // name as it was, and no part of the new PDF anywhere.
    void failedWriteLeavesWhatWasThere_data()
    {
        QTest::addColumn<QString>("strKind");
        QTest::newRow("nothing") << u"nothing"_s;
        QTest::newRow("an older file") << u"file"_s;
        QTest::newRow("a symbolic link") << u"link"_s;
    }
    void failedWriteLeavesWhatWasThere()
    {
        QFETCH(QString, strKind);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString strPdf = folder.filePath(u"karte.pdf"_s);
        const QString strOld = folder.filePath(u"alt.pdf"_s);
        if (strKind == u"file"_s) {
            QVERIFY(WriteAll(strPdf, "an older PDF"));
        } else if (strKind == u"link"_s) {
            QVERIFY(WriteAll(strOld, "an older PDF"));
            QVERIFY(QFile::link(u"alt.pdf"_s, strPdf));
        }
        const QStringList entries = Entries(folder.path());

        const SResult result = Run({u"print"_s, m_strDb, u"k"_s, u"--pdf"_s, strPdf}, folder.path(), 2048);
        QCOMPARE(result.nExit, 2);
        QVERIFY2(result.strErr.contains(u"karte.pdf"_s), qPrintable(result.strErr));
        QCOMPARE(Entries(folder.path()), entries);
        if (strKind == u"file"_s)
            QCOMPARE(ReadAll(strPdf), QByteArray("an older PDF"));
        else if (strKind == u"link"_s)
            QCOMPARE(ReadAll(strOld), QByteArray("an older PDF"));
    }
};

QTEST_GUILESS_MAIN(TestCliPrint)
#include "tst_cliprint.moc"
