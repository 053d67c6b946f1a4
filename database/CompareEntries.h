#pragma once

#include <QString>

class CCardDatabase;
class CEntry;

// The order of entries in the tree (always key 1) and the folder list (keys by column):
//   1 position; 2/3 title ascending/descending (ties by position ascending); 4/5 type name (ties by title in
//   the same direction); 6/7 change time (invalid times before valid ones, reversed by 7); 8/9 changer.
// Text comparisons ignore case. Any other key makes all entries equal. The result is negative, zero or
// positive, as for a sort callback.
int CompareEntries(const CEntry& entry1, const CEntry& entry2, int nSortKey);

// The same by ids, looked up in the database; an id without entry sorts before every entry.
struct CSortContext
{
    int nSortKey = 1;
    const CCardDatabase* pDatabase = nullptr;
};
int CompareEntries(const QString& strId1, const QString& strId2, const CSortContext& context);
