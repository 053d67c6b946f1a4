/*
 * Runs a whole search of a card database into a search parameter, and holds the pieces it is built
 * from: title grouping, the LIKE statement for card texts and the folder path shown beside a hit.
 */
#include "search/core/SearchEntries.h"

#include "database/CFolder.h"
#include "search/core/CSearchParam.h"
#include "search/core/CSearchRun.h"
#include "search/core/CTitleMatcher.h"

#include <QSet>

using namespace Qt::StringLiterals;

bool SearchEntries(CCardDatabase& database, CSearchParam& param)
{
    // Cleared first, so that a failed run leaves no results of an earlier search behind.
    param.m_arrResults.clear();
    CSearchRun run(database, param.m_lstTerms, param.m_bTitlesOnly);
    run.SetWaitCursor(true);
    // With no deadline, one step has to finish the run; any other end state counts as failure.
    if (run.Step(QDeadlineTimer::Forever) != CSearchRun::EState::Done)
        return false;
    param.m_arrResults = run.Results();
    return true;
}

namespace Search {

int TitleGroup(const QString& strTitle, const QStringList& terms)
{
    // Each call folds the terms again; a CTitleMatcher kept across titles folds them only once.
    return CTitleMatcher(terms).Group(strTitle);
}

QString EscapeLikeTerm(const QString& strTerm)
{
    QString str;
    str.reserve(strTerm.size() + 8);
    for (const QChar ch : strTerm) {
        switch (ch.unicode()) {
        // Each LIKE wildcard and the opening bracket is put in brackets, and the quote is doubled:
        // 50%_x's becomes 50[%][_]x''s.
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
    // Each term becomes LIKE '%term%', joined by OR: for a and b, ... LIKE '%a%' OR [PlainText]
    // LIKE '%b%'. The header requires at least one term.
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
    // Walks up from the entry: the root gives an empty path, and a parent's title is taken only
    // when that parent is not the root, so the root's title never appears. A card in Projekte
    // under the root gives Projekte.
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
