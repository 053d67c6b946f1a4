// The program itself, started twice: the first start runs, later ones hand it databases whose opening
// shows message boxes or the password dialog, and end. The running program outlives every round and
// ends in order when the session asks it to.

#include "app/core/CSettings.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CQtWarnings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

CCardDbBuilder Tree()
{
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Stamm"_s)
        .Card(u"C"_s, u"R"_s, u"Karte"_s, 1)
        .Property(u"Version"_s, u"4.0.0.0"_s)
        .Property(u"BaseDir"_s, QString());
    return db;
}

} // namespace

class TestSecondStart : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_nFolder = 0;

    // A private folder of its own for each call.
    QString Folder()
    {
        const QString strPath = m_dir.filePath(u"folder%1"_s.arg(++m_nFolder));
        if (!QDir().mkpath(strPath) || ::chmod(QFile::encodeName(strPath).constData(), 0700) != 0)
            return {};
        return strPath;
    }

    // Everything the program would find of the user's session is private to the test: no instance of
    // the user is found, no settings of the user are read or written, and a crash ends the program
    // after its reporter printed what it shows instead of waiting for someone to close it.
    static QProcessEnvironment Environment(const QString& strRuntime, const QString& strHome,
                                           const QString& strCrashRecord)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, strRuntime);
        env.insert(u"HOME"_s, strHome);
        env.insert(u"XDG_CONFIG_HOME"_s, strHome + u"/.config"_s);
        env.insert(u"XDG_DATA_HOME"_s, strHome + u"/.local/share"_s);
        env.insert(u"XDG_STATE_HOME"_s, strHome + u"/.local/state"_s);
        env.insert(u"XDG_CACHE_HOME"_s, strHome + u"/.cache"_s);
        env.insert(u"ZETTRA_CRASH_TEST_RECORD"_s, strCrashRecord);
        for (const QString& strName : env.keys()) {
            if (strName.startsWith(u"ZETTRA_GRAB"_s) || strName == u"ZETTRA_CRASH_TEST_TERMINATE"_s
                || strName == u"ZETTRA_TEST_DIALOGS"_s)
                env.remove(strName);
        }
        return env;
    }

private slots:
    void init() { CQtWarnings::FailOnWarnings(); }

    void laterStartsHandOverDatabasesThatShowDialogs()
    {
        const QString strRuntime = Folder();
        const QString strHome = Folder();
        QVERIFY(!strRuntime.isEmpty() && !strHome.isEmpty());
        const QString strCrashRecord = m_dir.filePath(u"crash.dmp"_s);
        const QString strFirst = m_dir.filePath(u"erste.zdb"_s);
        QVERIFY(Tree().Write(strFirst));

        // Each round hands over a database without properties (four message boxes), one whose first
        // password is wrong (the password dialog twice, the second time shaking) and one whose
        // password dialog is cancelled.
        struct CKind
        {
            QString strName;
            CCardDbBuilder db;
            QStringList answers; // typed into the password dialogs, empty for cancel
            int nBoxes; // message boxes ending with "#0005"
            int nPasswordDialogs;
            bool bOpens;
        };
        const QList<CKind> kinds = {
            {u"ohne-eigenschaften"_s, Tree().WithoutProperties(), {}, 4, 0, true},
            {u"kennwort-falsch-dann-richtig"_s, Tree().Password(u"geheim"_s), {u"falsch"_s, u"geheim"_s}, 0, 2, true},
            {u"kennwort-abgebrochen"_s, Tree().Password(u"geheim"_s), {QString()}, 0, 1, false},
        };
        constexpr int Rounds = 3;
        QStringList answers;
        for (int nRound = 0; nRound < Rounds; ++nRound) {
            for (const CKind& kind : kinds)
                answers += kind.answers;
        }

        const QProcessEnvironment env = Environment(strRuntime, strHome, strCrashRecord);
        QProcessEnvironment runningEnv = env;
        runningEnv.insert(u"ZETTRA_TEST_DIALOGS"_s, answers.join(u','));
        QProcess running;
        // A failing check leaves the program running; it goes with the test.
        const auto stop = qScopeGuard([&running] {
            if (running.state() != QProcess::NotRunning) {
                running.kill();
                running.waitForFinished(60000);
            }
        });
        running.setProcessEnvironment(runningEnv);
        running.setStandardInputFile(QProcess::nullDevice());
        running.start(QStringLiteral(READER_UNDER_TEST), {strFirst});
        QVERIFY(running.waitForStarted(60000));

        QByteArray baOutput;
        const auto dialogs = [&running, &baOutput] {
            baOutput += running.readAllStandardOutput();
            QStringList lines;
            for (const QByteArray& baLine : baOutput.split('\n')) {
                if (baLine.startsWith("dialog: "))
                    lines.append(QString::fromUtf8(baLine));
            }
            return lines;
        };
        const auto report = [&running, &baOutput, &strCrashRecord] {
            baOutput += running.readAllStandardOutput();
            QByteArray baReport = "running program: ";
            baReport += running.state() == QProcess::Running ? "runs" : "ended";
            baReport += "\nits output:\n" + baOutput + "\nits errors:\n" + running.readAllStandardError();
            // Its crash reporter saved the record: how it ended, and where.
            QFile record(strCrashRecord);
            if (record.open(QIODevice::ReadOnly))
                baReport += "\nit crashed:\n" + record.read(4000);
            return QString::fromUtf8(baReport);
        };

        // It listens once its channel is there.
        const QString strSocket = strRuntime + u"/zettra-reader.socket"_s;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(strSocket) || running.state() != QProcess::Running, 60000);
        QVERIFY2(running.state() == QProcess::Running, qPrintable(report()));

        QStringList opened = {strFirst};
        qsizetype nSeen = 0;
        for (int nRound = 0; nRound < Rounds; ++nRound) {
            for (const CKind& kind : kinds) {
                const QString strPath = m_dir.filePath(u"%1-%2.zdb"_s.arg(kind.strName).arg(nRound));
                QVERIFY(kind.db.Write(strPath));
                QProcess later;
                later.setProcessEnvironment(env);
                later.setStandardInputFile(QProcess::nullDevice());
                later.start(QStringLiteral(READER_UNDER_TEST), {strPath});
                QVERIFY(later.waitForStarted(60000));
                // Should the running program die meanwhile, the later start opens its own window and
                // does not end.
                QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning || running.state() != QProcess::Running
                                             || QFile::exists(strCrashRecord),
                                         60000);
                if (later.state() != QProcess::NotRunning) {
                    later.kill();
                    later.waitForFinished(60000);
                    QFAIL(qPrintable(u"the later start with %1 did not end\n"_s.arg(strPath) + report()));
                }
                QCOMPARE(later.exitStatus(), QProcess::NormalExit);
                QCOMPARE(later.exitCode(), 0);

                // The running program shows the dialogs one after the other and is still there.
                const qsizetype nExpected = nSeen + kind.nBoxes + kind.nPasswordDialogs;
                QTRY_VERIFY_WITH_TIMEOUT(dialogs().size() >= nExpected || running.state() != QProcess::Running, 60000);
                QVERIFY2(running.state() == QProcess::Running, qPrintable(report()));
                const QStringList shown = dialogs().mid(nSeen);
                QVERIFY2(shown.size() == nExpected - nSeen, qPrintable(report()));
                for (const QString& strLine : shown) {
                    const bool bBox = strLine.startsWith(u"dialog: Zettra Reader | "_s) && strLine.endsWith(u"#0005"_s);
                    const bool bPassword = strLine == u"dialog: Kennwort erforderlich"_s;
                    QVERIFY2(kind.nBoxes > 0 ? bBox : bPassword, qPrintable(strLine));
                }
                nSeen = nExpected;
                if (kind.bOpens)
                    opened.prepend(strPath);
            }
        }

        // Every database that opened did so in turn: the newest ones head the recent-file list. The file
        // gets them as each one opens.
        const QString strSettings = strHome + u"/.config/TALU/Zettra Reader 2005.conf"_s;
        QTRY_COMPARE_WITH_TIMEOUT(CSettings(strSettings).GetRecentFiles(), opened.mid(0, CSettings::MaxRecentFiles),
                                  60000);
        QVERIFY2(running.state() == QProcess::Running, qPrintable(report()));

        // Asked to end, it closes as "Beenden" closes it: the window's placement is kept, and it ends well.
        QCOMPARE(::kill(pid_t(running.processId()), SIGTERM), 0);
        QVERIFY2(running.waitForFinished(60000), qPrintable(report()));
        QVERIFY2(running.exitStatus() == QProcess::NormalExit && running.exitCode() == 0, qPrintable(report()));
        CSettings::CPlacement placement;
        QVERIFY(CSettings(strSettings).GetPlacement(placement));
        QVERIFY2(!QFile::exists(strCrashRecord), qPrintable(report()));
    }

    // Asked to end while a dialog shows, the program leaves the dialog as if cancelled and ends in order.
    void endsInOrderWhileADialogShows_data()
    {
        QTest::addColumn<bool>("handedOver"); // else on the command line of its own start
        QTest::newRow("password dialog of a database handed over") << true;
        QTest::newRow("password dialog of its own command line") << false;
    }

    void endsInOrderWhileADialogShows()
    {
        QFETCH(bool, handedOver);
        const QString strRuntime = Folder();
        const QString strHome = Folder();
        QVERIFY(!strRuntime.isEmpty() && !strHome.isEmpty());
        const QString strCrashRecord = m_dir.filePath(u"crash%1.dmp"_s.arg(m_nFolder));
        const QString strFirst = m_dir.filePath(u"erste%1.zdb"_s.arg(m_nFolder));
        const QString strProtected = m_dir.filePath(u"geschuetzt%1.zdb"_s.arg(m_nFolder));
        QVERIFY(Tree().Write(strFirst));
        QVERIFY(Tree().Password(u"geheim"_s).Write(strProtected));

        const QProcessEnvironment env = Environment(strRuntime, strHome, strCrashRecord);
        QProcessEnvironment runningEnv = env;
        runningEnv.insert(u"ZETTRA_TEST_DIALOGS"_s, u"-"_s);
        QProcess running;
        const auto stop = qScopeGuard([&running] {
            if (running.state() != QProcess::NotRunning) {
                running.kill();
                running.waitForFinished(60000);
            }
        });
        running.setProcessEnvironment(runningEnv);
        running.setStandardInputFile(QProcess::nullDevice());
        running.start(QStringLiteral(READER_UNDER_TEST), {handedOver ? strFirst : strProtected});
        QVERIFY(running.waitForStarted(60000));
        if (handedOver) {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(strRuntime + u"/zettra-reader.socket"_s)
                                         || running.state() != QProcess::Running,
                                     60000);
            QProcess later;
            later.setProcessEnvironment(env);
            later.setStandardInputFile(QProcess::nullDevice());
            later.start(QStringLiteral(READER_UNDER_TEST), {strProtected});
            QVERIFY(later.waitForFinished(60000));
            QCOMPARE(later.exitCode(), 0);
        }
        QByteArray baOutput;
        QTRY_VERIFY_WITH_TIMEOUT((baOutput += running.readAllStandardOutput()).contains("dialog: Kennwort erforderlich")
                                     || running.state() != QProcess::Running,
                                 60000);
        QCOMPARE(running.state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(running.processId()), SIGTERM), 0);
        QVERIFY(running.waitForFinished(60000));
        QCOMPARE(running.exitStatus(), QProcess::NormalExit);
        QCOMPARE(running.exitCode(), 0);
        QVERIFY(!QFile::exists(strCrashRecord));
        // Started, it closed its window as "Beenden" does.
        CSettings::CPlacement placement;
        const QString strSettings = strHome + u"/.config/TALU/Zettra Reader 2005.conf"_s;
        QCOMPARE(CSettings(strSettings).GetPlacement(placement), handedOver);
        if (handedOver)
            QCOMPARE(CSettings(strSettings).GetRecentFiles(), QStringList {strFirst});
    }
};

QTEST_MAIN(TestSecondStart)
#include "tst_secondstart.moc"
