/*
 * Underlines the item under the mouse once the base class has filled in the style option.
 */
#include "frames/base/CHotTrackDelegate.h"

void CHotTrackDelegate::initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(pOption, index);
    if (pOption->state & QStyle::State_MouseOver)
        pOption->font.setUnderline(true);
}
