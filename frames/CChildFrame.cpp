#include "frames/CChildFrame.h"

#include "app/core/CSettings.h"
#include "database/CCard.h"
#include "database/CCardDatabase.h"
#include "database/CFolder.h"
#include "database/CReaderDoc.h"
#include "frames/CContentsView.h"
#include "frames/CEmptyView.h"
#include "frames/CFolderView.h"
#include "frames/CPaneTabIcons.h"
#include "frames/base/CDesign.h"
#include "properties/CPropertiesView.h"
#include "resources/CImages.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "search/CSearchView.h"
#include "views/CAttachmentsView.h"
#include "views/CCardView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QStyleHints>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {

struct CPaneInfo
{
    int nPaneId;
    int nCaptionId;
    int nCommandId;
    const char16_t* pszName;
};

constexpr CPaneInfo Panes[4] = {
    {CChildFrame::IDP_CONTENTS, 105, ID_VIEW_CONTENTS, u"PaneContents"},
    {CChildFrame::IDP_SEARCH, 106, ID_VIEW_SEARCH, u"PaneSearch"},
    {CChildFrame::IDP_PROPERTIES, 107, ID_VIEW_PROPERTIES, u"PaneProperties"},
    {CChildFrame::IDP_ATTACHMENTS, 108, ID_VIEW_ATTACHMENTS, u"PaneAttachments"},
};

// Pane sizes of the default arrangement: the width of the left panes, the height of the bottom one.
constexpr int DefaultLeftWidth = 256;
constexpr int DefaultBottomHeight = 256;
// The least width of the main view beside a left pane of the default width.
constexpr int MinMainViewWidth = 160;

// Pane sizes only hold once the window has a size of its own; given earlier, they are squeezed into
// the window's size before it stands in the register. So the sizes are given when the window is
// first shown: the default ones, and to the bottom pane, closed at first, when it is first opened; or,
// for a saved arrangement, the arrangement once more. A window too small for a pane's default size
// (one among many tiled ones) gives it later, once the window has grown to hold it: a pane squeezed
// once would otherwise keep its squeezed size when the window is maximized.
class CInitialPaneSizes : public QObject
{
public:
    CInitialPaneSizes(QMainWindow* pWindow, QDockWidget* pLeft, QDockWidget* pBottom)
        : QObject(pWindow)
        , m_pWindow(pWindow)
        , m_pLeft(pLeft)
        , m_pBottom(pBottom)
    {
        pWindow->installEventFilter(this);
        pBottom->installEventFilter(this);
    }

    void UseSavedState(const QByteArray& state)
    {
        m_savedState = state;
        m_pBottom->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        if (type != QEvent::Show && type != QEvent::Resize)
            return false;
        // After the layout that the showing or the new size asked for has run.
        if (pWatched == m_pWindow && (type == QEvent::Show || m_bLeftPending)) {
            if (type == QEvent::Show)
                m_bLeftPending = m_savedState.isEmpty();
            if (!m_bLeftPending) {
                m_pWindow->removeEventFilter(this);
                const QByteArray state = m_savedState;
                QTimer::singleShot(0, this, [this, state] { m_pWindow->restoreState(state); });
                return false;
            }
            QTimer::singleShot(0, this, [this] { SizeLeft(); });
        } else if (pWatched == m_pBottom && type == QEvent::Show) {
            pWatched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                if (!m_pBottom->isFloating() && m_pWindow->dockWidgetArea(m_pBottom) == Qt::BottomDockWidgetArea)
                    m_pWindow->resizeDocks({m_pBottom}, {DefaultBottomHeight}, Qt::Vertical);
            });
        }
        return false;
    }

private:
    void SizeLeft()
    {
        if (!m_bLeftPending)
            return;
        // A pane the reader has floated, or moved away from the left, has no default width to get.
        if (m_pLeft->isFloating() || m_pWindow->dockWidgetArea(m_pLeft) != Qt::LeftDockWidgetArea) {
            Done();
            return;
        }
        // Only a window with room for the pane and the main view beside it gives the pane its width;
        // a smaller one waits until it has grown.
        const QWidget* pMain = m_pWindow->centralWidget();
        const int nMainMin = pMain ? std::max(pMain->minimumSizeHint().width(), MinMainViewWidth) : 0;
        if (m_pWindow->width() < DefaultLeftWidth + nMainMin)
            return;
        m_pWindow->resizeDocks({m_pLeft}, {DefaultLeftWidth}, Qt::Horizontal);
        Done();
    }

    void Done()
    {
        m_bLeftPending = false;
        m_pWindow->removeEventFilter(this);
    }

    QMainWindow* m_pWindow;
    QDockWidget* m_pLeft;
    QDockWidget* m_pBottom;
    QByteArray m_savedState;
    bool m_bLeftPending = false;
};

int PaneIndex(int nPaneId)
{
    const int nIndex = nPaneId - CChildFrame::IDP_CONTENTS;
    return nIndex >= 0 && nIndex < 4 ? nIndex : -1;
}

bool IsCloseCommand(int nId)
{
    return nId == ID_DB_CLOSE || nId == ID_FILE_CLOSE_ALL || nId == ID_FILE_CLOSE || nId == ID_APP_EXIT;
}

} // namespace

CChildFrame::CChildFrame(CReaderDoc* pDocument, QWidget* pParent)
    : QMainWindow(pParent, Qt::Widget)
    , m_pDocument(pDocument)
{
    setObjectName(u"CChildFrame"_s);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    if (pDocument)
        setWindowTitle(pDocument->GetTitle());

    SetMainView(new CEmptyView(pDocument, this));
    CreatePanes();
    // A saved arrangement places the panes it knows; a pane it lacks keeps its default place.
    CreateDefaultLayout();
    const bool bRestored = RestoreLayout();

    m_pContentsView = new CContentsView(pDocument, this);
    m_pSearchView = new CSearchView(pDocument, this);
    m_pPropertiesView = new CPropertiesView(pDocument, this);
    m_pAttachmentsView = new CAttachmentsView(pDocument, this);
    m_panes[0]->setWidget(m_pContentsView);
    m_panes[1]->setWidget(m_pSearchView);
    m_panes[2]->setWidget(m_pPropertiesView);
    m_panes[3]->setWidget(m_pAttachmentsView);

    connect(qApp, &QApplication::focusChanged, this, &CChildFrame::OnFocusChanged);
    ApplyDesign(true);
    ApplyEffects();
    // In the default arrangement the reader starts in the contents; it takes the focus once shown.
    if (!bRestored)
        m_pContentsView->setFocus(Qt::OtherFocusReason);
}

CChildFrame::~CChildFrame()
{
    // Focus moves while the widgets below go; this window no longer cares.
    disconnect(qApp, &QApplication::focusChanged, this, &CChildFrame::OnFocusChanged);
}

void CChildFrame::CreatePanes()
{
    for (int i = 0; i < 4; ++i) {
        auto* pDock = new QDockWidget(CStringTable::LoadString(Panes[i].nCaptionId), this);
        pDock->setObjectName(QString::fromUtf16(Panes[i].pszName));
        pDock->setWindowIcon(CImages::PaneIcon(Panes[i].nPaneId));
        pDock->setAllowedAreas(Qt::AllDockWidgetAreas);
        m_panes[i] = pDock;
    }
    new CPaneTabIcons(this);
}

void CChildFrame::CreateDefaultLayout()
{
    // Docked in this order, the left panes run along the whole left edge and the bottom pane lies
    // under the main view only.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, m_panes[3]);
    addDockWidget(Qt::LeftDockWidgetArea, m_panes[0]);
    tabifyDockWidget(m_panes[0], m_panes[1]);
    tabifyDockWidget(m_panes[1], m_panes[2]);
    m_pInitialSizes = new CInitialPaneSizes(this, m_panes[0], m_panes[3]);
    m_panes[2]->hide();
    m_panes[3]->hide();
    m_panes[0]->show();
    m_panes[0]->raise();
}

bool CChildFrame::RestoreLayout()
{
    const QByteArray state = CSettings().GetPaneLayout(QString::fromLatin1(LayoutName));
    const bool bRestored = !state.isEmpty() && restoreState(state);
    // A saved arrangement brings its own sizes, which hold only once the window stands.
    if (bRestored && m_pInitialSizes)
        static_cast<CInitialPaneSizes*>(m_pInitialSizes.data())->UseSavedState(state);
    return bRestored;
}

void CChildFrame::SaveLayout()
{
    CSettings().SetPaneLayout(QString::fromLatin1(LayoutName), saveState());
}

void CChildFrame::InitialUpdateFrame()
{
    QList<QWidget*> views = {GetMainView()};
    for (QDockWidget* pPane : m_panes)
        views.append(pPane->widget());
    for (QWidget* pView : views) {
        if (auto* pDocumentView = dynamic_cast<IDocumentView*>(pView))
            pDocumentView->OnInitialUpdate();
    }
}

bool CChildFrame::OnCurrentEntryChanged(const QString& strEntryId)
{
    // The entry of the current load; it is not held beyond this choice of the view.
    const CCardDatabase* pDatabase = m_pDocument ? m_pDocument->GetCardDatabase() : nullptr;
    const CEntry* pEntry = pDatabase && !strEntryId.isEmpty() ? pDatabase->FindEntry(strEntryId) : nullptr;
    const QMetaObject* pClass = &CEmptyView::staticMetaObject;
    if (dynamic_cast<const CCard*>(pEntry))
        pClass = &CCardView::staticMetaObject;
    else if (dynamic_cast<const CFolder*>(pEntry))
        pClass = &CFolderView::staticMetaObject;
    if (!SwitchMainView(*pClass))
        return false;
    // Without an entry the history and the entry panes keep what they had.
    if (!pEntry)
        return true;
    // Showing may take a while and run other code; hold the id, not the entry.
    const QString strId = strEntryId;
    m_history.Visit(strId);
    if (auto* pView = dynamic_cast<CEntryView*>(GetMainView()))
        pView->ShowEntry(strId);
    if (m_pPropertiesView)
        m_pPropertiesView->ShowEntry(strId);
    if (m_pAttachmentsView)
        m_pAttachmentsView->ShowEntry(strId);
    return true;
}

bool CChildFrame::SwitchMainView(const QMetaObject& viewClass)
{
    QWidget* pOld = GetMainView();
    if (pOld && pOld->metaObject() == &viewClass)
        return true;
    QObject* pCreated = viewClass.newInstance(Q_ARG(CReaderDoc*, m_pDocument.data()), Q_ARG(QWidget*, this));
    auto* pNew = qobject_cast<QWidget*>(pCreated);
    if (!pNew) {
        delete pCreated;
        return false;
    }
    const bool bWasActive = pOld && (pOld->hasFocus() || pOld->isAncestorOf(QApplication::focusWidget()));
    if (pOld) {
        takeCentralWidget();
        pOld->hide();
    }
    SetMainView(pNew);
    if (bWasActive)
        pNew->setFocus(Qt::OtherFocusReason);
    if (auto* pDocumentView = dynamic_cast<IDocumentView*>(pNew))
        pDocumentView->OnInitialUpdate();
    if (pOld) {
        // The old view may be the one whose event brought us here (a double-click in the folder list):
        // it leaves the document now and goes once its event is over.
        if (auto* pPaneView = qobject_cast<CPaneView*>(pOld))
            pPaneView->Detach();
        else if (auto* pDocumentView = dynamic_cast<IDocumentView*>(pOld); pDocumentView && m_pDocument)
            m_pDocument->RemoveView(pDocumentView);
        pOld->deleteLater();
    }
    return true;
}

bool CChildFrame::GoToEntry(const QString& strId)
{
    return m_pContentsView && m_pContentsView->SelectEntry(strId);
}

void CChildFrame::MarkPhraseInCard(const QString& strPhrase)
{
    // Folders and other views have nothing to mark. The phrase also becomes the card view's last
    // search text, so that "find next" goes on with it.
    if (auto* pCard = qobject_cast<CCardView*>(GetMainView()))
        pCard->FindPhrase(strPhrase, false, false, true);
}

QWidget* CChildFrame::GetMainView() const
{
    return centralWidget();
}

void CChildFrame::SetMainView(QWidget* pView)
{
    pView->setProperty("mainView", true);
    setCentralWidget(pView);
    // The layout would show it only later; the caller may want to give it the focus right away.
    if (isVisible())
        pView->show();
}

QDockWidget* CChildFrame::GetPane(int nPaneId) const
{
    const int nIndex = PaneIndex(nPaneId);
    return nIndex < 0 ? nullptr : m_panes[nIndex];
}

QWidget* CChildFrame::GetPaneView(int nPaneId) const
{
    QDockWidget* pPane = GetPane(nPaneId);
    return pPane ? pPane->widget() : nullptr;
}

void CChildFrame::SetPaneView(int nPaneId, QWidget* pView)
{
    QDockWidget* pPane = GetPane(nPaneId);
    if (!pPane)
        return;
    QWidget* pOld = pPane->widget();
    pPane->setWidget(pView);
    if (pPane->isVisible())
        pView->show();
    if (pOld == m_pActivePaneView)
        m_pActivePaneView = nullptr;
    delete pOld;
}

void CChildFrame::ShowPane(int nPaneId)
{
    QDockWidget* pPane = GetPane(nPaneId);
    if (!pPane)
        return;
    pPane->show();
    pPane->raise();
    if (QWidget* pView = pPane->widget())
        pView->setFocus(Qt::OtherFocusReason);
}

void CChildFrame::OnFocusChanged(QWidget*, QWidget* pNow)
{
    // Focus leaving for another window (a menu, a dialog) keeps the active pane, as it does for a
    // pane that loses the focus to nothing.
    if (!pNow || !isAncestorOf(pNow))
        return;
    QWidget* pPaneView = nullptr;
    for (QDockWidget* pPane : m_panes) {
        if (pPane->isAncestorOf(pNow)) {
            pPaneView = pPane->widget();
            break;
        }
    }
    m_pActivePaneView = pPaneView;
}

bool CChildFrame::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    // Closing commands run with the main view in front: they take this window down during the
    // dispatch, and nothing of it may be touched afterwards.
    if (m_pActivePaneView && !(pCmdUI == nullptr && IsCloseCommand(nId))) {
        if (auto* pTarget = dynamic_cast<CCmdTarget*>(m_pActivePaneView.data())) {
            if (pTarget->OnCmdMsg(nId, pCmdUI))
                return true;
        }
    } else if (auto* pTarget = dynamic_cast<CCmdTarget*>(GetMainView())) {
        if (pTarget->OnCmdMsg(nId, pCmdUI))
            return true;
    }
    return RouteNormally(nId, pCmdUI);
}

bool CChildFrame::RouteNormally(int nId, CCmdUI* pCmdUI)
{
    // After the view: the document, then the window itself.
    if (m_pDocument && (nId == ID_DB_CLOSE || nId == ID_FILE_CLOSE || nId == ID_REFRESH)) {
        if (!pCmdUI) {
            QPointer<CReaderDoc> pDocument = m_pDocument;
            pDocument->OnCommand(nId == ID_FILE_CLOSE ? int(ID_DB_CLOSE) : nId);
        }
        return true;
    }
    return OnOwnCmdMsg(nId, pCmdUI);
}

bool CChildFrame::OnOwnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    for (const CPaneInfo& pane : Panes) {
        if (pane.nCommandId == nId) {
            if (!pCmdUI)
                ShowPane(pane.nPaneId);
            return true;
        }
    }
    if (nId == ID_GO_BACK || nId == ID_GO_FORWARD) {
        const bool bBack = nId == ID_GO_BACK;
        if (pCmdUI) {
            pCmdUI->Enable(bBack ? m_history.CanGoBack() : m_history.CanGoForward());
        } else {
            QString strId;
            if (bBack ? m_history.GoBack(strId) : m_history.GoForward(strId))
                GoToEntry(strId);
        }
        return true;
    }
    if (nId == ID_VIEW_SAVE_LAYOUT) {
        if (!pCmdUI)
            SaveLayout();
        return true;
    }
    return false;
}

void CChildFrame::ApplyDesign(bool bRedraw)
{
    const int nDesign = CDesign::GetDesign(false);
    setProperty("design", nDesign);
    // One sheet for the whole window: the tab bars of tabbed panes belong to the window, not the panes.
    setStyleSheet(CDesign::PaneStyleSheet(nDesign, QGuiApplication::palette()));
    if (m_pPropertiesView)
        m_pPropertiesView->ApplyDesign(bRedraw);
    if (bRedraw)
        update();
}

void CChildFrame::ApplyEffects()
{
    // Without the system's full-window dragging, panes move as an outline; the animation follows the
    // system's menu animation.
    QMainWindow::DockOptions options = dockOptions();
    options.setFlag(QMainWindow::AnimatedDocks, QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    setDockOptions(options);
}

QMdiSubWindow* CChildFrame::SubWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void CChildFrame::closeEvent(QCloseEvent* pEvent)
{
    // Closing the window closes the database; the document's end then takes the window away.
    if (!m_bClosing && m_pDocument) {
        m_bClosing = true;
        m_pDocument->OnCommand(ID_DB_CLOSE);
    }
    pEvent->accept();
}
