#pragma once

#include "database/CPasswordPrompt.h"

#include <QString>

#include <optional>

// The command line's answers to the database's password questions, installed for its lifetime. A password
// from the environment or a file is tried once: asking again could only hand over the same refused one.
// Without one, a terminal is asked a few times, as the window asks until the user gives up; with no
// terminal there is nobody to ask.
class CCliPasswordSink : public CPasswordPrompt::ISink
{
public:
    explicit CCliPasswordSink(std::optional<QString> given);
    ~CCliPasswordSink() override;
    CCliPasswordSink(const CCliPasswordSink&) = delete;
    CCliPasswordSink& operator=(const CCliPasswordSink&) = delete;

    bool AskPassword(const QString& strFileTitle, QString& strPassword) override;

    // Why no more passwords came, once AskPassword has said no; empty while it has not.
    const QString& Refusal() const { return m_strRefusal; }

private:
    std::optional<QString> m_given;
    CPasswordPrompt::ISink* m_pPrevious = nullptr;
    int m_nAsked = 0;
    QString m_strRefusal;
};
