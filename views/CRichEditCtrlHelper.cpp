#include "views/CRichEditCtrlHelper.h"

#include "database/CWaitCursor.h"
#include "database/rtf/CRtfReader.h"

#include <QTextCursor>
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
    // Two things would make the control lay out the whole text at the end of the read, several times the
    // time of the read itself: a page size, and a caret that the insertions push along to the end (moving
    // it back repaints the old caret and selection, which needs their layout). Without both, the page size
    // given back afterwards lays out a first screen at once and the rest a step at a time, while the
    // reader already sees the text; a control that is not shown lays out nothing yet.
    QTextDocument* pDocument = m_pCtrl->document();
    const QSizeF pageSize = pDocument->pageSize();
    pDocument->setPageSize(QSizeF(0, 0));
    m_pCtrl->setTextCursor(QTextCursor());
    try {
        CRtfReader::Read(streamed, pDocument);
    } catch (...) {
        // Out of memory: the reader left the document empty; the control gets its page size back.
        streamed = QByteArray();
        pDocument->setPageSize(pageSize);
        m_pCtrl->setTextCursor(QTextCursor(pDocument));
        throw;
    }
    pDocument->setPageSize(pageSize);
    m_pCtrl->setTextCursor(QTextCursor(pDocument));
    pDocument->setModified(false);
}
