/*
 * Builds the password dialog with fixed geometry in dialog units, fills it in the first time it
 * shows, and shakes it when it opens with a password already filled in. The constructor creates
 * and places the controls. On its first run, showEvent puts in the file name, lays the controls
 * out again, preloads the password and posts ShakeEvent, which event() turns into Shake(). accept
 * copies the edit's text into m_strPassword, which CPasswordDlgPrompt::AskPassword returns to its
 * caller.
 */
#include "app/CPasswordDlg.h"

#include "frames/base/CDialogUnits.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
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

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The message the dialog posts itself to shake once it is on the screen.
const QEvent::Type ShakeEvent = QEvent::Type(QEvent::User + 1025 - 1024);

// The widest the column of texts grows, in dialog units.
constexpr int MaxTextUnits = 400;

} // namespace

CPasswordDlg::CPasswordDlg(QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(u"PasswordDlg"_s);
    CHelp::SetTopic(this, HelpTopic::Open);
    setWindowTitle(CStringTable::DialogText(IDD, 0));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const CDialogUnits du(this);

    auto* pIcon = new QLabel(this);
    // The theme's password icon is used when there is one; otherwise the style's warning icon.
    const QIcon icon = QIcon::fromTheme(u"dialog-password"_s, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    pIcon->setPixmap(icon.pixmap(32, 32));
    pIcon->setGeometry(du.X(5), du.Y(5), 32, 32);

    m_pFileName = new QLabel(CStringTable::DialogText(IDD, IDC_FILENAME), this);
    m_pFileName->setObjectName(u"FileName"_s);

    m_pPassword = new QLineEdit(this);
    m_pPassword->setObjectName(u"Password"_s);
    m_pPassword->setEchoMode(QLineEdit::Password);

    m_pPrompt = new QLabel(CStringTable::DialogText(IDD, -1), this);
    m_pPrompt->setBuddy(m_pPassword);

    m_pOk = new QPushButton(CStringTable::DialogText(IDD, 1), this);
    m_pOk->setObjectName(u"OK"_s);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(CStringTable::DialogText(IDD, 2), this);
    m_pCancel->setObjectName(u"Cancel"_s);
    auto* pHelp = new QPushButton(CStringTable::DialogText(IDD, ID_HELP), this);
    pHelp->setObjectName(u"Help"_s);
    pHelp->setGeometry(du.Rect(5, 50, 50, 15));

    connect(m_pOk, &QPushButton::clicked, this, &CPasswordDlg::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CPasswordDlg::reject);
    connect(pHelp, &QPushButton::clicked, this, [] { CHelp::ShowTopic(HelpTopic::Open); });
    // OK stays enabled only while the edit holds text.
    connect(m_pPassword, &QLineEdit::textChanged, this, &CPasswordDlg::UpdateOk);

    // This first layout measures the label's default text; showEvent lays out again once the real
    // file name is set.
    LayoutControls();
}

void CPasswordDlg::LayoutControls()
{
    // The form's places in dialog units; the column of the texts widens where the prompt or the file
    // name (known only when the dialog shows) needs more than the form gives, and the edit and the
    // buttons keep their places under it, right-aligned with the edit.
    const CDialogUnits du(this);
    const int nLeft = du.X(35);
    // Example: if X(150) is 300 px and the prompt needs 340 px, the column is 340 px. The edit
    // then ends X(5) before the column's end, and Cancel ends where the edit ends.
    const int nColumn = std::max({du.X(150), m_pPrompt->sizeHint().width(), m_pFileName->sizeHint().width()});
    const int nRight = nLeft + nColumn - du.X(5);
    m_pFileName->setGeometry(nLeft, du.Y(5), nColumn, du.Y(8));
    m_pPrompt->setGeometry(nLeft, du.Y(15), nColumn, du.Y(8));
    m_pPassword->setGeometry(nLeft, du.Y(25), nRight - nLeft, du.Y(12));
    m_pCancel->setGeometry(nRight - du.X(50), du.Y(50), du.X(50), du.Y(14));
    m_pOk->setGeometry(m_pCancel->x() - du.X(5) - du.X(50), du.Y(50), du.X(50), du.Y(14));
    // The size is fixed, so the user cannot resize the dialog; each layout sets it anew from the
    // widened column.
    setFixedSize(nLeft + nColumn + du.X(2), du.Y(71));
}

void CPasswordDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // Later show events, such as the show() inside Shake, leave the text and the focus as they are
    // and post no second shake.
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    // A name too long for any screen is cut in its middle, where the end still tells the file.
    m_pFileName->setText(fontMetrics().elidedText(m_strFileName, Qt::ElideMiddle, CDialogUnits(this).X(MaxTextUnits)));
    LayoutControls();
    // The limit is set before the text, so a preset password longer than 20 characters is cut by
    // QLineEdit.
    m_pPassword->setMaxLength(MaxLength);
    m_pPassword->setText(m_strPassword);
    m_pPassword->setFocus();
    // Called directly because setText emits no textChanged when the edit is left empty, so OK
    // would otherwise keep its enabled state.
    UpdateOk();
    // The shake is posted rather than called here, so it runs from the event loop after the show
    // has finished.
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
    // Showing first lets Shake also run on a dialog that is not yet visible.
    if (!isVisible())
        show();
    const QPoint start = pos();
    struct CStep
    {
        int nAmplitude;
        int nModulus;
    };
    // Each offset is a random value modulo nModulus minus nAmplitude: -3 to 3, then -2 to 2, then
    // -1 to 1. That makes three rounds of 36 moves, 108 in all, counted in m_nShakeMoves.
    for (const CStep step : {CStep {3, 7}, CStep {2, 5}, CStep {1, 3}}) {
        for (int i = 0; i < 36; ++i) {
            const int dx = int(QRandomGenerator::global()->generate() % quint32(step.nModulus)) - step.nAmplitude;
            const int dy = int(QRandomGenerator::global()->generate() % quint32(step.nModulus)) - step.nAmplitude;
            move(start + QPoint(dx, dy));
            ++m_nShakeMoves;
            // repaint paints at once, since no event loop runs between the moves; the owner's
            // window is repainted too, so the area the dialog leaves is redrawn.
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
    // On Cancel the caller's strPassword is left as it was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    strPassword = dlg.m_strPassword;
    return true;
}
