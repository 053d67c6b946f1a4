/*
 * Ties a pane widget to a document for its lifetime and counts the updates it receives; the
 * QPointer skips documents already destroyed.
 */
#include "frames/base/CPaneView.h"

#include "database/CReaderDoc.h"

CPaneView::CPaneView(CReaderDoc* pDocument, QWidget* pParent)
    : QWidget(pParent)
    , m_pDocument(pDocument)
{
    if (pDocument)
        pDocument->AddView(this);
}

CPaneView::~CPaneView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CReaderDoc* CPaneView::GetDocument() const
{
    return static_cast<CReaderDoc*>(m_pDocument.data());
}

void CPaneView::Detach()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    // Cleared here, so the destructor does not remove the view a second time.
    m_pDocument = nullptr;
}

void CPaneView::OnInitialUpdate()
{
    ++m_nInitialUpdates;
}

void CPaneView::OnUpdate(IDocumentView*, qint64, QObject*)
{
    ++m_nUpdates;
}
