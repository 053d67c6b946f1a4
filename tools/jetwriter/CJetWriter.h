#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// Test-only writer of Jet 4.0 database files.
//
// It builds small and large fixture files for the reader's tests, the bundled sample database and the
// benchmark database. It writes what our reader and mdbtools accept; Access itself may not. It is never
// linked into the programs that users run.

enum class EJetType : quint8 {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    OLE = 0x0B,
    Memo = 0x0C,
    Guid = 0x0F,
    Numeric = 0x10,
};

struct CJetColumnDef
{
    QString strName;
    EJetType type = EJetType::Text;
    // Text and Binary: the maximum length in bytes (Text: two bytes per character). 0 = 255 characters / bytes.
    int nSize = 0;
    // Numeric only.
    int nPrecision = 18;
    int nScale = 0;
    // Text and Memo: whether values may be stored with Jet 4 unicode compression.
    bool bCompressedUnicode = true;
};

// One row value per column. An invalid QVariant is NULL. Accepted value types by column type:
//   Boolean: bool · Byte, Integer, Long: any integer · Currency: double or QString ("-12.3456")
//   Single, Double: double · DateTime: QDateTime (converted from UTC) or double (an OLE date as it is)
//   Text, Memo: QString · Binary, OLE: QByteArray · Guid: QUuid · Numeric: QString ("-123.45")
// A value that does not fit the column (too long, wrong type) makes Build() fail.
using CJetRow = QVariantList;

struct CJetTableDef
{
    QString strName;
    QList<CJetColumnDef> columns;
    QList<CJetRow> rows;
    // Indexes into rows: written and then flagged deleted on their data page (offset flag 0xC000).
    QList<int> deletedRows;
    // Indexes into rows: moved to a later data page, with an overflow pointer (0x4000) left in their
    // place and the moved row flagged 0x8000, as Access does when a row grows.
    QList<int> overflowRows;
};

struct CJetWriterOptions
{
    // Database password, at most 20 characters; none when empty or unset.
    std::optional<QString> strPassword;
    // Creation date in the header (OLE date); it also masks the stored password.
    double dtCreated = 39448.5; // 2008-01-01 12:00
    // Not 0: every page from 1 on is RC4-encoded with the key (nDatabaseKey XOR page number).
    quint32 nDatabaseKey = 0;
    // 0x01 is Jet 4. Other values only for tests that check a reader refuses other formats.
    quint8 nVersionByte = 0x01;
};

// A memo or long binary value that was stored outside its row.
struct CJetLongValueLayout
{
    int nRow = 0; // index into CJetTableDef::rows
    int nColumn = 0; // index into CJetTableDef::columns
    quint8 nStorage = 0; // 0x40: one LVAL row; 0x00: a chain of LVAL rows
    QList<quint32> pieces; // (page << 8 | row) of every LVAL row, first piece first
};

// Where things went in a built file, so that tests can damage exactly one structure.
struct CJetTableLayout
{
    QString strName;
    quint32 nDefinitionPage = 0; // first table-definition page
    QList<quint32> dataPages; // in file order
    QList<quint32> longValuePages; // LVAL pages holding this table's memo and long binary values
    quint32 nUsageMapPage = 0; // the page and row of the table's "used pages" map
    int nUsageMapRow = 0;

    QList<quint32> definitionPages; // the whole next_pg chain, first page first
    quint32 nFreeMapPage = 0; // the page and row of the table's "pages with free space" map
    int nFreeMapRow = 0;
    quint8 nUsageMapType = 0; // 0: bitmap inside the row; 1: the row points to bitmap pages
    QList<quint32> usageBitmapPages; // type 1 only: the 0x05 pages the map row points to, in map order
    // Per entry of CJetTableDef::rows, as (page << 8 | row): the slot the row was written to (for an
    // overflow row the slot holding the 0x4000 pointer), and the slot holding its data (the moved row).
    QList<quint32> rowSlots;
    QList<quint32> rowData;
    QList<CJetLongValueLayout> longValues; // in row order, then column order
};

struct CJetFileLayout
{
    quint32 nPageCount = 0;
    CJetTableLayout catalog; // MSysObjects
    QList<CJetTableLayout> tables; // in the order they were added
    QList<quint32> usageMapPages; // data pages (owner 0) holding every table's two usage-map rows
};

class CJetWriter
{
public:
    void SetOptions(const CJetWriterOptions& options) { m_options = options; }
    const CJetWriterOptions& Options() const { return m_options; }

    void AddTable(const CJetTableDef& table) { m_tables.append(table); }

    // The whole file image; an empty array (and the reason in *pError) when a value does not fit.
    QByteArray Build(CJetFileLayout* pLayout = nullptr, QString* pError = nullptr) const;

    // Build() and write the result; false (with the reason in *pError) on failure.
    bool WriteFile(const QString& strPath, CJetFileLayout* pLayout = nullptr, QString* pError = nullptr) const;

private:
    CJetWriterOptions m_options;
    QList<CJetTableDef> m_tables;
};
