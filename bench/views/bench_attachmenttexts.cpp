// The texts of the attachments list for one entry with many attachments: what CAttachmentTexts costs
// for a list of 10,000 (the list as a whole has 100 ms, the widgets included).
//
// Writes a card database with one card per kind of list, each carrying N attachments: relative files
// beside the database with an extension and without one (where the content decides the type), missing
// files, Windows paths through the folder mapping, web addresses, links, and a mix of all. Times
// CAttachmentTexts::Of over each list with a fresh object each run (the base folder read and the types
// looked up anew), best of RUNS.
//
//   bench_attachmenttexts [N] [RUNS]

#include "database/CCardDatabase.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CRecordingSinks.h"
#include "views/core/CAttachmentInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int nAttachments = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int nRuns = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir().mkpath(dir.filePath(u"Anlagen"_s)) || !QDir().mkpath(dir.filePath(u"win"_s)))
        return 1;
    const char* const names[] = {"bericht.pdf", "notiz.txt", "bild.png", "tabelle.csv", "LIESMICH", "skript"};
    const QByteArray contents[] = {"%PDF-1.4\n%%EOF\n", "Text\n",     "\x89PNG\r\n\x1a\n", "a;b\n",
                                   "Nur Text\n",        "#!/bin/sh\n"};
    for (int i = 0; i < 6; ++i) {
        for (const QString& strFolder : {u"Anlagen"_s, u"win"_s}) {
            QFile file(dir.filePath(strFolder + u'/' + QString::fromLatin1(names[i])));
            if (!file.open(QIODevice::WriteOnly) || file.write(contents[i]) != contents[i].size())
                return 1;
        }
    }

    // One card per kind of list, each with N attachments.
    struct SList
    {
        const char* pName;
        std::function<QString(int)> path;
    };
    const QList<SList> lists = {
        {"relative files with an extension, existing",
         [&](int i) -> QString {
             return u"Anlagen\\"_s + QString::fromLatin1(names[i % 4]);
         }},
        {"relative files without an extension, existing",
         [&](int i) -> QString {
             return u"Anlagen\\"_s + QString::fromLatin1(names[4 + i % 2]);
         }},
        {"relative files, missing",
         [](int i) {
             return u"Anlagen\\fehlt-%1.pdf"_s.arg(i);
         }},
        {"Windows paths through the mapping, existing",
         [&](int i) -> QString {
             return u"D:\\Zettra\\"_s + QString::fromLatin1(names[i % 4]);
         }},
        {"web addresses",
         [](int i) {
             return u"https://example.org/%1"_s.arg(i);
         }},
        {"links, half of them missing",
         [](int i) {
             return i % 2 ? u"zettra:R"_s : u"zettra:fehlt"_s;
         }},
        {"mixed: a quarter each of existing, missing, mapped files and the rest",
         [&](int i) -> QString {
             switch (i % 8) {
             case 0:
             case 1:
                 return u"Anlagen\\"_s + QString::fromLatin1(names[i % 6]);
             case 2:
             case 3:
                 return u"Anlagen\\fehlt-%1.pdf"_s.arg(i);
             case 4:
             case 5:
                 return u"D:\\Zettra\\"_s + QString::fromLatin1(names[i % 6]);
             case 6:
                 return u"https://example.org/%1"_s.arg(i);
             default:
                 return i % 16 == 7 ? u"zettra:R"_s : u"zettra:fehlt"_s;
             }
         }},
    };
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Wurzel"_s).Property(u"BaseDir"_s, QString());
    for (int nList = 0; nList < lists.size(); ++nList) {
        const QString strCard = u"C%1"_s.arg(nList);
        db.Card(strCard, u"R"_s, QString::fromLatin1(lists[nList].pName));
        for (int i = 0; i < nAttachments; ++i)
            db.Attachment({u"a%1-%2"_s.arg(nList).arg(i), strCard, i, lists[nList].path(i), {}, {}});
    }
    const QString strDb = dir.filePath(u"bench.zdb"_s);
    if (!db.Write(strDb))
        return 1;
    CRecordingSinks sinks;
    CCardDatabase database;
    if (!database.Open(strDb))
        return 1;
    const CPathMap map({{u"D:\\Zettra"_s, dir.filePath(u"win"_s)}});

    for (int nList = 0; nList < lists.size(); ++nList) {
        const CEntry* pCard = database.FindEntry(u"C%1"_s.arg(nList));
        double fBest = 1e300;
        int nFound = 0;
        for (int nRun = 0; nRun < nRuns; ++nRun) {
            QElapsedTimer timer;
            timer.start();
            CAttachmentTexts texts(&database, map);
            nFound = 0;
            for (const CAttachment* pAttachment : pCard->m_mapAttachments)
                nFound += texts.Of(*pAttachment).bFound ? 1 : 0;
            fBest = std::min(fBest, timer.nsecsElapsed() / 1e6);
        }
        std::printf("%-72s %6d (%d found) %7.1f ms\n", lists[nList].pName, int(pCard->m_mapAttachments.size()), nFound,
                    fBest);
    }
    std::printf("best of %d runs, a fresh CAttachmentTexts each\n", nRuns);
    return 0;
}
