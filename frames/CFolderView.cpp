#include "frames/CFolderView.h"

#include "app/core/CSettings.h"
#include "database/CEntry.h"
#include "database/CReaderDoc.h"
#include "frames/CFolderModel.h"
#include "frames/base/CSortHeaderView.h"
#include "frames/base/IEntryWindow.h"
#include "resources/CMenuResources.h"
#include "resources/CommandIds.h"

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
using namespace CommandId;

namespace {

// The columns' widths when their texts need no more; wider texts widen them as far as the list has room.
constexpr int ColumnWidths[CFolderModel::ColumnCount] = {220, 128, 128, 96};
// Cells of the small icons: at least this wide, and as high as a row.
constexpr int SmallIconCellWidth = 180;
constexpr int SmallIconCellHeight = 22;
// Free space between the label of one small icon and the next icon.
constexpr int SmallIconGap = 8;

struct CPresentationCommand
{
    int nId;
    int nCode;
};

constexpr CPresentationCommand PresentationCommands[] = {
    {ID_VIEW_LARGEICON, CFolderView::LargeIcons},
    {ID_VIEW_SMALLICON, CFolderView::SmallIcons},
    {ID_VIEW_LIST, CFolderView::List},
    {ID_VIEW_DETAILS, CFolderView::Details},
};

} // namespace

// Draws the rows of the folder list: in details, the column the list is sorted by gets a tint, as lists
// with a selected column have; in every presentation a label that does not fit shows its full text in
// a tip. An item is never wider than the width it is given (none: as wide as its label), so that a label
// longer than its cell is cut instead of running into the next item.
class CFolderView::CDelegate : public QStyledItemDelegate
{
public:
    CDelegate(const CFolderModel* pModel, bool bTintSortColumn, QObject* pParent)
        : QStyledItemDelegate(pParent)
        , m_pModel(pModel)
        , m_bTintSortColumn(bTintSortColumn)
    { }

    void SetMaxWidth(int nWidth) { m_nMaxWidth = nWidth; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_nMaxWidth > 0)
            size.setWidth(std::min(size.width(), m_nMaxWidth));
        return size;
    }

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int nKey = m_pModel->SortKey();
        const int nColumn = index.column();
        if (m_bTintSortColumn && nColumn >= 0 && nColumn < CFolderModel::ColumnCount
            && (CFolderModel::AscendingKey[nColumn] == nKey || CFolderModel::DescendingKey[nColumn] == nKey)) {
            QColor tint = option.palette.color(QPalette::Highlight);
            tint.setAlpha(24);
            pPainter->fillRect(option.rect, tint);
        }
        QStyledItemDelegate::paint(pPainter, option, index);
    }

    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (pEvent->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStyle* pStyle = pView->style();
        const QRect rcText = pStyle->subElementRect(QStyle::SE_ItemViewItemText, &item, pView);
        const int nTextWidth = item.fontMetrics.horizontalAdvance(item.text);
        const bool bCut = !item.text.isEmpty()
            && (item.features.testFlag(QStyleOptionViewItem::WrapText) ? nTextWidth > rcText.width() * 2
                                                                       : nTextWidth > rcText.width());
        if (bCut)
            QToolTip::showText(pEvent->globalPos(), item.text, pView->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }

private:
    const CFolderModel* m_pModel;
    bool m_bTintSortColumn;
    int m_nMaxWidth = 0;
};

CFolderView::CFolderView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
    , m_pModel(new CFolderModel(this))
    , m_pDetails(new QTreeView(this))
    , m_pIcons(new QListView(this))
    , m_pStack(new QStackedLayout(this))
{
    setObjectName(u"CFolderView"_s);
    m_pModel->SetDocument(pDocument);

    m_pDetails->setObjectName(u"FolderDetails"_s);
    m_pDetails->setHeader(new CSortHeaderView(Qt::Horizontal, m_pDetails));
    m_pDetails->setModel(m_pModel);
    m_pDetails->setRootIsDecorated(false);
    m_pDetails->setItemsExpandable(false);
    m_pDetails->setUniformRowHeights(true);
    m_pDetails->setAllColumnsShowFocus(true);
    m_pDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pDetails->setItemDelegate(new CDelegate(m_pModel, true, m_pDetails));
    QHeaderView* pHeader = m_pDetails->header();
    pHeader->setSectionsClickable(true);
    pHeader->setSectionsMovable(false);
    pHeader->setStretchLastSection(false);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        const QScopedValueRollback fitting(m_bFitting, true);
        for (int i = 0; i < CFolderModel::ColumnCount; ++i)
            m_pDetails->setColumnWidth(i, ColumnWidths[i]);
    }
    connect(pHeader, &QHeaderView::sectionClicked, this, &CFolderView::OnColumnClick);
    // A column the reader sized keeps its width.
    connect(pHeader, &QHeaderView::sectionResized, this, [this](int nColumn) {
        if (!m_bFitting && nColumn >= 0 && nColumn < CFolderModel::ColumnCount)
            m_sizedByReader[std::size_t(nColumn)] = true;
    });

    m_pIcons->setObjectName(u"FolderIcons"_s);
    m_pIcons->setModel(m_pModel);
    m_pIcons->setSelectionModel(m_pDetails->selectionModel());
    m_pIcons->setMovement(QListView::Static);
    m_pIcons->setResizeMode(QListView::Adjust);
    m_pIconsDelegate = new CDelegate(m_pModel, false, m_pIcons);
    m_pIcons->setItemDelegate(m_pIconsDelegate);

    for (QAbstractItemView* pList :
         {static_cast<QAbstractItemView*>(m_pDetails), static_cast<QAbstractItemView*>(m_pIcons)}) {
        pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        pList->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pList, &QAbstractItemView::doubleClicked, this, &CFolderView::OnDblClick);
        connect(pList, &QWidget::customContextMenuRequested, this, &CFolderView::ShowContextMenu);
        m_pStack->addWidget(pList);
        pList->viewport()->installEventFilter(this);
    }
    m_pStack->setContentsMargins(0, 0, 0, 0);
    // Cells and columns follow what the folder holds.
    connect(m_pModel, &QAbstractItemModel::modelReset, this, &CFolderView::FitToContents);
    connect(m_pModel, &QAbstractItemModel::layoutChanged, this, &CFolderView::FitToContents);
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, &CFolderView::FitToContents);
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, &CFolderView::FitToContents);
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, &CFolderView::FitToContents);

    // Whatever was stored is taken as it is; only codes 0 to 3 have a picture of their own.
    m_nPresentation = CSettings().GetFolderViewStyle();
    ApplyPresentation();
}

CFolderView::~CFolderView() = default;

QAbstractItemView* CFolderView::GetListCtrl() const
{
    return (m_nPresentation & 3) == Details ? static_cast<QAbstractItemView*>(m_pDetails) : m_pIcons;
}

void CFolderView::ApplyPresentation()
{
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
        m_pIcons->setGridSize(QSize());
        break;
    default:
        break;
    }
    QAbstractItemView* pList = GetListCtrl();
    m_pStack->setCurrentWidget(pList);
    setFocusProxy(pList);
    if (bHadFocus)
        pList->setFocus(Qt::OtherFocusReason);
    FitToContents();
}

bool CFolderView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Resize && pWatched == GetListCtrl()->viewport())
        FitToContents();
    return CPaneView::eventFilter(pWatched, pEvent);
}

void CFolderView::FitToContents()
{
    if (m_bFitting)
        return;
    const QScopedValueRollback fitting(m_bFitting, true);
    if ((m_nPresentation & 3) == Details)
        FitColumns();
    else
        FitCells();
}

void CFolderView::FitColumns()
{
    // Every column starts at its default width; in column order, each one whose texts need more takes
    // what it needs from the room the list leaves free, as far as that goes. Columns the reader sized
    // stay as they are.
    static_assert(std::tuple_size_v<decltype(m_sizedByReader)> == CFolderModel::ColumnCount);
    QHeaderView* pHeader = m_pDetails->header();
    int nFree = m_pDetails->viewport()->width();
    for (int i = 0; i < CFolderModel::ColumnCount; ++i)
        nFree -= m_sizedByReader[std::size_t(i)] ? m_pDetails->columnWidth(i) : ColumnWidths[i];
    for (int i = 0; i < CFolderModel::ColumnCount; ++i) {
        if (m_sizedByReader[std::size_t(i)])
            continue;
        const int nNeeded = std::max(static_cast<const QAbstractItemView*>(m_pDetails)->sizeHintForColumn(i),
                                     pHeader->sectionSizeHint(i));
        const int nExtra = std::clamp(nNeeded - ColumnWidths[i], 0, std::max(nFree, 0));
        nFree -= nExtra;
        m_pDetails->setColumnWidth(i, ColumnWidths[i] + nExtra);
    }
}

void CFolderView::FitCells()
{
    // No item is wider than the list, so that a label too long for it is cut rather than scrolled.
    const int nRoom = std::max(m_pIcons->viewport()->width() - 2 * m_pIcons->spacing(), 1);
    if ((m_nPresentation & 3) == SmallIcons) {
        // The cells as wide as the longest label and its gap to the next icon, where the list has room.
        m_pIconsDelegate->SetMaxWidth(0);
        const int nWidest = m_pIcons->sizeHintForColumn(0);
        const int nCell = std::min(std::max(SmallIconCellWidth, nWidest + SmallIconGap), nRoom);
        m_pIconsDelegate->SetMaxWidth(nCell - SmallIconGap);
        m_pIcons->setGridSize(QSize(nCell, SmallIconCellHeight));
    } else {
        m_pIconsDelegate->SetMaxWidth((m_nPresentation & 3) == List ? nRoom : 0);
    }
    m_pIcons->doItemsLayout();
}

void CFolderView::SetPresentation(int nCode)
{
    if (nCode == m_nPresentation)
        return;
    m_nPresentation = nCode;
    ApplyPresentation();
    CSettings().SetFolderViewStyle(nCode);
}

void CFolderView::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    m_pModel->SetSortKey(CSettings().GetFolderViewSortOrder());
    UpdateColumnHeaders();
}

int CFolderView::GetSortKey() const
{
    return m_pModel->SortKey();
}

bool CFolderView::ShowEntry(const QString& strEntryId)
{
    m_strEntryId = strEntryId;
    setUpdatesEnabled(false);
    m_pModel->SetDocument(GetDocument());
    m_pModel->ShowFolder(strEntryId);
    setUpdatesEnabled(true);
    return true;
}

void CFolderView::OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint)
{
    CPaneView::OnUpdate(pSender, lHint, pHint);
    if (m_strEntryId.isEmpty())
        return;
    setUpdatesEnabled(false);
    m_pModel->SetDocument(GetDocument());
    // A folder that is gone leaves an empty list; the tree then moves the selection elsewhere.
    m_pModel->Merge();
    setUpdatesEnabled(true);
}

void CFolderView::OnColumnClick(int nColumn)
{
    int nKey = 1;
    if (nColumn >= 0 && nColumn < CFolderModel::ColumnCount) {
        const int nAscending = CFolderModel::AscendingKey[nColumn];
        const int nDescending = CFolderModel::DescendingKey[nColumn];
        const int nCurrent = m_pModel->SortKey();
        nKey = nCurrent == nAscending ? nDescending : nCurrent == nDescending ? 1 : nAscending;
    }
    m_pModel->SetSortKey(nKey);
    UpdateColumnHeaders();
    m_pModel->Sort();
    CSettings().SetFolderViewSortOrder(nKey);
}

void CFolderView::UpdateColumnHeaders()
{
    const int nKey = m_pModel->SortKey();
    QHeaderView* pHeader = m_pDetails->header();
    for (int i = 0; i < CFolderModel::ColumnCount; ++i) {
        if (CFolderModel::AscendingKey[i] == nKey || CFolderModel::DescendingKey[i] == nKey) {
            pHeader->setSortIndicator(i,
                                      CFolderModel::AscendingKey[i] == nKey ? Qt::AscendingOrder : Qt::DescendingOrder);
            pHeader->setSortIndicatorShown(true);
            m_pDetails->viewport()->update();
            return;
        }
    }
    pHeader->setSortIndicatorShown(false);
    pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    m_pDetails->viewport()->update();
}

void CFolderView::OnDblClick()
{
    const QModelIndex focused = GetListCtrl()->currentIndex();
    if (!focused.isValid())
        return;
    const CEntry* pChild = m_pModel->ChildAt(focused.row());
    if (!pChild)
        return;
    if (IEntryWindow* pWindow = IEntryWindow::Of(this))
        pWindow->GoToEntry(pChild->m_strId);
}

bool CFolderView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    for (const CPresentationCommand& command : PresentationCommands) {
        if (command.nId != nId)
            continue;
        if (pCmdUI)
            pCmdUI->SetRadio(m_nPresentation == command.nCode);
        else
            SetPresentation(command.nCode);
        return true;
    }
    return false;
}

void CFolderView::ShowContextMenu()
{
    const QList<CMenuResources::CItem> popups = CMenuResources::Menu(139);
    if (popups.isEmpty())
        return;
    QMenu menu(this);
    menu.setObjectName(u"FOLDER"_s);
    auto* pRadioGroup = new QActionGroup(&menu);
    for (const CMenuResources::CItem& item : popups.first().items) {
        if (item.kind == CMenuResources::CItem::EKind::Separator) {
            menu.addSeparator();
            continue;
        }
        QAction* pAction = menu.addAction(item.strText);
        CCmdUI state(item.nId);
        OnCmdMsg(item.nId, &state);
        pAction->setCheckable(state.m_bCheckable);
        pAction->setChecked(state.m_bChecked);
        pAction->setEnabled(state.m_bEnabled);
        if (state.m_bRadio)
            pRadioGroup->addAction(pAction);
        const int nId = item.nId;
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCmdMsg(nId, nullptr); });
    }
    menu.exec(QCursor::pos());
}
