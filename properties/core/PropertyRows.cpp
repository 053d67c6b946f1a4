/*
 * Builds the rows of the properties pane as plain data. The database category comes from the file
 * path, the file's size on disk and stored properties; the entry category comes from one entry
 * found by id. MakeItem gives every item its caption and description from the string table, and
 * views then find items by their EItem through CCategory::Find.
 */
#include "properties/core/PropertyRows.h"

#include "database/CCardDatabase.h"
#include "database/CEntry.h"
#include "database/jet/NativePath.h"
#include "properties/core/DisplayFormat.h"
#include "resources/CStringTable.h"
#include "resources/PropertyTextIds.h"

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace PropertyRows {

namespace {

// The caption id of an item; its description has the next id.
int CaptionId(EItem eItem)
{
    using namespace PropertyTextId;
    switch (eItem) {
    case EItem::Name:
        return Name;
    case EItem::Folder:
        return Folder;
    case EItem::Size:
        return Size;
    case EItem::Schema:
        return Schema;
    case EItem::BaseDir:
        return BaseDir;
    case EItem::DatabaseId:
        return DatabaseId;
    case EItem::Title:
        return Title;
    case EItem::Type:
        return Type;
    case EItem::ChangedAt:
        return ChangedAt;
    case EItem::ChangedBy:
        return ChangedBy;
    case EItem::EntryId:
        return EntryId;
    }
    // Reached only for a value outside the enum; MakeItem then loads ids 0 and 1.
    return 0;
}

CItem MakeItem(EItem eItem, const QString& strValue)
{
    const int nId = CaptionId(eItem);
    // The description is read at nId + 1, so each description id in PropertyTextIds must directly
    // follow its caption id.
    return {eItem, CStringTable::LoadString(nId), strValue, CStringTable::LoadString(nId + 1)};
}

// The last part of the path and what comes before it; a file in the root folder keeps the slash.
void SplitPath(const QString& strPath, QString& strFolder, QString& strName)
{
    // "/data/a.zdb" -> folder "/data", name "a.zdb"; "/a.zdb" -> folder "/", name "a.zdb"; "a.zdb"
    // has no slash (-1), so mid(0) gives the whole name and the folder is empty.
    const qsizetype nSlash = strPath.lastIndexOf(u'/');
    strName = strPath.mid(nSlash + 1);
    if (nSlash < 0)
        strFolder.clear();
    else
        strFolder = nSlash == 0 ? u"/"_s : strPath.left(nSlash);
}

} // namespace

const CItem* CCategory::Find(EItem eItem) const
{
    for (const CItem& item : items) {
        if (item.eItem == eItem)
            return &item;
    }
    return nullptr;
}

CCategory Database(CCardDatabase& database)
{
    CCategory category {CStringTable::LoadString(PropertyTextId::DatabaseCategory),
                        CStringTable::LoadString(PropertyTextId::DatabaseCategoryDescription),
                        {}};
    QString strFolder;
    QString strName;
    SplitPath(database.m_strPathName, strFolder, strName);
    // Name and folder rows are left out when empty, e.g. a path without a slash has no folder row.
    if (!strName.isEmpty())
        category.items.append(MakeItem(EItem::Name, NativePath::ForDisplay(strName)));
    if (!strFolder.isEmpty())
        category.items.append(MakeItem(EItem::Folder, NativePath::ForDisplay(strFolder)));
    // Always added: a missing file shows "0 KB".
    category.items.append(MakeItem(EItem::Size, SizeValue(database.m_strPathName)));
    QString strValue;
    // strValue is reused; a row is appended only when its read succeeded, so a failed read leaves
    // that row out.
    if (database.GetProperty(u"Version"_s, strValue))
        category.items.append(MakeItem(EItem::Schema, strValue));
    if (BaseDirValue(database, strValue))
        category.items.append(MakeItem(EItem::BaseDir, strValue));
    if (database.GetProperty(u"UId"_s, strValue))
        category.items.append(MakeItem(EItem::DatabaseId, strValue));
    return category;
}

CCategory Entry(const CCardDatabase* pDatabase, const QString& strEntryId)
{
    // The lookup runs only with a database and a non-empty id; otherwise all five rows still
    // appear with empty values, so a view can find each one by EItem.
    const CEntry* pEntry = pDatabase && !strEntryId.isEmpty() ? pDatabase->FindEntry(strEntryId) : nullptr;
    QString strTitle;
    QString strType;
    QString strChangedAt;
    QString strChangedBy;
    QString strId;
    if (pEntry) {
        strTitle = pEntry->m_strTitle;
        // On failure the value is set empty and the row shows blank.
        if (!pEntry->GetTypeName(strType))
            strType.clear();
        if (!DisplayFormat::FormatChangedAt(*pEntry, strChangedAt))
            strChangedAt.clear();
        strChangedBy = pEntry->ChangedBy();
        strId = pEntry->m_strId;
    }
    return {CStringTable::LoadString(PropertyTextId::EntryCategory),
            CStringTable::LoadString(PropertyTextId::EntryCategoryDescription),
            {MakeItem(EItem::Title, strTitle), MakeItem(EItem::Type, strType), MakeItem(EItem::ChangedAt, strChangedAt),
             MakeItem(EItem::ChangedBy, strChangedBy), MakeItem(EItem::EntryId, strId)}};
}

quint64 FileSize(const QString& strPath)
{
    struct stat info = {};
    // An empty path is refused before stat, and any stat failure, not only a missing file, gives
    // 0; the path is passed through NativePath::Encode.
    if (strPath.isEmpty() || ::stat(NativePath::Encode(strPath).constData(), &info) != 0)
        return 0;
    return quint64(info.st_size);
}

QString SizeValue(const QString& strPath)
{
    return DisplayFormat::FileSizeText(FileSize(strPath));
}

bool BaseDirValue(CCardDatabase& database, QString& strOut)
{
    return database.GetBaseDir(strOut, true);
}

} // namespace PropertyRows
