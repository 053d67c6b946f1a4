#pragma once

#include "database/CEntry.h"

// An entry that contains others.
class CFolder : public CEntry
{
public:
    using CEntry::CEntry;

    bool GetTypeName(QString& strOut) const override;
    int GetImage(bool bSelected, bool bExpanded) const override;

    // The entries whose folder id is this folder's id, by their ids; not owning. A malformed database
    // may make a folder its own descendant: code that walks downwards must guard against cycles.
    CIdMap<CEntry> m_mapChildren;
};
