#pragma once

#include "tools/jetwriter/CJetWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Turns the writer's QVariant values into the bytes Jet stores for each column type.
class CJetWriterValue
{
public:
    static bool IsKnownType(EJetType type);
    // Fixed columns sit at a fixed offset of every row; a Boolean lives in the null mask only.
    static bool IsFixed(EJetType type);
    static bool IsLongValue(EJetType type) { return type == EJetType::Memo || type == EJetType::OLE; }
    // Bytes in the row's fixed area (0 for Boolean).
    static int FixedSize(EJetType type);
    // Largest Text or Binary value in bytes.
    static int MaxLength(const CJetColumnDef& column);

    static bool ToBool(const QVariant& value, bool* pResult);
    // Writes FixedSize(column.type) bytes. Not for Boolean.
    static bool EncodeFixed(const CJetColumnDef& column, const QVariant& value, char* pOut, QString* pError);
    // Text and Binary values, and the payload of Memo and OLE values; replaces *pOut.
    static bool EncodeVariable(const CJetColumnDef& column, const QVariant& value, QByteArray* pOut, QString* pError);

    // UCS-2LE, or Jet 4 "compressed unicode" (FF FE, then one byte per character) when every character
    // is 0x01-0xFF and that makes the value shorter.
    static void AppendText(const QString& str, bool bMayCompress, QByteArray* pOut);
    // Days since 1899-12-30 00:00 UTC. Before that day the time of day still counts forward, so
    // 1899-12-29 06:00 is -1.25.
    static double ToOleDate(const QDateTime& dt);
    // The unscaled magnitude of a decimal string times 10^nScale, as four 32-bit words, least
    // significant first. Fails on more fraction digits than nScale (unless they are zeros) and on
    // more than nMaxIntegerDigits integer digits.
    static bool ParseDecimal(QStringView str, int nScale, int nMaxIntegerDigits, bool* pNegative, quint32 (&words)[4],
                             QString* pError);
};
