#pragma once

class CMainFrame;

// The start of the window program, from the command line to the end of the message loop: answers
// --version and --help, sets up the application (style, settings key, German standard buttons, the
// message-box and password facades), hands the files to a running instance or opens them itself while
// the splash screen shows, and runs.
class CReaderStartup
{
public:
    static int Run(int& argc, char* argv[]);

private:
    // The documentation's screenshots are taken from the running program (scripts/screenshots): with
    // ZETTRA_GRAB set to a PNG file name, the program carries out the command ids listed in
    // ZETTRA_GRAB_COMMANDS, waits ZETTRA_GRAB_DELAY milliseconds for everything to settle, saves the
    // main window's picture and ends.
    static void ScheduleGrab(CMainFrame* pFrame);
};
