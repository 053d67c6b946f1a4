// Start-up and the document manager: the command line, the open dialog with several files, re-opening
// an open database, the recent-file list, dropped files, closing, and a second start handing its
// files to the running program.

#include "app/CReaderApp.h"
#include "app/CReaderStartup.h"
#include "app/CSingleInstance.h"
#include "app/CZettraDocManager.h"
#include "app/core/CSettings.h"
#include "database/CReaderDoc.h"
#include "database/jet/NativePath.h"
#include "extras/CAboutDlg.h"
#include "frames/CChildFrame.h"
#include "frames/CMainFrame.h"
#include "frames/CMenuBuilder.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CInstallRepair.h"
#include "resources/CommandIds.h"
#include "tests/frames/CFrameFixture.h"
#include "tests/support/CRecordingSinks.h"
#include "views/core/CShellOpen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <future>

using namespace Qt::StringLiterals;
using namespace CommandId;
using namespace std::chrono_literals;

// Each test builds its own CReaderApp on freshly reset settings. A CRecordingSinks object records
// every message the app would show, so a test can assert that there were none or compare their
// texts.
class TestReaderApp : public QObject
{
    Q_OBJECT

private:
    CFrameFixture m_fixture;
    // Counter that gives each single-instance app a server name of its own.
    int m_nServer = 0;

    CReaderApp::COptions Options(bool bSingleInstance = false)
    {
        CReaderApp::COptions options;
        options.strBannerFolder = m_fixture.ProgramFolder();
        if (bSingleInstance)
            options.strServerName = u"zettra-test-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_nServer);
        return options;
    }

    static QStringList Titles(const CReaderApp& app)
    {
        QStringList titles;
        // The manager's order, which the tests expect to be the order of opening.
        for (CReaderDoc* pDocument : app.DocManager()->Documents())
            titles.append(pDocument->GetTitle());
        return titles;
    }

    static QString ActiveTitle(const CReaderApp& app)
    {
        CChildFrame* pFrame = app.MainFrame()->ActiveChildFrame();
        // Empty when no child frame is active.
        return pFrame ? pFrame->GetDocument()->GetTitle() : QString();
    }

private slots:
    void init()
    {
        CQtWarnings::FailOnWarnings();
        m_fixture.FreshSettings();
        // Undoes the timeouts laterStartWhileTheStartFails sets, so every test starts with the
        // defaults.
        CSingleInstance::ResetTimeoutsForTesting();
    }

    // "&Zettra im Web", "&Info" and "&Erkennen und Reparieren..." of the help menu are the application's.
    void helpMenuCommands()
    {
        CRecordingSinks sinks;
        QStringList opened;
        // The hook records targets instead of opening them. It is removed before the comparison,
        // so a failing comparison cannot leave it installed.
        CShellOpen::SetHook([&opened](const QString& strTarget) { opened.append(strTarget); });
        CReaderApp app(Options());
        QVERIFY(app.InitInstance({}));
        CCommandRouter* pRouter = app.MainFrame()->Router();
        app.MainFrame()->UpdateCommandUI();
        QVERIFY(pRouter->Action(ID_HELP_WEB)->isEnabled());
        QVERIFY(pRouter->Action(ID_APP_ABOUT)->isEnabled());
        pRouter->Action(ID_HELP_WEB)->trigger();
        CShellOpen::SetHook({});
        QCOMPARE(opened, QStringList {QStringLiteral(ZETTRA_URL_HOME)});

        QWidget* pOwner = nullptr;
        // Queued before the trigger so it runs inside the about box's modal loop. Any other modal
        // widget is closed, so the test cannot hang on it.
        QTimer::singleShot(0, this, [&pOwner] {
            if (auto* pDialog = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
                pOwner = pDialog->parentWidget();
                pDialog->accept();
            } else if (QWidget* pOther = QApplication::activeModalWidget()) {
                pOther->close();
            }
        });
        pRouter->Action(ID_APP_ABOUT)->trigger();
        // The about box must have the main window as its parent.
        QCOMPARE(pOwner, app.MainFrame());
        QVERIFY(sinks.messages.isEmpty());

        // "&Erkennen und Reparieren..." asks dpkg for the package of this program, which has none.
        struct CNoPackage : CInstallRepair::IRunner
        {
            // Records the program it is asked to run and reports a started run with exit code 1,
            // the answer for a package that is not installed.
            CInstallRepair::CRun Run(const QString& strProgram, const QStringList&,
                                     const CInstallRepair::OutputSink&) override
            {
                programs.append(strProgram);
                CInstallRepair::CRun run;
                run.bStarted = true;
                run.nExitCode = 1;
                return run;
            }
            QStringList programs;
        } runner;
        // Installed just for this trigger and cleared right after, so the rest of the test program
        // uses the real runner.
        CInstallRepair::SetRunner(&runner);
        QVERIFY(pRouter->Action(ID_HELP_REPAIR)->isEnabled());
        pRouter->Action(ID_HELP_REPAIR)->trigger();
        CInstallRepair::SetRunner(nullptr);
        QCOMPARE(runner.programs, QStringList {u"dpkg-query"_s});
        QCOMPARE(sinks.Texts(), QStringList {u"Erkennen und Reparieren ist fehlgeschlagen."_s});
    }

    void startWithoutArguments()
    {
        CRecordingSinks sinks;
        CReaderApp app(Options());
        QVERIFY(app.InitInstance({}));
        QVERIFY(app.MainFrame()->isVisible());
        QVERIFY(app.MainFrame()->ChildFrames().isEmpty());
        // With no database open the frame shows menu 128; startWithDatabases expects 129 once
        // databases are open.
        QCOMPARE(app.MainFrame()->CurrentMenuId(), 128);
        QVERIFY(sinks.messages.isEmpty());
    }

    void startWithDatabases()
    {
        const QString strA = m_fixture.Database(u"a.zdb"_s);
        const QString strB = m_fixture.Database(u"b.zdb"_s);
        CRecordingSinks sinks;
        CReaderApp app(Options());
        QVERIFY(app.InitInstance({strA, strB}));
        QCOMPARE(Titles(app), (QStringList {u"a.zdb"_s, u"b.zdb"_s}));
        QCOMPARE(app.MainFrame()->ChildFrames().size(), 2);
        // The last file on the command line ends up active and names the main window.
        QCOMPARE(ActiveTitle(app), u"b.zdb"_s);
        QCOMPARE(app.MainFrame()->CurrentMenuId(), 129);
        QCOMPARE(app.MainFrame()->windowTitle(), u"Zettra Reader - b.zdb"_s);
        // Newest first: b, opened last, leads the list.
        QCOMPARE(CSettings().GetRecentFiles(), (QStringList {strB, strA}));
        QVERIFY(sinks.messages.isEmpty());

        // The arrow of the open button offers them, newest first, then the open dialog.
        auto* pMenu = app.MainFrame()->findChild<QMenu*>(u"Popup144"_s);
        QVERIFY(pMenu);
        app.MainFrame()->Menus()->PrepareMenu(pMenu);
        QStringList items;
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->isVisible() && !pAction->isSeparator())
                items.append(pAction->text());
        }
        QCOMPARE(items, (QStringList {u"&1 "_s + strB, u"&2 "_s + strA, u"&Weitere..."_s}));
    }

    void startWithMissingFileEnds()
    {
        const QString strMissing = QDir(m_fixture.ProgramFolder()).filePath(u"weg.zdb"_s);
        CRecordingSinks sinks;
        CReaderApp app(Options());
        // A missing file on the command line makes InitInstance fail after exactly one message
        // naming the path, with nothing opened and nothing added to the recent list.
        QVERIFY(!app.InitInstance({strMissing}));
        QCOMPARE(sinks.Texts(), QStringList {u"Die Datei \"%1\" wurde nicht gefunden."_s.arg(strMissing)});
        QVERIFY(app.DocManager()->Documents().isEmpty());
        QVERIFY(CSettings().GetRecentFiles().isEmpty());
    }

    void openDialogWithSeveralFiles()
    {
        const QString strA = m_fixture.Database(u"a.zdb"_s);
        const QString strB = m_fixture.Database(u"b.zdb"_s);
        const QString strC = m_fixture.Database(u"c.zdb"_s);
        CRecordingSinks sinks;
        CReaderApp app(Options());
        QVERIFY(app.InitInstance({strA}));
        CChildFrame* pFrameA = app.MainFrame()->ActiveChildFrame();
        QStringList answer = {strA, strB, strC};
        // Stands in for the open dialog: writes the chosen paths and returns true as if confirmed.
        app.DocManager()->SetPromptHook([&answer](QStringList& paths) {
            paths = answer;
            return true;
        });
        // a.zdb is already open, so of the three chosen paths only b and c add documents.
        QVERIFY(app.MainFrame()->Router()->Execute(ID_DB_OPEN));
        QCOMPARE(Titles(app), (QStringList {u"a.zdb"_s, u"b.zdb"_s, u"c.zdb"_s}));
        QCOMPARE(app.MainFrame()->ChildFrames().size(), 3);
        QCOMPARE(ActiveTitle(app), u"c.zdb"_s);

        // Opening an open database again only brings its window to the front, under any spelling.
        answer = {QDir(m_fixture.ProgramFolder()).filePath(u"./a.zdb"_s)};
        QVERIFY(app.MainFrame()->Router()->Execute(ID_FILE_OPEN));
        QCOMPARE(app.DocManager()->Documents().size(), 3);
        QCOMPARE(app.MainFrame()->ActiveChildFrame(), pFrameA);

        // Cancelling the dialog opens nothing.
        app.DocManager()->SetPromptHook([](QStringList&) { return false; });
        // Execute returns true even when the dialog is cancelled; only the unchanged count shows
        // that nothing opened.
        QVERIFY(app.MainFrame()->Router()->Execute(ID_DB_OPEN));
        QCOMPARE(app.DocManager()->Documents().size(), 3);
        QVERIFY(sinks.messages.isEmpty());
    }

    void recentFileList()
    {
        CRecordingSinks sinks;
        QStringList paths;
        for (int i = 1; i <= 7; ++i)
            paths.append(m_fixture.Database(u"r%1.zdb"_s.arg(i)));
        CReaderApp app(Options());
        QVERIFY(app.InitInstance(paths));
        // After opening r1 to r7 the list reads r7, r6, r5, r4, r3, r2: six entries, with r1, the
        // oldest, gone.
        QStringList expected = paths.mid(1);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(app.DocManager()->RecentFiles(), expected);

        QVERIFY(app.MainFrame()->Router()->Execute(ID_FILE_CLOSE_ALL));
        // QTRY because the windows close through the event loop.
        QTRY_VERIFY(app.MainFrame()->ChildFrames().isEmpty());
        QCOMPARE(app.MainFrame()->CurrentMenuId(), 128);
        QVERIFY(!app.MainFrame()->Router()->Action(ID_FILE_CLOSE_ALL)->isEnabled());

        // The third entry opens and moves to the top.
        QVERIFY(app.MainFrame()->Router()->Execute(ID_FILE_MRU_FILE1 + 2));
        QCOMPARE(Titles(app), QStringList {u"r5.zdb"_s});
        QCOMPARE(app.DocManager()->RecentFiles().first(), paths.at(4));

        // An entry whose file has gone is reported and leaves the list.
        QVERIFY(QFile::remove(paths.at(6)));
        // Looked up rather than assumed, since moving r5 shifted r7 to index 1.
        const int nIndex = app.DocManager()->RecentFiles().indexOf(paths.at(6));
        QVERIFY(nIndex > 0);
        QVERIFY(app.MainFrame()->Router()->Execute(ID_FILE_MRU_FILE1 + nIndex));
        QCOMPARE(sinks.messages.size(), 1);
        // The entry for the deleted r7 is removed: six minus one gives five.
        QCOMPARE(app.DocManager()->RecentFiles().size(), 5);
        QVERIFY(!app.DocManager()->RecentFiles().contains(paths.at(6)));
    }

    void droppedFilesOpen()
    {
        const QString strA = m_fixture.Database(u"a.zdb"_s);
        const QString strB = m_fixture.Database(u"b.zdb"_s);
        CRecordingSinks sinks;
        CReaderApp app(Options());
        QVERIFY(app.InitInstance({}));
        QMimeData data;
        // A name that is no UTF-8 comes percent-encoded, as file managers send it.
        const QByteArray baLatin1 = QFile::encodeName(QFileInfo(strB).path()) + "/K\xe4rtchen.zdb";
        // k.zdb is renamed on disk to that byte name, so a file with a name that is not UTF-8
        // exists.
        QCOMPARE(::rename(QFile::encodeName(m_fixture.Database(u"k.zdb"_s)).constData(), baLatin1.constData()), 0);
        // Percent-encoding every byte except the slashes gives a file URL that decodes back to
        // exactly those bytes.
        QUrl latin1(u"file://"_s + QString::fromLatin1(baLatin1.toPercentEncoding("/")));
        QVERIFY(latin1.isLocalFile());
        data.setUrls(
            {QUrl::fromLocalFile(strA), QUrl::fromLocalFile(strB), QUrl(u"https://example.org/x.zdb"_s), latin1});
        // A drop reaches only the window that accepted the drag's entering.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Sent first, because a drop reaches only a window that accepted the drag's entering.
        QApplication::sendEvent(app.MainFrame(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(app.MainFrame(), &drop);
        // The https URL is skipped and the local files open in their order. The title shows U+FFFD
        // in place of the undecodable byte.
        QCOMPARE(Titles(app), (QStringList {u"a.zdb"_s, u"b.zdb"_s, u"K\ufffdrtchen.zdb"_s}));
        // The stored path must encode back to the exact bytes on disk, so the file can be found
        // again despite the replaced character in its title.
        QCOMPARE(NativePath::Encode(app.DocManager()->Documents().last()->GetPathName()), baLatin1);
        QVERIFY(sinks.messages.isEmpty());
    }

    void closingTheDatabaseWindowClosesTheDatabase()
    {
        const QString strA = m_fixture.Database(u"a.zdb"_s);
        const QString strB = m_fixture.Database(u"b.zdb"_s);
        CRecordingSinks sinks;
        CReaderApp app(Options());
        QVERIFY(app.InitInstance({strA, strB}));
        // QPointer turns null when the document is deleted, which is how the test sees that
        // closing the window destroyed it.
        QPointer<CReaderDoc> pDocumentB = app.DocManager()->Documents().at(1);
        // By the window's own close button, and by the close command.
        QVERIFY(app.MainFrame()->ActiveChildFrame()->SubWindow()->close());
        // The deletion happens later in the event loop, so QTRY polls for it.
        QTRY_VERIFY(!pDocumentB);
        QCOMPARE(Titles(app), QStringList {u"a.zdb"_s});
        QTRY_COMPARE(app.MainFrame()->ChildFrames().size(), 1);
        // Closes the one database left, after which the menu falls back to 128.
        QVERIFY(app.MainFrame()->Router()->Execute(ID_DB_CLOSE));
        QTRY_VERIFY(app.MainFrame()->ChildFrames().isEmpty());
        QVERIFY(app.DocManager()->Documents().isEmpty());
        QCOMPARE(app.MainFrame()->CurrentMenuId(), 128);
    }

    void exitClosesEverything()
    {
        const QString strA = m_fixture.Database(u"a.zdb"_s);
        CRecordingSinks sinks;
        CReaderApp app(Options());
        QVERIFY(app.InitInstance({strA}));
        QVERIFY(app.MainFrame()->Router()->Execute(ID_APP_EXIT));
        // Everything is checked right after Execute, with no waiting: exit hides the window and
        // closes the documents within the call.
        QVERIFY(!app.MainFrame()->isVisible());
        QVERIFY(app.DocManager()->Documents().isEmpty());
        // Closing saved the placement, so the next start finds it.
        CSettings::CPlacement placement;
        QVERIFY(CSettings().GetPlacement(placement));
    }

    void secondStartHandsItsFilesOver()
    {
        const QString strA = m_fixture.Database(u"a.zdb"_s);
        // Created in the program folder but not opened, so the second start can name it relative
        // to that folder.
        m_fixture.Database(u"h.zdb"_s);
        CRecordingSinks sinks;
        // Both apps share these options and so the same server name; that is how the second finds
        // the first.
        const CReaderApp::COptions options = Options(true);
        CReaderApp running(options);
        QVERIFY(running.InitInstance({strA}));

        // The second start sits in another folder and names its file relative to it. It waits for the
        // running one's answer, in a thread as if in a process of its own.
        const QString strOld = QDir::currentPath();
        // The working directory is switched so "h.zdb" resolves in the program folder. It is
        // restored right after the wait, before any assertion, so a failure cannot leave it
        // changed.
        QVERIFY(QDir::setCurrent(m_fixture.ProgramFolder()));
        CReaderApp second(options);
        // Runs on another thread because HandOverToRunningInstance blocks until it gets an answer,
        // and the running app can only answer while this thread runs its event loop inside
        // qWaitFor.
        std::future<bool> handedOver =
            std::async(std::launch::async, [&second] { return second.HandOverToRunningInstance({u"h.zdb"_s}); });
        // wait_for(0s) only checks the future without blocking, so qWaitFor keeps processing
        // events for up to 30 seconds in between.
        const bool bDone = QTest::qWaitFor([&] { return handedOver.wait_for(0s) == std::future_status::ready; }, 30000);
        QDir::setCurrent(strOld);
        QVERIFY(bDone);
        QVERIFY(handedOver.get());
        // The handed-over file opens in the running app after a.zdb and becomes the active one.
        QTRY_COMPARE(Titles(running), (QStringList {u"a.zdb"_s, u"h.zdb"_s}));
        QCOMPARE(ActiveTitle(running), u"h.zdb"_s);

        // Without a running program there is nobody to hand over to.
        CReaderApp lonely(Options(true));
        QVERIFY(!lonely.HandOverToRunningInstance({strA}));
    }

    // A later start that comes while the running program still opens the files of its own command line
    // is not answered before those are open: when one of them does not open, the program ends, and the
    // later start opens its files itself.
    void laterStartWhileTheStartFails()
    {
        // Changed for this test only; init puts the defaults back before the next one.
        CSingleInstance::SetTimeoutsForTesting(1000, 60000);
        const QString strLater = m_fixture.Database(u"later.zdb"_s);
        const QString strMissing = QDir(m_fixture.ProgramFolder()).filePath(u"weg.zdb"_s);
        const CReaderApp::COptions options = Options(true);

        // The box about the missing file runs its event loop while the later start waits.
        struct CBoxLoop : CRecordingSinks
        {
            // Called for the box about the missing file while the running app is still inside
            // InitInstance. It starts the later app on a thread and processes events until that
            // app finishes, before recording the box.
            CMessageBox::EResult Show(const CMessageBox::CRequest& request) override
            {
                later = std::async(std::launch::async, [this] {
                    CReaderApp second(options);
                    // The same options, and so the same server name, as the running app.
                    return second.HandOverToRunningInstance({strLater});
                });
                (void)QTest::qWaitFor([this] { return later.wait_for(0s) == std::future_status::ready; }, 30000);
                return CRecordingSinks::Show(request);
            }
            CReaderApp::COptions options;
            QString strLater;
            std::future<bool> later;
        } sinks;
        sinks.options = options;
        sinks.strLater = strLater;
        {
            CReaderApp running(options);
            // Fails on the missing file; the app is destroyed at the end of this block, before the
            // later start's result is read.
            QVERIFY(!running.InitInstance({strMissing}));
        }
        QCOMPARE(sinks.messages.size(), 1);
        QVERIFY(sinks.later.valid());
        // false: the running app ended without taking the files over.
        QVERIFY(!sinks.later.get());
    }

    // The desktop matches the windows to the launcher the package installs, and they show its icon.
    void desktopIdentity()
    {
        // SetIdentity changes names that apply to the whole application. The old ones are saved
        // here and restored before any assertion, so the other tests keep their names even if one
        // fails.
        const QString strOrganization = QCoreApplication::organizationName();
        const QString strApplication = QCoreApplication::applicationName();
        // Given this test program's own path, yet the identity it sets must be the program's.
        CReaderStartup::SetIdentity(QCoreApplication::applicationFilePath());
        const QString strDesktopFile = QGuiApplication::desktopFileName();
        const QString strProfile = QCoreApplication::applicationName();
        const QString strSettingsOrganization = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(strOrganization);
        QCoreApplication::setApplicationName(strApplication);

        QCOMPARE(strDesktopFile, u"zettra-reader"_s);
        QVERIFY(QFile::exists(QStringLiteral(ZETTRA_DESKTOP_DIR) + u'/' + strDesktopFile + u".desktop"_s));
        // This test program carries no version information: the settings key is the program's anyway.
        QCOMPARE(strSettingsOrganization, u"TALU"_s);
        QCOMPARE(strProfile, u"Zettra Reader 2005"_s);

        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.availableSizes().isEmpty());
        QWidget dialog;
        // Equal cache keys show that a new widget takes the application's window icon.
        QCOMPARE(dialog.windowIcon().cacheKey(), icon.cacheKey());
    }

    void filesOfTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none") << QStringList {} << QStringList {};
        QTest::newRow("two") << QStringList {u"a.zdb"_s, u"b.zdb"_s} << QStringList {u"a.zdb"_s, u"b.zdb"_s};
        QTest::newRow("options skipped") << QStringList {u"-style"_s, u"a.zdb"_s}
                                         << QStringList {u"-style"_s, u"a.zdb"_s}.mid(1);
        // After "--" every argument is a file, even one that starts with a dash.
        QTest::newRow("after --") << QStringList {u"--"_s, u"-x.zdb"_s} << QStringList {u"-x.zdb"_s};
    }

    void filesOfTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QCOMPARE(CReaderApp::FilesOf(arguments), files);
    }
};

QTEST_MAIN(TestReaderApp)
#include "tst_readerapp.moc"
