// zettra-cli export: the handler of the subcommand, apart from the table of CCliApp.cpp.

#include "app/cli/CCliApp.h"

#include "database/CCardDatabase.h"
#include "extras/export/core/CExporter.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Takes "--NAME VALUE" or "--NAME=VALUE" out of the arguments; false when the value is missing.
bool TakeValue(QStringList& arguments, const QString& strName, QString& strOut)
{
    // Every occurrence is taken, so the last one wins. After a removal, i is stepped back so the
    // element that moved into place is not skipped. Example: ["db", "--format", "html", "out"]
    // gives "html" and leaves ["db", "out"].
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == strName) {
            if (i + 1 >= arguments.size())
                return false;
            strOut = arguments.takeAt(i + 1);
            arguments.remove(i--);
        } else if (arguments[i].startsWith(strName + u'=')) {
            strOut = arguments.takeAt(i).mid(strName.size() + 1);
            --i;
        }
    }
    return true;
}

void PrintErrorText(const QString& str)
{
    std::fprintf(stderr, "%s", str.toLocal8Bit().constData());
}

} // namespace

int CCliApp::Export(QStringList arguments)
{
    QString strFormat;
    QString strFrom;
    // --force may appear anywhere and more than once.
    const bool bForce = arguments.removeAll(u"--force"_s) > 0;
    // After the options are taken, exactly the database path and the target folder must remain.
    // This is checked before anything is opened, so a mistyped command is a usage error.
    if (!TakeValue(arguments, u"--format"_s, strFormat) || !TakeValue(arguments, u"--from"_s, strFrom)
        || arguments.size() != 2 || (strFormat != u"html"_s && strFormat != u"markdown"_s))
        return UsageError();
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0]); nExit != ExitOk)
        return nExit;

    CExporter::SOptions options;
    options.strFolder = arguments[1];
    options.format = strFormat == u"html"_s ? EExportFormat::Html : EExportFormat::Markdown;
    options.strStartId = strFrom;
    options.bForce = bForce;
    options.map = CPathMap::Load();

    // Progress only for a person watching: a log or a pipe gets the summary alone.
    const bool bTerminal = ::isatty(STDERR_FILENO) == 1;
    QElapsedTimer shown;
    shown.start();
    bool bShown = false;
    CExporter::FProgress progress;
    if (bTerminal) {
        progress = [&](const CExporter::SProgress& state) {
            // The line is redrawn at most every 100 ms. The first call and the final step (nDone
            // == nTotal) are always drawn.
            if (bShown && shown.elapsed() < 100 && state.nDone < state.nTotal)
                return true;
            shown.restart();
            bShown = true;
            QString strTitle = state.strTitle.left(50);
            strTitle.replace(u'\n', u' ');
            // "\r\033[K" returns to the start of the line and clears it, so each update overwrites
            // the last. The title is cut to 50 characters with line breaks flattened, so it stays
            // on one line.
            std::fprintf(stderr, "\r\033[K%lld/%lld %s", static_cast<long long>(state.nDone),
                         static_cast<long long>(state.nTotal), strTitle.toLocal8Bit().constData());
            std::fflush(stderr);
            return true;
        };
    }
    const CExporter::SResult result = CExporter::Run(database, options, progress);
    // The progress line is cleared so the report does not start in the middle of it.
    if (bShown)
        std::fprintf(stderr, "\r\033[K");
    switch (result.eStatus) {
    // A failed start maps to exit 1 and a non-empty target folder to exit 2.
    case CExporter::EStatus::NoStart:
        PrintErrorText(result.strError + u'\n');
        return ExitUsage;
    case CExporter::EStatus::NotEmpty:
        PrintErrorText(result.strError + u'\n');
        return ExitFailure;
    case CExporter::EStatus::Done:
        PrintErrorText(result.strReport);
        return ExitOk;
    case CExporter::EStatus::Cancelled:
    case CExporter::EStatus::Failed:
        break;
    }
    // Cancelled and failed runs print the report when there is one, otherwise the error.
    PrintErrorText(result.strReport.isEmpty() ? result.strError + u'\n' : result.strReport);
    return ExitFailure;
}
