/*
 * Installs itself as the password sink for its lifetime and restores the previous sink when
 * destroyed. A password handed in is given out once. Without one, a terminal is prompted up to
 * MaxPrompts times. Each refusal records its reason for Refusal().
 */
#include "app/cli/CCliPasswordSink.h"

#include "app/cli/CCliPassword.h"

using namespace Qt::StringLiterals;

namespace {
// Enough for a typing mistake or two; a script feeding a terminal wrong passwords should not loop.
constexpr int MaxPrompts = 3;
} // namespace

CCliPasswordSink::CCliPasswordSink(std::optional<QString> given)
    : m_given(std::move(given))
    , m_pPrevious(CPasswordPrompt::Sink())
{
    CPasswordPrompt::SetSink(this);
}

CCliPasswordSink::~CCliPasswordSink()
{
    CPasswordPrompt::SetSink(m_pPrevious);
}

bool CCliPasswordSink::AskPassword(const QString& strFileTitle, QString& strPassword)
{
    // Counts every question, including the first one answered with the given password; a second
    // question means that password was refused.
    ++m_nAsked;
    if (m_given) {
        if (m_nAsked == 1) {
            strPassword = *m_given;
            return true;
        }
        m_strRefusal = u"The database password is wrong."_s;
        return false;
    }
    if (!CCliPassword::CanPrompt()) {
        m_strRefusal = u"The database is protected by a password. Give it in the environment variable "
                       u"ZETTRA_PASSWORD or with --password-file."_s;
        return false;
    }
    // With MaxPrompts 3, the fourth question is refused without prompting.
    if (m_nAsked > MaxPrompts) {
        m_strRefusal = u"The database password is wrong."_s;
        return false;
    }
    const std::optional<QString> typed = CCliPassword::Prompt(u"Password for %1: "_s.arg(strFileTitle));
    if (!typed) {
        m_strRefusal = u"No password given."_s;
        return false;
    }
    strPassword = *typed;
    return true;
}
