// RTF import against Qt's own HTML import of the same content.
//
// Writes RichEdit-style card texts of 2 KB, 100 KB, 1 MiB and 5 MiB, lets LibreOffice turn each into
// HTML (the HTML a user would get for the same card), and times RTF bytes -> finished QTextDocument
// beside QTextDocument::setHtml, each with and without laying the document out on a page. Heap use is
// measured while the document is alive.
//
//   bench_rtfreader [--dir DIR] [--soffice PATH] [--seconds N]

#include "bench/rtf/RichEditSample.h"
#include "database/rtf/CRtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

qint64 HeapInUse()
{
#ifdef __GLIBC__
    return qint64(mallinfo2().uordblks);
#else
    return -1;
#endif
}

struct SResult
{
    double fSeconds = 0; // best of the runs
    qint64 nHeap = -1; // bytes the live document holds
};

SResult Measure(double fBudget, const std::function<void(QTextDocument&)>& load, bool bLayout)
{
    SResult result;
    result.fSeconds = 1e9;
    QElapsedTimer total;
    total.start();
    int nRuns = 0;
    while (nRuns < 3 || (total.elapsed() < fBudget * 1000 && nRuns < 50)) {
        const qint64 nBefore = HeapInUse();
        QElapsedTimer timer;
        timer.start();
        {
            QTextDocument document;
            load(document);
            if (bLayout) {
                document.setPageSize(QSizeF(700, 1e9));
                (void)document.documentLayout()->documentSize();
            }
            const double fSeconds = timer.nsecsElapsed() / 1e9;
            result.fSeconds = std::min(result.fSeconds, fSeconds);
            // The second run: the first one also pays for caches that every later document shares.
            if (nRuns == 1 && nBefore >= 0)
                result.nHeap = HeapInUse() - nBefore;
        }
        ++nRuns;
    }
    return result;
}

QString FindSoffice(const QString& strGiven)
{
    if (!strGiven.isEmpty())
        return strGiven;
    for (const char* pszName : {"soffice", "libreoffice"}) {
        const QString strPath = QStandardPaths::findExecutable(QString::fromLatin1(pszName));
        if (!strPath.isEmpty())
            return strPath;
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Keep the inputs in DIR."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption sofficeOption(QStringLiteral("soffice"), QStringLiteral("LibreOffice program."),
                                           QStringLiteral("PATH"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Time per measurement."),
                                           QStringLiteral("N"), QStringLiteral("2"));
    parser.addOptions({dirOption, sofficeOption, secondsOption});
    parser.process(app);

    QTemporaryDir tempDir;
    const QString strDir = parser.isSet(dirOption) ? parser.value(dirOption) : tempDir.path();
    QDir().mkpath(strDir);
    const QString strSoffice = FindSoffice(parser.value(sofficeOption));
    const double fBudget = parser.value(secondsOption).toDouble();

    struct SCase
    {
        const char* pszName;
        qsizetype nBytes;
    };
    const SCase aCases[] = {
        {"card-2k", 2 * 1024}, {"card-100k", 100 * 1024}, {"card-1m", 1024 * 1024}, {"card-5m", 5 * 1024 * 1024}};

    {
        // What any document costs before it holds text; it dominates the ratio for small cards.
        const qint64 nBefore = HeapInUse();
        QTextDocument empty;
        CRtfReader::Read(RichEditSample::Document(0), &empty);
        std::printf("empty document: %.1f KiB heap\n", double(HeapInUse() - nBefore) / 1024.0);
    }
    std::printf("%-10s %9s | %12s %9s %8s | %12s %8s | %14s %14s\n", "input", "RTF KiB", "RTF ms", "MB/s", "heap x",
                "HTML ms", "heap x", "RTF+layout ms", "HTML+layout ms");
    for (const SCase& c : aCases) {
        const QString strBase = QDir(strDir).filePath(QString::fromLatin1(c.pszName));
        const QString strRtfPath = strBase + QStringLiteral(".rtf");
        const QString strHtmlPath = strBase + QStringLiteral(".html");
        const QByteArray baRtf = RichEditSample::Document(c.nBytes);
        {
            QFile file(strRtfPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(baRtf) != baRtf.size())
                return 1;
        }

        QString strHtmlSource = QStringLiteral("LibreOffice");
        if (!QFileInfo::exists(strHtmlPath) && !strSoffice.isEmpty()) {
            QProcess::execute(strSoffice,
                              {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
                               QStringLiteral("--outdir"), strDir, strRtfPath});
        }
        QString strHtml;
        QFile htmlFile(strHtmlPath);
        if (htmlFile.open(QIODevice::ReadOnly)) {
            strHtml = QString::fromUtf8(htmlFile.readAll());
        } else {
            // Without LibreOffice, Qt's own export of the same document stands in for its HTML.
            strHtml = CRtfReader::Html(baRtf);
            strHtmlSource = QStringLiteral("Qt export");
        }

        const SResult rtf = Measure(
            fBudget, [&](QTextDocument& d) { CRtfReader::Read(baRtf, &d); }, false);
        const SResult html = Measure(
            fBudget, [&](QTextDocument& d) { d.setHtml(strHtml); }, false);
        const SResult rtfLaid = Measure(
            fBudget, [&](QTextDocument& d) { CRtfReader::Read(baRtf, &d); }, true);
        const SResult htmlLaid = Measure(
            fBudget, [&](QTextDocument& d) { d.setHtml(strHtml); }, true);

        const double fMiB = baRtf.size() / 1e6;
        std::printf("%-10s %9.1f | %12.2f %9.1f %8.1f | %12.2f %8.1f | %14.2f %14.2f   (HTML: %s, %.0f KiB)\n",
                    c.pszName, baRtf.size() / 1024.0, rtf.fSeconds * 1000, fMiB / rtf.fSeconds,
                    rtf.nHeap >= 0 ? double(rtf.nHeap) / double(baRtf.size()) : -1.0, html.fSeconds * 1000,
                    html.nHeap >= 0 ? double(html.nHeap) / double(baRtf.size()) : -1.0, rtfLaid.fSeconds * 1000,
                    htmlLaid.fSeconds * 1000, qPrintable(strHtmlSource), strHtml.toUtf8().size() / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
