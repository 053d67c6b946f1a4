/*
 * Shows the repair tool's progress in a window-modal dialog: a step label, a bar that stays busy
 * until the first percentage arrives, and a read-only log of the tool's lines. OnCmdMsg builds the
 * dialog on the stack and hands it to CInstallRepair::Repair as its IProgress, so the dialog lives
 * only as long as that call. m_bRunning is set by Start and cleared by Finish, and reject closes
 * the dialog only while it is false.
 */
#include "extras/CRepairDlg.h"

#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CRepairDlg::CRepairDlg(QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(u"RepairDlg"_s);
    CHelp::SetTopic(this, HelpTopic::About);
    setWindowTitle(CStringTable::DialogText(IDD, 0));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowModality(Qt::WindowModal);

    m_pStep = new QLabel(CStringTable::DialogText(IDD, -1), this);
    m_pStep->setObjectName(u"Step"_s);
    m_pStep->setTextFormat(Qt::PlainText);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(u"Progress"_s);
    // Busy until the tool tells how far it is.
    m_pProgress->setRange(0, 0);
    m_pOutput = new QPlainTextEdit(this);
    m_pOutput->setObjectName(u"Output"_s);
    m_pOutput->setReadOnly(true);
    m_pOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch font without wrapping keeps the columns of the tool's output aligned.
    m_pOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pStep);
    pLayout->addWidget(m_pProgress);
    // A stretch of 1 gives every extra height to the log.
    pLayout->addWidget(m_pOutput, 1);
    resize(560, 320);
}

bool CRepairDlg::OnCmdMsg(int nId, CCmdUI* pCmdUI, QWidget* pOwner)
{
    if (nId != CommandId::ID_HELP_REPAIR)
        return false;
    // A non-null pCmdUI only claims the id; the repair runs only when the command is actually
    // invoked.
    if (!pCmdUI) {
        CRepairDlg dialog(pOwner);
        CInstallRepair::Repair(&dialog);
    }
    return true;
}

void CRepairDlg::Start()
{
    // Set before show, so Escape is ignored from the first moment the window is visible.
    m_bRunning = true;
    show();
    raise();
}

void CRepairDlg::Line(const QString& strLine)
{
    m_pOutput->appendPlainText(strLine);
}

void CRepairDlg::Step(int nPercent, const QString& strText)
{
    // The first Step turns the busy bar into a 0 to 100 bar; Step(40, "") moves it to 40 and keeps
    // the previous label.
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(nPercent);
    if (!strText.isEmpty())
        m_pStep->setText(strText);
}

void CRepairDlg::Finish(bool bSucceeded)
{
    m_bRunning = false;
    m_pProgress->setRange(0, 100);
    // On failure the bar stays at the last percentage.
    if (bSucceeded)
        m_pProgress->setValue(100);
}

void CRepairDlg::reject()
{
    // The tool runs with administrator rights and cannot be stopped from here; Escape waits for it.
    if (!m_bRunning)
        QDialog::reject();
}
