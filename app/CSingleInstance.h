#pragma once

#include <QObject>
#include <QStringList>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

// Keeps the program to one instance per user: the first start listens, a later one hands its files to
// it and ends. The channel is a local socket in a folder only the user can enter, and each end checks
// that the other runs as the same user: a channel that belongs to someone else is never handed a path
// and never keeps a start from opening its window.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    // The name is the socket's path (or a bare name for Qt's default place, as the tests use it).
    explicit CSingleInstance(const QString& strServerName, QObject* pParent = nullptr);
    ~CSingleInstance() override;

    // The channel for this user: a socket in the per-user runtime folder ($XDG_RUNTIME_DIR), or, where
    // there is none, in a folder of our own in /tmp made for this user id. Empty when neither is a
    // folder of this user that nobody else may enter (then every start runs on its own).
    static QString DefaultServerName();
    // The first of the given folders that belongs to this user, is no symbolic link and lets nobody
    // else in (mode 0700 or stricter); the fallback is made, with mode 0700, when it does not exist.
    // Empty when there is none.
    static QString PrivateFolder(const QByteArray& baRuntimeDir, const QByteArray& baFallback);

    // True when a running instance of this user took the paths (made absolute here); this one should
    // then end.
    bool HandOver(const QStringList& paths);
    // Starts listening for later starts; false when that is not possible (the program runs anyway).
    bool Listen();

    // The user id the other end must run as; this process's own unless a test says otherwise.
    static void SetTrustedUserForTesting(uid_t uid);
    static void ResetTrustedUserForTesting();

signals:
    // A later start asked for these files (possibly none: it only wants the window in front).
    void PathsReceived(const QStringList& paths);

private:
    static bool IsPeerTrusted(const QLocalSocket& socket);

    QString m_strServerName;
    QLocalServer* m_pServer = nullptr;
};
