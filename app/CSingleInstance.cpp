#include "app/CSingleInstance.h"

#include "database/jet/NativePath.h"
#include "extras/crash/CCrashReporter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A request is its tag, the length of the rest, the number of paths and each path as the bytes of its
// name, length first; numbers are 32 bits, big-endian. The answer is a tag of its own. The tags carry
// the version of this exchange: an end of another version is told nothing and takes nothing.
const QByteArray RequestTag = QByteArrayLiteral("zettra-reader-open/3\n");
const QByteArray AnswerTag = QByteArrayLiteral("zettra-reader-took/3\n");
constexpr int ConnectTimeoutMs = 2000;
// Long enough for a running instance that is busy opening a database; a hung one is not worth more.
constexpr int AnswerTimeoutMs = 5000;
// A later start writes its request at once; a connection still without one after this is not ours.
constexpr int RequestTimeoutMs = 10000;
// A request is a handful of paths; anything much larger is not from us.
constexpr quint32 MaxBodyBytes = 1 << 20;

std::optional<uid_t> g_trustedUser;
int g_nAnswerTimeoutMs = AnswerTimeoutMs;
int g_nRequestTimeoutMs = RequestTimeoutMs;

uid_t TrustedUser()
{
    return g_trustedUser.value_or(::geteuid());
}

bool IsPrivateFolder(const QByteArray& baPath)
{
    struct stat info = {};
    return ::lstat(baPath.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0;
}

void AppendNumber(QByteArray& baTo, quint32 n)
{
    char bytes[4];
    qToBigEndian(n, bytes);
    baTo.append(bytes, 4);
}

// Empty when the paths are too many to send.
QByteArray BuildRequest(const QList<QByteArray>& paths)
{
    QByteArray baBody;
    AppendNumber(baBody, quint32(paths.size()));
    for (const QByteArray& baPath : paths) {
        AppendNumber(baBody, quint32(baPath.size()));
        baBody.append(baPath);
        if (baBody.size() > qsizetype(MaxBodyBytes))
            return {};
    }
    QByteArray baRequest = RequestTag;
    AppendNumber(baRequest, quint32(baBody.size()));
    return baRequest + baBody;
}

enum class EParse { Incomplete, Invalid, Complete };

// The request in what has come so far. Every length is checked against what is there before anything
// is made of it, so that no size claimed by the other end is ever allocated.
EParse ParseRequest(const QByteArray& baData, QList<QByteArray>& paths)
{
    const qsizetype nTag = std::min(baData.size(), RequestTag.size());
    if (QByteArrayView(baData).first(nTag) != QByteArrayView(RequestTag).first(nTag))
        return EParse::Invalid;
    qsizetype nAt = RequestTag.size();
    if (baData.size() < nAt + 4)
        return EParse::Incomplete;
    const quint32 nBody = qFromBigEndian<quint32>(baData.constData() + nAt);
    nAt += 4;
    if (nBody < 4 || nBody > MaxBodyBytes)
        return EParse::Invalid;
    if (baData.size() < nAt + qsizetype(nBody))
        return EParse::Incomplete;
    // A later start sends one request and waits for the answer.
    if (baData.size() > nAt + qsizetype(nBody))
        return EParse::Invalid;

    const char* p = baData.constData() + nAt;
    const char* const pEnd = p + nBody;
    const quint32 nCount = qFromBigEndian<quint32>(p);
    p += 4;
    if (nCount > quint32(pEnd - p) / 4)
        return EParse::Invalid;
    paths.clear();
    for (quint32 i = 0; i < nCount; ++i) {
        if (pEnd - p < 4)
            return EParse::Invalid;
        const quint32 nLength = qFromBigEndian<quint32>(p);
        p += 4;
        if (nLength == 0 || nLength > quint32(pEnd - p))
            return EParse::Invalid;
        const QByteArray baPath(p, qsizetype(nLength));
        p += nLength;
        // A later start sends absolute paths; anything else would be read against our own folder.
        if (!baPath.startsWith('/') || baPath.contains('\0'))
            return EParse::Invalid;
        paths.append(baPath);
    }
    return p == pEnd ? EParse::Complete : EParse::Invalid;
}

// True when the other end has closed or broken the connection, also when we have not read that yet.
bool HasPeerLeft(const QLocalSocket& socket)
{
    const int fd = int(socket.socketDescriptor());
    if (fd < 0 || socket.state() != QLocalSocket::ConnectedState)
        return true;
    pollfd entry = {fd, POLLRDHUP, 0};
    return ::poll(&entry, 1, 0) != 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

// One connection of a later start: collects its request, within a size and a time limit. Its handlers
// only read, answer and close; nothing they do may run an event loop.
class CSingleInstance::CConnection : public QObject
{
public:
    CConnection(QLocalSocket* pSocket, CSingleInstance* pOwner)
        : QObject(pOwner)
        , m_pOwner(pOwner)
        , m_pSocket(pSocket)
    {
        pSocket->setParent(this);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { Drop(); });
        m_deadline.start(g_nRequestTimeoutMs);
        connect(pSocket, &QLocalSocket::readyRead, this, [this] { Read(); });
        connect(pSocket, &QLocalSocket::disconnected, this, [this] { m_pOwner->Forget(this); });
    }

    bool IsComplete() const { return m_state == EState::Complete; }
    const QList<QByteArray>& Paths() const { return m_paths; }

    void Read()
    {
        if (m_state != EState::Reading) {
            // The request is whole; whatever follows is no part of it.
            m_pSocket->skip(m_pSocket->bytesAvailable());
            return;
        }
        // One byte more than the longest request is enough to tell that it is none.
        m_baData += m_pSocket->read(RequestTag.size() + 4 + qsizetype(MaxBodyBytes) + 1 - m_baData.size());
        switch (ParseRequest(m_baData, m_paths)) {
        case EParse::Invalid:
            Drop();
            return;
        case EParse::Incomplete:
            return;
        case EParse::Complete:
            m_state = EState::Complete;
            m_baData.clear();
            m_pOwner->OnRequestComplete(this);
            return;
        }
    }

    // False when the later start has given up waiting and opens its files itself.
    bool Answer()
    {
        if (HasPeerLeft(*m_pSocket)) {
            Drop();
            return false;
        }
        m_state = EState::Answered;
        m_pSocket->write(AnswerTag);
        // Closes once the answer is out; the deadline still ends a connection whose answer never leaves.
        m_pSocket->disconnectFromServer();
        if (m_pSocket->state() == QLocalSocket::UnconnectedState)
            m_pOwner->Forget(this);
        return true;
    }

    void Drop()
    {
        m_state = EState::Dropped;
        m_deadline.stop();
        m_pSocket->abort();
        m_pOwner->Forget(this);
    }

private:
    enum class EState { Reading, Complete, Answered, Dropped };

    CSingleInstance* m_pOwner;
    QLocalSocket* m_pSocket;
    QTimer m_deadline;
    QByteArray m_baData;
    QList<QByteArray> m_paths;
    EState m_state = EState::Reading;
};

CSingleInstance::CSingleInstance(const QString& strServerName, QObject* pParent)
    : QObject(pParent)
    , m_strServerName(strServerName)
{ }

CSingleInstance::~CSingleInstance()
{
    if (m_pServer && m_pServer->isListening())
        CCrashReporter::RemoveOnCrash({});
}

void CSingleInstance::SetTrustedUserForTesting(uid_t uid)
{
    g_trustedUser = uid;
}

void CSingleInstance::ResetTrustedUserForTesting()
{
    g_trustedUser.reset();
}

void CSingleInstance::SetTimeoutsForTesting(int nAnswerMs, int nRequestMs)
{
    g_nAnswerTimeoutMs = nAnswerMs;
    g_nRequestTimeoutMs = nRequestMs;
}

void CSingleInstance::ResetTimeoutsForTesting()
{
    SetTimeoutsForTesting(AnswerTimeoutMs, RequestTimeoutMs);
}

QString CSingleInstance::PrivateFolder(const QByteArray& baRuntimeDir, const QByteArray& baFallback)
{
    if (!baRuntimeDir.isEmpty() && baRuntimeDir.startsWith('/') && IsPrivateFolder(baRuntimeDir))
        return NativePath::Decode(baRuntimeDir);
    if (baFallback.isEmpty())
        return {};
    // Made here if missing; if someone else made it first, it is theirs and fails the check.
    ::mkdir(baFallback.constData(), 0700);
    if (IsPrivateFolder(baFallback))
        return NativePath::Decode(baFallback);
    return {};
}

QString CSingleInstance::DefaultServerName()
{
    const QString strFolder =
        PrivateFolder(qgetenv("XDG_RUNTIME_DIR"), "/tmp/zettra-reader-" + QByteArray::number(quint64(::geteuid())));
    if (strFolder.isEmpty())
        return {};
    return strFolder + u"/zettra-reader.socket"_s;
}

bool CSingleInstance::IsPeerTrusted(const QLocalSocket& socket)
{
    ucred credentials = {};
    socklen_t nLength = sizeof(credentials);
    const int fd = int(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &nLength) != 0
        || nLength != sizeof(credentials))
        return false;
    return credentials.uid == TrustedUser();
}

bool CSingleInstance::HandOver(const QStringList& paths)
{
    if (m_strServerName.isEmpty())
        return false;
    QList<QByteArray> absolute;
    for (const QString& strPath : paths)
        absolute.append(NativePath::Encode(NativePath::Absolute(strPath)));
    const QByteArray baRequest = BuildRequest(absolute);
    if (baRequest.isEmpty())
        return false;

    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    if (!IsPeerTrusted(socket)) {
        // Someone else listens there: tell them nothing and start as if nobody did.
        socket.abort();
        return false;
    }
    const QDeadlineTimer deadline(g_nAnswerTimeoutMs);
    socket.write(baRequest);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime()))) {
            socket.abort();
            return false;
        }
    }
    QByteArray baAnswer;
    for (;;) {
        baAnswer += socket.read(AnswerTag.size() - baAnswer.size());
        if (!AnswerTag.startsWith(baAnswer))
            break;
        if (baAnswer.size() == AnswerTag.size()) {
            socket.abort();
            return true;
        }
        if (socket.bytesAvailable() > 0)
            continue;
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            // The answer may have come with the end of the connection.
            if (socket.bytesAvailable() > 0)
                continue;
            break;
        }
    }
    socket.abort();
    return false;
}

bool CSingleInstance::Listen()
{
    if (m_strServerName.isEmpty())
        return false;
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    // A crashed instance takes its channel along: while its crash dialog shows, a new start would hand
    // its files to a process that no longer reads them. A path is known before it is listened on, so
    // that a crash in the moment after cannot leave it behind.
    const bool bPath = QDir::isAbsolutePath(m_strServerName);
    if (bPath)
        CCrashReporter::RemoveOnCrash(NativePath::Encode(m_strServerName));
    if (!m_pServer->listen(m_strServerName)) {
        // Left behind by an instance that crashed: nobody answered HandOver, so the name is free.
        QLocalServer::removeServer(m_strServerName);
        if (!m_pServer->listen(m_strServerName)) {
            CCrashReporter::RemoveOnCrash({});
            return false;
        }
    }
    if (!bPath)
        CCrashReporter::RemoveOnCrash(QFile::encodeName(m_pServer->fullServerName()));
    connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::Accept);
    return true;
}

void CSingleInstance::Accept()
{
    while (QLocalSocket* pSocket = m_pServer->nextPendingConnection()) {
        if (!IsPeerTrusted(*pSocket) || m_connections.size() >= MaxWaitingRequests) {
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        auto* pConnection = new CConnection(pSocket, this);
        m_connections.append(pConnection);
        if (pSocket->bytesAvailable() > 0)
            pConnection->Read();
    }
}

void CSingleInstance::HoldRequests(bool bHold)
{
    m_bHeld = bHold;
    if (bHold)
        return;
    const QList<CConnection*> connections = m_connections;
    for (CConnection* pConnection : connections) {
        if (pConnection->IsComplete())
            Take(pConnection);
    }
}

void CSingleInstance::OnRequestComplete(CConnection* pConnection)
{
    if (!m_bHeld)
        Take(pConnection);
}

void CSingleInstance::Take(CConnection* pConnection)
{
    const QList<QByteArray> paths = pConnection->Paths();
    if (!pConnection->Answer())
        return;
    QStringList decoded;
    for (const QByteArray& baPath : paths)
        decoded.append(NativePath::Decode(baPath));
    m_pending.append(decoded);
    // Opened from the event loop, with the connection's handlers off the stack.
    QMetaObject::invokeMethod(this, &CSingleInstance::DeliverPending, Qt::QueuedConnection);
}

void CSingleInstance::Forget(CConnection* pConnection)
{
    if (m_connections.removeOne(pConnection))
        pConnection->deleteLater();
}

void CSingleInstance::DeliverPending()
{
    // Called again from an event loop that the delivery runs (a message box): the running delivery
    // takes the new request when it is done.
    if (m_bDelivering)
        return;
    m_bDelivering = true;
    const QPointer<CSingleInstance> pAlive(this);
    while (!m_pending.isEmpty()) {
        emit PathsReceived(m_pending.takeFirst());
        if (!pAlive)
            return;
    }
    m_bDelivering = false;
}
