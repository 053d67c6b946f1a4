#include "search/core/CSearchRun.h"

#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/CDbStatement.h"
#include "database/CEntry.h"
#include "database/CJetLike.h"
#include "database/CWaitCursor.h"
#include "database/CaseFold.h"
#include "database/DatabaseErrorReport.h"
#include "database/Prefetch.h"
#include "database/jet/CDbError.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"
#include "search/core/CTitleMatcher.h"
#include "search/core/SearchEntries.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

qint64 s_nEnded = 0;
qint64 s_nCardsRead = 0;

// The columns of the card rows, in this order.
constexpr int CardIdField = 0;
constexpr int PlainTextField = 1;

// Hits merged in about a millisecond.
constexpr qsizetype LargeMerge = 8192;

// The order of CEntryArray::SortByTitle: titles folded unit by unit, compared in code-unit order.
bool TitleLess(const CEntry* pA, const CEntry* pB)
{
    const QString& strA = pA->m_strTitle;
    const QString& strB = pB->m_strTitle;
    const qsizetype n = std::min(strA.size(), strB.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = CaseFold::Fold(strA[i].unicode());
        const char16_t b = CaseFold::Fold(strB[i].unicode());
        if (a != b)
            return a < b;
    }
    return strA.size() < strB.size();
}

} // namespace

CSearchRun::CSearchRun(CCardDatabase& database, const QStringList& terms, bool bTitlesOnly)
    : m_database(database)
    , m_terms(terms)
    , m_bTitlesOnly(bTitlesOnly)
{ }

CSearchRun::~CSearchRun() = default;

qint64 CSearchRun::EndedCount()
{
    return s_nEnded;
}

qint64 CSearchRun::CardsReadCount()
{
    return s_nCardsRead;
}

CSearchRun::EState CSearchRun::Step(QDeadlineTimer deadline, qsizetype nMaxCards)
{
    try {
        // Inside the try, so that the cursor is back before a failure is reported; shown only once the
        // card texts are read.
        std::optional<CWaitCursor> wait;
        for (bool bFirst = true; m_state == EState::Running; bFirst = false) {
            if (!bFirst && deadline.hasExpired())
                break;
            if (m_bWaitCursor && !wait && (m_phase == EPhase::OpenCards || m_phase == EPhase::ReadCards))
                wait.emplace();
            switch (m_phase) {
            case EPhase::Titles:
                SearchTitles();
                break;
            case EPhase::OpenCards:
                OpenCards();
                break;
            case EPhase::ReadCards:
                if (!ReadCards(deadline, nMaxCards))
                    return m_state;
                m_phase = EPhase::MergeHits;
                break;
            case EPhase::MergeHits:
                if (!MergeHits(deadline, !bFirst))
                    return m_state;
                Finish();
                break;
            }
        }
    } catch (const CDbError& error) {
        Fail();
        ReportDatabaseError(error, u"#0131"_s);
    } catch (const std::exception&) {
        Fail();
        ReportUnknownError(u"#0059"_s);
    }
    return m_state;
}

void CSearchRun::SearchTitles()
{
    // Without terms every entry is a hit, and no text needs reading.
    if (m_terms.isEmpty()) {
        m_groups[0] = CEntryArray(m_database.m_mapEntries.values());
        m_groups[0].SortByTitle();
        Finish();
        return;
    }
    // One pass over the titles finds each entry's best title group for all terms at once.
    m_pTitles = std::make_unique<CTitleMatcher>(m_terms);
    const QList<CEntry*> entries = m_database.m_mapEntries.values();
    ForEachWithTitle(entries.constData(), entries.size(), [&](CEntry* pEntry) {
        if (const int nGroup = m_pTitles->Group(pEntry->m_strTitle))
            m_groups[nGroup - 1].append(pEntry);
    });
    for (int i = 0; i < 3; ++i)
        m_groups[i].SortByTitle();
    if (m_bTitlesOnly)
        Finish();
    else
        m_phase = EPhase::OpenCards;
}

void CSearchRun::OpenCards()
{
    // Group 4: the cards whose plain text holds a term and whose title held none (those are placed in a
    // title group already). The rows are those of the text statement without its condition, which is
    // tested here, row by row, the way the recordset tests it, so that a step can end between two rows.
    if (!m_database.m_pConnection)
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
    const CDbStatement statement = CDbStatement::Parse(Search::CardTextStatement(m_terms));
    for (const CDbStatement::CCondition& condition : statement.Conditions())
        m_patterns.push_back(std::make_unique<CJetLike>(condition.strLiteral));
    auto pCards = std::make_unique<CDbRecordset>();
    pCards->Open(u"SELECT [CardId], [PlainText] FROM [Cards]"_s, *m_database.m_pConnection,
                 CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Text);
    m_pCards = std::move(pCards);
    m_phase = EPhase::ReadCards;
}

bool CSearchRun::ReadCards(QDeadlineTimer deadline, qsizetype nMaxCards)
{
    CDbRecordset& rs = *m_pCards;
    CEntryArray& hits = m_groups[3];
    const qsizetype nRunStart = hits.size();
    QString strText;
    qsizetype nRead = 0;
    for (; !rs.IsEOF(); ++nRead) {
        if (nRead > 0 && (nRead >= nMaxCards || deadline.hasExpired()))
            break;
        ++m_nCardsRead;
        ++s_nCardsRead;
        strText.clear();
        // NULL, or a value without text form, matches nothing.
        if (rs.Field(PlainTextField).Value().ToText(strText)) {
            const bool bMatch = std::any_of(m_patterns.cbegin(), m_patterns.cend(),
                                            [&](const auto& pPattern) { return pPattern->Match(strText); });
            QString strId;
            // A row without an id cannot belong to any entry.
            if (bMatch && rs.Field(CardIdField).Value().ToText(strId)) {
                CEntry* pEntry = m_database.FindEntry(strId);
                if (pEntry && m_pTitles->Group(pEntry->m_strTitle) == 0 && !m_textHits.contains(pEntry)) {
                    m_textHits.insert(pEntry);
                    hits.append(pEntry);
                }
            }
        }
        rs.MoveNext();
    }
    // The hits of each step are sorted at once, so that the end only has sorted runs to merge.
    if (hits.size() > nRunStart) {
        hits.SortByTitle(nRunStart, hits.size() - 1);
        m_runs.push_back(nRunStart);
    }
    if (!rs.IsEOF())
        return false;
    rs.Close();
    m_pCards.reset();
    return true;
}

bool CSearchRun::MergeHits(QDeadlineTimer deadline, bool bStepBegun)
{
    // In passes over the runs, each merging neighbours, so that every hit takes part in few merges.
    CEntry** pHits = m_groups[3].data();
    const qsizetype nHits = m_groups[3].size();
    for (bool bFirst = !bStepBegun; m_runs.size() > 1; bFirst = false) {
        if (!bFirst && deadline.hasExpired())
            return false;
        if (m_nMergeAt + 1 >= m_runs.size()) {
            m_nMergeAt = 0;
            continue;
        }
        const qsizetype nBegin = m_runs[m_nMergeAt];
        const qsizetype nEnd = m_nMergeAt + 2 < m_runs.size() ? m_runs[m_nMergeAt + 2] : nHits;
        // A large merge takes a step of its own, rather than add its time to what the step did before.
        if (!bFirst && nEnd - nBegin > LargeMerge)
            return false;
        std::inplace_merge(pHits + nBegin, pHits + m_runs[m_nMergeAt + 1], pHits + nEnd, TitleLess);
        m_runs.erase(m_runs.begin() + qsizetype(m_nMergeAt) + 1);
        ++m_nMergeAt;
    }
    return true;
}

void CSearchRun::Finish()
{
    qsizetype nTotal = 0;
    for (const CEntryArray& group : m_groups)
        nTotal += group.size();
    m_results.reserve(nTotal);
    for (CEntryArray& group : m_groups) {
        m_results.append(group);
        group = CEntryArray();
    }
    m_textHits = QSet<const CEntry*>();
    m_runs.clear();
    m_state = EState::Done;
    ++s_nEnded;
}

void CSearchRun::Fail()
{
    m_pCards.reset();
    for (CEntryArray& group : m_groups)
        group = CEntryArray();
    m_textHits = QSet<const CEntry*>();
    m_runs.clear();
    m_results = CEntryArray();
    m_state = EState::Failed;
    ++s_nEnded;
}
