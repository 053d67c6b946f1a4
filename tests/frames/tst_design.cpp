// The visual designs: the choice of GetDesign for every kind of stored value and screen, and six
// looks that differ from each other, stay readable on light and dark systems, and reach the windows.

#include "database/CReaderDoc.h"
#include "frames/CBanner.h"
#include "frames/CChildFrame.h"
#include "frames/CMainFrame.h"
#include "frames/CTabClientWnd.h"
#include "frames/base/CDesign.h"
#include "tests/frames/CFrameFixture.h"
#include "tests/support/CRecordingSinks.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace Qt::StringLiterals;

// Checks CDesign from three sides: how a stored design number and the screen's colour depth
// resolve to a setting and a look, whether the six looks 11 to 16 differ from each other and keep
// text readable on light and dark system palettes, and whether a shown CMainFrame with a
// CChildFrame paints those colours. The pure checks call CDesign's static functions with palettes
// built here by SystemPalette. The window checks set the application palette and the stored
// design, open a CReaderDoc from a fixture database, grab widgets to images and compare sampled
// pixels with the look's colours through Middle and Near. init runs before every test, so each one
// starts from fresh settings and fails on any Qt warning.
class TestDesign : public QObject
{
    Q_OBJECT

private:
    // Supplies fresh settings, the program folder and per-test database files; shared by all
    // tests, so init resets it before each one.
    CFrameFixture m_fixture;

    static QPalette SystemPalette(bool bDark)
    {
        QPalette system;
        system.setColor(QPalette::Window, bDark ? QColor(0x30, 0x30, 0x30) : QColor(0xF0, 0xF0, 0xF0));
        system.setColor(QPalette::WindowText, bDark ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::black));
        system.setColor(QPalette::ButtonText, bDark ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::black));
        system.setColor(QPalette::Base, bDark ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white));
        system.setColor(QPalette::Text, bDark ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::black));
        return system;
    }

    // The contrast ratio of two colours as the web's accessibility guidelines measure it (1 to 21).
    static double Contrast(const QColor& a, const QColor& b)
    {
        // Relative luminance: each 0..1 channel is linearised, then weighted, with green counting
        // most.
        auto luminance = [](const QColor& c) {
            auto channel = [](double v) {
                // Small channel values are scaled linearly and the rest follow the 2.4 power
                // curve, so pure black gives 0 and pure white gives 1.
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a);
        const double lb = luminance(b);
        // The lighter luminance always goes on top, so the order of the arguments does not matter.
        // Black on white gives 1.05 / 0.05 = 21; a colour on itself gives 1.
        return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
    }

    // Averages each channel with integer division, which truncates: 0xF0 and 0xD0 give 0xE0, and
    // 255 and 0 give 127. Used as the expected colour halfway down a two-colour gradient.
    static QColor Middle(const QColor& a, const QColor& b)
    {
        return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
    }

    // True when each of red, green and blue differs by at most nTolerance; alpha is not compared.
    // With a tolerance of 24 around 0xE0, any channel from 0xC8 to 0xF8 passes.
    static bool Near(const QColor& a, const QColor& b, int nTolerance)
    {
        return qAbs(a.red() - b.red()) <= nTolerance && qAbs(a.green() - b.green()) <= nTolerance
            && qAbs(a.blue() - b.blue()) <= nTolerance;
    }

private slots:
    void init()
    {
        // Any Qt warning, such as a style sheet that fails to parse, makes the running test fail.
        CQtWarnings::FailOnWarnings();
        // Each test starts with no stored design, which getDesignReadsTheSettingEachTime relies on
        // when it expects the automatic value 10 first.
        m_fixture.FreshSettings();
    }

    void resolve_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("look");
        // Columns: the stored number, the screen depth in bits, the expected setting and the
        // expected look. The automatic setting 10 resolves to look 12 below 16 bits and to 16 at
        // 16 bits or more.
        QTest::newRow("automatic, true colour") << 10 << 32 << 10 << 16;
        QTest::newRow("automatic, 16 bits") << 10 << 16 << 10 << 16;
        QTest::newRow("automatic, 256 colours") << 10 << 8 << 10 << 12;
        // Stored values 1 to 4 become settings 12 to 15, and their look is the same number at any
        // depth, as the 8-bit row for 3 shows.
        QTest::newRow("old 1") << 1 << 32 << 12 << 12;
        QTest::newRow("old 2") << 2 << 32 << 13 << 13;
        QTest::newRow("old 3") << 3 << 8 << 14 << 14;
        QTest::newRow("old 4") << 4 << 32 << 15 << 15;
        QTest::newRow("Windows XP") << 11 << 8 << 11 << 11;
        QTest::newRow("Office 2007") << 16 << 32 << 16 << 16;
        // Numbers outside the known set (0, 5, 7, 17 and negatives) fall back to the automatic
        // setting 10 and then follow the depth rule.
        QTest::newRow("7 is automatic") << 7 << 32 << 10 << 16;
        QTest::newRow("17 is automatic") << 17 << 8 << 10 << 12;
        QTest::newRow("0 is automatic") << 0 << 32 << 10 << 16;
        QTest::newRow("5 is automatic") << 5 << 32 << 10 << 16;
        QTest::newRow("negative") << -1 << 32 << 10 << 16;
    }

    void resolve()
    {
        QFETCH(int, stored);
        QFETCH(int, depth);
        QFETCH(int, setting);
        QFETCH(int, look);
        // With true, Resolve returns the setting to keep; with false, the look to paint, where the
        // automatic setting is replaced by a concrete design.
        QCOMPARE(CDesign::Resolve(stored, true, depth), setting);
        QCOMPARE(CDesign::Resolve(stored, false, depth), look);
    }

    void getDesignReadsTheSettingEachTime()
    {
        QCOMPARE(CDesign::GetDesign(true), 10);
        // Mirrors the depth rule of the resolve rows, so the test holds on screens of any depth.
        const int nAutomatic = CDesign::ScreenDepth() < 16 ? 12 : 16;
        QCOMPARE(CDesign::GetDesign(false), nAutomatic);
        // SetDesign returns true when the value is stored; the next GetDesign calls must see it
        // without any cache, so stored 3 reads back as 14 for both the setting and the look.
        QVERIFY(CSettings().SetDesign(3));
        QCOMPARE(CDesign::GetDesign(true), 14);
        QCOMPARE(CDesign::GetDesign(false), 14);
        // 17 is accepted for storage, yet reading it back yields the automatic value, as in
        // resolve's "17 is automatic" row.
        QVERIFY(CSettings().SetDesign(17));
        QCOMPARE(CDesign::GetDesign(true), 10);
        QCOMPARE(CDesign::GetDesign(false), nAutomatic);
    }

    void sixDistinctLooks()
    {
        QPalette light;
        light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        light.setColor(QPalette::WindowText, Qt::black);
        // Sets drop duplicates, so a size of six means no two of the designs 11 to 16 share a main
        // style sheet or a bar colour.
        QSet<QString> sheets;
        QSet<QRgb> bars;
        for (int nDesign = 11; nDesign <= 16; ++nDesign) {
            sheets.insert(CDesign::MainStyleSheet(nDesign, light));
            // rgb() drops alpha, so two bars that differ only in transparency would count as the
            // same.
            bars.insert(CDesign::Colors(nDesign, false).bar.rgb());
        }
        QCOMPARE(sheets.size(), 6);
        QCOMPARE(bars.size(), 6);
        // Only the 2007 look dresses the area around the database windows.
        QVERIFY(CDesign::MainStyleSheet(16, light).contains(u"QMdiArea#Register"_s));
        QVERIFY(!CDesign::MainStyleSheet(14, light).contains(u"QMdiArea#Register"_s));
    }

    void readableOnLightAndDarkSystems_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void readableOnLightAndDarkSystems()
    {
        QFETCH(bool, dark);
        QPalette system;
        system.setColor(QPalette::Window, dark ? QColor(0x30, 0x30, 0x30) : QColor(0xF0, 0xF0, 0xF0));
        system.setColor(QPalette::WindowText, dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::black));
        system.setColor(QPalette::ButtonText, dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::black));
        // IsDark must classify the two palettes built here as dark and light before the designs
        // derived from them are checked.
        QCOMPARE(CDesign::IsDark(system), dark);
        for (int nDesign = 11; nDesign <= 16; ++nDesign) {
            const QPalette palette = CDesign::Palette(nDesign, system);
            // QColor lightness runs from 0 to 255; demanding at least 128 between background and
            // text asks for half that range on both window and button surfaces.
            const int nContrast =
                qAbs(palette.color(QPalette::Window).lightness() - palette.color(QPalette::WindowText).lightness());
            QVERIFY2(nContrast >= 128, qPrintable(u"design %1: contrast %2"_s.arg(nDesign).arg(nContrast)));
            const int nButton =
                qAbs(palette.color(QPalette::Button).lightness() - palette.color(QPalette::ButtonText).lightness());
            QVERIFY2(nButton >= 128, qPrintable(u"design %1: button contrast %2"_s.arg(nDesign).arg(nButton)));
        }
    }

    void distinctLooks_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void distinctLooks()
    {
        QFETCH(bool, dark);
        const QPalette system = SystemPalette(dark);
        QSet<QString> palettes;
        QSet<QString> bars;
        QSet<QString> captions;
        QSet<QString> hot;
        QSet<QString> grids;
        QSet<QString> paneSheets;
        for (int nDesign = 11; nDesign <= 16; ++nDesign) {
            const QPalette palette = CDesign::Palette(nDesign, system);
            // Each key joins the colour names, so two designs count as one only when all three
            // colours match.
            palettes.insert(palette.color(QPalette::Window).name() + palette.color(QPalette::Button).name()
                            + palette.color(QPalette::Highlight).name());
            const CDesign::CLook look = CDesign::Look(nDesign, dark);
            bars.insert(look.barTop.name() + look.barBottom.name() + look.menuBarTop.name());
            captions.insert(look.captionTop.name() + look.captionBottom.name() + look.captionText.name());
            hot.insert(look.hotTop.name() + look.hotBottom.name() + look.hotBorder.name());
            const CDesign::CGridColors grid = CDesign::GridColors(nDesign, system);
            grids.insert(grid.category.name() + grid.lines.name() + grid.description.name());
            paneSheets.insert(CDesign::PaneStyleSheet(nDesign, system));
        }
        // Every design has a palette, bars, captions, a property grid and pane sheet of its own.
        QCOMPARE(palettes.size(), 6);
        QCOMPARE(bars.size(), 6);
        QCOMPARE(captions.size(), 6);
        QCOMPARE(grids.size(), 6);
        QCOMPARE(paneSheets.size(), 6);
        // Two pairs share the pale blue hot button of their time (Office XP and Visual Studio 2005).
        QVERIFY(hot.size() >= 5);
        // A dark system gets dark bars, a light one light bars.
        for (int nDesign = 11; nDesign <= 16; ++nDesign) {
            const CDesign::CLook look = CDesign::Look(nDesign, dark);
            // 128 is the middle of the lightness range, splitting dark from light for both the bar
            // and the window background.
            QCOMPARE(look.barTop.lightness() < 128, dark);
            QCOMPARE(look.window.lightness() < 128, dark);
        }
    }

    void readableLooks_data()
    {
        QTest::addColumn<int>("design");
        QTest::addColumn<bool>("dark");
        // One row per design and per system brightness: twelve rows named like "11 light" and "11
        // dark".
        for (int nDesign = 11; nDesign <= 16; ++nDesign) {
            QTest::addRow("%d light", nDesign) << nDesign << false;
            QTest::addRow("%d dark", nDesign) << nDesign << true;
        }
    }

    void readableLooks()
    {
        QFETCH(int, design);
        QFETCH(bool, dark);
        const CDesign::CLook l = CDesign::Look(design, dark);
        const CDesign::CGridColors grid = CDesign::GridColors(design, SystemPalette(dark));
        struct CPair
        {
            const char* pszWhat;
            QColor text;
            QColor back;
            double rMinimum;
        };
        // Text on every surface it is drawn on; bold captions may be a little softer.
        const double rCaption = l.bBoldCaption ? 3.0 : 4.5;
        // Each entry pairs a text colour with a surface it is drawn on; gradient surfaces are
        // checked at both ends, since text must stay readable across the whole gradient.
        const CPair pairs[] = {
            {"menu bar", l.barText, l.menuBarTop, 4.5},
            {"menu bar end", l.barText, l.menuBarBottom, 4.5},
            {"toolbar", l.barText, l.barTop, 4.5},
            {"toolbar end", l.barText, l.barBottom, 4.5},
            {"hot button", l.hotText, l.hotTop, 4.5},
            {"hot button end", l.hotText, l.hotBottom, 4.5},
            {"pressed button", l.pressedText, l.pressedTop, 4.5},
            {"pressed button end", l.pressedText, l.pressedBottom, 4.5},
            {"menu", l.menuText, l.menu, 4.5},
            {"menu selection", l.menuSelText, l.menuSelTop, 4.5},
            {"menu selection end", l.menuSelText, l.menuSelBottom, 4.5},
            {"disabled menu item", l.menuDisabledText, l.menu, 2.0},
            {"caption", l.captionText, l.captionTop, rCaption},
            {"caption end", l.captionText, l.captionBottom, rCaption},
            {"tab", l.tabText, l.tabTop, 4.5},
            {"tab end", l.tabText, l.tabBottom, 4.5},
            {"front tab", l.tabSelText, l.tabSelTop, 4.5},
            {"front tab end", l.tabSelText, l.tabSelBottom, 4.5},
            {"status bar", l.statusText, l.statusTop, 4.5},
            {"status bar end", l.statusText, l.statusBottom, 4.5},
            {"window", l.windowText, l.window, 4.5},
            {"selection", l.accentText, l.accent, 4.5},
            {"grid category", grid.categoryText, grid.category, 4.5},
            {"grid description", grid.descriptionText, grid.description, 4.5},
        };
        for (const CPair& pair : pairs) {
            const double rContrast = Contrast(pair.text, pair.back);
            // The failure message names the surface, both colours and the ratio to two decimals.
            QVERIFY2(
                rContrast >= pair.rMinimum,
                qPrintable(u"%1: %2 on %3, contrast %4"_s.arg(QString::fromLatin1(pair.pszWhat), pair.text.name(),
                                                              pair.back.name(), QString::number(rContrast, 'f', 2))));
        }
    }

    // Reuses the twelve design and brightness rows of readableLooks.
    void designsReachTheWindows_data() { readableLooks_data(); }

    void designsReachTheWindows()
    {
        QFETCH(int, design);
        QFETCH(bool, dark);
        const QPalette previous = QGuiApplication::palette();
        // The palette is set before the frame is built, so the frame starts out in the system
        // brightness under test.
        QApplication::setPalette(SystemPalette(dark));
        QVERIFY(CSettings().SetDesign(design));
        CRecordingSinks sinks;
        CReaderDoc document;
        // Each row opens its own database file, named from the design and the brightness.
        QVERIFY(document.OnOpenDocument(m_fixture.Database(u"design%1%2.zdb"_s.arg(design).arg(dark))));
        {
            CMainFrame frame(nullptr, m_fixture.ProgramFolder());
            frame.resize(900, 600);
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            CChildFrame* pChild = frame.CreateChildFrame(&document);
            // The child frame carries the resolved design as a property; with an explicit design
            // from 11 to 16 it equals the stored number.
            QCOMPARE(pChild->property("design").toInt(), design);
            const CDesign::CLook look = CDesign::Look(design, dark);

            // The bars, the status bar, the pane captions and the tab in front of the register are painted
            // in the design's colours: the style sheets parse (a warning would fail the test) and apply.
            const QImage status = frame.statusBar()->grab().toImage();
            const QColor statusColor = status.pixelColor(status.width() / 2, status.height() / 2);
            // Sampled at the centre of the grabbed status bar, where a two-colour gradient should
            // be near its middle colour, with 24 per channel of room.
            QVERIFY2(Near(statusColor, Middle(look.statusTop, look.statusBottom), 24), qPrintable(statusColor.name()));
            auto* pToolBar = frame.findChild<QToolBar*>(u"Ansicht"_s);
            const QImage bar = pToolBar->grab().toImage();
            // Sampled three pixels from the right edge instead of the centre, where buttons are
            // more likely to cover the bar's background.
            const QColor barColor = bar.pixelColor(bar.width() - 3, bar.height() / 2);
            QVERIFY2(Near(barColor, Middle(look.barTop, look.barBottom), 24), qPrintable(barColor.name()));

            QDockWidget* pContents = pChild->GetPane(CChildFrame::IDP_CONTENTS);
            // QTRY_VERIFY keeps retrying until the dock pane is laid out and wider than 100
            // pixels, so the grab below shows a real caption.
            QTRY_VERIFY(pContents->isVisible() && pContents->width() > 100);
            const QImage pane = pContents->grab().toImage();
            // Row 5 lies in the caption at the top of the pane; its gradient gets a wider
            // tolerance of 32.
            const QColor captionColor = pane.pixelColor(pane.width() / 2, 5);
            QVERIFY2(Near(captionColor, Middle(look.captionTop, look.captionBottom), 32),
                     qPrintable(captionColor.name()));

            if (design == CDesign::Office2007) {
                // Between the banner and the register lies the frame of the 2007 look.
                const QImage area = frame.centralWidget()->grab().toImage();
                // QRect::right() is the last column of the banner, so two pixels past it falls in
                // the frame colour between banner and register.
                const QColor frameColor = area.pixelColor(frame.Banner()->geometry().right() + 2, area.height() / 2);
                QVERIFY2(Near(frameColor, look.frame, 8), qPrintable(frameColor.name()));
            } else {
                // Without that frame, the register starts in the first column after the banner,
                // with no gap.
                QCOMPARE(frame.Register()->geometry().left(), frame.Banner()->geometry().right() + 1);
            }

            // Only a tab bar directly under the register is taken, so a tab bar nested deeper
            // inside is not picked up.
            auto* pRegisterTabs = frame.Register()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY(pRegisterTabs);
            // Only the current tab's rectangle is grabbed; row 4 near its top is compared with the
            // front tab's gradient, with 40 of room.
            const QRect rcTab = pRegisterTabs->tabRect(pRegisterTabs->currentIndex());
            const QImage tabs = pRegisterTabs->grab(rcTab).toImage();
            const QColor tabColor = tabs.pixelColor(tabs.width() / 2, 4);
            QVERIFY2(Near(tabColor, Middle(look.tabSelTop, look.tabSelBottom), 40), qPrintable(tabColor.name()));
            document.OnCloseDocument();
        }
        QApplication::setPalette(previous);
        // Nothing may have been reported through the recording sinks during the whole run.
        QVERIFY(sinks.messages.isEmpty());
    }

    void statusBarIsTheBottomEdge_data()
    {
        QTest::addColumn<int>("design");
        // One row per design; the application palette is left as it is.
        for (int nDesign = 11; nDesign <= 16; ++nDesign)
            QTest::addRow("%d", nDesign) << nDesign;
    }

    void statusBarIsTheBottomEdge()
    {
        QFETCH(int, design);
        QVERIFY(CSettings().SetDesign(design));
        CRecordingSinks sinks;
        CMainFrame frame(nullptr, m_fixture.ProgramFolder());
        frame.resize(900, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Nothing lies under the status bar: its last row of pixels is the window's last.
        QStatusBar* pStatus = frame.statusBar();
        // QRect::bottomLeft() is the last row of the status bar, and mapping it into the frame
        // must give height - 1, the frame's own last row.
        QCOMPARE(pStatus->mapTo(&frame, pStatus->rect().bottomLeft()).y(), frame.height() - 1);
        const QImage window = frame.grab().toImage();
        const QImage status = pStatus->grab().toImage();
        // The bottom three rows of the whole window must match the status bar's own bottom three,
        // pixel for pixel, so no border or other widget is painted below it.
        for (int nFromBottom = 1; nFromBottom <= 3; ++nFromBottom) {
            const QColor windowColor = window.pixelColor(window.width() / 2, window.height() - nFromBottom);
            const QColor statusColor = status.pixelColor(status.width() / 2, status.height() - nFromBottom);
            QVERIFY2(windowColor == statusColor,
                     qPrintable(u"row %1 from the bottom: %2, the status bar's %3"_s.arg(nFromBottom)
                                    .arg(windowColor.name(), statusColor.name())));
        }
        QVERIFY(sinks.messages.isEmpty());
    }

    void followsTheSystemPalette()
    {
        const QPalette previous = QGuiApplication::palette();
        QApplication::setPalette(SystemPalette(false));
        // One design is enough here; the test is about following a palette change, not about any
        // one look.
        QVERIFY(CSettings().SetDesign(CDesign::Office2003));
        CRecordingSinks sinks;
        CReaderDoc document;
        QVERIFY(document.OnOpenDocument(m_fixture.Database(u"palette.zdb"_s)));
        {
            CMainFrame frame(nullptr, m_fixture.ProgramFolder());
            frame.resize(900, 600);
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            CChildFrame* pChild = frame.CreateChildFrame(&document);
            QDockWidget* pContents = pChild->GetPane(CChildFrame::IDP_CONTENTS);
            QTRY_VERIFY(pContents->isVisible() && pContents->width() > 100);
            // Both lambdas grab again on every call, so each retry of the checks below sees the
            // widgets as they are painted now.
            auto statusColor = [&frame] {
                const QImage status = frame.statusBar()->grab().toImage();
                return status.pixelColor(status.width() / 2, status.height() / 2);
            };
            auto captionColor = [pContents] {
                const QImage pane = pContents->grab().toImage();
                return pane.pixelColor(pane.width() / 2, 5);
            };
            // Light, then dark, then light again: going back checks that the change works in both
            // directions and not just once.
            for (bool bDark : {false, true, false}) {
                // The system turns dark (or light again) while the program runs: both windows follow.
                QApplication::setPalette(SystemPalette(bDark));
                const CDesign::CLook look = CDesign::Look(CDesign::Office2003, bDark);
                // The palette change reaches the widgets through events, so QTRY_VERIFY2 retries
                // until the status bar and caption match the new look or its timeout ends.
                QTRY_VERIFY2(Near(statusColor(), Middle(look.statusTop, look.statusBottom), 24),
                             qPrintable(statusColor().name()));
                QTRY_VERIFY2(Near(captionColor(), Middle(look.captionTop, look.captionBottom), 32),
                             qPrintable(captionColor().name()));
            }
            document.OnCloseDocument();
        }
        // Restores the palette that was in place before the test so later tests start from it.
        QApplication::setPalette(previous);
        QVERIFY(sinks.messages.isEmpty());
    }
};

// Creates the application object and runs every private slot of TestDesign as a test, calling init
// before each one.
QTEST_MAIN(TestDesign)
#include "tst_design.moc"
