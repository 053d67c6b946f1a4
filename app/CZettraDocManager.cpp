/*
 * Keeps the open reader documents and ties each to its child frame in the main frame.
 * OpenDocumentFile reuses a document whose path has the same key as the requested one; otherwise
 * it opens a new document, shows it and records the path in the recent-file list kept in the
 * settings. A document leaves the list when it emits Closed and is deleted later. Paths are
 * compared by PathKey, so two spellings of one file share one document and one recent-file entry.
 */
#include "app/CZettraDocManager.h"

#include "app/core/CSettings.h"
#include "database/CReaderDoc.h"
#include "database/jet/NativePath.h"
#include "frames/CChildFrame.h"
#include "frames/CMainFrame.h"
#include "resources/CStringTable.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

CZettraDocManager::CZettraDocManager(CMainFrame* pMainFrame, QObject* pParent)
    : QObject(pParent)
    , m_pMainFrame(pMainFrame)
{ }

CZettraDocManager::~CZettraDocManager()
{
    CloseAllDocuments();
}

QString CZettraDocManager::PathKey(const QString& strPath)
{
    // When Canonical gives nothing back, the absolute path still yields a key to compare by.
    const QString strCanonical = NativePath::Canonical(strPath);
    return strCanonical.isEmpty() ? NativePath::Absolute(strPath) : strCanonical;
}

CReaderDoc* CZettraDocManager::OpenDocumentFile(const QString& strPath)
{
    const QString strKey = PathKey(strPath);
    for (CReaderDoc* pDocument : std::as_const(m_documents)) {
        if (PathKey(pDocument->GetPathName()) == strKey) {
            m_pMainFrame->ActivateChildFrame(FrameOf(pDocument));
            return pDocument;
        }
    }

    auto* pDocument = new CReaderDoc(this);
    // A document that fails to open is deleted here; it reaches neither the list nor the recent
    // files.
    if (!pDocument->OnOpenDocument(NativePath::Absolute(strPath))) {
        delete pDocument;
        return nullptr;
    }
    m_documents.append(pDocument);
    connect(pDocument, &CDocument::Closed, this, [this, pDocument] { OnDocumentClosed(pDocument); });
    m_pMainFrame->CreateChildFrame(pDocument);
    AddToRecentFileList(pDocument->GetPathName());
    m_pMainFrame->UpdateCommandUI();
    return pDocument;
}

void CZettraDocManager::OnDocumentClosed(CReaderDoc* pDocument)
{
    // A second Closed for the same document finds it gone and does nothing, so it is deleted once.
    if (!m_documents.removeOne(pDocument))
        return;
    // The window goes with the same signal; the views let go of the document when they go.
    pDocument->deleteLater();
}

void CZettraDocManager::CloseAllDocuments()
{
    // The loop runs over a copy because each close can emit Closed, which removes the document
    // from m_documents while the loop runs.
    const QList<CReaderDoc*> documents = m_documents;
    for (CReaderDoc* pDocument : documents)
        pDocument->OnCloseDocument();
}

CChildFrame* CZettraDocManager::FrameOf(const CReaderDoc* pDocument) const
{
    for (CChildFrame* pFrame : m_pMainFrame->ChildFrames()) {
        if (pFrame->GetDocument() == pDocument)
            return pFrame;
    }
    return nullptr;
}

void CZettraDocManager::OnFileOpen()
{
    QStringList paths;
    if (!DoPromptFileNames(paths, IDS_OPEN_TITLE, true))
        return;
    for (const QString& strPath : std::as_const(paths))
        OpenDocumentFile(strPath);
}

QString CZettraDocManager::FileFilter()
{
    // The document string holds newline-separated fields, and index 3 is the filter text. value
    // yields an empty string when there are fewer than four fields.
    const QStringList fields = CStringTable::LoadString(IDS_DOCUMENT).split(u'\n');
    // "Zettra Datenbanken (*.zdb)" already names its pattern; then everything.
    return fields.value(3) + u";;"_s + CStringTable::LoadString(IDS_ALL_FILES).replace(u"*.*"_s, u"*"_s);
}

bool CZettraDocManager::DoPromptFileNames(QStringList& paths, int nTitleId, bool bOpen)
{
    if (m_promptHook)
        return m_promptHook(paths);
    QFileDialog dialog(m_pMainFrame, CStringTable::LoadString(nTitleId));
    dialog.setAcceptMode(bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(bOpen ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    dialog.setNameFilter(FileFilter());
    dialog.setDefaultSuffix(u"zdb"_s);
    dialog.setOption(QFileDialog::ReadOnly, true);
    const bool bOk = dialog.exec() == QDialog::Accepted;
    m_pMainFrame->repaint();
    if (bOk) {
        // The dialog shows names that are no UTF-8 with replacement characters; find the files again.
        for (const QString& strPath : dialog.selectedFiles())
            paths.append(NativePath::Recover(strPath));
    }
    return bOk;
}

QStringList CZettraDocManager::RecentFiles() const
{
    return CSettings().GetRecentFiles();
}

void CZettraDocManager::AddToRecentFileList(const QString& strPath)
{
    QStringList files = RecentFiles();
    const QString strKey = PathKey(strPath);
    // Every earlier entry for the same file, under any spelling, goes before the path is put
    // first. Only MaxRecentFiles entries are kept.
    files.erase(std::remove_if(files.begin(), files.end(), [&](const QString& s) { return PathKey(s) == strKey; }),
                files.end());
    files.prepend(strPath);
    CSettings().SetRecentFiles(files.mid(0, CSettings::MaxRecentFiles));
}

void CZettraDocManager::RemoveFromRecentFileList(int nIndex)
{
    QStringList files = RecentFiles();
    if (nIndex < 0 || nIndex >= files.size())
        return;
    files.removeAt(nIndex);
    CSettings().SetRecentFiles(files);
}

CReaderDoc* CZettraDocManager::OpenRecentFile(int nIndex)
{
    const QStringList files = RecentFiles();
    if (nIndex < 0 || nIndex >= files.size())
        return nullptr;
    CReaderDoc* pDocument = OpenDocumentFile(files.at(nIndex));
    if (!pDocument)
        RemoveFromRecentFileList(nIndex);
    return pDocument;
}
