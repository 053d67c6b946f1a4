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
#include <QSemaphore>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <atomic>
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

    void Fail(const QString& strWhy, const QString& strWhere)
    {
        const QMutexLocker lock(&mutex);
        // The first failure is the one to tell; later ones follow from it or from the stop.
        if (!bFailed.exchange(true)) {
            strError = strWhy;
            strStoppedAt = strWhere;
        }
    }
};

// Pages handed to a worker at once: enough that handing over costs little beside the work, few enough
// that memory stays bounded and every worker has its share.
constexpr qsizetype BatchPages = 16;
constexpr qsizetype BatchBytes = 256 * 1024;

struct SCardText
{
    int nNode;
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

// The page of a folder or of an entry of unknown type; the index of a big tree is written as it is made.
void WritePage(const CExportPlan& plan, CExportTarget& target, int nNode, SShared& shared)
{
    if (shared.bFailed)
        return;
    CExportTarget::CFile file(target, plan.PagePath(nNode));
    const ExportPages::FFlush flush = [&file](const QString& str) {
        file.Write(str.toUtf8());
    };
    file.Write(plan.Format() == EExportFormat::Html ? ExportPages::HtmlPage(plan, nNode, QString(), flush)
                                                    : ExportPages::MarkdownPage(plan, nNode, QString(), flush));
    QString strError;
    if (!file.Close(strError)) {
        shared.Fail(strError, Where(plan.Node(nNode)));
        return;
    }
    ++shared.nFiles;
    ++shared.nDone;
}

QString Report(const CCardDatabase& database, const CExportPlan& plan, const CExporter::SResult& result)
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
        str += u"Cancelled at %1; what was written stays.\n"_s.arg(result.strStoppedAt);
        break;
    default:
        str += u"Stopped at %1: %2\n"_s.arg(result.strStoppedAt, result.strError);
        break;
    }
    return str;
}

} // namespace

CExporter::SResult CExporter::Run(CCardDatabase& database, const SOptions& options, const FProgress& progress)
{
    SResult result;
    const CEntry* pStart = options.strStartId.isEmpty() ? static_cast<const CEntry*>(database.m_pRootFolder)
                                                        : database.FindEntry(options.strStartId);
    if (!pStart || !database.m_pConnection) {
        result.eStatus = EStatus::NoStart;
        result.strError = options.strStartId.isEmpty()
            ? u"The database has no root folder."_s
            : u"The database has no entry with the id '%1'."_s.arg(options.strStartId);
        return result;
    }
    const CExportPlan plan(database, *pStart, options.format, options.map);
    result.counts = plan.Counts();

    CExportTarget target;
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

    SShared shared;
    bool bCancelled = false;
    // Only this thread writes it; the workers have their own place for where a failure stopped.
    QString strCancelledAt;
    const qint64 nTotal = plan.Nodes().size();
    auto tell = [&](int nNode) {
        if (bCancelled || !progress)
            return;
        if (!progress({shared.nDone, nTotal, plan.Node(nNode).strTitle})) {
            bCancelled = true;
            strCancelledAt = Where(plan.Node(nNode));
        }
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
    for (const QStringList& folder : plan.Folders()) {
        QString strError;
        if (!target.MakeFolder(folder, strError)) {
            shared.Fail(strError, folder.join(u'/'));
            break;
        }
    }
    if (!shared.bFailed && bHtml)
        write({CExportPlan::StyleSheetName}, ExportPages::StyleSheet(), -1);
    if (!shared.bFailed && plan.Node(0).eKind != CExportPlan::EKind::Folder)
        write(plan.IndexPath(), bHtml ? ExportPages::HtmlIndex(plan) : ExportPages::MarkdownIndex(plan), -1);

    // Every page is made by the workers, a batch at a time: the cards in the order of the table, and
    // between them the pages of the folders, so that the workers have those while this thread reads.
    // At most two batches per worker are under way.
    CWorkerPool pool(options.nThreads);
    const int nThreads = pool.MaxThreadCount();
    QSemaphore inFlight(2 * nThreads);
    QList<SCardText> cards;
    qsizetype nCardBytes = 0;
    QList<int> pages;
    auto startCards = [&]() {
        if (cards.isEmpty())
            return;
        inFlight.acquire();
        pool.Start([&plan, &target, &shared, &inFlight, batch = std::move(cards)] {
            for (const SCardText& card : batch)
                WriteCard(plan, target, card.nNode, card.rtf, shared);
            inFlight.release();
        });
        cards = QList<SCardText>();
        cards.reserve(BatchPages);
        nCardBytes = 0;
    };
    auto startPages = [&]() {
        if (pages.isEmpty())
            return;
        inFlight.acquire();
        pool.Start([&plan, &target, &shared, &inFlight, batch = std::move(pages)] {
            for (const int nNode : batch)
                WritePage(plan, target, nNode, shared);
            inFlight.release();
        });
        pages = QList<int>();
        pages.reserve(BatchPages);
    };
    int nNextPage = 0;
    // False when no page is left (or the export stops).
    auto submitPage = [&]() {
        while (nNextPage < nTotal && plan.Node(nNextPage).eKind == CExportPlan::EKind::Card)
            ++nNextPage;
        if (nNextPage >= nTotal || shared.bFailed || bCancelled)
            return false;
        const int nNode = nNextPage++;
        tell(nNode);
        if (bCancelled)
            return false;
        pages.append(nNode);
        if (pages.size() >= BatchPages)
            startPages();
        return true;
    };

    QList<bool> bRead(nTotal, false);
    auto submit = [&](int nNode, QByteArray rtf) {
        tell(nNode);
        if (bCancelled)
            return;
        if (rtf.isEmpty())
            ++result.nCardsWithoutText;
        nCardBytes += rtf.size();
        cards.append({nNode, std::move(rtf)});
        if (cards.size() >= BatchPages || nCardBytes >= BatchBytes)
            startCards();
        submitPage();
    };
    if (plan.Counts().nCards > 0 && !shared.bFailed && !bCancelled) {
        try {
            CDbRecordset rs;
            rs.Open(u"SELECT [CardId], [RichText] FROM [Cards]"_s, *database.m_pConnection);
            for (; !rs.IsEOF() && !shared.bFailed && !bCancelled; rs.MoveNext()) {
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
    for (int n = 0; n < nTotal && !shared.bFailed && !bCancelled; ++n) {
        if (plan.Node(n).eKind == CExportPlan::EKind::Card && !bRead[n])
            submit(n, QByteArray());
    }
    while (submitPage()) { }
    // What was taken on before a stop is written all the same, as it would have been one by one.
    startCards();
    startPages();
    pool.WaitForDone();

    result.nPictures = shared.nPictures;
    result.nFiles = shared.nFiles;
    if (shared.bFailed) {
        result.eStatus = EStatus::Failed;
        result.strError = shared.strError;
        result.strStoppedAt = shared.strStoppedAt;
    } else if (bCancelled) {
        result.eStatus = EStatus::Cancelled;
        result.strStoppedAt = strCancelledAt;
    } else {
        result.eStatus = EStatus::Done;
    }
    result.strReport = Report(database, plan, result);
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
