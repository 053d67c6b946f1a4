#include "resources/CStringTable.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QHash<int, QString>& Strings()
{
    static const QHash<int, QString> table = {
        {112, u"Unbekannte Exception."_s}, {115, u"(unbekannt)"_s}, {116, u"Ordner"_s}, {117, u"Karte"_s},
        {57344, u"Zettra Reader"_s},
    };
    return table;
}

// What the system answers for the codes our database layer raises. Codes of the OLE DB interface range
// have no system text; reports fall back to "IDispatch error #n" for them, as they always have.
const QHash<quint32, QString>& SystemMessages()
{
    static const QHash<quint32, QString> table = {
        {0x80004005u, u"Unbekannter Fehler\r\n"_s},
        {0x8007000Eu, u"Nicht genügend Speicher verfügbar, um diesen Vorgang abzuschließen.\r\n"_s},
        {0x80070057u, u"Falscher Parameter.\r\n"_s},
        {0x80020005u, u"Typkonflikt.\r\n"_s},
    };
    return table;
}

} // namespace

QString CStringTable::LoadString(int nId)
{
    return Strings().value(nId);
}

bool CStringTable::LoadString(int nId, QString& strOut)
{
    const auto it = Strings().constFind(nId);
    if (it == Strings().constEnd())
        return false;
    strOut = *it;
    return true;
}

QString CStringTable::SystemMessage(quint32 nCode)
{
    return SystemMessages().value(nCode);
}
