#include "search/core/CSearchRun.h"

#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/CDbStatement.h"
#include "database/CJetLike.h"
#include "database/CWaitCursor.h"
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
    if (m_state != EState::Running)
        return m_state;

    if (!m_bTitlesDone) {
        m_bTitlesDone = true;
        // Without terms every entry is a hit, and no text needs reading.
        if (m_terms.isEmpty()) {
            m_results = CEntryArray(m_database.m_mapEntries.values());
            m_results.SortByTitle();
            m_state = EState::Done;
            ++s_nEnded;
            return m_state;
        }
        SearchTitles();
        if (m_bTitlesOnly) {
            Finish();
            return m_state;
        }
    }

    try {
        // Inside the try, so that the cursor is back before a failure is reported.
        std::optional<CWaitCursor> wait;
        if (m_bWaitCursor)
            wait.emplace();
        if (!SearchCardTexts(deadline, nMaxCards))
            return m_state;
    } catch (const CDbError& error) {
        Fail();
        ReportDatabaseError(error, u"#0131"_s);
        return m_state;
    } catch (const std::exception&) {
        Fail();
        ReportUnknownError(u"#0059"_s);
        return m_state;
    }
    Finish();
    return m_state;
}

void CSearchRun::SearchTitles()
{
    // One pass over the titles finds each entry's best title group for all terms at once.
    m_pTitles = std::make_unique<CTitleMatcher>(m_terms);
    const QList<CEntry*> entries = m_database.m_mapEntries.values();
    ForEachWithTitle(entries.constData(), entries.size(), [&](CEntry* pEntry) {
        if (const int nGroup = m_pTitles->Group(pEntry->m_strTitle))
            m_groups[nGroup - 1].append(pEntry);
    });
}

bool CSearchRun::SearchCardTexts(QDeadlineTimer deadline, qsizetype nMaxCards)
{
    // Group 4: the cards whose plain text holds a term and whose title held none (those are placed in a
    // title group already). The rows are those of the text statement without its condition, which is
    // tested here, row by row, the way the recordset tests it, so that a step can end between two rows.
    if (!m_pCards) {
        if (!m_database.m_pConnection)
            throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
        const CDbStatement statement = CDbStatement::Parse(Search::CardTextStatement(m_terms));
        for (const CDbStatement::CCondition& condition : statement.Conditions())
            m_patterns.push_back(std::make_unique<CJetLike>(condition.strLiteral));
        auto pCards = std::make_unique<CDbRecordset>();
        pCards->Open(u"SELECT [CardId], [PlainText] FROM [Cards]"_s, *m_database.m_pConnection,
                     CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Text);
        m_pCards = std::move(pCards);
    }

    CDbRecordset& rs = *m_pCards;
    QString strText;
    for (qsizetype nRead = 0; !rs.IsEOF(); ++nRead) {
        if (nRead > 0 && (nRead >= nMaxCards || deadline.hasExpired()))
            return false;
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
                    m_groups[3].append(pEntry);
                }
            }
        }
        rs.MoveNext();
    }
    rs.Close();
    m_pCards.reset();
    return true;
}

void CSearchRun::Finish()
{
    qsizetype nTotal = 0;
    for (CEntryArray& group : m_groups) {
        group.SortByTitle();
        nTotal += group.size();
    }
    m_results.reserve(nTotal);
    for (CEntryArray& group : m_groups) {
        m_results.append(group);
        group = CEntryArray();
    }
    m_textHits = QSet<const CEntry*>();
    m_state = EState::Done;
    ++s_nEnded;
}

void CSearchRun::Fail()
{
    m_pCards.reset();
    for (CEntryArray& group : m_groups)
        group = CEntryArray();
    m_textHits = QSet<const CEntry*>();
    m_results = CEntryArray();
    m_state = EState::Failed;
    ++s_nEnded;
}
