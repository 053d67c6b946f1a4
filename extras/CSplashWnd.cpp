#include "extras/CSplashWnd.h"

#include "app/core/CSettings.h"
#include "app/core/CVersionInfo.h"
#include "database/CMessageBox.h"
#include "resources/CStringTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString PictureName = u"splash.jpg"_s;

class CTimerClock : public CSplashWnd::IClock
{
public:
    explicit CTimerClock(QObject* pOwner)
        : m_timer(pOwner)
    {
        m_timer.setObjectName(u"SplashTimer"_s);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The call may start the next step.
            const std::function<void()> onTimeout = std::move(m_onTimeout);
            m_onTimeout = {};
            if (onTimeout)
                onTimeout();
        });
    }
    void Start(int nMs, std::function<void()> onTimeout) override
    {
        m_onTimeout = std::move(onTimeout);
        m_timer.start(nMs);
    }
    void Stop() override
    {
        m_timer.stop();
        m_onTimeout = {};
    }

private:
    QTimer m_timer;
    std::function<void()> m_onTimeout;
};

// Window opacity is the platform plugin's: X11 and the desktop systems have it, Wayland and the
// plugins without a screen do not.
bool PlatformHasOpacity()
{
    const QString strPlatform = QGuiApplication::platformName();
    return strPlatform == u"xcb"_s || strPlatform == u"windows"_s || strPlatform == u"cocoa"_s;
}

} // namespace

CSplashWnd::CSplashWnd(const QString& strProgramFile, IClock* pClock)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_strProgramFile(strProgramFile.isEmpty() ? QCoreApplication::applicationFilePath() : strProgramFile)
    , m_pClock(pClock)
    , m_bOpacityAvailable(PlatformHasOpacity())
{
    setObjectName(u"SplashWnd"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!m_pClock) {
        m_pOwnClock = std::make_unique<CTimerClock>(this);
        m_pClock = m_pOwnClock.get();
    }
}

CSplashWnd::~CSplashWnd()
{
    m_pClock->Stop();
}

QString CSplashWnd::PicturePath(const QString& strProgramFile)
{
    const QDir program = QFileInfo(strProgramFile).absoluteDir();
    for (const QString& strFolder : {u"."_s, u"../share/zettra-reader"_s}) {
        const QFileInfo picture(program.filePath(strFolder + u'/' + PictureName));
        if (picture.exists())
            return QDir::cleanPath(picture.absoluteFilePath());
    }
    return {};
}

bool CSplashWnd::ShowSplashScreen()
{
    const QString strPath = PicturePath(m_strProgramFile);
    if (strPath.isEmpty()) {
        CMessageBox::Show(CStringTable::LoadString(IDS_MISSING).arg(PictureName), CMessageBox::EIcon::Stop);
        return false;
    }
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A picture that does not decode leaves the window empty, and so invisible, for its time.
    QImageReader reader(&file);
    m_picture = reader.read();

    CVersionInfo info;
    info.Load(m_strProgramFile);
    m_strVersion = u"Version "_s + info.GetValue(u"ProductVersion"_s);

    if (!m_picture.isNull()) {
        const QSize size = m_picture.deviceIndependentSize().toSize();
        setFixedSize(size);
        if (const QScreen* pScreen = screen())
            move(pScreen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
        show();
        // Drawn now: the start-up goes on without handing control to the event loop for a while.
        repaint();
    }
    m_pClock->Start(DisplayTime, [this] {
        m_pClock->Stop();
        Close();
    });
    return true;
}

bool CSplashWnd::FadeWanted() const
{
    return m_bOpacityAvailable && QApplication::isEffectEnabled(Qt::UI_AnimateMenu)
        && QApplication::isEffectEnabled(Qt::UI_FadeMenu);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect rcClient = rect();
    painter.drawImage(rcClient, m_picture);
    // The text's right end stands 4 pixels from the right edge, its top 4 pixels below the top, white
    // over a black shadow one pixel down and to the left. Crisp pixels, as the small system font has.
    QFont font = this->font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    const int nRight = rcClient.x() + rcClient.width();
    const auto draw = [&](int nTextRight, int nTop, const QColor& color) {
        painter.setPen(color);
        painter.drawText(QRect(rcClient.x(), nTop, nTextRight - rcClient.x(), rcClient.height()),
                         Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, m_strVersion);
    };
    draw(nRight - 5, rcClient.y() + 5, Qt::black);
    draw(nRight - 4, rcClient.y() + 4, Qt::white);
}

void CSplashWnd::mousePressEvent(QMouseEvent* pEvent)
{
    // A click during the fade-out changes nothing more.
    if (m_bClosing || pEvent->button() != Qt::LeftButton) {
        pEvent->ignore();
        return;
    }
    m_pClock->Stop();
    Close();
    CSettings().SetSplash(false);
}

void CSplashWnd::Close()
{
    m_bClosing = true;
    if (FadeWanted() && isVisible())
        FadeStep();
    else
        Finish();
}

void CSplashWnd::FadeStep()
{
    // 255 down to 0 in steps of 15: 17 steps, each shown for a moment.
    m_nOpacity = std::max(0, m_nOpacity - FadeStepOpacity);
    setWindowOpacity(m_nOpacity / 255.0);
    update();
    m_pClock->Start(FadeStepTime, [this] {
        if (m_nOpacity == 0)
            Finish();
        else
            FadeStep();
    });
}

void CSplashWnd::Finish()
{
    m_picture = QImage();
    if (isVisible())
        close();
    else
        deleteLater();
}
