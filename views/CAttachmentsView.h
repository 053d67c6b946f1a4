#pragma once

#include "frames/base/CEntryView.h"
#include "frames/base/CPaneView.h"

// The view of the pane "Anlagen": the attachments of the current entry. Still empty.
class CAttachmentsView : public CPaneView, public CEntryView
{
    Q_OBJECT

public:
    CAttachmentsView(CReaderDoc* pDocument, QWidget* pParent);

    bool ShowEntry(const QString& strEntryId) override;

    // The id last given to ShowEntry; empty before the first.
    QString m_strEntryId;
};
