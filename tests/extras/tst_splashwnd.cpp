// The splash screen: where its picture is found, the message when there is none, its time on the
// screen and the fade-out (driven by a clock the test moves on), a click that closes it and switches it
// off, and the version written into its top-right corner.

#include "app/core/CSettings.h"
#include "extras/CSplashWnd.h"
#include "tests/support/CQtWarnings.h"
#include "tests/support/CRecordingSinks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A clock that only moves when the test says so.
class CManualClock : public CSplashWnd::IClock
{
public:
    void Start(int nMs, std::function<void()> onTimeout) override
    {
        m_nDue = m_nNow + nMs;
        m_onTimeout = std::move(onTimeout);
    }
    void Stop() override { m_onTimeout = {}; }

    // Moves the time on by nMs, calling on the way whatever falls due.
    void Advance(int nMs)
    {
        const int nEnd = m_nNow + nMs;
        while (m_onTimeout && m_nDue <= nEnd) {
            m_nNow = m_nDue;
            const std::function<void()> onTimeout = std::move(m_onTimeout);
            m_onTimeout = {};
            onTimeout();
        }
        m_nNow = nEnd;
    }
    int Now() const { return m_nNow; }

private:
    int m_nNow = 0;
    int m_nDue = 0;
    std::function<void()> m_onTimeout;
};

} // namespace

class TestSplashWnd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<CRecordingSinks> m_pSinks;
    CManualClock m_clock;
    QPointer<CSplashWnd> m_pSplash;

    // A program folder under the test's folder: "zettra-reader" in it stands for this test program
    // (which carries the same version information as the reader).
    QString Program(const QString& strFolder, bool bWithVersion = true)
    {
        QDir().mkpath(m_pDir->filePath(strFolder));
        const QString strProgram = m_pDir->filePath(strFolder + u"/zettra-reader"_s);
        if (bWithVersion) {
            QFile::link(QCoreApplication::applicationFilePath(), strProgram);
        } else {
            QFile file(strProgram);
            if (file.open(QIODevice::WriteOnly))
                file.write("#!/bin/sh\n");
        }
        return strProgram;
    }

    bool Picture(const QString& strFile, const QColor& color = QColor(60, 90, 150), QSize size = QSize(320, 160))
    {
        QDir().mkpath(QFileInfo(m_pDir->filePath(strFile)).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image.save(m_pDir->filePath(strFile), "JPG", 100);
    }

    static void SetEffects(bool bAnimate, bool bFade)
    {
        QApplication::setEffectEnabled(Qt::UI_General, true);
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, bAnimate);
        QApplication::setEffectEnabled(Qt::UI_FadeMenu, bFade);
    }

    CSplashWnd* Show(const QString& strProgram, bool bOpacity = true)
    {
        m_pSplash = new CSplashWnd(strProgram, &m_clock);
        m_pSplash->SetOpacityAvailable(bOpacity);
        if (!m_pSplash->ShowSplashScreen()) {
            delete m_pSplash;
            return nullptr;
        }
        return m_pSplash;
    }

    // The test's platform has no window opacity and says so at every step of a fade, which shows that
    // each step sets it.
    static void ExpectFadeSteps(int nSteps)
    {
        if (QGuiApplication::platformName() != u"offscreen"_s)
            return;
        for (int i = 0; i < nSteps; ++i)
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support setting window opacity");
    }

    // True when the splash window has gone and deleted itself.
    bool Gone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_pSplash.isNull();
    }

private slots:
    void init()
    {
        CQtWarnings::FailOnWarnings();
        m_pDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pDir->isValid());
        CSettings::UseFile(m_pDir->filePath(u"settings.ini"_s));
        m_pSinks = std::make_unique<CRecordingSinks>();
        m_clock = CManualClock();
        SetEffects(true, true);
    }

    void cleanup()
    {
        delete m_pSplash.data();
        m_pSinks.reset();
        CSettings::UseFile({});
        m_pDir.reset();
    }

    void picturePath_data()
    {
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QString>("found");
        QTest::newRow("beside the program") << QStringList {u"bin/splash.jpg"_s} << u"bin/splash.jpg"_s;
        QTest::newRow("in the package's data folder")
            << QStringList {u"share/zettra-reader/splash.jpg"_s} << u"share/zettra-reader/splash.jpg"_s;
        QTest::newRow("both: the one beside the program")
            << QStringList {u"share/zettra-reader/splash.jpg"_s, u"bin/splash.jpg"_s} << u"bin/splash.jpg"_s;
        QTest::newRow("elsewhere only") << QStringList {u"share/splash.jpg"_s, u"bin/share/splash.jpg"_s} << QString();
    }
    void picturePath()
    {
        QFETCH(QStringList, pictures);
        QFETCH(QString, found);
        const QString strProgram = Program(u"bin"_s);
        for (const QString& strPicture : pictures)
            QVERIFY(Picture(strPicture));
        QCOMPARE(CSplashWnd::PicturePath(strProgram), found.isEmpty() ? QString() : m_pDir->filePath(found));
    }

    void missingPictureIsReportedAndNothingShows()
    {
        QVERIFY(!Show(Program(u"bin"_s)));
        QCOMPARE(m_pSinks->Texts(), QStringList {u"Die Datei \"splash.jpg\" fehlt im Programmordner."_s});
        QCOMPARE(m_pSinks->messages.first().icon, CMessageBox::EIcon::Stop);
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            QVERIFY(!pWidget->isVisible());
    }

    // Without a click the splash stays 2.5 seconds, then fades in 17 steps of 20 ms where the system
    // fades its menus and windows can be transparent, or goes at once otherwise; it writes nothing.
    void staysThenGoes_data()
    {
        QTest::addColumn<bool>("animate");
        QTest::addColumn<bool>("fade");
        QTest::addColumn<bool>("opacity");
        QTest::addColumn<bool>("fades");
        QTest::newRow("faded menus") << true << true << true << true;
        QTest::newRow("sliding menus") << true << false << true << false;
        QTest::newRow("no menu animation") << false << false << true << false;
        QTest::newRow("no window opacity") << true << true << false << false;
    }
    void staysThenGoes()
    {
        QFETCH(bool, animate);
        QFETCH(bool, fade);
        QFETCH(bool, opacity);
        QFETCH(bool, fades);
        SetEffects(animate, fade);
        QVERIFY(Picture(u"bin/splash.jpg"_s));
        CSplashWnd* pSplash = Show(Program(u"bin"_s), opacity);
        QVERIFY(pSplash);
        QVERIFY(pSplash->isVisible());
        QCOMPARE(pSplash->size(), QSize(320, 160));
        QCOMPARE(pSplash->FadeWanted(), fades);
        ExpectFadeSteps(fades ? 17 : 0);

        m_clock.Advance(CSplashWnd::DisplayTime - 1);
        QVERIFY(pSplash->isVisible());
        QVERIFY(!pSplash->IsClosing());
        QCOMPARE(pSplash->windowOpacity(), 1.0);

        m_clock.Advance(1);
        QList<int> opacities;
        while (!Gone() && m_clock.Now() < 10000) {
            QVERIFY(m_pSplash->isVisible());
            QVERIFY(m_pSplash->IsClosing());
            opacities.append(qRound(m_pSplash->windowOpacity() * 255));
            m_clock.Advance(CSplashWnd::FadeStepTime);
        }
        QList<int> expected;
        if (fades) {
            for (int nOpacity = 240; nOpacity >= 0; nOpacity -= 15)
                expected.append(nOpacity);
        }
        QCOMPARE(opacities, expected);
        QCOMPARE(m_clock.Now(), CSplashWnd::DisplayTime + int(expected.size()) * CSplashWnd::FadeStepTime);
        QVERIFY(!CSettings().Contains(u"Startup"_s, u"Splash"_s));
        QVERIFY(m_pSinks->messages.isEmpty());
    }

    // A click closes the splash at once (fading where it fades) and switches it off for later starts; a
    // click during the fade-out changes nothing.
    void clickClosesAndSwitchesOff_data()
    {
        QTest::addColumn<bool>("fades");
        QTest::newRow("fading") << true;
        QTest::newRow("not fading") << false;
    }
    void clickClosesAndSwitchesOff()
    {
        QFETCH(bool, fades);
        SetEffects(fades, fades);
        QVERIFY(CSettings().SetSplash(true));
        QVERIFY(Picture(u"bin/splash.jpg"_s));
        CSplashWnd* pSplash = Show(Program(u"bin"_s));
        QVERIFY(pSplash);
        m_clock.Advance(1000);
        ExpectFadeSteps(fades ? 17 : 0);
        QTest::mouseClick(pSplash, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!CSettings().GetSplash());
        if (!fades) {
            QVERIFY(Gone());
            return;
        }
        QCOMPARE(qRound(pSplash->windowOpacity() * 255), 240);
        m_clock.Advance(CSplashWnd::FadeStepTime);
        QTest::mouseClick(pSplash, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(qRound(pSplash->windowOpacity() * 255), 225);
        // The rest of the fade: 15 more steps, then the pause after the last.
        m_clock.Advance(15 * CSplashWnd::FadeStepTime);
        QCOMPARE(qRound(m_pSplash->windowOpacity() * 255), 0);
        QVERIFY(!Gone());
        m_clock.Advance(CSplashWnd::FadeStepTime);
        QVERIFY(Gone());
        QCOMPARE(m_clock.Now(), 1000 + 17 * CSplashWnd::FadeStepTime);
    }

    // "Version" and the product version, right-aligned 4 pixels from the right and top edges, white
    // over a black shadow one pixel down and to the left.
    void versionInTheTopRightCorner()
    {
        QVERIFY(Picture(u"bin/splash.jpg"_s, QColor(128, 128, 128), QSize(300, 100)));
        CSplashWnd* pSplash = Show(Program(u"bin"_s));
        QVERIFY(pSplash);
        const QString strText = u"Version "_s + QStringLiteral(ZETTRA_PRODUCT_VERSION);
        QCOMPARE(pSplash->VersionText(), strText);

        const QImage image = pSplash->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(300, 100));
        const auto isWhite = [&](int x, int y) {
            return qGray(image.pixel(x, y)) >= 250;
        };
        const auto isBlack = [&](int x, int y) {
            return qGray(image.pixel(x, y)) <= 5;
        };
        QRect rcWhite;
        QRect rcBlack;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (isWhite(x, y))
                    rcWhite |= QRect(x, y, 1, 1);
                else if (isBlack(x, y))
                    rcBlack |= QRect(x, y, 1, 1);
                // Every white pixel has its shadow, unless white covers it.
                if (isWhite(x, y) && x > 0 && y + 1 < image.height())
                    QVERIFY2(isWhite(x - 1, y + 1) || isBlack(x - 1, y + 1), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
            }
        }
        // The ink of the text's last character ends where its right bearing says, before the text's end.
        QFont font = pSplash->font();
        font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics metrics(font);
        const int nBearing = std::max(0, metrics.rightBearing(strText.back()));
        QCOMPARE(rcWhite.right(), 300 - 4 - 1 - nBearing);
        QVERIFY(rcWhite.top() >= 4);
        QVERIFY(rcWhite.top() < 4 + metrics.ascent());
        QCOMPARE(rcBlack.right(), rcWhite.right() - 1);
        QCOMPARE(rcBlack.bottom(), rcWhite.bottom() + 1);
        QVERIFY(rcWhite.left() > 150);
    }

    void withoutVersionInformationOnlyTheWord()
    {
        QVERIFY(Picture(u"bin/splash.jpg"_s));
        CSplashWnd* pSplash = Show(Program(u"bin"_s, false));
        QVERIFY(pSplash);
        QCOMPARE(pSplash->VersionText(), u"Version "_s);
    }

    // A picture that does not decode leaves nothing to see, and the splash goes after its time.
    void undecodablePictureShowsNothing()
    {
        QFile garbage(m_pDir->filePath(u"bin/splash.jpg"_s));
        const QString strProgram = Program(u"bin"_s);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("no picture at all");
        garbage.close();
        CSplashWnd* pSplash = Show(strProgram);
        QVERIFY(pSplash);
        QVERIFY(!pSplash->isVisible());
        QVERIFY(m_pSinks->messages.isEmpty());
        m_clock.Advance(CSplashWnd::DisplayTime - 1);
        QVERIFY(!Gone());
        m_clock.Advance(1);
        QVERIFY(Gone());
    }
};

QTEST_MAIN(TestSplashWnd)
#include "tst_splashwnd.moc"
