// The files the package gives the desktop: the launcher, the file type, the AppStream data and the
// icons. Each is checked by the desktop's own validator where it is installed (the test says so where
// one is missing), and the file type is installed into a private data folder with shared-mime-info's
// update-mime-database and asked for by Qt and, where present, by GLib's gio: a card database is known
// by its name and, renamed, by its first bytes; a Jet file named *.mdb keeps its own type.

#include "tools/jetwriter/CJetWriter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString DesktopDir = QStringLiteral(ZETTRA_DESKTOP_DIR);
const QString OurType = u"application/x-zettra-database"_s;
const QString JetType = u"application/vnd.ms-access"_s;

// Runs a program; its exit status, with the standard output and error in *pOutput.
int Run(const QString& strProgram, const QStringList& arguments, QString* pOutput,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(strProgram, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    *pOutput = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray JetFile(quint8 nVersionByte)
{
    CJetWriterOptions options;
    options.nVersionByte = nVersionByte;
    CJetWriter writer;
    writer.SetOptions(options);
    return writer.Build();
}
} // namespace

class TestDesktopFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_data; // a private XDG data folder holding our file type
    QTemporaryDir m_files;

    QString WriteFile(const QString& strName, const QByteArray& content)
    {
        QFile file(m_files.filePath(strName));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_files.isValid());
        // The private data folder: the system's own type list (for the plain Jet type) beside ours.
        const QString strPackages = m_data.filePath(u"mime/packages"_s);
        QVERIFY(QDir().mkpath(strPackages));
        QVERIFY(QFile::copy(DesktopDir + u"/zettra-reader.xml"_s, strPackages + u"/zettra-reader.xml"_s));
        const QString strSystem = u"/usr/share/mime/packages/freedesktop.org.xml"_s;
        if (QFile::exists(strSystem))
            QVERIFY(QFile::copy(strSystem, strPackages + u"/freedesktop.org.xml"_s));
        const QString strUpdate = QStandardPaths::findExecutable(u"update-mime-database"_s);
        if (!strUpdate.isEmpty()) {
            QString strOutput;
            QCOMPARE(Run(strUpdate, {m_data.filePath(u"mime"_s)}, &strOutput), 0);
            QVERIFY2(QFile::exists(m_data.filePath(u"mime/mime.cache"_s)), qPrintable(strOutput));
        }
        // Before the first look-up of the MIME database, which reads the folders once.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", m_data.path().toUtf8());
    }

    void validators_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("desktop file") << u"desktop-file-validate"_s
                                      << QStringList {DesktopDir + u"/zettra-reader.desktop"_s};
        QTest::newRow("MIME package") << u"xmllint"_s
                                      << QStringList {u"--noout"_s, DesktopDir + u"/zettra-reader.xml"_s};
        QTest::newRow("AppStream data") << u"appstreamcli"_s
                                        << QStringList {u"validate"_s, u"--no-net"_s,
                                                        DesktopDir + u"/io.zettra.Reader.metainfo.xml"_s};
        QTest::newRow("program icon") << u"xmllint"_s
                                      << QStringList {u"--noout"_s, DesktopDir + u"/icons/zettra-reader.svg"_s};
        QTest::newRow("file type icon") << u"xmllint"_s
                                        << QStringList {u"--noout"_s,
                                                        DesktopDir + u"/icons/application-x-zettra-database.svg"_s};
        QTest::newRow("bash completion") << u"bash"_s
                                         << QStringList {u"-n"_s, DesktopDir + u"/completion/zettra-cli"_s};
    }

    void validators()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const QString strPath = QStandardPaths::findExecutable(program);
        if (strPath.isEmpty())
            QSKIP(qPrintable(program + u" is not installed (scripts/install-deps --test)"_s));
        QString strOutput;
        QVERIFY2(Run(strPath, arguments, &strOutput) == 0, qPrintable(strOutput));
    }

    void manualPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("zettra-reader") << u"zettra-reader.1"_s;
        QTest::newRow("zettra-cli") << u"zettra-cli.1"_s;
    }

    void manualPages()
    {
        // groff's warnings (unknown requests, bad escapes) make the page fail.
        QFETCH(QString, page);
        const QString strGroff = QStandardPaths::findExecutable(u"groff"_s);
        if (strGroff.isEmpty())
            QSKIP("groff is not installed");
        QString strOutput;
        QCOMPARE(Run(strGroff, {u"-man"_s, u"-Tutf8"_s, u"-ww"_s, u"-z"_s, DesktopDir + u"/man/"_s + page}, &strOutput),
                 0);
        QVERIFY2(strOutput.isEmpty(), qPrintable(strOutput));
    }

    void launcherNamesFileTypeAndIcon()
    {
        // The launcher opens our file type, and its icon and the file type's are drawn in every size.
        QFile file(DesktopDir + u"/zettra-reader.desktop"_s);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QHash<QString, QString> values;
        for (const QString& strLine : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const qsizetype nEquals = strLine.indexOf(u'=');
            if (nEquals > 0)
                values.insert(strLine.left(nEquals), strLine.mid(nEquals + 1));
        }
        QCOMPARE(values.value(u"MimeType"_s), OurType + u';');
        // Every file chosen in the file manager as an argument of its own, to one start, which hands
        // them to a running reader.
        QCOMPARE(values.value(u"Exec"_s), u"zettra-reader %F"_s);
        const QString strIcon = values.value(u"Icon"_s);
        QCOMPARE(strIcon, u"zettra-reader"_s);
        for (const QString& strName : {strIcon, QString(OurType).replace(u'/', u'-')}) {
            QVERIFY2(QFile::exists(DesktopDir + u"/icons/"_s + strName + u".svg"_s), qPrintable(strName));
            for (int nSize : {16, 24, 32, 48, 64, 128, 256}) {
                const QString strPng = DesktopDir + u"/icons/%1x%1/"_s.arg(nSize) + strName + u".png"_s;
                QVERIFY2(QImageReader(strPng).size() == QSize(nSize, nSize), qPrintable(strPng));
            }
        }
    }

    void fileType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QByteArray jet4 = JetFile(0x01);
        QVERIFY(!jet4.isEmpty());
        QTest::newRow("card database") << u"Kartei.zdb"_s << jet4 << OurType;
        QTest::newRow("renamed card database") << u"Kartei.bin"_s << jet4 << OurType;
        QTest::newRow("without extension") << u"Kartei"_s << jet4 << OurType;
        QTest::newRow("Jet file named .mdb") << u"Tabelle.mdb"_s << jet4 << JetType;
        // A Jet 3 file is no card database, whatever it is called, short of *.zdb.
        QTest::newRow("Jet 3 file") << u"Alt.bin"_s << JetFile(0x00) << JetType;
        QTest::newRow("text") << u"Notiz.bin"_s << QByteArray("Standard Jet DB is not at offset 4\n")
                              << u"text/plain"_s;
    }

    void fileType()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString strPath = WriteFile(name, content);
        QVERIFY(!strPath.isEmpty());
        QCOMPARE(QMimeDatabase().mimeTypeForFile(strPath).name(), expected);
        // The desktop's file managers ask GLib.
        const QString strGio = QStandardPaths::findExecutable(u"gio"_s);
        if (strGio.isEmpty() || !QFile::exists(m_data.filePath(u"mime/mime.cache"_s)))
            QSKIP("gio or update-mime-database is not installed; checked with Qt alone");
        QString strOutput;
        QCOMPARE(Run(strGio, {u"info"_s, u"--attributes=standard::content-type"_s, strPath}, &strOutput), 0);
        QVERIFY2(strOutput.contains(u"standard::content-type: "_s + expected + u'\n'), qPrintable(strOutput));
    }

    void fileTypeComments()
    {
        const QMimeType type = QMimeDatabase().mimeTypeForName(OurType);
        QVERIFY(type.isValid());
        QVERIFY(type.inherits(JetType));
        QCOMPARE(type.globPatterns(), QStringList {u"*.zdb"_s});
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(type.comment(), u"Zettra database"_s);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(type.comment(), u"Zettra-Datenbank"_s);
    }
};

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
