#pragma once

#include "frames/base/CCmdTarget.h"

#include <QDialog>

class QLabel;

// "Info": the program's icon, name, version and copyright as the program file carries them, a button to
// the contact page of the help and one to the help on this dialog. Where the version information cannot
// be read, the placeholders of the dialog stay.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 100;
    static constexpr int IDC_PRODUCT = 1004;
    static constexpr int IDC_VERSION = 1005;
    static constexpr int IDC_COPYRIGHT = 1006;
    static constexpr int IDC_CONTACT = 1013;
    static constexpr int ID_HELP = 57670;

    // strProgramFile: whose version information is shown (this program when empty).
    explicit CAboutDlg(QWidget* pParent = nullptr, const QString& strProgramFile = QString());

    // The help menu's "&Info" and "&Zettra im Web"; false for any other id.
    static bool OnCmdMsg(int nId, CCmdUI* pCmdUI, QWidget* pOwner);
    // The product's home page, a constant of the build.
    static QString HomePage();

private:
    void OnContact();

    QLabel* m_pProduct;
    QLabel* m_pVersion;
    QLabel* m_pCopyright;
};
