#include "database/CEntry.h"

#include "database/CCardDatabase.h"
#include "database/CFolder.h"
#include "resources/CStringTable.h"

using namespace Qt::StringLiterals;

CEntry::CEntry(CCardDatabase* pDatabase, QString strId, QString strFolderId, CDbVariant varPosition, QString strTitle,
               COleDateTime dtChangedAt, QString strChangedBy)
    : m_pDatabase(pDatabase)
    , m_strId(std::move(strId))
    , m_strFolderId(std::move(strFolderId))
    , m_varPosition(std::move(varPosition))
    , m_strTitle(std::move(strTitle))
    , m_dtChangedAt(dtChangedAt)
    , m_strChangedBy(std::move(strChangedBy))
{ }

CEntry::~CEntry() = default;

bool CEntry::GetTypeName(QString& strOut) const
{
    return CStringTable::LoadString(115, strOut);
}

int CEntry::GetImage(bool bSelected, bool /*bExpanded*/) const
{
    return bSelected ? 1 : 0;
}

CFolder* CEntry::GetParent() const
{
    if (IsRoot() || !m_pDatabase)
        return nullptr;
    return dynamic_cast<CFolder*>(m_pDatabase->FindEntry(m_strFolderId));
}

qint32 CEntry::GetPosition() const
{
    qint32 n = 0;
    return m_varPosition.ToInt32(n) ? n : 0;
}
