/*
 * Provides a read-only, two-column property grid built on a QTreeWidget: the top-level rows are
 * categories, and their children are items with the caption in column 0 and the value in column 1.
 * A vertical splitter puts the tree above a description area, and the tree's currentItemChanged
 * signal drives OnCurrentChanged, which copies the selected row's caption and description into
 * that area. The delegate, the tree's branch margin and the description area all paint from
 * m_colors, which starts from the palette and is replaced by ApplyDesign. The column split is
 * stored as a ratio; dragging the column line or resizing the tree calls FitColumns, which turns
 * the ratio into the caption column's width.
 */
#include "properties/CPropertyGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Room left and right of a text inside its cell.
constexpr int TextMargin = 4;
// How near the line between the columns the mouse must be to drag it.
constexpr int SplitGrip = 3;

// The type check keeps any other kind of tree item from being cast; such an item, like null, gives
// null.
CPropertyGridItem* GridItem(QTreeWidgetItem* pItem)
{
    return pItem && pItem->type() == CPropertyGridItem::Type ? static_cast<CPropertyGridItem*>(pItem) : nullptr;
}

} // namespace

// Categories are given an empty value; only items carry one in column 1.
CPropertyGridItem::CPropertyGridItem(const QString& strCaption, const QString& strValue, const QString& strDescription,
                                     bool bCategory)
    : QTreeWidgetItem(Type)
    , m_strDescription(strDescription)
    , m_bCategory(bCategory)
{
    setText(0, strCaption);
    setText(1, strValue);
    // Selectable, never editable: nothing in the grid is ever written back.
    setFlags(bCategory ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                       : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
}

// Paints every cell itself, so that a row looks the same in every style: the category rows in the
// design's colour, the items with lines between the cells, the selected caption highlighted.
class CPropertyGrid::CDelegate : public QStyledItemDelegate
{
public:
    explicit CDelegate(CPropertyGrid* pGrid)
        : QStyledItemDelegate(pGrid)
        , m_pGrid(pGrid)
    { }

    // A row counts as a category by its place alone, top level, not by the item's flag.
    static bool IsCategory(const QModelIndex& index) { return !index.parent().isValid(); }

    // Category rows fill the whole row, since their first column spans both; on item rows only the
    // caption cell is highlighted while selected, and the value cell keeps the base colour.
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CDesign::CGridColors& colors = m_pGrid->GetColors();
        const bool bSelected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& palette = option.palette;
        QRect rc = option.rect;
        pPainter->save();
        QFont font = option.font;
        QColor text;
        if (IsCategory(index)) {
            pPainter->fillRect(rc, bSelected ? palette.color(QPalette::Highlight) : colors.category);
            font.setBold(true);
            text = bSelected ? palette.color(QPalette::HighlightedText) : colors.categoryText;
        } else {
            const bool bCaption = index.column() == 0;
            const bool bHighlight = bSelected && bCaption;
            pPainter->fillRect(rc, bHighlight ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
            text = bHighlight ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
            // Every item cell gets a bottom line, and the caption cell also gets a right line,
            // which becomes the line between the columns.
            pPainter->setPen(colors.lines);
            pPainter->drawLine(rc.bottomLeft(), rc.bottomRight());
            if (bCaption)
                pPainter->drawLine(rc.topRight(), rc.bottomRight());
        }
        pPainter->setFont(font);
        pPainter->setPen(text);
        const QRect rcText = rc.adjusted(TextMargin, 0, -TextMargin, 0);
        // The text is cut with an ellipsis to fit inside the margins; for example, a 100 px cell
        // leaves 92 px for text.
        const QString strText = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, rcText.width());
        pPainter->drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strText);
        pPainter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least the font height plus 4; a 16 px font gives rows 20 px high.
        size.setHeight(qMax(size.height(), option.fontMetrics.height() + 4));
        return size;
    }

    // A tooltip only for a text cut short by its cell.
    bool helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Other help events, such as What's This, go to the default handling.
        if (pEvent->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
        QFont font = option.font;
        // Categories are measured bold, as paint draws them.
        font.setBold(IsCategory(index));
        const QString strText = index.data().toString();
        // The same width test as paint uses: in a 100 px cell, text 95 px wide exceeds the 92 px
        // available and gets a tooltip.
        if (QFontMetrics(font).horizontalAdvance(strText) > option.rect.width() - 2 * TextMargin)
            QToolTip::showText(pEvent->globalPos(), strText, pView, option.rect);
        else
            QToolTip::hideText();
        // True even when the tooltip is hidden, so the view shows no tooltip of its own.
        return true;
    }

private:
    CPropertyGrid* m_pGrid;
};

// The rows. The margin left of the items takes the colour of the categories and holds their +/- box;
// the line between the columns follows the mouse.
class CPropertyGrid::CTree : public QTreeWidget
{
public:
    explicit CTree(CPropertyGrid* pGrid)
        : QTreeWidget(pGrid)
        , m_pGrid(pGrid)
    {
        setObjectName(u"PropertyGridTree"_s);
        setColumnCount(2);
        setHeaderHidden(true);
        setRootIsDecorated(true);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setAllColumnsShowFocus(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        // The indentation equals the font height, so the branch margin has room for the box of at
        // most 9 px.
        setIndentation(fontMetrics().height());
        header()->setStretchLastSection(true);
        header()->setSectionResizeMode(QHeaderView::Interactive);
        // Tracking delivers moves without a pressed button, so the cursor can change near the
        // column line.
        viewport()->setMouseTracking(true);
    }

protected:
    // Every row's margin gets the category colour; only top-level rows also get the box.
    void drawBranches(QPainter* pPainter, const QRect& rect, const QModelIndex& index) const override
    {
        const CDesign::CGridColors& colors = m_pGrid->GetColors();
        pPainter->fillRect(rect, colors.category);
        if (index.parent().isValid())
            return;
        // A box with a plus while collapsed, a minus while expanded.
        const int nSide = qMin(9, qMin(rect.width(), rect.height()) - 2);
        QRect rcBox(0, 0, nSide, nSide);
        rcBox.moveCenter(rect.center());
        pPainter->save();
        pPainter->setPen(colors.categoryText);
        pPainter->setBrush(viewport()->palette().color(QPalette::Base));
        // Shrinking by one pixel keeps the outline drawn with the pen inside nSide pixels.
        pPainter->drawRect(rcBox.adjusted(0, 0, -1, -1));
        const int nMid = rcBox.top() + nSide / 2;
        pPainter->drawLine(rcBox.left() + 2, nMid, rcBox.right() - 2, nMid);
        if (!isExpanded(index)) {
            const int nCenter = rcBox.left() + nSide / 2;
            pPainter->drawLine(nCenter, rcBox.top() + 2, nCenter, rcBox.bottom() - 2);
        }
        pPainter->restore();
    }

    void keyPressEvent(QKeyEvent* pEvent) override
    {
        // Copy is taken before the base class, so only the selected item's value reaches the
        // clipboard.
        if (pEvent->matches(QKeySequence::Copy)) {
            m_pGrid->Copy();
            pEvent->accept();
            return;
        }
        // Enter opens or closes a category, as a double-click does.
        QTreeWidgetItem* pCurrent = currentItem();
        // Only top-level rows, the categories, toggle; on items Enter goes to the base class.
        if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && pCurrent && !pCurrent->parent()) {
            pCurrent->setExpanded(!pCurrent->isExpanded());
            pEvent->accept();
            return;
        }
        QTreeWidget::keyPressEvent(pEvent);
    }

    void mousePressEvent(QMouseEvent* pEvent) override
    {
        // A press near the column line starts a drag and is not passed on, so the selection does
        // not move.
        if (pEvent->button() == Qt::LeftButton && NearSplit(pEvent->position().toPoint())) {
            m_bDragging = true;
            pEvent->accept();
            return;
        }
        QTreeWidget::mousePressEvent(pEvent);
    }

    void mouseMoveEvent(QMouseEvent* pEvent) override
    {
        const QPoint pt = pEvent->position().toPoint();
        if (m_bDragging) {
            const int nWidth = viewport()->width();
            // The viewport width is tested so there is no division by zero; SetSplitRatio clamps
            // the ratio, so x = 300 in a 400 px viewport gives 0.75.
            if (nWidth > 0)
                m_pGrid->SetSplitRatio(double(pt.x()) / nWidth);
            pEvent->accept();
            return;
        }
        // The cursor is only updated while no drag is running.
        if (NearSplit(pt))
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
        QTreeWidget::mouseMoveEvent(pEvent);
    }

    void mouseReleaseEvent(QMouseEvent* pEvent) override
    {
        // The release that ends a drag is swallowed, like its press.
        if (m_bDragging) {
            m_bDragging = false;
            pEvent->accept();
            return;
        }
        QTreeWidget::mouseReleaseEvent(pEvent);
    }

    void resizeEvent(QResizeEvent* pEvent) override
    {
        QTreeWidget::resizeEvent(pEvent);
        // FitColumns runs after the base resize so that it reads the new viewport width.
        m_pGrid->FitColumns();
    }

private:
    // True over the line between the columns of an item row.
    bool NearSplit(const QPoint& pt) const
    {
        // Category rows span both columns and have no line, so only item rows count.
        const QModelIndex index = indexAt(pt);
        if (!index.isValid() || !index.parent().isValid())
            return false;
        // Within 3 px either side of where the value column starts.
        return qAbs(pt.x() - columnViewportPosition(1)) <= SplitGrip;
    }

    CPropertyGrid* m_pGrid;
    bool m_bDragging = false;
};

// The area under the rows: the caption of the selected row in bold, its description below.
class CPropertyGrid::CDescription : public QWidget
{
public:
    explicit CDescription(CPropertyGrid* pGrid)
        : QWidget(pGrid)
        , m_pGrid(pGrid)
    {
        setObjectName(u"PropertyGridDescription"_s);
        // At least two lines high, so the caption and one line of text stay visible.
        setMinimumHeight(2 * fontMetrics().height());
    }

    void SetTexts(const QString& strCaption, const QString& strText)
    {
        m_strCaption = strCaption;
        m_strText = strText;
        update();
    }

    QString m_strCaption;
    QString m_strText;

protected:
    // Four lines plus the margins; with a stretch factor of 0 the splitter keeps this height and
    // gives extra room to the tree.
    QSize sizeHint() const override { return {100, 4 * fontMetrics().height() + 2 * TextMargin}; }

    void paintEvent(QPaintEvent*) override
    {
        const CDesign::CGridColors& colors = m_pGrid->GetColors();
        QPainter painter(this);
        // Fill, border, bold caption cut to one line, then the description wrapped below it,
        // starting 2 px under the caption's height.
        painter.fillRect(rect(), colors.description);
        painter.setPen(colors.descriptionBorder);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(colors.descriptionText);
        QRect rc = rect().adjusted(TextMargin + 1, TextMargin, -TextMargin - 1, -TextMargin);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        const int nCaption = QFontMetrics(bold).height();
        painter.drawText(rc, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QFontMetrics(bold).elidedText(m_strCaption, Qt::ElideRight, rc.width()));
        rc.setTop(rc.top() + nCaption + 2);
        painter.setFont(font());
        painter.drawText(rc, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_strText);
    }

private:
    CPropertyGrid* m_pGrid;
};

CPropertyGrid::CPropertyGrid(QWidget* pParent)
    : QWidget(pParent)
{
    setObjectName(u"CPropertyGrid"_s);
    // Until a design is applied: the colours of the palette.
    const QPalette& pal = palette();
    m_colors = {pal.color(QPalette::Button), pal.color(QPalette::ButtonText), pal.color(QPalette::Mid),
                pal.color(QPalette::Window), pal.color(QPalette::WindowText), pal.color(QPalette::Mid)};

    m_pSplitter = new QSplitter(Qt::Vertical, this);
    // Neither the tree nor the description can be dragged down to nothing.
    m_pSplitter->setChildrenCollapsible(false);
    m_pSplitter->setHandleWidth(3);
    m_pTree = new CTree(this);
    m_pTree->setItemDelegate(new CDelegate(this));
    m_pDescription = new CDescription(this);
    m_pSplitter->addWidget(m_pTree);
    m_pSplitter->addWidget(m_pDescription);
    m_pSplitter->setStretchFactor(0, 1);
    m_pSplitter->setStretchFactor(1, 0);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pSplitter);
    // Focus given to the grid lands in the tree, where the keys are handled.
    setFocusProxy(m_pTree);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this, &CPropertyGrid::OnCurrentChanged);
}

CPropertyGrid::~CPropertyGrid() = default;

CPropertyGridItem* CPropertyGrid::AddCategory(const QString& strCaption, const QString& strDescription)
{
    auto* pCategory = new CPropertyGridItem(strCaption, QString(), strDescription, true);
    m_pTree->addTopLevelItem(pCategory);
    // The caption runs over both columns, so the delegate's rectangle covers the whole row.
    pCategory->setFirstColumnSpanned(true);
    pCategory->setExpanded(true);
    return pCategory;
}

CPropertyGridItem* CPropertyGrid::AddItem(CPropertyGridItem* pCategory, const QString& strCaption,
                                          const QString& strValue, const QString& strDescription)
{
    auto* pItem = new CPropertyGridItem(strCaption, strValue, strDescription, false);
    // pCategory is dereferenced without a check and must not be null; the category takes ownership
    // of the new item.
    pCategory->addChild(pItem);
    return pItem;
}

void CPropertyGrid::SetValue(CPropertyGridItem* pItem, const QString& strValue)
{
    // A null item is ignored, which CPropertiesView relies on, and an unchanged value is not set
    // again.
    if (pItem && pItem->text(1) != strValue)
        pItem->setText(1, strValue);
}

void CPropertyGrid::ApplyDesign(int nDesign, const QPalette& systemPalette)
{
    // Codes outside the range from WindowsXP to Office2007 return before any colour changes.
    if (nDesign < CDesign::WindowsXP || nDesign > CDesign::Office2007)
        return;
    m_colors = CDesign::GridColors(nDesign, systemPalette);
    // The delegate and drawBranches read m_colors while painting, so repainting the viewport is
    // enough.
    m_pTree->viewport()->update();
    m_pDescription->update();
}

int CPropertyGrid::GetCategoryCount() const
{
    return m_pTree->topLevelItemCount();
}

CPropertyGridItem* CPropertyGrid::GetCategory(int nIndex) const
{
    // An index out of range makes topLevelItem return null, which gives null.
    return GridItem(m_pTree->topLevelItem(nIndex));
}

CPropertyGridItem* CPropertyGrid::GetSelectedItem() const
{
    return GridItem(m_pTree->currentItem());
}

void CPropertyGrid::SetSelectedItem(CPropertyGridItem* pItem)
{
    m_pTree->setCurrentItem(pItem);
}

void CPropertyGrid::Copy() const
{
    const CPropertyGridItem* pItem = GetSelectedItem();
    // Categories have no value, so a selected category leaves the clipboard unchanged.
    if (pItem && !pItem->IsCategory())
        QGuiApplication::clipboard()->setText(pItem->GetValue());
}

QString CPropertyGrid::GetDescriptionCaption() const
{
    return m_pDescription->m_strCaption;
}

QString CPropertyGrid::GetDescriptionText() const
{
    return m_pDescription->m_strText;
}

QTreeWidget* CPropertyGrid::GetTree() const
{
    return m_pTree;
}

void CPropertyGrid::SetSplitRatio(double dRatio)
{
    // For example, 1.2 becomes 0.9 and 0.05 becomes 0.1.
    m_dSplit = qBound(0.1, dRatio, 0.9);
    FitColumns();
}

void CPropertyGrid::OnCurrentChanged()
{
    const CPropertyGridItem* pItem = GetSelectedItem();
    // With no selection, both texts are cleared.
    m_pDescription->SetTexts(pItem ? pItem->GetCaption() : QString(), pItem ? pItem->GetDescription() : QString());
}

void CPropertyGrid::FitColumns()
{
    // The caption column keeps its share of the width; the value column takes the rest.
    const int nWidth = m_pTree->viewport()->width();
    // For example, a 400 px viewport at 0.45 makes the caption column 180 px; the width is never
    // below 1, and the stretched last section takes the rest.
    m_pTree->setColumnWidth(0, qMax(1, int(nWidth * m_dSplit)));
}
