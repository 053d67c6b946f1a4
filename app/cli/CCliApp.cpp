#include "app/cli/CCliApp.h"

#include "app/cli/CCliDump.h"
#include "app/cli/CCliPassword.h"
#include "database/CDbConnection.h"
#include "database/CDbError.h"
#include "database/DatabaseErrorReport.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void PrintError(const QString& strText)
{
    QString str = strText;
    str.replace(u"\r\n"_s, u"\n"_s);
    std::fprintf(stderr, "%s\n", str.toLocal8Bit().constData());
}

void WriteOut(const QByteArray& data)
{
    std::fwrite(data.constData(), 1, std::size_t(data.size()), stdout);
    std::fflush(stdout);
}

// Splits "--password-file F" off the arguments.
QString TakePasswordFile(QStringList& arguments, bool* pOk)
{
    *pOk = true;
    QString strFile;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--password-file"_s) {
            if (i + 1 >= arguments.size()) {
                *pOk = false;
                return {};
            }
            strFile = arguments[i + 1];
            arguments.remove(i, 2);
            --i;
        } else if (arguments[i].startsWith(u"--password-file="_s)) {
            strFile = arguments[i].mid(16);
            arguments.remove(i);
            --i;
        }
    }
    return strFile;
}

} // namespace

void CCliApp::PrintHelp()
{
    std::printf("%s",
                "Usage: zettra-cli COMMAND [OPTIONS]\n"
                "\n"
                "Reads Zettra card databases without ever changing them.\n"
                "\n"
                "Commands:\n"
                "  dump FILE            print the database as one JSON object\n"
                "\n"
                "Options:\n"
                "  --password-file F    read the database password from the first line of F\n"
                "  --help               show this help\n"
                "  --version            show the version\n"
                "\n"
                "The password may also come from the environment variable ZETTRA_PASSWORD, or is asked\n"
                "for on the terminal. Exit status: 0 success, 1 usage error, 2 failure, 3 wrong or\n"
                "missing password.\n");
}

int CCliApp::Run(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    if (arguments.isEmpty()) {
        PrintHelp();
        return ExitUsage;
    }
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        PrintHelp();
        return ExitOk;
    }
    if (arguments.contains(u"--version"_s)) {
        std::printf("zettra-cli %s\n", ZETTRA_VERSION_STRING);
        return ExitOk;
    }
    const QString strCommand = arguments.takeFirst();
    if (strCommand == u"dump"_s)
        return Dump(arguments);
    PrintError(u"Unknown command '%1'. See zettra-cli --help."_s.arg(strCommand));
    return ExitUsage;
}

int CCliApp::OpenDatabase(CDbConnection& connection, const QString& strPath, const QString& strPasswordFile)
{
    QString strError;
    std::optional<QString> password = CCliPassword::FromEnvironmentOrFile(strPasswordFile, &strError);
    if (!strError.isEmpty()) {
        PrintError(strError);
        return ExitUsage;
    }
    const bool bMayPrompt = !password && CCliPassword::CanPrompt();
    for (int nTry = 0;; ++nTry) {
        try {
            connection.Open(strPath, password);
            return ExitOk;
        } catch (const CDbError& error) {
            if (error.Code() != DbCode::AuthenticationFailed) {
                ReportDatabaseError(error, u"#0001"_s);
                return ExitFailure;
            }
            if (!bMayPrompt || nTry >= 3) {
                PrintError(password ? u"The database password is wrong."_s
                                    : u"The database is protected by a password. Give it in the environment "
                                      u"variable ZETTRA_PASSWORD or with --password-file."_s);
                return ExitPassword;
            }
            password = CCliPassword::Prompt(u"Password for %1: "_s.arg(QFileInfo(strPath).fileName()));
            if (!password) {
                PrintError(u"No password given."_s);
                return ExitPassword;
            }
        } catch (const std::exception&) {
            ReportUnknownError(u"#0002"_s);
            return ExitFailure;
        }
    }
}

int CCliApp::Dump(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    bool bOk = true;
    const QString strPasswordFile = TakePasswordFile(arguments, &bOk);
    if (!bOk || arguments.size() != 1) {
        PrintError(u"Usage: zettra-cli dump FILE [--password-file F]"_s);
        return ExitUsage;
    }
    CDbConnection connection;
    if (const int nExit = OpenDatabase(connection, arguments[0], strPasswordFile); nExit != ExitOk)
        return nExit;
    try {
        WriteOut(CCliDump::Dump(connection));
    } catch (const CDbError& error) {
        ReportDatabaseError(error, u"#0140"_s);
        return ExitFailure;
    } catch (const std::exception&) {
        ReportUnknownError(u"#0069"_s);
        return ExitFailure;
    }
    return ExitOk;
}
