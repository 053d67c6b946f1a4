/*
 * Parses the small SELECT dialect recordsets accept: SELECT * or a comma list of columns, FROM one
 * table, and an optional WHERE of column = 'literal' or column LIKE 'literal' conditions joined
 * only by OR, with an optional final semicolon. CTokenizer yields one token per Next call and
 * throws a syntax error quoting the whole command on any other character. Parse consumes the
 * tokens in one pass without lookahead. ForTable builds the same statement from a bare table name,
 * and Quote produces literals the tokenizer reads back unchanged.
 */
#include "database/CDbStatement.h"

#include "database/jet/CDbError.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

using namespace Qt::StringLiterals;

namespace {

struct CToken
{
    // A default token is End, which Next returns once only whitespace is left.
    enum class EKind { End, Name, Word, Literal, Comma, Star, Equals, Semicolon } kind = EKind::End;
    QString strText;
};

class CTokenizer
{
public:
    explicit CTokenizer(const QString& strText)
        : m_strText(strText)
    { }

    CToken Next()
    {
        while (m_nPos < m_strText.size() && m_strText[m_nPos].isSpace())
            ++m_nPos;
        CToken token;
        if (m_nPos >= m_strText.size())
            return token;
        const QChar ch = m_strText[m_nPos];
        // A bracketed name runs to the first ']' with no escape, so it cannot contain ']', and []
        // fails; brackets let a keyword or a name with spaces, such as [Order Date], stand as a
        // name.
        if (ch == u'[') {
            const qsizetype nClose = m_strText.indexOf(u']', m_nPos + 1);
            if (nClose < 0)
                Fail();
            token.kind = CToken::EKind::Name;
            token.strText = m_strText.mid(m_nPos + 1, nClose - m_nPos - 1);
            if (token.strText.isEmpty())
                Fail();
            m_nPos = nClose + 1;
        } else if (ch == u'\'') {
            token.kind = CToken::EKind::Literal;
            ++m_nPos;
            for (;;) {
                if (m_nPos >= m_strText.size())
                    Fail();
                if (m_strText[m_nPos] == u'\'') {
                    if (m_nPos + 1 < m_strText.size() && m_strText[m_nPos + 1] == u'\'') {
                        token.strText.append(u'\'');
                        m_nPos += 2;
                        continue;
                    }
                    ++m_nPos;
                    break;
                }
                token.strText.append(m_strText[m_nPos++]);
            }
        } else if (ch.isLetter() || ch == u'_') {
            token.kind = CToken::EKind::Word;
            const qsizetype nStart = m_nPos;
            while (m_nPos < m_strText.size() && (m_strText[m_nPos].isLetterOrNumber() || m_strText[m_nPos] == u'_'))
                ++m_nPos;
            token.strText = m_strText.mid(nStart, m_nPos - nStart);
        } else if (ch == u',') {
            token.kind = CToken::EKind::Comma;
            ++m_nPos;
        } else if (ch == u'*') {
            token.kind = CToken::EKind::Star;
            ++m_nPos;
        } else if (ch == u'=') {
            token.kind = CToken::EKind::Equals;
            ++m_nPos;
        } else if (ch == u';') {
            token.kind = CToken::EKind::Semicolon;
            ++m_nPos;
        } else {
            Fail();
        }
        return token;
    }

    [[noreturn]] void Fail() const
    {
        throw CDbError(DbCode::ErrorsInCommand, CStringTable::LoadString(EngineTextId::SyntaxError).arg(m_strText));
    }

private:
    // Only a reference to the caller's text: the tokenizer must not outlive it, as in Parse where
    // both are locals.
    const QString& m_strText;
    qsizetype m_nPos = 0;
};

bool IsKeyword(const CToken& token, QLatin1StringView keyword)
{
    return token.kind == CToken::EKind::Word && token.strText.compare(keyword, Qt::CaseInsensitive) == 0;
}

// A bracketed name always counts; a bare word counts unless it is one of these keywords, so SELECT
// from FROM t fails while SELECT [from] FROM t works.
bool IsName(const CToken& token)
{
    static const QLatin1StringView keywords[] = {"SELECT"_L1, "FROM"_L1, "WHERE"_L1, "LIKE"_L1,
                                                 "OR"_L1,     "AND"_L1,  "NOT"_L1};
    if (token.kind == CToken::EKind::Name)
        return true;
    if (token.kind != CToken::EKind::Word)
        return false;
    for (const auto keyword : keywords) {
        if (token.strText.compare(keyword, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

} // namespace

// Only one pair of brackets around the whole trimmed name is removed: " [Cards] " becomes Cards,
// and "[]" is left empty and throws.
CDbStatement CDbStatement::ForTable(const QString& strTable)
{
    CDbStatement statement;
    QString strName = strTable.trimmed();
    if (strName.startsWith(u'[') && strName.endsWith(u']'))
        strName = strName.mid(1, strName.size() - 2);
    if (strName.isEmpty())
        throw CDbError(DbCode::ErrorsInCommand, CStringTable::LoadString(EngineTextId::NoTableName));
    statement.m_strTable = strName;
    return statement;
}

// Keywords match without regard to case; column and table names are kept as written.
CDbStatement CDbStatement::Parse(const QString& strText)
{
    CTokenizer tokens(strText);
    CDbStatement statement;
    CToken token = tokens.Next();
    if (!IsKeyword(token, "SELECT"_L1))
        tokens.Fail();

    token = tokens.Next();
    // After * the next token must be FROM, so SELECT *, x fails.
    if (token.kind == CToken::EKind::Star) {
        statement.m_bAllColumns = true;
        token = tokens.Next();
    } else {
        statement.m_bAllColumns = false;
        // A trailing comma makes the next token, FROM, fail IsName.
        for (;;) {
            if (!IsName(token))
                tokens.Fail();
            statement.m_columns.append(token.strText);
            token = tokens.Next();
            if (token.kind != CToken::EKind::Comma)
                break;
            token = tokens.Next();
        }
    }

    if (!IsKeyword(token, "FROM"_L1))
        tokens.Fail();
    token = tokens.Next();
    if (!IsName(token))
        tokens.Fail();
    statement.m_strTable = token.strText;

    token = tokens.Next();
    // AND and NOT are reserved by IsName but never accepted here, so WHERE a = 'x' AND b = 'y'
    // fails at AND.
    if (IsKeyword(token, "WHERE"_L1)) {
        for (;;) {
            CCondition condition;
            token = tokens.Next();
            if (!IsName(token))
                tokens.Fail();
            condition.strColumn = token.strText;
            token = tokens.Next();
            if (token.kind == CToken::EKind::Equals)
                condition.op = CCondition::EOperator::Equals;
            else if (IsKeyword(token, "LIKE"_L1))
                condition.op = CCondition::EOperator::Like;
            else
                tokens.Fail();
            token = tokens.Next();
            if (token.kind != CToken::EKind::Literal)
                tokens.Fail();
            condition.strLiteral = token.strText;
            statement.m_conditions.append(condition);
            token = tokens.Next();
            if (!IsKeyword(token, "OR"_L1))
                break;
        }
    }
    // One semicolon may end the statement; anything after it, even a second semicolon, fails.
    if (token.kind == CToken::EKind::Semicolon)
        token = tokens.Next();
    if (token.kind != CToken::EKind::End)
        tokens.Fail();
    return statement;
}

// Doubling each quote is the inverse of the tokenizer's literal rule: it's becomes 'it''s'.
QString CDbStatement::Quote(const QString& strValue)
{
    QString str = strValue;
    str.replace(u'\'', u"''"_s);
    return u'\'' + str + u'\'';
}
