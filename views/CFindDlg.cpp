/*
 * Keeps the application's single modeless find dialog in a function-local guarded pointer. Open
 * either brings the existing dialog forward and hands it to a new view, or builds one whose fields
 * start from the shared CFindState. SetView moves the connections from the old view to the new one
 * and closes the dialog when its view is destroyed. Find Next writes the fields back into the
 * shared state, then emits FindNext so the connected view runs the search.
 */
#include "views/CFindDlg.h"

#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CStringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A QPointer goes null once the dialog deletes itself on close (WA_DeleteOnClose), so Instance
// then returns null and the next Open builds a fresh dialog.
QPointer<CFindDlg>& TheDialog()
{
    static QPointer<CFindDlg> pDialog;
    return pDialog;
}

QString Text(int nControlId)
{
    return CStringTable::DialogText(CFindDlg::IDD, nControlId);
}
} // namespace

CFindState& CFindState::Shared()
{
    static CFindState state;
    return state;
}

CFindDlg* CFindDlg::Instance()
{
    return TheDialog();
}

CFindDlg* CFindDlg::Open(QWidget* pView, const QString& strFind)
{
    CFindDlg* pDialog = TheDialog();
    // An open dialog keeps its current fields; strFind is used only when a new dialog is built.
    if (pDialog) {
        pDialog->SetView(pView);
    } else {
        pDialog = new CFindDlg(pView, strFind);
        TheDialog() = pDialog;
    }
    pDialog->show();
    pDialog->raise();
    pDialog->activateWindow();
    return pDialog;
}

CFindDlg::CFindDlg(QWidget* pView, const QString& strFind)
    : QDialog(pView ? pView->window() : nullptr)
{
    setObjectName(u"CFindDlg"_s);
    CHelp::SetTopic(this, HelpTopic::Search);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(Text(0));

    const CFindState& state = CFindState::Shared();
    auto* pLabel = new QLabel(Text(-1), this);
    m_pFind = new QLineEdit(strFind, this);
    m_pFind->setObjectName(u"IDC_FIND"_s);
    pLabel->setBuddy(m_pFind);
    m_pWholeWord = new QCheckBox(Text(IDC_WHOLE_WORD), this);
    m_pWholeWord->setObjectName(u"IDC_WHOLE_WORD"_s);
    m_pWholeWord->setChecked(state.bWholeWord);
    m_pMatchCase = new QCheckBox(Text(IDC_MATCH_CASE), this);
    m_pMatchCase->setObjectName(u"IDC_MATCH_CASE"_s);
    m_pMatchCase->setChecked(state.bMatchCase);
    auto* pDirection = new QGroupBox(Text(IDC_DIRECTION), this);
    m_pUp = new QRadioButton(Text(IDC_UP), pDirection);
    m_pUp->setObjectName(u"IDC_UP"_s);
    m_pDown = new QRadioButton(Text(IDC_DOWN), pDirection);
    m_pDown->setObjectName(u"IDC_DOWN"_s);
    (state.bForward ? m_pDown : m_pUp)->setChecked(true);
    auto* pDirectionLayout = new QHBoxLayout(pDirection);
    pDirectionLayout->addWidget(m_pUp);
    pDirectionLayout->addWidget(m_pDown);

    auto* pButtons = new QDialogButtonBox(Qt::Vertical, this);
    m_pFindNext = pButtons->addButton(Text(1), QDialogButtonBox::ActionRole);
    m_pFindNext->setObjectName(u"IDOK"_s);
    m_pFindNext->setDefault(true);
    QPushButton* pCancel = pButtons->addButton(Text(2), QDialogButtonBox::RejectRole);
    pCancel->setObjectName(u"IDCANCEL"_s);
    connect(m_pFindNext, &QPushButton::clicked, this, &CFindDlg::OnFindNext);
    // close rather than reject, so WA_DeleteOnClose deletes the dialog and clears TheDialog.
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_pFind, &QLineEdit::textChanged, this,
            [this](const QString& strText) { m_pFindNext->setEnabled(!strText.isEmpty()); });
    // textChanged does not fire for the text given to the constructor, so the button's first state
    // is set here.
    m_pFindNext->setEnabled(!strFind.isEmpty());

    auto* pLayout = new QGridLayout(this);
    auto* pFindRow = new QHBoxLayout;
    pFindRow->addWidget(pLabel);
    pFindRow->addWidget(m_pFind, 1);
    pLayout->addLayout(pFindRow, 0, 0, 1, 2);
    auto* pOptions = new QVBoxLayout;
    pOptions->addWidget(m_pWholeWord);
    pOptions->addWidget(m_pMatchCase);
    pOptions->addStretch();
    pLayout->addLayout(pOptions, 1, 0);
    pLayout->addWidget(pDirection, 1, 1);
    pLayout->addWidget(pButtons, 0, 2, 2, 1);
    // Selected so that typing replaces the starting phrase.
    m_pFind->selectAll();

    SetView(pView);
}

void CFindDlg::SetView(QWidget* pView)
{
    if (m_pView == pView)
        return;
    if (m_pView) {
        // Drops the old view's destroyed→close link and its FindNext link, so the old view neither
        // searches nor closes the dialog; the new view must connect to FindNext itself.
        disconnect(m_pView, nullptr, this, nullptr);
        disconnect(this, &CFindDlg::FindNext, m_pView, nullptr);
    }
    m_pView = pView;
    // Searching in a view that is gone makes no sense; the dialog goes with it.
    if (pView)
        connect(pView, &QObject::destroyed, this, &QDialog::close);
}

void CFindDlg::OnFindNext()
{
    CFindState& state = CFindState::Shared();
    // Stored even without a view, so a later repeated search uses these settings.
    state.strFind = m_pFind->text();
    state.bMatchCase = m_pMatchCase->isChecked();
    state.bWholeWord = m_pWholeWord->isChecked();
    state.bForward = m_pDown->isChecked();
    if (m_pView)
        emit FindNext();
}
