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
    if (!m_pCardDatabase->Open(strPath)) {
        m_pCardDatabase = nullptr;
        m_pOwnedDatabase.reset();
        return false;
    }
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

bool CReaderDoc::Refresh()
{
    if (!m_pCardDatabase || !m_pCardDatabase->IsOpen())
        return true;
    if (!m_pCardDatabase->Reload())
        return false;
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
