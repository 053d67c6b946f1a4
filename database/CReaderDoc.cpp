/*
 * Owns the card database of one open document and keeps two file stamps: the one last read
 * successfully and the one whose reload failed. Refresh compares the current stamp with both, so
 * the automatic refresh reloads only a changed file and reports a failing one once. OnCommand
 * routes the close and refresh command ids.
 */
#include "database/CReaderDoc.h"

#include "database/CCardDatabase.h"

CReaderDoc::CReaderDoc(QObject* pParent)
    : CDocument(pParent)
{ }

CReaderDoc::~CReaderDoc() = default;

bool CReaderDoc::OnOpenDocument(const QString& strPath)
{
    m_pOwnedDatabase = std::make_unique<CCardDatabase>();
    m_pCardDatabase = m_pOwnedDatabase.get();
    // Taken before reading, so that a change made while the load runs counts as a change.
    const CFileStamp stamp = CFileStamp::Of(strPath);
    // On failure both pointers are cleared, so GetCardDatabase stays null and no half-opened
    // database is kept.
    if (!m_pCardDatabase->Open(strPath)) {
        m_pCardDatabase = nullptr;
        m_pOwnedDatabase.reset();
        return false;
    }
    m_loadedStamp = stamp;
    m_failedStamp = CFileStamp();
    SetPathName(strPath);
    return true;
}

void CReaderDoc::OnCloseDocument()
{
    if (m_pCardDatabase) {
        if (m_pCardDatabase->IsOpen())
            m_pCardDatabase->Close();
        m_pCardDatabase = nullptr;
        m_pOwnedDatabase.reset();
    }
    CDocument::OnCloseDocument();
}

bool CReaderDoc::Refresh(bool bAutomatic)
{
    if (!m_pCardDatabase || !m_pCardDatabase->IsOpen())
        return true;
    // Taken before reading, so that a change made while the load runs is tried again.
    const CFileStamp stamp = CFileStamp::Of(m_pCardDatabase->m_strPathName);
    // A manual refresh, or a file whose stamp cannot be taken, always reloads.
    if (bAutomatic && stamp.IsValid()) {
        if (stamp == m_loadedStamp)
            return true;
        if (stamp == m_failedStamp)
            return false;
    }
    if (!m_pCardDatabase->Reload()) {
        m_failedStamp = stamp;
        return false;
    }
    m_loadedStamp = stamp;
    m_failedStamp = CFileStamp();
    UpdateAllViews(nullptr, 0, nullptr);
    return true;
}

bool CReaderDoc::OnCommand(int nId)
{
    switch (nId) {
    case ID_FILE_CLOSE:
        OnCloseDocument();
        return true;
    case ID_REFRESH:
        Refresh();
        return true;
    default:
        return false;
    }
}
