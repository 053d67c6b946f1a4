/*
 * Routes every message box through one process-wide sink pointer. Both public entry points build a
 * request for the private Show, which passes it to the sink when one is set; otherwise it prints
 * the text and answers with the default button.
 */
#include "database/CMessageBox.h"

#include <cstdio>

namespace {
CMessageBox::ISink* g_pSink = nullptr;
}

void CMessageBox::SetSink(ISink* pSink)
{
    g_pSink = pSink;
}

CMessageBox::ISink* CMessageBox::Sink()
{
    return g_pSink;
}

CMessageBox::EResult CMessageBox::Show(const QString& strText, EIcon icon, EButtons buttons)
{
    return Show(CRequest {strText, icon, buttons});
}

CMessageBox::EResult CMessageBox::AskSecondDefault(const QString& strText, EIcon icon, EButtons buttons)
{
    return Show(CRequest {strText, icon, buttons, true});
}

CMessageBox::EResult CMessageBox::Show(const CRequest& request)
{
    const QString& strText = request.strText;
    const EButtons buttons = request.buttons;
    if (g_pSink)
        return g_pSink->Show(request);
    QString strOut = strText;
    strOut.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s\n", strOut.toLocal8Bit().constData());
    std::fflush(stderr);
    switch (buttons) {
    case EButtons::Ok:
        return EResult::Ok;
    case EButtons::OkCancel:
        // With no sink the answer is the default button: the first (Ok, Yes) unless the request
        // made the second one the default.
        return request.bSecondDefault ? EResult::Cancel : EResult::Ok;
    case EButtons::YesNo:
    case EButtons::YesNoCancel:
        return request.bSecondDefault ? EResult::No : EResult::Yes;
    }
    return EResult::Ok;
}
