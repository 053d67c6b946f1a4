#include "app/CSingleInstance.h"

#include "database/jet/NativePath.h"
#include "extras/crash/CCrashReporter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A message is the protocol's tag followed by the list of paths, each as the bytes of its name.
const QString MessageTag = u"zettra-reader-open/2"_s;
constexpr int ConnectTimeoutMs = 2000;
// A message is a handful of paths; anything much larger is not from us.
constexpr qint64 MaxMessageBytes = 1 << 20;

std::optional<uid_t> g_trustedUser;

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

} // namespace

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
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    if (!IsPeerTrusted(socket)) {
        // Someone else listens there: tell them nothing and start as if nobody did.
        socket.abort();
        return false;
    }
    QList<QByteArray> absolute;
    for (const QString& strPath : paths)
        absolute.append(NativePath::Encode(NativePath::Absolute(strPath)));
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << MessageTag << absolute;
    socket.write(message);
    if (!socket.waitForBytesWritten(ConnectTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(ConnectTimeoutMs);
    return true;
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
    connect(m_pServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* pSocket = m_pServer->nextPendingConnection()) {
            if (!IsPeerTrusted(*pSocket)) {
                pSocket->abort();
                pSocket->deleteLater();
                continue;
            }
            // The other start writes and leaves at once: its message may be complete before anything
            // here runs, or arrive only with the end of the connection.
            auto consume = [this, pSocket] {
                if (pSocket->bytesAvailable() > MaxMessageBytes) {
                    pSocket->abort();
                    return;
                }
                QDataStream in(pSocket);
                in.startTransaction();
                QString strTag;
                QList<QByteArray> paths;
                in >> strTag >> paths;
                if (!in.commitTransaction())
                    return;
                if (strTag != MessageTag)
                    return;
                QStringList decoded;
                for (const QByteArray& baPath : std::as_const(paths))
                    decoded.append(NativePath::Decode(baPath));
                emit PathsReceived(decoded);
            };
            connect(pSocket, &QLocalSocket::readyRead, this, consume);
            connect(pSocket, &QLocalSocket::disconnected, this, [pSocket, consume] {
                consume();
                pSocket->deleteLater();
            });
            if (pSocket->bytesAvailable() > 0)
                consume();
        }
    });
    return true;
}
