#pragma once

#include <QList>
#include <QString>

#include <memory>

class CJetFile;

struct CJetColumn
{
    QString strName;
    quint8 nType = 0;
    quint16 nNumber = 0; // position in the row's null mask
    quint16 nVarIndex = 0; // slot in the variable-length offset table
    quint16 nFixedOffset = 0; // offset in the fixed-length area
    quint16 nLength = 0; // declared length in bytes
    quint8 nFlags = 0;
    quint8 nPrecision = 0;
    quint8 nScale = 0;

    bool IsFixed() const { return (nFlags & 0x01) != 0; }
};

namespace JetType {
inline constexpr quint8 Boolean = 0x01;
inline constexpr quint8 Byte = 0x02;
inline constexpr quint8 Integer = 0x03;
inline constexpr quint8 Long = 0x04;
inline constexpr quint8 Currency = 0x05;
inline constexpr quint8 Single = 0x06;
inline constexpr quint8 Double = 0x07;
inline constexpr quint8 DateTime = 0x08;
inline constexpr quint8 Binary = 0x09;
inline constexpr quint8 Text = 0x0A;
inline constexpr quint8 OLE = 0x0B;
inline constexpr quint8 Memo = 0x0C;
inline constexpr quint8 Guid = 0x0F;
inline constexpr quint8 Numeric = 0x10;
inline constexpr quint8 Complex = 0x12;
inline constexpr quint8 BigInt = 0x13;
} // namespace JetType

// The definition of one table, read from its table-definition page(s).
class CJetTable
{
public:
    static std::shared_ptr<const CJetTable> Read(CJetFile& file, quint32 nPage, const QString& strName);

    const QString& Name() const { return m_strName; }
    quint32 DefinitionPage() const { return m_nPage; }
    const QList<CJetColumn>& Columns() const { return m_columns; }
    bool HasVariableColumns() const { return m_bHasVariableColumns; }
    quint32 RowCountHint() const { return m_nRowCount; }

    // Index into Columns() of the column with this name (compared without regard to case), or -1.
    int FindColumn(const QString& strName) const;

    // The table's data pages in file order, from its usage map. Throws when the map is damaged.
    QList<quint32> DataPages(CJetFile& file) const;

private:
    QString m_strName;
    quint32 m_nPage = 0;
    quint32 m_nRowCount = 0;
    quint32 m_nUsedPages = 0;
    QList<CJetColumn> m_columns;
    bool m_bHasVariableColumns = false;
};
