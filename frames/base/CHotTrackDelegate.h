#pragma once

#include <QStyledItemDelegate>

// Underlines the item under the mouse, so that a tree or a hit list reads like a list of links that
// open with one click.
class CHotTrackDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override;
};
