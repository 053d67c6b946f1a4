#pragma once

#include <QString>

// A view that shows the database window's current entry. Views keep the id they were last given and
// look the entry up again whenever they need it, since a refresh replaces every entry object.
class CEntryView
{
public:
    virtual ~CEntryView() = default;
    // The result is for the caller's curiosity only; nobody acts on it.
    virtual bool ShowEntry(const QString& strEntryId)
    {
        Q_UNUSED(strEntryId);
        return true;
    }
};
