// The password dialog: OK only with a password, at most 20 characters, shaking when it comes back with
// the refused password, and ending where it started; its texts shown whole.

#include "app/CPasswordDlg.h"
#include "tests/support/CQtWarnings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Drives the dialog through its public fields m_strFileName and m_strPassword and through
// CPasswordDlgPrompt, and finds its controls by object name.
class TestPasswordDlg : public QObject
{
    Q_OBJECT

private slots:
    void init() { CQtWarnings::FailOnWarnings(); }

    void firstShowingDoesNotShake()
    {
        CPasswordDlg dlg;
        dlg.m_strFileName = u"Kunden.zdb"_s;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Lets pending events run after exposure, so a shake started on showing would already show
        // in ShakeMoves.
        QCoreApplication::processEvents();
        QCOMPARE(dlg.windowTitle(), u"Kennwort erforderlich"_s);
        QCOMPARE(dlg.findChild<QLabel*>(u"FileName"_s)->text(), u"Kunden.zdb"_s);
        auto* pOk = dlg.findChild<QPushButton*>(u"OK"_s);
        auto* pEdit = dlg.findChild<QLineEdit*>(u"Password"_s);
        QVERIFY(!pOk->isEnabled());
        QCOMPARE(pEdit->echoMode(), QLineEdit::Password);
        // With no password preset, showing does not shake.
        QCOMPARE(dlg.ShakeMoves(), 0);
        QTest::keyClicks(pEdit, u"a"_s);
        QVERIFY(pOk->isEnabled());
        QTest::keyClick(pEdit, Qt::Key_Backspace);
        QVERIFY(!pOk->isEnabled());
    }

    void secondShowingShakesAndEndsWhereItStarted()
    {
        CPasswordDlg dlg;
        // A preset password marks the dialog as shown again after a refused one; that alone makes
        // it shake on showing.
        dlg.m_strPassword = u"falsch"_s;
        dlg.move(200, 150);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QPoint start = dlg.pos();
        // QTRY_COMPARE keeps the event loop running while it polls, because the shake moves the
        // window step by step after show returns.
        QTRY_COMPARE(dlg.ShakeMoves(), 108);
        QCOMPARE(dlg.pos(), start);
        // The preset password fills the edit, so OK is enabled without any typing.
        QVERIFY(dlg.findChild<QPushButton*>(u"OK"_s)->isEnabled());
        QCOMPARE(dlg.findChild<QLineEdit*>(u"Password"_s)->text(), u"falsch"_s);
    }

    void atMostTwentyCharacters()
    {
        CPasswordDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* pEdit = dlg.findChild<QLineEdit*>(u"Password"_s);
        // All 26 letters are typed, but only the first 20, up to "t", stay in the edit.
        QTest::keyClicks(pEdit, u"abcdefghijklmnopqrstuvwxyz"_s);
        QCOMPARE(pEdit->text(), u"abcdefghijklmnopqrst"_s);
    }

    void textsShownWhole_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("short name") << u"Kunden.zdb"_s;
        QTest::newRow("long name") << u"Kundenkartei des Außendienstes Süddeutschland 2008.zdb"_s;
    }

    void textsShownWhole()
    {
        QFETCH(QString, fileName);
        CPasswordDlg dlg;
        dlg.m_strFileName = fileName;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* pEdit = dlg.findChild<QLineEdit*>(u"Password"_s);
        QLabel* pPrompt = nullptr;
        // The prompt has no object name, so it is found as the label whose buddy is the edit; the
        // ampersand in its text then moves focus to the edit.
        for (QLabel* pLabel : dlg.findChildren<QLabel*>()) {
            if (pLabel->buddy() == pEdit)
                pPrompt = pLabel;
        }
        QVERIFY(pPrompt);
        QCOMPARE(pPrompt->text(), u"Bitte geben Sie das Datenbankkenn&wort ein:"_s);
        auto* pFileName = dlg.findChild<QLabel*>(u"FileName"_s);
        QCOMPARE(pFileName->text(), fileName);
        // Each label as wide as its text, and every control inside the dialog.
        for (QLabel* pLabel : {pPrompt, pFileName})
            QVERIFY2(pLabel->width() >= pLabel->sizeHint().width(), qPrintable(pLabel->text()));
        // Only direct children, because their geometry is in the dialog's coordinates, which
        // rect() shares.
        for (QWidget* pControl : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(dlg.rect().contains(pControl->geometry()), qPrintable(pControl->objectName()));
        // The edit and the buttons line up under the texts.
        auto* pCancel = dlg.findChild<QPushButton*>(u"Cancel"_s);
        QCOMPARE(pCancel->geometry().right(), pEdit->geometry().right());
        QVERIFY(pEdit->x() == pPrompt->x() && pFileName->x() == pPrompt->x());
    }

    void promptAnswers()
    {
        CPasswordDlgPrompt prompt;
        // OK hands back what was typed.
        QTimer::singleShot(0, [] {
            auto* pDlg = qobject_cast<CPasswordDlg*>(QApplication::activeModalWidget());
            QVERIFY(pDlg);
            auto* pEdit = pDlg->findChild<QLineEdit*>(u"Password"_s);
            // Cleared first, so the result does not depend on whether the old password was put
            // into the edit.
            pEdit->clear();
            QTest::keyClicks(pEdit, u"Geheim"_s);
            QTest::mouseClick(pDlg->findChild<QPushButton*>(u"OK"_s), Qt::LeftButton);
        });
        QString strPassword = u"alt"_s;
        // Returns true on OK and writes the typed text into strPassword.
        QVERIFY(prompt.AskPassword(u"a.zdb"_s, strPassword));
        QCOMPARE(strPassword, u"Geheim"_s);

        // Cancel is cancel, whatever the edit holds.
        QTimer::singleShot(0, [] {
            auto* pDlg = qobject_cast<CPasswordDlg*>(QApplication::activeModalWidget());
            QVERIFY(pDlg);
            QTest::keyClicks(pDlg->findChild<QLineEdit*>(u"Password"_s), u"x"_s);
            QTest::mouseClick(pDlg->findChild<QPushButton*>(u"Cancel"_s), Qt::LeftButton);
        });
        strPassword = u"vorher"_s;
        // Returns false on Cancel and leaves strPassword as it was, although the edit held text.
        QVERIFY(!prompt.AskPassword(u"a.zdb"_s, strPassword));
        QCOMPARE(strPassword, u"vorher"_s);
    }
};

QTEST_MAIN(TestPasswordDlg)
#include "tst_passworddlg.moc"
