#pragma once

#include <QString>

#include <optional>

// Where the command-line tool gets a database password from: the environment variable ZETTRA_PASSWORD,
// a file named with --password-file, or a prompt without echo when standard input is a terminal. Never
// from a plain argument, which every user of the machine could read in the process list.
class CCliPassword
{
public:
    // The password named by the environment or a file; nullopt when neither names one. A file that cannot
    // be read sets *pError.
    static std::optional<QString> FromEnvironmentOrFile(const QString& strPasswordFile, QString* pError);

    static bool CanPrompt();
    // Asks on the terminal without echo; nullopt when the input ends.
    static std::optional<QString> Prompt(const QString& strQuestion);
};
