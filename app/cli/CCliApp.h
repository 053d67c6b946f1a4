#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <span>

class CCardDatabase;

// The command-line companion of the reader. Run() takes the arguments without the program name and
// returns the exit status: 0 on success, 1 for a usage error, 2 for a failure (with the same report
// text the window would show), 3 for a wrong or missing database password.
class CCliApp
{
public:
    enum EExit { ExitOk = 0, ExitUsage = 1, ExitFailure = 2, ExitPassword = 3 };

    // One subcommand. The help and the usage message are made from the row, and Run() finds the handler
    // in it: a new subcommand is a row and its handler. The handler gets the arguments after the name,
    // without --password-file, and checks them itself before it opens anything, so that a mistyped
    // command line is a usage error even when the file is missing.
    struct CCommand
    {
        QStringView strName;
        QStringView strSynopsis;
        QStringView strHelp;
        // The first argument names a card database: --password-file is taken and the usage line says so.
        bool bDatabase = false;
        int (CCliApp::*pHandler)(QStringList arguments) = nullptr;
        // The output is lines of fields, with line breaks, tabs and backslashes in them escaped; the help
        // says so.
        bool bEscapedLines = false;
    };

    CCliApp();
    ~CCliApp();
    CCliApp(const CCliApp&) = delete;
    CCliApp& operator=(const CCliApp&) = delete;

    static std::span<const CCommand> Commands();
    // "zettra-cli NAME SYNOPSIS [--password-file F]"
    static QString UsageLine(const CCommand& command);
    static QString Help();

    int Run(const QStringList& arguments);

private:
    enum class EOpen { Everything, ConnectionOnly };

    int UsageError() const;
    // The database of the command. It stays open until the object goes, so that main() may leave the
    // process without taking a big model apart object by object.
    CCardDatabase& NewDatabase();
    int OpenDatabase(CCardDatabase& database, const QString& strPath, EOpen open = EOpen::Everything);

    int Dump(QStringList arguments);
    int Tree(QStringList arguments);
    int Card(QStringList arguments);
    int Rtf(QStringList arguments);
    // The text or HTML of an RTF to stdout; an error about strWhat when memory ran out before the end.
    int WriteConverted(const QByteArray& rtf, bool bText, const QString& strWhat);
    int Props(QStringList arguments);
    int Info(QStringList arguments);
    int Search(QStringList arguments);
    int Print(QStringList arguments);
    int Attachments(QStringList arguments);
    // In CCliExport.cpp.
    int Export(QStringList arguments);

    const CCommand* m_pCommand = nullptr;
    QString m_strPasswordFile;
    std::unique_ptr<CCardDatabase> m_pDatabase;
};
