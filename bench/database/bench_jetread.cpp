// Reads the benchmark database with our reader and with mdb-export, side by side in one run:
//   1. all rows and columns of Entries and Attachments,
//   2. all PlainText values of Cards.
// Prints the best of several runs for each, the ratio, and the peak memory of this process.
//
// Usage: bench_jetread DATABASE [RUNS]

#include "bench/database/BenchUtil.h"
#include "database/CDbConnection.h"
#include "database/CDbRecordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the rows of a table and adds the text length of every value to nChars. An empty column
// list opens the whole table as a forward-only cursor; otherwise only the named columns are
// selected.
qint64 ReadTable(CDbConnection& connection, const QString& strTable, const QStringList& columns, qint64& nChars)
{
    CDbRecordset rs;
    if (columns.isEmpty()) {
        rs.Open(strTable, connection, CDbRecordset::ECursorType::ForwardOnly, CDbRecordset::ECommandType::Table);
    } else {
        rs.Open(u"SELECT [%1] FROM [%2]"_s.arg(columns.join(u"], ["_s), strTable), connection);
    }
    qint64 nRows = 0;
    // The field objects are taken once and read again for each row.
    QList<CDbField> fields;
    for (int i = 0; i < rs.FieldCount(); ++i)
        fields.append(rs.Field(i));
    while (!rs.IsEOF()) {
        for (const CDbField& field : fields) {
            const CDbVariant value = field.Value();
            // Each value is turned into text, so the timing includes that conversion.
            nChars += value.TextValue().size();
        }
        ++nRows;
        rs.MoveNext();
    }
    return nRows;
}

// On Linux ru_maxrss is given in kilobytes and covers the whole life of the process.
long PeakRssKb(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

using BenchUtil::BestOf;
using BenchUtil::MdbExport;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Usage: bench_jetread DATABASE [RUNS]\n");
        return 1;
    }
    const QString strPath = args[1];
    const int nRuns = args.size() > 2 ? args[2].toInt() : 3;

    CDbConnection connection;
    connection.Open(strPath);

    qint64 nRows = 0;
    qint64 nChars = 0;
    const double dOursTree = BestOf(nRuns, [&] {
        // Reset on each run so that the printed total is that of a single pass.
        nChars = 0;
        // The row counts of both tables are added together.
        nRows = ReadTable(connection, u"Entries"_s, {}, nChars) + ReadTable(connection, u"Attachments"_s, {}, nChars);
    });
    const double dMdbTree = BestOf(nRuns, [&] {
        MdbExport(strPath, u"Entries"_s);
        MdbExport(strPath, u"Attachments"_s);
    });
    std::printf("Entries+Attachments: %lld rows, %lld characters\n", qint64(nRows), qint64(nChars));
    std::printf("  ours %.1f ms, mdb-export %.1f ms, ratio %.3f\n", dOursTree, dMdbTree, dOursTree / dMdbTree);

    qint64 nCards = 0;
    const double dOursText = BestOf(nRuns, [&] {
        nChars = 0;
        nCards = ReadTable(connection, u"Cards"_s, {u"PlainText"_s}, nChars);
    });
    // mdb-export writes every column of Cards while ours reads only PlainText, as the printed
    // label says.
    const double dMdbText = BestOf(nRuns, [&] { MdbExport(strPath, u"Cards"_s); });
    std::printf("Cards.PlainText: %lld rows, %lld characters\n", qint64(nCards), qint64(nChars));
    std::printf("  ours %.1f ms, mdb-export (whole table) %.1f ms, ratio %.3f\n", dOursText, dMdbText,
                dOursText / dMdbText);

    // The peak includes every run of both readers and is printed next to the file size for
    // comparison.
    std::printf("Peak resident memory of this process: %ld KB (database file %lld KB)\n", PeakRssKb(RUSAGE_SELF),
                QFileInfo(strPath).size() / 1024);
    return 0;
}
