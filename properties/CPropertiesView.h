#pragma once

#include "frames/base/CEntryView.h"
#include "frames/base/CPaneView.h"

// The view of the pane "Eigenschaften": the properties of the database and the current entry. Still empty.
class CPropertiesView : public CPaneView, public CEntryView
{
    Q_OBJECT

public:
    CPropertiesView(CReaderDoc* pDocument, QWidget* pParent);

    bool ShowEntry(const QString& strEntryId) override;

    // The id last given to ShowEntry; empty before the first.
    QString m_strEntryId;
};
