// The version information the build writes into the program file: read back from this very test
// program (which carries the same section as the reader), refused from files without it, and shown
// by the real program's --version.

#include "app/core/CVersionInfo.h"
#include "tests/support/CQtWarnings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Test class run by QTEST_GUILESS_MAIN. Its slots read version values through CVersionInfo from
// this executable, from damaged copies of it and from files without such values, and also run the
// real reader with --version.
class TestVersionInfo : public QObject
{
    Q_OBJECT

private:
    // Holds the damaged copies and the text file made by the data function; QTemporaryDir removes
    // the folder and its contents when the test object is destroyed.
    QTemporaryDir m_dir;

    // Writes a copy of this executable with one occurrence of from replaced by to, and returns the
    // copy's path. It returns an empty string if reading, finding or writing fails. Both callers
    // pass strings of equal length, so every other byte keeps its offset. The file name is built
    // from qHash(to), so the two rows get different copies.
    QString CopyOfSelf(const QByteArray& from, const QByteArray& to, bool bFirst = false)
    {
        QFile self(QCoreApplication::applicationFilePath());
        if (!self.open(QIODevice::ReadOnly))
            return {};
        QByteArray data = self.readAll();
        // The section names sit near the end of the file, the file's own header at its start.
        const qsizetype nAt = bFirst ? data.indexOf(from) : data.lastIndexOf(from);
        if (nAt < 0)
            return {};
        data.replace(nAt, from.size(), to);
        const QString strPath = m_dir.filePath(u"copy%1"_s.arg(qHash(to)));
        QFile copy(strPath);
        // A short write also counts as a failure, so a partly written copy is never returned as if
        // it were complete.
        if (!copy.open(QIODevice::WriteOnly) || copy.write(data) != data.size())
            return {};
        return strPath;
    }

private slots:
    void init() { CQtWarnings::FailOnWarnings(); }

    void readsTheValuesOfThisProgram()
    {
        CVersionInfo info;
        // Loading this test binary works because it carries the same section as the reader, filled
        // from the ZETTRA_* build macros compared below.
        QVERIFY(info.Load(QCoreApplication::applicationFilePath()));
        QCOMPARE(info.GetValue(u"Productname"_s), QString::fromUtf8(ZETTRA_PRODUCT_NAME));
        QCOMPARE(info.GetValue(u"ProductVersion"_s), QString::fromUtf8(ZETTRA_PRODUCT_VERSION));
        QCOMPARE(info.GetValue(u"LegalCopyright"_s), QString::fromUtf8(ZETTRA_LEGAL_COPYRIGHT));
        // Names are matched without regard to case; unknown names are empty.
        QCOMPARE(info.GetValue(u"PRODUCTNAME"_s), info.GetValue(u"Productname"_s));
        QVERIFY(info.GetValue(u"FileDescription"_s).isEmpty());
        // ProfileName drops the ® and ™ marks, as profileName_data shows, so the product name of
        // this build must give exactly this profile name.
        QCOMPARE(CVersionInfo::ProfileName(info.GetValue(u"Productname"_s)), u"Zettra Reader 2005"_s);
    }

    void filesWithoutTheValuesFail_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << m_dir.filePath(u"gibtsnicht"_s);
        const QString strText = m_dir.filePath(u"text.txt"_s);
        QFile text(strText);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // 19 bytes: the name, a NUL, the value and a NUL. Content that looks like a value list
        // must still be refused when the file is not ELF.
        text.write("Productname\0Zettra\0", 19);
        text.close();
        QTest::newRow("no ELF file") << strText;
        // The same program with its section renamed: everything else is intact.
        QTest::newRow("section renamed") << CopyOfSelf(".zettra.version", ".zettra.versioX");
        // bFirst makes the search start at the front of the file, where the ELF header and its
        // magic bytes are.
        QTest::newRow("damaged header") << CopyOfSelf(QByteArray("\x7f"
                                                                 "ELF",
                                                                 4),
                                                      QByteArray("\x7f"
                                                                 "ELG",
                                                                 4),
                                                      true);
    }

    void filesWithoutTheValuesFail()
    {
        QFETCH(QString, path);
        // An empty path means CopyOfSelf failed; this check keeps such a row from passing as a
        // refused load.
        QVERIFY(!path.isEmpty());
        CVersionInfo info;
        QVERIFY(!info.Load(path));
        // After a failed Load the object must also report itself as not loaded, not only return
        // false.
        QVERIFY(!info.IsLoaded());
        QVERIFY(info.GetValue(u"Productname"_s).isEmpty());
    }

    void aFailedLoadForgetsEarlierValues()
    {
        CVersionInfo info;
        QVERIFY(info.Load(QCoreApplication::applicationFilePath()));
        // A later Load that fails must clear the values the earlier successful Load read.
        QVERIFY(!info.Load(m_dir.filePath(u"gibtsnicht"_s)));
        QVERIFY(info.GetValue(u"ProductVersion"_s).isEmpty());
    }

    void profileName_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("profile");
        // Each mark is removed together with nothing else: "Zettra Reader® 2005" loses only the ®
        // and keeps both blanks around it.
        QTest::newRow("registered") << u"Zettra Reader\u00AE 2005"_s << u"Zettra Reader 2005"_s;
        QTest::newRow("trade mark") << u"Zettra\u2122 Reader 2005"_s << u"Zettra Reader 2005"_s;
        QTest::newRow("both") << u"Zettra\u2122 Reader\u00AE"_s << u"Zettra Reader"_s;
        QTest::newRow("plain") << u"Zettra Reader"_s << u"Zettra Reader"_s;
    }

    void profileName()
    {
        QFETCH(QString, product);
        QFETCH(QString, profile);
        QCOMPARE(CVersionInfo::ProfileName(product), profile);
    }

    void theProgramAnswersVersion()
    {
        QProcess program;
        // ZETTRA_READER is the path of the built reader; the process gets one minute to start and
        // finish.
        program.start(QString::fromUtf8(ZETTRA_READER), {u"--version"_s});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString strOut = QString::fromUtf8(program.readAllStandardOutput());
        QCOMPARE(strOut,
                 QString::fromUtf8(ZETTRA_PRODUCT_NAME " " ZETTRA_PRODUCT_VERSION "\n" ZETTRA_LEGAL_COPYRIGHT "\n"));
    }
};

// Creates no GUI application object, since none of these slots needs one.
QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
