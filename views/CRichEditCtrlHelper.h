#pragma once

#include <QByteArray>

class QTextEdit;

// Streams a card's RTF into a text control, replacing what it showed. Made on the stack for one
// streaming.
class CRichEditCtrlHelper
{
public:
    // Texts of this size and more show the wait cursor while they are read in.
    static constexpr qint64 WaitCursorFrom = 1048576;

    explicit CRichEditCtrlHelper(QTextEdit* pCtrl);
    virtual ~CRichEditCtrlHelper();

    // Replaces the control's content with the RTF in text, puts the caret at the start and marks the text
    // unmodified. What is not on the screen is laid out afterwards, a step at a time. std::bad_alloc from
    // the reader (a card too big for the memory left) passes on, with the control empty.
    void StreamIn(const QByteArray& text);

    // The stream callback: copies up to nWanted bytes from the read position of the text being
    // streamed, advances the position and returns the count (0 at the end). One position serves all
    // streamings; only one runs at a time.
    static qint64 StreamCallback(char* pBuffer, qint64 nWanted);

private:
    QTextEdit* m_pCtrl;
};
