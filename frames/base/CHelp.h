#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

// The one door to the program's help. The help pages are HTML files shipped with the program, in the
// folder "help" beside it or in "../share/zettra-reader/help" from there. The application installs a
// viewer (the help window); without one a page opens on the desktop (the browser). Tests install a
// hook that records the topics instead.
class CHelp
{
public:
    // Answers for ShowTopic: true when the topic is taken as shown.
    using Hook = std::function<bool(const QString& strTopic)>;
    // Shows the page at that absolute path; true when it could.
    using Viewer = std::function<bool(const QString& strPath)>;

    // The hook replaces the help until it is reset with an empty one.
    static void SetHook(Hook hook);
    // The viewer replaces the desktop until it is reset with an empty one.
    static void SetViewer(Viewer viewer);

    // Shows the topic ("Contact.html"); when it cannot be shown, says so with message 61703 and
    // returns false.
    static bool ShowTopic(const QString& strTopic);

    // The file of the topic for a program in that folder; empty when no help folder has it.
    static QString TopicPath(const QString& strTopic, const QString& strProgramFolder);

    // A window, pane or dialog names its page in this property; F1 over it or anything inside it
    // opens that page.
    static void SetTopic(QObject* pObject, const QString& strTopic);
    // The page of the widget or of the nearest widget around it that names one; the contents
    // ("index.html") when none does.
    static QString TopicFor(const QWidget* pWidget);
    // From now on F1 in any window of the program opens the page of the widget with the focus.
    static void InstallHelpKey();

    // "Direkthilfe": the mouse pointer becomes a question mark, and the next click opens the page of
    // what was clicked instead of doing what the click would do. Escape, or a click outside the program's
    // windows, ends it without a page. True while the mode is on.
    static void EnterContextHelp();
    static bool InContextHelp();

    static constexpr int IDS_HELP_FAILED = 61703;
};
