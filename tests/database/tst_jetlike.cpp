// LIKE patterns as the search builds them: wildcards, escapes in brackets, case folding.

#include "database/CJetLike.h"
#include "database/jet/CDbError.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs CJetLike's pattern matcher over a table of pattern, text and expected result. match_data
// adds one row for each case: wildcards, sets, escapes in brackets, case folding, anchoring and
// line breaks. match runs once for each row. A separate slot checks that a malformed pattern
// throws when the constructor runs.
class TestJetLike : public QObject
{
    Q_OBJECT

private slots:
    void match_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");

        QTest::newRow("substring") << u"%anna%"_s << u"Hanna Bern"_s << true;
        QTest::newRow("substring, other case") << u"%ANNA%"_s << u"hanna"_s << true;
        QTest::newRow("umlaut folds") << u"%äpfel%"_s << u"ÄPFEL und Birnen"_s << true;
        QTest::newRow("substring missing") << u"%anna%"_s << u"Ann"_s << false;
        // A pattern that needs one character fails on a null text, while a lone % matches it, so %
        // also stands for zero characters.
        QTest::newRow("empty text") << u"%a%"_s << QString() << false;
        QTest::newRow("only percent") << u"%"_s << QString() << true;
        QTest::newRow("%% matches all") << u"%%"_s << u"x"_s << true;
        // Inside brackets % is literal, so "50[%]" needs the character % itself and "500" fails.
        QTest::newRow("escaped percent") << u"%50[%]%"_s << u"Rabatt 50% heute"_s << true;
        QTest::newRow("escaped percent is literal") << u"%50[%]%"_s << u"Rabatt 500 heute"_s << false;
        QTest::newRow("escaped underscore") << u"%a[_]b%"_s << u"x a_b y"_s << true;
        QTest::newRow("escaped underscore is literal") << u"%a[_]b%"_s << u"x axb y"_s << false;
        // "[[]" is a set holding just "[", followed by the literal "x]", so the text's "[x]"
        // matches.
        QTest::newRow("escaped bracket") << u"%[[]x]%"_s << u"ein [x] hier"_s << true;
        QTest::newRow("escaped caret") << u"%a[^]b%"_s << u"a^b"_s << true;
        QTest::newRow("apostrophe") << u"%O'Neil%"_s << u"Herr O'Neil"_s << true;
        QTest::newRow("underscore") << u"a_c"_s << u"abc"_s << true;
        QTest::newRow("underscore needs a character") << u"a_c"_s << u"ac"_s << false;
        // Without a leading or trailing % the pattern must cover the whole text.
        QTest::newRow("anchored") << u"abc"_s << u"xabc"_s << false;
        QTest::newRow("prefix") << u"ab%"_s << u"ABCD"_s << true;
        QTest::newRow("suffix") << u"%cd"_s << u"abcd"_s << true;
        QTest::newRow("suffix missing") << u"%cd"_s << u"abcde"_s << false;
        QTest::newRow("backtracking") << u"%a%b%c"_s << u"aXbXaYbYc"_s << true;
        // Sets compare case-folded too: "B" falls in a-c.
        QTest::newRow("set") << u"[a-c]x"_s << u"Bx"_s << true;
        QTest::newRow("set misses") << u"[a-c]x"_s << u"dx"_s << false;
        QTest::newRow("negated set") << u"[!a-c]x"_s << u"dx"_s << true;
        QTest::newRow("negated set misses") << u"[!a-c]x"_s << u"ax"_s << false;
        QTest::newRow("line breaks") << u"%zwei%"_s << u"eins\r\nzwei"_s << true;
        // In a QString the emoji is two UTF-16 units, and both must line up with the text.
        QTest::newRow("surrogate pair") << u"%😀%"_s << u"Gut 😀!"_s << true;
    }

    void match()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        // Each row builds a fresh matcher and compares Match with the expected result.
        QCOMPARE(CJetLike(pattern).Match(text), matches);
    }

    // A "[" with no closing "]" makes the constructor throw CDbError.
    void unclosedBracketIsRefused() { QVERIFY_THROWS_EXCEPTION(CDbError, CJetLike(u"%[abc%"_s)); }
};

QTEST_GUILESS_MAIN(TestJetLike)
#include "tst_jetlike.moc"
