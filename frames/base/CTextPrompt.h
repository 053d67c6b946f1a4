#pragma once

#include <QString>

class QWidget;

// The door to the small dialogs that ask for one line of text (the name of a new toolbar). Tests
// install a sink that answers instead; without one, a real input dialog asks.
class CTextPrompt
{
public:
    class ISink
    {
    public:
        virtual ~ISink() = default;
        // strText holds the proposal and receives the answer; false when the reader cancels.
        virtual bool AskText(const QString& strTitle, const QString& strLabel, QString& strText) = 0;
    };

    static void SetSink(ISink* pSink);

    static bool AskText(QWidget* pParent, const QString& strTitle, const QString& strLabel, QString& strText);
};
