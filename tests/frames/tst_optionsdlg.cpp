// The options: the page "Allgemein" shows the stored settings, writes only what was changed, applies a
// new design to the main window at once and restarts its refresh timer with a new interval; the main
// window's command opens it.

#include "app/core/CSettings.h"
#include "frames/CMainFrame.h"
#include "frames/COptionsAttachmentsPage.h"
#include "frames/COptionsCommonPage.h"
#include "frames/COptionsDlg.h"
#include "frames/base/CCommandRouter.h"
#include "frames/base/CDesign.h"
#include "resources/CommandIds.h"
#include "tests/frames/CWindowTestBase.h"
#include "views/CPathMapDlg.h"
#include "views/core/CAttachmentInfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestOptionsDlg : public CWindowTestBase
{
    Q_OBJECT

private:
    // Reads the settings file as raw bytes. When the file cannot be opened it returns the fixed
    // marker "(no file)", so a file that is missing both before and after still compares equal.
    // Comparing bytes catches any write, even one that stores the same values again.
    QByteArray SettingsBytes() const
    {
        QFile file(m_fixture.SettingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

    // Finds a child of the dialog by its object name and returns null when none matches. Callers
    // use the result directly, so these names must match the object names the dialog gives its
    // controls.
    template<typename T>
    static T* Control(QWidget* pDialog, const QString& strName)
    {
        return pDialog->findChild<T*>(strName);
    }

    // The group box named RefreshGroup carries the interval in its title, so the title is how the
    // tests read the shown interval.
    static QString Caption(QWidget* pDialog) { return Control<QGroupBox>(pDialog, u"RefreshGroup"_s)->title(); }

private slots:
    // Each test starts with a main window from InitWindow and ends through CleanupWindow. A false
    // result from either fails that test.
    void init() { QVERIFY(InitWindow()); }
    void cleanup() { QVERIFY(CleanupWindow()); }

    // The page opens with what is stored; OK without a change, or cancel after changes, writes nothing.
    void closingWithoutChangesWritesNothing_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("changeThenCancel");
        QTest::addColumn<bool>("splash");
        QTest::addColumn<int>("designIndex");
        QTest::addColumn<int>("interval");
        // With nothing stored, the page shows splash on, design index 0 and 20 seconds. In the
        // stored rows, Office2003 appears at index 4 and the interval is 45.
        QTest::newRow("defaults, OK") << false << false << true << 0 << 20;
        QTest::newRow("stored values, OK") << true << false << false << 4 << 45;
        QTest::newRow("stored values, changed and cancelled") << true << true << false << 4 << 45;
    }
    void closingWithoutChangesWritesNothing()
    {
        QFETCH(bool, stored);
        QFETCH(bool, changeThenCancel);
        QFETCH(bool, splash);
        QFETCH(int, designIndex);
        QFETCH(int, interval);
        // The interval is stored through the frame rather than CSettings, so the frame's timer
        // also runs at 45 s. The timer check after closing relies on that.
        if (stored) {
            CSettings settings;
            QVERIFY(settings.SetSplash(false));
            QVERIFY(settings.SetDesign(CDesign::Office2003));
            QVERIFY(m_pFrame->SetRefreshInterval(45));
        }
        // The snapshot is taken before the dialog exists, so any write by the dialog, opening
        // included, changes these bytes.
        const QByteArray before = SettingsBytes();
        // The design the frame shows now, which closing the dialog must not change.
        const int nDesignShown = m_pFrame->property("design").toInt();

        COptionsDlg dialog(m_pFrame.get());
        QCOMPARE(dialog.windowTitle(), u"Optionen"_s);
        QCOMPARE(dialog.Pages()->tabText(0), u"Allgemein"_s);
        QCOMPARE(Control<QCheckBox>(&dialog, u"Splash"_s)->isChecked(), splash);
        QCOMPARE(Control<QComboBox>(&dialog, u"Design"_s)->currentIndex(), designIndex);
        QCOMPARE(Control<QSlider>(&dialog, u"RefreshSlider"_s)->value(), interval);
        // For example, interval 45 gives "&Automatisch aktualisieren: alle 45 Sek.".
        QCOMPARE(Caption(&dialog), u"&Automatisch aktualisieren: alle %1 Sek."_s.arg(interval));
        // The caption the page opens with is no change.
        QVERIFY(!Control<QPushButton>(&dialog, u"Apply"_s)->isEnabled());
        // Every label fits its text.
        for (QLabel* pLabel : dialog.CommonPage()->findChildren<QLabel*>())
            QVERIFY2(pLabel->width() >= pLabel->sizeHint().width(), qPrintable(pLabel->text()));

        // All three controls are changed before Cancel, so a write or apply of any of them on
        // reject would show in the checks below.
        if (changeThenCancel) {
            Control<QCheckBox>(&dialog, u"Splash"_s)->click();
            Control<QComboBox>(&dialog, u"Design"_s)->setCurrentIndex(1);
            Control<QSlider>(&dialog, u"RefreshSlider"_s)->setValue(10);
            Control<QPushButton>(&dialog, u"Cancel"_s)->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        } else {
            Control<QPushButton>(&dialog, u"OK"_s)->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(SettingsBytes(), before);
        // The timer interval is in milliseconds: 45 seconds read as 45000 and the default 20 as
        // 20000.
        QCOMPARE(m_pFrame->RefreshTimer()->interval(), interval * 1000);
        QCOMPARE(m_pFrame->property("design").toInt(), nDesignShown);
    }

    // The slider runs from 5 to 60 with ticks every 5. Moving it updates the caption and enables
    // Apply at once, but stores nothing until Apply.
    void sliderShowsTheIntervalAtOnceAndApplyRestartsTheTimer()
    {
        COptionsDlg dialog(m_pFrame.get());
        auto* pApply = Control<QPushButton>(&dialog, u"Apply"_s);
        auto* pSlider = Control<QSlider>(&dialog, u"RefreshSlider"_s);
        QCOMPARE(pSlider->minimum(), 5);
        QCOMPARE(pSlider->maximum(), 60);
        QCOMPARE(pSlider->tickInterval(), 5);

        pSlider->setValue(35);
        QCOMPARE(Caption(&dialog), u"&Automatisch aktualisieren: alle 35 Sek."_s);
        QVERIFY(pApply->isEnabled());
        // Nothing is stored or restarted before the sheet applies.
        QVERIFY(!CSettings().Contains(u"View"_s, u"RefreshInterval"_s));
        // Still the default 20 s, since nothing has been applied.
        QCOMPARE(m_pFrame->RefreshTimer()->interval(), 20000);

        // Stopping the timer first means isActive afterwards proves that Apply restarted it.
        m_pFrame->RefreshTimer()->stop();
        pApply->click();
        QCOMPARE(CSettings().GetRefreshInterval(), 35);
        QVERIFY(m_pFrame->RefreshTimer()->isActive());
        QCOMPARE(m_pFrame->RefreshTimer()->interval(), 35000);
        // After Apply, the applied values are the new baseline, so Apply is disabled again.
        QVERIFY(!pApply->isEnabled());
        // Only the interval changed.
        QVERIFY(!CSettings().Contains(u"View"_s, u"Design"_s));
        QVERIFY(!CSettings().Contains(u"Startup"_s, u"Splash"_s));

        // A second apply without a change leaves the timer alone.
        m_pFrame->RefreshTimer()->stop();
        // OK with no change since the last Apply leaves the stopped timer stopped, so an unchanged
        // interval is not applied again.
        Control<QPushButton>(&dialog, u"OK"_s)->click();
        QVERIFY(!m_pFrame->RefreshTimer()->isActive());
    }

    // In each row the stored design differs from the one chosen, so the frame's shown design must
    // change at OK. Index 0 writes Automatic, 1 WindowsXP and 6 Office2007.
    void designIsWrittenAndShownAtOnce_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("written");
        QTest::newRow("(automatisch)") << int(CDesign::Office2003) << 0 << int(CDesign::Automatic);
        QTest::newRow("Windows XP") << int(CDesign::Automatic) << 1 << int(CDesign::WindowsXP);
        QTest::newRow("Office 2007") << int(CDesign::Office2000) << 6 << int(CDesign::Office2007);
    }
    void designIsWrittenAndShownAtOnce()
    {
        QFETCH(int, stored);
        QFETCH(int, index);
        QFETCH(int, written);
        // Storing the design and applying it makes the frame show the stored design before the
        // dialog opens.
        QVERIFY(CSettings().SetDesign(stored));
        m_pFrame->ApplyDesign(true);

        COptionsDlg dialog(m_pFrame.get());
        auto* pDesign = Control<QComboBox>(&dialog, u"Design"_s);
        QCOMPARE(pDesign->count(), 7);
        QCOMPARE(pDesign->itemText(0), u"(automatisch)"_s);
        pDesign->setCurrentIndex(index);
        QVERIFY(Control<QPushButton>(&dialog, u"Apply"_s)->isEnabled());
        Control<QPushButton>(&dialog, u"OK"_s)->click();

        QCOMPARE(CSettings().GetDesign(), written);
        // After OK, the frame shows what CDesign::GetDesign(false) gives for the newly written
        // setting, without reopening anything.
        QCOMPARE(m_pFrame->property("design").toInt(), CDesign::GetDesign(false));
        // The shown design is no longer the stored one, which proves the frame re-applied it.
        QVERIFY(m_pFrame->property("design").toInt() != stored);
        QVERIFY(!CSettings().Contains(u"Startup"_s, u"Splash"_s));
    }

    // Splash starts checked, so the first click turns it off and Apply writes false. A second
    // click and OK write true. Only the Startup key is ever written, and the two View keys stay
    // absent.
    void splashCheckBoxWritesTheStartupSetting()
    {
        COptionsDlg dialog(m_pFrame.get());
        auto* pSplash = Control<QCheckBox>(&dialog, u"Splash"_s);
        QCOMPARE(pSplash->text(), u"&Splash Screen"_s);
        pSplash->click();
        QVERIFY(Control<QPushButton>(&dialog, u"Apply"_s)->isEnabled());
        Control<QPushButton>(&dialog, u"Apply"_s)->click();
        QVERIFY(CSettings().Contains(u"Startup"_s, u"Splash"_s));
        QVERIFY(!CSettings().GetSplash());
        pSplash->click();
        Control<QPushButton>(&dialog, u"OK"_s)->click();
        QVERIFY(CSettings().GetSplash());
        QVERIFY(!CSettings().Contains(u"View"_s, u"Design"_s));
        QVERIFY(!CSettings().Contains(u"View"_s, u"RefreshInterval"_s));
    }

    // "&Optionen..." of the main window shows the sheet modally over it.
    void commandShowsTheSheetModally()
    {
        // The action comes from the frame's command router. UpdateCommandUI must run before its
        // enabled state is checked.
        QAction* pAction = m_pFrame->Router()->Action(CommandId::ID_TOOLS_OPTIONS);
        QVERIFY(pAction);
        m_pFrame->UpdateCommandUI();
        QVERIFY(pAction->isEnabled());
        QString strSeen;
        // A zero timer fires inside the modal loop that trigger starts. The lambda therefore sees
        // the dialog as the active modal widget, records its title, first tab and parent's object
        // name, and rejects it to end the loop. Any other modal widget is closed so the test
        // cannot block.
        QTimer::singleShot(0, this, [&strSeen] {
            if (auto* pDialog = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget())) {
                strSeen = pDialog->windowTitle() + u'/' + pDialog->Pages()->tabText(0) + u'/'
                    + pDialog->parentWidget()->objectName();
                pDialog->reject();
            } else if (QWidget* pOther = QApplication::activeModalWidget()) {
                pOther->close();
            }
        });
        pAction->trigger();
        // Title, first tab and parent name joined with '/'.
        QCOMPARE(strSeen, u"Optionen/Allgemein/CMainFrame"_s);
    }

    // The page "Anlagen" shows the stored folder mapping and edits it through "Ordnerzuordnung", whose
    // changes the list shows when it closes.
    void attachmentsPageShowsAndEditsTheFolderMapping()
    {
        // With no mapping stored, the list shows a single placeholder row.
        COptionsDlg dialog(m_pFrame.get());
        COptionsAttachmentsPage* pPage = dialog.AttachmentsPage();
        QCOMPARE(dialog.Pages()->tabText(1), u"Anlagen"_s);
        QCOMPARE(pPage->Pairs()->count(), 1);
        QCOMPARE(pPage->Pairs()->item(0)->text(), u"(keine Zuordnung)"_s);
        // Its text is shown whole, though it wraps.
        dialog.Pages()->setCurrentIndex(1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QLabel* pLabel : pPage->findChildren<QLabel*>())
            QVERIFY2(pLabel->height() >= pLabel->heightForWidth(pLabel->width()), qPrintable(pLabel->text()));

        // The mapping is saved after the page has filled its list, so the list below must be
        // reloaded when the mapping dialog closes.
        QVERIFY(CPathMap({{u"D:\\Zettra"_s, u"/home/anna/Zettra"_s}}).Save());
        // The lambda runs inside the CPathMapDlg modal loop that the Edit click starts. It adds a
        // row, sets its Windows and Linux folders and accepts. If no such dialog is active, it
        // does nothing.
        QTimer::singleShot(0, this, [] {
            auto* pMapDlg = qobject_cast<CPathMapDlg*>(QApplication::activeModalWidget());
            if (!pMapDlg)
                return;
            pMapDlg->OnAdd();
            const int nRow = pMapDlg->m_pTable->rowCount() - 1;
            pMapDlg->m_pTable->item(nRow, 0)->setText(u"\\\\server\\share"_s);
            pMapDlg->SetLinuxFolder(nRow, u"/srv/share"_s);
            pMapDlg->accept();
        });
        pPage->EditButton()->click();
        // The list now holds the saved pair followed by the pair added in the dialog.
        QCOMPARE(pPage->Pairs()->count(), 2);
        // Each row reads "Windows folder  →  Linux folder", with two spaces on each side of the
        // arrow.
        QCOMPARE(pPage->Pairs()->item(0)->text(), u"D:\\Zettra  \u2192  /home/anna/Zettra"_s);
        QCOMPARE(pPage->Pairs()->item(1)->text(), u"\\\\server\\share  \u2192  /srv/share"_s);
        // Accepting the mapping dialog stored both pairs.
        QCOMPARE(CPathMap::Load().Mappings().size(), 2);
    }
};

// The dialogs are widgets, so this runs with a full application.
QTEST_MAIN(TestOptionsDlg)
#include "tst_optionsdlg.moc"
