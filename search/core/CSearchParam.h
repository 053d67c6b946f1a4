#pragma once

#include "database/CEntryArray.h"

#include <QStringList>

// Input and output of one search. Made by the caller for each search and dropped afterwards: the results
// point into the database's entries and are valid only until it reloads.
class CSearchParam
{
public:
    virtual ~CSearchParam();

    // The terms of a phrase: its runs of characters between blanks (code 32 only; tabs and everything
    // else stay part of a term), in phrase order, duplicates kept. Blanks alone give no terms.
    static QStringList SplitPhrase(const QString& strPhrase);

    // An entry matches when any one term matches it.
    QStringList m_lstTerms;
    // When true, card texts are not searched.
    bool m_bTitlesOnly = true;
    // The hits in rank order; emptied at the start of every search.
    CEntryArray m_arrResults;
};
