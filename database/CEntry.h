#pragma once

#include "database/CIdMap.h"
#include "database/COleDateTime.h"
#include "database/jet/CDbVariant.h"

#include <QString>

#include <memory>

class CAttachment;
class CCardDatabase;
class CFolder;

// One entry of the tree: a folder, a card, or an entry of a type this program does not know. Entries
// are owned by their CCardDatabase and replaced wholesale by a reload; hold ids, not pointers, across one.
// A big database holds a hundred thousand of these, so the rarely used values are kept compact.
class CEntry
{
public:
    // pChangedBy is the name from the model's table of names, which outlives the entry (null: no name).
    CEntry(CCardDatabase* pDatabase, QString strId, QString strFolderId, const CDbVariant& varPosition,
           QString strTitle, COleDateTime dtChangedAt, const QString* pChangedBy);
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
    qint32 GetPosition() const { return m_pOtherPosition ? OtherPosition() : m_nPosition; }
    // The position exactly as stored (NULL, a number of any type, or text).
    CDbVariant Position() const;
    // The name of who changed the entry last; empty when there is none.
    const QString& ChangedBy() const { return m_pChangedBy ? *m_pChangedBy : NoName; }

    CCardDatabase* m_pDatabase;
    QString m_strId;
    QString m_strFolderId;
    QString m_strTitle;
    COleDateTime m_dtChangedAt;
    CIdMap<CAttachment> m_mapAttachments; // by attachment id; not owning

private:
    static const QString NoName;

    qint32 OtherPosition() const;

    const QString* m_pChangedBy;
    // A position that is NULL or a whole number of 32 bits is kept in place (its type and value); any
    // other value in a variant of its own.
    std::unique_ptr<CDbVariant> m_pOtherPosition;
    qint32 m_nPosition = 0;
    CDbVariant::EType m_positionType = CDbVariant::EType::Null;
};
