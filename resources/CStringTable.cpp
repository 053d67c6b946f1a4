#include "resources/CStringTable.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QHash<int, QString>& Strings()
{
    static const QHash<int, QString> table = {
        {109,
         u"Dieses Programm benötigt die MDAC 2.0 oder höher. Weitere Hinweise finden Sie auf "_s
             + QStringLiteral(ZETTRA_URL_HELP) + u"."_s},
        {110,
         u"Dieses Programm benötigt MS Jet 4.0 oder höher. Weitere Hinweise finden Sie auf "_s
             + QStringLiteral(ZETTRA_URL_HELP) + u"."_s},
        {112, u"Unbekannte Exception."_s},
        {113, u"Die Datei \"%1\" wurde nicht gefunden."_s},
        {114, u"(nicht gefunden)"_s},
        {115, u"(unbekannt)"_s},
        {116, u"Ordner"_s},
        {117, u"Karte"_s},
        {150,
         u"Diese Datenbank wurde mit einer neueren Zettra-Version erstellt. Daher kann sie nicht geöffnet "
         u"werden. Die aktuelle Version des Zettra Readers finden Sie immer auf "_s
             + QStringLiteral(ZETTRA_URL_DOWNLOAD)},
        {151,
         u"Diese Datenbank wurde mit einer neueren Zettra-Version erstellt. Daher kann sie nicht geöffnet "
         u"werden. Die benötigte Version des Zettra Readers finden Sie auf "_s
             + QStringLiteral(ZETTRA_URL_DOWNLOAD_V5)},
        // The text the date formatting shows for a value that is no valid date.
        {152, u"DateTime ungültig"_s},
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

// Texts of dialog resources, by dialog id and control id (0 for the dialog's title).
const QHash<QPair<int, int>, QString>& DialogTexts()
{
    static const QHash<QPair<int, int>, QString> table = {
        {{101, 0}, u"Kennwort erforderlich"_s},
        {{101, 1004}, u"<< FILENAME >>"_s},
        {{101, -1}, u"Bitte geben Sie das Datenbankkenn&wort ein:"_s},
        {{101, 1}, u"OK"_s},
        {{101, 2}, u"Abbrechen"_s},
        {{101, 57670}, u"&Hilfe"_s},
    };
    return table;
}

} // namespace

QString CStringTable::DialogText(int nDialogId, int nControlId)
{
    return DialogTexts().value({nDialogId, nControlId});
}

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
