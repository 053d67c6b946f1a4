#pragma once

#include <QByteArray>
#include <QDialog>
#include <QStringList>

#include <functional>

class QFileDialog;
class QLabel;
class QPushButton;

// "Ausnahmefehler": names the exception code of a fault, tells the user that the program ends, and
// offers to save the crash record. Runs in the reporter process (CCrashReporter), never in the process
// that faulted.
class CCrashReportDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 205;
    static constexpr int IDC_ICON = 1016;
    static constexpr int IDC_CODE = 1017;
    static constexpr int IDS_DUMP_FILTER = 149;

    // nCode is the exception code shown (the signal number); baRecord what "&Crash Dump erstellen..."
    // saves.
    CCrashReportDlg(quint32 nCode, const QByteArray& baRecord, QWidget* pParent = nullptr);
    ~CCrashReportDlg() override;

    // The save dialog, set up and owned by this dialog; returns the chosen path, empty when the user
    // cancels. Tests answer in its place with SetPromptHook (the hook sees the dialog as it would show).
    QString DoPromptFileName();
    using CPromptHook = std::function<QString(QFileDialog& dialog)>;
    void SetPromptHook(CPromptHook hook) { m_promptHook = std::move(hook); }
    // The error beep; tests count it instead.
    using CBeepHook = std::function<void()>;
    void SetBeepHook(CBeepHook hook) { m_beepHook = std::move(hook); }

    // Writes the crash record to strPath, anew, in place of what was there only once it is whole; false
    // when there is no record, the file cannot be written or would replace an open database (none of which
    // is reported).
    bool WriteDump(const QString& strPath) const;

    // What the save dialog proposes: the program file's name without folder and extension.
    static QString ProposedFileName();
    // String 149 as a filter of the save dialog.
    static QString FileFilter();

    // The reporter process: arguments are those after the program name, starting with
    // CCrashReporter::ReportArgument. Shows the dialog and returns the program's exit code. Needs the
    // application object.
    static int RunReporter(const QStringList& arguments);
    // With a file name set, RunReporter does not wait for the user: the dialog shows, writes a
    // description of itself to the standard output (see Describe), and answers "&Crash Dump erstellen..."
    // with that file name. Only the tests' own build of the program sets it
    // (tests/app/reader_under_test.cpp), to check a real crash headless; the shipped program cannot.
    static void SetHeadlessRecord(const QString& strPath);
    // The dialog's caption, texts, buttons and beeps, one "name: value" line each.
    QStringList Describe() const;

public slots:
    // "&Crash Dump erstellen...": asks for a file; a cancel returns to this dialog, and so does a file that
    // is an open database (after saying so); anything else writes the record and closes it, whatever the
    // writing gave.
    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void Beep();

    QByteArray m_baRecord;
    QLabel* m_pIcon = nullptr;
    QLabel* m_pCode = nullptr;
    QLabel* m_pText = nullptr;
    QLabel* m_pHelp = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pClose = nullptr;
    CPromptHook m_promptHook;
    CBeepHook m_beepHook;
    bool m_bInitialized = false;
    int m_nBeeps = 0;
};
