#pragma once

#include <QDialog>

class CMainFrame;
class COptionsAttachmentsPage;
class COptionsCommonPage;
class QPushButton;
class QTabWidget;

// The options ("Optionen"): a sheet of pages with OK, cancel and apply. OK and apply let every page
// write what the reader changed; apply is enabled only while a page holds a change.
class COptionsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDS_CAPTION = 127;
    static constexpr int ID_APPLY_NOW = 12321;

    explicit COptionsDlg(CMainFrame* pFrame);

    QTabWidget* Pages() const { return m_pPages; }
    COptionsCommonPage* CommonPage() const { return m_pCommon; }
    COptionsAttachmentsPage* AttachmentsPage() const { return m_pAttachments; }

public slots:
    void accept() override;

private:
    void OnApply();

    QTabWidget* m_pPages;
    COptionsCommonPage* m_pCommon;
    COptionsAttachmentsPage* m_pAttachments;
    QPushButton* m_pApply;
};
