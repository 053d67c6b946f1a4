#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// Keeps the program to one instance per user: the first start listens, a later one hands its files to
// it and ends.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit CSingleInstance(const QString& strServerName, QObject* pParent = nullptr);
    ~CSingleInstance() override;

    // The name for this user's instance.
    static QString DefaultServerName();

    // True when a running instance took the paths (made absolute here); this one should then end.
    bool HandOver(const QStringList& paths);
    // Starts listening for later starts; false when that is not possible (the program runs anyway).
    bool Listen();

signals:
    // A later start asked for these files (possibly none: it only wants the window in front).
    void PathsReceived(const QStringList& paths);

private:
    QString m_strServerName;
    QLocalServer* m_pServer = nullptr;
};
