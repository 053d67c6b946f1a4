#pragma once

#include "database/jet/CDbVariant.h"

#include <QList>
#include <QString>
#include <QStringList>

// Runs mdbtools' mdb-export, our oracle, and reads what it prints. Binary columns come as upper-case
// hex, dates as "yyyy-MM-dd HH:mm:ss".
class CMdbExport
{
public:
    struct CCell
    {
        QString strText;
        bool bQuoted = false;
    };
    using CRow = QList<CCell>;

    static bool Available();
    // Header row first; an empty list (and the reason in *pError) when mdb-export fails.
    static QList<CRow> Export(const QString& strPath, const QString& strTable, QString* pError = nullptr);
    static QStringList Tables(const QString& strPath);

    // Our value in the form mdb-export prints it. Characters outside the Basic Multilingual Plane become
    // "??", as mdbtools shows them. Numbers that are not integers are compared separately (Matches).
    static QString Format(const CDbVariant& value);
    // Every row of a table as our reader reads it, all columns, in physical order.
    static QList<QList<CDbVariant>> ReadTable(class CDbConnection& connection, const QString& strTable);

    // Whether our value and mdb-export's cell say the same thing.
    static bool Matches(const CDbVariant& value, const CCell& cell, QString* pWhy = nullptr);
};
