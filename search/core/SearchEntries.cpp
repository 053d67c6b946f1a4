#include "search/core/SearchEntries.h"

#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/CFolder.h"
#include "database/CWaitCursor.h"
#include "database/CaseFold.h"
#include "database/DatabaseErrorReport.h"
#include "database/Prefetch.h"
#include "database/jet/CDbError.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"
#include "search/core/CSearchParam.h"

#include <QSet>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The terms folded once for all titles; finds the best title group of a title.
class CTitleMatcher
{
public:
    explicit CTitleMatcher(const QStringList& terms)
    {
        m_terms.reserve(terms.size());
        for (const QString& strTerm : terms)
            m_terms.emplace_back(strTerm);
    }

    int Group(const QString& strTitle) const
    {
        int nBest = 0;
        for (const CaseFold::CNeedle& term : m_terms) {
            const qsizetype nAt = CaseFold::IndexOf(strTitle, term);
            if (nAt < 0)
                continue;
            if (nAt > 0) {
                if (nBest == 0)
                    nBest = 3;
            } else if (strTitle.size() == term.strFolded.size()) {
                return 1;
            } else {
                nBest = 2;
            }
        }
        return nBest;
    }

private:
    std::vector<CaseFold::CNeedle> m_terms;
};

// Group 4: the cards whose plain text holds a term and whose title held none (those are placed in a
// title group already). The database is asked once, for all terms together.
bool SearchCardTexts(CCardDatabase& database, const QStringList& terms, const CTitleMatcher& titles, CEntryArray& hits)
{
    try {
        // Inside the try, so that the cursor is back before a failure is reported.
        CWaitCursor wait;
        if (!database.m_pConnection)
            throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::DatabaseNotOpen));
        CDbRecordset rs;
        rs.Open(Search::CardTextStatement(terms), *database.m_pConnection, CDbRecordset::ECursorType::ForwardOnly,
                CDbRecordset::ECommandType::Text);
        const CDbField field = rs.Field(u"CardId"_s);
        QSet<const CEntry*> found;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QString strId;
            // A row without an id cannot belong to any entry.
            if (!field.Value().ToText(strId))
                continue;
            CEntry* pEntry = database.FindEntry(strId);
            if (!pEntry || titles.Group(pEntry->m_strTitle) != 0 || found.contains(pEntry))
                continue;
            found.insert(pEntry);
            hits.append(pEntry);
        }
        rs.Close();
        return true;
    } catch (const CDbError& error) {
        ReportDatabaseError(error, u"#0131"_s);
    } catch (const std::exception&) {
        ReportUnknownError(u"#0059"_s);
    }
    return false;
}

} // namespace

bool SearchEntries(CCardDatabase& database, CSearchParam& param)
{
    CEntryArray& results = param.m_arrResults;
    results.clear();
    const QStringList& terms = param.m_lstTerms;

    if (terms.isEmpty()) {
        results = CEntryArray(database.m_mapEntries.values());
        results.SortByTitle();
        return true;
    }

    // One pass over the titles finds each entry's best title group for all terms at once.
    const CTitleMatcher titles(terms);
    CEntryArray groups[4];
    const QList<CEntry*> entries = database.m_mapEntries.values();
    ForEachWithTitle(entries.constData(), entries.size(), [&](CEntry* pEntry) {
        if (const int nGroup = titles.Group(pEntry->m_strTitle))
            groups[nGroup - 1].append(pEntry);
    });
    if (!param.m_bTitlesOnly && !SearchCardTexts(database, terms, titles, groups[3]))
        return false;

    qsizetype nTotal = 0;
    for (CEntryArray& group : groups) {
        group.SortByTitle();
        nTotal += group.size();
    }
    results.reserve(nTotal);
    for (const CEntryArray& group : groups)
        results.append(group);
    return true;
}

namespace Search {

int TitleGroup(const QString& strTitle, const QStringList& terms)
{
    return CTitleMatcher(terms).Group(strTitle);
}

QString EscapeLikeTerm(const QString& strTerm)
{
    QString str;
    str.reserve(strTerm.size() + 8);
    for (const QChar ch : strTerm) {
        switch (ch.unicode()) {
        case u'%':
            str += u"[%]"_s;
            break;
        case u'\'':
            str += u"''"_s;
            break;
        case u'[':
            str += u"[[]"_s;
            break;
        case u'^':
            str += u"[^]"_s;
            break;
        case u'_':
            str += u"[_]"_s;
            break;
        default:
            str += ch;
        }
    }
    return str;
}

QString CardTextStatement(const QStringList& terms)
{
    QString str = u"SELECT [CardId] FROM [Cards] WHERE [PlainText] LIKE '%"_s;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        if (i > 0)
            str += u" OR [PlainText] LIKE '%"_s;
        str += EscapeLikeTerm(terms[i]) + u"%'"_s;
    }
    return str;
}

QString FolderPath(const CEntry& entry)
{
    QStringList titles;
    // A damaged database can make folders each other's parents; such a chain is followed only once round.
    QSet<const CEntry*> seen;
    const CEntry* pEntry = &entry;
    while (!pEntry->IsRoot()) {
        seen.insert(pEntry);
        const CFolder* pParent = pEntry->GetParent();
        if (!pParent || pParent->IsRoot() || seen.contains(pParent))
            break;
        titles.prepend(pParent->m_strTitle);
        pEntry = pParent;
    }
    return titles.join(u'\\');
}

} // namespace Search
