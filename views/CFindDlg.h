#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The last search of the application, shared by the find dialog, "&Weitersuchen" and the search pane.
struct CFindState
{
    QString strFind;
    bool bMatchCase = false;
    bool bWholeWord = false;
    bool bForward = true;

    static CFindState& Shared();
};

// The modeless find dialog; the application has at most one. It belongs to the view that opened it
// last, which does the searching when asked (FindNext), and goes when that view goes.
class CFindDlg : public QDialog
{
    Q_OBJECT

public:
    // The dialog's resource and control ids (texts in the string table).
    static constexpr int IDD = 1540;
    static constexpr int IDC_FIND = 1152;
    static constexpr int IDC_WHOLE_WORD = 1040;
    static constexpr int IDC_MATCH_CASE = 1041;
    static constexpr int IDC_UP = 1056;
    static constexpr int IDC_DOWN = 1057;
    static constexpr int IDC_DIRECTION = 1072;

    // Opens the dialog for this view, starting with strFind and the options of the last search; an open
    // dialog only comes to the front (and belongs to this view from now on, which must connect to
    // FindNext again).
    static CFindDlg* Open(QWidget* pView, const QString& strFind);
    // The open dialog, or null.
    static CFindDlg* Instance();

    QWidget* View() const { return m_pView; }

    QLineEdit* m_pFind;
    QCheckBox* m_pWholeWord;
    QCheckBox* m_pMatchCase;
    QRadioButton* m_pUp;
    QRadioButton* m_pDown;
    QPushButton* m_pFindNext;

    // "&Weitersuchen": takes the fields as the last search (CFindState::Shared) and asks the view to
    // search once.
    void OnFindNext();

signals:
    // The view searches for the last search once; no hit beeps.
    void FindNext();

private:
    CFindDlg(QWidget* pView, const QString& strFind);
    void SetView(QWidget* pView);

    QPointer<QWidget> m_pView;
};
