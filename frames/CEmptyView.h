#pragma once

#include "frames/base/CEntryView.h"
#include "frames/base/CPaneView.h"

// The main view of a database window while its current entry is neither a folder nor a card, and the
// first main view of every new window. It shows nothing but its own name, or, for a database without
// a root folder, why the window stays empty.
class CEmptyView : public CPaneView, public CEntryView
{
    Q_OBJECT

public:
    Q_INVOKABLE CEmptyView(CReaderDoc* pDocument, QWidget* pParent);

    // What the view shows.
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
