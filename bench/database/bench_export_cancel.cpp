// Cancelling the export of the benchmark database as the window runs it: on a thread of its own
// (CExportJob), while this thread turns an event loop with a timer due every millisecond. The export is
// cancelled AFTER_MS after its start, and the time from the cancel to the end of the export's thread is
// taken (goal: 100 ms), with where it stopped. The event loop's longest gap while the export ran is the
// longest the window could not have answered. An AFTER_MS of 0 lets the export run to its end.
//
// Usage: bench_export_cancel DATABASE [RUNS] [AFTER_MS ...]   (default: 3 runs of 0 50 1000 2000 3000)
// Needs QT_QPA_PLATFORM=offscreen without a display.

#include "database/CCardDatabase.h"
#include "extras/export/core/CExportJob.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QByteArray LoadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

struct SRun
{
    double dCancelMs = 0;
    double dTotalMs = 0;
    double dLongestGapMs = 0;
    CExporter::SResult result;
};

SRun RunOnce(CCardDatabase& database, int nAfterMs)
{
    SRun run;
    QTemporaryDir out;
    CExporter::SOptions options;
    options.strFolder = out.filePath(u"export"_s);
    options.format = EExportFormat::Markdown;
    CExportJob job(database, options);

    QEventLoop loop;
    QObject::connect(&job, &CExportJob::Finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    QElapsedTimer lastBeat;
    bool bCancelled = false;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (!bCancelled)
            run.dLongestGapMs = std::max(run.dLongestGapMs, lastBeat.nsecsElapsed() / 1e6);
        lastBeat.start();
    });
    QTimer canceller;
    canceller.setSingleShot(true);
    canceller.setTimerType(Qt::PreciseTimer);
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        bCancelled = true;
        QElapsedTimer answer;
        answer.start();
        job.Cancel();
        job.Wait();
        run.dCancelMs = answer.nsecsElapsed() / 1e6;
    });
    clock.start();
    lastBeat.start();
    heartbeat.start(1);
    if (nAfterMs > 0)
        canceller.start(nAfterMs);
    job.Start();
    loop.exec();
    job.Wait();
    run.dTotalMs = clock.nsecsElapsed() / 1e6;
    run.result = job.Result();
    return run;
}

const char* StatusName(CExporter::EStatus eStatus)
{
    switch (eStatus) {
    case CExporter::EStatus::Done:
        return "done";
    case CExporter::EStatus::Cancelled:
        return "cancelled";
    case CExporter::EStatus::Failed:
        return "failed";
    case CExporter::EStatus::NotEmpty:
        return "not empty";
    case CExporter::EStatus::NoStart:
        return "no start";
    }
    return "?";
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Usage: bench_export_cancel DATABASE [RUNS] [AFTER_MS ...]\n");
        return 1;
    }
    const int nRuns = args.size() > 2 ? args[2].toInt() : 3;
    QList<int> afters;
    for (qsizetype i = 3; i < args.size(); ++i)
        afters.append(args[i].toInt());
    if (afters.isEmpty())
        afters = {0, 50, 1000, 2000, 3000};

    CCardDatabase database;
    if (!database.Open(args[1]))
        return 2;
    std::printf("Load average before: %s\n", LoadAverage().constData());
    for (const int nAfter : std::as_const(afters)) {
        for (int i = 0; i < nRuns; ++i) {
            const SRun run = RunOnce(database, nAfter);
            const QByteArray where = run.result.strStoppedAt.left(60).toUtf8();
            if (nAfter > 0) {
                const bool bIndexCut = run.result.strReport.contains(u"index of the whole tree stops"_s);
                std::printf("cancel after %5d ms: answered in %6.1f ms (goal <= 100); %s at %s; %lld files%s; "
                            "longest loop gap before the cancel %.1f ms\n",
                            nAfter, run.dCancelMs, StatusName(run.result.eStatus), where.constData(),
                            static_cast<long long>(run.result.nFiles), bIndexCut ? " (the index cut short)" : "",
                            run.dLongestGapMs);
            } else {
                std::printf("not cancelled: %s in %.0f ms, %lld files; longest loop gap %.1f ms\n",
                            StatusName(run.result.eStatus), run.dTotalMs, static_cast<long long>(run.result.nFiles),
                            run.dLongestGapMs);
            }
            std::fflush(stdout);
        }
    }
    std::printf("Load average after: %s\n", LoadAverage().constData());
    return 0;
}
