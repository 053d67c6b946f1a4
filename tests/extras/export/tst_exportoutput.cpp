// What an export puts in place of what it finds in its folder. Every file is written whole before it takes
// its name: a hard link (as in an export folder copied with cp -al) keeps the content of its other names,
// a write that fails leaves the file it would have replaced and nothing beside it, and an open database
// is never replaced, not even by an export into its own folder.

#include "database/CCardDatabase.h"
#include "database/COutputFile.h"
#include "extras/export/core/CExportTarget.h"
#include "extras/export/core/CExporter.h"
#include "tests/extras/export/ExportFixture.h"
#include "tests/support/CFileSizeLimit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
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

// Every file below a folder, relative to it, hidden ones too, sorted.
QStringList FilesBelow(const QString& strFolder)
{
    QStringList files;
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(strFolder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QString RefusalOf(const QString& strDatabase)
{
    return u"Die Ausgabe würde die Datenbank \"%1\" ersetzen. Bitte wählen Sie einen anderen Namen oder Ordner."_s.arg(
        strDatabase);
}

} // namespace

class TestExportOutput : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CCardDatabase m_database;

    CExporter::SResult Export(CCardDatabase& database, const QString& strFolder, EExportFormat format, bool bForce)
    {
        CExporter::SOptions options;
        options.strFolder = strFolder;
        options.format = format;
        options.bForce = bForce;
        options.map = CPathMap({{u"D:\\Zettra"_s, u"/home/anna/Zettra"_s}});
        return CExporter::Run(database, options);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString strDb = m_dir.filePath(u"export.zdb"_s);
        QVERIFY(ExportFixture::Database().Write(strDb));
        QVERIFY(m_database.Open(strDb));
    }

    void cleanup() { COutputFile::UseNamedFilesForTests(false); }

    // Each kind of file an export writes, made a hard link to a file outside the folder before the export
    // runs again: the export's file takes the link's place, the file outside keeps its content.
    void hardLinkInPlaceOfAFile_data()
    {
        QTest::addColumn<EExportFormat>("format");
        QTest::addColumn<QString>("strFile");
        QTest::addColumn<bool>("bNamed");
        for (const bool bNamed : {false, true}) {
            const char* pHow = bNamed ? ", temporary name" : "";
            QTest::addRow("card page%s", pHow) << EExportFormat::Markdown << u"Projekte/Formatierung.md"_s << bNamed;
            QTest::addRow("plain card page%s", pHow) << EExportFormat::Markdown << u"Projekte/Doppelt.md"_s << bNamed;
            QTest::addRow("html card page%s", pHow) << EExportFormat::Html << u"Projekte/Formatierung.html"_s << bNamed;
            QTest::addRow("picture%s", pHow) << EExportFormat::Html << u"Projekte/Formatierung.files/1.png"_s << bNamed;
            QTest::addRow("folder page%s", pHow) << EExportFormat::Markdown << u"Projekte/index.md"_s << bNamed;
            QTest::addRow("index%s", pHow) << EExportFormat::Html << u"index.html"_s << bNamed;
            QTest::addRow("style sheet%s", pHow) << EExportFormat::Html << u"style.css"_s << bNamed;
            QTest::addRow("report%s", pHow) << EExportFormat::Markdown << u"export-report.txt"_s << bNamed;
        }
    }
    void hardLinkInPlaceOfAFile()
    {
        QFETCH(EExportFormat, format);
        QFETCH(QString, strFile);
        QFETCH(bool, bNamed);
        COutputFile::UseNamedFilesForTests(bNamed);
        QTemporaryDir out;
        QTemporaryDir outside;
        QVERIFY(out.isValid() && outside.isValid());
        QCOMPARE(Export(m_database, out.path(), format, false).eStatus, CExporter::EStatus::Done);
        const QStringList files = FilesBelow(out.path());
        const QByteArray expected = ReadAll(out.filePath(strFile));
        QVERIFY(!expected.isEmpty());

        const QString strKeep = outside.filePath(u"keep.txt"_s);
        QVERIFY(WriteAll(strKeep, "keep"));
        QVERIFY(QFile::remove(out.filePath(strFile)));
        QCOMPARE(::link(QFile::encodeName(strKeep).constData(), QFile::encodeName(out.filePath(strFile)).constData()),
                 0);

        const CExporter::SResult result = Export(m_database, out.path(), format, true);
        QVERIFY2(result.eStatus == CExporter::EStatus::Done, qPrintable(result.strError));
        QCOMPARE(ReadAll(strKeep), QByteArray("keep"));
        QCOMPARE(ReadAll(out.filePath(strFile)), expected);
        QCOMPARE(FilesBelow(out.path()), files);
        QCOMPARE(FilesBelow(outside.path()), QStringList {u"keep.txt"_s});
    }

    // An export folder copied with cp -al shares every file with the original; exporting into the copy
    // leaves the original as it was.
    void copiedFolderLeavesTheOriginal()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString strOriginal = dir.filePath(u"original"_s);
        const QString strCopy = dir.filePath(u"copy"_s);
        QCOMPARE(Export(m_database, strOriginal, EExportFormat::Html, false).eStatus, CExporter::EStatus::Done);
        const QStringList files = FilesBelow(strOriginal);
        QVERIFY(files.size() > 10);
        // What the original holds by now: pages edited since, an older export.
        for (const QString& strFile : files)
            QVERIFY(WriteAll(strOriginal + u'/' + strFile, "original " + strFile.toUtf8()));
        for (const QString& strFile : files) {
            const QString strTo = strCopy + u'/' + strFile;
            QVERIFY(QDir().mkpath(QFileInfo(strTo).path()));
            QCOMPARE(::link(QFile::encodeName(strOriginal + u'/' + strFile).constData(),
                            QFile::encodeName(strTo).constData()),
                     0);
        }

        QCOMPARE(Export(m_database, strCopy, EExportFormat::Html, true).eStatus, CExporter::EStatus::Done);
        QCOMPARE(FilesBelow(strOriginal), files);
        for (const QString& strFile : files)
            QCOMPARE(ReadAll(strOriginal + u'/' + strFile), "original " + strFile.toUtf8());
        QCOMPARE(FilesBelow(strCopy), files);
        for (const QString& strFile : files)
            QVERIFY2(ReadAll(strCopy + u'/' + strFile) != "original " + strFile.toUtf8(), qPrintable(strFile));
    }

    // An export into the folder of the open database, whose name is one the export writes: the export
    // stops there with the reason, and the database keeps its name and its bytes.
    void openDatabaseIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("strDbName");
        QTest::addColumn<EExportFormat>("format");
        QTest::newRow("a page") << u"Notiz.md"_s << EExportFormat::Markdown;
        QTest::newRow("a web page") << u"Notiz.html"_s << EExportFormat::Html;
        QTest::newRow("a folder page") << u"index.md"_s << EExportFormat::Markdown;
        QTest::newRow("the style sheet") << u"style.css"_s << EExportFormat::Html;
        QTest::newRow("the report") << u"export-report.txt"_s << EExportFormat::Markdown;
    }
    void openDatabaseIsNeverReplaced()
    {
        QFETCH(QString, strDbName);
        QFETCH(EExportFormat, format);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString strDb = folder.filePath(strDbName);
        QVERIFY(ExportFixture::OneNote().Write(strDb));
        const QByteArray baDb = ReadAll(strDb);
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(strDb).constData(), &before), 0);
        CCardDatabase database;
        QVERIFY(database.Open(strDb));

        const CExporter::SResult result = Export(database, folder.path(), format, true);
        QCOMPARE(result.eStatus, CExporter::EStatus::Failed);
        QCOMPARE(result.strError, RefusalOf(strDb));
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(strDb).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(ReadAll(strDb), baDb);
    }

    // A write that fails half-way (here at the limit of a file's size, as at a full disk) leaves the file
    // of an earlier export as it was, and no part of the new one anywhere.
    void failedWriteLeavesTheOldFile_data()
    {
        QTest::addColumn<bool>("bNamed");
        QTest::addColumn<bool>("bPieces");
        QTest::newRow("whole") << false << false;
        QTest::newRow("whole, temporary name") << true << false;
        QTest::newRow("in pieces") << false << true;
        QTest::newRow("in pieces, temporary name") << true << true;
    }
    void failedWriteLeavesTheOldFile()
    {
        QFETCH(bool, bNamed);
        QFETCH(bool, bPieces);
        COutputFile::UseNamedFilesForTests(bNamed);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        CExportTarget target;
        QString strError;
        QCOMPARE(target.Open(out.path(), true, strError), CExportTarget::EOpen::Ok);
        QVERIFY(target.WriteFile({u"page.md"_s}, "the page of an earlier export", strError));

        const QByteArray baPiece(32 * 1024, 'x');
        bool bWritten = true;
        {
            const CFileSizeLimit limit(16 * 1024);
            QVERIFY(limit.IsSet());
            if (bPieces) {
                CExportTarget::CFile file(target, {u"page.md"_s});
                file.Write(baPiece);
                file.Write(baPiece);
                bWritten = file.Close(strError);
            } else {
                bWritten = target.WriteFile({u"page.md"_s}, baPiece + baPiece, strError);
            }
        }
        QVERIFY(!bWritten);
        QVERIFY2(strError.contains(u"page.md"_s), qPrintable(strError));
        QCOMPARE(ReadAll(out.filePath(u"page.md"_s)), QByteArray("the page of an earlier export"));
        QCOMPARE(FilesBelow(out.path()), QStringList {u"page.md"_s});
    }
};

QTEST_MAIN(TestExportOutput)
#include "tst_exportoutput.moc"
