/*
 * Compiles a LIKE pattern once into tokens and matches texts against them without regard to case.
 * The constructor turns each pattern character into a literal, a one-character wildcard, a run
 * wildcard or a bracketed set, folding every character so that MatchToken compares folded units. A
 * pattern of the shape %literal% is also recognised, and Match answers it with a substring search.
 * A bracket without its closing ']' throws a database error.
 */
#include "database/CJetLike.h"

#include "database/jet/CDbError.h"
#include "resources/CStringTable.h"
#include "resources/EngineTextIds.h"

using namespace Qt::StringLiterals;

namespace {

char16_t Fold(char16_t ch)
{
    return QChar(ch).toCaseFolded().unicode();
}

} // namespace

CJetLike::CJetLike(const QString& strPattern)
{
    const qsizetype n = strPattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = strPattern[i].unicode();
        CToken token;
        if (ch == u'%') {
            // Adjacent % collapse into one run token, since two runs match what one does, and
            // Match then has fewer runs to back up to.
            if (!m_tokens.isEmpty() && m_tokens.last().kind == CToken::EKind::AnyRun)
                continue;
            token.kind = CToken::EKind::AnyRun;
        } else if (ch == u'_') {
            token.kind = CToken::EKind::AnyOne;
        } else if (ch == u'[') {
            // The search starts two past '[' so that the first character inside may itself be ']':
            // "[]]" matches a ']'.
            const qsizetype nClose = strPattern.indexOf(u']', i + 2);
            if (i + 1 >= n || nClose < 0)
                throw CDbError(DbCode::ErrorsInCommand,
                               CStringTable::LoadString(EngineTextId::InvalidLikePattern).arg(strPattern));
            const QStringView inner = QStringView(strPattern).mid(i + 1, nClose - i - 1);
            i = nClose;
            // A one-character bracket such as "[%]" becomes a literal, which is how %, _ and [ are
            // matched as themselves.
            if (inner.size() == 1) {
                token.kind = CToken::EKind::Literal;
                token.ch = Fold(inner[0].unicode());
            } else {
                token.kind = CToken::EKind::Set;
                qsizetype j = 0;
                if (inner[0] == u'!') {
                    token.bNegated = true;
                    j = 1;
                }
                for (; j < inner.size(); ++j) {
                    const char16_t from = Fold(inner[j].unicode());
                    // A dash makes a range only between two characters: "[a-]" holds 'a' and '-'
                    // singly, and "[z-a]" is turned round by min and max.
                    if (j + 2 < inner.size() && inner[j + 1] == u'-') {
                        const char16_t to = Fold(inner[j + 2].unicode());
                        token.ranges.append({std::min(from, to), std::max(from, to)});
                        j += 2;
                    } else {
                        token.ranges.append({from, from});
                    }
                }
            }
        } else {
            token.kind = CToken::EKind::Literal;
            token.ch = Fold(ch);
        }
        m_tokens.append(token);
    }

    // Recognise "%literal%".
    if (m_tokens.size() >= 2 && m_tokens.first().kind == CToken::EKind::AnyRun
        && m_tokens.last().kind == CToken::EKind::AnyRun) {
        m_bSubstring = true;
        // "%abc%" yields the literal "abc"; "%a_c%" does not qualify and is matched token by
        // token.
        for (qsizetype t = 1; t + 1 < m_tokens.size(); ++t) {
            if (m_tokens[t].kind != CToken::EKind::Literal) {
                m_bSubstring = false;
                break;
            }
            m_strLiteral.append(QChar(m_tokens[t].ch));
        }
    }
}

bool CJetLike::MatchToken(const CToken& token, char16_t ch) const
{
    switch (token.kind) {
    case CToken::EKind::Literal:
        return Fold(ch) == token.ch;
    case CToken::EKind::AnyOne:
        return true;
    case CToken::EKind::Set: {
        const char16_t folded = Fold(ch);
        bool bIn = false;
        for (const auto& range : token.ranges) {
            if (folded >= range.first && folded <= range.second) {
                bIn = true;
                break;
            }
        }
        return bIn != token.bNegated;
    }
    case CToken::EKind::AnyRun:
        // Match handles runs itself before calling here, so a run never counts as one character.
        return false;
    }
    return false;
}

bool CJetLike::Match(QStringView text) const
{
    if (m_bSubstring)
        return m_strLiteral.isEmpty() || text.contains(m_strLiteral, Qt::CaseInsensitive);

    // Wildcard matching with backtracking to the last run; linear in practice, quadratic at worst.
    const qsizetype nTokens = m_tokens.size();
    const qsizetype nText = text.size();
    qsizetype t = 0;
    qsizetype s = 0;
    // The last run seen and the text position it was tried at; on a mismatch the run absorbs one
    // more character and matching resumes after it. "a%c" against "abc": 'a' matches, the run is
    // recorded at 1, 'b' fails against 'c', so the run takes 'b' and 'c' matches.
    qsizetype nStarToken = -1;
    qsizetype nStarText = 0;
    while (s < nText) {
        if (t < nTokens && m_tokens[t].kind == CToken::EKind::AnyRun) {
            nStarToken = t++;
            nStarText = s;
        } else if (t < nTokens && MatchToken(m_tokens[t], text[s].unicode())) {
            ++t;
            ++s;
        } else if (nStarToken >= 0) {
            t = nStarToken + 1;
            s = ++nStarText;
        } else {
            return false;
        }
    }
    // Trailing runs match empty text, so "ab%" matches "ab".
    while (t < nTokens && m_tokens[t].kind == CToken::EKind::AnyRun)
        ++t;
    return t == nTokens;
}
