/*
 * Holds the program's German interface texts as lookup tables: numbered strings (messages, pane
 * and column titles, status texts and tooltips under command ids, and the export, output, property
 * and engine texts), system error texts by code, dialog texts by dialog and control id, and German
 * key names. Each table is a function-local static QHash, built on first use and only read after
 * that. The public methods are plain lookups that return an empty string for an unknown key; one
 * LoadString overload also tells a missing id apart from a present one.
 */
#include "resources/CStringTable.h"

#include "resources/EngineTextIds.h"
#include "resources/ExportTextIds.h"
#include "resources/OutputTextIds.h"
#include "resources/PropertyTextIds.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Ids come from several sources that share this one table: literal resource ids, command ids and
// the enums of the Engine, Export, Output and Property text id headers. When two entries carry the
// same id, only one of them is kept, so a new id must be checked against all of these sources.
const QHash<int, QString>& Strings()
{
    // Texts with %1 to %3 are meant for QString::arg, which fills by number, not by position:
    // LoadString(124).arg(12) gives "12 Einträge gefunden.", and the export failure text can place
    // %2 before %1. Some texts are joined at compile time from literals and QStringLiteral of
    // build macros, so the table already holds them complete. Entry 149 is a file filter in pairs
    // separated by '|' and ending in "||"; entry 129 packs several fields separated by "\n",
    // starting with an empty one.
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
        // Column headers and the hit count of the search pane.
        {118, u"Titel"_s},
        {122, u"Im Ordner"_s},
        {124, u"%1 Einträge gefunden."_s},
        // The save dialog of the crash reporter.
        {149, u"Crash Dump Dateien (*.dmp)|*.dmp|Alle Dateien (*.*)|*.*||"_s},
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
        // The main view of a database whose tree has no root folder.
        {170, u"Diese Datenbank hat keinen Stammordner. Ihre Einträge können nicht angezeigt werden."_s},
        // Column headers of the lists.
        {118, u"Titel"_s},
        {119, u"Geändert am"_s},
        {120, u"Geändert von"_s},
        {121, u"Typ"_s},
        {123, u"Name"_s},
        // Opening an attachment that would start a program.
        {171,
         u"Diese Anlage ist ein Programm oder ein Skript:\n%1\n\nEin Programm aus einer Datenbank kann Ihren "
         u"Computer und Ihre Daten schädigen. Öffnen Sie es nur, wenn Sie seiner Herkunft vertrauen.\n\n"
         u"Möchten Sie es trotzdem ausführen?"_s},
        // "Erkennen und Reparieren": the installation is intact; damaged files may be reinstalled (%1: the
        // files, one a line); they were.
        {172, u"Es wurden keine Fehler gefunden."_s},
        {173,
         u"Folgende Dateien der Programm-Installation fehlen oder sind beschädigt:\n\n%1\n\nSollen sie jetzt neu "
         u"installiert werden? Dazu sind Administratorrechte nötig."_s},
        {174, u"Die fehlenden und beschädigten Dateien wurden neu installiert."_s},
        // A package installed from a file has no source to fetch it from again: the user points to the
        // file (%1: the package, %2: its version).
        {175, u"Paketdatei von %1 %2 auswählen"_s},
        {176, u"Debian-Pakete (*.deb)"_s},
        // Opening an address that the desktop hands to another program (%1: its scheme, %2: the address),
        // and a link in a card's text to a file that would start a program.
        {177,
         u"Diese Adresse wird mit einem anderen Programm geöffnet (\"%1:\"):\n%2\n\nÖffnen Sie sie nur, wenn Sie "
         u"ihrer Herkunft vertrauen.\n\nSoll sie geöffnet werden?"_s},
        {178,
         u"Dieser Link führt zu einem Programm oder einem Skript:\n%1\n\nEin Programm aus einer Datenbank kann "
         u"Ihren Computer und Ihre Daten schädigen. Öffnen Sie es nur, wenn Sie seiner Herkunft vertrauen.\n\n"
         u"Möchten Sie es trotzdem ausführen?"_s},
        {57344, u"Zettra Reader"_s},
        // Titles of the main window's bars and panes, the open dialog and the document string.
        {101, u"Menüleiste"_s},
        {103, u"Standard"_s},
        {104, u"Die Datei \"%1\" fehlt im Programmordner."_s},
        {105, u"Inhalt"_s},
        {106, u"Suchen"_s},
        {107, u"Eigenschaften"_s},
        {108, u"Anlagen"_s},
        {125, u"Datenbank öffnen"_s},
        {126, u"Erkennen und Reparieren ist fehlgeschlagen."_s},
        {127, u"Optionen"_s},
        {128, u"Zettra Reader"_s},
        {129, u"\nNeu\nZDB\nZettra Datenbanken (*.zdb)\n.zdb\nZettra.Database.4\nZettra Datenbank"_s},
        {130, u"Ansicht"_s},
        {9162, u"Neues Menü"_s},
        {9169, u"Alle Befehle"_s},
        {9174, u"Integrierte Menüs"_s},
        {61442, u"Alle Dateien (*.*)"_s},
        {61703, u"Die Hilfe konnte nicht aufgerufen werden."_s},
        // Status texts and tooltips of the commands ("status\ntooltip"), keyed by command id.
        {144, u"Öffnet eine vorhandene Datenbank.\nÖffnen"_s},
        {145, u"Schließt die aktive Datenbank.\nSchließen"_s},
        {146, u"Druckt den aktuellen Eintrag.\nDrucken"_s},
        {32771, u"Wechselt zur Anlagen-Ansicht.\nAnlagen"_s},
        {32773, u"Wechselt zur Inhalts-Ansicht.\nInhalt"_s},
        {32774, u"Wechselt zur Such-Ansicht.\nSuchen"_s},
        {32775, u"Wechselt zur Eigenschaften-Ansicht.\nEigenschaften"_s},
        {32776, u"Speichert die Anordnung der Ansichten.\nLayout speichern"_s},
        {32781, u"Wechselt zum übergeordneten Eintrag.\nAufwärts"_s},
        {32783, u"Zeigt alle Untereinträge des aktuellen Eintrags.\nExpandieren"_s},
        {32784, u"Verbirgt alle Untereinträge des aktuellen Eintrags.\nReduzieren"_s},
        {32785, u"Blendet das Banner am linken Fensterrand ein oder aus.\nBanner"_s},
        {32786, u"Blendet das Datenbank-Register am rechten Fensterrand ein oder aus.\nRegister"_s},
        {32787, u"Schließt alle Datenbanken.\nAlle Datenbanken schließen"_s},
        {32795, u"Wechselt zum vorherigen Eintrag im Verlauf.\nZurück"_s},
        {32796, u"Wechselt zum nächsten Eintrag im Verlauf.\nVorwärts"_s},
        {32797, u"Besucht die Zettra-Homepage."_s},
        {32799, u"Findet und behebt Fehler in der Programm-Installation.\nErkennen und Reparieren"_s},
        {32800, u"Ändert Programm-Einstellungen.\nOptionen"_s},
        {32779, u"Öffnet die markierten Anlagen.\nÖffnen"_s},
        {32801, u"Liest die Datenbank neu ein.\nAktualisieren"_s},
        {32803, u"Ordnet Windows-Ordner, aus denen Anlagen stammen, Ordnern auf diesem Rechner zu.\nOrdnerzuordnung"_s},
        {32804,
         u"Exportiert die Datenbank oder den aktuellen Eintrag als Webseiten oder Markdown-Dateien in einen "
         u"Ordner.\nExportieren"_s},
        // The export dialog and its messages.
        {ExportTextId::Title, u"Exportieren"_s},
        {ExportTextId::Format, u"Format"_s},
        {ExportTextId::FormatHtml, u"&HTML (Webseiten)"_s},
        {ExportTextId::FormatMarkdown, u"&Markdown"_s},
        {ExportTextId::Folder, u"&Zielordner:"_s},
        {ExportTextId::Browse, u"&Durchsuchen..."_s},
        {ExportTextId::BrowseTitle, u"Zielordner wählen"_s},
        {ExportTextId::Scope, u"Umfang"_s},
        {ExportTextId::ScopeAll, u"Die &ganze Datenbank"_s},
        {ExportTextId::ScopeCurrent, u"Der &aktuelle Eintrag und alles darunter"_s},
        {ExportTextId::NoFolder, u"Bitte wählen Sie einen Zielordner."_s},
        {ExportTextId::NotEmpty,
         u"Der Ordner \"%1\" ist nicht leer. Soll trotzdem hinein exportiert werden? "
         u"Gleichnamige Dateien werden überschrieben."_s},
        {ExportTextId::Progress, u"Exportiere %1 von %2: %3"_s},
        {ExportTextId::Done, u"Der Export ist fertig: %1 Dateien in \"%2\".\n\nMöchten Sie den Ordner jetzt öffnen?"_s},
        {ExportTextId::Failed,
         u"Der Export wurde bei %2 abgebrochen:\n%1\n\nWas bis dahin geschrieben wurde, bleibt "
         u"erhalten."_s},
        {ExportTextId::Cancelled,
         u"Der Export wurde abgebrochen. Was bis dahin geschrieben wurde, bleibt in \"%1\" "
         u"erhalten."_s},
        // Any file the program writes: a PDF, an exported page, a crash record.
        {OutputTextId::ReplacesDatabase,
         u"Die Ausgabe würde die Datenbank \"%1\" ersetzen. Bitte wählen Sie einen anderen Namen oder Ordner."_s},
        {OutputTextId::CannotWrite, u"Die Datei \"%1\" konnte nicht geschrieben werden:\n%2"_s},
        {35001, u"\nAnpassen..."_s},
        {57601, u"Öffnet eine vorhandene Datenbank.\nDatenbank öffnen"_s},
        {57602, u"Schließt die aktive Datenbank.\nSchließen"_s},
        {57605, u"Ändert die Druckoptionen.\nSeite einrichten"_s},
        {57606, u"Ändert den Drucker und die Druckoptionen.\nDruckereinrichtung"_s},
        {57607, u"Druckt den aktuellen Eintrag.\nDrucken"_s},
        {57609, u"Zeigt ganze Seiten an.\nSeitenansicht"_s},
        {57634, u"Kopiert die Auswahl in die Zwischenablage.\nKopieren"_s},
        {57636, u"Sucht den angegebenen Text.\nSuchen"_s},
        {57640, u"Wiederholt den letzten Vorgang.\nWiederholen"_s},
        {57642, u"Markiert das gesamte Dokument.\nAlles auswählen"_s},
        {57648, u"Öffnet ein weiteres Fenster für die aktive Datenbank.\nNeues Fenster"_s},
        {57649, u"Ordnet die Symbole am unteren Fensterrand an.\nSymbole anordnen"_s},
        {57650, u"Ordnet die Fenster überlappend an.\nÜberlappend"_s},
        {57651, u"Ordnet die Fenster als nicht überlappende Kacheln an.\nNebeneinander"_s},
        {57664, u"Zeigt Programm-, Versions- und Copyrightinformationen an.\nInfo"_s},
        {57665, u"Beendet das Programm.\nBeenden"_s},
        {57667, u"Listet die Hilfethemen auf.\nHilfethemen"_s},
        {57669, u"Zeigt die Hilfe zu einer angeklickten Schaltfläche, einem Menü oder einem Fenster an.\nHilfe"_s},
        {59392, u"Blendet die Symbolleiste ein oder aus.\nSymbolleiste ein/aus"_s},
        {59393, u"Blendet die Statusleiste ein oder aus.\nStatusleiste ein/aus"_s},
        {59408, u"Zeigt Einträge mit kleinen Symbolen an.\nKleine Symbole"_s},
        {59409, u"Zeigt Einträge mit großen Symbolen an.\nGroße Symbole"_s},
        {59410, u"Zeigt Einträge in Listenform an.\nListe"_s},
        {59411, u"Zeigt Informationen über jeden Eintrag im Fenster an.\nDetails"_s},
        // Status bar panes: caps lock and num lock.
        {59137, u"UF"_s},
        {59138, u"NUM"_s},
        // The status bar's idle text.
        {57345, u"Bereit"_s},
        // The pane "Eigenschaften" (PropertyTextIds.h): each caption and its description.
        {PropertyTextId::DatabaseCategory, u"Datenbank"_s},
        {PropertyTextId::DatabaseCategoryDescription, u"Eigenschaften der Datenbank"_s},
        {PropertyTextId::Name, u"Name"_s},
        {PropertyTextId::NameDescription, u"Der Dateiname der Datenbank"_s},
        {PropertyTextId::Folder, u"Ort"_s},
        {PropertyTextId::FolderDescription, u"Der Ordner, in dem die Datenbank gespeichert ist"_s},
        {PropertyTextId::Size, u"Größe"_s},
        {PropertyTextId::SizeDescription, u"Die Dateigröße der Datenbank"_s},
        {PropertyTextId::Schema, u"Schema"_s},
        {PropertyTextId::SchemaDescription, u"Die Version des Datenbank-Schemas"_s},
        {PropertyTextId::BaseDir, u"Basisverzeichnis"_s},
        {PropertyTextId::BaseDirDescription, u"Das Basisverzeichnis für Anlagen mit relativen Pfadangaben"_s},
        {PropertyTextId::DatabaseId, u"Id"_s},
        {PropertyTextId::DatabaseIdDescription, u"Die eindeutige Kennung der Datenbank"_s},
        {PropertyTextId::EntryCategory, u"Eintrag"_s},
        {PropertyTextId::EntryCategoryDescription, u"Eigenschaften des aktuellen Eintrags"_s},
        {PropertyTextId::Title, u"Titel"_s},
        {PropertyTextId::TitleDescription, u"Der Titel des Eintrags"_s},
        {PropertyTextId::Type, u"Typ"_s},
        {PropertyTextId::TypeDescription, u"Der Typ des Eintrags"_s},
        {PropertyTextId::ChangedAt, u"Geändert am"_s},
        {PropertyTextId::ChangedAtDescription, u"Der Zeitpunkt der letzten Änderung des Eintrags"_s},
        {PropertyTextId::ChangedBy, u"Geändert von"_s},
        {PropertyTextId::ChangedByDescription, u"Der Benutzer, der den Eintrag zuletzt geändert hat"_s},
        {PropertyTextId::EntryId, u"Id"_s},
        {PropertyTextId::EntryIdDescription, u"Die eindeutige Kennung des Eintrags"_s},
        // Descriptions of the database engine's errors (EngineTextIds.h).
        {EngineTextId::CannotOpenFile, u"Die Datei \"%1\" kann nicht zum Lesen geöffnet werden: %2."_s},
        {EngineTextId::NotRegularFile,
         u"Sie ist keine gewöhnliche Datei, sondern ein Ordner, eine Pipe oder ein Gerät"_s},
        {EngineTextId::FileTooShort, u"Die Datei ist keine Jet-Datenbank: Sie ist zu kurz."_s},
        {EngineTextId::NotJet, u"Die Datei ist keine Jet-Datenbank."_s},
        {EngineTextId::Jet3,
         u"Die Datei ist eine Jet-3-Datenbank (Access 97); gelesen werden nur Jet-4.0-Datenbanken."_s},
        {EngineTextId::NewerFormat,
         u"Die Datei ist eine Datenbank eines neueren Formats (Version %1); gelesen werden nur "
         u"Jet-4.0-Datenbanken."_s},
        {EngineTextId::WrongPassword, u"Kein gültiges Kennwort."_s},
        {EngineTextId::DatabaseNotOpen, u"Die Datenbank ist nicht geöffnet."_s},
        {EngineTextId::CannotReadPage, u"Seite %1 der Datei kann nicht gelesen werden: %2."_s},
        {EngineTextId::Damaged, u"Die Datenbankdatei ist beschädigt: %1."_s},
        {EngineTextId::DamagedPageBeyondEnd, u"Seite %1 liegt hinter dem Ende der Datei"_s},
        {EngineTextId::DamagedNoSuchRow, u"Datensatz %1 auf Seite %2 gibt es nicht"_s},
        {EngineTextId::DamagedRowOffset, u"Datensatz %1 auf Seite %2 hat einen ungültigen Offset"_s},
        {EngineTextId::DamagedRowMalformed,
         u"Datensatz %1 auf Seite %2 in der Tabelle \"%3\" ist fehlerhaft aufgebaut"_s},
        {EngineTextId::DamagedTooManyRows, u"Die Datenseite %1 gibt zu viele Datensätze an"_s},
        {EngineTextId::DamagedLongValueHeader, u"Der Kopf eines langen Werts ist zu kurz"_s},
        {EngineTextId::DamagedInlineLongValue,
         u"Ein im Datensatz stehender langer Wert ist länger als sein Datensatz"_s},
        {EngineTextId::DamagedLongValueFlags, u"Ein langer Wert hat unbekannte Kennzeichen"_s},
        {EngineTextId::DamagedLongValueBeyondFile, u"Ein langer Wert ist länger als die Datei"_s},
        {EngineTextId::DamagedLongValueNoData, u"Ein langer Wert verweist auf eine Seite ohne Daten"_s},
        {EngineTextId::DamagedLongValueBeyondRow, u"Ein langer Wert ist länger als sein Datensatz"_s},
        {EngineTextId::DamagedChainEndsEarly, u"Die Kette eines langen Werts endet zu früh"_s},
        {EngineTextId::DamagedChainLoop, u"Die Kette eines langen Werts läuft im Kreis"_s},
        {EngineTextId::DamagedChainShortLink, u"Die Kette eines langen Werts hat ein zu kurzes Glied"_s},
        {EngineTextId::DamagedCatalogColumns, u"Dem Katalog fehlen die Spalten Id, Name oder Type"_s},
        {EngineTextId::DamagedDefinition, u"Die Definition der Tabelle \"%1\" %2"_s},
        {EngineTextId::DefinitionLoop, u"setzt sich im Kreis fort"_s},
        {EngineTextId::DefinitionNotOnDefinitionPage, u"steht nicht auf einer Definitionsseite"_s},
        {EngineTextId::DefinitionCutShort, u"ist abgeschnitten"_s},
        {EngineTextId::DefinitionColumnNamesCutShort, u"ist in den Spaltennamen abgeschnitten"_s},
        {EngineTextId::DefinitionMissingUsageMap, u"verweist auf eine fehlende Belegungstabelle"_s},
        {EngineTextId::DefinitionEmptyUsageMap, u"hat eine leere oder falsch platzierte Belegungstabelle"_s},
        {EngineTextId::DefinitionPagesBeyondEnd, u"belegt Seiten hinter dem Ende der Datei"_s},
        {EngineTextId::DefinitionUsageMapTooShort, u"hat eine zu kurze Belegungstabelle"_s},
        {EngineTextId::DefinitionUsageMapOtherPage,
         u"hat eine Belegungstabelle, die auf eine Seite anderer Art verweist"_s},
        {EngineTextId::DefinitionUsageMapUnknownKind, u"hat eine Belegungstabelle unbekannter Art"_s},
        {EngineTextId::NoSuchTable, u"Die Tabelle \"%1\" gibt es in der Datenbank nicht."_s},
        {EngineTextId::ConnectionClosed, u"Die Verbindung ist geschlossen."_s},
        {EngineTextId::RecordsetClosed, u"Die Datensatzgruppe ist geschlossen."_s},
        {EngineTextId::NoSuchColumn, u"Die Tabelle \"%1\" hat keine Spalte \"%2\"."_s},
        {EngineTextId::NoCurrentRow, u"Es gibt keinen aktuellen Datensatz: Die Datensatzgruppe steht an ihrem Ende."_s},
        {EngineTextId::NoSuchField, u"Die Datensatzgruppe hat kein Feld \"%1\"."_s},
        {EngineTextId::NoSuchFieldNumber, u"Die Datensatzgruppe hat kein Feld mit der Nummer %1."_s},
        {EngineTextId::NegativeChunk, u"Ein Teilstück kann keine negative Größe haben."_s},
        {EngineTextId::NoLongValue, u"Das Feld \"%1\" enthält keinen langen Wert."_s},
        {EngineTextId::NotConvertibleToText, u"Der Wert kann nicht in Text umgewandelt werden."_s},
        {EngineTextId::SyntaxError, u"Syntaxfehler in der Anweisung \"%1\"."_s},
        {EngineTextId::NoTableName, u"Kein Tabellenname angegeben."_s},
        {EngineTextId::InvalidLikePattern, u"Ungültiges Muster in LIKE: \"%1\"."_s},
    };
    // The engine texts are built to fit into one another: the Damaged* phrases lack a final period
    // and fit the %1 of Damaged, and the Definition* phrases complete the %2 of DamagedDefinition,
    // e.g. "Die Definition der Tabelle "X" ist abgeschnitten". A command text without "\n", such
    // as the web command's, has a status part and no tooltip.
    return table;
}

// What the system answers for the codes our database layer raises. Codes of the OLE DB interface range
// have no system text; reports fall back to "IDispatch error #n" for them, as they always have.
const QHash<quint32, QString>& SystemMessages()
{
    // Keyed by 32-bit error code; each text ends in "\r\n", which a caller that embeds it in a
    // message must allow for.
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
    // The key is (dialog id, control id), with 0 for the dialog's title and -1, -2, -3 for texts
    // that have no control id of their own. These ids live in their own hash, so 35001 or 127 here
    // do not clash with the same numbers in Strings. Entry (107, 1014) takes the interval in
    // seconds through %1.
    static const QHash<QPair<int, int>, QString> table = {
        {{101, 0}, u"Kennwort erforderlich"_s},
        {{101, 1004}, u"<< FILENAME >>"_s},
        {{101, -1}, u"Bitte geben Sie das Datenbankkenn&wort ein:"_s},
        {{101, 1}, u"OK"_s},
        {{101, 2}, u"Abbrechen"_s},
        {{101, 57670}, u"&Hilfe"_s},
        // The about dialog.
        {{100, 0}, u"Info"_s},
        {{100, 1004}, u"<< PRODUCT >>"_s},
        {{100, 1005}, u"<< VERSION >>"_s},
        {{100, 1006}, u"<< COPYRIGHT >>"_s},
        {{100, 1}, u"OK"_s},
        {{100, 1013}, u"&Kontakt"_s},
        {{100, 57670}, u"&Hilfe"_s},
        // The page "Allgemein" of the options; 1012 holds the lines of the design list.
        {{107, 0}, u"Allgemein"_s},
        {{107, 1011}, u"&Splash Screen"_s},
        {{107, -1}, u"&Design:"_s},
        {{107, 1012},
         u"(automatisch)\nWindows XP\nOffice 2000\nOffice XP\nOffice 2003\nVisual Studio 2005\nOffice 2007"_s},
        {{107, 1014}, u"&Automatisch aktualisieren: alle %1 Sek."_s},
        {{107, -2}, u"häufig"_s},
        {{107, -3}, u"selten"_s},
        // The customize sheet of the command bars, its pages and the context menu of a toolbar button.
        {{35001, 0}, u"Anpassen"_s},
        {{35001, 1}, u"Schließen"_s},
        {{35001, 10}, u"Symbolleisten"_s},
        {{35001, 11}, u"Befehle"_s},
        {{35001, 12}, u"Tastatur"_s},
        {{35001, 13}, u"Optionen"_s},
        {{35001, 20}, u"Sym&bolleisten:"_s},
        {{35001, 21}, u"&Neu..."_s},
        {{35001, 22}, u"&Umbenennen..."_s},
        {{35001, 23}, u"&Löschen"_s},
        {{35001, 24}, u"&Zurücksetzen..."_s},
        {{35001, 25}, u"&Symbolleistenname:"_s},
        {{35001, 26}, u"Neue Symbolleiste"_s},
        {{35001, 27}, u"Symbolleiste umbenennen"_s},
        {{35001, 28}, u"Benutzerdefiniert %1"_s},
        {{35001, 29}, u"Möchten Sie die Symbolleiste \"%1\" wirklich löschen?"_s},
        {{35001, 30}, u"Möchten Sie die Änderungen an der Symbolleiste \"%1\" wirklich zurücksetzen?"_s},
        {{35001, 31}, u"Möchten Sie die Änderungen an den Menüs der Menüleiste wirklich zurücksetzen?"_s},
        {{35001, 40}, u"Kate&gorien:"_s},
        {{35001, 41}, u"Befe&hle:"_s},
        {{35001, 42},
         u"Ziehen Sie einen Befehl aus diesem Dialogfeld auf eine Symbolleiste oder auf einen Menütitel, um "
         u"ihn dort hinzuzufügen. Solange dieses Dialogfeld geöffnet ist, lassen sich Schaltflächen verschieben "
         u"oder von der Leiste ziehen, um sie zu entfernen."_s},
        {{35001, 50}, u"Zurücksetzen"_s},
        {{35001, 51}, u"Löschen"_s},
        {{35001, 52}, u"Name..."_s},
        {{35001, 53}, u"Standard"_s},
        {{35001, 54}, u"Nur Text"_s},
        {{35001, 55}, u"Bild und Text"_s},
        {{35001, 56}, u"Gruppierung beginnen"_s},
        {{35001, 57}, u"Schaltfläche benennen"_s},
        {{35001, 58}, u"&Name:"_s},
        {{35001, 60}, u"Kate&gorie:"_s},
        {{35001, 61}, u"Be&fehle:"_s},
        {{35001, 62}, u"&Aktuelle Tasten:"_s},
        {{35001, 63}, u"Neue Tastenkombination drücken:"_s},
        {{35001, 64}, u"Derzeit zugewiesen an: %1"_s},
        {{35001, 65}, u"&Zuweisen"_s},
        {{35001, 66}, u"&Entfernen"_s},
        {{35001, 67}, u"Alle zu&rücksetzen"_s},
        {{35001, 68}, u"[nicht zugewiesen]"_s},
        {{35001, 69}, u"Möchten Sie wirklich alle Tastenzuordnungen zurücksetzen?"_s},
        {{35001, 80}, u"Personalisierte Menüs und Symbolleisten"_s},
        {{35001, 81}, u"Menüs zeigen zuletzt verwendete Befehle zuerst an"_s},
        {{35001, 82}, u"Nach kurzer Verzögerung vollständige Menüs anzeigen"_s},
        {{35001, 83}, u"Verwendungsdaten &zurücksetzen"_s},
        {{35001, 84}, u"Andere"_s},
        {{35001, 85}, u"Große Symbole"_s},
        {{35001, 86}, u"QuickInfo auf Symbolleisten anzeigen"_s},
        {{35001, 87}, u"Tastenkombinationen in QuickInfo anzeigen"_s},
        {{35001, 88},
         u"Hierdurch werden die Daten über die in dieser Anwendung verwendeten Befehle gelöscht, und die "
         u"Standardbefehle in Menüs und Symbolleisten werden wiederhergestellt. Benutzerdefinierte Anpassungen "
         u"werden nicht rückgängig gemacht. Möchten Sie den Vorgang fortsetzen?"_s},
        // The buttons of the options sheet, keyed by the sheet's caption string.
        {{127, 1}, u"OK"_s},
        {{127, 2}, u"Abbrechen"_s},
        {{127, 12321}, u"&Übernehmen"_s},
        // The search form.
        {{130, -1}, u"S&uchbegriff:"_s},
        {{130, 1008}, u"&Inkrementell"_s},
        {{130, 1009}, u"&Nur Titel"_s},
        {{130, 1000}, u"&Starten"_s},
        // The find dialog of the card view.
        {{1540, 0}, u"Suchen"_s},
        {{1540, -1}, u"Suchen &nach:"_s},
        {{1540, 1040}, u"Nur ganzes &Wort suchen"_s},
        {{1540, 1041}, u"&Groß-/Kleinschreibung"_s},
        {{1540, 1072}, u"Richtung"_s},
        {{1540, 1056}, u"Nach &oben"_s},
        {{1540, 1057}, u"Nach &unten"_s},
        {{1540, 1}, u"&Weitersuchen"_s},
        {{1540, 2}, u"Abbrechen"_s},
        // The folder mapping of attachments made on Windows (CPathMapDlg).
        {{3200, 0}, u"Ordnerzuordnung"_s},
        {{3200, -1},
         u"Anlagen mit Pfaden in diesen Windows-Ordnern werden in den zugeordneten Linux-Ordnern gesucht."_s},
        {{3200, 1001}, u"Windows-Ordner"_s},
        {{3200, 1002}, u"Linux-Ordner"_s},
        {{3200, 1003}, u"&Hinzufügen"_s},
        {{3200, 1004}, u"&Entfernen"_s},
        {{3200, 1005}, u"&Durchsuchen..."_s},
        {{3200, 1006}, u"Linux-Ordner wählen"_s},
        // The page "Anlagen" of the options.
        {{3201, 0}, u"Anlagen"_s},
        {{3201, -1},
         u"Anlagen, die unter Windows mit Pfaden wie D:\\Zettra\\Anlagen\\a.pdf gespeichert wurden, werden über "
         u"diese Zuordnung von Windows-Ordnern zu Ordnern auf diesem Rechner gefunden."_s},
        {{3201, -2}, u"(keine Zuordnung)"_s},
        {{3201, 1}, u"&Ordnerzuordnung..."_s},
        // The progress of a reinstallation by "Erkennen und Reparieren".
        {{3400, 0}, u"Erkennen und Reparieren"_s},
        {{3400, -1}, u"Die Programm-Installation wird repariert..."_s},
        // The help window.
        {{3300, 0}, u"Zettra Reader-Hilfe"_s},
        {{3300, 1001}, u"&Inhalt"_s},
        {{3300, 1002}, u"&Suchen"_s},
        {{3300, -1}, u"Such&begriff:"_s},
        {{3300, 1003}, u"&Zurück"_s},
        {{3300, 1004}, u"&Vorwärts"_s},
        {{3300, 1005}, u"&Startseite"_s},
        {{3300, -2}, u"Gefundene Seiten: %1"_s},
        // The crash reporter.
        {{205, 0}, u"Ausnahmefehler"_s},
        {{205, -1}, u"Ein unbehandelter Ausnahmefehler ist aufgetreten.\nDas Programm wird abgebrochen."_s},
        {{205, -2},
         u"Sie können bei der Produktverbesserung helfen, indem Sie ein Crash Dump erstellen und an "_s
             + QStringLiteral(ZETTRA_SUPPORT_MAIL) + u" schicken."_s},
        {{205, 1017}, u"&Exception code: 0x%1"_s},
        {{205, 2}, u"&Schließen"_s},
        {{205, 1}, u"&Crash Dump erstellen..."_s},
    };
    return table;
}

// Key names that Qt's German translation leaves in English, by Qt's name; as the keys are labelled on
// German keyboards.
const QHash<QString, QString>& KeyNames()
{
    // Keys are Qt's English key names and must match them exactly, case included: "Return" is
    // found, "return" is not.
    static const QHash<QString, QString> table = {
        {u"Return"_s, u"Eingabe"_s},
        {u"Enter"_s, u"Num-Eingabe"_s},
        {u"SysReq"_s, u"S-Abf"_s},
    };
    return table;
}

} // namespace

QString CStringTable::KeyName(const QString& strQtName)
{
    // Names other than the three listed give an empty string, so an empty result means there is no
    // German label.
    return KeyNames().value(strQtName);
}

QString CStringTable::DialogText(int nDialogId, int nControlId)
{
    // An unknown pair gives an empty string, whether the dialog or only the control is missing.
    return DialogTexts().value({nDialogId, nControlId});
}

QString CStringTable::LoadString(int nId)
{
    // Empty for an unknown id, which cannot be told apart from an empty text; the other overload
    // returns false instead.
    return Strings().value(nId);
}

bool CStringTable::LoadString(int nId, QString& strOut)
{
    // Strings() returns the same static object on each call, so comparing with the end taken from
    // a second call is valid, and a single lookup both finds and reads the text.
    const auto it = Strings().constFind(nId);
    if (it == Strings().constEnd())
        return false;
    // strOut is written only on a hit, so a caller's default value survives a miss.
    strOut = *it;
    return true;
}

QString CStringTable::SystemMessage(quint32 nCode)
{
    // Only the four listed codes have a text; any other code gives an empty string.
    return SystemMessages().value(nCode);
}
