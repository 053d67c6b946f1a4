#pragma once

#include "extras/export/core/CExportPlan.h"
#include "views/core/CAttachmentInfo.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CCardDatabase;
class CDbConnection;
class CEntry;

// Exports an open card database, or one entry and everything below it, into a folder of Markdown or
// HTML pages. The tree is planned first; the card texts are then read from the file, one table pass,
// and converted and written by a pool of workers, a few at a time, so that memory stays bounded however
// large the database. The database is only read.
//
// An export is prepared on the thread that owns the database: the constructor reads there what needs
// the database's connection and opens a connection of its own to the same file. Run may then go on
// another thread while the owner keeps using the database and its connection, as long as the model
// stays as it is and alive until Run has returned (CExportJob sees to that).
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
    // Called on the thread of Run before each entry is taken on; false cancels the export.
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

    CExporter(CCardDatabase& database, SOptions options);
    ~CExporter();
    CExporter(const CExporter&) = delete;
    CExporter& operator=(const CExporter&) = delete;

    // Exports, once. A cancel (pCancel set, or progress returning false) is looked for before each entry,
    // while the export waits for a free worker and between the pieces of the index of the whole tree; the
    // workers finish only what comes before an entry one of them has begun already. What was written then
    // is exactly every entry the export took on before the one the result names as where it stopped (the
    // index only as far as it had got), and the report says so. A big tree cancelled while it was being
    // planned leaves nothing at all, no report either.
    SResult Run(const FProgress& progress = {}, const std::atomic<bool>* pCancel = nullptr);

    // Prepares and runs on the calling thread.
    static SResult Run(CCardDatabase& database, const SOptions& options, const FProgress& progress = {});

    // For tests: called on a worker before it converts a card, with the card's id and whether the export
    // is being cancelled, to stand in for a card that takes its time. Set it while no export runs.
    using FCardHook = std::function<void(const QString& strCardId, const std::function<bool()>& cancelled)>;
    static void SetCardHook(FCardHook hook);

private:
    CCardDatabase& m_database;
    SOptions m_options;
    const CEntry* m_pStart = nullptr;
    // The base folder of attachments with relative paths; nullopt when it could not be read.
    std::optional<QString> m_baseDir;
    std::unique_ptr<CDbConnection> m_pConnection;
    // Why the export cannot start.
    SResult m_noStart;
};
