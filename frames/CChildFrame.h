#pragma once

#include "database/CReaderDoc.h"
#include "frames/CHistoryList.h"
#include "frames/base/CCmdTarget.h"
#include "frames/base/IEntryWindow.h"

#include <QMainWindow>
#include <QPointer>

class CContentsView;
class CSearchView;
class CPropertiesView;
class CAttachmentsView;
class QDockWidget;
class QMdiSubWindow;

// The window of one open database: the main view in the middle and the four panes "Inhalt",
// "Suchen", "Eigenschaften" and "Anlagen" around it. It routes commands to the view the reader is
// working in and keeps the pane arrangement the reader can save. The views and panes never see each
// other; what one needs of another it asks of this window (IEntryWindow).
class CChildFrame : public QMainWindow, public CCmdTarget, public IEntryWindow
{
    Q_OBJECT

public:
    // Pane ids; the panes' object names derive from them.
    static constexpr int IDP_CONTENTS = 200;
    static constexpr int IDP_SEARCH = 201;
    static constexpr int IDP_PROPERTIES = 202;
    static constexpr int IDP_ATTACHMENTS = 203;
    // The name under which "L&ayout speichern" keeps the arrangement.
    static constexpr const char* LayoutName = "Custom";

    explicit CChildFrame(CReaderDoc* pDocument, QWidget* pParent = nullptr);
    ~CChildFrame() override;

    CReaderDoc* GetDocument() const { return m_pDocument; }
    QWidget* GetMainView() const;
    // Replaces the main view; the window takes ownership and the old view goes.
    void SetMainView(QWidget* pView);

    // The contents tree's selection changed to this entry (empty: to none): puts the matching main view
    // in place, records the step and shows the entry in the main view and the entry panes. False when
    // the main view could not be replaced.
    bool OnCurrentEntryChanged(const QString& strId) override;
    // Makes the main view one of this class (a view with an invokable (CReaderDoc*, QWidget*) constructor).
    bool SwitchMainView(const QMetaObject& viewClass);
    // Makes the entry current; false when the tree has no item for it.
    bool GoToEntry(const QString& strId) override;
    void MarkPhraseInCard(const QString& strPhrase) override;
    const CHistoryList& GetHistory() const { return m_history; }

    QDockWidget* GetPane(int nPaneId) const;
    QWidget* GetPaneView(int nPaneId) const;
    // Replaces the view of a pane (the window takes ownership).
    void SetPaneView(int nPaneId, QWidget* pView);
    // The view of the pane that has the focus, or null when the reader works in the main view.
    QWidget* GetActivePaneView() const { return m_pActivePaneView; }

    CContentsView* GetContentsView() const { return m_pContentsView; }
    CSearchView* GetSearchView() const { return m_pSearchView; }
    CPropertiesView* GetPropertiesView() const { return m_pPropertiesView; }
    CAttachmentsView* GetAttachmentsView() const { return m_pAttachmentsView; }

    // Sets up every view of the window once it stands in the register: the main view and the four pane
    // views, floating or docked, closed or shown.
    void InitialUpdateFrame();

    // Shows the pane, opening it again if it was closed, brings its tab to the front and focuses it.
    void ShowPane(int nPaneId);
    void SaveLayout();
    // Gives the panes the look of the current design; repaints at once when asked.
    void ApplyDesign(bool bRedraw);
    // Follows the system's effects settings (dragging with contents, animation).
    void ApplyEffects();

    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    QMdiSubWindow* SubWindow() const;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void CreatePanes();
    void CreateDefaultLayout();
    bool RestoreLayout();
    bool RouteNormally(int nId, CCmdUI* pCmdUI);
    bool OnOwnCmdMsg(int nId, CCmdUI* pCmdUI);
    void OnFocusChanged(QWidget* pOld, QWidget* pNow);

    QPointer<CReaderDoc> m_pDocument;
    CContentsView* m_pContentsView = nullptr;
    CSearchView* m_pSearchView = nullptr;
    CPropertiesView* m_pPropertiesView = nullptr;
    CAttachmentsView* m_pAttachmentsView = nullptr;
    CHistoryList m_history;
    QDockWidget* m_panes[4] = {};
    QPointer<QObject> m_pInitialSizes;
    QPointer<QWidget> m_pActivePaneView;
    bool m_bClosing = false;
};
