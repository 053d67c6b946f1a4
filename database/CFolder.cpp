/*
 * Gives folders their own type name and an image chosen by child count, expansion and selection.
 */
#include "database/CFolder.h"

#include "resources/CStringTable.h"

bool CFolder::GetTypeName(QString& strOut) const
{
    return CStringTable::LoadString(116, strOut);
}

int CFolder::GetImage(bool bSelected, bool bExpanded) const
{
    const qsizetype nChildren = m_mapChildren.size();
    if (bExpanded || nChildren == 0)
        return 2;
    // Two children, unselected, give 6 and, selected, 7; three or more give 8 or 9.
    const int nBase = nChildren == 1 ? 4 : nChildren == 2 ? 6 : 8;
    return bSelected ? nBase + 1 : nBase;
}
