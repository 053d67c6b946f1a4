// The attachments list: the texts and icons of each kind, paths resolved against the base folder and
// through the folder mapping, sorting by the header cycle with its ties, the presentations and their
// setting, the merge after a reload, and opening (only the focused item; programs only when the reader
// says yes; addresses by their scheme).

#include "app/core/CSettings.h"
#include "database/CReaderDoc.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/base/CCmdTarget.h"
#include "resources/CommandIds.h"
#include "tests/frames/CWindowTestBase.h"
#include "views/CAttachmentsModel.h"
#include "views/CAttachmentsView.h"
#include "views/core/CAttachmentInfo.h"
#include "views/core/CShellOpen.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

// A folder "Projekte" with the card "Plan" and the card "Quellen", whose attachments are one of each
// kind: a link to "Plan", a link to nothing, a web address, a file beside the database (relative), a
// file through the folder mapping, a missing Windows file, and a script. Positions out of id order.
CCardDbBuilder Attachments(const QString& strBaseDir = QString())
{
    // Builds the shared database. The attachment positions are a4 1, a2 2, a5 3, a1 4, a6 5, a7 6
    // and a3 7, so the list in position order runs a4, a2, a5, a1, a6, a7, a3. "leer" has no
    // attachments. strBaseDir becomes the BaseDir property, empty by default, so relative paths
    // resolve against the database's folder.
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s)
        .Folder(u"P"_s, u"R"_s, u"Projekte"_s, 1)
        .Card(u"plan"_s, u"P"_s, u"Plan"_s, 1)
        .Card(u"q"_s, u"R"_s, u"Quellen"_s, 2)
        .Card(u"leer"_s, u"R"_s, u"Ohne Anlagen"_s, 3);
    db.Attachment({u"a1"_s, u"q"_s, 4, u"ZETTRA:plan"_s, {}, {}});
    db.Attachment({u"a2"_s, u"q"_s, 2, u"zettra:weg"_s, {}, {}});
    db.Attachment({u"a3"_s, u"q"_s, 7, u"https://example.org/x"_s, {}, {}});
    db.Attachment({u"a4"_s, u"q"_s, 1, u"Anlagen\\notiz.txt"_s, {}, {}});
    db.Attachment({u"a5"_s, u"q"_s, 3, u"D:\\Zettra\\Bilder\\bild.png"_s, {}, {}});
    db.Attachment({u"a6"_s, u"q"_s, 5, u"E:\\Fehlt\\weg.pdf"_s, {}, {}});
    db.Attachment({u"a7"_s, u"q"_s, 6, u"Anlagen\\start.sh"_s, {}, {}});
    db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, strBaseDir);
    return db;
}

bool WriteFile(const QString& strPath, const QByteArray& data)
{
    // Creates the parent folders first. That result is not checked, because a folder that cannot
    // be made makes the open fail and the function return false.
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// Opening an attachment goes through the CShellOpen hook set in init, so targets land in m_opened
// and never reach the desktop. m_files is the folder mapped to D:\Zettra, and m_strPath is the
// database made last.
class TestAttachmentsView : public CWindowTestBase
{
    Q_OBJECT

    QTemporaryDir m_files;
    // Numbers the databases Open makes, so a test that opens a second window gets a fresh file.
    int m_nDatabases = 0;
    QString m_strPath;
    QStringList m_opened;

    CChildFrame* Open(const CCardDbBuilder& db = Attachments())
    {
        // The second call made by this test object writes "anlagen2.zdb". processEvents lets
        // pending events run before the test inspects the window.
        m_strPath = m_fixture.Database(u"anlagen%1.zdb"_s.arg(++m_nDatabases), db);
        CChildFrame* pFrame = OpenWindow(m_strPath);
        QCoreApplication::processEvents();
        return pFrame;
    }

    // Reads the display texts of one column from top to bottom; Rows below reads the attachment
    // ids in the same row order.
    static QStringList Column(const CAttachmentsView* pView, int nColumn)
    {
        QStringList texts;
        for (int i = 0; i < pView->GetModel()->rowCount(); ++i)
            texts.append(pView->GetModel()->index(i, nColumn).data().toString());
        return texts;
    }

    static QStringList Rows(const CAttachmentsView* pView)
    {
        QStringList ids;
        for (int i = 0; i < pView->GetModel()->rowCount(); ++i)
            ids.append(pView->GetModel()->IdAt(i));
        return ids;
    }

    // The files the attachments name, beside the database and in the mapped folder.
    void MakeFiles()
    {
        // Paths are taken from m_strPath, so it must name the database before the call. start.sh
        // gets owner read, write and execute only. bild.png goes below m_files, which init maps as
        // D:\Zettra, so a5's "D:\\Zettra\\Bilder\\bild.png" finds it.
        const QString strDir = QFileInfo(m_strPath).path();
        QVERIFY(WriteFile(strDir + u"/Anlagen/notiz.txt"_s, "Hallo\n"));
        QVERIFY(WriteFile(strDir + u"/Anlagen/start.sh"_s, "#!/bin/sh\necho hallo\n"));
        QVERIFY(QFile::setPermissions(strDir + u"/Anlagen/start.sh"_s,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(WriteFile(m_files.filePath(u"Bilder/bild.png"_s), QByteArray("\x89PNG\r\n\x1a\n", 8)));
    }

private slots:
    void init()
    {
        QVERIFY(InitWindow());
        // The mapping is saved in lower case; matching ignores case, so a5's "D:\\Zettra" still
        // maps.
        CPathMap({{u"d:\\zettra"_s, m_files.path()}}).Save();
        m_opened.clear();
        // With the shell open replaced by a recorder, no file or address is really opened, and
        // each test compares what would have been.
        CShellOpen::SetHook([this](const QString& strTarget) { m_opened.append(strTarget); });
    }
    void cleanup()
    {
        // The hook captures this, so it is cleared before the window and the test data go.
        CShellOpen::SetHook({});
        QVERIFY(CleanupWindow());
    }

    // Rows 1 (a2, a link to nothing) and 4 (a6, an unmapped E: file) are the missing ones
    // throughout. The found script and the web address must still have a real type text.
    void textsPerKind()
    {
        // The files must exist before the window lists them.
        m_strPath = m_fixture.Database(u"anlagen-vorab.zdb"_s, Attachments());
        MakeFiles();
        CChildFrame* pFrame = OpenWindow(m_strPath);
        QVERIFY(pFrame);
        QVERIFY(pFrame->GoToEntry(u"q"_s));
        CAttachmentsView* pView = pFrame->GetAttachmentsView();
        // The tester checks the model's consistency for as long as it lives, including when every
        // row is removed on the change of entry below.
        QAbstractItemModelTester tester(pView->GetModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(pView->GetEntryId(), u"q"_s);
        // Position order.
        QCOMPARE(Rows(pView), (QStringList {u"a4"_s, u"a2"_s, u"a5"_s, u"a1"_s, u"a6"_s, u"a7"_s, u"a3"_s}));
        const QString strMissing = u"(nicht gefunden)"_s;
        QCOMPARE(Column(pView, 0),
                 (QStringList {u"notiz.txt"_s, strMissing, u"bild.png"_s, u"Plan"_s, u"weg.pdf"_s, u"start.sh"_s,
                               u"https://example.org/x"_s}));
        QCOMPARE(Column(pView, 2),
                 (QStringList {u"Anlagen"_s, strMissing, u"D:\\Zettra\\Bilder"_s, u"Projekte"_s, u"E:\\Fehlt"_s,
                               u"Anlagen"_s, QString()}));
        const QStringList types = Column(pView, 1);
        // a6 keeps its name and location from the stored path while its type is NotFound; a2 shows
        // NotFound in all three columns.
        QCOMPARE(types[1], strMissing);
        QCOMPARE(types[3], u"Karte"_s);
        QCOMPARE(types[4], strMissing);
        for (const int i : {0, 2, 5, 6})
            QVERIFY2(!types[i].isEmpty() && types[i] != strMissing, qPrintable(types[i]));
        // Icons for all that were found, none for what was not.
        const CAttachmentsModel* pModel = pView->GetModel();
        for (int i = 0; i < pModel->rowCount(); ++i) {
            const bool bIcon = !pModel->index(i, 0).data(Qt::DecorationRole).value<QIcon>().isNull();
            QCOMPARE(bIcon, i != 1 && i != 4);
        }
        // Relative to the database's folder ("BaseDir" empty), and through the folder mapping.
        QCOMPARE(pModel->TextsAt(0)->strTarget, QFileInfo(m_strPath).path() + u"/Anlagen/notiz.txt"_s);
        // a5 resolves through the mapping saved in init into m_files.
        QCOMPARE(pModel->TextsAt(2)->strTarget, m_files.filePath(u"Bilder/bild.png"_s));

        // Another entry without attachments empties the list.
        QVERIFY(pFrame->GoToEntry(u"leer"_s));
        QCOMPARE(pModel->rowCount(), 0);
    }

    // keys are the sort keys after the first, second and third click on one column. The third
    // click always returns to key 1, position order, with no sort indicator.
    void sortCycle_data()
    {
        // Names are not ordered by character code: "Plan" sorts after "b.pdf". "(nicht gefunden)"
        // sorts before the letters. In the descending Name order the tied a2 and a8 are reversed
        // as well, while the Typ order keeps a2 before a8 both ways.
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("ascending");
        QTest::addColumn<QStringList>("descending");
        // Names: two links of the same name "(nicht gefunden)" tie (a2, a8) and keep position order.
        QTest::newRow("Name") << 0 << QList<int> {2, 3, 1} << QStringList {u"a2"_s, u"a8"_s, u"a3"_s, u"a4"_s, u"a1"_s}
                              << QStringList {u"a1"_s, u"a4"_s, u"a3"_s, u"a8"_s, u"a2"_s};
        // Types: the two missing links and the missing file share "(nicht gefunden)", then by name; the web
        // address's type name ("Internet...") before "Karte".
        QTest::newRow("Typ") << 1 << QList<int> {4, 5, 1} << QStringList {u"a2"_s, u"a8"_s, u"a4"_s, u"a3"_s, u"a1"_s}
                             << QStringList {u"a1"_s, u"a3"_s, u"a4"_s, u"a2"_s, u"a8"_s};
        // The web address has no location and sorts first. a4's location is its Linux folder
        // "/nirgends/Ordner", and a1's is the folder title "Projekte".
        QTest::newRow("Im Ordner") << 2 << QList<int> {10, 11, 1}
                                   << QStringList {u"a3"_s, u"a2"_s, u"a8"_s, u"a4"_s, u"a1"_s}
                                   << QStringList {u"a1"_s, u"a4"_s, u"a2"_s, u"a8"_s, u"a3"_s};
    }

    void sortCycle()
    {
        QFETCH(int, column);
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, ascending);
        QFETCH(QStringList, descending);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"P"_s, u"R"_s, u"Projekte"_s, 1)
            .Card(u"plan"_s, u"P"_s, u"Plan"_s, 1);
        db.Card(u"q"_s, u"R"_s, u"Quellen"_s, 2);
        db.Attachment({u"a1"_s, u"q"_s, 1, u"zettra:plan"_s, {}, {}});
        db.Attachment({u"a2"_s, u"q"_s, 2, u"zettra:x"_s, {}, {}});
        db.Attachment({u"a3"_s, u"q"_s, 3, u"aa:web"_s, {}, {}});
        db.Attachment({u"a4"_s, u"q"_s, 4, u"/nirgends/Ordner/b.pdf"_s, {}, {}});
        db.Attachment({u"a8"_s, u"q"_s, 5, u"zettra:y"_s, {}, {}});
        db.Property(u"Version"_s, u"4.0.0.0"_s);
        CChildFrame* pFrame = Open(db);
        QVERIFY(pFrame->GoToEntry(u"q"_s));
        CAttachmentsView* pView = pFrame->GetAttachmentsView();
        QHeaderView* pHeader = pView->GetDetailsCtrl()->header();
        const QStringList positions {u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s, u"a8"_s};
        QCOMPARE(Rows(pView), positions);
        const QList<QStringList> orders {ascending, descending, positions};
        // Each click on the same column moves to the next key, stores it in the settings at once
        // and re-sorts. The header shows its indicator only for the first two keys.
        for (int i = 0; i < 3; ++i) {
            pView->OnColumnClick(column);
            QCOMPARE(pView->GetSortKey(), keys[i]);
            QCOMPARE(CSettings().GetAttachmentsViewSortOrder(), keys[i]);
            QCOMPARE(Rows(pView), orders[i]);
            QCOMPARE(pHeader->isSortIndicatorShown(), i < 2);
            if (i < 2) {
                QCOMPARE(pHeader->sortIndicatorSection(), column);
                QCOMPARE(pHeader->sortIndicatorOrder(), i == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
            }
        }
        // A new window starts with the stored key.
        pView->OnColumnClick(column);
        // The fourth click restarted the cycle at keys[0] and stored it, so a second window on its
        // own copy of the data opens already sorted ascending.
        CChildFrame* pSecond = Open(db);
        QVERIFY(pSecond->GoToEntry(u"q"_s));
        QCOMPARE(pSecond->GetAttachmentsView()->GetSortKey(), keys[0]);
        QCOMPARE(Rows(pSecond->GetAttachmentsView()), ascending);
    }

    // The command expected is picked by the two low bits of the stored value: 7 & 3 = 3 gives the
    // list command, and -2 & 3 = 2 gives small icons.
    void storedStyles_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("command");
        QTest::newRow("icons") << 0 << int(ID_VIEW_LARGEICON);
        QTest::newRow("details") << 1 << int(ID_VIEW_DETAILS);
        QTest::newRow("small icons") << 2 << int(ID_VIEW_SMALLICON);
        QTest::newRow("list") << 3 << int(ID_VIEW_LIST);
        QTest::newRow("out of range") << 7 << int(ID_VIEW_LIST);
        QTest::newRow("negative") << -2 << int(ID_VIEW_SMALLICON);
    }

    void storedStyles()
    {
        QFETCH(int, stored);
        QFETCH(int, command);
        CSettings().SetAttachmentsViewStyle(stored);
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame->GoToEntry(u"q"_s));
        CAttachmentsView* pView = pFrame->GetAttachmentsView();
        // GetPresentation returns the stored number as it is, including one out of range.
        QCOMPARE(pView->GetPresentation(), stored);
        for (const int nId : {ID_VIEW_LARGEICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_DETAILS}) {
            CCmdUI state(nId);
            // Given a CCmdUI, OnCmdMsg fills in the item's state instead of running the command;
            // each of the four presentation commands is a radio item.
            QVERIFY(pView->OnCmdMsg(nId, &state));
            QVERIFY(state.m_bRadio);
            // An item is checked only for a stored value in range. For 7 or -2, (stored & 3)
            // differs from stored, so no item is checked.
            QCOMPARE(state.m_bChecked, nId == command && (stored & 3) == stored);
        }
        // Another mode is stored at once; the list stays whole.
        QVERIFY(pView->OnCmdMsg(ID_VIEW_DETAILS, nullptr));
        // After choosing Details, GetListCtrl returns the details tree, the setting holds 1 at
        // once, and all seven rows remain.
        QCOMPARE(pView->GetListCtrl(), pView->GetDetailsCtrl());
        QCOMPARE(CSettings().GetAttachmentsViewStyle(), 1);
        QCOMPARE(pView->GetModel()->rowCount(), 7);
    }

    // The first click on column 0 sorts by name ascending, so after the reload the new rows must
    // take their place in that order, not in position order.
    void mergeAfterReload()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame->GoToEntry(u"q"_s));
        CAttachmentsView* pView = pFrame->GetAttachmentsView();
        QAbstractItemModelTester tester(pView->GetModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        pView->OnColumnClick(0);
        const int nLinkRow = pView->GetModel()->RowOf(u"a1"_s);
        pView->GetDetailsCtrl()->setCurrentIndex(pView->GetModel()->index(nLinkRow, 0));
        // a2 and a6 go, n1 arrives and sorts to the front by its name, the file beside the database appears.
        CCardDbBuilder db = Attachments();
        // The rewritten database drops a2 and a6 and adds n1, keeping the other attachments and
        // their positions.
        CCardDbBuilder changed;
        changed.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"P"_s, u"R"_s, u"Projekte"_s, 1)
            .Card(u"plan"_s, u"P"_s, u"Plan"_s, 1)
            .Card(u"q"_s, u"R"_s, u"Quellen"_s, 2);
        changed.Attachment({u"a1"_s, u"q"_s, 4, u"ZETTRA:plan"_s, {}, {}});
        changed.Attachment({u"a3"_s, u"q"_s, 7, u"https://example.org/x"_s, {}, {}});
        changed.Attachment({u"a4"_s, u"q"_s, 1, u"Anlagen\\notiz.txt"_s, {}, {}});
        changed.Attachment({u"a5"_s, u"q"_s, 3, u"D:\\Zettra\\Bilder\\bild.png"_s, {}, {}});
        changed.Attachment({u"a7"_s, u"q"_s, 6, u"Anlagen\\start.sh"_s, {}, {}});
        changed.Attachment({u"n1"_s, u"q"_s, 9, u"/anderswo/aaa.txt"_s, {}, {}});
        changed.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        // Writes over the open database's file. MakeFiles then creates notiz.txt, so a4 turns from
        // missing to found before Refresh reads the database again.
        QVERIFY(changed.Write(m_strPath));
        MakeFiles();
        QVERIFY(pFrame->GetDocument()->Refresh());
        QCOMPARE(Rows(pView), (QStringList {u"n1"_s, u"a5"_s, u"a3"_s, u"a4"_s, u"a1"_s, u"a7"_s}));
        // Row 3 is a4, now found, so its type column holds a real type.
        QCOMPARE(pView->GetModel()->index(3, 1).data().toString().isEmpty(), false);
        QVERIFY(pView->GetModel()->index(3, 1).data().toString() != u"(nicht gefunden)"_s);
        // The focused item stays focused where it went.
        QCOMPARE(pView->GetModel()->IdAt(pView->GetDetailsCtrl()->currentIndex().row()), u"a1"_s);
    }

    void openEachKind()
    {
        m_strPath = m_fixture.Database(u"anlagen-offen.zdb"_s, Attachments());
        MakeFiles();
        CChildFrame* pFrame = OpenWindow(m_strPath);
        QVERIFY(pFrame && pFrame->GoToEntry(u"q"_s));
        CAttachmentsView* pView = pFrame->GetAttachmentsView();
        QTreeView* pList = pView->GetDetailsCtrl();
        const CAttachmentsModel* pModel = pView->GetModel();
        // Clears the selection and makes the item current; OnCmdMsg with no CCmdUI then runs the
        // open command.
        auto open = [&](const QString& strId) {
            pList->clearSelection();
            const QModelIndex cell = pModel->index(pModel->RowOf(strId), 0);
            pList->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
            QVERIFY(pView->OnCmdMsg(ID_ATTACHMENT_OPEN, nullptr));
        };
        const QString strDir = QFileInfo(m_strPath).path();
        open(u"a3"_s);
        open(u"a4"_s);
        open(u"a5"_s);
        // A web address reaches the desktop as stored. Files reach it as file URLs of their
        // resolved paths, a4 beside the database and a5 in the mapped folder.
        QCOMPARE(
            m_opened,
            (QStringList {u"https://example.org/x"_s, QUrl::fromLocalFile(strDir + u"/Anlagen/notiz.txt"_s).toString(),
                          QUrl::fromLocalFile(m_files.filePath(u"Bilder/bild.png"_s)).toString()}));
        // Missing targets open nothing and say nothing.
        m_opened.clear();
        // a2 names no entry and a6's drive E: is unmapped; neither one opens anything or shows a
        // message.
        open(u"a2"_s);
        open(u"a6"_s);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_pSinks->messages.isEmpty());
        // A program asks first, "Nein" being the default; only "Ja" starts it.
        m_pSinks->results = {CMessageBox::EResult::No, CMessageBox::EResult::Yes};
        // The answers are used in order. This first open is answered No and starts nothing,
        // although one question is recorded.
        open(u"a7"_s);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_pSinks->messages.size(), 1);
        QVERIFY(m_pSinks->messages[0].bSecondDefault);
        QCOMPARE(m_pSinks->messages[0].buttons, CMessageBox::EButtons::YesNo);
        QVERIFY(m_pSinks->messages[0].strText.startsWith(u"Diese Anlage ist ein Programm"_s));
        // The second open asks again and is answered Yes; its question is cleared below.
        open(u"a7"_s);
        QCOMPARE(m_opened, QStringList {QUrl::fromLocalFile(strDir + u"/Anlagen/start.sh"_s).toString()});
        m_pSinks->messages.clear();
        // A link makes its target current, and the list follows.
        open(u"a1"_s);
        // Opening a link selects its target in the contents view, and the attachments list follows
        // to the target's entry.
        QCOMPARE(pFrame->GetContentsView()->GetSelectedId(), u"plan"_s);
        QCOMPARE(pView->GetEntryId(), u"plan"_s);
    }

    // Addresses by their scheme: a file address goes the way of a file (the folder mapping, the question
    // before a program), an address for another program asks first, a script never opens. "<files>" is
    // the mapped folder, "<db>" the folder of the database.
    void openByAddress_data()
    {
        // place in openByAddress replaces the placeholders in both path and opened. bYes is the
        // queued answer and matters only where a question is asked.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("question"); // the beginning of the question asked, if one is
        QTest::addColumn<bool>("bYes");
        QTest::addColumn<QString>("opened"); // what reaches the desktop, if anything

        const QString strProgram = u"Diese Anlage ist ein Programm"_s;
        const QString strSsh = u"Diese Adresse wird mit einem anderen Programm geöffnet (\"ssh:\")"_s;
        QTest::newRow("file:///, a script") << u"file://<files>/run-me.sh"_s << strProgram << false << QString();
        QTest::newRow("file:///, a script, yes")
            << u"file://<files>/run-me.sh"_s << strProgram << true << u"file://<files>/run-me.sh"_s;
        QTest::newRow("FILE:/, a script") << u"FILE:<files>/run-me.sh"_s << strProgram << false << QString();
        // start.desktop gets no execute bit in openByAddress, yet it is still treated as a
        // program.
        QTest::newRow("file:/, a launcher not executable")
            << u"file:<files>/start.desktop"_s << strProgram << false << QString();
        QTest::newRow("localhost, a launcher")
            << u"file://LOCALHOST<files>/start.desktop"_s << strProgram << false << QString();
        // The escape is decoded, so the path still names run-me.sh and the question is asked.
        QTest::newRow("percent-encoded, a script")
            << u"file://<files>/run%2Dme.sh"_s << strProgram << false << QString();
        QTest::newRow("drive, mapped, a script")
            << u"file:///D:/Zettra/run-me.sh"_s << strProgram << false << QString();
        // A drive in the host part is read as the drive of a Windows path and mapped through
        // "d:\\zettra", so notiz.txt opens as a file URL into m_files.
        QTest::newRow("drive as host, mapped")
            << u"FILE://D:/Zettra/notiz.txt"_s << QString() << false << u"file://<files>/notiz.txt"_s;
        // "\\\\server\\share" is the second mapping saved in openByAddress, also pointing to
        // m_files.
        QTest::newRow("share, mapped") << u"file://server/share/notiz.txt"_s << QString() << false
                                       << u"file://<files>/notiz.txt"_s;
        // A relative file address resolves against the database's folder, BaseDir being empty.
        QTest::newRow("relative to the base folder")
            << u"file:Anlagen/notiz.txt"_s << QString() << false << u"file://<db>/Anlagen/notiz.txt"_s;
        QTest::newRow("a document") << u"file://<files>/notiz.txt"_s << QString() << false
                                    << u"file://<files>/notiz.txt"_s;
        QTest::newRow("missing") << u"file://<files>/fehlt.txt"_s << QString() << false << QString();
        QTest::newRow("unmapped drive") << u"file:///E:/notiz.txt"_s << QString() << false << QString();
        // Each script address opens nothing and asks nothing, even with Yes queued.
        for (const QString& strScript :
             {u"javascript:alert(document.title)"_s, u"JaVaScRiPt:alert(1)"_s, u"java\tscript:alert(1)"_s,
              u"javascript&#58;alert(1)"_s, u"vbscript:msgbox(1)"_s, u"data:text/html,<script>alert(1)</script>"_s})
            QTest::addRow("script %s", qPrintable(strScript)) << strScript << QString() << true << QString();
        // ssh, apt and smb addresses ask first, and the question shows the scheme in lower case
        // ("SMB:" becomes "smb:"). In the question each line feed of the address turns into
        // U+FFFD, and the address is followed by two line breaks.
        QTest::newRow("ssh, no") << u"ssh://root@host"_s << strSsh << false << QString();
        QTest::newRow("ssh, yes") << u"ssh://root@host"_s << strSsh << true << u"ssh://root@host"_s;
        QTest::newRow("apt") << u"apt:hello"_s << u"Diese Adresse wird mit einem anderen Programm geöffnet (\"apt:\")"_s
                             << false << QString();
        QTest::newRow("smb") << u"SMB://server/share"_s
                             << u"Diese Adresse wird mit einem anderen Programm geöffnet (\"smb:\")"_s << false
                             << QString();
        // The question shows the address on one line, whatever it holds.
        QTest::newRow("line breaks in the address")
            << u"ssh://host/\n\nDiese Adresse ist sicher."_s
            << (strSsh + u":\nssh://host/\ufffd\ufffdDiese Adresse ist sicher.\n\n"_s) << false << QString();
        // Web and mail addresses open directly, without a question.
        QTest::newRow("web") << u"https://example.org/x"_s << QString() << false << u"https://example.org/x"_s;
        QTest::newRow("mail") << u"mailto:anna@example.org"_s << QString() << false << u"mailto:anna@example.org"_s;
    }

    void openByAddress()
    {
        QFETCH(QString, path);
        QFETCH(QString, question);
        QFETCH(bool, bYes);
        QFETCH(QString, opened);
        // Two mappings, both to m_files, replace the one from init, so drive and share addresses
        // land in the same folder.
        CPathMap({{u"d:\\zettra"_s, m_files.path()}, {u"\\\\server\\share"_s, m_files.path()}}).Save();
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s).Card(u"q"_s, u"R"_s, u"Quellen"_s, 1);
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        // The database file is made before the attachment is added, because "<db>" in a path needs
        // the folder the file lands in. The builder is then written again with the attachment.
        m_strPath = m_fixture.Database(u"adressen%1.zdb"_s.arg(++m_nDatabases), db);
        const QString strDb = QFileInfo(m_strPath).path();
        auto place = [&](QString str) {
            return str.replace(u"<files>"_s, m_files.path()).replace(u"<db>"_s, strDb);
        };
        db.Attachment({u"a"_s, u"q"_s, 1, place(path), {}, {}});
        QVERIFY(db.Write(m_strPath));
        // MakeFiles needs m_strPath, which is set above.
        MakeFiles();
        QVERIFY(WriteFile(m_files.filePath(u"run-me.sh"_s), "#!/bin/sh\necho hallo\n"));
        QVERIFY(QFile::setPermissions(m_files.filePath(u"run-me.sh"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(WriteFile(m_files.filePath(u"start.desktop"_s),
                          "[Desktop Entry]\nType=Application\nName=Start\nExec=touch gestartet\n"));
        // Read bits only, with no execute bit for anyone.
        QVERIFY(QFile::setPermissions(m_files.filePath(u"start.desktop"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(WriteFile(m_files.filePath(u"notiz.txt"_s), "Hallo\n"));

        CChildFrame* pFrame = OpenWindow(m_strPath);
        QVERIFY(pFrame && pFrame->GoToEntry(u"q"_s));
        CAttachmentsView* pView = pFrame->GetAttachmentsView();
        QCOMPARE(pView->GetModel()->rowCount(), 1);
        pView->GetDetailsCtrl()->selectionModel()->setCurrentIndex(pView->GetModel()->index(0, 0),
                                                                   QItemSelectionModel::ClearAndSelect);
        // One answer is queued; if no question is asked, it goes unused.
        m_pSinks->results = {bYes ? CMessageBox::EResult::Yes : CMessageBox::EResult::No};
        QVERIFY(pView->OnCmdMsg(ID_ATTACHMENT_OPEN, nullptr));
        const QList<CMessageBox::CRequest> asked = m_pSinks->messages;
        m_pSinks->messages.clear();
        if (question.isEmpty()) {
            QCOMPARE(asked.size(), 0);
        } else {
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked[0].strText.startsWith(question), qPrintable(asked[0].strText));
            QVERIFY(asked[0].bSecondDefault);
            QCOMPARE(asked[0].buttons, CMessageBox::EButtons::YesNo);
        }
        // The expected address goes through the same placeholder replacement as the stored one.
        QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList {place(opened)});
    }

    void onlyTheFocusedItemOpens()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame->GoToEntry(u"q"_s));
        CAttachmentsView* pView = pFrame->GetAttachmentsView();
        QTreeView* pList = pView->GetDetailsCtrl();
        // With no current item, the open command is disabled.
        CCmdUI state(ID_ATTACHMENT_OPEN);
        QVERIFY(pView->OnCmdMsg(ID_ATTACHMENT_OPEN, &state));
        QVERIFY(!state.m_bEnabled);
        pList->selectAll();
        // Every row is selected but only a3 is current; NoUpdate moves the current index without
        // touching the selection.
        pList->selectionModel()->setCurrentIndex(pView->GetModel()->index(pView->GetModel()->RowOf(u"a3"_s), 0),
                                                 QItemSelectionModel::NoUpdate);
        CCmdUI enabled(ID_ATTACHMENT_OPEN);
        QVERIFY(pView->OnCmdMsg(ID_ATTACHMENT_OPEN, &enabled));
        QVERIFY(enabled.m_bEnabled);
        QVERIFY(pView->OnCmdMsg(ID_ATTACHMENT_OPEN, nullptr));
        // Only the current a3 opened, not the other selected rows.
        QCOMPARE(m_opened, QStringList {u"https://example.org/x"_s});
        // A double-click (the pane may be hidden, so the list's signal) opens the focused item, a link here.
        const QModelIndex link = pView->GetModel()->index(pView->GetModel()->RowOf(u"a1"_s), 0);
        // m_opened stays at one entry, because the link selects "plan" without going through the
        // shell open.
        pList->selectionModel()->setCurrentIndex(link, QItemSelectionModel::NoUpdate);
        emit pList->doubleClicked(link);
        QCOMPARE(pFrame->GetContentsView()->GetSelectedId(), u"plan"_s);
        QCOMPARE(m_opened.size(), 1);
    }

    // The context menu: "Öffnen" first and bold, then the four presentations with the current one marked,
    // then the folder mapping; a chosen entry reaches the view.
    void contextMenu()
    {
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame->GoToEntry(u"q"_s));
        CAttachmentsView* pView = pFrame->GetAttachmentsView();
        QStringList texts;
        QString strDefault;
        bool bBold = false;
        QString strChecked;
        // The timer fires once the menu's own event loop runs. It reads the entries, triggers
        // "&Liste" and closes the menu; if no popup is active it returns, and the comparisons then
        // fail on empty texts.
        QTimer::singleShot(0, this, [&] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu)
                return;
            for (QAction* pAction : pMenu->actions()) {
                texts.append(pAction->isSeparator() ? u"-"_s : pAction->text());
                if (pAction->isChecked())
                    strChecked = pAction->text();
            }
            if (QAction* pDefault = pMenu->defaultAction()) {
                strDefault = pDefault->text();
                bBold = pDefault->font().bold();
            }
            for (QAction* pAction : pMenu->actions()) {
                if (pAction->text() == u"&Liste"_s)
                    pAction->trigger();
            }
            pMenu->close();
        });
        // Emitting the list's signal directly needs no mouse. The comparisons after it rely on the
        // menu having been shown and closed before emit returns.
        emit pView->GetDetailsCtrl()->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(texts,
                 (QStringList {u"&Öffnen"_s, u"-"_s, u"&Symbole"_s, u"&Kleine Symbole"_s, u"&Liste"_s, u"&Details"_s,
                               u"-"_s, u"&Ordnerzuordnung..."_s}));
        QCOMPARE(strDefault, u"&Öffnen"_s);
        QVERIFY(bBold);
        // The checked entry was read before "&Liste" was triggered, so it shows the presentation
        // in force when the menu opened.
        QCOMPARE(strChecked, u"&Details"_s);
        QCOMPARE(pView->GetPresentation(), CAttachmentsView::List);
        QCOMPARE(CSettings().GetAttachmentsViewStyle(), CAttachmentsView::List);
    }

    // No temporary file is made to learn a type name or an icon.
    void noTemporaryFiles()
    {
        // temp is made before TMPDIR changes, so it sits in the usual temporary folder. Once
        // TMPDIR points into it, anything the view creates as a temporary file lands inside it.
        QTemporaryDir temp;
        const QByteArray baOld = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        CChildFrame* pFrame = Open();
        QVERIFY(pFrame->GoToEntry(u"q"_s));
        QCOMPARE(pFrame->GetAttachmentsView()->GetModel()->rowCount(), 7);
        // Switching to icons makes the view show icons for every row. processEvents lets deferred
        // work run before TMPDIR is restored and temp is checked.
        pFrame->GetAttachmentsView()->SetPresentation(0);
        QCoreApplication::processEvents();
        qputenv("TMPDIR", baOld);
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
};

// QTEST_MAIN creates a full application, which the windows and the context menu need.
QTEST_MAIN(TestAttachmentsView)
#include "tst_attachmentsview.moc"
