/*
 * Forwards password questions to the one installed sink; with none set, AskPassword returns false,
 * the same as a cancel.
 */
#include "database/CPasswordPrompt.h"

namespace {
CPasswordPrompt::ISink* g_pSink = nullptr;
}

void CPasswordPrompt::SetSink(ISink* pSink)
{
    g_pSink = pSink;
}

CPasswordPrompt::ISink* CPasswordPrompt::Sink()
{
    return g_pSink;
}

bool CPasswordPrompt::AskPassword(const QString& strFileTitle, QString& strPassword)
{
    return g_pSink && g_pSink->AskPassword(strFileTitle, strPassword);
}
