#pragma once

#include <QString>

// The one door through which the program shows message boxes. The core only describes the box; the user
// interface installs a sink that shows it, tests install one that records it. Without a sink, the text
// goes to standard error (the command-line tool's case) and the default button is the answer.
class CMessageBox
{
public:
    enum class EIcon { None, Information, Question, Exclamation, Stop };
    enum class EButtons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class EResult { Ok, Cancel, Yes, No };

    struct CRequest
    {
        QString strText;
        EIcon icon = EIcon::None;
        EButtons buttons = EButtons::Ok;
        // The second button (No, Cancel) is the default instead of the first.
        bool bSecondDefault = false;
    };

    class ISink
    {
    public:
        virtual ~ISink() = default;
        virtual EResult Show(const CRequest& request) = 0;
    };

    // The sink stays owned by the caller; pass nullptr to fall back to standard error.
    static void SetSink(ISink* pSink);
    static ISink* Sink();

    static EResult Show(const QString& strText, EIcon icon = EIcon::None, EButtons buttons = EButtons::Ok);
    // A question whose safe answer is the second button: Enter, and the command-line tool, give that.
    static EResult AskSecondDefault(const QString& strText, EIcon icon, EButtons buttons);

private:
    static EResult Show(const CRequest& request);
};
