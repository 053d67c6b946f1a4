#pragma once

#include <QList>

class CEntry;

// Entries collected for a while (search hits), not owned. Valid only until the database reloads.
class CEntryArray : public QList<CEntry*>
{
public:
    using QList<CEntry*>::QList;
};
