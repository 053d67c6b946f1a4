/*
 * Builds the application's top-level window: the constructor makes the status bar, menus and
 * toolbars first, then the banner and database register, then restores the bars and applies the
 * design before starting the refresh timer. OnCmdMsg offers each command id to the active database
 * window, then to the frame's own handlers, then to the application target. Separate timers reload
 * the open documents, poll the lock keys and gather command-state updates after input, while an
 * application-wide event filter turns application keys and mouse side buttons into commands.
 */
#include "frames/CMainFrame.h"

#include "app/core/CSettings.h"
#include "database/CReaderDoc.h"
#include "database/jet/NativePath.h"
#include "frames/CBanner.h"
#include "frames/CChildFrame.h"
#include "frames/CKeyLocks.h"
#include "frames/CMenuBuilder.h"
#include "frames/COptionsDlg.h"
#include "frames/CTabClientWnd.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CDesign.h"
#include "frames/base/CHelp.h"
#include "frames/customize/CCommandBars.h"
#include "frames/customize/CCustomizeDlg.h"
#include "resources/CImages.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

// String ids of the lock panes' texts ("UF", "NUM").
constexpr int IDS_INDICATOR_CAPS = 59137;
constexpr int IDS_INDICATOR_NUM = 59138;
// How often the lock panes look at the keyboard, in milliseconds.
constexpr int LockPollInterval = 250;

// Maps the dedicated application keys to command ids; 0 means the key is none of them and the
// event passes on untouched.
int ApplicationKeyCommand(int nKey)
{
    switch (nKey) {
    case Qt::Key_Back:
        return ID_GO_BACK;
    case Qt::Key_Forward:
        return ID_GO_FORWARD;
    case Qt::Key_Search:
        return ID_VIEW_SEARCH;
    case Qt::Key_Help:
        return ID_HELP_FINDER;
    case Qt::Key_Find:
        return ID_EDIT_FIND;
    case Qt::Key_Open:
        return ID_FILE_OPEN;
    case Qt::Key_Close:
        return ID_FILE_CLOSE;
    case Qt::Key_Printer:
        return ID_FILE_PRINT;
    case Qt::Key_Copy:
        return ID_EDIT_COPY;
    default:
        return 0;
    }
}

} // namespace

CMainFrame::CMainFrame(QWidget* pParent, const QString& strBannerFolder)
    : QMainWindow(pParent)
    , m_systemPalette(QGuiApplication::palette())
{
    setObjectName(u"CMainFrame"_s);
    setWindowTitle(CStringTable::LoadString(IDR_MAINFRAME));
    setWindowIcon(CImages::AppIcon());
    setAcceptDrops(true);
    setDockNestingEnabled(true);

    // Status bar and command bars come first: m_pMenus is handed the register below, and
    // LoadBarState needs the m_pBars made here.
    CreateStatusBar();
    CreateCommandBars();

    CSettings settings;
    auto* pCentral = new QWidget(this);
    pCentral->setObjectName(u"FrameArea"_s);
    auto* pLayout = new QHBoxLayout(pCentral);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pBanner = new CBanner(pCentral, strBannerFolder);
    m_pBanner->setVisible(settings.GetBanner());
    m_pRegister = new CTabClientWnd(pCentral);
    m_pRegister->ShowTabs(settings.GetTabs());
    pLayout->addWidget(m_pBanner);
    pLayout->addWidget(m_pRegister, 1);
    setCentralWidget(pCentral);
    // The menu builder fills the window list from this register's sub-windows each time that menu
    // opens.
    m_pMenus->SetMdiArea(m_pRegister);
    connect(m_pRegister, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    LoadBarState();
    ApplyDesign(false);
    ApplyMenuEffects();

    m_refreshTimer.setObjectName(u"RefreshTimer"_s);
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CMainFrame::OnRefreshTimer);
    // Single-shot and restarted by OnRefreshTimer; the setting is in seconds, so 60 gives a first
    // reload after 60000 ms.
    m_refreshTimer.start(GetRefreshInterval() * 1000);

    m_commandUpdate.setObjectName(u"CommandUpdateTimer"_s);
    m_commandUpdate.setSingleShot(true);
    // Restarting a zero-interval single-shot timer is harmless: many releases and focus changes
    // within one pass of the event loop lead to a single UpdateCommandUI once they are handled.
    m_commandUpdate.setInterval(0);
    connect(&m_commandUpdate, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);

    // The application keys reach whichever widget has the focus; the frame looks at them first.
    qApp->installEventFilter(this);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame()
{
    // Taken off first, so that no application event reaches the frame while its members are being
    // torn down.
    qApp->removeEventFilter(this);
    // The database windows go with the base class; their going must not call back into this one.
    disconnect(m_pRegister, nullptr, this, nullptr);
    delete m_pRegister;
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* pBar = statusBar();
    pBar->setObjectName(u"StatusBar"_s);
    m_pCapsPane = new QLabel(pBar);
    m_pCapsPane->setObjectName(u"IndicatorCaps"_s);
    m_pNumPane = new QLabel(pBar);
    m_pNumPane->setObjectName(u"IndicatorNum"_s);
    // Permanent widgets sit at the bar's right end and are not covered by the temporary messages
    // shown with showMessage.
    for (QLabel* pPane : {m_pCapsPane, m_pNumPane}) {
        pPane->setAlignment(Qt::AlignCenter);
        pBar->addPermanentWidget(pPane);
    }
    pBar->showMessage(CStringTable::LoadString(57345));
    SizeLockPanes();
    UpdateLockPanes();
    // The locks can change in any window, this program's or another's: the panes look again now and then.
    m_lockTimer.setObjectName(u"LockTimer"_s);
    connect(&m_lockTimer, &QTimer::timeout, this, &CMainFrame::UpdateLockPanes);
    m_lockTimer.start(LockPollInterval);
}

void CMainFrame::SizeLockPanes()
{
    // Each pane keeps the width of its text whether it shows it or not, so that the status bar never
    // shifts when a lock is switched.
    if (!m_pCapsPane)
        return;
    // The width is the text's advance plus a fixed 16 pixels, measured with the caps pane's font
    // for both panes.
    const QFontMetrics metrics(m_pCapsPane->font());
    m_pCapsPane->setMinimumWidth(metrics.horizontalAdvance(CStringTable::LoadString(IDS_INDICATOR_CAPS)) + 16);
    m_pNumPane->setMinimumWidth(metrics.horizontalAdvance(CStringTable::LoadString(IDS_INDICATOR_NUM)) + 16);
}

void CMainFrame::UpdateLockPanes()
{
    // Each pane holds its string while the lock is on and an empty string while it is off; texts
    // are set only when they differ, so the 250 ms poll makes no setText call while nothing
    // changes.
    const QString strCaps =
        CKeyLocks::IsOn(CKeyLocks::EKey::CapsLock) ? CStringTable::LoadString(IDS_INDICATOR_CAPS) : QString();
    const QString strNum =
        CKeyLocks::IsOn(CKeyLocks::EKey::NumLock) ? CStringTable::LoadString(IDS_INDICATOR_NUM) : QString();
    if (m_pCapsPane->text() != strCaps)
        m_pCapsPane->setText(strCaps);
    if (m_pNumPane->text() != strNum)
        m_pNumPane->setText(strNum);
}

void CMainFrame::CreateCommandBars()
{
    m_pRouter = new CCommandRouter(this, this);
    m_pMenus = new CMenuBuilder(m_pRouter, this);
    // Both menu sets are built once; SwitchMenu only swaps which set the menu bar holds.
    m_menus128 = m_pMenus->BuildMenuBar(IDR_MAINFRAME);
    m_menus129 = m_pMenus->BuildMenuBar(IDR_DATABASE);
    menuBar()->setObjectName(u"MenuBar"_s);
    menuBar()->setWindowTitle(CStringTable::LoadString(101));
    SwitchMenu(IDR_MAINFRAME);

    m_pBars = new CCommandBars(this, m_pRouter, m_pMenus);
    m_pBars->CreateBuiltInToolbars();
    m_pStandardBar = m_pBars->Toolbar(u"Standard"_s);
    m_pViewBar = m_pBars->Toolbar(u"Ansicht"_s);
    // The split buttons: the button runs the command, its arrow offers the menu of the same id.
    for (int nId : {ID_DB_OPEN, ID_DB_CLOSE, ID_DB_PRINT}) {
        QMenu* pMenu = m_pMenus->BuildPopup(nId);
        pMenu->setObjectName(u"Popup%1"_s.arg(nId));
        m_pBars->SetButtonMenu(nId, pMenu);
    }
    connect(m_pRouter, &CCommandRouter::Executed, this,
            [this] { statusBar()->showMessage(CStringTable::LoadString(57345)); });
}

void CMainFrame::SetRecentFiles(std::function<QStringList()> recentFiles)
{
    m_pMenus->SetRecentFiles(std::move(recentFiles));
}

void CMainFrame::SwitchMenu(int nMenuId)
{
    // Returns early for the set already shown, so activating another window of the same kind does
    // not rebuild the bar.
    if (m_nCurrentMenu == nMenuId)
        return;
    m_nCurrentMenu = nMenuId;
    // clear only takes the menus' actions off the bar; the menus stay alive, parented to this
    // frame by the builder, and are added back below.
    menuBar()->clear();
    for (QMenu* pMenu : nMenuId == IDR_DATABASE ? m_menus129 : m_menus128)
        menuBar()->addMenu(pMenu);
}

CChildFrame* CMainFrame::CreateChildFrame(CReaderDoc* pDocument)
{
    auto* pFrame = new CChildFrame(pDocument);
    QMdiSubWindow* pWindow = m_pRegister->AddWindow(pFrame);
    pWindow->setObjectName(u"DatabaseWindow"_s);
    pWindow->setWindowTitle(pFrame->windowTitle());
    pWindow->setWindowIcon(CImages::AppIcon());
    // Closing the document closes its sub-window, and the register's activation signal then brings
    // menu and title up to date.
    connect(pDocument, &CDocument::Closed, pWindow, &QWidget::close);
    if (m_pRegister->subWindowList().size() == 1)
        pWindow->showMaximized();
    else
        pWindow->show();
    // Makes the new window the current one for ActiveChildFrame before its views are first filled.
    m_pRegister->setActiveSubWindow(pWindow);
    pFrame->ApplyDesign(true);
    pFrame->InitialUpdateFrame();
    return pFrame;
}

CChildFrame* CMainFrame::ActiveChildFrame() const
{
    // Null when the register does not exist yet, no sub-window is current, or the current one
    // holds another kind of widget.
    QMdiSubWindow* pWindow = m_pRegister ? m_pRegister->currentSubWindow() : nullptr;
    return pWindow ? qobject_cast<CChildFrame*>(pWindow->widget()) : nullptr;
}

QList<CChildFrame*> CMainFrame::ChildFrames() const
{
    QList<CChildFrame*> frames;
    for (QMdiSubWindow* pWindow : m_pRegister->subWindowList()) {
        if (auto* pFrame = qobject_cast<CChildFrame*>(pWindow->widget()))
            frames.append(pFrame);
    }
    return frames;
}

void CMainFrame::ActivateChildFrame(CChildFrame* pFrame)
{
    if (QMdiSubWindow* pWindow = pFrame ? pFrame->SubWindow() : nullptr) {
        m_pRegister->setActiveSubWindow(pWindow);
        pWindow->raise();
    }
}

// The argument is not used: the current window is read afresh, so a null activation after the last
// window closes gives the main menu and the bare application title.
void CMainFrame::OnSubWindowActivated(QMdiSubWindow*)
{
    CChildFrame* pFrame = ActiveChildFrame();
    SwitchMenu(pFrame ? IDR_DATABASE : IDR_MAINFRAME);
    const QString strApp = CStringTable::LoadString(IDR_MAINFRAME);
    setWindowTitle(pFrame ? strApp + u" - "_s + pFrame->windowTitle() : strApp);
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI()
{
    m_pRouter->UpdateAll();
}

// The first target that claims the id wins, whether it is a state query (pCmdUI set) or an
// execution (pCmdUI null).
bool CMainFrame::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    if (CChildFrame* pFrame = ActiveChildFrame()) {
        if (pFrame->OnCmdMsg(nId, pCmdUI))
            return true;
    }
    if (OnOwnCmdMsg(nId, pCmdUI))
        return true;
    return m_pAppTarget && m_pAppTarget->OnCmdMsg(nId, pCmdUI);
}

bool CMainFrame::OnOwnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    // Every case below returns true for both a query and an execution, so these ids never reach
    // the application target.
    switch (nId) {
    case ID_VIEW_BANNER:
        if (pCmdUI) {
            // isVisibleTo(this) gives the intended state even while the frame itself is hidden or
            // minimized, where isVisible would read false.
            pCmdUI->SetCheck(m_pBanner->isVisibleTo(this));
        } else {
            const bool bShow = !m_pBanner->isVisibleTo(this);
            m_pBanner->setVisible(bShow);
            CSettings().SetBanner(bShow);
        }
        return true;
    case ID_VIEW_TABS:
        if (pCmdUI) {
            pCmdUI->SetCheck(m_pRegister->AreTabsShown());
        } else {
            const bool bShow = !m_pRegister->AreTabsShown();
            m_pRegister->ShowTabs(bShow);
            CSettings().SetTabs(bShow);
        }
        return true;
    case ID_VIEW_TOOLBAR:
        if (pCmdUI)
            pCmdUI->SetCheck(m_pStandardBar->isVisibleTo(this));
        else
            m_pStandardBar->setVisible(!m_pStandardBar->isVisibleTo(this));
        return true;
    case ID_VIEW_STATUS_BAR:
        if (pCmdUI)
            pCmdUI->SetCheck(statusBar()->isVisibleTo(this));
        else
            statusBar()->setVisible(!statusBar()->isVisibleTo(this));
        return true;
    case ID_CONTEXT_HELP:
        if (!pCmdUI)
            CHelp::EnterContextHelp();
        return true;
    case ID_CUSTOMIZE:
        if (!pCmdUI) {
            CCustomizeDlg dialog(m_pBars, this);
            dialog.ExecBesideBars(this);
        }
        return true;
    case ID_TOOLS_OPTIONS:
        if (!pCmdUI) {
            // Made afresh for every opening, so that it reads the settings as they are now.
            COptionsDlg dialog(this);
            dialog.exec();
        }
        return true;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
        // Enabled only while at least one database window exists; ID_WINDOW_TILE_HORZ and
        // ID_WINDOW_ARRANGE both tile.
        if (pCmdUI) {
            pCmdUI->Enable(!m_pRegister->subWindowList().isEmpty());
        } else if (nId == ID_WINDOW_CASCADE) {
            m_pRegister->cascadeSubWindows();
        } else {
            m_pRegister->tileSubWindows();
        }
        return true;
    default:
        return false;
    }
}

void CMainFrame::ApplyDesign(bool bRedraw)
{
    // Cleared first, so HasFrameSkin reads false while palette and style sheet are being replaced.
    m_bFrameSkin = false;
    const int nDesign = CDesign::GetDesign(false);
    setProperty("design", nDesign);
    // Derived from the kept system palette, not from palette(), which after the first call already
    // holds the design's colours.
    setPalette(CDesign::Palette(nDesign, m_systemPalette));
    setStyleSheet(CDesign::MainStyleSheet(nDesign, m_systemPalette));
    // The 2007 look also dresses the frame: a border in the design's colour at the window's sides. The
    // status bar is the window's bottom edge, with nothing under it. Every other design takes the
    // border away again.
    m_bFrameSkin = nDesign == CDesign::Office2007;
    // With that design, 3 pixels of margin at left and right and 3 pixels between banner and
    // register; with any other, 0 for both.
    const int nBorder = m_bFrameSkin ? 3 : 0;
    setContentsMargins(nBorder, 0, nBorder, 0);
    if (QLayout* pLayout = centralWidget()->layout())
        pLayout->setSpacing(nBorder);
    m_pRegister->setTabPosition(QTabWidget::East);
    for (CChildFrame* pFrame : ChildFrames())
        pFrame->ApplyDesign(bRedraw);
    if (bRedraw) {
        // Activating the layout applies the new margins at once instead of at the next layout
        // pass.
        if (layout())
            layout()->activate();
        update();
    }
}

void CMainFrame::ApplyMenuEffects()
{
    for (QMenu* pMenu : m_menus128 + m_menus129) {
        // Menus fade or slide only when the system animates its own.
        pMenu->setProperty("animated", QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    }
}

void CMainFrame::changeEvent(QEvent* pEvent)
{
    // Only an inherited palette is the system's: once ApplyDesign has called setPalette,
    // WA_SetPalette is set and the change carries the design's own colours, which must not be
    // kept.
    if (pEvent->type() == QEvent::PaletteChange && !testAttribute(Qt::WA_SetPalette))
        m_systemPalette = palette();
    if (pEvent->type() == QEvent::FontChange || pEvent->type() == QEvent::StyleChange)
        SizeLockPanes();
    QMainWindow::changeEvent(pEvent);
}

void CMainFrame::OnSystemPaletteChanged()
{
    m_systemPalette = QGuiApplication::palette();
    ApplyDesign(true);
    ApplyMenuEffects();
    for (CChildFrame* pFrame : ChildFrames())
        pFrame->ApplyEffects();
}

int CMainFrame::GetRefreshInterval() const
{
    return CSettings().GetRefreshInterval();
}

bool CMainFrame::SetRefreshInterval(int nSeconds)
{
    // -1 skips the write and just restarts the timer from the stored value; a failed write returns
    // false and leaves the running timer untouched. SetRefreshInterval(30) writes 30, and the next
    // tick comes 30000 ms later.
    if (nSeconds != -1 && !CSettings().SetRefreshInterval(nSeconds))
        return false;
    m_refreshTimer.stop();
    m_refreshTimer.start(GetRefreshInterval() * 1000);
    return true;
}

void CMainFrame::OnRefreshTimer()
{
    // The next tick comes a full interval after this refresh ends, however long it took.
    m_refreshTimer.stop();
    for (CChildFrame* pFrame : ChildFrames()) {
        // A failing reload reports itself, once for each state of its file, and does not keep the
        // others from theirs.
        if (CReaderDoc* pDocument = pFrame->GetDocument())
            pDocument->Refresh(true);
    }
    // The interval is read afresh each tick, so a changed setting applies from the next round.
    m_refreshTimer.start(GetRefreshInterval() * 1000);
}

bool CMainFrame::RestorePlacement()
{
    CSettings::CPlacement placement;
    // Nothing is changed when no placement is stored or its normal rectangle is invalid; false
    // tells the caller so.
    if (!CSettings().GetPlacement(placement) || !placement.rcNormal.isValid())
        return false;
    setGeometry(placement.rcNormal);
    switch (placement.nShowCmd) {
    case 2: // minimized
    case 6:
    case 7:
        showMinimized();
        break;
    case 3: // maximized
        showMaximized();
        break;
    case 0: // hidden
        break;
    default:
        showNormal();
        break;
    }
    return true;
}

void CMainFrame::SavePlacement()
{
    CSettings::CPlacement placement;
    placement.nShowCmd = isMinimized() ? 2 : isMaximized() ? 3 : 1;
    // normalGeometry is the restored rectangle even while maximized or minimized; when it is
    // invalid the current geometry is used instead, and an invalid result is not written.
    placement.rcNormal = normalGeometry().isValid() ? normalGeometry() : geometry();
    if (placement.rcNormal.isValid())
        CSettings().SetPlacement(placement);
}

void CMainFrame::SaveBarState()
{
    m_pBars->Save();
}

void CMainFrame::LoadBarState()
{
    m_pBars->Load();
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    // The refresh stops first so no reload starts during shutdown; bars and placement are saved
    // before Closing, while all windows still exist; the close is always accepted.
    m_refreshTimer.stop();
    SaveBarState();
    SavePlacement();
    emit Closing();
    pEvent->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* pEvent)
{
    QStringList paths;
    for (const QUrl& url : pEvent->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        // The path's bytes as the file manager sent them, also where they are no UTF-8.
        if (url.host().isEmpty() || url.host() == u"localhost"_s)
            paths.append(NativePath::Decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())));
        else
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    pEvent->acceptProposedAction();
    activateWindow();
    emit FilesDropped(paths);
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Every event of every object in the application passes here, so most types leave at one of
    // the early returns.
    const QEvent::Type type = pEvent->type();
    // A change of the system's colours reaches the application, not this window, which has a palette
    // of its own: the design follows a system that turns dark or light.
    if (type == QEvent::ApplicationPaletteChange) {
        if (pWatched == qApp)
            OnSystemPaletteChanged();
        return false;
    }
    // What the reader does may change which commands apply (a step in the tree enables "Zurück"): the
    // bars follow once the event is handled, as they would at idle time.
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease || type == QEvent::FocusIn)
        m_commandUpdate.start();
    if (type == QEvent::KeyRelease) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        // The panes follow a lock key at once instead of waiting up to 250 ms for the poll.
        if (nKey == Qt::Key_CapsLock || nKey == Qt::Key_NumLock)
            UpdateLockPanes();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress)
        return false;
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    // Only widgets of this window: a press inside a dialog or another top-level window is left to
    // it.
    if (!pWidget || pWidget->window() != this)
        return false;
    int nId = 0;
    if (type == QEvent::KeyPress) {
        nId = ApplicationKeyCommand(static_cast<QKeyEvent*>(pEvent)->key());
    } else {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(pEvent)->button();
        nId = button == Qt::BackButton ? ID_GO_BACK : button == Qt::ForwardButton ? ID_GO_FORWARD : 0;
    }
    if (nId == 0)
        return false;
    // Executed through the router and consumed, so the focused widget does not also react to the
    // key or button.
    m_pRouter->Execute(nId);
    return true;
}
