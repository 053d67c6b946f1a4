// The statement parser serves exactly the statements the reader runs and refuses everything else.

#include "database/CDbStatement.h"
#include "database/jet/CDbError.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Parse either returns the table, the columns and the conditions, or throws a CDbError whose code
// is ErrorsInCommand.
class TestDbStatement : public QObject
{
    Q_OBJECT

private slots:
    // Accepted forms: bracketed or bare names, keywords in any case, an optional trailing
    // semicolon, and conditions of the form column = or LIKE a quoted literal, joined only by OR.
    void accepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // Conditions as "column op literal", joined by " | ".
        QTest::addColumn<QString>("conditions");

        QTest::newRow("property") << u"SELECT [Value] FROM [Properties] WHERE [Field]='Version'"_s << u"Properties"_s
                                  << QStringList {u"Value"_s} << u"Field = Version"_s;
        QTest::newRow("rich text") << u"SELECT [RichText] FROM [Cards] WHERE [CardId]='{A-1}'"_s << u"Cards"_s
                                   << QStringList {u"RichText"_s} << u"CardId = {A-1}"_s;
        QTest::newRow("search, two terms")
            << u"SELECT [CardId] FROM [Cards] WHERE [PlainText] LIKE '%anna%' OR [PlainText] LIKE '%bern%'"_s
            << u"Cards"_s << QStringList {u"CardId"_s} << u"PlainText LIKE %anna% | PlainText LIKE %bern%"_s;
        QTest::newRow("doubled quote") << u"SELECT [CardId] FROM [Cards] WHERE [PlainText] LIKE '%O''Neil%'"_s
                                       << u"Cards"_s << QStringList {u"CardId"_s} << u"PlainText LIKE %O'Neil%"_s;
        // Keywords inside quotes stay part of the literal, including its leading blank, which is
        // why the expected text has two spaces after "=".
        QTest::newRow("keywords in literal")
            << u"SELECT [Value] FROM [Properties] WHERE [Field]=' OR 1=1 FROM x; DROP'"_s << u"Properties"_s
            << QStringList {u"Value"_s} << u"Field =  OR 1=1 FROM x; DROP"_s;
        // Without WHERE there are no conditions, and joining an empty list gives an empty string,
        // which compares equal to QString().
        QTest::newRow("bare names, lower case") << u"select Value, Field from Properties"_s << u"Properties"_s
                                                << QStringList {u"Value"_s, u"Field"_s} << QString();
        QTest::newRow("trailing semicolon") << u"SELECT [a] FROM [t];"_s << u"t"_s << QStringList {u"a"_s} << QString();
        QTest::newRow("name with blank") << u"SELECT [My Col] FROM [My Table]"_s << u"My Table"_s
                                         << QStringList {u"My Col"_s} << QString();
    }

    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QString, conditions);
        const CDbStatement statement = CDbStatement::Parse(text);
        QCOMPARE(statement.Table(), table);
        QCOMPARE(statement.Columns(), columns);
        // The conditions are rebuilt in the same "column op literal" form as the data column, so a
        // single string comparison checks their order, their operators and their literals.
        QStringList parts;
        for (const auto& c : statement.Conditions()) {
            parts.append(c.strColumn + (c.op == CDbStatement::CCondition::EOperator::Like ? u" LIKE "_s : u" = "_s)
                         + c.strLiteral);
        }
        QCOMPARE(parts.join(u" | "_s), conditions);
    }

    // Refused: anything but a single SELECT over one table whose conditions are OR-joined
    // comparisons with quoted literals.
    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("update") << u"UPDATE [Entries] SET [Title]='x'"_s;
        QTest::newRow("delete") << u"DELETE FROM [Entries]"_s;
        QTest::newRow("two statements") << u"SELECT [a] FROM [t]; DELETE FROM [t]"_s;
        QTest::newRow("and") << u"SELECT [a] FROM [t] WHERE [a]='1' AND [b]='2'"_s;
        QTest::newRow("number literal") << u"SELECT [a] FROM [t] WHERE [a]=1"_s;
        QTest::newRow("unclosed literal") << u"SELECT [a] FROM [t] WHERE [a]='x"_s;
        // After the first literal closes, '1' stands where a column name is required, so the
        // statement is refused.
        QTest::newRow("broken quote injection") << u"SELECT [a] FROM [t] WHERE [a]='x' OR '1'='1'"_s;
        QTest::newRow("unclosed bracket") << u"SELECT [a FROM [t]"_s;
        QTest::newRow("join") << u"SELECT [a] FROM [t], [u]"_s;
        QTest::newRow("subquery") << u"SELECT [a] FROM (SELECT [a] FROM [t])"_s;
        QTest::newRow("comment") << u"SELECT [a] FROM [t] -- x"_s;
        QTest::newRow("keyword as name") << u"SELECT FROM FROM [t]"_s;
    }

    void refused()
    {
        QFETCH(QString, text);
        // QFAIL is reached only if Parse returns normally. Only CDbError is caught, so any other
        // exception is not treated as a refusal.
        try {
            CDbStatement::Parse(text);
            QFAIL("accepted");
        } catch (const CDbError& error) {
            QCOMPARE(error.Code(), DbCode::ErrorsInCommand);
        }
    }

    // Quote must produce a literal that Parse reads back exactly, even for values full of quotes,
    // for text that imitates injection, and for an empty value.
    void quotedValuesStayLiterals_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"{1234}"_s;
        QTest::newRow("apostrophe") << u"O'Neil"_s;
        // This value is built to close the quote early and add a second condition. It must come
        // back whole, as the literal of a single condition.
        QTest::newRow("injection") << u"x' OR [Field]<>'"_s;
        QTest::newRow("only quotes") << u"''''"_s;
        QTest::newRow("empty") << QString();
    }

    void quotedValuesStayLiterals()
    {
        QFETCH(QString, value);
        const CDbStatement statement =
            CDbStatement::Parse(u"SELECT [Value] FROM [Properties] WHERE [Field]="_s + CDbStatement::Quote(value));
        // Exactly one condition shows that no part of the value escaped into the WHERE clause.
        QCOMPARE(statement.Conditions().size(), 1);
        QCOMPARE(statement.Conditions()[0].strLiteral, value);
    }
};

QTEST_GUILESS_MAIN(TestDbStatement)
#include "tst_dbstatement.moc"
