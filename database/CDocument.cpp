#include "database/CDocument.h"

#include "database/jet/NativePath.h"

#include <QFileInfo>

CDocument::CDocument(QObject* pParent)
    : QObject(pParent)
{ }

CDocument::~CDocument() = default;

void CDocument::SetPathName(const QString& strPath)
{
    m_strPathName = strPath;
    m_strTitle = NativePath::ForDisplay(QFileInfo(strPath).fileName());
}

void CDocument::OnCloseDocument()
{
    emit Closed();
}

void CDocument::AddView(IDocumentView* pView)
{
    if (pView && !m_views.contains(pView))
        m_views.append(pView);
}

void CDocument::RemoveView(IDocumentView* pView)
{
    m_views.removeAll(pView);
}

void CDocument::UpdateAllViews(IDocumentView* pSender, qint64 lHint, QObject* pHint)
{
    // A view may leave or join while it is being told; tell those that were there at the start.
    const QList<IDocumentView*> views = m_views;
    for (IDocumentView* pView : views) {
        if (pView != pSender && m_views.contains(pView))
            pView->OnUpdate(pSender, lHint, pHint);
    }
}
