// The pane "Eigenschaften": the grid after the initial update and ShowEntry, what a refresh renews and
// what it leaves, read-only values, copying, the keyboard, tooltips, the column line, and the look of
// the designs, also when the database window applies one.

#include "app/core/CSettings.h"
#include "database/CReaderDoc.h"
#include "frames/CChildFrame.h"
#include "frames/base/CDesign.h"
#include "properties/CPropertiesView.h"
#include "properties/CPropertyGrid.h"
#include "properties/core/CNumberFormat.h"
#include "tests/frames/CWindowTestBase.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTimeZone>
#include <QToolTip>
#include <QTreeWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A whole hour on a February 2008 day, in UTC; the grid is expected to show it one hour later.
QDateTime Utc(int nDay, int nHour)
{
    return QDateTime(QDate(2008, 2, nDay), QTime(nHour, 0), QTimeZone::utc());
}

// The card k has a change time and an author. The folder f is given no change time, so its
// "Geändert am" row stays empty. The three properties feed the rows Schema, Basisverzeichnis and
// Id; BaseDir is present but empty, so its row shows no value.
CCardDbBuilder Database(const QString& strTitle = u"Brief"_s)
{
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s)
        .Entry({u"k"_s, u"R"_s, 1, strTitle, u"C"_s, Utc(2, 13), u"Zoe"_s})
        .Folder(u"f"_s, u"R"_s, u"Ablage"_s, 2)
        .Property(u"Version"_s, u"4.0.0.0"_s)
        .Property(u"BaseDir"_s, QString())
        .Property(u"UId"_s, u"{alt}"_s);
    return db;
}

// "Caption=Value" per item of the category.
QStringList Rows(const CPropertyGridItem* pCategory)
{
    QStringList rows;
    // A null category gives an empty list instead of a crash.
    for (int i = 0; pCategory && i < pCategory->childCount(); ++i) {
        // The cast assumes that every child of a category is a CPropertyGridItem.
        const auto* pItem = static_cast<const CPropertyGridItem*>(pCategory->child(i));
        rows += pItem->GetCaption() + u'=' + pItem->GetValue();
    }
    return rows;
}

// Returns the first item in the category with exactly this caption. Returns nullptr if the
// category index is out of range or no caption matches.
CPropertyGridItem* Item(CPropertyGrid* pGrid, int nCategory, const QString& strCaption)
{
    CPropertyGridItem* pCategory = pGrid->GetCategory(nCategory);
    for (int i = 0; pCategory && i < pCategory->childCount(); ++i) {
        auto* pItem = static_cast<CPropertyGridItem*>(pCategory->child(i));
        if (pItem->GetCaption() == strCaption)
            return pItem;
    }
    return nullptr;
}

} // namespace

class TestPropertiesView : public CWindowTestBase
{
    Q_OBJECT

    int m_nFile = 0;
    std::unique_ptr<CReaderDoc> m_pDocument;
    std::unique_ptr<CPropertiesView> m_pView;

    // A view on a document of its own, set up as the database window would set it up.
    CPropertiesView* OpenView(const CCardDbBuilder& db, QString* pPath = nullptr)
    {
        // m_nFile keeps counting across test functions, so each call writes a new file.
        // initialUpdateAndShowEntry runs first and therefore expects db1.zdb; later tests build
        // their expected names from m_nFile.
        const QString strPath = m_fixture.Database(u"db%1.zdb"_s.arg(++m_nFile), db);
        if (pPath)
            *pPath = strPath;
        m_pDocument = std::make_unique<CReaderDoc>();
        // If the file cannot be opened, the function returns nullptr, and every caller checks this
        // with QVERIFY.
        if (!m_pDocument->OnOpenDocument(strPath))
            return nullptr;
        // The view has no parent, so it is a top-level window owned by m_pView.
        m_pView = std::make_unique<CPropertiesView>(m_pDocument.get(), nullptr);
        m_pView->resize(400, 400);
        // OnInitialUpdate builds the categories and rows; before this call the grid is empty.
        m_pView->OnInitialUpdate();
        return m_pView.get();
    }

    static QString SizeText(const QString& strPath)
    {
        // Computes the expected size from the real file: whole KB, rounded down, with German
        // grouping. This matches how FileSizeText treats the same byte count.
        return QLocale(QLocale::German).toString(QFile(strPath).size() / 1024) + u" KB"_s;
    }

    static void Key(CPropertyGrid* pGrid, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the tree inside the grid, because that is the widget that ends up with the
        // focus.
        QTest::keyClick(pGrid->GetTree(), Qt::Key(nKey), modifiers);
    }

private slots:
    void init()
    {
        QVERIFY(InitWindow());
        // The locale is static so that the pointer handed over stays valid after init returns;
        // cleanup removes it.
        static const QLocale german(QLocale::German, QLocale::Germany);
        CNumberFormat::SetLocaleOverride(&german);
    }
    void cleanup()
    {
        // The view is destroyed before the document, because it was constructed with a pointer to
        // that document.
        m_pView.reset();
        m_pDocument.reset();
        CNumberFormat::SetLocaleOverride(nullptr);
        QVERIFY(CleanupWindow());
    }

    void initialUpdateAndShowEntry()
    {
        QString strPath;
        CPropertiesView* pView = OpenView(Database(), &strPath);
        QVERIFY(pView);
        CPropertyGrid* pGrid = pView->GetGrid();
        // Right after OnInitialUpdate the grid has both categories, each expanded. The database
        // rows are filled from the file, and the entry rows have captions but no values.
        QCOMPARE(pGrid->GetCategoryCount(), 2);
        QCOMPARE(pGrid->GetCategory(0)->GetCaption(), u"Datenbank"_s);
        QCOMPARE(pGrid->GetCategory(1)->GetCaption(), u"Eintrag"_s);
        QVERIFY(pGrid->GetCategory(0)->isExpanded() && pGrid->GetCategory(1)->isExpanded());
        // Ort is the folder holding the file, not the full path.
        const QStringList database = {u"Name=db1.zdb"_s,
                                      u"Ort="_s + QFileInfo(strPath).path(),
                                      u"Größe="_s + SizeText(strPath),
                                      u"Schema=4.0.0.0"_s,
                                      u"Basisverzeichnis="_s,
                                      u"Id={alt}"_s};
        const QStringList empty = {u"Titel="_s, u"Typ="_s, u"Geändert am="_s, u"Geändert von="_s, u"Id="_s};
        QCOMPARE(Rows(pGrid->GetCategory(0)), database);
        QCOMPARE(Rows(pGrid->GetCategory(1)), empty);

        // Before the first entry a refresh changes nothing, and a second setup builds nothing twice.
        pView->OnUpdate(nullptr, 0, nullptr);
        pView->OnInitialUpdate();
        QCOMPARE(pGrid->GetCategoryCount(), 2);
        QCOMPARE(Rows(pGrid->GetCategory(1)), empty);

        QVERIFY(pView->ShowEntry(u"k"_s));
        // The change time 13:00 UTC is shown one hour later, as 14:00:00.
        QCOMPARE(Rows(pGrid->GetCategory(1)),
                 (QStringList {u"Titel=Brief"_s, u"Typ=Karte"_s, u"Geändert am=02.02.2008 14:00:00"_s,
                               u"Geändert von=Zoe"_s, u"Id=k"_s}));
        QVERIFY(pView->ShowEntry(u"f"_s));
        QCOMPARE(
            Rows(pGrid->GetCategory(1)),
            (QStringList {u"Titel=Ablage"_s, u"Typ=Ordner"_s, u"Geändert am="_s, u"Geändert von=test"_s, u"Id=f"_s}));
        // An unknown id still returns true and empties the entry rows; the database rows stay as
        // they were.
        QVERIFY(pView->ShowEntry(u"fehlt"_s));
        QCOMPARE(Rows(pGrid->GetCategory(1)), empty);
        QCOMPARE(Rows(pGrid->GetCategory(0)), database);
    }

    // Another program saves the database through a new file; the refresh renews what can change with it.
    void refreshRenewsWhatChanges_data()
    {
        // The parameter decides whether the first file has a BaseDir property. The
        // Basisverzeichnis row exists only when the property was there at opening; a refresh fills
        // that row but never adds it.
        QTest::addColumn<bool>("baseDir");
        QTest::newRow("with BaseDir") << true;
        QTest::newRow("without BaseDir") << false;
    }

    void refreshRenewsWhatChanges()
    {
        QFETCH(bool, baseDir);
        CCardDbBuilder first;
        first.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Entry({u"k"_s, u"R"_s, 1, u"Brief"_s, u"C"_s, Utc(2, 13), u"Zoe"_s})
            .Property(u"Version"_s, u"4.0.0.0"_s)
            .Property(u"UId"_s, u"{alt}"_s);
        if (baseDir)
            first.Property(u"BaseDir"_s, QString());
        QString strPath;
        CPropertiesView* pView = OpenView(first, &strPath);
        QVERIFY(pView);
        CPropertyGrid* pGrid = pView->GetGrid();
        QCOMPARE(Item(pGrid, 0, u"Basisverzeichnis"_s) != nullptr, baseDir);
        QVERIFY(pView->ShowEntry(u"k"_s));
        const QString strSizeBefore = Item(pGrid, 0, u"Größe"_s)->GetValue();

        // Bigger, with other properties, and the entry retitled, changed by someone else, even retyped.
        CCardDbBuilder changed;
        changed.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Entry({u"k"_s, u"R"_s, 1, u"Antwort"_s, u"F"_s, Utc(5, 9), u"Bert"_s})
            .Property(u"Version"_s, u"4.1.0.0"_s)
            .Property(u"BaseDir"_s, u"E:\\Anlagen"_s)
            .Property(u"UId"_s, u"{neu}"_s);
        // Thirty cards with 4000 bytes of text each make the new file clearly bigger, so that the
        // Größe row must change.
        for (int i = 0; i < 30; ++i)
            changed.Card(u"c%1"_s.arg(i), u"R"_s, u"K%1"_s.arg(i)).CardText(u"c%1"_s.arg(i), QByteArray(4000, 'x'));
        // The new database is written beside the old one and then renamed over it, so the path
        // stays the same while the file behind it is new; rename returns 0 on success.
        const QString strNew = strPath + u".neu"_s;
        QVERIFY(changed.Write(strNew));
        QCOMPARE(std::rename(QFile::encodeName(strNew).constData(), QFile::encodeName(strPath).constData()), 0);
        // Refresh must cause exactly one update of the view.
        const int nUpdates = pView->UpdateCount();
        QVERIFY(m_pDocument->Refresh());
        QCOMPARE(pView->UpdateCount(), nUpdates + 1);

        QStringList expected = {u"Name=db%1.zdb"_s.arg(m_nFile), u"Ort="_s + QFileInfo(strPath).path(),
                                u"Größe="_s + SizeText(strPath), u"Schema=4.0.0.0"_s};
        if (baseDir)
            expected += u"Basisverzeichnis=E:\\Anlagen"_s;
        expected += u"Id={alt}"_s;
        QCOMPARE(Rows(pGrid->GetCategory(0)), expected);
        QVERIFY(Item(pGrid, 0, u"Größe"_s)->GetValue() != strSizeBefore);
        // The type and the id cannot change for the same id, so they are left as they were.
        QCOMPARE(Rows(pGrid->GetCategory(1)),
                 (QStringList {u"Titel=Antwort"_s, u"Typ=Karte"_s, u"Geändert am=05.02.2008 10:00:00"_s,
                               u"Geändert von=Bert"_s, u"Id=k"_s}));
    }

    // Nothing in the grid can be edited, by keys, clicks or the view's own edit call.
    void valuesAreNeverEditable()
    {
        CPropertiesView* pView = OpenView(Database());
        QVERIFY(pView);
        QVERIFY(pView->ShowEntry(u"k"_s));
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView));
        CPropertyGrid* pGrid = pView->GetGrid();
        QTreeWidget* pTree = pGrid->GetTree();
        CPropertyGridItem* pTitle = Item(pGrid, 1, u"Titel"_s);
        QVERIFY(pTitle);
        // Neither a category nor any of its rows may carry Qt::ItemIsEditable.
        for (int c = 0; c < pGrid->GetCategoryCount(); ++c) {
            QVERIFY(!(pGrid->GetCategory(c)->flags() & Qt::ItemIsEditable));
            for (int i = 0; i < pGrid->GetCategory(c)->childCount(); ++i)
                QVERIFY(!(pGrid->GetCategory(c)->child(i)->flags() & Qt::ItemIsEditable));
        }
        // Tries each way a tree normally starts an editor: a double click on the value column, F2,
        // typing and Return.
        pGrid->SetSelectedItem(pTitle);
        const QRect rc = pTree->visualItemRect(pTitle);
        const QPoint ptValue(pTree->columnViewportPosition(1) + 10, rc.center().y());
        QTest::mouseDClick(pTree->viewport(), Qt::LeftButton, {}, ptValue);
        QTest::keyClick(pTree, Qt::Key_F2);
        QTest::keyClicks(pTree, u"xyz"_s);
        QTest::keyClick(pTree, Qt::Key_Return);
        // The view's own call fails, and says so.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        pTree->edit(pTree->currentIndex().siblingAtColumn(1));
        // No line editor may have been created, and the title keeps its value.
        QVERIFY(pTree->findChildren<QLineEdit*>().isEmpty());
        QCOMPARE(pTitle->GetValue(), u"Brief"_s);
    }

    // The focus goes through the view to the grid; the keys move, fold, unfold and copy.
    void keyboardAndCopy()
    {
        CPropertiesView* pView = OpenView(Database());
        QVERIFY(pView);
        QVERIFY(pView->ShowEntry(u"k"_s));
        pView->show();
        // The window must be active before focus can land on a widget inside it.
        QVERIFY(QTest::qWaitForWindowActive(pView));
        pView->setFocus();
        CPropertyGrid* pGrid = pView->GetGrid();
        QTreeWidget* pTree = pGrid->GetTree();
        // Focus is set on the view but must arrive at the tree; QTRY waits for that to happen.
        QTRY_COMPARE(QApplication::focusWidget(), pTree);

        // End selects the last row, Id of the entry. The description area then shows that row's
        // caption and help text.
        Key(pGrid, Qt::Key_End);
        QCOMPARE(pGrid->GetSelectedItem(), Item(pGrid, 1, u"Id"_s));
        QCOMPARE(pGrid->GetDescriptionCaption(), u"Id"_s);
        QCOMPARE(pGrid->GetDescriptionText(), u"Die eindeutige Kennung des Eintrags"_s);
        // Home selects the first category, and categories carry a description of their own.
        Key(pGrid, Qt::Key_Home);
        QCOMPARE(pGrid->GetSelectedItem(), pGrid->GetCategory(0));
        QCOMPARE(pGrid->GetDescriptionText(), u"Eigenschaften der Datenbank"_s);
        // Left folds the category, and the next row down is then the other category.
        Key(pGrid, Qt::Key_Left);
        QVERIFY(!pGrid->GetCategory(0)->isExpanded());
        Key(pGrid, Qt::Key_Down);
        QCOMPARE(pGrid->GetSelectedItem(), pGrid->GetCategory(1));
        // Up returns to the folded first category and Right unfolds it, so Down now reaches its
        // first row, Name.
        Key(pGrid, Qt::Key_Up);
        Key(pGrid, Qt::Key_Right);
        QVERIFY(pGrid->GetCategory(0)->isExpanded());
        Key(pGrid, Qt::Key_Down);
        QCOMPARE(pGrid->GetSelectedItem(), Item(pGrid, 0, u"Name"_s));
        QCOMPARE(pGrid->GetDescriptionCaption(), u"Name"_s);
        QCOMPARE(pGrid->GetDescriptionText(), u"Der Dateiname der Datenbank"_s);

        // The clipboard is filled first, so that a copy which does nothing stays visible as
        // "vorher".
        QGuiApplication::clipboard()->setText(u"vorher"_s);
        Key(pGrid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"db%1.zdb"_s.arg(m_nFile));
        // From the last row, Id, going up twice passes "Geändert von" and lands on "Geändert am".
        Key(pGrid, Qt::Key_End);
        Key(pGrid, Qt::Key_Up);
        Key(pGrid, Qt::Key_Up);
        QCOMPARE(pGrid->GetSelectedItem(), Item(pGrid, 1, u"Geändert am"_s));
        Key(pGrid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"02.02.2008 14:00:00"_s);
        // A category has no value to copy.
        Key(pGrid, Qt::Key_Home);
        Key(pGrid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"02.02.2008 14:00:00"_s);
    }

    // A value cut short by its cell shows in full as a tooltip; one that fits shows none.
    void tooltipForValuesThatDoNotFit()
    {
        // Sixty W characters make a title far wider than the value column of a 300-pixel pane.
        CPropertiesView* pView = OpenView(Database(QString(60, u'W')));
        QVERIFY(pView);
        QVERIFY(pView->ShowEntry(u"k"_s));
        pView->resize(300, 300);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView));
        CPropertyGrid* pGrid = pView->GetGrid();
        QTreeWidget* pTree = pGrid->GetTree();
        auto tip = [pTree](CPropertyGridItem* pItem) {
            // Any earlier tooltip is hidden and its disappearance awaited, so that a stale tip is
            // not mistaken for a new one; if it stays visible, a marker string is returned.
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return u"(still shown)"_s;
            // A ToolTip help event is sent directly to the viewport at a point five pixels inside
            // the value column, on the row's centre line, instead of relying on a mouse hover.
            const QPoint pt(pTree->columnViewportPosition(1) + 5, pTree->visualItemRect(pItem).center().y());
            QHelpEvent event(QEvent::ToolTip, pt, pTree->viewport()->mapToGlobal(pt));
            QApplication::sendEvent(pTree->viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tip(Item(pGrid, 1, u"Titel"_s)), QString(60, u'W'));
        // The value "k" fits in its cell, so no tooltip appears and the helper returns an empty
        // string.
        QCOMPARE(tip(Item(pGrid, 1, u"Id"_s)), QString());
    }

    // The line between the columns follows the mouse, within bounds.
    void columnLineCanBeDragged()
    {
        CPropertiesView* pView = OpenView(Database());
        QVERIFY(pView);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView));
        CPropertyGrid* pGrid = pView->GetGrid();
        QTreeWidget* pTree = pGrid->GetTree();
        const int nWidth = pTree->viewport()->width();
        const int nY = pTree->visualItemRect(Item(pGrid, 0, u"Name"_s)).center().y();
        const int nLine = pTree->columnViewportPosition(1);
        // The line starts at 45% of the viewport width, give or take one pixel; for a 380-pixel
        // viewport that is 171.
        QVERIFY(qAbs(nLine - int(nWidth * 0.45)) <= 1);
        // The press lands on the line itself; the drag then moves it to a quarter of the width.
        QTest::mousePress(pTree->viewport(), Qt::LeftButton, {}, QPoint(nLine, nY));
        QTest::mouseMove(pTree->viewport(), QPoint(nWidth / 4, nY));
        QTest::mouseRelease(pTree->viewport(), Qt::LeftButton, {}, QPoint(nWidth / 4, nY));
        QVERIFY2(qAbs(pTree->columnViewportPosition(1) - nWidth / 4) <= 1,
                 qPrintable(QString::number(pTree->columnViewportPosition(1))));
        // Keeps its share of the width when the pane grows.
        pView->resize(pView->width() * 2, pView->height());
        QTRY_VERIFY(qAbs(pTree->columnViewportPosition(1) - pTree->viewport()->width() / 4) <= 1);
    }

    // The category rows, the margin and the description area paint in the colours of the design.
    void designColours_data()
    {
        QTest::addColumn<int>("design");
        // One row for each design id from WindowsXP to Office2007, named by its number.
        for (int n = CDesign::WindowsXP; n <= CDesign::Office2007; ++n)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }

    void designColours()
    {
        QFETCH(int, design);
        CPropertiesView* pView = OpenView(Database());
        QVERIFY(pView);
        pView->show();
        QVERIFY(QTest::qWaitForWindowExposed(pView));
        // Start from another design, so that a design that is not applied shows.
        const int nOther = design == CDesign::Office2007 ? CDesign::WindowsXP : CDesign::Office2007;
        // Each ApplyDesign call comes after the matching design has been stored in the settings.
        QVERIFY(CSettings().SetDesign(nOther));
        pView->ApplyDesign(true);
        QVERIFY(CSettings().SetDesign(design));
        pView->ApplyDesign(true);

        const CDesign::CGridColors colors = CDesign::GridColors(design, QGuiApplication::palette());
        // The two designs must differ in category colour; otherwise the pixel checks could pass
        // without the design being applied.
        QVERIFY(colors.category != CDesign::GridColors(nOther, QGuiApplication::palette()).category);
        CPropertyGrid* pGrid = pView->GetGrid();
        QTreeWidget* pTree = pGrid->GetTree();
        const QImage image = pTree->viewport()->grab().toImage();
        const QRect rcCategory = pTree->visualItemRect(pGrid->GetCategory(1));
        // Pixels near the right end of a category row must have the category colour.
        QCOMPARE(image.pixelColor(rcCategory.right() - 2, rcCategory.center().y()), colors.category);
        // The margin beside an item.
        const QRect rcItem = pTree->visualItemRect(Item(pGrid, 1, u"Titel"_s));
        // At x = 2, beside an item row, the margin also has the category colour, and the row's
        // bottom edge has the line colour.
        QCOMPARE(image.pixelColor(2, rcItem.center().y()), colors.category);
        QCOMPARE(image.pixelColor(rcItem.right() - 2, rcItem.bottom()), colors.lines);

        // The description area is found by its object name.
        QWidget* pDescription = pGrid->findChild<QWidget*>(u"PropertyGridDescription"_s);
        QVERIFY(pDescription);
        const QImage description = pDescription->grab().toImage();
        // Inside, near the lower right corner, the description area has its background colour; its
        // left column has the border colour.
        QCOMPARE(description.pixelColor(description.width() - 3, description.height() - 3), colors.description);
        QCOMPARE(description.pixelColor(0, description.height() / 2), colors.descriptionBorder);
    }

    // The database window gives its pane the design whenever it applies one.
    void windowAppliesTheDesign()
    {
        // The design is stored before the window opens, so the window must apply it while setting
        // up its pane.
        QVERIFY(CSettings().SetDesign(CDesign::Office2000));
        CChildFrame* pFrame = OpenWindow(m_fixture.Database(u"fenster.zdb"_s, Database()));
        QVERIFY(pFrame);
        CPropertyGrid* pGrid = pFrame->GetPropertiesView()->GetGrid();
        const QPalette palette = QGuiApplication::palette();
        QCOMPARE(pGrid->GetColors().category, CDesign::GridColors(CDesign::Office2000, palette).category);
        QVERIFY(CSettings().SetDesign(CDesign::Office2003));
        // The frame's ApplyDesign must pass the new design on to the grid.
        pFrame->ApplyDesign(true);
        QCOMPARE(pGrid->GetColors().category, CDesign::GridColors(CDesign::Office2003, palette).category);
        // The window set the pane up and tells it the current entry.
        QCOMPARE(pGrid->GetCategoryCount(), 2);
        // The pane may be updated after GoToEntry returns, so QTRY polls for the title.
        QVERIFY(pFrame->GoToEntry(u"k"_s));
        QTRY_COMPARE(Item(pGrid, 1, u"Titel"_s)->GetValue(), u"Brief"_s);
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets, clipboard and tooltips need.
QTEST_MAIN(TestPropertiesView)
#include "tst_propertiesview.moc"
