// Loading a card database into the entry model, opening with password and schema checks, reloading,
// closing, and fetching card texts; all on databases generated for each case.

#include "database/CAttachment.h"
#include "database/CCard.h"
#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CFolder.h"
#include "database/CReaderDoc.h"
#include "database/CWaitCursor.h"
#include "database/CompareEntries.h"
#include "database/TreeWalk.h"
#include "resources/CStringTable.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CRecordingSinks.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Counts how often the document notifies its views and keeps the last hint. The reload cases use
// this to check whether a reload was announced.
class CCountingView : public IDocumentView
{
public:
    void OnUpdate(IDocumentView*, qint64 lHint, QObject*) override
    {
        ++nUpdates;
        nLastHint = lHint;
    }
    int nUpdates = 0;
    // Starts at -1 so a real update with hint 0 can be told from no update at all.
    qint64 nLastHint = -1;
};

// A small tree used by several cases: root R with folder A (cards a1, a2) and card c.
CCardDbBuilder SmallTree()
{
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Root"_s)
        .Folder(u"A"_s, u"R"_s, u"Arbeit"_s, 1)
        .Card(u"a1"_s, u"A"_s, u"Eins"_s, 1)
        .Card(u"a2"_s, u"A"_s, u"Zwei"_s, 2)
        .Card(u"c"_s, u"R"_s, u"Karte"_s, 2)
        .Property(u"Version"_s, u"4.0.0.0"_s)
        .Property(u"BaseDir"_s, u""_s);
    return db;
}

} // namespace

// Every database is generated into m_dir, a temporary directory removed when the object is
// destroyed. Each Write call gets a new numbered file, so the cases never share a file.
class TestCardDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Only ever increased, by Write and unreadableFileReport, so file names stay unique across all
    // cases.
    int m_nFile = 0;

    // Returns an empty path when the builder fails to write. The following Open then fails and the
    // surrounding QVERIFY reports it.
    QString Write(const CCardDbBuilder& db)
    {
        const QString strPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        if (!db.Write(strPath))
            return {};
        return strPath;
    }

private slots:
    // Runs once before all other slots, so every later case can assume the temporary directory
    // exists.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void loadsTreeAndAttachments()
    {
        CCardDbBuilder db = SmallTree();
        // t1 is a file path and t2 a link to entry c written as "ZETTRA:c". t3 belongs to an entry
        // id that does not exist and holds a URL.
        db.Attachment({u"t1"_s, u"a1"_s, 1, u"Anlagen\\Angebot.pdf"_s, {}, u"x"_s})
            .Attachment({u"t2"_s, u"a1"_s, 2, u"ZETTRA:c"_s, {}, {}})
            .Attachment({u"t3"_s, u"nobody"_s, 1, u"https://example.org/"_s, {}, {}});
        // Each case creates sinks before the database and reads the shown messages, prompts and
        // answers back through it.
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        QVERIFY(sinks.messages.isEmpty());
        QCOMPARE(database.m_mapEntries.size(), 5);
        QVERIFY(database.m_pRootFolder);
        QCOMPARE(database.m_pRootFolder->m_strId, u"R"_s);
        // R holds the folder A and the card c. a1 and a2 hang under A and are not counted here.
        QCOMPARE(database.m_pRootFolder->m_mapChildren.size(), 2);
        auto* pFolder = dynamic_cast<CFolder*>(database.FindEntry(u"A"_s));
        QVERIFY(pFolder);
        QCOMPARE(pFolder->m_mapChildren.size(), 2);
        QCOMPARE(database.FindEntry(u"a1"_s)->GetParent(), pFolder);
        QVERIFY(database.m_pRootFolder->IsRoot());
        QVERIFY(!database.m_pRootFolder->GetParent());

        // The attachment map holds all three rows, including t3 whose entry is missing. Only t1
        // and t2 are linked to a1.
        QCOMPARE(database.m_mapAttachments.size(), 3);
        QCOMPARE(database.FindEntry(u"a1"_s)->m_mapAttachments.size(), 2);
        CAttachment* pLink = database.FindAttachment(u"t2"_s);
        QVERIFY(pLink->IsInternalLink());
        QString strTarget;
        // The target id is the part after the link prefix, here "c".
        QVERIFY(pLink->GetLinkTargetId(strTarget));
        QCOMPARE(strTarget, u"c"_s);
        QVERIFY(!pLink->IsURL());
        // An attachment of a missing entry is kept.
        QVERIFY(database.FindAttachment(u"t3"_s));
        QVERIFY(database.FindAttachment(u"t3"_s)->IsURL());
    }

    void entryKinds_data()
    {
        // type is the value written to the Type column. The other columns are what GetTypeName and
        // GetImage must return, unselected and selected.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<int>("image");
        QTest::addColumn<int>("selectedImage");
        // Type letters are matched without regard to case. Cards show images 10 and 11, empty
        // folders 2 either way, and anything else 0 and 1.
        QTest::newRow("C") << u"C"_s << u"Karte"_s << 10 << 11;
        QTest::newRow("c") << u"c"_s << u"Karte"_s << 10 << 11;
        QTest::newRow("F, no children") << u"F"_s << u"Ordner"_s << 2 << 2;
        QTest::newRow("f, no children") << u"f"_s << u"Ordner"_s << 2 << 2;
        QTest::newRow("X") << u"X"_s << u"(unbekannt)"_s << 0 << 1;
        // The null QString is written as an empty string, not NULL, because a NULL type makes Open
        // fail, as the requiredValues row "entry Type" shows.
        QTest::newRow("empty") << QString() << u"(unbekannt)"_s << 0 << 1;
        // Only a single letter counts, so "CC" is unknown even though it starts with C.
        QTest::newRow("CC") << u"CC"_s << u"(unbekannt)"_s << 0 << 1;
    }

    void entryKinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, typeName);
        QFETCH(int, image);
        QFETCH(int, selectedImage);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Root"_s).Entry({u"e"_s, u"R"_s, 1, u"Eintrag"_s, type.isNull() ? u""_s : type, {}, {}});
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        const CEntry* pEntry = database.FindEntry(u"e"_s);
        QVERIFY(pEntry);
        QString strName;
        // GetTypeName returns true for unknown types too, filling in "(unbekannt)".
        QVERIFY(pEntry->GetTypeName(strName));
        QCOMPARE(strName, typeName);
        QCOMPARE(pEntry->GetImage(false, false), image);
        QCOMPARE(pEntry->GetImage(true, false), selectedImage);
    }

    void folderImages_data()
    {
        // The closed folder's images depend on how many children it has: 0 gives 2/2, 1 gives 4/5,
        // 2 gives 6/7, and 3 or more give 8/9. The row with 7 shows there is no higher step.
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("image");
        QTest::addColumn<int>("selectedImage");
        QTest::newRow("0") << 0 << 2 << 2;
        QTest::newRow("1") << 1 << 4 << 5;
        QTest::newRow("2") << 2 << 6 << 7;
        QTest::newRow("3") << 3 << 8 << 9;
        QTest::newRow("7") << 7 << 8 << 9;
    }

    void folderImages()
    {
        QFETCH(int, children);
        QFETCH(int, image);
        QFETCH(int, selectedImage);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Root"_s);
        // Each child card gets a distinct id and position, so none replaces another and the child
        // count equals children.
        for (int i = 0; i < children; ++i)
            db.Card(u"k%1"_s.arg(i), u"R"_s, u"K"_s, i);
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        QCOMPARE(database.m_pRootFolder->GetImage(false, false), image);
        QCOMPARE(database.m_pRootFolder->GetImage(true, false), selectedImage);
        // Expanded folders show the open folder, whatever they hold.
        QCOMPARE(database.m_pRootFolder->GetImage(true, true), 2);
        QCOMPARE(database.m_pRootFolder->GetImage(false, true), 2);
    }

    void rootRules()
    {
        CRecordingSinks sinks;
        {
            // No row without a folder: no root, but everything can be found.
            CCardDbBuilder db;
            // A's parent X does not exist and no row has an empty parent, so no entry can be the
            // root.
            db.Folder(u"A"_s, u"X"_s, u"A"_s).Card(u"k"_s, u"A"_s, u"K"_s);
            CCardDatabase database;
            QVERIFY(database.Open(Write(db)));
            QVERIFY(!database.m_pRootFolder);
            QVERIFY(database.FindEntry(u"k"_s));
            // Reload needs a root, and changes nothing without one.
            QVERIFY(!database.Reload());
            QCOMPARE(database.m_mapEntries.size(), 2);
        }
        {
            // Two roots: the later row wins; a card there means no root at all.
            CCardDbBuilder db;
            db.Folder(u"R1"_s, {}, u"Eins"_s).Folder(u"R2"_s, {}, u"Zwei"_s);
            CCardDatabase database;
            QVERIFY(database.Open(Write(db)));
            QCOMPARE(database.m_pRootFolder->m_strId, u"R2"_s);
        }
        {
            CCardDbBuilder db;
            // The later row with an empty parent is a card, and only a folder may be root, so the
            // database ends up without one.
            db.Folder(u"R1"_s, {}, u"Eins"_s).Card(u"R2"_s, {}, u"Zwei"_s);
            CCardDatabase database;
            QVERIFY(database.Open(Write(db)));
            QVERIFY(!database.m_pRootFolder);
        }
        {
            // An empty folder id is neither the root nor anybody's child.
            CCardDbBuilder db;
            // The card's folder id is empty, which is not a null value.
            db.Folder(u"R"_s, {}, u"Root"_s).Card(u"e"_s, u""_s, u"Leer"_s);
            CCardDatabase database;
            QVERIFY(database.Open(Write(db)));
            QCOMPARE(database.m_pRootFolder->m_strId, u"R"_s);
            // IsRoot on the card is true because its folder id is empty. It is still neither the
            // database's root nor listed among R's children.
            QVERIFY(database.FindEntry(u"e"_s)->IsRoot());
            QVERIFY(database.m_pRootFolder->m_mapChildren.isEmpty());
        }
        // None of the damaged trees above leads to a message; they are all accepted quietly.
        QVERIFY(sinks.messages.isEmpty());
    }

    void duplicatesOrphansAndCycles()
    {
        CCardDbBuilder db;
        // Trace: k's second row replaces the first. o's parent is missing, and under-card's parent
        // is a card, which cannot hold children. X and Y each name the other as parent, S names
        // itself, and a second R row has the root's id.
        db.Folder(u"R"_s, {}, u"Erste Wurzel"_s)
            .Card(u"k"_s, u"R"_s, u"Alt"_s)
            .Card(u"k"_s, u"R"_s, u"Neu"_s) // the later row takes the id
            .Card(u"o"_s, u"missing"_s, u"Waise"_s)
            .Card(u"under-card"_s, u"k"_s, u"Unter Karte"_s)
            .Folder(u"X"_s, u"Y"_s, u"X"_s)
            .Folder(u"Y"_s, u"X"_s, u"Y"_s) // X and Y contain each other
            .Folder(u"S"_s, u"S"_s, u"Selbst"_s) // its own child
            .Folder(u"R"_s, u"elsewhere"_s, u"Zweite R"_s); // replaces the root's id, root stays valid
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        QCOMPARE(database.FindEntry(u"k"_s)->m_strTitle, u"Neu"_s);
        QVERIFY(database.m_pRootFolder);
        // The root pointer keeps the first R folder, so its title is still "Erste Wurzel" even
        // though a later row had the same id.
        QCOMPARE(database.m_pRootFolder->m_strTitle, u"Erste Wurzel"_s);
        QVERIFY(database.FindEntry(u"o"_s));
        QVERIFY(!database.FindEntry(u"o"_s)->GetParent());
        QVERIFY(!database.FindEntry(u"under-card"_s)->GetParent());

        // Walking down from every folder ends, and visits each entry once.
        for (CEntry* pEntry : database.m_mapEntries) {
            if (auto* pFolder = dynamic_cast<CFolder*>(pEntry)) {
                int nVisits = 0;
                TreeWalk::ForEachDescendant(*pFolder, 1, [&](CEntry&, int) { ++nVisits; });
                // The bound is the number of entries. A walk trapped in the X–Y or S cycle would
                // either not end or exceed it.
                QVERIFY(nVisits <= database.m_mapEntries.size());
            }
        }
        int nVisits = 0;
        TreeWalk::ForEachDescendant(*dynamic_cast<CFolder*>(database.FindEntry(u"X"_s)), 1,
                                    [&](CEntry&, int) { ++nVisits; });
        // From X the walk visits exactly one entry, so the cycle back to X is not followed round.
        QCOMPARE(nVisits, 1);
    }

    void requiredValues_data()
    {
        // which names the value set to NULL, with "a." marking an attachment column. opens says
        // whether Open must still succeed.
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("opens");
        QTest::newRow("entry UId") << u"UId"_s << false;
        QTest::newRow("entry Title") << u"Title"_s << false;
        QTest::newRow("entry Type") << u"Type"_s << false;
        QTest::newRow("entry FolderId") << u"FolderId"_s << true;
        QTest::newRow("entry ChangedBy") << u"ChangedBy"_s << true;
        QTest::newRow("entry ChangedAt") << u"ChangedAt"_s << true;
        QTest::newRow("entry Position") << u"Position"_s << true;
        QTest::newRow("attachment UId") << u"a.UId"_s << false;
        QTest::newRow("attachment EntryId") << u"a.EntryId"_s << false;
        QTest::newRow("attachment PathName") << u"a.PathName"_s << false;
        QTest::newRow("attachment ChangedBy") << u"a.ChangedBy"_s << true;
    }

    void requiredValues()
    {
        QFETCH(QString, which);
        QFETCH(bool, opens);
        // Complete rows, with every value present, so each case nulls exactly one column.
        CCardDbBuilder::CEntryRow entry {u"k"_s, u"R"_s, 1, u"Karte"_s, u"C"_s, 39000.0, u"x"_s};
        CCardDbBuilder::CAttachmentRow attachment {u"t"_s, u"k"_s, 1, u"a.txt"_s, 39000.0, u"x"_s};
        const QString strColumn = which.startsWith(u"a."_s) ? which.mid(2) : which;
        if (which.startsWith(u"a."_s)) {
            // The pointer array and the names list run in the same order. indexOf on the name
            // picks the field to null, so adding a column means adding it to both at the same
            // place.
            QVariant* fields[] = {&attachment.id,       &attachment.entryId,   &attachment.position,
                                  &attachment.pathName, &attachment.changedAt, &attachment.changedBy};
            const QStringList names {u"UId"_s,      u"EntryId"_s,   u"Position"_s,
                                     u"PathName"_s, u"ChangedAt"_s, u"ChangedBy"_s};
            *fields[names.indexOf(strColumn)] = QVariant();
        } else {
            QVariant* fields[] = {&entry.id,   &entry.folderId,  &entry.position, &entry.title,
                                  &entry.type, &entry.changedAt, &entry.changedBy};
            const QStringList names {u"UId"_s,  u"FolderId"_s,  u"Position"_s, u"Title"_s,
                                     u"Type"_s, u"ChangedAt"_s, u"ChangedBy"_s};
            *fields[names.indexOf(strColumn)] = QVariant();
        }
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Root"_s).Entry(entry).Attachment(attachment);
        CRecordingSinks sinks;
        CCardDatabase database;
        // Open must succeed exactly when the row says the column may be NULL.
        QCOMPARE(database.Open(Write(db)), opens);
        if (opens) {
            QVERIFY(sinks.messages.isEmpty());
        } else {
            QCOMPARE(sinks.messages.size(), 1);
            // A refused NULL gives one stop message whose last line is the location "#0140", after
            // a CRLF.
            QVERIFY(sinks.messages[0].strText.endsWith(u"\r\nLocation: #0140"_s));
            QCOMPARE(sinks.messages[0].icon, CMessageBox::EIcon::Stop);
        }
    }

    void missingColumnIsReported()
    {
        CCardDbBuilder db = SmallTree();
        // The Title column is removed from the Entries table entirely, rather than nulled in one
        // row.
        db.DropColumn(u"Entries"_s, u"Title"_s);
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(!database.Open(Write(db)));
        QCOMPARE(sinks.messages.size(), 1);
        const QStringList lines = sinks.messages[0].strText.split(u"\r\n"_s);
        // The report has five CRLF-separated lines: a heading, a description naming the column,
        // the error text with its code, the code alone, and the location.
        QCOMPARE(lines.size(), 5);
        QVERIFY(!lines[0].isEmpty());
        QVERIFY(lines[1].contains(u"Title"_s));
        QCOMPARE(lines[2], u"Unknown error 0x800A0CC1"_s);
        QCOMPARE(lines[3], u"0x800A0CC1"_s);
        QCOMPARE(lines[4], u"Location: #0140"_s);
    }

    void changeTimesAndPositions()
    {
        CCardDbBuilder db;
        // PositionAsText makes the builder store Position as text, so the values below are strings
        // and one is not a number.
        db.PositionAsText()
            .Folder(u"R"_s, {}, u"Root"_s)
            .Entry({u"a"_s, u"R"_s, u"12"_s, u"A"_s, u"C"_s,
                    QDateTime(QDate(2008, 2, 2), QTime(13, 35, 7), QTimeZone::utc()), u"x"_s})
            .Entry({u"b"_s, u"R"_s, u"zwölf"_s, u"B"_s, u"C"_s, {}, u"x"_s})
            .Entry({u"c"_s, u"R"_s, {}, u"C"_s, u"C"_s, {}, u"x"_s});
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        const CEntry* pA = database.FindEntry(u"a"_s);
        QVERIFY(pA->m_dtChangedAt.IsValid());
        // "12" is read as 12 by GetPosition, but Position() keeps the value as stored, as text.
        QCOMPARE(pA->Position().Type(), CDbVariant::EType::Text);
        QCOMPARE(pA->GetPosition(), 12);
        // "zwölf" is not a number and gives position 0. Its missing change time leaves
        // m_dtChangedAt invalid.
        QCOMPARE(database.FindEntry(u"b"_s)->GetPosition(), 0);
        QVERIFY(!database.FindEntry(u"b"_s)->m_dtChangedAt.IsValid());
        // A NULL position stays NULL in Position().
        QVERIFY(database.FindEntry(u"c"_s)->Position().IsNull());
    }

    // Whole numbers of 32 bits are kept in the entry itself: Position() must give back the stored value.
    void integerPositionsAsStored_data()
    {
        // Covers 0, a negative value, the two 32-bit extremes and NULL.
        QTest::addColumn<QVariant>("position");
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("negative") << QVariant(-7);
        QTest::newRow("largest") << QVariant(std::numeric_limits<qint32>::max());
        QTest::newRow("smallest") << QVariant(std::numeric_limits<qint32>::min());
        QTest::newRow("NULL") << QVariant();
    }

    void integerPositionsAsStored()
    {
        QFETCH(QVariant, position);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Root"_s).Entry({u"a"_s, u"R"_s, position, u"A"_s, u"C"_s, {}, u"x"_s});
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        const CEntry* pA = database.FindEntry(u"a"_s);
        // NULL must come back as a default CDbVariant, and any other value as a Long of the same
        // number.
        const CDbVariant expected =
            position.isNull() ? CDbVariant() : CDbVariant::FromInteger(CDbVariant::EType::Long, position.toInt());
        QVERIFY(pA->Position() == expected);
        // For the NULL row, toInt() of the empty QVariant is 0, so GetPosition gives 0 for a
        // missing position.
        QCOMPARE(pA->GetPosition(), position.toInt());
    }

    // The model's texts share blocks of memory; to everyone else they must behave as texts of their own:
    // copies outlive the database, changing a copy leaves the model alone, and the data ends in a zero.
    void modelTextsAreOrdinaryStrings()
    {
        auto pDatabase = std::make_unique<CCardDatabase>();
        QVERIFY(pDatabase->Open(Write(SmallTree().Attachment({u"att"_s, u"a1"_s, 1, u"datei.txt"_s, {}, u"x"_s}))));
        const CEntry* pA1 = pDatabase->FindEntry(u"a1"_s);
        const CEntry* pA2 = pDatabase->FindEntry(u"a2"_s);
        QVERIFY(pA1 && pA2);
        // char_traits::length counts up to the first zero, so matching the size shows each string
        // ends in a zero right at its end with none before it.
        for (const QString* pText : {&pA1->m_strId, &pA1->m_strTitle, &pA2->m_strId, &pA2->m_strFolderId}) {
            QCOMPARE(qsizetype(std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(pText->utf16()))),
                     pText->size());
        }
        // Appending to the copy and changing its first character must give it separate storage.
        // The model's strings and the map key of a1 stay as loaded.
        QString strId = pA1->m_strId;
        strId.append(u"-geändert"_s);
        QString strTitle = pA1->m_strTitle;
        strTitle[0] = u'X';
        QCOMPARE(pA1->m_strId, u"a1"_s);
        QCOMPARE(pA1->m_strTitle, u"Eins"_s);
        QCOMPARE(pA2->m_strId, u"a2"_s);
        QCOMPARE(pA2->m_strTitle, u"Zwei"_s);
        QCOMPARE(pDatabase->FindEntry(u"a1"_s), pA1);

        const QString strKeptId = pA2->m_strId;
        const QString strKeptPath = pDatabase->FindAttachment(u"att"_s)->m_strPathName;
        const QString strKeptName = pDatabase->FindAttachment(u"att"_s)->ChangedBy();
        // Destroying the database must leave every copy taken from it readable and unchanged.
        pDatabase.reset();
        QCOMPARE(strKeptId, u"a2"_s);
        QCOMPARE(strKeptPath, u"datei.txt"_s);
        QCOMPARE(strKeptName, u"x"_s);
        QCOMPARE(strId, u"a1-geändert"_s);
        QCOMPARE(strTitle, u"Xins"_s);
    }

    void openChecksTheFile()
    {
        CRecordingSinks sinks;
        CCardDatabase database;
        // The file is never created, so Open finds nothing at this path.
        const QString strPath = m_dir.filePath(u"fehlt.zdb"_s);
        QVERIFY(!database.Open(strPath));
        QCOMPARE(sinks.messages.size(), 1);
        // A missing file gives one exclamation message naming the full path, and the database
        // stays closed.
        QCOMPARE(sinks.messages[0].strText, u"Die Datei \"%1\" wurde nicht gefunden."_s.arg(strPath));
        QCOMPARE(sinks.messages[0].icon, CMessageBox::EIcon::Exclamation);
        QVERIFY(!database.IsOpen());
    }

    // Files that are no card database, or no longer a whole one, end in the engine's report, German
    // throughout, with the detail of what is wrong.
    void unreadableFileReport_data()
    {
        // content is written to disk byte for byte. description is the second line expected in the
        // resulting report.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("description");

        // Build fills the layout with the file's page count and the pages of its usage maps. Pages
        // are 4096 bytes, as the cuts below assume.
        CJetFileLayout layout;
        const QByteArray database = SmallTree().Build(&layout);
        // More than four pages, so the cuts below fall inside the file and not past its end.
        QVERIFY(layout.nPageCount > 4);
        QByteArray newer = database;
        // A copy with a single header byte changed, which the "newer format" row expects to be
        // reported as a newer format.
        newer[0x14] = char(0x03);
        // The fixed seed makes the noise the same on every run, so the row always gives the same
        // report.
        QRandomGenerator random(815);
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        for (char& ch : noise)
            ch = char(random.bounded(256));

        // 3000 bytes is less than one page, which the reader reports as too short.
        QTest::newRow("cut inside the first page")
            << database.left(3000) << u"Die Datei ist keine Jet-Datenbank: Sie ist zu kurz."_s;
        // The catalog's definition is there, the page with the tables' usage maps is not.
        const quint32 nMapPage = layout.usageMapPages.value(0);
        // value(0) gives 0 when there are no usage-map pages, and this check rejects that as well
        // as a page too early to cut before.
        QVERIFY(nMapPage > 2);
        QTest::newRow("cut before the usage maps")
            << database.left(qsizetype(nMapPage) * 4096)
            << u"Die Datenbankdatei ist beschädigt: Seite %1 liegt hinter dem Ende der Datei."_s.arg(nMapPage);
        QTest::newRow("random bytes") << noise << u"Die Datei ist keine Jet-Datenbank."_s;
        // 300 copies make 13200 bytes of text, longer than the 3000-byte cut that is reported as
        // too short. So the reader has to judge the content.
        QTest::newRow("text") << QByteArray("Liebe Anna,\r\nanbei die Notizen vom Montag.\r\n").repeated(300)
                              << u"Die Datei ist keine Jet-Datenbank."_s;
        QTest::newRow("newer format") << newer
                                      << u"Die Datei ist eine Datenbank eines neueren Formats (Version 3); gelesen "
                                         u"werden nur Jet-4.0-Datenbanken."_s;
    }

    void unreadableFileReport()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, description);
        // The name takes a number from the same counter as Write, so these files never overwrite a
        // generated database.
        const QString strPath = m_dir.filePath(u"kaputt%1.zdb"_s.arg(++m_nFile));
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        file.close();

        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(!database.Open(strPath));
        QCOMPARE(sinks.messages.size(), 1);
        // Every unreadable file ends in the same report layout: the reader's name, the
        // description, a generic error with its code, and location "#0001".
        QCOMPARE(sinks.messages[0].strText,
                 u"Zettra Jet Reader\r\n"_s + description
                     + u"\r\nUnbekannter Fehler\r\n0x80004005\r\nLocation: #0001"_s);
        QCOMPARE(sinks.messages[0].icon, CMessageBox::EIcon::Stop);
        QVERIFY(!database.IsOpen());
    }

    void passwordLoop()
    {
        CCardDbBuilder db = SmallTree();
        db.Password(u"Geheim"_s);
        const QString strPath = Write(db);
        {
            CRecordingSinks sinks;
            // Answers are handed out one per prompt. "geheim" differs from the password only in
            // case and is refused.
            sinks.answers = QStringList {u"falsch"_s, u"geheim"_s, u"Geheim"_s};
            CCardDatabase database;
            QVERIFY(database.Open(strPath));
            // Empty first, then each refused password filled in.
            QCOMPARE(sinks.promptShownWith, (QStringList {QString(), u"falsch"_s, u"geheim"_s}));
            QCOMPARE(sinks.promptTitles.first(), QFileInfo(strPath).fileName());
            QVERIFY(sinks.messages.isEmpty());
            QCOMPARE(database.m_mapEntries.size(), 5);
        }
        {
            // Cancel ends quietly.
            CRecordingSinks sinks;
            // With one wrong answer, the second prompt finds no answer left and is cancelled. Open
            // then fails without a message.
            sinks.answers = QStringList {u"falsch"_s};
            CCardDatabase database;
            QVERIFY(!database.Open(strPath));
            QCOMPARE(sinks.promptShownWith.size(), 2);
            QVERIFY(sinks.messages.isEmpty());
            QVERIFY(!database.IsOpen());
        }
    }

    void schemaVersion_data()
    {
        QTest::addColumn<QVariant>("version");
        // message is 0 when Open must succeed, otherwise the string-table id of the exclamation it
        // must show.
        QTest::addColumn<int>("message"); // 0: opens
        QTest::newRow("4.0.0.0") << QVariant(u"4.0.0.0"_s) << 0;
        QTest::newRow("4.99") << QVariant(u"4.99"_s) << 0;
        QTest::newRow("4") << QVariant(u"4"_s) << 0;
        // Trace: a major version of 4 opens, 5 gives message 151, and 6 or higher gives 150, also
        // with a leading blank or an oversized number. Empty, non-numeric, negative and NULL
        // values all open.
        QTest::newRow("5.0.0.0") << QVariant(u"5.0.0.0"_s) << 151;
        QTest::newRow("5") << QVariant(u"5"_s) << 151;
        QTest::newRow("12.1") << QVariant(u"12.1"_s) << 150;
        QTest::newRow(" 6.0 with blank") << QVariant(u" 6.0"_s) << 150;
        QTest::newRow("empty") << QVariant(u""_s) << 0;
        QTest::newRow("not numeric") << QVariant(u"neu"_s) << 0;
        QTest::newRow("negative") << QVariant(u"-7.0"_s) << 0;
        QTest::newRow("NULL") << QVariant() << 0;
        QTest::newRow("huge") << QVariant(u"99999999999.0"_s) << 150;
    }

    void schemaVersion()
    {
        QFETCH(QVariant, version);
        QFETCH(int, message);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Root"_s).Property(u"Version"_s, version);
        CRecordingSinks sinks;
        CCardDatabase database;
        QCOMPARE(database.Open(Write(db)), message == 0);
        if (message == 0) {
            QVERIFY(sinks.messages.isEmpty());
        } else {
            QCOMPARE(sinks.messages.size(), 1);
            // The message must be exactly the string-table text, with nothing added.
            QCOMPARE(sinks.messages[0].strText, CStringTable::LoadString(message));
            QCOMPARE(sinks.messages[0].icon, CMessageBox::EIcon::Exclamation);
        }
    }

    void withoutPropertiesTable()
    {
        CCardDbBuilder db = SmallTree();
        db.WithoutProperties();
        CRecordingSinks sinks;
        CCardDatabase database;
        // Without the properties table Open still succeeds but shows one message with location
        // "#0005". GetBaseDir then has no value to give.
        QVERIFY(database.Open(Write(db)));
        QCOMPARE(sinks.messages.size(), 1);
        QVERIFY(sinks.messages[0].strText.endsWith(u"Location: #0005"_s));
        QString strBaseDir;
        QVERIFY(!database.GetBaseDir(strBaseDir, false));
    }

    void properties()
    {
        CCardDbBuilder db = SmallTree();
        // The names include an apostrophe, and "Leer" is stored as NULL.
        db.Property(u"UId"_s, u"{DB}"_s).Property(u"It's"_s, u"quoted"_s).Property(u"Leer"_s, QVariant());
        const QString strPath = Write(db);
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(strPath));
        QString str;
        QVERIFY(database.GetProperty(u"UId"_s, str));
        QCOMPARE(str, u"{DB}"_s);
        QVERIFY(database.GetProperty(u"It's"_s, str));
        QCOMPARE(str, u"quoted"_s);
        str = u"unchanged"_s;
        // A name full of quotes and brackets finds nothing. It is matched as a whole name, and the
        // output is left as it was.
        QVERIFY(!database.GetProperty(u"x' OR [Field]<>'"_s, str));
        QCOMPARE(str, u"unchanged"_s);
        QVERIFY(!database.GetProperty(u"uid"_s, str)); // names compare exactly
        // A NULL property value counts as found and gives an empty string.
        QVERIFY(database.GetProperty(u"Leer"_s, str));
        QVERIFY(str.isEmpty());
        QVERIFY(database.GetBaseDir(str, true));
        QVERIFY(str.isEmpty());
        // With true, the stored BaseDir is given, here empty. With false, this database gets the
        // directory its file lies in.
        QVERIFY(database.GetBaseDir(str, false));
        QCOMPARE(str, QFileInfo(strPath).path());
        QVERIFY(sinks.messages.isEmpty());
    }

    void richText()
    {
        // The trailing zero byte must come back as part of the text, not end it.
        QByteArray withZero("{\\rtf1 a}");
        withZero.append('\0');
        // Exactly 1048576 bytes. The card d below is one byte shorter, to probe the wait-cursor
        // limit.
        const QByteArray big(1048576, 'x');
        CCardDbBuilder db = SmallTree();
        db.CardText(u"a1"_s, withZero, u"a"_s)
            .CardText(u"a2"_s, QByteArray(), u""_s)
            .CardText(u"c"_s, big, u""_s)
            .Card(u"d"_s, u"R"_s, u"Knapp"_s)
            .CardText(u"d"_s, big.left(big.size() - 1), u""_s)
            .Card(u"it's"_s, u"R"_s, u"Apostroph"_s)
            .CardText(u"it's"_s, QByteArray("quote"), u""_s);
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        auto card = [&](const QString& strId) {
            return dynamic_cast<CCard*>(database.FindEntry(strId));
        };

        // Preset so that the empty text of a2 can be seen to replace the old content.
        QByteArray out = "old";
        QVERIFY(card(u"a1"_s)->GetRichText(out));
        QCOMPARE(out, withZero);
        QVERIFY(card(u"a2"_s)->GetRichText(out));
        QVERIFY(out.isEmpty());
        QVERIFY(card(u"it's"_s)->GetRichText(out));
        QCOMPARE(out, QByteArray("quote"));

        int nShown = CWaitCursor::ShownCount();
        QVERIFY(card(u"c"_s)->GetRichText(out));
        QCOMPARE(out.size(), big.size());
        QCOMPARE(out, big);
        // Reading the 1048576-byte text shows the wait cursor, but the one byte shorter text of d
        // does not. So the cursor appears only from exactly that size on.
        QVERIFY(CWaitCursor::ShownCount() > nShown);
        nShown = CWaitCursor::ShownCount();
        QVERIFY(card(u"d"_s)->GetRichText(out));
        QCOMPARE(out.size(), big.size() - 1);
        QCOMPARE(CWaitCursor::ShownCount(), nShown);

        // A card without a row: false, and the output stays.
        database.m_mapEntries.value(u"a1"_s);
        auto* pNoRow = dynamic_cast<CCard*>(database.FindEntry(u"a1"_s));
        QVERIFY(pNoRow);
        // A second database from the plain tree, where no card has a text row.
        CCardDbBuilder empty = SmallTree();
        CCardDatabase other;
        QVERIFY(other.Open(Write(empty)));
        out = "keep";
        // Without a text row GetRichText returns false and leaves the output as it was.
        QVERIFY(!dynamic_cast<CCard*>(other.FindEntry(u"a1"_s))->GetRichText(out));
        QCOMPARE(out, QByteArray("keep"));
        QVERIFY(sinks.messages.isEmpty());
    }

    void reloadAndRefresh()
    {
        const QString strPath = m_dir.filePath(u"changing.zdb"_s);
        QVERIFY(SmallTree().Write(strPath));
        CRecordingSinks sinks;
        CReaderDoc doc;
        CCountingView view;
        doc.AddView(&view);
        // The document opens the file and holds its own CCardDatabase, reached through
        // GetCardDatabase.
        QVERIFY(doc.OnOpenDocument(strPath));
        QVERIFY(!doc.IsModified());
        QCOMPARE(doc.GetCardDatabase()->m_mapEntries.size(), 5);

        // Another program changes the file while it is open.
        CCardDbBuilder changed = SmallTree();
        changed.Card(u"neu"_s, u"A"_s, u"Neu"_s, 3);
        QVERIFY(changed.Write(strPath));
        // An explicit Refresh reloads the changed file and notifies the view exactly once, with
        // hint 0. The new card appears under A.
        QVERIFY(doc.Refresh());
        QCOMPARE(view.nUpdates, 1);
        QCOMPARE(view.nLastHint, 0);
        QCOMPARE(doc.GetCardDatabase()->m_mapEntries.size(), 6);
        QCOMPARE(dynamic_cast<CFolder*>(doc.GetCardDatabase()->FindEntry(u"A"_s))->m_mapChildren.size(), 3);

        // A reload that fails tells nobody and keeps what it had read.
        CCardDbBuilder broken = SmallTree();
        // A card with a null title and an entry with a NULL title and no changer make the reload
        // fail with the "#0140" error.
        broken.Card(u"kaputt"_s, u"A"_s, QString());
        broken.Entry({u"x"_s, u"A"_s, 1, QVariant(), u"C"_s, {}, {}});
        QVERIFY(broken.Write(strPath));
        // The failed reload sends no view update and shows exactly one message. The entries from
        // the last good load stay, as failedReloadKeepsTheModel checks in detail.
        QVERIFY(!doc.Refresh());
        QCOMPARE(view.nUpdates, 1);
        QCOMPARE(sinks.messages.size(), 1);
        QVERIFY(sinks.messages[0].strText.endsWith(u"#0140"_s));

        doc.OnCloseDocument();
        // Closing drops the database, and a later Refresh has nothing to reload, so it returns
        // true without notifying.
        QVERIFY(!doc.GetCardDatabase());
        QVERIFY(doc.Refresh()); // nothing open: nothing to do
        QCOMPARE(view.nUpdates, 1);
    }

    void automaticRefreshLeavesAnUnchangedFileAlone()
    {
        const QString strPath = m_dir.filePath(u"idle.zdb"_s);
        QVERIFY(SmallTree().Write(strPath));
        CRecordingSinks sinks;
        CReaderDoc doc;
        CCountingView view;
        doc.AddView(&view);
        QVERIFY(doc.OnOpenDocument(strPath));
        // A reload replaces every entry object, so an unchanged pointer means nothing was read again.
        const CEntry* pBefore = doc.GetCardDatabase()->FindEntry(u"A"_s);
        QVERIFY(pBefore);

        // Refresh(true) reloads only when the file's stamp has changed since the last load. Here
        // it has not, so both calls leave the entry objects and the view alone.
        QVERIFY(doc.Refresh(true));
        QVERIFY(doc.Refresh(true));
        QCOMPARE(view.nUpdates, 0);
        QCOMPARE(doc.GetCardDatabase()->FindEntry(u"A"_s), pBefore);

        // Asking for it reloads all the same.
        QVERIFY(doc.Refresh());
        QCOMPARE(view.nUpdates, 1);
        const CEntry* pAfterAsked = doc.GetCardDatabase()->FindEntry(u"A"_s);
        QVERIFY(pAfterAsked != pBefore);
        QVERIFY(doc.Refresh(true));
        QCOMPARE(view.nUpdates, 1);
        QCOMPARE(doc.GetCardDatabase()->FindEntry(u"A"_s), pAfterAsked);

        // Any change of the file's stamp counts, even with the same bytes: here only its times.
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QDateTime dtEarlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // Moving the modification time an hour back changes the stamp without changing a byte. The
        // automatic refresh must then reload.
        QVERIFY(file.setFileTime(dtEarlier, QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(doc.Refresh(true));
        QCOMPARE(view.nUpdates, 2);
        QVERIFY(doc.GetCardDatabase()->FindEntry(u"A"_s) != pAfterAsked);

        // A file put in its place (another inode) with new content.
        CCardDbBuilder changed = SmallTree();
        changed.Card(u"neu"_s, u"A"_s, u"Neu"_s, 3);
        const QString strNew = m_dir.filePath(u"idle-new.zdb"_s);
        QVERIFY(changed.Write(strNew));
        // Removing and renaming gives the path a different file. The automatic refresh picks it up
        // once and then stays quiet.
        QVERIFY(QFile::remove(strPath));
        QVERIFY(QFile::rename(strNew, strPath));
        QVERIFY(doc.Refresh(true));
        QCOMPARE(view.nUpdates, 3);
        QCOMPARE(doc.GetCardDatabase()->m_mapEntries.size(), 6);
        QVERIFY(doc.Refresh(true));
        QCOMPARE(view.nUpdates, 3);
        QVERIFY(sinks.messages.isEmpty());
    }

    void failedReloadKeepsTheModel_data()
    {
        // Each row names one way the file is spoilt after a good open: bad rows, a cut file, or
        // text in place of a database.
        QTest::addColumn<QByteArray>("damage"); // how the file is spoilt while it is open
        QTest::newRow("entry without title") << QByteArray("row");
        QTest::newRow("truncated") << QByteArray("truncate");
        QTest::newRow("text file") << QByteArray("text");
    }

    void failedReloadKeepsTheModel()
    {
        QFETCH(QByteArray, damage);
        const QString strPath = m_dir.filePath(u"spoilt-%1.zdb"_s.arg(QString::fromLatin1(damage)));
        QVERIFY(SmallTree().Write(strPath));
        CRecordingSinks sinks;
        CReaderDoc doc;
        CCountingView view;
        doc.AddView(&view);
        QVERIFY(doc.OnOpenDocument(strPath));
        // The pointer is kept across refreshes. The later checks show that a successful reload
        // refills this same database object.
        const CCardDatabase* pDatabase = doc.GetCardDatabase();
        const QString strRootTitle = pDatabase->m_pRootFolder->m_strTitle;

        // "row" writes a database with entries lacking titles. "truncate" cuts the file to its
        // first three pages. Anything else overwrites the file with a line of text.
        auto spoil = [&] {
            if (damage == "row") {
                CCardDbBuilder broken = SmallTree();
                broken.Card(u"kaputt"_s, u"A"_s, QString());
                broken.Entry({u"x"_s, u"A"_s, 1, QVariant(), u"C"_s, {}, {}});
                return broken.Write(strPath);
            }
            QFile file(strPath);
            if (damage == "truncate")
                return file.resize(3 * 4096);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("keine Datenbank\n") > 0;
        };
        QVERIFY(spoil());
        // The automatic refresh sees the changed stamp, tries, fails and reports once.
        QVERIFY(!doc.Refresh(true));
        QCOMPARE(sinks.messages.size(), 1);
        // The model of the last good load, whole: the views go on showing it.
        QCOMPARE(view.nUpdates, 0);
        // The model from the last good load is kept whole: five entries, the same root title, and
        // two children under A.
        QCOMPARE(pDatabase->m_mapEntries.size(), 5);
        QVERIFY(pDatabase->m_pRootFolder);
        QCOMPARE(pDatabase->m_pRootFolder->m_strTitle, strRootTitle);
        QCOMPARE(dynamic_cast<CFolder*>(pDatabase->FindEntry(u"A"_s))->m_mapChildren.size(), 2);

        // While the file stays as it is, the automatic refresh says nothing more; asking does.
        QVERIFY(!doc.Refresh(true));
        QVERIFY(!doc.Refresh(true));
        QCOMPARE(sinks.messages.size(), 1);
        QVERIFY(!doc.Refresh());
        QCOMPARE(sinks.messages.size(), 2);

        // The next change of the file is tried again.
        CCardDbBuilder mended = SmallTree();
        mended.Card(u"neu"_s, u"A"_s, u"Neu"_s, 3);
        QVERIFY(mended.Write(strPath));
        // The mended file has a new stamp, so the automatic refresh tries it, succeeds and
        // notifies once.
        QVERIFY(doc.Refresh(true));
        QCOMPARE(view.nUpdates, 1);
        QCOMPARE(pDatabase->m_mapEntries.size(), 6);
        QVERIFY(spoil());
        // Spoiling the file again gives a third message. The model keeps the six entries of the
        // mended load.
        QVERIFY(!doc.Refresh(true));
        QCOMPARE(sinks.messages.size(), 3);
        QCOMPARE(pDatabase->m_mapEntries.size(), 6);
    }

    void closeEmptiesEverything()
    {
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(SmallTree())));
        QVERIFY(database.IsOpen());
        // Close clears every map, the root and the path. A second Close on the closed database
        // still returns true and reports nothing.
        QVERIFY(database.Close());
        QVERIFY(!database.IsOpen());
        QVERIFY(database.m_mapEntries.isEmpty());
        QVERIFY(database.m_mapAttachments.isEmpty());
        QVERIFY(!database.m_pRootFolder);
        QVERIFY(database.m_strPathName.isEmpty());
        QVERIFY(database.Close());
        QVERIFY(sinks.messages.isEmpty());
    }

    void compareEntries_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("order");
        // Entries (id: position, title, type, change time, changer):
        //   f: 3, "beta", F, invalid, "Zoe"   k1: 1, "Alpha", C, 2008, "anna"
        //   k2: 2, "alpha", C, 2007, "Bert"   u: 2, "Gamma", X, invalid, "carl"
        QTest::newRow("1 position") << 1 << QStringList {u"k1"_s, u"k2"_s, u"u"_s, u"f"_s};
        // Titles compare without regard to case, so "Alpha" and "alpha" tie and position puts k1
        // first.
        QTest::newRow("2 title, ties by position") << 2 << QStringList {u"k1"_s, u"k2"_s, u"f"_s, u"u"_s};
        // The descending title key reverses only the title order. The k1/k2 tie is still broken by
        // ascending position.
        QTest::newRow("3 title desc, ties ascending") << 3 << QStringList {u"u"_s, u"f"_s, u"k1"_s, u"k2"_s};
        // The type names "(unbekannt)", "Karte" and "Ordner" sort in that order, the parenthesis
        // coming before letters.
        QTest::newRow("4 type name") << 4 << QStringList {u"u"_s, u"k1"_s, u"k2"_s, u"f"_s};
        QTest::newRow("5 type name desc") << 5 << QStringList {u"f"_s, u"k1"_s, u"k2"_s, u"u"_s};
        // Invalid change times sort before valid ones, so f and u lead, followed by the earlier
        // time of k2 and then k1.
        QTest::newRow("6 change time") << 6 << QStringList {u"f"_s, u"u"_s, u"k2"_s, u"k1"_s};
        QTest::newRow("7 change time desc") << 7 << QStringList {u"k1"_s, u"k2"_s, u"f"_s, u"u"_s};
        // Changer names compare without regard to case: anna, Bert, carl, Zoe.
        QTest::newRow("8 changer") << 8 << QStringList {u"k1"_s, u"k2"_s, u"u"_s, u"f"_s};
        QTest::newRow("9 changer desc") << 9 << QStringList {u"f"_s, u"u"_s, u"k2"_s, u"k1"_s};
    }

    void compareEntries()
    {
        QFETCH(int, key);
        QFETCH(QStringList, order);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Root"_s)
            .Entry({u"f"_s, u"R"_s, 3, u"beta"_s, u"F"_s, {}, u"Zoe"_s})
            .Entry({u"k1"_s, u"R"_s, 1, u"Alpha"_s, u"C"_s, 39500.0, u"anna"_s})
            .Entry({u"k2"_s, u"R"_s, 2, u"alpha"_s, u"C"_s, 39400.0, u"Bert"_s})
            .Entry({u"u"_s, u"R"_s, 2, u"Gamma"_s, u"X"_s, {}, u"carl"_s});
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        QStringList ids = order;
        std::sort(ids.begin(), ids.end());
        // For keys with ties (f/u in 6 and 7, u/k2 in 1) check pairwise order only where it is defined.
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            // Each neighbouring pair must compare not greater forwards and not less backwards.
            // Ties pass both checks, so rows where ties exist need no fixed order between the tied
            // entries.
            const int n = CompareEntries(order[i], order[i + 1], CSortContext {key, &database});
            QVERIFY2(n <= 0, qPrintable(u"%1 before %2"_s.arg(order[i], order[i + 1])));
            QCOMPARE(CompareEntries(order[i + 1], order[i], CSortContext {key, &database}) >= 0, true);
        }
        // A key outside the known range makes every pair compare equal.
        QCOMPARE(CompareEntries(u"k1"_s, u"k2"_s, CSortContext {42, &database}), 0);
        // Two invalid times are equal.
        if (key == 6 || key == 7)
            QCOMPARE(CompareEntries(u"f"_s, u"u"_s, CSortContext {key, &database}), 0);
    }

    void extremePositionsDoNotOverflow()
    {
        CCardDbBuilder db;
        // The two positions are the 32-bit extremes, whose difference does not fit in 32 bits. The
        // sign of the result must still follow their order.
        db.Folder(u"R"_s, {}, u"Root"_s)
            .Entry({u"lo"_s, u"R"_s, std::numeric_limits<qint32>::min(), u"lo"_s, u"C"_s, {}, {}})
            .Entry({u"hi"_s, u"R"_s, std::numeric_limits<qint32>::max(), u"hi"_s, u"C"_s, {}, {}});
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(Write(db)));
        QVERIFY(CompareEntries(u"lo"_s, u"hi"_s, CSortContext {1, &database}) < 0);
        QVERIFY(CompareEntries(u"hi"_s, u"lo"_s, CSortContext {1, &database}) > 0);
    }
};

// QTEST_GUILESS_MAIN runs the cases without a GUI application object.
QTEST_GUILESS_MAIN(TestCardDatabase)
#include "tst_carddatabase.moc"
