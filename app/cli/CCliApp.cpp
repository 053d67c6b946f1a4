/*
 * Command-line reader for card databases. Run answers help and version, looks the first argument
 * up in the command table, strips the password-file option for commands that read a database, and
 * calls that command's member handler with the rest. Each database command makes a fresh database
 * with NewDatabase, opens it through OpenDatabase and writes its result to stdout and its errors
 * to stderr. The line-oriented commands escape control characters so one value stays one field.
 * The exit status tells usage errors, failures and password refusals apart.
 */
#include "app/cli/CCliApp.h"

#include "app/cli/CCliDump.h"
#include "app/cli/CCliPassword.h"
#include "app/cli/CCliPasswordSink.h"
#include "database/CCard.h"
#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CFolder.h"
#include "database/COutputFile.h"
#include "database/DatabaseErrorReport.h"
#include "database/TreeWalk.h"
#include "database/jet/CDatabaseFiles.h"
#include "database/jet/CDbError.h"
#include "database/jet/NativePath.h"
#include "database/rtf/CRtfReader.h"
#include "properties/core/PropertyRows.h"
#include "search/core/CSearchParam.h"
#include "search/core/SearchEntries.h"
#include "views/core/CAttachmentInfo.h"
#include "views/core/CCardPrinter.h"
#include "views/core/CPageMargins.h"

#include <QFile>
#include <QLocale>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void PrintError(const QString& strText)
{
    // Messages can carry Windows line ends; they are printed with plain newlines in the locale's
    // encoding.
    QString str = strText;
    str.replace(u"\r\n"_s, u"\n"_s);
    std::fprintf(stderr, "%s\n", str.toLocal8Bit().constData());
}

void WriteOut(const QByteArray& data)
{
    // Writes the bytes unchanged, with no text conversion, and flushes so nothing stays buffered
    // behind a later message on stderr.
    std::fwrite(data.constData(), 1, std::size_t(data.size()), stdout);
    std::fflush(stdout);
}

// Splits "--password-file F" off the arguments.
QString TakePasswordFile(QStringList& arguments, bool* pOk)
{
    *pOk = true;
    QString strFile;
    // Both forms may appear several times, and the last one wins. Each is removed so the command's
    // own count of arguments is not thrown off. A trailing "--password-file" with no value is a
    // usage error.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--password-file"_s) {
            if (i + 1 >= arguments.size()) {
                *pOk = false;
                return {};
            }
            strFile = arguments[i + 1];
            arguments.remove(i, 2);
            // Steps back so the argument that moved into place i is looked at too.
            --i;
        } else if (arguments[i].startsWith(u"--password-file="_s)) {
            // 16 is the length of "--password-file=", so "--password-file=pw.txt" gives "pw.txt".
            strFile = arguments[i].mid(16);
            arguments.remove(i);
            --i;
        }
    }
    return strFile;
}

// The other control characters (C0, DEL, C1): a database must not be able to move the cursor, recolour
// or retitle the terminal the lines are printed on. They are written as \xHH.
constexpr bool IsOtherControl(char16_t ch)
{
    // Also true for tab, line feed and carriage return; the callers handle those before they ask.
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

constexpr char HexDigit(unsigned n)
{
    // Uses the low four bits only: for ESC, HexDigit(0x1B >> 4) is '1' and HexDigit(0x1B) is 'b',
    // so it is written as \x1b.
    return "0123456789abcdef"[n & 0xF];
}

// A value as a field of a line of output: a line break, carriage return or tab in it would end its
// line or field, so they are written as \n, \r and \t, any other control character as \xHH, and a
// backslash as \\ to keep that reversible.
QString Escaped(const QString& str)
{
    QString strOut;
    // Reserves the unescaped size; only escapes make the result longer.
    strOut.reserve(str.size());
    for (const QChar ch : str) {
        switch (ch.unicode()) {
        case u'\\':
            strOut += u"\\\\";
            break;
        case u'\n':
            strOut += u"\\n";
            break;
        case u'\r':
            strOut += u"\\r";
            break;
        case u'\t':
            strOut += u"\\t";
            break;
        default:
            // Example: U+0085 becomes \x85. Characters above 0x9F pass through unchanged.
            if (IsOtherControl(ch.unicode())) {
                strOut += u"\\x"_s;
                strOut += QLatin1Char(HexDigit(ch.unicode() >> 4));
                strOut += QLatin1Char(HexDigit(ch.unicode()));
            } else {
                strOut += ch;
            }
        }
    }
    return strOut;
}

const char* KindMark(const CEntry& entry)
{
    // The folder test comes first. Any entry that is neither a folder nor a card is marked "[?]".
    if (dynamic_cast<const CFolder*>(&entry))
        return " [F]";
    if (dynamic_cast<const CCard*>(&entry))
        return " [C]";
    return " [?]";
}

// Appends a field as Escaped(str).toUtf8() would, without the two temporary copies: the tree of a big
// database is a hundred thousand lines. A lone surrogate is left to the toolkit's own encoder.
void AppendEscapedUtf8(QByteArray& out, const QString& str)
{
    // Encodes straight into out's tail: the room is grown to the worst case, filled through d, and
    // cut back to what was written.
    const char16_t* p = reinterpret_cast<const char16_t*>(str.constData());
    const qsizetype n = str.size();
    const qsizetype nStart = out.size();
    // At most four bytes per UTF-16 unit: \xHH is four, a pair of surrogates four.
    out.resize(nStart + 4 * n);
    char* const pBegin = out.data() + nStart;
    char* d = pBegin;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = p[i];
        // The ASCII branch mirrors Escaped, so both writers give the same bytes for the same
        // field.
        if (ch < 0x80) {
            switch (ch) {
            case u'\\':
                *d++ = '\\';
                *d++ = '\\';
                break;
            case u'\n':
                *d++ = '\\';
                *d++ = 'n';
                break;
            case u'\r':
                *d++ = '\\';
                *d++ = 'r';
                break;
            case u'\t':
                *d++ = '\\';
                *d++ = 't';
                break;
            default:
                // 0x20 to 0x7E, apart from the backslash, pass through as single bytes.
                if (IsOtherControl(ch)) {
                    *d++ = '\\';
                    *d++ = 'x';
                    *d++ = HexDigit(ch >> 4);
                    *d++ = HexDigit(ch);
                } else {
                    *d++ = char(ch);
                }
            }
        } else if (IsOtherControl(ch)) {
            *d++ = '\\';
            *d++ = 'x';
            *d++ = HexDigit(ch >> 4);
            *d++ = HexDigit(ch);
        } else if (ch < 0x800) {
            *d++ = char(0xC0 | (ch >> 6));
            *d++ = char(0x80 | (ch & 0x3F));
        } else if (!QChar::isSurrogate(ch)) {
            *d++ = char(0xE0 | (ch >> 12));
            *d++ = char(0x80 | ((ch >> 6) & 0x3F));
            *d++ = char(0x80 | (ch & 0x3F));
        } else if (QChar::isHighSurrogate(ch) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            // Combines the pair into one code point, and ++i skips the low surrogate. Example:
            // U+1F600 is written F0 9F 98 80.
            const char32_t ucs = QChar::surrogateToUcs4(ch, p[++i]);
            *d++ = char(0xF0 | (ucs >> 18));
            *d++ = char(0x80 | ((ucs >> 12) & 0x3F));
            *d++ = char(0x80 | ((ucs >> 6) & 0x3F));
            *d++ = char(0x80 | (ucs & 0x3F));
        } else {
            // A lone surrogate: everything written for this field is dropped and the whole field
            // goes through Escaped and toUtf8 instead.
            out.truncate(nStart);
            out += Escaped(str).toUtf8();
            return;
        }
    }
    // Cuts the worst-case room back to the bytes written: "ab" grew out by 8 bytes and keeps 2.
    out.truncate(nStart + (d - pBegin));
}

void AppendTreeLine(QByteArray& out, const CEntry& entry, int nLevel)
{
    // Two spaces of indent per level; the root is at level 0.
    out.append(qsizetype(2 * nLevel), ' ');
    AppendEscapedUtf8(out, entry.m_strTitle);
    out += KindMark(entry);
    // " @" marks an entry that has attachments.
    if (!entry.m_mapAttachments.isEmpty())
        out += " @";
    out += " <";
    AppendEscapedUtf8(out, entry.m_strId);
    out += ">\n";
}

// The card of an id, or null after saying that the database has none.
const CCard* FindCard(const CCardDatabase& database, const QString& strId)
{
    // FindEntry can return a folder. The cast makes that null, so a folder's id is reported as
    // having no card.
    const auto* pCard = dynamic_cast<const CCard*>(database.FindEntry(strId));
    if (!pCard)
        PrintError(u"The database has no card with the id '%1'."_s.arg(strId));
    return pCard;
}

} // namespace

std::span<const CCliApp::CCommand> CCliApp::Commands()
{
    // Each row gives the name, synopsis, help text, whether the command reads a database, its
    // handler, and, where present, a final true. That final true marks the commands whose lines
    // Help describes as escaped. The array is static, so the returned span stays valid.
    static const CCommand commands[] = {
        {u"dump", u"FILE", u"print the database as one JSON object", true, &CCliApp::Dump},
        {u"tree", u"FILE", u"print the folder tree from the root", true, &CCliApp::Tree, true},
        {u"card", u"FILE ID --rtf|--text|--html",
         u"a card's rich text as stored (--rtf), its text (--text) or HTML (--html)", true, &CCliApp::Card},
        {u"rtf", u"FILE --text|--html", u"the text (--text) or HTML (--html) of an RTF file", false, &CCliApp::Rtf},
        {u"props", u"FILE", u"print the properties Version, BaseDir and UId", true, &CCliApp::Props, true},
        {u"info", u"FILE [ID]", u"print the rows of the properties pane: the database's, with ID the entry's too", true,
         &CCliApp::Info, true},
        {u"search", u"FILE PHRASE [--titles-only]", u"find entries by title and card text (--titles-only: by title)",
         true, &CCliApp::Search, true},
        {u"print", u"FILE ID --pdf OUT", u"print a card into the PDF file OUT, with the reader's page margins", true,
         &CCliApp::Print},
        {u"attachments", u"FILE ID [--map WINFOLDER=LINUXFOLDER]...",
         u"an entry's attachments: id, kind, name, type, location, target (--map: instead of the stored "
         u"folder mapping)",
         true, &CCliApp::Attachments, true},
        {u"export", u"FILE OUTDIR --format html|markdown [--from ID] [--force]",
         u"write the tree (--from: an entry and everything below it) into OUTDIR as web pages or Markdown "
         u"files, with the pictures beside them and a summary in export-report.txt (--force: into a folder "
         u"that is not empty)",
         true, &CCliApp::Export},
    };
    return commands;
}

QString CCliApp::UsageLine(const CCommand& command)
{
    // Example: tree gives "zettra-cli tree FILE [--password-file F]".
    QString str = u"zettra-cli "_s + command.strName;
    if (!command.strSynopsis.isEmpty())
        str += u' ' + command.strSynopsis;
    if (command.bDatabase)
        str += u" [--password-file F]"_s;
    return str;
}

QString CCliApp::Help()
{
    // Two columns; a left side too wide for its column puts the text on a line of its own.
    constexpr qsizetype nTextColumn = 23;
    // "  tree FILE" is 11 characters and is padded to 23. A left side of 23 or more, such as the
    // export synopsis, ends its line, and the text starts on the next line at column 23.
    auto item = [](const QString& strLeft, QStringView strText) -> QString {
        QString str = u"  "_s + strLeft;
        if (str.size() < nTextColumn)
            str = str.leftJustified(nTextColumn);
        else
            str += u'\n' + QString(nTextColumn, u' ');
        return str + strText + u'\n';
    };

    QString str = u"Usage: zettra-cli COMMAND [OPTIONS]\n"
                  u"\n"
                  u"Reads Zettra card databases without ever changing them.\n"
                  u"\n"
                  u"Commands:\n"_s;
    QStringList databaseCommands;
    QStringList lineCommands;
    for (const CCommand& command : Commands()) {
        str += item(command.strName + u' ' + command.strSynopsis, command.strHelp);
        if (command.bDatabase)
            databaseCommands += command.strName.toString();
        if (command.bEscapedLines)
            lineCommands += command.strName.toString();
    }
    str += u"\nOptions:\n"_s;
    str += item(u"--password-file F"_s, u"read the database password from the first line of F");
    // Lists, under the option, the commands that accept it.
    str += QString(nTextColumn, u' ') + u'(' + databaseCommands.join(u", "_s) + u")\n"_s;
    str += item(u"--help"_s, u"show this help");
    str += item(u"--version"_s, u"show the version");
    str += u"\n"
           u"The password may also come from the environment variable ZETTRA_PASSWORD, or is asked\n"
           u"for on the terminal. Exit status: 0 success, 1 usage error, 2 failure, 3 wrong or\n"
           u"missing password.\n"_s;
    if (!lineCommands.isEmpty()) {
        // Joins the names as "a, b and c"; a single name stands alone.
        const QString strLast = lineCommands.takeLast();
        const QString strNames = lineCommands.isEmpty() ? strLast : lineCommands.join(u", "_s) + u" and "_s + strLast;
        str += u"\nIn the lines that "_s + strNames
            + u" print, a line break, carriage return, tab\n"
              u"or backslash inside a title, id, path or value is written as \\n, \\r, \\t or \\\\.\n"
              u"Any other control character (C0, DEL, C1) is written as \\xHH, its code in two\n"
              u"hexadecimal digits: a database cannot move the cursor or change the terminal.\n"_s;
    }
    return str;
}

int CCliApp::Run(const QStringList& argumentsIn)
{
    QStringList arguments = argumentsIn;
    // With no arguments at all the help is printed, but the exit status is the usage error.
    if (arguments.isEmpty()) {
        WriteOut(Help().toLocal8Bit());
        return ExitUsage;
    }
    // --help or --version anywhere in the arguments wins over the command.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        WriteOut(Help().toLocal8Bit());
        return ExitOk;
    }
    if (arguments.contains(u"--version"_s)) {
        std::printf("zettra-cli %s\n", ZETTRA_VERSION_STRING);
        return ExitOk;
    }
    // The command name must be the first argument; everything after it goes to its handler.
    const QString strName = arguments.takeFirst();
    const std::span<const CCommand> commands = Commands();
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [&strName](const CCommand& command) { return command.strName == strName; });
    if (it == commands.end()) {
        PrintError(u"Unknown command '%1'. See zettra-cli --help."_s.arg(strName));
        return ExitUsage;
    }
    m_pCommand = &*it;
    // Only database commands lose --password-file here. For rtf the option stays in the arguments,
    // and the handler's count rejects it.
    if (m_pCommand->bDatabase) {
        bool bOk = true;
        m_strPasswordFile = TakePasswordFile(arguments, &bOk);
        if (!bOk)
            return UsageError();
    }
    // Calls the command's handler as a member of this object. UsageError relies on m_pCommand
    // being set first.
    return (this->*m_pCommand->pHandler)(arguments);
}

CCliApp::CCliApp() = default;

CCliApp::~CCliApp() = default;

CCardDatabase& CCliApp::NewDatabase()
{
    // Replaces any earlier database; a run uses one.
    m_pDatabase = std::make_unique<CCardDatabase>();
    return *m_pDatabase;
}

int CCliApp::UsageError() const
{
    PrintError(u"Usage: "_s + UsageLine(*m_pCommand));
    return ExitUsage;
}

// The one way in for every subcommand that reads a database: the window's own opening code, so the same
// file check, schema check and reports, with the command line's answers to its password questions.
int CCliApp::OpenDatabase(CCardDatabase& database, const QString& strPath, EOpen open)
{
    QString strError;
    // A password file or variable that cannot be used is a usage error, reported before the
    // database is touched.
    std::optional<QString> password = CCliPassword::FromEnvironmentOrFile(m_strPasswordFile, &strError);
    if (!strError.isEmpty()) {
        PrintError(strError);
        return ExitUsage;
    }
    // The sink lives through the open call and supplies the command line's password. A recorded
    // refusal turns the failure into exit status 3.
    const CCliPasswordSink sink(std::move(password));
    // ConnectionOnly only connects; Open also loads what the other commands rely on.
    if (open == EOpen::ConnectionOnly ? database.Connect(strPath) : database.Open(strPath))
        return ExitOk;
    if (!sink.Refusal().isEmpty()) {
        PrintError(sink.Refusal());
        return ExitPassword;
    }
    return ExitFailure;
}

int CCliApp::Dump(QStringList arguments)
{
    if (arguments.size() != 1)
        return UsageError();
    // The dump reads the tables as they are: no schema check, no tree.
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0], EOpen::ConnectionOnly); nExit != ExitOk)
        return nExit;
    // Database errors and any other exception during the dump are reported with their own codes
    // and end as failures.
    try {
        WriteOut(CCliDump::Dump(*database.m_pConnection));
    } catch (const CDbError& error) {
        ReportDatabaseError(error, u"#0140"_s);
        return ExitFailure;
    } catch (const std::exception&) {
        ReportUnknownError(u"#0069"_s);
        return ExitFailure;
    }
    return ExitOk;
}

int CCliApp::Tree(QStringList arguments)
{
    if (arguments.size() != 1)
        return UsageError();
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0]); nExit != ExitOk)
        return nExit;
    // A database without a root folder prints nothing and still succeeds.
    if (!database.m_pRootFolder)
        return ExitOk;
    // Written a buffer at a time: one buffer used again costs less than a growing copy of the whole tree.
    constexpr qsizetype nBuffer = 1 << 20;
    QByteArray out;
    out.reserve(nBuffer + 4096);
    AppendTreeLine(out, *database.m_pRootFolder, 0);
    TreeWalk::ForEachDescendant(*database.m_pRootFolder, 1, [&out](CEntry& entry, int nDepth) {
        AppendTreeLine(out, entry, nDepth + 1);
        // Written out at 1 MiB. The extra 4096 bytes reserved usually let the line that crosses
        // the mark fit without reallocating.
        if (out.size() >= nBuffer) {
            std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
            out.resize(0);
        }
    });
    WriteOut(out);
    return ExitOk;
}

int CCliApp::Card(QStringList arguments)
{
    // Each flag is removed wherever it stands. Exactly one of the three must be given, and FILE
    // and ID must remain, as in "card db.zdb 42 --text".
    const bool bRtf = arguments.removeAll(u"--rtf"_s) > 0;
    const bool bText = arguments.removeAll(u"--text"_s) > 0;
    const bool bHtml = arguments.removeAll(u"--html"_s) > 0;
    if (arguments.size() != 2 || int(bRtf) + int(bText) + int(bHtml) != 1)
        return UsageError();
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0]); nExit != ExitOk)
        return nExit;
    const CCard* pCard = FindCard(database, arguments[1]);
    // An unknown id counts as a usage error (1), not a failure.
    if (!pCard)
        return ExitUsage;
    QByteArray rtf;
    if (!pCard->GetRichText(rtf)) {
        PrintError(u"The card '%1' has no text in the database."_s.arg(arguments[1]));
        return ExitUsage;
    }
    if (bRtf) {
        WriteOut(rtf);
        return ExitOk;
    }
    return WriteConverted(rtf, bText, u"The card '%1'"_s.arg(arguments[1]));
}

int CCliApp::WriteConverted(const QByteArray& rtf, bool bText, const QString& strWhat)
{
    bool bComplete = true;
    // bComplete goes false when the converter ran out of memory, which is a failure (2), not a
    // usage error.
    const QString strOut = bText ? CRtfReader::PlainText(rtf, &bComplete) : CRtfReader::Html(rtf, &bComplete);
    if (!bComplete) {
        PrintError(u"%1 is too big to be read in the memory there is."_s.arg(strWhat));
        return ExitFailure;
    }
    WriteOut(strOut.toUtf8());
    return ExitOk;
}

int CCliApp::Rtf(QStringList arguments)
{
    const bool bText = arguments.removeAll(u"--text"_s) > 0;
    const bool bHtml = arguments.removeAll(u"--html"_s) > 0;
    // bText == bHtml rejects both flags as well as neither.
    if (arguments.size() != 1 || bText == bHtml)
        return UsageError();
    const QString strShown = NativePath::ForDisplay(arguments[0]);
    QString strReason;
    const std::unique_ptr<QFile> pFile = NativePath::OpenRegularFile(arguments[0], strReason);
    if (!pFile) {
        PrintError(u"The file '%1' cannot be read: %2."_s.arg(strShown, strReason));
        return ExitFailure;
    }
    // readAll alone does not tell a short read from a read error, so the device's error is
    // checked.
    const QByteArray rtf = pFile->readAll();
    if (pFile->error() != QFileDevice::NoError) {
        PrintError(u"The file '%1' cannot be read: %2."_s.arg(strShown, pFile->errorString()));
        return ExitFailure;
    }
    return WriteConverted(rtf, bText, u"The file '%1'"_s.arg(strShown));
}

int CCliApp::Props(QStringList arguments)
{
    if (arguments.size() != 1)
        return UsageError();
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0]); nExit != ExitOk)
        return nExit;
    QByteArray out;
    // Only the properties the database has are printed, in this order, one "Name=value" per line.
    for (const QString& strName : {u"Version"_s, u"BaseDir"_s, u"UId"_s}) {
        QString strValue;
        if (database.GetProperty(strName, strValue))
            out += (strName + u'=' + Escaped(strValue) + u'\n').toUtf8();
    }
    WriteOut(out);
    return ExitOk;
}

int CCliApp::Info(QStringList arguments)
{
    // FILE, optionally followed by an entry id.
    if (arguments.isEmpty() || arguments.size() > 2)
        return UsageError();
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0]); nExit != ExitOk)
        return nExit;
    // The database's rows come first, then the entry's. Each line is category, caption and value,
    // separated by tabs.
    QList<PropertyRows::CCategory> categories {PropertyRows::Database(database)};
    if (arguments.size() == 2) {
        if (!database.FindEntry(arguments[1])) {
            PrintError(u"The database has no entry with the id '%1'."_s.arg(arguments[1]));
            return ExitUsage;
        }
        categories.append(PropertyRows::Entry(&database, arguments[1]));
    }
    QByteArray out;
    for (const PropertyRows::CCategory& category : std::as_const(categories)) {
        for (const PropertyRows::CItem& item : category.items)
            out += (Escaped(category.strCaption) + u'\t' + Escaped(item.strCaption) + u'\t' + Escaped(item.strValue)
                    + u'\n')
                       .toUtf8();
    }
    WriteOut(out);
    return ExitOk;
}

int CCliApp::Search(QStringList arguments)
{
    const bool bTitlesOnly = arguments.removeAll(u"--titles-only"_s) > 0;
    if (arguments.size() != 2)
        return UsageError();
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0]); nExit != ExitOk)
        return nExit;
    CSearchParam param;
    param.m_lstTerms = CSearchParam::SplitPhrase(arguments[1]);
    param.m_bTitlesOnly = bTitlesOnly;
    // A search that fails yields exit status 2 and prints no partial results.
    if (!SearchEntries(database, param))
        return ExitFailure;
    QByteArray out;
    for (const CEntry* pEntry : std::as_const(param.m_arrResults)) {
        // Without terms every entry is listed, unranked.
        int nGroup = 0;
        if (!param.m_lstTerms.isEmpty()) {
            // A result whose title falls in no group is written as group 4, so 0 appears only in
            // runs without terms.
            nGroup = Search::TitleGroup(pEntry->m_strTitle, param.m_lstTerms);
            if (nGroup == 0)
                nGroup = 4;
        }
        out += (QString::number(nGroup) + u'\t' + Escaped(pEntry->m_strId) + u'\t' + Escaped(pEntry->m_strTitle) + u'\t'
                + Escaped(Search::FolderPath(*pEntry)) + u'\n')
                   .toUtf8();
    }
    WriteOut(out);
    return ExitOk;
}

int CCliApp::Print(QStringList arguments)
{
    QString strOut;
    // A --pdf with no value after it leaves strOut empty, which is a usage error.
    const qsizetype nPdf = arguments.indexOf(u"--pdf"_s);
    if (nPdf >= 0 && nPdf + 1 < arguments.size()) {
        strOut = arguments[nPdf + 1];
        arguments.remove(nPdf, 2);
    }
    if (arguments.size() != 2 || strOut.isEmpty())
        return UsageError();
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0]); nExit != ExitOk)
        return nExit;
    const CCard* pCard = FindCard(database, arguments[1]);
    if (!pCard)
        return ExitUsage;
    // As in the window: a card without a text prints as one empty page.
    QByteArray rtf;
    // The return value is ignored on purpose: missing text gives an empty document.
    pCard->GetRichText(rtf);
    QTextDocument document;
    CRtfReader::Read(rtf, &document);

    // The PDF goes in place of the file of that name only once it is whole: a full disk leaves the old
    // file, and the database itself is never replaced.
    COutputFile out;
    // A refusal to write over the database has its own text. Any other failure reports the system
    // error of the open, write or commit.
    auto fail = [&out, &strOut]() {
        PrintError(out.Error() == COutputFile::EError::Database
                       ? CDatabaseFiles::RefusalText(out.Database())
                       : u"Cannot write '%1': %2."_s.arg(NativePath::ForDisplay(strOut),
                                                         QString::fromLocal8Bit(std::strerror(out.SystemError()))));
        return ExitFailure;
    };
    if (!out.Open(strOut))
        return fail();
    QFile device;
    // QFile writes through COutputFile's handle but leaves closing it to COutputFile, which
    // commits or discards it.
    if (!device.open(out.Handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail();
    QPdfWriter writer(&device);
    writer.setCreator(u"zettra-cli"_s);
    writer.setTitle(pCard->m_strTitle);
    // Letter paper where the system locale measures in US units, A4 otherwise.
    writer.setPageSize(QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                                    : QPageSize::A4));
    CCardPrinter printer(document, CPageMargins::Read());
    // The page count from layout is reported on success.
    const int nPages = printer.Layout(&writer);
    const bool bPrinted = printer.Print(&writer);
    // Flushes before the error check, so a failed write shows up in device.error().
    if (device.isOpen())
        device.flush();
    if (!bPrinted || device.error() != QFileDevice::NoError) {
        PrintError(u"Cannot write '%1': %2."_s.arg(NativePath::ForDisplay(strOut), device.errorString()));
        return ExitFailure;
    }
    // Everything is written and closed before Commit puts the file in place under its name.
    device.close();
    if (!out.Commit())
        return fail();
    // The path is printed in the file system's encoding, e.g. "out.pdf: 1 page".
    std::printf("%s: %d %s\n", QFile::encodeName(strOut).constData(), nPages, nPages == 1 ? "page" : "pages");
    return ExitOk;
}

int CCliApp::Attachments(QStringList arguments)
{
    // Given folder pairs stand for the stored mapping, so that a run does not depend on the settings.
    QList<SPathMapping> mappings;
    bool bMapGiven = false;
    // Both "--map PAIR" and "--map=PAIR" are taken out of the arguments, leaving only FILE and ID.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString strValue;
        if (arguments[i] == u"--map"_s) {
            if (i + 1 >= arguments.size())
                return UsageError();
            // The value goes first, while i still points at the flag, which remove(i--) then
            // drops.
            strValue = arguments.takeAt(i + 1);
        } else if (arguments[i].startsWith(u"--map="_s)) {
            strValue = arguments[i].mid(6);
        } else {
            continue;
        }
        arguments.remove(i--);
        SPathMapping mapping;
        if (!CPathMap::Parse(strValue, mapping)) {
            PrintError(u"The folder pair '%1' is not of the form WINFOLDER=LINUXFOLDER."_s.arg(
                NativePath::ForDisplay(strValue)));
            return UsageError();
        }
        mappings.append(mapping);
        // A single --map replaces the whole stored mapping; the settings are not read.
        bMapGiven = true;
    }
    if (arguments.size() != 2)
        return UsageError();
    CCardDatabase& database = NewDatabase();
    if (const int nExit = OpenDatabase(database, arguments[0]); nExit != ExitOk)
        return nExit;
    const CEntry* pEntry = database.FindEntry(arguments[1]);
    if (!pEntry) {
        PrintError(u"The database has no entry with the id '%1'."_s.arg(arguments[1]));
        return ExitUsage;
    }
    QList<const CAttachment*> attachments;
    attachments.reserve(pEntry->m_mapAttachments.size());
    for (const CAttachment* pAttachment : pEntry->m_mapAttachments)
        attachments.append(pAttachment);
    // Sorted by position, and by id among equal positions, so the order is the same on every run.
    std::sort(attachments.begin(), attachments.end(), [](const CAttachment* pA, const CAttachment* pB) {
        return pA->m_nPosition != pB->m_nPosition ? pA->m_nPosition < pB->m_nPosition : pA->m_strId < pB->m_strId;
    });
    CAttachmentTexts texts(&database, bMapGiven ? CPathMap(mappings) : CPathMap::Load());
    QByteArray out;
    for (const CAttachment* pAttachment : std::as_const(attachments)) {
        const CAttachmentTexts::STexts line = texts.Of(*pAttachment);
        // Any kind other than link and url is printed as "file".
        const char* pKind = line.eKind == EAttachmentKind::Link ? "link"
            : line.eKind == EAttachmentKind::Url                ? "url"
                                                                : "file";
        // Six tab-separated fields per attachment: id, kind, name, type, location and target.
        out += Escaped(pAttachment->m_strId).toUtf8() + '\t' + pKind + '\t' + Escaped(line.strName).toUtf8() + '\t'
            + Escaped(line.strType).toUtf8() + '\t' + Escaped(line.strLocation).toUtf8()
            + '\t'
            // A file name that is no UTF-8 is written as the bytes the system has for it.
            + NativePath::Encode(Escaped(line.strTarget)) + '\n';
    }
    WriteOut(out);
    return ExitOk;
}
