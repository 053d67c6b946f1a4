#pragma once

#include "database/CMessageBox.h"
#include "database/CPasswordPrompt.h"

#include <QList>
#include <QStringList>

// Message boxes and password prompts recorded instead of shown. Installs itself for its lifetime.
class CRecordingSinks : public CMessageBox::ISink, public CPasswordPrompt::ISink
{
public:
    CRecordingSinks()
    {
        CMessageBox::SetSink(this);
        CPasswordPrompt::SetSink(this);
    }
    ~CRecordingSinks() override
    {
        CMessageBox::SetSink(nullptr);
        CPasswordPrompt::SetSink(nullptr);
    }

    CMessageBox::EResult Show(const CMessageBox::CRequest& request) override
    {
        messages.append(request);
        return results.isEmpty() ? CMessageBox::EResult::Ok : results.takeFirst();
    }

    // Answers the prompts from the queue; an empty queue cancels.
    bool AskPassword(const QString& strFileTitle, QString& strPassword) override
    {
        promptTitles.append(strFileTitle);
        promptShownWith.append(strPassword);
        if (answers.isEmpty())
            return false;
        strPassword = answers.takeFirst();
        return true;
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& m : messages)
            texts.append(m.strText);
        return texts;
    }

    QList<CMessageBox::CRequest> messages;
    // The answers to the next message boxes, in order; when none is left, Ok.
    QList<CMessageBox::EResult> results;
    QStringList answers;
    QStringList promptTitles;
    QStringList promptShownWith;
};
