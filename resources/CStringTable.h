#pragma once

#include <QString>

// Every German text of the user interface, keyed by its resource id (the descriptions of the database
// engine's errors among them, EngineTextIds.h), and the system's message texts for the result codes the
// database layer raises. No other source file holds user-visible German text.
class CStringTable
{
public:
    // The text of string nId; empty when there is no such string. Placeholders are %1, %2, ...
    static QString LoadString(int nId);
    static bool LoadString(int nId, QString& strOut);

    // The text of a control of a dialog resource; control 0 is the dialog's title, -1, -2, ...
    // its unnamed labels in the order of the dialog.
    static QString DialogText(int nDialogId, int nControlId);

    // The German name of a key for the shortcuts shown in menus, by the English name Qt gives it
    // ("Return"); empty for a key whose name Qt's German translation already gives ("Strg", "Entf").
    static QString KeyName(const QString& strQtName);

    // The system's message text for a result code (with the line break a system text ends with);
    // empty when the system has no text for it.
    static QString SystemMessage(quint32 nCode);
};
