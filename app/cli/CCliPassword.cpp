/*
 * Reads a password from the first line of a named file, from the environment variable
 * ZETTRA_PASSWORD, or by prompting on standard input with the terminal echo switched off. A given
 * file name wins over the environment. Both the file and the prompt strip any trailing line-break
 * characters.
 */
#include "app/cli/CCliPassword.h"

#include <QFile>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

std::optional<QString> CCliPassword::FromEnvironmentOrFile(const QString& strPasswordFile, QString* pError)
{
    // A file that cannot be read returns nullopt and does not fall back to the environment.
    if (!strPasswordFile.isEmpty()) {
        QFile file(strPasswordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            if (pError)
                *pError = u"The password file '%1' cannot be read: %2."_s.arg(strPasswordFile, file.errorString());
            return std::nullopt;
        }
        // The first line; a trailing line break is not part of the password.
        QByteArray line = file.readLine(4096);
        // Strips both characters of a CRLF ending, so "secret\r\n" becomes "secret".
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return QString::fromUtf8(line);
    }
    // A variable that is set but empty yields an empty password, not nullopt.
    if (qEnvironmentVariableIsSet("ZETTRA_PASSWORD"))
        return qEnvironmentVariable("ZETTRA_PASSWORD");
    return std::nullopt;
}

bool CCliPassword::CanPrompt()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QString> CCliPassword::Prompt(const QString& strQuestion)
{
    // The question goes to standard error, so standard output carries only the tool's own output.
    std::fprintf(stderr, "%s", strQuestion.toLocal8Bit().constData());
    std::fflush(stderr);
    termios oldState {};
    // Piped input has no terminal attributes, so echo is left alone and the line is read as it
    // comes.
    const bool bTerminal = ::tcgetattr(STDIN_FILENO, &oldState) == 0;
    if (bTerminal) {
        termios newState = oldState;
        // Only ECHO is cleared: canonical mode stays, so fgets still gets a whole line; TCSAFLUSH
        // discards input typed ahead.
        newState.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &newState);
    }
    char buffer[1024];
    const char* pLine = std::fgets(buffer, sizeof buffer, stdin);
    // Echo is restored before the result is checked, so it comes back even when the input ended.
    if (bTerminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &oldState);
    // The user's Enter was not echoed, so a line break is written here.
    std::fprintf(stderr, "\n");
    if (!pLine)
        return std::nullopt;
    QByteArray line(pLine);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}
