/*
 * Finds one named section in a little-endian ELF file and turns its contents into a lookup of
 * name/value strings that ignores case. Load maps the file and FindSection walks the section
 * headers through ReadSection and the bounds-checked CReader. The matching section's bytes are
 * copied out and the mapping is released before the text is parsed. A failed Load leaves the
 * values empty and m_bLoaded false. ProfileName stands apart and only edits a string.
 */
#include "app/core/CVersionInfo.h"

#include <QFile>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Little-endian reads with bounds checks; a short file answers false rather than reading past its end.
class CReader
{
public:
    CReader(const uchar* pData, qint64 nSize)
        : m_pData(pData)
        , m_nSize(nSize)
    { }

    bool Read(qint64 nOffset, int nBytes, quint64& nValue) const
    {
        // Refuses a negative offset and any read whose last byte would lie past m_nSize.
        if (nOffset < 0 || nOffset + nBytes > m_nSize)
            return false;
        nValue = 0;
        // Builds the value from the highest byte down, so the byte at nOffset ends up least
        // significant; bytes 34 12 give 0x1234.
        for (int i = nBytes - 1; i >= 0; --i)
            nValue = (nValue << 8) | m_pData[nOffset + i];
        return true;
    }
    bool Contains(quint64 nOffset, quint64 nLength) const
    {
        // Written as a subtraction so that offset plus length cannot overflow; a zero length right
        // at the end still counts as contained.
        return nOffset <= quint64(m_nSize) && nLength <= quint64(m_nSize) - nOffset;
    }
    const uchar* At(quint64 nOffset) const { return m_pData + nOffset; }

private:
    const uchar* m_pData;
    qint64 m_nSize;
};

struct CSection
{
    quint64 nNameOffset = 0;
    quint64 nOffset = 0;
    quint64 nSize = 0;
};

bool ReadSection(const CReader& file, bool b64, quint64 nHeader, CSection& section)
{
    // Offsets of sh_name, sh_offset and sh_size and the widths of the last two, per ELF class.
    const int nWord = b64 ? 8 : 4;
    quint64 nName = 0;
    // The comma expression stores the 4-byte name offset only after its read succeeds, and the
    // chain stops at the first failed read.
    return file.Read(nHeader, 4, nName) && (section.nNameOffset = nName, true)
        && file.Read(nHeader + (b64 ? 24 : 16), nWord, section.nOffset)
        && file.Read(nHeader + (b64 ? 32 : 20), nWord, section.nSize);
}

bool FindSection(const uchar* pData, qint64 nSize, const char* pszName, QByteArray& contents)
{
    const CReader file(pData, nSize);
    // 52 bytes is the size of a 32-bit ELF header, the smallest file accepted.
    if (nSize < 52
        || std::memcmp(pData,
                       "\x7f"
                       "ELF",
                       4)
            != 0
        || pData[5] != 1 /* little-endian */)
        return false;
    // Any class byte other than 2 is read as 32-bit.
    const bool b64 = pData[4] == 2;
    quint64 nShOff = 0, nShEntSize = 0, nShNum = 0, nShStrNdx = 0;
    if (!file.Read(b64 ? 0x28 : 0x20, b64 ? 8 : 4, nShOff) || !file.Read(b64 ? 0x3A : 0x2E, 2, nShEntSize)
        || !file.Read(b64 ? 0x3C : 0x30, 2, nShNum) || !file.Read(b64 ? 0x3E : 0x32, 2, nShStrNdx))
        return false;
    // Refuses a file without section headers, a string-table index out of range, or entries
    // smaller than a standard section header.
    if (nShOff == 0 || nShStrNdx >= nShNum || nShEntSize < (b64 ? 64u : 40u))
        return false;
    CSection names;
    if (!ReadSection(file, b64, nShOff + nShStrNdx * nShEntSize, names) || !file.Contains(names.nOffset, names.nSize))
        return false;
    const qsizetype nNameLength = qsizetype(std::strlen(pszName));
    for (quint64 i = 0; i < nShNum; ++i) {
        CSection section;
        if (!ReadSection(file, b64, nShOff + i * nShEntSize, section))
            return false;
        // The name and its NUL must fit inside the string table so that memcmp stays within it;
        // for the 15-character ".zettra.version" the offset may be at most names.nSize - 16.
        if (section.nNameOffset + nNameLength + 1 > names.nSize)
            continue;
        const char* pName = reinterpret_cast<const char*>(file.At(names.nOffset + section.nNameOffset));
        // Comparing the NUL as well makes a longer name that merely starts with pszName fail.
        if (std::memcmp(pName, pszName, nNameLength + 1) != 0)
            continue;
        // The first matching section decides; if its data lies outside the file, later sections
        // are not tried.
        if (!file.Contains(section.nOffset, section.nSize))
            return false;
        contents = QByteArray(reinterpret_cast<const char*>(file.At(section.nOffset)), qsizetype(section.nSize));
        return true;
    }
    return false;
}

} // namespace

bool CVersionInfo::Load(const QString& strPath)
{
    m_values.clear();
    m_bLoaded = false;

    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 nSize = file.size();
    const uchar* pData = file.map(0, nSize);
    if (!pData)
        return false;
    QByteArray contents;
    const bool bFound = FindSection(pData, nSize, SectionName, contents);
    // contents owns a copy, so the mapping can be released before parsing.
    file.unmap(const_cast<uchar*>(pData));
    if (!bFound)
        return false;

    // "name\0value\0\0" splits into name, value, "", "", so the pair at index 2 has an empty name
    // and ends the loop.
    const QList<QByteArray> parts = contents.split('\0');
    QHash<QString, QString> values;
    // A trailing name that has no value is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty())
            break;
        // A repeated name overwrites the earlier value.
        values.insert(QString::fromUtf8(parts.at(i)).toLower(), QString::fromUtf8(parts.at(i + 1)));
    }
    if (values.isEmpty())
        return false;
    // Values are assigned only on success.
    m_values = values;
    m_bLoaded = true;
    return true;
}

QString CVersionInfo::GetValue(const QString& strName) const
{
    return m_values.value(strName.toLower());
}

QString CVersionInfo::ProfileName(const QString& strProductName)
{
    QString strName = strProductName;
    strName.remove(QChar(0x00AE));
    strName.remove(QChar(0x2122));
    return strName;
}
