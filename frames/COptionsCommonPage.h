#pragma once

#include <QWidget>

class CMainFrame;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;

// The page "Allgemein" of the options: the splash screen at start, the visual design and the interval
// of the automatic refresh. It reads the settings when it is made and writes only what the reader
// changed, when the sheet applies.
class COptionsCommonPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IDD = 107;
    static constexpr int IDC_SPLASH = 1011;
    static constexpr int IDC_DESIGN = 1012;
    static constexpr int IDC_REFRESH_GROUP = 1014;
    static constexpr int IDC_REFRESH_SLIDER = 1015;
    static constexpr int MinInterval = 5;
    static constexpr int MaxInterval = 60;

    // pFrame: the main window whose design and refresh timer the page changes; may be null (then the
    // interval is only stored).
    explicit COptionsCommonPage(CMainFrame* pFrame, QWidget* pParent = nullptr);

    QString Title() const;
    bool IsModified() const { return m_bSplashChanged || m_bDesignChanged || m_bIntervalChanged; }
    // Writes what changed since the last apply and clears the changes.
    void OnApply();

signals:
    // Something on the page changed: the sheet enables its apply button.
    void Modified();

private:
    void UpdateCaption();
    void LayoutControls();

    CMainFrame* m_pFrame;
    QCheckBox* m_pSplash;
    QComboBox* m_pDesign;
    QLabel* m_pDesignLabel;
    QGroupBox* m_pRefreshGroup;
    QSlider* m_pSlider;
    QLabel* m_pOften;
    QLabel* m_pSeldom;
    // The group's caption with %1 for the seconds, as the page's resource gives it.
    QString m_strCaptionFormat;
    bool m_bCaptionShown = false;
    bool m_bSplashChanged = false;
    bool m_bDesignChanged = false;
    bool m_bIntervalChanged = false;
};
