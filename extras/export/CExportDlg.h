#pragma once

#include "extras/export/core/CExporter.h"
#include "frames/base/CCmdTarget.h"

#include <QDialog>

class CCardDatabase;
class CMainFrame;
class QLineEdit;
class QRadioButton;

// "&Datei" > "&Exportieren...": the format, the target folder and the scope (the whole database, or the
// current entry with everything below it). The export itself runs behind a progress dialog with
// "Abbrechen"; at the end the reader is offered the folder.
class CExportDlg : public QDialog
{
    Q_OBJECT

public:
    // bHaveCurrent: a current entry exists, so that the second scope can be chosen.
    explicit CExportDlg(bool bHaveCurrent, QWidget* pParent = nullptr);

    EExportFormat Format() const;
    QString Folder() const;
    bool CurrentOnly() const;

    // The command of the database menu; false for any other id.
    static bool OnCmdMsg(int nId, CCmdUI* pCmdUI, CMainFrame* pMainFrame);
    // Exports with a progress dialog over pParent, asks before writing into a folder that is not empty
    // and reports the end through message boxes.
    static CExporter::EStatus Run(CCardDatabase& database, CExporter::SOptions options, QWidget* pParent);

    void accept() override;

private:
    void OnBrowse();

    QRadioButton* m_pHtml;
    QRadioButton* m_pMarkdown;
    QLineEdit* m_pFolder;
    QRadioButton* m_pAll;
    QRadioButton* m_pCurrent;
};
