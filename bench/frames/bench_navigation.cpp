// The contents tree and the folder list on the benchmark database, each next to opening the database
// (file to loaded model) in the same run: building the tree, "Expandieren" on the root, the merge after
// a reload of the unchanged file; and the heap the tree adds per entry beyond the model.
//
// Usage: bench_navigation DATABASE [RUNS]   (runs with any Qt platform; bench/run uses offscreen)

#include "bench/database/BenchUtil.h"
#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/CFolderView.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <cstdio>
#include <malloc.h>
#include <memory>

using namespace Qt::StringLiterals;
using BenchUtil::BestOf;

namespace {

double Ms(QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Usage: bench_navigation DATABASE [RUNS]\n");
        return 1;
    }
    const QString strPath = args[1];
    const int nRuns = args.size() > 2 ? args[2].toInt() : 3;

    double dOpen = 1e300;
    for (int i = 0; i < nRuns; ++i) {
        CReaderDoc document;
        QElapsedTimer timer;
        timer.start();
        if (!document.OnOpenDocument(strPath))
            return 2;
        dOpen = std::min(dOpen, Ms(timer));
    }

    double dBuild = 1e300;
    double dFirstShow = 1e300;
    double dExpand = 1e300;
    double dReload = 1e300;
    double dMerge = 1e300;
    double dTick = 1e300;
    double dTickWorst = 0;
    double dBytesPerEntry = 0;
    qint64 nEntries = 0;
    for (int i = 0; i < nRuns; ++i) {
        CReaderDoc document;
        if (!document.OnOpenDocument(strPath))
            return 2;
        nEntries = document.GetCardDatabase()->m_mapEntries.size();
        CChildFrame frame(&document);
        frame.resize(1200, 800);
        frame.show();
        QCoreApplication::processEvents();
        CContentsView* pView = frame.GetContentsView();

        malloc_trim(0);
        const qint64 nHeapBefore = qint64(mallinfo2().uordblks);
        QElapsedTimer timer;
        timer.start();
        pView->OnInitialUpdate();
        dBuild = std::min(dBuild, Ms(timer));
        dBytesPerEntry = double(qint64(mallinfo2().uordblks) - nHeapBefore) / double(nEntries);

        // The posted root selection, the folder list of the root and the first paint of both.
        timer.restart();
        QCoreApplication::processEvents();
        pView->GetTreeCtrl()->grab();
        frame.GetMainView()->grab();
        dFirstShow = std::min(dFirstShow, Ms(timer));

        timer.restart();
        pView->OnCmdMsg(CommandId::ID_EXPAND, nullptr);
        QCoreApplication::processEvents();
        pView->GetTreeCtrl()->grab();
        dExpand = std::min(dExpand, Ms(timer));

        timer.restart();
        document.GetCardDatabase()->Reload();
        dReload = std::min(dReload, Ms(timer));
        timer.restart();
        document.UpdateAllViews(nullptr);
        QCoreApplication::processEvents();
        pView->GetTreeCtrl()->grab();
        dMerge = std::min(dMerge, Ms(timer));

        // Ticks of the automatic refresh while nobody touches the file: each must leave the model
        // alone (the same root object afterwards) and tell no view.
        const auto* pRoot = document.GetCardDatabase()->m_pRootFolder;
        constexpr int nTicks = 200;
        double dTicks = 0;
        for (int nTick = 0; nTick < nTicks; ++nTick) {
            timer.restart();
            document.Refresh(true);
            QCoreApplication::processEvents();
            const double dThis = Ms(timer);
            dTicks += dThis;
            dTickWorst = std::max(dTickWorst, dThis);
        }
        if (document.GetCardDatabase()->m_pRootFolder != pRoot) {
            std::fprintf(stderr, "The automatic refresh reloaded the unchanged file.\n");
            return 3;
        }
        dTick = std::min(dTick, dTicks / nTicks);
    }

    std::printf("Database: %lld entries\n", nEntries);
    std::printf("Open (file to loaded model):        %8.1f ms\n", dOpen);
    std::printf("Build the tree:                     %8.1f ms  ratio %.3f\n", dBuild, dBuild / dOpen);
    std::printf("  then root selection + first paint %8.1f ms\n", dFirstShow);
    std::printf("Expandieren on the root (+ paint):  %8.1f ms  ratio %.3f\n", dExpand, dExpand / dOpen);
    std::printf("Reload (database only):             %8.1f ms\n", dReload);
    std::printf("Merge after the reload (+ paint):   %8.1f ms  ratio %.3f\n", dMerge, dMerge / dOpen);
    std::printf("Refresh tick, unchanged file:       %8.3f ms mean of 200 (worst %.3f ms)\n", dTick, dTickWorst);
    std::printf("Tree heap beyond the model:         %8.1f bytes per entry\n", dBytesPerEntry);
    return 0;
}
