#pragma once

#include "database/CEntryArray.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

class CCardDatabase;
class CDbRecordset;
class CJetLike;
class CTitleMatcher;

// One search (see SearchEntries) done a step at a time, so that the interface can go on between the
// steps. The work comes in pieces, and a step does pieces until its time is up: the pass over the titles
// with the sorting of the title groups, opening the card table, each card row, and at the end the merging
// of the text hits, which each step sorts for the rows it read. Dropping the object cuts the search short;
// it then delivers nothing.
//
// The database's entries must stay as they are while the search runs: drop it when the database reloads
// or closes. The file is read only inside Step, on the thread that owns the database.
class CSearchRun
{
public:
    enum class EState { Running, Done, Failed };

    // Nothing is searched before the first Step.
    CSearchRun(CCardDatabase& database, const QStringList& terms, bool bTitlesOnly);
    ~CSearchRun();
    CSearchRun(const CSearchRun&) = delete;
    CSearchRun& operator=(const CSearchRun&) = delete;

    // Shows the wait cursor while a step reads card texts: for a search the reader waits for.
    void SetWaitCursor(bool bShow) { m_bWaitCursor = bShow; }

    // Goes on until the search is done, the deadline has passed or nMaxCards card rows were read in this
    // step, whichever comes first; every step does at least one piece, so that the search always moves
    // on. A failure of the database is reported (location codes "#0131", "#0059") and ends the search
    // as Failed, without results.
    EState Step(QDeadlineTimer deadline, qsizetype nMaxCards = std::numeric_limits<qsizetype>::max());

    EState State() const { return m_state; }
    // The hits in rank order once Done; empty before and after a failure.
    const CEntryArray& Results() const { return m_results; }
    CCardDatabase& Database() const { return m_database; }
    const QStringList& Terms() const { return m_terms; }
    bool TitlesOnly() const { return m_bTitlesOnly; }
    // Rows of the card table this search has read so far.
    qsizetype CardsRead() const { return m_nCardsRead; }

    // Over all searches of the process, for tests and benchmarks: how many came to an end (done or
    // failed), and how many card rows they read.
    static qint64 EndedCount();
    static qint64 CardsReadCount();

private:
    enum class EPhase { Titles, OpenCards, ReadCards, MergeHits };

    void SearchTitles();
    void OpenCards();
    // Reads card rows until the end of the table (true) or until the step is over (false).
    bool ReadCards(QDeadlineTimer deadline, qsizetype nMaxCards);
    // Merges two sorted runs of text hits at a time until one is left (true) or the step is over (false);
    // bStepBegun tells that the step did other pieces before.
    bool MergeHits(QDeadlineTimer deadline, bool bStepBegun);
    void Finish();
    void Fail();

    CCardDatabase& m_database;
    const QStringList m_terms;
    const bool m_bTitlesOnly;
    bool m_bWaitCursor = false;
    EState m_state = EState::Running;
    EPhase m_phase = EPhase::Titles;

    std::unique_ptr<CTitleMatcher> m_pTitles;
    // The four rank groups while the search runs.
    CEntryArray m_groups[4];
    QSet<const CEntry*> m_textHits;
    // Where the sorted runs of the text hits begin, and where the next merge pass stands among them.
    std::vector<qsizetype> m_runs;
    std::size_t m_nMergeAt = 0;
    std::unique_ptr<CDbRecordset> m_pCards;
    // The statement's patterns, one per term, tested against each card's plain text.
    std::vector<std::unique_ptr<CJetLike>> m_patterns;
    qsizetype m_nCardsRead = 0;

    CEntryArray m_results;
};
