#pragma once

#include <QObject>

class QSocketNotifier;

// Lets the program end in order when the session ends or its terminal asks it to (SIGTERM, SIGHUP,
// SIGINT) instead of vanishing on the spot. The signal handler only notes the request in a pipe; the
// event loop reads it and says so. One at a time; the system's handling returns with its destruction.
class CTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit CTerminationSignals(QObject* pParent = nullptr);
    ~CTerminationSignals() override;

    // False when the signals keep their default (no pipe, or another one is installed).
    bool Install();

signals:
    void Requested(int nSignal);

private:
    void Read();

    QSocketNotifier* m_pNotifier = nullptr;
};
