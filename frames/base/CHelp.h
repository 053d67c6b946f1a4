#pragma once

#include <QString>

#include <functional>

// The one door to the program's help. The help pages are HTML files shipped with the program, in the
// folder "help" beside it or in "../share/zettra-reader/help" from there; a topic opens on the desktop
// (the browser). Tests install a hook that records the topics instead.
class CHelp
{
public:
    // Answers for ShowTopic: true when the topic is taken as shown.
    using Hook = std::function<bool(const QString& strTopic)>;

    // The hook replaces the help until it is reset with an empty one.
    static void SetHook(Hook hook);

    // Shows the topic ("Contact.html"); when it cannot be shown, says so with message 61703 and
    // returns false.
    static bool ShowTopic(const QString& strTopic);

    // The file of the topic for a program in that folder; empty when no help folder has it.
    static QString TopicPath(const QString& strTopic, const QString& strProgramFolder);

    static constexpr int IDS_HELP_FAILED = 61703;
};
