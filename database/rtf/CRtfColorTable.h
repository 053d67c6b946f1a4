#pragma once

#include <QColor>

#include <vector>

// The document's \colortbl. An entry without any \red, \green or \blue is "automatic": text in it takes
// the view's default colour, which is why most writers start the table with an empty entry.
class CRtfColorTable
{
public:
    enum class EComponent { Red, Green, Blue };

    void SetComponent(EComponent eComponent, int nValue);
    void EndEntry(); // the ';' after an entry
    // The end of the table: a last entry without its ';' still counts.
    void FinishTable();

    // False for automatic entries and for indexes the table does not have.
    bool Lookup(int nIndex, QColor& colorOut) const;

    int Count() const { return int(m_vecColors.size()); }

private:
    struct SEntry
    {
        QColor color;
        bool bAuto = true;
    };
    std::vector<SEntry> m_vecColors;
    SEntry m_current;
};
