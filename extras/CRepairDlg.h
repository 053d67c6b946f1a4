#pragma once

#include "frames/base/CCmdTarget.h"
#include "frames/base/CInstallRepair.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

// The help menu's "&Erkennen und Reparieren...", and the window that shows the package tool at work
// while it reinstalls the program: its current step, a bar, and everything it writes. The window cannot
// be closed while the tool runs; it goes when the result has been told.
class CRepairDlg : public QDialog, public CInstallRepair::IProgress
{
    Q_OBJECT

public:
    static constexpr int IDD = 3400;

    explicit CRepairDlg(QWidget* pParent = nullptr);

    // "&Erkennen und Reparieren..." (32799); false for any other id.
    static bool OnCmdMsg(int nId, CCmdUI* pCmdUI, QWidget* pOwner);

    void Start() override;
    void Line(const QString& strLine) override;
    void Step(int nPercent, const QString& strText) override;
    void Finish(bool bSucceeded) override;

protected:
    void reject() override;

private:
    QLabel* m_pStep;
    QProgressBar* m_pProgress;
    QPlainTextEdit* m_pOutput;
    bool m_bRunning = false;
};
