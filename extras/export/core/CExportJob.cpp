#include "extras/export/core/CExportJob.h"

#include <QElapsedTimer>

namespace {

// Progress more often than this would only fill the event queue of a window that shows it.
constexpr qint64 ProgressEveryMs = 40;

} // namespace

CExportJob::CExportJob(CCardDatabase& database, CExporter::SOptions options, QObject* pParent)
    : QObject(pParent)
    , m_pDatabase(&database)
    , m_pExporter(std::make_unique<CExporter>(database, std::move(options)))
{ }

CExportJob::~CExportJob()
{
    Cancel();
    Wait();
    if (m_pDatabase)
        m_pDatabase->RemoveReader(this);
}

void CExportJob::Start()
{
    if (m_bStarted || m_bFinished)
        return;
    m_bStarted = true;
    if (m_pDatabase)
        m_pDatabase->AddReader(this);
    m_thread.Start([this] {
        QElapsedTimer shown;
        const CExporter::FProgress progress = [this, &shown](const CExporter::SProgress& state) {
            if (!shown.isValid() || shown.elapsed() >= ProgressEveryMs) {
                shown.start();
                emit Progress(state.nDone, state.nTotal, state.strTitle);
            }
            return true;
        };
        m_result = m_pExporter->Run(progress, &m_bCancel);
        m_bFinished = true;
        emit Finished();
    });
}

void CExportJob::Cancel()
{
    m_bCancel = true;
}

void CExportJob::Wait()
{
    if (m_bStarted)
        m_thread.WaitForDone();
}

void CExportJob::StopReading()
{
    // The database forgets its readers as it stops them.
    m_pDatabase = nullptr;
    Cancel();
    Wait();
}
