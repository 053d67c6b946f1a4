// The channel between two starts of the program: where it lives, who may use it, that file names
// cross it byte for byte, that a later start counts on an answer only, and what the running end does
// with connections that bring no proper request.

#include "app/CSingleInstance.h"
#include "database/jet/NativePath.h"
#include "tests/support/CQtWarnings.h"

#include <QDataStream>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <chrono>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A later start in a thread of its own, as it would be in a process of its own: it blocks until it has
// its answer, which only this thread's event loop can give.
class CLaterStart
{
public:
    CLaterStart(const QString& strServerName, const QStringList& paths)
        : m_result(std::async(std::launch::async, [strServerName, paths] {
            CSingleInstance start(strServerName);
            return start.HandOver(paths);
        }))
    { }
    bool IsDone() const { return m_result.wait_for(0s) == std::future_status::ready; }
    bool Result() { return m_result.get(); }

private:
    std::future<bool> m_result;
};

QByteArray Number(quint32 n)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(n, bytes.data());
    return bytes;
}

// A request as a later start writes it.
QByteArray Request(const QList<QByteArray>& paths)
{
    QByteArray baBody = Number(quint32(paths.size()));
    for (const QByteArray& baPath : paths)
        baBody += Number(quint32(baPath.size())) + baPath;
    return "zettra-reader-open/3\n" + Number(quint32(baBody.size())) + baBody;
}

} // namespace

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
        CSingleInstance::ResetTimeoutsForTesting();
    }

    void cleanup()
    {
        CSingleInstance::ResetTrustedUserForTesting();
        CSingleInstance::ResetTimeoutsForTesting();
    }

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
        CLaterStart second(strName, paths);
        QTRY_VERIFY_WITH_TIMEOUT(second.IsDone(), 30000);
        QVERIFY(second.Result());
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
        CLaterStart second(strName, {u"/home/anna/geheim.zdb"_s});
        QTRY_VERIFY_WITH_TIMEOUT(second.IsDone(), 30000);
        QVERIFY(!second.Result());

        // A connecting end that runs as someone else is not listened to, however proper its request.
        QLocalSocket intruder;
        intruder.connectToServer(strName);
        QVERIFY(intruder.waitForConnected(2000));
        intruder.write(Request({"/tmp/fremd.zdb"}));
        intruder.waitForBytesWritten(2000);
        QTRY_COMPARE(intruder.state(), QLocalSocket::UnconnectedState);
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);

        // The same exchange between ends of the same user goes through.
        CSingleInstance::ResetTrustedUserForTesting();
        CLaterStart third(strName, {u"/home/anna/karten.zdb"_s});
        QTRY_VERIFY_WITH_TIMEOUT(third.IsDone(), 30000);
        QVERIFY(third.Result());
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toStringList(), QStringList {u"/home/anna/karten.zdb"_s});
    }
    // A later start ends only when the running end said that it took the files; without that answer it
    // opens them itself.
    void noAnswerNoHandOver_data()
    {
        QTest::addColumn<QString>("running"); // how the running end behaves
        QTest::newRow("hangs: reads and never answers") << u"silent"_s;
        QTest::newRow("answers something else") << u"wrong answer"_s;
        QTest::newRow("closes without an answer") << u"closes"_s;
        QTest::newRow("still opening its own files") << u"held"_s;
    }

    void noAnswerNoHandOver()
    {
        QFETCH(QString, running);
        CSingleInstance::SetTimeoutsForTesting(500, 60000);
        const QString strName = ServerName();
        QLocalServer plain;
        CSingleInstance instance(strName);
        QSignalSpy received(&instance, &CSingleInstance::PathsReceived);
        std::unique_ptr<QLocalSocket> pAccepted;
        if (running == u"held"_s) {
            instance.HoldRequests(true);
            QVERIFY(instance.Listen());
        } else {
            QVERIFY(plain.listen(strName));
            connect(&plain, &QLocalServer::newConnection, this, [&] {
                pAccepted.reset(plain.nextPendingConnection());
                connect(pAccepted.get(), &QLocalSocket::readyRead, this, [&] {
                    pAccepted->readAll();
                    if (running == u"wrong answer"_s)
                        pAccepted->write("zettra-reader-left/3\n");
                    else if (running == u"closes"_s)
                        pAccepted->disconnectFromServer();
                });
            });
        }
        CLaterStart later(strName, {u"/home/anna/karten.zdb"_s});
        QTRY_VERIFY_WITH_TIMEOUT(later.IsDone(), 30000);
        QVERIFY(!later.Result());

        // Released after the later start gave up, the running end leaves its files to it.
        instance.HoldRequests(false);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);
    }

    // Two later starts at the same moment, the first one's files showing message boxes: the second one
    // is answered while the boxes show, and its files open after the first one's, not inside them.
    void requestsAreTakenInTurn()
    {
        CSingleInstance::SetTimeoutsForTesting(30000, 60000);
        const QString strName = ServerName();
        CSingleInstance running(strName);
        QVERIFY(running.Listen());
        QList<QStringList> received;
        int nDepth = 0;
        int nMaxDepth = 0;
        std::unique_ptr<CLaterStart> pSecond;
        connect(&running, &CSingleInstance::PathsReceived, this, [&](const QStringList& paths) {
            ++nDepth;
            nMaxDepth = std::max(nMaxDepth, nDepth);
            received.append(paths);
            if (received.size() == 1) {
                // A message box's own event loop, while the second start comes.
                pSecond = std::make_unique<CLaterStart>(strName, QStringList {u"/b/zwei.zdb"_s});
                (void)QTest::qWaitFor([&] { return pSecond->IsDone(); }, 30000);
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            }
            --nDepth;
        });
        CLaterStart first(strName, {u"/a/eins.zdb"_s});
        QTRY_VERIFY_WITH_TIMEOUT(received.size() == 2, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(first.IsDone(), 30000);
        QVERIFY(first.Result());
        QVERIFY(pSecond && pSecond->Result());
        QCOMPARE(nMaxDepth, 1);
        QCOMPARE(received, (QList<QStringList> {{u"/a/eins.zdb"_s}, {u"/b/zwei.zdb"_s}}));
    }

    // What others might write into the channel. The running end hangs up at once, takes nothing, and
    // still serves the next later start.
    void brokenRequestsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray baTag = "zettra-reader-open/3\n";
        QByteArray baFormer;
        QDataStream out(&baFormer, QIODevice::WriteOnly);
        out << u"zettra-reader-open/2"_s << QList<QByteArray> {"/tmp/alt.zdb"};
        QByteArray baFormerHuge;
        QDataStream outHuge(&baFormerHuge, QIODevice::WriteOnly);
        outHuge << u"zettra-reader-open/2"_s << quint32(0xfffffff0);
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QTest::newRow("binary noise") << QByteArray::fromHex("ffffffff00000000deadbeef");
        QTest::newRow("request of the former version") << baFormer;
        QTest::newRow("former version, four billion paths") << baFormerHuge;
        QTest::newRow("huge length of the rest") << baTag + Number(0xffffffffu) + Number(0);
        QTest::newRow("rest too short for the number") << baTag + Number(2) + QByteArray(2, 'x');
        QTest::newRow("more paths than bytes") << baTag + Number(8) + Number(0xfffffff0u) + Number(0);
        QTest::newRow("path longer than the rest") << baTag + Number(12) + Number(1) + Number(100) + "/abc";
        QTest::newRow("empty path") << baTag + Number(8) + Number(1) + Number(0);
        QTest::newRow("relative path") << Request({"karten.zdb"});
        QTest::newRow("path with a NUL") << Request({QByteArray("/a\0b.zdb", 8)});
        QTest::newRow("bytes left over in the rest") << baTag + Number(9) + Number(0) + Number(0) + "x";
        QTest::newRow("a second request behind the first") << Request({"/a.zdb"}) + Request({"/b.zdb"});
    }

    void brokenRequestsAreDropped()
    {
        QFETCH(QByteArray, data);
        CSingleInstance::SetTimeoutsForTesting(30000, 600000);
        const QString strName = ServerName();
        CSingleInstance running(strName);
        QVERIFY(running.Listen());
        QSignalSpy received(&running, &CSingleInstance::PathsReceived);

        QLocalSocket peer;
        peer.connectToServer(strName);
        QVERIFY(peer.waitForConnected(2000));
        peer.write(data);
        QVERIFY(peer.waitForBytesWritten(2000));
        QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 30000);
        QCOMPARE(peer.readAll(), QByteArray());
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);

        CLaterStart later(strName, {u"/home/anna/karten.zdb"_s});
        QTRY_VERIFY_WITH_TIMEOUT(later.IsDone(), 30000);
        QVERIFY(later.Result());
        QTRY_COMPARE(received.size(), 1);
    }

    // Connections that never bring a whole request are closed once their time is up.
    void unfinishedRequestsTimeOut_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray baRequest = Request({"/home/anna/karten.zdb"});
        QTest::newRow("connects and never writes") << QByteArray();
        QTest::newRow("half the tag") << baRequest.left(10);
        QTest::newRow("half a request") << baRequest.left(baRequest.size() / 2 + 10);
        QTest::newRow("all but the last byte") << baRequest.chopped(1);
    }

    void unfinishedRequestsTimeOut()
    {
        QFETCH(QByteArray, data);
        CSingleInstance::SetTimeoutsForTesting(30000, 300);
        const QString strName = ServerName();
        CSingleInstance running(strName);
        QVERIFY(running.Listen());
        QSignalSpy received(&running, &CSingleInstance::PathsReceived);

        QLocalSocket peer;
        peer.connectToServer(strName);
        QVERIFY(peer.waitForConnected(2000));
        if (!data.isEmpty()) {
            peer.write(data);
            QVERIFY(peer.waitForBytesWritten(2000));
        }
        QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 30000);
        QCOMPARE(received.size(), 0);
    }

    // Many connections at once that bring nothing: only a few are kept waiting, and each one that goes
    // makes room for a later start again.
    void crowdOfConnections()
    {
        CSingleInstance::SetTimeoutsForTesting(30000, 600000);
        const QString strName = ServerName();
        CSingleInstance running(strName);
        QVERIFY(running.Listen());
        QSignalSpy received(&running, &CSingleInstance::PathsReceived);

        std::vector<std::unique_ptr<QLocalSocket>> crowd;
        for (int i = 0; i < 3 * CSingleInstance::MaxWaitingRequests; ++i) {
            crowd.push_back(std::make_unique<QLocalSocket>());
            crowd.back()->connectToServer(strName);
            QVERIFY(crowd.back()->waitForConnected(2000));
        }
        const auto countOpen = [&crowd] {
            return std::count_if(crowd.begin(), crowd.end(), [](const std::unique_ptr<QLocalSocket>& pSocket) {
                return pSocket->state() == QLocalSocket::ConnectedState;
            });
        };
        QTRY_COMPARE_WITH_TIMEOUT(countOpen(), qsizetype(CSingleInstance::MaxWaitingRequests), 30000);

        for (auto& pSocket : crowd)
            pSocket->abort();
        CLaterStart later(strName, {u"/home/anna/karten.zdb"_s});
        QTRY_VERIFY_WITH_TIMEOUT(later.IsDone(), 30000);
        QVERIFY(later.Result());
        QTRY_COMPARE(received.size(), 1);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
