// The search on the benchmark database: titles only for one term, and titles with card texts for two
// terms, next to mdb-export of Cards piped into grep -i -c for the term, in the same run. The other term
// of the full search occurs in no text and comes first, so that every text is read to its end once.
// Then the incremental search: the full search a slice at a time, and the search pane getting TERM key by
// key, with the longest time its event loop could not serve the keys, and the time from the last key to
// the list (run it with QT_QPA_PLATFORM=offscreen where there is no display).
//
// Usage: bench_search DATABASE [RUNS] [TERM] [MISSING TERM]

#include "bench/database/BenchUtil.h"
#include "database/CCardDatabase.h"
#include "search/core/CSearchParam.h"
#include "search/core/SearchEntries.h"

#ifdef ZETTRA_BENCH_PANE
#include "bench/search/IncrementalBench.h"
#include "search/CSearchView.h"

#include <QApplication>
#endif
#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// mdb-export Cards | grep -i -c TERM, as a shell pipeline would run it.
QByteArray ExportAndGrep(const QString& strPath, const QString& strTerm)
{
    QProcess exporter;
    QProcess grep;
    exporter.setStandardOutputProcess(&grep);
    exporter.setStandardErrorFile(QProcess::nullDevice());
    exporter.start(u"mdb-export"_s, {strPath, u"Cards"_s});
    grep.start(u"grep"_s, {u"-i"_s, u"-c"_s, u"--"_s, strTerm});
    exporter.waitForFinished(-1);
    grep.waitForFinished(-1);
    return grep.readAllStandardOutput().trimmed();
}

} // namespace

using BenchUtil::BestOf;

int main(int argc, char* argv[])
{
#ifdef ZETTRA_BENCH_PANE
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Usage: bench_search DATABASE [RUNS] [TERM] [MISSING TERM]\n");
        return 1;
    }
    const QString strPath = args[1];
    const int nRuns = args.size() > 2 ? args[2].toInt() : 3;
    const QString strTerm = args.size() > 3 ? args[3] : u"Projekt"_s;
    const QString strMissing = args.size() > 4 ? args[4] : u"Zwiebel"_s;

    CCardDatabase database;
    if (!database.Open(strPath))
        return 2;

    qsizetype nTitleHits = 0;
    const double dTitles = BestOf(nRuns, [&] {
        CSearchParam param;
        param.m_lstTerms = {strTerm};
        SearchEntries(database, param);
        nTitleHits = param.m_arrResults.size();
    });
    std::printf("Titles only, '%s': %lld hits of %lld entries, %.1f ms (goal: below 30 ms)\n",
                strTerm.toUtf8().constData(), qint64(nTitleHits), qint64(database.m_mapEntries.size()), dTitles);

    qsizetype nHits = 0;
    bool bOk = true;
    const double dFull = BestOf(nRuns, [&] {
        CSearchParam param;
        param.m_lstTerms = {strMissing, strTerm};
        param.m_bTitlesOnly = false;
        bOk = SearchEntries(database, param) && bOk;
        nHits = param.m_arrResults.size();
    });
    if (!bOk)
        return 2;

    QByteArray count;
    const double dPeer = BestOf(nRuns, [&] { count = ExportAndGrep(strPath, strTerm); });
    std::printf("Titles and card texts, '%s %s': %lld hits, %.1f ms\n", strMissing.toUtf8().constData(),
                strTerm.toUtf8().constData(), qint64(nHits), dFull);
    std::printf("mdb-export Cards | grep -i -c '%s': %s lines, %.1f ms\n", strTerm.toUtf8().constData(),
                count.constData(), dPeer);
    std::printf("  ratio %.2f (goal: at most 0.5)\n", dFull / dPeer);

#ifdef ZETTRA_BENCH_PANE
    // In one step, for what the slicing costs.
    IncrementalBench::Slices(database, strMissing + u' ' + strTerm, 3600000, nRuns);
    IncrementalBench::Slices(database, strMissing + u' ' + strTerm, CSearchView::SliceTime, nRuns);
    database.Close();
    if (!IncrementalBench::TypeInPane(strPath, strTerm, 100, nRuns))
        return 2;
#endif
    return 0;
}
