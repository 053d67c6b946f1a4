#pragma once

#include "database/CCardDatabase.h"
#include "database/CWorkerPool.h"
#include "extras/export/core/CExporter.h"

#include <QObject>

#include <atomic>
#include <memory>

// An export on a thread of its own, so that the window that started it keeps answering: prepared on the
// thread that owns the database, it tells its progress and its end by queued signals and is cancelled
// through a flag that the export looks for before each entry and while it waits for its workers.
//
// While it runs it is a reader of the database: closing, reloading or destroying the database cancels it
// and waits for its end before the model goes, and so does destroying the job.
class CExportJob : public QObject, private CCardDatabase::IReader
{
    Q_OBJECT

public:
    // On the thread that owns the database, which must be open.
    CExportJob(CCardDatabase& database, CExporter::SOptions options, QObject* pParent = nullptr);
    ~CExportJob() override;

    // Starts the export, once.
    void Start();
    // Asks the export to stop and returns at once; Finished follows.
    void Cancel();
    // Blocks until the export has ended (at once when it never started).
    void Wait();
    bool IsCancelled() const { return m_bCancel.load(); }
    // The export has ended; its result is there.
    bool IsFinished() const { return m_bFinished.load(); }
    // Valid once IsFinished(), or after Wait().
    const CExporter::SResult& Result() const { return m_result; }

signals:
    // At most every few hundredths of a second; nDone counts the entries written.
    void Progress(qint64 nDone, qint64 nTotal, const QString& strTitle);
    // Once, on the job's thread, after the result is there.
    void Finished();

private:
    void StopReading() override;

    CCardDatabase* m_pDatabase;
    std::unique_ptr<CExporter> m_pExporter;
    std::atomic<bool> m_bCancel {false};
    std::atomic<bool> m_bFinished {false};
    CExporter::SResult m_result;
    bool m_bStarted = false;
    // Last: it goes first, and has waited for the export by then.
    CWorkerPool m_thread {1};
};
