#pragma once

#include "database/CDocument.h"
#include "frames/base/CCmdTarget.h"
#include "frames/base/CEntryView.h"

#include <QPointer>
#include <QTextEdit>

class CReaderDoc;
struct CFindState;
class QPrinter;

// The main view of a database window while its current entry is a card: the card's rich text,
// read-only, with copying, finding, word wrap, links that open on a double-click, and printing.
//
// The view is the text control itself, as the rich-text views of the document/view frameworks are:
// selection, scrolling, double-clicks and the context menu are the control's own, and the search pane
// and the tests reach them without going through a wrapper.
class CCardView : public QTextEdit, public IDocumentView, public CEntryView, public CCmdTarget
{
    Q_OBJECT

public:
    // Word-wrap modes ("Cards"/"WordWrap").
    static constexpr int WrapNone = 0;
    static constexpr int WrapWindow = 1;
    static constexpr int WrapPrinter = 2;
    // The popup of the context-menu resource that belongs to cards.
    static constexpr int IDR_CONTEXT_MENU = 139;
    static constexpr int ContextMenuCard = 1;

    Q_INVOKABLE CCardView(CReaderDoc* pDocument, QWidget* pParent);
    ~CCardView() override;

    CReaderDoc* GetDocument() const;

    // Fetches the card's text anew and shows it from the start. False only for an empty id. A card too
    // big for the memory left shows OutOfMemoryText instead.
    bool ShowEntry(const QString& strEntryId) override;
    void OnInitialUpdate() override;
    // After a refresh: reloads the card only while the reader has not moved in it.
    void OnUpdate(IDocumentView* pSender, qint64 lHint, QObject* pHint) override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    // Selects the next occurrence of a phrase (the search pane's hits). The phrase becomes the last
    // search; nothing found changes nothing and makes no sound.
    bool FindPhrase(const QString& strPhrase, bool bMatchCase, bool bWholeWord, bool bForward);
    // One search with these settings from the selection, once around the text; selects the hit.
    bool FindText(const CFindState& state);
    // The error beep of a search without a hit.
    static void TextNotFound();
    // How often a search has beeped (tests).
    static int BeepCount();

    int GetWordWrap() const { return m_nWordWrap; }
    // Takes the mode and wraps the text anew; the setting is not touched.
    void SetWordWrap(int nMode);

    // Printing with the print dialog (bDialog) or straight to the application's printer, and the preview.
    // A card too big to be laid out for the printer in the memory left prints nothing; a message box
    // says so.
    bool Print(bool bDialog);
    bool PrintPreview();

    // What the view shows instead of a card, and printing says, when the memory is not enough for it.
    static QString OutOfMemoryText();

    // The id last given to ShowEntry; empty before the first.
    QString m_strEntryId;
    // How often a card's text was fetched from the database (tests, benchmark).
    int FetchCount() const { return m_nFetches; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    // Fetches the text of the card m_strEntryId and shows it from the start, caret at the start.
    void LoadCard();
    void ShowOutOfMemory();
    bool PrintCard(bool bDialog);
    void OnEditFind();
    void OnEditRepeat();
    void OnWordWrap();
    void OpenLinkAtSelection();
    void ApplyWordWrap();

    QPointer<CDocument> m_pDocument;
    int m_nWordWrap = WrapWindow;
    int m_nFetches = 0;
    bool m_bInitialized = false;
};
