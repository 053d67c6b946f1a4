#pragma once

#include <QList>
#include <QString>

class CCardDatabase;

// The rows of the pane "Eigenschaften" as data: the facts about the database and about one entry, with
// the captions and descriptions the grid shows. The window's grid and the command line both list them
// from here.
namespace PropertyRows {

// Names the items, so that a view can find the ones it renews.
enum class EItem { Name, Folder, Size, Schema, BaseDir, DatabaseId, Title, Type, ChangedAt, ChangedBy, EntryId };

struct CItem
{
    EItem eItem;
    QString strCaption;
    QString strValue;
    QString strDescription;
};

struct CCategory
{
    QString strCaption;
    QString strDescription;
    QList<CItem> items;

    // The item of that name, or null when the category does not hold it.
    const CItem* Find(EItem eItem) const;
};

// "Datenbank": name, folder, size and the stored properties. Each item is there only when its value can
// be found; a property that cannot be read has been reported by the database and is left out.
CCategory Database(CCardDatabase& database);

// "Eintrag": the five facts of the entry with that id. An id that names no entry (an empty one too), or
// no database at all, gives the five items with empty values.
CCategory Entry(const CCardDatabase* pDatabase, const QString& strEntryId);

// The size of the file as it is now, in bytes; 0 when there is no such file.
quint64 FileSize(const QString& strPath);
// The value of "Größe" for the file as it is now.
QString SizeValue(const QString& strPath);
// The value of "Basisverzeichnis": the stored text as it is, so that an empty value stays empty; false
// when it cannot be read.
bool BaseDirValue(CCardDatabase& database, QString& strOut);

} // namespace PropertyRows
