#pragma once

#include <QLatin1String>
#include <QList>

// The pages of the help that the program opens by name: from a command, from a dialog's "&Hilfe"
// button, or with F1 over a window, pane or dialog. Every one of them ships in resources/help.
namespace HelpTopic {
inline constexpr QLatin1String Index("index.html");
inline constexpr QLatin1String Start("Start.html");
inline constexpr QLatin1String Open("Open.html");
inline constexpr QLatin1String Contents("Contents.html");
inline constexpr QLatin1String FolderList("FolderList.html");
inline constexpr QLatin1String Cards("Cards.html");
inline constexpr QLatin1String Print("Print.html");
inline constexpr QLatin1String Search("Search.html");
inline constexpr QLatin1String Attachments("Attachments.html");
inline constexpr QLatin1String Properties("Properties.html");
inline constexpr QLatin1String Options("Options.html");
inline constexpr QLatin1String Keyboard("Keyboard.html");
inline constexpr QLatin1String CommandLine("CommandLine.html");
inline constexpr QLatin1String About("About.html");
inline constexpr QLatin1String Crash("Crash.html");
inline constexpr QLatin1String Contact("Contact.html");

inline QList<QLatin1String> All()
{
    return {Index,       Start,      Open,    Contents, FolderList,  Cards, Print, Search,
            Attachments, Properties, Options, Keyboard, CommandLine, About, Crash, Contact};
}
} // namespace HelpTopic
