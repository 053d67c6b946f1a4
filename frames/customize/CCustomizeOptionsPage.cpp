/*
 * Edits the command bars' options with five check boxes and a reset button, writing each change
 * through at once. The constructor loads the boxes from Options() before it connects toggled to
 * Apply, so those first setChecked calls write nothing. Apply reads all five boxes into a copy of
 * the current options and passes it on only when it differs. UpdateEnabled then greys out the
 * boxes that depend on another. OnResetUsage asks before it clears the usage data.
 */
#include "frames/customize/CCustomizeOptionsPage.h"

#include "database/CMessageBox.h"
#include "frames/customize/CCommandBars.h"
#include "frames/customize/CCustomizeDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CCustomizeOptionsPage::CCustomizeOptionsPage(CCommandBars* pBars, QWidget* pParent)
    : QWidget(pParent)
    , m_pBars(pBars)
{
    setObjectName(u"CustomizeOptionsPage"_s);
    // Each box takes its text from the sheet's texts and gets an object name for tests.
    const auto check = [this](int nText, const QString& strName) {
        auto* pCheck = new QCheckBox(CCustomizeDlg::Text(nText), this);
        pCheck->setObjectName(strName);
        return pCheck;
    };
    m_pRecentFirst = check(81, u"RecentFirst"_s);
    m_pFullMenus = check(82, u"FullMenusAfterDelay"_s);
    m_pResetUsage = new QPushButton(CCustomizeDlg::Text(83), this);
    m_pResetUsage->setObjectName(u"ResetUsage"_s);
    m_pLargeIcons = check(85, u"LargeIcons"_s);
    m_pScreenTips = check(86, u"ScreenTips"_s);
    m_pShortcutsInTips = check(87, u"ShortcutsInTips"_s);

    // Read before any connection exists, so loading the boxes changes no option.
    const auto& options = m_pBars->Options();
    m_pRecentFirst->setChecked(options.bRecentFirst);
    m_pFullMenus->setChecked(options.bFullMenusAfterDelay);
    m_pLargeIcons->setChecked(options.bLargeIcons);
    m_pScreenTips->setChecked(options.bScreenTips);
    m_pShortcutsInTips->setChecked(options.bShortcutsInTips);

    auto* pMenus = new QGroupBox(CCustomizeDlg::Text(80), this);
    auto* pMenusLayout = new QVBoxLayout(pMenus);
    pMenusLayout->addWidget(m_pRecentFirst);
    auto* pIndented = new QVBoxLayout;
    // A 20-pixel left margin puts the dependent box below, and indented from, the box it depends
    // on.
    pIndented->setContentsMargins(20, 0, 0, 0);
    pIndented->addWidget(m_pFullMenus);
    pMenusLayout->addLayout(pIndented);
    auto* pReset = new QHBoxLayout;
    pReset->addWidget(m_pResetUsage);
    pReset->addStretch();
    pMenusLayout->addLayout(pReset);
    auto* pOther = new QGroupBox(CCustomizeDlg::Text(84), this);
    auto* pOtherLayout = new QVBoxLayout(pOther);
    pOtherLayout->addWidget(m_pLargeIcons);
    pOtherLayout->addWidget(m_pScreenTips);
    auto* pTipsIndented = new QVBoxLayout;
    pTipsIndented->setContentsMargins(20, 0, 0, 0);
    pTipsIndented->addWidget(m_pShortcutsInTips);
    pOtherLayout->addLayout(pTipsIndented);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pMenus);
    pLayout->addWidget(pOther);
    pLayout->addStretch();

    // All five boxes share Apply, because Apply reads every box each time.
    for (QCheckBox* pCheck : {m_pRecentFirst, m_pFullMenus, m_pLargeIcons, m_pScreenTips, m_pShortcutsInTips})
        connect(pCheck, &QCheckBox::toggled, this, &CCustomizeOptionsPage::Apply);
    connect(m_pResetUsage, &QPushButton::clicked, this, &CCustomizeOptionsPage::OnResetUsage);
    // Sets the first enabled state from the loaded options.
    UpdateEnabled();
}

void CCustomizeOptionsPage::Apply()
{
    // Starting from the current options keeps any fields that this page does not show.
    CCommandBarsState::COptions options = m_pBars->Options();
    options.bRecentFirst = m_pRecentFirst->isChecked();
    options.bFullMenusAfterDelay = m_pFullMenus->isChecked();
    options.bLargeIcons = m_pLargeIcons->isChecked();
    options.bScreenTips = m_pScreenTips->isChecked();
    options.bShortcutsInTips = m_pShortcutsInTips->isChecked();
    // Only a real difference reaches SetOptions.
    if (!(options == m_pBars->Options()))
        m_pBars->SetOptions(options);
    UpdateEnabled();
}

void CCustomizeOptionsPage::UpdateEnabled()
{
    // The delay and the usage data mean something only to personalized menus, the keys only in tips.
    m_pFullMenus->setEnabled(m_pRecentFirst->isChecked());
    m_pResetUsage->setEnabled(m_pRecentFirst->isChecked());
    m_pShortcutsInTips->setEnabled(m_pScreenTips->isChecked());
}

bool CCustomizeOptionsPage::OnResetUsage()
{
    // Only a Yes answer resets; any other answer returns false and changes nothing.
    if (CMessageBox::Show(CCustomizeDlg::Text(88), CMessageBox::EIcon::Question, CMessageBox::EButtons::YesNo)
        != CMessageBox::EResult::Yes)
        return false;
    m_pBars->ResetUsage();
    return true;
}
