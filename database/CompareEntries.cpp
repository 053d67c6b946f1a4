/*
 * Implements the sort orders declared in the header. Small helpers each compare one attribute and
 * return a negative, zero or positive value. The key switch combines them with the tie breakers
 * for each key. The id overload looks both ids up in the context's database first, so a sort of
 * ids gives the same order as a sort of entries.
 */
#include "database/CompareEntries.h"

#include "database/CCardDatabase.h"
#include "database/CEntry.h"

namespace {

int Sign(qint64 n)
{
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

// Sign reduces the 64-bit difference to -1, 0 or 1 so it fits the int result; positions 3 and 10
// give -7, returned as -1.
int ComparePositions(const CEntry& a, const CEntry& b)
{
    // Compared, not subtracted: a difference of two 32-bit positions can overflow.
    return Sign(qint64(a.GetPosition()) - qint64(b.GetPosition()));
}

int CompareTitles(const CEntry& a, const CEntry& b)
{
    return a.m_strTitle.compare(b.m_strTitle, Qt::CaseInsensitive);
}

int CompareTypeNames(const CEntry& a, const CEntry& b)
{
    QString strA;
    QString strB;
    a.GetTypeName(strA);
    b.GetTypeName(strB);
    return strA.compare(strB, Qt::CaseInsensitive);
}

int CompareDates(const CEntry& a, const CEntry& b)
{
    const bool bValidA = a.m_dtChangedAt.IsValid();
    const bool bValidB = b.m_dtChangedAt.IsValid();
    // An invalid time ranks below a valid one: a valid with b invalid gives 1 - 0 = 1, and two
    // invalid times give 0 and tie.
    if (!bValidA || !bValidB)
        return int(bValidA) - int(bValidB);
    // The double difference is reduced to its sign, not cast to int, so a gap of 0.25 days still
    // orders the entries instead of becoming 0.
    const double d = a.m_dtChangedAt.m_dt - b.m_dtChangedAt.m_dt;
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

} // namespace

int CompareEntries(const CEntry& a, const CEntry& b, int nSortKey)
{
    int n = 0;
    switch (nSortKey) {
    case 1:
        return ComparePositions(a, b);
    case 2:
        n = CompareTitles(a, b);
        return n != 0 ? n : ComparePositions(a, b);
    case 3:
        n = CompareTitles(b, a);
        return n != 0 ? n : ComparePositions(a, b);
    case 4:
        n = CompareTypeNames(a, b);
        return n != 0 ? n : CompareTitles(a, b);
    case 5:
        // Key 5 also reverses its tie break on titles, while keys 2 and 3 keep ties by ascending
        // position whichever direction the titles go.
        n = CompareTypeNames(b, a);
        return n != 0 ? n : CompareTitles(b, a);
    case 6:
        return CompareDates(a, b);
    case 7:
        return CompareDates(b, a);
    case 8:
        return a.ChangedBy().compare(b.ChangedBy(), Qt::CaseInsensitive);
    case 9:
        return b.ChangedBy().compare(a.ChangedBy(), Qt::CaseInsensitive);
    default:
        return 0;
    }
}

int CompareEntries(const QString& strId1, const QString& strId2, const CSortContext& context)
{
    // With no database both lookups give null, so every pair of ids compares equal.
    const CEntry* pEntry1 = context.pDatabase ? context.pDatabase->FindEntry(strId1) : nullptr;
    const CEntry* pEntry2 = context.pDatabase ? context.pDatabase->FindEntry(strId2) : nullptr;
    // A found entry counts 1 and a missing one 0: a missing first id gives -1, and two missing ids
    // give 0.
    if (!pEntry1 || !pEntry2)
        return int(pEntry1 != nullptr) - int(pEntry2 != nullptr);
    return CompareEntries(*pEntry1, *pEntry2, context.nSortKey);
}
