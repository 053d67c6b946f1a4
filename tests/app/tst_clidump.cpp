// zettra-cli dump: the whole database as JSON, the password sources and the exit codes.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCliDump : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every test that reads this folder skips when it is absent, so a missing fixture never counts
    // as a failure.
    static QString ReferenceDir() { return QStringLiteral(ZETTRA_SHARED_FIXTURES) + u"/reference"_s; }

    struct CResult
    {
        int nExit = -1;
        QByteArray out;
        QByteArray err;
    };

    // Any ZETTRA_PASSWORD inherited from the caller is removed, and one is set only when
    // bSetPassword is true, so an empty password can be passed on purpose. Standard input is the
    // null device, so any read from it ends at once instead of waiting.
    static CResult Run(const QStringList& arguments, const QString& strPassword = QString(), bool bSetPassword = false)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"ZETTRA_PASSWORD"_s);
        if (bSetPassword)
            env.insert(u"ZETTRA_PASSWORD"_s, strPassword);
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZETTRA_CLI), arguments);
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // Returns an empty object when the file cannot be opened, so the later comparison fails
    // instead of the test stopping. The "password" key is dropped, so the whole dump must match
    // the rest and carry no such key.
    static QJsonObject Expected(const QString& strName)
    {
        QFile file(ReferenceDir() + u'/' + strName + u".expected.json"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
        expected.remove(u"password"_s);
        return expected;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void referenceDatabasesDumpExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // An empty password leaves the environment variable unset, because Run gets bSetPassword
        // from !password.isEmpty().
        QTest::newRow("plain") << u"reference"_s << QString();
        QTest::newRow("with password") << u"reference-pw"_s << u"Kennwort1"_s;
    }

    void referenceDatabasesDumpExactly()
    {
        if (!QDir(ReferenceDir()).exists())
            QSKIP("The shared reference databases are not present.");
        QFETCH(QString, name);
        QFETCH(QString, password);
        const CResult result =
            Run({u"dump"_s, ReferenceDir() + u'/' + name + u".zdb"_s}, password, !password.isEmpty());
        QCOMPARE(result.nExit, 0);
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(result.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        // Comparing QJsonObject values ignores key order, which is why the raw byte positions are
        // checked after it.
        QCOMPARE(doc.object(), Expected(name));
        // The keys come in the documented order.
        const qsizetype nProperties = result.out.indexOf("\"properties\"");
        const qsizetype nEntries = result.out.indexOf("\"entries\"");
        const qsizetype nAttachments = result.out.indexOf("\"attachments\"");
        const qsizetype nCards = result.out.indexOf("\"cards\"");
        // Only nProperties needs its own test against -1, since the strict chain forces the others
        // above it; if "entries" were missing, its -1 would be less than nProperties and fail.
        QVERIFY(nProperties >= 0 && nProperties < nEntries && nEntries < nAttachments && nAttachments < nCards);
    }

    void passwordSourcesAndExitCodes()
    {
        if (!QDir(ReferenceDir()).exists())
            QSKIP("The shared reference databases are not present.");
        const QString strDb = ReferenceDir() + u"/reference-pw.zdb"_s;

        CResult result = Run({u"dump"_s, strDb});
        QCOMPARE(result.nExit, 3);
        QVERIFY(result.out.isEmpty());
        QVERIFY(result.err.contains("password"));

        // The same letters in a different case still give exit 3, so the password is matched with
        // case.
        result = Run({u"dump"_s, strDb}, u"kennwort1"_s, true);
        QCOMPARE(result.nExit, 3);

        QFile file(m_dir.filePath(u"pw.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Kennwort1\n");
        file.close();
        // The file ends in a newline, yet exit 0 is required, so the trailing newline must not
        // count as part of the password.
        result = Run({u"dump"_s, strDb, u"--password-file"_s, file.fileName()});
        QCOMPARE(result.nExit, 0);
        QVERIFY(result.out.startsWith("{"));

        // A missing password file is a usage error, not a wrong password.
        result = Run({u"dump"_s, strDb, u"--password-file"_s, m_dir.filePath(u"none.txt"_s)});
        QCOMPARE(result.nExit, 1);
    }

    void failuresReportAndExitTwo_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("text file") << QByteArray("Hallo Welt\n").repeated(1000) << QByteArray("keine Jet-Datenbank");
        QTest::newRow("empty file") << QByteArray() << QByteArray("zu kurz");
        // 4 + 15 + 1 + (4096 - 20) bytes, a 4096-byte file that starts like a header yet must
        // still be rejected with exit 2.
        QTest::newRow("jet 3 header") << (QByteArray::fromHex("00010000") + "Standard Jet DB" + QByteArray(1, '\0')
                                          + QByteArray(4096 - 20, '\0'))
                                      << QByteArray("Jet-3");
    }

    void failuresReportAndExitTwo()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, message);
        // Each row writes its own file, named after its data tag, into the shared folder, so rows
        // never read another row's file.
        const QString strPath = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".zdb"_s);
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const CResult result = Run({u"dump"_s, strPath});
        QCOMPARE(result.nExit, 2);
        QVERIFY2(result.err.contains(message), result.err.constData());
        QVERIFY(result.err.contains("Location: #0001"));
        // Nothing was written to or beside the file.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QString::fromLatin1(QTest::currentDataTag())).size(),
                 1);
    }

    void missingFileExitsTwo()
    {
        const CResult result = Run({u"dump"_s, m_dir.filePath(u"nowhere.zdb"_s)});
        // Exit 2, unlike the missing password file in passwordSourcesAndExitCodes, which is a
        // usage error with exit 1.
        QCOMPARE(result.nExit, 2);
        QVERIFY(result.err.contains("kann nicht zum Lesen geöffnet werden"));
    }

    void usage()
    {
        QCOMPARE(Run({u"--version"_s}).nExit, 0);
        QVERIFY(Run({u"--version"_s}).out.startsWith("zettra-cli "));
        QCOMPARE(Run({u"--help"_s}).nExit, 0);
        // Both an unknown command and dump without a file must give exit 1.
        QCOMPARE(Run({u"frobnicate"_s}).nExit, 1);
        QCOMPARE(Run({u"dump"_s}).nExit, 1);
    }
};

QTEST_GUILESS_MAIN(TestCliDump)
#include "tst_clidump.moc"
