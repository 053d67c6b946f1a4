#pragma once

#include "database/CIdMap.h"
#include "database/COleDateTime.h"
#include "database/jet/CDbVariant.h"

#include <QString>

class CAttachment;
class CCardDatabase;
class CFolder;

// One entry of the tree: a folder, a card, or an entry of a type this program does not know. Entries
// are owned by their CCardDatabase and replaced wholesale by a reload; hold ids, not pointers, across one.
class CEntry
{
public:
    CEntry(CCardDatabase* pDatabase, QString strId, QString strFolderId, CDbVariant varPosition, QString strTitle,
           COleDateTime dtChangedAt, QString strChangedBy);
    virtual ~CEntry();
    CEntry(const CEntry&) = delete;
    CEntry& operator=(const CEntry&) = delete;

    // The display name of the entry's type; false when the text cannot be loaded (strOut unchanged).
    virtual bool GetTypeName(QString& strOut) const;
    // Index into the entry image strip.
    virtual int GetImage(bool bSelected, bool bExpanded) const;

    // True when the entry has no containing folder (its folder id is empty).
    bool IsRoot() const { return m_strFolderId.isEmpty(); }
    // The containing folder, or null when the entry is a root, or its folder is missing or no folder.
    CFolder* GetParent() const;

    // The position as a 32-bit integer for ordering; values that do not convert count as 0.
    qint32 GetPosition() const;

    CCardDatabase* m_pDatabase;
    QString m_strId;
    QString m_strFolderId;
    CDbVariant m_varPosition;
    QString m_strTitle;
    COleDateTime m_dtChangedAt;
    QString m_strChangedBy;
    CIdMap<CAttachment> m_mapAttachments; // by attachment id; not owning
};
