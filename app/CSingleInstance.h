#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

// Keeps the program to one instance per user: the first start listens, a later one hands its files to
// it and ends. The channel is a local socket in a folder only the user can enter, and each end checks
// that the other runs as the same user: a channel that belongs to someone else is never handed a path
// and never keeps a start from opening its window.
//
// The running instance reads a later start's whole request, answers it and closes the connection before
// it opens anything: opening a database may show message boxes and the password dialog, whose event
// loops must find no handler of a connection on the stack beneath them. A later start that gets no
// answer in time (the running instance hangs, or shows its crash dialog) opens its files itself.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    // Connections that may wait for their request at the same time; more are turned away at once.
    static constexpr int MaxWaitingRequests = 16;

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

    // True when a running instance of this user answered that it took the paths (made absolute here);
    // this one should then end. Blocks until the answer comes or the wait is over.
    bool HandOver(const QStringList& paths);
    // Starts listening for later starts; false when that is not possible (the program runs anyway).
    bool Listen();
    // While held, complete requests wait unanswered: the program is still opening the files of its own
    // command line and may yet end. Releasing answers them; a later start that gave up meanwhile has
    // opened its files itself and is left out.
    void HoldRequests(bool bHold);

    // The user id the other end must run as; this process's own unless a test says otherwise.
    static void SetTrustedUserForTesting(uid_t uid);
    static void ResetTrustedUserForTesting();
    // How long a later start waits for the answer, and how long a connection may take to bring its
    // request.
    static void SetTimeoutsForTesting(int nAnswerMs, int nRequestMs);
    static void ResetTimeoutsForTesting();

signals:
    // A later start asked for these files (possibly none: it only wants the window in front). Never
    // emitted from inside another emission of it: requests that come meanwhile follow in turn.
    void PathsReceived(const QStringList& paths);

private:
    class CConnection;

    static bool IsPeerTrusted(const QLocalSocket& socket);
    void Accept();
    void OnRequestComplete(CConnection* pConnection);
    void Take(CConnection* pConnection);
    void Forget(CConnection* pConnection);
    void DeliverPending();

    QString m_strServerName;
    QLocalServer* m_pServer = nullptr;
    QList<CConnection*> m_connections;
    QList<QStringList> m_pending;
    bool m_bHeld = false;
    bool m_bDelivering = false;
};
