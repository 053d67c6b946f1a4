// The current entry of a database window: the history, the selection protocol between the contents
// tree and the window, the tree itself (build, merge after a reload, expanding and collapsing).

#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/CEmptyView.h"
#include "frames/CFolderModel.h"
#include "frames/CFolderView.h"
#include "frames/CHistoryList.h"
#include "frames/CMainFrame.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CEntryIcons.h"
#include "properties/CPropertiesView.h"
#include "resources/CommandIds.h"
#include "tests/frames/CWindowTestBase.h"
#include "tests/support/CRecordingSinks.h"
#include "views/CAttachmentsView.h"
#include "views/CCardView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace CommandId;

class TestNavigation : public CWindowTestBase
{
    Q_OBJECT

private:
    int m_nDatabases = 0;
    QString m_strPath;

    // A folder tree with a bit of everything: cards, a folder with five children, an entry of an
    // unknown type, attachments.
    static CCardDbBuilder Tree()
    {
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"A"_s, u"R"_s, u"Arbeit"_s, 1)
            .Card(u"a1"_s, u"A"_s, u"Eins"_s, 1)
            .Card(u"a2"_s, u"A"_s, u"Zwei"_s, 2)
            .Folder(u"F"_s, u"R"_s, u"Fünf"_s, 2)
            .Card(u"c"_s, u"R"_s, u"Karte"_s, 3)
            .Entry({u"u"_s, u"R"_s, 4, u"Unbekannt"_s, u"X"_s, {}, {}})
            .Folder(u"E"_s, u"R"_s, u"Leer"_s, 5);
        for (int i = 1; i <= 5; ++i)
            db.Card(u"f%1"_s.arg(i), u"F"_s, u"Karte %1"_s.arg(i), 6 - i);
        db.Attachment({u"t1"_s, u"a1"_s, 1, u"http://example.org"_s, {}, {}});
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        return db;
    }

    CChildFrame* Open(const CCardDbBuilder& db = Tree())
    {
        m_strPath = m_fixture.Database(u"nav%1.zdb"_s.arg(++m_nDatabases), db);
        CChildFrame* pFrame = OpenWindow(m_strPath);
        // The root is selected once the window is set up.
        QCoreApplication::processEvents();
        return pFrame;
    }

    // Writes a changed database over the open one and refreshes.
    bool Reload(CChildFrame* pFrame, const CCardDbBuilder& db)
    {
        if (!db.Write(m_strPath))
            return false;
        const bool bOk = pFrame->GetDocument()->Refresh();
        QCoreApplication::processEvents();
        return bOk;
    }

    static QString Current(CChildFrame* pFrame) { return pFrame->GetContentsView()->GetSelectedId(); }

    static QStringList Children(CChildFrame* pFrame, const QString& strId)
    {
        const CContentsModel* pModel = pFrame->GetContentsView()->GetModel();
        const QModelIndex parent = pModel->FindItem(strId);
        QStringList ids;
        for (int i = 0; i < pModel->rowCount(parent); ++i)
            ids.append(pModel->index(i, 0, parent).data(CContentsModel::EntryIdRole).toString());
        return ids;
    }

    static qint64 IconKey(CChildFrame* pFrame, const QString& strId)
    {
        const QModelIndex index = pFrame->GetContentsView()->FindItem(strId);
        return index.data(Qt::DecorationRole).value<QIcon>().cacheKey();
    }

    bool Run(int nId) { return m_pFrame->Router()->Execute(nId); }
    bool Enabled(int nId)
    {
        CCmdUI state(nId);
        return m_pFrame->Router()->Query(nId, state) && state.m_bEnabled;
    }

private slots:
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { QVERIFY(CleanupWindow()); }

    void history_data()
    {
        // Steps: an id visits it, "<" goes back, ">" goes forward (a failed step is marked "!<", "!>").
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("current");
        QTest::newRow("empty") << QStringList() << QStringList() << -1;
        QTest::newRow("no back on the first place")
            << QStringList {u"A"_s, u"!<"_s, u"!>"_s} << QStringList {u"A"_s} << 0;
        QTest::newRow("same place twice") << QStringList {u"A"_s, u"A"_s} << QStringList {u"A"_s} << 0;
        QTest::newRow("walking forward along the path keeps it")
            << QStringList {u"A"_s, u"B"_s, u"C"_s, u"<"_s, u"<"_s, u"B"_s} << QStringList {u"A"_s, u"B"_s, u"C"_s}
            << 1;
        QTest::newRow("a new step drops the places ahead")
            << QStringList {u"A"_s, u"B"_s, u"C"_s, u"<"_s, u"<"_s, u"D"_s} << QStringList {u"A"_s, u"D"_s} << 1;
        QTest::newRow("an id may come back")
            << QStringList {u"A"_s, u"B"_s, u"A"_s} << QStringList {u"A"_s, u"B"_s, u"A"_s} << 2;
        QTest::newRow("back and forward")
            << QStringList {u"A"_s, u"B"_s, u"C"_s, u"<"_s, u"<"_s, u"!<"_s, u">"_s, u">"_s, u"!>"_s}
            << QStringList {u"A"_s, u"B"_s, u"C"_s} << 2;
        QTest::newRow("visiting the current place after going back")
            << QStringList {u"A"_s, u"B"_s, u"<"_s, u"A"_s} << QStringList {u"A"_s, u"B"_s} << 0;
    }

    void history()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, entries);
        QFETCH(int, current);
        CHistoryList history;
        QStringList expectedIds = entries;
        for (const QString& strStep : steps) {
            QString strId = u"unchanged"_s;
            if (strStep.endsWith(u'<') || strStep.endsWith(u'>')) {
                const bool bBack = strStep.endsWith(u'<');
                const bool bExpected = !strStep.startsWith(u'!');
                QCOMPARE(bBack ? history.CanGoBack() : history.CanGoForward(), bExpected);
                QCOMPARE(bBack ? history.GoBack(strId) : history.GoForward(strId), bExpected);
                if (bExpected)
                    QCOMPARE(strId, history.Entries().at(history.Current()));
                else
                    QCOMPARE(strId, u"unchanged"_s);
            } else {
                history.Visit(strStep);
            }
        }
        QCOMPARE(history.Entries(), entries);
        QCOMPARE(history.Current(), current);
        QCOMPARE(history.CanGoBack(), current > 0);
        QCOMPARE(history.CanGoForward(), current < entries.size() - 1);
    }

    void newWindowShowsTheRoot()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        auto* pFolderView = qobject_cast<CFolderView*>(pFrame->GetMainView());
        QVERIFY(pFolderView);
        QCOMPARE(pFolderView->GetEntryId(), u"R"_s);
        QCOMPARE(pFrame->GetPropertiesView()->GetEntryId(), u"R"_s);
        QCOMPARE(pFrame->GetAttachmentsView()->GetEntryId(), u"R"_s);
        QCOMPARE(pFrame->GetHistory().Entries(), QStringList {u"R"_s});
        QCOMPARE(pFrame->GetHistory().Current(), 0);
        // The tree holds everything from the start, children in position order; the root is open.
        QCOMPARE(Children(pFrame, u"R"_s), (QStringList {u"A"_s, u"F"_s, u"c"_s, u"u"_s, u"E"_s}));
        QCOMPARE(Children(pFrame, u"F"_s), (QStringList {u"f5"_s, u"f4"_s, u"f3"_s, u"f2"_s, u"f1"_s}));
        QTreeView* pTree = pFrame->GetContentsView()->GetTreeCtrl();
        QVERIFY(pTree->isExpanded(pFrame->GetContentsView()->FindItem(u"R"_s)));
        QVERIFY(!pTree->isExpanded(pFrame->GetContentsView()->FindItem(u"F"_s)));
        QCOMPARE(pFrame->GetContentsView()->FindItem(u"F"_s).data().toString(), u"Fünf"_s);
        // Nothing to go back or forward to; no way up from the root.
        QVERIFY(!Enabled(ID_GO_BACK));
        QVERIFY(!Enabled(ID_GO_FORWARD));
        QTRY_COMPARE(pFrame->GetActivePaneView(), pFrame->GetContentsView());
        QVERIFY(!Enabled(ID_GO_UP));
    }

    void selectionProtocol()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        // Folder to card replaces the view; card to card keeps it; card to folder brings a new folder list.
        QVERIFY(pFrame->GoToEntry(u"a1"_s));
        QPointer<QWidget> pCardView = pFrame->GetMainView();
        QVERIFY(qobject_cast<CCardView*>(pCardView));
        QVERIFY(pFrame->GoToEntry(u"c"_s));
        QCOMPARE(pFrame->GetMainView(), pCardView.data());
        QCOMPARE(pFrame->GetPropertiesView()->GetEntryId(), u"c"_s);
        QVERIFY(pFrame->GoToEntry(u"A"_s));
        QVERIFY(qobject_cast<CFolderView*>(pFrame->GetMainView()));
        QTRY_VERIFY(pCardView.isNull());
        QCOMPARE(qobject_cast<CFolderView*>(pFrame->GetMainView())->GetModel()->rowCount(), 2);
        // An entry of unknown type shows the empty view, and the entry panes still show it.
        QVERIFY(pFrame->GoToEntry(u"u"_s));
        QVERIFY(qobject_cast<CEmptyView*>(pFrame->GetMainView()));
        QCOMPARE(qobject_cast<CEmptyView*>(pFrame->GetMainView())->Text(), u"CEmptyView"_s);
        QCOMPARE(pFrame->GetPropertiesView()->GetEntryId(), u"u"_s);
        QCOMPARE(pFrame->GetAttachmentsView()->GetEntryId(), u"u"_s);
        QCOMPARE(pFrame->GetHistory().Entries(), (QStringList {u"R"_s, u"a1"_s, u"c"_s, u"A"_s, u"u"_s}));
        // The entry already selected: nothing happens, and that is a success.
        const int nUpdates = pFrame->GetHistory().Current();
        QVERIFY(pFrame->GoToEntry(u"u"_s));
        QCOMPARE(pFrame->GetHistory().Current(), nUpdates);
        // An id without an item changes nothing.
        QVERIFY(!pFrame->GoToEntry(u"nope"_s));
        QCOMPARE(Current(pFrame), u"u"_s);
        // Selecting a deep entry opens the folders above it.
        QVERIFY(pFrame->GoToEntry(u"f3"_s));
        QVERIFY(pFrame->GetContentsView()->GetTreeCtrl()->isExpanded(pFrame->GetContentsView()->FindItem(u"F"_s)));
    }

    void mainViewThatCannotBeCreated()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        QWidget* pMain = pFrame->GetMainView();
        // A class without a constructor the window can call: nothing changes.
        QVERIFY(!pFrame->SwitchMainView(QWidget::staticMetaObject));
        QCOMPARE(pFrame->GetMainView(), pMain);
        QVERIFY(pFrame->SwitchMainView(CFolderView::staticMetaObject));
        QCOMPARE(pFrame->GetMainView(), pMain);
        QCOMPARE(pFrame->GetHistory().Entries(), QStringList {u"R"_s});
    }

    void backForwardAndUp()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        QVERIFY(pFrame->GoToEntry(u"A"_s));
        QVERIFY(pFrame->GoToEntry(u"a2"_s));
        pFrame->GetMainView()->setFocus();
        QTRY_VERIFY(!pFrame->GetActivePaneView());
        QVERIFY(Enabled(ID_GO_BACK));
        QVERIFY(!Enabled(ID_GO_FORWARD));
        // Up belongs to the tree: only while its pane is the active one.
        QVERIFY(!Enabled(ID_GO_UP));

        QVERIFY(Run(ID_GO_BACK));
        QCOMPARE(Current(pFrame), u"A"_s);
        QVERIFY(qobject_cast<CFolderView*>(pFrame->GetMainView()));
        QVERIFY(Run(ID_GO_BACK));
        QCOMPARE(Current(pFrame), u"R"_s);
        QVERIFY(!Enabled(ID_GO_BACK));
        QVERIFY(Run(ID_GO_FORWARD));
        QCOMPARE(Current(pFrame), u"A"_s);
        QCOMPARE(pFrame->GetHistory().Entries(), (QStringList {u"R"_s, u"A"_s, u"a2"_s}));
        QCOMPARE(pFrame->GetHistory().Current(), 1);
        // The application's back key does the same.
        CFrameFixture::SendKey(pFrame->GetMainView(), Qt::Key_Back);
        QCOMPARE(Current(pFrame), u"R"_s);

        QVERIFY(pFrame->GoToEntry(u"f2"_s));
        pFrame->GetContentsView()->setFocus();
        QTRY_COMPARE(pFrame->GetActivePaneView(), pFrame->GetContentsView());
        QVERIFY(Enabled(ID_GO_UP));
        QVERIFY(Run(ID_GO_UP));
        QCOMPARE(Current(pFrame), u"F"_s);
        QVERIFY(Run(ID_GO_UP));
        QCOMPARE(Current(pFrame), u"R"_s);
        QVERIFY(!Enabled(ID_GO_UP));
        // Going up is a step like any other.
        QCOMPARE(pFrame->GetHistory().Entries(), (QStringList {u"R"_s, u"f2"_s, u"F"_s, u"R"_s}));
    }

    void barsFollowTheReader()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        QAction* pBack = m_pFrame->Router()->Action(ID_GO_BACK);
        QTRY_VERIFY(!pBack->isEnabled());
        // A click in the tree is a step: "Zurück" becomes available without any command having run.
        QTreeView* pTree = pFrame->GetContentsView()->GetTreeCtrl();
        const QRect rc = pTree->visualRect(pFrame->GetContentsView()->FindItem(u"c"_s));
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, rc.center());
        QCOMPARE(Current(pFrame), u"c"_s);
        QTRY_VERIFY(pBack->isEnabled());
    }

    void folderImagesFollowTheTree()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        CContentsView* pView = pFrame->GetContentsView();
        QTreeView* pTree = pView->GetTreeCtrl();
        // Closed with five children: several sheets; empty folder: open folder; card and overlay.
        QCOMPARE(IconKey(pFrame, u"F"_s), CEntryIcons::Icon(8, 9, false).cacheKey());
        QCOMPARE(IconKey(pFrame, u"E"_s), CEntryIcons::Icon(2, 2, false).cacheKey());
        QCOMPARE(IconKey(pFrame, u"A"_s), CEntryIcons::Icon(6, 7, false).cacheKey());
        QCOMPARE(IconKey(pFrame, u"a1"_s), CEntryIcons::Icon(10, 11, true).cacheKey());
        QCOMPARE(IconKey(pFrame, u"u"_s), CEntryIcons::Icon(0, 1, false).cacheKey());
        pTree->expand(pView->FindItem(u"F"_s));
        QCOMPARE(IconKey(pFrame, u"F"_s), CEntryIcons::Icon(2, 2, false).cacheKey());
        pTree->collapse(pView->FindItem(u"F"_s));
        QCOMPARE(IconKey(pFrame, u"F"_s), CEntryIcons::Icon(8, 9, false).cacheKey());
    }

    void expandAndCollapse()
    {
        CCardDbBuilder db = Tree();
        db.Folder(u"A2"_s, u"A"_s, u"Tiefer"_s, 3).Card(u"a21"_s, u"A2"_s, u"Ganz unten"_s);
        CChildFrame* pFrame = Open(db);
        QVERIFY(pFrame);
        CContentsView* pView = pFrame->GetContentsView();
        QTreeView* pTree = pView->GetTreeCtrl();
        pView->setFocus();
        QTRY_COMPARE(pFrame->GetActivePaneView(), pView);
        const QStringList folders = {u"R"_s, u"A"_s, u"A2"_s, u"F"_s};

        QVERIFY(Run(ID_EXPAND));
        for (const QString& strId : folders)
            QVERIFY2(pTree->isExpanded(pView->FindItem(strId)), qPrintable(strId));
        QCOMPARE(IconKey(pFrame, u"A2"_s), CEntryIcons::Icon(2, 2, false).cacheKey());

        // On the root: everything below closes, the root stays open.
        QVERIFY(Run(ID_COLLAPSE));
        QVERIFY(pTree->isExpanded(pView->FindItem(u"R"_s)));
        for (const QString& strId : folders.mid(1))
            QVERIFY2(!pTree->isExpanded(pView->FindItem(strId)), qPrintable(strId));
        QCOMPARE(IconKey(pFrame, u"A2"_s), CEntryIcons::Icon(4, 5, false).cacheKey());

        // On a folder: the folder closes with everything below it; its neighbours stay as they were.
        QVERIFY(pFrame->GoToEntry(u"a21"_s));
        QVERIFY(pTree->isExpanded(pView->FindItem(u"A2"_s)));
        pTree->expand(pView->FindItem(u"F"_s));
        QVERIFY(pFrame->GoToEntry(u"A"_s));
        QVERIFY(Run(ID_COLLAPSE));
        QVERIFY(!pTree->isExpanded(pView->FindItem(u"A"_s)));
        QVERIFY(!pTree->isExpanded(pView->FindItem(u"A2"_s)));
        QVERIFY(pTree->isExpanded(pView->FindItem(u"F"_s)));
        // Expanding a subtree leaves the rest alone.
        QVERIFY(Run(ID_EXPAND));
        QVERIFY(pTree->isExpanded(pView->FindItem(u"A2"_s)));
    }

    void mergeAfterReload()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        CContentsView* pView = pFrame->GetContentsView();
        QAbstractItemModelTester tester(pView->GetModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(pFrame->GoToEntry(u"c"_s));
        pView->GetTreeCtrl()->expand(pView->FindItem(u"A"_s));

        // a2 (last of two) and f1 (last of five) go; all of E... E has none; F moves its cards about;
        // c gains its first attachment; a new card joins A at the front; a1 loses its attachment.
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"A"_s, u"R"_s, u"Arbeit"_s, 1)
            .Card(u"a1"_s, u"A"_s, u"Eins"_s, 1)
            .Card(u"a0"_s, u"A"_s, u"Null"_s, 0)
            .Folder(u"F"_s, u"R"_s, u"Fünf"_s, 2)
            .Card(u"c"_s, u"R"_s, u"Karte"_s, 3)
            .Entry({u"u"_s, u"R"_s, 4, u"Unbekannt"_s, u"X"_s, {}, {}})
            .Folder(u"E"_s, u"R"_s, u"Leer"_s, 5);
        for (int i = 2; i <= 5; ++i)
            db.Card(u"f%1"_s.arg(i), u"F"_s, u"Karte %1"_s.arg(i), i);
        db.Attachment({u"t2"_s, u"c"_s, 1, u"http://example.org"_s, {}, {}});
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        QVERIFY(Reload(pFrame, db));

        QCOMPARE(Children(pFrame, u"A"_s), (QStringList {u"a0"_s, u"a1"_s}));
        QCOMPARE(Children(pFrame, u"F"_s), (QStringList {u"f2"_s, u"f3"_s, u"f4"_s, u"f5"_s}));
        QVERIFY(!pView->FindItem(u"a2"_s).isValid());
        QVERIFY(!pView->FindItem(u"f1"_s).isValid());
        QCOMPARE(IconKey(pFrame, u"c"_s), CEntryIcons::Icon(10, 11, true).cacheKey());
        QCOMPARE(IconKey(pFrame, u"a1"_s), CEntryIcons::Icon(10, 11, false).cacheKey());
        QVERIFY(pView->GetTreeCtrl()->isExpanded(pView->FindItem(u"A"_s)));
        // The removed a2 was the last child of A, and f1 the last of F (before the re-sort): each time
        // the child before it took the selection, wherever it had been, A's subtree first.
        QCOMPARE(Current(pFrame), u"f2"_s);
        QCOMPARE(pFrame->GetHistory().Entries(), (QStringList {u"R"_s, u"c"_s, u"a1"_s, u"f2"_s}));
        QCOMPARE(pFrame->GetPropertiesView()->GetEntryId(), u"f2"_s);
    }

    void mergeEmptiesAFolder()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame);
        CContentsView* pView = pFrame->GetContentsView();
        QAbstractItemModelTester tester(pView->GetModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        pView->GetTreeCtrl()->expand(pView->FindItem(u"F"_s));
        QVERIFY(pFrame->GoToEntry(u"f3"_s));
        // F loses all its cards; a new folder holding a card appears under the root.
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"A"_s, u"R"_s, u"Arbeit"_s, 1)
            .Card(u"a1"_s, u"A"_s, u"Eins"_s, 1)
            .Card(u"a2"_s, u"A"_s, u"Zwei"_s, 2)
            .Folder(u"F"_s, u"R"_s, u"Fünf"_s, 2)
            .Card(u"c"_s, u"R"_s, u"Karte"_s, 3)
            .Entry({u"u"_s, u"R"_s, 4, u"Unbekannt"_s, u"X"_s, {}, {}})
            .Folder(u"E"_s, u"R"_s, u"Leer"_s, 5)
            .Folder(u"N"_s, u"R"_s, u"Neu"_s, 0)
            .Card(u"n1"_s, u"N"_s, u"Neue Karte"_s, 0);
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        QVERIFY(Reload(pFrame, db));
        QVERIFY(Children(pFrame, u"F"_s).isEmpty());
        QVERIFY(!pView->GetTreeCtrl()->isExpanded(pView->FindItem(u"F"_s)));
        QCOMPARE(IconKey(pFrame, u"F"_s), CEntryIcons::Icon(2, 2, false).cacheKey());
        QCOMPARE(Children(pFrame, u"R"_s), (QStringList {u"N"_s, u"A"_s, u"F"_s, u"c"_s, u"u"_s, u"E"_s}));
        QCOMPARE(Children(pFrame, u"N"_s), QStringList {u"n1"_s});
        // The selection left with the cards and landed on an entry that is still there.
        QVERIFY(pView->FindItem(Current(pFrame)).isValid());
        QCOMPARE(pFrame->GetHistory().Entries().last(), Current(pFrame));

        // A reload of the same file changes nothing at all.
        const QString strCurrent = Current(pFrame);
        const QStringList history = pFrame->GetHistory().Entries();
        QVERIFY(Reload(pFrame, db));
        QCOMPARE(Current(pFrame), strCurrent);
        QCOMPARE(pFrame->GetHistory().Entries(), history);
    }

    void databaseWithoutRoot()
    {
        CCardDbBuilder db;
        db.Folder(u"A"_s, u"X"_s, u"Verwaist"_s).Card(u"k"_s, u"A"_s, u"Karte"_s);
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        CChildFrame* pFrame = Open(db);
        QVERIFY(pFrame);
        QCOMPARE(pFrame->GetContentsView()->GetModel()->rowCount(), 0);
        auto* pEmpty = qobject_cast<CEmptyView*>(pFrame->GetMainView());
        QVERIFY(pEmpty);
        // The window says why it stays empty.
        QCOMPARE(pEmpty->Text(),
                 u"Diese Datenbank hat keinen Stammordner. Ihre Einträge können nicht angezeigt werden."_s);
        QVERIFY(pFrame->GetHistory().Entries().isEmpty());
        QVERIFY(!pFrame->GoToEntry(u"k"_s));
        pFrame->GetContentsView()->setFocus();
        QTRY_COMPARE(pFrame->GetActivePaneView(), pFrame->GetContentsView());
        QVERIFY(!Enabled(ID_GO_UP));
        QVERIFY(Run(ID_EXPAND));
        QVERIFY(Run(ID_COLLAPSE));
    }

    void closedBeforeTheRootIsSelected()
    {
        // The window asks for its root when it is set up; the database may be gone when the request
        // comes, and nothing of it may be read then.
        CChildFrame* pFrame = OpenWindow(m_fixture.Database(u"closed.zdb"_s, Tree()));
        QVERIFY(pFrame);
        QPointer<CContentsView> pView = pFrame->GetContentsView();
        m_documents.back()->OnCloseDocument();
        QTest::qWait(20);
        if (pView) {
            QVERIFY(!pView->GetModel()->Database());
            QVERIFY(pView->GetSelectedId().isEmpty());
            QVERIFY(!pView->GetModel()->index(0, 0).data().isValid());
        }
    }

    void selectionBeforeTheWindowIsKnown()
    {
        // A tree that reports a selection before its window told it where it lives says so.
        CReaderDoc document;
        QVERIFY(document.OnOpenDocument(m_fixture.Database(u"alone.zdb"_s, Tree())));
        CContentsView view(&document, nullptr);
        view.OnInitialUpdate();
        QCoreApplication::processEvents();
        QCOMPARE(m_pSinks->messages.size(), 1);
        QCOMPARE(m_pSinks->messages.first().strText, u"err"_s);
        m_pSinks->messages.clear();
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
