// The export of a generated database into Markdown and HTML: the whole tree against the expected folder
// in golden/, the Markdown read back by Qt's Markdown reader, the HTML parsed back as XML, the output
// folder's safety (no symbolic link followed, a folder that is not empty refused), the summary, the
// export of one branch and cancelling.

#include "database/CCardDatabase.h"
#include "database/COutputFile.h"
#include "database/rtf/CRtfReader.h"
#include "extras/export/core/CExportTarget.h"
#include "extras/export/core/CExporter.h"
#include "tests/extras/export/ExportFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>

#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so a missing file compares unequal to any content.
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below a folder, relative to it, sorted.
QStringList FilesBelow(const QString& strFolder)
{
    QStringList files;
    // Hidden and system entries are included, so a leftover temporary or special file would show
    // up in comparisons.
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(strFolder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The Markdown after the front matter and before the list of attachments.
QString MarkdownText(const QString& strPage)
{
    QString str = strPage;
    // The front matter opens with "---\n" at offset 0, so the search starts at 4 to find the
    // closing line. Adding 5 skips "\n---\n". If there is no closing line, nEnd is -1 and the text
    // is taken from offset 4.
    const qsizetype nEnd = str.indexOf(u"\n---\n"_s, 4);
    str = str.mid(nEnd + 5);
    // The heading is matched with its line breaks, so a heading text inside the body does not cut
    // it short.
    const qsizetype nAttachments = str.indexOf(u"\n## Anlagen\n"_s);
    return nAttachments < 0 ? str : str.left(nAttachments);
}

} // namespace

// Every test exports the one database that initTestCase opens, into a subfolder of m_dir named
// after the test, so exports never share a folder.
class TestExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_strDb;
    // Opened once and read by every export; tests that compare bytes of the file rely on the
    // exports never writing to it.
    CCardDatabase m_database;

    CExporter::SOptions Options(const QString& strFolder, EExportFormat format) const
    {
        CExporter::SOptions options;
        options.strFolder = strFolder;
        options.format = format;
        // Maps the prefix of attachment A2's Windows path to a local one, so the page shows the
        // mapped path.
        options.map = CPathMap({{u"D:\\Zettra"_s, u"/home/anna/Zettra"_s}});
        return options;
    }

    CExporter::SResult Export(const QString& strName, EExportFormat format, int nThreads = 0)
    {
        CExporter::SOptions options = Options(m_dir.filePath(strName), format);
        // Passed on unchanged; 0 is the value every caller leaves when it gives no count.
        options.nThreads = nThreads;
        return CExporter::Run(m_database, options);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_strDb = m_dir.filePath(u"export.zdb"_s);
        QVERIFY(ExportFixture::Database().Write(m_strDb));
        QVERIFY(m_database.Open(m_strDb));
    }

    void matchesTheExpectedFolder_data()
    {
        QTest::addColumn<EExportFormat>("format");
        QTest::addColumn<QString>("strGolden");
        QTest::newRow("markdown") << EExportFormat::Markdown << u"markdown"_s;
        QTest::newRow("html") << EExportFormat::Html << u"html"_s;
    }
    void matchesTheExpectedFolder()
    {
        QFETCH(EExportFormat, format);
        QFETCH(QString, strGolden);
        const QString strOut = m_dir.filePath(u"golden-"_s + strGolden);
        const CExporter::SResult result = Export(u"golden-"_s + strGolden, format);
        QCOMPARE(result.eStatus, CExporter::EStatus::Done);
        const QString strExpected = QStringLiteral(ZETTRA_EXPORT_GOLDEN) + u'/' + strGolden;
        const QStringList files = FilesBelow(strOut);
        // nFiles counts everything written, including the report, so it must equal the files found
        // on disk.
        QCOMPARE(result.nFiles, files.size());

        // With this variable set, the output becomes the new expected folder and the test skips
        // its comparison.
        if (qEnvironmentVariableIsSet("ZETTRA_WRITE_GOLDEN")) {
            QDir(strExpected).removeRecursively();
            for (const QString& strFile : files) {
                QVERIFY(QDir().mkpath(QFileInfo(strExpected + u'/' + strFile).path()));
                QVERIFY(QFile::copy(strOut + u'/' + strFile, strExpected + u'/' + strFile));
            }
            QSKIP("The expected folder was written anew.");
        }
        // Comparing the names first catches a file that is missing or left over before any content
        // is checked.
        QCOMPARE(files, FilesBelow(strExpected));
        for (const QString& strFile : files) {
            if (strFile.endsWith(u".png"_s)) {
                // The pixels count, not the encoder's choices.
                QCOMPARE(QImage(strOut + u'/' + strFile), QImage(strExpected + u'/' + strFile));
                continue;
            }
            const QByteArray actual = ReadAll(strOut + u'/' + strFile);
            const QByteArray expected = ReadAll(strExpected + u'/' + strFile);
            // The whole actual file goes into the message so a difference can be seen without
            // opening the folder.
            if (actual != expected)
                QFAIL(qPrintable(u"%1 differs:\n%2"_s.arg(strFile, QString::fromUtf8(actual))));
        }
    }

    // The output must not depend on how many threads share the work: file names and bytes are
    // compared one by one.
    void sameFilesOnOneThreadAsOnMany()
    {
        QCOMPARE(Export(u"one"_s, EExportFormat::Html, 1).eStatus, CExporter::EStatus::Done);
        QCOMPARE(Export(u"many"_s, EExportFormat::Html, 6).eStatus, CExporter::EStatus::Done);
        const QStringList files = FilesBelow(m_dir.filePath(u"one"_s));
        QCOMPARE(FilesBelow(m_dir.filePath(u"many"_s)), files);
        for (const QString& strFile : files)
            QCOMPARE(ReadAll(m_dir.filePath(u"many/"_s + strFile)), ReadAll(m_dir.filePath(u"one/"_s + strFile)));
    }

    // Files go in through the folders kept open, and by the walk from the top where none is: both ways
    // write the same tree, and neither goes through a link.
    void deepTreeWithFewFoldersKeptOpen_data()
    {
        QTest::addColumn<int>("nOpenFolders");
        // -1 lifts the test limit, 0 keeps no folder open, and 2 is fewer than the twelve levels
        // made below.
        QTest::newRow("as many as fit") << -1;
        QTest::newRow("none") << 0;
        QTest::newRow("two") << 2;
    }
    void deepTreeWithFewFoldersKeptOpen()
    {
        QFETCH(int, nOpenFolders);
        QTemporaryDir out;
        QTemporaryDir outside;
        QVERIFY(out.isValid() && outside.isValid());
        // A link inside the output that points outside it; each refusal below goes through it.
        QVERIFY(QFile::link(outside.path(), out.filePath(u"link"_s)));
        CExportTarget::LimitOpenFoldersForTests(nOpenFolders);
        // The guard restores the limit even when a failed check returns early, so later tests see
        // the normal behaviour.
        const auto unlimit = qScopeGuard([] { CExportTarget::LimitOpenFoldersForTests(-1); });

        QStringList expected {u"top.txt"_s};
        {
            CExportTarget target;
            QString strError;
            QCOMPARE(target.Open(out.path(), true, strError), CExportTarget::EOpen::Ok);
            QStringList deep;
            for (int n = 0; n < 12; ++n) {
                deep.append(u"d"_s + QString::number(n));
                QVERIFY2(target.MakeFolder(deep, strError), qPrintable(strError));
                const QStringList side = deep + QStringList {u"side"_s};
                QVERIFY2(target.MakeFolder(side, strError), qPrintable(strError));
                const QStringList file = side + QStringList {u"s.txt"_s};
                // Each file holds its own relative path, which the check at the end compares
                // against its content.
                QVERIFY2(target.WriteFile(file, file.join(u'/').toUtf8(), strError), qPrintable(strError));
                expected.append(file.join(u'/'));
            }
            // Every folder again, now that all are made, from the deepest up.
            for (qsizetype n = deep.size(); n > 0; --n) {
                const QStringList file = deep.mid(0, n) + QStringList {u"f.txt"_s};
                QVERIFY2(target.WriteFile(file, file.join(u'/').toUtf8(), strError), qPrintable(strError));
                expected.append(file.join(u'/'));
            }
            QVERIFY(target.WriteFile({u"top.txt"_s}, "top.txt", strError));

            // Cleared so that each "symbolic link" check concerns only the call right after it.
            strError.clear();
            QVERIFY(!target.MakeFolder({u"link"_s}, strError));
            QVERIFY2(strError.contains(u"symbolic link"_s), qPrintable(strError));
            strError.clear();
            QVERIFY(!target.MakeFolder({u"link"_s, u"below"_s}, strError));
            QVERIFY2(strError.contains(u"symbolic link"_s), qPrintable(strError));
            strError.clear();
            QVERIFY(!target.WriteFile({u"link"_s, u"escaped.txt"_s}, "no", strError));
            QVERIFY2(strError.contains(u"symbolic link"_s), qPrintable(strError));
        }
        QCOMPARE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        expected.sort();
        const QStringList files = FilesBelow(out.path());
        QCOMPARE(files, expected);
        for (const QString& strFile : files)
            QCOMPARE(ReadAll(out.filePath(strFile)), strFile.toUtf8());
    }

    // What is found where a page goes: a file of an earlier export, a hard link, a pipe, a socket or a
    // device is replaced by the new page (never opened: the other name of a hard link keeps its content);
    // a folder, a symbolic link and an open database are refused without waiting on them or following
    // them. Whether the folder is kept open or walked to, and whether the file system gives nameless
    // files or the page is written under a temporary name first, nothing else stays in the folder.
    void whatIsInTheWayOfAPage_data()
    {
        QTest::addColumn<int>("nOpenFolders");
        QTest::addColumn<bool>("bNamed");
        QTest::addColumn<QString>("strKind");
        QTest::addColumn<bool>("bWritten");
        // Two ways of reaching folders, times two ways of writing, times eight kinds of obstacle,
        // give 32 rows.
        for (const int nOpenFolders : {-1, 0}) {
            for (const bool bNamed : {false, true}) {
                const QString strHow =
                    (nOpenFolders < 0 ? u"kept"_s : u"walked"_s) + (bNamed ? u", temporary name"_s : QString());
                for (const auto& [strKind, bWritten] :
                     {std::pair {u"file"_s, true}, std::pair {u"hard link"_s, true}, std::pair {u"pipe"_s, true},
                      std::pair {u"socket"_s, true}, std::pair {u"device"_s, true}, std::pair {u"folder"_s, false},
                      std::pair {u"link"_s, false}, std::pair {u"database"_s, false}})
                    QTest::addRow("%s, %s", qPrintable(strKind), qPrintable(strHow))
                        << nOpenFolders << bNamed << strKind << bWritten;
            }
        }
    }
    void whatIsInTheWayOfAPage()
    {
        QFETCH(int, nOpenFolders);
        QFETCH(bool, bNamed);
        QFETCH(QString, strKind);
        QFETCH(bool, bWritten);
        QTemporaryDir out;
        QTemporaryDir outside;
        QVERIFY(out.isValid() && outside.isValid());
        const QString strVictim = outside.filePath(u"victim"_s);
        {
            QFile victim(strVictim);
            QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("keep") == 4);
        }
        // A snapshot of the database's bytes, compared after the write to show it was untouched.
        const QByteArray baDatabase = ReadAll(m_strDb);
        CExportTarget::LimitOpenFoldersForTests(nOpenFolders);
        COutputFile::UseNamedFilesForTests(bNamed);
        const auto unlimit = qScopeGuard([] {
            CExportTarget::LimitOpenFoldersForTests(-1);
            COutputFile::UseNamedFilesForTests(false);
        });
        CExportTarget target;
        QString strError;
        QCOMPARE(target.Open(out.path(), true, strError), CExportTarget::EOpen::Ok);
        QVERIFY(target.MakeFolder({u"sub"_s}, strError));
        const QString strPage = out.filePath(u"sub/page.md"_s);
        const QByteArray baPage = QFile::encodeName(strPage);
        if (strKind == u"file"_s) {
            QFile old(strPage);
            // The old page is longer than "new", so bytes left after the new content would show
            // that the file was overwritten in place.
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older and longer page") > 0);
        } else if (strKind == u"hard link"_s) {
            QCOMPARE(::link(QFile::encodeName(strVictim).constData(), baPage.constData()), 0);
        } else if (strKind == u"pipe"_s) {
            // Opening a pipe for writing blocks until a reader comes, so an export that opened it
            // would hang the test.
            QCOMPARE(::mkfifo(baPage.constData(), 0600), 0);
        } else if (strKind == u"socket"_s) {
            const int nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(nSocket >= 0);
            const auto closeSocket = qScopeGuard([nSocket] { ::close(nSocket); });
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            // The address is zeroed, so the path keeps its terminating zero only if it is shorter
            // than sun_path.
            QVERIFY(std::size_t(baPage.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, baPage.constData(), std::size_t(baPage.size()));
            // Binding creates the socket file at the page's path.
            QCOMPARE(::bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        } else if (strKind == u"device"_s) {
            // The null device's numbers: harmless even if it were opened.
            if (::mknod(baPage.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("Making a device node needs administrator rights.");
        } else if (strKind == u"folder"_s) {
            QVERIFY(QDir().mkpath(strPage));
        } else if (strKind == u"link"_s) {
            QVERIFY(QFile::link(strVictim, strPage));
        } else {
            // The database the test has open, under a second name where the page goes.
            QCOMPARE(::link(QFile::encodeName(m_strDb).constData(), baPage.constData()), 0);
        }
        QCOMPARE(target.WriteFile({u"sub"_s, u"page.md"_s}, "new", strError), bWritten);
        // An error text is given exactly when the write is refused.
        QCOMPARE(strError.isEmpty(), bWritten);
        if (bWritten) {
            QVERIFY(QFileInfo(strPage).isFile() && !QFileInfo(strPage).isSymLink());
            QCOMPARE(ReadAll(strPage), QByteArray("new"));
        }
        if (strKind == u"database"_s)
            QCOMPARE(strError,
                     u"Die Ausgabe würde die Datenbank \"%1\" ersetzen. Bitte wählen Sie einen anderen "
                     "Namen oder Ordner."_s.arg(m_strDb));
        QCOMPARE(ReadAll(strVictim), QByteArray("keep"));
        QCOMPARE(ReadAll(m_strDb), baDatabase);
        // Only the page remains: no temporary file from either way of writing is left behind.
        QCOMPARE(QDir(out.filePath(u"sub"_s))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList {u"page.md"_s});
    }

    // Keeping folders open raises the limit of open files for the exports under way, and no longer.
    void fileLimitIsRaisedForTheExportOnly()
    {
        rlimit original = {};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &original) == 0);
        // Restores the test process's limits however the test ends.
        const auto restore = qScopeGuard([original] { ::setrlimit(RLIMIT_NOFILE, &original); });
        // The loop below needs about 600 open folders, so a hard limit under 1024 leaves no room
        // to show the raise.
        if (original.rlim_max < 1024)
            QSKIP("The hard limit of open files leaves nothing to raise.");
        rlimit lowered = original;
        lowered.rlim_cur = 512;
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &lowered) == 0);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        {
            CExportTarget target;
            QString strError;
            QCOMPARE(target.Open(out.path(), true, strError), CExportTarget::EOpen::Ok);
            rlimit during = {};
            QVERIFY(::getrlimit(RLIMIT_NOFILE, &during) == 0);
            // While an export is open, the soft limit is raised to the hard limit.
            QCOMPARE(during.rlim_cur, original.rlim_max);
            // More folders than the old limit had room for.
            for (int n = 0; n < 600; ++n)
                QVERIFY2(target.MakeFolder({QString::number(n)}, strError), qPrintable(strError));
            QVERIFY2(target.WriteFile({u"599"_s, u"last.txt"_s}, "last", strError), qPrintable(strError));
            // A second export at the same time: the limit stays raised until the last one ends.
            {
                QTemporaryDir second;
                CExportTarget other;
                QCOMPARE(other.Open(second.path(), true, strError), CExportTarget::EOpen::Ok);
            }
            QVERIFY(::getrlimit(RLIMIT_NOFILE, &during) == 0);
            QCOMPARE(during.rlim_cur, original.rlim_max);
            QVERIFY2(target.WriteFile({u"0"_s, u"after.txt"_s}, "after", strError), qPrintable(strError));
        }
        rlimit after = {};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &after) == 0);
        // The value expected afterwards is the lowered 512, not the original, so the limit returns
        // to what it was before the export.
        QCOMPARE(after.rlim_cur, rlim_t(512));
        QCOMPARE(ReadAll(out.filePath(u"599/last.txt"_s)), QByteArray("last"));
    }

    void markdownReadsBackToTheCardText()
    {
        const CExporter::SResult result = Export(u"reread"_s, EExportFormat::Markdown);
        QCOMPARE(result.eStatus, CExporter::EStatus::Done);
        const QString strFolder = m_dir.filePath(u"reread/Projekte"_s);
        const QString strPage = QString::fromUtf8(ReadAll(strFolder + u"/Formatierung.md"_s));
        QTextDocument document;
        // Only the body is read back; front matter and the list of attachments are not card text.
        document.setMarkdown(MarkdownText(strPage));

        QString strRead = document.toPlainText();
        // Each picture reads back as a replacement character, which the plain text of the RTF does
        // not have.
        strRead.remove(QChar::ObjectReplacementCharacter);
        const QString strCard = CRtfReader::PlainText(ExportFixture::FormattedRtf());
        // Qt's writer breaks long lines where it likes; a break reads back as a blank.
        static const QRegularExpression s_reSpace(u"\\s+"_s);
        QCOMPARE(strRead.remove(s_reSpace), QString(strCard).remove(s_reSpace));

        bool bBold = false;
        bool bItalic = false;
        bool bStrike = false;
        int nLists = 0;
        int nTables = 0;
        QString strPicture;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // Counting only item 0 counts each list once: the bullet list and the numbered list
            // give 2.
            if (block.textList() && block.textList()->itemNumber(block) == 0)
                ++nLists;
            // A block counts toward tables when it lies in a frame other than the root and that
            // frame is a table.
            if (document.rootFrame() != block.document()->frameAt(block.position())
                && qobject_cast<QTextTable*>(document.frameAt(block.position())))
                ++nTables;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                bBold = bBold || (format.fontWeight() > QFont::Normal && it.fragment().text() == u"fett"_s);
                bItalic = bItalic || (format.fontItalic() && it.fragment().text() == u"kursiv"_s);
                bStrike = bStrike || (format.fontStrikeOut() && it.fragment().text() == u"durch"_s);
                // The image's name is the relative path written into the page; it is checked below
                // after percent decoding.
                if (format.isImageFormat())
                    strPicture = format.toImageFormat().name();
            }
        }
        QVERIFY(bBold);
        QVERIFY(bItalic);
        QVERIFY(bStrike);
        QCOMPARE(nLists, 2);
        QVERIFY(nTables > 0);
        QVERIFY2(QFileInfo(strFolder + u'/' + QUrl::fromPercentEncoding(strPicture.toUtf8())).isFile(),
                 qPrintable(strPicture));
        // The internal link leads to the page of its target.
        QVERIFY(strPage.contains(u"- [Doppelt](<Doppelt.md>)"_s));
    }

    void htmlParsesBackAsXml()
    {
        const CExporter::SResult result = Export(u"xml"_s, EExportFormat::Html);
        QCOMPARE(result.eStatus, CExporter::EStatus::Done);
        const QString strFolder = m_dir.filePath(u"xml"_s);
        int nPages = 0;
        for (const QString& strFile : FilesBelow(strFolder)) {
            if (!strFile.endsWith(u".html"_s))
                continue;
            ++nPages;
            // Each HTML page must be well-formed XML; an unescaped character would end the parse
            // with an error.
            QXmlStreamReader xml(ReadAll(strFolder + u'/' + strFile));
            QString strHeading;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    // The "<b>" and script titles must appear only as text, never as elements.
                    QVERIFY2(xml.name() != u"script"_s && xml.name() != u"b"_s, qPrintable(strFile));
                    if (xml.name() == u"h1"_s)
                        strHeading = xml.readElementText();
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(strFile + u": "_s + xml.errorString()));
            // The script title gives this file name, and its heading must still show the title as
            // text.
            if (strFile == u"_script_alert(1)_script_.html"_s)
                QCOMPARE(strHeading, u"<script>alert(1)</script>"_s);
        }
        // One page per exported entry and the index.
        QCOMPARE(nPages, 15);
        const QString strCard = QString::fromUtf8(ReadAll(strFolder + u"/Projekte/Formatierung.html"_s));
        // Attachment A1's internal link leads to the page of C2.
        QVERIFY(strCard.contains(u"href=\"Doppelt.html\""_s));
        QVERIFY(strCard.contains(u"<img src=\"Formatierung.files/1.png\""_s));
        // A script brought along as an attachment is no link.
        QVERIFY(!strCard.contains(u"href=\"javascript"_s));
    }

    void symbolicLinksAreNotFollowed_data()
    {
        QTest::addColumn<QString>("strLinkName");
        QTest::addColumn<bool>("bToFolder");
        QTest::newRow("a page") << u"index.md"_s << false;
        QTest::newRow("a folder of the tree") << u"Projekte"_s << true;
    }
    void symbolicLinksAreNotFollowed()
    {
        QFETCH(QString, strLinkName);
        QFETCH(bool, bToFolder);
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString strVictim = outside.filePath(u"victim"_s);
        if (bToFolder) {
            QVERIFY(QDir().mkpath(strVictim));
        } else {
            QFile victim(strVictim);
            QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("keep") == 4);
        }
        // link-0 or link-1, so the two rows do not share a folder.
        const QString strOut = m_dir.filePath(u"link-"_s + QString::number(bToFolder));
        QVERIFY(QDir().mkpath(strOut));
        QVERIFY(QFile::link(strVictim, strOut + u'/' + strLinkName));

        CExporter::SOptions options = Options(strOut, EExportFormat::Markdown);
        // Force is needed because the folder already holds the link.
        options.bForce = true;
        const CExporter::SResult result = CExporter::Run(m_database, options);
        QCOMPARE(result.eStatus, CExporter::EStatus::Failed);
        QVERIFY2(result.strError.contains(u"symbolic link"_s), qPrintable(result.strError));
        // Failure still writes a report that says where the export stopped.
        QVERIFY(result.strReport.contains(u"Stopped at"_s));
        if (bToFolder)
            QCOMPARE(QDir(strVictim).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        else
            QCOMPARE(ReadAll(strVictim), QByteArray("keep"));
        // The link itself is left in place, not removed or replaced.
        QVERIFY(QFileInfo(strOut + u'/' + strLinkName).isSymLink());
    }

    void folderNotEmptyIsRefusedUnlessForced()
    {
        const QString strOut = m_dir.filePath(u"full"_s);
        QVERIFY(QDir().mkpath(strOut));
        QFile old(strOut + u"/alt.txt"_s);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("alt") == 3);
        old.close();

        CExporter::SOptions options = Options(strOut, EExportFormat::Markdown);
        // Without force nothing is written, not even the report.
        QCOMPARE(CExporter::Run(m_database, options).eStatus, CExporter::EStatus::NotEmpty);
        QCOMPARE(FilesBelow(strOut), QStringList {u"alt.txt"_s});

        options.bForce = true;
        QCOMPARE(CExporter::Run(m_database, options).eStatus, CExporter::EStatus::Done);
        QVERIFY(FilesBelow(strOut).contains(u"index.md"_s));
        // Force writes beside what is there; the old file keeps its content.
        QCOMPARE(ReadAll(strOut + u"/alt.txt"_s), QByteArray("alt"));
    }

    void summaryCountsWhatTheTreeHides()
    {
        const CExporter::SResult result = Export(u"counts"_s, EExportFormat::Markdown);
        QCOMPARE(result.eStatus, CExporter::EStatus::Done);
        // R and F1 are the folders; C1 to C12 are the cards; U1 is the other entry; Y1 and Y2 form
        // the cycle; O1 is the orphan.
        QCOMPARE(result.counts.nFolders, 2);
        QCOMPARE(result.counts.nCards, 12);
        QCOMPARE(result.counts.nOther, 1);
        QCOMPARE(result.counts.nInCycles, 2);
        QCOMPARE(result.counts.nOrphans, 1);
        // C10 has no text, and C1 holds the only picture.
        QCOMPARE(result.nCardsWithoutText, 1);
        QCOMPARE(result.nPictures, 1);
        QCOMPARE(QString::fromUtf8(ReadAll(m_dir.filePath(u"counts/export-report.txt"_s))), result.strReport);
        const QStringList files = FilesBelow(m_dir.filePath(u"counts"_s));
        // Orphans and entries in the cycle get no page.
        QVERIFY(!files.contains(u"Waise.md"_s));
        QVERIFY(
            std::none_of(files.cbegin(), files.cend(), [](const QString& str) { return str.contains(u"Kreis"_s); }));
    }

    void aFolderAndWhatIsBelowIt()
    {
        const QString strOut = m_dir.filePath(u"branch"_s);
        CExporter::SOptions options = Options(strOut, EExportFormat::Markdown);
        options.strStartId = u"F1"_s;
        const CExporter::SResult result = CExporter::Run(m_database, options);
        QCOMPARE(result.eStatus, CExporter::EStatus::Done);
        // F1 becomes the top of the export: its cards sit beside its index, and the clashing
        // titles are numbered.
        QCOMPARE(FilesBelow(strOut),
                 (QStringList {u"Doppelt (3).md"_s, u"Doppelt.md"_s, u"Formatierung.files/1.png"_s,
                               u"Formatierung.md"_s, u"doppelt (2).md"_s, u"export-report.txt"_s, u"index.md"_s}));
        // A link to an entry outside the branch names the entry and leads nowhere.
        const QString strCard = QString::fromUtf8(ReadAll(strOut + u"/Formatierung.md"_s));
        // Attachment A6 names an id that does not exist; the page keeps the id in place of a link.
        QVERIFY(strCard.contains(u"entry: \"fehlt\"\n"_s));

        options.strStartId = u"nirgends"_s;
        QCOMPARE(CExporter::Run(m_database, options).eStatus, CExporter::EStatus::NoStart);
    }

    void cancellingKeepsWhatWasWritten()
    {
        const QString strOut = m_dir.filePath(u"cancel"_s);
        int nCalls = 0;
        const CExporter::SResult result =
            CExporter::Run(m_database, Options(strOut, EExportFormat::Html),
                           [&nCalls](const CExporter::SProgress&) { return ++nCalls < 3; });
        QCOMPARE(result.eStatus, CExporter::EStatus::Cancelled);
        QVERIFY(result.strReport.contains(u"Cancelled at"_s));
        const QStringList files = FilesBelow(strOut);
        QVERIFY(files.contains(u"export-report.txt"_s));
        // Stopped early, so far fewer files exist than in a full export.
        QVERIFY(files.size() < 10);
        QCOMPARE(result.nFiles, files.size());
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
