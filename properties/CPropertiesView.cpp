/*
 * Builds the properties pane's grid and keeps its values current. The constructor creates the
 * grid; OnInitialUpdate adds a database category, when the document has a database, and an entry
 * category, and keeps the handles of the items whose values change later. After that, ShowEntry
 * and OnUpdate only write new values through those handles and never add rows. An entry id can
 * arrive before the rows exist; it is kept and shown at the end of OnInitialUpdate.
 */
#include "properties/CPropertiesView.h"

#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "frames/base/CDesign.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "properties/CPropertyGrid.h"
#include "properties/core/PropertyRows.h"

#include <QGuiApplication>
#include <QResizeEvent>

using namespace Qt::StringLiterals;
using PropertyRows::EItem;

namespace {

// A null document gives a null database, so callers test a single pointer.
CCardDatabase* Database(CReaderDoc* pDocument)
{
    return pDocument ? pDocument->GetCardDatabase() : nullptr;
}

} // namespace

CPropertiesView::CPropertiesView(CReaderDoc* pDocument, QWidget* pParent)
    : CPaneView(pDocument, pParent)
    , m_pGrid(new CPropertyGrid(this))
{
    setObjectName(u"CPropertiesView"_s);
    CHelp::SetTopic(this, HelpTopic::Properties);
    setFocusPolicy(Qt::StrongFocus);
    // The grid covers the view; whoever focuses the view means the grid.
    setFocusProxy(m_pGrid);
    // The grid covers every pixel of the view, so Qt need not clear the background before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyDesign(true);
}

CPropertiesView::~CPropertiesView() = default;

void CPropertiesView::OnInitialUpdate()
{
    CPaneView::OnInitialUpdate();
    // Once the size item exists the rows are already built, and returning keeps a second initial
    // update from adding both categories again.
    if (m_pItemSize)
        return;
    if (CCardDatabase* pDatabase = Database(GetDocument())) {
        const PropertyRows::CCategory database = PropertyRows::Database(*pDatabase);
        CPropertyGridItem* pCategory = m_pGrid->AddCategory(database.strCaption, database.strDescription);
        for (const PropertyRows::CItem& item : database.items) {
            CPropertyGridItem* pItem = m_pGrid->AddItem(pCategory, item.strCaption, item.strValue, item.strDescription);
            // Only the size and the base directory are kept; OnUpdate refreshes them, and the
            // other database rows keep the values given here.
            if (item.eItem == EItem::Size)
                m_pItemSize = pItem;
            else if (item.eItem == EItem::BaseDir)
                m_pItemBaseDir = pItem;
        }
    }
    // The entry's items stand empty until the first ShowEntry.
    const PropertyRows::CCategory entry = PropertyRows::Entry(nullptr, QString());
    CPropertyGridItem* pCategory = m_pGrid->AddCategory(entry.strCaption, entry.strDescription);
    for (const PropertyRows::CItem& item : entry.items) {
        // Entry with no database and no id supplies only the captions and descriptions; the values
        // are written later by SetEntryValues.
        CPropertyGridItem* pItem = m_pGrid->AddItem(pCategory, item.strCaption, QString(), item.strDescription);
        switch (item.eItem) {
        case EItem::Title:
            m_pItemTitle = pItem;
            break;
        case EItem::Type:
            m_pItemType = pItem;
            break;
        case EItem::ChangedAt:
            m_pItemChangedAt = pItem;
            break;
        case EItem::ChangedBy:
            m_pItemChangedBy = pItem;
            break;
        case EItem::EntryId:
            m_pItemEntryId = pItem;
            break;
        // Kinds not listed get no handle, so their items are never updated.
        default:
            break;
        }
    }
    // An entry given before the view was set up shows now.
    if (!m_strEntryId.isEmpty())
        SetEntryValues(true);
}

bool CPropertiesView::ShowEntry(const QString& strEntryId)
{
    m_strEntryId = strEntryId;
    // Before OnInitialUpdate every handle is null and SetValue ignores null items, so this shows
    // nothing until OnInitialUpdate repeats the call; the result is always true.
    SetEntryValues(true);
    return true;
}

void CPropertiesView::OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint)
{
    CPaneView::OnUpdate(pSender, lHint, pHint);
    // With no entry shown, even the database's size and base directory are not refreshed.
    if (m_strEntryId.isEmpty())
        return;
    CCardDatabase* pDatabase = Database(GetDocument());
    if (pDatabase) {
        m_pGrid->SetValue(m_pItemSize, PropertyRows::SizeValue(pDatabase->m_strPathName));
        if (m_pItemBaseDir) {
            QString strBaseDir;
            // A failed lookup clears the string, so the item shows empty instead of whatever
            // BaseDirValue left in it.
            if (!PropertyRows::BaseDirValue(*pDatabase, strBaseDir))
                strBaseDir.clear();
            m_pGrid->SetValue(m_pItemBaseDir, strBaseDir);
        }
    }
    // Type and id stay as they are, since the id has not changed.
    SetEntryValues(false);
}

void CPropertiesView::SetEntryValues(bool bAll)
{
    // Builds the whole entry category again and picks out the rows it needs; a kind that Find does
    // not return leaves its item unchanged.
    const PropertyRows::CCategory entry = PropertyRows::Entry(Database(GetDocument()), m_strEntryId);
    auto set = [this, &entry](CPropertyGridItem* pItem, EItem eItem) {
        if (const PropertyRows::CItem* pRow = entry.Find(eItem))
            m_pGrid->SetValue(pItem, pRow->strValue);
    };
    set(m_pItemTitle, EItem::Title);
    if (bAll)
        set(m_pItemType, EItem::Type);
    set(m_pItemChangedAt, EItem::ChangedAt);
    set(m_pItemChangedBy, EItem::ChangedBy);
    if (bAll)
        set(m_pItemEntryId, EItem::EntryId);
}

void CPropertiesView::ApplyDesign(bool bRedraw)
{
    // The grid ignores design codes outside its range and then keeps its current colours.
    m_pGrid->ApplyDesign(CDesign::GetDesign(false), QGuiApplication::palette());
    if (bRedraw && isVisible())
        repaint();
}

void CPropertiesView::resizeEvent(QResizeEvent* pEvent)
{
    CPaneView::resizeEvent(pEvent);
    // No layout holds the grid, so each resize sets it to cover the whole view.
    m_pGrid->setGeometry(0, 0, pEvent->size().width(), pEvent->size().height());
}
