#pragma once

#include "database/jet/CJetCatalog.h"
#include "database/jet/CJetFile.h"

#include <QString>

#include <optional>

// A read-only connection to one database file. The path and the password are handed over as they are;
// nothing is spliced into a connection string, so no character in either can change what is opened.
class CDbConnection
{
public:
    CDbConnection() = default;
    CDbConnection(const CDbConnection&) = delete;
    CDbConnection& operator=(const CDbConnection&) = delete;

    // Throws CDbError: AuthenticationFailed when the file has a password and the given one (or none)
    // differs; Fail when the file cannot be read or is no Jet 4.0 database.
    void Open(const QString& strPath, const std::optional<QString>& password = std::nullopt);
    // A database image in memory, for tests and fuzzing.
    void OpenImage(const QByteArray& image, const std::optional<QString>& password = std::nullopt);
    // A second connection to what another one has open (see CJetFile::OpenSame), for a reader on another
    // thread while the other goes on serving its own.
    void OpenSame(const CDbConnection& other);
    bool IsOpen() const { return m_file.IsOpen(); }
    void Close() { m_file.Close(); }

    // For recordsets: throw ObjectClosed when the connection is not open.
    CJetFile& File();
    CJetCatalog& Catalog();

private:
    // The catalog must be readable, or the file is of no use.
    void CheckCatalog();

    CJetFile m_file;
    CJetCatalog m_catalog {m_file};
};
