// The main window: its bars and menus, the banner and register toggles with their settings, the
// placement, the designs, the refresh timer and the application keys.

#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "frames/CBanner.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/CKeyLocks.h"
#include "frames/CMainFrame.h"
#include "frames/CMenuBuilder.h"
#include "frames/CTabClientWnd.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CPaneView.h"
#include "resources/CImages.h"
#include "resources/CMenuResources.h"
#include "resources/CommandIds.h"
#include "tests/frames/CCommandProbe.h"
#include "tests/frames/CFrameFixture.h"
#include "tests/support/CRecordingSinks.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace CommandId;

// Each test builds its main frame through NewFrame and opens databases through Open. cleanup takes
// everything down again, so no test inherits a window, document or settings from another.
class TestMainFrame : public QObject
{
    Q_OBJECT

private:
    // Supplies the program folder and the database files, and gives each test fresh settings.
    CFrameFixture m_fixture;
    // Records the messages the code under test would show, so tests can count them and read their
    // texts.
    std::unique_ptr<CRecordingSinks> m_pSinks;
    std::unique_ptr<CMainFrame> m_pFrame;
    // Keeps each opened document alive for as long as the frame that shows it.
    std::vector<std::unique_ptr<CReaderDoc>> m_documents;

    CMainFrame* NewFrame()
    {
        // Assigning the new frame destroys any previous one, so a second call acts as a restart
        // that reads what the first frame stored.
        m_pFrame = std::make_unique<CMainFrame>(nullptr, m_fixture.ProgramFolder());
        return m_pFrame.get();
    }

    CChildFrame* Open(const QString& strPath)
    {
        auto pDocument = std::make_unique<CReaderDoc>();
        // When opening fails the document is destroyed here, and the caller gets null.
        if (!pDocument->OnOpenDocument(strPath))
            return nullptr;
        // The child frame is given a raw pointer, which is why the document is kept in
        // m_documents.
        CChildFrame* pFrame = m_pFrame->CreateChildFrame(pDocument.get());
        m_documents.push_back(std::move(pDocument));
        return pFrame;
    }

    static QStringList Titles(const QList<QAction*>& actions)
    {
        QStringList titles;
        for (QAction* pAction : actions) {
            // Counts only visible, non-separator entries, and uses a submenu's own title where
            // there is one.
            if (pAction->isVisible() && !pAction->isSeparator())
                titles.append(pAction->menu() ? pAction->menu()->title() : pAction->text());
        }
        return titles;
    }

    static QMenu* TopMenu(CMainFrame* pFrame, const QString& strTitle)
    {
        for (QAction* pAction : pFrame->menuBar()->actions()) {
            // Returns the first top menu whose title matches exactly, or null when none does.
            if (pAction->menu() && pAction->menu()->title() == strTitle)
                return pAction->menu();
        }
        return nullptr;
    }

private slots:
    void init()
    {
        // Any Qt warning during a test fails it.
        CQtWarnings::FailOnWarnings();
        m_fixture.FreshSettings();
        m_pSinks = std::make_unique<CRecordingSinks>();
    }

    void cleanup()
    {
        // The lock query set in lockPanesFollowTheKeyboard captures that test's locals by
        // reference. Clearing it first means nothing calls into them once they are gone.
        CKeyLocks::SetQuery({});
        // The frame goes before the documents, so no child frame outlives the document it was
        // created with.
        m_pFrame.reset();
        m_documents.clear();
        m_pSinks.reset();
    }

    void withoutStoredSettings()
    {
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        QVERIFY(pFrame->Banner()->isVisible());
        QVERIFY(pFrame->Banner()->IsPictureLoaded());
        QVERIFY(pFrame->Register()->AreTabsShown());
        QCOMPARE(pFrame->Register()->tabPosition(), QTabWidget::East);
        QCOMPARE(pFrame->property("design").toInt(), CDesign_Automatic());
        QVERIFY(pFrame->RefreshTimer()->isActive());
        // 20000 ms is the refresh interval when no interval is stored.
        QCOMPARE(pFrame->RefreshTimer()->interval(), 20000);
        QCOMPARE(pFrame->CurrentMenuId(), 128);
        QCOMPARE(Titles(pFrame->menuBar()->actions()),
                 (QStringList {u"&Datei"_s, u"&Ansicht"_s, u"E&xtras"_s, u"&?"_s}));
        // With nothing stored, there is no placement to restore.
        QVERIFY(!pFrame->RestorePlacement());
        QVERIFY(m_pSinks->messages.isEmpty());
    }

    void toolbarsStandardAndAnsichtSideBySide()
    {
        CMainFrame* pFrame = NewFrame();
        // 900 pixels leaves room for both toolbars in one row.
        pFrame->resize(900, 600);
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        auto* pStandard = pFrame->findChild<QToolBar*>(u"Standard"_s);
        auto* pView = pFrame->findChild<QToolBar*>(u"Ansicht"_s);
        QVERIFY(pStandard && pView);
        QCOMPARE(pStandard->windowTitle(), u"Standard"_s);
        QCOMPARE(pView->windowTitle(), u"Ansicht"_s);
        QCOMPARE(pFrame->toolBarArea(pView), Qt::TopToolBarArea);
        QVERIFY(!pFrame->toolBarBreak(pView));
        QCOMPARE(pView->y(), pStandard->y());
        QVERIFY(pView->x() >= pStandard->x() + pStandard->width());

        // The split buttons and what their arrows offer.
        const QHash<int, QStringList> popups = {
            {ID_DB_OPEN, {u"&Weitere..."_s}},
            {ID_DB_CLOSE, {u"&Alle schließen"_s}},
            {ID_DB_PRINT, {u"&Druckeinrichtung..."_s, u"S&eite einrichten..."_s, u"&Seitenansicht"_s}},
        };
        for (auto it = popups.cbegin(); it != popups.cend(); ++it) {
            auto* pButton = qobject_cast<QToolButton*>(pStandard->widgetForAction(pFrame->Router()->Action(it.key())));
            QVERIFY(pButton);
            QCOMPARE(pButton->popupMode(), QToolButton::MenuButtonPopup);
            // Expanded, every entry shows. The filter on "&" then drops entries without a
            // mnemonic, such as the chevron.
            pFrame->Menus()->SetExpanded(true);
            pFrame->Menus()->PrepareMenu(pButton->menu());
            QCOMPARE(Titles(pButton->menu()->actions()).filter(u"&"_s), it.value());
        }
    }

    void bannerAndRegisterToggles_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("value");
        QTest::newRow("banner") << ID_VIEW_BANNER << u"Banner"_s;
        QTest::newRow("register") << ID_VIEW_TABS << u"Tabs"_s;
    }

    void bannerAndRegisterToggles()
    {
        QFETCH(int, command);
        QFETCH(QString, value);
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        auto shown = [&] {
            return command == ID_VIEW_BANNER ? pFrame->Banner()->isVisible() : pFrame->Register()->AreTabsShown();
        };
        QAction* pAction = pFrame->Router()->Action(command);
        // Both banner and tabs are on by default.
        QVERIFY(pAction->isChecked());
        QVERIFY(shown());

        QVERIFY(pFrame->Router()->Execute(command));
        QVERIFY(!shown());
        QVERIFY(!pAction->isChecked());
        // The state is stored as 0 or 1 under MainFrame, under the key given by value.
        QCOMPARE(CSettings().GetInt(u"MainFrame"_s, value, -1), 0);

        QVERIFY(pFrame->Router()->Execute(command));
        QVERIFY(shown());
        QVERIFY(pAction->isChecked());
        QCOMPARE(CSettings().GetInt(u"MainFrame"_s, value, -1), 1);

        // The next start follows the stored value.
        QVERIFY(pFrame->Router()->Execute(command));
        // The old frame is destroyed, and the new one reads the stored 0.
        pFrame = NewFrame();
        pFrame->show();
        QVERIFY(!shown());
        QVERIFY(!pFrame->Router()->Action(command)->isChecked());
    }

    void placement()
    {
        // Only a complete placement counts.
        CSettings().SetInt(u"MainFrame"_s, u"ShowCmd"_s, 1);
        CMainFrame* pFrame = NewFrame();
        QVERIFY(!pFrame->RestorePlacement());
        // When nothing is restored, the frame stays hidden.
        QVERIFY(!pFrame->isVisible());

        QVERIFY(CSettings().SetPlacement({1, QRect(40, 50, 640, 480)}));
        pFrame = NewFrame();
        QVERIFY(pFrame->RestorePlacement());
        QVERIFY(pFrame->isVisible());
        QCOMPARE(pFrame->geometry(), QRect(40, 50, 640, 480));

        // Closing stores where the window is now.
        pFrame->setGeometry(QRect(70, 80, 700, 500));
        // Closing stores the current placement.
        QVERIFY(pFrame->close());
        CSettings::CPlacement stored;
        QVERIFY(CSettings().GetPlacement(stored));
        QCOMPARE(stored.nShowCmd, 1);
        QCOMPARE(stored.rcNormal, QRect(70, 80, 700, 500));
        // Closing also stops the refresh timer.
        QVERIFY(!pFrame->RefreshTimer()->isActive());
    }

    void barStateSurvivesARestart()
    {
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        // Both bars start visible, so each command hides its bar.
        QVERIFY(pFrame->Router()->Execute(ID_VIEW_STATUS_BAR));
        QVERIFY(pFrame->Router()->Execute(ID_VIEW_TOOLBAR));
        // Closing stores the bar state that the restarted frame reads.
        QVERIFY(pFrame->close());
        pFrame = NewFrame();
        pFrame->show();
        // The personalized menus remember what was used.
        QMenu* pView = TopMenu(pFrame, u"&Ansicht"_s);
        pFrame->Menus()->PrepareMenu(pView);
        QVERIFY(Titles(pView->actions()).contains(u"S&tatusleiste"_s));
        // The banner command was never used, so it stays out of the collapsed menu.
        QVERIFY(!Titles(pView->actions()).contains(u"&Banner"_s));
        QVERIFY(!pFrame->statusBar()->isVisible());
        QVERIFY(!pFrame->findChild<QToolBar*>(u"Standard"_s)->isVisible());
        // Only the Standard toolbar was hidden; Ansicht keeps showing.
        QVERIFY(pFrame->findChild<QToolBar*>(u"Ansicht"_s)->isVisible());
        QVERIFY(!pFrame->Router()->Action(ID_VIEW_STATUS_BAR)->isChecked());
    }

    void designs()
    {
        // A stored 3 makes both the frame and its child report 14.
        QVERIFY(CSettings().SetDesign(3));
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        CChildFrame* pChild = Open(m_fixture.Database(u"a.zdb"_s));
        QVERIFY(pChild);
        QCOMPARE(pFrame->property("design").toInt(), 14);
        QCOMPARE(pChild->property("design").toInt(), 14);
        QVERIFY(!pFrame->HasFrameSkin());

        QVERIFY(CSettings().SetDesign(16));
        // ApplyDesign(true) reads the stored design and hands it on to the open child windows too.
        pFrame->ApplyDesign(true);
        QVERIFY(pFrame->HasFrameSkin());
        QVERIFY(pFrame->contentsMargins().left() > 0);
        QCOMPARE(pChild->property("design").toInt(), 16);
        // The style sheet is saved so it can be compared after the next switch.
        const QString str2007 = pFrame->styleSheet();

        // Leaving "Office 2007" takes its frame away again.
        QVERIFY(CSettings().SetDesign(12));
        pFrame->ApplyDesign(true);
        QVERIFY(!pFrame->HasFrameSkin());
        QCOMPARE(pFrame->contentsMargins(), QMargins());
        QCOMPARE(pChild->property("design").toInt(), 12);
        QVERIFY(pFrame->styleSheet() != str2007);
    }

    void refreshTickWithoutDatabases()
    {
        // The interval is stored in seconds, so 7 becomes 7000 ms on the timer.
        QVERIFY(CSettings().SetRefreshInterval(7));
        CMainFrame* pFrame = NewFrame();
        QCOMPARE(pFrame->RefreshTimer()->interval(), 7000);
        // The timer is stopped and ticked by hand, so the test can see that a tick starts it
        // again.
        pFrame->RefreshTimer()->stop();
        pFrame->OnRefreshTimer();
        QVERIFY(pFrame->RefreshTimer()->isActive());
        QCOMPARE(pFrame->RefreshTimer()->interval(), 7000);
        QVERIFY(m_pSinks->messages.isEmpty());

        // A new interval restarts the timer, and -1 takes the stored one.
        QVERIFY(pFrame->SetRefreshInterval(12));
        QCOMPARE(pFrame->RefreshTimer()->interval(), 12000);
        QCOMPARE(CSettings().GetRefreshInterval(), 12);
        pFrame->RefreshTimer()->stop();
        // -1 reads the stored value, here 12, and restarts the timer at 12000 ms.
        QVERIFY(pFrame->SetRefreshInterval(-1));
        QVERIFY(pFrame->RefreshTimer()->isActive());
        QCOMPARE(pFrame->RefreshTimer()->interval(), 12000);
    }

    void aFailingReloadDoesNotStopTheOthers()
    {
        const QString strBroken = m_fixture.Database(u"kaputt.zdb"_s);
        const QString strGood = m_fixture.Database(u"gut.zdb"_s);
        NewFrame();
        CChildFrame* pBroken = Open(strBroken);
        CChildFrame* pGood = Open(strGood);
        QVERIFY(pBroken && pGood);

        // Another program damages the first file and adds a card to the second.
        CCardDbBuilder broken = CFrameFixture::SmallTree();
        // The added entry has a null title under parent A.
        broken.Entry({u"x"_s, u"A"_s, 1, QVariant(), u"C"_s, {}, {}});
        QVERIFY(broken.Write(strBroken));
        CCardDbBuilder grown = CFrameFixture::SmallTree();
        grown.Card(u"neu"_s, u"R"_s, u"Neu"_s, 3);
        QVERIFY(grown.Write(strGood));

        // The timer is stopped and ticked once by hand, so exactly one refresh pass runs.
        m_pFrame->RefreshTimer()->stop();
        m_pFrame->OnRefreshTimer();
        // Only the broken file produces a message.
        QCOMPARE(m_pSinks->messages.size(), 1);
        // The broken window's view is not updated, the good one's is updated once, and the new
        // card can be found: one failing reload does not skip the others.
        QCOMPARE(static_cast<CPaneView*>(pBroken->GetMainView())->UpdateCount(), 0);
        QCOMPARE(static_cast<CPaneView*>(pGood->GetMainView())->UpdateCount(), 1);
        QVERIFY(pGood->GetDocument()->GetCardDatabase()->FindEntry(u"neu"_s));
        // The failure does not stop the timer either.
        QVERIFY(m_pFrame->RefreshTimer()->isActive());
    }

    void applicationKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("command");
        QTest::newRow("back") << int(Qt::Key_Back) << ID_GO_BACK;
        QTest::newRow("forward") << int(Qt::Key_Forward) << ID_GO_FORWARD;
        QTest::newRow("search") << int(Qt::Key_Search) << ID_VIEW_SEARCH;
        QTest::newRow("help") << int(Qt::Key_Help) << ID_HELP_FINDER;
        QTest::newRow("find") << int(Qt::Key_Find) << ID_EDIT_FIND;
        QTest::newRow("open") << int(Qt::Key_Open) << ID_FILE_OPEN;
        QTest::newRow("close") << int(Qt::Key_Close) << ID_FILE_CLOSE;
        QTest::newRow("print") << int(Qt::Key_Printer) << ID_FILE_PRINT;
        QTest::newRow("copy") << int(Qt::Key_Copy) << ID_EDIT_COPY;
        // Other keys are none of the frame's business.
        QTest::newRow("A") << int(Qt::Key_A) << 0;
        QTest::newRow("stop") << int(Qt::Key_Stop) << 0;
    }

    void applicationKeys()
    {
        QFETCH(int, key);
        QFETCH(int, command);
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        CChildFrame* pChild = Open(m_fixture.Database(u"a.zdb"_s));
        // The probe handles exactly these nine commands and records each id it executes.
        auto* pView = new CCommandProbe(u"Probe"_s,
                                        {ID_GO_BACK, ID_GO_FORWARD, ID_VIEW_SEARCH, ID_HELP_FINDER, ID_EDIT_FIND,
                                         ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_PRINT, ID_EDIT_COPY});
        pChild->SetMainView(pView);
        // A new window starts in its contents; the reader moves on to the main view.
        QTRY_COMPARE(pChild->GetActivePaneView(), pChild->GetContentsView());
        pView->setFocus();
        // Focusing the probe leaves no pane view active, so commands go to the main view.
        QCOMPARE(pChild->GetActivePaneView(), nullptr);

        CFrameFixture::SendKey(pView, key);
        // Expects one executed id, or none for the keys the frame does not handle.
        QCOMPARE(pView->executed, command ? QList<int> {command} : QList<int> {});
    }

    void mouseBackAndForward()
    {
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        CChildFrame* pChild = Open(m_fixture.Database(u"a.zdb"_s));
        auto* pView = new CCommandProbe(u"Probe"_s, {ID_GO_BACK, ID_GO_FORWARD});
        pChild->SetMainView(pView);
        QTest::mouseClick(pView, Qt::ForwardButton);
        QTest::mouseClick(pView, Qt::BackButton);
        // The ids follow the order of the clicks.
        QCOMPARE(pView->executed, (QList<int> {ID_GO_FORWARD, ID_GO_BACK}));

        // A disabled command stays undone, whichever way it was asked for.
        pView->executed.clear();
        // Marks go-back as disabled in the probe.
        pView->m_disabled = {ID_GO_BACK};
        QTest::mouseClick(pView, Qt::BackButton);
        // The key path is blocked as well as the mouse button.
        CFrameFixture::SendKey(pView, Qt::Key_Back);
        QVERIFY(pView->executed.isEmpty());
        // Forward, which is still enabled, keeps working.
        QTest::mouseClick(pView, Qt::ForwardButton);
        QCOMPARE(pView->executed, QList<int> {ID_GO_FORWARD});
    }

    void menusSwitchWithTheDatabaseWindows()
    {
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        CChildFrame* pChild = Open(m_fixture.Database(u"a.zdb"_s));
        // With a database open, the frame switches to menu 129 and its seven menus.
        QCOMPARE(pFrame->CurrentMenuId(), 129);
        QCOMPARE(Titles(pFrame->menuBar()->actions()),
                 (QStringList {u"&Datei"_s, u"&Bearbeiten"_s, u"&Ansicht"_s, u"F&ormat"_s, u"E&xtras"_s, u"&Fenster"_s,
                               u"&?"_s}));
        QVERIFY(pFrame->Router()->Action(ID_DB_CLOSE)->isEnabled());
        pChild->GetDocument()->OnCommand(ID_DB_CLOSE);
        // Waits until the window has closed and the frame is back on menu 128 with Close disabled.
        QTRY_COMPARE(pFrame->CurrentMenuId(), 128);
        QVERIFY(!pFrame->Router()->Action(ID_DB_CLOSE)->isEnabled());
    }

    void personalizedMenus()
    {
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        QMenu* pView = TopMenu(pFrame, u"&Ansicht"_s);
        QVERIFY(pView);
        pFrame->Menus()->PrepareMenu(pView);
        const QStringList shown = Titles(pView->actions());
        QVERIFY(!shown.contains(u"&Banner"_s));
        QVERIFY(!shown.contains(u"S&tatusleiste"_s));
        QVERIFY(shown.contains(u"&Symbolleisten"_s));
        // The collapsed menu shows the ExpandMenu entry, the chevron.
        QVERIFY(pView->findChild<QAction*>(u"ExpandMenu"_s)->isVisible());

        // Expanded, everything shows; a command once used stays in sight.
        pFrame->Menus()->SetExpanded(true);
        pFrame->Menus()->PrepareMenu(pView);
        QVERIFY(Titles(pView->actions()).contains(u"&Banner"_s));
        QVERIFY(!pView->findChild<QAction*>(u"ExpandMenu"_s)->isVisible());
        // Using the banner command collapses the menus again.
        pFrame->Router()->Action(ID_VIEW_BANNER)->trigger();
        QVERIFY(!pFrame->Menus()->IsExpanded());
        pFrame->Menus()->PrepareMenu(pView);
        // The banner is now among the entries kept in sight, and the chevron follows them.
        QCOMPARE(Titles(pView->actions()), (QStringList {u"&Symbolleisten"_s, u"&Banner"_s}) << u"\u2304"_s);

        // Out of sight in the menu, the command still works.
        QVERIFY(pFrame->Router()->Execute(ID_VIEW_STATUS_BAR));
        QVERIFY(!pFrame->statusBar()->isVisible());
    }

    void buttonMenuExpandsInPlace_data()
    {
        QTest::addColumn<bool>("bMouse");
        QTest::addColumn<int>("chosen");
        // With the mouse the reader goes on where the chevron was, now "Seite einrichten..."; with the
        // keys from the first entry that came into sight.
        QTest::newRow("mouse") << true << ID_FILE_PAGE_SETUP;
        QTest::newRow("keys") << false << ID_FILE_PRINT_SETUP;
    }

    void buttonMenuExpandsInPlace()
    {
        QFETCH(bool, bMouse);
        QFETCH(int, chosen);
        CMainFrame* pFrame = NewFrame();
        pFrame->resize(900, 600);
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowActive(pFrame));
        CChildFrame* pChild = Open(m_fixture.Database(u"a.zdb"_s));
        // Once the window has settled in its first entry, a main view that can print, where the reader
        // works.
        QTRY_COMPARE(pChild->GetHistory().Entries().size(), 1);
        auto* pView = new CCommandProbe(u"Probe"_s,
                                        {ID_DB_PRINT, ID_FILE_PRINT_SETUP, ID_FILE_PAGE_SETUP, ID_FILE_PRINT_PREVIEW});
        pChild->SetMainView(pView);
        QTRY_VERIFY(pView->isVisible());
        pView->setFocus();
        QTRY_COMPARE(pChild->GetActivePaneView(), nullptr);
        // Refreshes the commands' states so the print button is enabled now that the probe handles
        // printing.
        pFrame->UpdateCommandUI();
        auto* pButton = qobject_cast<QToolButton*>(
            pFrame->findChild<QToolBar*>(u"Standard"_s)->widgetForAction(pFrame->Router()->Action(ID_DB_PRINT)));
        QVERIFY(pButton && pButton->isEnabled());
        QMenu* pMenu = pButton->menu();
        // Counts the menu's hides, to show that the chevron does not close it.
        QSignalSpy hides(pMenu, &QMenu::aboutToHide);

        // The arrow opens the menu with the rarely used entries out of sight; the chevron at its end
        // brings them in, and the menu stays open for the choice.
        QStringList before;
        QStringList after;
        int nHidesAfterChevron = -1;
        // The menu runs its own event loop while open, so this callback runs while it shows. The
        // click below returns only after the menu has closed, which is why before can be compared
        // straight after it.
        QTimer::singleShot(0, pMenu, [&] {
            QAction* pExpand = pMenu->findChild<QAction*>(u"ExpandMenu"_s);
            before = pMenu->isVisible() ? Titles(pMenu->actions()) : QStringList();
            // Without a visible chevron the menu is closed at once, so the test cannot hang.
            if (!pExpand || !pExpand->isVisible()) {
                pMenu->close();
                return;
            }
            const QPoint pt = pMenu->actionGeometry(pExpand).center();
            if (bMouse) {
                QTest::mouseMove(pMenu, pt);
                QTest::mouseClick(pMenu, Qt::LeftButton, {}, pt);
            } else {
                // With the keys, the chevron is made the active entry and Return is pressed.
                pMenu->setActiveAction(pExpand);
                QTest::keyClick(pMenu, Qt::Key_Return);
            }
            // Runs on the next turn, after the chevron has been handled.
            QTimer::singleShot(0, pMenu, [&, pt] {
                // Zero hides here means the menu stayed open through the chevron.
                nHidesAfterChevron = int(hides.size());
                after = pMenu->isVisible() ? Titles(pMenu->actions()) : QStringList();
                if (!pMenu->isVisible())
                    return;
                // The mouse clicks the same point, which now holds "Seite einrichten...". Return
                // acts on the active entry, which is now the first one that came into sight,
                // "Druckeinrichtung...".
                if (bMouse)
                    QTest::mouseClick(pMenu, Qt::LeftButton, {}, pt);
                else
                    QTest::keyClick(pMenu, Qt::Key_Return);
                // A menu still open after the choice would hold the test up.
                QTimer::singleShot(0, pMenu, [pMenu] { pMenu->close(); });
            });
        });
        // Four pixels from the right edge hits the arrow part of the split button, which opens the
        // menu.
        QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(pButton->width() - 4, pButton->height() / 2));
        QCOMPARE(before, (QStringList {u"S&eite einrichten..."_s, u"\u2304"_s}));
        // Waits, since the chosen command runs after the menu has closed.
        QTRY_COMPARE(pView->executed, QList<int> {chosen});
        QCOMPARE(nHidesAfterChevron, 0);
        QCOMPARE(after, (QStringList {u"&Druckeinrichtung..."_s, u"S&eite einrichten..."_s, u"&Seitenansicht"_s}));
        QVERIFY(!pMenu->isVisible());
    }

    void picturesAreCompiledIn()
    {
        // Every toolbar button and pane has its picture, drawn for ordinary and double-density screens.
        QList<int> ids = CMenuResources::Toolbar(128) + CMenuResources::Toolbar(142);
        // Zero ids are dropped before the check.
        ids.removeAll(0);
        for (int nId : ids) {
            const QIcon icon = CImages::CommandIcon(nId);
            QVERIFY2(icon.availableSizes().contains(QSize(16, 16)), qPrintable(QString::number(nId)));
            // At device ratio 2.0 a 16-pixel icon must give a 32-pixel pixmap.
            QVERIFY2(icon.pixmap(QSize(16, 16), 2.0).width() == 32, qPrintable(QString::number(nId)));
        }
        for (int nPane = 200; nPane <= 203; ++nPane)
            QVERIFY(!CImages::PaneIcon(nPane).isNull());
        for (int i = 0; i < CImages::EntryImageCount; ++i)
            QCOMPARE(CImages::EntryImage(i).pixmap(QSize(32, 32), 1.0).size(), QSize(32, 32));
        // The title image is 20 by 290 device-independent pixels.
        QCOMPARE(CImages::TitleImage().deviceIndependentSize(), QSizeF(20, 290));
    }

    void bannerPictureInDataFolder()
    {
        // Installed, the picture lies in ../share/zettra-reader from the program's folder.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(u"bin"_s));
        QVERIFY(QDir(root.path()).mkpath(u"share/zettra-reader"_s));
        QImage picture(30, 200, QImage::Format_RGB32);
        picture.fill(QColor(20, 60, 140));
        QVERIFY(picture.save(root.filePath(u"share/zettra-reader/banner.jpg"_s)));
        // The arguments are the parent, the program folder (root/bin) and a colour depth of 24,
        // which makes the banner look for its picture.
        CBanner banner(nullptr, root.filePath(u"bin"_s), 24);
        QVERIFY(m_pSinks->messages.isEmpty());
        QVERIFY(banner.IsPictureLoaded());
        // A picture elsewhere is not looked for.
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkpath(u"bin"_s));
        QVERIFY(QDir(other.path()).mkpath(u"share"_s));
        QVERIFY(picture.save(other.filePath(u"share/banner.jpg"_s)));
        // Here the picture lies in share itself, not in the program's data folder, so it is not
        // found.
        CBanner missing(nullptr, other.filePath(u"bin"_s), 24);
        QCOMPARE(m_pSinks->Texts(), QStringList {u"Die Datei \"banner.jpg\" fehlt im Programmordner."_s});
        QVERIFY(!missing.IsPictureLoaded());
    }

    void missingBannerPicture()
    {
        QTemporaryDir empty;
        // A program folder with no picture in it.
        CMainFrame frame(nullptr, empty.path());
        QCOMPARE(m_pSinks->Texts(), QStringList {u"Die Datei \"banner.jpg\" fehlt im Programmordner."_s});
        // The missing picture is reported with the Stop icon.
        QCOMPARE(m_pSinks->messages.first().icon, CMessageBox::EIcon::Stop);
        QVERIFY(!frame.Banner()->IsPictureLoaded());
        // A screen of few colours does not even look for it.
        m_pSinks->messages.clear();
        // A depth of 8 skips the search, so no message appears.
        CBanner banner(nullptr, empty.path(), 8);
        QVERIFY(m_pSinks->messages.isEmpty());
    }

    void lockPanesFollowTheKeyboard()
    {
        bool bCaps = false;
        bool bNum = true;
        // The hook answers for Caps Lock from bCaps and for every other key from bNum.
        CKeyLocks::SetQuery([&](CKeyLocks::EKey key) { return key == CKeyLocks::EKey::CapsLock ? bCaps : bNum; });
        CMainFrame* pFrame = NewFrame();
        pFrame->show();
        QVERIFY(QTest::qWaitForWindowExposed(pFrame));
        auto* pCaps = pFrame->statusBar()->findChild<QLabel*>(u"IndicatorCaps"_s);
        auto* pNum = pFrame->statusBar()->findChild<QLabel*>(u"IndicatorNum"_s);
        QVERIFY(pCaps && pNum);
        QCOMPARE(pCaps->text(), QString());
        QCOMPARE(pNum->text(), u"NUM"_s);
        const QRect rcCaps = pCaps->geometry();
        const QRect rcNum = pNum->geometry();
        // The Caps pane keeps room for "UF" even while it is empty, so it does not grow when the
        // text appears.
        QVERIFY(rcCaps.width() > pCaps->fontMetrics().horizontalAdvance(u"UF"_s));

        // Switched in another program, the locks show up a moment later.
        bCaps = true;
        bNum = false;
        // A change made elsewhere is picked up only after a while, hence the waiting compare.
        QTRY_COMPARE(pCaps->text(), u"UF"_s);
        QTRY_COMPARE(pNum->text(), QString());
        // The panes keep their places: the status bar does not shift.
        QCOMPARE(pCaps->geometry(), rcCaps);
        QCOMPARE(pNum->geometry(), rcNum);

        // Switched here, at once when the key is let go.
        bCaps = false;
        QWidget* pFocus = pFrame->statusBar();
        // Releasing the key over the status bar updates the pane at once; the plain compare below
        // does not wait.
        QTest::keyRelease(pFocus, Qt::Key_CapsLock);
        QCOMPARE(pCaps->text(), QString());
        QVERIFY(m_pSinks->messages.isEmpty());
    }

private:
    // A 24-bit screen gives 16, an 8-bit one gives 12.
    static int CDesign_Automatic() { return QGuiApplication::primaryScreen()->depth() < 16 ? 12 : 16; }
};

QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
