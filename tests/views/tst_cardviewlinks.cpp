// File links in a card's text, opened by a double-click: they go the way of a file attachment (the folder
// mapping, the base folder, the question before a program) instead of straight to the desktop.

#include "app/core/CSettings.h"
#include "database/CReaderDoc.h"
#include "tests/support/CCardDbBuilder.h"
#include "tests/support/CQtWarnings.h"
#include "tests/support/CRecordingSinks.h"
#include "views/CCardView.h"
#include "views/core/CAttachmentInfo.h"
#include "views/core/CShellOpen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCardViewLinks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder "D:\Zettra" is mapped to.
    QTemporaryDir m_files;
    // Counts the rows run so far; it is raised at the start of each row, so each row gets its own
    // settings file and database file, e.g. settings1.ini and db1.zdb for the first row.
    int m_nFile = 0;
    // Each target handed to the shell-open hook, recorded in place of being opened.
    QStringList m_opened;

    // Creates the parent folders first, so that "Anlagen/notiz.txt" can be written under the
    // database folder; returns false if opening, writing every byte, or setting the permissions
    // fails.
    static bool Write(const QString& strPath, const QByteArray& data, QFile::Permissions permissions)
    {
        QDir().mkpath(QFileInfo(strPath).path());
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.setPermissions(permissions);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid() && m_files.isValid());
        // From here on, opening a target only records it; cleanupTestCase removes the hook so that
        // this lambda, which captures this, is not left installed.
        CShellOpen::SetHook([this](const QString& strTarget) { m_opened.append(strTarget); });
        // Readable by everyone, writable by the owner, with no execute bits; the script adds
        // ExeOwner on top.
        const QFile::Permissions document = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(Write(m_files.filePath(u"run-me.sh"_s), "#!/bin/sh\necho hallo\n", document | QFile::ExeOwner));
        // A launcher runs its Exec line when the desktop opens it, executable or not.
        QVERIFY(Write(m_files.filePath(u"start.desktop"_s), "[Desktop Entry]\nType=Application\nName=S\nExec=true\n",
                      document));
        QVERIFY(Write(m_files.filePath(u"notiz.txt"_s), "Hallo\n", document));
        // A copy under the database's own folder, reached by the relative link.
        QVERIFY(Write(m_dir.filePath(u"Anlagen/notiz.txt"_s), "Hallo\n", document));
    }

    // An empty hook ends the recording set up in initTestCase.
    void cleanupTestCase() { CShellOpen::SetHook({}); }

    // "<files>" is the mapped folder, "<db>" the database's.
    void doubleClickOnFileLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("bAsked");
        QTest::addColumn<bool>("bYes");
        QTest::addColumn<QString>("opened");
        // bAsked means exactly one message box is expected, bYes is the answer given to it, and
        // opened is the one expected target, or empty when nothing may be opened.
        QTest::newRow("a script") << u"file://<files>/run-me.sh"_s << true << false << QString();
        QTest::newRow("a script, yes") << u"file://<files>/run-me.sh"_s << true << true
                                       << u"file://<files>/run-me.sh"_s;
        // An upper-case scheme with no slashes; the launcher has no execute bit, yet a question is
        // still expected.
        QTest::newRow("FILE:/, a launcher not executable")
            << u"FILE:<files>/start.desktop"_s << true << false << QString();
        // The drive path goes through the D:\Zettra mapping to the temporary folder, and a plain
        // text file opens without a question.
        QTest::newRow("a drive, mapped") << u"FILE://D:/Zettra/notiz.txt"_s << false << false
                                         << u"file://<files>/notiz.txt"_s;
        // A lower-case drive and folder still reach the mapped folder, and the script there
        // triggers the question.
        QTest::newRow("a drive, mapped, a script") << u"file:///d:/zettra/run-me.sh"_s << true << false << QString();
        // With BaseDir stored empty, the expected target lies under the database's folder.
        QTest::newRow("relative") << u"file:Anlagen/notiz.txt"_s << false << false
                                  << u"file://<db>/Anlagen/notiz.txt"_s;
        QTest::newRow("missing") << u"file://<files>/fehlt.txt"_s << false << false << QString();
        QTest::newRow("web") << u"http://beispiel.de/start"_s << false << false << u"http://beispiel.de/start"_s;
    }

    void doubleClickOnFileLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, bAsked);
        QFETCH(bool, bYes);
        QFETCH(QString, opened);
        CQtWarnings::FailOnWarnings();
        // A fresh settings file per row, so the path map is saved into a file of its own each
        // time.
        CSettings::UseFile(m_dir.filePath(u"settings%1.ini"_s.arg(++m_nFile)));
        CPathMap({{u"D:\\Zettra"_s, m_files.path()}}).Save();
        CRecordingSinks sinks;
        m_opened.clear();
        // Fills in both the link and the expected target, so the two compare as real paths.
        auto place = [this](QString str) {
            return str.replace(u"<files>"_s, m_files.path()).replace(u"<db>"_s, m_dir.path());
        };
        const QString strLink = place(link);

        CCardDbBuilder db;
        db.Folder(u"R"_s, {}, u"Wurzel"_s).Card(u"c"_s, u"R"_s, u"Karte"_s, 1);
        // The link sits as plain text in the middle of an RTF sentence.
        db.CardText(u"c"_s, QByteArray("{\\rtf1\\ansi Siehe " + strLink.toUtf8() + " heute.\\par}"));
        db.Property(u"Version"_s, u"4.0.0.0"_s).Property(u"BaseDir"_s, QString());
        const QString strPath = m_dir.filePath(u"db%1.zdb"_s.arg(m_nFile));
        QVERIFY(db.Write(strPath));
        CReaderDoc document;
        QVERIFY(document.OnOpenDocument(strPath));
        CCardView view(&document, nullptr);
        view.resize(1600, 300);
        view.OnInitialUpdate();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.ShowEntry(u"c"_s));

        // A double-click inside the link.
        QTextCursor cursor(view.document());
        // Two characters into the link; if the link were missing, indexOf gives -1 and the
        // position 1, which the next check rejects.
        cursor.setPosition(int(view.toPlainText().indexOf(strLink)) + 2);
        QVERIFY(cursor.position() > 2);
        // The queued answer the recording sink returns for the expected question.
        sinks.results = {bYes ? CMessageBox::EResult::Yes : CMessageBox::EResult::No};
        // Two pixels right of the cursor's spot, so the click lands inside the link.
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(cursor).center() + QPoint(2, 0));

        QCOMPARE(sinks.messages.size(), bAsked ? 1 : 0);
        if (bAsked) {
            QVERIFY2(sinks.messages[0].strText.startsWith(u"Dieser Link führt zu einem Programm"_s),
                     qPrintable(sinks.messages[0].strText));
            // The second button must be the default.
            QVERIFY(sinks.messages[0].bSecondDefault);
        }
        QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList {place(opened)});
        // The whole link is selected, whatever became of it.
        QCOMPARE(view.textCursor().selectedText(), strLink);
    }
};

QTEST_MAIN(TestCardViewLinks)
#include "tst_cardviewlinks.moc"
