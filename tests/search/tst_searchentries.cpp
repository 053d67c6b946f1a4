// The search over titles and card texts: terms, ranking, the text statement and its escaping, folding
// of umlauts, failures; on databases generated for the tests.

#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CEntry.h"
#include "database/CFolder.h"
#include "database/CWaitCursor.h"
#include "search/core/CSearchParam.h"
#include "search/core/SearchEntries.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CRecordingSinks.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every card text gets these same RTF bytes; only the plain text given next to them differs
// between cards, and that plain text is what the text statement searches.
const QByteArray s_rtf("{\\rtf1\\ansi x}");

// Root "Wurzel" with Arbeit\Projekte, cards whose titles and texts share the words the cases look for,
// a card text without an entry, and an entry of an unknown type.
CCardDbBuilder SearchTree()
{
    CCardDbBuilder db;
    // Bernhard is a folder whose title starts with "Bern", so the two-term case also finds a
    // folder by title. Hanna's and Anna's texts match terms their titles already match, to show a
    // hit is listed once. Straße has a null plain text and can only match by title. The text "Anna
    // ohne Eintrag" belongs to an id with no entry.
    db.Folder(u"R"_s, {}, u"Wurzel"_s)
        .Folder(u"A"_s, u"R"_s, u"Arbeit"_s, 1)
        .Folder(u"P"_s, u"A"_s, u"Projekte"_s, 1)
        .Folder(u"B"_s, u"R"_s, u"Bernhard"_s, 2)
        .Card(u"anna"_s, u"P"_s, u"Anna"_s)
        .Card(u"annahme"_s, u"A"_s, u"Annahme"_s)
        .Card(u"hanna"_s, u"R"_s, u"Hanna"_s)
        .Card(u"bern"_s, u"R"_s, u"Bern"_s)
        .Card(u"notiz"_s, u"B"_s, u"Notiz"_s)
        .Card(u"zettel"_s, u"R"_s, u"Zettel"_s)
        .Card(u"liste"_s, u"R"_s, u"Liste"_s)
        .Card(u"brief"_s, u"R"_s, u"Brief"_s)
        .Card(u"code"_s, u"R"_s, u"Code"_s)
        .Card(u"kode"_s, u"R"_s, u"Kode"_s)
        .Card(u"aerger"_s, u"R"_s, u"Ärger"_s)
        .Card(u"strasse"_s, u"R"_s, u"Straße"_s)
        .Entry({u"fremd"_s, u"R"_s, 9, u"Fremdes"_s, u"Z"_s, {}, {}})
        .CardText(u"anna"_s, s_rtf, u"Treffen mit Bern"_s)
        .CardText(u"annahme"_s, s_rtf, u"nichts"_s)
        .CardText(u"hanna"_s, s_rtf, u"anna war da"_s)
        .CardText(u"bern"_s, s_rtf, u"Anna"_s)
        .CardText(u"notiz"_s, s_rtf, u"Anna und Bern"_s)
        .CardText(u"zettel"_s, s_rtf, u"Rabatt 50% heute"_s)
        .CardText(u"liste"_s, s_rtf, u"Rabatt 500 Stück"_s)
        .CardText(u"brief"_s, s_rtf, u"Sehr geehrter Herr O'Neil"_s)
        .CardText(u"code"_s, s_rtf, u"a_b und [x] und 2^8"_s)
        .CardText(u"kode"_s, s_rtf, u"axb und x und 28"_s)
        .CardText(u"aerger"_s, s_rtf, u"Müller"_s)
        .CardText(u"strasse"_s, s_rtf, QVariant())
        .CardText(u"geist"_s, s_rtf, u"Anna ohne Eintrag"_s);
    return db;
}

// Keeps the array's order, so comparing the list checks the ranking as well as which entries were
// found.
QStringList Titles(const CEntryArray& entries)
{
    QStringList titles;
    for (const CEntry* pEntry : entries)
        titles.append(pEntry->m_strTitle);
    return titles;
}

} // namespace

// One database, opened in initTestCase, serves every case that only reads it; cases that need a
// damaged or failing database build and open their own.
class TestSearchEntries : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counter for file names, so each written database gets its own file in the temporary
    // directory.
    int m_nFile = 0;
    std::unique_ptr<CCardDatabase> m_pDatabase;

    QString Write(const CCardDbBuilder& db)
    {
        // The pre-increment makes the first file db1.zdb, the next db2.zdb, and so on.
        const QString strPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        // An empty path marks a failed write; every caller passes the result straight to Open
        // inside QVERIFY.
        return db.Write(strPath) ? strPath : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The sinks record the messages raised while they live; the check below demands that
        // opening the generated tree raised none.
        CRecordingSinks sinks;
        m_pDatabase = std::make_unique<CCardDatabase>();
        QVERIFY(m_pDatabase->Open(Write(SearchTree())));
        QVERIFY(sinks.messages.isEmpty());
    }

    // Closes the database while the QTemporaryDir that holds its file still exists.
    void cleanupTestCase() { m_pDatabase.reset(); }

    // Only the plain space separates terms. Empty pieces from leading, trailing or repeated spaces
    // are dropped, duplicates stay, and tab, no-break space and line break stay inside a term.
    void splitPhrase_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blanks only") << u"   "_s << QStringList();
        QTest::newRow("one term") << u"Anna"_s << QStringList {u"Anna"_s};
        QTest::newRow("runs of blanks") << u" Anna  Bern "_s << QStringList {u"Anna"_s, u"Bern"_s};
        QTest::newRow("duplicates kept") << u"anna anna"_s << QStringList {u"anna"_s, u"anna"_s};
        QTest::newRow("tab is no separator") << u"a\tb c"_s << QStringList {u"a\tb"_s, u"c"_s};
        QTest::newRow("no-break space is no separator") << u"a\u00A0b"_s << QStringList {u"a\u00A0b"_s};
        QTest::newRow("line break is no separator") << u"a\nb"_s << QStringList {u"a\nb"_s};
    }

    void splitPhrase()
    {
        QFETCH(QString, phrase);
        QFETCH(QStringList, terms);
        QCOMPARE(CSearchParam::SplitPhrase(phrase), terms);
    }

    void constructedForTitlesOnly()
    {
        // A default parameter searches titles only and starts with no terms and no results.
        const CSearchParam param;
        QVERIFY(param.m_bTitlesOnly);
        QVERIFY(param.m_lstTerms.isEmpty());
        QVERIFY(param.m_arrResults.isEmpty());
    }

    // %, _, [ and ^ are each wrapped in brackets and an apostrophe is doubled. "%'[^_" becomes
    // "[%]''[[][^][_]" between the outer % wildcards. A lone ] stays as it is, so "[x]" becomes
    // "[[]x]".
    void statement_data()
    {
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QString>("conditions");
        QTest::newRow("two terms") << QStringList {u"anna"_s, u"bern"_s}
                                   << u"[PlainText] LIKE '%anna%' OR [PlainText] LIKE '%bern%'"_s;
        // 50% must match literally, so Zettel's "50% heute" is found but Liste's "500 Stück" is
        // not.
        QTest::newRow("percent") << QStringList {u"50%"_s} << u"[PlainText] LIKE '%50[%]%'"_s;
        QTest::newRow("apostrophe") << QStringList {u"O'Neil"_s} << u"[PlainText] LIKE '%O''Neil%'"_s;
        QTest::newRow("underscore") << QStringList {u"a_b"_s} << u"[PlainText] LIKE '%a[_]b%'"_s;
        QTest::newRow("brackets") << QStringList {u"[x]"_s} << u"[PlainText] LIKE '%[[]x]%'"_s;
        QTest::newRow("caret") << QStringList {u"2^8"_s} << u"[PlainText] LIKE '%2[^]8%'"_s;
        QTest::newRow("everything at once") << QStringList {u"%'[^_"_s} << u"[PlainText] LIKE '%[%]''[[][^][_]%'"_s;
        QTest::newRow("other wildcards stay") << QStringList {u"*?#!-"_s} << u"[PlainText] LIKE '%*?#!-%'"_s;
        QTest::newRow("same term twice") << QStringList {u"anna"_s, u"anna"_s}
                                         << u"[PlainText] LIKE '%anna%' OR [PlainText] LIKE '%anna%'"_s;
    }

    void statement()
    {
        QFETCH(QStringList, terms);
        QFETCH(QString, conditions);
        // Every term adds its own LIKE condition, joined by OR, after this fixed prefix.
        QCOMPARE(Search::CardTextStatement(terms), u"SELECT [CardId] FROM [Cards] WHERE "_s + conditions);
    }

    // Titles of the hits in rank order; the groups show in the order because each is sorted by itself.
    void ranking_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("titlesOnly");
        QTest::addColumn<QStringList>("titles");

        // Anna equals the term, Annahme starts with it and Hanna has it inside. Bern and Notiz
        // match only by card text and follow, sorted by title. Hanna's text also matches but is
        // not listed a second time.
        QTest::newRow("anna: equal, start, inside, card texts")
            << u"anna"_s << false << QStringList {u"Anna"_s, u"Annahme"_s, u"Hanna"_s, u"Bern"_s, u"Notiz"_s};
        QTest::newRow("anna, titles only") << u"anna"_s << true << QStringList {u"Anna"_s, u"Annahme"_s, u"Hanna"_s};
        // Title groups first: equal (Anna, Bern), start (Annahme, Bernhard), inside (Hanna). Then
        // Notiz, which matches only by its text "Anna und Bern".
        QTest::newRow("two terms, text hits of title hits not repeated")
            << u" anna  bern "_s << false
            << QStringList {u"Anna"_s, u"Bern"_s, u"Annahme"_s, u"Bernhard"_s, u"Hanna"_s, u"Notiz"_s};
        // Hanna equals "hanna", so it joins Anna in the first group and leaves Annahme behind,
        // although "anna" alone would put Hanna third.
        QTest::newRow("inside for one term, equal for the next")
            << u"anna hanna"_s << true << QStringList {u"Anna"_s, u"Hanna"_s, u"Annahme"_s};
        // "annahme" puts Annahme first, "ann" puts Anna in the start group and Hanna stays inside.
        QTest::newRow("start for one term, equal for the next")
            << u"ann annahme"_s << true << QStringList {u"Annahme"_s, u"Anna"_s, u"Hanna"_s};
        QTest::newRow("same term twice") << u"anna anna"_s << false
                                         << QStringList {u"Anna"_s, u"Annahme"_s, u"Hanna"_s, u"Bern"_s, u"Notiz"_s};
        QTest::newRow("case ignored") << u"ANNAHME"_s << true << QStringList {u"Annahme"_s};
        QTest::newRow("umlaut in title, other case") << u"äRGER"_s << true << QStringList {u"Ärger"_s};
        QTest::newRow("umlaut in title, part") << u"ÄR"_s << true << QStringList {u"Ärger"_s};
        QTest::newRow("umlaut in card text, other case") << u"MÜLLER"_s << false << QStringList {u"Ärger"_s};
        // No folding turns ß into ss, and Straße's null text cannot match.
        QTest::newRow("sharp s is not ss") << u"STRASSE"_s << false << QStringList();
        QTest::newRow("sharp s itself") << u"STRAßE"_s << false << QStringList {u"Straße"_s};
        QTest::newRow("folders found by title") << u"Arbeit"_s << false << QStringList {u"Arbeit"_s};
        QTest::newRow("unknown type found by title") << u"fremd"_s << false << QStringList {u"Fremdes"_s};
        QTest::newRow("nothing") << u"Quark"_s << false << QStringList();
        QTest::newRow("percent literal") << u"50%"_s << false << QStringList {u"Zettel"_s};
        QTest::newRow("underscore literal") << u"a_b"_s << false << QStringList {u"Code"_s};
        QTest::newRow("brackets literal") << u"[x]"_s << false << QStringList {u"Code"_s};
        QTest::newRow("caret literal") << u"2^8"_s << false << QStringList {u"Code"_s};
        QTest::newRow("apostrophe") << u"o'neil"_s << false << QStringList {u"Brief"_s};
        // The text "Anna ohne Eintrag" contains "Eintrag" but its id has no entry, so nothing is
        // listed.
        QTest::newRow("text of a card without entry ignored") << u"Eintrag"_s << false << QStringList();
    }

    void ranking()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, titlesOnly);
        QFETCH(QStringList, titles);
        CRecordingSinks sinks;
        CSearchParam param;
        param.m_lstTerms = CSearchParam::SplitPhrase(phrase);
        param.m_bTitlesOnly = titlesOnly;
        // No expected list contains Wurzel, so this checks that a search replaces earlier results
        // instead of adding to them.
        param.m_arrResults.append(m_pDatabase->m_pRootFolder); // left over from an earlier search
        QVERIFY(SearchEntries(*m_pDatabase, param));
        QCOMPARE(Titles(param.m_arrResults), titles);
        QVERIFY(sinks.messages.isEmpty());
    }

    // Group 1 is equal, 2 is a start, 3 is inside and 0 is no match. Over several terms the lowest
    // non-zero group wins, whatever the order of the terms.
    void titleGroup_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<int>("group");
        QTest::newRow("equal") << u"Anna"_s << QStringList {u"aNNA"_s} << 1;
        QTest::newRow("start") << u"Annahme"_s << QStringList {u"anna"_s} << 2;
        QTest::newRow("inside") << u"Hanna"_s << QStringList {u"anna"_s} << 3;
        QTest::newRow("first occurrence decides") << u"Anna und Anna"_s << QStringList {u"und anna"_s} << 3;
        // "han" starts Hanna (2) and beats "anna" found inside (3); "x" gives 0 and does not
        // count.
        QTest::newRow("best of the terms") << u"Hanna"_s << QStringList {u"anna"_s, u"han"_s, u"x"_s} << 2;
        // HANNA equals the title (1), which beats the start match of "han" listed before it.
        QTest::newRow("equal wins over earlier start") << u"Hanna"_s << QStringList {u"han"_s, u"HANNA"_s} << 1;
        QTest::newRow("none") << u"Hanna"_s << QStringList {u"bern"_s} << 0;
        // A term longer than the title can never match.
        QTest::newRow("longer than title") << u"Ann"_s << QStringList {u"Anna"_s} << 0;
        QTest::newRow("umlauts fold") << u"Übersicht"_s << QStringList {u"üBER"_s} << 2;
        QTest::newRow("empty title") << QString() << QStringList {u"a"_s} << 0;
        // The Kelvin sign folds to k, so the whole title equals the term.
        QTest::newRow("Kelvin sign in the title") << u"\u212Aarte"_s << QStringList {u"karte"_s} << 1;
        QTest::newRow("Kelvin sign in the term") << u"Karte"_s << QStringList {u"\u212Aar"_s} << 2;
        // Σ and final ς fold alike, so the titles are equal.
        QTest::newRow("final sigma") << u"ΟΔΟΣ"_s << QStringList {u"οδος"_s} << 1;
    }

    // Our folding finds what Qt's comparison without case finds, over texts made of letters that fold
    // in unusual ways.
    void foldingAgreesWithQt()
    {
        const QString strAlphabet = u"aAkK\u212AsS\u017FßäÄσςΣ \u0130i"_s;
        // The fixed seed makes the 20000 pairs the same on every run, so a failure can be
        // repeated.
        QRandomGenerator random(7);
        auto make = [&](int nMax) {
            QString str;
            // bounded(1, nMax) yields 1 to nMax-1 characters: titles of 1 to 8, terms of 1 to 3.
            for (int i = random.bounded(1, nMax); i > 0; --i)
                str += strAlphabet[random.bounded(int(strAlphabet.size()))];
            return str;
        };
        for (int n = 0; n < 20000; ++n) {
            const QString strTitle = make(9);
            const QString strTerm = make(4);
            const qsizetype nQt = strTitle.indexOf(strTerm, 0, Qt::CaseInsensitive);
            // Maps Qt's position to a group. Not found gives 0 and a later position gives 3. At
            // position 0, equal length gives 1 and anything else gives 2. For example, title "aK"
            // with term "ak" is found at 0 with equal sizes, so 1.
            const int nGroup = nQt < 0 ? 0 : nQt > 0 ? 3 : strTitle.size() == strTerm.size() ? 1 : 2;
            // On failure the message names the title and term that disagreed.
            QVERIFY2(Search::TitleGroup(strTitle, {strTerm}) == nGroup, qPrintable(strTitle + u" / "_s + strTerm));
        }
    }

    void titleGroup()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, terms);
        QFETCH(int, group);
        QCOMPARE(Search::TitleGroup(title, terms), group);
    }

    // A phrase of blanks gives no terms. The search then lists every entry, including folders, the
    // root and the unknown type, sorted by title with case ignored.
    void emptyPhraseListsEverything()
    {
        CSearchParam param;
        param.m_lstTerms = CSearchParam::SplitPhrase(u"   "_s);
        param.m_bTitlesOnly = false;
        QVERIFY(SearchEntries(*m_pDatabase, param));
        QStringList expected;
        for (const CEntry* pEntry : m_pDatabase->m_mapEntries)
            expected.append(pEntry->m_strTitle);
        // The tree's titles are all distinct with case ignored, so an unstable sort still gives a
        // single expected order.
        std::sort(expected.begin(), expected.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(Titles(param.m_arrResults), expected);
        QVERIFY(expected.contains(u"Wurzel"_s));
    }

    // A titles-only search must not show the wait cursor. A card-text search shows it exactly once
    // and has hidden it again when SearchEntries returns.
    void waitCursorOnlyAroundTheTextQuery()
    {
        CSearchParam param;
        param.m_lstTerms = {u"anna"_s};
        const int nShown = CWaitCursor::ShownCount();
        QVERIFY(SearchEntries(*m_pDatabase, param));
        QCOMPARE(CWaitCursor::ShownCount(), nShown);
        param.m_bTitlesOnly = false;
        QVERIFY(SearchEntries(*m_pDatabase, param));
        QCOMPARE(CWaitCursor::ShownCount(), nShown + 1);
        QCOMPARE(CWaitCursor::ActiveCount(), 0);
    }

    // The path joins folder titles with backslashes from below the root down to the entry's own
    // folder. The root's title is never part of it, so entries in the root, folders in the root
    // and the root itself get an empty path.
    void folderPath_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("two folders below the root") << u"anna"_s << u"Arbeit\\Projekte"_s;
        QTest::newRow("one folder below the root") << u"annahme"_s << u"Arbeit"_s;
        QTest::newRow("directly in the root") << u"hanna"_s << QString();
        QTest::newRow("folder in the root") << u"A"_s << QString();
        QTest::newRow("the root") << u"R"_s << QString();
    }

    void folderPath()
    {
        QFETCH(QString, id);
        QFETCH(QString, path);
        const CEntry* pEntry = m_pDatabase->FindEntry(id);
        QVERIFY(pEntry);
        QCOMPARE(Search::FolderPath(*pEntry), path);
    }

    void folderPathOfDamagedTrees()
    {
        CCardDbBuilder db;
        // X and Y are each other's parent, F names a parent that does not exist, and card c names
        // card k as its parent. Open must still succeed on this tree.
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"X"_s, u"Y"_s, u"X"_s)
            .Folder(u"Y"_s, u"X"_s, u"Y"_s)
            .Card(u"k"_s, u"X"_s, u"Karte"_s)
            .Folder(u"F"_s, u"fehlt"_s, u"Ohne Eltern"_s)
            .Card(u"w"_s, u"F"_s, u"Waise"_s)
            .Card(u"c"_s, u"k"_s, u"In einer Karte"_s);
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        // Folders that hold each other end the path where it would repeat.
        QCOMPARE(Search::FolderPath(*database.FindEntry(u"k"_s)), u"Y\\X"_s);
        // From X the walk reaches Y and then X again, where it stops.
        QCOMPARE(Search::FolderPath(*database.FindEntry(u"X"_s)), u"Y"_s);
        // A folder whose own folder is missing starts the path.
        QCOMPARE(Search::FolderPath(*database.FindEntry(u"w"_s)), u"Ohne Eltern"_s);
        // A parent that is no folder counts as none.
        QCOMPARE(Search::FolderPath(*database.FindEntry(u"c"_s)), QString());
    }

    // The text query fails in two ways: the PlainText column is dropped before writing, or the
    // connection is closed after a successful open.
    void failedTextQueryIsReported_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("no PlainText column") << false;
        QTest::newRow("connection closed") << true;
    }

    void failedTextQueryIsReported()
    {
        QFETCH(bool, closed);
        CCardDbBuilder db = SearchTree();
        if (!closed)
            db.DropColumn(u"Cards"_s, u"PlainText"_s);
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        if (closed)
            database.m_pConnection->Close();

        CSearchParam param;
        param.m_lstTerms = {u"anna"_s};
        param.m_bTitlesOnly = false;
        // A failed text query makes the search return false with no results, one stop message and
        // no wait cursor left active.
        QVERIFY(!SearchEntries(database, param));
        QVERIFY(param.m_arrResults.isEmpty());
        QCOMPARE(sinks.messages.size(), 1);
        // Only the end of the message is checked; the full text is printed if it differs.
        QVERIFY2(sinks.messages[0].strText.endsWith(u"Location: #0131"_s), qPrintable(sinks.messages[0].strText));
        QCOMPARE(sinks.messages[0].icon, CMessageBox::EIcon::Stop);
        QCOMPARE(CWaitCursor::ActiveCount(), 0);

        // The titles need no query.
        param.m_bTitlesOnly = true;
        // On the same broken database a titles-only search succeeds, and the message count stays
        // at one.
        QVERIFY(SearchEntries(database, param));
        QCOMPARE(Titles(param.m_arrResults), (QStringList {u"Anna"_s, u"Annahme"_s, u"Hanna"_s}));
        QCOMPARE(sinks.messages.size(), 1);
    }

    void sortByTitle_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("empty") << QStringList() << QStringList();
        QTest::newRow("one") << QStringList {u"a"_s} << QStringList {u"a"_s};
        QTest::newRow("case ignored") << QStringList {u"beta"_s, u"Gamma"_s, u"alpha"_s, u"Delta"_s}
                                      << QStringList {u"alpha"_s, u"beta"_s, u"Delta"_s, u"Gamma"_s};
        // Case is ignored for umlauts too, so äpfel and Äpfel2 stay next to each other, and so do
        // Öl and öl2.
        QTest::newRow("umlauts fold") << QStringList {u"Öl"_s, u"äpfel"_s, u"öl2"_s, u"Äpfel2"_s}
                                      << QStringList {u"äpfel"_s, u"Äpfel2"_s, u"Öl"_s, u"öl2"_s};
        QTest::newRow("descending input") << QStringList {u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s}
                                          << QStringList {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        QTest::newRow("duplicates") << QStringList {u"b"_s, u"a"_s, u"b"_s, u"a"_s, u"b"_s}
                                    << QStringList {u"a"_s, u"a"_s, u"b"_s, u"b"_s, u"b"_s};
    }

    void sortByTitle()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, sorted);
        // The entries are owned here; the array only holds the raw pointers taken with get().
        std::vector<std::unique_ptr<CEntry>> owned;
        CEntryArray entries;
        for (const QString& strTitle : titles) {
            owned.push_back(std::make_unique<CEntry>(nullptr, strTitle, QString(), CDbVariant(), strTitle,
                                                     COleDateTime(), nullptr));
            entries.append(owned.back().get());
        }
        entries.SortByTitle();
        QCOMPARE(Titles(entries), sorted);
    }

    void sortByTitleRangeAndLargeInputs()
    {
        std::vector<std::unique_ptr<CEntry>> owned;
        CEntryArray entries;
        QRandomGenerator random(42);
        for (int i = 0; i < 5000; ++i) {
            // Few distinct titles, so that many compare equal.
            static const QStringList prefixes = {u"T"_s, u"t"_s, u"Ä"_s, u"ä"_s, u"ß"_s, u"SS"_s, u"Ω"_s, u"ω"_s};
            const QString strTitle =
                prefixes[random.bounded(int(prefixes.size()))] + QString::number(random.bounded(300));
            owned.push_back(std::make_unique<CEntry>(nullptr, QString::number(i), QString(), CDbVariant(), strTitle,
                                                     COleDateTime(), nullptr));
            entries.append(owned.back().get());
        }
        // Copies the pointer order, so the entries outside the sorted range can be checked one by
        // one.
        const CEntryArray before = entries;
        // Both bounds are inclusive. Positions 100 through 3999 get sorted, and every other
        // position must keep its pointer.
        entries.SortByTitle(100, 3999);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Inside the range each pair is checked from 101 on, so the first pair compared is 100
            // and 101.
            if (i < 100 || i > 3999)
                QCOMPARE(entries[i], before[i]);
            else if (i > 100)
                QVERIFY(entries[i - 1]->m_strTitle.compare(entries[i]->m_strTitle, Qt::CaseInsensitive) <= 0);
        }
        // Sorting the whole array after the partial sort must still give ascending titles from
        // first to last.
        entries.SortByTitle();
        for (qsizetype i = 1; i < entries.size(); ++i)
            QVERIFY(entries[i - 1]->m_strTitle.compare(entries[i]->m_strTitle, Qt::CaseInsensitive) <= 0);
        // A permutation: nothing lost, nothing doubled.
        QSet<const CEntry*> seen(entries.cbegin(), entries.cend());
        // The 5000 entries are distinct objects, so 5000 distinct pointers show that none was lost
        // or doubled.
        QCOMPARE(seen.size(), qsizetype(owned.size()));

        // Already sorted input of a large size stays cheap and correct.
        entries.SortByTitle();
        for (qsizetype i = 1; i < entries.size(); ++i)
            QVERIFY(entries[i - 1]->m_strTitle.compare(entries[i]->m_strTitle, Qt::CaseInsensitive) <= 0);
    }
};

// Runs the cases without creating a GUI application object.
QTEST_GUILESS_MAIN(TestSearchEntries)
#include "tst_searchentries.moc"
