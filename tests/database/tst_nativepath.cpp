// File names that are no UTF-8, and files that are no regular files: a database must open under any
// name the system can give, and a FIFO, a folder or a device given as the database must be refused at
// once with a clear message, never wait for a writer that never comes.

#include "database/CCardDatabase.h"
#include "database/CFileStamp.h"
#include "database/jet/NativePath.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CRecordingSinks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

CCardDbBuilder SmallTree()
{
    CCardDbBuilder db;
    db.Folder(u"R"_s, {}, u"Root"_s)
        .Card(u"c"_s, u"R"_s, u"Karte"_s, 1)
        .Property(u"Version"_s, u"4.0.0.0"_s)
        .Property(u"BaseDir"_s, u""_s);
    return db;
}

// A hang in an open would stop the whole test run; the alarm turns it into a failure instead.
class CHangGuard
{
public:
    CHangGuard() { ::alarm(20); }
    ~CHangGuard() { ::alarm(0); }
};

} // namespace

class tst_NativePath : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QByteArray Native(const QByteArray& baName) const { return QFile::encodeName(m_dir.path()) + '/' + baName; }

    void databaseUnderAName(const QByteArray& baName)
    {
        const QString strPlain = m_dir.filePath(u"plain.zdb"_s);
        QVERIFY(SmallTree().Write(strPlain));
        const QByteArray baNative = Native(baName);
        QCOMPARE(::rename(QFile::encodeName(strPlain).constData(), baNative.constData()), 0);

        CRecordingSinks sinks;
        const QString strPath = NativePath::Decode(baNative);
        QVERIFY(NativePath::Exists(strPath));
        QVERIFY(CFileStamp::Of(strPath).IsValid());
        CCardDatabase database;
        QVERIFY(database.Open(strPath));
        QCOMPARE(database.m_mapEntries.size(), 2);
        QVERIFY(sinks.messages.isEmpty());
        QVERIFY(database.Close());

        // Qt's own conversion, as a file dialog hands it over, is mapped back to the file.
        const QString strFromQt = QFile::decodeName(baNative);
        QCOMPARE(NativePath::Recover(strFromQt), strPath);
        QVERIFY(::unlink(baNative.constData()) == 0);
    }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("native");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ascii") << QByteArray("/home/anna/karten.zdb") << true;
        QTest::newRow("utf-8 umlaut") << QByteArray("/home/j\xc3\xbcrgen/K\xc3\xa4rtchen.zdb") << true;
        QTest::newRow("utf-8 outside the BMP") << QByteArray("/tmp/\xf0\x9f\x93\x87.zdb") << true;
        QTest::newRow("latin-1 umlaut") << QByteArray("/home/j\xfcrgen/K\xe4rtchen.zdb") << false;
        QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << false;
        QTest::newRow("truncated sequence at the end") << QByteArray("euro\xe2\x82") << false;
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xafz") << false;
        QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80z") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("a\xf4\x90\x80\x80z") << false;
        QTest::newRow("0xff") << QByteArray("\xff\xfe") << false;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, native);
        QFETCH(bool, utf8);
        const QString str = NativePath::Decode(native);
        QCOMPARE(NativePath::Encode(str), native);
        QCOMPARE(NativePath::IsPlain(str), utf8);
        if (utf8) {
            QCOMPARE(str, QString::fromUtf8(native));
            QCOMPARE(NativePath::ForDisplay(str), str);
        } else {
            // What people read has a replacement character where a byte could not be read.
            QVERIFY(NativePath::ForDisplay(str).contains(QChar::ReplacementCharacter));
            QVERIFY(NativePath::ForDisplay(str).isValidUtf16());
        }
    }

    void namesThatAreNoUtf8Open()
    {
        QVERIFY(m_dir.isValid());
        databaseUnderAName("K\xe4rtchen.zdb");
        databaseUnderAName("\xff\xfe.zdb");
    }

    void recoverLeavesWhatItCannotTellApart()
    {
        // Two names that Qt shows alike: the dialog's path stays as it was.
        const QByteArray baFolder = Native("twins");
        QCOMPARE(::mkdir(baFolder.constData(), 0700), 0);
        for (const char* pName : {"/\xe4.zdb", "/\xf6.zdb"}) {
            const int fd = ::open(QByteArray(baFolder + pName).constData(), O_CREAT | O_WRONLY, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        const QString strFromQt = QFile::decodeName(QByteArray(baFolder + "/\xe4.zdb"));
        QCOMPARE(NativePath::Recover(strFromQt), strFromQt);
        // A folder part that is no UTF-8 is recovered as well as the file name.
        const QByteArray baInner = Native("\xe9t\xe9");
        QCOMPARE(::mkdir(baInner.constData(), 0700), 0);
        const int fd = ::open(QByteArray(baInner + "/x.zdb").constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        QCOMPARE(NativePath::Encode(NativePath::Recover(QFile::decodeName(QByteArray(baInner + "/x.zdb")))),
                 QByteArray(baInner + "/x.zdb"));
        // Paths that exist, or name nothing at all, come back unchanged.
        QCOMPARE(NativePath::Recover(m_dir.path()), m_dir.path());
        QCOMPARE(NativePath::Recover(u"/gibt/es/nicht.zdb"_s), u"/gibt/es/nicht.zdb"_s);
    }

    void specialFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << u"fifo"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("character device") << u"device"_s;
        QTest::newRow("symbolic link to a fifo") << u"link"_s;
    }

    void specialFilesAreRefused()
    {
        QFETCH(QString, kind);
        QString strPath = m_dir.filePath(u"special-"_s + kind);
        const QByteArray baPath = QFile::encodeName(strPath);
        if (kind == u"fifo"_s) {
            QCOMPARE(::mkfifo(baPath.constData(), 0600), 0);
        } else if (kind == u"folder"_s) {
            QCOMPARE(::mkdir(baPath.constData(), 0700), 0);
        } else if (kind == u"device"_s) {
            strPath = u"/dev/zero"_s;
        } else {
            const QByteArray baFifo = baPath + "-target";
            QCOMPARE(::mkfifo(baFifo.constData(), 0600), 0);
            QCOMPARE(::symlink(baFifo.constData(), baPath.constData()), 0);
        }
        CHangGuard guard;
        CRecordingSinks sinks;
        CCardDatabase database;
        QVERIFY(!database.Open(strPath));
        QCOMPARE(sinks.messages.size(), 1);
        QVERIFY2(sinks.messages[0].strText.contains(u"keine gewöhnliche Datei"_s),
                 qPrintable(sinks.messages[0].strText));
        QVERIFY(!database.IsOpen());
    }
};

QTEST_GUILESS_MAIN(tst_NativePath)
#include "tst_nativepath.moc"
