#pragma once

#include <QStringList>

class CDbConnection;

// The command-line companion of the reader. Run() takes the arguments without the program name and
// returns the exit status: 0 on success, 1 for a usage error, 2 for a failure (with the same report
// text the window would show), 3 for a wrong or missing database password.
class CCliApp
{
public:
    enum EExit { ExitOk = 0, ExitUsage = 1, ExitFailure = 2, ExitPassword = 3 };

    int Run(const QStringList& arguments);

private:
    // Opens the database with a password from the environment, a file or the terminal.
    int OpenDatabase(CDbConnection& connection, const QString& strPath, const QString& strPasswordFile);
    int Dump(const QStringList& arguments);
    int Tree(const QStringList& arguments);
    int Card(const QStringList& arguments);
    int Props(const QStringList& arguments);
    int Rtf(const QStringList& arguments);
    int Search(const QStringList& arguments);
    int Print(const QStringList& arguments);
    static void PrintHelp();
};
