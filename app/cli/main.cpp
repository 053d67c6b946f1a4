#include "app/cli/CCliApp.h"
#include "database/jet/NativePath.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {
// The tool's own messages go to standard error directly; the toolkit's notes about the environment
// (no runtime directory, no screen) mean nothing to someone reading a database on the command line.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& strMessage)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", strMessage.toLocal8Bit().constData());
}
} // namespace

int main(int argc, char* argv[])
{
    // Card texts become documents (with pictures), which needs the GUI module but never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("ZETTRA_DEBUG"))
        qInstallMessageHandler(QuietMessages);
    QGuiApplication app(argc, argv);
    // The reader's settings (print margins) are read from the reader's own place.
    QCoreApplication::setOrganizationName(QStringLiteral("TALU"));
    QCoreApplication::setApplicationName(QStringLiteral("Zettra Reader 2005"));
    // The arguments the toolkit left, with file names exactly as the system gave them.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(NativePath::Decode(QByteArray(argv[i])));
    CCliApp cli;
    const int nExit = cli.Run(arguments);
    // Everything is written: leave without destroying the loaded model (a big database is more than a
    // hundred thousand objects, whose teardown would cost as much as printing them) or the application.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(nExit);
}
