// The card view on generated databases: showing cards, the reload after a refresh, word wrap, the
// context menu, copying and finding, links opened by a double-click, and printing through the dialogs.

#include "app/core/CSettings.h"
#include "database/CReaderDoc.h"
#include "database/rtf/CRtfMemoryGuard.h"
#include "database/rtf/CRtfReader.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/CMainFrame.h"
#include "frames/base/CCmdTarget.h"
#include "frames/base/CCommandRouter.h"
#include "resources/CommandIds.h"
#include "tests/frames/CFrameFixture.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CFileSizeLimit.h"
#include "tests/support/CRecordingSinks.h"
#include "views/CCardView.h"
#include "views/CFindDlg.h"
#include "views/CPrintDlgs.h"
#include "views/core/CShellOpen.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

// Wraps an RTF body in a header with font 0 as Arial at \fs20, which is 10 pt. The body supplies
// its own \par marks.
QByteArray Rtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 " + body + "}";
}

// n paragraphs "Zeile 1" to "Zeile n".
QByteArray Lines(int nCount, const QByteArray& prefix = "Zeile")
{
    // Each paragraph is the prefix, a space and its number, so Lines(2) reads "Zeile 1\nZeile 2"
    // as plain text.
    QByteArray body;
    for (int i = 1; i <= nCount; ++i)
        body += prefix + ' ' + QByteArray::number(i) + "\\par\r\n";
    return Rtf(body);
}

QByteArray ReadFile(const QString& strPath)
{
    QFile file(strPath);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    // True only if the file could be opened and truncated and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Without a CCmdUI, OnCmdMsg carries out the command. The result says whether the view handled it,
// which copyAndSelectAll checks with another view's command.
bool Command(CCardView& view, int nId)
{
    return view.OnCmdMsg(nId, nullptr);
}

// With a CCmdUI, OnCmdMsg fills in the command's state (enabled, checkable, checked), which the
// callers then read.
CCmdUI State(CCardView& view, int nId)
{
    CCmdUI state(nId);
    view.OnCmdMsg(nId, &state);
    return state;
}

} // namespace

class TestCardView : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the database files, settings files and PDF folders. It only grows, so no test reuses
    // another test's file.
    int m_nFile = 0;
    // Records the message boxes the code shows. cleanup fails any test that leaves a message
    // unread.
    std::unique_ptr<CRecordingSinks> m_pSinks;
    // The open database. Open replaces it, and cleanup releases it before the sinks.
    std::unique_ptr<CReaderDoc> m_pDocument;
    // The path of the database last written under a new name. WriteDatabase with bNewFile false
    // writes over this file.
    QString m_strPath;
    // Targets handed to CShellOpen. The hook set in initTestCase records them instead of opening
    // them.
    QStringList m_opened;

    // Writes the database (over the open one when asked) with root R and the given cards.
    bool WriteDatabase(const QList<QPair<QString, QByteArray>>& cards, bool bNewFile = true)
    {
        CCardDbBuilder db;
        // The root folder R gets a Version property and an empty BaseDir property.
        db.Folder(u"R"_s, {}, u"Wurzel"_s).Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        int nPosition = 0;
        for (const auto& card : cards) {
            // Each card goes under R with its id as its title, at positions 1, 2, 3 in the order
            // given.
            db.Card(card.first, u"R"_s, card.first, ++nPosition);
            // A null text leaves the card without a text row, like the card "leer" in
            // showingTheSameCardTwiceStartsAgain.
            if (!card.second.isNull())
                db.CardText(card.first, card.second);
        }
        // A refresh test rewrites the open file in place; every other call gets a new name:
        // db1.zdb, db2.zdb and so on.
        if (bNewFile)
            m_strPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        return db.Write(m_strPath);
    }

    bool Open(const QList<QPair<QString, QByteArray>>& cards)
    {
        if (!WriteDatabase(cards))
            return false;
        // A new document each time; the previous one is destroyed when the pointer is reassigned.
        m_pDocument = std::make_unique<CReaderDoc>();
        return m_pDocument->OnOpenDocument(m_strPath);
    }

    // A shown view of the open database, set up as the database window does it.
    std::unique_ptr<CCardView> MakeView(const QSize& size = QSize(400, 300))
    {
        // The parent is null, so the view is a window of its own. It is resized before
        // OnInitialUpdate and shown before use.
        auto pView = std::make_unique<CCardView>(m_pDocument.get(), nullptr);
        pView->resize(size);
        pView->OnInitialUpdate();
        pView->show();
        // Callers QVERIFY the pointer, so a window that never appears fails the test instead of
        // running on.
        if (!QTest::qWaitForWindowExposed(pView.get()))
            return nullptr;
        return pView;
    }

    // The middle of the character at nPosition, in the view's viewport.
    static QPoint PointAt(CCardView& view, int nPosition)
    {
        // Takes the cursor rects before and after the character.
        QTextCursor cursor(view.document());
        cursor.setPosition(nPosition);
        const QRect rcStart = view.cursorRect(cursor);
        cursor.setPosition(nPosition + 1);
        const QRect rcEnd = view.cursorRect(cursor);
        // If both rects lie on one display line, x is midway between them. If the character ends a
        // display line, the second rect is on the next line, so x is placed 2 pixels into the
        // character instead.
        const int x = rcEnd.top() == rcStart.top() ? (rcStart.left() + rcEnd.left()) / 2 : rcStart.left() + 2;
        return QPoint(x, rcStart.center().y());
    }

    // The first index of the text within the plain text, or -1 when it is absent.
    static int PositionOf(CCardView& view, const QString& strText) { return int(view.toPlainText().indexOf(strText)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // For the whole run, every link a double-click would open is only appended to m_opened.
        CShellOpen::SetHook([this](const QString& strTarget) { m_opened.append(strTarget); });
    }

    void cleanupTestCase()
    {
        // Clears the hooks, since the shell hook captures this object.
        CShellOpen::SetHook({});
        CPrintDlgs::SetHook({});
        CPrintDlgs::SetAppPrinter(nullptr);
    }

    void init()
    {
        CQtWarnings::FailOnWarnings();
        // Each test gets its own settings file, so word wrap, page margins and the like start with
        // nothing stored.
        CSettings::UseFile(m_dir.filePath(u"settings%1.ini"_s.arg(++m_nFile)));
        m_pSinks = std::make_unique<CRecordingSinks>();
        m_opened.clear();
        // A hook left over from an earlier test would answer dialogs with that test's captured
        // locals, which no longer exist.
        CPrintDlgs::SetHook({});
    }

    void cleanup()
    {
        // Each test removes the message boxes it expects from the sinks. Any message left over is
        // unexpected, and its texts are shown joined by |.
        QVERIFY2(m_pSinks->messages.isEmpty(), qPrintable(m_pSinks->Texts().join(u'|')));
        m_pDocument.reset();
        m_pSinks.reset();
    }

    void showingTheSameCardTwiceStartsAgain()
    {
        // A long card and a card with no text row.
        QVERIFY(Open({{u"c"_s, Lines(200)}, {u"leer"_s, QByteArray()}}));
        auto pView = MakeView();
        QVERIFY(pView);
        // Before any ShowEntry, the view has no entry and is read-only.
        QVERIFY(pView->m_strEntryId.isEmpty());
        QVERIFY(pView->isReadOnly());

        QVERIFY(pView->ShowEntry(u"c"_s));
        // FetchCount counts the reads of card text; each ShowEntry of a card adds one.
        QCOMPARE(pView->FetchCount(), 1);
        QVERIFY(pView->toPlainText().startsWith(u"Zeile 1\nZeile 2"_s));
        QCOMPARE(pView->textCursor().position(), 0);

        // The reader moves on and selects something.
        pView->moveCursor(QTextCursor::End);
        pView->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        pView->verticalScrollBar()->setValue(pView->verticalScrollBar()->maximum());
        QVERIFY(pView->verticalScrollBar()->value() > 0);

        // Showing the same card again reads it again and resets the caret, the selection and the
        // scroll position.
        QVERIFY(pView->ShowEntry(u"c"_s));
        QCOMPARE(pView->FetchCount(), 2);
        QCOMPARE(pView->textCursor().position(), 0);
        QVERIFY(!pView->textCursor().hasSelection());
        QCOMPARE(pView->verticalScrollBar()->value(), 0);
        QVERIFY(!pView->document()->isModified());

        // An empty id is kept but changes nothing else; a card without a text row shows nothing.
        QVERIFY(!pView->ShowEntry(QString()));
        QVERIFY(pView->m_strEntryId.isEmpty());
        QCOMPARE(pView->FetchCount(), 2);
        QVERIFY(pView->toPlainText().startsWith(u"Zeile 1"_s));
        // A card without a text row still counts as shown, with an empty text.
        QVERIFY(pView->ShowEntry(u"leer"_s));
        QCOMPARE(pView->toPlainText(), QString());

        // Typing changes nothing.
        QVERIFY(pView->ShowEntry(u"c"_s));
        // The view is read-only, so typed keys leave the text as it was.
        QTest::keyClicks(pView.get(), u"xyz"_s);
        QVERIFY(pView->toPlainText().startsWith(u"Zeile 1\n"_s));
    }

    void refreshReloadsOnlyAnUntouchedCard_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("bReloads");

        // A refresh reads the card again only while it is untouched: caret at its start, no
        // selection, not scrolled.
        QTest::newRow("caret at start, top") << u"none"_s << true;
        QTest::newRow("caret moved") << u"caret"_s << false;
        QTest::newRow("selection from the start") << u"select"_s << false;
        // Scrolling alone, with the caret left at 0, is enough to keep the old text.
        QTest::newRow("scrolled down, caret at start") << u"scroll"_s << false;
    }

    void refreshReloadsOnlyAnUntouchedCard()
    {
        QFETCH(QString, action);
        QFETCH(bool, bReloads);
        QVERIFY(Open({{u"c"_s, Lines(200, "Alt")}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        if (action == u"caret"_s) {
            pView->moveCursor(QTextCursor::Down);
        } else if (action == u"select"_s) {
            pView->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        } else if (action == u"scroll"_s) {
            // 40 lies inside the scroll range of 200 lines in a view 300 pixels high, and the next
            // line checks that it took effect.
            pView->verticalScrollBar()->setValue(40);
            QVERIFY(pView->verticalScrollBar()->value() > 0);
            QCOMPARE(pView->textCursor().position(), 0);
        }
        // The caret and scroll position are taken before the refresh and must be the same after
        // it, whether or not the card was reloaded.
        const int nPosition = pView->textCursor().position();
        const int nScroll = pView->verticalScrollBar()->value();

        // Another program changes the card, and the timer reloads the database.
        QVERIFY(WriteDatabase({{u"c"_s, Lines(200, "Neu")}}, false));
        QVERIFY(m_pDocument->Refresh());
        // A reload is a second fetch and shows the "Neu" lines; otherwise the "Alt" text stays.
        QCOMPARE(pView->FetchCount(), bReloads ? 2 : 1);
        QCOMPARE(pView->toPlainText().startsWith(u"Neu 1"_s), bReloads);
        QCOMPARE(pView->textCursor().position(), nPosition);
        QCOMPARE(pView->verticalScrollBar()->value(), nScroll);
    }

    void refreshAfterTheCardWentShowsNothing()
    {
        QVERIFY(Open({{u"c"_s, Lines(3)}, {u"d"_s, Lines(2)}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        // The new database holds only card d.
        QVERIFY(WriteDatabase({{u"d"_s, Lines(2)}}, false));
        QVERIFY(m_pDocument->Refresh());
        // The view empties, but it keeps the id of the card that is gone.
        QCOMPARE(pView->toPlainText(), QString());
        QCOMPARE(pView->m_strEntryId, u"c"_s);
    }

    void wordWrapSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("nMode");
        QTest::addColumn<int>("nAfterToggle");

        // With nothing stored, the mode is 1, wrapping at the window's width. Toggling switches
        // between 0 and 1, and from 2 goes to 1.
        QTest::newRow("none stored") << QVariant() << 1 << 0;
        QTest::newRow("0") << QVariant(0) << 0 << 1;
        QTest::newRow("1") << QVariant(1) << 1 << 0;
        QTest::newRow("2, printer width") << QVariant(2) << 2 << 1;
    }

    void wordWrapSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, nMode);
        QFETCH(int, nAfterToggle);
        if (stored.isValid())
            CSettings().SetWordWrap(stored.toInt());
        // The long card is a single paragraph of 30 times "Ein langer Absatz ", far wider than 400
        // pixels.
        QVERIFY(Open({{u"c"_s, Lines(3)}, {u"lang"_s, Rtf(QByteArray("Ein langer Absatz ").repeated(30))}}));
        auto pView = MakeView();
        QVERIFY(pView);
        QCOMPARE(pView->GetWordWrap(), nMode);
        // Indexed by the mode: 0 for no wrap, 1 for the widget's width, 2 for a fixed width in
        // pixels.
        const QTextEdit::LineWrapMode expected[] = {QTextEdit::NoWrap, QTextEdit::WidgetWidth,
                                                    QTextEdit::FixedPixelWidth};
        QCOMPARE(pView->lineWrapMode(), expected[nMode]);
        const CCmdUI state = State(*pView, ID_WORD_WRAP);
        QVERIFY(state.m_bCheckable);
        // The menu shows its check mark only for mode 1; mode 2 is unchecked, like mode 0.
        QCOMPARE(state.m_bChecked, nMode == 1);
        if (nMode == 2) {
            // The printer's line: A4 or Letter less 25 mm on either side, in screen pixels.
            const int nWidth = pView->lineWrapColumnOrWidth();
            // A4 is 210 mm wide and Letter 215.9 mm. Less 50 mm of margins, converted to inches
            // and multiplied by the screen's dots per inch, A4 gives 605 pixels at 96 dpi.
            const int nA4 = qRound((210 - 50) / 25.4 * pView->logicalDpiX());
            const int nLetter = qRound((215.9 - 50) / 25.4 * pView->logicalDpiX());
            QVERIFY2(qAbs(nWidth - nA4) <= 1 || qAbs(nWidth - nLetter) <= 1, qPrintable(QString::number(nWidth)));
        }

        // The toggle is stored in the settings as well as applied to this view.
        QVERIFY(Command(*pView, ID_WORD_WRAP));
        QCOMPARE(pView->GetWordWrap(), nAfterToggle);
        QCOMPARE(CSettings().GetWordWrap(), nAfterToggle);
        QCOMPARE(pView->lineWrapMode(), expected[nAfterToggle]);

        // The mode stays with the view from card to card: a long paragraph is one line or several.
        QVERIFY(pView->ShowEntry(u"lang"_s));
        const QTextBlock block = pView->document()->firstBlock();
        // Asking for the block's rect makes the document lay it out, so lineCount below is
        // current.
        pView->document()->documentLayout()->blockBoundingRect(block);
        // Either wrapping mode breaks the long paragraph into several lines; without wrapping it
        // stays one line.
        QCOMPARE(block.layout()->lineCount() > 1, nAfterToggle != 0);
    }

    void wordWrapOfTwoViews()
    {
        QVERIFY(Open({{u"c"_s, Lines(3)}}));
        auto pFirst = MakeView();
        auto pSecond = MakeView();
        QVERIFY(pFirst && pSecond);
        // The toggle goes from the default mode 1 to 0.
        QVERIFY(Command(*pFirst, ID_WORD_WRAP));
        QCOMPARE(pFirst->GetWordWrap(), 0);
        // The other window keeps its mode; a view made afterwards starts with the new one.
        QCOMPARE(pSecond->GetWordWrap(), 1);
        QCOMPARE(pSecond->lineWrapMode(), QTextEdit::WidgetWidth);
        auto pThird = MakeView();
        QVERIFY(pThird);
        QCOMPARE(pThird->GetWordWrap(), 0);
        QCOMPARE(pThird->lineWrapMode(), QTextEdit::NoWrap);
    }

    void contextMenuHasTheCardCommandsOnly()
    {
        QVERIFY(Open({{u"c"_s, Lines(3)}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        QStringList items;
        QList<bool> enabled;
        QList<bool> checked;
        // Queued before the event is sent, it runs while the menu is open: it reads the menu's
        // actions and closes it, so sendEvent can return.
        QTimer::singleShot(0, this, [&] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(pMenu);
            for (QAction* pAction : pMenu->actions()) {
                items.append(pAction->isSeparator() ? u"-"_s : pAction->text());
                enabled.append(pAction->isEnabled());
                checked.append(pAction->isChecked());
            }
            pMenu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                pView->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(pView->viewport(), &event);
        // The Copy, Select All and Word Wrap entries with a separator, and no other command.
        QCOMPARE(items, (QStringList {u"&Kopieren"_s, u"&Alles markieren"_s, u"-"_s, u"&Zeilenumbruch"_s}));
        // Nothing selected: nothing to copy. The window wraps: the mark is set.
        QCOMPARE(enabled, (QList<bool> {false, true, true, true}));
        QCOMPARE(checked, (QList<bool> {false, false, false, true}));
    }

    void copyAndSelectAll()
    {
        // The bold word "fette" lets the test check that formatting reaches the clipboard as HTML.
        QVERIFY(Open({{u"c"_s, Rtf("Erste {\\b fette} Zeile\\par Zweite\\par")}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        QVERIFY(!State(*pView, ID_EDIT_COPY).m_bEnabled);
        QVERIFY(State(*pView, ID_EDIT_SELECT_ALL).m_bEnabled);
        QVERIFY(Command(*pView, ID_EDIT_SELECT_ALL));
        // A selection separates paragraphs with U+2029; the clipboard's plain text has a newline
        // in its place.
        QCOMPARE(pView->textCursor().selectedText(), u"Erste fette Zeile\u2029Zweite"_s);
        QVERIFY(State(*pView, ID_EDIT_COPY).m_bEnabled);
        // Cleared first, so the data read below comes from this copy.
        QApplication::clipboard()->clear();
        QVERIFY(Command(*pView, ID_EDIT_COPY));
        const QMimeData* pData = QApplication::clipboard()->mimeData();
        QVERIFY(pData);
        QCOMPARE(pData->text(), u"Erste fette Zeile\nZweite"_s);
        QVERIFY(pData->hasHtml());
        // The bold run comes through in the HTML's styles.
        QVERIFY(pData->html().contains(u"font-weight"_s));
        // Commands of other views are not the card view's.
        QVERIFY(!pView->OnCmdMsg(ID_VIEW_DETAILS, nullptr));
    }

    void dragSelectsCharacters()
    {
        QVERIFY(Open({{u"c"_s, Rtf("Projekt Alpha und Beta\\par")}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        // The selection runs from "jekt" inside "Projekt" to just before the h of "Alpha".
        const int nFrom = PositionOf(*pView, u"jekt"_s);
        const int nTo = PositionOf(*pView, u"ha "_s);
        // Pressing one pixel left of a character's middle lands on the boundary before it. The
        // mouse then passes four characters on before the release, and the result "jekt Alp" shows
        // the selection grows by characters, not whole words.
        QTest::mousePress(pView->viewport(), Qt::LeftButton, {}, PointAt(*pView, nFrom) - QPoint(1, 0));
        QTest::mouseMove(pView->viewport(), PointAt(*pView, nFrom + 4));
        QTest::mouseMove(pView->viewport(), PointAt(*pView, nTo) - QPoint(1, 0));
        QTest::mouseRelease(pView->viewport(), Qt::LeftButton, {}, PointAt(*pView, nTo) - QPoint(1, 0));
        QCOMPARE(pView->textCursor().selectedText(), u"jekt Alp"_s);
    }

    void findPhraseAndRepeat()
    {
        // "termin" occurs three times in any case: at 0, in lowercase later in the first
        // paragraph, and at the start of "Terminal".
        QVERIFY(Open({{u"c"_s, Rtf("Termin am Montag. Kein termin am Dienstag.\\par Terminal\\par")}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        // Beeps are counted across the whole program, so only the difference is checked.
        const int nBeeps = CCardView::BeepCount();

        // The search pane's phrase: from the start, forward, any case; it becomes the last search.
        QVERIFY(pView->FindPhrase(u"termin"_s, false, false, true));
        QCOMPARE(pView->textCursor().selectionStart(), 0);
        QCOMPARE(CFindState::Shared().strFind, u"termin"_s);
        QVERIFY(State(*pView, ID_EDIT_REPEAT).m_bEnabled);
        // Repeating searches on from the current selection.
        QVERIFY(Command(*pView, ID_EDIT_REPEAT));
        QCOMPARE(pView->textCursor().selectionStart(), PositionOf(*pView, u"termin am D"_s));
        QVERIFY(Command(*pView, ID_EDIT_REPEAT));
        QCOMPARE(pView->textCursor().selectionStart(), PositionOf(*pView, u"Terminal"_s));
        // Once around from the start.
        QVERIFY(Command(*pView, ID_EDIT_REPEAT));
        QCOMPARE(pView->textCursor().selectionStart(), 0);
        QCOMPARE(CCardView::BeepCount(), nBeeps);

        // Whole words and case.
        QVERIFY(pView->FindPhrase(u"Termin"_s, true, true, true));
        QCOMPARE(pView->textCursor().selectionStart(), 0);
        // A failed search leaves the previous selection as it was.
        QVERIFY(!pView->FindPhrase(u"Terminx"_s, false, false, true));
        QCOMPARE(pView->textCursor().selectionStart(), 0);
        QCOMPARE(pView->textCursor().selectedText(), u"Termin"_s);
        // Nothing found by the pane is silent; "&Weitersuchen" beeps.
        QCOMPARE(CCardView::BeepCount(), nBeeps);
        // Repeating after the failed search beeps once.
        QVERIFY(Command(*pView, ID_EDIT_REPEAT));
        QCOMPARE(CCardView::BeepCount(), nBeeps + 1);

        // Backward from the selection.
        pView->moveCursor(QTextCursor::End);
        // With the caret at the end, a backward search finds the last hit first, then the one
        // before it.
        QVERIFY(pView->FindPhrase(u"termin"_s, false, false, false));
        QCOMPARE(pView->textCursor().selectionStart(), PositionOf(*pView, u"Terminal"_s));
        QVERIFY(pView->FindPhrase(u"termin"_s, false, false, false));
        QCOMPARE(pView->textCursor().selectionStart(), PositionOf(*pView, u"termin am D"_s));
    }

    void findDialog()
    {
        QVERIFY(Open({{u"c"_s, Rtf("Termin am Montag. Kein termin am Dienstag.\\par")}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        // Resets the search state shared by all views and dialogs, then sets a last search with
        // match case on.
        CFindState::Shared() = CFindState();
        CFindState::Shared().strFind = u"Dienstag"_s;
        CFindState::Shared().bMatchCase = true;

        // Nothing selected: the last search text and its options.
        QVERIFY(Command(*pView, ID_EDIT_FIND));
        // CFindDlg keeps one dialog at a time, and the QPointer turns null once that dialog is
        // deleted.
        QPointer<CFindDlg> pDialog = CFindDlg::Instance();
        QVERIFY(pDialog);
        QVERIFY(pDialog->isVisible());
        QCOMPARE(pDialog->windowTitle(), u"Suchen"_s);
        QCOMPARE(pDialog->m_pFind->text(), u"Dienstag"_s);
        QVERIFY(pDialog->m_pMatchCase->isChecked());
        QVERIFY(!pDialog->m_pWholeWord->isChecked());
        // Searching down is the default direction.
        QVERIFY(pDialog->m_pDown->isChecked());
        QCOMPARE(pDialog->m_pFindNext->text(), u"&Weitersuchen"_s);

        // A second request brings the same dialog; the search runs with the dialog's options.
        pView->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        // A selection of one character, from which the search below starts.
        QVERIFY(Command(*pView, ID_EDIT_FIND));
        QCOMPARE(CFindDlg::Instance(), pDialog.data());
        pDialog->m_pFind->setText(u"termin"_s);
        QTest::mouseClick(pDialog->m_pFindNext, Qt::LeftButton);
        // Match case is on, so the search passes "Termin" at the selection and finds the lowercase
        // word. The dialog's text becomes the shared last search.
        QCOMPARE(pView->textCursor().selectionStart(), PositionOf(*pView, u"termin"_s));
        QCOMPARE(CFindState::Shared().strFind, u"termin"_s);
        QVERIFY(CFindState::Shared().bMatchCase);
        const int nBeeps = CCardView::BeepCount();
        pDialog->m_pFind->setText(u"Mittwoch"_s);
        QTest::mouseClick(pDialog->m_pFindNext, Qt::LeftButton);
        // A search that finds nothing beeps once.
        QCOMPARE(CCardView::BeepCount(), nBeeps + 1);
        pDialog->close();
        // The dialog is deleted some time after it is closed, so the check waits for it.
        QTRY_VERIFY(!pDialog);

        // A new dialog starts with a selection that lies on one line, else with the last search.
        QVERIFY(pView->FindPhrase(u"am Montag"_s, false, false, true));
        QVERIFY(Command(*pView, ID_EDIT_FIND));
        pDialog = CFindDlg::Instance();
        // The new dialog takes the selection, and match case is off, as it was in the last search.
        QCOMPARE(pDialog->m_pFind->text(), u"am Montag"_s);
        QVERIFY(!pDialog->m_pMatchCase->isChecked());
        // The dialog goes with its view.
        pView.reset();
        // Destroying the view also removes its dialog.
        QTRY_VERIFY(!pDialog);
    }

    void findDialogIgnoresSelectionOverLines()
    {
        QVERIFY(Open({{u"c"_s, Rtf("Eins\\par Zwei\\par")}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        CFindState::Shared() = CFindState();
        CFindState::Shared().strFind = u"alt"_s;
        // The selection spans both paragraphs.
        pView->selectAll();
        QVERIFY(Command(*pView, ID_EDIT_FIND));
        QPointer<CFindDlg> pDialog = CFindDlg::Instance();
        QCOMPARE(pDialog->m_pFind->text(), u"alt"_s);
        pDialog->close();
        QTRY_VERIFY(!pDialog);
    }

    void doubleClickOpensLinks_data()
    {
        QTest::addColumn<QString>("clicked"); // the text the click lands in (its second character)
        QTest::addColumn<bool>("bShift");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("selected");

        // Dots inside a web address keep it one link, up to the following space.
        QTest::newRow("web address with dots") << u"ample.com/pfad"_s << false << u"www.example.com/pfad/seite.html"_s
                                               << u"www.example.com/pfad/seite.html"_s;
        // The closing bracket and full stop are left out of the opened target, though the
        // double-click still selects them.
        QTest::newRow("brackets and full stop")
            << u"klammer"_s << false << u"www.klammer.de"_s << u"www.klammer.de)."_s;
        // The word "Web:" does not join the link; clicking "start" opens the whole URL.
        QTest::newRow("after a colon word")
            << u"start"_s << false << u"http://beispiel.de/start"_s << u"http://beispiel.de/start"_s;
        // A bare mail address opens with mailto: in front, and only the address is selected.
        QTest::newRow("mail address") << u"schaefer"_s << false << u"mailto:anna.schaefer@example.org"_s
                                      << u"anna.schaefer@example.org"_s;
        // With Shift held, the double-click only selects the word, which ends at the dot.
        QTest::newRow("shift selects only") << u"ample.com/pfad"_s << true << QString() << u"example"_s;
        // A word ending in a colon is not a link; it is selected without the colon.
        QTest::newRow("colon word") << u"Web:"_s << false << QString() << u"Web"_s;
        // The zettra: link opens nothing, and the word before the colon is selected.
        QTest::newRow("zettra link") << u"ettra:"_s << false << QString() << u"zettra"_s;
        // The link on a wrapped line of the last paragraph.
        QTest::newRow("second display line") << u"zweite.de"_s << false << u"www.zweite.de"_s << u"www.zweite.de"_s;
    }

    void doubleClickOpensLinks()
    {
        QFETCH(QString, clicked);
        QFETCH(bool, bShift);
        QFETCH(QString, target);
        QFETCH(QString, selected);
        QVERIFY(Open({{u"c"_s,
                       Rtf("Siehe www.example.com/pfad/seite.html heute.\\par "
                           "Web: http://beispiel.de/start (siehe www.klammer.de). Mail: anna.schaefer@example.org\\par "
                           "Intern zettra:{7A}\\par "
                           "Ein langer Absatz mit vielen Worten, der umbricht, und dann www.zweite.de am "
                           "Ende.\\par")}}));
        // The view is 260 pixels wide, so the last paragraph wraps and its link falls on a later
        // display line.
        auto pView = MakeView(QSize(260, 300));
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        // + 1 puts the click on the second character. If the text is missing, PositionOf gives -1,
        // so nPosition is 0, which the next line rejects.
        const int nPosition = PositionOf(*pView, clicked) + 1;
        QVERIFY(nPosition > 0);
        if (clicked == u"zweite.de"_s) {
            // The link stands on a later display line of its paragraph.
            const QTextBlock block = pView->document()->findBlock(nPosition);
            QVERIFY(block.layout()->lineForTextPosition(nPosition - block.position()).lineNumber() > 0);
        }
        QTest::mouseDClick(pView->viewport(), Qt::LeftButton, bShift ? Qt::ShiftModifier : Qt::NoModifier,
                           PointAt(*pView, nPosition));
        // At most one target opens, and none where the row expects none.
        QCOMPARE(m_opened, target.isEmpty() ? QStringList() : QStringList {target});
        QCOMPARE(pView->textCursor().selectedText(), selected);
    }

    void linkOverTwoDisplayLinesOpensNothing()
    {
        // One word, too long for the window, wraps inside itself.
        const QByteArray url = "www.example.com/" + QByteArray(120, 'a');
        // 16 + 120 characters with no point to break at.
        QVERIFY(Open({{u"c"_s, Rtf(url + "\\par")}}));
        auto pView = MakeView(QSize(200, 300));
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        QVERIFY(pView->document()->firstBlock().layout()->lineCount() > 1);
        // Position 20 lies inside the link.
        QTest::mouseDClick(pView->viewport(), Qt::LeftButton, {}, PointAt(*pView, 20));
        QVERIFY(m_opened.isEmpty());
    }

    void inTheDatabaseWindow()
    {
        QVERIFY(Open({{u"c"_s, Rtf("Eins zwei drei\\par")}}));
        CFrameFixture fixture; // a program folder with the banner picture
        CMainFrame mainFrame(nullptr, fixture.ProgramFolder());
        mainFrame.resize(1000, 700);
        mainFrame.show();
        QVERIFY(QTest::qWaitForWindowActive(&mainFrame));
        CChildFrame* pFrame = mainFrame.CreateChildFrame(m_pDocument.get());
        // The window shows its root first; a card becoming current brings the card view.
        QTRY_COMPARE(pFrame->GetHistory().Entries().size(), 1);
        QVERIFY(pFrame->GoToEntry(u"c"_s));
        auto* pView = qobject_cast<CCardView*>(pFrame->GetMainView());
        QVERIFY(pView);
        QCOMPARE(pView->toPlainText(), u"Eins zwei drei"_s);
        // Focus on the view makes it the target of the window's commands.
        pView->setFocus();
        QTRY_VERIFY(pView->hasFocus());
        CCommandRouter* pRouter = mainFrame.Router();

        // The commands reach the card view while it is the main view and no pane is active.
        for (int nId : {ID_DB_PRINT, ID_FILE_PRINT_PREVIEW, ID_EDIT_SELECT_ALL, ID_WORD_WRAP}) {
            CCmdUI state(nId);
            // Query reports whether a handler took the command; each command must be taken and
            // enabled.
            QVERIFY(pRouter->Query(nId, state));
            QVERIFY(state.m_bEnabled);
        }
        // The context menu's commands take the window's way to the view.
        QTimer::singleShot(0, this, [&] {
            // As in contextMenuHasTheCardCommandsOnly, this runs while the menu is open. The
            // second entry is the router's own Select All action, triggered from the menu.
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(pMenu);
            QCOMPARE(pMenu->actions().size(), 4);
            QCOMPARE(pMenu->actions()[1], pRouter->Action(ID_EDIT_SELECT_ALL));
            pMenu->actions()[1]->trigger();
            pMenu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                pView->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(pView->viewport(), &event);
        // The router's action reached the view, so all the text is selected.
        QCOMPARE(pView->textCursor().selectedText(), u"Eins zwei drei"_s);

        // With the contents pane active, printing is nobody's command.
        mainFrame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainFrame));
        // The contents pane becomes the active pane.
        pFrame->ShowPane(CChildFrame::IDP_CONTENTS);
        QTRY_COMPARE(pFrame->GetActivePaneView(), pFrame->GetContentsView());
        for (int nId : {ID_DB_PRINT, ID_FILE_PRINT_PREVIEW}) {
            CCmdUI state(nId);
            // Query returns false: nothing handles printing now.
            QVERIFY(!pRouter->Query(nId, state));
        }
        mainFrame.close();
    }

    void cardTooBigForTheMemory()
    {
        // 3000 paragraphs, well past the thousand after which the reader is made to fail below.
        QVERIFY(Open({{u"gross"_s, Lines(3000)}, {u"kurz"_s, Lines(2)}}));
        auto pView = MakeView();
        QVERIFY(pView);
        const QString strError = CCardView::OutOfMemoryText();
        QVERIFY(!strError.isEmpty());

        // The reader runs out of memory a thousand paragraphs into the card: the view says so instead.
        CRtfReader::FailAfterParagraphsForTest(1000);
        QVERIFY(pView->ShowEntry(u"gross"_s));
        // 0 turns the simulated failure off for everything that follows.
        CRtfReader::FailAfterParagraphsForTest(0);
        // The view shows the out-of-memory text, with the caret at 0 and the document unmodified.
        QCOMPARE(pView->toPlainText(), strError);
        QCOMPARE(pView->textCursor().position(), 0);
        QVERIFY(!pView->document()->isModified());
        // repaint draws at once, so any trouble drawing the message shows here.
        pView->viewport()->repaint();

        // The program goes on: the next card, and the big one again, show as always.
        QVERIFY(pView->ShowEntry(u"kurz"_s));
        QCOMPARE(pView->toPlainText(), u"Zeile 1\nZeile 2"_s);
        QVERIFY(pView->ShowEntry(u"gross"_s));
        QVERIFY(pView->toPlainText().endsWith(u"Zeile 3000"_s));

        // Printing a card whose layout for the printer would not fit: a message box, and nothing printed.
        const QString strPdf = m_dir.filePath(u"zu-gross.pdf"_s);
        // A PDF printer, handed over below as the application printer that Print uses.
        auto* pPrinter = new QPrinter(QPrinter::HighResolution);
        pPrinter->setOutputFormat(QPrinter::PdfFormat);
        pPrinter->setOutputFileName(strPdf);
        CPrintDlgs::SetAppPrinter(pPrinter);
        int nDialogs = 0;
        // The hook answers each dialog in place of its exec, counting it and returning OK.
        CPrintDlgs::SetHook([&](QDialog*) {
            ++nDialogs;
            return int(QDialog::Accepted);
        });
        // 100000 bytes are too few for the printer's layout of this card; the call with -1 after
        // Print lifts the limit.
        CRtfMemoryGuard::SetAvailableForTest(100000);
        const bool bPrinted = pView->Print(true);
        CRtfMemoryGuard::SetAvailableForTest(-1);
        QVERIFY(!bPrinted);
        // No dialog was shown.
        QCOMPARE(nDialogs, 0);
        QVERIFY(!QFile::exists(strPdf));
        // One message, with the same text the view shows and the stop icon. It is cleared so that
        // cleanup passes.
        QCOMPARE(m_pSinks->Texts(), QStringList {strError});
        QCOMPARE(m_pSinks->messages.first().icon, CMessageBox::EIcon::Stop);
        m_pSinks->messages.clear();

        // With the memory there, the same card prints.
        QVERIFY(pView->Print(false));
        // Without the limit, the print goes through and creates the PDF.
        QVERIFY(QFile::exists(strPdf));
    }

    void printWithDialog()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
            || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF");
        QVERIFY(Open({{u"c"_s, Lines(150)}, {u"kurz"_s, Lines(2)}}));
        auto pView = MakeView();
        QVERIFY(pView);
        const QString strPdf = m_dir.filePath(u"card.pdf"_s);
        auto* pPrinter = new QPrinter(QPrinter::HighResolution);
        pPrinter->setOutputFormat(QPrinter::PdfFormat);
        pPrinter->setOutputFileName(strPdf);
        pPrinter->setPageSize(QPageSize(QPageSize::A4));
        CPrintDlgs::SetAppPrinter(pPrinter);

        // The page range the print dialog offers, read by the hook before it answers OK.
        int nMin = -1;
        int nMax = -1;
        int nDialogs = 0;
        CPrintDlgs::SetHook([&](QDialog* pDialog) {
            ++nDialogs;
            auto* pPrint = qobject_cast<QPrintDialog*>(pDialog);
            // Any other dialog is cancelled.
            if (!pPrint)
                return int(QDialog::Rejected);
            nMin = pPrint->minPage();
            nMax = pPrint->maxPage();
            return int(QDialog::Accepted);
        });

        // A short card offers 1 to 1.
        pView->ShowEntry(u"kurz"_s);
        // ID_DB_PRINT shows the print dialog; a card of two lines is one page.
        QVERIFY(Command(*pView, ID_DB_PRINT));
        QCOMPARE(nDialogs, 1);
        QCOMPARE(nMin, 1);
        QCOMPARE(nMax, 1);

        pView->ShowEntry(u"c"_s);
        // ID_FILE_PRINT prints the long card through the dialog, and the PDF's page count must
        // equal the dialog's highest page.
        QVERIFY(Command(*pView, ID_FILE_PRINT));
        QCOMPARE(nDialogs, 2);
        QCOMPARE(nMin, 1);
        QVERIFY(nMax >= 3);
        QProcess info;
        info.start(u"pdfinfo"_s, {strPdf});
        QVERIFY(info.waitForFinished(60000));
        // The PDF has exactly as many pages as the dialog offered.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(nMax))));
        QProcess text;
        text.start(u"pdftotext"_s, {strPdf, u"-"_s});
        QVERIFY(text.waitForFinished(60000));
        const QString strText = QString::fromUtf8(text.readAllStandardOutput());
        // The first and the last line are both in the PDF.
        QVERIFY(strText.contains(u"Zeile 1\n"_s));
        QVERIFY(strText.contains(u"Zeile 150\n"_s));

        // Wider margins make more pages at the next print; printing straight away asks nothing.
        CSettings().SetPageMargins({2880, 2880, 2880, 2880});
        // Two inches on every side, stored in the settings, are read at this print.
        QVERIFY(Command(*pView, ID_FILE_PRINT_DIRECT));
        // The direct print shows no dialog, so the count stays at 2.
        QCOMPARE(nDialogs, 2);
        QProcess info2;
        info2.start(u"pdfinfo"_s, {strPdf});
        QVERIFY(info2.waitForFinished(60000));
        const auto m =
            QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(info2.readAllStandardOutput()));
        QVERIFY(m.hasMatch());
        QVERIFY(m.captured(1).toInt() > nMax);

        // Printed pages carry no frame: the row of the top margin stays white.
        if (!QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty()) {
            // Runs only when pdftoppm is present. It renders the PDF in grey at 72 dpi, one pixel
            // per point.
            const QString strImage = m_dir.filePath(u"page"_s);
            QProcess raster;
            // -singlefile writes only the first page, to page.png.
            raster.start(u"pdftoppm"_s, {u"-r"_s, u"72"_s, u"-gray"_s, u"-png"_s, u"-singlefile"_s, strPdf, strImage});
            QVERIFY(raster.waitForFinished(60000));
            const QImage page(strImage + u".png"_s);
            QVERIFY(!page.isNull());
            int nDark = 0;
            // Row 144 is two inches down, inside the top margin, and the sides skip 144 pixels of
            // side margin. No pixel darker than 200 may be found there.
            for (int x = 144; x < page.width() - 144; ++x)
                nDark += qGray(page.pixel(x, 144)) < 200;
            QCOMPARE(nDark, 0);
        }

        // Cancelling the dialog prints nothing.
        QFile::remove(strPdf);
        // The old PDF is removed first, so any file found after the cancel would be new.
        CPrintDlgs::SetHook([](QDialog*) { return int(QDialog::Rejected); });
        QVERIFY(Command(*pView, ID_DB_PRINT));
        QVERIFY(!QFile::exists(strPdf));
    }

    // Printing into a PDF file: the PDF takes the place of what has the name only once it is whole, so a
    // hard link's other name keeps its content; it never replaces the open database, by its name or
    // through a link; and a PDF that cannot be written whole (here at the limit of a file's size, as at a
    // full disk) leaves the file it would have replaced. A refusal is said, and nothing is left beside.
    void printToPdfReplacesOnlyWhatItMay_data()
    {
        QTest::addColumn<QString>("strKind");
        QTest::addColumn<bool>("bPrinted");
        QTest::newRow("a hard link to another file") << u"other"_s << true;
        QTest::newRow("the database") << u"database"_s << false;
        QTest::newRow("a hard link to it") << u"hard link"_s << false;
        QTest::newRow("a symbolic link to it") << u"link"_s << false;
        QTest::newRow("a full disk") << u"full"_s << false;
    }
    void printToPdfReplacesOnlyWhatItMay()
    {
        QFETCH(QString, strKind);
        QFETCH(bool, bPrinted);
        QVERIFY(Open({{u"c"_s, Lines(150)}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        // Each row gets its own folder, so the listing below sees only that row's files.
        const QString strFolder = m_dir.filePath(u"pdf-"_s + QString::number(++m_nFile));
        QVERIFY(QDir().mkpath(strFolder));
        const QString strPdf = strFolder + u"/karte.pdf"_s;
        const QString strOther = m_dir.filePath(u"other-"_s + QString::number(m_nFile));
        if (strKind == u"other"_s) {
            QVERIFY(WriteFile(strOther, "keep"));
            // karte.pdf is a hard link to a file holding "keep". The PDF may take over the name
            // but must leave the other file's content alone.
            QVERIFY(::link(QFile::encodeName(strOther).constData(), QFile::encodeName(strPdf).constData()) == 0);
        } else if (strKind == u"hard link"_s) {
            // karte.pdf is a second name for the database itself.
            QVERIFY(::link(QFile::encodeName(m_strPath).constData(), QFile::encodeName(strPdf).constData()) == 0);
        } else if (strKind == u"link"_s) {
            // A symbolic link from karte.pdf to the database.
            QVERIFY(QFile::link(m_strPath, strPdf));
        } else if (strKind == u"full"_s) {
            // An older PDF, which must survive a failed write.
            QVERIFY(WriteFile(strPdf, "an older PDF"));
        }
        // The database row prints straight onto the database's own path.
        const QString strTarget = strKind == u"database"_s ? m_strPath : strPdf;
        // The contents before printing, compared afterwards.
        const QByteArray baDb = ReadFile(m_strPath);
        const QByteArray baTarget = ReadFile(strTarget);
        auto* pPrinter = new QPrinter(QPrinter::HighResolution);
        pPrinter->setOutputFormat(QPrinter::PdfFormat);
        pPrinter->setOutputFileName(strTarget);
        CPrintDlgs::SetAppPrinter(pPrinter);

        // Starts at the opposite of the expected result, so a call that never ran fails the
        // comparison.
        bool bResult = !bPrinted;
        if (strKind == u"full"_s) {
            // The limit holds only inside this block, around the print.
            const CFileSizeLimit limit(4096);
            QVERIFY(limit.IsSet());
            bResult = pView->Print(false);
        } else {
            bResult = pView->Print(false);
        }
        QCOMPARE(bResult, bPrinted);
        QCOMPARE(ReadFile(m_strPath), baDb);
        // The printer's output name is still the one that was set.
        QCOMPARE(pPrinter->outputFileName(), strTarget);
        // Nothing but the target, not even a hidden file, is left in the folder; for the database
        // row the folder stays empty.
        QCOMPARE(QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 strKind == u"database"_s ? QStringList() : QStringList {u"karte.pdf"_s});
        if (bPrinted) {
            // The other name still holds "keep": the PDF replaced the link, not the file's
            // content.
            QCOMPARE(ReadFile(strOther), QByteArray("keep"));
            const QByteArray baPdf = ReadFile(strPdf);
            // A whole PDF: the header at the start and %%EOF within the last 16 bytes.
            QVERIFY(baPdf.startsWith("%PDF-") && baPdf.right(16).contains("%%EOF"));
            return;
        }
        // A refused or failed print leaves the target byte for byte as it was and shows one stop
        // message.
        QCOMPARE(ReadFile(strTarget), baTarget);
        QCOMPARE(m_pSinks->messages.size(), 1);
        QCOMPARE(m_pSinks->messages.first().icon, CMessageBox::EIcon::Stop);
        const QString strText = m_pSinks->messages.first().strText;
        // A failed write names the PDF's path; a refusal names the database's path.
        if (strKind == u"full"_s)
            QVERIFY2(strText.startsWith(u"Die Datei \"%1\" konnte nicht geschrieben werden:\n"_s.arg(strPdf)),
                     qPrintable(strText));
        else
            QCOMPARE(strText,
                     u"Die Ausgabe würde die Datenbank \"%1\" ersetzen. Bitte wählen Sie einen anderen "
                     "Namen oder Ordner."_s.arg(m_strPath));
        // Removed so that cleanup finds no message left.
        m_pSinks->messages.clear();
    }

    void previewShowsThePages()
    {
        QVERIFY(Open({{u"c"_s, Lines(150)}}));
        auto pView = MakeView();
        QVERIFY(pView);
        pView->ShowEntry(u"c"_s);
        auto* pPrinter = new QPrinter(QPrinter::HighResolution);
        pPrinter->setOutputFormat(QPrinter::PdfFormat);
        pPrinter->setOutputFileName(m_dir.filePath(u"preview.pdf"_s));
        pPrinter->setPageSize(QPageSize(QPageSize::A4));
        CPrintDlgs::SetAppPrinter(pPrinter);

        int nPages = 0;
        int nPreviewRenderings = 0;
        // The hook renders the preview once by hand, reads its page count and then cancels the
        // dialog.
        CPrintDlgs::SetHook([&](QDialog* pDialog) {
            auto* pPreview = qobject_cast<QPrintPreviewDialog*>(pDialog);
            if (!pPreview)
                return int(QDialog::Rejected);
            // The view draws its frame on the preview's pictures only.
            connect(pPreview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* pTarget) {
                // A rendering counts only when it goes to a paint engine of type Picture.
                nPreviewRenderings += pTarget->paintEngine()->type() == QPaintEngine::Picture;
            });
            auto* pWidget = pPreview->findChild<QPrintPreviewWidget*>();
            // updatePreview makes the widget request its pages now, while the hook is still
            // running.
            pWidget->updatePreview();
            nPages = pWidget->pageCount();
            return int(QDialog::Rejected);
        });
        QVERIFY(Command(*pView, ID_FILE_PRINT_PREVIEW));
        // Exactly one rendering went into a picture.
        QCOMPARE(nPreviewRenderings, 1);
        // The same pages as on paper.
        QPrintDialog* pSeen = nullptr;
        int nMax = 0;
        CPrintDlgs::SetHook([&](QDialog* pDialog) {
            pSeen = qobject_cast<QPrintDialog*>(pDialog);
            // maxPage of the print dialog is the page count a print would lay out.
            nMax = pSeen ? pSeen->maxPage() : 0;
            return int(QDialog::Rejected);
        });
        QVERIFY(Command(*pView, ID_FILE_PRINT));
        QVERIFY(nPages >= 3);
        // Preview and print lay the card out into the same number of pages.
        QCOMPARE(nPages, nMax);
    }

    void pageSetup()
    {
        // A PDF printer, as on a machine without printers: Qt's page setup works for it all the same, but
        // says so each time.
        auto* pPrinter = new QPrinter(QPrinter::HighResolution);
        pPrinter->setOutputFormat(QPrinter::PdfFormat);
        pPrinter->setPageSize(QPageSize(QPageSize::A4));
        CPrintDlgs::SetAppPrinter(pPrinter);

        QMarginsF shown;
        CPrintDlgs::SetHook([&](QDialog* pDialog) {
            auto* pSetup = qobject_cast<QPageSetupDialog*>(pDialog);
            // The margins the page setup dialog starts with, in millimetres.
            shown = pSetup ? pSetup->printer()->pageLayout().margins(QPageLayout::Millimeter) : QMarginsF();
            return int(QDialog::Rejected);
        });
        // Cancelled: nothing stored, the printer stays.
        QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
        // Qt's warning about non-native printers is expected here, so it does not count as a stray
        // warning.
        QVERIFY(CPrintDlgs::OnCmdMsg(ID_FILE_PAGE_SETUP, nullptr, nullptr));
        // The default margins of 1417, 1417, 1417 and 1133 twips, shown as 25, 25, 25 and 20 mm.
        QCOMPARE(shown, QMarginsF(25, 25, 25, 20));
        // Cancelling stores no margins.
        QVERIFY(!CSettings().Contains(u"Cards"_s, u"PageMargins"_s));
        QCOMPARE(CPrintDlgs::AppPrinter(), pPrinter);

        // Confirmed unchanged: the dialog hands its fields back to the printer, the bottom moves by one twip,
        // and the dialog's printer is the application's now.
        CPrintDlgs::SetHook([&](QDialog* pDialog) {
            if (!qobject_cast<QPageSetupDialog*>(pDialog))
                return int(QDialog::Rejected);
            // Accepts without changes and returns the accepted result.
            pDialog->accept();
            return pDialog->result();
        });
        QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
        QVERIFY(CPrintDlgs::PageSetup(nullptr));
        // 20.0 mm goes back as 1134 twips, not the 1133 twips it came from.
        QCOMPARE(CSettings().GetPageMargins(), (QList<qint32> {1417, 1417, 1417, 1134}));
        // The dialog's printer has replaced the application printer.
        QVERIFY(CPrintDlgs::AppPrinter() != pPrinter);

        // Stored margins are what the next page setup starts with.
        CSettings().SetPageMargins({697, 703, 0, -703});
        // 697, 703, 0 and -703 twips, the values from pageSetupStores.
        CPrintDlgs::SetHook([&](QDialog* pDialog) {
            auto* pSetup = qobject_cast<QPageSetupDialog*>(pDialog);
            shown = pSetup ? pSetup->printer()->pageLayout().margins(QPageLayout::Millimeter) : QMarginsF();
            return int(QDialog::Rejected);
        });
        QTest::ignoreMessage(QtWarningMsg, "QPageSetupDialog: Cannot be used on non-native printers");
        // A cancelled page setup returns false.
        QVERIFY(!CPrintDlgs::PageSetup(nullptr));
        // Shown as 12.3, 12.4, 0 and -12.4 mm, in the order left, top, right, bottom.
        QCOMPARE(shown, QMarginsF(12.3, 12.4, 0, -12.4));
    }
};

QTEST_MAIN(TestCardView)
#include "tst_cardview.moc"
