/*
 * Holds the reader's main window and document manager, reads the command line and routes
 * application commands. RunInfoCommand, FilesOf and ProfileName work without an instance.
 * HandOverToRunningInstance is tried before InitInstance, which builds the frame, then the
 * document manager on it, wires their signals, and listens for later starts while holding their
 * requests until its own files are open. OnCmdMsg runs a command when pCmdUI is null and updates
 * its UI state otherwise.
 */
#include "app/CReaderApp.h"

#include "app/CSingleInstance.h"
#include "app/CZettraDocManager.h"
#include "app/core/CVersionInfo.h"
#include "extras/CAboutDlg.h"
#include "extras/CHelpWnd.h"
#include "extras/CRepairDlg.h"
#include "extras/export/CExportDlg.h"
#include "frames/CMainFrame.h"
#include "frames/base/CDesign.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "views/CPrintDlgs.h"

#include <QApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;
using namespace CommandId;

CReaderApp::CReaderApp(const COptions& options)
    : m_options(options)
{ }

// Order matters: unhook from the frame, close the documents, delete the frame, then the document
// manager.
CReaderApp::~CReaderApp()
{
    // The windows go while the documents they show still exist, and route nothing to us on the way.
    if (m_pMainFrame)
        m_pMainFrame->SetAppTarget(nullptr);
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments();
    // data() is null if the frame was already deleted, so the delete then does nothing.
    delete m_pMainFrame.data();
    m_pDocManager.reset();
}

QString CReaderApp::ProfileName(const QString& strProgramFile)
{
    CVersionInfo info;
    // An empty name means the version information could not be loaded; the caller then chooses a
    // default.
    if (!info.Load(strProgramFile))
        return {};
    return CVersionInfo::ProfileName(info.GetValue(u"Productname"_s));
}

bool CReaderApp::RunInfoCommand(const QStringList& arguments, const QString& strProgramFile, QTextStream& out)
{
    // The options count anywhere in the list; with both, --version wins.
    const bool bVersion = arguments.contains(u"--version"_s) || arguments.contains(u"-v"_s);
    const bool bHelp = arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s);
    if (!bVersion && !bHelp)
        return false;
    CVersionInfo info;
    // The load result is not checked, so values missing from the file print as empty text.
    info.Load(strProgramFile);
    if (bVersion) {
        out << info.GetValue(u"Productname"_s) << ' ' << info.GetValue(u"ProductVersion"_s) << '\n'
            << info.GetValue(u"LegalCopyright"_s) << '\n';
    } else {
        out << "Usage: zettra-reader [FILE...]\n"
               "Opens each card database FILE (*.zdb) in a window of its own. A running instance\n"
               "takes the files over.\n\n"
               "  -h, --help     show this help and end\n"
               "  -v, --version  show the program's name, version and copyright and end\n";
    }
    out.flush();
    return true;
}

// Example: ["-x", "a.zdb", "--", "-b.zdb", "--"] gives ["a.zdb", "-b.zdb", "--"], because after
// the first "--" everything is a file.
QStringList CReaderApp::FilesOf(const QStringList& arguments)
{
    QStringList files;
    bool bOptionsEnded = false;
    for (const QString& strArgument : arguments) {
        if (!bOptionsEnded && strArgument == u"--"_s) {
            bOptionsEnded = true;
            continue;
        }
        if (!bOptionsEnded && strArgument.startsWith(u'-'))
            continue;
        files.append(strArgument);
    }
    return files;
}

bool CReaderApp::HandOverToRunningInstance(const QStringList& arguments)
{
    // With no server name there is no running instance to find, so this start always opens its
    // files itself.
    if (m_options.strServerName.isEmpty())
        return false;
    CSingleInstance instance(m_options.strServerName);
    return instance.HandOver(FilesOf(arguments));
}

bool CReaderApp::InitInstance(const QStringList& arguments)
{
    m_pMainFrame = new CMainFrame(nullptr, m_options.strBannerFolder);
    // Closing the window must not delete it; the destructor deletes it after the documents are
    // closed.
    m_pMainFrame->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pDocManager = std::make_unique<CZettraDocManager>(m_pMainFrame);
    m_pMainFrame->SetAppTarget(this);
    CZettraDocManager* pDocManager = m_pDocManager.get();
    // The lambda keeps a raw pointer, which stays valid as long as m_pDocManager, owned by this
    // object, exists.
    m_pMainFrame->SetRecentFiles([pDocManager] { return pDocManager->RecentFiles(); });
    connect(m_pMainFrame, &CMainFrame::FilesDropped, this, &CReaderApp::OpenFiles);
    connect(m_pMainFrame, &CMainFrame::Closing, pDocManager, &CZettraDocManager::CloseAllDocuments);

    // When no saved placement is restored, the window is shown with its default placement.
    if (!m_pMainFrame->RestorePlacement())
        m_pMainFrame->show();

    if (!m_options.strServerName.isEmpty()) {
        m_pInstance = new CSingleInstance(m_options.strServerName, this);
        connect(m_pInstance, &CSingleInstance::PathsReceived, this, [this](const QStringList& paths) {
            OpenFiles(paths);
            if (m_pMainFrame) {
                if (m_pMainFrame->isMinimized())
                    m_pMainFrame->showNormal();
                m_pMainFrame->raise();
                m_pMainFrame->activateWindow();
            }
        });
        // A later start is answered only once this one stays: a file of its own command line that
        // does not open ends the program, and the later start then opens its files itself.
        m_pInstance->HoldRequests(true);
        m_pInstance->Listen();
    }

    // Without files nothing is opened; a file that does not open ends the program.
    for (const QString& strPath : FilesOf(arguments)) {
        // The first file that fails ends the start; the files after it are not tried.
        if (!m_pDocManager->OpenDocumentFile(strPath))
            return false;
    }
    // Releasing the hold answers every request that completed while the files were opening.
    if (m_pInstance)
        m_pInstance->HoldRequests(false);
    m_pMainFrame->UpdateCommandUI();
    return true;
}

void CReaderApp::OpenFiles(const QStringList& paths)
{
    // Here a file that fails to open is skipped, and the others are still tried.
    for (const QString& strPath : paths)
        m_pDocManager->OpenDocumentFile(strPath);
}

int CReaderApp::GetDesign(bool bSetting) const
{
    return CDesign::GetDesign(bSetting);
}

bool CReaderApp::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    // Before InitInstance there is no document manager, so every command passes on.
    if (!m_pDocManager)
        return false;
    // Six recent-file ids map to indexes 0 to 5, so ID_FILE_MRU_FILE1 + 2 opens entry 2. An update
    // only claims the command.
    if (nId >= ID_FILE_MRU_FILE1 && nId < ID_FILE_MRU_FILE1 + 6) {
        if (!pCmdUI)
            m_pDocManager->OpenRecentFile(nId - ID_FILE_MRU_FILE1);
        return true;
    }
    switch (nId) {
    case ID_DB_OPEN:
    case ID_FILE_OPEN:
        if (!pCmdUI)
            m_pDocManager->OnFileOpen();
        return true;
    case ID_FILE_CLOSE_ALL:
        // Close All is enabled only while a document is open.
        if (pCmdUI)
            pCmdUI->Enable(!m_pDocManager->Documents().isEmpty());
        else
            m_pDocManager->CloseAllDocuments();
        return true;
    case ID_APP_EXIT:
        // Exit goes through the main window's close rather than ending the application directly.
        if (!pCmdUI && m_pMainFrame)
            m_pMainFrame->close();
        return true;
    case ID_FILE_PAGE_SETUP:
    case ID_FILE_PRINT_SETUP:
        // These dialogs answer both execution and update themselves, with the main frame as their
        // parent.
        return CPrintDlgs::OnCmdMsg(nId, pCmdUI, m_pMainFrame);
    case ID_APP_ABOUT:
    case ID_HELP_WEB:
        return CAboutDlg::OnCmdMsg(nId, pCmdUI, m_pMainFrame);
    case ID_HELP_FINDER:
        return CHelpWnd::OnCmdMsg(nId, pCmdUI, m_pMainFrame);
    case ID_HELP_REPAIR:
        return CRepairDlg::OnCmdMsg(nId, pCmdUI, m_pMainFrame);
    case ID_FILE_EXPORT:
        return CExportDlg::OnCmdMsg(nId, pCmdUI, m_pMainFrame);
    default:
        // Unknown ids return false, so routing goes on to other targets.
        return false;
    }
}
