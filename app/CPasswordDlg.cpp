#include "app/CPasswordDlg.h"

#include "resources/CStringTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// The message the dialog posts itself to shake once it is on the screen.
const QEvent::Type ShakeEvent = QEvent::Type(QEvent::User + 1025 - 1024);

// Dialog units, as the dialog's layout is given in them: a quarter of the average character width
// horizontally, an eighth of the character height vertically.
struct CDialogUnits
{
    explicit CDialogUnits(const QWidget* pWidget)
        : nBaseX(pWidget->fontMetrics().averageCharWidth())
        , nBaseY(pWidget->fontMetrics().height())
    { }
    QRect Rect(int x, int y, int cx, int cy) const { return {X(x), Y(y), X(cx), Y(cy)}; }
    int X(int n) const { return n * nBaseX / 4; }
    int Y(int n) const { return n * nBaseY / 8; }
    int nBaseX;
    int nBaseY;
};

} // namespace

CPasswordDlg::CPasswordDlg(QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(u"PasswordDlg"_s);
    setWindowTitle(CStringTable::DialogText(IDD, 0));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const CDialogUnits du(this);

    auto* pIcon = new QLabel(this);
    const QIcon icon = QIcon::fromTheme(u"dialog-password"_s, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    pIcon->setPixmap(icon.pixmap(32, 32));
    pIcon->setGeometry(du.X(5), du.Y(5), 32, 32);

    m_pFileName = new QLabel(CStringTable::DialogText(IDD, IDC_FILENAME), this);
    m_pFileName->setObjectName(u"FileName"_s);
    m_pFileName->setGeometry(du.Rect(35, 5, 150, 8));

    m_pPassword = new QLineEdit(this);
    m_pPassword->setObjectName(u"Password"_s);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setGeometry(du.Rect(35, 25, 145, 12));

    auto* pPrompt = new QLabel(CStringTable::DialogText(IDD, -1), this);
    pPrompt->setBuddy(m_pPassword);
    pPrompt->setGeometry(du.Rect(35, 15, 150, 8));

    m_pOk = new QPushButton(CStringTable::DialogText(IDD, 1), this);
    m_pOk->setObjectName(u"OK"_s);
    m_pOk->setDefault(true);
    m_pOk->setGeometry(du.Rect(75, 50, 50, 14));
    auto* pCancel = new QPushButton(CStringTable::DialogText(IDD, 2), this);
    pCancel->setObjectName(u"Cancel"_s);
    pCancel->setGeometry(du.Rect(130, 50, 50, 14));
    auto* pHelp = new QPushButton(CStringTable::DialogText(IDD, ID_HELP), this);
    pHelp->setObjectName(u"Help"_s);
    pHelp->setGeometry(du.Rect(5, 50, 50, 15));

    connect(m_pOk, &QPushButton::clicked, this, &CPasswordDlg::accept);
    connect(pCancel, &QPushButton::clicked, this, &CPasswordDlg::reject);
    connect(pHelp, &QPushButton::clicked, this, &CPasswordDlg::HelpRequested);
    connect(m_pPassword, &QLineEdit::textChanged, this, &CPasswordDlg::UpdateOk);

    setFixedSize(du.X(187), du.Y(71));
}

void CPasswordDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    m_pFileName->setText(m_strFileName);
    m_pPassword->setMaxLength(MaxLength);
    m_pPassword->setText(m_strPassword);
    m_pPassword->setFocus();
    UpdateOk();
    if (!m_strPassword.isEmpty())
        QCoreApplication::postEvent(this, new QEvent(ShakeEvent));
}

bool CPasswordDlg::event(QEvent* pEvent)
{
    if (pEvent->type() == ShakeEvent) {
        Shake();
        return true;
    }
    return QDialog::event(pEvent);
}

void CPasswordDlg::UpdateOk()
{
    m_pOk->setEnabled(!m_pPassword->text().isEmpty());
}

void CPasswordDlg::accept()
{
    m_strPassword = m_pPassword->text();
    QDialog::accept();
}

void CPasswordDlg::Shake()
{
    if (!isVisible())
        show();
    const QPoint start = pos();
    struct CStep
    {
        int nAmplitude;
        int nModulus;
    };
    for (const CStep step : {CStep {3, 7}, CStep {2, 5}, CStep {1, 3}}) {
        for (int i = 0; i < 36; ++i) {
            const int dx = int(QRandomGenerator::global()->generate() % quint32(step.nModulus)) - step.nAmplitude;
            const int dy = int(QRandomGenerator::global()->generate() % quint32(step.nModulus)) - step.nAmplitude;
            move(start + QPoint(dx, dy));
            ++m_nShakeMoves;
            repaint();
            if (parentWidget())
                parentWidget()->window()->repaint();
            QThread::yieldCurrentThread();
        }
    }
    move(start);
    repaint();
}

bool CPasswordDlgPrompt::AskPassword(const QString& strFileTitle, QString& strPassword)
{
    CPasswordDlg dlg(m_pOwner);
    dlg.m_strFileName = strFileTitle;
    dlg.m_strPassword = strPassword;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    strPassword = dlg.m_strPassword;
    return true;
}
