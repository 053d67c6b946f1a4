// zettra-cli on generated card databases: tree, card, props and print, the list of commands in the help
// and the README, and the password sources every command that opens a database shares.

#include "app/core/CSettings.h"
#include "resources/CStringTable.h"
#include "tests/support/CCardDbBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Each case writes a database of its own with CCardDbBuilder and runs the built tool on it as a
// child process, comparing exit code, standard output and standard error.
class TestCliCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the files that Write makes, db1.zdb, db2.zdb and so on, so that no case overwrites
    // another's database.
    int m_nFile = 0;

    // Bytes exactly as the tool wrote them, so that output such as RTF with a trailing NUL can be
    // compared unchanged.
    struct CResult
    {
        int nExit = -1;
        QByteArray out;
        QByteArray err;
    };

    static CResult Run(const QStringList& arguments, const QString& strPassword = QString(),
                       const QString& strConfigHome = QString())
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without a config home, the tool sees the caller's own settings folder.
        if (!strConfigHome.isEmpty())
            env.insert(u"XDG_CONFIG_HOME"_s, strConfigHome);
        // Removed first, so that an outer password never reaches the tool; an empty strPassword
        // means no variable at all.
        env.remove(u"ZETTRA_PASSWORD"_s);
        if (!strPassword.isEmpty())
            env.insert(u"ZETTRA_PASSWORD"_s, strPassword);
        process.setProcessEnvironment(env);
        // Empty standard input: a password prompt meets end of input instead of waiting.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZETTRA_CLI), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QString Write(const CCardDbBuilder& db)
    {
        const QString strPath = m_dir.filePath(u"db%1.zdb"_s.arg(++m_nFile));
        // An empty path when writing fails, which then reaches the tool as an empty file argument.
        return db.Write(strPath) ? strPath : QString();
    }

    // The left column of the help's command list: "NAME SYNOPSIS" per command.
    static QStringList HelpCommands(const QByteArray& help)
    {
        QStringList commands;
        const QStringList lines = QString::fromLocal8Bit(help).split(u'\n');
        // The heading must be a whole line of its own; without it the list is empty and every
        // lookup in it fails.
        const qsizetype nStart = lines.indexOf(u"Commands:"_s);
        if (nStart < 0)
            return commands;
        // Two spaces of indent, then the shortest text up to two spaces or the line end: "  x A B
        // does it" gives "x A B".
        static const QRegularExpression item(u"^  (\\S.*?)(?:  |$)"_s);
        // The list ends at the first empty line after the heading.
        for (qsizetype i = nStart + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
            const auto match = item.match(lines[i]);
            if (match.hasMatch())
                commands += match.captured(1);
        }
        return commands;
    }

    // The section of the README about this tool.
    static QString ReadmeSection()
    {
        // Named by the build: a compiler cache may spell __FILE__ relative to a directory of its own.
        QFile file(QStringLiteral(ZETTRA_README));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString strReadme = QString::fromUtf8(file.readAll());
        // The tool's section starts at its own heading.
        const qsizetype nStart = strReadme.indexOf(u"### `zettra-cli`"_s);
        if (nStart < 0)
            return {};
        // It runs up to the next level-two heading, or to the end when there is none.
        const qsizetype nEnd = strReadme.indexOf(u"\n## "_s, nStart);
        return strReadme.mid(nStart, nEnd < 0 ? -1 : nEnd - nStart);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void tree()
    {
        CCardDbBuilder db;
        // The orphan whose parent is missing, and the folders X and Y that are each other's
        // parent, are left out of the tree. Order follows position, not insertion: Ordner (1)
        // before Zweite (2), and Erste (5) before Fremd (9). Type Z shows as [?], and @ marks the
        // card with an attachment.
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Card(u"c2"_s, u"R"_s, u"Zweite"_s, 2)
            .Folder(u"F"_s, u"R"_s, u"Ordner"_s, 1)
            .Card(u"c1"_s, u"F"_s, u"Erste"_s, 5)
            .Entry({u"u"_s, u"F"_s, 9, u"Fremd"_s, u"Z"_s, {}, {}})
            .Card(u"orphan"_s, u"missing"_s, u"Waise"_s)
            .Folder(u"X"_s, u"Y"_s, u"X"_s)
            .Folder(u"Y"_s, u"X"_s, u"Y"_s)
            .Attachment({u"a"_s, u"c1"_s, 1, u"datei.txt"_s, {}, {}});
        const CResult result = Run({u"tree"_s, Write(db)});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(QString::fromUtf8(result.out),
                 u"Wurzel [F] <R>\n"
                 u"  Ordner [F] <F>\n"
                 u"    Erste [C] @ <c1>\n"
                 u"    Fremd [?] <u>\n"
                 u"  Zweite [C] <c2>\n"_s);
    }

    // A line break, carriage return or tab in a title or id would end the entry's line early; they are
    // written as \n, \r and \t, and a backslash as \\ so that the escaping can be undone.
    void treeEscapes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("line");

        QTest::newRow("line break") << u"Zeile eins\nZeile zwei"_s << u"k"_s << u"  Zeile eins\\nZeile zwei [C] <k>"_s;
        QTest::newRow("CR LF") << u"Oben\r\nUnten"_s << u"k"_s << u"  Oben\\r\\nUnten [C] <k>"_s;
        QTest::newRow("lone CR") << u"Wagen\rRücklauf"_s << u"k"_s << u"  Wagen\\rRücklauf [C] <k>"_s;
        QTest::newRow("tab") << u"Spalte\tB"_s << u"k"_s << u"  Spalte\\tB [C] <k>"_s;
        QTest::newRow("backslash") << u"C:\\Daten"_s << u"k"_s << u"  C:\\\\Daten [C] <k>"_s;
        // A backslash followed by n is kept apart from a line break by doubling the backslash.
        QTest::newRow("backslash and n, not a line break") << u"a\\nb"_s << u"k"_s << u"  a\\\\nb [C] <k>"_s;
        QTest::newRow("line break at the end") << u"Titel\n"_s << u"k"_s << u"  Titel\\n [C] <k>"_s;
        QTest::newRow("id with a tab") << u"Karte"_s << u"k\t1"_s << u"  Karte [C] <k\\t1>"_s;
        QTest::newRow("nothing to escape") << u"Müller & Söhne"_s << u"k"_s << u"  Müller & Söhne [C] <k>"_s;
        QTest::newRow("three-byte character") << u"Preis 5 €\t"_s << u"k€"_s << u"  Preis 5 €\\t [C] <k€>"_s;
        QTest::newRow("outside the basic plane")
            << u"Notiz \U0001F4CE\n"_s << u"k"_s << u"  Notiz \U0001F4CE\\n [C] <k>"_s;
        // Terminal controls: a title must not reach the terminal as a command to it.
        QTest::newRow("escape sequence retitling the window")
            << u"\x1b]0;pwned\x07Titel"_s << u"k"_s << u"  \\x1b]0;pwned\\x07Titel [C] <k>"_s;
        // Controls that have no short form are written as \x and two hex digits, in titles and ids
        // alike.
        QTest::newRow("NUL and DEL") << u"a"_s + QChar(0) + u"b\x7f"_s << u"k\x1b"_s
                                     << u"  a\\x00b\\x7f [C] <k\\x1b>"_s;
        // U+009B is a C1 control and is written \x9b, like the C0 controls.
        QTest::newRow("C1 control sequence introducer") << u"Rot\u009b31m"_s << u"k"_s << u"  Rot\\x9b31m [C] <k>"_s;
        // A title that already reads \x1b gets its backslash doubled, so it cannot be read back as
        // an escaped ESC.
        QTest::newRow("a written escape stays reversible") << u"\\x1b"_s << u"k"_s << u"  \\\\x1b [C] <k>"_s;
        QTest::newRow("not a control: Latin-1 letter after C1")
            << u"\u00a0\u00e9"_s << u"k"_s << u"  \u00a0\u00e9 [C] <k>"_s;
        // Not UTF-16 at all: written as the toolkit's UTF-8 encoder writes it.
        const QString strLone = u"Rest "_s + QChar(0xD83D) + u"\\"_s;
        // The expected line is passed through the same UTF-8 encoding and decoding, so it holds
        // whatever that encoder makes of the lone surrogate.
        QTest::newRow("lone surrogate") << strLone << u"k"_s
                                        << QString::fromUtf8(
                                               (u"  Rest "_s + QChar(0xD83D) + u"\\\\ [C] <k>"_s).toUtf8());
    }

    void treeEscapes()
    {
        QFETCH(QString, title);
        QFETCH(QString, id);
        QFETCH(QString, line);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s).Card(id, u"R"_s, title);
        const CResult result = Run({u"tree"_s, Write(db)});
        QCOMPARE(result.nExit, 0);
        // The root's line comes first, then the card's line, then a final line break.
        QCOMPARE(QString::fromUtf8(result.out), u"Wurzel [F] <R>\n"_s + line + u'\n');
    }

    void treeWithoutRootPrintsNothing()
    {
        CCardDbBuilder db;
        // A's parent B does not exist, so there is no root: nothing is printed, and the exit is
        // still 0.
        db.Folder(u"A"_s, u"B"_s, u"A"_s).Card(u"k"_s, u"A"_s, u"K"_s);
        const CResult result = Run({u"tree"_s, Write(db)});
        QCOMPARE(result.nExit, 0);
        QVERIFY(result.out.isEmpty());
    }

    void cardRtf()
    {
        QByteArray rtf("{\\rtf1\\ansi M\\'fcller}");
        // A NUL after the closing brace shows that --rtf writes the stored bytes unchanged, right
        // to the end.
        rtf.append('\0');
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s)
            .Card(u"k"_s, u"R"_s, u"K"_s)
            .Card(u"ohne"_s, u"R"_s, u"Ohne"_s)
            .CardText(u"k"_s, rtf, u"Müller"_s);
        const QString strPath = Write(db);
        CResult result = Run({u"card"_s, strPath, u"k"_s, u"--rtf"_s});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.out, rtf);
        result = Run({u"card"_s, strPath, u"ohne"_s, u"--rtf"_s});
        // A card without text exits with 1 and prints nothing; so does asking for the RTF of the
        // folder R.
        QCOMPARE(result.nExit, 1);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(Run({u"card"_s, strPath, u"R"_s, u"--rtf"_s}).nExit, 1);
    }

    void cardAndRtfText()
    {
        const QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\pard M\\'fcller\\par "
                             "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard Ende\\par}");
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s).Card(u"k"_s, u"R"_s, u"K"_s).CardText(u"k"_s, rtf, u"Müller"_s);
        const QString strPath = Write(db);
        CResult result = Run({u"card"_s, strPath, u"k"_s, u"--text"_s});
        QCOMPARE(result.nExit, 0);
        // M\'fcller is ü in the ANSI code page. The table row becomes its cells joined by a tab,
        // and each paragraph ends a line.
        QCOMPARE(QString::fromUtf8(result.out), u"Müller\nA\tB\nEnde"_s);
        result = Run({u"card"_s, strPath, u"k"_s, u"--html"_s});
        QCOMPARE(result.nExit, 0);
        QVERIFY(result.out.contains("<table"));
        QVERIFY(QString::fromUtf8(result.out).contains(u"Müller"_s));

        const QString strRtf = m_dir.filePath(u"karte.rtf"_s);
        QFile file(strRtf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        file.close();
        result = Run({u"rtf"_s, strRtf, u"--text"_s});
        QCOMPARE(result.nExit, 0);
        QCOMPARE(QString::fromUtf8(result.out), u"Müller\nA\tB\nEnde"_s);
        // The rtf command needs --text or --html (exit 1); a missing file gives exit 2.
        QCOMPARE(Run({u"rtf"_s, strRtf}).nExit, 1);
        QCOMPARE(Run({u"rtf"_s, m_dir.filePath(u"fehlt.rtf"_s), u"--text"_s}).nExit, 2);
    }

    // A card whose document would not fit in the memory the process may take is a failure with a reason,
    // never an empty text with success. The limit is set by the shell, as a user's ulimit would be.
    void cardAndRtfTooBigForMemory()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer needs more address space than any small limit leaves");
#endif
        // 1.5 million paragraphs with one a each.
        const QByteArray rtf = "{\\rtf1\\ansi " + QByteArray("a\\par ").repeated(1500000) + '}';
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s).Card(u"k"_s, u"R"_s, u"K"_s).CardText(u"k"_s, rtf);
        const QString strPath = Write(db);
        const QString strRtf = m_dir.filePath(u"gross.rtf"_s);
        QFile file(strRtf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(rtf), rtf.size());
        file.close();

        const QList<QStringList> commands {{u"card"_s, strPath, u"k"_s, u"--html"_s}, {u"rtf"_s, strRtf, u"--html"_s}};
        for (const QStringList& arguments : commands) {
            QProcess process;
            process.setStandardInputFile(QProcess::nullDevice());
            // The shell lowers the address space to 600000 KiB and then execs the tool; $0 is the
            // tool's path and "$@" the command's arguments.
            process.start(u"/bin/sh"_s,
                          QStringList {u"-c"_s, u"ulimit -v 600000 && exec \"$0\" \"$@\""_s, QStringLiteral(ZETTRA_CLI)}
                              + arguments);
            QVERIFY(process.waitForFinished(60000));
            const QByteArray err = process.readAllStandardError();
            // Both commands must fail with 2 and a message containing "too big", and print
            // nothing.
            QCOMPARE(process.exitCode(), 2);
            QVERIFY2(err.contains("too big"), err.constData());
            QVERIFY(process.readAllStandardOutput().isEmpty());
        }
        // Without the limit the same card prints.
        const CResult result = Run({u"card"_s, strPath, u"k"_s, u"--text"_s});
        QCOMPARE(result.nExit, 0);
        // Every paragraph's a is printed once; the control words bring no further a into the text.
        QCOMPARE(result.out.count('a'), 1500000);
    }

    void props()
    {
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s).Property(u"UId"_s, u"{X}"_s).Property(u"Version"_s, u"4.1"_s);
        const CResult result = Run({u"props"_s, Write(db)});
        QCOMPARE(result.nExit, 0);
        // Version is printed before UId, although UId was stored first.
        QCOMPARE(result.out, QByteArray("Version=4.1\nUId={X}\n"));
    }

    void propsEscapeValues()
    {
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s)
            .Property(u"Version"_s, u"4.1\r\n"_s)
            .Property(u"BaseDir"_s, u"C:\\Karten\tneu"_s)
            .Property(u"UId"_s, u"{X}"_s);
        const CResult result = Run({u"props"_s, Write(db)});
        QCOMPARE(result.nExit, 0);
        // CR LF becomes \r\n, the backslash is doubled and the tab becomes \t.
        QCOMPARE(result.out, QByteArray("Version=4.1\\r\\n\nBaseDir=C:\\\\Karten\\tneu\nUId={X}\n"));
    }

    // Every command that prints lines escapes the same controls as the tree: titles, ids, folder paths,
    // property values and attachment paths alike.
    void controlsEscapedInEveryLineCommand()
    {
        // BEL, an ESC sequence that clears the screen, and U+009D, a C1 control.
        const QString strEvil = u"Bell\x07\x1b[2J\u009d"_s;
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s)
            .Folder(u"F"_s, u"R"_s, u"Ordner "_s + strEvil)
            .Card(u"k"_s, u"F"_s, u"Karte "_s + strEvil)
            .Property(u"BaseDir"_s, QString(u"/tmp/"_s + strEvil))
            .Attachment({u"a1"_s, u"k"_s, 1, QString(u"/tmp/Anlage "_s + strEvil), {}, {}});
        const QString strPath = Write(db);
        const QList<QStringList> commands = {{u"tree"_s, strPath},
                                             {u"search"_s, strPath, u"Karte"_s},
                                             {u"props"_s, strPath},
                                             {u"info"_s, strPath, u"k"_s},
                                             {u"attachments"_s, strPath, u"k"_s}};
        for (const QStringList& command : commands) {
            const CResult result = Run(command);
            QCOMPARE(result.nExit, 0);
            // The escaped form must appear in the output of every command.
            QVERIFY2(result.out.contains("Bell\\x07\\x1b[2J\\x9d"), result.out.constData());
            for (const char ch : result.out) {
                const auto by = uchar(ch);
                // Only tab, newline and bytes from 0x20 up other than DEL may pass. Bytes of 0x80
                // and above pass here as parts of UTF-8, so C1 controls are checked after
                // decoding.
                QVERIFY2((by >= 0x20 && by != 0x7F) || by == '\t' || by == '\n',
                         qPrintable(command.first() + u": "_s + QString::number(by, 16)));
            }
            // UTF-8 of a C1 control is C2 80..C2 9F.
            QVERIFY2(!QRegularExpression(u"[\\x{80}-\\x{9f}]"_s).match(QString::fromUtf8(result.out)).hasMatch(),
                     qPrintable(command.first()));
        }
    }

    void printToPdf()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
            || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF");
        // 120 paragraphs, enough for at least two pages.
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 ";
        for (int i = 1; i <= 120; ++i)
            rtf += "Absatz " + QByteArray::number(i) + "\\par ";
        rtf += '}';
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s).Card(u"k"_s, u"R"_s, u"Karte"_s).CardText(u"k"_s, rtf);
        const QString strPath = Write(db);

        // The reader's stored margins: two inches on the left, one at the top.
        const QString strConfig = m_dir.filePath(u"config"_s);
        // As the comment above says, 2880 and 1440 stand for two inches and one. At 72 points an
        // inch, that gives the 144 and 72 checked below.
        QVERIFY(CSettings(strConfig + u"/TALU/Zettra Reader 2005.conf"_s).SetPageMargins({2880, 1440, 1417, 1133}));
        const QString strPdf = m_dir.filePath(u"karte.pdf"_s);
        CResult result = Run({u"print"_s, strPath, u"k"_s, u"--pdf"_s, strPdf}, QString(), strConfig);
        QCOMPARE(result.nExit, 0);
        // The tool's output ends with ": N pages".
        const auto pages = QRegularExpression(u": (\\d+) pages\n$"_s).match(QString::fromLocal8Bit(result.out));
        QVERIFY2(pages.hasMatch(), result.out.constData());
        QVERIFY(pages.captured(1).toInt() >= 2);

        QProcess info;
        info.start(u"pdfinfo"_s, {strPdf});
        QVERIFY(info.waitForFinished(60000));
        // pdfinfo must count the same number of pages that the tool reported.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(u"Pages:\\s+%1\n"_s.arg(pages.captured(1)))));
        QProcess text;
        // -bbox writes each word of page 1 together with its coordinates in points.
        text.start(u"pdftotext"_s, {u"-bbox"_s, u"-l"_s, u"1"_s, strPdf, u"-"_s});
        QVERIFY(text.waitForFinished(60000));
        const auto first = QRegularExpression(u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>Absatz</word>"_s)
                               .match(QString::fromUtf8(text.readAllStandardOutput()));
        QVERIFY(first.hasMatch());
        // The first Absatz must start 144 points from the left, and its top must lie within 4
        // points of 72.
        QCOMPARE(qRound(first.captured(1).toDouble()), 144);
        QVERIFY(qAbs(first.captured(2).toDouble() - 72) < 4);

        // Without --pdf the exit is 1, for the folder R it is 1, and into a missing folder it is
        // 2.
        QCOMPARE(Run({u"print"_s, strPath, u"k"_s}).nExit, 1);
        QCOMPARE(Run({u"print"_s, strPath, u"R"_s, u"--pdf"_s, strPdf}).nExit, 1);
        QCOMPARE(Run({u"print"_s, strPath, u"k"_s, u"--pdf"_s, m_dir.filePath(u"fehlt/karte.pdf"_s)}).nExit, 2);
    }

    void failures()
    {
        CCardDbBuilder newer;
        // A Version newer than the window reads fails with 2 and the string table's message.
        newer.Folder(u"R"_s, {}, u"R"_s).Property(u"Version"_s, u"5.0.0.0"_s);
        CResult result = Run({u"tree"_s, Write(newer)});
        QCOMPARE(result.nExit, 2);
        QVERIFY(QString::fromLocal8Bit(result.err).contains(CStringTable::LoadString(151)));

        const QString strMissing = m_dir.filePath(u"fehlt.zdb"_s);
        result = Run({u"props"_s, strMissing});
        QCOMPARE(result.nExit, 2);
        // The message for a missing file carries its path.
        QVERIFY(QString::fromLocal8Bit(result.err).contains(CStringTable::LoadString(113).arg(strMissing)));

        CCardDbBuilder broken;
        // An entry with a null title breaks the load; the error names a location.
        broken.Folder(u"R"_s, {}, u"R"_s).Entry({u"x"_s, u"R"_s, 1, QVariant(), u"C"_s, {}, {}});
        result = Run({u"tree"_s, Write(broken)});
        QCOMPARE(result.nExit, 2);
        QVERIFY(result.err.contains("Location: #0140"));

        CCardDbBuilder locked;
        locked.Folder(u"R"_s, {}, u"R"_s).Password(u"Geheim"_s);
        const QString strLocked = Write(locked);
        QCOMPARE(Run({u"tree"_s, strLocked}).nExit, 3);
        // The password is case-sensitive: both without it and with the wrong case, the exit is 3.
        QCOMPARE(Run({u"tree"_s, strLocked}, u"geheim"_s).nExit, 3);
        result = Run({u"tree"_s, strLocked}, u"Geheim"_s);
        QCOMPARE(result.nExit, 0);
        QCOMPARE(result.out, QByteArray("R [F] <R>\n"));
    }

    // A FIFO given as the database is refused at once; a file whose name is no UTF-8 opens. The name is
    // made by the shell, since a QProcess would turn its bytes into replacement characters.
    void fifoAndNamesThatAreNoUtf8()
    {
        const QByteArray baFifo = QFile::encodeName(m_dir.filePath(u"pipe.zdb"_s));
        // mkfifo succeeds only when nothing of that name exists yet; the tool must then end with 2
        // and a message, not read from the pipe.
        QCOMPARE(::mkfifo(baFifo.constData(), 0600), 0);
        CResult result = Run({u"tree"_s, QFile::decodeName(baFifo)});
        QCOMPARE(result.nExit, 2);
        QVERIFY2(QString::fromUtf8(result.err).contains(u"keine gewöhnliche Datei"_s), result.err.constData());

        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s);
        QVERIFY(db.Write(m_dir.filePath(u"K\u00e4rtchen-plain.zdb"_s)));
        // The file is renamed to a name holding the single byte 0xE4 before "rtchen", which is not
        // valid UTF-8.
        const QByteArray baLatin1 = QFile::encodeName(m_dir.path()) + "/K\xe4rtchen.zdb";
        QCOMPARE(
            ::rename(QFile::encodeName(m_dir.filePath(u"K\u00e4rtchen-plain.zdb"_s)).constData(), baLatin1.constData()),
            0);
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        // printf's octal \344 is the same byte, so the shell hands the tool the raw name; $0 is
        // the tool and $1 the folder.
        process.start(u"/bin/sh"_s,
                      {u"-c"_s, u"exec \"$0\" tree \"$1/$(printf 'K\\344rtchen.zdb')\""_s, QStringLiteral(ZETTRA_CLI),
                       m_dir.path()});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("Wurzel [F] <R>\n"));
    }

    // The dump shows the tables as they are, also those of a database the window refuses to load; only the
    // password is asked for as the window asks.
    void dumpReadsWhatTheWindowRefuses_data()
    {
        QTest::addColumn<bool>("newer");
        // Both rows make databases that the window refuses, each locked with Geheim.
        QTest::newRow("newer schema") << true;
        QTest::newRow("entry without title") << false;
    }

    void dumpReadsWhatTheWindowRefuses()
    {
        QFETCH(bool, newer);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s).Password(u"Geheim"_s);
        if (newer)
            db.Property(u"Version"_s, u"5.0.0.0"_s);
        else
            db.Entry({u"x"_s, u"R"_s, 1, QVariant(), u"C"_s, {}, {}});
        const QString strPath = Write(db);
        // tree refuses it with 2, dump without a password exits with 3, and dump with the password
        // succeeds.
        QCOMPARE(Run({u"tree"_s, strPath}, u"Geheim"_s).nExit, 2);
        QCOMPARE(Run({u"dump"_s, strPath}).nExit, 3);
        const CResult result = Run({u"dump"_s, strPath}, u"Geheim"_s);
        QCOMPARE(result.nExit, 0);
        QJsonParseError error {};
        const QJsonObject dump = QJsonDocument::fromJson(result.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // The newer database holds only R; the other one also holds the untitled entry x.
        QCOMPARE(dump.value(u"entries"_s).toArray().size(), newer ? 1 : 2);
    }

    // Each command is listed in the help, and a call without its arguments prints its usage line.
    void commandsInHelpAndUsage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("usage");
        QTest::newRow("dump") << u"dump"_s << u"zettra-cli dump FILE [--password-file F]"_s;
        QTest::newRow("tree") << u"tree"_s << u"zettra-cli tree FILE [--password-file F]"_s;
        QTest::newRow("card") << u"card"_s << u"zettra-cli card FILE ID --rtf|--text|--html [--password-file F]"_s;
        QTest::newRow("rtf") << u"rtf"_s << u"zettra-cli rtf FILE --text|--html"_s;
        QTest::newRow("props") << u"props"_s << u"zettra-cli props FILE [--password-file F]"_s;
        QTest::newRow("search") << u"search"_s
                                << u"zettra-cli search FILE PHRASE [--titles-only] [--password-file F]"_s;
        QTest::newRow("print") << u"print"_s << u"zettra-cli print FILE ID --pdf OUT [--password-file F]"_s;
    }

    void commandsInHelpAndUsage()
    {
        QFETCH(QString, name);
        QFETCH(QString, usage);
        // Without arguments, the help goes to standard output, nothing goes to standard error, and
        // the exit is 1.
        const CResult help = Run({});
        QCOMPARE(help.nExit, 1);
        QVERIFY(help.err.isEmpty());
        // The help lists the usage without the program name and the password option: "zettra-cli
        // tree FILE [--password-file F]" is listed as "tree FILE".
        QString strListed = usage.mid(u"zettra-cli "_s.size());
        strListed.remove(u" [--password-file F]"_s);
        QVERIFY2(HelpCommands(help.out).contains(strListed), help.out.constData());

        // The command name alone is a usage error, and its only output is that exact line on
        // standard error.
        const CResult wrong = Run({name});
        QCOMPARE(wrong.nExit, 1);
        QVERIFY(wrong.out.isEmpty());
        QCOMPARE(QString::fromLocal8Bit(wrong.err), u"Usage: "_s + usage + u'\n');
    }

    // Whatever the help lists is a command that runs, and the README names it with the same arguments.
    void helpAndReadmeListEveryCommand()
    {
        const CResult help = Run({u"--help"_s});
        QCOMPARE(help.nExit, 0);
        // --help exits with 0 and prints the same text as a call without arguments.
        QCOMPARE(help.out, Run({}).out);
        const QStringList commands = HelpCommands(help.out);
        // At least as many commands as commandsInHelpAndUsage checks.
        QVERIFY(commands.size() >= 7);
        const QString strReadme = ReadmeSection();
        QVERIFY(!strReadme.isEmpty());
        for (const QString& strCommand : commands) {
            // The first word of each listed line is run alone and must answer with a usage line
            // that starts with the listed text.
            const CResult wrong = Run({strCommand.section(u' ', 0, 0)});
            QCOMPARE(wrong.nExit, 1);
            QVERIFY2(QString::fromLocal8Bit(wrong.err).startsWith(u"Usage: zettra-cli "_s + strCommand),
                     wrong.err.constData());
            // The README must name the command with the same arguments.
            QVERIFY2(strReadme.contains(u"zettra-cli "_s + strCommand), qPrintable(strCommand));
        }
    }

    // The help and the README name the same commands whose lines are escaped.
    void helpAndReadmeNameTheEscapedLines()
    {
        const QString strHelp = QString::fromLocal8Bit(Run({u"--help"_s}).out);
        const auto match = QRegularExpression(u"In the lines that (.+) print, a line break"_s).match(strHelp);
        QVERIFY2(match.hasMatch(), qPrintable(strHelp));
        QVERIFY(strHelp.contains(u"written as \\n, \\r, \\t or \\\\."_s));
        // The names come as "a, b and c"; splitting on ", " and " and " yields each name.
        QStringList names = match.captured(1).split(QRegularExpression(u", | and "_s));
        QVERIFY(names.contains(u"tree"_s) && names.contains(u"search"_s));
        for (QString& strName : names)
            strName = u'`' + strName + u'`';
        // The README's form is "In the lines of `tree`, `search` and `props`" for three names.
        const QString strLast = names.takeLast();
        QVERIFY2(ReadmeSection().contains(u"In the lines of "_s + names.join(u", "_s) + u" and "_s + strLast),
                 qPrintable(match.captured(1)));
    }

    void unknownCommand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << u"frobnicate"_s;
        // Command names must match exactly, in case and in length; the empty name and an option in
        // the command's place are unknown as well.
        QTest::newRow("other case") << u"Tree"_s;
        QTest::newRow("longer") << u"trees"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("option first") << u"--password-file"_s;
    }

    void unknownCommand()
    {
        QFETCH(QString, name);
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s);
        const CResult result = Run({name, Write(db)});
        QCOMPARE(result.nExit, 1);
        QVERIFY(result.out.isEmpty());
        // Exit 1, nothing on standard output, and the given name quoted in the message.
        QCOMPARE(QString::fromLocal8Bit(result.err), u"Unknown command '%1'. See zettra-cli --help.\n"_s.arg(name));
    }

    // Every command that opens a database takes its password the same way: a file before the environment,
    // each tried once, and no password at all on a plain argument list without a terminal.
    void passwordForEveryCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("dump") << u"dump"_s << QStringList() << QByteArray("\"entries\"");
        QTest::newRow("tree") << u"tree"_s << QStringList() << QByteArray("R [F] <R>\n  Karte [C] <k>\n");
        QTest::newRow("card") << u"card"_s << QStringList {u"k"_s, u"--text"_s} << QByteArray("Geheimnis");
        QTest::newRow("props") << u"props"_s << QStringList() << QByteArray("Version=4.0\n");
        QTest::newRow("search") << u"search"_s << QStringList {u"Karte"_s} << QByteArray("\tk\tKarte\t");
        // The PDF goes to m_dir, outside the folder that is later checked to hold only the
        // database.
        QTest::newRow("print") << u"print"_s << QStringList {u"k"_s, u"--pdf"_s, m_dir.filePath(u"geheim.pdf"_s)}
                               << QByteArray(": 1 page\n");
    }

    void passwordForEveryCommand()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, output);
        // The database alone in its folder, to see that nothing appears beside it.
        const QString strFolder = m_dir.filePath(u"locked-"_s + command);
        QVERIFY(QDir().mkpath(strFolder));
        const QString strDb = strFolder + u"/geheim.zdb"_s;
        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"R"_s)
            .Card(u"k"_s, u"R"_s, u"Karte"_s)
            .CardText(u"k"_s, QByteArray("{\\rtf1\\ansi Geheimnis}"), u"Geheimnis"_s)
            .Property(u"Version"_s, u"4.0"_s)
            .Password(u"Geheim"_s);
        QVERIFY(db.Write(strDb));
        // The password files lie outside the database's folder. The right one ends in CR LF, which
        // the tool has to drop for "Geheim" to match.
        const QString strRight = m_dir.filePath(u"right.txt"_s);
        const QString strWrong = m_dir.filePath(u"wrong.txt"_s);
        // Each QFile closes at the end of its iteration, so the data is on disk before any run.
        for (const auto& [strPath, data] : {std::pair {strRight, "Geheim\r\n"}, std::pair {strWrong, "geheim\n"}}) {
            QFile file(strPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        }
        // One config folder is shared by all cases, so that none of the user's stored settings
        // changes the result.
        const QString strConfig = m_dir.filePath(u"config"_s);
        const QStringList base = QStringList {command, strDb} + arguments;

        struct CCase
        {
            const char* pszLabel;
            QStringList extra;
            QString strEnvironment;
            int nExit;
            const char* pszError;
        };
        // A right file wins over a wrong environment; a wrong file ends the attempt even when the
        // environment is right; and an unreadable file is a usage error with 1, whatever the
        // environment holds.
        const CCase cases[] = {
            {"none", {}, {}, 3, "protected by a password"},
            {"wrong environment", {}, u"geheim"_s, 3, "password is wrong"},
            {"environment", {}, u"Geheim"_s, 0, nullptr},
            {"file", {u"--password-file"_s, strRight}, {}, 0, nullptr},
            {"file with =", {u"--password-file="_s + strRight}, {}, 0, nullptr},
            {"wrong file", {u"--password-file"_s, strWrong}, {}, 3, "password is wrong"},
            {"file before environment", {u"--password-file"_s, strRight}, u"falsch"_s, 0, nullptr},
            {"wrong file, right environment", {u"--password-file"_s, strWrong}, u"Geheim"_s, 3, "password is wrong"},
            {"missing file", {u"--password-file"_s, m_dir.filePath(u"none.txt"_s)}, u"Geheim"_s, 1, "cannot be read"},
        };
        for (const CCase& c : cases) {
            const CResult result = Run(base + c.extra, c.strEnvironment, strConfig);
            // On a mismatch, the message names the case, the exit code and standard error.
            QVERIFY2(result.nExit == c.nExit,
                     qPrintable(u"%1: exit %2, %3"_s.arg(QLatin1StringView(c.pszLabel))
                                    .arg(result.nExit)
                                    .arg(QString::fromLocal8Bit(result.err))));
            if (c.nExit == 0) {
                QVERIFY2(result.out.contains(output), c.pszLabel);
            } else {
                // A failed case prints nothing on standard output and gives its reason on standard
                // error.
                QVERIFY2(result.out.isEmpty(), c.pszLabel);
                QVERIFY2(result.err.contains(c.pszError), c.pszLabel);
            }
        }
        // After all nine runs, no file has appeared beside the database, hidden or not.
        QCOMPARE(QDir(strFolder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList {u"geheim.zdb"_s});
    }
};

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
