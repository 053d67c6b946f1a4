#include "views/CRichEditCtrlHelper.h"

#include "database/CWaitCursor.h"
#include "database/rtf/CRtfReader.h"

#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

#include <cstring>

namespace {
// The text being streamed and the read position in it.
const QByteArray* s_pStreamText = nullptr;
qint64 s_nStreamPos = 0;
} // namespace

CRichEditCtrlHelper::CRichEditCtrlHelper(QTextEdit* pCtrl)
    : m_pCtrl(pCtrl)
{ }

CRichEditCtrlHelper::~CRichEditCtrlHelper() = default;

qint64 CRichEditCtrlHelper::StreamCallback(char* pBuffer, qint64 nWanted)
{
    if (!s_pStreamText || nWanted <= 0)
        return 0;
    const qint64 nCount = std::min(nWanted, qint64(s_pStreamText->size()) - s_nStreamPos);
    if (nCount <= 0)
        return 0;
    std::memcpy(pBuffer, s_pStreamText->constData() + s_nStreamPos, std::size_t(nCount));
    s_nStreamPos += nCount;
    return nCount;
}

void CRichEditCtrlHelper::StreamIn(const QByteArray& text)
{
    CWaitCursor wait(text.size() >= WaitCursorFrom);
    s_pStreamText = &text;
    s_nStreamPos = 0;
    // The reader takes the whole text at once; gather it the way the control asks for it.
    QByteArray streamed;
    streamed.reserve(text.size());
    char buffer[4096];
    for (qint64 n; (n = StreamCallback(buffer, sizeof buffer)) > 0;)
        streamed.append(buffer, qsizetype(n));
    s_pStreamText = nullptr;
    // The text is read into a document of its own, which the control then takes: read into the shown
    // document, every insertion would also move the control's caret and the whole text would be laid out
    // at once at the end, several times the time of the read. A document the control takes is laid out
    // a screen first and the rest a step at a time, while the reader already sees the text.
    QPointer<QTextDocument> pOld = m_pCtrl->document();
    auto* pDocument = new QTextDocument(m_pCtrl);
    pDocument->setUndoRedoEnabled(false);
    if (pOld) {
        pDocument->setDefaultFont(pOld->defaultFont());
        pDocument->setDocumentMargin(pOld->documentMargin());
        pDocument->setDefaultStyleSheet(pOld->defaultStyleSheet());
        pDocument->setUseDesignMetrics(pOld->useDesignMetrics());
    }
    CRtfReader::Read(streamed, pDocument);
    pDocument->setModified(false);
    // Without a page size the control's first look at the document lays out nothing; the page size the
    // control then gives it starts the layout a screen at a time.
    pDocument->setPageSize(QSizeF(0, 0));
    m_pCtrl->setDocument(pDocument);
    // The control lets go of the documents it made itself; the ones made here go here.
    if (pOld && pOld != pDocument && pOld->parent() == m_pCtrl)
        delete pOld.data();
}
