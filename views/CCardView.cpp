#include "views/CCardView.h"

#include "app/core/CSettings.h"
#include "database/CCard.h"
#include "database/CCardDatabase.h"
#include "database/CMessageBox.h"
#include "database/COutputFile.h"
#include "database/CReaderDoc.h"
#include "database/CWaitCursor.h"
#include "database/jet/CDatabaseFiles.h"
#include "database/jet/CDbError.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CMenuResources.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "resources/OutputTextIds.h"
#include "views/CFindDlg.h"
#include "views/CPrintDlgs.h"
#include "views/CRichEditCtrlHelper.h"
#include "views/core/CCardLink.h"
#include "views/core/CCardPrinter.h"
#include "views/core/CLinkOpener.h"
#include "views/core/CPageMargins.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace CommandId;

namespace {
int s_nBeeps = 0;

// The printer pages of a card, laid out with the stored margins for this printer.
struct CPrintJob
{
    CPrintJob(const QTextDocument& document, QPrinter* pPrinter)
        : printer(document, CPageMargins::Read())
    {
        printer.Layout(pPrinter);
    }
    CCardPrinter printer;
};

// Whether the PDF on nFd was written to its end: the printer does not say when a write failed.
bool IsWholePdf(int nFd)
{
    struct stat st = {};
    char tail[16];
    if (::fstat(nFd, &st) != 0 || st.st_size < off_t(sizeof tail))
        return false;
    return ::pread(nFd, tail, sizeof tail, st.st_size - off_t(sizeof tail)) == ssize_t(sizeof tail)
        && QByteArrayView(tail, sizeof tail).contains("%%EOF");
}

// The pages the printer is asked for: its page range, or all. A PDF file takes the place of the file of
// its name only once it is whole, and never that of an open database; false, after saying why, when
// it could not be written.
bool PrintPages(CCardPrinter& printer, QPrinter* pPrinter, bool bFrame)
{
    int nFrom = 0;
    int nTo = 0;
    if (pPrinter->printRange() == QPrinter::PageRange) {
        nFrom = pPrinter->fromPage();
        nTo = pPrinter->toPage();
    }
    const QString strPdf = pPrinter->outputFileName();
    if (strPdf.isEmpty() || !pPrinter->paintEngine() || pPrinter->paintEngine()->type() != QPaintEngine::Pdf)
        return printer.Print(pPrinter, nFrom, nTo, bFrame);
    COutputFile out;
    bool bOk = out.Open(strPdf);
    if (bOk) {
        pPrinter->setOutputFileName(out.OpenName());
        bOk = printer.Print(pPrinter, nFrom, nTo, bFrame);
        pPrinter->setOutputFileName(strPdf);
        bOk = bOk && (out.IsStream() || IsWholePdf(out.Handle())) && out.Commit();
    }
    if (bOk)
        return true;
    if (out.Error() == COutputFile::EError::Database) {
        CMessageBox::Show(CDatabaseFiles::RefusalText(out.Database()), CMessageBox::EIcon::Stop);
    } else {
        const int nError = out.Error() == COutputFile::EError::None ? EIO : out.SystemError();
        CMessageBox::Show(CStringTable::LoadString(OutputTextId::CannotWrite)
                              .arg(QDir::toNativeSeparators(strPdf), qt_error_string(nError)),
                          CMessageBox::EIcon::Stop);
    }
    return false;
}
} // namespace

CCardView::CCardView(CReaderDoc* pDocument, QWidget* pParent)
    : QTextEdit(pParent)
    , m_pDocument(pDocument)
{
    setObjectName(u"CCardView"_s);
    CHelp::SetTopic(this, HelpTopic::Cards);
    // A reader: the text cannot be changed, but the caret moves and selects with the keyboard.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setAcceptRichText(true);
    // Nothing can be typed, so Tab moves on to the next pane as elsewhere in the window.
    setTabChangesFocus(true);
    if (pDocument)
        pDocument->AddView(this);
}

CCardView::~CCardView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CReaderDoc* CCardView::GetDocument() const
{
    return static_cast<CReaderDoc*>(m_pDocument.data());
}

bool CCardView::ShowEntry(const QString& strEntryId)
{
    // Also for the card already shown: it is fetched anew, and reading starts again at the top.
    m_strEntryId = strEntryId;
    if (strEntryId.isEmpty())
        return false;
    LoadCard();
    return true;
}

void CCardView::LoadCard()
{
    QByteArray text;
    const CReaderDoc* pDocument = GetDocument();
    if (const CCardDatabase* pDatabase = pDocument ? pDocument->GetCardDatabase() : nullptr) {
        // A card removed by a refresh is found no more: the view then shows an empty text.
        if (auto* pCard = dynamic_cast<CCard*>(pDatabase->FindEntry(m_strEntryId))) {
            ++m_nFetches;
            pCard->GetRichText(text);
        }
    }
    // The helper shows the wait cursor for large texts while it reads them in.
    try {
        CRichEditCtrlHelper(this).StreamIn(text);
    } catch (const std::bad_alloc&) {
        // A card too big for the memory left: the reader has emptied the document again, and the view says
        // why instead of the text. The program goes on; another card shows as always.
        ShowOutOfMemory();
    }
    setTextCursor(QTextCursor(document()));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    document()->setModified(false);
}

void CCardView::ShowOutOfMemory()
{
    QTextDocument* pDocument = document();
    pDocument->clear();
    QTextCursor(pDocument).insertText(OutOfMemoryText());
}

QString CCardView::OutOfMemoryText()
{
    return CStringTable::SystemMessage(DbCode::OutOfMemory).trimmed();
}

void CCardView::OnInitialUpdate()
{
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    // A drag selects character by character: the text control does not widen drag selections to
    // whole words, and a double-click still selects a word.
    const int nMode = CSettings().GetWordWrap();
    if (nMode != m_nWordWrap)
        SetWordWrap(nMode);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void CCardView::OnUpdate(IDocumentView*, qint64, QObject*)
{
    // Only a reader who has not moved gets the new text; anyone else keeps their place.
    const QTextCursor cursor = textCursor();
    if (cursor.selectionStart() == 0 && cursor.selectionEnd() == 0 && verticalScrollBar()->value() == 0
        && !m_strEntryId.isEmpty())
        LoadCard();
}

bool CCardView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    switch (nId) {
    case ID_EDIT_COPY:
        if (pCmdUI)
            pCmdUI->Enable(textCursor().hasSelection());
        else
            copy();
        return true;
    case ID_EDIT_SELECT_ALL:
        if (pCmdUI)
            pCmdUI->Enable(!document()->isEmpty());
        else
            selectAll();
        return true;
    case ID_EDIT_FIND:
        if (pCmdUI)
            pCmdUI->Enable(!document()->isEmpty());
        else
            OnEditFind();
        return true;
    case ID_EDIT_REPEAT:
        if (pCmdUI)
            pCmdUI->Enable(!document()->isEmpty() && !CFindState::Shared().strFind.isEmpty());
        else
            OnEditRepeat();
        return true;
    case ID_WORD_WRAP:
        if (pCmdUI)
            pCmdUI->SetCheck(m_nWordWrap == WrapWindow);
        else
            OnWordWrap();
        return true;
    case ID_DB_PRINT:
    case ID_FILE_PRINT:
        if (!pCmdUI)
            Print(true);
        return true;
    case ID_FILE_PRINT_DIRECT:
        if (!pCmdUI)
            Print(false);
        return true;
    case ID_FILE_PRINT_PREVIEW:
        if (!pCmdUI)
            PrintPreview();
        return true;
    default:
        return false;
    }
}

void CCardView::OnEditFind()
{
    // The selection is a good start for the search text, unless it runs over a line end.
    QString strFind = textCursor().selectedText();
    static const QRegularExpression lineEnd(u"[\\r\\n\\x{2028}\\x{2029}]"_s);
    if (strFind.isEmpty() || strFind.contains(lineEnd))
        strFind = CFindState::Shared().strFind;
    CFindDlg* pDialog = CFindDlg::Open(this, strFind);
    connect(pDialog, &CFindDlg::FindNext, this, &CCardView::OnEditRepeat, Qt::UniqueConnection);
}

void CCardView::OnEditRepeat()
{
    if (!FindText(CFindState::Shared()))
        TextNotFound();
}

bool CCardView::FindPhrase(const QString& strPhrase, bool bMatchCase, bool bWholeWord, bool bForward)
{
    CFindState& state = CFindState::Shared();
    state.strFind = strPhrase;
    state.bMatchCase = bMatchCase;
    state.bWholeWord = bWholeWord;
    state.bForward = bForward;
    return FindText(state);
}

bool CCardView::FindText(const CFindState& state)
{
    if (state.strFind.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (state.bMatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (state.bWholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (!state.bForward)
        flags |= QTextDocument::FindBackward;

    // Forward from just after the start of the selection, so that a repeated search moves on to the
    // next hit; backward from the start of the selection. Then once around from the other end.
    const QTextCursor cursor = textCursor();
    const int nEnd = document()->characterCount() - 1;
    int nFrom = cursor.selectionStart();
    if (state.bForward && cursor.hasSelection())
        ++nFrom;
    QTextCursor hit = document()->find(state.strFind, nFrom, flags);
    if (hit.isNull()) {
        if (state.bForward && nFrom > 0)
            hit = document()->find(state.strFind, 0, flags);
        else if (!state.bForward && nFrom < nEnd)
            hit = document()->find(state.strFind, nEnd, flags);
    }
    if (hit.isNull())
        return false;
    setTextCursor(hit);
    ensureCursorVisible();
    return true;
}

void CCardView::TextNotFound()
{
    ++s_nBeeps;
    QApplication::beep();
}

int CCardView::BeepCount()
{
    return s_nBeeps;
}

void CCardView::OnWordWrap()
{
    const int nMode = m_nWordWrap == WrapWindow ? WrapNone : WrapWindow;
    m_nWordWrap = nMode;
    // Written at once; other card views keep their mode until they are set up anew.
    CSettings().SetWordWrap(nMode);
    ApplyWordWrap();
}

void CCardView::SetWordWrap(int nMode)
{
    m_nWordWrap = nMode;
    ApplyWordWrap();
}

void CCardView::ApplyWordWrap()
{
    switch (m_nWordWrap) {
    case WrapNone:
        setLineWrapMode(QTextEdit::NoWrap);
        break;
    case WrapPrinter: {
        // The line width of the printed page: the application's paper less the print margins.
        const QList<qint32> margins = CPageMargins::Read();
        const QRectF rcPaper = CPrintDlgs::AppPrinter()->pageLayout().fullRectPoints();
        const int nLineTwips =
            qRound(rcPaper.width() * 20) - margins[CPageMargins::Left] - margins[CPageMargins::Right];
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(std::max(1, CPageMargins::MulDiv(nLineTwips, logicalDpiX(), 1440)));
        break;
    }
    default:
        // Modes the view does not know wrap at the window, as the control does.
        setLineWrapMode(QTextEdit::WidgetWidth);
        break;
    }
}

void CCardView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    const QList<CMenuResources::CItem> popups = CMenuResources::Menu(IDR_CONTEXT_MENU);
    if (popups.size() <= ContextMenuCard) {
        pEvent->accept();
        return;
    }
    // The commands take the normal way through the window to the active view; without a main window
    // (a view on its own) they come straight here.
    CCommandRouter* pRouter = CCommandRouter::Of(this);
    QMenu menu(pRouter ? qobject_cast<QWidget*>(pRouter->parent()) : this);
    menu.setObjectName(u"CARD"_s);
    for (const CMenuResources::CItem& item : popups[ContextMenuCard].items) {
        if (item.kind == CMenuResources::CItem::EKind::Separator) {
            menu.addSeparator();
            continue;
        }
        if (item.kind != CMenuResources::CItem::EKind::Command)
            continue;
        QAction* pAction = pRouter ? pRouter->Action(item.nId) : nullptr;
        if (pAction) {
            pRouter->Update(pAction);
        } else {
            pAction = new QAction(item.strText, &menu);
            pAction->setData(item.nId);
            CCmdUI state(item.nId);
            OnCmdMsg(item.nId, &state);
            pAction->setEnabled(state.m_bEnabled);
            pAction->setCheckable(state.m_bCheckable);
            pAction->setChecked(state.m_bChecked);
            const int nId = item.nId;
            connect(pAction, &QAction::triggered, this, [this, nId] { OnCmdMsg(nId, nullptr); });
        }
        menu.addAction(pAction);
    }
    // The control shows no menu of its own.
    pEvent->accept();
    menu.exec(QCursor::pos());
}

void CCardView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // The control selects the word first; a link then grows to the whole of it.
    QTextEdit::mouseDoubleClickEvent(pEvent);
    if (pEvent->button() != Qt::LeftButton || (pEvent->modifiers() & Qt::ShiftModifier))
        return;
    OpenLinkAtSelection();
}

void CCardView::OpenLinkAtSelection()
{
    const QTextCursor cursor = textCursor();
    const int nStart = cursor.selectionStart();
    const int nEnd = cursor.selectionEnd();
    // Only text is examined: an empty selection or a picture alone is no link.
    const QString strSelected = cursor.selectedText();
    if (strSelected.isEmpty() || strSelected.count(QChar::ObjectReplacementCharacter) == strSelected.size())
        return;

    // The display line of the start and of the end must be the same.
    const QTextBlock block = document()->findBlock(nStart);
    if (!block.isValid() || document()->findBlock(nEnd) != block || !block.layout())
        return;
    const QTextLayout* pLayout = block.layout();
    auto lineAt = [&](int nPosition) {
        const int nOffset = nPosition - block.position();
        QTextLine line = pLayout->lineForTextPosition(nOffset);
        if (!line.isValid() && pLayout->lineCount() > 0 && nOffset >= block.length() - 1)
            line = pLayout->lineAt(pLayout->lineCount() - 1);
        return line;
    };
    const QTextLine line = lineAt(nStart);
    if (!line.isValid() || lineAt(nEnd).lineNumber() != line.lineNumber())
        return;

    // The line as the control reads it out: a forced line break ends the line's text like a CR.
    QString strLine = block.text().mid(line.textStart(), line.textLength());
    strLine.replace(QChar::LineSeparator, u'\r');
    const int nLineStart = block.position() + line.textStart();
    const CCardLink::CResult link = CCardLink::Find(strLine, nStart - nLineStart, nEnd - nLineStart);
    if (link.action == CCardLink::EAction::None)
        return;

    CWaitCursor wait;
    QTextCursor selection(document());
    selection.setPosition(nLineStart + link.nStart);
    selection.setPosition(nLineStart + link.nEnd, QTextCursor::KeepAnchor);
    setTextCursor(selection);
    if (link.action == CCardLink::EAction::Open)
        CLinkOpener::Open(link.strTarget, GetDocument() ? GetDocument()->GetCardDatabase() : nullptr,
                          CLinkOpener::EFrom::Card);
}

bool CCardView::Print(bool bDialog)
{
    try {
        return PrintCard(bDialog);
    } catch (const std::bad_alloc&) {
        CMessageBox::Show(OutOfMemoryText(), CMessageBox::EIcon::Stop);
        return false;
    }
}

bool CCardView::PrintCard(bool bDialog)
{
    QPrinter* pPrinter = CPrintDlgs::AppPrinter();
    pPrinter->setFullPage(true);
    CPrintJob job(*document(), pPrinter);
    // Without a printer to print to, the dialog has to ask for one even when printing directly.
    if (bDialog || !pPrinter->isValid()) {
        QPrintDialog dialog(pPrinter, this);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, job.printer.PageCount());
        pPrinter->setFromTo(1, job.printer.PageCount());
        pPrinter->setPrintRange(QPrinter::AllPages);
        if (CPrintDlgs::Exec(&dialog) != QDialog::Accepted)
            return false;
        // Another printer or paper may have been chosen.
        job.printer.Layout(pPrinter);
    } else {
        pPrinter->setPrintRange(QPrinter::AllPages);
    }
    return PrintPages(job.printer, pPrinter, false);
}

bool CCardView::PrintPreview()
{
    QPrinter* pPrinter = CPrintDlgs::AppPrinter();
    pPrinter->setFullPage(true);
    QPrintPreviewDialog dialog(pPrinter, this);
    dialog.setObjectName(u"PrintPreview"_s);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pTarget) {
        // The margins are read anew for every rendering. The frame marks the margins on the screen only:
        // the preview paints into pictures, the printer (the preview's own print button) does not.
        const bool bPreview = pTarget->paintEngine() && pTarget->paintEngine()->type() == QPaintEngine::Picture;
        pTarget->setFullPage(true);
        try {
            CPrintJob job(*document(), pTarget);
            PrintPages(job.printer, pTarget, bPreview);
        } catch (const std::bad_alloc&) {
            // Pages not drawn stay empty; the box says why.
            CMessageBox::Show(OutOfMemoryText(), CMessageBox::EIcon::Stop);
        }
    });
    return CPrintDlgs::Exec(&dialog) == QDialog::Accepted;
}
