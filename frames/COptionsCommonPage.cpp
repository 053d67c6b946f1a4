/*
 * Builds the general options page from the settings, placing its controls by dialog units instead
 * of layouts. A change by the reader sets a flag for that control and emits Modified. OnApply
 * writes only the flagged values and then clears the flags. The refresh interval is read from the
 * main frame when one is given and from the settings otherwise.
 */
#include "frames/COptionsCommonPage.h"

#include "app/core/CSettings.h"
#include "frames/CMainFrame.h"
#include "frames/base/CDesign.h"
#include "frames/base/CDialogUnits.h"
#include "resources/CStringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

#include <algorithm>

using namespace Qt::StringLiterals;

COptionsCommonPage::COptionsCommonPage(CMainFrame* pFrame, QWidget* pParent)
    : QWidget(pParent)
    , m_pFrame(pFrame)
{
    setObjectName(u"OptionsCommonPage"_s);
    // Read once, only for the starting values of the controls.
    const CSettings settings;

    m_pSplash = new QCheckBox(CStringTable::DialogText(IDD, IDC_SPLASH), this);
    m_pSplash->setObjectName(u"Splash"_s);
    m_pSplash->setChecked(settings.GetSplash());

    m_pDesign = new QComboBox(this);
    m_pDesign->setObjectName(u"Design"_s);
    // The design names come as one string with one line per entry.
    m_pDesign->addItems(CStringTable::DialogText(IDD, IDC_DESIGN).split(u'\n'));
    // The list's lines stand for the design codes from 10 on; the automatic design stays 10 here.
    m_pDesign->setCurrentIndex(CDesign::GetDesign(true) - CDesign::Automatic);
    m_pDesignLabel = new QLabel(CStringTable::DialogText(IDD, -1), this);
    m_pDesignLabel->setBuddy(m_pDesign);

    m_pRefreshGroup = new QGroupBox(this);
    m_pRefreshGroup->setObjectName(u"RefreshGroup"_s);
    m_strCaptionFormat = CStringTable::DialogText(IDD, IDC_REFRESH_GROUP);
    m_pSlider = new QSlider(Qt::Horizontal, m_pRefreshGroup);
    m_pSlider->setObjectName(u"RefreshSlider"_s);
    m_pSlider->setRange(MinInterval, MaxInterval);
    m_pSlider->setSingleStep(1);
    m_pSlider->setPageStep(5);
    m_pSlider->setTickInterval(5);
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    // The frame's current interval is preferred when there is a frame, since the page then applies
    // the interval through it.
    m_pSlider->setValue(m_pFrame ? m_pFrame->GetRefreshInterval() : settings.GetRefreshInterval());
    m_pOften = new QLabel(CStringTable::DialogText(IDD, -2), m_pRefreshGroup);
    m_pSeldom = new QLabel(CStringTable::DialogText(IDD, -3), m_pRefreshGroup);
    // The group's mnemonic moves the focus to the slider.
    m_pRefreshGroup->setFocusProxy(m_pSlider);
    // Called before the slider is connected: this first call sets the caption and m_bCaptionShown
    // without marking a change.
    UpdateCaption();

    // clicked fires only on the reader's action, so the setChecked above does not count as a
    // change.
    connect(m_pSplash, &QCheckBox::clicked, this, [this] {
        m_bSplashChanged = true;
        emit Modified();
    });
    // Connected after the starting index is set, so that selection does not mark a change.
    connect(m_pDesign, &QComboBox::currentIndexChanged, this, [this] {
        m_bDesignChanged = true;
        emit Modified();
    });
    // The slider reports a change only through UpdateCaption, which decides whether the caption
    // really changed.
    connect(m_pSlider, &QSlider::valueChanged, this, &COptionsCommonPage::UpdateCaption);

    LayoutControls();
}

QString COptionsCommonPage::Title() const
{
    return CStringTable::DialogText(IDD, 0);
}

void COptionsCommonPage::LayoutControls()
{
    // Positions are form coordinates in dialog units, turned into pixels for this widget's font.
    const CDialogUnits du(this);
    // The check box is at least 61 units wide, or wider if its text needs more.
    m_pSplash->setGeometry(du.X(10), du.Y(10), std::max(du.X(61), m_pSplash->sizeHint().width()), du.Y(10));
    // The combo box is raised by 2 units so it lines up with its label at y 10.
    m_pDesign->setGeometry(du.X(135), du.Y(10) - du.Y(2), du.X(80), m_pDesign->sizeHint().height());
    m_pRefreshGroup->setGeometry(du.Rect(6, 42, 222, 48));
    // The group's children are placed inside the group, whose origin is the page's 6, 42.
    const QRect rcGroup = du.Rect(6, 42, 0, 0);
    m_pSlider->setGeometry(du.Rect(42, 60, 150, 24).translated(-rcGroup.topLeft()));
    // A label wider in this font than the form's place for it grows away from the control it names.
    const auto place = [](QLabel* pLabel, QRect rc, bool bGrowLeft) {
        // If the label's size hint is wider, it keeps its right edge when growing left: right 137
        // and width 50 gives left 137 + 1 - 50 = 88.
        const int nWidth = std::max(rc.width(), pLabel->sizeHint().width());
        if (bGrowLeft)
            rc.setLeft(rc.right() + 1 - nWidth);
        else
            rc.setWidth(nWidth);
        rc.setHeight(std::max(rc.height(), pLabel->sizeHint().height()));
        pLabel->setGeometry(rc);
    };
    // The design label grows left, away from the combo box to its right. The often label also
    // grows left, away from the slider that starts at 42. The seldom label grows right, away from
    // the slider's end.
    place(m_pDesignLabel, du.Rect(105, 10, 25, 8), true);
    place(m_pOften, du.Rect(18, 66, 21, 8).translated(-rcGroup.topLeft()), true);
    place(m_pSeldom, du.Rect(198, 66, 20, 8).translated(-rcGroup.topLeft()), false);
    setMinimumSize(du.X(234), du.Y(96));
}

void COptionsCommonPage::UpdateCaption()
{
    const QString strCaption = m_strCaptionFormat.arg(m_pSlider->value());
    // An unchanged caption returns here, so dragging back and forth within the same value emits
    // nothing.
    if (strCaption == m_pRefreshGroup->title())
        return;
    m_pRefreshGroup->setTitle(strCaption);
    // The caption the page opens with is no change of the reader's.
    if (m_bCaptionShown) {
        m_bIntervalChanged = true;
        emit Modified();
    }
    m_bCaptionShown = true;
}

void COptionsCommonPage::OnApply()
{
    // Each block clears its own flag after writing, so a second apply without new changes writes
    // nothing.
    if (m_bSplashChanged) {
        CSettings().SetSplash(m_pSplash->isChecked());
        m_bSplashChanged = false;
    }
    if (m_bDesignChanged) {
        // This turns the combo index back into a design code: index 0 stores Automatic, index 2
        // stores Automatic + 2.
        CSettings().SetDesign(m_pDesign->currentIndex() + CDesign::Automatic);
        m_bDesignChanged = false;
        if (m_pFrame)
            m_pFrame->ApplyDesign(true);
    }
    if (m_bIntervalChanged) {
        // With a frame, the interval goes through the frame, which owns the refresh timer. Without
        // one, it is only stored.
        if (m_pFrame)
            m_pFrame->SetRefreshInterval(m_pSlider->value());
        else
            CSettings().SetRefreshInterval(m_pSlider->value());
        m_bIntervalChanged = false;
    }
}
