// Customizing the command bars: toolbars made, filled, renamed, kept across windows and reset; keys
// assigned with their conflicts; a damaged stored state; the options; dragging buttons, by the model and
// by the mouse.

#include "app/core/CSettings.h"
#include "frames/CBanner.h"
#include "frames/CMainFrame.h"
#include "frames/CMenuBuilder.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CTextPrompt.h"
#include "frames/customize/CCommandBars.h"
#include "frames/customize/CCommandsPage.h"
#include "frames/customize/CCustomizeDlg.h"
#include "frames/customize/CCustomizeOptionsPage.h"
#include "frames/customize/CKeyboardPage.h"
#include "frames/customize/CToolbarEditor.h"
#include "frames/customize/CToolbarsPage.h"
#include "resources/CMenuResources.h"
#include "resources/CommandIds.h"
#include "tests/frames/CWindowTestBase.h"

#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QKeySequenceEdit>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace CommandId;
using EStyle = CCommandBarsState::EStyle;

namespace {

// Answers the name prompts from a queue; an empty queue cancels.
class CPromptAnswers : public CTextPrompt::ISink
{
public:
    CPromptAnswers() { CTextPrompt::SetSink(this); }
    ~CPromptAnswers() override { CTextPrompt::SetSink(nullptr); }
    bool AskText(const QString&, const QString&, QString& strText) override
    {
        proposals.append(strText);
        if (answers.isEmpty())
            return false;
        strText = answers.takeFirst();
        return true;
    }
    QStringList answers;
    QStringList proposals;
};

QList<int> ResourceButtons(int nToolbar)
{
    QList<int> ids = CMenuResources::Toolbar(nToolbar);
    ids.removeAll(0);
    return ids;
}

} // namespace

class TestCustomize : public CWindowTestBase
{
    Q_OBJECT

private:
    CCommandBars* Bars() const { return m_pFrame->Bars(); }
    QToolBar* Bar(const QString& strName) const { return m_pFrame->findChild<QToolBar*>(strName); }

    // Closes the main window, which saves the bars, and makes a new one from the stored state.
    void Reopen()
    {
        QVERIFY(m_pFrame->close());
        m_pFrame = std::make_unique<CMainFrame>(nullptr, m_fixture.ProgramFolder());
        m_pFrame->resize(1000, 700);
        m_pFrame->show();
        QVERIFY(QTest::qWaitForWindowActive(m_pFrame.get()));
    }

    // The commands the bar's buttons run, read from the bar itself.
    static QList<int> Shown(const QToolBar* pBar)
    {
        QList<int> ids;
        for (QAction* pAction : pBar->actions()) {
            if (!pAction->isSeparator())
                ids.append(pAction->data().toInt());
        }
        return ids;
    }

    // The live button: a rebuilt bar's old buttons linger until the event loop deletes them.
    QToolButton* Button(QToolBar* pBar, int nId) const
    {
        return qobject_cast<QToolButton*>(pBar->widgetForAction(m_pFrame->Router()->Action(nId)));
    }

private slots:
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { QVERIFY(CleanupWindow()); }

    void toolbarMadeFilledRenamedKeptAndReset()
    {
        CPromptAnswers prompts;
        {
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            CToolbarsPage* pPage = dialog.ToolbarsPage();
            // Cancelled, nothing is made.
            QCOMPARE(pPage->OnNew(), nullptr);
            // The menu bar and the two built-in toolbars.
            QCOMPARE(pPage->List()->count(), 3);
            prompts.answers = {u"Meine Leiste"_s};
            QToolBar* pBar = pPage->OnNew();
            QVERIFY(pBar);
            QCOMPARE(pBar->windowTitle(), u"Meine Leiste"_s);
            QCOMPARE(pPage->List()->count(), 4);
            QCOMPARE(pPage->SelectedToolbar(), pBar);

            // Filled from the page "Befehle": the category of the menu "Ansicht", two of its commands.
            CCommandsPage* pCommands = dialog.CommandsPage();
            const QList<QListWidgetItem*> found = pCommands->Categories()->findItems(u"Ansicht"_s, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            pCommands->SelectCategory(pCommands->Categories()->row(found.first()));
            const int nBanner = int(pCommands->ShownCommands().indexOf(ID_VIEW_BANNER));
            const int nRefresh = int(pCommands->ShownCommands().indexOf(ID_REFRESH));
            QVERIFY(nBanner >= 0 && nRefresh >= 0);
            std::unique_ptr<QMimeData> pBanner(pCommands->DragData(nBanner));
            std::unique_ptr<QMimeData> pRefresh(pCommands->DragData(nRefresh));
            QVERIFY(dialog.Editor()->Drop(pBar, QPoint(1, 1), pBanner.get()));
            // In front of the banner.
            QVERIFY(dialog.Editor()->Drop(pBar, QPoint(0, 0), pRefresh.get()));
            QCOMPARE(Shown(pBar), (QList<int> {ID_REFRESH, ID_VIEW_BANNER}));
            QCOMPARE(Bars()->Buttons(pBar), Shown(pBar));

            // Built-in bars keep their names; the reader's own is renamed.
            pPage->SelectToolbar(Bar(u"Standard"_s));
            QVERIFY(!pPage->OnRename());
            QVERIFY(!pPage->OnDelete());
            pPage->SelectToolbar(pBar);
            prompts.answers = {u"Lesen"_s};
            QVERIFY(pPage->OnRename());
            QCOMPARE(prompts.proposals.last(), u"Meine Leiste"_s);
            QCOMPARE(pBar->windowTitle(), u"Lesen"_s);
            QCOMPARE(pPage->List()->currentItem()->text(), u"Lesen"_s);
            // And a built-in bar changed: "Ansicht" hidden, "Standard" without its last button.
            QListWidgetItem* pViewItem = pPage->List()->findItems(u"Ansicht"_s, Qt::MatchExactly).value(0);
            QVERIFY(pViewItem);
            pViewItem->setCheckState(Qt::Unchecked);
            QVERIFY(!Bar(u"Ansicht"_s)->isVisible());
            QToolBar* pStandard = Bar(u"Standard"_s);
            QVERIFY(Bars()->RemoveButton(pStandard, int(Bars()->Buttons(pStandard).size()) - 1));

            // The banner's button named through its context menu, shown with its name.
            prompts.answers = {u"Bild links"_s};
            std::unique_ptr<QMenu> pMenu(dialog.Editor()->ButtonMenu(pBar, 1));
            pMenu->findChild<QAction*>(u"Name"_s)->trigger();
            QCOMPARE(prompts.proposals.last(), u"&Banner"_s);
            QVERIFY(Bars()->SetButtonStyle(pBar, 1, EStyle::TextOnly));
        }

        Reopen();
        QToolBar* pBar = Bar(u"Custom1"_s);
        QVERIFY(pBar);
        QCOMPARE(pBar->windowTitle(), u"Lesen"_s);
        QCOMPARE(Shown(pBar), (QList<int> {ID_REFRESH, ID_VIEW_BANNER}));
        QVERIFY(pBar->isVisible());
        QVERIFY(!Bar(u"Ansicht"_s)->isVisible());
        QList<int> standard = ResourceButtons(128);
        standard.removeLast();
        QCOMPARE(Shown(Bar(u"Standard"_s)), standard);
        // The named button shows its name and runs its command as before; the command keeps its text.
        auto* pNamed = qobject_cast<QToolButton*>(Bars()->ButtonWidget(pBar, 1));
        QVERIFY(pNamed);
        QCOMPARE(pNamed->text(), u"Bild links"_s);
        QCOMPARE(pNamed->toolButtonStyle(), Qt::ToolButtonTextOnly);
        QCOMPARE(m_pFrame->Router()->Action(ID_VIEW_BANNER)->text(), u"&Banner"_s);
        const bool bBanner = m_pFrame->Banner()->isVisible();
        pNamed->click();
        QCOMPARE(m_pFrame->Banner()->isVisible(), !bBanner);
        // It follows the command's check mark.
        QCOMPARE(pNamed->isChecked(), m_pFrame->Banner()->isVisible());
        QCOMPARE(Bars()->ToolTip(ID_VIEW_BANNER, pNamed->defaultAction()), u"Bild links"_s);

        // Deleting asks first; "no" keeps the bar.
        {
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            dialog.ToolbarsPage()->SelectToolbar(pBar);
            m_pSinks->results = {CMessageBox::EResult::No, CMessageBox::EResult::Yes};
            QVERIFY(!dialog.ToolbarsPage()->OnDelete());
            QVERIFY(Bar(u"Custom1"_s));
            QVERIFY(dialog.ToolbarsPage()->OnDelete());
            QVERIFY(!Bar(u"Custom1"_s));
            QCOMPARE(m_pSinks->messages.size(), 2);
            QVERIFY(m_pSinks->messages.first().strText.contains(u"Lesen"_s));
            m_pSinks->messages.clear();
        }
        QVERIFY(Bars()->NewToolbar(u"Noch eine"_s));

        // Reset: the resources' bars, and nothing of the reader's.
        Bars()->ResetAll();
        QVERIFY(!Bar(u"Custom1"_s));
        QCOMPARE(Shown(Bar(u"Standard"_s)), ResourceButtons(128));
        QCOMPARE(Shown(Bar(u"Ansicht"_s)), ResourceButtons(142));
        QVERIFY(Bar(u"Ansicht"_s)->isVisible());
        // The split button is one again.
        QCOMPARE(Button(Bar(u"Standard"_s), ID_DB_PRINT)->popupMode(), QToolButton::MenuButtonPopup);
        Reopen();
        QCOMPARE(Bars()->Toolbars().size(), 2);
    }

    // The command opens the sheet from either menu; while it is open the rest of the window takes no
    // input, and afterwards everything is as before.
    void commandOpensTheSheetBesideTheBars()
    {
        QAction* pCustomize = m_pFrame->Router()->Action(ID_CUSTOMIZE);
        QVERIFY(pCustomize->isEnabled());
        bool bSeen = false;
        QTimer::singleShot(0, this, [&] {
            auto* pDialog = m_pFrame->findChild<CCustomizeDlg*>(u"CustomizeDlg"_s);
            if (!pDialog)
                return;
            bSeen = pDialog->isVisible() && !m_pFrame->centralWidget()->isEnabled() && Bar(u"Standard"_s)->isEnabled()
                && pDialog->Pages()->count() == 4 && pDialog->Pages()->tabText(2) == u"Tastatur"_s;
            // The window does not close under the open sheet.
            bSeen = bSeen && !m_pFrame->close() && m_pFrame->isVisible();
            pDialog->accept();
        });
        pCustomize->trigger();
        QVERIFY(bSeen);
        QVERIFY(m_pFrame->centralWidget()->isEnabled());
        QVERIFY(!m_pFrame->findChild<CCustomizeDlg*>());
        // The bars run their commands again.
        const bool bBanner = m_pFrame->Banner()->isVisible();
        QVERIFY(Bars()->InsertButton(Bar(u"Standard"_s), 0, ID_VIEW_BANNER));
        Button(Bar(u"Standard"_s), ID_VIEW_BANNER)->click();
        QCOMPARE(m_pFrame->Banner()->isVisible(), !bBanner);
    }

    void builtInToolbarResetGivesTheResourceLayout()
    {
        CCustomizeDlg dialog(Bars(), m_pFrame.get());
        QToolBar* pView = Bar(u"Ansicht"_s);
        QVERIFY(Bars()->MoveButton(pView, 0, pView, 3));
        QVERIFY(Bars()->SetButtonStyle(pView, 0, EStyle::TextOnly));
        QVERIFY(Shown(pView) != ResourceButtons(142));
        dialog.ToolbarsPage()->SelectToolbar(pView);
        m_pSinks->results = {CMessageBox::EResult::Yes};
        QVERIFY(dialog.ToolbarsPage()->OnReset());
        m_pSinks->messages.clear();
        QCOMPARE(Shown(pView), ResourceButtons(142));
        QCOMPARE(Button(pView, ResourceButtons(142).first())->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    void shortcutAssignedWithConflictRemovedAndReset()
    {
        const QKeySequence ctrlF(u"Ctrl+F"_s);
        {
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            CKeyboardPage* pPage = dialog.KeyboardPage();
            QAction* pBanner = m_pFrame->Router()->Action(ID_VIEW_BANNER);
            QAction* pFind = m_pFrame->Router()->Action(ID_EDIT_FIND);
            QVERIFY(pFind->shortcuts().contains(ctrlF));

            QVERIFY(pPage->SelectCommand(ID_VIEW_BANNER));
            QVERIFY(pPage->CurrentKeys().isEmpty());
            pPage->SetNewKey(QKeySequence(u"F11"_s));
            QVERIFY(pPage->AssignedTo().contains(u"[nicht zugewiesen]"_s));
            // Typed into the recording field, a key is taken as it comes.
            auto* pField = pPage->findChild<QKeySequenceEdit*>(u"NewKey"_s);
            QVERIFY(pField);
            QTest::keyClick(pField, Qt::Key_F3);
            QTRY_COMPARE(pPage->NewKey(), QKeySequence(u"F3"_s));
            QCOMPARE(pPage->AssignedTo(), u"Derzeit zugewiesen an: Suchen"_s);
            // A key that another command has names that command before it is taken from it.
            pPage->SetNewKey(ctrlF);
            QCOMPARE(pPage->AssignedTo(), u"Derzeit zugewiesen an: Suchen..."_s);
            QVERIFY(pPage->OnAssign());
            QCOMPARE(pBanner->shortcuts(), QList<QKeySequence> {ctrlF});
            QVERIFY(!pFind->shortcuts().contains(ctrlF));
            QCOMPARE(pPage->CurrentKeys(), QStringList {ctrlF.toString(QKeySequence::NativeText)});
            pPage->SetNewKey(ctrlF);
            QCOMPARE(pPage->AssignedTo(), u"Derzeit zugewiesen an: Banner"_s);
            QVERIFY(!pPage->OnAssign());
            pPage->SetNewKey(QKeySequence(u"Ctrl+Shift+B"_s));
            QVERIFY(pPage->OnAssign());
        }

        // The key runs the command in the window, also in a new one.
        Reopen();
        QAction* pBanner = m_pFrame->Router()->Action(ID_VIEW_BANNER);
        QCOMPARE(pBanner->shortcuts(), (QList<QKeySequence> {ctrlF, QKeySequence(u"Ctrl+Shift+B"_s)}));
        const bool bShown = m_pFrame->Banner()->isVisible();
        QTest::keyClick(m_pFrame.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(m_pFrame->Banner()->isVisible(), !bShown);

        CCustomizeDlg again(Bars(), m_pFrame.get());
        CKeyboardPage* pPage = again.KeyboardPage();
        QVERIFY(pPage->SelectCommand(ID_VIEW_BANNER));
        QVERIFY(pPage->OnRemove());
        QCOMPARE(pBanner->shortcuts(), QList<QKeySequence> {QKeySequence(u"Ctrl+Shift+B"_s)});
        // Reset asks; "no" keeps the keys.
        m_pSinks->results = {CMessageBox::EResult::No, CMessageBox::EResult::Yes};
        QVERIFY(!pPage->OnResetAll());
        QVERIFY(!pBanner->shortcuts().isEmpty());
        QVERIFY(pPage->OnResetAll());
        m_pSinks->messages.clear();
        QVERIFY(pBanner->shortcuts().isEmpty());
        QVERIFY(m_pFrame->Router()->Action(ID_EDIT_FIND)->shortcuts().contains(ctrlF));
        QVERIFY(Bars()->State().keys.isEmpty());
    }

    // A command dropped on a menu's title joins that menu, in both menu bars, after a new window too;
    // a menu command taken out is gone from it; reset brings the menus back.
    void commandsAddedToMenusAndTakenOut()
    {
        const auto menu = [this](const QString& strTitle) -> QMenu* {
            for (QAction* pAction : m_pFrame->menuBar()->actions()) {
                if (pAction->menu() && pAction->menu()->title() == strTitle) {
                    m_pFrame->Menus()->PrepareMenu(pAction->menu());
                    return pAction->menu();
                }
            }
            return nullptr;
        };
        const auto shows = [](QMenu* pMenu, int nId) {
            for (QAction* pAction : pMenu->actions()) {
                if (pAction->isVisible() && pAction->data().toInt() == nId && !pAction->isSeparator())
                    return true;
            }
            return false;
        };
        {
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            QMenuBar* pMenuBar = m_pFrame->menuBar();
            QAction* pTools = nullptr;
            for (QAction* pAction : pMenuBar->actions()) {
                if (pAction->menu() && pAction->menu()->title() == u"E&xtras"_s)
                    pTools = pAction;
            }
            QVERIFY(pTools);
            std::unique_ptr<QMimeData> pPrint(CToolbarEditor::CommandMime(ID_DB_PRINT));
            QVERIFY(dialog.Editor()->DropOnMenuBar(pMenuBar->actionGeometry(pTools).center(), pPrint.get()));
            // Beside the titles nothing takes it.
            QVERIFY(!dialog.Editor()->DropOnMenuBar(QPoint(pMenuBar->width() - 2, 2), pPrint.get()));
            QVERIFY(shows(menu(u"E&xtras"_s), ID_DB_PRINT));
            // A toolbar button dropped there leaves its bar.
            QToolBar* pStandard = Bar(u"Standard"_s);
            const int nFind = int(Bars()->Buttons(pStandard).indexOf(ID_EDIT_FIND));
            std::unique_ptr<QMimeData> pFind(CToolbarEditor::CommandMime(ID_EDIT_FIND, pStandard->objectName(), nFind));
            QVERIFY(dialog.Editor()->DropOnMenuBar(pMenuBar->actionGeometry(pTools).center(), pFind.get()));
            QVERIFY(!Shown(pStandard).contains(ID_EDIT_FIND));
            QVERIFY(shows(menu(u"E&xtras"_s), ID_EDIT_FIND));
            // Taken out through the entry's context menu in the open menu.
            QMenu* pToolsMenu = pTools->menu();
            QAction* pOptions = m_pFrame->Router()->Action(ID_TOOLS_OPTIONS);
            QVERIFY(!dialog.Editor()->MenuEntryMenu(pToolsMenu, nullptr));
            std::unique_ptr<QMenu> pContext(dialog.Editor()->MenuEntryMenu(pToolsMenu, pOptions));
            QVERIFY(pContext);
            pContext->findChild<QAction*>(u"Delete"_s)->trigger();
            QVERIFY(!Bars()->RemoveFromMenu(u"Extras"_s, ID_TOOLS_OPTIONS));
            // A chosen entry runs nothing while the sheet is open.
            pToolsMenu->popup(m_pFrame->mapToGlobal(QPoint(40, 30)));
            QVERIFY(QTest::qWaitForWindowExposed(pToolsMenu));
            QAction* pCustomize = m_pFrame->Router()->Action(ID_CUSTOMIZE);
            QSignalSpy runs(m_pFrame->Router(), &CCommandRouter::Executed);
            QTest::mouseClick(pToolsMenu, Qt::LeftButton, {}, pToolsMenu->actionGeometry(pCustomize).center());
            QCOMPARE(runs.size(), 0);
            pToolsMenu->close();
            QVERIFY(!shows(menu(u"E&xtras"_s), ID_TOOLS_OPTIONS));
            // The command itself is untouched: it still runs from its key and other places.
            QVERIFY(m_pFrame->Router()->Action(ID_TOOLS_OPTIONS)->isEnabled());
        }
        Reopen();
        QMenu* pTools = menu(u"E&xtras"_s);
        QVERIFY(shows(pTools, ID_DB_PRINT));
        QVERIFY(shows(pTools, ID_EDIT_FIND));
        QVERIFY(!shows(pTools, ID_TOOLS_OPTIONS));
        QVERIFY(shows(pTools, ID_CUSTOMIZE));
        // Taking out an added command undoes the addition.
        QVERIFY(Bars()->RemoveFromMenu(u"Extras"_s, ID_EDIT_FIND));
        QVERIFY(!shows(menu(u"E&xtras"_s), ID_EDIT_FIND));
        Bars()->ResetAll();
        pTools = menu(u"E&xtras"_s);
        QVERIFY(!shows(pTools, ID_DB_PRINT));
        QVERIFY(shows(pTools, ID_TOOLS_OPTIONS));
        QVERIFY(Bars()->State().menus.isEmpty());
    }

    // A stored state with damage loads what it can: here a bar with a command that is gone and a
    // cut-off end.
    void damagedStoredStateLoadsWhatItCan()
    {
        CCommandBarsState state;
        state.toolbars.append({u"Custom1"_s,
                               u"Alt"_s,
                               false,
                               true,
                               {{ID_VIEW_TABS, EStyle::ImageAndText, false, {}},
                                {4711, EStyle::Default, false, {}},
                                {ID_GO_UP, EStyle::Default, true, {}}}});
        state.keys.insert(ID_VIEW_TABS, {QKeySequence(u"F12"_s)});
        state.keys.insert(4712, {QKeySequence(u"F11"_s)});
        // A menu button of a menu the program does not have, in front of one of a menu it has.
        CCommandBarsState::CButton gone;
        gone.kind = CCommandBarsState::EKind::BuiltInMenu;
        gone.strMenu = u"Gibt es nicht"_s;
        CCommandBarsState::CButton view = gone;
        view.strMenu = u"Ansicht"_s;
        state.toolbars.first().buttons << gone << view;
        QByteArray data = state.Save();
        data.chop(3);
        m_pFrame.reset();
        QVERIFY(CSettings().SetCommandBars(data));
        m_pFrame = std::make_unique<CMainFrame>(nullptr, m_fixture.ProgramFolder());
        m_pFrame->show();
        QToolBar* pBar = Bar(u"Custom1"_s);
        QVERIFY(pBar);
        QCOMPARE(Shown(pBar), (QList<int> {ID_VIEW_TABS, ID_GO_UP, 0}));
        QCOMPARE(Bars()->ButtonStates(pBar).size(), 3);
        auto* pView = qobject_cast<QToolButton*>(Bars()->ButtonWidget(pBar, 2));
        QVERIFY(pView && pView->menu());
        QCOMPARE(pView->menu()->objectName(), u"Ansicht"_s);
        QCOMPARE(Button(pBar, ID_VIEW_TABS)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(m_pFrame->Router()->Action(ID_VIEW_TABS)->shortcuts(), QList<QKeySequence> {QKeySequence(u"F12"_s)});
        QCOMPARE(Shown(Bar(u"Standard"_s)), ResourceButtons(128));
        // Garbage: the resources' bars.
        m_pFrame.reset();
        QVERIFY(CSettings().SetCommandBars(QByteArray("garbage of some length")));
        m_pFrame = std::make_unique<CMainFrame>(nullptr, m_fixture.ProgramFolder());
        QCOMPARE(m_pFrame->Bars()->Toolbars().size(), 2);
        QCOMPARE(Shown(Bar(u"Ansicht"_s)), ResourceButtons(142));
    }

    void optionsChangeMenusAndTips()
    {
        {
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            CCustomizeOptionsPage* pPage = dialog.OptionsPage();
            QMenu* pView = nullptr;
            for (QAction* pAction : m_pFrame->menuBar()->actions()) {
                if (pAction->menu() && pAction->menu()->title() == u"&Ansicht"_s)
                    pView = pAction->menu();
            }
            QVERIFY(pView);
            const auto visible = [pView](const QString& strText) {
                for (QAction* pAction : pView->actions()) {
                    if (pAction->text() == strText)
                        return pAction->isVisible();
                }
                return false;
            };
            m_pFrame->Menus()->PrepareMenu(pView);
            QVERIFY(!visible(u"&Banner"_s));
            pPage->RecentFirst()->setChecked(false);
            QVERIFY(!pPage->FullMenusAfterDelay()->isEnabled());
            m_pFrame->Menus()->PrepareMenu(pView);
            QVERIFY(visible(u"&Banner"_s));
            QVERIFY(!visible(u"\u2304"_s));
            pPage->RecentFirst()->setChecked(true);
            m_pFrame->Menus()->PrepareMenu(pView);
            QVERIFY(!visible(u"&Banner"_s));

            // Usage: a used command stays in sight until the usage data are reset (after a yes).
            QVERIFY(m_pFrame->Router()->Execute(ID_VIEW_BANNER));
            m_pFrame->Menus()->PrepareMenu(pView);
            QVERIFY(visible(u"&Banner"_s));
            m_pSinks->results = {CMessageBox::EResult::Yes};
            QVERIFY(pPage->OnResetUsage());
            m_pSinks->messages.clear();
            m_pFrame->Menus()->PrepareMenu(pView);
            QVERIFY(!visible(u"&Banner"_s));

            QToolBar* pStandard = Bar(u"Standard"_s);
            pPage->LargeIcons()->setChecked(true);
            QCOMPARE(pStandard->iconSize(), QSize(32, 32));
            const QString strFind = m_pFrame->Router()->Action(ID_EDIT_FIND)->toolTip();
            QCOMPARE(Bars()->ToolTip(ID_EDIT_FIND), strFind);
            pPage->ShortcutsInTips()->setChecked(true);
            QCOMPARE(Bars()->ToolTip(ID_EDIT_FIND),
                     strFind + u" ("_s + QKeySequence(u"Ctrl+F"_s).toString(QKeySequence::NativeText) + u')');
            // The button asked for its tip shows that one.
            QToolButton* pFindButton = Button(pStandard, ID_EDIT_FIND);
            const QPoint tipAt = pFindButton->rect().center();
            QHelpEvent tip(QEvent::ToolTip, tipAt, pFindButton->mapToGlobal(tipAt));
            QApplication::sendEvent(pFindButton, &tip);
            QCOMPARE(QToolTip::text(), Bars()->ToolTip(ID_EDIT_FIND));
            pPage->ScreenTips()->setChecked(false);
            QVERIFY(!pPage->ShortcutsInTips()->isEnabled());
            QVERIFY(Bars()->ToolTip(ID_EDIT_FIND).isEmpty());
            pFindButton = Button(pStandard, ID_EDIT_FIND);
            QHelpEvent noTip(QEvent::ToolTip, tipAt, pFindButton->mapToGlobal(tipAt));
            QApplication::sendEvent(pFindButton, &noTip);
            QTRY_VERIFY(!QToolTip::isVisible());
        }

        Reopen();
        QCOMPARE(Bar(u"Standard"_s)->iconSize(), QSize(32, 32));
        QVERIFY(Bars()->ToolTip(ID_EDIT_FIND).isEmpty());
        QVERIFY(Bars()->Options().bShortcutsInTips);
    }

    // With the option on, the mouse resting on the chevron expands the open menu in place.
    void chevronExpandsAfterHover()
    {
        QMenu* pView = nullptr;
        for (QAction* pAction : m_pFrame->menuBar()->actions()) {
            if (pAction->menu() && pAction->menu()->title() == u"&Ansicht"_s)
                pView = pAction->menu();
        }
        QVERIFY(pView);
        pView->popup(m_pFrame->mapToGlobal(QPoint(20, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(pView));
        QAction* pExpand = pView->findChild<QAction*>(u"ExpandMenu"_s);
        QVERIFY(pExpand->isVisible());
        QTest::mouseMove(pView, pView->actionGeometry(pExpand).center());
        QTRY_VERIFY(!pExpand->isVisible());
        QVERIFY(pView->isVisible());
        QVERIFY(m_pFrame->Menus()->IsExpanded());
        pView->close();
    }

    void buttonsMovedStyledAndRemovedThroughTheEditor()
    {
        CCustomizeDlg dialog(Bars(), m_pFrame.get());
        CToolbarEditor* pEditor = dialog.Editor();
        QToolBar* pStandard = Bar(u"Standard"_s);
        QToolBar* pView = Bar(u"Ansicht"_s);
        const QList<int> standard = ResourceButtons(128);
        const QList<int> view = ResourceButtons(142);

        // The first button of "Ansicht" to the end of "Standard".
        std::unique_ptr<QMimeData> pMime(CToolbarEditor::CommandMime(view.first(), pView->objectName(), 0));
        QVERIFY(pEditor->Drop(pStandard, QPoint(pStandard->width() - 1, 1), pMime.get()));
        QCOMPARE(Shown(pStandard), standard + QList<int> {view.first()});
        QCOMPARE(Shown(pView), view.mid(1));
        // The same data again is stale: the button left its place.
        QVERIFY(!pEditor->Drop(pStandard, QPoint(0, 0), pMime.get()));

        // Within a bar: the last button to the front.
        const int nLast = int(standard.size());
        std::unique_ptr<QMimeData> pMove(CToolbarEditor::CommandMime(view.first(), pStandard->objectName(), nLast));
        QVERIFY(pEditor->Drop(pStandard, QPoint(0, 0), pMove.get()));
        QCOMPARE(Shown(pStandard).first(), view.first());

        // The context menu of a button: style, group and delete.
        std::unique_ptr<QMenu> pMenu(pEditor->ButtonMenu(pStandard, 0));
        QVERIFY(pMenu);
        pMenu->findChild<QAction*>(u"StyleImageAndText"_s)->trigger();
        QCOMPARE(Button(pStandard, view.first())->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        pMenu.reset(pEditor->ButtonMenu(pStandard, 1));
        QVERIFY(!pMenu->findChild<QAction*>(u"BeginGroup"_s)->isChecked());
        pMenu->findChild<QAction*>(u"BeginGroup"_s)->trigger();
        QVERIFY(pStandard->actions().at(1)->isSeparator());
        QVERIFY(Bars()->ButtonStates(pStandard).at(1).bBeginGroup);
        pMenu.reset(pEditor->ButtonMenu(pStandard, 0));
        QVERIFY(pMenu->findChild<QAction*>(u"StyleImageAndText"_s)->isChecked());
        pMenu->findChild<QAction*>(u"Reset"_s)->trigger();
        QCOMPARE(Button(pStandard, view.first())->toolButtonStyle(), Qt::ToolButtonIconOnly);
        pMenu.reset(pEditor->ButtonMenu(pStandard, 0));
        pMenu->findChild<QAction*>(u"Delete"_s)->trigger();
        QTRY_COMPARE(Shown(pStandard), standard);

        // In customize mode a click runs nothing.
        const bool bBanner = m_pFrame->Banner()->isVisible();
        QVERIFY(Bars()->InsertButton(pView, 0, ID_VIEW_BANNER));
        QTest::mouseClick(Button(pView, ID_VIEW_BANNER), Qt::LeftButton);
        QCOMPARE(m_pFrame->Banner()->isVisible(), bBanner);
    }

    // Into an open menu a command goes where it is dropped, in front of the entry under the mouse; the
    // menu's entries move with the mouse within it, or leave it when let go off every menu and bar.
    void commandsPlacedInOpenMenus()
    {
        const auto shown = [this](QMenu* pMenu) {
            QList<int> ids;
            for (QAction* pAction : pMenu->actions()) {
                const int nId = pAction->data().toInt();
                if (pAction->isVisible() && nId && m_pFrame->Router()->Action(nId) == pAction)
                    ids.append(nId);
            }
            return ids;
        };
        QMenu* pTools = nullptr;
        for (QAction* pAction : m_pFrame->menuBar()->actions()) {
            if (pAction->menu() && pAction->menu()->title() == u"E&xtras"_s)
                pTools = pAction->menu();
        }
        QVERIFY(pTools);
        QList<int> expected;
        QList<int> original;
        {
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            CToolbarEditor* pEditor = dialog.Editor();
            // A command dragged over the menu's title opens the menu, and dropped into it goes in front
            // of the entry under the mouse.
            std::unique_ptr<QMimeData> pPrint(CToolbarEditor::CommandMime(ID_DB_PRINT));
            QMenuBar* pMenuBar = m_pFrame->menuBar();
            QMenu* pFirst = pMenuBar->actions().first()->menu();
            QVERIFY(pFirst && pFirst != pTools);
            QDragEnterEvent enter(pMenuBar->actionGeometry(pFirst->menuAction()).center(), Qt::CopyAction, pPrint.get(),
                                  Qt::LeftButton, {});
            QApplication::sendEvent(pMenuBar, &enter);
            QVERIFY(enter.isAccepted());
            QVERIFY(QTest::qWaitForWindowExposed(pFirst));
            QDragMoveEvent over(pMenuBar->actionGeometry(pTools->menuAction()).center(), Qt::CopyAction, pPrint.get(),
                                Qt::LeftButton, {});
            QApplication::sendEvent(pMenuBar, &over);
            QVERIFY(over.isAccepted());
            QVERIFY(!pFirst->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(pTools));
            original = shown(pTools);
            QVERIFY(original.size() >= 2);
            const auto at = [this, pTools](int nId) {
                return pTools->actionGeometry(m_pFrame->Router()->Action(nId)).center();
            };
            QDragEnterEvent into(at(original.first()), Qt::CopyAction, pPrint.get(), Qt::LeftButton, {});
            QApplication::sendEvent(pTools, &into);
            QVERIFY(into.isAccepted());
            QDropEvent drop(at(original.last()), Qt::CopyAction, pPrint.get(), Qt::LeftButton, {});
            QApplication::sendEvent(pTools, &drop);
            QVERIFY(drop.isAccepted());
            expected = original;
            expected.insert(expected.size() - 1, ID_DB_PRINT);
            QCOMPARE(shown(pTools), expected);
            // A button of a bar dropped on the first entry leaves its bar and goes in front of it.
            QToolBar* pStandard = Bar(u"Standard"_s);
            const int nFind = int(Bars()->Buttons(pStandard).indexOf(ID_EDIT_FIND));
            std::unique_ptr<QMimeData> pFind(CToolbarEditor::CommandMime(ID_EDIT_FIND, u"Standard"_s, nFind));
            QVERIFY(pEditor->DropOnMenu(pTools, at(original.first()), pFind.get()));
            QVERIFY(!Shown(pStandard).contains(ID_EDIT_FIND));
            expected.prepend(ID_EDIT_FIND);
            QCOMPARE(shown(pTools), expected);

            // With the mouse: the last entry in front of the second, then the first off the menu.
            const auto drag = [&](int nId, const QPoint& to) {
                const QPoint from = at(nId);
                QTest::mousePress(pTools, Qt::LeftButton, {}, from);
                QTest::mouseMove(pTools, from + QPoint(0, QApplication::startDragDistance() + 2));
                QTest::mouseMove(pTools, to);
                QTest::mouseRelease(pTools, Qt::LeftButton, {}, to);
            };
            QSignalSpy runs(m_pFrame->Router(), &CCommandRouter::Executed);
            drag(original.last(), at(expected.at(1)));
            expected.removeLast();
            expected.insert(1, original.last());
            QCOMPARE(shown(pTools), expected);
            QVERIFY(pTools->isVisible());
            drag(ID_EDIT_FIND, pTools->mapFromGlobal(m_pFrame->mapToGlobal(m_pFrame->rect().center())));
            expected.removeFirst();
            QCOMPARE(shown(pTools), expected);
            QCOMPARE(runs.size(), 0);
            // Taken out, a command can come back, at the end.
            QVERIFY(Bars()->AddToMenu(u"Extras"_s, ID_EDIT_FIND));
            Bars()->RefreshMenu(pTools);
            expected.append(ID_EDIT_FIND);
            QCOMPARE(shown(pTools), expected);
            pTools->close();
        }
        Reopen();
        for (QAction* pAction : m_pFrame->menuBar()->actions()) {
            if (pAction->menu() && pAction->menu()->title() == u"E&xtras"_s)
                pTools = pAction->menu();
        }
        m_pFrame->Menus()->PrepareMenu(pTools);
        QCOMPARE(shown(pTools), expected);
        {
            // "Zurücksetzen..." on the menu bar's row of "Symbolleisten" undoes the menus' changes and
            // leaves the toolbars as they are; the menu bar cannot be hidden, renamed or deleted.
            QToolBar* pView = Bar(u"Ansicht"_s);
            QVERIFY(Bars()->MoveButton(pView, 0, pView, 3));
            const QList<int> toolbar = Shown(pView);
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            CToolbarsPage* pPage = dialog.ToolbarsPage();
            QListWidgetItem* pMenuBar = pPage->List()->item(0);
            QCOMPARE(pMenuBar->text(), u"Menüleiste"_s);
            QVERIFY(!(pMenuBar->flags() & Qt::ItemIsUserCheckable));
            pPage->List()->setCurrentItem(pMenuBar);
            QVERIFY(pPage->IsMenuBarSelected());
            QCOMPARE(pPage->SelectedToolbar(), nullptr);
            QVERIFY(pPage->findChild<QPushButton*>(u"Reset"_s)->isEnabled());
            QVERIFY(!pPage->findChild<QPushButton*>(u"Delete"_s)->isEnabled());
            QVERIFY(!pPage->findChild<QPushButton*>(u"Rename"_s)->isEnabled());
            m_pSinks->results = {CMessageBox::EResult::No, CMessageBox::EResult::Yes};
            QVERIFY(!pPage->OnReset());
            m_pFrame->Menus()->PrepareMenu(pTools);
            QCOMPARE(shown(pTools), expected);
            QVERIFY(pPage->OnReset());
            QCOMPARE(m_pSinks->messages.size(), 2);
            QVERIFY(m_pSinks->messages.last().strText.contains(u"Menüleiste"_s));
            m_pSinks->messages.clear();
            QCOMPARE(Shown(pView), toolbar);
            QVERIFY(pPage->IsMenuBarSelected());
        }
        m_pFrame->Menus()->PrepareMenu(pTools);
        QCOMPARE(shown(pTools), original);
        QVERIFY(!Bars()->HasMenuChanges());
    }

    // Menus from the sheet on a toolbar: the menu bar's "Ansicht" as a drop-down of its own menu, and a new
    // menu, named and filled by drops; both kept in a new window, dragged off with the mouse, and gone
    // with the bar's reset.
    void menusDroppedOnToolbars()
    {
        CPromptAnswers prompts;
        QToolBar* pStandard = Bar(u"Standard"_s);
        QMenu* pViewMenu = m_pFrame->Menus()->TopLevelMenu(CMainFrame::IDR_DATABASE, u"Ansicht"_s);
        QVERIFY(pViewMenu);
        // Laid out: drops find their place by the buttons' geometry.
        const auto menuButton = [this](const QString& strBar, int nIndex) {
            Bar(strBar)->layout()->activate();
            return qobject_cast<QToolButton*>(Bars()->ButtonWidget(Bar(strBar), nIndex));
        };
        const auto commandsOf = [](const QMenu* pMenu) {
            QList<int> ids;
            for (QAction* pAction : pMenu->actions())
                ids.append(pAction->data().toInt());
            return ids;
        };
        {
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            CCommandsPage* pCommands = dialog.CommandsPage();
            const auto dragData = [pCommands](const QString& strCategory, const QString& strEntry) {
                const auto categories = pCommands->Categories()->findItems(strCategory, Qt::MatchExactly);
                pCommands->SelectCategory(categories.isEmpty() ? -1 : pCommands->Categories()->row(categories.first()));
                const auto entries = pCommands->Commands()->findItems(strEntry, Qt::MatchExactly);
                return std::unique_ptr<QMimeData>(
                    entries.isEmpty() ? nullptr : pCommands->DragData(pCommands->Commands()->row(entries.first())));
            };
            std::unique_ptr<QMimeData> pView = dragData(u"Integrierte Menüs"_s, u"Ansicht"_s);
            std::unique_ptr<QMimeData> pNew = dragData(u"Neues Menü"_s, u"Neues Menü"_s);
            QVERIFY(pView && pNew);
            QVERIFY(dialog.Editor()->Drop(pStandard, QPoint(0, 0), pView.get()));
            QVERIFY(dialog.Editor()->Drop(pStandard, QPoint(pStandard->width() - 1, 1), pNew.get()));
            const QList<int> standard = ResourceButtons(128);
            QCOMPARE(Shown(pStandard), QList<int> {0} + standard + QList<int> {0});
            int nNew = int(standard.size()) + 1;

            // The built-in menu opens itself, at once; the new one is empty and bears its name.
            QToolButton* pViewButton = menuButton(u"Standard"_s, 0);
            QVERIFY(pViewButton);
            QCOMPARE(pViewButton->menu(), pViewMenu);
            QCOMPARE(pViewButton->popupMode(), QToolButton::InstantPopup);
            QCOMPARE(pViewButton->text(), u"Ansicht"_s);
            QToolButton* pNewButton = menuButton(u"Standard"_s, nNew);
            QVERIFY(pNewButton && pNewButton->menu());
            QCOMPARE(pNewButton->text(), u"Neues Menü"_s);
            QVERIFY(pNewButton->menu()->actions().isEmpty());

            // Dropped on the new menu, a command from the sheet joins it, and a button of a bar leaves its
            // bar for it; on the built-in menu's button, a command joins that menu.
            std::unique_ptr<QMimeData> pBanner(CToolbarEditor::CommandMime(ID_VIEW_BANNER));
            QVERIFY(dialog.Editor()->Drop(pStandard, pNewButton->geometry().center(), pBanner.get()));
            const int nFind = int(Bars()->Buttons(pStandard).indexOf(ID_EDIT_FIND));
            std::unique_ptr<QMimeData> pFind(CToolbarEditor::CommandMime(ID_EDIT_FIND, u"Standard"_s, nFind));
            QVERIFY(
                dialog.Editor()->Drop(pStandard, menuButton(u"Standard"_s, nNew)->geometry().center(), pFind.get()));
            QVERIFY(!Shown(pStandard).contains(ID_EDIT_FIND));
            --nNew;
            QCOMPARE(commandsOf(menuButton(u"Standard"_s, nNew)->menu()), (QList<int> {ID_VIEW_BANNER, ID_EDIT_FIND}));
            std::unique_ptr<QMimeData> pPrint(CToolbarEditor::CommandMime(ID_DB_PRINT));
            QVERIFY(dialog.Editor()->Drop(pStandard, menuButton(u"Standard"_s, 0)->geometry().center(), pPrint.get()));
            QCOMPARE(Bars()->State().menus.value(u"Ansicht"_s).added, QList<int> {ID_DB_PRINT});
            QCOMPARE(Shown(pStandard).size(), standard.size() + 1);

            // Renamed through its context menu, which proposes the name it has.
            prompts.answers = {u"Lesen"_s};
            std::unique_ptr<QMenu> pContext(dialog.Editor()->ButtonMenu(pStandard, nNew));
            pContext->findChild<QAction*>(u"Name"_s)->trigger();
            QCOMPARE(prompts.proposals.last(), u"Neues Menü"_s);
            QCOMPARE(menuButton(u"Standard"_s, nNew)->text(), u"Lesen"_s);
        }

        Reopen();
        pStandard = Bar(u"Standard"_s);
        QToolButton* pView = menuButton(u"Standard"_s, 0);
        QVERIFY(pView);
        QCOMPARE(pView->menu(), m_pFrame->Menus()->TopLevelMenu(CMainFrame::IDR_DATABASE, u"Ansicht"_s));
        const int nOwn = int(Bars()->Buttons(pStandard).size()) - 1;
        QToolButton* pOwn = menuButton(u"Standard"_s, nOwn);
        QVERIFY(pOwn);
        QCOMPARE(pOwn->text(), u"Lesen"_s);
        QCOMPARE(pOwn->popupMode(), QToolButton::InstantPopup);
        QCOMPARE(commandsOf(pOwn->menu()), (QList<int> {ID_VIEW_BANNER, ID_EDIT_FIND}));
        // The menu's commands are the commands themselves.
        QCOMPARE(pOwn->menu()->actions().first(), m_pFrame->Router()->Action(ID_VIEW_BANNER));

        {
            CCustomizeDlg dialog(Bars(), m_pFrame.get());
            // The reader's menu takes more commands at its end and gives them up through their context
            // menu.
            std::unique_ptr<QMimeData> pRefresh(CToolbarEditor::CommandMime(ID_REFRESH));
            QVERIFY(dialog.Editor()->DropOnMenu(menuButton(u"Standard"_s, nOwn)->menu(), QPoint(1, 1), pRefresh.get()));
            QCOMPARE(commandsOf(menuButton(u"Standard"_s, nOwn)->menu()),
                     (QList<int> {ID_VIEW_BANNER, ID_EDIT_FIND, ID_REFRESH}));
            std::unique_ptr<QMenu> pContext(dialog.Editor()->MenuEntryMenu(menuButton(u"Standard"_s, nOwn)->menu(),
                                                                           m_pFrame->Router()->Action(ID_VIEW_BANNER)));
            QVERIFY(pContext);
            pContext->findChild<QAction*>(u"Delete"_s)->trigger();
            QTRY_COMPARE(commandsOf(menuButton(u"Standard"_s, nOwn)->menu()), (QList<int> {ID_EDIT_FIND, ID_REFRESH}));
            // Clicked, the button opens its menu while customizing too.
            QMenu* pOwnMenu = menuButton(u"Standard"_s, nOwn)->menu();
            bool bOpened = false;
            QTimer::singleShot(100, pOwnMenu, [&bOpened, pOwnMenu] {
                bOpened = pOwnMenu->isVisible();
                pOwnMenu->close();
            });
            QTest::mouseClick(menuButton(u"Standard"_s, nOwn), Qt::LeftButton);
            QTRY_VERIFY(bOpened);

            // Dragged with the mouse off every bar, the menu leaves its bar.
            QWindow* pWindow = m_pFrame->windowHandle();
            pStandard->layout()->activate();
            QToolButton* pButton = menuButton(u"Standard"_s, nOwn);
            const QPoint from = pButton->mapTo(m_pFrame.get(), pButton->rect().center());
            const QPoint to = m_pFrame->rect().center();
            QTest::mousePress(pWindow, Qt::LeftButton, {}, from);
            QTest::mouseMove(pWindow, from + QPoint(QApplication::startDragDistance() + 2, 0));
            QTest::mouseMove(pWindow, to);
            QTest::mouseRelease(pWindow, Qt::LeftButton, {}, to);
            QTRY_COMPARE(Bars()->Buttons(pStandard).size(), nOwn);
            QCOMPARE(Bars()->ButtonStates(pStandard).first().kind, CCommandBarsState::EKind::BuiltInMenu);

            // The bar's reset takes the other menu button too.
            dialog.ToolbarsPage()->SelectToolbar(pStandard);
            m_pSinks->results = {CMessageBox::EResult::Yes};
            QVERIFY(dialog.ToolbarsPage()->OnReset());
            m_pSinks->messages.clear();
            QCOMPARE(Shown(pStandard), ResourceButtons(128));
        }
    }

    // Real drags with the mouse, through the window as the system delivers them: a button of "Ansicht"
    // let go at the front of "Standard", and one let go over the window's middle, off every bar.
    void buttonDraggedWithTheMouse()
    {
        CCustomizeDlg dialog(Bars(), m_pFrame.get());
        QToolBar* pStandard = Bar(u"Standard"_s);
        QToolBar* pView = Bar(u"Ansicht"_s);
        const QList<int> view = ResourceButtons(142);
        QWindow* pWindow = m_pFrame->windowHandle();
        const auto drag = [&](int nId, const QPoint& to) {
            // Where a rebuilt bar has put its buttons.
            QCoreApplication::sendPostedEvents();
            pView->layout()->activate();
            QToolButton* pButton = Button(pView, nId);
            QVERIFY(pButton);
            const QPoint from = pButton->mapTo(m_pFrame.get(), pButton->rect().center());
            QTest::mousePress(pWindow, Qt::LeftButton, {}, from);
            QTest::mouseMove(pWindow, from + QPoint(QApplication::startDragDistance() + 2, 0));
            QTest::mouseMove(pWindow, to);
            QTest::mouseRelease(pWindow, Qt::LeftButton, {}, to);
        };
        drag(view.at(0), pStandard->mapTo(m_pFrame.get(), QPoint(2, pStandard->height() / 2)));
        QTRY_COMPARE(Shown(pStandard).value(0), view.at(0));
        QCOMPARE(Shown(pStandard).mid(1), ResourceButtons(128));
        QCOMPARE(Shown(pView), view.mid(1));

        drag(view.at(1), m_pFrame->rect().center());
        QTRY_COMPARE(Shown(pView), view.mid(2));
        QCOMPARE(Shown(pStandard).value(0), view.at(0));
    }
};

QTEST_MAIN(TestCustomize)
#include "tst_customize.moc"
