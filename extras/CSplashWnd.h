#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

// The picture shown while the program starts, with the program's version in its top-right corner. It
// stays 2.5 seconds and then fades out, or goes at once (fading too) when it is clicked; a click also
// switches it off for later starts. The picture is the file "splash.jpg" beside the program (or in the
// package's data folder), so that it can be exchanged without building anew.
//
// Made on the heap; it deletes itself when it has gone.
class CSplashWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IDT_SPLASH = 777;
    static constexpr int DisplayTime = 2500;
    static constexpr int FadeStepTime = 20;
    static constexpr int FadeStepOpacity = 15;
    static constexpr int IDS_MISSING = 104;

    // When the splash does its next step. The program's clock is a timer; tests advance one by hand.
    class IClock
    {
    public:
        virtual ~IClock() = default;
        // Calls onTimeout once, nMs milliseconds from now; replaces a call still pending.
        virtual void Start(int nMs, std::function<void()> onTimeout) = 0;
        virtual void Stop() = 0;
    };

    // strProgramFile: the program whose folder holds the picture and whose file carries the version
    // (this program when empty). pClock stays the caller's; a timer when null.
    explicit CSplashWnd(const QString& strProgramFile = QString(), IClock* pClock = nullptr);
    ~CSplashWnd() override;

    // Shows the picture; false when there is none to show (a missing file is said with message 104).
    bool ShowSplashScreen();

    // Where the picture is looked for, in this order: beside the program, then in the package's data
    // folder "../share/zettra-reader" from the program's folder. Empty when neither has it.
    static QString PicturePath(const QString& strProgramFile);

    // Fading needs the system's wish for faded menus and windows that can be made transparent, which the
    // platform plugin decides; tests may say it can.
    bool FadeWanted() const;
    void SetOpacityAvailable(bool bAvailable) { m_bOpacityAvailable = bAvailable; }

    bool IsClosing() const { return m_bClosing; }
    int Opacity() const { return m_nOpacity; }
    QString VersionText() const { return m_strVersion; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void Close();
    void FadeStep();
    void Finish();

    QString m_strProgramFile;
    std::unique_ptr<IClock> m_pOwnClock;
    IClock* m_pClock;
    QImage m_picture;
    QString m_strVersion;
    int m_nOpacity = 255;
    bool m_bClosing = false;
    bool m_bOpacityAvailable;
};
