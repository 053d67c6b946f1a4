#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <functional>

// Shared by the database benchmarks: the best of several timed runs, and mdb-export as the peer.
namespace BenchUtil {

inline double BestOf(int nRuns, const std::function<void()>& run)
{
    double dBest = 1e300;
    for (int i = 0; i < nRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        dBest = std::min(dBest, timer.nsecsElapsed() / 1e6);
    }
    return dBest;
}

inline void MdbExport(const QString& strPath, const QString& strTable)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("mdb-export"), {strPath, strTable});
    process.waitForFinished(-1);
}

} // namespace BenchUtil
