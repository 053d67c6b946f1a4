// File names made from titles: what no file system takes or what would lead elsewhere is replaced, a
// name stays within its bytes whatever the characters, and clashes in one folder are numbered. Titles and
// names in the pages: escaped for Markdown, YAML and HTML.

#include "extras/export/core/CExportPlan.h"
#include "extras/export/core/ExportNames.h"
#include "extras/export/core/ExportPages.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each slot builds its own CFolderNames or calls a static helper, so no state carries over between
// slots or rows.
class TestExportNames : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a title with the name SafeName must give when "ID-7" is the fallback. The
    // titles that leave nothing usable fall back to the id: empty, only blanks, "." and "..".
    void safeName_data()
    {
        QTest::addColumn<QString>("strTitle");
        QTest::addColumn<QString>("strExpected");
        QTest::newRow("plain") << u"Müller & Söhne"_s << u"Müller & Söhne"_s;
        QTest::newRow("slash and backslash") << u"a/b\\c"_s << u"a_b_c"_s;
        // Tab, newline, NUL and DEL each become one underscore, so the eight characters stay eight
        // characters.
        QTest::newRow("control characters") << u"a\tb\nc\u0000d\u007F"_s << u"a_b_c_d_"_s;
        QTest::newRow("dot") << u"."_s << u"ID-7"_s;
        QTest::newRow("dot dot") << u".."_s << u"ID-7"_s;
        QTest::newRow("empty") << QString() << u"ID-7"_s;
        QTest::newRow("blanks only") << u"   "_s << u"ID-7"_s;
        // Trailing dots and blanks are removed, not replaced: all four of ". . " go, leaving
        // "Ende".
        QTest::newRow("trailing dots and blanks") << u"Ende. . "_s << u"Ende"_s;
        // Only the leading dot changes, to an underscore, so the name does not start with a dot.
        QTest::newRow("hidden") << u".profil"_s << u"_profil"_s;
        // Angle brackets stay in the file name; escaping markup belongs to the page writers tested
        // in escapes.
        QTest::newRow("markup stays text") << u"<b>"_s << u"<b>"_s;
        // A lone surrogate has no UTF-8 form, so it becomes one underscore, while a whole pair in
        // the next row passes through unchanged.
        QTest::newRow("lone surrogate") << QString(u"a"_s + QChar(0xD800) + u"b"_s) << u"a_b"_s;
        QTest::newRow("pair kept") << u"a\U0001F600b"_s << u"a\U0001F600b"_s;
    }
    void safeName()
    {
        QFETCH(QString, strTitle);
        QFETCH(QString, strExpected);
        QCOMPARE(ExportNames::SafeName(strTitle, u"ID-7"_s), strExpected);
    }

    // Even a fallback id that is itself unusable ("/" or empty) ends in a single underscore, so
    // SafeName never returns an empty name in these cases.
    void idThatMakesNoNameEither()
    {
        QCOMPARE(ExportNames::SafeName(u".."_s, u"/"_s), u"_"_s);
        QCOMPARE(ExportNames::SafeName(u""_s, u""_s), u"_"_s);
    }

    // Reserve takes a whole name before any claim. Claim gets a base name and the endings that
    // will be appended to it, and numbers the base while any base plus ending clashes, comparing
    // without regard to case.
    void claimNumbersClashesIgnoringCase()
    {
        ExportNames::CFolderNames names;
        names.Reserve(u"index.md"_s);
        const QStringList card {u".md"_s, u".files"_s};
        // "index" plus ".md" hits the reserved "index.md", so the very first claim already gets
        // "(2)".
        QCOMPARE(names.Claim(u"index"_s, card), u"index (2)"_s);
        QCOMPARE(names.Claim(u"Doppelt"_s, card), u"Doppelt"_s);
        // "doppelt" differs from the claimed "Doppelt" only in case and still clashes; the result
        // keeps the caller's spelling.
        QCOMPARE(names.Claim(u"doppelt"_s, card), u"doppelt (2)"_s);
        // Numbering goes on across case variants: the third claim of the same base gets "(3)".
        QCOMPARE(names.Claim(u"Doppelt"_s, card), u"Doppelt (3)"_s);
        // A folder of a card's picture folder's name gets a number too.
        QCOMPARE(names.Claim(u"Doppelt.files"_s, {QString()}), u"Doppelt.files (2)"_s);
    }

    // Titles far beyond a name's bytes in each UTF-8 width: 300 one-byte, 255 two-byte (510
    // bytes), 120 three-byte (360 bytes) and 80 four-byte (320 bytes) characters.
    void longNamesFitTheirBytes_data()
    {
        QTest::addColumn<QString>("strTitle");
        QTest::newRow("300 ASCII") << QString(300, u'x');
        QTest::newRow("255 of two bytes") << QString(255, QChar(0xE4));
        QTest::newRow("three bytes") << QString(120, QChar(0x20AC));
        QTest::newRow("four bytes") << QString(u"\U0001F600"_s).repeated(80);
        // A blank sits inside the long title, so a cut at or just after it must not leave a name
        // ending in a blank.
        QTest::newRow("a blank where it is cut") << QString(u"a"_s.repeated(193) + u" bcdefgh"_s);
    }
    void longNamesFitTheirBytes()
    {
        QFETCH(QString, strTitle);
        ExportNames::CFolderNames names;
        const QStringList card {u".html"_s, u".files"_s};
        const QString strSafe = ExportNames::SafeName(strTitle, u"x"_s);
        // Twelve claims of the same name reach two-digit numbers, whose " (10)" needs one byte
        // more than " (9)" and must still fit.
        for (int n = 1; n <= 12; ++n) {
            const QString strName = names.Claim(strSafe, card);
            for (const QString& strExt : card)
                QVERIFY2((strName + strExt).toUtf8().size() <= ExportNames::MaxNameBytes, qPrintable(strName));
            QVERIFY(!strName.endsWith(u' ') && !strName.endsWith(u'.'));
            // Cut between characters, never inside one.
            QCOMPARE(QString::fromUtf8(strName.toUtf8()), strName);
            // The first claim must be a start of the title; later ones must be too, once their "
            // (n)" is removed. lastIndexOf is used so that a " (" inside the title itself is kept.
            QVERIFY(strTitle.startsWith(n == 1 ? strName : strName.left(strName.lastIndexOf(u" ("_s))));
        }
    }

    // RelativeLink takes the path parts of the linking file and of the target, each ending in a
    // file name, and gives a percent-encoded link relative to the first.
    void relativeLinks_data()
    {
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("strExpected");
        QTest::newRow("same folder") << QStringList {u"a"_s, u"x.md"_s} << QStringList {u"a"_s, u"y z.md"_s}
                                     << u"y%20z.md"_s;
        QTest::newRow("down") << QStringList {u"index.md"_s} << QStringList {u"a"_s, u"b"_s, u"c.md"_s}
                              << u"a/b/c.md"_s;
        // From a/b two steps up to the root, then into c. Each UTF-8 byte of a non-ASCII letter
        // becomes its own %XX, and "#" and "?" are encoded because they would begin a fragment or
        // a query.
        QTest::newRow("up and across") << QStringList {u"a"_s, u"b"_s, u"x.md"_s} << QStringList {u"c"_s, u"ä#?.md"_s}
                                       << u"../../c/%C3%A4%23%3F.md"_s;
        // Parts are matched by position: a/a/x.md and a/x.md share only the first "a", so the link
        // goes one step up.
        QTest::newRow("same name, other place")
            << QStringList {u"a"_s, u"a"_s, u"x.md"_s} << QStringList {u"a"_s, u"x.md"_s} << u"../x.md"_s;
        // Names of one- to four-byte characters give one %XX per byte, while "~", "-", "_" and "."
        // stay as they are.
        QTest::newRow("every length of UTF-8") << QStringList {u"x.md"_s} << QStringList {u"ß € \U0001F600~-_.md"_s}
                                               << u"%C3%9F%20%E2%82%AC%20%F0%9F%98%80~-_.md"_s;
        // "/" and ":" inside a name are encoded, so they neither open a folder nor read as a
        // scheme; "%" becomes %25.
        QTest::newRow("reserved characters")
            << QStringList {u"x.md"_s} << QStringList {u"a+b&c=d%e/f:g.md"_s} << u"a%2Bb%26c%3Dd%25e%2Ff%3Ag.md"_s;
    }
    void relativeLinks()
    {
        QFETCH(QStringList, from);
        QFETCH(QStringList, to);
        QFETCH(QString, strExpected);
        QCOMPARE(CExportPlan::RelativeLink(from, to), strExpected);
    }

    // strAs picks the escaper in escapes: "markdown", "yaml", and anything else goes to HTML.
    void escapes_data()
    {
        QTest::addColumn<QString>("strAs");
        QTest::addColumn<QString>("str");
        QTest::addColumn<QString>("strExpected");
        const QString md = u"markdown"_s;
        const QString yaml = u"yaml"_s;
        const QString html = u"html"_s;
        QTest::newRow("md plain") << md << u"Besprechung Bestellung"_s << u"Besprechung Bestellung"_s;
        QTest::newRow("md emphasis and links") << md << u"a*b_c [x](y) <b>&"_s << u"a\\*b\\_c \\[x\\](y) \\<b\\>\\&"_s;
        QTest::newRow("md heading at the start") << md << u"# Titel"_s << u"\\# Titel"_s;
        // "-", "+" and "=" are escaped at the start of a word; inside a word, as the next row
        // shows, "#" and "-" stay.
        QTest::newRow("md list after a blank") << md << u"a -b +c =d"_s << u"a \\-b \\+c \\=d"_s;
        QTest::newRow("md inside a word") << md << u"a#b-c"_s << u"a#b-c"_s;
        // Line and paragraph separators become blanks, so a title stays on one line.
        QTest::newRow("md line breaks") << md << u"eins\nzwei\u2028drei\u2029vier"_s << u"eins zwei drei vier"_s;
        // The control character becomes a blank, and the dash after it then starts a word and is
        // escaped.
        QTest::newRow("md control before a dash") << md << u"x\u0001-y"_s << u"x \\-y"_s;
        QTest::newRow("md numbered") << md << u"1. Punkt 2) zwei"_s << u"1\\. Punkt 2\\) zwei"_s;
        QTest::newRow("md number at the end") << md << u"Stand 2."_s << u"Stand 2\\."_s;
        QTest::newRow("md number before a break") << md << u"3.\nweiter"_s << u"3\\. weiter"_s;
        // Only a number followed by a blank, a break or the end is escaped: "1.5" and "3)x" stay.
        QTest::newRow("md decimals") << md << u"1.5 und 3)x"_s << u"1.5 und 3)x"_s;
        // YAML strings are always double-quoted, plain ones and the empty one too.
        QTest::newRow("yaml plain") << yaml << u"Grüße"_s << u"\"Grüße\""_s;
        QTest::newRow("yaml quotes") << yaml << u"a\"b\\c"_s << u"\"a\\\"b\\\\c\""_s;
        QTest::newRow("yaml tab and break") << yaml << u"a\tb\n"_s << u"\"a\\tb\\n\""_s;
        // Controls other than tab and newline, DEL included, become \x with two lowercase hex
        // digits.
        QTest::newRow("yaml control") << yaml << u"\u0001x\u001f\u007f"_s << u"\"\\x01x\\x1f\\x7f\""_s;
        QTest::newRow("yaml empty") << yaml << QString() << u"\"\""_s;
        QTest::newRow("html plain") << html << u"Grüße"_s << u"Grüße"_s;
        QTest::newRow("html markup") << html << u"<script>a & \"b\"</script>"_s
                                     << u"&lt;script&gt;a &amp; &quot;b&quot;&lt;/script&gt;"_s;
        // HTML keeps tab and newline but turns other controls, carriage return too, into a blank.
        QTest::newRow("html control") << html << u"a\tb\nc\u0001d\re"_s << u"a\tb\nc d e"_s;
    }
    void escapes()
    {
        QFETCH(QString, strAs);
        QFETCH(QString, str);
        QFETCH(QString, strExpected);
        if (strAs == u"markdown"_s)
            QCOMPARE(ExportPages::EscapeMarkdown(str), strExpected);
        else if (strAs == u"yaml"_s)
            QCOMPARE(ExportPages::YamlString(str), strExpected);
        else
            QCOMPARE(ExportPages::EscapeHtml(str), strExpected);
    }
};

QTEST_APPLESS_MAIN(TestExportNames)
#include "tst_exportnames.moc"
