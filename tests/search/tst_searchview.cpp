// The search pane: phrase history shared through the settings, incremental mode, options, the hit list
// and its status line, the update after a refresh, the layout.

#include "app/core/CSettings.h"
#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CReaderDoc.h"
#include "database/CWaitCursor.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/CFolderView.h"
#include "frames/CMainFrame.h"
#include "frames/base/IEntryWindow.h"
#include "properties/core/CNumberFormat.h"
#include "search/CSearchResultModel.h"
#include "search/CSearchView.h"
#include "search/core/CSearchRun.h"
#include "tests/frames/CFrameFixture.h"
#include "tests/support/CRecordingSinks.h"
#include "views/CCardView.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Minimal RTF body for cards whose formatted text plays no part in a test.
const QByteArray s_rtf("{\\rtf1\\ansi x}");
// RTF for card "anna", whose plain text holds "Bern", so a text search for "bern" finds Anna and
// the card view has a word to mark.
const QByteArray s_rtfBern("{\\rtf1\\ansi Treffen mit Bern}");

// Ten cards below Arbeit\Projekte and in the root; card k1 has an attachment.
CCardDbBuilder TenCards(const QStringList& skip = {})
{
    // Folders R "Wurzel", A "Arbeit" below R and P "Projekte" below A; cards anna in P, annahme in
    // A and bern in R, where only anna and bern get texts. With k0 to k9 that is 3 folders and 13
    // cards, the 16 rows an empty phrase lists.
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s)
        .Folder(u"A"_s, u"R"_s, u"Arbeit"_s, 1)
        .Folder(u"P"_s, u"A"_s, u"Projekte"_s, 1)
        .Card(u"anna"_s, u"P"_s, u"Anna"_s)
        .Card(u"annahme"_s, u"A"_s, u"Annahme"_s)
        .Card(u"bern"_s, u"R"_s, u"Bern"_s)
        .CardText(u"anna"_s, s_rtfBern, u"Treffen mit Bern"_s)
        .CardText(u"bern"_s, s_rtf, u"x"_s)
        .Property(u"Version"_s, u"4.0.0.0"_s)
        .Property(u"BaseDir"_s, QString());
    // Cards k0 to k9 titled "Karte i", the odd ones in P and the even ones in R. An id in skip is
    // left out, so writing the builder again over the file stands for cards deleted by another
    // program.
    for (int i = 0; i < 10; ++i) {
        const QString strId = u"k%1"_s.arg(i);
        if (!skip.contains(strId))
            db.Card(strId, i % 2 ? u"P"_s : u"R"_s, u"Karte %1"_s.arg(i), i);
    }
    return db;
}

} // namespace

// Each test gets fresh settings and its own database file from init, so history, options and file
// changes of one test never reach the next.
class TestSearchView : public QObject
{
    Q_OBJECT

    CFrameFixture m_fixture;
    // Counts up so each test writes its own file: suche1.zdb, suche2.zdb and so on.
    int m_nFile = 0;

    // One search pane with the controls the tests drive. The controls are children of the view
    // found by object name, so the raw pointers hold only while pView lives.
    struct CPane
    {
        // Declared before pView, so it is destroyed after the view that was built with a pointer
        // to it.
        std::unique_ptr<CReaderDoc> pDocument;
        std::unique_ptr<CSearchView> pView;
        // All control pointers stay null when OpenPane cannot open the document.
        QComboBox* pPhrase = nullptr;
        QCheckBox* pIncremental = nullptr;
        QCheckBox* pTitlesOnly = nullptr;
        QPushButton* pStart = nullptr;
        QTreeView* pResults = nullptr;
        QLabel* pStatus = nullptr;

        // The model belongs to the view; the pointer is fetched anew on each call.
        CSearchResultModel* Model() const { return pView->ResultModel(); }
        // Column 0 display text of every row, in model order, so tests compare order as well as
        // content.
        QStringList Titles() const
        {
            QStringList titles;
            for (int i = 0; i < Model()->rowCount(); ++i)
                titles.append(Model()->index(i, 0).data().toString());
            return titles;
        }
        // The phrase box items, most recent first.
        QStringList History() const
        {
            QStringList items;
            for (int i = 0; i < pPhrase->count(); ++i)
                items.append(pPhrase->itemText(i));
            return items;
        }
        // Types a phrase over the old one and presses "Starten".
        void Search(const QString& strPhrase) const
        {
            // Sets the text without key events, so no incremental typing is simulated.
            pPhrase->setEditText(strPhrase);
            // A disabled QPushButton ignores clicks, so in incremental mode this click starts
            // nothing.
            QTest::mouseClick(pStart, Qt::LeftButton);
        }
    };

    // The database file the next OpenPane opens; init sets it, and some tests rewrite the file or
    // point it at another.
    QString m_strPath;

    // A search pane of a window on the database at m_strPath, set up as the window sets it up.
    CPane OpenPane()
    {
        CPane pane;
        pane.pDocument = std::make_unique<CReaderDoc>();
        // On failure the pane is returned with no view; formTexts checks pView for this.
        if (!pane.pDocument->OnOpenDocument(m_strPath))
            return pane;
        pane.pView = std::make_unique<CSearchView>(pane.pDocument.get(), nullptr);
        // Sized before the first update, so the layout tests measure from this 300 by 400 geometry
        // before resizing.
        pane.pView->resize(300, 400);
        // Reads the stored options and phrase history, as a window does when it is set up;
        // optionsAreStoredAndSearchWhenIncremental relies on this.
        pane.pView->OnInitialUpdate();
        // Shown so that focus, activation and geometry behave as on screen.
        pane.pView->show();
        pane.pPhrase = pane.pView->findChild<QComboBox*>(u"Phrase"_s);
        pane.pIncremental = pane.pView->findChild<QCheckBox*>(u"Incremental"_s);
        pane.pTitlesOnly = pane.pView->findChild<QCheckBox*>(u"TitlesOnly"_s);
        pane.pStart = pane.pView->findChild<QPushButton*>(u"Start"_s);
        pane.pResults = pane.pView->findChild<QTreeView*>(u"Results"_s);
        pane.pStatus = pane.pView->findChild<QLabel*>(u"Status"_s);
        return pane;
    }

    // Reads the stored history straight from the settings, independent of any pane.
    static QStringList StoredPhrases()
    {
        QStringList phrases;
        CSettings settings;
        // Keys Phrase01 to Phrase16: arg pads to two digits with '0', so 5 gives "Phrase05".
        for (int i = 1; i <= 16; ++i)
            phrases.append(settings.GetString(u"Search"_s, u"Phrase%1"_s.arg(i, 2, 10, QChar(u'0'))));
        // Drops only trailing empty values, so a history shorter than sixteen compares equal to a
        // plain list; empty values in between are kept.
        while (!phrases.isEmpty() && phrases.last().isEmpty())
            phrases.removeLast();
        return phrases;
    }

private slots:
    void init()
    {
        // Called first, before any settings or file work of the test.
        CQtWarnings::FailOnWarnings();
        // Fresh settings each test, so no history or option carries over.
        m_fixture.FreshSettings();
        // Built with the default ten-card layout under a new name; an empty path means the file
        // could not be written.
        m_strPath = m_fixture.Database(u"suche%1.zdb"_s.arg(++m_nFile), TenCards());
        QVERIFY(!m_strPath.isEmpty());
    }

    // Runs after each test, failed or not, so the German override of searchListsHitsAndCount never
    // reaches the next test.
    void cleanup() { CNumberFormat::SetLocaleOverride(nullptr); }

    // Labels carry '&' for their access keys; the hit list has two columns with fixed starting
    // widths.
    void formTexts()
    {
        const CPane pane = OpenPane();
        QVERIFY(pane.pView);
        QCOMPARE(pane.pView->findChild<QLabel*>(u"Label"_s)->text(), u"S&uchbegriff:"_s);
        QCOMPARE(pane.pIncremental->text(), u"&Inkrementell"_s);
        QCOMPARE(pane.pTitlesOnly->text(), u"&Nur Titel"_s);
        QCOMPARE(pane.pStart->text(), u"&Starten"_s);
        QCOMPARE(pane.Model()->headerData(0, Qt::Horizontal).toString(), u"Titel"_s);
        QCOMPARE(pane.Model()->headerData(1, Qt::Horizontal).toString(), u"Im Ordner"_s);
        QCOMPARE(pane.pResults->columnWidth(0), 196);
        QCOMPARE(pane.pResults->columnWidth(1), 320);
        // Before the first search: no hits, no count.
        QCOMPARE(pane.Model()->rowCount(), 0);
        QVERIFY(pane.pStatus->text().isEmpty());
        QVERIFY(pane.pStart->isEnabled());
        QVERIFY(!pane.pIncremental->isChecked());
        QVERIFY(!pane.pTitlesOnly->isChecked());
    }

    // Phrases are matched without regard to case. One already on top leaves the list as is;
    // otherwise the old entry goes and the new spelling goes on top: [Bern, Anna] searched with
    // "ANNA" gives [ANNA, Bern].
    void historyKeepsOnePhraseInItsLatestCase()
    {
        const CPane pane = OpenPane();
        pane.Search(u"Anna"_s);
        QCOMPARE(pane.History(), QStringList {u"Anna"_s});
        pane.Search(u"Anna"_s);
        QCOMPARE(pane.History(), QStringList {u"Anna"_s});
        // Already on top in other letters: nothing changes.
        pane.Search(u"ANNA"_s);
        QCOMPARE(pane.History(), QStringList {u"Anna"_s});
        pane.Search(u"Bern"_s);
        QCOMPARE(pane.History(), (QStringList {u"Bern"_s, u"Anna"_s}));
        pane.Search(u"ANNA"_s);
        QCOMPARE(pane.History(), (QStringList {u"ANNA"_s, u"Bern"_s}));
        QCOMPARE(StoredPhrases(), (QStringList {u"ANNA"_s, u"Bern"_s}));
        // The phrase stays in the box after the search.
        QCOMPARE(pane.pPhrase->currentText(), u"ANNA"_s);
    }

    // Seventeen searches with room for sixteen: expected is built newest first, removeLast drops
    // "Suche 1", and Phrase16 holds "Suche 2", the oldest kept.
    void historyKeepsSixteen()
    {
        const CPane pane = OpenPane();
        QStringList expected;
        for (int i = 1; i <= 17; ++i) {
            pane.Search(u"Suche %1"_s.arg(i));
            expected.prepend(u"Suche %1"_s.arg(i));
        }
        expected.removeLast();
        QCOMPARE(pane.History(), expected);
        QCOMPARE(StoredPhrases(), expected);
        QCOMPARE(CSettings().GetString(u"Search"_s, u"Phrase16"_s), u"Suche 2"_s);
    }

    // Two panes on the same database share one stored history.
    void historyIsSharedByAllWindows()
    {
        const CPane first = OpenPane();
        const CPane second = OpenPane();
        first.Search(u"Anna"_s);
        // The other window reads the settings at its next update or search.
        QCOMPARE(second.History(), QStringList());
        // Only the update makes the second pane read the settings again.
        second.pDocument->UpdateAllViews(nullptr);
        QCOMPARE(second.History(), QStringList {u"Anna"_s});
        second.Search(u"Bern"_s);
        QCOMPARE(second.History(), (QStringList {u"Bern"_s, u"Anna"_s}));
        first.Search(u"Karte"_s);
        QCOMPARE(first.History(), (QStringList {u"Karte"_s, u"Bern"_s, u"Anna"_s}));

        // Stored gaps and empty values are skipped.
        CSettings settings;
        // Stored now: Phrase01 Karte, Phrase02 empty, Phrase03 Anna, Phrase05 Fern; read without
        // empty values that gives [Karte, Anna, Fern].
        settings.SetString(u"Search"_s, u"Phrase02"_s, QString());
        settings.SetString(u"Search"_s, u"Phrase05"_s, u"Fern"_s);
        first.pView->UpdatePhraseHistory(QString());
        QCOMPARE(first.History(), (QStringList {u"Karte"_s, u"Anna"_s, u"Fern"_s}));
    }

    // Status text is formatted with the override locale, so German grouping can be checked
    // exactly.
    void searchListsHitsAndCount()
    {
        QLocale german(QLocale::German, QLocale::Germany);
        CNumberFormat::SetLocaleOverride(&german);
        const CPane pane = OpenPane();
        // Checks the model's consistency rules on each change it reports during the test.
        QAbstractItemModelTester tester(pane.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        pane.Search(u"anna"_s);
        // Title hits only: Anna and Annahme; Bern does not contain "anna".
        QCOMPARE(pane.Titles(), (QStringList {u"Anna"_s, u"Annahme"_s}));
        QCOMPARE(pane.pView->StatusText(), u"2 Einträge gefunden."_s);
        QCOMPARE(pane.pStatus->text(), u"2 Einträge gefunden."_s);
        // Folder paths from below the root.
        QCOMPARE(pane.Model()->index(0, 1).data().toString(), u"Arbeit\\Projekte"_s);
        QCOMPARE(pane.Model()->index(1, 1).data().toString(), u"Arbeit"_s);
        QVERIFY(!pane.Model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

        // Card texts unless titles only.
        pane.Search(u"bern"_s);
        // Bern is found by its title and Anna by its text "Treffen mit Bern"; Bern lies in the
        // root, so its folder path is empty.
        QCOMPARE(pane.Titles(), (QStringList {u"Bern"_s, u"Anna"_s}));
        QCOMPARE(pane.Model()->index(0, 1).data().toString(), QString());
        // Clicking titles only drops Anna, found only in its text.
        pane.pTitlesOnly->click();
        pane.Search(u"bern"_s);
        QCOMPARE(pane.Titles(), QStringList {u"Bern"_s});

        // An empty phrase lists every entry; the count is grouped as numbers are.
        CCardDbBuilder many;
        many.Folder(u"R"_s, {}, u"Wurzel"_s);
        // 1233 cards plus the root folder make the 1234 rows, which German grouping shows as
        // "1.234".
        for (int i = 0; i < 1233; ++i)
            many.Card(u"c%1"_s.arg(i), u"R"_s, u"Karte %1"_s.arg(i), i);
        m_strPath = m_fixture.Database(u"viele.zdb"_s, many);
        const CPane large = OpenPane();
        large.Search(u"  "_s);
        QCOMPARE(large.Model()->rowCount(), 1234);
        QCOMPARE(large.pView->StatusText(), u"1.234 Einträge gefunden."_s);
    }

    // A search on a closed connection fails, reports one message and leaves the earlier hits and
    // count in place.
    void failedSearchKeepsHitsAndCount()
    {
        CRecordingSinks sinks;
        const CPane pane = OpenPane();
        pane.Search(u"anna"_s);
        QCOMPARE(pane.Model()->rowCount(), 2);
        // Closing the connection makes the next search fail.
        pane.pDocument->GetCardDatabase()->m_pConnection->Close();
        pane.Search(u"karte"_s);
        QCOMPARE(sinks.messages.size(), 1);
        // The failure message is checked only by its ending.
        QVERIFY(sinks.messages[0].strText.endsWith(u"#0131"_s));
        QCOMPARE(pane.Titles(), (QStringList {u"Anna"_s, u"Annahme"_s}));
        QCOMPARE(pane.pView->StatusText(), u"2 Einträge gefunden."_s);
        // The phrase went into the history all the same.
        QCOMPARE(pane.History().first(), u"karte"_s);
    }

    // In incremental mode the Start button is disabled and typing queues a search that runs once
    // the keys pause.
    void incrementalSearchesAfterTyping()
    {
        CSettings().SetIncremental(true);
        const CPane pane = OpenPane();
        QVERIFY(pane.pIncremental->isChecked());
        QVERIFY(!pane.pStart->isEnabled());
        pane.pPhrase->setFocus();
        // Counters taken before typing, so the checks below see only what the typing caused.
        const int nShown = CWaitCursor::ShownCount();
        const qint64 nEnded = CSearchRun::EndedCount();
        const qint64 nCards = CSearchRun::CardsReadCount();
        // Three keys, yet below exactly one run ends.
        QTest::keyClicks(pane.pPhrase, u"ann"_s);
        QVERIFY(pane.pView->IsSearchPending());
        // One search once the keys pause, for the last phrase, with the card texts, without the wait
        // cursor the reader would see while typing.
        QTRY_COMPARE(pane.Titles(), (QStringList {u"Anna"_s, u"Annahme"_s}));
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);
        // More card rows were read, so the texts were searched, not only titles.
        QVERIFY(CSearchRun::CardsReadCount() > nCards);
        QCOMPARE(CWaitCursor::ShownCount(), nShown);
        QVERIFY(!pane.pView->IsSearchPending());
        // Typing alone records no phrase, neither in the box nor in the settings.
        QCOMPARE(pane.History(), QStringList());
        QCOMPARE(StoredPhrases(), QStringList());
        // Enter does not search while "Starten" is disabled.
        QTest::keyClick(pane.pPhrase, Qt::Key_Return);
        QVERIFY(!pane.pView->IsSearchPending());
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);

        // Deleting the whole phrase lists everything.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(pane.pPhrase, Qt::Key_Backspace);
        QTRY_COMPARE(pane.Model()->rowCount(), 16);

        // Picking a hit records the phrase.
        QTest::keyClicks(pane.pPhrase, u"bern"_s);
        QTRY_COMPARE(pane.Titles(), (QStringList {u"Bern"_s, u"Anna"_s}));
        // Row 1 is Anna, found through its text; making it current records the typed phrase.
        pane.pResults->setCurrentIndex(pane.Model()->index(1, 0));
        QCOMPARE(pane.History(), QStringList {u"bern"_s});
        QCOMPARE(StoredPhrases(), QStringList {u"bern"_s});
    }

    // History [Bern, Annahme, Anna]: "a" is completed to the first stored phrase that begins with
    // it regardless of case, Annahme, because it comes before Anna.
    void incrementalCompletesFromHistory()
    {
        CSettings settings;
        settings.SetPhrases({u"Bern"_s, u"Annahme"_s, u"Anna"_s});
        settings.SetIncremental(true);
        const CPane pane = OpenPane();
        pane.pPhrase->setFocus();
        QTest::keyClicks(pane.pPhrase, u"a"_s);
        QLineEdit* pEdit = pane.pPhrase->lineEdit();
        // The first phrase that begins with the typed text, its rest selected, searched at once.
        QCOMPARE(pEdit->text(), u"Annahme"_s);
        QCOMPARE(pEdit->selectedText(), u"nnahme"_s);
        QTRY_COMPARE(pane.Titles(), QStringList {u"Annahme"_s});
        // Typing on replaces the completed part.
        QTest::keyClicks(pane.pPhrase, u"NNA "_s);
        QCOMPARE(pEdit->text(), u"Anna "_s);
        QTRY_COMPARE(pane.Titles(), (QStringList {u"Anna"_s, u"Annahme"_s}));
        // Deleting completes nothing.
        QTest::keyClick(pane.pPhrase, Qt::Key_Backspace);
        QCOMPARE(pEdit->text(), u"Anna"_s);
        QVERIFY(!pEdit->hasSelectedText());
    }

    // Choosing a phrase from the list searches at once, not through the typing pause.
    void choosingFromTheListSearchesOnce()
    {
        CSettings settings;
        settings.SetPhrases({u"Anna"_s, u"Bern"_s});
        settings.SetIncremental(true);
        settings.SetTitlesOnly(false);
        const CPane pane = OpenPane();
        QVERIFY(QTest::qWaitForWindowActive(pane.pView.get()));
        pane.pPhrase->setFocus();
        const qint64 nEnded = CSearchRun::EndedCount();
        // setCurrentIndex plus activated imitate a user picking "Bern" from the drop-down list.
        pane.pPhrase->setCurrentIndex(1);
        emit pane.pPhrase->activated(1);
        // The search runs once the box shows the choice.
        QVERIFY(!pane.pView->IsSearchPending());
        QTRY_COMPARE(CSearchRun::EndedCount(), nEnded + 1);
        QCOMPARE(pane.Titles(), (QStringList {u"Bern"_s, u"Anna"_s}));
        // Waiting past the typing pause proves no queued typing search follows the chosen one.
        QTest::qWait(CSearchView::TypingPause + 20);
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);
    }

    // Leaving the box with a phrase of the list in it is no choice from the list, and a view that goes
    // while its box has the focus goes quietly.
    void leavingThePhraseBoxIsNoChoice()
    {
        CSettings settings;
        settings.SetPhrases({u"Anna"_s, u"Bern"_s});
        settings.SetIncremental(true);
        CPane pane = OpenPane();
        QVERIFY(QTest::qWaitForWindowActive(pane.pView.get()));
        pane.pPhrase->setFocus();
        QVERIFY(pane.pPhrase->hasFocus());
        // Puts a listed phrase in the box without picking it from the list.
        pane.pPhrase->setEditText(u"Bern"_s);
        const qint64 nEnded = CSearchRun::EndedCount();
        pane.pResults->setFocus();
        QVERIFY(!pane.pPhrase->hasFocus());
        QVERIFY(!pane.pView->IsSearchPending());
        // Gives any queued event time to run before counting ended runs.
        QTest::qWait(20);
        QCOMPARE(CSearchRun::EndedCount(), nEnded);

        pane.pPhrase->setFocus();
        QVERIFY(pane.pPhrase->hasFocus());
        // Destroys the view while its phrase box still has the focus.
        pane.pView.reset();
        QTest::qWait(20);
        QCOMPARE(CSearchRun::EndedCount(), nEnded);
    }

    // Option check boxes are stored at once; they search only in incremental mode.
    void optionsAreStoredAndSearchWhenIncremental()
    {
        const CPane pane = OpenPane();
        pane.pPhrase->setEditText(u"anna"_s);
        QTest::mouseClick(pane.pTitlesOnly, Qt::LeftButton);
        QVERIFY(CSettings().GetTitlesOnly());
        // Not incremental, so the click stores the option but runs no search.
        QCOMPARE(pane.Model()->rowCount(), 0);

        QTest::mouseClick(pane.pIncremental, Qt::LeftButton);
        QVERIFY(CSettings().GetIncremental());
        QVERIFY(!pane.pStart->isEnabled());
        // Turning incremental on searches at once with the current phrase and options: "anna",
        // titles only.
        QCOMPARE(pane.Titles(), (QStringList {u"Anna"_s, u"Annahme"_s}));

        pane.pPhrase->setEditText(u"bern"_s);
        QTest::mouseClick(pane.pTitlesOnly, Qt::LeftButton);
        QVERIFY(!CSettings().GetTitlesOnly());
        // Turning titles only off searches again, now with texts, so Anna is found through
        // "Treffen mit Bern".
        QTRY_COMPARE(pane.Titles(), (QStringList {u"Bern"_s, u"Anna"_s}));

        QTest::mouseClick(pane.pIncremental, Qt::LeftButton);
        QVERIFY(!CSettings().GetIncremental());
        QVERIFY(pane.pStart->isEnabled());
        // Incremental searches leave the history alone.
        QCOMPARE(pane.History(), QStringList());

        // Another window takes the stored options when it is set up.
        CSettings().SetIncremental(true);
        const CPane other = OpenPane();
        // The second pane reads the stored options at its initial update.
        QVERIFY(other.pIncremental->isChecked());
        QVERIFY(!other.pTitlesOnly->isChecked());
        QVERIFY(!other.pStart->isEnabled());
    }

    void enterStartsTheSearch()
    {
        const CPane pane = OpenPane();
        pane.pPhrase->setFocus();
        QTest::keyClicks(pane.pPhrase, u"bern"_s);
        // Without incremental mode typing runs no search.
        QCOMPARE(pane.Model()->rowCount(), 0);
        QTest::keyClick(pane.pPhrase, Qt::Key_Return);
        QCOMPARE(pane.Titles(), (QStringList {u"Bern"_s, u"Anna"_s}));
        QCOMPARE(pane.History(), QStringList {u"bern"_s});
    }

    // A refresh after another program changed the file and settings updates the hits, icons and
    // history.
    void updateAfterRefresh()
    {
        CCardDbBuilder db = TenCards();
        // Attachment on k1, whose "Karte 1" is row 1 of the "Karte" hits.
        db.Attachment({u"t1"_s, u"k1"_s, 1, u"datei.txt"_s, {}, {}});
        QVERIFY(db.Write(m_strPath));
        const CPane pane = OpenPane();
        QAbstractItemModelTester tester(pane.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        pane.Search(u"Karte"_s);
        QCOMPARE(pane.Model()->rowCount(), 10);
        QCOMPARE(pane.pView->StatusText(), u"10 Einträge gefunden."_s);
        QVERIFY(pane.Model()->HasOverlay(1));
        QVERIFY(!pane.Model()->HasOverlay(2));
        // Both are cards; only the attachment mark tells their icons apart.
        auto icon = [&](int nRow) {
            return pane.Model()->index(nRow, 0).data(Qt::DecorationRole).value<QIcon>();
        };
        QVERIFY(!icon(1).isNull());
        // Both rows are cards; only the attachment mark separates their icon keys.
        QVERIFY(icon(1).cacheKey() != icon(2).cacheKey());
        QCOMPARE(icon(2).cacheKey(), icon(3).cacheKey());

        // Another program deletes two cards, moves the attachment and adds a phrase to the history.
        CCardDbBuilder changed = TenCards({u"k3"_s, u"k4"_s});
        changed.Attachment({u"t1"_s, u"k2"_s, 1, u"datei.txt"_s, {}, {}});
        QVERIFY(changed.Write(m_strPath));
        CSettings().SetPhrases({u"Neu"_s, u"Karte"_s});
        QVERIFY(pane.pDocument->Refresh());

        // Ten hits minus the two deleted cards leave 8 rows; the attachment mark now sits on row
        // 2.
        QCOMPARE(pane.Model()->rowCount(), 8);
        QVERIFY(!pane.Titles().contains(u"Karte 3"_s));
        QVERIFY(!pane.Titles().contains(u"Karte 4"_s));
        // The count in the status line stays that of the last search, not the rows left.
        QCOMPARE(pane.pView->StatusText(), u"10 Einträge gefunden."_s);
        QVERIFY(!pane.Model()->HasOverlay(1));
        QVERIFY(pane.Model()->HasOverlay(2));
        // The refresh takes the history from the settings.
        QCOMPARE(pane.History(), (QStringList {u"Neu"_s, u"Karte"_s}));
    }

    // A hit whose entry is gone returns no data in any role.
    void vanishedHitShowsNothing()
    {
        const CPane pane = OpenPane();
        pane.Search(u"Karte"_s);
        QCOMPARE(pane.Model()->rowCount(), 10);
        // The entry goes without an update of the views (as while a reload is under way).
        QVERIFY(TenCards({u"k1"_s}).Write(m_strPath));
        // Reloads the database without updating the views, so the model still holds k1's row.
        QVERIFY(pane.pDocument->GetCardDatabase()->Reload());
        QCOMPARE(pane.Model()->rowCount(), 10);
        QVERIFY(!pane.Model()->index(1, 0).data().isValid());
        QVERIFY(!pane.Model()->index(1, 0).data(Qt::DecorationRole).isValid());
        QVERIFY(!pane.Model()->index(1, 1).data().isValid());
        // Only the row of the vanished card goes blank; the others still resolve.
        QCOMPARE(pane.Model()->index(2, 0).data().toString(), u"Karte 2"_s);
    }

    void layoutFollowsTheSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(600, 500);
        QTest::newRow("narrow") << QSize(260, 300);
    }

    // On resize the right edges keep a 6 pixel margin and the status line sits 6 pixels above the
    // bottom. QRect::right() is x + width - 1, hence the + 1: at 600 by 500 the right edges end at
    // 594 and the status line at 494.
    void layoutFollowsTheSize()
    {
        QFETCH(QSize, size);
        const CPane pane = OpenPane();
        const QRect rcPhrase = pane.pPhrase->geometry();
        const QRect rcStart = pane.pStart->geometry();
        const QRect rcList = pane.pResults->geometry();
        const QRect rcStatus = pane.pStatus->geometry();
        pane.pView->resize(size);
        const int cx = size.width();
        const int cy = size.height();

        QCOMPARE(pane.pPhrase->geometry().topLeft(), rcPhrase.topLeft());
        QCOMPARE(pane.pPhrase->height(), rcPhrase.height());
        QCOMPARE(pane.pPhrase->geometry().right() + 1, cx - 6);

        QCOMPARE(pane.pStart->size(), rcStart.size());
        QCOMPARE(pane.pStart->y(), rcStart.y());
        QCOMPARE(pane.pStart->geometry().right() + 1, cx - 6);

        QCOMPARE(pane.pStatus->x(), rcStatus.x());
        QCOMPARE(pane.pStatus->height(), rcStatus.height());
        QCOMPARE(pane.pStatus->geometry().right() + 1, cx - 6);
        QCOMPARE(pane.pStatus->geometry().bottom() + 1, cy - 6);

        QCOMPARE(pane.pResults->geometry().topLeft(), rcList.topLeft());
        QCOMPARE(pane.pResults->geometry().right() + 1, cx - 6);
        // The list fills the room between its fixed top and 6 pixels above the status line.
        QCOMPARE(pane.pResults->geometry().bottom() + 1, pane.pStatus->y() - 6);
    }

    void formNeverOverlaps_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(600, 400);
        QTest::newRow("pane default") << QSize(250, 400);
        QTest::newRow("narrow") << QSize(200, 400);
        QTest::newRow("narrower") << QSize(150, 400);
        QTest::newRow("very narrow") << QSize(100, 400);
        QTest::newRow("a sliver") << QSize(40, 400);
        QTest::newRow("low") << QSize(200, 120);
    }

    // Seven direct children, and no two of them may overlap at any size, down to a 40 pixel sliver
    // and a low 120 pixel pane.
    void formNeverOverlaps()
    {
        QFETCH(QSize, size);
        const CPane pane = OpenPane();
        pane.pView->resize(size);
        const QList<QWidget*> controls = pane.pView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(controls.size(), 7);
        auto describe = [](const QWidget* pControl) {
            const QRect rc = pControl->geometry();
            return u"%1 at %2,%3 (%4 x %5)"_s.arg(pControl->objectName())
                .arg(rc.x())
                .arg(rc.y())
                .arg(rc.width())
                .arg(rc.height());
        };
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(describe(controls[i]) + u" and "_s + describe(controls[j])));
            }
        }
        // "Starten" stays inside the pane's width as long as it fits at all, and the list stays under it.
        if (size.width() >= pane.pStart->width() + 12)
            QVERIFY(pane.pStart->x() >= 0 && pane.pStart->geometry().right() < size.width());
        QVERIFY(pane.pResults->y() > pane.pStart->geometry().bottom());
    }

    // Needs a real main and child frame, as picking a hit moves the tree and the main view of the
    // window.
    void pickingAHitMakesItCurrent()
    {
        CRecordingSinks sinks;
        auto pMain = std::make_unique<CMainFrame>(nullptr, m_fixture.ProgramFolder());
        pMain->resize(1000, 700);
        pMain->show();
        QVERIFY(QTest::qWaitForWindowActive(pMain.get()));
        auto pDocument = std::make_unique<CReaderDoc>();
        QVERIFY(pDocument->OnOpenDocument(m_strPath));
        CChildFrame* pFrame = pMain->CreateChildFrame(pDocument.get());
        QVERIFY(pFrame);
        QCoreApplication::processEvents();
        CSearchView* pView = pFrame->GetSearchView();
        QCOMPARE(dynamic_cast<CChildFrame*>(IEntryWindow::Of(pView)), pFrame);
        CContentsView* pContents = pFrame->GetContentsView();
        // A new window starts on the root folder R.
        QCOMPARE(pContents->GetSelectedId(), u"R"_s);
        auto* pPhrase = pView->findChild<QComboBox*>(u"Phrase"_s);
        auto* pResults = pView->findChild<QTreeView*>(u"Results"_s);
        CSearchResultModel* pModel = pView->ResultModel();

        pPhrase->setEditText(u"bern"_s);
        pView->StartSearch();
        // "bern" finds Bern by title and Anna by text, so row 1 is anna.
        QCOMPARE(pModel->EntryId(1), u"anna"_s);
        // A cell of column 1 picks the entry as well.
        pResults->setCurrentIndex(pModel->index(1, 1));
        QCOMPARE(pContents->GetSelectedId(), u"anna"_s);
        // The phrase is marked in the card.
        auto* pCard = dynamic_cast<CCardView*>(pFrame->GetMainView());
        QVERIFY(pCard);
        QCOMPARE(pCard->textCursor().selectedText(), u"Bern"_s);

        // A hit that is the current entry already leaves the tree alone.
        QSignalSpy treeChanges(pContents->GetTreeCtrl()->selectionModel(), &QItemSelectionModel::currentChanged);
        pResults->setCurrentIndex(pModel->index(0, 0));
        QCOMPARE(pContents->GetSelectedId(), u"bern"_s);
        QCOMPARE(treeChanges.size(), 1);
        QVERIFY(pFrame->GoToEntry(u"anna"_s));
        QCOMPARE(treeChanges.size(), 2);
        // Anna is already current after GoToEntry, so picking its hit leaves the tree count at 2.
        pResults->setCurrentIndex(pModel->index(1, 0));
        QCOMPARE(pContents->GetSelectedId(), u"anna"_s);
        QCOMPARE(treeChanges.size(), 2);
        // Clicking the selected hit again is no new pick.
        QVERIFY(pFrame->GoToEntry(u"bern"_s));
        // Clicking the already selected hit does not move back to anna, which GoToEntry left.
        QTest::mouseClick(pResults->viewport(), Qt::LeftButton, {}, pResults->visualRect(pModel->index(1, 0)).center());
        QCOMPARE(pContents->GetSelectedId(), u"bern"_s);

        // A folder hit shows the folder list.
        pPhrase->setEditText(u"Projekte"_s);
        pView->StartSearch();
        QCOMPARE(pModel->EntryId(0), u"P"_s);
        pResults->setCurrentIndex(pModel->index(0, 0));
        QCOMPARE(pContents->GetSelectedId(), u"P"_s);
        QVERIFY(qobject_cast<CFolderView*>(pFrame->GetMainView()));
        // The history was left to the searches: without incremental mode a pick does not touch it.
        QCOMPARE(pPhrase->itemText(0), u"Projekte"_s);
        QCOMPARE(pPhrase->count(), 2);

        // The windows are destroyed before the document they were built on.
        pMain.reset();
        pDocument.reset();
        QVERIFY(sinks.messages.isEmpty());
    }

    void statusLineIsCutWithEllipsis()
    {
        // A narrow pane cuts the shown status with an ellipsis; StatusText keeps the full text.
        const CPane pane = OpenPane();
        pane.Search(u"anna"_s);
        pane.pView->resize(60, 300);
        QVERIFY(pane.pStatus->text().endsWith(u"…"_s));
        QCOMPARE(pane.pView->StatusText(), u"2 Einträge gefunden."_s);
    }
};

// Needs a widget application, unlike the GUI-less search run test.
QTEST_MAIN(TestSearchView)
#include "tst_searchview.moc"
