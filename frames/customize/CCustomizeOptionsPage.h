#pragma once

#include <QWidget>

class CCommandBars;
class QCheckBox;
class QPushButton;

// The page "Optionen": the personalized menus (used commands first, full menus after a short delay,
// reset of the usage data), large icons and the toolbars' tips. A change applies at once.
class CCustomizeOptionsPage : public QWidget
{
    Q_OBJECT

public:
    CCustomizeOptionsPage(CCommandBars* pBars, QWidget* pParent);

    QCheckBox* RecentFirst() const { return m_pRecentFirst; }
    QCheckBox* FullMenusAfterDelay() const { return m_pFullMenus; }
    QCheckBox* LargeIcons() const { return m_pLargeIcons; }
    QCheckBox* ScreenTips() const { return m_pScreenTips; }
    QCheckBox* ShortcutsInTips() const { return m_pShortcutsInTips; }
    // After the reader confirmed; false when not.
    bool OnResetUsage();

private:
    void Apply();
    void UpdateEnabled();

    CCommandBars* m_pBars;
    QCheckBox* m_pRecentFirst;
    QCheckBox* m_pFullMenus;
    QPushButton* m_pResetUsage;
    QCheckBox* m_pLargeIcons;
    QCheckBox* m_pScreenTips;
    QCheckBox* m_pShortcutsInTips;
};
