/*
 * Lays out the rows of one table on data pages and its long values on LVAL pages, recording every
 * placement in the CJetTableLayout it was given. Write calls EncodeRow for each row to build the
 * Jet row image in the reused m_row, then PlaceRow puts it on the current data page or a fresh
 * one. EncodeRow sends long values that stay out of the row through StoreLongValue and
 * AddLongValueRow, which keep their own current page. CheckRowLists must succeed before Write,
 * because Write indexes its per-row kinds by the listed row numbers without range checks. Row
 * pointers carry the page above the low 8 bits and the row number in them, as the >> 8 and & 0xFF
 * splits show.
 */
#include "tools/jetwriter/CJetWriterTable.h"

#include "tools/jetwriter/CJetWriterImage.h"
#include "tools/jetwriter/CJetWriterValue.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Header of a long value in the row: four bytes of length with the storage kind in the top byte,
// four bytes of pointer, then four zero bytes.
constexpr int s_nLongValueHeaderSize = 12;
// A memo or OLE value of up to this many bytes starts out inline; EncodeRow may still move it out
// when the row is too big.
constexpr int s_nMaxInlineLongValue = 64;
// A chain piece starts with the pointer to the next piece and fills a page on its own.
constexpr int s_nChainPieceData = CJetWriterImage::s_nMaxRowSize - 4;

// Flags set on a row's slot through SetRowFlags: a deleted row, the stub left in place of an
// overflow row, and the moved row that stub points to.
constexpr quint16 s_nDeletedRow = 0xC000;
constexpr quint16 s_nOverflowPointer = 0x4000;
constexpr quint16 s_nOverflowTarget = 0x8000;

// Storage kind kept in the top byte of a long value's length: in the row itself, in one LVAL row,
// or in a chain of LVAL rows.
constexpr quint8 s_nStoreInline = 0x80;
constexpr quint8 s_nStoreOneRow = 0x40;
constexpr quint8 s_nStoreChain = 0x00;

// Rows in neither list are Plain. CheckRowLists forbids a row in both lists, so the order in which
// Write assigns kinds never decides anything.
enum class ERowKind : quint8 { Plain, Deleted, Overflow };

} // namespace

CJetWriterTable::CJetWriterTable(CJetWriterImage& image, const CJetTableDef& table,
                                 const CJetWriterDefinition& definition, quint32 nDefinitionPage,
                                 CJetTableLayout& layout)
    : m_image(image)
    , m_table(table)
    , m_definition(definition)
    , m_nDefinitionPage(nDefinitionPage)
    , m_layout(layout)
{
    // Sized once to the variable-column count and reused for every row, so each slot must be fully
    // reset before each row.
    m_varValues.resize(definition.VarColumnCount());
}

bool CJetWriterTable::CheckRowLists(const CJetTableDef& table, QString* pError)
{
    // Any nonzero entry means the row was already listed. A duplicate inside one list is caught as
    // well as a row in both, so deletedRows [3] with overflowRows [3] fails on the second list.
    std::vector<quint8> seen(size_t(table.rows.size()), 0);
    auto check = [&](const QList<int>& list, quint8 nMark, const QString& strWhat) {
        for (int nRow : list) {
            if (nRow < 0 || nRow >= table.rows.size()) {
                if (pError)
                    *pError = u"table %1: %2 row %3 does not exist"_s.arg(table.strName, strWhat).arg(nRow);
                return false;
            }
            if (seen[size_t(nRow)]) {
                if (pError)
                    *pError =
                        u"table %1: row %2 is listed twice as deleted or overflow row"_s.arg(table.strName).arg(nRow);
                return false;
            }
            seen[size_t(nRow)] = nMark;
        }
        return true;
    };
    // The deleted list is checked first, and && stops there, so its error is the one reported.
    return check(table.deletedRows, 1, u"deleted"_s) && check(table.overflowRows, 2, u"overflow"_s);
}

bool CJetWriterTable::Write(QString* pError)
{
    const qsizetype nRows = m_table.rows.size();
    std::vector<ERowKind> kinds(size_t(nRows), ERowKind::Plain);
    for (int nRow : m_table.deletedRows)
        kinds[size_t(nRow)] = ERowKind::Deleted;
    for (int nRow : m_table.overflowRows)
        kinds[size_t(nRow)] = ERowKind::Overflow;

    // rowSlots holds where each row's slot sits, which is the stub for an overflow row; rowData
    // holds where its bytes really are.
    m_layout.rowSlots.resize(nRows);
    m_layout.rowData.resize(nRows);

    struct CMoved
    {
        int nRow;
        quint32 nPointerSlot;
        QByteArray row;
    };
    QList<CMoved> moved;

    for (qsizetype i = 0; i < nRows; ++i) {
        // m_row is rebuilt for each row, so a moved row keeps its own copy in moved until the
        // stubs are placed.
        if (!EncodeRow(int(i), pError))
            return false;
        if (kinds[size_t(i)] == ERowKind::Overflow) {
            // Left in place: row number and page of the moved row, patched once it has a place.
            const char pointer[4] = {};
            // Four zero bytes reserve the stub; its value is written once the moved row's pointer
            // is known.
            const quint32 nSlot = PlaceRow(pointer, 4, s_nOverflowPointer);
            m_layout.rowSlots[i] = nSlot;
            moved.append({int(i), nSlot, m_row});
            continue;
        }
        const quint32 nSlot =
            PlaceRow(m_row.constData(), int(m_row.size()), kinds[size_t(i)] == ERowKind::Deleted ? s_nDeletedRow : 0);
        m_layout.rowSlots[i] = nSlot;
        m_layout.rowData[i] = nSlot;
    }

    if (!moved.isEmpty()) {
        // Moved rows go to a later page than any pointer to them, as when Access moves a grown row.
        m_nDataPage = 0;
        for (const CMoved& entry : std::as_const(moved)) {
            const quint32 nTarget = PlaceRow(entry.row.constData(), int(entry.row.size()), s_nOverflowTarget);
            // The stub's slot pointer splits into its page and row number to find the four bytes
            // to patch.
            const quint32 nPointerPage = entry.nPointerSlot >> 8;
            char* pPointer = m_image.Row(nPointerPage, int(entry.nPointerSlot & 0xFF));
            CJetWriterImage::PutU32(pPointer, nTarget);
            m_layout.rowData[entry.nRow] = nTarget;
        }
    }
    return true;
}

quint32 CJetWriterTable::PlaceRow(const char* pData, int nSize, quint16 nFlags)
{
    // A new data page, owned by the table's definition page, is opened when none is open yet or
    // when the row does not fit on the current one; earlier pages are never revisited.
    if (m_nDataPage == 0 || !m_image.RowFits(m_nDataPage, nSize)) {
        m_nDataPage = m_image.AppendDataPage(m_nDefinitionPage);
        m_layout.dataPages.append(m_nDataPage);
    }
    int nRow = 0;
    char* p = m_image.AddRow(m_nDataPage, nSize, &nRow);
    std::memcpy(p, pData, size_t(nSize));
    // Flags of zero leave the slot as a plain row.
    if (nFlags)
        m_image.SetRowFlags(m_nDataPage, nRow, nFlags);
    return CJetWriterImage::RowPointer(m_nDataPage, nRow);
}

bool CJetWriterTable::EncodeRow(int nRow, QString* pError)
{
    const CJetRow& values = m_table.rows[nRow];
    const QList<CJetWriterDefinition::CColumn>& columns = m_definition.Columns();
    // Values are looked up by column number below, so the count must match exactly.
    if (values.size() != columns.size()) {
        if (pError)
            *pError = u"table %1, row %2: %3 values for %4 columns"_s.arg(m_table.strName)
                          .arg(nRow)
                          .arg(values.size())
                          .arg(columns.size());
        return false;
    }

    const int nColumns = int(columns.size());
    const int nVarColumns = m_definition.VarColumnCount();
    // One null-mask bit per column, rounded up to whole bytes: 10 columns take 2 bytes.
    const int nMaskSize = (nColumns + 7) / 8;
    const int nFixedEnd = 2 + m_definition.FixedAreaSize();

    m_row.resize(nFixedEnd);
    // Zeroing matters because NULL fixed values and Boolean columns write nothing into the fixed
    // area.
    std::memset(m_row.data(), 0, size_t(nFixedEnd));
    CJetWriterImage::PutU16(m_row.data(), quint16(nColumns));
    QByteArray nullMask(nMaskSize, '\0');

    auto fail = [&](const QString& strReason) {
        if (pError)
            *pError = u"table %1, row %2: %3"_s.arg(m_table.strName).arg(nRow).arg(strReason);
        return false;
    };

    for (const CJetWriterDefinition::CColumn& column : columns) {
        const QVariant& value = values[column.nNumber];
        const CJetColumnDef& def = *column.pDef;
        bool bPresent = value.isValid();
        QString strError;
        // A Boolean's mask bit carries its value: true sets the bit, while false and NULL both
        // leave it clear.
        if (def.type == EJetType::Boolean) {
            // The null-mask bit is the value; a Boolean cannot be NULL.
            bPresent = false;
            if (value.isValid() && !CJetWriterValue::ToBool(value, &bPresent))
                return fail(u"column %1: not a Boolean value"_s.arg(def.strName));
        } else if (column.bFixed) {
            if (bPresent
                && !CJetWriterValue::EncodeFixed(def, value, m_row.data() + 2 + column.nFixedOffset, &strError))
                return fail(strError);
        } else {
            CVarValue& var = m_varValues[column.nVarIndex];
            var.bNull = !bPresent;
            var.bLong = CJetWriterValue::IsLongValue(def.type);
            // The slot is reused from the previous row, so its bytes are cleared even when the
            // value is NULL.
            var.bytes.resize(0);
            if (bPresent && !CJetWriterValue::EncodeVariable(def, value, &var.bytes, &strError))
                return fail(strError);
            var.bInline = var.bLong && var.bytes.size() <= s_nMaxInlineLongValue;
        }
        if (bPresent)
            nullMask[column.nNumber / 8] = char(nullMask[column.nNumber / 8] | (1 << (column.nNumber % 8)));
    }

    // Short long values stay in the row while the row fits a page; the longest move out first.
    auto rowSize = [&] {
        // With variable columns, the trailer adds their count plus n + 1 offsets, which is 4 + 2n
        // bytes. Long values always take the 12-byte header, and their data counts only while
        // inline. Example: a fixed end of 10, a 1-byte mask, a 6-byte text and a 20-byte inline
        // memo give 10 + 1 + 8 + 6 + 12 + 20 = 57.
        qsizetype nSize = nFixedEnd + nMaskSize;
        if (nVarColumns > 0)
            nSize += 4 + 2 * nVarColumns;
        for (const CVarValue& var : std::as_const(m_varValues)) {
            if (var.bNull)
                continue;
            if (!var.bLong)
                nSize += var.bytes.size();
            else
                nSize += s_nLongValueHeaderSize + (var.bInline ? var.bytes.size() : 0);
        }
        return nSize;
    };
    qsizetype nSize = rowSize();
    // Each pass moves out the largest inline long value and measures again; empty values are never
    // moved, and the row fails once nothing inline is left.
    while (nSize > CJetWriterImage::s_nMaxRowSize) {
        CVarValue* pLongest = nullptr;
        for (CVarValue& var : m_varValues) {
            if (!var.bNull && var.bInline && var.bytes.size() > 0
                && (!pLongest || var.bytes.size() > pLongest->bytes.size()))
                pLongest = &var;
        }
        if (!pLongest)
            return fail(u"the row needs %1 bytes, a page holds %2"_s.arg(nSize).arg(CJetWriterImage::s_nMaxRowSize));
        pLongest->bInline = false;
        nSize = rowSize();
    }

    // Long values are stored only after the row size is settled, so a row that fails the size
    // check writes no LVAL rows.
    for (const CJetWriterDefinition::CColumn& column : columns) {
        if (column.bFixed)
            continue;
        CVarValue& var = m_varValues[column.nVarIndex];
        if (var.bNull || !var.bLong)
            continue;
        if (var.bInline) {
            var.nStorage = s_nStoreInline;
            var.nPointer = 0;
        } else {
            StoreLongValue(var, nRow, column.nNumber);
        }
    }

    // Variable data in column order, then end of data, the offsets last to first, their count and the mask.
    m_row.reserve(nSize);
    // The extra entry is the end of the variable data.
    QList<quint16> offsets(nVarColumns + 1);
    for (int i = 0; i < nVarColumns; ++i) {
        const CVarValue& var = m_varValues[i];
        // A NULL variable column gets the same offset as the next column, giving it zero length.
        offsets[i] = quint16(m_row.size());
        if (var.bNull)
            continue;
        if (!var.bLong) {
            m_row.append(var.bytes);
            continue;
        }
        char header[s_nLongValueHeaderSize] = {};
        CJetWriterImage::PutU32(header, quint32(var.bytes.size()) | quint32(var.nStorage) << 24);
        CJetWriterImage::PutU32(header + 4, var.nPointer);
        m_row.append(header, s_nLongValueHeaderSize);
        if (var.bInline)
            m_row.append(var.bytes);
    }
    if (nVarColumns > 0) {
        offsets[nVarColumns] = quint16(m_row.size());
        char entry[2];
        // Offsets go from last to first, the end-of-data offset leading.
        for (int i = nVarColumns; i >= 0; --i) {
            CJetWriterImage::PutU16(entry, offsets[i]);
            m_row.append(entry, 2);
        }
        CJetWriterImage::PutU16(entry, quint16(nVarColumns));
        m_row.append(entry, 2);
    }
    m_row.append(nullMask);
    // The bytes appended must match what rowSize computed, on which the page-fit check relied.
    Q_ASSERT(m_row.size() == nSize);
    return true;
}

char* CJetWriterTable::AddLongValueRow(int nSize, quint32* pPointer)
{
    // LVAL pages are owned by s_nOwnerLongValues and shared by all long values of this table, with
    // the same fill-then-append rule as PlaceRow.
    if (m_nLongValuePage == 0 || !m_image.RowFits(m_nLongValuePage, nSize)) {
        m_nLongValuePage = m_image.AppendDataPage(CJetWriterImage::s_nOwnerLongValues);
        m_layout.longValuePages.append(m_nLongValuePage);
    }
    int nRow = 0;
    char* p = m_image.AddRow(m_nLongValuePage, nSize, &nRow);
    *pPointer = CJetWriterImage::RowPointer(m_nLongValuePage, nRow);
    return p;
}

void CJetWriterTable::StoreLongValue(CVarValue& value, int nRow, int nColumn)
{
    CJetLongValueLayout layout;
    layout.nRow = nRow;
    layout.nColumn = nColumn;
    const qsizetype nLength = value.bytes.size();
    const char* pData = value.bytes.constData();

    // A value that fits one row goes into a single LVAL row; a larger one is cut into pieces, each
    // led by a four-byte pointer to the next.
    if (nLength <= CJetWriterImage::s_nMaxRowSize) {
        char* p = AddLongValueRow(int(nLength), &value.nPointer);
        std::memcpy(p, pData, size_t(nLength));
        value.nStorage = s_nStoreOneRow;
        layout.nStorage = s_nStoreOneRow;
        layout.pieces.append(value.nPointer);
    } else {
        value.nStorage = s_nStoreChain;
        layout.nStorage = s_nStoreChain;
        // Pieces are full except the last: a value of 2 × s_nChainPieceData + 10 bytes becomes
        // pieces of that size, that size again, and 10.
        for (qsizetype nOffset = 0; nOffset < nLength; nOffset += s_nChainPieceData) {
            const int nPiece = int(std::min<qsizetype>(s_nChainPieceData, nLength - nOffset));
            quint32 nPointer = 0;
            char* p = AddLongValueRow(4 + nPiece, &nPointer);
            std::memcpy(p + 4, pData + nOffset, size_t(nPiece));
            if (layout.pieces.isEmpty()) {
                // The first piece's pointer goes into the row header; each later piece is linked
                // from the previous piece's leading four bytes.
                value.nPointer = nPointer;
            } else {
                const quint32 nPrevious = layout.pieces.last();
                CJetWriterImage::PutU32(m_image.Row(nPrevious >> 8, int(nPrevious & 0xFF)), nPointer);
            }
            layout.pieces.append(nPointer);
        }
    }
    m_layout.longValues.append(layout);
}
