#pragma once

#include <QList>
#include <QString>

// The statements the reader runs, parsed. Only this shape is served:
//
//   SELECT col[, col...] | * FROM table [WHERE col = 'text' | col LIKE 'pattern' [OR ...]]
//
// Names may stand in square brackets; text literals are in single quotes with '' for a quote. Anything
// else is refused with a database error, so no text inside a literal can change what a statement does.
class CDbStatement
{
public:
    struct CCondition
    {
        enum class EOperator { Equals, Like } op = EOperator::Equals;
        QString strColumn;
        QString strLiteral;
    };

    // A whole table, as for a table command.
    static CDbStatement ForTable(const QString& strTable);
    // Throws a database error (ErrorsInCommand) for anything outside the served shape.
    static CDbStatement Parse(const QString& strText);

    // Quotes a text as a literal: 'O''Neil'.
    static QString Quote(const QString& strValue);

    const QString& Table() const { return m_strTable; }
    bool AllColumns() const { return m_bAllColumns; }
    const QStringList& Columns() const { return m_columns; }
    // Joined by OR; empty when there is no WHERE clause.
    const QList<CCondition>& Conditions() const { return m_conditions; }

private:
    QString m_strTable;
    bool m_bAllColumns = true;
    QStringList m_columns;
    QList<CCondition> m_conditions;
};
