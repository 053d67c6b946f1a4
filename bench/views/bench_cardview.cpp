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
//   bench_cardview [RUNS]

#include "bench/rtf/RichEditSample.h"
#include "database/CCard.h"
#include "database/CCardDatabase.h"
#include "database/CReaderDoc.h"
#include "database/rtf/CRtfReader.h"
#include "tests/support/CCardDbBuilder.h"
#include "views/CCardView.h"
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

#include <algorithm>
#include <cstdio>
#include <functional>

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    return 0;
}
