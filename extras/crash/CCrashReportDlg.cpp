/*
 * Runs the crash dialog in the reporter process: it shows the fault's code, beeps once on its
 * first show, and offers to save the crash record. RunReporter reads the record from the
 * descriptor number in its arguments, guards the parent process's databases, and builds the
 * dialog. accept picks a path through DoPromptFileName, or through the prompt hook if one is set,
 * refuses the path of an open database, and writes with WriteDump. When g_strHeadlessRecord is
 * set, RunReporter prints Describe's lines, answers the save prompt with that path and reports the
 * result, instead of waiting for the user.
 */
#include "extras/crash/CCrashReportDlg.h"

#include "database/CMessageBox.h"
#include "database/COutputFile.h"
#include "database/CWaitCursor.h"
#include "database/jet/CDatabaseFiles.h"
#include "extras/crash/CCrashReporter.h"
#include "frames/base/CDialogUnits.h"
#include "frames/base/CHelp.h"
#include "frames/base/CHelpTopics.h"
#include "frames/base/CQtMessageSink.h"
#include "resources/CStringTable.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextStream>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// "1" or "0" for the Describe lines and the headless output.
QString Flag(bool b)
{
    return b ? u"1"_s : u"0"_s;
}

// Empty means the interactive dialog; set only through SetHeadlessRecord and read once by
// RunReporter.
QString g_strHeadlessRecord;

} // namespace

CCrashReportDlg::CCrashReportDlg(quint32 nCode, const QByteArray& baRecord, QWidget* pParent)
    : QDialog(pParent)
    , m_baRecord(baRecord)
{
    setObjectName(u"CrashReportDlg"_s);
    CHelp::SetTopic(this, HelpTopic::Crash);
    setWindowTitle(CStringTable::DialogText(IDD, 0));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const CDialogUnits du(this);

    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName(u"Icon"_s);
    m_pIcon->setGeometry(du.Rect(10, 10, 20, 20));
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    // A style may have no critical icon; the pixmap is sized to the label's smaller side.
    if (!icon.isNull())
        m_pIcon->setPixmap(icon.pixmap(std::min(m_pIcon->width(), m_pIcon->height())));

    m_pText = new QLabel(CStringTable::DialogText(IDD, -1), this);
    m_pText->setWordWrap(true);
    m_pText->setGeometry(du.Rect(40, 10, 175, 20));
    m_pHelp = new QLabel(CStringTable::DialogText(IDD, -2), this);
    m_pHelp->setWordWrap(true);
    m_pHelp->setGeometry(du.Rect(40, 30, 170, 25));

    // The text is its own format: the code as eight lower-case hexadecimal digits.
    m_pCode = new QLabel(CStringTable::DialogText(IDD, IDC_CODE), this);
    m_pCode->setObjectName(u"ExceptionCode"_s);
    // For example, nCode 11 gives "0000000b" in place of the text's %1.
    m_pCode->setText(m_pCode->text().arg(nCode, 8, 16, QChar(u'0')));
    m_pCode->setGeometry(du.Rect(40, 60, 170, 8));

    m_pClose = new QPushButton(CStringTable::DialogText(IDD, 2), this);
    m_pClose->setObjectName(u"Cancel"_s);
    // Enter closes the dialog rather than opening the save dialog.
    m_pClose->setDefault(true);
    m_pClose->setGeometry(du.Rect(160, 80, 50, 14));
    m_pSave = new QPushButton(CStringTable::DialogText(IDD, 1), this);
    m_pSave->setObjectName(u"OK"_s);
    m_pSave->setGeometry(du.Rect(40, 80, 100, 14));
    // The mnemonic of a text goes to the next control in the tab order.
    m_pCode->setBuddy(m_pClose);
    // Close comes first in the tab order, matching the focus it gets on the first show.
    setTabOrder(m_pClose, m_pSave);

    connect(m_pClose, &QPushButton::clicked, this, &CCrashReportDlg::reject);
    connect(m_pSave, &QPushButton::clicked, this, &CCrashReportDlg::accept);
    setFixedSize(du.X(222), du.Y(101));
}

CCrashReportDlg::~CCrashReportDlg() = default;

void CCrashReportDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // Focus and beep happen only on the first show; a dialog shown again after being hidden does
    // neither.
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    m_pClose->setFocus();
    Beep();
}

void CCrashReportDlg::Beep()
{
    // Counted even when the hook replaces the sound, so Describe reports the beep in tests too.
    ++m_nBeeps;
    if (m_beepHook)
        m_beepHook();
    else
        QApplication::beep();
}

void CCrashReportDlg::accept()
{
    const QString strPath = DoPromptFileName();
    // An empty path means the user cancelled, and the dialog stays open.
    if (strPath.isEmpty())
        return;
    // A database the crashed program had open stays as it is; the user may choose another name.
    if (const QString strDatabase = CDatabaseFiles::At(strPath); !strDatabase.isEmpty()) {
        CMessageBox::Show(CDatabaseFiles::RefusalText(strDatabase), CMessageBox::EIcon::Stop);
        return;
    }
    WriteDump(strPath);
    QDialog::accept();
}

QString CCrashReportDlg::DoPromptFileName()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(FileFilter());
    dialog.setDefaultSuffix(u"dmp"_s);
    dialog.selectFile(ProposedFileName());
    // An existing file is replaced only when the user says so (the dialog asks; DontConfirmOverwrite
    // stays off).
    if (m_promptHook)
        return m_promptHook(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) yields an empty string when nothing was selected.
    return dialog.selectedFiles().value(0);
}

bool CCrashReportDlg::WriteDump(const QString& strPath) const
{
    // With no record, no file is created at all.
    if (m_baRecord.isEmpty())
        return false;
    CWaitCursor wait;
    // Written whole before it takes the place of a file of that name: a full disk leaves that file as it was.
    COutputFile file;
    // && stops at the first failure, so Commit runs only after Open and the whole Write have
    // succeeded.
    return file.Open(strPath) && file.Write(m_baRecord) && file.Commit();
}

QString CCrashReportDlg::ProposedFileName()
{
    const QString strProgram = QCoreApplication::applicationFilePath();
    if (strProgram.isEmpty())
        return {};
    // For example, "/usr/bin/zettra-reader" gives "zettra-reader" and "a.b.c" gives "a.b"; only
    // the last extension goes.
    return QFileInfo(strProgram).completeBaseName();
}

QString CCrashReportDlg::FileFilter()
{
    // "Name|pattern|Name|pattern||": the names already show their patterns; "*.*" is everything.
    const QStringList fields = CStringTable::LoadString(IDS_DUMP_FILTER).split(u'|');
    QStringList filters;
    // Names sit at even indexes. "Dump (*.dmp)|*.dmp|All (*.*)|*.*||" splits into six fields, and
    // the loop stops at the empty fifth one, giving "Dump (*.dmp);;All (*)". A name without a
    // following pattern is dropped.
    for (qsizetype i = 0; i + 1 < fields.size() && !fields.at(i).isEmpty(); i += 2) {
        QString strName = fields.at(i);
        // Qt's "*.*" only matches names that contain a dot; "*" matches every file.
        filters.append(strName.replace(u"*.*"_s, u"*"_s));
    }
    return filters.join(u";;"_s);
}

QStringList CCrashReportDlg::Describe() const
{
    QStringList lines;
    lines << u"caption: "_s + windowTitle();
    lines << u"icon: "_s + Flag(!m_pIcon->pixmap().isNull());
    for (const QLabel* pLabel : {m_pText, m_pHelp})
        lines << u"text: "_s + QString(pLabel->text()).replace(u'\n', u"\\n"_s);
    lines << u"code: "_s + m_pCode->text();
    for (const QPushButton* pButton : {m_pClose, m_pSave}) {
        lines << u"button: "_s + pButton->text() + (pButton->isDefault() ? u" (default)"_s : QString())
                + (focusWidget() == pButton ? u" (focus)"_s : QString());
    }
    lines << u"beeps: "_s + QString::number(m_nBeeps);
    return lines;
}

int CCrashReportDlg::RunReporter(const QStringList& arguments)
{
    bool bFd = false;
    // The arguments are ReportArgument, the record's descriptor and the signal. A non-numeric
    // descriptor leaves the record empty, and WriteDump then writes nothing.
    const int nFd = arguments.value(1).toInt(&bFd);
    const QByteArray baRecord = bFd ? CCrashReporter::ReadRecord(nFd) : QByteArray();
    // A code that fails to parse becomes 0.
    const quint32 nCode = arguments.value(2).toUInt();
    // The program that crashed waits for this one; its databases are guarded as if they were open here.
    CDatabaseFiles::AddOpenIn(qint64(::getppid()));
    CCrashReportDlg dlg(nCode, baRecord);

    const QString strTestRecord = g_strHeadlessRecord;
    if (strTestRecord.isEmpty()) {
        CQtMessageSink messages(&dlg);
        // The sink points at a local, so it is cleared before the local goes out of scope.
        CMessageBox::SetSink(&messages);
        dlg.exec();
        CMessageBox::SetSink(nullptr);
        return 0;
    }

    QTextStream out(stdout);
    dlg.SetBeepHook([] {});
    // show runs showEvent, so Describe already sees the focus on Close and one beep.
    dlg.show();
    for (const QString& strLine : dlg.Describe())
        out << strLine << '\n';
    // Prints how the save dialog was set up and answers with the preset path instead of running
    // the dialog.
    dlg.SetPromptHook([&](QFileDialog& dialog) {
        out << "save-name: " << QFileInfo(dialog.selectedFiles().value(0)).fileName() << '\n'
            << "save-suffix: " << dialog.defaultSuffix() << '\n'
            << "save-filter: " << dialog.nameFilters().join(u";;"_s) << '\n'
            << "save-asks-overwrite: " << Flag(!dialog.testOption(QFileDialog::DontConfirmOverwrite)) << '\n';
        return strTestRecord;
    });
    // The click runs accept and so the hook. The result stays "open" when the path is empty or
    // names an open database.
    dlg.m_pSave->click();
    out << "result: " << (dlg.result() == QDialog::Accepted ? "saved" : "open") << '\n';
    out.flush();
    return 0;
}

void CCrashReportDlg::SetHeadlessRecord(const QString& strPath)
{
    // Plain process-wide state, shared by every later RunReporter call.
    g_strHeadlessRecord = strPath;
}
