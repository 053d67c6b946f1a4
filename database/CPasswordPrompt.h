#pragma once

#include <QString>

// The door to the database password dialog. The user interface installs the sink that shows the dialog;
// tests and the command-line tool install their own. Without a sink there is nobody to ask, and the
// answer is cancel.
class CPasswordPrompt
{
public:
    class ISink
    {
    public:
        virtual ~ISink() = default;
        // strPassword holds the password last tried (empty the first time) and receives the new one.
        // Returns false when the user cancels.
        virtual bool AskPassword(const QString& strFileTitle, QString& strPassword) = 0;
    };

    static void SetSink(ISink* pSink);
    static ISink* Sink();

    static bool AskPassword(const QString& strFileTitle, QString& strPassword);
};
