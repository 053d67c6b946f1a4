#include "extras/export/core/CExporter.h"

#include "database/CCardDatabase.h"
#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"
#include "database/CFolder.h"
#include "database/CWorkerPool.h"
#include "database/jet/CDbError.h"
#include "database/rtf/CRtfReader.h"
#include "database/rtf/RtfParagraphs.h"
#include "extras/export/core/CExportTarget.h"
#include "extras/export/core/ExportPages.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// What the workers share with the thread that feeds them.
struct SShared
{
    QMutex mutex;
    QString strError;
    QString strStoppedAt;
    std::atomic<bool> bFailed {false};
    std::atomic<qint64> nDone {0};
    std::atomic<qint64> nPictures {0};
    std::atomic<qint64> nFiles {0};

    // A cancel: the progress callback's answer, and the caller's flag.
    std::atomic<bool> bCancelled {false};
    const std::atomic<bool>* pCancel = nullptr;
    // The page written in pieces was cut short by a cancel.
    std::atomic<bool> bPageCut {false};

    // Under mutex, in the order the entries were taken on: the latest one a worker has begun, and the
    // first one left out because of a cancel.
    qint64 nLatestBegun = -1;
    qint64 nFirstLeftOut = std::numeric_limits<qint64>::max();
    int nFirstLeftOutNode = -1;

    void Fail(const QString& strWhy, const QString& strWhere)
    {
        const QMutexLocker lock(&mutex);
        // The first failure is the one to tell; later ones follow from it or from the stop.
        if (!bFailed.exchange(true)) {
            strError = strWhy;
            strStoppedAt = strWhere;
        }
    }

    bool Cancelled() const
    {
        return bCancelled.load(std::memory_order_relaxed) || (pCancel && pCancel->load(std::memory_order_relaxed));
    }

    // Whether the entry taken on as nOrder is to be written. After a cancel only what comes before an entry
    // begun already is, so that what was written is every entry up to one, and none after it.
    bool Begin(qint64 nOrder, int nNode)
    {
        const QMutexLocker lock(&mutex);
        if (Cancelled() && nOrder > nLatestBegun) {
            LeftOut(nOrder, nNode);
            return false;
        }
        nLatestBegun = std::max(nLatestBegun, nOrder);
        return true;
    }

    void LeaveOut(qint64 nOrder, int nNode)
    {
        const QMutexLocker lock(&mutex);
        LeftOut(nOrder, nNode);
    }

private:
    void LeftOut(qint64 nOrder, int nNode)
    {
        if (nOrder < nFirstLeftOut) {
            nFirstLeftOut = nOrder;
            nFirstLeftOutNode = nNode;
        }
    }
};

// Set by tests only, before an export starts.
CExporter::FCardHook g_cardHook;

// How long the feeding thread waits for a free worker before it looks for a cancel again.
constexpr int WaitSliceMs = 10;

// Pages handed to a worker at once: enough that handing over costs little beside the work, few enough
// that memory stays bounded and every worker has its share.
constexpr qsizetype BatchPages = 16;
constexpr qsizetype BatchBytes = 256 * 1024;

// An entry handed to a worker: a card with its text, or a page that needs none.
struct SItem
{
    int nNode;
    // The order in which the entry was taken on.
    qint64 nOrder;
    QByteArray rtf;
};

QString Where(const CExportPlan::SNode& node)
{
    return u"'%1' <%2>"_s.arg(node.strTitle, node.strId);
}

// Gives each picture of the document the name of its file beside the page, and writes the file.
bool WritePictures(const CExportPlan& plan, CExportTarget& target, int nNode, QTextDocument& document, SShared& shared,
                   QString& strError)
{
    struct SPicture
    {
        int nPosition;
        int nLength;
        QTextImageFormat format;
    };
    QList<SPicture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    if (pictures.isEmpty())
        return true;
    const QStringList folder = plan.PictureDir(nNode);
    if (!target.MakeFolder(folder, strError))
        return false;
    const QStringList page = plan.PagePath(nNode);
    QHash<QString, QString> links;
    QTextCursor cursor(&document);
    for (SPicture& picture : pictures) {
        const QString strName = picture.format.name();
        QString& strLink = links[strName];
        if (strLink.isEmpty()) {
            const QStringList file = folder + QStringList {QString::number(links.size()) + u".png"_s};
            const QImage image = document.resource(QTextDocument::ImageResource, QUrl(strName)).value<QImage>();
            QByteArray baPng;
            QBuffer buffer(&baPng);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            if (!target.WriteFile(file, baPng, strError))
                return false;
            ++shared.nPictures;
            ++shared.nFiles;
            strLink = CExportPlan::RelativeLink(page, file);
        }
        picture.format.setName(strLink);
        cursor.setPosition(picture.nPosition);
        cursor.setPosition(picture.nPosition + picture.nLength, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    return true;
}

// The page of a card with its converted text.
void WritePage(const CExportPlan& plan, CExportTarget& target, int nNode, const QString& strText, SShared& shared)
{
    const QByteArray page = plan.Format() == EExportFormat::Html ? ExportPages::HtmlPage(plan, nNode, strText)
                                                                 : ExportPages::MarkdownPage(plan, nNode, strText);
    QString strError;
    const CExportPlan::SNode& node = plan.Node(nNode);
    if (!target.WriteFile(node.dir, plan.PageName(nNode), page, strError)) {
        shared.Fail(strError, Where(node));
        return;
    }
    ++shared.nFiles;
    ++shared.nDone;
}

void WriteCard(const CExportPlan& plan, CExportTarget& target, int nNode, const QByteArray& rtf, SShared& shared)
{
    if (shared.bFailed)
        return;
    const CExportPlan::SNode& node = plan.Node(nNode);
    QString strError;
    try {
        const bool bHtml = plan.Format() == EExportFormat::Html;
        // Most cards are plain paragraphs, written without the cost of a document.
        thread_local std::vector<SRtfParagraph> t_vecParagraphs;
        QString strText;
        if (!rtf.isEmpty() && CRtfReader::ReadParagraphs(rtf, t_vecParagraphs)
            && (bHtml ? ExportPages::ParagraphsHtml(t_vecParagraphs, strText)
                      : ExportPages::ParagraphsMarkdown(t_vecParagraphs, strText))) {
            WritePage(plan, target, nNode, strText, shared);
            return;
        }
        QTextDocument document;
        if (!rtf.isEmpty())
            CRtfReader::Read(rtf, &document);
        if (!WritePictures(plan, target, nNode, document, shared, strError)) {
            shared.Fail(strError, Where(node));
            return;
        }
        strText = bHtml ? ExportPages::CardHtml(document) : ExportPages::CardMarkdown(document);
        WritePage(plan, target, nNode, strText, shared);
    } catch (const std::bad_alloc&) {
        shared.Fail(u"The card is too big to be converted in the memory there is."_s, Where(node));
    }
}

// Thrown by the flush of a page written in pieces once the export is cancelled: the page keeps its head
// and whole lines.
struct SCutShort
{
};

// The page of a folder or of an entry of unknown type; the index of a big tree is written as it is made.
// That index is the one page that takes long (a hundred megabytes for a hundred thousand entries): a
// cancel stops it between two pieces, and the report says so.
void WritePage(const CExportPlan& plan, CExportTarget& target, int nNode, SShared& shared)
{
    if (shared.bFailed)
        return;
    CExportTarget::CFile file(target, plan.PagePath(nNode));
    const ExportPages::FFlush flush = [&file, &shared](const QString& str) {
        file.Write(str.toUtf8());
        if (shared.Cancelled())
            throw SCutShort();
    };
    try {
        file.Write(plan.Format() == EExportFormat::Html ? ExportPages::HtmlPage(plan, nNode, QString(), flush)
                                                        : ExportPages::MarkdownPage(plan, nNode, QString(), flush));
    } catch (const SCutShort&) {
        shared.bPageCut = true;
    }
    QString strError;
    if (!file.Close(strError)) {
        shared.Fail(strError, Where(plan.Node(nNode)));
        return;
    }
    ++shared.nFiles;
    ++shared.nDone;
}

QString Report(const CCardDatabase& database, const CExportPlan& plan, const CExporter::SResult& result,
               qint64 nWritten, bool bPageCut)
{
    const CExportPlan::SCounts& counts = result.counts;
    QString str = u"Export of %1 (%2)\n"_s.arg(QFileInfo(database.m_strPathName).fileName(),
                                               plan.Format() == EExportFormat::Html ? u"HTML"_s : u"Markdown"_s);
    str += u"Start: '%1' <%2>\n"_s.arg(plan.Node(0).strTitle, plan.Node(0).strId);
    str += u"Entries exported: %1 (folders %2, cards %3, of unknown type %4)\n"_s.arg(plan.Nodes().size())
               .arg(counts.nFolders)
               .arg(counts.nCards)
               .arg(counts.nOther);
    str += u"Cards without text: %1\n"_s.arg(result.nCardsWithoutText);
    str += u"Pictures: %1\n"_s.arg(result.nPictures);
    str += u"Folder cycles met (not entered again): %1\n"_s.arg(counts.nCycles);
    str += u"Entries in folder cycles out of reach of the root (not exported): %1\n"_s.arg(counts.nInCycles);
    str += u"Orphans without their folder (not exported): %1\n"_s.arg(counts.nOrphans);
    str += u"Files written: %1\n"_s.arg(result.nFiles + 1);
    switch (result.eStatus) {
    case CExporter::EStatus::Done:
        str += u"Complete.\n"_s;
        break;
    case CExporter::EStatus::Cancelled:
        str += u"Cancelled at %1, with %2 of %3 entries written before it; what was written stays.\n"_s.arg(
            result.strStoppedAt, QString::number(nWritten), QString::number(plan.Nodes().size()));
        if (bPageCut)
            str += u"The index of the whole tree stops where the cancel came.\n"_s;
        break;
    default:
        str += u"Stopped at %1: %2\n"_s.arg(result.strStoppedAt, result.strError);
        break;
    }
    return str;
}

} // namespace

CExporter::CExporter(CCardDatabase& database, SOptions options)
    : m_database(database)
    , m_options(std::move(options))
{
    m_pStart = m_options.strStartId.isEmpty() ? static_cast<const CEntry*>(database.m_pRootFolder)
                                              : database.FindEntry(m_options.strStartId);
    if (!m_pStart || !database.m_pConnection) {
        m_noStart.eStatus = EStatus::NoStart;
        m_noStart.strError = m_options.strStartId.isEmpty()
            ? u"The database has no root folder."_s
            : u"The database has no entry with the id '%1'."_s.arg(m_options.strStartId);
        return;
    }
    // Read here, where a failure may be reported; the plan only uses what was read.
    QString strBaseDir;
    if (database.GetBaseDir(strBaseDir, false))
        m_baseDir = strBaseDir;
    try {
        m_pConnection = std::make_unique<CDbConnection>();
        m_pConnection->OpenSame(*database.m_pConnection);
    } catch (const CDbError& error) {
        m_pConnection.reset();
        m_noStart.eStatus = EStatus::Failed;
        m_noStart.strError = u"The database cannot be read: %1"_s.arg(error.Description());
    }
}

CExporter::~CExporter() = default;

void CExporter::SetCardHook(FCardHook hook)
{
    g_cardHook = std::move(hook);
}

CExporter::SResult CExporter::Run(CCardDatabase& database, const SOptions& options, const FProgress& progress)
{
    return CExporter(database, options).Run(progress);
}

CExporter::SResult CExporter::Run(const FProgress& progress, const std::atomic<bool>* pCancel)
{
    if (!m_pConnection)
        return m_noStart;
    const SOptions& options = m_options;
    SResult result;
    SShared shared;
    shared.pCancel = pCancel;
    // Freeing the plan of a big tree (a few hundred thousand texts) and letting go of the thousands of
    // folders the output keeps open take longer than anything else after a cancel, and hold nothing
    // up: the output is complete before. That is left to the shared pool, which the application
    // waits for at its end.
    auto pPlan = std::make_shared<const CExportPlan>(m_database, *m_pStart, options.format, options.map, m_baseDir,
                                                     [&shared] { return shared.Cancelled(); });
    std::shared_ptr<CExportTarget> pTarget;
    const auto freeLater = qScopeGuard(
        [&pPlan, &pTarget] { CWorkerPool::StartShared([plan = std::move(pPlan), target = std::move(pTarget)] {}); });
    const CExportPlan& plan = *pPlan;
    result.counts = plan.Counts();
    if (plan.IsCut()) {
        // Cancelled while planning a big tree: nothing is written, not even the output folder or a report.
        result.eStatus = EStatus::Cancelled;
        result.strStoppedAt = Where(plan.Node(0));
        return result;
    }

    pTarget = std::make_shared<CExportTarget>();
    CExportTarget& target = *pTarget;
    switch (target.Open(options.strFolder, options.bForce, result.strError)) {
    case CExportTarget::EOpen::Ok:
        break;
    case CExportTarget::EOpen::NotEmpty:
        result.eStatus = EStatus::NotEmpty;
        return result;
    case CExportTarget::EOpen::Failed:
        result.eStatus = EStatus::Failed;
        return result;
    }
    result.strFolder = target.Folder();

    const qint64 nTotal = plan.Nodes().size();
    // Entries taken on so far: the order in which the workers get them.
    qint64 nTaken = 0;
    // Set by take once it refused an entry for a cancel, which it then noted as left out.
    bool bRefused = false;
    const auto stopped = [&shared, &bRefused] {
        return shared.bFailed || bRefused;
    };
    // False when the export is to take no more entries on.
    auto take = [&](int nNode) {
        if (progress && !shared.Cancelled() && !progress({shared.nDone, nTotal, plan.Node(nNode).strTitle}))
            shared.bCancelled = true;
        if (!shared.Cancelled())
            return true;
        shared.LeaveOut(nTaken, nNode);
        bRefused = true;
        return false;
    };
    auto write = [&](const QStringList& path, const QByteArray& data, int nNode) {
        QString strError;
        if (!target.WriteFile(path, data, strError))
            shared.Fail(strError, nNode < 0 ? path.join(u'/') : Where(plan.Node(nNode)));
        else
            ++shared.nFiles;
    };
    const bool bHtml = options.format == EExportFormat::Html;

    // The folders first, parents before children, then the pages that need no card text.
    // A cancel meanwhile is met again by the first entry the export would take on.
    for (const QStringList& folder : plan.Folders()) {
        if (shared.Cancelled())
            break;
        QString strError;
        if (!target.MakeFolder(folder, strError)) {
            shared.Fail(strError, folder.join(u'/'));
            break;
        }
    }
    if (!stopped() && !shared.Cancelled() && bHtml)
        write({CExportPlan::StyleSheetName}, ExportPages::StyleSheet(), -1);
    if (!stopped() && !shared.Cancelled() && plan.Node(0).eKind != CExportPlan::EKind::Folder)
        write(plan.IndexPath(), bHtml ? ExportPages::HtmlIndex(plan) : ExportPages::MarkdownIndex(plan), -1);

    // Every page is made by the workers, a batch at a time: the cards in the order of the table, and
    // between them the pages of the folders, so that the workers have those while this thread reads.
    // At most two batches per worker are under way.
    const int nThreads = options.nThreads > 0 ? options.nThreads : std::max(1, QThread::idealThreadCount());
    QSemaphore inFlight(2 * nThreads);
    const FCardHook hook = g_cardHook;
    // After everything its tasks use, so that it is destroyed first and waits for them, however this
    // function is left.
    CWorkerPool pool(nThreads);
    QList<SItem> batch;
    qsizetype nBatchBytes = 0;
    auto leaveOutBatch = [&]() {
        if (!batch.isEmpty())
            shared.LeaveOut(batch.first().nOrder, batch.first().nNode);
        batch.clear();
        nBatchBytes = 0;
    };
    // False when the export was cancelled while it waited for a free worker; the batch is left out then.
    auto startBatch = [&]() {
        if (batch.isEmpty())
            return true;
        while (!inFlight.tryAcquire(1, WaitSliceMs)) {
            if (shared.Cancelled()) {
                leaveOutBatch();
                return false;
            }
        }
        pool.Start([&plan, &target, &shared, &inFlight, &hook, items = std::move(batch)] {
            const auto cancelled = [&shared] {
                return shared.Cancelled();
            };
            for (const SItem& item : items) {
                const bool bCard = plan.Node(item.nNode).eKind == CExportPlan::EKind::Card;
                if (bCard && hook)
                    hook(plan.Node(item.nNode).strId, cancelled);
                if (!shared.Begin(item.nOrder, item.nNode))
                    continue;
                if (bCard)
                    WriteCard(plan, target, item.nNode, item.rtf, shared);
                else
                    WritePage(plan, target, item.nNode, shared);
            }
            inFlight.release();
        });
        batch = QList<SItem>();
        batch.reserve(BatchPages);
        nBatchBytes = 0;
        return true;
    };
    auto add = [&](int nNode, QByteArray rtf) {
        nBatchBytes += rtf.size();
        batch.append({nNode, nTaken++, std::move(rtf)});
        return batch.size() < BatchPages && nBatchBytes < BatchBytes ? true : startBatch();
    };
    int nNextPage = 0;
    // False when no page is left (or the export stops).
    auto submitPage = [&]() {
        while (nNextPage < nTotal && plan.Node(nNextPage).eKind == CExportPlan::EKind::Card)
            ++nNextPage;
        if (nNextPage >= nTotal || stopped() || !take(nNextPage))
            return false;
        return add(nNextPage++, QByteArray());
    };

    QList<bool> bRead(nTotal, false);
    auto submit = [&](int nNode, QByteArray rtf) {
        if (!take(nNode))
            return;
        if (rtf.isEmpty())
            ++result.nCardsWithoutText;
        if (add(nNode, std::move(rtf)))
            submitPage();
    };
    if (plan.Counts().nCards > 0 && !stopped()) {
        try {
            CDbRecordset rs;
            rs.Open(u"SELECT [CardId], [RichText] FROM [Cards]"_s, *m_pConnection);
            for (; !rs.IsEOF() && !stopped(); rs.MoveNext()) {
                QString strId;
                if (!rs.Field(u"CardId"_s).Value().ToText(strId))
                    continue;
                const int nNode = plan.NodeOf(strId);
                // A second row of a card is not shown anywhere: the first one is its text.
                if (nNode < 0 || plan.Node(nNode).eKind != CExportPlan::EKind::Card || bRead[nNode])
                    continue;
                bRead[nNode] = true;
                CDbField field = rs.Field(u"RichText"_s);
                const qint64 nSize = field.ActualSize();
                submit(nNode, nSize > 0 ? field.GetChunk(nSize).BinaryValue() : QByteArray());
            }
        } catch (const CDbError& error) {
            shared.Fail(u"The card texts cannot be read: %1"_s.arg(error.Description()), u"the table Cards"_s);
        } catch (const std::bad_alloc&) {
            shared.Fail(u"A card text is too big for the memory there is."_s, u"the table Cards"_s);
        }
    }
    // Cards without a row have no text, and get their page all the same.
    for (int n = 0; n < nTotal && !stopped(); ++n) {
        if (plan.Node(n).eKind == CExportPlan::EKind::Card && !bRead[n])
            submit(n, QByteArray());
    }
    while (submitPage()) { }
    // What was taken on is handed over; after a cancel nothing is, nor anything after it.
    if (shared.Cancelled())
        leaveOutBatch();
    else
        startBatch();
    pool.WaitForDone();

    result.nPictures = shared.nPictures;
    result.nFiles = shared.nFiles;
    if (shared.bFailed) {
        result.eStatus = EStatus::Failed;
        result.strError = shared.strError;
        result.strStoppedAt = shared.strStoppedAt;
    } else if (shared.nFirstLeftOutNode >= 0 || shared.bPageCut) {
        // A cancel that came when every entry had been begun left nothing out: the export is complete.
        result.eStatus = EStatus::Cancelled;
        if (shared.nFirstLeftOutNode >= 0)
            result.strStoppedAt = Where(plan.Node(shared.nFirstLeftOutNode));
        else
            result.strStoppedAt = Where(plan.Node(0));
    } else {
        result.eStatus = EStatus::Done;
    }
    result.strReport = Report(m_database, plan, result, shared.nDone, shared.bPageCut);
    QString strError;
    if (target.WriteFile({CExportPlan::ReportName}, result.strReport.toUtf8(), strError)) {
        ++result.nFiles;
    } else if (result.eStatus == EStatus::Done) {
        result.eStatus = EStatus::Failed;
        result.strError = strError;
        result.strStoppedAt = CExportPlan::ReportName;
    }
    if (progress && result.eStatus == EStatus::Done)
        progress({nTotal, nTotal, QString()});
    return result;
}
