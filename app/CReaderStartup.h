#pragma once

#include <QString>

class CMainFrame;
class QApplication;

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

private:
    // The process the crash reporter starts: the dialog "Ausnahmefehler" and the end.
    static int RunCrashReporter(int& argc, char* argv[]);
    // The tests of the crash reporter need a program that meets std::terminate on its own: with
    // ZETTRA_CRASH_TEST_TERMINATE=1, an exception escapes the message loop as soon as it runs
    // (tests/extras/tst_crashreporter.cpp). Nothing else sets the variable.
    static void ScheduleTerminateForTesting(CMainFrame* pFrame);
    // Tests that run the program itself need someone to answer its message boxes and dialogs: with
    // ZETTRA_TEST_DIALOGS set, each modal dialog is written to standard output as it shows ("dialog:
    // TITLE | TEXT") and answered from within its own event loop: a dialog with a text field gets the
    // next of the comma-separated texts of the variable typed in and Enter (the text "-" leaves it
    // open), any other dialog (and one whose text is empty or used up) Escape
    // (tests/app/tst_secondstart.cpp).
    static void AnswerDialogsForTesting(QApplication* pApp);

    // The documentation's screenshots are taken from the running program (scripts/screenshots): with
    // ZETTRA_GRAB set to a PNG file name, the program carries out the command ids listed in
    // ZETTRA_GRAB_COMMANDS, makes the entry ZETTRA_GRAB_ENTRY (an id) current in the active database
    // window, waits ZETTRA_GRAB_DELAY milliseconds for everything to settle, saves the main window's
    // picture, and that of each part of the database window named in ZETTRA_GRAB_PARTS
    // ("objectName=FILE.png,..."), and ends.
    static void ScheduleGrab(CMainFrame* pFrame);
};
