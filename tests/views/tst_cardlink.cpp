// Which words of a card's display line open as links on a double-click, and what is opened.

#include "views/core/CCardLink.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers the enum with Qt's meta-type system so that QTest::addColumn and QFETCH can store and
// read it in the data tables below.
Q_DECLARE_METATYPE(CCardLink::EAction)

class TestCardLink : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a line and the control's double-click selection, along with the action,
    // target and link range that CCardLink::Find must return for them.
    void find_data()
    {
        QTest::addColumn<QString>("line");
        // The selection the control made on the double-click, as [start, end) in the line.
        QTest::addColumn<int>("nSelStart");
        QTest::addColumn<int>("nSelEnd");
        // None means the click opens nothing; the target and link range of such rows are not
        // checked.
        QTest::addColumn<CCardLink::EAction>("action");
        QTest::addColumn<QString>("target");
        // The link the view selects, as [start, end) in the line.
        QTest::addColumn<int>("nLinkStart");
        QTest::addColumn<int>("nLinkEnd");

        using A = CCardLink::EAction;
        // "Siehe " takes six characters, so the address starts at 6, and its 31 characters end it
        // at 37. The selection 10..17 covers "example", and 32..37 covers ".html".
        const QString strDots = u"Siehe www.example.com/pfad/seite.html heute"_s;
        // The control's word selection stops at dots and slashes; any part opens the whole word.
        QTest::newRow("www, middle part")
            << strDots << 10 << 17 << A::Open << u"www.example.com/pfad/seite.html"_s << 6 << 37;
        QTest::newRow("www, last part") << strDots << 32 << 37 << A::Open << u"www.example.com/pfad/seite.html"_s << 6
                                        << 37;
        // The selection reaches the blank at 37, but the link still ends before it.
        QTest::newRow("www, with trailing space")
            << strDots << 32 << 38 << A::Open << u"www.example.com/pfad/seite.html"_s << 6 << 37;
        // Punctuation belongs to the link text; a colon word before it does not.
        QTest::newRow("bracket and full stop")
            << u"Adresse (siehe www.example.com). Ende"_s << 19 << 26 << A::Open << u"www.example.com"_s << 15 << 32;
        // The prefix must begin the word itself: a leading bracket is not skipped, so this word is
        // not a link.
        QTest::newRow("opening bracket") << u"(www.example.com)"_s << 5 << 12 << A::None << QString() << 0 << 0;
        // "Web: " is five characters, so the 20-character address runs from 5 to 25.
        QTest::newRow("colon word before")
            << u"Web: http://example.com/a"_s << 12 << 19 << A::Open << u"http://example.com/a"_s << 5 << 25;
        // The tabs sit at 1 and 10, so the word is 2..10. The selection 6..8 lies inside it.
        QTest::newRow("tabs separate") << u"a\twww.x.de\tb"_s << 6 << 8 << A::Open << u"www.x.de"_s << 2 << 10;
        // The carriage return at index 8 is kept out of both the link range and the target.
        QTest::newRow("CR ends the line") << u"www.x.de\r"_s << 4 << 5 << A::Open << u"www.x.de"_s << 0 << 8;
        // The no-break space at 8 joins the two words into one 13-character link.
        QTest::newRow("no-break space does not separate")
            << u"www.x.de\u00a0Text"_s << 0 << 3 << A::Open << u"www.x.de\u00a0Text"_s << 0 << 13;
        // The prefixes, without regard to case.
        QTest::newRow("HTTP:// in capitals")
            << u"HTTP://EXAMPLE.COM"_s << 7 << 14 << A::Open << u"HTTP://EXAMPLE.COM"_s << 0 << 18;
        // A bare colon is enough after ftp here, while http needs the slashes (see the row "http:
        // without slashes").
        QTest::newRow("ftp: mixed case") << u"FtP:server/datei"_s << 0 << 3 << A::Open << u"FtP:server/datei"_s << 0
                                         << 16;
        // https: with a bare colon opens, unlike http:.
        QTest::newRow("https:") << u"https:x"_s << 0 << 5 << A::Open << u"https:x"_s << 0 << 7;
        // In the source, each doubled backslash is one character, so the target has 19 characters
        // and ends at 7 + 19 = 26.
        QTest::newRow("file:") << u"Datei: file:C:\\Daten\\a.txt"_s << 7 << 11 << A::Open << u"file:C:\\Daten\\a.txt"_s
                               << 7 << 26;
        // The prefix alone, with nothing after it, is enough to open.
        QTest::newRow("www. alone") << u"WWW."_s << 0 << 3 << A::Open << u"WWW."_s << 0 << 4;
        QTest::newRow("http: without slashes") << u"http:example.com"_s << 0 << 4 << A::None << QString() << 0 << 0;
        QTest::newRow("ww. is too short") << u"ww.example.com"_s << 0 << 2 << A::None << QString() << 0 << 0;
        QTest::newRow("zettra: opens nothing") << u"zettra:{7A}"_s << 0 << 6 << A::None << QString() << 0 << 0;
        QTest::newRow("long s is no s") << u"httpſ://x"_s << 0 << 4 << A::None << QString() << 0 << 0;
        QTest::newRow("plain word") << u"Projekt Alpha"_s << 0 << 7 << A::None << QString() << 0 << 0;
        // Mail addresses.
        QTest::newRow("plain mail address") << u"Mail: anna.schaefer@example.org."_s << 11 << 19 << A::Open
                                            << u"mailto:anna.schaefer@example.org."_s << 6 << 32;
        // An existing mailto: prefix is not added a second time.
        QTest::newRow("mailto: unchanged")
            << u"mailto:anna@example.org"_s << 0 << 6 << A::Open << u"mailto:anna@example.org"_s << 0 << 23;
        // Clicks between words and selections outside the line.
        QTest::newRow("whitespace only") << u"www.a.de  www.b.de"_s << 8 << 10 << A::None << QString() << 0 << 0;
        // An empty selection finds nothing, even inside an address.
        QTest::newRow("empty selection") << u"www.a.de"_s << 3 << 3 << A::None << QString() << 0 << 0;
        // The line has 8 characters, so a selection starting at 9 lies wholly outside it.
        QTest::newRow("beyond the line") << u"www.a.de"_s << 9 << 10 << A::None << QString() << 0 << 0;
    }

    void find()
    {
        QFETCH(QString, line);
        QFETCH(int, nSelStart);
        QFETCH(int, nSelEnd);
        QFETCH(CCardLink::EAction, action);
        QFETCH(QString, target);
        QFETCH(int, nLinkStart);
        QFETCH(int, nLinkEnd);

        const CCardLink::CResult result = CCardLink::Find(line, nSelStart, nSelEnd);
        QCOMPARE(result.action, action);
        QCOMPARE(result.strTarget, target);
        // Rows with None carry 0..0 as placeholders, so the link range is only compared when
        // something opens.
        if (action != CCardLink::EAction::None) {
            QCOMPARE(result.nStart, nLinkStart);
            QCOMPARE(result.nEnd, nLinkEnd);
        }
    }

    // Punctuation after an address stays part of the link text, but an address that it makes invalid is
    // opened without it.
    void trailingPunctuation_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("target");

        // Invalid with the punctuation: opened without it.
        QTest::newRow("comma") << u"Mehr auf www.example.com, dann"_s << u"www.example.com"_s;
        // Each row here strips its trailing marks back to the bare host, however many there are,
        // as in "two brackets and a comma".
        QTest::newRow("semicolon") << u"Siehe www.example.com; sonst"_s << u"www.example.com"_s;
        QTest::newRow("exclamation mark") << u"Neu: www.example.com!"_s << u"www.example.com"_s;
        QTest::newRow("colon") << u"Unter www.example.com: alles"_s << u"www.example.com"_s;
        QTest::newRow("bracket and full stop") << u"(siehe www.example.com)."_s << u"www.example.com"_s;
        QTest::newRow("two brackets and a comma") << u"[(siehe www.example.com)], dann"_s << u"www.example.com"_s;
        QTest::newRow("http:// and comma") << u"Web http://example.com, Mail"_s << u"http://example.com"_s;
        QTest::newRow("straight quote") << u"\"Siehe www.example.com\" und"_s << u"www.example.com"_s;
        QTest::newRow("apostrophe") << u"'Siehe www.example.com' und"_s << u"www.example.com"_s;
        // The closing quote and the comma stay in the link text, and the target drops both.
        QTest::newRow("german quotes") << u"„Siehe www.example.com“, sagte er"_s << u"www.example.com"_s;
        QTest::newRow("english quotes") << u"“See www.example.com”"_s << u"www.example.com"_s;
        QTest::newRow("guillemets") << u"»Siehe www.example.com«"_s << u"www.example.com"_s;
        QTest::newRow("single german quotes") << u"‚Siehe www.example.com‘"_s << u"www.example.com"_s;
        // Valid with the punctuation: opened as written.
        QTest::newRow("full stop ends a host name") << u"Siehe www.example.com."_s << u"www.example.com."_s;
        // Inside a path the comma keeps the address valid, so it stays in the target.
        QTest::newRow("comma in a path") << u"Siehe www.example.com/a, b"_s << u"www.example.com/a,"_s;
        QTest::newRow("bracket of the path")
            << u"(siehe http://example.org/wiki/Jet_(Datenbank))"_s << u"http://example.org/wiki/Jet_(Datenbank))"_s;
        QTest::newRow("question mark starts a query") << u"Wie www.example.com?"_s << u"www.example.com?"_s;
        // For a mail address the comma is kept, and "mailto:" is still added in front.
        QTest::newRow("mail address and comma") << u"Mail anna@example.org, Tel"_s << u"mailto:anna@example.org,"_s;
        // Nothing that could go makes the address valid: the target stays as it was.
        QTest::newRow("balanced bracket stays") << u"Siehe www.example.com(1)"_s << u"www.example.com(1)"_s;
        // Only a trailing run of punctuation is a candidate for removal; the comma here has a
        // letter after it.
        QTest::newRow("letter after the comma") << u"Siehe www.example.com,de"_s << u"www.example.com,de"_s;
    }

    void trailingPunctuation()
    {
        QFETCH(QString, line);
        QFETCH(QString, target);
        // The click lands on "example" of the address.
        const int nClick = int(line.indexOf(u"example"_s));
        // Every row must contain "example", or the click position would be -1.
        QVERIFY(nClick >= 0);
        // The selection covers exactly the seven letters of "example".
        const CCardLink::CResult result = CCardLink::Find(line, nClick, nClick + 7);
        QCOMPARE(result.action, CCardLink::EAction::Open);
        QCOMPARE(result.strTarget, target);
        // The link text runs from blank to blank, punctuation and all.
        int nStart = nClick;
        // Every row separates its words with plain spaces only, so scanning for a space gives the
        // expected link range.
        while (nStart > 0 && line[nStart - 1] != u' ')
            --nStart;
        int nEnd = nClick;
        while (nEnd < line.size() && line[nEnd] != u' ')
            ++nEnd;
        QCOMPARE(result.nStart, nStart);
        QCOMPARE(result.nEnd, nEnd);
    }

    void limits_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("nClick");
        QTest::addColumn<CCardLink::EAction>("action");
        QTest::addColumn<int>("nTargetSize");

        using A = CCardLink::EAction;
        const QString strUrl1023 = u"www."_s + QString(1019, u'a');
        QTest::newRow("link of 1023 opens") << strUrl1023 << 500 << A::Open << 1023;
        QTest::newRow("link of 1024 does not") << strUrl1023 + u'a' << 500 << A::None << 0;
        // "mailto:" makes the target 7 longer than the address.
        const QString strMail1016 = QString(1000, u'm') + u"@example.org1234"_s;
        QTest::newRow("mail target of 1023 opens") << strMail1016 << 10 << A::Open << 1023;
        // The address is 1017 characters, so its target would be 1024. The word is still selected,
        // but nothing opens and the target stays empty.
        QTest::newRow("mail target of 1024 is only selected") << strMail1016 + u'5' << 10 << A::Select << 0;
        // Only the first 1024 characters of a line are read.
        const QString strLong = QString(1010, u'x') + u" www.example.com/seite"_s;
        // The address starts at 1011 and runs to 1031, past the 1024 characters read, so a click
        // inside the read part opens nothing.
        QTest::newRow("word running past the read part") << strLong << 1015 << A::None << 0;
        QTest::newRow("word beyond the read part") << strLong << 1028 << A::None << 0;
        // The address occupies 1016..1023, the last read index. The blank at 1024 ends it, so it
        // opens with a target of 8.
        QTest::newRow("word ending at the read part, space after")
            << QString(1015, u'x') + u" www.abcd x"_s << 1020 << A::Open << 8;
        // Here the character at 1024 is the letter e, so the word may run on past the read part,
        // and nothing opens.
        QTest::newRow("word ending at the read part, more after")
            << QString(1015, u'x') + u" www.abcde"_s << 1020 << A::None << 0;
    }

    // Only the target's length is compared, which lets the rows give sizes instead of strings of
    // over a thousand characters.
    void limits()
    {
        QFETCH(QString, line);
        QFETCH(int, nClick);
        QFETCH(CCardLink::EAction, action);
        QFETCH(int, nTargetSize);
        // Each click is modelled as a one-character selection starting at nClick.
        const CCardLink::CResult result = CCardLink::Find(line, nClick, nClick + 1);
        QCOMPARE(result.action, action);
        QCOMPARE(result.strTarget.size(), nTargetSize);
    }
};

// The appless main creates no QApplication, so Find is exercised without an application object.
QTEST_APPLESS_MAIN(TestCardLink)
#include "tst_cardlink.moc"
