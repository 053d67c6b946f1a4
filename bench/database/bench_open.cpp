// Opening the benchmark database: from the file check to the loaded, linked tree, next to mdb-export of
// Entries and Attachments in the same run; the reload; closing it again; and the memory the loaded model
// adds.
//
// Usage: bench_open DATABASE [RUNS]

#include "bench/database/BenchUtil.h"
#include "database/CCardDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <functional>
#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

// Resident and peak resident memory of this process in KB.
qint64 StatusKb(const char* pKey)
{
    QFile file(u"/proc/self/status"_s);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(pKey))
            return line.mid(qsizetype(strlen(pKey))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

using BenchUtil::BestOf;
using BenchUtil::MdbExport;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Usage: bench_open DATABASE [RUNS]\n");
        return 1;
    }
    const QString strPath = args[1];
    const int nRuns = args.size() > 2 ? args[2].toInt() : 3;

    // Memory first, in a fresh process state: what one loaded model adds.
    const qint64 nRssBefore = StatusKb("VmRSS:");
    // Blocks above the allocator's mapping threshold are not part of uordblks: count them too.
    auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    const qint64 nHeapBefore = heapInUse();
    qint64 nObjects = 0;
    {
        CCardDatabase database;
        if (!database.Open(strPath))
            return 2;
        nObjects = database.m_mapEntries.size() + database.m_mapAttachments.size();
        const qint64 nRssAfter = StatusKb("VmRSS:");
        const qint64 nHeap = heapInUse() - nHeapBefore;
        const qint64 nPeak = StatusKb("VmHWM:");
        std::printf("Loaded model: %lld entries and attachments\n", qint64(nObjects));
        std::printf(
            "  resident memory added %lld KB (%.0f bytes per object), peak added %lld KB (%.0f bytes per object)\n",
            nRssAfter - nRssBefore, (nRssAfter - nRssBefore) * 1024.0 / double(nObjects), nPeak - nRssBefore,
            (nPeak - nRssBefore) * 1024.0 / double(nObjects));

        std::printf("  heap in use added %lld KB (%.0f bytes per object)\n", nHeap / 1024,
                    double(nHeap) / double(nObjects));
        const double dReload = BestOf(nRuns, [&] { database.Reload(); });
        std::printf("  reload %.1f ms\n", dReload);
    }

    // The opening and the closing are timed apart: from the file check to the linked tree, and from the
    // loaded model to none (the window closing the database, or opening another).
    double dOpen = 1e300;
    double dClose = 1e300;
    for (int i = 0; i < nRuns; ++i) {
        auto pDatabase = std::make_unique<CCardDatabase>();
        QElapsedTimer timer;
        timer.start();
        pDatabase->Open(strPath);
        dOpen = std::min(dOpen, timer.nsecsElapsed() / 1e6);
        timer.start();
        pDatabase.reset();
        dClose = std::min(dClose, timer.nsecsElapsed() / 1e6);
    }
    const double dMdb = BestOf(nRuns, [&] {
        MdbExport(strPath, u"Entries"_s);
        MdbExport(strPath, u"Attachments"_s);
    });
    std::printf("Open (file check to linked tree): %.1f ms; mdb-export Entries+Attachments %.1f ms; ratio %.3f\n",
                dOpen, dMdb, dOpen / dMdb);
    std::printf("Close (destroying the loaded database): %.1f ms (goal <= 50 ms)\n", dClose);
    return 0;
}
