// "&Datei" > "&Exportieren..." headless: the command is there with a database window only, the dialog
// exports the whole database or the current entry in the chosen format, asks before writing into a
// folder that is not empty, shows progress that "Abbrechen" stops, and offers the folder at the end. The
// export runs beside the window: its timers keep coming while a card converts, and closing the window,
// reloading the database or the program's end cancel the export and wait for it before the model goes.

#include "extras/export/CExportDlg.h"
#include "frames/CChildFrame.h"
#include "frames/CMainFrame.h"
#include "frames/base/CCommandRouter.h"
#include "resources/CommandIds.h"
#include "tests/extras/export/ExportFixture.h"
#include "tests/frames/CWindowTestBase.h"
#include "views/core/CShellOpen.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;

class TestExportDlg : public CWindowTestBase
{
    Q_OBJECT

    QTemporaryDir m_out;
    QStringList m_opened;
    CChildFrame* m_pChild = nullptr;

    // Fills the dialog when it comes up and presses OK.
    void AnswerDialog(const QString& strFormat, const QString& strScope, const QString& strFolder)
    {
        QTimer::singleShot(0, this, [=] {
            auto* pDialog = qobject_cast<CExportDlg*>(QApplication::activeModalWidget());
            QVERIFY(pDialog);
            pDialog->findChild<QRadioButton*>(strFormat)->setChecked(true);
            pDialog->findChild<QRadioButton*>(strScope)->setChecked(true);
            pDialog->findChild<QLineEdit*>(u"Folder"_s)->setText(strFolder);
            pDialog->accept();
        });
    }

    bool Export() { return CExportDlg::OnCmdMsg(CommandId::ID_FILE_EXPORT, nullptr, m_pFrame.get()); }

    // A worker is inside the card the hook holds.
    std::atomic<bool> m_bInCard {false};

    // The card takes until the export is cancelled (at the latest a minute, so that a fault fails the
    // test instead of hanging it).
    void HoldCard(const QString& strId)
    {
        m_bInCard = false;
        CExporter::SetCardHook([this, strId](const QString& strCard, const std::function<bool()>& cancelled) {
            if (strCard != strId)
                return;
            m_bInCard = true;
            const QDeadlineTimer deadline(60000);
            while (!cancelled() && !deadline.hasExpired())
                QThread::msleep(1);
            m_bInCard = false;
        });
    }

    static QString ReportOf(const QString& strFolder)
    {
        QFile file(strFolder + u"/export-report.txt"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void init()
    {
        QVERIFY(m_out.isValid());
        QVERIFY(InitWindow());
        m_opened.clear();
        CShellOpen::SetHook([this](const QString& strTarget) { m_opened.append(strTarget); });
        m_pChild = OpenWindow(m_fixture.Database(u"export.zdb"_s, ExportFixture::Database()));
        QVERIFY(m_pChild);
    }
    void cleanup()
    {
        CExporter::SetCardHook({});
        CShellOpen::SetHook({});
        m_pSinks->messages.clear();
        QVERIFY(CleanupWindow());
    }

    void commandNeedsADatabaseWindow()
    {
        QVERIFY(m_pFrame->Router()->Action(CommandId::ID_FILE_EXPORT));
        CCmdUI ui(CommandId::ID_FILE_EXPORT);
        QVERIFY(CExportDlg::OnCmdMsg(CommandId::ID_FILE_EXPORT, &ui, m_pFrame.get()));
        QVERIFY(ui.m_bEnabled);
        CCmdUI none(CommandId::ID_FILE_EXPORT);
        QVERIFY(CExportDlg::OnCmdMsg(CommandId::ID_FILE_EXPORT, &none, nullptr));
        QVERIFY(!none.m_bEnabled);
        QVERIFY(!CExportDlg::OnCmdMsg(CommandId::ID_APP_ABOUT, nullptr, m_pFrame.get()));
    }

    void exportsAndOffersTheFolder_data()
    {
        QTest::addColumn<QString>("strFormat");
        QTest::addColumn<QString>("strScope");
        QTest::addColumn<QString>("strPage");
        QTest::addColumn<bool>("bOpen");
        QTest::newRow("html, everything, opened")
            << u"FormatHtml"_s << u"ScopeAll"_s << u"Projekte/Formatierung.html"_s << true;
        QTest::newRow("markdown, the current folder")
            << u"FormatMarkdown"_s << u"ScopeCurrent"_s << u"Formatierung.md"_s << false;
    }
    void exportsAndOffersTheFolder()
    {
        QFETCH(QString, strFormat);
        QFETCH(QString, strScope);
        QFETCH(QString, strPage);
        QFETCH(bool, bOpen);
        QVERIFY(m_pChild->GoToEntry(u"F1"_s));
        const QString strFolder = m_out.filePath(QString::fromLatin1(QTest::currentDataTag()));
        m_pSinks->results = {bOpen ? CMessageBox::EResult::Yes : CMessageBox::EResult::No};
        AnswerDialog(strFormat, strScope, strFolder);
        QVERIFY(Export());
        QVERIFY(QFileInfo(strFolder + u'/' + strPage).isFile());
        QVERIFY(QFileInfo(strFolder + u"/export-report.txt"_s).isFile());
        QCOMPARE(m_pSinks->messages.size(), 1);
        QVERIFY2(m_pSinks->messages[0].strText.startsWith(u"Der Export ist fertig"_s),
                 qPrintable(m_pSinks->messages[0].strText));
        QCOMPARE(m_pSinks->messages[0].buttons, CMessageBox::EButtons::YesNo);
        QCOMPARE(m_opened,
                 bOpen ? QStringList {QUrl::fromLocalFile(QFileInfo(strFolder).canonicalFilePath()).toString()}
                       : QStringList());
    }

    void folderNotEmptyIsWrittenOnlyWhenConfirmed_data()
    {
        QTest::addColumn<bool>("bConfirm");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void folderNotEmptyIsWrittenOnlyWhenConfirmed()
    {
        QFETCH(bool, bConfirm);
        const QString strFolder = m_out.filePath(u"full-"_s + QString::number(bConfirm));
        QVERIFY(QDir().mkpath(strFolder + u"/alt"_s));
        m_pSinks->results = {bConfirm ? CMessageBox::EResult::Yes : CMessageBox::EResult::No, CMessageBox::EResult::No};
        AnswerDialog(u"FormatMarkdown"_s, u"ScopeAll"_s, strFolder);
        QVERIFY(Export());
        QVERIFY(m_pSinks->messages[0].strText.contains(u"ist nicht leer"_s));
        QVERIFY(m_pSinks->messages[0].bSecondDefault);
        QCOMPARE(QFileInfo::exists(strFolder + u"/index.md"_s), bConfirm);
        QCOMPARE(m_pSinks->messages.size(), bConfirm ? 2 : 1);
    }

    void cancelStopsAndKeepsWhatWasWritten()
    {
        const QString strFolder = m_out.filePath(u"cancel"_s);
        // The first card stays in conversion until then, so that the export cannot be over first.
        HoldCard(u"C1"_s);
        // "Abbrechen" as soon as the progress shows.
        QTimer canceller;
        int nCancelled = 0;
        bool bRefreshDuringExport = false;
        m_pFrame->RefreshTimer()->start(60000);
        connect(&canceller, &QTimer::timeout, this, [this, &nCancelled, &bRefreshDuringExport] {
            auto* pProgress = m_pFrame->findChild<QProgressDialog*>(u"ExportProgress"_s);
            if (pProgress && pProgress->isVisible() && !pProgress->wasCanceled()) {
                // The automatic reload waits while the database is read.
                bRefreshDuringExport = m_pFrame->RefreshTimer()->isActive();
                pProgress->cancel();
                ++nCancelled;
            }
        });
        canceller.start(0);
        AnswerDialog(u"FormatHtml"_s, u"ScopeAll"_s, strFolder);
        QVERIFY(Export());
        canceller.stop();
        QVERIFY(nCancelled > 0);
        QVERIFY(!bRefreshDuringExport);
        QVERIFY(m_pFrame->RefreshTimer()->isActive());
        QCOMPARE(m_pSinks->messages.size(), 1);
        QVERIFY2(m_pSinks->messages[0].strText.startsWith(u"Der Export wurde abgebrochen"_s),
                 qPrintable(m_pSinks->messages[0].strText));
        QVERIFY(QFileInfo(strFolder + u"/export-report.txt"_s).isFile());
        QVERIFY(!QFileInfo::exists(strFolder + u"/Projekte/Formatierung.html"_s));
        QVERIFY(m_opened.isEmpty());
    }

    void windowAnswersWhileACardConverts()
    {
        const QString strFolder = m_out.filePath(u"answers"_s);
        HoldCard(u"C1"_s);
        // A timer of the window's thread; after it came five times while the card converted, it presses
        // "Abbrechen".
        QTimer heartbeat;
        int nBeats = 0;
        bool bPressed = false;
        connect(&heartbeat, &QTimer::timeout, this, [&] {
            if (bPressed || !m_bInCard || ++nBeats < 5)
                return;
            auto* pProgress = m_pFrame->findChild<QProgressDialog*>(u"ExportProgress"_s);
            QVERIFY(pProgress && pProgress->isVisible());
            auto* pCancel = pProgress->findChild<QPushButton*>();
            QVERIFY(pCancel);
            pCancel->click();
            bPressed = true;
        });
        heartbeat.start(1);
        AnswerDialog(u"FormatMarkdown"_s, u"ScopeAll"_s, strFolder);
        QVERIFY(Export());
        heartbeat.stop();
        QVERIFY(bPressed);
        QCOMPARE(m_pSinks->messages.size(), 1);
        QVERIFY2(m_pSinks->messages[0].strText.startsWith(u"Der Export wurde abgebrochen"_s),
                 qPrintable(m_pSinks->messages[0].strText));
        QVERIFY2(ReportOf(strFolder).contains(u"Cancelled at 'Formatierung' <C1>"_s), qPrintable(ReportOf(strFolder)));
        QVERIFY(!QFileInfo::exists(strFolder + u"/Projekte/Formatierung.md"_s));
    }

    void whatTakesTheDatabaseAwayWaitsForTheExport_data()
    {
        QTest::addColumn<QString>("strAttack");
        // As soon as the progress shows (the model may be being read for the plan), or once the export is
        // surely under way (a worker in the first card).
        QTest::addColumn<bool>("bInCard");
        for (const bool bInCard : {false, true}) {
            const char* pWhen = bInCard ? ", a card converting" : ", at once";
            QTest::addRow("closing the database window%s", pWhen) << u"window"_s << bInCard;
            QTest::addRow("reloading the database%s", pWhen) << u"reload"_s << bInCard;
            QTest::addRow("the program's end%s", pWhen) << u"quit"_s << bInCard;
        }
    }
    void whatTakesTheDatabaseAwayWaitsForTheExport()
    {
        QFETCH(QString, strAttack);
        QFETCH(bool, bInCard);
        const QString strFolder = m_out.filePath(u"attack-"_s + strAttack + QString::number(bInCard));
        HoldCard(u"C1"_s);
        CReaderDoc* pDocument = m_documents.front().get();
        // As in the program, the main window's end closes the documents.
        connect(m_pFrame.get(), &CMainFrame::Closing, pDocument, [pDocument] { pDocument->OnCloseDocument(); });
        QTimer attacker;
        bool bAttacked = false;
        QString strReportAfter;
        connect(&attacker, &QTimer::timeout, this, [&] {
            auto* pProgress = m_pFrame->findChild<QProgressDialog*>(u"ExportProgress"_s);
            if (bAttacked || !pProgress || !pProgress->isVisible() || (bInCard && !m_bInCard))
                return;
            bAttacked = true;
            if (strAttack == u"window"_s)
                m_pChild->parentWidget()->close();
            else if (strAttack == u"reload"_s)
                QVERIFY(pDocument->Refresh());
            else
                m_pFrame->close();
            // The export had ended before the model went: its last act is the report.
            strReportAfter = ReportOf(strFolder);
        });
        attacker.start(1);
        AnswerDialog(u"FormatMarkdown"_s, u"ScopeAll"_s, strFolder);
        QVERIFY(Export());
        attacker.stop();
        QVERIFY(bAttacked);
        QVERIFY2(strReportAfter.contains(u"Cancelled at 'Formatierung' <C1>"_s), qPrintable(strReportAfter));
        QCOMPARE(m_pSinks->messages.size(), 1);
        QVERIFY2(m_pSinks->messages[0].strText.startsWith(u"Der Export wurde abgebrochen"_s),
                 qPrintable(m_pSinks->messages[0].strText));
        QCOMPARE(pDocument->GetCardDatabase() != nullptr, strAttack == u"reload"_s);
    }
};

QTEST_MAIN(TestExportDlg)
#include "tst_exportdlg.moc"
