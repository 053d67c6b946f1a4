#include "database/CDbConnection.h"

#include "database/CDbError.h"

using namespace Qt::StringLiterals;

void CDbConnection::Open(const QString& strPath, const std::optional<QString>& password)
{
    m_file.Open(strPath, password);
}

CJetFile& CDbConnection::File()
{
    if (!m_file.IsOpen())
        throw CDbError(DbCode::ObjectClosed, u"The connection is closed."_s);
    return m_file;
}
