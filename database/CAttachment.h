#pragma once

#include "database/COleDateTime.h"

#include <QString>

class CCardDatabase;

// A file, web address or link to another entry, carried by an entry. Owned by its CCardDatabase.
class CAttachment
{
public:
    CAttachment(CCardDatabase* pDatabase, QString strId, QString strEntryId, qint32 nPosition, QString strPathName,
                COleDateTime dtChangedAt, QString strChangedBy);
    virtual ~CAttachment();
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

    CCardDatabase* m_pDatabase;
    QString m_strId;
    QString m_strEntryId;
    qint32 m_nPosition;
    QString m_strPathName;
    COleDateTime m_dtChangedAt;
    QString m_strChangedBy;
};
