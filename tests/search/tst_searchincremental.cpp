// The incremental search in the pane: it waits for a pause in typing, runs in slices, and a newer
// phrase, a refresh or the end of the pane or of the document drops a search before it shows anything.

#include "app/core/CSettings.h"
#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CReaderDoc.h"
#include "search/CSearchResultModel.h"
#include "search/CSearchView.h"
#include "search/core/CSearchRun.h"
#include "tests/frames/CFrameFixture.h"
#include "tests/support/CRecordingSinks.h"

#include <QComboBox>
#include <QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray s_rtf("{\\rtf1\\ansi x}");
constexpr int CardCount = 60;

// Every third card mentions the budget, every fourth the "Bude"; typing "Budget" passes through
// phrases that find other cards than the last one.
bool HasBudget(int nCard)
{
    return nCard % 3 == 0;
}
bool HasBude(int nCard)
{
    return nCard % 4 == 0;
}

CCardDbBuilder Cards(int nExtraBudget = -1)
{
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s).Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
    const int nCount = nExtraBudget >= 0 ? CardCount + 1 : CardCount;
    for (int i = 0; i < nCount; ++i) {
        const QString strId = u"k%1"_s.arg(i);
        db.Card(strId, u"R"_s, u"Karte %1"_s.arg(i), i);
        QString strText = u"Notiz"_s;
        if (HasBudget(i) || i == nExtraBudget)
            strText += u" zum Budget 2027"_s;
        if (HasBude(i))
            strText += u" aus der Bude"_s;
        db.CardText(strId, s_rtf, strText);
    }
    return db;
}

// The titles of the cards with the word, in the order of the hit list (by title, case ignored).
QStringList Expected(bool (*pHas)(int), int nExtra = -1)
{
    QStringList titles;
    for (int i = 0; i < CardCount; ++i) {
        if (pHas(i))
            titles.append(u"Karte %1"_s.arg(i));
    }
    if (nExtra >= 0)
        titles.append(u"Karte %1"_s.arg(nExtra));
    std::sort(titles.begin(), titles.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return titles;
}

// Lets the event loop run until the searches have read more card rows than nRead.
bool WaitForCardsRead(qint64 nRead)
{
    QDeadlineTimer limit(5000);
    while (CSearchRun::CardsReadCount() <= nRead) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QTest::qSleep(1);
    }
    return true;
}

} // namespace

class TestSearchIncremental : public QObject
{
    Q_OBJECT

    CFrameFixture m_fixture;
    int m_nFile = 0;
    QString m_strPath;
    std::unique_ptr<CReaderDoc> m_pDocument;
    std::unique_ptr<CSearchView> m_pView;
    QComboBox* m_pPhrase = nullptr;
    // The hit lists the pane showed, one per reset of its model.
    QList<QStringList> m_shown;

    QStringList Titles() const
    {
        QStringList titles;
        for (int i = 0; i < m_pView->ResultModel()->rowCount(); ++i)
            titles.append(m_pView->ResultModel()->index(i, 0).data().toString());
        return titles;
    }

    // Types the phrase over whatever the box holds, key by key.
    void Type(const QString& strPhrase)
    {
        m_pPhrase->lineEdit()->selectAll();
        QTest::keyClicks(m_pPhrase, strPhrase);
    }

private slots:
    void init()
    {
        CQtWarnings::FailOnWarnings();
        m_fixture.FreshSettings();
        CSettings().SetIncremental(true);
        m_strPath = m_fixture.Database(u"inkrementell%1.zdb"_s.arg(++m_nFile), Cards());
        QVERIFY(!m_strPath.isEmpty());
        m_pDocument = std::make_unique<CReaderDoc>();
        QVERIFY(m_pDocument->OnOpenDocument(m_strPath));
        m_pView = std::make_unique<CSearchView>(m_pDocument.get(), nullptr);
        m_pView->resize(300, 400);
        m_pView->OnInitialUpdate();
        m_pView->show();
        m_pPhrase = m_pView->findChild<QComboBox*>(u"Phrase"_s);
        m_pPhrase->setFocus();
        m_shown.clear();
        connect(m_pView->ResultModel(), &QAbstractItemModel::modelReset, this, [this] { m_shown.append(Titles()); });
    }

    void cleanup()
    {
        m_pView.reset();
        m_pDocument.reset();
    }

    void typingSearchesOnceForTheLastPhrase()
    {
        const qint64 nEnded = CSearchRun::EndedCount();
        Type(u"Budget"_s);
        // Every key arrived; the search waits for the pause.
        QCOMPARE(m_pPhrase->currentText(), u"Budget"_s);
        QVERIFY(m_pView->IsSearchPending());
        QCOMPARE(CSearchRun::EndedCount(), nEnded);
        QTRY_COMPARE(Titles(), Expected(HasBudget));
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);
        QCOMPARE(m_shown, QList<QStringList> {Expected(HasBudget)});
        QCOMPARE(m_pView->StatusText(), u"%1 Einträge gefunden."_s.arg(Expected(HasBudget).size()));
    }

    // A search stopped in the middle by a new phrase never shows its hits.
    void newPhraseCutsTheRunningSearchShort()
    {
        m_pView->SetSliceLimit(1);
        const qint64 nEnded = CSearchRun::EndedCount();
        const qint64 nRead = CSearchRun::CardsReadCount();
        Type(u"Bude"_s);
        QVERIFY(WaitForCardsRead(nRead));
        QVERIFY(m_pView->IsSearchPending());
        const qint64 nReadForBude = CSearchRun::CardsReadCount() - nRead;
        QVERIFY(nReadForBude < CardCount);

        Type(u"Budget"_s);
        QTRY_COMPARE(Titles(), Expected(HasBudget));
        QCOMPARE(m_shown, QList<QStringList> {Expected(HasBudget)});
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);
        QCOMPARE(CSearchRun::CardsReadCount() - nRead, nReadForBude + CardCount);
    }

    void closingWhileASearchWaitsOrRuns_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("closeDocument");
        QTest::newRow("waiting for the pause, pane goes") << false << false;
        QTest::newRow("waiting for the pause, document closes") << false << true;
        QTest::newRow("running, pane goes") << true << false;
        QTest::newRow("running, document closes") << true << true;
    }

    void closingWhileASearchWaitsOrRuns()
    {
        QFETCH(bool, running);
        QFETCH(bool, closeDocument);
        m_pView->SetSliceLimit(1);
        const qint64 nEnded = CSearchRun::EndedCount();
        const qint64 nRead = CSearchRun::CardsReadCount();
        Type(u"Budget"_s);
        if (running)
            QVERIFY(WaitForCardsRead(nRead));
        QVERIFY(m_pView->IsSearchPending());

        if (closeDocument) {
            m_pDocument->OnCloseDocument();
            QVERIFY(!m_pView->IsSearchPending());
        } else {
            m_pView.reset();
        }
        const qint64 nReadBefore = CSearchRun::CardsReadCount();
        QTest::qWait(2 * CSearchView::TypingPause);
        QCOMPARE(CSearchRun::CardsReadCount(), nReadBefore);
        QCOMPARE(CSearchRun::EndedCount(), nEnded);
        QVERIFY(m_shown.isEmpty());
    }

    // A refresh replaces the entries a running search has found so far: it starts again on the new ones.
    void refreshStartsARunningSearchAgain()
    {
        m_pView->SetSliceLimit(1);
        const qint64 nEnded = CSearchRun::EndedCount();
        const qint64 nRead = CSearchRun::CardsReadCount();
        Type(u"Budget"_s);
        QVERIFY(WaitForCardsRead(nRead));
        QVERIFY(m_pView->IsSearchPending());

        const int nNew = CardCount;
        QVERIFY(Cards(nNew).Write(m_strPath));
        QVERIFY(m_pDocument->Refresh());
        QTRY_COMPARE(Titles(), Expected(HasBudget, nNew));
        QCOMPARE(m_shown, QList<QStringList> {Expected(HasBudget, nNew)});
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);
    }

    void failedSearchKeepsTheList()
    {
        CRecordingSinks sinks;
        Type(u"Bude"_s);
        QTRY_COMPARE(Titles(), Expected(HasBude));
        m_pDocument->GetCardDatabase()->m_pConnection->Close();
        const qint64 nEnded = CSearchRun::EndedCount();
        Type(u"Budget"_s);
        QTRY_COMPARE(CSearchRun::EndedCount(), nEnded + 1);
        QCOMPARE(sinks.messages.size(), 1);
        QVERIFY(sinks.messages[0].strText.endsWith(u"#0131"_s));
        QVERIFY(!m_pView->IsSearchPending());
        QCOMPARE(Titles(), Expected(HasBude));
        QCOMPARE(m_pView->StatusText(), u"%1 Einträge gefunden."_s.arg(Expected(HasBude).size()));
    }
};

QTEST_MAIN(TestSearchIncremental)
#include "tst_searchincremental.moc"
