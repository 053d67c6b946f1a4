// The help: the pages shipped in resources/help, the help window, and the ways into it (the command
// "&Hilfethemen", F1 over a pane or a dialog, the dialogs' "&Hilfe" buttons).

#include "app/CPasswordDlg.h"
#include "extras/CAboutDlg.h"
#include "extras/CHelpWnd.h"
#include "extras/crash/CCrashReportDlg.h"
#include "frames/CContentsView.h"
#include "frames/COptionsDlg.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "properties/CPropertiesView.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "search/CSearchView.h"
#include "tests/frames/CWindowTestBase.h"
#include "views/CAttachmentsView.h"
#include "views/CFindDlg.h"
#include "views/CPathMapDlg.h"
#include "views/CPrintDlgs.h"
#include "views/core/CAttachmentInfo.h"
#include "views/core/CShellOpen.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Returns the help folder in the sources, as the build sets it in ZETTRA_HELP_SOURCE; every page
// read and file check below resolves against it.
QString HelpFolder()
{
    return QStringLiteral(ZETTRA_HELP_SOURCE);
}

// Reads the page as UTF-8 and returns an empty string when the file cannot be opened, so a missing
// page fails the callers' isEmpty and contains checks.
QString ReadPage(const QString& strPage)
{
    QFile file(QDir(HelpFolder()).filePath(strPage));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Lists only plain files ending in .html, sorted by name, so the data rows and the search loop go
// through the pages in alphabetical order.
QStringList Pages()
{
    return QDir(HelpFolder()).entryList({u"*.html"_s}, QDir::Files, QDir::Name);
}

} // namespace

class TestHelpWnd : public CWindowTestBase
{
    Q_OBJECT

    QStringList m_topics;
    // m_topics collects every topic sent to the CHelp hook, and m_opened every target sent to the
    // desktop through the CShellOpen hook; init empties both before each test.
    QStringList m_opened;

    // The pane of the test table: a pane by name, the main view of the entry with that id, or (empty) the
    // main window's area without a database window in front.
    QWidget* Pane(CChildFrame* pChild, const QString& pane) const
    {
        // A name that is not a pane is taken as an entry id. A failed GoToEntry yields nullptr,
        // which the caller's QVERIFY reports, so no keys are pressed on the wrong widget.
        if (pane == u"contents"_s)
            return pChild->GetContentsView();
        if (pane == u"search"_s)
            return pChild->GetSearchView();
        if (pane == u"properties"_s)
            return pChild->GetPropertiesView();
        if (pane == u"attachments"_s)
            return pChild->GetAttachmentsView();
        if (!pane.isEmpty())
            return pChild->GoToEntry(pane) ? pChild->GetMainView() : nullptr;
        // Looked up by object name, so renaming the frame area makes the "main window" rows fail
        // at QVERIFY(pView).
        return m_pFrame->findChild<QWidget*>(u"FrameArea"_s);
    }

private slots:
    void init()
    {
        QVERIFY(InitWindow());
        m_topics.clear();
        m_opened.clear();
        // The hook records the topic and reports success, so no help window or viewer opens;
        // missingTopic clears it to reach the real lookup.
        CHelp::SetHook([this](const QString& strTopic) {
            m_topics.append(strTopic);
            return true;
        });
        CShellOpen::SetHook([this](const QString& strTarget) { m_opened.append(strTarget); });
        // Installed again for every test, because the F1 tests depend on the key reaching CHelp.
        CHelp::InstallHelpKey();
    }

    void cleanup()
    {
        // The help window is destroyed before the hooks are reset, so the page and history from
        // windowNavigates or search do not carry into the next test.
        CHelpWnd::Destroy();
        CHelp::SetHook({});
        CHelp::SetViewer({});
        CShellOpen::SetHook({});
        CPrintDlgs::SetHook({});
        QVERIFY(CleanupWindow());
    }

    // Every page the program names is shipped, in the sources and beside the built program.
    void topicsExist_data()
    {
        QTest::addColumn<QString>("topic");
        for (const QLatin1String& topic : HelpTopic::All())
            QTest::newRow(topic.data()) << QString(topic);
    }

    void topicsExist()
    {
        QFETCH(QString, topic);
        // Checks the source folder, and through TopicPath the folder beside the built program; a
        // non-empty path counts as found.
        QVERIFY2(QFileInfo(QDir(HelpFolder()).filePath(topic)).isFile(), qPrintable(topic));
        QVERIFY2(!CHelp::TopicPath(topic, QStringLiteral(ZETTRA_READER_DIR)).isEmpty(), qPrintable(topic));
    }

    // Links and pictures stay inside the folder and lead somewhere; every page is in the contents;
    // no page runs a script.
    void linksResolve_data()
    {
        QTest::addColumn<QString>("page");
        // Checked in the data function, so a folder with fewer pages than named topics fails
        // before any row runs.
        QVERIFY(Pages().size() >= HelpTopic::All().size());
        for (const QString& strPage : Pages())
            QTest::newRow(qPrintable(strPage)) << strPage;
    }

    void linksResolve()
    {
        QFETCH(QString, page);
        // Captures the double-quoted value of each href or src attribute. Single-quoted or
        // unquoted values are not matched.
        static const QRegularExpression reference(u"(?:href|src)\\s*=\\s*\"([^\"]*)\""_s);
        const QString strHtml = ReadPage(page);
        QVERIFY(!strHtml.isEmpty());
        QVERIFY(!strHtml.contains(u"<script"_s, Qt::CaseInsensitive));
        QVERIFY(strHtml.contains(u"<title>"_s));
        auto it = reference.globalMatch(strHtml);
        int nLinks = 0;
        while (it.hasNext()) {
            const QString strTarget = it.next().captured(1);
            ++nLinks;
            // External schemes are not checked; only references inside the folder must lead
            // somewhere.
            if (strTarget.startsWith(u"https://"_s) || strTarget.startsWith(u"http://"_s)
                || strTarget.startsWith(u"mailto:"_s))
                continue;
            // The fragment is cut off: "Options.html#x" gives "Options.html", and "#x" gives an
            // empty file, which is allowed only because the target starts with '#'.
            const QString strFile = strTarget.section(u'#', 0, 0);
            QVERIFY2(!strFile.isEmpty() || strTarget.startsWith(u'#'), qPrintable(strTarget));
            // Refuses absolute paths, parent steps and any colon, which would mean a scheme or a
            // drive, so that local references stay in the help folder.
            QVERIFY2(!strFile.startsWith(u'/') && !strFile.contains(u".."_s) && !strFile.contains(u':'),
                     qPrintable(strTarget));
            QVERIFY2(strFile.isEmpty() || QFileInfo(QDir(HelpFolder()).filePath(strFile)).isFile(),
                     qPrintable(page + u": "_s + strTarget));
        }
        // A page with no link or picture at all fails.
        QVERIFY(nLinks > 0);
        // Every page except the index must appear in the index as exactly href="Page.html".
        if (page != HelpTopic::Index)
            QVERIFY2(ReadPage(HelpTopic::Index).contains(u"href=\""_s + page + u'"'), qPrintable(page));
    }

    // The window shows a page, follows links inside the folder, hands the rest to the desktop, and goes
    // back and forward.
    void windowNavigates()
    {
        // ShowPage takes a full path, but CurrentTopic reports only the file name inside the
        // folder.
        QVERIFY(CHelpWnd::ShowPage(QDir(HelpFolder()).filePath(u"Start.html"_s)));
        CHelpWnd* pWindow = CHelpWnd::Instance();
        QVERIFY(pWindow && pWindow->isVisible());
        QCOMPARE(pWindow->windowTitle(), u"Zettra Reader-Hilfe"_s);
        QCOMPARE(pWindow->CurrentTopic(), u"Start.html"_s);
        QVERIFY(pWindow->Browser()->toPlainText().contains(u"Mehrere Datenbanken"_s));
        auto* pContents = pWindow->findChild<QListWidget*>(u"Contents"_s);
        // The contents list holds one entry fewer than there are html files in the folder.
        QCOMPARE(pContents->count(), Pages().size() - 1);
        QCOMPARE(pContents->currentItem()->data(Qt::UserRole).toString(), u"Start.html"_s);
        auto* pBack = pWindow->findChild<QToolButton*>(u"Back"_s);
        auto* pForward = pWindow->findChild<QToolButton*>(u"Forward"_s);
        // A fresh window has no history, so both buttons start disabled.
        QVERIFY(!pBack->isEnabled() && !pForward->isEnabled());

        // The signal is emitted directly, which drives the window's link handling without a mouse;
        // the relative URL resolves inside the help folder.
        emit pWindow->Browser()->anchorClicked(QUrl(u"Options.html"_s));
        QCOMPARE(pWindow->CurrentTopic(), u"Options.html"_s);
        // A mailto link goes to the desktop through the CShellOpen hook, and the page shown stays
        // the same.
        emit pWindow->Browser()->anchorClicked(QUrl(u"mailto:support@zettra.example"_s));
        QCOMPARE(m_opened, QStringList {u"mailto:support@zettra.example"_s});
        QCOMPARE(pWindow->CurrentTopic(), u"Options.html"_s);
        // Asked again, the same window comes up with the new page.
        QVERIFY(CHelpWnd::ShowPage(QDir(HelpFolder()).filePath(u"Print.html"_s)));
        // The same instance is reused and its history is kept: Start, then Options, then Print.
        QCOMPARE(CHelpWnd::Instance(), pWindow);
        QCOMPARE(pWindow->CurrentTopic(), u"Print.html"_s);

        QVERIFY(pBack->isEnabled());
        // Back steps from Print to Options, then to Start; at the start of the history, Back is
        // disabled again.
        QTest::mouseClick(pBack, Qt::LeftButton);
        QCOMPARE(pWindow->CurrentTopic(), u"Options.html"_s);
        QTest::mouseClick(pBack, Qt::LeftButton);
        QCOMPARE(pWindow->CurrentTopic(), u"Start.html"_s);
        QVERIFY(!pBack->isEnabled());
        // Forward returns to Options, and the contents list selection follows the page.
        QTest::mouseClick(pForward, Qt::LeftButton);
        QCOMPARE(pWindow->CurrentTopic(), u"Options.html"_s);
        QCOMPARE(pContents->currentItem()->data(Qt::UserRole).toString(), u"Options.html"_s);
        // Home leads to index.html, not to the first page shown.
        QTest::mouseClick(pWindow->findChild<QToolButton*>(u"Home"_s), Qt::LeftButton);
        QCOMPARE(pWindow->CurrentTopic(), u"index.html"_s);

        // An unknown topic fails through both OpenTopic and ShowPage and leaves the current page
        // as it was.
        QVERIFY(!pWindow->OpenTopic(u"Nothing.html"_s));
        QVERIFY(!CHelpWnd::ShowPage(QDir(HelpFolder()).filePath(u"Nothing.html"_s)));
        QCOMPARE(pWindow->CurrentTopic(), u"index.html"_s);
    }

    // The search looks at the text of every page (not its markup) and lists the pages holding every word.
    void search_data()
    {
        // The text is split into words at spaces, and pages lists the expected hits in the order
        // FindPages returns them.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("one page") << u"Signalton"_s << QStringList {u"Search.html"_s};
        QTest::newRow("case ignored") << u"SIGNALTON"_s << QStringList {u"Search.html"_s};
        QTest::newRow("all words") << u"Kennwort Rückgabewerte"_s << QStringList {u"CommandLine.html"_s};
        QTest::newRow("markup is no text") << u"stylesheet"_s << QStringList {};
        QTest::newRow("nowhere") << u"Quellenangabe"_s << QStringList {};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pages);
        // The expectation holds for the pages as they are: a word counts where the page's source has it.
        for (const QString& strPage : Pages()) {
            // Guards the table against edits to the pages. For a single-word row other than
            // "stylesheet", no page outside the expected ones may hold the word anywhere in its
            // source. For example, "Signalton" must appear in Search.html alone. Rows with several
            // words, and the markup row, skip this check.
            if (!pages.contains(strPage) && !text.contains(u' ') && text != u"stylesheet"_s)
                QVERIFY2(!ReadPage(strPage).contains(text, Qt::CaseInsensitive), qPrintable(strPage));
        }
        QVERIFY(CHelpWnd::ShowPage(QDir(HelpFolder()).filePath(u"index.html"_s)));
        CHelpWnd* pWindow = CHelpWnd::Instance();
        // FindPages is compared first, then the same result through the widgets.
        QCOMPARE(pWindow->FindPages(text), pages);
        auto* pFind = pWindow->findChild<QLineEdit*>(u"Find"_s);
        auto* pHits = pWindow->findChild<QListWidget*>(u"Hits"_s);
        // Setting the text alone updates the hit list and the count; no Enter key is sent.
        pFind->setText(text);
        QCOMPARE(pHits->count(), pages.size());
        // The expected label is CStringTable's dialog text for CHelpWnd::IDD at -2, with the hit
        // count filled in, so the test follows the table's wording.
        QCOMPARE(pWindow->findChild<QLabel*>(u"HitCount"_s)->text(),
                 CStringTable::DialogText(CHelpWnd::IDD, -2).arg(pages.size()));
        if (!pages.isEmpty()) {
            // Clicking the first hit opens that page and selects the first word of the query. The
            // comparison is in lower case because a query such as "SIGNALTON" differs in case from
            // the page.
            QTest::mouseClick(pHits->viewport(), Qt::LeftButton, {}, pHits->visualItemRect(pHits->item(0)).center());
            QCOMPARE(pWindow->CurrentTopic(), pages.first());
            QCOMPARE(pWindow->Browser()->textCursor().selectedText().toLower(), text.section(u' ', 0, 0).toLower());
        }
    }

    // "&Hilfethemen" asks for the contents.
    void helpTopicsCommand()
    {
        CCmdUI ui(CommandId::ID_HELP_FINDER);
        // With a CCmdUI the call only updates the command's state: it is handled, but no topic is
        // asked for.
        QVERIFY(CHelpWnd::OnCmdMsg(CommandId::ID_HELP_FINDER, &ui, nullptr));
        QVERIFY(m_topics.isEmpty());
        QVERIFY(CHelpWnd::OnCmdMsg(CommandId::ID_HELP_FINDER, nullptr, nullptr));
        QCOMPARE(m_topics, QStringList {u"index.html"_s});
        QVERIFY(!CHelpWnd::OnCmdMsg(CommandId::ID_APP_ABOUT, nullptr, nullptr));
    }

    // F1 over a pane, or anything inside it, asks for the pane's page; the main window's own key for
    // the contents does not fire instead.
    void f1OverPanes_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("topic");
        QTest::newRow("contents") << u"contents"_s << u"Contents.html"_s;
        QTest::newRow("search") << u"search"_s << u"Search.html"_s;
        QTest::newRow("properties") << u"properties"_s << u"Properties.html"_s;
        QTest::newRow("attachments") << u"attachments"_s << u"Attachments.html"_s;
        QTest::newRow("folder list") << u"R"_s << u"FolderList.html"_s;
        QTest::newRow("card") << u"c"_s << u"Cards.html"_s;
        QTest::newRow("main window") << QString() << u"index.html"_s;
    }

    void f1OverPanes()
    {
        QFETCH(QString, pane);
        QFETCH(QString, topic);
        CChildFrame* pChild = OpenWindow(m_fixture.Database(u"a.zdb"_s));
        QVERIFY(pChild);
        QWidget* pView = Pane(pChild, pane);
        QVERIFY(pView);
        const QList<QWidget*> inside = pView->findChildren<QWidget*>();
        // Presses F1 on the pane and on its last descendant, or on the pane twice when it has
        // none. m_topics is cleared each round, so exactly one topic per press shows that no
        // second handler fired.
        for (QWidget* pTarget : {pView, inside.isEmpty() ? pView : inside.last()}) {
            m_topics.clear();
            QTest::keyClick(pTarget, Qt::Key_F1);
            QCOMPARE(m_topics, QStringList {topic});
        }
    }

    // "Direkthilfe" (Shift+F1): the next click on a pane asks for its page instead of doing what a click
    // does, and the mode ends with it; Escape ends it without a page.
    void contextHelpOverPanes_data() { f1OverPanes_data(); }

    void contextHelpOverPanes()
    {
        QFETCH(QString, pane);
        QFETCH(QString, topic);
        CChildFrame* pChild = OpenWindow(m_fixture.Database(u"a.zdb"_s));
        QVERIFY(pChild);
        QWidget* pView = Pane(pChild, pane);
        QVERIFY(pView);
        // The selection is recorded before help mode, to show afterwards that the click did not
        // change it.
        const QString strCurrent = pChild->GetContentsView()->GetSelectedId();
        const QList<QWidget*> inside = pView->findChildren<QWidget*>();
        QWidget* pTarget = inside.isEmpty() ? pView : inside.last();

        m_topics.clear();
        // First round: Escape ends the mode with no topic. Second round: a click at (2,2) on the
        // target asks for the page and ends the mode.
        m_pFrame->Router()->Execute(CommandId::ID_CONTEXT_HELP);
        QVERIFY(CHelp::InContextHelp());
        QTest::keyClick(pTarget, Qt::Key_Escape);
        QVERIFY(!CHelp::InContextHelp());
        QVERIFY(m_topics.isEmpty());

        m_pFrame->Router()->Execute(CommandId::ID_CONTEXT_HELP);
        QTest::mouseClick(pTarget, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(m_topics, QStringList {topic});
        QVERIFY(!CHelp::InContextHelp());
        // The click did nothing else.
        QCOMPARE(pChild->GetContentsView()->GetSelectedId(), strCurrent);
    }

    // Each dialog names its page: F1 in it asks for that page, and its "&Hilfe" button, where it has
    // one, too.
    void dialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("helpButton");
        QTest::newRow("password") << u"password"_s << u"Open.html"_s << true;
        QTest::newRow("about") << u"about"_s << u"About.html"_s << true;
        QTest::newRow("find") << u"find"_s << u"Search.html"_s << false;
        QTest::newRow("folder mapping") << u"pathmap"_s << u"Attachments.html"_s << false;
        QTest::newRow("options") << u"options"_s << u"Options.html"_s << false;
        QTest::newRow("crash") << u"crash"_s << u"Crash.html"_s << false;
    }

    void dialogs()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, topic);
        QFETCH(bool, helpButton);
        std::unique_ptr<QDialog> pDialog;
        // Each dialog is parented to the main frame. For the find dialog, the unique_ptr takes the
        // pointer that Open returns and deletes the dialog at the end of the test.
        if (dialog == u"password"_s)
            pDialog = std::make_unique<CPasswordDlg>(m_pFrame.get());
        else if (dialog == u"about"_s)
            pDialog = std::make_unique<CAboutDlg>(m_pFrame.get());
        else if (dialog == u"find"_s)
            pDialog.reset(CFindDlg::Open(m_pFrame.get(), u"x"_s));
        else if (dialog == u"pathmap"_s)
            pDialog = std::make_unique<CPathMapDlg>(CPathMap(), m_pFrame.get());
        else if (dialog == u"options"_s)
            pDialog = std::make_unique<COptionsDlg>(m_pFrame.get());
        else if (dialog == u"crash"_s)
            pDialog = std::make_unique<CCrashReportDlg>(0xC0000005u, QByteArray(), m_pFrame.get());
        QVERIFY(pDialog);
        QVERIFY(QFileInfo(QDir(HelpFolder()).filePath(topic)).isFile());
        pDialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(pDialog.get()));
        // F1 goes to the widget that has focus, falling back to the dialog itself.
        QWidget* pFocus = pDialog->focusWidget() ? pDialog->focusWidget() : pDialog.get();
        QTest::keyClick(pFocus, Qt::Key_F1);
        QCOMPARE(m_topics, QStringList {topic});
        auto* pHelp = pDialog->findChild<QPushButton*>(u"Help"_s);
        // The button is found by its object name "Help" and must exist exactly for the rows marked
        // true.
        QCOMPARE(pHelp != nullptr, helpButton);
        if (pHelp) {
            QCOMPARE(pHelp->text(), u"&Hilfe"_s);
            m_topics.clear();
            QTest::mouseClick(pHelp, Qt::LeftButton);
            QCOMPARE(m_topics, QStringList {topic});
        }
    }

    // The print dialogs go through one door, which gives them their page.
    void printDialogs()
    {
        QStringList topics;
        // The hook stands in for showing each print dialog. It records the topic CHelp assigns and
        // returns Rejected, so nothing is shown.
        CPrintDlgs::SetHook([&topics](QDialog* pDialog) {
            topics.append(CHelp::TopicFor(pDialog));
            return int(QDialog::Rejected);
        });
        CPrintDlgs::OnCmdMsg(CommandId::ID_FILE_PRINT_SETUP, nullptr, m_pFrame.get());
        // ignoreMessage also fails the test if this warning is not emitted by the page setup
        // command.
        QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
        CPrintDlgs::OnCmdMsg(CommandId::ID_FILE_PAGE_SETUP, nullptr, m_pFrame.get());
        // Print setup and page setup each give Print.html, recorded in the order the commands ran.
        QCOMPARE(topics, (QStringList {u"Print.html"_s, u"Print.html"_s}));
    }

    // Without a hook the page is looked up beside the program; a page that is not there says so with
    // message 61703, and a viewer that cannot show a page too.
    void missingTopic_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("viewer");
        QTest::newRow("no such page") << u"Nothing.html"_s << true;
        QTest::newRow("no such page, desktop") << u"Nothing.html"_s << false;
        QTest::newRow("out of the folder") << u"../index.html"_s << true;
    }

    void missingTopic()
    {
        QFETCH(QString, topic);
        QFETCH(bool, viewer);
        // Without the hook, ShowTopic takes the real lookup. The viewer is set only for rows
        // marked true; it records the path and forwards it to CHelpWnd::ShowPage.
        CHelp::SetHook({});
        QStringList viewed;
        if (viewer) {
            CHelp::SetViewer([&viewed](const QString& strPath) {
                viewed.append(strPath);
                return CHelpWnd::ShowPage(strPath);
            });
        }
        // In every row the lookup fails before the viewer or the desktop is reached, including
        // "../index.html", which points out of the folder. One failure message is shown.
        QVERIFY(!CHelp::ShowTopic(topic));
        QVERIFY(viewed.isEmpty() && m_opened.isEmpty());
        QCOMPARE(m_pSinks->Texts(), QStringList {u"Die Hilfe konnte nicht aufgerufen werden."_s});
        QCOMPARE(CHelp::IDS_HELP_FAILED, 61703);
        // The collected messages are cleared here, because this test's cleanup does not clear
        // them.
        m_pSinks->messages.clear();
    }
};

// QTEST_MAIN creates the application and runs the private slots in order, with init and cleanup
// around each data row.
QTEST_MAIN(TestHelpWnd)
#include "tst_helpwnd.moc"
