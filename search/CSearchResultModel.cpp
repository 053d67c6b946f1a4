/*
 * Serves search hits to a two-column table view: the title with an icon, and the folder path.
 * SetHits rebuilds all rows from a hit list, storing each entry's id and whether it has
 * attachments. Update later trims rows whose id no longer resolves and refreshes that flag. Each
 * cell is resolved through the document's card database, so a missing document or database gives
 * empty cells.
 */
#include "search/CSearchResultModel.h"

#include "database/CCardDatabase.h"
#include "database/CEntry.h"
#include "database/CReaderDoc.h"
#include "frames/base/CEntryIcons.h"
#include "resources/CStringTable.h"
#include "search/core/SearchEntries.h"

CSearchResultModel::CSearchResultModel(CReaderDoc* pDocument, QObject* pParent)
    : QAbstractTableModel(pParent)
    , m_pDocument(pDocument)
{ }

int CSearchResultModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the invisible root has rows, so tree views see no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CSearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

CEntry* CSearchResultModel::FindEntry(const QString& strId) const
{
    if (!m_pDocument || !m_pDocument->GetCardDatabase())
        return nullptr;
    return m_pDocument->GetCardDatabase()->FindEntry(strId);
}

QVariant CSearchResultModel::data(const QModelIndex& index, int nRole) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CRow& row = m_rows[index.row()];
    const CEntry* pEntry = FindEntry(row.strId);
    if (!pEntry)
        return {};
    switch (nRole) {
    case Qt::DisplayRole:
        return index.column() == ColumnTitle ? pEntry->m_strTitle : Search::FolderPath(*pEntry);
    case Qt::DecorationRole:
        if (index.column() == ColumnTitle)
            return CEntryIcons::Icon(pEntry->GetImage(false, false), -1, row.bOverlay);
        return {};
    default:
        return {};
    }
}

QVariant CSearchResultModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole)
        return {};
    if (nSection == ColumnTitle)
        return CStringTable::LoadString(118);
    if (nSection == ColumnFolder)
        return CStringTable::LoadString(122);
    return {};
}

void CSearchResultModel::SetHits(const QList<CEntry*>& hits)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(hits.size());
    for (const CEntry* pEntry : hits)
        m_rows.append({pEntry->m_strId, !pEntry->m_mapAttachments.isEmpty()});
    endResetModel();
}

void CSearchResultModel::Update()
{
    // The index advances only past rows that still resolve. For rows A, B(gone), C(gone), D, rows
    // 1 to 2 go in one removal, and i = 1 then names D.
    for (int i = 0; i < m_rows.size();) {
        if (FindEntry(m_rows[i].strId)) {
            ++i;
            continue;
        }
        // Runs of vanished rows go in one step.
        int nLast = i;
        while (nLast + 1 < m_rows.size() && !FindEntry(m_rows[nLast + 1].strId))
            ++nLast;
        beginRemoveRows(QModelIndex(), i, nLast);
        m_rows.remove(i, nLast - i + 1);
        endRemoveRows();
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const CEntry* pEntry = FindEntry(m_rows[i].strId);
        const bool bOverlay = pEntry && !pEntry->m_mapAttachments.isEmpty();
        if (bOverlay != m_rows[i].bOverlay) {
            m_rows[i].bOverlay = bOverlay;
            // Only the title cell's decoration can change, so only it is announced.
            emit dataChanged(index(i, ColumnTitle), index(i, ColumnTitle), {Qt::DecorationRole});
        }
    }
}

QString CSearchResultModel::EntryId(int nRow) const
{
    // An out-of-range row gives an empty id.
    return nRow >= 0 && nRow < m_rows.size() ? m_rows[nRow].strId : QString();
}

bool CSearchResultModel::HasOverlay(int nRow) const
{
    return nRow >= 0 && nRow < m_rows.size() && m_rows[nRow].bOverlay;
}
