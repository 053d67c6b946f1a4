/*
 * Shows the customize sheet's list of bars and acts on the selected one. The first row is the menu
 * bar, which stays checked, and a row follows for each toolbar, keyed by the bar's object name in
 * Qt::UserRole. Checking a toolbar row shows or hides that bar. New, Rename, Delete and Reset each
 * work on the selected row through CCommandBars. Whenever CCommandBars reports ToolbarsChanged,
 * Fill rebuilds the list and keeps the selection.
 */
#include "frames/customize/CToolbarsPage.h"

#include "database/CMessageBox.h"
#include "frames/base/CTextPrompt.h"
#include "frames/customize/CCommandBars.h"
#include "frames/customize/CCustomizeDlg.h"
#include "resources/CStringTable.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The list's key of the menu bar's row; no toolbar has this name.
const QString MenuBarKey = u"MenuBar"_s;
constexpr int IDS_MENU_BAR = 101;

} // namespace

CToolbarsPage::CToolbarsPage(CCommandBars* pBars, QWidget* pParent)
    : QWidget(pParent)
    , m_pBars(pBars)
{
    setObjectName(u"ToolbarsPage"_s);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(u"ToolbarList"_s);
    auto* pLabel = new QLabel(CCustomizeDlg::Text(20), this);
    pLabel->setBuddy(m_pList);
    m_pNew = CCustomizeDlg::MakeButton(this, 21, u"New"_s);
    m_pRename = CCustomizeDlg::MakeButton(this, 22, u"Rename"_s);
    m_pDelete = CCustomizeDlg::MakeButton(this, 23, u"Delete"_s);
    m_pReset = CCustomizeDlg::MakeButton(this, 24, u"Reset"_s);

    auto* pButtons = new QVBoxLayout;
    for (QPushButton* pButton : {m_pNew, m_pRename, m_pDelete, m_pReset})
        pButtons->addWidget(pButton);
    pButtons->addStretch();
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(pLabel, 0, 0);
    pLayout->addWidget(m_pList, 1, 0);
    pLayout->addLayout(pButtons, 1, 1);

    connect(m_pNew, &QPushButton::clicked, this, &CToolbarsPage::OnNew);
    connect(m_pRename, &QPushButton::clicked, this, &CToolbarsPage::OnRename);
    connect(m_pDelete, &QPushButton::clicked, this, &CToolbarsPage::OnDelete);
    connect(m_pReset, &QPushButton::clicked, this, &CToolbarsPage::OnReset);
    connect(m_pList, &QListWidget::currentRowChanged, this, &CToolbarsPage::UpdateButtons);
    // Fill sets check states while it builds rows, which also fires itemChanged; m_bFilling keeps
    // those calls from reaching SetToolbarVisible.
    connect(m_pList, &QListWidget::itemChanged, this, [this](QListWidgetItem* pItem) {
        if (m_bFilling)
            return;
        if (QToolBar* pBar = m_pBars->Toolbar(pItem->data(Qt::UserRole).toString()))
            m_pBars->SetToolbarVisible(pBar, pItem->checkState() == Qt::Checked);
    });
    connect(m_pBars, &CCommandBars::ToolbarsChanged, this, &CToolbarsPage::Fill);
    Fill();
    // Selects the menu bar's row, since Fill always puts it first.
    m_pList->setCurrentRow(0);
}

void CToolbarsPage::Fill()
{
    // The key is read before clear() destroys the items, so the same bar can be selected again
    // after the rebuild.
    const QString strCurrent =
        m_pList->currentItem() ? m_pList->currentItem()->data(Qt::UserRole).toString() : QString();
    m_bFilling = true;
    m_pList->clear();
    // The menu bar cannot be hidden: its check box shows, but does not take a click.
    auto* pMenuBar = new QListWidgetItem(CStringTable::LoadString(IDS_MENU_BAR), m_pList);
    pMenuBar->setData(Qt::UserRole, MenuBarKey);
    // Without the user-checkable flag a click cannot clear the check state set on the next line.
    pMenuBar->setFlags(pMenuBar->flags() & ~Qt::ItemIsUserCheckable);
    pMenuBar->setCheckState(Qt::Checked);
    if (strCurrent == MenuBarKey)
        m_pList->setCurrentItem(pMenuBar);
    for (QToolBar* pBar : m_pBars->Toolbars()) {
        auto* pItem = new QListWidgetItem(pBar->windowTitle(), m_pList);
        pItem->setData(Qt::UserRole, pBar->objectName());
        pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
        // isVisibleTo the parent reflects whether the bar is set to show, even while the window
        // itself is hidden.
        pItem->setCheckState(pBar->isVisibleTo(pBar->parentWidget()) ? Qt::Checked : Qt::Unchecked);
        if (pBar->objectName() == strCurrent)
            m_pList->setCurrentItem(pItem);
    }
    m_bFilling = false;
    // Button states follow the restored selection, or no selection if the selected bar is gone.
    UpdateButtons();
}

void CToolbarsPage::UpdateButtons()
{
    QToolBar* pBar = SelectedToolbar();
    const bool bBuiltIn = m_pBars->IsBuiltIn(pBar);
    // Only user-made toolbars can be renamed or deleted; Reset applies to built-in bars and to the
    // menu bar.
    m_pRename->setEnabled(pBar && !bBuiltIn);
    m_pDelete->setEnabled(pBar && !bBuiltIn);
    m_pReset->setEnabled((pBar && bBuiltIn) || IsMenuBarSelected());
}

bool CToolbarsPage::IsMenuBarSelected() const
{
    const QListWidgetItem* pItem = m_pList->currentItem();
    return pItem && pItem->data(Qt::UserRole).toString() == MenuBarKey;
}

QToolBar* CToolbarsPage::SelectedToolbar() const
{
    const QListWidgetItem* pItem = m_pList->currentItem();
    return pItem ? m_pBars->Toolbar(pItem->data(Qt::UserRole).toString()) : nullptr;
}

void CToolbarsPage::SelectToolbar(const QToolBar* pBar)
{
    for (int i = 0; i < m_pList->count(); ++i) {
        // A null pBar matches no row, so the current selection stays as it is.
        if (pBar && m_pList->item(i)->data(Qt::UserRole).toString() == pBar->objectName())
            m_pList->setCurrentRow(i);
    }
}

QToolBar* CToolbarsPage::OnNew()
{
    // The proposed title is numbered from the toolbar count less one; with 3 toolbars, for
    // example, the argument is 2. The user may edit it before accepting.
    QString strTitle = CCustomizeDlg::Text(28).arg(m_pBars->Toolbars().size() - 1);
    if (!CTextPrompt::AskText(this, CCustomizeDlg::Text(26), CCustomizeDlg::Text(25), strTitle))
        return nullptr;
    QToolBar* pBar = m_pBars->NewToolbar(strTitle);
    // A null result from NewToolbar selects nothing.
    SelectToolbar(pBar);
    return pBar;
}

bool CToolbarsPage::OnRename()
{
    QToolBar* pBar = SelectedToolbar();
    if (!pBar || m_pBars->IsBuiltIn(pBar))
        return false;
    QString strTitle = pBar->windowTitle();
    // RenameToolbar runs only if the prompt is accepted, so a cancel returns false without
    // touching the bar.
    return CTextPrompt::AskText(this, CCustomizeDlg::Text(27), CCustomizeDlg::Text(25), strTitle)
        && m_pBars->RenameToolbar(pBar, strTitle);
}

bool CToolbarsPage::OnDelete()
{
    QToolBar* pBar = SelectedToolbar();
    if (!pBar || m_pBars->IsBuiltIn(pBar))
        return false;
    // Any answer other than Yes leaves the bar in place.
    if (CMessageBox::Show(CCustomizeDlg::Text(29).arg(pBar->windowTitle()), CMessageBox::EIcon::Question,
                          CMessageBox::EButtons::YesNo)
        != CMessageBox::EResult::Yes)
        return false;
    return m_pBars->DeleteToolbar(pBar);
}

bool CToolbarsPage::OnReset()
{
    // The menu bar row is checked first because it resets the menus rather than a toolbar; once
    // confirmed it always reports true.
    if (IsMenuBarSelected()) {
        if (CMessageBox::Show(CCustomizeDlg::Text(31), CMessageBox::EIcon::Question, CMessageBox::EButtons::YesNo)
            != CMessageBox::EResult::Yes)
            return false;
        m_pBars->ResetMenus();
        return true;
    }
    QToolBar* pBar = SelectedToolbar();
    // User-made toolbars have no built-in layout to return to, so they are refused here.
    if (!pBar || !m_pBars->IsBuiltIn(pBar))
        return false;
    if (CMessageBox::Show(CCustomizeDlg::Text(30).arg(pBar->windowTitle()), CMessageBox::EIcon::Question,
                          CMessageBox::EButtons::YesNo)
        != CMessageBox::EResult::Yes)
        return false;
    return m_pBars->ResetToolbar(pBar);
}
