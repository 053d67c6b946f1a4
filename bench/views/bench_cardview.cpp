// The card view against the RTF import alone.
//
// Writes a card database with RichEdit-style cards of 2 KB, 100 KB, 1 MiB and 5 MiB of RTF and times, in
// the same run and for the same bytes:
//   import      CRtfReader::Read into a fresh QTextDocument (what the reader costs by itself);
//   fetch       CCard::GetRichText from the database file;
//   show        CCardView::ShowEntry until the view has painted its first screen (fetch, stream-in, the
//               layout of what is visible and its painting); "extra" is show less import, the goal
//               says at most half the import;
//   full layout ShowEntry and the layout of the whole text (what scrolling to the end would cost).
// Then prints the 1 MiB card to a PDF file with the default margins: time and page count.
//
// Then the hostile cards, each in a process of its own so that its peak resident memory is its own:
//   a card of 50 MiB of \par: its plain text straight from the parser, the same text read out of a
//   document (the way it went before), and showing it in the view (stream-in and the first screen),
//   also under an address-space limit of 2 GB, where the view shows the out-of-memory text instead;
//   one table row of 1,000, 8,000 and 100,000 cells: reading, layout for the printer and printing to PDF.
//
//   bench_cardview [RUNS]
//   bench_cardview --hostile CASE [LIMIT_MB]   (one hostile case, as the run above starts it)

#include "bench/rtf/RichEditSample.h"
#include "database/CCard.h"
#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "database/rtf/CRtfReader.h"
#include "tests/support/CCardDbBuilder.h"
#include "views/CCardView.h"
#include "views/CRichEditCtrlHelper.h"
#include "views/core/CCardPrinter.h"
#include "views/core/CPageMargins.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

double BestOf(int nRuns, const std::function<void()>& prepare, const std::function<void()>& run)
{
    double fBest = 1e300;
    for (int i = 0; i < nRuns; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        fBest = std::min(fBest, timer.nsecsElapsed() / 1e6);
    }
    return fBest;
}

long PeakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QByteArray ParagraphMarks(qsizetype nBytes)
{
    return "{\\rtf1\\ansi " + QByteArray("\\par").repeated(nBytes / 4) + "}";
}

QByteArray WideRow(int nCells)
{
    QByteArray rtf = "{\\rtf1\\ansi\\trowd\\trgaph70";
    for (int i = 0; i < std::min(nCells, 63); ++i)
        rtf += "\\cellx" + QByteArray::number((i + 1) * 1440);
    rtf += "\\pard\\intbl";
    for (int i = 0; i < nCells; ++i)
        rtf += " Zelle " + QByteArray::number(i + 1) + "\\cell";
    return rtf + "\\row\\pard Ende\\par}";
}

// One hostile case in this process; prints one line: case, time, peak resident memory, what came out.
int RunHostile(const QString& strCase, QTemporaryDir& dir)
{
    QElapsedTimer timer;
    QString strResult;
    if (strCase.startsWith(u"par-")) {
        const QByteArray rtf = ParagraphMarks(50 * 1024 * 1024);
        const long nBefore = PeakRssMiB();
        timer.start();
        if (strCase == u"par-text") {
            strResult = QStringLiteral("%1 characters").arg(CRtfReader::PlainText(rtf).size());
        } else if (strCase == u"par-doctext") {
            QTextDocument document;
            CRtfReader::Read(rtf, &document);
            strResult = QStringLiteral("%1 characters").arg(CRtfReader::PlainText(document).size());
        } else {
            CCardView view(nullptr, nullptr);
            view.resize(1000, 700);
            view.show();
            QApplication::processEvents();
            timer.restart();
            try {
                CRichEditCtrlHelper(&view).StreamIn(rtf);
                view.viewport()->repaint();
                strResult = QStringLiteral("%1 paragraphs").arg(view.document()->blockCount());
            } catch (const std::bad_alloc&) {
                view.document()->setPlainText(CCardView::OutOfMemoryText());
                view.viewport()->repaint();
                strResult = QStringLiteral("out of memory: the view shows \"%1\"").arg(view.toPlainText());
            }
        }
        std::printf("%-22s %10.0f ms %8ld MiB peak (%ld before) | %s\n", qPrintable(strCase),
                    timer.nsecsElapsed() / 1e6, PeakRssMiB(), nBefore, qPrintable(strResult));
        return 0;
    }
    const int nCells = strCase.mid(5).toInt();
    const QByteArray rtf = WideRow(nCells);
    timer.start();
    QTextDocument card;
    CRtfReader::Read(rtf, &card);
    const double fRead = timer.nsecsElapsed() / 1e6;
    QPdfWriter writer(dir.filePath(QStringLiteral("wide.pdf")));
    writer.setPageSize(QPageSize(QPageSize::A4));
    timer.restart();
    CCardPrinter printer(card, CPageMargins::Default());
    const int nPages = printer.Layout(&writer);
    const double fLayout = timer.nsecsElapsed() / 1e6;
    timer.restart();
    printer.Print(&writer);
    const double fPrint = timer.nsecsElapsed() / 1e6;
    std::printf("%-22s read %8.0f ms, layout %8.0f ms, print %8.0f ms, %5d pages, %5ld MiB peak | %lld characters\n",
                qPrintable(strCase), fRead, fLayout, fPrint, nPages, PeakRssMiB(),
                qlonglong(CRtfReader::PlainText(card).size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 3 && qstrcmp(argv[1], "--hostile") == 0) {
        // The limit comes first, as ulimit -v would set it, so that the whole process lives under it.
        const rlim_t nLimit = rlim_t(std::max(atol(argv[3]), 0L)) * 1024 * 1024;
        const rlimit limit {nLimit, nLimit};
        if (nLimit > 0)
            setrlimit(RLIMIT_AS, &limit);
    }
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--hostile") == 0) {
        QTemporaryDir dir;
        return RunHostile(QString::fromLatin1(argv[2]), dir);
    }
    const int nRuns = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    struct SCase
    {
        const char* pszName;
        qsizetype nBytes;
    };
    const SCase aCases[] = {
        {"card-2k", 2 * 1024}, {"card-100k", 100 * 1024}, {"card-1m", 1024 * 1024}, {"card-5m", 5 * 1024 * 1024}};

    QTemporaryDir dir;
    CCardDbBuilder db;
    db.Folder(QStringLiteral("R"), {}, QStringLiteral("Benchmark"))
        .Card(QStringLiteral("other"), QStringLiteral("R"), QStringLiteral("other"))
        .CardText(QStringLiteral("other"), RichEditSample::Document(512))
        .Property(QStringLiteral("Version"), QStringLiteral("4.0.0.0"))
        .Property(QStringLiteral("BaseDir"), QString());
    QList<QByteArray> texts;
    for (const SCase& c : aCases) {
        texts.append(RichEditSample::Document(c.nBytes));
        db.Card(QString::fromLatin1(c.pszName), QStringLiteral("R"), QString::fromLatin1(c.pszName))
            .CardText(QString::fromLatin1(c.pszName), texts.last());
    }
    const QString strPath = dir.filePath(QStringLiteral("bench.zdb"));
    if (!db.Write(strPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(strPath));
        return 1;
    }
    CReaderDoc document;
    if (!document.OnOpenDocument(strPath))
        return 1;

    CCardView view(&document, nullptr);
    view.resize(1000, 700);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();

    std::printf("best of %d runs; view 1000 x 700 px, wrapping at the window\n", nRuns);
    std::printf("%-10s %9s | %10s %10s %10s | %9s %10s %7s | %14s\n", "card", "RTF KiB", "import ms", "fetch ms",
                "show ms", "extra ms", "extra", "goal", "full layout ms");
    // Before each timed run the view shows another card, so that every run replaces a text, and the
    // lazy layout of the last one has finished.
    auto reset = [&] {
        view.ShowEntry(QStringLiteral("other"));
        QApplication::processEvents();
    };
    for (qsizetype i = 0; i < qsizetype(std::size(aCases)); ++i) {
        const QString strId = QString::fromLatin1(aCases[i].pszName);
        const QByteArray& rtf = texts[i];
        const auto* pCard = dynamic_cast<const CCard*>(document.GetCardDatabase()->FindEntry(strId));

        const double fImport = BestOf(
            nRuns, [] {},
            [&] {
                QTextDocument d;
                CRtfReader::Read(rtf, &d);
            });
        const double fFetch = BestOf(
            nRuns, [] {},
            [&] {
                QByteArray out;
                pCard->GetRichText(out);
            });
        const double fShow = BestOf(nRuns, reset, [&] {
            view.ShowEntry(strId);
            view.viewport()->repaint();
        });
        const double fFull = BestOf(nRuns, reset, [&] {
            view.ShowEntry(strId);
            view.document()->documentLayout()->blockBoundingRect(view.document()->lastBlock());
        });
        const double fExtra = (fShow - fImport) / fImport;
        std::printf("%-10s %9.1f | %10.2f %10.2f %10.2f | %9.2f %+9.0f%% %7s | %14.1f\n", aCases[i].pszName,
                    rtf.size() / 1024.0, fImport, fFetch, fShow, fShow - fImport, fExtra * 100,
                    fExtra <= 0.5 ? "met" : "missed", fFull);
        std::fflush(stdout);
    }

    // Printing the 1 MiB card: layout for the printer and every page into a PDF file.
    {
        QTextDocument card;
        CRtfReader::Read(texts[2], &card);
        int nPages = 0;
        const QString strPdf = dir.filePath(QStringLiteral("card-1m.pdf"));
        const double fPrint = BestOf(
            std::min(nRuns, 3), [] {},
            [&] {
                QPdfWriter writer(strPdf);
                writer.setPageSize(QPageSize(QPageSize::A4));
                CCardPrinter printer(card, CPageMargins::Default());
                nPages = printer.Layout(&writer);
                printer.Print(&writer);
            });
        std::printf("print card-1m to PDF (A4, default margins): %.0f ms, %d pages, %.1f MiB\n", fPrint, nPages,
                    QFileInfo(strPdf).size() / 1048576.0);
    }

    std::printf("\nhostile cards, one process each (time once, peak resident memory of the process)\n");
    std::fflush(stdout);
    const QList<QStringList> hostile = {
        {QStringLiteral("par-text")},   {QStringLiteral("par-doctext")},
        {QStringLiteral("par-show")},   {QStringLiteral("par-show"), QStringLiteral("2000")},
        {QStringLiteral("wide-1000")},  {QStringLiteral("wide-8000")},
        {QStringLiteral("wide-100000")}};
    for (const QStringList& args : hostile) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList {QStringLiteral("--hostile")} + args
                        + QStringList {QStringLiteral("0")}.mid(args.size() - 1));
        child.waitForFinished(-1);
        if (args.size() > 1)
            std::printf("  (the line above under an address-space limit of %s MB)\n", qPrintable(args[1]));
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            std::printf("%-22s ended abnormally (exit %d)\n", qPrintable(args.join(u' ')), child.exitCode());
        std::fflush(stdout);
    }
    return 0;
}
