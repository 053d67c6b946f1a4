/*
 * Shows one model either in a tree view (details) or in a list view (large icons, small icons,
 * list). The list view shares the tree view's selection model, so switching keeps the selection.
 * The constructor connects the model's change signals, the viewport resizes and header resizes to
 * FitToContents. SetPresentation and ApplyPresentation choose the visible view and its grid, then
 * fit it. FitToContents blocks reentry with m_bFitting and sends details to FitColumns and the
 * other three to FitCells. The same flag tells the sectionResized handler that a width came from
 * fitting rather than from the reader. CDelegate caps item widths, tints the sort column and shows
 * tips for cut labels.
 */
#include "frames/base/CListPresentation.h"

#include "frames/base/CCmdTarget.h"
#include "frames/base/CSortHeaderView.h"

#include <QActionGroup>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Cells of the small icons: at least this wide, and as high as a row.
constexpr int SmallIconCellWidth = 180;
constexpr int SmallIconCellHeight = 22;
// Free space between the label of one small icon and the next icon.
constexpr int SmallIconGap = 8;

} // namespace

// Draws the rows: in details, the column the list is sorted by gets a tint, as lists with a selected
// column have; in every presentation a label that does not fit shows its full text in a tip. An item is
// never wider than the width it is given (none: as wide as its label), so that a label longer than its
// cell is cut instead of running into the next item.
class CListPresentation::CDelegate : public QStyledItemDelegate
{
public:
    // The details delegate is built with bTintSortColumn true and the icons delegate with false.
    // pOwner is asked about the sort column on every paint, so the tint follows the current sort
    // key.
    CDelegate(const CListPresentation* pOwner, bool bTintSortColumn, QObject* pParent)
        : QStyledItemDelegate(pParent)
        , m_pOwner(pOwner)
        , m_bTintSortColumn(bTintSortColumn)
    { }

    // 0 lifts the cap. FitCells sets the cap before each layout of the list view.
    void SetMaxWidth(int nWidth) { m_nMaxWidth = nWidth; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Example: with a cap of 172, a label whose hint is 260 gets 172 and the view cuts its
        // text to that width. A hint of 120 stays 120.
        if (m_nMaxWidth > 0)
            size.setWidth(std::min(size.width(), m_nMaxWidth));
        return size;
    }

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The tint is filled before the base class paints, so the selection and the text stay on
        // top of it. An alpha of 24 out of 255 keeps it faint.
        if (m_bTintSortColumn && m_pOwner->IsSortColumn(index.column())) {
            QColor tint = option.palette.color(QPalette::Highlight);
            tint.setAlpha(24);
            pPainter->fillRect(option.rect, tint);
        }
        QStyledItemDelegate::paint(pPainter, option, index);
    }

    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Other help events, such as What's This, keep the base behaviour.
        if (pEvent->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
        QStyleOptionViewItem item = option;
        // The copied option lacks this item's text, font metrics and features; initStyleOption
        // fills them for the index.
        initStyleOption(&item, index);
        const QStyle* pStyle = pView->style();
        const QRect rcText = pStyle->subElementRect(QStyle::SE_ItemViewItemText, &item, pView);
        const int nTextWidth = item.fontMetrics.horizontalAdvance(item.text);
        // A wrapping label, as in large icons, counts as cut only when it needs more than two
        // lines of the text rect. Example: with a 70 px text rect, 150 px of text is cut and 130
        // px is not. A label that does not wrap is cut as soon as it is wider than the rect.
        const bool bCut = !item.text.isEmpty()
            && (item.features.testFlag(QStyleOptionViewItem::WrapText) ? nTextWidth > rcText.width() * 2
                                                                       : nTextWidth > rcText.width());
        if (bCut)
            QToolTip::showText(pEvent->globalPos(), item.text, pView->viewport(), option.rect);
        else
            QToolTip::hideText();
        // Every tooltip event on a valid index ends here without reaching the base class, so the
        // model's own tooltip role is not shown.
        return true;
    }

private:
    const CListPresentation* m_pOwner;
    bool m_bTintSortColumn;
    int m_nMaxWidth = 0;
};

// m_sizedByReader starts with one false per column; only the sectionResized handler ever sets an
// entry.
CListPresentation::CListPresentation(QAbstractItemModel* pModel, std::vector<SColumn> columns,
                                     std::function<int()> sortKey, const QString& strName, QWidget* pParent)
    : QWidget(pParent)
    , m_columns(std::move(columns))
    , m_sortKey(std::move(sortKey))
    , m_pDetails(new QTreeView(this))
    , m_pIcons(new QListView(this))
    , m_pStack(new QStackedLayout(this))
    , m_sizedByReader(m_columns.size(), false)
{
    m_pDetails->setObjectName(strName + u"Details"_s);
    m_pDetails->setHeader(new CSortHeaderView(Qt::Horizontal, m_pDetails));
    m_pDetails->setModel(pModel);
    m_pDetails->setRootIsDecorated(false);
    m_pDetails->setItemsExpandable(false);
    m_pDetails->setUniformRowHeights(true);
    m_pDetails->setAllColumnsShowFocus(true);
    m_pDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pDetails->setItemDelegate(new CDelegate(this, true, m_pDetails));
    QHeaderView* pHeader = m_pDetails->header();
    pHeader->setSectionsClickable(true);
    pHeader->setSectionsMovable(false);
    pHeader->setStretchLastSection(false);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        // m_bFitting is held true while the default widths are set, as FitToContents does, so
        // these widths never count as the reader's.
        const QScopedValueRollback fitting(m_bFitting, true);
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            m_pDetails->setColumnWidth(int(i), m_columns[i].nWidth);
    }
    connect(pHeader, &QHeaderView::sectionClicked, this, &CListPresentation::ColumnClicked);
    // A column the reader sized keeps its width.
    connect(pHeader, &QHeaderView::sectionResized, this, [this](int nColumn) {
        // Any resize made outside fitting, such as a drag on a header divider, marks the column.
        // The bounds check ignores sections beyond the column list.
        if (!m_bFitting && nColumn >= 0 && std::size_t(nColumn) < m_sizedByReader.size())
            m_sizedByReader[std::size_t(nColumn)] = true;
    });

    m_pIcons->setObjectName(strName + u"Icons"_s);
    m_pIcons->setModel(pModel);
    // With one selection model for both views, a selection made in one presentation is still there
    // in the other.
    m_pIcons->setSelectionModel(m_pDetails->selectionModel());
    m_pIcons->setMovement(QListView::Static);
    m_pIcons->setResizeMode(QListView::Adjust);
    m_pIconsDelegate = new CDelegate(this, false, m_pIcons);
    m_pIcons->setItemDelegate(m_pIconsDelegate);

    for (QAbstractItemView* pList :
         {static_cast<QAbstractItemView*>(m_pDetails), static_cast<QAbstractItemView*>(m_pIcons)}) {
        pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        pList->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pList, &QAbstractItemView::doubleClicked, this, &CListPresentation::DoubleClicked);
        connect(pList, &QWidget::customContextMenuRequested, this, &CListPresentation::ContextMenuRequested);
        m_pStack->addWidget(pList);
        // Viewport resizes reach eventFilter, which refits only the view that is currently shown.
        pList->viewport()->installEventFilter(this);
    }
    m_pStack->setContentsMargins(0, 0, 0, 0);
    // Cells and columns follow what the list holds.
    connect(pModel, &QAbstractItemModel::modelReset, this, &CListPresentation::FitToContents);
    connect(pModel, &QAbstractItemModel::layoutChanged, this, &CListPresentation::FitToContents);
    connect(pModel, &QAbstractItemModel::rowsInserted, this, &CListPresentation::FitToContents);
    connect(pModel, &QAbstractItemModel::rowsRemoved, this, &CListPresentation::FitToContents);
    connect(pModel, &QAbstractItemModel::dataChanged, this, &CListPresentation::FitToContents);
    // m_nPresentation starts as Details, so a new widget shows the tree view until SetPresentation
    // says otherwise.
    ApplyPresentation();
}

CListPresentation::~CListPresentation() = default;

QAbstractItemView* CListPresentation::GetListCtrl() const
{
    // Only the two low bits count. Example: a stored code of 5 gives 5 & 3 == 1, which shows
    // details.
    return (m_nPresentation & 3) == Details ? static_cast<QAbstractItemView*>(m_pDetails) : m_pIcons;
}

void CListPresentation::SetPresentation(int nCode)
{
    if (nCode == m_nPresentation)
        return;
    m_nPresentation = nCode;
    ApplyPresentation();
}

void CListPresentation::ApplyPresentation()
{
    // Focus is read from the view shown before the switch, so it can be handed to the new one.
    const bool bHadFocus = GetListCtrl()->hasFocus();
    switch (m_nPresentation & 3) {
    case LargeIcons:
        // Every large icon has the same cell, its label wrapped inside it.
        m_pIcons->setUniformItemSizes(true);
        m_pIcons->setViewMode(QListView::IconMode);
        m_pIcons->setFlow(QListView::LeftToRight);
        m_pIcons->setWrapping(true);
        m_pIcons->setWordWrap(true);
        m_pIcons->setIconSize(QSize(32, 32));
        m_pIcons->setGridSize(QSize(100, 72));
        break;
    case SmallIcons:
        // The cells take the width of the longest label (FitToContents); each item keeps its own.
        m_pIcons->setUniformItemSizes(false);
        m_pIcons->setViewMode(QListView::ListMode);
        m_pIcons->setFlow(QListView::LeftToRight);
        m_pIcons->setWrapping(true);
        m_pIcons->setWordWrap(false);
        m_pIcons->setIconSize(QSize(16, 16));
        m_pIcons->setGridSize(QSize(SmallIconCellWidth, SmallIconCellHeight));
        break;
    case List:
        // Each column of the list as wide as its longest label.
        m_pIcons->setUniformItemSizes(false);
        m_pIcons->setViewMode(QListView::ListMode);
        m_pIcons->setFlow(QListView::TopToBottom);
        m_pIcons->setWrapping(true);
        m_pIcons->setWordWrap(false);
        m_pIcons->setIconSize(QSize(16, 16));
        // An empty grid size lets each column of the list take the width of its widest item.
        m_pIcons->setGridSize(QSize());
        break;
    default:
        break;
    }
    QAbstractItemView* pList = GetListCtrl();
    m_pStack->setCurrentWidget(pList);
    // Focus given to this widget passes on to the view that is shown.
    setFocusProxy(pList);
    if (bHadFocus)
        pList->setFocus(Qt::OtherFocusReason);
    FitToContents();
}

bool CListPresentation::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A resize of the hidden view's viewport causes no refit.
    if (pEvent->type() == QEvent::Resize && pWatched == GetListCtrl()->viewport())
        FitToContents();
    return QWidget::eventFilter(pWatched, pEvent);
}

void CListPresentation::FitToContents()
{
    // Setting column widths or laying out items can resize the viewport or fire the header and
    // model signals connected here. The flag stops those from starting a nested fit.
    if (m_bFitting)
        return;
    // The rollback clears the flag on every way out of this method.
    const QScopedValueRollback fitting(m_bFitting, true);
    if ((m_nPresentation & 3) == Details)
        FitColumns();
    else
        FitCells();
}

void CListPresentation::FitColumns()
{
    // Every column starts at its default width; in column order, each one whose texts need more takes
    // what it needs from the room the list leaves free, as far as that goes. Columns the reader sized
    // stay as they are.
    QHeaderView* pHeader = m_pDetails->header();
    // The room left after every column takes its default width, or its own width when the reader
    // sized it. Example: a 500 px viewport with defaults 100, 150 and 100 leaves 150 free.
    int nFree = m_pDetails->viewport()->width();
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        nFree -= m_sizedByReader[i] ? m_pDetails->columnWidth(int(i)) : m_columns[i].nWidth;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_sizedByReader[i])
            continue;
        const int nColumn = int(i);
        // A column needs the wider of its widest cell and its header text.
        const int nNeeded = std::max(static_cast<const QAbstractItemView*>(m_pDetails)->sizeHintForColumn(nColumn),
                                     pHeader->sectionSizeHint(nColumn));
        // Continuing that example: a first column that needs 220 takes 120 and leaves 30. A second
        // that needs 200 takes only 30 of its 50, and later columns get nothing. A column that
        // needs less than its default never shrinks below it, and a negative nFree clamps to 0.
        const int nExtra = std::clamp(nNeeded - m_columns[i].nWidth, 0, std::max(nFree, 0));
        nFree -= nExtra;
        m_pDetails->setColumnWidth(nColumn, m_columns[i].nWidth + nExtra);
    }
}

void CListPresentation::FitCells()
{
    // No item is wider than the list, so that a label too long for it is cut rather than scrolled.
    const int nRoom = std::max(m_pIcons->viewport()->width() - 2 * m_pIcons->spacing(), 1);
    if ((m_nPresentation & 3) == SmallIcons) {
        // The cells as wide as the longest label and its gap to the next icon, where the list has room.
        m_pIconsDelegate->SetMaxWidth(0);
        const int nWidest = m_pIcons->sizeHintForColumn(0);
        // Example: a widest label of 240 px in 400 px of room gives a 248 px cell. A widest label
        // of 100 gives the minimum of 180. A widest label of 500 in 300 px of room gives 300.
        const int nCell = std::min(std::max(SmallIconCellWidth, nWidest + SmallIconGap), nRoom);
        // Each item stops one gap short of its cell, so a cut label never touches the next icon.
        m_pIconsDelegate->SetMaxWidth(nCell - SmallIconGap);
        m_pIcons->setGridSize(QSize(nCell, SmallIconCellHeight));
    } else {
        // In the list presentation no item is wider than the room. Large icons are bounded by
        // their fixed grid, so they get no cap.
        m_pIconsDelegate->SetMaxWidth((m_nPresentation & 3) == List ? nRoom : 0);
    }
    // The view cannot tell that the delegate's size hints changed, so the layout is redone here.
    m_pIcons->doItemsLayout();
}

bool CListPresentation::IsSortColumn(int nColumn) const
{
    if (nColumn < 0 || std::size_t(nColumn) >= m_columns.size())
        return false;
    // The key is asked anew on each call, so the answer follows the model's current sort.
    const int nKey = m_sortKey();
    const SColumn& column = m_columns[std::size_t(nColumn)];
    return column.nAscendingKey == nKey || column.nDescendingKey == nKey;
}

int CListPresentation::NextSortKey(int nColumn, int nCurrentKey) const
{
    if (nColumn < 0 || std::size_t(nColumn) >= m_columns.size())
        return 1;
    const SColumn& column = m_columns[std::size_t(nColumn)];
    // Example: a column with ascending key 2 and descending key 3 goes from 1 (or any other key)
    // to 2, from 2 to 3, and from 3 back to 1.
    return nCurrentKey == column.nAscendingKey ? column.nDescendingKey
        : nCurrentKey == column.nDescendingKey ? 1
                                               : column.nAscendingKey;
}

void CListPresentation::UpdateColumnHeaders()
{
    const int nKey = m_sortKey();
    QHeaderView* pHeader = m_pDetails->header();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // The first column that owns the key gets the arrow. The list is scanned in column order.
        if (m_columns[i].nAscendingKey == nKey || m_columns[i].nDescendingKey == nKey) {
            pHeader->setSortIndicator(int(i),
                                      m_columns[i].nAscendingKey == nKey ? Qt::AscendingOrder : Qt::DescendingOrder);
            pHeader->setSortIndicatorShown(true);
            // The tint comes from the delegate, so the cells are repainted along with the header.
            m_pDetails->viewport()->update();
            return;
        }
    }
    pHeader->setSortIndicatorShown(false);
    // Section -1 clears the indicator, so no column keeps an arrow.
    pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    m_pDetails->viewport()->update();
}

void CListPresentation::ExecContextMenu(QWidget* pOwner, const QString& strName,
                                        const QList<CMenuResources::CItem>& items, CCmdTarget& target, int nDefaultId)
{
    QMenu menu(pOwner);
    menu.setObjectName(strName);
    // The group is owned by the menu and ends with it. Its actions are exclusive, so a radio entry
    // shows as one choice among the group.
    auto* pRadioGroup = new QActionGroup(&menu);
    for (const CMenuResources::CItem& item : items) {
        if (item.kind == CMenuResources::CItem::EKind::Separator) {
            menu.addSeparator();
            continue;
        }
        QAction* pAction = menu.addAction(item.strText);
        CCmdUI state(item.nId);
        target.OnCmdMsg(item.nId, &state);
        pAction->setCheckable(state.m_bCheckable);
        pAction->setChecked(state.m_bChecked);
        pAction->setEnabled(state.m_bEnabled);
        if (state.m_bRadio)
            pRadioGroup->addAction(pAction);
        // A default id of 0 marks no entry.
        if (item.nId == nDefaultId && nDefaultId != 0) {
            QFont font = pAction->font();
            font.setBold(true);
            pAction->setFont(font);
            menu.setDefaultAction(pAction);
        }
        const int nId = item.nId;
        // The target is captured by reference. The menu, and this connection with it, ends before
        // this function returns.
        connect(pAction, &QAction::triggered, &menu, [&target, nId] { target.OnCmdMsg(nId, nullptr); });
    }
    // exec blocks until an entry is chosen or the menu is dismissed.
    menu.exec(QCursor::pos());
}
