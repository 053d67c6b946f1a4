/*
 * Measures the incremental search in two ways. Slices runs a CSearchRun on the database in
 * deadline-bound steps and reports how long the steps took. TypeInPane opens a document in a
 * CSearchView and types the phrase through the event loop while timers measure how long the loop
 * was blocked. It then times handing the hits to the result model and painting them. Before
 * creating the pane, TypeInPane points CSettings at a temporary file and switches incremental mode
 * on there.
 */
#include "bench/search/IncrementalBench.h"

#include "app/core/CSettings.h"
#include "database/CReaderDoc.h"
#include "search/CSearchResultModel.h"
#include "search/CSearchView.h"
#include "search/core/CSearchParam.h"
#include "search/core/CSearchRun.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace IncrementalBench {

// Each run prints its own line; nothing is averaged.
void Slices(CCardDatabase& database, const QString& strPhrase, int nSliceMs, int nRuns)
{
    for (int nRun = 0; nRun < nRuns; ++nRun)
        Slices(database, strPhrase, nSliceMs);
}

void Slices(CCardDatabase& database, const QString& strPhrase, int nSliceMs)
{
    CSearchRun run(database, CSearchParam::SplitPhrase(strPhrase), false);
    int nSlices = 0;
    double dFirst = 0;
    double dLast = 0;
    double dLongest = 0;
    double dSum = 0;
    CSearchRun::EState state = CSearchRun::EState::Running;
    // Each Step runs until its deadline and returns the new state; the loop ends at the first step
    // that no longer reports Running.
    while (state == CSearchRun::EState::Running) {
        QElapsedTimer timer;
        timer.start();
        state = run.Step(QDeadlineTimer(nSliceMs, Qt::PreciseTimer));
        const double dMs = timer.nsecsElapsed() / 1e6;
        // The first and last slices are kept apart, and only those between them count for the
        // longest. For example, slices of 12, 9, 10 and 7 ms give first 12, longest 10, last 7 and
        // together 38; with two slices the longest stays 0.
        if (++nSlices == 1)
            dFirst = dMs;
        else if (state == CSearchRun::EState::Running)
            dLongest = std::max(dLongest, dMs);
        else
            dLast = dMs;
        dSum += dMs;
    }
    // The search finished within the first deadline, so only the total is reported.
    if (nSlices == 1) {
        std::printf("Search '%s' by the same code in one step: %lld hits, %.1f ms\n", strPhrase.toUtf8().constData(),
                    qint64(run.Results().size()), dSum);
        return;
    }
    std::printf("Sliced search '%s' (%d ms a slice): %lld hits, %d slices: first (titles) %.1f ms, longest of "
                "the others %.1f ms, last (merging the hits) %.1f ms; together %.1f ms\n",
                strPhrase.toUtf8().constData(), nSliceMs, qint64(run.Results().size()), nSlices, dFirst, dLongest,
                dLast, dSum);
}

bool TypeInPane(const QString& strPath, const QString& strPhrase, int nKeyMs, int nRuns)
{
    // The pane writes its options; they go to a file of our own, not to the user's settings.
    QTemporaryDir dir;
    CSettings::UseFile(dir.filePath(u"settings.ini"_s));
    CSettings().SetIncremental(true);
    CReaderDoc document;
    // A document that does not open ends the bench with false.
    if (!document.OnOpenDocument(strPath))
        return false;
    CSearchView view(&document, nullptr);
    view.resize(400, 600);
    view.OnInitialUpdate();
    view.show();
    // The phrase box is found by its object name; all keys go to it.
    auto* pPhrase = view.findChild<QComboBox*>(u"Phrase"_s);
    pPhrase->setFocus();

    for (int nRun = 0; nRun < nRuns; ++nRun) {
        // Each run starts with an empty box, so every run searches the same sequence of prefixes.
        pPhrase->setEditText(QString());
        QElapsedTimer clock;
        clock.start();
        qint64 nLastBeat = 0;
        qint64 nLongestWait = 0;
        // The value -1 means not seen yet; nShowingWait is set at most once per run.
        qint64 nShowingWait = -1;
        qint64 nLongestKeyDelay = 0;
        qint64 nLastKey = -1;
        qint64 nListAt = -1;

        // The heartbeat is due every millisecond; a gap between two beats is the time the loop was busy.
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 nNow = clock.nsecsElapsed();
            // The first beat after the list appears records the gap that contained showing it;
            // every other gap only updates the longest wait.
            if (nListAt >= 0 && nShowingWait < 0)
                nShowingWait = nNow - nLastBeat;
            else
                nLongestWait = std::max(nLongestWait, nNow - nLastBeat);
            nLastBeat = nNow;
        });

        QEventLoop loop;
        // The model's reset marks the moment the list appears.
        const QMetaObject::Connection listed =
            QObject::connect(view.ResultModel(), &QAbstractItemModel::modelReset, [&] {
                nListAt = clock.nsecsElapsed();
                // The heartbeat must see the loop free again to measure the slice that showed the list.
                QTimer::singleShot(50, &loop, &QEventLoop::quit);
            });
        // The keys come from the loop, as typed keys do; a key is late by as long as the loop was busy.
        QTimer keys;
        keys.setTimerType(Qt::PreciseTimer);
        keys.setInterval(nKeyMs);
        int nKey = 0;
        QObject::connect(&keys, &QTimer::timeout, [&] {
            // Key n is due at (n+1) times the interval, in nanoseconds. With 150 ms per key, the
            // third key (nKey 2) is due at 450 ms, so firing at 470 ms makes it 20 ms late.
            const qint64 nDue = qint64(nKey + 1) * nKeyMs * 1000000;
            nLongestKeyDelay = std::max(nLongestKeyDelay, clock.nsecsElapsed() - nDue);
            // One character per key, sent as a press and a release straight to the box.
            const QString strText = strPhrase.mid(nKey, 1);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, strText);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, strText);
            QApplication::sendEvent(pPhrase, &press);
            QApplication::sendEvent(pPhrase, &release);
            nLastKey = clock.nsecsElapsed();
            // After the last character the key timer stops, and the loop keeps running until the
            // list appears.
            if (++nKey == strPhrase.size())
                keys.stop();
        });
        heartbeat.start();
        keys.start();
        // An upper bound of one minute, in case the list never appears.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(listed);
        // If the list appears before the last key, the loop quits 50 ms later, and the run fails
        // unless the phrase was complete by then.
        if (nListAt < 0 || pPhrase->currentText() != strPhrase)
            return false;
        std::printf("Pane, typing '%s' (a key every %d ms): longest wait of the event loop %.1f ms while searching, "
                    "%.1f ms for the slice that showed the list; keys late by at most %.1f ms; last key to the list "
                    "%.0f ms (typing pause %d ms), %d hits\n",
                    strPhrase.toUtf8().constData(), nKeyMs, nLongestWait / 1e6, nShowingWait / 1e6,
                    nLongestKeyDelay / 1e6, (nListAt - nLastKey) / 1e6, CSearchView::TypingPause,
                    view.ResultModel()->rowCount());
    }
    // What showing the list costs by itself: the model takes the hits, the list lays out and paints.
    CSearchRun run(*document.GetCardDatabase(), CSearchParam::SplitPhrase(strPhrase), false);
    // One full search without a deadline gives the hits used for the listing times.
    run.Step(QDeadlineTimer::Forever);
    double dModel = 1e300;
    double dPaint = 1e300;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        // Emptying the model and letting its events settle keeps the previous run's work out of
        // the timing.
        view.ResultModel()->SetHits({});
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        view.ResultModel()->SetHits(run.Results());
        // The best of the runs counts; the starting value of 1e300 makes the first run set it.
        dModel = std::min(dModel, timer.nsecsElapsed() / 1e6);
        // The list lays its rows out from the event loop.
        QCoreApplication::processEvents();
        view.repaint();
        // This is read from the same timer, so it includes the model's time.
        dPaint = std::min(dPaint, timer.nsecsElapsed() / 1e6);
    }
    std::printf("Listing %lld hits: the model takes them in %.1f ms, with the list's layout and paint %.1f ms\n",
                qint64(run.Results().size()), dModel, dPaint);
    // Called with an empty path at the end of a successful pass, before dir and its settings.ini
    // are removed on return.
    CSettings::UseFile(QString());
    return true;
}

} // namespace IncrementalBench
