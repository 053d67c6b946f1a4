/*
 * Opens a Jet file from a path, a memory image or another connection, and counts it as open only
 * once its catalog can be read.
 */
#include "database/CDbConnection.h"

#include "database/jet/CDbError.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

using namespace Qt::StringLiterals;

void CDbConnection::Open(const QString& strPath, const std::optional<QString>& password)
{
    m_file.Open(strPath, password);
    CheckCatalog();
}

void CDbConnection::OpenImage(const QByteArray& image, const std::optional<QString>& password)
{
    m_file.OpenImage(image, password);
    CheckCatalog();
}

void CDbConnection::OpenSame(const CDbConnection& other)
{
    m_file.OpenSame(other.m_file);
    CheckCatalog();
}

void CDbConnection::CheckCatalog()
{
    try {
        m_catalog.TableNames();
    } catch (...) {
        // Closing before rethrowing leaves IsOpen false, so an unreadable catalog never leaves a
        // half-open file.
        m_file.Close();
        throw;
    }
}

CJetFile& CDbConnection::File()
{
    if (!m_file.IsOpen())
        throw CDbError(DbCode::ObjectClosed, CStringTable::LoadString(EngineTextId::ConnectionClosed));
    return m_file;
}

CJetCatalog& CDbConnection::Catalog()
{
    // Called only for its ObjectClosed throw.
    File();
    return m_catalog;
}
