#pragma once

#include "extras/export/core/CExportPlan.h"
#include "views/core/CAttachmentInfo.h"

#include <QString>

#include <functional>

class CCardDatabase;

// Exports an open card database, or one entry and everything below it, into a folder of Markdown or
// HTML pages. The tree is planned first on the calling thread; the card texts are then read from the
// file on that thread, one table pass, and converted and written by a pool of workers, a few at a time,
// so that memory stays bounded however large the database. The database is only read.
class CExporter
{
public:
    struct SOptions
    {
        QString strFolder;
        EExportFormat format = EExportFormat::Markdown;
        // The entry to start from; empty: the root folder.
        QString strStartId;
        // Write into a folder that is not empty.
        bool bForce = false;
        CPathMap map;
        // Workers; 0: one per core.
        int nThreads = 0;
    };

    struct SProgress
    {
        qint64 nDone = 0;
        qint64 nTotal = 0;
        // The entry being written.
        QString strTitle;
    };
    // Called on the calling thread now and then; false cancels the export.
    using FProgress = std::function<bool(const SProgress&)>;

    enum class EStatus { Done, Cancelled, Failed, NotEmpty, NoStart };

    struct SResult
    {
        EStatus eStatus = EStatus::Failed;
        // Why it failed, and where it stopped.
        QString strError;
        QString strStoppedAt;
        CExportPlan::SCounts counts;
        qint64 nCardsWithoutText = 0;
        qint64 nPictures = 0;
        qint64 nFiles = 0;
        // The summary written to the report file, which ends it.
        QString strReport;
        // The output folder as the system resolved it.
        QString strFolder;
    };

    static SResult Run(CCardDatabase& database, const SOptions& options, const FProgress& progress = {});
};
