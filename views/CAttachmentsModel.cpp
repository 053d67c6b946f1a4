/*
 * Keeps one row per attachment of the shown entry. Update reconciles m_rows with the entry: it
 * drops rows whose ids are gone, forms the texts and icons of the rest anew through
 * CAttachmentTexts and the icon cache, and appends new attachments. Sort then orders the rows by
 * m_nSortKey and moves persistent indexes along with them. Compare defines the key codes that the
 * view's column clicks choose from AscendingKey and DescendingKey.
 */
#include "views/CAttachmentsModel.h"

#include "database/CAttachment.h"
#include "database/CCardDatabase.h"
#include "database/CEntry.h"
#include "database/CReaderDoc.h"
#include "resources/CStringTable.h"

#include <QSet>

#include <algorithm>

namespace {

// String table ids of the header texts, in column order.
constexpr int HeaderStrings[CAttachmentsModel::ColumnCount] = {123, 121, 122};

// Reduces a comparison to -1, 0 or 1, so that Compare can negate it or chain it.
int Sign(qint64 n)
{
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

int CompareTexts(const QString& a, const QString& b)
{
    // Case-insensitive, so "apple" sorts before "Banana".
    return Sign(a.compare(b, Qt::CaseInsensitive));
}

} // namespace

CAttachmentsModel::CAttachmentsModel(QObject* pParent)
    : QAbstractTableModel(pParent)
{ }

CCardDatabase* CAttachmentsModel::Database() const
{
    return m_pDocument ? m_pDocument->GetCardDatabase() : nullptr;
}

void CAttachmentsModel::Update(const QString& strEntryId)
{
    // An empty id leaves the rows untouched, whereas an id that names no entry empties them.
    if (strEntryId.isEmpty())
        return;
    CCardDatabase* pDatabase = Database();
    // Without a database or entry, has() is false for every id, so all rows go below.
    const CEntry* pEntry = pDatabase ? pDatabase->FindEntry(strEntryId) : nullptr;
    auto has = [pEntry](const QString& strId) {
        return pEntry && pEntry->m_mapAttachments.Contains(strId);
    };

    // Rows of attachments the entry no longer has; runs of them leave in one step. When none stays, the
    // list starts over, which is what switching to another entry comes to.
    const bool bAnyStays =
        std::any_of(m_rows.begin(), m_rows.end(), [&has](const SRow& row) { return has(row.strId); });
    // When no row survives, a single reset replaces the removals, so views drop all their state at
    // once.
    if (!bAnyStays && !m_rows.empty()) {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    // Walks from the end, so erasing a run does not shift rows still to be visited. With rows
    // [A,x,y,B,z] where x, y and z are gone, z is removed first (4..4), then x and y together
    // (1..2).
    for (int nRow = int(m_rows.size()) - 1; nRow >= 0;) {
        if (has(m_rows[std::size_t(nRow)].strId)) {
            --nRow;
            continue;
        }
        int nFirst = nRow;
        while (nFirst > 0 && !has(m_rows[std::size_t(nFirst - 1)].strId))
            --nFirst;
        beginRemoveRows({}, nFirst, nRow);
        m_rows.erase(m_rows.begin() + nFirst, m_rows.begin() + nRow + 1);
        endRemoveRows();
        nRow = nFirst - 1;
    }
    // An entry that is not found returns here, after its rows have been emptied.
    if (!pEntry)
        return;

    // The rest are formed anew: files come and go, links follow their targets.
    m_pathMap = CPathMap::Load();
    // The texts use the path map just loaded, so that PathMap() matches what the rows show.
    CAttachmentTexts texts(pDatabase, m_pathMap);
    auto refresh = [&](SRow& row, const CAttachment& attachment) {
        row.nPosition = attachment.m_nPosition;
        row.texts = texts.Of(attachment);
        row.icon = m_icons.For(row.texts);
    };
    // present holds the ids of the surviving rows, so the append loop below skips them.
    QSet<QString> present;
    present.reserve(qsizetype(m_rows.size()));
    for (SRow& row : m_rows) {
        present.insert(row.strId);
        if (const CAttachment* pAttachment = pEntry->m_mapAttachments.Find(row.strId))
            refresh(row, *pAttachment);
    }
    // A single dataChanged covers every cell, because every surviving row was refreshed.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));

    std::vector<SRow> added;
    // New rows follow the map's iteration order; Sort puts them in place afterwards.
    for (const CAttachment* pAttachment : pEntry->m_mapAttachments) {
        if (present.contains(pAttachment->m_strId))
            continue;
        SRow row;
        row.strId = pAttachment->m_strId;
        refresh(row, *pAttachment);
        added.push_back(std::move(row));
    }
    if (!added.empty()) {
        // With 3 rows and 2 added, the inserted range is rows 3 to 4.
        const int nFirst = int(m_rows.size());
        beginInsertRows({}, nFirst, nFirst + int(added.size()) - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        endInsertRows();
    }
    Sort();
}

// Only the key is changed here; the rows are reordered when Sort is called.
void CAttachmentsModel::SetSortKey(int nSortKey)
{
    m_nSortKey = nSortKey;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// Key codes: 1 is position, 2 and 3 are name, 4 and 5 are type, 10 and 11 are location, ascending
// and descending. Name ties fall back to position; type and location ties fall back to name, in
// the same direction. Any other key returns 0, so the stable sort keeps the current order.
int CAttachmentsModel::Compare(const SRow& a, const SRow& b, int nSortKey)
{
    // Positions are compared, not subtracted: the difference of two 32-bit numbers can overflow.
    const int nPosition = Sign(qint64(a.nPosition) - qint64(b.nPosition));
    int n = 0;
    switch (nSortKey) {
    case 1:
        return nPosition;
    case 2:
        n = CompareTexts(a.texts.strName, b.texts.strName);
        return n != 0 ? n : nPosition;
    case 3:
        // Descending swaps the arguments, and the position tiebreak is negated to match.
        n = CompareTexts(b.texts.strName, a.texts.strName);
        return n != 0 ? n : -nPosition;
    case 4:
        n = CompareTexts(a.texts.strType, b.texts.strType);
        return n != 0 ? n : CompareTexts(a.texts.strName, b.texts.strName);
    case 5:
        n = CompareTexts(b.texts.strType, a.texts.strType);
        return n != 0 ? n : CompareTexts(b.texts.strName, a.texts.strName);
    case 10:
        n = CompareTexts(a.texts.strLocation, b.texts.strLocation);
        return n != 0 ? n : CompareTexts(a.texts.strName, b.texts.strName);
    case 11:
        n = CompareTexts(b.texts.strLocation, a.texts.strLocation);
        return n != 0 ? n : CompareTexts(b.texts.strName, a.texts.strName);
    default:
        return 0;
    }
}

void CAttachmentsModel::Sort()
{
    if (m_rows.size() < 2)
        return;
    // An index permutation is sorted instead of the rows, so that an unchanged order can be
    // detected and old rows can be mapped to new ones.
    std::vector<std::size_t> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const int nKey = m_nSortKey;
    std::stable_sort(order.begin(), order.end(),
                     [this, nKey](std::size_t a, std::size_t b) { return Compare(m_rows[a], m_rows[b], nKey) < 0; });
    bool bMoved = false;
    for (std::size_t i = 0; i < order.size() && !bMoved; ++i)
        bMoved = order[i] != i;
    // An unchanged order emits no layout signals, so views keep their state untouched.
    if (!bMoved)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newRowOf inverts order, where order[i] is the old row that lands at i: order [2,0,1] gives
    // newRowOf [1,2,0].
    std::vector<int> newRowOf(order.size());
    std::vector<SRow> sorted;
    sorted.reserve(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newRowOf[order[i]] = int(i);
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    // Persistent indexes still carry the old row numbers and are remapped between the two layout
    // signals.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& cell : before)
        after.append(index(newRowOf[std::size_t(cell.row())], cell.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString CAttachmentsModel::IdAt(int nRow) const
{
    // A row out of range gives an empty id.
    return nRow >= 0 && std::size_t(nRow) < m_rows.size() ? m_rows[std::size_t(nRow)].strId : QString();
}

int CAttachmentsModel::RowOf(const QString& strId) const
{
    // A linear scan; -1 when no row has the id.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].strId == strId)
            return int(i);
    }
    return -1;
}

const CAttachmentTexts::STexts* CAttachmentsModel::TextsAt(int nRow) const
{
    // The pointer stays valid only until the next Update or Sort changes m_rows.
    return nRow >= 0 && std::size_t(nRow) < m_rows.size() ? &m_rows[std::size_t(nRow)].texts : nullptr;
}

int CAttachmentsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no valid index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CAttachmentsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CAttachmentsModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const SRow& row = m_rows[std::size_t(index.row())];
    switch (nRole) {
    case AttachmentIdRole:
        return row.strId;
    case Qt::DecorationRole:
        // Only the name column carries the icon; a null icon gives no decoration at all.
        return index.column() == 0 && !row.icon.isNull() ? QVariant(row.icon) : QVariant();
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return row.texts.strName;
        case 1:
            return row.texts.strType;
        case 2:
            return row.texts.strLocation;
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant CAttachmentsModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nSection < 0 || nSection >= ColumnCount)
        return {};
    if (nRole == Qt::DisplayRole)
        return CStringTable::LoadString(HeaderStrings[nSection]);
    if (nRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CAttachmentsModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
