/*
 * Shows the categories of the commands page in one list and the chosen category's entries in a
 * second list, and turns a dragged entry into data the toolbar editor accepts. The constructor
 * fills the categories once from ForCommands, and each change of row refills the entries through
 * SelectCategory. Each entry keeps its command id in Qt::UserRole. Menu entries keep 0 there and a
 * menu title in MenuRole. DragData reads those roles back, so the list's own drag and a direct
 * call build the same data.
 */
#include "frames/customize/CCommandsPage.h"

#include "frames/customize/CCustomizeDlg.h"
#include "frames/customize/CToolbarEditor.h"
#include "resources/CImages.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// Dragged, an entry carries its command in the form the toolbars take.
class CCommandList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    // Both formats are declared, so a drag from this list may carry either a command or a menu.
    QStringList mimeTypes() const override
    {
        return {QString::fromLatin1(CToolbarEditor::MimeType), QString::fromLatin1(CToolbarEditor::MenuMimeType)};
    }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        // Only the first selected item is dragged; with no item the result is nullptr and no drag
        // starts.
        return items.isEmpty() ? nullptr : CCommandsPage::DragData(items.first());
    }
};

} // namespace

CCommandsPage::CCommandsPage(QWidget* pParent)
    : QWidget(pParent)
    , m_categories(CCommandCategories::ForCommands())
{
    setObjectName(u"CommandsPage"_s);
    m_pCategories = new QListWidget(this);
    m_pCategories->setObjectName(u"Categories"_s);
    m_pCommands = new CCommandList(this);
    m_pCommands->setObjectName(u"Commands"_s);
    // The list only gives: it never takes drops, and CopyAction leaves the dragged entry in place.
    m_pCommands->setDragEnabled(true);
    m_pCommands->setDragDropMode(QAbstractItemView::DragOnly);
    m_pCommands->setDefaultDropAction(Qt::CopyAction);
    // 16x16 matches the blank pixmap that SelectCategory uses for commands without an icon.
    m_pCommands->setIconSize(QSize(16, 16));
    for (const auto& category : std::as_const(m_categories))
        m_pCategories->addItem(category.strTitle);

    auto* pHint = new QLabel(CCustomizeDlg::Text(42), this);
    pHint->setWordWrap(true);
    auto* pCategoriesLabel = new QLabel(CCustomizeDlg::Text(40), this);
    pCategoriesLabel->setBuddy(m_pCategories);
    auto* pCommandsLabel = new QLabel(CCustomizeDlg::Text(41), this);
    pCommandsLabel->setBuddy(m_pCommands);
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(pHint, 0, 0, 1, 2);
    pLayout->addWidget(pCategoriesLabel, 1, 0);
    pLayout->addWidget(pCommandsLabel, 1, 1);
    pLayout->addWidget(m_pCategories, 2, 0);
    pLayout->addWidget(m_pCommands, 2, 1);
    pLayout->setColumnStretch(1, 2);
    pLayout->setColumnStretch(0, 1);

    // The connection is made before the row is set, so setting it here reaches SelectCategory and
    // fills the commands list.
    connect(m_pCategories, &QListWidget::currentRowChanged, this, &CCommandsPage::SelectCategory);
    m_pCategories->setCurrentRow(0);
}

void CCommandsPage::SelectCategory(int nRow)
{
    // When called directly, this moves the category list to nRow. The signal from that move enters
    // this method once more and fills the list. The outer call then clears it and fills it again
    // with the same entries.
    if (m_pCategories->currentRow() != nRow)
        m_pCategories->setCurrentRow(nRow);
    m_pCommands->clear();
    // A row out of range, including -1 when nothing is current, leaves the commands list empty.
    if (nRow < 0 || nRow >= m_categories.size())
        return;
    const auto& category = m_categories.at(nRow);
    // Commands without a picture keep their texts in line with the others.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    for (int nId : category.commands) {
        QIcon icon = CImages::CommandIcon(nId);
        if (icon.isNull())
            icon = QIcon(blank);
        // The text comes from CommandText and is empty for an id that no menu holds.
        auto* pItem = new QListWidgetItem(icon, CCommandCategories::CommandText(nId), m_pCommands);
        pItem->setData(Qt::UserRole, nId);
    }
    for (const QString& strMenu : category.menus) {
        auto* pItem = new QListWidgetItem(strMenu, m_pCommands);
        // Id 0 marks the entry as not a command; DragData and ShownCommands depend on that.
        pItem->setData(Qt::UserRole, 0);
        // What a drop makes of it: the menu bar's menu of that title, or (empty) a new menu.
        pItem->setData(MenuRole, category.bNewMenu ? QString() : strMenu);
    }
}

QList<int> CCommandsPage::ShownCommands() const
{
    QList<int> ids;
    for (int i = 0; i < m_pCommands->count(); ++i)
        ids.append(m_pCommands->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

QMimeData* CCommandsPage::DragData(int nRow) const
{
    // item() returns nullptr for a row out of range, and the static overload then returns nullptr.
    return DragData(m_pCommands->item(nRow));
}

QMimeData* CCommandsPage::DragData(const QListWidgetItem* pItem)
{
    if (!pItem)
        return nullptr;
    // A nonzero id makes command data from the id alone; no source toolbar is given.
    if (const int nId = pItem->data(Qt::UserRole).toInt())
        return CToolbarEditor::CommandMime(nId);
    const QVariant menu = pItem->data(MenuRole);
    // An empty title is still a valid QVariant, so the new-menu entry gives menu data with an
    // empty title. An entry with id 0 and no MenuRole gives nullptr.
    return menu.isValid() ? CToolbarEditor::MenuMime(menu.toString()) : nullptr;
}
