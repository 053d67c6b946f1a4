/*
 * Sorts an attachment's stored path into three kinds: an internal link (a "zettra:" prefix in any
 * case), a URL judged by the form of its scheme, or otherwise a plain path. It also extracts a
 * link's target id. Links are tested first, so IsURL never counts one.
 */
#include "database/CAttachment.h"

using namespace Qt::StringLiterals;

// The empty name that ChangedBy returns by reference when there is no name pointer, so the
// reference stays valid after the call.
const QString CAttachment::NoName;

CAttachment::CAttachment(CCardDatabase* pDatabase, QString strId, QString strEntryId, qint32 nPosition,
                         QString strPathName, COleDateTime dtChangedAt, const QString* pChangedBy)
    : m_pDatabase(pDatabase)
    , m_strId(std::move(strId))
    , m_strEntryId(std::move(strEntryId))
    , m_strPathName(std::move(strPathName))
    , m_dtChangedAt(dtChangedAt)
    , m_nPosition(nPosition)
    , m_pChangedBy(pChangedBy)
{ }

CAttachment::~CAttachment() = default;

namespace {
constexpr QLatin1StringView LinkPrefix = "zettra:"_L1;
}

bool CAttachment::IsInternalLink() const
{
    return m_strPathName.startsWith(LinkPrefix, Qt::CaseInsensitive);
}

bool CAttachment::HasUrlForm(const QString& strPath)
{
    // A scheme: a letter, then letters, digits, '+', '-' or '.', at least two characters, then a colon.
    const qsizetype nColon = strPath.indexOf(u':');
    if (nColon < 2)
        return false;
    if (!strPath[0].isLetter() || strPath[0].unicode() > 0x7F)
        return false;
    for (qsizetype i = 1; i < nColon; ++i) {
        const QChar ch = strPath[i];
        if (ch.unicode() > 0x7F || !(ch.isLetterOrNumber() || ch == u'+' || ch == u'-' || ch == u'.'))
            return false;
    }
    return true;
}

bool CAttachment::IsURL() const
{
    return !IsInternalLink() && HasUrlForm(m_strPathName);
}

bool CAttachment::GetLinkTargetId(QString& strOut) const
{
    if (!IsInternalLink())
        return false;
    // "ZETTRA:z5" gives "z5"; a bare prefix gives an empty id and still returns true.
    strOut = m_strPathName.mid(LinkPrefix.size());
    return true;
}
