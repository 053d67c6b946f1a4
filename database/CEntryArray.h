#pragma once

#include <QList>

class CEntry;

// Entries collected for a while (search hits), not owned. Valid only until the database reloads.
class CEntryArray : public QList<CEntry*>
{
public:
    using QList<CEntry*>::QList;
    explicit CEntryArray(QList<CEntry*> entries)
        : QList<CEntry*>(std::move(entries))
    { }

    // Sorts by title, ignoring case (ä equals Ä), ascending. Not stable: entries whose titles compare
    // equal end up in no particular order.
    void SortByTitle();
    // The same for the entries from nFirst to nLast, both included.
    void SortByTitle(qsizetype nFirst, qsizetype nLast);
};
