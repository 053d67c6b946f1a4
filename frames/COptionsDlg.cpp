/*
 * Builds the options dialog as tabs holding the common page and the attachments page, above OK,
 * cancel and apply. Apply starts disabled and becomes enabled by the common page's Modified
 * signal. Applying, through the button or through OK, runs only the common page's OnApply and
 * disables apply again.
 */
#include "frames/COptionsDlg.h"

#include "frames/CMainFrame.h"
#include "frames/COptionsAttachmentsPage.h"
#include "frames/COptionsCommonPage.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CStringTable.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

COptionsDlg::COptionsDlg(CMainFrame* pFrame)
    : QDialog(pFrame)
{
    setObjectName(u"OptionsDlg"_s);
    CHelp::SetTopic(this, HelpTopic::Options);
    setWindowTitle(CStringTable::LoadString(IDS_CAPTION));
    // Removes the title bar's context help button; help comes from the topic set above.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_pPages = new QTabWidget(this);
    m_pPages->setObjectName(u"Pages"_s);
    m_pCommon = new COptionsCommonPage(pFrame, m_pPages);
    m_pPages->addTab(m_pCommon, m_pCommon->Title());
    m_pAttachments = new COptionsAttachmentsPage(m_pPages);
    m_pPages->addTab(m_pAttachments, COptionsAttachmentsPage::Title());

    auto* pButtons = new QDialogButtonBox(this);
    // The button texts come from the string table under the caption's id: 1 for OK, 2 for cancel,
    // ID_APPLY_NOW for apply.
    QPushButton* pOk = pButtons->addButton(CStringTable::DialogText(IDS_CAPTION, 1), QDialogButtonBox::AcceptRole);
    pOk->setObjectName(u"OK"_s);
    pOk->setDefault(true);
    QPushButton* pCancel = pButtons->addButton(CStringTable::DialogText(IDS_CAPTION, 2), QDialogButtonBox::RejectRole);
    pCancel->setObjectName(u"Cancel"_s);
    m_pApply = pButtons->addButton(CStringTable::DialogText(IDS_CAPTION, ID_APPLY_NOW), QDialogButtonBox::ApplyRole);
    m_pApply->setObjectName(u"Apply"_s);
    m_pApply->setEnabled(false);
    connect(pOk, &QPushButton::clicked, this, &COptionsDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &COptionsDlg::reject);
    connect(m_pApply, &QPushButton::clicked, this, &COptionsDlg::OnApply);
    // The button is the context object, so the connection ends when the button is destroyed.
    connect(m_pCommon, &COptionsCommonPage::Modified, m_pApply, [this] { m_pApply->setEnabled(true); });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPages);
    pLayout->addWidget(pButtons);
    // The size is fixed to the hint of the finished layout, so the reader cannot resize the
    // dialog.
    setFixedSize(sizeHint());
}

void COptionsDlg::OnApply()
{
    m_pCommon->OnApply();
    m_pApply->setEnabled(false);
}

void COptionsDlg::accept()
{
    // OK applies before closing. Cancel only closes, so anything applied earlier stays written.
    OnApply();
    QDialog::accept();
}
