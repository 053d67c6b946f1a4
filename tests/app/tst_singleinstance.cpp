// The channel between two starts of the program: where it lives, who may use it, and that file names
// cross it byte for byte.

#include "app/CSingleInstance.h"
#include "database/jet/NativePath.h"
#include "tests/support/CQtWarnings.h"

#include <QDataStream>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_nFolder = 0;

    // A folder with the given mode (or a symbolic link to a private one, for mode -1).
    QByteArray Folder(int nMode)
    {
        const QByteArray baPath = QFile::encodeName(m_dir.path()) + "/folder" + QByteArray::number(++m_nFolder);
        if (nMode < 0) {
            const QByteArray baTarget = baPath + "-target";
            if (::mkdir(baTarget.constData(), 0700) != 0 || ::symlink(baTarget.constData(), baPath.constData()) != 0)
                return {};
            return baPath;
        }
        if (::mkdir(baPath.constData(), 0700) != 0 || ::chmod(baPath.constData(), mode_t(nMode)) != 0)
            return {};
        return baPath;
    }

    QString ServerName() { return m_dir.filePath(u"channel-%1.socket"_s.arg(++m_nFolder)); }

private slots:
    void init()
    {
        CQtWarnings::FailOnWarnings();
        CSingleInstance::ResetTrustedUserForTesting();
    }

    void cleanup() { CSingleInstance::ResetTrustedUserForTesting(); }

    void privateFolder_data()
    {
        QTest::addColumn<int>("runtimeMode"); // -1: a symbolic link to a private folder, -2: unset
        QTest::addColumn<int>("fallbackMode"); // -1: a symbolic link, -2: missing (made by the check)
        QTest::addColumn<QString>("chosen"); // runtime, fallback or none
        QTest::newRow("runtime folder 0700") << 0700 << -2 << u"runtime"_s;
        QTest::newRow("runtime folder open to the group") << 0750 << -2 << u"fallback"_s;
        QTest::newRow("runtime folder open to all") << 0777 << -2 << u"fallback"_s;
        QTest::newRow("runtime folder a symbolic link") << -1 << -2 << u"fallback"_s;
        QTest::newRow("no runtime folder") << -2 << -2 << u"fallback"_s;
        QTest::newRow("fallback exists, private") << -2 << 0700 << u"fallback"_s;
        QTest::newRow("fallback open to all") << -2 << 0777 << u"none"_s;
        QTest::newRow("fallback a symbolic link") << -2 << -1 << u"none"_s;
    }

    void privateFolder()
    {
        QFETCH(int, runtimeMode);
        QFETCH(int, fallbackMode);
        QFETCH(QString, chosen);
        const QByteArray baRuntime = runtimeMode == -2 ? QByteArray() : Folder(runtimeMode);
        QByteArray baFallback;
        if (fallbackMode == -2)
            baFallback = QFile::encodeName(m_dir.path()) + "/made" + QByteArray::number(++m_nFolder);
        else
            baFallback = Folder(fallbackMode);
        QVERIFY(runtimeMode == -2 || !baRuntime.isEmpty());
        QVERIFY(!baFallback.isEmpty());

        const QString strFolder = CSingleInstance::PrivateFolder(baRuntime, baFallback);
        if (chosen == u"runtime"_s) {
            QCOMPARE(strFolder, QFile::decodeName(baRuntime));
        } else if (chosen == u"fallback"_s) {
            QCOMPARE(strFolder, QFile::decodeName(baFallback));
            struct stat info = {};
            QCOMPARE(::lstat(baFallback.constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 0777), 0700);
        } else {
            QVERIFY(strFolder.isEmpty());
        }
    }

    void defaultChannelIsInThePrivateRuntimeFolder()
    {
        const QByteArray baRuntime = Folder(0700);
        const QByteArray baOld = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", baRuntime);
        const QString strName = CSingleInstance::DefaultServerName();
        qputenv("XDG_RUNTIME_DIR", baOld);
        QCOMPARE(strName, QFile::decodeName(baRuntime) + u"/zettra-reader.socket"_s);
    }

    void pathsCrossByteForByte()
    {
        const QString strName = ServerName();
        CSingleInstance running(strName);
        QVERIFY(running.Listen());
        QSignalSpy received(&running, &CSingleInstance::PathsReceived);

        const QStringList paths = {NativePath::Decode("/home/j\xfcrgen/K\xe4rtchen.zdb"),
                                   u"/home/anna/Übersicht.zdb"_s};
        CSingleInstance second(strName);
        QVERIFY(second.HandOver(paths));
        QTRY_COMPARE(received.size(), 1);
        const QStringList got = received[0][0].toStringList();
        QCOMPARE(got, paths);
        QCOMPARE(NativePath::Encode(got[0]), QByteArray("/home/j\xfcrgen/K\xe4rtchen.zdb"));
    }

    void aChannelOfAnotherUserGetsNothing()
    {
        const QString strName = ServerName();
        CSingleInstance running(strName);
        QVERIFY(running.Listen());
        QSignalSpy received(&running, &CSingleInstance::PathsReceived);

        // The listening end runs as someone else: the start keeps its files and opens its own window.
        CSingleInstance::SetTrustedUserForTesting(::geteuid() + 1);
        CSingleInstance second(strName);
        QVERIFY(!second.HandOver({u"/home/anna/geheim.zdb"_s}));

        // A connecting end that runs as someone else is not listened to.
        QLocalSocket intruder;
        intruder.connectToServer(strName);
        QVERIFY(intruder.waitForConnected(2000));
        QByteArray message;
        QDataStream out(&message, QIODevice::WriteOnly);
        out << u"zettra-reader-open/2"_s << QList<QByteArray> {"/tmp/fremd.zdb"};
        intruder.write(message);
        intruder.waitForBytesWritten(2000);
        QTRY_COMPARE(intruder.state(), QLocalSocket::UnconnectedState);
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);

        // The same exchange between ends of the same user goes through.
        CSingleInstance::ResetTrustedUserForTesting();
        QVERIFY(second.HandOver({u"/home/anna/karten.zdb"_s}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toStringList(), QStringList {u"/home/anna/karten.zdb"_s});
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
