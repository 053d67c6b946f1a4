/*
 * Builds a tree entry from one database row and answers the tree's questions about it: its type
 * name, image, parent folder and position. The constructor stores the position either in place (a
 * type and a 32-bit value) or in a variant of its own, and GetPosition and Position read back
 * whichever form it chose.
 */
#include "database/CEntry.h"

#include "database/CCardDatabase.h"
#include "database/CFolder.h"
#include "resources/CStringTable.h"

using namespace Qt::StringLiterals;

const QString CEntry::NoName;

CEntry::CEntry(CCardDatabase* pDatabase, QString strId, QString strFolderId, const CDbVariant& varPosition,
               QString strTitle, COleDateTime dtChangedAt, const QString* pChangedBy)
    : m_pDatabase(pDatabase)
    , m_strId(std::move(strId))
    , m_strFolderId(std::move(strFolderId))
    , m_strTitle(std::move(strTitle))
    , m_dtChangedAt(dtChangedAt)
    , m_pChangedBy(pChangedBy)
{
    using EType = CDbVariant::EType;
    const EType type = varPosition.Type();
    const bool bWhole = type == EType::Byte || type == EType::Integer || type == EType::Long || type == EType::BigInt;
    // A whole number stays in place only if it survives truncation to 32 bits: a BigInt 5 is kept
    // as 5 with type BigInt, while a BigInt 4294967296 truncates to 0, differs, and goes to its
    // own variant like any text or fraction.
    if (bWhole && varPosition.IntegerValue() == qint32(varPosition.IntegerValue())) {
        m_nPosition = qint32(varPosition.IntegerValue());
        m_positionType = type;
    } else if (type != EType::Null) {
        m_pOtherPosition = std::make_unique<CDbVariant>(varPosition);
    }
}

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
    // The parent is looked up by id on each call rather than held; dynamic_cast yields null when
    // the id names an entry that is not a folder.
    return dynamic_cast<CFolder*>(m_pDatabase->FindEntry(m_strFolderId));
}

qint32 CEntry::OtherPosition() const
{
    qint32 n = 0;
    // Reached only when the position has its own variant.
    return m_pOtherPosition->ToInt32(n) ? n : 0;
}

CDbVariant CEntry::Position() const
{
    if (m_pOtherPosition)
        return *m_pOtherPosition;
    if (m_positionType == CDbVariant::EType::Null)
        return {};
    // Rebuilds the variant with its stored type, so a Byte position comes back as a Byte, not as a
    // wider integer.
    return CDbVariant::FromInteger(m_positionType, m_nPosition);
}
