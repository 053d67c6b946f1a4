#pragma once

#include <QHeaderView>

// The column header of our lists: a column sorted ascending shows an arrow pointing up (▲), one sorted
// descending an arrow pointing down (▼), as in the system's own lists. Qt's header asks the style for
// the opposite arrows.
class CSortHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit CSortHeaderView(Qt::Orientation orientation, QWidget* pParent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* pOption, int nLogicalIndex) const override;
};
