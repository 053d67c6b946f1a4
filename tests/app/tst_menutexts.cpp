// The texts of the menus as the program shows them, with the translations it loads at start: every
// access key once per menu, every shortcut named in German.

#include "app/CTranslations.h"
#include "database/CReaderDoc.h"
#include "frames/CMainFrame.h"
#include "frames/CMenuBuilder.h"
#include "frames/base/CCommandRouter.h"
#include "resources/CMenuResources.h"
#include "resources/CommandIds.h"
#include "tests/frames/CFrameFixture.h"
#include "tests/support/CRecordingSinks.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// Checks two things once the translations are installed: that no two entries on the same menu
// level share an access key, and that every shortcut is shown with German key names. Each test
// that needs a window builds it through Frame(), and cleanup tears it down in a fixed order.
class TestMenuTexts : public QObject
{
    Q_OBJECT

private:
    // FreshSettings resets it before each test, so recent files and stored state left by one test
    // never reach the next.
    CFrameFixture m_fixture;
    // Created in init and released in cleanup only after the frame and the documents are gone, so
    // messages raised while closing are recorded too.
    std::unique_ptr<CRecordingSinks> m_pSinks;
    // Cleanup resets it before clearing m_documents, so the window and its child frames go while
    // the document pointers they were handed still point at live documents.
    std::unique_ptr<CMainFrame> m_pFrame;
    // Holds every document Frame() creates, including one that failed to open, until cleanup.
    std::vector<std::unique_ptr<CReaderDoc>> m_documents;

    // A main window with two databases open and two recent files, so that the lists in the menus
    // have entries too.
    CMainFrame* Frame()
    {
        m_pFrame = std::make_unique<CMainFrame>(nullptr, m_fixture.ProgramFolder());
        // The hook answers with a fixed list of two paths, so the menus' recent-file list has
        // entries whatever the fresh settings hold.
        m_pFrame->SetRecentFiles([] { return QStringList {u"/daten/a.zdb"_s, u"/daten/b.zdb"_s}; });
        m_pFrame->resize(900, 600);
        m_pFrame->show();
        for (const QString& strName : {u"a.zdb"_s, u"b.zdb"_s}) {
            auto pDocument = std::make_unique<CReaderDoc>();
            // A document that fails to open gets no child frame, and the window list then has
            // fewer entries; the test does not assert that both opened.
            if (pDocument->OnOpenDocument(m_fixture.Database(strName)))
                m_pFrame->CreateChildFrame(pDocument.get());
            // Moved here whether or not it opened, so it outlives the frame that may point at it.
            m_documents.push_back(std::move(pDocument));
        }
        return m_pFrame.get();
    }

    // Fails when two of the texts share their access key.
    static void CheckLevel(const QStringList& texts, const QString& strPath)
    {
        // Maps each access key already seen on this level to the text that claimed it, for the
        // failure message.
        QHash<QKeySequence, QString> used;
        for (const QString& strText : texts) {
            // mnemonic yields Alt plus the letter after a single ampersand, e.g. "&Ansicht" gives
            // Alt+A. A text without one gives an empty sequence and is skipped, so entries without
            // keys never clash.
            const QKeySequence key = QKeySequence::mnemonic(strText);
            if (key.isEmpty())
                continue;
            // On failure QVERIFY2 returns from CheckLevel only, not from the test, which is why
            // the callers check currentTestFailed after each recursive call.
            QVERIFY2(
                !used.contains(key),
                qPrintable(u"%1: \"%2\" and \"%3\" share their access key"_s.arg(strPath, used.value(key), strText)));
            used.insert(key, strText);
        }
    }

    // The menu resource as written, level by level.
    static void CheckItems(const QList<CMenuResources::CItem>& items, const QString& strPath)
    {
        QStringList texts;
        for (const CMenuResources::CItem& item : items) {
            // A popup's own text competes on this level, and its children are then checked on
            // their own level.
            if (!item.strText.isEmpty() && item.kind != CMenuResources::CItem::EKind::Separator)
                texts.append(item.strText);
            if (item.kind == CMenuResources::CItem::EKind::Popup) {
                CheckItems(item.items, strPath + u" > "_s + item.strText);
                // Stops the outer levels from going on after a failure deep in the recursion, so
                // only the first clash is reported.
                if (QTest::currentTestFailed())
                    return;
            }
        }
        CheckLevel(texts, strPath);
    }

    // The menu as shown, expanded, with the files and windows its lists add.
    static void CheckMenu(CMenuBuilder* pMenus, QMenu* pMenu, const QString& strPath)
    {
        // Set before PrepareMenu on every level, so submenus are prepared in the same expanded
        // form as the top.
        pMenus->SetExpanded(true);
        // Fills in the lists before actions() is read; reading first would check the menu without
        // the file and window entries.
        pMenus->PrepareMenu(pMenu);
        QStringList texts;
        for (QAction* pAction : pMenu->actions()) {
            // Hidden entries and separators cannot be reached by keyboard, so they do not compete
            // for access keys.
            if (!pAction->isVisible() || pAction->isSeparator())
                continue;
            // For a submenu the access key sits in its menu's title, so the title is what joins
            // this level.
            texts.append(pAction->menu() ? pAction->menu()->title() : pAction->text());
            if (pAction->menu()) {
                CheckMenu(pMenus, pAction->menu(), strPath + u" > "_s + texts.last());
                if (QTest::currentTestFailed())
                    return;
            }
        }
        CheckLevel(texts, strPath);
    }

private slots:
    // If the translations fail to install here, the test functions do not run at all.
    void initTestCase() { QVERIFY(CTranslations::Install(qApp)); }

    void init()
    {
        CQtWarnings::FailOnWarnings();
        m_fixture.FreshSettings();
        m_pSinks = std::make_unique<CRecordingSinks>();
    }

    void cleanup()
    {
        m_pFrame.reset();
        m_documents.clear();
        // Fails on any message recorded during the test, including those raised while the frame
        // and documents were destroyed just above.
        QVERIFY(m_pSinks->messages.isEmpty());
        m_pSinks.reset();
    }

    void accessKeysOncePerMenu_data()
    {
        QTest::addColumn<int>("nMenuId");
        QTest::newRow("main window") << int(CMainFrame::IDR_MAINFRAME);
        QTest::newRow("database window") << int(CMainFrame::IDR_DATABASE);
        // The rows other than the two menu bars use raw resource ids, with the row names telling
        // which menu each is.
        QTest::newRow("context menus") << 139;
        QTest::newRow("open button") << 144;
        QTest::newRow("close button") << 145;
        QTest::newRow("print button") << 146;
    }

    void accessKeysOncePerMenu()
    {
        QFETCH(int, nMenuId);
        const QList<CMenuResources::CItem> items = CMenuResources::Menu(nMenuId);
        // An empty resource fails the row, so a wrong id cannot pass by checking nothing.
        QVERIFY(!items.isEmpty());
        CheckItems(items, QString::number(nMenuId));
        // Only the two menu-bar ids go on to be built and checked as shown, and only while the
        // resource check has passed.
        if (QTest::currentTestFailed() || (nMenuId != CMainFrame::IDR_MAINFRAME && nMenuId != CMainFrame::IDR_DATABASE))
            return;
        // The menu bar as shown, its titles among themselves and each menu with its lists.
        CMainFrame* pFrame = Frame();
        // A bare QMenu stands in for the top level, so the bar's titles are compared with each
        // other through the same CheckMenu path as any submenu.
        QMenu bar;
        for (QMenu* pMenu : pFrame->Menus()->BuildMenuBar(nMenuId))
            bar.addMenu(pMenu);
        CheckMenu(pFrame->Menus(), &bar, QString::number(nMenuId));
    }

    void shortcutsNamedInGerman()
    {
        CMainFrame* pFrame = Frame();
        CCommandRouter* pRouter = pFrame->Router();
        // As the menus show them.
        QCOMPARE(pRouter->Action(CommandId::ID_EDIT_COPY)->shortcut().toString(QKeySequence::NativeText), u"Strg+C"_s);
        QCOMPARE(pRouter->Action(CommandId::ID_VIEW_PROPERTIES)->shortcut().toString(QKeySequence::NativeText),
                 u"Alt+Eingabe"_s);
        // The names of German keyboards; letters and function keys as they are.
        const QStringList german = {u"Strg"_s,         u"Umschalt"_s,  u"Alt"_s,       u"Eingabe"_s, u"Num-Eingabe"_s,
                                    u"Einfg"_s,        u"Entf"_s,      u"Pos1"_s,      u"Ende"_s,    u"Bild aufwärts"_s,
                                    u"Bild abwärts"_s, u"Rücktaste"_s, u"Leertaste"_s, u"Esc"_s,     u"Tab"_s};
        // Accepts a single capital letter or digit, or F followed by one or two digits, e.g. "K"
        // or "F12"; every other part must be in the German list.
        const QRegularExpression plain(u"^([A-Z0-9]|F[0-9]{1,2})$"_s);
        int nShortcuts = 0;
        for (int nId : CMenuResources::AllCommands()) {
            for (const QKeySequence& key : pRouter->Action(nId)->shortcuts()) {
                const QString strText = key.toString(QKeySequence::NativeText);
                // NativeText joins keys with '+', so "Strg+Umschalt+K" splits into three parts,
                // each checked on its own.
                for (const QString& strPart : strText.split(u'+'))
                    QVERIFY2(german.contains(strPart) || plain.match(strPart).hasMatch(),
                             qPrintable(u"%1: %2"_s.arg(CMenuResources::CommandName(nId), strText)));
                // Counts shortcuts, not commands, so a command with two shortcuts adds two.
                ++nShortcuts;
            }
        }
        // The total must match the size of accelerator table 128, so a shortcut lost or added on
        // any action changes the count.
        QCOMPARE(nShortcuts, CMenuResources::Accelerators(128).size());
    }
};

QTEST_MAIN(TestMenuTexts)
#include "tst_menutexts.moc"
