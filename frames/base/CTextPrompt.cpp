/*
 * A sink, once set, answers every prompt in place of QInputDialog. Without one, strText seeds the
 * dialog and is overwritten only when the reader confirms.
 */
#include "frames/base/CTextPrompt.h"

#include <QInputDialog>

namespace {
CTextPrompt::ISink* g_pSink = nullptr;
}

void CTextPrompt::SetSink(ISink* pSink)
{
    g_pSink = pSink;
}

bool CTextPrompt::AskText(QWidget* pParent, const QString& strTitle, const QString& strLabel, QString& strText)
{
    if (g_pSink)
        return g_pSink->AskText(strTitle, strLabel, strText);
    bool bOk = false;
    const QString strAnswer = QInputDialog::getText(pParent, strTitle, strLabel, QLineEdit::Normal, strText, &bOk);
    if (bOk)
        strText = strAnswer;
    return bOk;
}
