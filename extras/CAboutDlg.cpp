/*
 * Builds the about dialog with a fixed layout in dialog units, fills three of its labels from the
 * version information of a program file, and answers two commands of the help menu. The
 * constructor places the icon, three plain-text labels and three buttons; each label starts with
 * the dialog's own text for its control and changes only when the version information loads. The
 * static OnCmdMsg claims both ids, but acts only when pCmdUI is null: it then runs the dialog
 * modally or hands the home page to the desktop.
 */
#include "extras/CAboutDlg.h"

#include "app/core/CVersionInfo.h"
#include "database/CWaitCursor.h"
#include "frames/base/CDialogUnits.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "resources/CImages.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "views/core/CShellOpen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

CAboutDlg::CAboutDlg(QWidget* pParent, const QString& strProgramFile)
    : QDialog(pParent)
{
    setObjectName(u"AboutDlg"_s);
    CHelp::SetTopic(this, HelpTopic::About);
    setWindowTitle(CStringTable::DialogText(IDD, 0));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const CDialogUnits du(this);

    auto* pIcon = new QLabel(this);
    pIcon->setObjectName(u"Icon"_s);
    pIcon->setPixmap(CImages::AppIcon().pixmap(32, 32));
    pIcon->setGeometry(du.X(10), du.Y(10), 32, 32);

    // Each label starts with the dialog's text for its control id, which stays when no version
    // information can be read.
    const auto text = [this](int nId, const QString& strName) {
        auto* pLabel = new QLabel(CStringTable::DialogText(IDD, nId), this);
        pLabel->setObjectName(strName);
        // Names and notices are shown as written: no markup, and an ampersand stays one.
        pLabel->setTextFormat(Qt::PlainText);
        return pLabel;
    };
    m_pProduct = text(IDC_PRODUCT, u"Product"_s);
    m_pVersion = text(IDC_VERSION, u"Version"_s);
    m_pCopyright = text(IDC_COPYRIGHT, u"Copyright"_s);

    CVersionInfo info;
    // An empty strProgramFile means the running executable; when Load fails, none of the three
    // labels change.
    if (info.Load(strProgramFile.isEmpty() ? QCoreApplication::applicationFilePath() : strProgramFile)) {
        m_pProduct->setText(info.GetValue(u"Productname"_s));
        m_pVersion->setText(u"Version "_s + info.GetValue(u"ProductVersion"_s));
        m_pCopyright->setText(info.GetValue(u"LegalCopyright"_s));
    }

    auto* pOk = new QPushButton(CStringTable::DialogText(IDD, 1), this);
    pOk->setObjectName(u"OK"_s);
    // Only OK is default, and the other two buttons never become default on focus, so Enter always
    // closes the dialog.
    pOk->setDefault(true);
    auto* pContact = new QPushButton(CStringTable::DialogText(IDD, IDC_CONTACT), this);
    pContact->setObjectName(u"Contact"_s);
    pContact->setAutoDefault(false);
    auto* pHelp = new QPushButton(CStringTable::DialogText(IDD, ID_HELP), this);
    pHelp->setObjectName(u"Help"_s);
    pHelp->setAutoDefault(false);
    connect(pOk, &QPushButton::clicked, this, &CAboutDlg::accept);
    connect(pContact, &QPushButton::clicked, this, &CAboutDlg::OnContact);
    connect(pHelp, &QPushButton::clicked, this, [] { CHelp::ShowTopic(HelpTopic::About); });

    // The texts widen the dialog where the version information is longer than the form's column.
    int nColumn = du.X(135);
    // sizeHint is taken after the version texts are set, so the column fits what is actually
    // shown.
    for (QLabel* pLabel : {m_pProduct, m_pVersion, m_pCopyright})
        nColumn = std::max(nColumn, pLabel->sizeHint().width());
    m_pProduct->setGeometry(du.X(40), du.Y(10), nColumn, du.Y(8) + 2);
    m_pVersion->setGeometry(du.X(40), du.Y(25), nColumn, du.Y(8) + 2);
    m_pCopyright->setGeometry(du.X(40), du.Y(40), nColumn, du.Y(8) + 2);
    // Worked case: if du.X(135) is 203 pixels and the widest label is 250, nExtra is 47, so
    // Contact and OK move 47 pixels right and the dialog grows by 47. Help stays at the left edge.
    const int nExtra = nColumn - du.X(135);
    pHelp->setGeometry(du.Rect(5, 65, 50, 15));
    pContact->setGeometry(du.Rect(85, 65, 50, 15).translated(nExtra, 0));
    pOk->setGeometry(du.Rect(140, 65, 50, 15).translated(nExtra, 0));
    setFixedSize(du.X(195) + nExtra, du.Y(85));
    pOk->setFocus();
}

void CAboutDlg::OnContact()
{
    // The dialog stays open; a help that cannot be shown says so itself.
    const CWaitCursor wait;
    CHelp::ShowTopic(HelpTopic::Contact);
}

QString CAboutDlg::HomePage()
{
    return QStringLiteral(ZETTRA_URL_HOME);
}

bool CAboutDlg::OnCmdMsg(int nId, CCmdUI* pCmdUI, QWidget* pOwner)
{
    switch (nId) {
    case CommandId::ID_APP_ABOUT:
        // A non-null pCmdUI only asks whether the id is handled; nothing is shown then.
        if (!pCmdUI) {
            // The dialog lives on the stack and runs modally over pOwner until it is closed.
            CAboutDlg dialog(pOwner);
            dialog.exec();
        }
        return true;
    case CommandId::ID_HELP_WEB:
        // What the desktop makes of it is not reported.
        if (!pCmdUI)
            CShellOpen::Open(HomePage());
        return true;
    default:
        return false;
    }
}
