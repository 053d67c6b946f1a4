#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class CJetFile;
class CJetTable;

// The tables of an open Jet 4.0 file: the catalog (MSysObjects) and the table definitions read through
// it, both read on first use and again after the file was reopened or refreshed. Throws CDbError as the
// file does.
class CJetCatalog
{
public:
    explicit CJetCatalog(CJetFile& file);
    ~CJetCatalog();
    CJetCatalog(const CJetCatalog&) = delete;
    CJetCatalog& operator=(const CJetCatalog&) = delete;

    // The definition of a user or system table, looked up without regard to case; throws NoSuchTable.
    std::shared_ptr<const CJetTable> Table(const QString& strName);
    QStringList TableNames();

private:
    void Load();

    CJetFile& m_file;
    bool m_bLoaded = false;
    quint64 m_nGeneration = 0;
    QHash<QString, quint32> m_catalog; // case-folded table name -> definition page
    QHash<QString, QString> m_catalogNames; // case-folded -> name as stored
    QHash<quint32, std::shared_ptr<const CJetTable>> m_tableDefs;
};
