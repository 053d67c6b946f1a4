// The search a step at a time: the same hits as in one call, steps that end between card rows, and
// failures of a later step.

#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CEntry.h"
#include "database/CWaitCursor.h"
#include "search/core/CSearchParam.h"
#include "search/core/CSearchRun.h"
#include "search/core/SearchEntries.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CRecordingSinks.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray s_rtf("{\\rtf1\\ansi x}");
constexpr int CardCount = 30;

// Cards whose titles and texts share words, a text without an entry, a NULL text.
CCardDbBuilder Cards()
{
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s).Folder(u"A"_s, u"R"_s, u"Anna"_s, 1);
    for (int i = 0; i < CardCount; ++i) {
        const QString strId = u"k%1"_s.arg(i);
        db.Card(strId, i % 2 ? u"A"_s : u"R"_s, i % 7 ? u"Karte %1"_s.arg(i) : u"Anna %1"_s.arg(i), i);
        QString strText = u"Notiz"_s;
        if (i % 3 == 0)
            strText += u" mit Anna"_s;
        if (i % 4 == 0)
            strText += u" und 50% Rabatt"_s;
        // Long texts, so that the rows fill several pages and a later step has to read the file.
        strText += u" Füllung"_s.repeated(200);
        db.CardText(strId, s_rtf, i == 5 ? QVariant() : QVariant(strText));
    }
    db.CardText(u"geist"_s, s_rtf, u"Anna ohne Eintrag"_s);
    return db;
}
// The rows of the card table: one text per card and the one without an entry.
constexpr int CardRows = CardCount + 1;

QStringList Titles(const CEntryArray& entries)
{
    QStringList titles;
    for (const CEntry* pEntry : entries)
        titles.append(pEntry->m_strTitle);
    return titles;
}

} // namespace

class TestSearchRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_nFile = 0;
    CCardDatabase m_database;

    QString Write(const CCardDbBuilder& db)
    {
        const QString strPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        return db.Write(strPath) ? strPath : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        CRecordingSinks sinks;
        QVERIFY(m_database.Open(Write(Cards())));
        QVERIFY(sinks.messages.isEmpty());
    }

    void stepsFindWhatOneCallFinds_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("titlesOnly");
        QTest::newRow("titles and texts") << u"anna"_s << false;
        QTest::newRow("two terms") << u"anna 50%"_s << false;
        QTest::newRow("titles only") << u"anna"_s << true;
        QTest::newRow("no terms") << u" "_s << false;
        QTest::newRow("nothing found") << u"Quark"_s << false;
    }

    // One card row a step: every step reads one more row and shows nothing before the last.
    void stepsFindWhatOneCallFinds()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, titlesOnly);
        CRecordingSinks sinks;
        CSearchParam param;
        param.m_lstTerms = CSearchParam::SplitPhrase(phrase);
        param.m_bTitlesOnly = titlesOnly;
        QVERIFY(SearchEntries(m_database, param));

        const qint64 nEnded = CSearchRun::EndedCount();
        const int nShown = CWaitCursor::ShownCount();
        CSearchRun run(m_database, param.m_lstTerms, titlesOnly);
        int nSteps = 0;
        while (run.Step(QDeadlineTimer::Forever, 1) == CSearchRun::EState::Running) {
            ++nSteps;
            QCOMPARE(run.CardsRead(), nSteps);
            QVERIFY(run.Results().isEmpty());
            QCOMPARE(CSearchRun::EndedCount(), nEnded);
        }
        QCOMPARE(run.State(), CSearchRun::EState::Done);
        QCOMPARE(Titles(run.Results()), Titles(param.m_arrResults));
        const bool bReadsTexts = !titlesOnly && !param.m_lstTerms.isEmpty();
        QCOMPARE(run.CardsRead(), bReadsTexts ? CardRows : 0);
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);
        // A search that is not waited for shows no wait cursor.
        QCOMPARE(CWaitCursor::ShownCount(), nShown);
        QVERIFY(sinks.messages.isEmpty());
        // Done stays done.
        QCOMPARE(run.Step(QDeadlineTimer::Forever), CSearchRun::EState::Done);
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);
    }

    // A step whose time is up before it begins still does one piece (one row of the card texts at
    // most), so that the search ends, with the hits of one call however many runs it merges.
    void expiredStepsStillMoveOn()
    {
        CSearchParam param;
        param.m_lstTerms = {u"anna"_s, u"Notiz"_s};
        param.m_bTitlesOnly = false;
        QVERIFY(SearchEntries(m_database, param));
        CSearchRun run(m_database, param.m_lstTerms, false);
        int nSteps = 0;
        qsizetype nRead = 0;
        while (run.Step(QDeadlineTimer(0)) == CSearchRun::EState::Running) {
            QVERIFY(run.CardsRead() - nRead <= 1);
            nRead = run.CardsRead();
            QVERIFY(++nSteps < 3 * CardRows);
        }
        QCOMPARE(run.State(), CSearchRun::EState::Done);
        QCOMPARE(run.CardsRead(), CardRows);
        QCOMPARE(Titles(run.Results()), Titles(param.m_arrResults));
        QVERIFY(run.Results().size() > CardCount / 2);
    }

    void failureInALaterStepIsReportedOnce()
    {
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(Cards())));
        CSearchRun run(database, {u"anna"_s}, false);
        QCOMPARE(run.Step(QDeadlineTimer::Forever, 3), CSearchRun::EState::Running);
        database.m_pConnection->Close();
        const qint64 nEnded = CSearchRun::EndedCount();
        QCOMPARE(run.Step(QDeadlineTimer::Forever, 3), CSearchRun::EState::Failed);
        QVERIFY(run.Results().isEmpty());
        QCOMPARE(CSearchRun::EndedCount(), nEnded + 1);
        QCOMPARE(sinks.messages.size(), 1);
        QVERIFY2(sinks.messages[0].strText.endsWith(u"Location: #0131"_s), qPrintable(sinks.messages[0].strText));
        QCOMPARE(run.Step(QDeadlineTimer::Forever), CSearchRun::EState::Failed);
        QCOMPARE(sinks.messages.size(), 1);
        QCOMPARE(CWaitCursor::ActiveCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSearchRun)
#include "tst_searchrun.moc"
