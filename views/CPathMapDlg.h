#pragma once

#include "views/core/CAttachmentInfo.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// "Ordnerzuordnung": the pairs of Windows folder and Linux folder through which the paths of attachments
// made on Windows are found. OK keeps the edited pairs in the settings, and only when they changed.
class CPathMapDlg : public QDialog
{
    Q_OBJECT

public:
    // The dialog's texts in the string table, by control id.
    static constexpr int IDD = 3200;
    static constexpr int IDC_LABEL = -1;
    static constexpr int IDC_WINDOWS = 1001;
    static constexpr int IDC_LINUX = 1002;
    static constexpr int IDC_ADD = 1003;
    static constexpr int IDC_REMOVE = 1004;
    static constexpr int IDC_BROWSE = 1005;
    static constexpr int IDC_BROWSE_TITLE = 1006;

    explicit CPathMapDlg(const CPathMap& map, QWidget* pParent = nullptr);

    // The pairs as they stand in the table, without those that have an empty side.
    CPathMap Map() const;
    // True after OK found a change and saved it.
    bool Saved() const { return m_bSaved; }

    // "&Hinzufügen": a new empty row, current and ready for the Windows folder.
    void OnAdd();
    // "&Entfernen": the current row goes.
    void OnRemove();
    // "Durchsuchen...": the Linux folder of the current row picked in a folder dialog.
    void OnBrowse();
    // The Linux folder of a row, kept exactly (a name that is no UTF-8 shows as U+FFFD but stays itself).
    void SetLinuxFolder(int nRow, const QString& strFolder);

    void accept() override;

    QTableWidget* m_pTable;
    QPushButton* m_pAdd;
    QPushButton* m_pRemove;
    QPushButton* m_pBrowse;

private:
    void AppendRow(const SPathMapping& mapping);
    void UpdateButtons();

    CPathMap m_map;
    bool m_bSaved = false;
};
