// The folder list: presentations and their setting, columns and cells as wide as their texts, sorting
// by columns (the header cycle and its arrows, every key with its ties), opening a row, the merge after
// a reload.

#include "app/core/CSettings.h"
#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/CFolderModel.h"
#include "frames/CFolderView.h"
#include "frames/CMainFrame.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CEntryIcons.h"
#include "resources/CommandIds.h"
#include "tests/frames/CWindowTestBase.h"
#include "tests/support/CRecordingSinks.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QTest>
#include <QTimeZone>
#include <QToolTip>
#include <QTreeView>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

// Builds a UTC time on day nDay of one fixed month at the full hour nHour. The fixtures use only
// the day to order change times, so Utc(1) < Utc(2) < Utc(3).
QDateTime Utc(int nDay, int nHour = 12)
{
    return QDateTime(QDate(2024, 3, nDay), QTime(nHour, 0), QTimeZone::utc());
}

// Children chosen so that every key has ties: titles equal but for case, equal changers, equal
// types, two entries without a change time.
CCardDbBuilder Folder()
{
    // Each entry reads id, parent, position, title, type, change time, changer. By position the
    // rows run k2(1), k3(2), u1(3), f1(4), k1(5), which is the order the list shows before any
    // sort.
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s);
    db.Entry({u"k1"_s, u"R"_s, 5, u"beta"_s, u"C"_s, Utc(3), u"Zoe"_s});
    db.Entry({u"k2"_s, u"R"_s, 1, u"Alpha"_s, u"C"_s, {}, u"anna"_s});
    db.Entry({u"f1"_s, u"R"_s, 4, u"Beta"_s, u"F"_s, Utc(1), u"Anna"_s});
    db.Entry({u"k3"_s, u"R"_s, 2, u"gamma"_s, u"C"_s, Utc(2), u"Bert"_s});
    db.Entry({u"u1"_s, u"R"_s, 3, u"delta"_s, u"Q"_s, {}, u"bert"_s});
    // The second field names the owner, so only k3 carries an attachment and so only its row shows
    // the clip.
    db.Attachment({u"t"_s, u"k3"_s, 1, u"http://example.org"_s, {}, {}});
    db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
    return db;
}

// A short title first, longer ones after it, a long changer, and a change time in every row; twenty
// notes after them, so that a list fills more than one column.
CCardDbBuilder LongTitles()
{
    // The five named entries plus twenty notes give 25 rows. The notes take positions 6 to 25, so
    // they follow the named ones in position order.
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s);
    db.Entry({u"e1"_s, u"R"_s, 1, u"A"_s, u"C"_s, Utc(15), u"Zoe"_s});
    db.Entry({u"e2"_s, u"R"_s, 2, u"Besprechung mit dem Außendienst"_s, u"C"_s, Utc(16), u"Anna"_s});
    db.Entry({u"e3"_s, u"R"_s, 3, u"Protokolle der Projektgruppe Süd 2008"_s, u"F"_s, Utc(17),
              u"Bernhard Müller-Lüdenscheidt"_s});
    db.Entry({u"e4"_s, u"R"_s, 4, u"Kurz"_s, u"C"_s, Utc(18), u"Bert"_s});
    db.Entry({u"e5"_s, u"R"_s, 5, u"Angebote und Rechnungen des Jahres 2007"_s, u"C"_s, Utc(19), u"Zoe"_s});
    for (int i = 1; i <= 20; ++i)
        db.Entry({u"n%1"_s.arg(i), u"R"_s, 5 + i, u"Notiz %1"_s.arg(i), u"C"_s, Utc(20), u"Zoe"_s});
    db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
    return db;
}

// The text of the tip the list shows over an item: the label's full text where the label is cut.
QString TipAt(QAbstractItemView* pList, const QModelIndex& index)
{
    // Hiding first keeps a tip still shown from an earlier call from being read as this item's.
    QToolTip::hideText();
    const QPoint pt = pList->visualRect(index).center();
    // This is the same help event the viewport gets when the mouse rests, sent at the item's
    // centre, so the view's own tooltip handling decides whether a tip appears.
    QHelpEvent event(QEvent::ToolTip, pt, pList->viewport()->mapToGlobal(pt));
    QApplication::sendEvent(pList->viewport(), &event);
    // An empty result means no tip was shown, which the tests read as the label being shown whole.
    const QString strTip = QToolTip::isVisible() ? QToolTip::text() : QString();
    // The tip is hidden again so the next call, or the next test, starts without one.
    QToolTip::hideText();
    return strTip;
}

} // namespace

class TestFolderView : public CWindowTestBase
{
    Q_OBJECT

private:
    // This counts the databases opened in one test so each Open writes a new file: folder1.zdb,
    // then folder2.zdb.
    int m_nDatabases = 0;
    // Holds the path of the last file opened, which mergeAfterReload overwrites before it reloads.
    QString m_strPath;

    CChildFrame* Open(const CCardDbBuilder& db = Folder())
    {
        m_strPath = m_fixture.Database(u"folder%1.zdb"_s.arg(++m_nDatabases), db);
        CChildFrame* pFrame = OpenWindow(m_strPath);
        // Lets the work queued while the window opens run before the test inspects the view.
        QCoreApplication::processEvents();
        return pFrame;
    }

    // Returns null when the main view is not a folder view; doubleClickOpensTheFocusedRow relies
    // on this after it opens a card.
    static CFolderView* View(CChildFrame* pFrame) { return qobject_cast<CFolderView*>(pFrame->GetMainView()); }

    // Collects the ids in the model's row order, which is the display order after any sort.
    static QStringList Rows(const CFolderView* pView)
    {
        QStringList ids;
        for (int i = 0; i < pView->GetModel()->rowCount(); ++i)
            ids.append(pView->GetModel()->IdAt(i));
        return ids;
    }

    // Returns -1 when no sort order has been stored yet.
    static int StoredSortOrder() { return CSettings().GetInt(u"FolderView"_s, u"SortOrder"_s, -1); }

private slots:
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { QVERIFY(CleanupWindow()); }

    void defaultsAndColumns()
    {
        CChildFrame* pFrame = Open();
        CFolderView* pView = View(pFrame);
        QVERIFY(pView);
        // The tester checks the model's consistency for as long as it lives, here through the
        // whole test.
        QAbstractItemModelTester tester(pView->GetModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(pView->GetPresentation(), CFolderView::Details);
        QCOMPARE(pView->GetListCtrl(), pView->GetDetailsCtrl());
        // Key 1 is position order, and it shows no arrow in the header.
        QCOMPARE(pView->GetSortKey(), 1);
        QVERIFY(!pView->GetDetailsCtrl()->header()->isSortIndicatorShown());
        // Position order.
        QCOMPARE(Rows(pView), (QStringList {u"k2"_s, u"k3"_s, u"u1"_s, u"f1"_s, u"k1"_s}));
        const QStringList headers = {u"Titel"_s, u"Geändert am"_s, u"Geändert von"_s, u"Typ"_s};
        // The default widths; the change time's column grows where its texts need more and the list
        // has the room (detailsColumnsFitTheirTexts).
        const QList<int> widths = {220, 128, 128, 96};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pView->GetModel()->headerData(i, Qt::Horizontal).toString(), headers[i]);
            // Only the change time column is allowed to exceed its default; every other column
            // must match its default exactly.
            if (i == 1)
                QVERIFY(pView->GetDetailsCtrl()->columnWidth(i) >= widths[i]);
            else
                QCOMPARE(pView->GetDetailsCtrl()->columnWidth(i), widths[i]);
        }
        const CFolderModel* pModel = pView->GetModel();
        // An empty tip means row 1's change time fits whole in the default width.
        QCOMPARE(TipAt(pView->GetDetailsCtrl(), pModel->index(1, 1)), QString());
        QCOMPARE(pModel->index(0, 0).data().toString(), u"Alpha"_s);
        // Row 0 is k2, which has no change time, so its cell is empty.
        QCOMPARE(pModel->index(0, 1).data().toString(), QString());
        QCOMPARE(pModel->index(1, 1).data().toString(), u"02.03.2024 13:00:00"_s);
        QCOMPARE(pModel->index(1, 2).data().toString(), u"Bert"_s);
        QCOMPARE(pModel->index(2, 3).data().toString(), u"(unbekannt)"_s);
        QCOMPARE(pModel->index(3, 3).data().toString(), u"Ordner"_s);
        QCOMPARE(pModel->index(4, 3).data().toString(), u"Karte"_s);
        // Pictures: the card with an attachment carries the paper clip, in both sizes.
        QCOMPARE(pModel->index(1, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 CEntryIcons::Icon(10, -1, true).cacheKey());
        // Row 3 is f1, the folder.
        QCOMPARE(pModel->index(3, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 CEntryIcons::Icon(2, -1, false).cacheKey());
        const QIcon clipped = CEntryIcons::Icon(10, -1, true);
        const QIcon plain = CEntryIcons::Icon(10, -1, false);
        // At both sizes the clipped picture must differ from the plain one, so the clip is really
        // drawn.
        for (const int nSize : {16, 32}) {
            const QSize size(nSize, nSize);
            QCOMPARE(clipped.pixmap(size, 1.0).size(), size);
            QVERIFY(clipped.pixmap(size, 1.0).toImage() != plain.pixmap(size, 1.0).toImage());
        }
    }

    void labelTips()
    {
        CFolderView* pView = View(Open());
        QTreeView* pList = pView->GetDetailsCtrl();
        // Unlike TipAt, this lambda leaves the tip open; the last line of the test hides it.
        auto tipAt = [pList](const QModelIndex& index) {
            QToolTip::hideText();
            const QPoint pt = pList->visualRect(index).center();
            QHelpEvent event(QEvent::ToolTip, pt, pList->viewport()->mapToGlobal(pt));
            QApplication::sendEvent(pList->viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QModelIndex title = pView->GetModel()->index(0, 0);
        QCOMPARE(tipAt(title), QString());
        // At 40 pixels "Alpha" is cut, so the tip gives the full title.
        pList->setColumnWidth(0, 40);
        QCOMPARE(tipAt(title), u"Alpha"_s);
        QToolTip::hideText();
    }

    void headerCycle()
    {
        CChildFrame* pFrame = Open();
        CFolderView* pView = View(pFrame);
        QHeaderView* pHeader = pView->GetDetailsCtrl()->header();
        struct CStep
        {
            int nKey;
            bool bArrow;
            Qt::SortOrder order;
            QStringList rows;
        };
        // Titles ignore case; ties go by position ascending in both directions.
        const QList<CStep> steps = {
            {2, true, Qt::AscendingOrder, {u"k2"_s, u"f1"_s, u"k1"_s, u"u1"_s, u"k3"_s}},
            {3, true, Qt::DescendingOrder, {u"k3"_s, u"u1"_s, u"f1"_s, u"k1"_s, u"k2"_s}},
            {1, false, Qt::AscendingOrder, {u"k2"_s, u"k3"_s, u"u1"_s, u"f1"_s, u"k1"_s}},
        };
        for (const CStep& step : steps) {
            // Clicks 10 pixels into section 0, the title header, at half the header's height.
            QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {},
                              QPoint(pHeader->sectionViewportPosition(0) + 10, pHeader->height() / 2));
            QCOMPARE(pView->GetSortKey(), step.nKey);
            // Each click stores the key at once, not only when the window closes.
            QCOMPARE(StoredSortOrder(), step.nKey);
            QCOMPARE(pHeader->isSortIndicatorShown(), step.bArrow);
            if (step.bArrow) {
                QCOMPARE(pHeader->sortIndicatorSection(), 0);
                QCOMPARE(pHeader->sortIndicatorOrder(), step.order);
            }
            QCOMPARE(Rows(pView), step.rows);
        }
        // Another column starts ascending again.
        pView->OnColumnClick(3);
        QCOMPARE(pView->GetSortKey(), 4);
        QCOMPARE(pHeader->sortIndicatorSection(), 3);
        // The next folder list of any window starts with the stored key.
        QVERIFY(pFrame->GoToEntry(u"k1"_s));
        QVERIFY(pFrame->GoToEntry(u"R"_s));
        // Waits until the new view is in place.
        QTRY_COMPARE(View(pFrame)->GetSortKey(), 4);
        QCOMPARE(View(pFrame)->GetDetailsCtrl()->header()->sortIndicatorSection(), 3);
    }

    void detailsColumnsFitTheirTexts_data()
    {
        QTest::addColumn<int>("nFrameWidth");
        QTest::addColumn<bool>("bRoom");
        // 1400 leaves the list room beyond the default widths; 700 does not.
        QTest::newRow("room to spare") << 1400 << true;
        QTest::newRow("no room") << 700 << false;
    }

    void detailsColumnsFitTheirTexts()
    {
        QFETCH(int, nFrameWidth);
        QFETCH(bool, bRoom);
        // The frame is sized before Open, so the list lays out at this width from the start.
        m_pFrame->resize(nFrameWidth, 700);
        CChildFrame* pFrame = Open(LongTitles());
        CFolderView* pView = View(pFrame);
        QTreeView* pList = pView->GetDetailsCtrl();
        const CFolderModel* pModel = pView->GetModel();
        // Row 0 is e1, so this is the widest-looking change time text every row shares.
        QCOMPARE(pModel->index(0, 1).data().toString(), u"15.03.2024 13:00:00"_s);
        const QList<int> defaults = {220, 128, 128, 96};
        int nTotal = 0;
        for (int nColumn = 0; nColumn < 4; ++nColumn) {
            // No column may end up narrower than its default.
            QVERIFY(pList->columnWidth(nColumn) >= defaults[nColumn]);
            nTotal += pList->columnWidth(nColumn);
        }
        // The columns never reach beyond the list.
        QVERIFY(nTotal <= std::max(pList->viewport()->width(), 572));
        if (!bRoom) {
            // Without room the columns keep their widths.
            for (int nColumn = 0; nColumn < 4; ++nColumn)
                QCOMPARE(pList->columnWidth(nColumn), defaults[nColumn]);
            return;
        }
        QVERIFY(pList->viewport()->width() > 900);
        // When every cell of the 25 rows and 4 columns gives no tip, every text fits its column.
        auto checkWhole = [pList, pModel] {
            for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
                for (int nColumn = 0; nColumn < 4; ++nColumn) {
                    const QModelIndex index = pModel->index(nRow, nColumn);
                    QVERIFY2(TipAt(pList, index).isEmpty(), qPrintable(index.data().toString()));
                }
            }
        };
        checkWhole();
        // A failing QVERIFY2 inside the lambda returns only from the lambda, so the failure has to
        // be checked here to stop the test.
        if (QTest::currentTestFailed())
            return;
        // Another folder in the same list, and back: the columns follow.
        QVERIFY(pFrame->GoToEntry(u"e3"_s));
        QTRY_COMPARE(pModel->rowCount(), 0);
        QCOMPARE(View(pFrame), pView);
        QCOMPARE(pList->columnWidth(1), defaults[1]);
        QVERIFY(pFrame->GoToEntry(u"R"_s));
        // Back in R, the 25 rows return and the columns widen to fit them again.
        QTRY_COMPARE(pModel->rowCount(), 25);
        checkWhole();
        if (QTest::currentTestFailed())
            return;
        // A column the reader narrows stays as they left it.
        pList->setColumnWidth(1, 60);
        // A wider frame gives room to widen the column again, but it must stay at 60.
        m_pFrame->resize(nFrameWidth + 100, 700);
        QTRY_VERIFY(pList->viewport()->width() > 1000);
        QCOMPARE(pList->columnWidth(1), 60);
        // At 60 pixels the date is cut, so the tip gives the full text.
        QCOMPARE(TipAt(pList, pModel->index(0, 1)), u"15.03.2024 13:00:00"_s);
    }

    void iconLabelsFitTheirCells_data()
    {
        QTest::addColumn<int>("nPresentation");
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<bool>("bRoom");
        // At height 420 the 25 rows cannot stand in one column, so a top-to-bottom list wraps into
        // several. At width 560 the longest titles cannot fit.
        QTest::newRow("list") << int(CFolderView::List) << QSize(1000, 700) << true;
        QTest::newRow("list in columns") << int(CFolderView::List) << QSize(1000, 420) << true;
        QTest::newRow("small icons") << int(CFolderView::SmallIcons) << QSize(1000, 700) << true;
        QTest::newRow("list, narrow") << int(CFolderView::List) << QSize(560, 700) << false;
        QTest::newRow("small icons, narrow") << int(CFolderView::SmallIcons) << QSize(560, 700) << false;
    }

    void iconLabelsFitTheirCells()
    {
        QFETCH(int, nPresentation);
        QFETCH(QSize, frameSize);
        QFETCH(bool, bRoom);
        // The style is stored before Open, so the view starts in it.
        CSettings().SetFolderViewStyle(nPresentation);
        m_pFrame->resize(frameSize);
        CFolderView* pView = View(Open(LongTitles()));
        QListView* pList = pView->GetIconsCtrl();
        QCOMPARE(pView->GetListCtrl(), pList);
        const CFolderModel* pModel = pView->GetModel();
        QCOMPARE(pModel->rowCount(), 25);
        QCOMPARE(pModel->index(0, 0).data().toString(), u"A"_s);
        const QRect rcViewport = pList->viewport()->rect();
        for (int i = 0; i < pModel->rowCount(); ++i) {
            const QRect rc = pList->visualRect(pModel->index(i, 0));
            // No label runs into another item, and none reaches beyond the list.
            for (int j = i + 1; j < pModel->rowCount(); ++j)
                QVERIFY2(!rc.intersects(pList->visualRect(pModel->index(j, 0))), qPrintable(u"%1 %2"_s.arg(i).arg(j)));
            QVERIFY(rc.width() <= rcViewport.width());
            // With room to spare, every label is shown whole.
            if (bRoom)
                QVERIFY2(TipAt(pList, pModel->index(i, 0)).isEmpty(),
                         qPrintable(pModel->index(i, 0).data().toString()));
        }
    }

    void sortArrowPointsTheWayOfTheOrder_data()
    {
        QTest::addColumn<int>("nClicks");
        QTest::addColumn<bool>("bUp");
        QTest::newRow("ascending") << 1 << true;
        QTest::newRow("descending") << 2 << false;
    }

    void sortArrowPointsTheWayOfTheOrder()
    {
        QFETCH(int, nClicks);
        QFETCH(bool, bUp);
        CFolderView* pView = View(Open());
        QHeaderView* pHeader = pView->GetDetailsCtrl()->header();
        // One call on column 1 sorts ascending; two calls sort descending.
        for (int i = 0; i < nClicks; ++i)
            pView->OnColumnClick(1);
        // Section 1's rectangle, in header viewport coordinates.
        const QRect rcSection(pHeader->sectionViewportPosition(1), 0, pHeader->sectionSize(1), pHeader->height());
        const QImage withArrow = pHeader->grab(rcSection).toImage();
        // Grabs the same section without the indicator, then turns the indicator back on.
        pHeader->setSortIndicatorShown(false);
        const QImage without = pHeader->grab(rcSection).toImage();
        pHeader->setSortIndicatorShown(true);
        QCOMPARE(withArrow.size(), without.size());
        // The arrow is what differs; its rows widen downwards for ▲ and upwards for ▼.
        QList<int> rowWidths;
        // Counts the differing pixels in each row. Rows with no difference are skipped, so
        // rowWidths holds only the arrow's rows, from top to bottom.
        for (int y = 0; y < withArrow.height(); ++y) {
            int nWidth = 0;
            for (int x = 0; x < withArrow.width(); ++x)
                nWidth += withArrow.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
            if (nWidth > 0)
                rowWidths.append(nWidth);
        }
        // At least three rows are needed for the first-to-last comparison to reflect a shape.
        QVERIFY(rowWidths.size() >= 3);
        if (bUp)
            QVERIFY2(rowWidths.first() < rowWidths.last(), "the arrow points down");
        else
            QVERIFY2(rowWidths.first() > rowWidths.last(), "the arrow points up");
    }

    void sortKeys_data()
    {
        QTest::addColumn<int>("nColumn");
        QTest::addColumn<int>("nClicks");
        QTest::addColumn<QStringList>("rows");
        // Change time: the two without a time come first ascending (by position among themselves) and
        // last descending.
        QTest::newRow("changed ascending") << 1 << 1 << QStringList {u"k2"_s, u"u1"_s, u"f1"_s, u"k3"_s, u"k1"_s};
        // Descending gives k1 (day 3), k3, f1, then k2 and u1, which stay in ascending position
        // order.
        QTest::newRow("changed descending") << 1 << 2 << QStringList {u"k1"_s, u"k3"_s, u"f1"_s, u"k2"_s, u"u1"_s};
        // Changer ignores case; equal names keep position order.
        QTest::newRow("changer ascending") << 2 << 1 << QStringList {u"k2"_s, u"f1"_s, u"k3"_s, u"u1"_s, u"k1"_s};
        // anna/Anna tie as k2 (position 1) before f1 (position 4), and Bert/bert as k3 (position
        // 2) before u1 (position 3). Descending puts Zoe first but keeps each tie in ascending
        // position order.
        QTest::newRow("changer descending") << 2 << 2 << QStringList {u"k1"_s, u"k3"_s, u"u1"_s, u"k2"_s, u"f1"_s};
        // Type name; equal types by title in the same direction.
        QTest::newRow("type ascending") << 3 << 1 << QStringList {u"u1"_s, u"k2"_s, u"k1"_s, u"k3"_s, u"f1"_s};
        // Per defaultsAndColumns, types Q, C and F read "(unbekannt)", "Karte" and "Ordner".
        // Ascending puts u1 first, then the Karte rows by title (Alpha k2, beta k1, gamma k3),
        // then f1. Descending reverses both the groups and the titles.
        QTest::newRow("type descending") << 3 << 2 << QStringList {u"f1"_s, u"k3"_s, u"k1"_s, u"k2"_s, u"u1"_s};
    }

    void sortKeys()
    {
        QFETCH(int, nColumn);
        QFETCH(int, nClicks);
        QFETCH(QStringList, rows);
        CFolderView* pView = View(Open());
        QVERIFY(pView);
        for (int i = 0; i < nClicks; ++i)
            pView->OnColumnClick(nColumn);
        QCOMPARE(Rows(pView), rows);
    }

    void presentations()
    {
        // Stored before Open, so the view starts as a list.
        CSettings().SetFolderViewStyle(CFolderView::List);
        CChildFrame* pFrame = Open();
        CFolderView* pView = View(pFrame);
        QCOMPARE(pView->GetPresentation(), CFolderView::List);
        QCOMPARE(pView->GetListCtrl(), pView->GetIconsCtrl());
        // The list presentation flows top to bottom in the icons control.
        QCOMPARE(pView->GetIconsCtrl()->flow(), QListView::TopToBottom);
        // The window's menus reach the list while the reader works in it.
        pView->setFocus();
        // With no pane view active, the window's router reaches the main view.
        QTRY_VERIFY(!pFrame->GetActivePaneView());
        struct CCase
        {
            int nCommand;
            int nCode;
            QListView::ViewMode mode;
        };
        const QList<CCase> cases = {
            {ID_VIEW_LARGEICON, CFolderView::LargeIcons, QListView::IconMode},
            {ID_VIEW_SMALLICON, CFolderView::SmallIcons, QListView::ListMode},
            {ID_VIEW_DETAILS, CFolderView::Details, QListView::ListMode},
        };
        for (const CCase& c : cases) {
            QVERIFY(m_pFrame->Router()->Execute(c.nCommand));
            QCOMPARE(pView->GetPresentation(), c.nCode);
            QCOMPARE(CSettings().GetFolderViewStyle(), c.nCode);
            // For each step, exactly the command of the current presentation reports itself
            // checked.
            for (const CCase& other : cases) {
                CCmdUI state(other.nCommand);
                QVERIFY(m_pFrame->Router()->Query(other.nCommand, state));
                QCOMPARE(state.m_bChecked, other.nCode == c.nCode);
            }
            // Details uses the tree control, so the icon control's mode is checked only for the
            // other presentations.
            if (c.nCode != CFolderView::Details)
                QCOMPARE(pView->GetIconsCtrl()->viewMode(), c.mode);
        }
        QCOMPARE(pView->GetListCtrl(), pView->GetDetailsCtrl());
        // Choosing the presentation already there writes nothing.
        CSettings().Remove(u"FolderView"_s, u"Style"_s);
        QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_DETAILS));
        QVERIFY(!CSettings().Contains(u"FolderView"_s, u"Style"_s));
    }

    void doubleClickOpensTheFocusedRow()
    {
        CChildFrame* pFrame = Open();
        CFolderView* pView = View(pFrame);
        QTreeView* pList = pView->GetDetailsCtrl();
        // Row 3 is f1, the folder.
        pList->setCurrentIndex(pView->GetModel()->index(3, 0));
        // On empty space: the focused row still opens.
        QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, QPoint(10, pList->viewport()->height() - 5));
        pView->OnDblClick();
        QCOMPARE(pFrame->GetContentsView()->GetSelectedId(), u"f1"_s);
        // Waits for the folder view built for f1.
        QTRY_VERIFY(View(pFrame) && View(pFrame)->GetEntryId() == u"f1"_s);
        // A row opened by a real double-click.
        QVERIFY(pFrame->GoToEntry(u"R"_s));
        CFolderView* pRoot = View(pFrame);
        // Back in R, all five children are shown again.
        QTRY_COMPARE(pRoot->GetModel()->rowCount(), 5);
        QTreeView* pRootList = pRoot->GetDetailsCtrl();
        const QRect rc = pRootList->visualRect(pRoot->GetModel()->index(0, 0));
        // A single click first makes row 0 (k2) current, then the double-click opens it.
        QTest::mouseClick(pRootList->viewport(), Qt::LeftButton, {}, rc.center());
        QTest::mouseDClick(pRootList->viewport(), Qt::LeftButton, {}, rc.center());
        QCOMPARE(pFrame->GetContentsView()->GetSelectedId(), u"k2"_s);
        // k2 is a card, so the main view is no longer a folder view.
        QVERIFY(!View(pFrame));
    }

    void mergeAfterReload()
    {
        CChildFrame* pFrame = Open();
        CFolderView* pView = View(pFrame);
        // The tester watches every change signal the merge sends.
        QAbstractItemModelTester tester(pView->GetModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Sorts by title ascending before the reload.
        pView->OnColumnClick(0);
        // u1 goes, n1 arrives (its title sorts it to the front), k2 gains an attachment, k3 loses its own.
        // (The last child stays: its removal would move the current entry away from this folder.)
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s);
        db.Entry({u"k1"_s, u"R"_s, 5, u"beta"_s, u"C"_s, Utc(3), u"Zoe"_s});
        db.Entry({u"k2"_s, u"R"_s, 1, u"Alpha"_s, u"C"_s, {}, u"anna"_s});
        db.Entry({u"f1"_s, u"R"_s, 4, u"Beta"_s, u"F"_s, Utc(1), u"Anna"_s});
        db.Entry({u"k3"_s, u"R"_s, 2, u"gamma"_s, u"C"_s, Utc(2), u"Bert"_s});
        db.Entry({u"n1"_s, u"R"_s, 9, u"Aaron"_s, u"C"_s, {}, {}});
        db.Attachment({u"t"_s, u"k2"_s, 1, u"http://example.org"_s, {}, {}});
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        // Rewrites the same file, and Refresh reloads it into the open document.
        QVERIFY(db.Write(m_strPath));
        QVERIFY(pFrame->GetDocument()->Refresh());
        // The same view object stays, so the rows were merged rather than rebuilt.
        QCOMPARE(View(pFrame), pView);

        QCOMPARE(pFrame->GetContentsView()->GetSelectedId(), u"R"_s);
        // Trace: Aaron n1, Alpha k2, Beta f1 (position 4), beta k1 (position 5), gamma k3.
        QCOMPARE(Rows(pView), (QStringList {u"n1"_s, u"k2"_s, u"f1"_s, u"k1"_s, u"k3"_s}));
        const CFolderModel* pModel = pView->GetModel();
        // The clip has moved to k2 in row 1, and k3 in row 4 is now plain.
        QCOMPARE(pModel->index(1, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 CEntryIcons::Icon(10, -1, true).cacheKey());
        QCOMPARE(pModel->index(4, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 CEntryIcons::Icon(10, -1, false).cacheKey());
    }
};

QTEST_MAIN(TestFolderView)
#include "tst_folderview.moc"
