#include "app/CSingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

using namespace Qt::StringLiterals;

namespace {

// A message is the protocol's tag followed by the list of paths.
const QString MessageTag = u"zettra-reader-open/1"_s;
constexpr int ConnectTimeoutMs = 2000;

} // namespace

CSingleInstance::CSingleInstance(const QString& strServerName, QObject* pParent)
    : QObject(pParent)
    , m_strServerName(strServerName)
{ }

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::DefaultServerName()
{
    QString strUser = qEnvironmentVariable("USER");
    if (strUser.isEmpty())
        strUser = QDir::home().dirName();
    return u"zettra-reader-"_s + strUser;
}

bool CSingleInstance::HandOver(const QStringList& paths)
{
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    QStringList absolute;
    for (const QString& strPath : paths)
        absolute.append(QFileInfo(strPath).absoluteFilePath());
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
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_pServer->listen(m_strServerName)) {
        // Left behind by an instance that crashed: nobody answered HandOver, so the name is free.
        QLocalServer::removeServer(m_strServerName);
        if (!m_pServer->listen(m_strServerName))
            return false;
    }
    connect(m_pServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* pSocket = m_pServer->nextPendingConnection()) {
            // The other start writes and leaves at once: its message may be complete before anything
            // here runs, or arrive only with the end of the connection.
            auto consume = [this, pSocket] {
                QDataStream in(pSocket);
                in.startTransaction();
                QString strTag;
                QStringList paths;
                in >> strTag >> paths;
                if (!in.commitTransaction())
                    return;
                if (strTag == MessageTag)
                    emit PathsReceived(paths);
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
