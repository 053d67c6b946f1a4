#pragma once

#include "database/COleDateTime.h"

#include <QString>

class CCardDatabase;

// A file, web address or link to another entry, carried by an entry. Owned by its CCardDatabase.
class CAttachment
{
public:
    // pChangedBy is the name from the model's table of names, which outlives the attachment (null: no name).
    CAttachment(CCardDatabase* pDatabase, QString strId, QString strEntryId, qint32 nPosition, QString strPathName,
                COleDateTime dtChangedAt, const QString* pChangedBy);
    ~CAttachment();
    CAttachment(const CAttachment&) = delete;
    CAttachment& operator=(const CAttachment&) = delete;

    // A link to an entry of the same database: the path begins with "zettra:" in any case.
    bool IsInternalLink() const;
    // Not an internal link, and the path has the form of a URL (a scheme of two or more characters and a
    // colon; so "C:\..." stays a path).
    bool IsURL() const;
    // The id after the link prefix; false when the attachment is no internal link.
    bool GetLinkTargetId(QString& strOut) const;

    static bool HasUrlForm(const QString& strPath);

    // The name of who changed the attachment last; empty when there is none.
    const QString& ChangedBy() const { return m_pChangedBy ? *m_pChangedBy : NoName; }

    CCardDatabase* m_pDatabase;
    QString m_strId;
    QString m_strEntryId;
    QString m_strPathName;
    COleDateTime m_dtChangedAt;
    qint32 m_nPosition;

private:
    static const QString NoName;

    const QString* m_pChangedBy;
};
