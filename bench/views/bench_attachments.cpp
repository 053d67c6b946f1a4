// The attachments list on an entry with 10,000 attachments.
//
// Writes a card database whose card "viele" carries 10,000 attachments: 5,000 files that exist (ten
// kinds of file, relative to the database's folder), 2,000 Windows paths that do not, 1,500 web
// addresses and 1,500 links to entries (a few to entries that do not exist). Times, best of RUNS:
//   show     CAttachmentsView::ShowEntry from an entry without attachments until the list has painted
//            its first screen, in details and in large icons (goal: at most 100 ms);
//   refresh  the update after a reload of the unchanged entry (every item's texts and icon anew) with
//            its paint.
//
//   bench_attachments [RUNS]

#include "database/CReaderDoc.h"
#include "tests/support/CCardDbBuilder.h"
#include "views/CAttachmentsModel.h"
#include "views/CAttachmentsView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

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

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int nRuns = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const char* const apszExtensions[] = {"txt", "pdf", "png", "jpg", "html", "zip", "odt", "docx", "mp3", "csv"};
    QDir(dir.path()).mkpath(QStringLiteral("Anlagen"));
    CCardDbBuilder db;
    db.Folder(QStringLiteral("R"), {}, QStringLiteral("Wurzel"))
        .Card(QStringLiteral("viele"), QStringLiteral("R"), QStringLiteral("Viele Anlagen"), 1)
        .Card(QStringLiteral("keine"), QStringLiteral("R"), QStringLiteral("Keine Anlagen"), 2);
    for (int i = 0; i < 100; ++i)
        db.Card(QStringLiteral("z%1").arg(i), QStringLiteral("R"), QStringLiteral("Ziel %1").arg(i), 3 + i);
    int nAttachments = 0;
    auto add = [&](const QString& strPath) {
        ++nAttachments;
        db.Attachment(
            {QStringLiteral("a%1").arg(nAttachments), QStringLiteral("viele"), nAttachments, strPath, {}, {}});
    };
    for (int i = 0; i < 5000; ++i) {
        const QString strName = QStringLiteral("Anlagen/Datei %1.%2").arg(i).arg(QLatin1String(apszExtensions[i % 10]));
        QFile file(dir.filePath(strName));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return 1;
        add(QString(strName).replace(u'/', u'\\'));
    }
    for (int i = 0; i < 2000; ++i)
        add(QStringLiteral("E:\\Archiv\\Jahr %1\\Bericht %2.pdf").arg(2000 + i % 20).arg(i));
    for (int i = 0; i < 1500; ++i)
        add(QStringLiteral("https://example.org/seite/%1").arg(i));
    for (int i = 0; i < 1500; ++i)
        add(QStringLiteral("zettra:z%1").arg(i % 110));
    db.Property(QStringLiteral("Version"), QStringLiteral("4.0.0.0")).Property(QStringLiteral("BaseDir"), QString());
    const QString strPath = dir.filePath(QStringLiteral("bench.zdb"));
    if (!db.Write(strPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(strPath));
        return 1;
    }
    CReaderDoc document;
    if (!document.OnOpenDocument(strPath))
        return 1;

    CAttachmentsView view(&document, nullptr);
    view.resize(900, 600);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();

    std::printf("best of %d runs; %d attachments; list 900 x 600 px\n", nRuns, nAttachments);
    auto reset = [&] {
        view.ShowEntry(QStringLiteral("keine"));
        QApplication::processEvents();
    };
    auto show = [&] {
        view.ShowEntry(QStringLiteral("viele"));
        view.GetListCtrl()->viewport()->repaint();
    };
    for (const int nPresentation : {CAttachmentsView::Details, CAttachmentsView::LargeIcons}) {
        view.SetPresentation(nPresentation);
        const double fShow = BestOf(nRuns, reset, show);
        std::printf("%-12s show %8.1f ms (goal <= 100 ms: %s)\n",
                    nPresentation == CAttachmentsView::Details ? "details" : "large icons", fShow,
                    fShow <= 100 ? "met" : "missed");
        std::fflush(stdout);
    }
    view.SetPresentation(CAttachmentsView::Details);
    show();
    const double fRefresh = BestOf(
        nRuns, [] { QApplication::processEvents(); },
        [&] {
            view.OnUpdate(nullptr, 0, nullptr);
            view.GetListCtrl()->viewport()->repaint();
        });
    std::printf("%-12s refresh %5.1f ms (rows: %d)\n", "details", fRefresh, view.GetModel()->rowCount());
    return view.GetModel()->rowCount() == nAttachments ? 0 : 1;
}
