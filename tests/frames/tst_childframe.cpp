// The database window: its panes and their default arrangement, the pane commands and keys, saving
// and restoring the arrangement, command routing between panes and main view, maximizing, and the
// size a new window opens at.

#include "database/CReaderDoc.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/CEmptyView.h"
#include "frames/CMainFrame.h"
#include "frames/CTabClientWnd.h"
#include "frames/base/CCommandRouter.h"
#include "properties/CPropertiesView.h"
#include "resources/CommandIds.h"
#include "search/CSearchView.h"
#include "tests/frames/CCommandProbe.h"
#include "tests/frames/CWindowTestBase.h"
#include "tests/support/CRecordingSinks.h"
#include "views/CAttachmentsView.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace CommandId;

// Each test function gets a new main window from init() (via InitWindow) and opens its databases
// through Open(); cleanup() fails the function if a message box came up that the test did not
// take.
class TestChildFrame : public CWindowTestBase
{
    Q_OBJECT

private:
    // Numbers the database files. It is never reset, so each Open() in the test object's life
    // writes a file under a new name (db1.zdb, db2.zdb, …) in the shared fixture folder.
    int m_nDatabases = 0;

    // Writes a fresh small tree database and opens it into a new window of the main window. The
    // name is counted before the file is written, so the first call opens "db1.zdb".
    CChildFrame* Open() { return OpenWindow(m_fixture.Database(u"db%1.zdb"_s.arg(++m_nDatabases))); }

    // Gets the object names of the docks tabbed together with the given pane, not counting the
    // pane itself. Hidden docks count too: in the default arrangement "PaneProperties" is closed
    // but still listed beside "PaneContents". The names are sorted, so comparisons do not depend
    // on tab order.
    static QStringList Tabs(CChildFrame* pFrame, int nPaneId)
    {
        QStringList names;
        for (QDockWidget* pDock : pFrame->tabifiedDockWidgets(pFrame->GetPane(nPaneId)))
            names.append(pDock->objectName());
        names.sort();
        return names;
    }

    // The tab bar of the window that holds a tab with this title, and that tab's index.
    static std::pair<QTabBar*, int> PaneTab(CChildFrame* pFrame, const QString& strTitle)
    {
        // Only tab bars directly under the window are searched, and hidden ones are skipped, so a
        // match is a tab the reader can see.
        for (QTabBar* pTabBar : pFrame->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
            if (!pTabBar->isVisible())
                continue;
            for (int i = 0; i < pTabBar->count(); ++i) {
                if (pTabBar->tabText(i) == strTitle)
                    return {pTabBar, i};
            }
        }
        // Callers test the returned pointer before using the index.
        return {nullptr, -1};
    }

    static QStringList TabTitles(QTabBar* pTabBar)
    {
        QStringList titles;
        // A null tab bar gives an empty list, so a comparison fails instead of crashing.
        for (int i = 0; pTabBar && i < pTabBar->count(); ++i)
            titles.append(pTabBar->tabText(i));
        return titles;
    }

private slots:
    // A window that never becomes active ends the test function here, before any check runs
    // against it.
    void init() { QVERIFY(InitWindow()); }
    // Clean-up ends with the sinks empty: a message box the test did not take fails the function.
    void cleanup() { QVERIFY(CleanupWindow()); }

    void panesAndViews()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        // A newly opened window starts with the empty main view until something is selected.
        QVERIFY(qobject_cast<CEmptyView*>(pFrame->GetMainView()));
        const QList<std::pair<int, QString>> panes = {
            {CChildFrame::IDP_CONTENTS, u"Inhalt"_s},
            {CChildFrame::IDP_SEARCH, u"Suchen"_s},
            {CChildFrame::IDP_PROPERTIES, u"Eigenschaften"_s},
            {CChildFrame::IDP_ATTACHMENTS, u"Anlagen"_s},
        };
        // The pane captions are the German titles the tab bars show; PaneTab looks tabs up by
        // these same strings.
        for (const auto& [nId, strCaption] : panes)
            QCOMPARE(pFrame->GetPane(nId)->windowTitle(), strCaption);
        QCOMPARE(pFrame->GetPaneView(CChildFrame::IDP_CONTENTS), pFrame->GetContentsView());
        QCOMPARE(pFrame->GetPaneView(CChildFrame::IDP_SEARCH), pFrame->GetSearchView());
        QCOMPARE(pFrame->GetPaneView(CChildFrame::IDP_PROPERTIES), pFrame->GetPropertiesView());
        QCOMPARE(pFrame->GetPaneView(CChildFrame::IDP_ATTACHMENTS), pFrame->GetAttachmentsView());
        // Every view of the window hears of the document's changes.
        pFrame->GetDocument()->UpdateAllViews(nullptr);
        // Both views count exactly one update, so UpdateAllViews reaches each view once, not once
        // per route to it.
        QCOMPARE(pFrame->GetContentsView()->UpdateCount(), 1);
        QCOMPARE(pFrame->GetAttachmentsView()->UpdateCount(), 1);
    }

    void defaultArrangement()
    {
        CChildFrame* pFrame = Open();
        QDockWidget* pContents = pFrame->GetPane(CChildFrame::IDP_CONTENTS);
        QDockWidget* pAttachments = pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS);
        QCOMPARE(pFrame->dockWidgetArea(pContents), Qt::LeftDockWidgetArea);
        QVERIFY(pContents->isVisible());
        // Search and Properties sit in the same tab group as Contents even though Properties is
        // closed.
        QCOMPARE(Tabs(pFrame, CChildFrame::IDP_CONTENTS), (QStringList {u"PaneProperties"_s, u"PaneSearch"_s}));
        QVERIFY(!pFrame->GetPane(CChildFrame::IDP_PROPERTIES)->isVisible());
        QVERIFY(!pAttachments->isVisible());
        QCOMPARE(pFrame->dockWidgetArea(pAttachments), Qt::BottomDockWidgetArea);
        // "Inhalt" is the tab in front and has the focus.
        QVERIFY(!pContents->visibleRegion().isEmpty());
        // An empty visible region marks the tab behind the one in front, though the dock itself
        // counts as visible.
        QVERIFY(pFrame->GetPane(CChildFrame::IDP_SEARCH)->visibleRegion().isEmpty());
        // The focus arrives through queued events, so the check retries until the contents view is
        // the active pane.
        QTRY_COMPARE(pFrame->GetActivePaneView(), pFrame->GetContentsView());
    }

    void paneKeys()
    {
        CChildFrame* pFrame = Open();
        QWidget* pMain = pFrame->GetMainView();
        pMain->setFocus();
        // F4 opens "Anlagen" at the bottom and makes its view the active pane.
        QTest::keyClick(pMain, Qt::Key_F4);
        QDockWidget* pAttachments = pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS);
        QVERIFY(pAttachments->isVisible());
        QCOMPARE(pFrame->dockWidgetArea(pAttachments), Qt::BottomDockWidgetArea);
        QCOMPARE(pFrame->GetActivePaneView(), pFrame->GetAttachmentsView());

        // Alt+Return from a pane view opens "Eigenschaften" in the left tab group, in front, and
        // active.
        QTest::keyClick(pFrame->GetAttachmentsView(), Qt::Key_Return, Qt::AltModifier);
        QDockWidget* pProperties = pFrame->GetPane(CChildFrame::IDP_PROPERTIES);
        QVERIFY(pProperties->isVisible());
        QCOMPARE(pFrame->dockWidgetArea(pProperties), Qt::LeftDockWidgetArea);
        QVERIFY(Tabs(pFrame, CChildFrame::IDP_PROPERTIES).contains(u"PaneSearch"_s));
        QVERIFY(!pProperties->visibleRegion().isEmpty());
        QCOMPARE(pFrame->GetActivePaneView(), pFrame->GetPropertiesView());

        // F3 brings "Suchen" to the front of the same group, hiding "Eigenschaften" behind it.
        QTest::keyClick(pFrame->GetPropertiesView(), Qt::Key_F3);
        QVERIFY(!pFrame->GetPane(CChildFrame::IDP_SEARCH)->visibleRegion().isEmpty());
        QCOMPARE(pFrame->GetActivePaneView(), pFrame->GetSearchView());
        // Back in the main view, no pane is active.
        QTest::mouseClick(pMain, Qt::LeftButton);
        // A click into the main view clears the active pane, which hands command routing back to
        // the main view.
        QCOMPARE(pFrame->GetActivePaneView(), nullptr);
    }

    void savedArrangement()
    {
        CChildFrame* pFirst = Open();
        QDockWidget* pAttachments = pFirst->GetPane(CChildFrame::IDP_ATTACHMENTS);
        // Moves "Anlagen" to the right and floats "Suchen", an arrangement the default never
        // produces, so the second window can only get it from the saved layout.
        pFirst->addDockWidget(Qt::RightDockWidgetArea, pAttachments);
        pAttachments->show();
        pFirst->GetPane(CChildFrame::IDP_SEARCH)->setFloating(true);
        // The save command stores the active window's arrangement under the "Custom" name that new
        // windows read.
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_SAVE_LAYOUT));
        QVERIFY(!CSettings().GetPaneLayout(u"Custom"_s).isEmpty());

        CChildFrame* pSecond = Open();
        QCOMPARE(pSecond->dockWidgetArea(pSecond->GetPane(CChildFrame::IDP_ATTACHMENTS)), Qt::RightDockWidgetArea);
        QVERIFY(pSecond->GetPane(CChildFrame::IDP_ATTACHMENTS)->isVisible());
        QVERIFY(pSecond->GetPane(CChildFrame::IDP_SEARCH)->isFloating());
        QCOMPARE(pSecond->GetPane(CChildFrame::IDP_SEARCH)->widget(), pSecond->GetSearchView());
        // Every view is set up once, the floating one and the closed one included.
        QCOMPARE(pSecond->GetSearchView()->InitialUpdateCount(), 1);
        QCOMPARE(pSecond->GetPropertiesView()->InitialUpdateCount(), 1);
        QCOMPARE(pSecond->GetContentsView()->InitialUpdateCount(), 1);
        QCOMPARE(static_cast<CPaneView*>(pSecond->GetMainView())->InitialUpdateCount(), 1);
    }

    void savedArrangementLackingAPane()
    {
        // An arrangement saved when the window had only three panes, "Anlagen" on the right.
        {
            // A plain main window whose docks carry the pane object names produces a state in the
            // format the child frame reads. It is destroyed at the end of this block, before the
            // real window opens.
            QMainWindow old;
            QDockWidget* pDocks[3];
            const QStringList names = {u"PaneContents"_s, u"PaneSearch"_s, u"PaneAttachments"_s};
            for (int i = 0; i < 3; ++i) {
                pDocks[i] = new QDockWidget(&old);
                pDocks[i]->setObjectName(names.at(i));
            }
            old.addDockWidget(Qt::LeftDockWidgetArea, pDocks[0]);
            old.addDockWidget(Qt::LeftDockWidgetArea, pDocks[1]);
            old.addDockWidget(Qt::RightDockWidgetArea, pDocks[2]);
            QVERIFY(CSettings().SetPaneLayout(u"Custom"_s, old.saveState()));
        }
        CChildFrame* pFrame = Open();
        // The panes named in the state take their saved places.
        QCOMPARE(pFrame->dockWidgetArea(pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS)), Qt::RightDockWidgetArea);
        QDockWidget* pProperties = pFrame->GetPane(CChildFrame::IDP_PROPERTIES);
        // "Eigenschaften" is missing from the state, so it stays closed but keeps its dock and its
        // view.
        QVERIFY(pProperties && !pProperties->isVisible());
        QCOMPARE(pProperties->widget(), pFrame->GetPropertiesView());
        // Asked for, it comes where it always was.
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_PROPERTIES));
        QVERIFY(pProperties->isVisible());
        // Shown on request, it goes to the left edge, its place in the default arrangement.
        QCOMPARE(pFrame->dockWidgetArea(pProperties), Qt::LeftDockWidgetArea);
    }

    void unreadableArrangementGivesTheDefault()
    {
        // These bytes are not a saved window state, so restoring them fails and the window falls
        // back to the default arrangement.
        QVERIFY(CSettings().SetPaneLayout(u"Custom"_s, QByteArray("kaputt")));
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame->GetPane(CChildFrame::IDP_CONTENTS)->isVisible());
        QVERIFY(!pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS)->isVisible());
        QCOMPARE(Tabs(pFrame, CChildFrame::IDP_CONTENTS), (QStringList {u"PaneProperties"_s, u"PaneSearch"_s}));
    }

    void routingFollowsTheActivePane()
    {
        CChildFrame* pFrame = Open();
        // Both probes handle ID_EXPAND, so the view that carries it out shows where the router
        // sent it. ID_GO_UP is only the tree's and ID_VIEW_LIST only the main view's.
        auto* pMain = new CCommandProbe(u"Main"_s, {ID_EXPAND, ID_VIEW_LIST});
        auto* pTree = new CCommandProbe(u"Tree"_s, {ID_EXPAND, ID_GO_UP});
        pFrame->SetMainView(pMain);
        pFrame->SetPaneView(CChildFrame::IDP_CONTENTS, pTree);
        QTRY_VERIFY(pMain->isVisible() && pTree->isVisible());
        CCommandRouter* pRouter = m_pFrame->Router();

        QTest::mouseClick(pTree, Qt::LeftButton);
        QCOMPARE(pFrame->GetActivePaneView(), pTree);
        pRouter->UpdateAll();
        QVERIFY(pRouter->Action(ID_GO_UP)->isEnabled());
        // While the tree is active, the main view's own command is disabled, so the main view is
        // not asked while a pane is active.
        QVERIFY(!pRouter->Action(ID_VIEW_LIST)->isEnabled());
        QVERIFY(pRouter->Execute(ID_EXPAND));
        QCOMPARE(pTree->executed, QList<int> {ID_EXPAND});

        QTest::mouseClick(pMain, Qt::LeftButton);
        QCOMPARE(pFrame->GetActivePaneView(), nullptr);
        pRouter->UpdateAll();
        QVERIFY(!pRouter->Action(ID_GO_UP)->isEnabled());
        QVERIFY(pRouter->Action(ID_VIEW_LIST)->isEnabled());
        QVERIFY(pRouter->Execute(ID_EXPAND));
        QCOMPARE(pMain->executed, QList<int> {ID_EXPAND});
        // With the main view active, the tree's command finds no handler: Execute fails and the
        // tree records nothing new.
        QVERIFY(!pRouter->Execute(ID_GO_UP));
        QCOMPARE(pTree->executed, QList<int> {ID_EXPAND});
    }

    void closeWhileAPaneIsActive()
    {
        CChildFrame* pFrame = Open();
        // Even a pane view that claims the close command does not get it: the window closes.
        auto* pSearch = new CCommandProbe(u"Search"_s, {ID_DB_CLOSE});
        pFrame->SetPaneView(CChildFrame::IDP_SEARCH, pSearch);
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_SEARCH));
        QCOMPARE(pFrame->GetActivePaneView(), pSearch);
        // The QPointer turns null once the sub-window is deleted, which QTRY waits for.
        QPointer<QMdiSubWindow> pWindow = pFrame->SubWindow();
        QVERIFY(m_pFrame->Router()->Execute(ID_DB_CLOSE));
        QTRY_VERIFY(!pWindow);
        // Closing releases the document's card database and takes the frame out of the main
        // window's list.
        QVERIFY(!m_documents.front()->GetCardDatabase());
        QVERIFY(m_pFrame->ChildFrames().isEmpty());
    }

    void onlyWindowIsMaximized()
    {
        // Overlapping windows instead of the register, where each window's maximized state can be
        // seen.
        m_pFrame->Register()->ShowTabs(false);
        CChildFrame* pFirst = Open();
        // A database opened when no other window is open comes up maximized.
        QVERIFY(pFirst->SubWindow()->isMaximized());
        m_pFrame->Register()->cascadeSubWindows();
        QVERIFY(!pFirst->SubWindow()->isMaximized());
        CChildFrame* pSecond = Open();
        // Once another window is open and not maximized, a new one opens unmaximized too, and it
        // becomes the active window.
        QVERIFY(!pSecond->SubWindow()->isMaximized());
        QCOMPARE(m_pFrame->ActiveChildFrame(), pSecond);
    }

    void defaultSizesAndPlaces()
    {
        CChildFrame* pFrame = Open();
        QDockWidget* pContents = pFrame->GetPane(CChildFrame::IDP_CONTENTS);
        QDockWidget* pAttachments = pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS);
        // The left panes are 256 pixels wide once the window stands.
        QTRY_COMPARE(pContents->width(), 256);
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_ATTACHMENTS));
        // "Anlagen" opens 256 pixels high under the main view; the left panes keep the whole left edge.
        QTRY_COMPARE(pAttachments->height(), 256);
        QCOMPARE(pContents->width(), 256);
        const QRect rcContents = pContents->geometry();
        const QRect rcAttachments = pAttachments->geometry();
        // "Anlagen" starts right of the contents pane and below the main view, so the left panes
        // run the full height of the window.
        QVERIFY(rcAttachments.left() > rcContents.right());
        QVERIFY(rcAttachments.top() > pFrame->GetMainView()->geometry().bottom());
    }

    void newWindowAfterTiling_data()
    {
        QTest::addColumn<bool>("bTabs");
        QTest::newRow("register") << true;
        QTest::newRow("overlapping windows") << false;
    }

    void newWindowAfterTiling()
    {
        QFETCH(bool, bTabs);
        // Runs once in register mode and once with overlapping windows.
        m_pFrame->Register()->ShowTabs(bTabs);
        CChildFrame* pFirst = Open();
        QTRY_COMPARE(pFirst->GetPane(CChildFrame::IDP_CONTENTS)->width(), 256);
        // Tiling leaves the first window unmaximized, which is the state a new window must handle.
        QVERIFY(m_pFrame->Router()->Execute(ID_WINDOW_TILE_HORZ));
        QVERIFY(!pFirst->SubWindow()->isMaximized());

        // The next database opens in a window of a useful size, its panes at their default widths.
        CChildFrame* pSecond = Open();
        QMdiSubWindow* pWindow = pSecond->SubWindow();
        QVERIFY(!pWindow->isMaximized());
        const QSize area = m_pFrame->Register()->viewport()->size();
        // The new window takes at least half the register's width and height each way and lies
        // wholly inside its viewport.
        QVERIFY2(
            pWindow->width() >= area.width() / 2 && pWindow->height() >= area.height() / 2,
            qPrintable(
                u"%1x%2 in %3x%4"_s.arg(pWindow->width()).arg(pWindow->height()).arg(area.width()).arg(area.height())));
        QVERIFY2(
            QRect(QPoint(), area).contains(pWindow->geometry()),
            qPrintable(
                u"%1,%2 %3x%4"_s.arg(pWindow->x()).arg(pWindow->y()).arg(pWindow->width()).arg(pWindow->height())));
        QDockWidget* pContents = pSecond->GetPane(CChildFrame::IDP_CONTENTS);
        QTRY_COMPARE(pContents->width(), 256);

        // Maximized, it keeps them.
        pWindow->showMaximized();
        // Maximizing fills the viewport. The pending events are handled before the width check, so
        // a late re-layout would show in it.
        QTRY_COMPARE(pWindow->size(), area);
        QCoreApplication::processEvents();
        QCOMPARE(pContents->width(), 256);
    }

    void paneWidthWaitsForRoom()
    {
        // A register too small for the default pane width beside a main view.
        m_pFrame->resize(360, 400);
        CChildFrame* pFrame = Open();
        QDockWidget* pContents = pFrame->GetPane(CChildFrame::IDP_CONTENTS);
        QTRY_VERIFY(pContents->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(pFrame->SubWindow()->isMaximized());
        QVERIFY(pFrame->width() < 416);
        // While the window is narrow, the pane stays below its default width rather than squeezing
        // the main view out.
        QVERIFY(pContents->width() < 256);

        // Once the window has grown, the pane has its default width.
        m_pFrame->resize(1000, 700);
        QTRY_VERIFY(pFrame->width() > 600);
        // When the window grows, the pane reaches its default width without being asked again.
        QTRY_COMPARE(pContents->width(), 256);
    }

    void allFourPanesAppear()
    {
        CChildFrame* pFrame = Open();
        // In the default arrangement "Inhalt" and "Suchen" share the left edge as tabs, "Inhalt" in
        // front; "Eigenschaften" and "Anlagen" are closed until asked for.
        auto [pTabs, nContents] = PaneTab(pFrame, u"Inhalt"_s);
        QVERIFY(pTabs);
        QCOMPARE(TabTitles(pTabs), (QStringList {u"Inhalt"_s, u"Suchen"_s}));
        QCOMPARE(pTabs->currentIndex(), nContents);

        // Contents is shown last so that it ends up in front of the tab group that "Eigenschaften"
        // joins.
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_PROPERTIES));
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_ATTACHMENTS));
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_CONTENTS));
        QTRY_VERIFY(PaneTab(pFrame, u"Eigenschaften"_s).first);
        pTabs = PaneTab(pFrame, u"Inhalt"_s).first;
        // The new tab is added after the existing ones, and "Inhalt" stays in front.
        QCOMPARE(TabTitles(pTabs), (QStringList {u"Inhalt"_s, u"Suchen"_s, u"Eigenschaften"_s}));
        QCOMPARE(pTabs->tabText(pTabs->currentIndex()), u"Inhalt"_s);
        for (int nPaneId : {CChildFrame::IDP_CONTENTS, CChildFrame::IDP_SEARCH, CChildFrame::IDP_PROPERTIES,
                            CChildFrame::IDP_ATTACHMENTS})
            QVERIFY(pFrame->GetPane(nPaneId)->isVisible());
        // "Anlagen" opens at the bottom on its own, so it is not hidden behind another tab.
        QVERIFY(!pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS)->visibleRegion().isEmpty());
        QCOMPARE(pFrame->dockWidgetArea(pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS)), Qt::BottomDockWidgetArea);
    }

    void paneIconsOnTabs()
    {
        CChildFrame* pFrame = Open();
        auto iconOf = [pFrame](const QString& strTitle) {
            const auto [pTabs, nIndex] = PaneTab(pFrame, strTitle);
            return pTabs ? pTabs->tabIcon(nIndex) : QIcon();
        };
        auto paneIcon = [pFrame](int nPaneId) {
            return pFrame->GetPane(nPaneId)->windowIcon();
        };
        // The loop runs over every id from contents to attachments, so those pane ids must be
        // consecutive.
        for (int nPaneId = CChildFrame::IDP_CONTENTS; nPaneId <= CChildFrame::IDP_ATTACHMENTS; ++nPaneId)
            QVERIFY(!paneIcon(nPaneId).isNull());
        // Equal cache keys mean the tab carries the pane's own icon, not just a similar picture.
        QTRY_COMPARE(iconOf(u"Inhalt"_s).cacheKey(), paneIcon(CChildFrame::IDP_CONTENTS).cacheKey());
        QCOMPARE(iconOf(u"Suchen"_s).cacheKey(), paneIcon(CChildFrame::IDP_SEARCH).cacheKey());

        // A tab that comes later gets its icon too, and so does a group the reader makes.
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_PROPERTIES));
        QTRY_COMPARE(iconOf(u"Eigenschaften"_s).cacheKey(), paneIcon(CChildFrame::IDP_PROPERTIES).cacheKey());
        // Tabbing "Anlagen" with "Eigenschaften" makes a group the default arrangement never has.
        // Its tab must still get the pane icon.
        pFrame->tabifyDockWidget(pFrame->GetPane(CChildFrame::IDP_PROPERTIES),
                                 pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS));
        pFrame->GetPane(CChildFrame::IDP_ATTACHMENTS)->show();
        QTRY_COMPARE(iconOf(u"Anlagen"_s).cacheKey(), paneIcon(CChildFrame::IDP_ATTACHMENTS).cacheKey());
        QCOMPARE(iconOf(u"Inhalt"_s).cacheKey(), paneIcon(CChildFrame::IDP_CONTENTS).cacheKey());

        // The icons are painted: the tab in front differs from a tab bar without icons.
        const auto [pTabs, nIndex] = PaneTab(pFrame, u"Inhalt"_s);
        const QRect rcTab = pTabs->tabRect(nIndex);
        const QImage withIcon = pTabs->grab(rcTab).toImage();
        // The icon is cleared by hand. A grab paints the tab bar, and painting must put the icon
        // back before the tab can appear without it.
        pTabs->setTabIcon(nIndex, QIcon());
        // Painting puts it back before anything is shown without it.
        pTabs->grab();
        QCOMPARE(pTabs->tabIcon(nIndex).cacheKey(), paneIcon(CChildFrame::IDP_CONTENTS).cacheKey());
        // The repainted tab matches the picture taken with the icon, so the restored icon is also
        // drawn.
        QCOMPARE(pTabs->grab(pTabs->tabRect(nIndex)).toImage(), withIcon);
    }

    void savedArrangementKeepsItsSizes()
    {
        CChildFrame* pFirst = Open();
        QDockWidget* pContents = pFirst->GetPane(CChildFrame::IDP_CONTENTS);
        // Let the window settle: it places its panes and selects the root once it is shown.
        QTRY_COMPARE(pFirst->GetHistory().Entries().size(), 1);
        QTRY_COMPARE(pContents->width(), 256);
        pFirst->resizeDocks({pContents}, {180}, Qt::Horizontal);
        QTRY_COMPARE(pContents->width(), 180);
        // Another kind of main view leaves the panes as they are.
        QVERIFY(pFirst->GoToEntry(u"c"_s));
        QTest::qWait(20);
        QCOMPARE(pContents->width(), 180);
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_SAVE_LAYOUT));
        CChildFrame* pSecond = Open();
        QDockWidget* pSecondContents = pSecond->GetPane(CChildFrame::IDP_CONTENTS);
        QTRY_VERIFY(pSecondContents->isVisible());
        // The fixed wait lets any late placement happen; the width must still be the saved 180,
        // not the default 256.
        QTest::qWait(50);
        QCOMPARE(pSecondContents->width(), 180);
    }
};

// Creates the application object that widget tests need and runs each private slot between init()
// and cleanup().
QTEST_MAIN(TestChildFrame)
#include "tst_childframe.moc"
