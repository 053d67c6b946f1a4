#include "app/cli/CCliApp.h"

#include "app/cli/CCliDump.h"
#include "app/cli/CCliPassword.h"
#include "database/CCard.h"
#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CFolder.h"
#include "database/CPasswordPrompt.h"
#include "database/DatabaseErrorReport.h"
#include "database/TreeWalk.h"
#include "database/jet/CDbError.h"
#include "database/rtf/CRtfReader.h"
#include "search/core/CSearchParam.h"
#include "search/core/SearchEntries.h"
#include "views/core/CCardPrinter.h"
#include "views/core/CPageMargins.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPdfWriter>
#include <QTextDocument>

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

// Answers the database's password questions for the command line: first with the password from the
// environment or a file, or, without one, from the terminal; a refused password ends the questions.
class CCliPasswordSink : public CPasswordPrompt::ISink
{
public:
    explicit CCliPasswordSink(std::optional<QString> given)
        : m_given(std::move(given))
    {
        CPasswordPrompt::SetSink(this);
    }
    ~CCliPasswordSink() override { CPasswordPrompt::SetSink(nullptr); }

    bool AskPassword(const QString& strFileTitle, QString& strPassword) override
    {
        ++m_nAsked;
        if (m_given) {
            if (m_nAsked == 1) {
                strPassword = *m_given;
                return true;
            }
            m_bRefused = true;
            return false;
        }
        if (!CCliPassword::CanPrompt() || m_nAsked > 3) {
            m_bRefused = true;
            return false;
        }
        const std::optional<QString> typed = CCliPassword::Prompt(u"Password for %1: "_s.arg(strFileTitle));
        if (!typed) {
            m_bRefused = true;
            return false;
        }
        strPassword = *typed;
        return true;
    }

    bool Refused() const { return m_bRefused; }
    bool HadPassword() const { return m_given.has_value() || m_nAsked > 1; }

private:
    std::optional<QString> m_given;
    int m_nAsked = 0;
    bool m_bRefused = false;
};

// Opens a card database as the window does: file check, password, schema version, load.
int OpenCardDatabase(CCardDatabase& database, const QString& strPath, const QString& strPasswordFile)
{
    QString strError;
    std::optional<QString> password = CCliPassword::FromEnvironmentOrFile(strPasswordFile, &strError);
    if (!strError.isEmpty()) {
        PrintError(strError);
        return CCliApp::ExitUsage;
    }
    CCliPasswordSink sink(password);
    if (database.Open(strPath))
        return CCliApp::ExitOk;
    if (sink.Refused()) {
        PrintError(sink.HadPassword() ? u"The database password is wrong."_s
                                      : u"The database is protected by a password. Give it in the environment "
                                        u"variable ZETTRA_PASSWORD or with --password-file."_s);
        return CCliApp::ExitPassword;
    }
    return CCliApp::ExitFailure;
}

QString KindMark(const CEntry& entry)
{
    if (dynamic_cast<const CFolder*>(&entry))
        return u" [F]"_s;
    if (dynamic_cast<const CCard*>(&entry))
        return u" [C]"_s;
    return u" [?]"_s;
}

QByteArray TreeLine(const CEntry& entry, int nLevel)
{
    return (QString(2 * nLevel, u' ') + entry.m_strTitle + KindMark(entry)
            + (entry.m_mapAttachments.isEmpty() ? QString() : u" @"_s) + u" <"_s + entry.m_strId + u">\n"_s)
        .toUtf8();
}

// The card of an id, or null after saying that the database has none.
const CCard* FindCard(const CCardDatabase& database, const QString& strId)
{
    const auto* pCard = dynamic_cast<const CCard*>(database.FindEntry(strId));
    if (!pCard)
        PrintError(u"The database has no card with the id '%1'."_s.arg(strId));
    return pCard;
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
                "  tree FILE            print the folder tree from the root\n"
                "  card FILE ID --rtf   write the rich text of a card unchanged\n"
                "  card FILE ID --text  the text of a card (--html: as HTML)\n"
                "  rtf FILE --text      the text of an RTF file (--html: as HTML)\n"
                "  props FILE           print the properties Version, BaseDir and UId\n"
                "  search FILE PHRASE   find entries by title and card text (--titles-only: by title)\n"
                "  print FILE ID --pdf OUT\n"
                "                       print a card into the PDF file OUT, with the reader's page margins\n"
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
    if (strCommand == u"tree"_s)
        return Tree(arguments);
    if (strCommand == u"card"_s)
        return Card(arguments);
    if (strCommand == u"props"_s)
        return Props(arguments);
    if (strCommand == u"rtf"_s)
        return Rtf(arguments);
    if (strCommand == u"search"_s)
        return Search(arguments);
    if (strCommand == u"print"_s)
        return Print(arguments);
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

int CCliApp::Tree(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    bool bOk = true;
    const QString strPasswordFile = TakePasswordFile(arguments, &bOk);
    if (!bOk || arguments.size() != 1) {
        PrintError(u"Usage: zettra-cli tree FILE [--password-file F]"_s);
        return ExitUsage;
    }
    CCardDatabase database;
    if (const int nExit = OpenCardDatabase(database, arguments[0], strPasswordFile); nExit != ExitOk)
        return nExit;
    if (!database.m_pRootFolder)
        return ExitOk;
    QByteArray out = TreeLine(*database.m_pRootFolder, 0);
    TreeWalk::ForEachDescendant(*database.m_pRootFolder, 1,
                                [&out](CEntry& entry, int nDepth) { out += TreeLine(entry, nDepth + 1); });
    WriteOut(out);
    return ExitOk;
}

int CCliApp::Card(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    bool bOk = true;
    const QString strPasswordFile = TakePasswordFile(arguments, &bOk);
    const bool bRtf = arguments.removeAll(u"--rtf"_s) > 0;
    const bool bText = arguments.removeAll(u"--text"_s) > 0;
    const bool bHtml = arguments.removeAll(u"--html"_s) > 0;
    if (!bOk || arguments.size() != 2 || int(bRtf) + int(bText) + int(bHtml) != 1) {
        PrintError(u"Usage: zettra-cli card FILE ID --rtf|--text|--html [--password-file F]"_s);
        return ExitUsage;
    }
    CCardDatabase database;
    if (const int nExit = OpenCardDatabase(database, arguments[0], strPasswordFile); nExit != ExitOk)
        return nExit;
    const CCard* pCard = FindCard(database, arguments[1]);
    if (!pCard)
        return ExitUsage;
    QByteArray rtf;
    if (!pCard->GetRichText(rtf)) {
        PrintError(u"The card '%1' has no text in the database."_s.arg(arguments[1]));
        return ExitUsage;
    }
    if (bText)
        WriteOut(CRtfReader::PlainText(rtf).toUtf8());
    else if (bHtml)
        WriteOut(CRtfReader::Html(rtf).toUtf8());
    else
        WriteOut(rtf);
    return ExitOk;
}

int CCliApp::Props(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    bool bOk = true;
    const QString strPasswordFile = TakePasswordFile(arguments, &bOk);
    if (!bOk || arguments.size() != 1) {
        PrintError(u"Usage: zettra-cli props FILE [--password-file F]"_s);
        return ExitUsage;
    }
    CCardDatabase database;
    if (const int nExit = OpenCardDatabase(database, arguments[0], strPasswordFile); nExit != ExitOk)
        return nExit;
    QByteArray out;
    for (const QString& strName : {u"Version"_s, u"BaseDir"_s, u"UId"_s}) {
        QString strValue;
        if (database.GetProperty(strName, strValue))
            out += (strName + u'=' + strValue + u'\n').toUtf8();
    }
    WriteOut(out);
    return ExitOk;
}

int CCliApp::Rtf(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    const bool bText = arguments.removeAll(u"--text"_s) > 0;
    const bool bHtml = arguments.removeAll(u"--html"_s) > 0;
    if (arguments.size() != 1 || bText == bHtml) {
        PrintError(u"Usage: zettra-cli rtf FILE --text|--html"_s);
        return ExitUsage;
    }
    QFile file(arguments[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        PrintError(u"The file '%1' cannot be read: %2."_s.arg(arguments[0], file.errorString()));
        return ExitFailure;
    }
    const QByteArray rtf = file.readAll();
    WriteOut((bText ? CRtfReader::PlainText(rtf) : CRtfReader::Html(rtf)).toUtf8());
    return ExitOk;
}

int CCliApp::Search(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    bool bOk = true;
    const QString strPasswordFile = TakePasswordFile(arguments, &bOk);
    const bool bTitlesOnly = arguments.removeAll(u"--titles-only"_s) > 0;
    if (!bOk || arguments.size() != 2) {
        PrintError(u"Usage: zettra-cli search FILE PHRASE [--titles-only] [--password-file F]"_s);
        return ExitUsage;
    }
    CCardDatabase database;
    if (const int nExit = OpenCardDatabase(database, arguments[0], strPasswordFile); nExit != ExitOk)
        return nExit;
    CSearchParam param;
    param.m_lstTerms = CSearchParam::SplitPhrase(arguments[1]);
    param.m_bTitlesOnly = bTitlesOnly;
    if (!SearchEntries(database, param))
        return ExitFailure;
    QByteArray out;
    for (const CEntry* pEntry : std::as_const(param.m_arrResults)) {
        // Without terms every entry is listed, unranked.
        int nGroup = 0;
        if (!param.m_lstTerms.isEmpty()) {
            nGroup = Search::TitleGroup(pEntry->m_strTitle, param.m_lstTerms);
            if (nGroup == 0)
                nGroup = 4;
        }
        out += (QString::number(nGroup) + u'\t' + pEntry->m_strId + u'\t' + pEntry->m_strTitle + u'\t'
                + Search::FolderPath(*pEntry) + u'\n')
                   .toUtf8();
    }
    WriteOut(out);
    return ExitOk;
}

int CCliApp::Print(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    bool bOk = true;
    const QString strPasswordFile = TakePasswordFile(arguments, &bOk);
    QString strOut;
    const qsizetype nPdf = arguments.indexOf(u"--pdf"_s);
    if (nPdf >= 0 && nPdf + 1 < arguments.size()) {
        strOut = arguments[nPdf + 1];
        arguments.remove(nPdf, 2);
    }
    if (!bOk || arguments.size() != 2 || strOut.isEmpty()) {
        PrintError(u"Usage: zettra-cli print FILE ID --pdf OUT [--password-file F]"_s);
        return ExitUsage;
    }
    CCardDatabase database;
    if (const int nExit = OpenCardDatabase(database, arguments[0], strPasswordFile); nExit != ExitOk)
        return nExit;
    const CCard* pCard = FindCard(database, arguments[1]);
    if (!pCard)
        return ExitUsage;
    // As in the window: a card without a text prints as one empty page.
    QByteArray rtf;
    pCard->GetRichText(rtf);
    QTextDocument document;
    CRtfReader::Read(rtf, &document);

    QPdfWriter writer(strOut);
    writer.setCreator(u"zettra-cli"_s);
    writer.setTitle(pCard->m_strTitle);
    writer.setPageSize(QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                                    : QPageSize::A4));
    CCardPrinter printer(document, CPageMargins::Read());
    const int nPages = printer.Layout(&writer);
    if (!printer.Print(&writer)) {
        PrintError(u"Cannot write '%1'."_s.arg(strOut));
        return ExitFailure;
    }
    std::printf("%s: %d %s\n", QFile::encodeName(strOut).constData(), nPages, nPages == 1 ? "page" : "pages");
    return ExitOk;
}
