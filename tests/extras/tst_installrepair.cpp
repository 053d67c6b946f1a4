// "Erkennen und Reparieren": which programs it runs with which arguments, what it makes of their answers,
// what it tells the user, and the window that shows a reinstallation at work. The package tools are
// replaced by a runner that answers from a script; no test starts pkexec.

#include "extras/CRepairDlg.h"
#include "frames/base/CInstallRepair.h"
#include "resources/CommandIds.h"
#include "tests/support/CQtWarnings.h"
#include "tests/support/CRecordingSinks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using CRun = CInstallRepair::CRun;
Q_DECLARE_METATYPE(CRun)

namespace {

const QString Failed = u"Erkennen und Reparieren ist fehlgeschlagen."_s;
const QString NoErrors = u"Es wurden keine Fehler gefunden."_s;
const QString Reinstalled = u"Die fehlenden und beschädigten Dateien wurden neu installiert."_s;

CRun Ran(int nExitCode, const QByteArray& baOutput = {})
{
    CRun run;
    run.bStarted = true;
    run.nExitCode = nExitCode;
    run.baOutput = baOutput;
    return run;
}

CRun NotStarted()
{
    return {};
}

// Answers each program in turn from the script and writes down what was run. Output meant for a
// watcher arrives byte by byte, cutting lines and characters in two, as a pipe may deliver it.
class CScriptedRunner : public CInstallRepair::IRunner
{
public:
    CScriptedRunner() { CInstallRepair::SetRunner(this); }
    ~CScriptedRunner() override { CInstallRepair::SetRunner(nullptr); }

    CRun Run(const QString& strProgram, const QStringList& arguments,
             const CInstallRepair::OutputSink& onOutput) override
    {
        commands.append((QStringList {strProgram} + arguments).join(u' '));
        if (script.isEmpty())
            return NotStarted();
        const CRun run = script.takeFirst();
        if (onOutput) {
            for (qsizetype nAt = 0; nAt < run.baOutput.size(); ++nAt)
                onOutput(run.baOutput.mid(nAt, 1));
        }
        if (whileRunning)
            whileRunning(strProgram, arguments);
        return run;
    }

    QList<CRun> script;
    QStringList commands;
    std::function<void(const QString& strProgram, const QStringList& arguments)> whileRunning;
};

// Message boxes recorded, with a look at the repair window at the moment each is shown.
class CWatchingSinks : public CRecordingSinks
{
public:
    CMessageBox::EResult Show(const CMessageBox::CRequest& request) override
    {
        if (onShow)
            onShow();
        return CRecordingSinks::Show(request);
    }
    std::function<void()> onShow;
};

const QString Search = u"dpkg-query --search /usr/bin/zettra-reader /bin/zettra-reader"_s;
const QString Verify = u"dpkg --verify zettra-reader"_s;
const QString Reinstall = u"pkexec /usr/bin/apt-get -o APT::Status-Fd=1 install --reinstall -y zettra-reader"_s;
const QByteArray Owner = "zettra-reader: /usr/bin/zettra-reader\n";
// apt-cache madison: a source offers the package.
const QString Madison = u"apt-cache madison zettra-reader"_s;
const QByteArray Offered = "zettra-reader |      0.1.0 | https://deb.zettra.example bookworm/main amd64 Packages\n";
const QByteArray Damaged = "??5??????   /usr/bin/zettra-reader\n"
                           "missing     /usr/share/zettra-reader/help/Kontakt Seite.html\n";

} // namespace

class TestInstallRepair : public QObject
{
    Q_OBJECT

private slots:
    void init() { CQtWarnings::FailOnWarnings(); }

    void repair_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QList<CRun>>("script");
        QTest::addColumn<bool>("yes"); // the answer to the question whether to reinstall
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("messages"); // the last one's text; "?" for the question
        QTest::addColumn<int>("outcome");

        const auto outcome = [](CInstallRepair::EOutcome e) {
            return int(e);
        };
        const QString strProgram = u"/usr/bin/zettra-reader"_s;
        // dpkg-query ends with 1 when one of the names it is asked for has no owner; the other may.
        QTest::newRow("intact") << strProgram << QList<CRun> {Ran(1, Owner), Ran(0)} << false
                                << QStringList {Search, Verify} << QStringList {NoErrors}
                                << outcome(CInstallRepair::EOutcome::Intact);
        QTest::newRow("only a changed configuration file")
            << strProgram << QList<CRun> {Ran(0, Owner), Ran(0, "??5?????? c /etc/zettra-reader.conf\n")} << false
            << QStringList {Search, Verify} << QStringList {NoErrors} << outcome(CInstallRepair::EOutcome::Intact);
        QTest::newRow("not installed as a package")
            << u"/home/anna/zettra/build/app/zettra-reader"_s
            << QList<CRun> {Ran(1,
                                "dpkg-query: no path found matching pattern /home/anna/zettra/build/app/"
                                "zettra-reader\n")}
            << true << QStringList {u"dpkg-query --search /home/anna/zettra/build/app/zettra-reader"_s}
            << QStringList {Failed} << outcome(CInstallRepair::EOutcome::Failed);
        QTest::newRow("no dpkg") << strProgram << QList<CRun> {NotStarted()} << true << QStringList {Search}
                                 << QStringList {Failed} << outcome(CInstallRepair::EOutcome::Failed);
        QTest::newRow("package gone since the search")
            << strProgram << QList<CRun> {Ran(0, Owner), Ran(1, "dpkg: package 'zettra-reader' is not installed\n")}
            << true << QStringList {Search, Verify} << QStringList {Failed}
            << outcome(CInstallRepair::EOutcome::Failed);
        QTest::newRow("damaged, the user says no")
            << strProgram << QList<CRun> {Ran(0, Owner), Ran(0, Damaged)} << false << QStringList {Search, Verify}
            << QStringList {u"?"_s} << outcome(CInstallRepair::EOutcome::Declined);
        QTest::newRow("damaged, repaired")
            << strProgram << QList<CRun> {Ran(0, Owner), Ran(0, Damaged), Ran(0, Offered), Ran(0, "Fertig.\n"), Ran(0)}
            << true << QStringList {Search, Verify, Madison, Reinstall, Verify} << QStringList {u"?"_s, Reinstalled}
            << outcome(CInstallRepair::EOutcome::Repaired);
        QTest::newRow("reinstall refused")
            << strProgram << QList<CRun> {Ran(0, Owner), Ran(0, Damaged), Ran(0, Offered), Ran(126)} << true
            << QStringList {Search, Verify, Madison, Reinstall} << QStringList {u"?"_s, Failed}
            << outcome(CInstallRepair::EOutcome::Failed);
        QTest::newRow("no way to ask for the password")
            << strProgram << QList<CRun> {Ran(0, Owner), Ran(0, Damaged), Ran(0, Offered), Ran(127)} << true
            << QStringList {Search, Verify, Madison, Reinstall} << QStringList {u"?"_s, Failed}
            << outcome(CInstallRepair::EOutcome::Failed);
        QTest::newRow("no pkexec") << strProgram
                                   << QList<CRun> {Ran(0, Owner), Ran(0, Damaged), Ran(0, Offered), NotStarted()}
                                   << true << QStringList {Search, Verify, Madison, Reinstall}
                                   << QStringList {u"?"_s, Failed} << outcome(CInstallRepair::EOutcome::Failed);
        QTest::newRow("reinstall failing") << strProgram
                                           << QList<CRun> {Ran(0, Owner), Ran(0, Damaged), Ran(0, Offered),
                                                           Ran(100, "E: Could not get lock /var/lib/dpkg/lock\n")}
                                           << true << QStringList {Search, Verify, Madison, Reinstall}
                                           << QStringList {u"?"_s, Failed} << outcome(CInstallRepair::EOutcome::Failed);
        // A source lists the package, yet apt-get finds nothing to download, says so and ends with 0.
        QTest::newRow("reinstall leaves the damage")
            << strProgram
            << QList<CRun> {Ran(0, Owner), Ran(0, Damaged), Ran(0, Offered),
                            Ran(0, "Reinstallation of zettra-reader is not possible, it cannot be downloaded.\n"),
                            Ran(0, Damaged)}
            << true << QStringList {Search, Verify, Madison, Reinstall, Verify} << QStringList {u"?"_s, Failed}
            << outcome(CInstallRepair::EOutcome::Failed);
        // Replaced by an earlier repair while running, found under its other name with /usr merged, owned
        // by a package of one architecture; the diversion lines name no owner.
        QTest::newRow("replaced program, other name, architecture")
            << u"/bin/zettra-reader (deleted)"_s
            << QList<CRun> {Ran(0,
                                "local diversion to: /bin/zettra-reader\n"
                                "diversion by zettra-extra from: /usr/bin/zettra-reader\n"
                                "zettra-reader:amd64: /usr/bin/zettra-reader\n"),
                            Ran(0)}
            << false
            << QStringList {u"dpkg-query --search /bin/zettra-reader /usr/bin/zettra-reader"_s,
                            u"dpkg --verify zettra-reader:amd64"_s}
            << QStringList {NoErrors} << outcome(CInstallRepair::EOutcome::Intact);
        QTest::newRow("a file of another package by the same name")
            << strProgram << QList<CRun> {Ran(0, "zettra-tools: /usr/bin/zettra-reader.sh\n")} << true
            << QStringList {Search} << QStringList {Failed} << outcome(CInstallRepair::EOutcome::Failed);
    }

    void repair()
    {
        QFETCH(QString, program);
        QFETCH(QList<CRun>, script);
        QFETCH(bool, yes);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, messages);
        QFETCH(int, outcome);

        CRecordingSinks sinks;
        sinks.results = {yes ? CMessageBox::EResult::Yes : CMessageBox::EResult::No};
        CScriptedRunner runner;
        runner.script = script;
        QCOMPARE(int(CInstallRepair::Repair(nullptr, program)), outcome);
        QCOMPARE(runner.commands, commands);
        QCOMPARE(sinks.messages.size(), messages.size());
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const CMessageBox::CRequest& request = sinks.messages.at(i);
            if (messages.at(i) == u"?"_s) {
                QCOMPARE(request.icon, CMessageBox::EIcon::Question);
                QCOMPARE(request.buttons, CMessageBox::EButtons::YesNo);
                // Every damaged file is named, as dpkg names it.
                QVERIFY2(request.strText.contains(u"\n/usr/bin/zettra-reader\n/usr/share/zettra-reader/help/"
                                                  "Kontakt Seite.html\n"_s),
                         qPrintable(request.strText));
            } else {
                QCOMPARE(request.strText, messages.at(i));
                QCOMPARE(request.icon,
                         messages.at(i) == Failed ? CMessageBox::EIcon::Stop : CMessageBox::EIcon::Information);
                QCOMPARE(request.buttons, CMessageBox::EButtons::Ok);
            }
        }
    }

    // No apt source offers a package installed from a file: the user names the package file, which must
    // be the installed package in the installed version before apt-get gets it with administrator rights.
    // What is checked and installed is a copy in a folder only this user may enter ("<copy>" below): the
    // chosen file is replaced by another one as soon as it has been checked, and apt-get must still get
    // the bytes that were checked.
    void installedFromAFile_data()
    {
        QTest::addColumn<QString>("chosen"); // "package", "pipe", "folder", "missing"; empty: cancelled
        QTest::addColumn<QList<CRun>>("script"); // after the search, the check and apt-cache madison
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("outcome");

        const QString strVersion = u"dpkg-query --show --showformat=${Version} zettra-reader"_s;
        const QString strChoose = u"choose zettra-reader 0.1.0"_s;
        const QString strFields = u"dpkg-deb --field <copy> Package Version"_s;
        const QString strReinstall = u"pkexec /usr/bin/apt-get -o APT::Status-Fd=1 install --reinstall -y <copy>"_s;
        const QString strPackage = u"package"_s;
        QTest::newRow("its package file")
            << strPackage
            << QList<CRun> {Ran(0, "0.1.0\n"), Ran(0, "Package: zettra-reader\nVersion: 0.1.0\n"), Ran(0), Ran(0)}
            << QStringList {strVersion, strChoose, strFields, strReinstall, Verify} << QStringList {u"?"_s, Reinstalled}
            << int(CInstallRepair::EOutcome::Repaired);
        QTest::newRow("another version") << strPackage
                                         << QList<CRun> {Ran(0, "0.1.0\n"),
                                                         Ran(0, "Package: zettra-reader\nVersion: 0.2.0\n")}
                                         << QStringList {strVersion, strChoose, strFields}
                                         << QStringList {u"?"_s, Failed} << int(CInstallRepair::EOutcome::Failed);
        QTest::newRow("another package") << strPackage
                                         << QList<CRun> {Ran(0, "0.1.0\n"),
                                                         Ran(0, "Package: zettra-tools\nVersion: 0.1.0\n")}
                                         << QStringList {strVersion, strChoose, strFields}
                                         << QStringList {u"?"_s, Failed} << int(CInstallRepair::EOutcome::Failed);
        QTest::newRow("not a package file")
            << strPackage
            << QList<CRun> {Ran(0, "0.1.0\n"), Ran(2, "dpkg-deb: error: 'x' is not a Debian format archive\n")}
            << QStringList {strVersion, strChoose, strFields} << QStringList {u"?"_s, Failed}
            << int(CInstallRepair::EOutcome::Failed);
        QTest::newRow("cancelled") << QString() << QList<CRun> {Ran(0, "0.1.0\n")}
                                   << QStringList {strVersion, strChoose} << QStringList {u"?"_s}
                                   << int(CInstallRepair::EOutcome::Declined);
        // Nothing that is not a regular file is read, and a pipe nobody writes to does not hang the window.
        for (const char* pszKind : {"pipe", "folder", "missing"})
            QTest::newRow(pszKind) << QString::fromLatin1(pszKind) << QList<CRun> {Ran(0, "0.1.0\n")}
                                   << QStringList {strVersion, strChoose} << QStringList {u"?"_s, Failed}
                                   << int(CInstallRepair::EOutcome::Failed);
    }

    void installedFromAFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QList<CRun>, script);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, messages);
        QFETCH(int, outcome);

        QTemporaryDir downloads;
        QVERIFY(downloads.isValid());
        const QString strFile = downloads.filePath(u"zettra-reader_0.1.0_amd64.deb"_s);
        const QByteArray baChecked = "!<arch>\ndebian-binary the package that is checked";
        if (chosen == u"package"_s) {
            QFile file(strFile);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(baChecked) == baChecked.size());
        } else if (chosen == u"pipe"_s) {
            QCOMPARE(::mkfifo(QFile::encodeName(strFile).constData(), 0600), 0);
        } else if (chosen == u"folder"_s) {
            QVERIFY(QDir(downloads.path()).mkdir(u"zettra-reader_0.1.0_amd64.deb"_s));
        }

        CRecordingSinks sinks;
        sinks.results = {CMessageBox::EResult::Yes};
        CScriptedRunner runner;
        // dpkg's own records are the only place apt-cache knows the package from: it prints nothing.
        runner.script = QList<CRun> {Ran(0, Owner), Ran(0, Damaged), Ran(0)} + script;
        CInstallRepair::SetPackageFileHook([&](const QString& strPackage, const QString& strVersion) {
            runner.commands.append(u"choose "_s + strPackage + u' ' + strVersion);
            return chosen.isEmpty() ? QString() : strFile;
        });
        QString strCopy;
        QByteArray baInstalled;
        runner.whileRunning = [&](const QString& strProgram, const QStringList& arguments) {
            if (strProgram == u"dpkg-deb"_s) {
                strCopy = arguments.value(1);
                struct stat info = {};
                QCOMPARE(::lstat(QFile::encodeName(QFileInfo(strCopy).path()).constData(), &info), 0);
                QVERIFY(S_ISDIR(info.st_mode));
                QCOMPARE(info.st_uid, ::geteuid());
                QCOMPARE(info.st_mode & 0777, mode_t(0700));
                // Checked: now someone puts another package in its place.
                QVERIFY(QFile::remove(strFile));
                QFile other(strFile);
                QVERIFY(other.open(QIODevice::WriteOnly) && other.write("another package") > 0);
            } else if (strProgram == u"pkexec"_s) {
                QFile installed(arguments.last());
                QVERIFY(installed.open(QIODevice::ReadOnly));
                baInstalled = installed.readAll();
            }
        };
        const auto outcomeOf = CInstallRepair::Repair(nullptr, u"/usr/bin/zettra-reader"_s);
        CInstallRepair::SetPackageFileHook({});
        QCOMPARE(int(outcomeOf), outcome);
        if (!strCopy.isEmpty()) {
            QVERIFY(!strCopy.startsWith(downloads.path()));
            commands.replaceInStrings(u"<copy>"_s, strCopy);
            // The copy and its folder are gone again.
            QVERIFY(!QFileInfo::exists(QFileInfo(strCopy).path()));
        }
        QCOMPARE(runner.commands, QStringList({Search, Verify, Madison}) + commands);
        if (outcome == int(CInstallRepair::EOutcome::Repaired))
            QCOMPARE(baInstalled, baChecked);
        QStringList texts;
        for (const CMessageBox::CRequest& request : sinks.messages)
            texts.append(request.icon == CMessageBox::EIcon::Question ? u"?"_s : request.strText);
        QCOMPARE(texts, messages);
    }

    // A long list of damaged files is cut short in the question.
    void manyDamagedFiles()
    {
        QByteArray baDamaged;
        for (int i = 1; i <= 25; ++i)
            baDamaged += "missing     /usr/share/zettra-reader/help/images/p" + QByteArray::number(i) + ".png\n";
        CRecordingSinks sinks;
        sinks.results = {CMessageBox::EResult::No};
        CScriptedRunner runner;
        runner.script = {Ran(0, Owner), Ran(0, baDamaged)};
        QCOMPARE(CInstallRepair::Repair(nullptr, u"/usr/bin/zettra-reader"_s), CInstallRepair::EOutcome::Declined);
        QCOMPARE(sinks.messages.size(), 1);
        const QString strText = sinks.messages.first().strText;
        QVERIFY(strText.contains(u"/p10.png\n...\n"_s));
        QVERIFY(!strText.contains(u"/p11.png"_s));
    }

    // The command of the help menu: the window shows the package tool's steps and lines while it runs
    // and stays until the result is told; Escape does not close it meanwhile.
    void reinstallShowsItsProgress()
    {
        QWidget owner;
        owner.show();
        CWatchingSinks sinks;
        sinks.results = {CMessageBox::EResult::Yes};
        CScriptedRunner runner;
        // The command asks about the program that runs: this test.
        const QByteArray baOwner = "zettra-reader: " + QFile::encodeName(QFile::symLinkTarget(u"/proc/self/exe"_s));
        runner.script = {Ran(0, baOwner), Ran(0, Damaged), Ran(0, Offered),
                         Ran(0,
                             "dlstatus:1:20:Lade zettra-reader herunter\n"
                             "Vorbereitung zum Entpacken von .../zettra-reader_1.0_amd64.deb ...\n"
                             "pmstatus:zettra-reader:62.5:Dateien für zettra-reader werden entpackt\n"
                             "pmerror:zettra-reader:70:Fehler beim Entpacken\n"
                             "zettra-reader (1.0) wird eingerichtet ..."),
                         Ran(0)};
        CRepairDlg* pSeen = nullptr;
        QString strStep;
        int nValue = -1;
        QStringList lines;
        runner.whileRunning = [&](const QString& strProgram, const QStringList&) {
            if (strProgram != u"pkexec"_s)
                return;
            pSeen = owner.findChild<CRepairDlg*>();
            QVERIFY(pSeen && pSeen->isVisible());
            QTest::keyClick(pSeen, Qt::Key_Escape);
            QVERIFY(pSeen->isVisible());
            strStep = pSeen->findChild<QLabel*>(u"Step"_s)->text();
            nValue = pSeen->findChild<QProgressBar*>(u"Progress"_s)->value();
        };
        bool bShownAtTheEnd = false;
        sinks.onShow = [&] {
            auto* pDialog = owner.findChild<CRepairDlg*>();
            if (!pDialog || !pDialog->isVisible())
                return;
            bShownAtTheEnd = true;
            lines = pDialog->findChild<QPlainTextEdit*>(u"Output"_s)->toPlainText().split(u'\n');
        };

        QVERIFY(CRepairDlg::OnCmdMsg(CommandId::ID_HELP_REPAIR, nullptr, &owner));
        QVERIFY(pSeen);
        QCOMPARE(strStep, u"Dateien für zettra-reader werden entpackt"_s);
        QCOMPARE(nValue, 62);
        QVERIFY(bShownAtTheEnd);
        QCOMPARE(lines,
                 (QStringList {u"Vorbereitung zum Entpacken von .../zettra-reader_1.0_amd64.deb ..."_s,
                               u"Fehler beim Entpacken"_s, u"zettra-reader (1.0) wird eingerichtet ..."_s}));
        QCOMPARE(sinks.Texts().last(), Reinstalled);
        QVERIFY(!owner.findChild<CRepairDlg*>());

        // The menu item is always there to be chosen.
        CCmdUI state(CommandId::ID_HELP_REPAIR);
        QVERIFY(CRepairDlg::OnCmdMsg(CommandId::ID_HELP_REPAIR, &state, &owner));
        QVERIFY(state.m_bEnabled);
        QVERIFY(!CRepairDlg::OnCmdMsg(CommandId::ID_APP_ABOUT, &state, &owner));
    }

    // The real processes: output as it comes while the program runs, and every way a program can end.
    void processes_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        const QString strShell = u"/bin/sh"_s;
        QTest::newRow("output in two pieces, error interleaved")
            << strShell << QStringList {u"-c"_s, u"printf 'eins\n'; sleep 0.2; printf 'zwei\n' >&2; exit 3"_s} << true
            << 3 << QByteArray("eins\nzwei\n");
        QTest::newRow("arguments as they are")
            << u"/bin/echo"_s << QStringList {u"a b"_s, u"$HOME"_s, u"*"_s} << true << 0 << QByteArray("a b $HOME *\n");
        QTest::newRow("input closed") << u"/bin/cat"_s << QStringList {} << true << 0 << QByteArray();
        QTest::newRow("killed") << strShell << QStringList {u"-c"_s, u"kill -9 $$"_s} << true << -1 << QByteArray();
        QTest::newRow("no such program") << u"/nonexistent/zettra-tool"_s << QStringList {} << false << -1
                                         << QByteArray();
    }

    void processes()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, started);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        for (const bool bWatched : {false, true}) {
            QByteArray baSeen;
            CInstallRepair::OutputSink sink;
            if (bWatched)
                sink = [&baSeen](const QByteArray& baChunk) {
                    baSeen += baChunk;
                };
            const CRun run = CInstallRepair::Processes().Run(program, arguments, sink);
            QCOMPARE(run.bStarted, started);
            QCOMPARE(run.nExitCode, exitCode);
            QCOMPARE(run.baOutput, output);
            QCOMPARE(baSeen, bWatched ? output : QByteArray());
        }
    }

    // The real package tools, read only: a file that no package installed, and one that dpkg's own
    // package did under its other name. No question is answered with yes, so nothing is reinstalled.
    void realPackageTools()
    {
        if (QStandardPaths::findExecutable(u"dpkg-query"_s).isEmpty())
            QSKIP("no dpkg on this system");
        CRecordingSinks sinks;
        QTemporaryDir dir;
        QCOMPARE(CInstallRepair::Repair(nullptr, dir.filePath(u"zettra-reader"_s)), CInstallRepair::EOutcome::Failed);
        QCOMPARE(sinks.Texts(), QStringList {Failed});

        sinks.messages.clear();
        sinks.results = {CMessageBox::EResult::No};
        const QString strDpkg = QStandardPaths::findExecutable(u"dpkg"_s);
        const CInstallRepair::EOutcome result = CInstallRepair::Repair(nullptr, strDpkg);
        QVERIFY2(result == CInstallRepair::EOutcome::Intact || result == CInstallRepair::EOutcome::Declined,
                 qPrintable(sinks.Texts().join(u'\n')));
    }
};

QTEST_MAIN(TestInstallRepair)
#include "tst_installrepair.moc"
