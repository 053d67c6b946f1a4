#pragma once

#include <QString>

#include <functional>

class CMainFrame;
class QApplication;
class QWidget;

// The start of the window program, from the command line to the end of the message loop: answers
// --version and --help, installs the crash reporter, sets up the application (style, settings key,
// German standard buttons, the message-box and password facades), hands the files to a running instance
// or opens them itself while the splash screen shows, and runs. A start by the crash reporter shows its
// dialog and nothing else.
class CReaderStartup
{
public:
    static int Run(int& argc, char* argv[]);

    // Who the program is to the settings and to the desktop: the settings key (company and profile name
    // from the program file's version information), the launcher it belongs to, and its icon.
    static void SetIdentity(const QString& strProgram);
    // The launcher's file name without ".desktop", as the package installs it.
    static constexpr QLatin1String DesktopFileName {"zettra-reader"};

    // Runs once the main window is up, right before the message loop. The tests' own build of the
    // program (tests/app/reader_under_test.cpp) makes its faults there; the shipped program sets none.
    using CStartedHook = std::function<void(QWidget* pMainWindow)>;
    static void SetStartedHook(CStartedHook hook);
    // Runs once the application object is made, before anything shows. The tests' own build of the
    // program answers its dialogs from there; the shipped program sets none.
    using CApplicationHook = std::function<void(QApplication& app)>;
    static void SetApplicationHook(CApplicationHook hook);

private:
    // The process the crash reporter starts: the dialog "Ausnahmefehler" and the end.
    static int RunCrashReporter(int& argc, char* argv[]);

    // The documentation's screenshots are taken from the running program (scripts/screenshots): with
    // ZETTRA_GRAB set to a PNG file name, the program carries out the command ids listed in
    // ZETTRA_GRAB_COMMANDS, makes the entry ZETTRA_GRAB_ENTRY (an id) current in the active database
    // window, waits ZETTRA_GRAB_DELAY milliseconds for everything to settle, saves the main window's
    // picture, and that of each part of the database window named in ZETTRA_GRAB_PARTS
    // ("objectName=FILE.png,..."), and ends.
    static void ScheduleGrab(CMainFrame* pFrame);
};
