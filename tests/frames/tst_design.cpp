// The visual designs: the choice of GetDesign for every kind of stored value and screen, and six
// looks that differ from each other and stay readable on light and dark systems.

#include "app/CDesign.h"
#include "tests/frames/CFrameFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDesign : public QObject
{
    Q_OBJECT

private:
    CFrameFixture m_fixture;

private slots:
    void init() { m_fixture.FreshSettings(); }

    void resolve_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("look");
        QTest::newRow("automatic, true colour") << 10 << 32 << 10 << 16;
        QTest::newRow("automatic, 16 bits") << 10 << 16 << 10 << 16;
        QTest::newRow("automatic, 256 colours") << 10 << 8 << 10 << 12;
        QTest::newRow("old 1") << 1 << 32 << 12 << 12;
        QTest::newRow("old 2") << 2 << 32 << 13 << 13;
        QTest::newRow("old 3") << 3 << 8 << 14 << 14;
        QTest::newRow("old 4") << 4 << 32 << 15 << 15;
        QTest::newRow("Windows XP") << 11 << 8 << 11 << 11;
        QTest::newRow("Office 2007") << 16 << 32 << 16 << 16;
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
        QCOMPARE(CDesign::Resolve(stored, true, depth), setting);
        QCOMPARE(CDesign::Resolve(stored, false, depth), look);
    }

    void getDesignReadsTheSettingEachTime()
    {
        QCOMPARE(CDesign::GetDesign(true), 10);
        const int nAutomatic = CDesign::ScreenDepth() < 16 ? 12 : 16;
        QCOMPARE(CDesign::GetDesign(false), nAutomatic);
        QVERIFY(CSettings().SetDesign(3));
        QCOMPARE(CDesign::GetDesign(true), 14);
        QCOMPARE(CDesign::GetDesign(false), 14);
        QVERIFY(CSettings().SetDesign(17));
        QCOMPARE(CDesign::GetDesign(true), 10);
        QCOMPARE(CDesign::GetDesign(false), nAutomatic);
    }

    void sixDistinctLooks()
    {
        QPalette light;
        light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        light.setColor(QPalette::WindowText, Qt::black);
        QSet<QString> sheets;
        QSet<QRgb> bars;
        for (int nDesign = 11; nDesign <= 16; ++nDesign) {
            sheets.insert(CDesign::MainStyleSheet(nDesign, light));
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
        QCOMPARE(CDesign::IsDark(system), dark);
        for (int nDesign = 11; nDesign <= 16; ++nDesign) {
            const QPalette palette = CDesign::Palette(nDesign, system);
            const int nContrast =
                qAbs(palette.color(QPalette::Window).lightness() - palette.color(QPalette::WindowText).lightness());
            QVERIFY2(nContrast >= 128, qPrintable(u"design %1: contrast %2"_s.arg(nDesign).arg(nContrast)));
            const int nButton =
                qAbs(palette.color(QPalette::Button).lightness() - palette.color(QPalette::ButtonText).lightness());
            QVERIFY2(nButton >= 128, qPrintable(u"design %1: button contrast %2"_s.arg(nDesign).arg(nButton)));
        }
    }
};

QTEST_MAIN(TestDesign)
#include "tst_design.moc"
