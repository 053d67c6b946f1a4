#pragma once

#include "database/CEntry.h"

#include <QByteArray>

// An entry with a rich text. The text stays in the database and is fetched whenever it is shown.
class CCard : public CEntry
{
public:
    using CEntry::CEntry;

    bool GetTypeName(QString& strOut) const override;
    int GetImage(bool bSelected, bool bExpanded) const override;

    // Fetches the card's RTF bytes exactly as stored (embedded zero bytes kept). Returns false when the
    // card has no row in Cards (strOut unchanged) or the read failed (reported with "#0114"/"#0040").
    bool GetRichText(QByteArray& out) const;
};
