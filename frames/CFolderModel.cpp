/*
 * Presents one folder's children as table rows that hold only an id and a paper-clip flag; every
 * title, time, changer, type and icon is looked up again through the document each time data()
 * asks. ShowFolder rebuilds the rows with a model reset. Merge brings existing rows in line after
 * a database change, with separate remove, change and insert signals. Both end in Sort, which
 * reorders only when the current key gives a different order. Database() stays null until
 * SetDocument gives a document.
 */
#include "frames/CFolderModel.h"

#include "database/CCardDatabase.h"
#include "database/CFolder.h"
#include "database/CReaderDoc.h"
#include "database/CompareEntries.h"
#include "frames/base/CEntryIcons.h"
#include "properties/core/DisplayFormat.h"
#include "resources/CStringTable.h"

#include <QSet>

#include <algorithm>

namespace {

// String-table ids of the column headers in column order; headerData indexes this by section.
constexpr int HeaderStrings[CFolderModel::ColumnCount] = {118, 119, 120, 121};

} // namespace

CFolderModel::CFolderModel(QObject* pParent)
    : QAbstractTableModel(pParent)
{ }

const CCardDatabase* CFolderModel::Database() const
{
    return m_pDocument ? m_pDocument->GetCardDatabase() : nullptr;
}

const CFolder* CFolderModel::Folder() const
{
    const CCardDatabase* pDatabase = Database();
    // A missing database, an empty id, an unknown id or an entry that is not a folder all give
    // null, which every caller treats as a folder without children.
    return pDatabase && !m_strFolderId.isEmpty() ? dynamic_cast<const CFolder*>(pDatabase->FindEntry(m_strFolderId))
                                                 : nullptr;
}

CFolderModel::CRow CFolderModel::MakeRow(const CEntry& entry)
{
    return {entry.m_strId, !entry.m_mapAttachments.isEmpty()};
}

void CFolderModel::ShowFolder(const QString& strFolderId)
{
    // The reset also covers the change of folder id, so attached views drop every old index before
    // the new rows arrive.
    beginResetModel();
    m_strFolderId = strFolderId;
    m_rows.clear();
    if (const CFolder* pFolder = Folder()) {
        m_rows.reserve(std::size_t(pFolder->m_mapChildren.size()));
        for (const CEntry* pChild : pFolder->m_mapChildren)
            m_rows.push_back(MakeRow(*pChild));
    }
    endResetModel();
    Sort();
}

void CFolderModel::Merge()
{
    const CFolder* pFolder = Folder();
    // Rows of children that are gone; runs of them leave in one step.
    for (int nRow = int(m_rows.size()) - 1; nRow >= 0;) {
        if (pFolder && pFolder->m_mapChildren.Contains(m_rows[std::size_t(nRow)].m_strId)) {
            --nRow;
            continue;
        }
        int nFirst = nRow;
        while (nFirst > 0 && !(pFolder && pFolder->m_mapChildren.Contains(m_rows[std::size_t(nFirst - 1)].m_strId)))
            --nFirst;
        beginRemoveRows({}, nFirst, nRow);
        m_rows.erase(m_rows.begin() + nFirst, m_rows.begin() + nRow + 1);
        endRemoveRows();
        nRow = nFirst - 1;
    }
    if (!pFolder)
        return;
    // Only rows whose flag really changed signal, and only for column 0's decoration, the sole
    // cell that shows the icon.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const CEntry* pChild = pFolder->m_mapChildren.Find(m_rows[i].m_strId);
        const bool bOverlay = pChild && !pChild->m_mapAttachments.isEmpty();
        if (m_rows[i].bOverlay != bOverlay) {
            m_rows[i].bOverlay = bOverlay;
            const QModelIndex cell = index(int(i), 0);
            emit dataChanged(cell, cell, {Qt::DecorationRole});
        }
    }
    // Children missing from the rows are appended in the folder's own order; the Sort at the end
    // gives them their places.
    QSet<QString> present;
    present.reserve(qsizetype(m_rows.size()));
    for (const CRow& row : m_rows)
        present.insert(row.m_strId);
    std::vector<CRow> added;
    for (const CEntry* pChild : pFolder->m_mapChildren) {
        if (!present.contains(pChild->m_strId))
            added.push_back(MakeRow(*pChild));
    }
    if (!added.empty()) {
        const int nFirst = int(m_rows.size());
        beginInsertRows({}, nFirst, nFirst + int(added.size()) - 1);
        m_rows.insert(m_rows.end(), added.begin(), added.end());
        endInsertRows();
    }
    Sort();
}

void CFolderModel::SetSortKey(int nSortKey)
{
    m_nSortKey = nSortKey;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void CFolderModel::Sort()
{
    // Fewer than two rows cannot be out of order.
    if (m_rows.size() < 2)
        return;
    const CSortContext context {m_nSortKey, Database()};
    std::vector<CRow> sorted = m_rows;
    // The stable sort keeps rows that compare equal in their present order, so ties never count as
    // a move.
    std::stable_sort(sorted.begin(), sorted.end(), [&context](const CRow& a, const CRow& b) {
        return CompareEntries(a.m_strId, b.m_strId, context) < 0;
    });
    // The order is checked on the copy first, so an unchanged order emits no layout signals at
    // all.
    bool bMoved = false;
    for (std::size_t i = 0; i < sorted.size() && !bMoved; ++i)
        bMoved = sorted[i].m_strId != m_rows[i].m_strId;
    if (!bMoved)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are carried across the reorder by id: each one's id is recorded before,
    // then found again among the new rows. An id not found maps to an invalid index.
    const QModelIndexList before = persistentIndexList();
    QStringList ids;
    ids.reserve(before.size());
    for (const QModelIndex& cell : before)
        ids.append(IdAt(cell.row()));
    m_rows = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int nRow = RowOf(ids[i]);
        after.append(nRow < 0 ? QModelIndex() : index(nRow, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString CFolderModel::IdAt(int nRow) const
{
    // Negative or too-large rows give an empty id.
    return nRow >= 0 && std::size_t(nRow) < m_rows.size() ? m_rows[std::size_t(nRow)].m_strId : QString();
}

CEntry* CFolderModel::ChildAt(int nRow) const
{
    const CFolder* pFolder = Folder();
    return pFolder ? pFolder->m_mapChildren.Find(IdAt(nRow)) : nullptr;
}

int CFolderModel::RowOf(const QString& strId) const
{
    // Linear search over the rows; -1 when the id has no row.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].m_strId == strId)
            return int(i);
    }
    return -1;
}

int CFolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CFolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CFolderModel::data(const QModelIndex& index, int nRole) const
{
    // EntryIdRole is answered from the row alone; display text and the column-0 icon need the
    // child, and a child that has left the folder shows nothing.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const CRow& row = m_rows[std::size_t(index.row())];
    if (nRole == EntryIdRole)
        return row.m_strId;
    if (nRole != Qt::DisplayRole && !(nRole == Qt::DecorationRole && index.column() == 0))
        return {};
    const CFolder* pFolder = Folder();
    const CEntry* pChild = pFolder ? pFolder->m_mapChildren.Find(row.m_strId) : nullptr;
    if (!pChild)
        return {};
    if (nRole == Qt::DecorationRole)
        return CEntryIcons::Icon(pChild->GetImage(false, false), -1, row.bOverlay);
    QString strText;
    switch (index.column()) {
    case 0:
        return pChild->m_strTitle;
    case 1:
        // Columns 1 and 3 fill strText through the call; a false result leaves the cell empty.
        return DisplayFormat::FormatChangedAt(*pChild, strText) ? strText : QString();
    case 2:
        return pChild->ChangedBy();
    case 3:
        return pChild->GetTypeName(strText) ? strText : QString();
    default:
        return {};
    }
}

QVariant CFolderModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nSection < 0 || nSection >= ColumnCount)
        return {};
    if (nRole == Qt::DisplayRole)
        return CStringTable::LoadString(HeaderStrings[nSection]);
    if (nRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CFolderModel::flags(const QModelIndex& index) const
{
    // Every row is a leaf, so the views treat the model as a flat list.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
