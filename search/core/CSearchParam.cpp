/*
 * Splits a search phrase in one scan: each pass skips a run of blanks, then cuts the following run
 * of non-blanks as one term.
 */
#include "search/core/CSearchParam.h"

CSearchParam::~CSearchParam() = default;

QStringList CSearchParam::SplitPhrase(const QString& strPhrase)
{
    QStringList terms;
    const qsizetype n = strPhrase.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && strPhrase[i] == u' ')
            ++i;
        const qsizetype nStart = i;
        while (i < n && strPhrase[i] != u' ')
            ++i;
        // Trailing blanks leave an empty run, which is skipped; "a  b " gives "a" and "b".
        if (i > nStart)
            terms.append(strPhrase.mid(nStart, i - nStart));
    }
    return terms;
}
