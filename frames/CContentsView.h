#pragma once

#include "frames/CPaneView.h"

// The view of the pane "Inhalt": the tree of the database's entries. Still empty.
class CContentsView : public CPaneView
{
    Q_OBJECT

public:
    CContentsView(CReaderDoc* pDocument, QWidget* pParent);
};
