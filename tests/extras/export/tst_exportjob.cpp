// The export on a thread of its own: a cancel leaves exactly the entries before the one the report names
// as where it stopped, also when it stops the index of the whole tree half-way or the planning of a big
// tree, and whatever replaces or frees the model while the export runs (a reload, closing the database,
// destroying it, destroying the job) waits for the export's end first.

#include "database/CCardDatabase.h"
#include "extras/export/core/CExportJob.h"
#include "extras/export/core/CExporter.h"
#include "tests/support/CCardDbBuilder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Cards = 120;
// The wide database: so many folders of long names that the index of the whole tree is written in pieces
// (more than a million characters), and more entries than are planned at once.
constexpr int WideFolders = 1500;
constexpr int WideCards = 40;

QString CardId(int n)
{
    return u"K%1"_s.arg(n, 3, 10, QChar(u'0'));
}

// The order in which the export takes the entries of the test database on: the cards in the order of
// the table, and after the first card the page of the folder, the only other entry.
QStringList TakenOn()
{
    QStringList ids {CardId(1), u"R"_s};
    for (int n = 2; n <= Cards; ++n)
        ids.append(CardId(n));
    return ids;
}

QStringList FilesBelow(const QString& strFolder)
{
    QStringList files;
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(strFolder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QString ReportOf(const QString& strFolder)
{
    QFile file(strFolder + u"/export-report.txt"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestExportJob : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_strDb;
    QString m_strWideDb;
    std::unique_ptr<CCardDatabase> m_pDatabase;
    // The cards the hook holds, how many workers are inside them, and the test's word to let them go.
    QStringList m_held;
    std::atomic<int> m_nInHeld {0};
    std::atomic<bool> m_bRelease {false};

    // The cards take until the export is cancelled or the test lets them go (at the latest after a
    // minute, so that a fault fails the test instead of hanging it).
    void HoldCards(const QStringList& ids)
    {
        m_held = ids;
        m_nInHeld = 0;
        m_bRelease = false;
        CExporter::SetCardHook([this](const QString& strCard, const std::function<bool()>& cancelled) {
            if (!m_held.contains(strCard))
                return;
            ++m_nInHeld;
            const QDeadlineTimer deadline(60000);
            while (!cancelled() && !m_bRelease && !deadline.hasExpired())
                QThread::msleep(1);
        });
    }

    CExporter::SOptions Options(const QString& strName, int nThreads = 0) const
    {
        CExporter::SOptions options;
        options.strFolder = m_dir.filePath(strName);
        options.format = EExportFormat::Markdown;
        options.nThreads = nThreads;
        return options;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s);
        for (int n = 1; n <= Cards; ++n) {
            db.Card(CardId(n), u"R"_s, CardId(n), n);
            db.CardText(CardId(n), QByteArray(QByteArray("{\\rtf1\\ansi Karte ") + CardId(n).toLatin1() + "\\par}"));
        }
        m_strDb = m_dir.filePath(u"job.zdb"_s);
        QVERIFY(db.Write(m_strDb));

        CCardDbBuilder wide;
        wide.Folder(u"R"_s, {}, u"Wurzel"_s);
        for (int n = 1; n <= WideCards; ++n)
            wide.Card(CardId(n), u"R"_s, CardId(n), n);
        // A title of 120 umlauts is 720 characters in a link.
        for (int n = 1; n <= WideFolders; ++n)
            wide.Folder(u"F%1"_s.arg(n), u"R"_s, QString(120, QChar(0xE4)) + QString::number(n), WideCards + n);
        m_strWideDb = m_dir.filePath(u"wide.zdb"_s);
        QVERIFY(wide.Write(m_strWideDb));
    }
    void init()
    {
        m_pDatabase = std::make_unique<CCardDatabase>();
        QVERIFY(m_pDatabase->Open(m_strDb));
    }
    void cleanup()
    {
        m_bRelease = true;
        m_pDatabase.reset();
        CExporter::SetCardHook({});
    }

    void cancelLeavesExactlyWhatCameBefore_data()
    {
        QTest::addColumn<int>("nThreads");
        QTest::addColumn<QStringList>("held");
        // Every worker stays in a card (batches of 16 entries), so that the export is surely under way.
        QTest::newRow("cancelled while cards convert, two workers") << 2 << QStringList {CardId(30), CardId(40)};
        QTest::newRow("cancelled while a card converts, one worker") << 1 << QStringList {CardId(30)};
        // Whatever the workers have begun by then.
        QTest::newRow("the progress callback says stop") << 2 << QStringList();
    }
    void cancelLeavesExactlyWhatCameBefore()
    {
        QFETCH(int, nThreads);
        QFETCH(QStringList, held);
        const CExporter::SOptions options =
            Options(u"cancel-"_s + QString::fromLatin1(QTest::currentDataTag()), nThreads);
        const QStringList order = TakenOn();
        CExporter::SResult result;
        qsizetype nFirstHeld = 0;
        if (held.isEmpty()) {
            int nCalls = 0;
            result =
                CExporter::Run(*m_pDatabase, options, [&nCalls](const CExporter::SProgress&) { return ++nCalls < 60; });
        } else {
            HoldCards(held);
            nFirstHeld = order.indexOf(held.first());
            CExportJob job(*m_pDatabase, options);
            QSignalSpy finished(&job, &CExportJob::Finished);
            job.Start();
            QTRY_COMPARE_WITH_TIMEOUT(m_nInHeld.load(), int(held.size()), 60000);
            QVERIFY(!job.IsFinished());
            job.Cancel();
            QVERIFY(finished.wait(60000));
            QVERIFY(job.IsFinished());
            result = job.Result();
        }
        QCOMPARE(result.eStatus, CExporter::EStatus::Cancelled);
        const QString strOut = options.strFolder;
        QCOMPARE(ReportOf(strOut), result.strReport);
        const QRegularExpressionMatch match =
            QRegularExpression(u"Cancelled at ('[^']*' <([^>]*)>), with (\\d+) of (\\d+) entries written before it"_s)
                .match(result.strReport);
        QVERIFY2(match.hasMatch(), qPrintable(result.strReport));
        const qsizetype nStop = order.indexOf(match.captured(2));
        // Mid-way: the held cards hold back what comes after them; the callback stopped at the 60th entry.
        QVERIFY2(nStop >= nFirstHeld && nStop < (held.isEmpty() ? 59 : 64), qPrintable(result.strReport));
        QCOMPARE(match.captured(3).toLongLong(), nStop);
        QCOMPARE(match.captured(4).toLongLong(), order.size());
        QCOMPARE(result.strStoppedAt, match.captured(1));
        // Everything taken on before that entry, and nothing from it on.
        QStringList expected {u"export-report.txt"_s};
        for (qsizetype i = 0; i < nStop; ++i)
            expected.append(order[i] == u"R"_s ? u"index.md"_s : order[i] + u".md"_s);
        expected.sort();
        QCOMPARE(FilesBelow(strOut), expected);
        QCOMPARE(result.nFiles, expected.size());
    }

    void whatReplacesOrFreesTheModelWaitsForTheExport_data()
    {
        QTest::addColumn<QString>("strAttack");
        QTest::newRow("reloading the database") << u"reload"_s;
        QTest::newRow("closing the database") << u"close"_s;
        QTest::newRow("destroying the database") << u"destroy"_s;
        QTest::newRow("destroying the job") << u"job"_s;
    }
    void whatReplacesOrFreesTheModelWaitsForTheExport()
    {
        QFETCH(QString, strAttack);
        const CExporter::SOptions options = Options(u"attack-"_s + strAttack, 1);
        // One worker, in a card until the export is cancelled: the export is surely under way.
        HoldCards({CardId(30)});
        auto pJob = std::make_unique<CExportJob>(*m_pDatabase, options);
        pJob->Start();
        QTRY_COMPARE_WITH_TIMEOUT(m_nInHeld.load(), 1, 60000);
        QVERIFY(!pJob->IsFinished());
        const CFolder* pOldRoot = m_pDatabase->m_pRootFolder;
        if (strAttack == u"reload"_s) {
            QVERIFY(m_pDatabase->Reload());
            QVERIFY(m_pDatabase->m_pRootFolder && m_pDatabase->m_pRootFolder != pOldRoot);
        } else if (strAttack == u"close"_s) {
            QVERIFY(m_pDatabase->Close());
            QVERIFY(!m_pDatabase->m_pRootFolder);
        } else if (strAttack == u"destroy"_s) {
            m_pDatabase.reset();
        } else {
            pJob.reset();
        }
        // The export had ended when the call returned: its last act is the report.
        const QString strReport = ReportOf(options.strFolder);
        QVERIFY2(strReport.contains(u"Cancelled at"_s), qPrintable(strReport));
        if (pJob) {
            QVERIFY(pJob->IsFinished());
            QCOMPARE(pJob->Result().eStatus, CExporter::EStatus::Cancelled);
        }
        if (m_pDatabase)
            QVERIFY(!m_pDatabase->HasReaders());
        // Nothing is left for a job that goes after the database did.
        pJob.reset();
    }

    void cancelStopsTheIndexOfTheWholeTreeHalfWay()
    {
        QVERIFY(m_pDatabase->Open(m_strWideDb));
        const CExporter::SOptions options = Options(u"index"_s, 2);
        // The cards are taken on as K001, the index, K002, F1, K003, F2 ...: the first batch of 16 holds
        // K001 before the index, the second K011. With both workers held, the one with the index is still
        // before it and the other beyond it when the cancel comes: the index is begun after the cancel.
        HoldCards({CardId(1), CardId(11)});
        CExportJob job(*m_pDatabase, options);
        QSignalSpy finished(&job, &CExportJob::Finished);
        job.Start();
        QTRY_COMPARE_WITH_TIMEOUT(m_nInHeld.load(), 2, 60000);
        job.Cancel();
        QVERIFY(finished.wait(60000));
        const CExporter::SResult& result = job.Result();
        QCOMPARE(result.eStatus, CExporter::EStatus::Cancelled);
        QVERIFY2(result.strReport.contains(u"Cancelled at 'K011' <K011>"_s), qPrintable(result.strReport));
        QVERIFY2(result.strReport.contains(u"The index of the whole tree stops where the cancel came."_s),
                 qPrintable(result.strReport));
        // Its head and the first piece of whole lines, not all of them.
        QFile index(options.strFolder + u"/index.md"_s);
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString strIndex = QString::fromUtf8(index.readAll());
        QVERIFY(strIndex.startsWith(u"---\n"_s));
        QVERIFY(strIndex.endsWith(u"/index.md)\n"_s));
        const qsizetype nLines = strIndex.count(u"\n- ["_s);
        QVERIFY2(nLines > WideCards && nLines < WideCards + WideFolders, qPrintable(QString::number(nLines)));
    }

    void cancelledBeforeItBegins_data()
    {
        QTest::addColumn<bool>("bWide");
        QTest::addColumn<QString>("strStoppedAt");
        // A small tree is planned whatever comes; its export stops at the first entry and says so.
        QTest::newRow("a small tree: a report of nothing written") << false << u"'K001' <K001>"_s;
        // A big one stops while it is planned: nothing is written, not even the folder.
        QTest::newRow("a big tree: nothing at all") << true << u"'Wurzel' <R>"_s;
    }
    void cancelledBeforeItBegins()
    {
        QFETCH(bool, bWide);
        QFETCH(QString, strStoppedAt);
        if (bWide)
            QVERIFY(m_pDatabase->Open(m_strWideDb));
        const CExporter::SOptions options = Options(u"early-"_s + QString::number(bWide));
        CExportJob job(*m_pDatabase, options);
        job.Cancel();
        job.Start();
        job.Wait();
        QVERIFY(job.IsFinished());
        QCOMPARE(job.Result().eStatus, CExporter::EStatus::Cancelled);
        QCOMPARE(job.Result().strStoppedAt, strStoppedAt);
        if (bWide) {
            QVERIFY(!QFileInfo::exists(options.strFolder));
            QVERIFY(job.Result().strReport.isEmpty());
        } else {
            QCOMPARE(FilesBelow(options.strFolder), QStringList {u"export-report.txt"_s});
            QVERIFY2(ReportOf(options.strFolder).contains(u"with 0 of 121 entries written before it"_s),
                     qPrintable(ReportOf(options.strFolder)));
        }
    }

    void readsTheFileItWasOpenedOnWhenItsNameIsGone()
    {
        // The export reads the cards through a connection of its own; the name may be gone by then.
        const QString strMoved = m_dir.filePath(u"moved.zdb"_s);
        QVERIFY(QFile::rename(m_strDb, strMoved));
        const auto restore = qScopeGuard([&] { QFile::rename(strMoved, m_strDb); });
        const CExporter::SOptions options = Options(u"moved"_s);
        const CExporter::SResult result = CExporter::Run(*m_pDatabase, options);
        QCOMPARE(result.eStatus, CExporter::EStatus::Done);
        QFile page(options.strFolder + u"/K120.md"_s);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("Karte K120"));
    }
};

QTEST_MAIN(TestExportJob)
#include "tst_exportjob.moc"
