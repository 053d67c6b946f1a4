#pragma once

#include "database/CaseFold.h"

#include <QStringList>

#include <vector>

// The terms of a search folded once for all titles; finds the title group of a title for the best of
// them: 1 title equal to a term, 2 beginning with one, 3 a term elsewhere in it, 0 none.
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
