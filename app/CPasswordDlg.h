#pragma once

#include "database/CPasswordPrompt.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of a protected database. Shown again after a wrong password, with that password
// filled in, it shakes as soon as it is on the screen to say that the last one was wrong.
class CPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 101;
    static constexpr int IDC_FILENAME = 1004;
    static constexpr int IDC_PASSWORD = 1005;
    static constexpr int ID_HELP = 57670;
    static constexpr int MaxLength = 20;

    explicit CPasswordDlg(QWidget* pParent = nullptr);

    // Set before showing, read after OK.
    QString m_strFileName;
    QString m_strPassword;

    // How often the dialog moved while shaking (tests).
    int ShakeMoves() const { return m_nShakeMoves; }

protected:
    void showEvent(QShowEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void accept() override;

private:
    void LayoutControls();
    void Shake();
    void UpdateOk();

    QLabel* m_pFileName;
    QLabel* m_pPrompt;
    QLineEdit* m_pPassword;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    bool m_bInitialized = false;
    int m_nShakeMoves = 0;
};

// Shows the password dialog for the database layer, owned by the given window.
class CPasswordDlgPrompt : public CPasswordPrompt::ISink
{
public:
    explicit CPasswordDlgPrompt(QWidget* pOwner = nullptr)
        : m_pOwner(pOwner)
    { }
    void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
    bool AskPassword(const QString& strFileTitle, QString& strPassword) override;

private:
    QPointer<QWidget> m_pOwner;
};
