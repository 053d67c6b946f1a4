/*
 * Runs the "Exportieren" command from the menu through to its end. OnCmdMsg enables the command
 * only when the active window's database has a root folder. When the command runs, it shows the
 * dialog, builds SOptions from the reader's choices and calls Run with the automatic refresh
 * paused. Run asks before writing into a folder that is not empty and runs a CExportJob on its own
 * thread behind an application-modal progress dialog. It waits in a local event loop for Finished,
 * then reports the status in a message box. Hiding the progress dialog, by any means, cancels the
 * job through CHideWatch.
 */
#include "extras/export/CExportDlg.h"

#include "database/CCardDatabase.h"
#include "database/CMessageBox.h"
#include "database/CReaderDoc.h"
#include "extras/export/core/CExportJob.h"
#include "frames/CChildFrame.h"
#include "frames/CContentsView.h"
#include "frames/CMainFrame.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "resources/ExportTextIds.h"
#include "views/core/CShellOpen.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString Text(int nId)
{
    return CStringTable::LoadString(nId);
}

// Calls back when the watched widget is hidden: the progress dialog goes away by "Abbrechen", by Escape
// and by its close box alike.
class CHideWatch : public QObject
{
public:
    // The watcher is not a child of the watched widget. In Run it is declared after the progress
    // dialog, so it goes first.
    CHideWatch(QWidget* pWatched, std::function<void()> onHide)
        : m_onHide(std::move(onHide))
    {
        pWatched->installEventFilter(this);
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Hide)
            m_onHide();
        // The event is always passed on, never consumed, so the hide itself still takes place.
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    std::function<void()> m_onHide;
};

} // namespace

// The defaults are HTML and the whole database. The second scope is greyed out when there is no
// current entry, and CurrentOnly then reports false.
CExportDlg::CExportDlg(bool bHaveCurrent, QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(u"ExportDlg"_s);
    setWindowTitle(Text(ExportTextId::Title));

    auto* pFormat = new QGroupBox(Text(ExportTextId::Format), this);
    m_pHtml = new QRadioButton(Text(ExportTextId::FormatHtml), pFormat);
    m_pHtml->setObjectName(u"FormatHtml"_s);
    m_pMarkdown = new QRadioButton(Text(ExportTextId::FormatMarkdown), pFormat);
    m_pMarkdown->setObjectName(u"FormatMarkdown"_s);
    m_pHtml->setChecked(true);
    auto* pFormatLayout = new QVBoxLayout(pFormat);
    pFormatLayout->addWidget(m_pHtml);
    pFormatLayout->addWidget(m_pMarkdown);

    auto* pScope = new QGroupBox(Text(ExportTextId::Scope), this);
    m_pAll = new QRadioButton(Text(ExportTextId::ScopeAll), pScope);
    m_pAll->setObjectName(u"ScopeAll"_s);
    m_pCurrent = new QRadioButton(Text(ExportTextId::ScopeCurrent), pScope);
    m_pCurrent->setObjectName(u"ScopeCurrent"_s);
    m_pCurrent->setEnabled(bHaveCurrent);
    m_pAll->setChecked(true);
    auto* pScopeLayout = new QVBoxLayout(pScope);
    pScopeLayout->addWidget(m_pAll);
    pScopeLayout->addWidget(m_pCurrent);

    auto* pFolderLabel = new QLabel(Text(ExportTextId::Folder), this);
    m_pFolder = new QLineEdit(this);
    m_pFolder->setObjectName(u"Folder"_s);
    // Lays the form out as a three-column grid: the two groups and the buttons span all columns,
    // and the folder row is label, field, "Browse".
    m_pFolder->setMinimumWidth(280);
    pFolderLabel->setBuddy(m_pFolder);
    auto* pBrowse = new QPushButton(Text(ExportTextId::Browse), this);
    pBrowse->setObjectName(u"Browse"_s);
    connect(pBrowse, &QPushButton::clicked, this, &CExportDlg::OnBrowse);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(pFormat, 0, 0, 1, 3);
    pLayout->addWidget(pScope, 1, 0, 1, 3);
    pLayout->addWidget(pFolderLabel, 2, 0);
    pLayout->addWidget(m_pFolder, 2, 1);
    pLayout->addWidget(pBrowse, 2, 2);
    pLayout->addWidget(pButtons, 3, 0, 1, 3);
}

EExportFormat CExportDlg::Format() const
{
    // Anything but a checked Markdown button gives HTML.
    return m_pMarkdown->isChecked() ? EExportFormat::Markdown : EExportFormat::Html;
}

QString CExportDlg::Folder() const
{
    // Trimmed, so a field holding only blanks counts as empty in accept and is never passed on
    // with its blanks.
    return m_pFolder->text().trimmed();
}

bool CExportDlg::CurrentOnly() const
{
    return m_pCurrent->isEnabled() && m_pCurrent->isChecked();
}

void CExportDlg::OnBrowse()
{
    // The folder picker starts at the folder typed so far. A cancelled picker returns an empty
    // string and leaves the field as it was.
    const QString strPicked = QFileDialog::getExistingDirectory(this, Text(ExportTextId::BrowseTitle), Folder());
    if (!strPicked.isEmpty())
        m_pFolder->setText(QDir::toNativeSeparators(strPicked));
}

void CExportDlg::accept()
{
    // The dialog stays open on an empty folder, with the focus back in the field.
    if (Folder().isEmpty()) {
        CMessageBox::Show(Text(ExportTextId::NoFolder), CMessageBox::EIcon::Exclamation);
        m_pFolder->setFocus();
        return;
    }
    QDialog::accept();
}

CExporter::EStatus CExportDlg::Run(CCardDatabase& database, CExporter::SOptions options, QWidget* pParent)
{
    const QDir folder(options.strFolder);
    // Hidden and system entries count too, and a folder that does not exist yet passes. Answering
    // anything but Yes returns NotEmpty before any job exists.
    if (!options.bForce && folder.exists()
        && !folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (CMessageBox::AskSecondDefault(Text(ExportTextId::NotEmpty).arg(QDir::toNativeSeparators(options.strFolder)),
                                          CMessageBox::EIcon::Question, CMessageBox::EButtons::YesNo)
            != CMessageBox::EResult::Yes)
            return CExporter::EStatus::NotEmpty;
        // The consent travels on in the copy of the options that the job receives.
        options.bForce = true;
    }

    // The export runs on a thread of its own while this one goes on serving the windows; the modal
    // progress keeps the reader's hands off them, and whatever else replaces or frees the database
    // meanwhile (a reload, closing its window, the program's end) cancels the export and waits for it.
    CExportJob job(database, options);
    QProgressDialog progress(pParent);
    progress.setObjectName(u"ExportProgress"_s);
    progress.setWindowTitle(Text(ExportTextId::Title));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    // Without these two, reaching the maximum would hide the dialog, and the hide watch would then
    // set the cancel flag before the job had ended.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Set directly: the dialog's own setValue processes events when it is modal, from inside the slot.
    auto* pBar = new QProgressBar(&progress);
    progress.setBar(pBar);
    // The job emits from its worker thread. With the dialog as context, the lambda runs queued on
    // this thread. The values are clamped because the bar takes int: a total of 3000000000 shows
    // as 2147483647. The title is cut to 80 characters.
    connect(&job, &CExportJob::Progress, &progress, [&](qint64 nDone, qint64 nTotal, const QString& strTitle) {
        pBar->setMaximum(int(std::min<qint64>(nTotal, INT_MAX)));
        pBar->setValue(int(std::min<qint64>(nDone, INT_MAX)));
        progress.setLabelText(
            Text(ExportTextId::Progress).arg(QString::number(nDone), QString::number(nTotal), strTitle.left(80)));
    });
    QEventLoop loop;
    connect(&job, &CExportJob::Finished, &loop, &QEventLoop::quit);
    // Escape, the close box and "Abbrechen" all hide the dialog, so all three end up in Cancel.
    const CHideWatch cancelOnHide(&progress, [&job] { job.Cancel(); });
    progress.show();
    job.Start();
    // An export that has already ended skips the loop entirely, instead of waiting for a quit.
    if (!job.IsFinished())
        loop.exec();
    // The loop also ends when the program is asked to quit.
    job.Cancel();
    // Wait must come before Result: only after the thread is done is the result complete.
    job.Wait();
    // Closing hides the dialog once more, so the callback runs again, by now on a job that has
    // ended.
    progress.close();
    const CExporter::SResult& result = job.Result();

    // The message shows the folder the exporter reports, or the requested one when it reports
    // none.
    const QString strShown =
        QDir::toNativeSeparators(result.strFolder.isEmpty() ? options.strFolder : result.strFolder);
    switch (result.eStatus) {
    case CExporter::EStatus::Done:
        // On success the reader may open the result folder, handed over as a file URL.
        if (CMessageBox::Show(Text(ExportTextId::Done).arg(QString::number(result.nFiles), strShown),
                              CMessageBox::EIcon::Information, CMessageBox::EButtons::YesNo)
            == CMessageBox::EResult::Yes)
            CShellOpen::Open(QUrl::fromLocalFile(result.strFolder).toString());
        break;
    case CExporter::EStatus::Cancelled:
        CMessageBox::Show(Text(ExportTextId::Cancelled).arg(strShown), CMessageBox::EIcon::Information);
        break;
    case CExporter::EStatus::Failed:
    // These statuses share one message: the error, plus where the export stopped or else the
    // folder.
    case CExporter::EStatus::NotEmpty:
    case CExporter::EStatus::NoStart:
        CMessageBox::Show(Text(ExportTextId::Failed)
                              .arg(result.strError, result.strStoppedAt.isEmpty() ? strShown : result.strStoppedAt),
                          CMessageBox::EIcon::Stop);
        break;
    }
    return result.eStatus;
}

bool CExportDlg::OnCmdMsg(int nId, CCmdUI* pCmdUI, CMainFrame* pMainFrame)
{
    // The return value is true for the export command in every case and false for any other id.
    if (nId != CommandId::ID_FILE_EXPORT)
        return false;
    CChildFrame* pChild = pMainFrame ? pMainFrame->ActiveChildFrame() : nullptr;
    CCardDatabase* pDatabase = pChild && pChild->GetDocument() ? pChild->GetDocument()->GetCardDatabase() : nullptr;
    // With a pCmdUI the call only updates the menu state and never runs the command.
    if (pCmdUI) {
        pCmdUI->Enable(pDatabase && pDatabase->m_pRootFolder);
        return true;
    }
    if (!pDatabase || !pDatabase->m_pRootFolder)
        return true;
    // The selected entry in the contents view is the current entry. Without one, the current scope
    // stays disabled.
    const QString strCurrent = pChild->GetContentsView() ? pChild->GetContentsView()->GetSelectedId() : QString();
    CExportDlg dialog(!strCurrent.isEmpty(), pMainFrame);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    CExporter::SOptions options;
    options.strFolder = dialog.Folder();
    options.format = dialog.Format();
    // The start id stays empty unless the reader chose the current entry with what lies below it.
    options.strStartId = dialog.CurrentOnly() ? strCurrent : QString();
    options.map = CPathMap::Load();
    // The automatic reload waits for the export, which would otherwise be cancelled by it.
    const QPointer<CMainFrame> pFrame = pMainFrame;
    const bool bRefreshing = pMainFrame->RefreshTimer()->isActive();
    pMainFrame->RefreshTimer()->stop();
    Run(*pDatabase, options, pMainFrame);
    if (bRefreshing && pFrame)
        pFrame->RefreshTimer()->start();
    return true;
}
