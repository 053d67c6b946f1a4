#include "views/CRichEditCtrlHelper.h"

#include "database/CWaitCursor.h"
#include "database/rtf/CRtfReader.h"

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
    CRtfReader::Read(streamed, m_pCtrl->document());
    m_pCtrl->document()->setModified(false);
}
