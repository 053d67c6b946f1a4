#pragma once

#include "frames/CPaneView.h"

// The view of the pane "Suchen": the search form and its hits. Still empty.
class CSearchView : public CPaneView
{
    Q_OBJECT

public:
    CSearchView(CReaderDoc* pDocument, QWidget* pParent);
};
