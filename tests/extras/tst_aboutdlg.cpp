// The about dialog with the program's name, version and copyright (or its placeholders), its buttons to
// the help, the help's pages beside the program, and the web command.

#include "extras/CAboutDlg.h"
#include "frames/base/CHelp.h"
#include "resources/CommandIds.h"
#include "tests/support/CQtWarnings.h"
#include "tests/support/CRecordingSinks.h"
#include "views/core/CShellOpen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Qt Test fixture: init and cleanup run around every test function, so the hooks and sinks one
// test sets up never reach the next.
class TestAboutDlg : public QObject
{
    Q_OBJECT

private:
    // Holds the program files that the texts rows name; as a member it lives for the whole run,
    // and QTemporaryDir removes it afterwards.
    QTemporaryDir m_dir;
    // Made fresh in init and dropped in cleanup, so Texts() only holds the messages of the running
    // test.
    std::unique_ptr<CRecordingSinks> m_pSinks;
    // Topics handed to the help hook, in the order the dialog asked for them.
    QStringList m_topics;
    // Targets handed to the shell-open hook in place of the desktop; commands expects exactly one
    // entry, the home address.
    QStringList m_opened;

    static QString Text(QWidget* pDialog, const QString& strName)
    {
        // Calls text() on findChild's result directly, so every name passed here must match a
        // QLabel in the dialog.
        return pDialog->findChild<QLabel*>(strName)->text();
    }
    static QPushButton* Button(QWidget* pDialog, const QString& strName)
    {
        return pDialog->findChild<QPushButton*>(strName);
    }

    // Makes the parent folders first, so names with subfolders work; true only when the file
    // opened and the small HTML body was written.
    bool Touch(const QString& strFile)
    {
        QDir().mkpath(QFileInfo(m_dir.filePath(strFile)).path());
        QFile file(m_dir.filePath(strFile));
        return file.open(QIODevice::WriteOnly) && file.write("<html></html>") > 0;
    }

private slots:
    void init()
    {
        CQtWarnings::FailOnWarnings();
        m_pSinks = std::make_unique<CRecordingSinks>();
        m_topics.clear();
        m_opened.clear();
        // Every test starts with shell-open recording into m_opened instead of reaching the
        // desktop.
        CShellOpen::SetHook([this](const QString& strTarget) { m_opened.append(strTarget); });
    }

    void cleanup()
    {
        // Clears the help hook that buttonsAskTheHelp installs, so that missingHelpPageIsReported
        // runs the real lookup and not a lambda from an earlier test.
        CHelp::SetHook({});
        CShellOpen::SetHook({});
        m_pSinks.reset();
    }

    void texts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("copyright");
        QTest::newRow("with version information")
            << QString() << QString::fromUtf8(ZETTRA_PRODUCT_NAME)
            << u"Version "_s + QString::fromUtf8(ZETTRA_PRODUCT_VERSION) << QString::fromUtf8(ZETTRA_LEGAL_COPYRIGHT);
        QTest::newRow("file without it") << u"plain.txt"_s << u"<< PRODUCT >>"_s << u"<< VERSION >>"_s
                                         << u"<< COPYRIGHT >>"_s;
        QTest::newRow("no file") << u"missing"_s << u"<< PRODUCT >>"_s << u"<< VERSION >>"_s << u"<< COPYRIGHT >>"_s;
    }
    void texts()
    {
        QFETCH(QString, program);
        QFETCH(QString, product);
        QFETCH(QString, version);
        QFETCH(QString, copyright);
        // Only this row needs a real file; "missing" must stay absent.
        if (program == u"plain.txt"_s)
            QVERIFY(Touch(program));
        // An empty program becomes a null QString, not m_dir's path with an empty name.
        CAboutDlg dialog(nullptr, program.isEmpty() ? QString() : m_dir.filePath(program));
        QCOMPARE(dialog.windowTitle(), u"Info"_s);
        QCOMPARE(Text(&dialog, u"Product"_s), product);
        QCOMPARE(Text(&dialog, u"Version"_s), version);
        QCOMPARE(Text(&dialog, u"Copyright"_s), copyright);
        QVERIFY(!dialog.findChild<QLabel*>(u"Icon"_s)->pixmap().isNull());
        QCOMPARE(Button(&dialog, u"OK"_s)->text(), u"OK"_s);
        QVERIFY(Button(&dialog, u"OK"_s)->isDefault());
        QCOMPARE(Button(&dialog, u"Contact"_s)->text(), u"&Kontakt"_s);
        QCOMPARE(Button(&dialog, u"Help"_s)->text(), u"&Hilfe"_s);
        // Every text fits its line.
        for (QLabel* pLabel : dialog.findChildren<QLabel*>()) {
            // Labels without text, such as the one that holds the icon's pixmap, skip the width
            // check.
            if (!pLabel->text().isEmpty())
                QVERIFY2(pLabel->width() >= pLabel->sizeHint().width(), qPrintable(pLabel->text()));
        }
    }

    // "&Kontakt" asks the help for its contact page, "&Hilfe" for the page on the dialog; the dialog
    // stays open either way, and a help that cannot show the page says so.
    void buttonsAskTheHelp_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Kontakt") << u"Contact"_s << u"Contact.html"_s << true;
        QTest::newRow("Kontakt, no help") << u"Contact"_s << u"Contact.html"_s << false;
        QTest::newRow("Hilfe") << u"Help"_s << u"About.html"_s << true;
    }
    void buttonsAskTheHelp()
    {
        QFETCH(QString, button);
        QFETCH(QString, topic);
        QFETCH(bool, shown);
        // The hook records each topic and answers shown as the help's result; the row with shown
        // false expects the German error message at 130.
        CHelp::SetHook([this, shown](const QString& strTopic) {
            m_topics.append(strTopic);
            return shown;
        });
        CAboutDlg dialog;
        dialog.show();
        // The click at 127 needs an exposed window, so the test waits for it first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(Button(&dialog, button), Qt::LeftButton);
        QCOMPARE(m_topics, QStringList {topic});
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_pSinks->Texts(),
                 shown ? QStringList() : QStringList {u"Die Hilfe konnte nicht aufgerufen werden."_s});
    }

    // The help's pages lie in "help" beside the program or in the package's data folder.
    void helpPages_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("found");
        // Pages are created under a fresh temporary folder whose bin stands for the program's
        // folder; "both" expects bin/help to win over the data folder, and "out of the folder"
        // expects "../Contact.html" to find nothing even though bin/Contact.html exists.
        QTest::newRow("beside the program")
            << QStringList {u"bin/help/Contact.html"_s} << u"Contact.html"_s << u"bin/help/Contact.html"_s;
        QTest::newRow("data folder") << QStringList {u"share/zettra-reader/help/Contact.html"_s} << u"Contact.html"_s
                                     << u"share/zettra-reader/help/Contact.html"_s;
        QTest::newRow("both") << QStringList {u"share/zettra-reader/help/Contact.html"_s, u"bin/help/Contact.html"_s}
                              << u"Contact.html"_s << u"bin/help/Contact.html"_s;
        QTest::newRow("other page only") << QStringList {u"bin/help/Index.html"_s} << u"Contact.html"_s << QString();
        QTest::newRow("out of the folder") << QStringList {u"bin/Contact.html"_s} << u"../Contact.html"_s << QString();
    }
    void helpPages()
    {
        QFETCH(QStringList, pages);
        QFETCH(QString, topic);
        QFETCH(QString, found);
        QTemporaryDir dir;
        for (const QString& strPage : pages) {
            QDir().mkpath(QFileInfo(dir.filePath(strPage)).path());
            QFile file(dir.filePath(strPage));
            // An empty file is enough, since only the file's existence is looked up.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // bin is made even for rows whose pages lie only in share, because TopicPath takes it as
        // the program's folder.
        QDir().mkpath(dir.filePath(u"bin"_s));
        // An empty found expects a null QString; otherwise the full path inside dir.
        QCOMPARE(CHelp::TopicPath(topic, dir.filePath(u"bin"_s)), found.isEmpty() ? QString() : dir.filePath(found));
    }

    // Without a help page beside this program, the desktop is not asked and the message says so.
    void missingHelpPageIsReported()
    {
        // No help hook is set here, so ShowTopic searches beside the test program, which has no
        // help pages.
        QVERIFY(!CHelp::ShowTopic(u"Contact.html"_s));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_pSinks->Texts(), QStringList {u"Die Hilfe konnte nicht aufgerufen werden."_s});
    }

    void commands()
    {
        CCmdUI ui(CommandId::ID_HELP_WEB);
        // With a CCmdUI the call only updates the command's state: it is enabled and nothing is
        // opened.
        QVERIFY(CAboutDlg::OnCmdMsg(CommandId::ID_HELP_WEB, &ui, nullptr));
        QVERIFY(ui.m_bEnabled);
        QVERIFY(m_opened.isEmpty());
        // With no CCmdUI the command runs and hands the home address to shell-open.
        QVERIFY(CAboutDlg::OnCmdMsg(CommandId::ID_HELP_WEB, nullptr, nullptr));
        QCOMPARE(m_opened, QStringList {QStringLiteral(ZETTRA_URL_HOME)});
        // A command the dialog does not handle returns false.
        QVERIFY(!CAboutDlg::OnCmdMsg(CommandId::ID_HELP_FINDER, nullptr, nullptr));

        QString strSeen;
        // The zero timer fires once the modal About dialog's loop runs: it records the title and
        // accepts, and any other modal window is closed so the test cannot hang.
        QTimer::singleShot(0, this, [&strSeen] {
            if (auto* pDialog = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
                strSeen = pDialog->windowTitle();
                pDialog->accept();
            } else if (QWidget* pOther = QApplication::activeModalWidget()) {
                pOther->close();
            }
        });
        QVERIFY(CAboutDlg::OnCmdMsg(CommandId::ID_APP_ABOUT, nullptr, nullptr));
        QCOMPARE(strSeen, u"Info"_s);
        // Showing About opens nothing beyond the one earlier web entry.
        QCOMPARE(m_opened.size(), 1);
    }
};

QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
