/*
 * Swaps the up and down sort indicators after the base class fills each section's style option.
 * Sections without an indicator are left as they are.
 */
#include "frames/base/CSortHeaderView.h"

#include <QStyleOptionHeader>

CSortHeaderView::CSortHeaderView(Qt::Orientation orientation, QWidget* pParent)
    : QHeaderView(orientation, pParent)
{ }

void CSortHeaderView::initStyleOptionForIndex(QStyleOptionHeader* pOption, int nLogicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(pOption, nLogicalIndex);
    if (pOption->sortIndicator == QStyleOptionHeader::SortDown)
        pOption->sortIndicator = QStyleOptionHeader::SortUp;
    else if (pOption->sortIndicator == QStyleOptionHeader::SortUp)
        pOption->sortIndicator = QStyleOptionHeader::SortDown;
}
