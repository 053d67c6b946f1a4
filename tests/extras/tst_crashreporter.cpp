// "Ausnahmefehler": the dialog with its code, beep and buttons, the save dialog and its cancel, a save
// that fails or would replace an open database; and the real program's start-up
// (tests/app/reader_under_test.cpp), crashed by a signal from outside, by std::terminate, by a null
// pointer on a worker thread or by a stack overflow on any thread, starting its reporter headless and
// ending by the original signal with nothing left behind and its database untouched.

#include "database/CCardDatabase.h"
#include "extras/crash/CCrashReportDlg.h"
#include "extras/crash/CCrashReporter.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CFileSizeLimit.h"
#include "tests/support/CQtWarnings.h"
#include "tests/support/CRecordingSinks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Record = "Zettra crash record 1\nsignal: 11 SIGSEGV\nbacktrace:\nframe\nmodules:\n";

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries(const QString& strFolder)
{
    return QDir(strFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestCrashReporter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_nFolder = 0;

    QString NewFolder()
    {
        const QString strPath = m_dir.filePath(u"f%1"_s.arg(++m_nFolder));
        return QDir().mkpath(strPath)
                && QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            ? strPath
            : QString();
    }

    static bool WriteDatabase(const QString& strDb)
    {
        return CCardDbBuilder()
            .Folder(u"F1"_s, {}, u"Stamm"_s)
            .Card(u"C1"_s, u"F1"_s, u"Karte"_s)
            .CardText(u"C1"_s, QByteArray("{\\rtf1 Text}"))
            .Write(strDb);
    }

    // A new folder with the database karten.zdb, a hard link to it (hard.dmp) and a symbolic one
    // (link.dmp); empty when they could not be made.
    QString DatabaseWithLinks()
    {
        const QString strFolder = NewFolder();
        const QString strDb = strFolder + u"/karten.zdb"_s;
        const bool bMade = !strFolder.isEmpty() && WriteDatabase(strDb)
            && ::link(QFile::encodeName(strDb).constData(), QFile::encodeName(strFolder + u"/hard.dmp"_s).constData())
                == 0
            && QFile::link(u"karten.zdb"_s, strFolder + u"/link.dmp"_s);
        return bMade ? strFolder : QString();
    }

    struct SCrash
    {
        qint64 nPid = 0;
        QProcess::ExitStatus exitStatus = QProcess::NormalExit;
        int nExitCode = -1;
        QString strStdout;
        QString strStderr;
        // The program's working folder and its single-instance channel.
        QString strWork;
        QString strSocket;
    };

    // Starts the real program on strDb, with its reporter saving to strRecord, crashes it by the signal
    // (or an exception escaping its message loop) and waits until it ended.
    // The program crashed by a signal sent from here (fault empty) or by a fault of its own
    // (reader_under_test.cpp's --fault=KIND).
    SCrash Crash(const QString& strDb, const QString& strRecord, int nSignal, const QString& strFault = QString())
    {
        SCrash crash;
        const QString strRuntime = NewFolder();
        const QString strConfig = NewFolder();
        crash.strWork = NewFolder();
        [&] {
            QVERIFY(!strRuntime.isEmpty() && !strConfig.isEmpty() && !crash.strWork.isEmpty());
        }();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, strConfig);
        env.insert(u"XDG_RUNTIME_DIR"_s, strRuntime);
        env.insert(u"ZETTRA_CRASH_TEST_RECORD"_s, strRecord);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(crash.strWork);
        program.setStandardInputFile(QProcess::nullDevice());
        QStringList arguments = {strDb};
        if (!strFault.isEmpty())
            arguments.prepend(u"--fault="_s + strFault);
        program.start(QStringLiteral(READER_UNDER_TEST), arguments);
        [&] {
            QVERIFY(program.waitForStarted(60000));
        }();
        crash.nPid = program.processId();

        // The program is up once its single-instance channel listens.
        crash.strSocket = strRuntime + u"/zettra-reader.socket"_s;
        if (strFault.isEmpty()) {
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(crash.strSocket) || program.state() == QProcess::NotRunning,
                                         60000);
                QCOMPARE(program.state(), QProcess::Running);
                QCOMPARE(::kill(pid_t(crash.nPid), nSignal), 0);
            }();
        }
        [&] {
            QVERIFY(program.waitForFinished(60000));
        }();
        crash.exitStatus = program.exitStatus();
        crash.nExitCode = program.exitCode();
        crash.strStdout = QString::fromUtf8(program.readAllStandardOutput());
        crash.strStderr = QString::fromLocal8Bit(program.readAllStandardError());
        return crash;
    }

private slots:
    void init() { CQtWarnings::FailOnWarnings(); }

    void dialogShowsTheCode_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("SIGSEGV") << quint32(SIGSEGV) << u"&Exception code: 0x0000000b"_s;
        QTest::newRow("SIGABRT") << quint32(SIGABRT) << u"&Exception code: 0x00000006"_s;
        QTest::newRow("access violation, lower case") << quint32(0xc0000005) << u"&Exception code: 0xc0000005"_s;
    }

    void dialogShowsTheCode()
    {
        QFETCH(quint32, code);
        QFETCH(QString, text);
        CCrashReportDlg dlg(code, Record);
        int nBeeps = 0;
        dlg.SetBeepHook([&] { ++nBeeps; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        QCOMPARE(dlg.windowTitle(), u"Ausnahmefehler"_s);
        auto* pCode = dlg.findChild<QLabel*>(u"ExceptionCode"_s);
        QVERIFY(pCode);
        QCOMPARE(pCode->text(), text);
        auto* pIcon = dlg.findChild<QLabel*>(u"Icon"_s);
        QVERIFY(pIcon && !pIcon->pixmap().isNull());
        auto* pClose = dlg.findChild<QPushButton*>(u"Cancel"_s);
        auto* pSave = dlg.findChild<QPushButton*>(u"OK"_s);
        QVERIFY(pClose && pSave);
        QCOMPARE(pClose->text(), u"&Schließen"_s);
        QCOMPARE(pSave->text(), u"&Crash Dump erstellen..."_s);
        QVERIFY(pClose->isDefault());
        QCOMPARE(dlg.focusWidget(), pClose);
        // One beep, when the dialog first shows.
        QCOMPARE(nBeeps, 1);
        dlg.hide();
        dlg.show();
        QCOMPARE(nBeeps, 1);
    }

    void closeSavesNothing()
    {
        CCrashReportDlg dlg(SIGSEGV, Record);
        dlg.SetBeepHook([] {});
        int nPrompts = 0;
        dlg.SetPromptHook([&](QFileDialog&) {
            ++nPrompts;
            return m_dir.filePath(u"never.dmp"_s);
        });
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(nPrompts, 0);
        QVERIFY(!QFile::exists(m_dir.filePath(u"never.dmp"_s)));
    }

    void cancelReturnsToTheDialog()
    {
        const QString strFolder = NewFolder();
        CCrashReportDlg dlg(SIGSEGV, Record);
        dlg.SetBeepHook([] {});
        QStringList answers = {QString(), strFolder + u"/crash.dmp"_s};
        dlg.SetPromptHook([&](QFileDialog& dialog) {
            // The save dialog as the user would see it.
            [&] {
                QCOMPARE(dialog.parentWidget(), &dlg);
                QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
                QCOMPARE(dialog.defaultSuffix(), u"dmp"_s);
                QCOMPARE(dialog.nameFilters(), QStringList({u"Crash Dump Dateien (*.dmp)"_s, u"Alle Dateien (*)"_s}));
                QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), u"tst_crashreporter.dmp"_s);
                QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
            }();
            return answers.takeFirst();
        });
        dlg.show();
        auto* pSave = dlg.findChild<QPushButton*>(u"OK"_s);
        QVERIFY(pSave);
        pSave->click();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(dlg.isVisible());
        QVERIFY(Entries(strFolder).isEmpty());

        pSave->click();
        QVERIFY(answers.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(ReadAll(strFolder + u"/crash.dmp"_s), Record);
    }

    void failedSaveStillCloses_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder missing") << Record << u"missing/crash.dmp"_s;
        QTest::newRow("no record") << QByteArray() << u"crash.dmp"_s;
    }

    void failedSaveStillCloses()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, name);
        const QString strFolder = NewFolder();
        CCrashReportDlg dlg(SIGSEGV, record);
        dlg.SetBeepHook([] {});
        dlg.SetPromptHook([&](QFileDialog&) -> QString { return strFolder + u'/' + name; });
        dlg.show();
        dlg.findChild<QPushButton*>(u"OK"_s)->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        QVERIFY(Entries(strFolder).isEmpty());
    }

    void crashedProgramRunsTheReporter_data()
    {
        QTest::addColumn<int>("signal");
        // The program's own fault (tests/app/reader_under_test.cpp); none: a signal sent from here.
        QTest::addColumn<QString>("fault");
        // The faulting address the record names, where the fault has a known one.
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("SIGSEGV sent") << SIGSEGV << QString() << QByteArray();
        QTest::newRow("SIGFPE sent") << SIGFPE << QString() << QByteArray();
        QTest::newRow("SIGABRT sent") << SIGABRT << QString() << QByteArray();
        QTest::newRow("std::terminate") << SIGABRT << u"terminate"_s << QByteArray();
        QTest::newRow("null pointer on a worker") << SIGSEGV << u"null-worker"_s << QByteArray("0x0000000000000000");
        QTest::newRow("stack overflow on the main thread") << SIGSEGV << u"overflow-main"_s << QByteArray();
        QTest::newRow("stack overflow on a worker") << SIGSEGV << u"overflow-worker"_s << QByteArray();
    }

    void crashedProgramRunsTheReporter()
    {
        QFETCH(int, signal);
        QFETCH(QString, fault);
        QFETCH(QByteArray, address);
        const bool bSent = fault.isEmpty();
        const bool bTerminate = fault == u"terminate"_s;
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's own stack handling, and its larger frames, take over a stack overflow.
        if (fault.startsWith(u"overflow"_s))
            QSKIP("a stack overflow under the address sanitizer");
#endif

        const QString strDbFolder = NewFolder();
        const QString strOut = NewFolder();
        QVERIFY(!strDbFolder.isEmpty() && !strOut.isEmpty());
        const QString strDb = strDbFolder + u"/karten.zdb"_s;
        QVERIFY(WriteDatabase(strDb));
        const QByteArray baDb = ReadAll(strDb);
        const QString strRecord = strOut + u"/record.dmp"_s;

        const SCrash crash = Crash(strDb, strRecord, signal, fault);
        if (QTest::currentTestFailed())
            return;
        const qint64 nPid = crash.nPid;
        const QString& strWork = crash.strWork;
        const QString& strSocket = crash.strSocket;
        const QString& strStdout = crash.strStdout;
        const QStringList lines = strStdout.split(u'\n');

        // It ended by the original signal, as the system reports it.
        QCOMPARE(crash.exitStatus, QProcess::CrashExit);
        QCOMPARE(crash.nExitCode, signal);

        // The reporter showed the dialog and saved the record.
        const QString strCode = u"code: &Exception code: 0x%1"_s.arg(signal, 8, 16, QChar(u'0'));
        for (const QString& strLine :
             {u"caption: Ausnahmefehler"_s, u"icon: 1"_s, strCode, u"button: &Schließen (default) (focus)"_s,
              u"button: &Crash Dump erstellen..."_s, u"beeps: 1"_s, u"save-name: reader-under-test.dmp"_s,
              u"save-suffix: dmp"_s, u"save-filter: Crash Dump Dateien (*.dmp);;Alle Dateien (*)"_s,
              u"save-asks-overwrite: 1"_s, u"result: saved"_s}) {
            QVERIFY2(lines.contains(strLine), qPrintable(strLine + u" not in:\n"_s + strStdout));
        }

        const QByteArray baRecord = ReadAll(strRecord);
        QVERIFY2(baRecord.startsWith("Zettra crash record 1\n"), baRecord.left(200).constData());
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "product"), QByteArray(ZETTRA_PRODUCT_NAME));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "version"), QByteArray(ZETTRA_PRODUCT_VERSION));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "process"), QByteArray::number(nPid));
        QCOMPARE(CCrashReporter::RecordValue(baRecord, "signal"),
                 QByteArray::number(signal) + ' ' + CCrashReporter::SignalName(signal));
        if (bTerminate) {
            QCOMPARE(CCrashReporter::RecordValue(baRecord, "reason"),
                     QByteArray("std::terminate: exception escaping the message loop"));
        } else if (bSent) {
            QCOMPARE(CCrashReporter::RecordValue(baRecord, "code"), QByteArray::number(SI_USER));
            QCOMPARE(CCrashReporter::RecordValue(baRecord, "sender"), QByteArray::number(::getpid()));
            QCOMPARE(CCrashReporter::RecordValue(baRecord, "reason"), QByteArray());
        } else {
            // A fault of the processor: a code of the kernel's, no sender.
            QVERIFY(CCrashReporter::RecordValue(baRecord, "code").toInt() > 0);
            QCOMPARE(CCrashReporter::RecordValue(baRecord, "sender"), QByteArray());
            QCOMPARE(CCrashReporter::RecordValue(baRecord, "reason"), QByteArray());
            if (!address.isEmpty())
                QCOMPARE(CCrashReporter::RecordValue(baRecord, "address"), address);
        }
        // A backtrace of the handler's thread (through the program itself) and the modules.
        const qsizetype nBacktrace = baRecord.indexOf("\nbacktrace:\n");
        const qsizetype nModules = baRecord.indexOf("\nmodules:\n");
        QVERIFY(nBacktrace > 0 && nModules > nBacktrace);
        const QList<QByteArray> frames = baRecord.mid(nBacktrace + 12, nModules - nBacktrace - 12).split('\n');
        QVERIFY(frames.size() >= 3);
        QVERIFY(frames.first().contains("reader-under-test"));
        QVERIFY(baRecord.mid(nModules).contains("/reader-under-test\n"));

        // Nothing else stayed behind: the database is untouched and alone, the channel is gone, the
        // working folder is empty.
        QCOMPARE(Entries(strDbFolder), QStringList {u"karten.zdb"_s});
        QCOMPARE(ReadAll(strDb), baDb);
        QCOMPARE(Entries(strOut), QStringList {u"record.dmp"_s});
        QVERIFY(!QFileInfo::exists(strSocket));
        QCOMPARE(Entries(strWork), QStringList());
    }

    // The crashed program's database, named as it is or through a link, is no place for the record:
    // the reporter says so and stays open for another name, and the database keeps its bytes.
    void reporterNeverReplacesTheProgramsDatabase_data()
    {
        QTest::addColumn<QString>("strRecordName");
        QTest::newRow("the database") << u"karten.zdb"_s;
        QTest::newRow("a hard link to it") << u"hard.dmp"_s;
        QTest::newRow("a symbolic link to it") << u"link.dmp"_s;
    }
    void reporterNeverReplacesTheProgramsDatabase()
    {
        QFETCH(QString, strRecordName);
        const QString strDbFolder = DatabaseWithLinks();
        QVERIFY(!strDbFolder.isEmpty());
        const QString strDb = strDbFolder + u"/karten.zdb"_s;
        const QByteArray baDb = ReadAll(strDb);

        const SCrash crash = Crash(strDb, strDbFolder + u'/' + strRecordName, SIGSEGV);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(crash.exitStatus, QProcess::CrashExit);
        QVERIFY2(crash.strStdout.split(u'\n').contains(u"result: open"_s), qPrintable(crash.strStdout));
        QVERIFY2(crash.strStderr.contains(u"Die Ausgabe würde die Datenbank \"%1\" ersetzen."_s.arg(strDb)),
                 qPrintable(crash.strStderr));
        QCOMPARE(ReadAll(strDb), baDb);
        QCOMPARE(Entries(strDbFolder), (QStringList {u"hard.dmp"_s, u"karten.zdb"_s, u"link.dmp"_s}));
    }

    // The same in this process, which has the database open as the crashed program had: refused by any
    // name, with a message box, and the dialog stays for the next name.
    void saveNeverReplacesAnOpenDatabase_data()
    {
        QTest::addColumn<QString>("strName");
        QTest::newRow("the database") << u"karten.zdb"_s;
        QTest::newRow("a hard link to it") << u"hard.dmp"_s;
        QTest::newRow("a symbolic link to it") << u"link.dmp"_s;
    }
    void saveNeverReplacesAnOpenDatabase()
    {
        QFETCH(QString, strName);
        const QString strFolder = DatabaseWithLinks();
        QVERIFY(!strFolder.isEmpty());
        const QString strDb = strFolder + u"/karten.zdb"_s;
        const QByteArray baDb = ReadAll(strDb);
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(database.Open(strDb));

        CCrashReportDlg dlg(SIGSEGV, Record);
        dlg.SetBeepHook([] {});
        QStringList answers = {strFolder + u'/' + strName, strFolder + u"/crash.dmp"_s};
        dlg.SetPromptHook([&](QFileDialog&) { return answers.takeFirst(); });
        dlg.show();
        auto* pSave = dlg.findChild<QPushButton*>(u"OK"_s);
        QVERIFY(pSave);
        pSave->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(sinks.Texts(),
                 QStringList {u"Die Ausgabe würde die Datenbank \"%1\" ersetzen. Bitte wählen Sie einen anderen Namen "
                              "oder Ordner."_s.arg(strDb)});
        QCOMPARE(sinks.messages.first().icon, CMessageBox::EIcon::Stop);
        QCOMPARE(ReadAll(strDb), baDb);

        pSave->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(ReadAll(strFolder + u"/crash.dmp"_s), Record);
        QCOMPARE(ReadAll(strDb), baDb);
    }

    // A save that fails half-way (at the limit of a file's size, as at a full disk) leaves the file it
    // would have replaced as it was, and nothing beside it.
    void failedSaveLeavesTheOldFile()
    {
        const QString strFolder = NewFolder();
        const QString strPath = strFolder + u"/crash.dmp"_s;
        QFile old(strPath);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older record") > 0);
        old.close();
        const QByteArray baRecord = Record + QByteArray(64 * 1024, 'x');
        CCrashReportDlg dlg(SIGSEGV, baRecord);
        dlg.SetBeepHook([] {});
        dlg.SetPromptHook([&](QFileDialog&) { return strPath; });
        dlg.show();
        {
            const CFileSizeLimit limit(16 * 1024);
            QVERIFY(limit.IsSet());
            dlg.findChild<QPushButton*>(u"OK"_s)->click();
        }
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(ReadAll(strPath), QByteArray("an older record"));
        QCOMPARE(Entries(strFolder), QStringList {u"crash.dmp"_s});
    }
};

QTEST_MAIN(TestCrashReporter)
#include "tst_crashreporter.moc"
