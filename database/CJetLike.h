#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A LIKE pattern as the Jet engine reads it in ANSI mode: % any run of characters, _ any one character,
// [abc] [a-z] one of a set, [!abc] one not in it. A bracket holding only one character matches it
// literally, so [%], [_], [[] and [^] stand for those characters. Comparison ignores case.
class CJetLike
{
public:
    // Throws a database error for a pattern with an unclosed bracket.
    explicit CJetLike(const QString& strPattern);

    bool Match(QStringView text) const;

private:
    struct CToken
    {
        enum class EKind { Literal, AnyOne, AnyRun, Set } kind = EKind::Literal;
        char16_t ch = 0; // Literal, folded
        bool bNegated = false; // Set
        QList<QPair<char16_t, char16_t>> ranges; // Set, folded
    };
    bool MatchToken(const CToken& token, char16_t ch) const;

    QList<CToken> m_tokens;
    // "%literal%": a plain substring search, the shape of every search query.
    bool m_bSubstring = false;
    QString m_strLiteral;
};
