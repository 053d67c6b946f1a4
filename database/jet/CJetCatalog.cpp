/*
 * Reads the catalog table (definition 2) into maps from case-folded table name to table id and to
 * the stored name. Table definitions are cached by id. Load rereads only when the file's
 * generation has changed since the last load. Table and TableNames call Load first, so they always
 * work on the current catalog.
 */
#include "database/jet/CJetCatalog.h"

#include "database/jet/CDbError.h"
#include "database/jet/CJetFile.h"
#include "database/jet/CJetRowCursor.h"
#include "database/jet/CJetTable.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

using namespace Qt::StringLiterals;

CJetCatalog::CJetCatalog(CJetFile& file)
    : m_file(file)
{ }

CJetCatalog::~CJetCatalog() = default;

void CJetCatalog::Load()
{
    if (m_bLoaded && m_nGeneration == m_file.Generation())
        return;
    // The flag and the maps are cleared before reading, so a throw from Read or the column check
    // leaves an empty, unloaded catalog, and the next call tries again.
    m_bLoaded = false;
    m_catalog.clear();
    m_catalogNames.clear();
    m_tableDefs.clear();
    // The generation is taken before reading, and the catalog counts as current for that value.
    const quint64 nGeneration = m_file.Generation();
    auto pCatalog = CJetTable::Read(m_file, 2, u"MSysObjects"_s);
    const int nId = pCatalog->FindColumn(u"Id"_s);
    const int nName = pCatalog->FindColumn(u"Name"_s);
    const int nType = pCatalog->FindColumn(u"Type"_s);
    if (nId < 0 || nName < 0 || nType < 0)
        throw CDbError(DbCode::Fail,
                       CStringTable::LoadString(EngineTextId::Damaged)
                           .arg(CStringTable::LoadString(EngineTextId::DamagedCatalogColumns)));
    CJetRowCursor cursor(m_file, pCatalog);
    while (cursor.Next()) {
        const CDbVariant type = cursor.Value(nType);
        const CDbVariant id = cursor.Value(nId);
        const CDbVariant name = cursor.Value(nName);
        // Type 1 is a local table; the high bit marks system objects of the same kind.
        if (!type.IsInteger() || (type.IntegerValue() & 0x7F) != 1 || !id.IsInteger() || !name.IsText())
            continue;
        // The folded key makes lookups ignore case. The first row with a name wins, and later rows
        // whose names fold the same are skipped.
        const QString strKey = name.TextValue().toCaseFolded();
        if (m_catalog.contains(strKey))
            continue;
        // Only the low 24 bits of the id are kept: 0x0F000123 is stored as 0x000123.
        m_catalog.insert(strKey, quint32(id.IntegerValue()) & 0x00FFFFFFu);
        m_catalogNames.insert(strKey, name.TextValue());
    }
    // The catalog's own definition is cached under id 2, so a lookup of that id reuses it.
    m_tableDefs.insert(2, pCatalog);
    m_nGeneration = nGeneration;
    m_bLoaded = true;
}

std::shared_ptr<const CJetTable> CJetCatalog::Table(const QString& strName)
{
    Load();
    const QString strKey = strName.toCaseFolded();
    const auto it = m_catalog.constFind(strKey);
    if (it == m_catalog.constEnd()) {
        throw CDbError(DbCode::NoSuchTable, CStringTable::LoadString(EngineTextId::NoSuchTable).arg(strName));
    }
    // A cached definition is reused only while its name still matches the catalog's name for that
    // id; otherwise the table is read again and replaces it.
    if (const auto def = m_tableDefs.constFind(*it);
        def != m_tableDefs.constEnd() && (*def)->Name() == m_catalogNames.value(strKey))
        return *def;
    auto pDef = CJetTable::Read(m_file, *it, m_catalogNames.value(strKey));
    m_tableDefs.insert(*it, pDef);
    return pDef;
}

QStringList CJetCatalog::TableNames()
{
    Load();
    QStringList names = m_catalogNames.values();
    // Sorted here because the order of values() follows the map's own keys, not this
    // case-insensitive order of the stored names.
    names.sort(Qt::CaseInsensitive);
    return names;
}
